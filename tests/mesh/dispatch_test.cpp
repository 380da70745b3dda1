// The dispatch from shape number to catalogue solid: the 116 entries, the
// arrays and name of a dispatched solid, the entries still without their
// solid, and the numbers outside the catalogue.
#include <algorithm>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "mesh/dispatch.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"
#include "support/subprocess.hpp"

namespace {

// One row of the expected table: shape number, vertices, faces, and the largest number of corners
// on a face, followed by the name of the procedure. The tests compare these with n_vertexs,
// n_faces, n_maxvertex_infaces and procedure of the entry.
struct Expected {
  int32_t n, v, f, s;
  const char* procedure;
};

// The entries as the catalogue's table lists them (number, V, F, S,
// procedure), written down from that table.
const Expected kTable[] = {
    {0, 4, 4, 3, "tetrahedron"},
    {1, 8, 6, 4, "cube"},
    {2, 6, 8, 3, "octahedron"},
    {3, 20, 12, 5, "dodecahedron"},
    {4, 12, 20, 3, "icosahedron"},
    {5, 6, 5, 4, "triangularprism"},
    {6, 10, 7, 5, "pentagonalprism"},
    {7, 12, 8, 6, "hexagonalprism"},
    {8, 16, 10, 8, "octagonalprism"},
    {9, 20, 12, 10, "decagonalprism"},
    {10, 8, 10, 4, "squareantiprism"},
    {11, 10, 12, 5, "pentagonalantiprism"},
    {12, 12, 14, 6, "hexagonalantiprism"},
    {13, 16, 18, 8, "octagonalantiprism"},
    {14, 20, 22, 10, "decagonalantiprism"},
    {15, 14, 12, 4, "rhombicdodecahedron"},
    {16, 14, 24, 3, "triakisoctahedron"},
    {17, 14, 24, 3, "tetrakishexahedron"},
    {18, 26, 24, 4, "trapezoidalicositetrahedron"},
    {19, 26, 48, 3, "hexakisoctahedron"},
    {20, 38, 24, 5, "pentagonalicositetrahedron"},
    {21, 32, 30, 4, "rhombictriacontahedron"},
    {22, 32, 60, 3, "triakisicosahedron"},
    {23, 32, 60, 3, "pentakisdodecahedron"},
    {24, 62, 60, 4, "trapezoidalhexecontahedron"},
    {25, 62, 120, 3, "hexakisicosahedron"},
    {26, 92, 60, 5, "pentagonalhexecontahedron"},
    {27, 5, 5, 4, "squarepyramid"},
    {28, 6, 6, 5, "pentagonalpyramid"},
    {29, 9, 8, 6, "triangularcupola"},
    {30, 12, 10, 8, "squarecupola"},
    {31, 15, 12, 10, "pentagonalcupola"},
    {32, 20, 17, 10, "pentagonalrotunda"},
    {33, 7, 7, 4, "elongatedtriangularpyramid"},
    {34, 9, 9, 4, "elongatedsquarepyramid"},
    {35, 11, 11, 5, "elongatedpentagonalpyramid"},
    {36, 9, 13, 4, "gyroelongatedsquarepyramid"},
    {37, 11, 16, 5, "gyroelongatedpentagonalpyramid"},
    {38, 5, 6, 3, "triangulardipyramid"},
    {39, 7, 10, 3, "pentagonaldipyramid"},
    {40, 8, 9, 4, "elongatedtriangulardipyramid"},
    {41, 10, 12, 4, "elongatedsquaredipyramid"},
    {42, 12, 15, 4, "elongatedpentagonaldipyramid"},
    {43, 10, 16, 3, "gyroelongatedsquaredipyramid"},
    {44, 15, 14, 6, "elongatedtriangularcupola"},
    {45, 20, 18, 8, "elongatedsquarecupola"},
    {46, 25, 22, 10, "elongatedpentagonalcupola"},
    {47, 30, 27, 10, "elongatedpentagonalrotunds"},
    {48, 15, 14, 6, "gyroelongatedtriangularcupola"},
    {49, 8, 8, 4, "gyrobifastigium"},
    {50, 12, 14, 4, "triangularorthobicupola"},
    {51, 16, 18, 4, "squareorthobicupola"},
    {52, 16, 18, 4, "squaregyrobicupola"},
    {53, 20, 22, 5, "pentagonalorthobicupola"},
    {54, 20, 22, 5, "pentagonalgyrobicupola"},
    {55, 25, 27, 5, "pentagonalorthocupolarontunda"},
    {56, 25, 27, 5, "pentagonalgyrocupolarotunda"},
    {57, 30, 32, 5, "pentagonalorthobirotunda"},
    {58, 18, 20, 4, "elongatedtriangularorthobicupola"},
    {59, 18, 20, 4, "elongatedtriangulargyrobicupola"},
    {60, 24, 26, 4, "elongatedsquaregyrobicupola"},
    {61, 30, 32, 5, "elongatedpentagonalorthobicupola"},
    {62, 30, 32, 5, "elongatedpentagonalgyrobicupola"},
    {63, 35, 37, 5, "elongatedpentagonalorthocupolarotunda"},
    {64, 35, 37, 5, "elongatedpentagonalgyrocupolarotunda"},
    {65, 40, 42, 5, "elongatedpentagonalorthobirotunda"},
    {66, 40, 42, 5, "elongatedpentagonalgyrobirotunda"},
    {67, 18, 26, 4, "gyroelongatedtriangularbicupola"},
    {68, 24, 34, 4, "gyroelongatedsquarebicupola"},
    {69, 30, 42, 5, "gyroelongatedpentagonalbicupola"},
    {70, 35, 47, 5, "gyroelongatedpentagonalcupolarotunda"},
    {71, 40, 52, 5, "gyroelongatedpentagonalbirotunda"},
    {72, 7, 8, 4, "augmentedtriangularprism"},
    {73, 8, 11, 4, "biaugmentedtriangularprism"},
    {74, 9, 14, 3, "triaugmentedtriangularprism"},
    {75, 11, 10, 5, "augmentedpentagonalprism"},
    {76, 12, 13, 5, "biaugmentedpentagonalprism"},
    {77, 13, 11, 6, "augmentedhexagonalprism"},
    {78, 14, 14, 6, "parabiaugmentedhexagonalprism"},
    {79, 14, 14, 6, "metabiaugmentedhexagonalprism"},
    {80, 15, 17, 6, "triaugmentedhexagonalprism"},
    {81, 21, 16, 5, "augmenteddodecahedron"},
    {82, 22, 20, 5, "parabiaugmenteddodecahedron"},
    {83, 22, 20, 5, "metabiaugmenteddodecahedron"},
    {84, 23, 24, 5, "triaugmenteddodecahedron"},
    {85, 10, 12, 5, "metabidiminishedicosahedron"},
    {86, 9, 8, 5, "tridiminishedicosahedron"},
    {87, 10, 10, 5, "augmentedtridiminishedicosahedron"},
    {88, 15, 14, 6, "augmentedtruncatedtetrahedron"},
    {89, 28, 22, 8, "augmentedtruncatedcube"},
    {90, 32, 30, 8, "biaugmentedtruncatedcube"},
    {91, 65, 42, 10, "augmentedtruncateddodecahedron"},
    {92, 70, 52, 10, "parabiaugmentedtruncateddodecahedron"},
    {93, 70, 52, 10, "metabiaugmentedtruncateddodecahedron"},
    {94, 75, 62, 10, "triaugmentedtruncateddodecahedron"},
    {95, 60, 62, 5, "gyraterhombicosidodecahedron"},
    {96, 60, 62, 5, "parabigyraterhombicosidodecahedron"},
    {97, 60, 62, 5, "metabigyraterhombicosidodecahedron"},
    {98, 60, 62, 5, "trigyraterhombicosidodecahedron"},
    {99, 55, 52, 10, "diminishedrhombicosidodecahedron"},
    {100, 55, 52, 10, "paragyratediminishedrhombicosidodecahedron"},
    {101, 55, 52, 10, "metagyratediminishedrhombicosidodecahedron"},
    {102, 55, 52, 10, "bigyratediminishedrhombicosidodecahedron"},
    {103, 50, 42, 10, "parabidiminishedrhombicosidodecahedron"},
    {104, 50, 42, 10, "metabidiminishedrhombicosidodecahedron"},
    {105, 50, 42, 10, "gyratebidiminishedrhombicosidodecahedron"},
    {106, 45, 32, 10, "tridiminishedrhombicosidodecahedron"},
    {107, 8, 12, 3, "snubdisphenoid"},
    {108, 16, 26, 4, "snubsquareantiprism"},
    {109, 10, 14, 4, "sphenocorona"},
    {110, 11, 17, 4, "augmentedsphenocorona"},
    {111, 12, 18, 4, "sphenomegacorona"},
    {112, 14, 21, 4, "hebesphenomegacorona"},
    {113, 16, 24, 4, "disphenocingulum"},
    {114, 14, 14, 5, "bilunabirotunda"},
    {115, 18, 20, 6, "triangularhebesphenorotunda"},
};

TEST(ShapeTable, EveryEntryAsListed) {
  const auto& t = cshape::shape_table();
  // The sizes are asserted before the loop because the rows index the table directly. A shorter
  // table would otherwise be read past its end.
  ASSERT_EQ(std::size(kTable), t.size());
  for (const auto& e : kTable) {
    // The shape number is the index into the table, so an entry put in the wrong place shows up as
    // a mismatch of counts or name.
    const cshape::shape_entry& row = t[static_cast<size_t>(e.n)];
    // Entry 48 carries the counts of the gyroelongated triangular cupola
    // itself: 15 vertices, 20 faces (16 triangles, 3 squares, 1 hexagon).
    const int32_t f = e.n == 48 ? 20 : e.f;
    EXPECT_EQ(row.n_vertexs, e.v) << e.n;
    EXPECT_EQ(row.n_faces, f) << e.n;
    EXPECT_EQ(row.n_maxvertex_infaces, e.s) << e.n;
    EXPECT_EQ(row.procedure, e.procedure) << e.n;
  }
}

TEST(ShapeTable, NamesAndCountsHangTogether) {
  std::set<std::string> seen;
  int32_t n = 0;
  for (const auto& row : cshape::shape_table()) {
    const std::string name(row.procedure);
    // Names are handed out in a field of 45 characters, so a longer one would not fit whole.
    EXPECT_LE(name.size(), 45u) << n;
    EXPECT_TRUE(std::all_of(name.begin(), name.end(), [](char c) { return c >= 'a' && c <= 'z'; })) << n;
    // insert gives false in second when the name is already in the set, which is how a name used
    // by two entries is caught.
    EXPECT_TRUE(seen.insert(name).second) << "duplicate " << name;
    // Every edge lies on two faces of 3 to S corners, and every vertex on
    // at least three edges.
    const int32_t e = row.n_vertexs + row.n_faces - 2;
    // The edge count comes from Euler's formula, and 2 * e is the number of face corners summed
    // over the solid. For the cube e = 8 + 6 - 2 = 12, so the three checks read 18 <= 24, 24 <= 24
    // and 24 <= 24. They are bounds, not equalities, so they can pass a wrong count that stays
    // within range.
    EXPECT_LE(3 * row.n_faces, 2 * e) << n;
    EXPECT_LE(2 * e, row.n_maxvertex_infaces * row.n_faces) << n;
    EXPECT_LE(3 * row.n_vertexs, 2 * e) << n;
    ++n;
  }
  // Base sizes of the prisms in entries 5 to 9 and of the antiprisms in entries 10 to 14, in table
  // order. The square prism is the cube, entry 1, and the triangular antiprism is the octahedron,
  // entry 2, so neither size appears here.
  const int32_t prism_n[] = {3, 5, 6, 8, 10};
  const int32_t antiprism_n[] = {4, 5, 6, 8, 10};
  for (int i = 0; i < 5; ++i) {
    const auto& p = cshape::shape_table()[static_cast<size_t>(5 + i)];
    EXPECT_EQ(p.n_vertexs, 2 * prism_n[i]);
    EXPECT_EQ(p.n_faces, prism_n[i] + 2);
    // The sides of a prism are squares, so a triangular prism has 4 as its largest corner count
    // although its bases have 3. An antiprism has triangles for sides and bases of at least 4
    // corners here, so its base size is used as it is.
    EXPECT_EQ(p.n_maxvertex_infaces, std::max(4, prism_n[i]));
    const auto& a = cshape::shape_table()[static_cast<size_t>(10 + i)];
    EXPECT_EQ(a.n_vertexs, 2 * antiprism_n[i]);
    EXPECT_EQ(a.n_faces, 2 * antiprism_n[i] + 2);
    EXPECT_EQ(a.n_maxvertex_infaces, antiprism_n[i]);
  }
  // The last name has 27 letters, and fixed fills it up with 18 blanks to the width of 45.
  EXPECT_EQ(kit::fixed(cshape::shape_table()[115].procedure, 45), "triangularhebesphenorotunda" + std::string(18, ' '));
}

// Holds every output of one dispatch. The counts start at -7 and the name at "unchanged", values
// no catalogue entry has, so a test can tell whether the call wrote them. Use a new object for
// each dispatch: after a successful run the matrices are allocated, and the next run would stop on
// that.
struct Dispatched {
  int32_t v = -7, f = -7, s = -7;
  std::string name = kit::fixed("unchanged", 45);
  kit::MatrixI4 faces;
  kit::MatrixR8 vertices;
  bool ok = false;
  void run(int32_t n) { ok = cshape::readvariablesshape(n, v, f, s, name, faces, vertices); }
};

TEST(Dispatch, Tetrahedron) {
  Dispatched d;
  d.run(0);
  // The sizes and elements below make sense only after a successful dispatch, so a failure ends
  // the test here.
  ASSERT_TRUE(d.ok);
  EXPECT_EQ(d.v, 4);
  EXPECT_EQ(d.f, 4);
  EXPECT_EQ(d.s, 3);
  EXPECT_EQ(d.vertices.rows(), 4);
  EXPECT_EQ(d.vertices.cols(), 3);
  EXPECT_EQ(d.faces.rows(), 4);
  // A face row has one column more than the largest corner count, here 3 + 1 = 4. The extra column
  // holds 0, so even the widest face ends with a zero.
  EXPECT_EQ(d.faces.cols(), 4);
  for (int32_t j = 1; j <= 4; ++j) EXPECT_EQ(d.faces(j, 4), 0);
  EXPECT_EQ(d.name, "tetrahedron" + std::string(34, ' '));
}

TEST(Dispatch, DecagonalPrismRows) {
  Dispatched d;
  d.run(9);
  ASSERT_TRUE(d.ok);
  // The loop below reads columns up to 11 by number, so the width has to be certain first: 10
  // corners and the closing zero.
  ASSERT_EQ(d.faces.cols(), 11);
  int decagons = 0, squares = 0;
  for (int32_t j = 1; j <= d.faces.rows(); ++j) {
    int zeros = 0;
    // Each comparison adds 1 for a zero. A decagon fills 10 of the 11 columns and leaves 1 zero,
    // and a square fills 4 and leaves 7. Counting zeros thus tells the two kinds of face apart.
    for (int32_t k = 1; k <= 11; ++k) zeros += d.faces(j, k) == 0;
    EXPECT_EQ(d.faces(j, 11), 0);
    if (zeros == 1) ++decagons;
    if (zeros == 7) ++squares;
  }
  // The two counts add up to the 12 faces of entry 9, so no face of another size is left over.
  EXPECT_EQ(decagons, 2);
  EXPECT_EQ(squares, 10);
}

TEST(Dispatch, NumbersOutsideTheCatalogue) {
  // 116 and -1 lie just outside the two ends of the range 0 to 115, and 122 and 142 lie further
  // out.
  for (int32_t n : {116, 122, 142, -1}) {
    Dispatched d;
    const std::string out = meshtest::stdout_of([&] { d.run(n); });
    EXPECT_EQ(out, " ERROR: wrong number of geometry. Please see geometries list.\n") << n;
    // A refused number is printed and returned as false, and the program goes on. The caller's
    // counts and name keep their old values and the matrices stay unallocated, so the return value
    // has to be looked at before any of them is used.
    EXPECT_FALSE(d.ok);
    EXPECT_EQ(d.v, -7);
    EXPECT_EQ(d.f, -7);
    EXPECT_EQ(d.s, -7);
    EXPECT_EQ(d.name, kit::fixed("unchanged", 45));
    EXPECT_FALSE(d.faces.allocated());
    EXPECT_FALSE(d.vertices.allocated());
  }
}

TEST(Dispatch, AllocatedArrayOnEntryFailsTheCheck) {
  // The check ends the process, so the dispatch runs in a child, and its exit status and error
  // output are examined here.
  const auto r = kvtest::run_child([] {
    Dispatched d;
    // The shape number is valid, so the vertex matrix allocated beforehand is the one thing wrong
    // with this call.
    d.vertices.allocate(1, 1);
    d.run(1);
  });
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("matrix_vertexs already allocated"), std::string::npos) << r.err;
}

}  // namespace
