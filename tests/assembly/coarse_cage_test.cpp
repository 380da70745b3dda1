// The coarse cage: bead strands on an edge, the sequence blocks of
// "data_geometry.dat", the corner linkers, the two builders and the gap
// objective, on the tetrahedron cage T of the coarse fixtures.
#include "assembly/coarse_cage.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "assembly/coarse_objective.hpp"
#include "assembly/coarse_strands.hpp"
#include "assembly/geometry_data_file.hpp"
#include "assembly/records.hpp"
#include "assembly_fixtures.hpp"
#include "point_checks.hpp"
#include "cage/duplex_models.hpp"
#include "cage/euler_turns.hpp"
#include "cage/tpolyhedra.hpp"
#include "mesh/shape.hpp"
#include "runtime/console.hpp"
#include "support/coarse_fixtures.hpp"
#include "support/subprocess.hpp"
#include "util/slicing.hpp"

namespace {

using polyhedra::tpolyhedra;
using namespace ptest;

// A quarter turn as a float, because the alpha and gamma of the expected turns are handed to
// rotate3d_ar8 as floats.
constexpr float kRight = 1.5707964f;
// Single-precision lengths widened: the rise and the linker bead step.
constexpr double kRise = 3.380000114440918;
// These are the exact values of the floats nearest 3.38 and 6.465. With a plain double 6.465, two
// steps would differ from 12.930000305175782 by about 3e-7 and fail the 1e-9 checks in BuildOfT.
constexpr double kStep = 6.465000152587891;

// Matrix rows and columns count from 1 while Vec3 counts from 0, so row 1 is the first bead and
// columns 1 to 3 become components 0 to 2.
Vec3 row(const kit::MatrixR8& m, int32_t i) { return {m(i, 1), m(i, 2), m(i, 3)}; }

// Binary mode keeps every byte, so two files can be compared as whole strings. A file that cannot
// be opened yields an empty string, not an error.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The bead lines of a bead PDB file, as positions.
std::vector<Vec3> pdb_beads(const std::string& path) {
  // The beads keep the order of the file. Callers rely on this when they split strand beads from
  // linker beads by index. Other records, such as the closing TER line, are passed over.
  std::vector<Vec3> beads;
  for (const std::string& l : file_lines(path))
    if (l.rfind("ATOM  ", 0) == 0) beads.push_back(coarsetest::line_position(l));
  return beads;
}

// The working directory of cage T: the templates and the sequence blocks.
struct TDir {
  kvtest::InDir in;
  // The defaults fit cage T: six rows for the six edges of the tetrahedron, and five columns for
  // its longest strands. Guards passes 4 rows or a width of 1200 to reach the stops.
  explicit TDir(int ds_rows = 6, int ds_width = 5) {
    coarsetest::write_dna_db(in.dir());
    coarsetest::write_dna_ss_db(in.dir());
    coarsetest::write_geometry_data_t(in.dir(), ds_rows, ds_width);
  }
  const kvtest::TempDir& dir() const { return in.dir(); }
};

// Cage T on the tetrahedron at `radius`, built from `parameters` into fresh
// lists.
void build_t(tpolyhedra& p, const kit::MatrixR8& parameters, double radius = 50.0) {
  // The shape is made on the first call only, so a later call on the same p keeps it and ignores
  // `radius`. TurnsAndColumnFour depends on this when it rebuilds one cage with different
  // parameters. The allocation must come before the sewing, since it gives each build empty lists.
  if (p.o_shape.ring_edge == nullptr) asmtest::make_cage(p, 0, radius, 2);
  polyhedra::allocatestructurespolyhedra(p);
  polyhedra::sew_polygon_with_structures(p, parameters);
}

struct EdgeInfo {
  Vec3 v1{}, v2{};
  double length = 0.0;
  // Vertex numbers of the two ends. Two edges meet at a corner when one number of the first equals
  // one of the second, which is how BuildOfT works out the expected strand ends.
  int32_t a = 0, b = 0;
};
EdgeInfo edge_info(const tpolyhedra& p, int32_t e) {
  EdgeInfo i;
  cshape::get_info_edge(p.o_shape, e, i.v1, i.v2, i.length, &i.a, &i.b);
  return i;
}

// A missing key throws with its number, so a test fails with a readable reason and never
// dereferences null. The reference points into the list of p, so it must not be used after the
// next build_t on that p.
const polyhedra::tlist_info_structure& entry(const tpolyhedra& p, int32_t key) {
  const polyhedra::tlist_info_structure* s = p.list_ver_pos_extr_dna.find(key);
  if (s == nullptr) throw std::runtime_error("no end-point entry " + std::to_string(key));
  return *s;
}

// ---- strands on one edge -----------------------------------------------------------

// The kind-3 template, read in the current directory.
polyhedra::tdna coarse_template() {
  polyhedra::tdna dna;
  polyhedra::new_dna_model(dna, 3);
  return dna;
}

// Centre of template rows 1..n of both strands, in single precision.
Vec3 template_centre(const polyhedra::tdna& dna, int32_t n) {
  // The sum runs in double over all 2n beads (24 for n = 12), and each component is rounded to
  // float once, after the division. Rounding inside the loop would give a slightly different
  // centre.
  Vec3 c{};
  for (int32_t i = 1; i <= n; ++i)
    for (int k = 0; k < 3; ++k) c[k] += dna.abase(i, k + 1) + dna.bbase(i, k + 1);
  for (double& v : c) v = static_cast<double>(static_cast<float>(v / (2.0 * n)));
  return c;
}

// Lays 20 base pairs on a slanted edge and checks the result by geometry alone: centroid,
// direction, rise, radius and rigidity. No expected coordinates are needed.
TEST(CoarseStrands, StrandLiesOnTheEdgeLine) {
  TDir t;
  const polyhedra::tdna dna = coarse_template();
  tpolyhedra p;
  const Vec3 v{2.0, -1.0, 2.0};
  // The vector (2, -1, 2) has length 3, so dividing by 3 gives the unit direction. The call below
  // gets v itself, which shows that the length of the direction does not matter.
  const Vec3 u = scale(v, 1.0 / 3.0);
  const Vec3 centre{10.0, -5.0, 7.0};
  // Twenty pairs span 19 rises, about 64 A, so the strand ends near 32 A from the centre. At 40 A
  // the first vertex lies beyond the end, on the side of row 1.
  const Vec3 init = sub(centre, scale(u, 40.0));
  const int32_t n = 20;
  polyhedra::sew_dna_points(p, dna, centre, v, n, 1, init, asmtest::letters(std::string(20, 'A')));
  const polyhedra::tdna& s = p.list_structures_edge.find(1)->e_dna;
  ASSERT_EQ(s.bp, n);

  Vec3 sum{};
  for (int32_t i = 1; i <= n; ++i) sum = add(sum, add(row(s.abase, i), row(s.bbase, i)));
  expect_near3(scale(sum, 1.0 / (2 * n)), centre, 1e-4, "centroid");

  // Row 1 is the end nearer the first vertex, so no reversal: the template's
  // rows 1 and 11 lie ten rises apart along the edge.
  EXPECT_LT(dist(row(s.abase, 1), init), dist(row(s.abase, n), init));
  expect_near3(sub(row(s.abase, 11), row(s.abase, 1)), scale(u, 33.80000114), 1e-4, "rows 1 to 11");
  // Projecting the step between neighbours on u keeps only the advance along the axis; the
  // sideways part from the helix turn drops out. The loop ends at 19 because it reads row i + 1,
  // and the strand has 20 rows.
  for (int32_t i = 11; i <= 19; ++i) {
    EXPECT_NEAR(dot(sub(row(s.abase, i + 1), row(s.abase, i)), u), kRise, 1e-4) << "strand A pair " << i;
    EXPECT_NEAR(dot(sub(row(s.bbase, i + 1), row(s.bbase, i)), u), kRise, 1e-4) << "strand B pair " << i;
  }
  // Every bead on the helix: 8.90 A from the axis, within the template's spread.
  for (const kit::MatrixR8* m : {&s.abase, &s.bbase}) {
    for (int32_t i = 1; i <= n; ++i) {
      // Taking away the part of d along u leaves the perpendicular offset, whose length is the
      // distance from the line through the centre.
      const Vec3 d = sub(row(*m, i), centre);
      const double r = norm(sub(d, scale(u, dot(d, u))));
      EXPECT_GE(r, 8.63) << "row " << i;
      EXPECT_LE(r, 9.11) << "row " << i;
    }
  }
  // A rigid move: every pairwise distance is the template's.
  std::vector<Vec3> got, tpl;
  for (int32_t i = 1; i <= n; ++i) {
    // Both lists are filled in the same order, A then B for each pair, so index i means the same
    // bead in each. The 40 beads give 780 pairs to compare.
    got.push_back(row(s.abase, i));
    got.push_back(row(s.bbase, i));
    tpl.push_back(row(dna.abase, i));
    tpl.push_back(row(dna.bbase, i));
  }
  for (size_t i = 0; i < got.size(); ++i)
    for (size_t j = i + 1; j < got.size(); ++j)
      ASSERT_NEAR(dist(got[i], got[j]), dist(tpl[i], tpl[j]), 1e-4) << i << " " << j;
}

// The turn of each direction, from the angle rules by hand: about x by
// alpha, then about z by gamma (none for the zero direction).
struct TurnCase {
  const char* name;
  Vec3 versor;
  // Without a value, no rotation is applied at all, as for the zero direction, where the template
  // is only shifted.
  std::optional<std::array<float, 2>> alpha_gamma;
  // True when the first vertex lies at the template's last base pair, so that rows must come out
  // in reverse order.
  bool reversed;
};

TEST(CoarseStrands, AngleTableAndOrder) {
  TDir t;
  const polyhedra::tdna dna = coarse_template();
  const int32_t n = 12;
  const Vec3 c = template_centre(dna, n);
  const Vec3 centre{3.0, 4.0, -2.0};
  const std::vector<TurnCase> cases = {
      {"+z", {0.0, 0.0, 5.0}, std::array<float, 2>{-0.0f, -kRight}, false},
      {"+x", {1.0, 0.0, 0.0}, std::array<float, 2>{kRight, -kRight}, false},
      {"-x", {-1.0, 0.0, 0.0}, std::array<float, 2>{kRight, kRight}, false},
      {"zero", {0.0, 0.0, 0.0}, std::nullopt, false},
      {"+z, first vertex at the last base pair", {0.0, 0.0, 1.0}, std::array<float, 2>{-0.0f, -kRight}, true},
  };
  for (const TurnCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Builds the expected position of a template row: centre on the origin, turn about x, turn
    // about z, shift to the edge centre. The two turns are separate calls because rotations about
    // different axes do not commute, and this keeps x before z.
    auto place = [&](const kit::MatrixR8& strand, int32_t i) {
      Vec3 q = sub(row(strand, i), c);
      if (k.alpha_gamma) {
        polyhedra::rotate3d_ar8(q, (*k.alpha_gamma)[0], 0.0f, 0.0f);
        polyhedra::rotate3d_ar8(q, 0.0f, 0.0f, (*k.alpha_gamma)[1]);
      }
      return add(q, centre);
    };
    // The first vertex beyond the end that must become row 1.
    const Vec3 first = place(dna.abase, k.reversed ? n : 1);
    const Vec3 other = place(dna.abase, k.reversed ? 1 : n);
    // Reflecting the far end through the near one puts the vertex one strand length beyond `first`
    // and two lengths from `other`. Which end is nearer is therefore never in doubt.
    const Vec3 init = add(first, sub(first, other));
    tpolyhedra p;
    polyhedra::sew_dna_points(p, dna, centre, k.versor, n, 1, init, asmtest::letters(std::string(n, 'G')));
    const polyhedra::tdna& s = p.list_structures_edge.find(1)->e_dna;
    for (int32_t i = 1; i <= n; ++i) {
      // With n = 12 and reversal, row 1 comes from template row 12 and row 12 from row 1. Both
      // strands use the same mapping, so A stays A and the pairs stay together.
      const int32_t src = k.reversed ? n - i + 1 : i;
      expect_near3(row(s.abase, i), place(dna.abase, src), 1e-4, "A row " + std::to_string(i));
      expect_near3(row(s.bbase, i), place(dna.bbase, src), 1e-4, "B row " + std::to_string(i));
    }
    // This holds for the +x and -x cases only. Rows 1 and 11 are ten rises apart along the axis,
    // so y and z must not change; the absolute value lets one check serve both directions.
    if (k.versor[0] != 0.0) {
      // The helix axis on the x line.
      const Vec3 d = sub(row(s.abase, 11), row(s.abase, 1));
      EXPECT_NEAR(std::fabs(d[0]), 33.80000114, 1e-4);
      EXPECT_NEAR(d[1], 0.0, 1e-4);
      EXPECT_NEAR(d[2], 0.0, 1e-4);
    }
  }
}

// Tries the counts just outside the range 2 to 100. The count of 1 also covers the singular
// wording of the message, and the edge number 3 must appear in the text as passed. A child process
// is needed because the call ends its process with status 1.
TEST(CoarseStrands, BasePairCountOutsideTheTemplateStops) {
  TDir t;
  for (const auto& [n, text] : std::vector<std::pair<int32_t, std::string>>{
           {1, "sew_dna_points - edge 3: 1 base pair asked; 2 to 100 can be laid."},
           {101, "sew_dna_points - edge 3: 101 base pairs asked; 2 to 100 can be laid."}}) {
    const auto r = kvtest::run_child([n = n] {
      const polyhedra::tdna dna = coarse_template();
      tpolyhedra p;
      polyhedra::sew_dna_points(p, dna, {0, 0, 0}, {0, 0, 1}, n, 3, {0, 0, -9}, asmtest::letters("AC"));
    });
    EXPECT_EQ(r.status, 1) << n;
    EXPECT_NE(r.out.find(coarsetest::code4_out(text)), std::string::npos) << r.out;
    EXPECT_EQ(r.err, coarsetest::kCode4Err);
  }
}

TEST(CoarseStrands, EdgeRecordsKeysAndRing) {
  TDir t;
  const polyhedra::tdna dna = coarse_template();
  tpolyhedra p;
  // Five letters are passed for four base pairs: the filler O takes a place in the sequence but
  // gets no beads. The total of 20 checked below is thus 2 strands of 4 plus 2 strands of 6.
  polyhedra::sew_dna_points(p, dna, {0, 0, 0}, {1, 1, 0}, 4, 1, {-50, -50, 0}, asmtest::letters("ACOGT"));
  polyhedra::sew_dna_points(p, dna, {5, 0, 0}, {0, 1, 1}, 6, 2, {5, -50, -50}, asmtest::letters("TTTTTT"));
  EXPECT_EQ(p.total_balls, 2 * 4 + 2 * 6);
  for (int32_t e : {1, 2}) {
    SCOPED_TRACE(e);
    const polyhedra::tstructure_edge& r = *p.list_structures_edge.find(e);
    // Each edge takes four end-point keys in a row: start of A, end of A, start of B, end of B.
    // Edge 1 holds 1 to 4 and edge 2 holds 5 to 8.
    EXPECT_EQ(std::vector<int32_t>({r.res_0_a, r.res_end_a, r.res_0_b, r.res_end_b}),
              std::vector<int32_t>({4 * e - 3, 4 * e - 2, 4 * e - 1, 4 * e}));
    EXPECT_EQ(r.angle, (std::array<double, 3>{0.0, 0.0, 0.0}));
    const int32_t n = r.e_dna.bp;
    struct End {
      int32_t key;
      const kit::MatrixR8* strand;
      int32_t at, inner;
    };
    // `inner` is the neighbour one row inside the strand: row 2 for a start, row n - 1 for an end.
    // The difference at minus inner therefore points out of the strand at both ends, which is the
    // direction in which a linker leaves.
    for (const End& x : {End{r.res_0_a, &r.e_dna.abase, 1, 2}, End{r.res_end_a, &r.e_dna.abase, n, n - 1},
                         End{r.res_0_b, &r.e_dna.bbase, 1, 2}, End{r.res_end_b, &r.e_dna.bbase, n, n - 1}}) {
      const auto& s = entry(p, x.key);
      expect_near3(s.origin, row(*x.strand, x.at), 0.0, "origin of " + std::to_string(x.key));
      const Vec3 out = sub(row(*x.strand, x.at), row(*x.strand, x.inner));
      expect_near3(s.versor, scale(out, 1.0 / norm(out)), 1e-12, "versor of " + std::to_string(x.key));
      EXPECT_NEAR(norm(s.versor), 1.0, 1e-12);
    }
  }
  // The filler stays in the letters; the base pairs are the letters alone.
  const polyhedra::tdna& d1 = p.list_structures_edge.find(1)->e_dna;
  EXPECT_EQ(d1.bp, 4);
  // Strand B is the complement place by place, without reversal, and O pairs with O. A reversed
  // complement of ACOGT would read ACOGT again, so this sequence tells the two apart.
  EXPECT_EQ(asmtest::text(d1.asequence), "ACOGT");
  EXPECT_EQ(asmtest::text(d1.bsequence), "TGOCA");
}

TEST(CoarseStrands, RepeatedNumberAndAbsentNumber) {
  tpolyhedra p;
  // The first column holds tag + i, so the rows of each record are distinct: for edge 2, strand A
  // gets 21, 22 and strand B gets -19, -18.
  auto strands = [](int32_t rows, double tag) {
    kit::MatrixR8 m = matrix(rows, 3);
    for (int32_t i = 1; i <= rows; ++i) m(i, 1) = tag + i;
    return m;
  };
  // Number 2 comes a second time after number 5, now with 3 rows. The row count tells the two
  // records apart when the list is walked.
  for (const auto& [e, rows] : std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {2, 2}, {5, 2}, {2, 3}})
    polyhedra::insertcgrainstructures2edge(p, e, strands(rows, 10.0 * e), strands(rows, -10.0 * e),
                                           asmtest::letters(std::string(static_cast<size_t>(rows), 'A')));
  // The second record of number 2 stands directly behind the first.
  std::vector<std::pair<int32_t, int32_t>> walk;
  p.list_structures_edge.for_each(
      [&](const polyhedra::tstructure_edge& r) { walk.emplace_back(r.edge_iindex, r.e_dna.bp); });
  EXPECT_EQ(walk, (std::vector<std::pair<int32_t, int32_t>>{{1, 2}, {2, 2}, {2, 3}, {5, 2}}));
  kit::MatrixR8 a, b;
  // A lookup by a repeated number gives the record inserted first, the one with 2 rows and not the
  // one with 3.
  polyhedra::get_structures4edge(p, 2, a, b);
  EXPECT_EQ(a.rows(), 2);

  // Numbers 3 (inside the ring's range) and 9 (beyond it): nothing changes.
  for (int32_t absent : {3, 9}) {
    // The outputs start with marker values, so any write for a number that is not in the list
    // would show.
    kit::MatrixR8 qa = matrix(1, 3, {7, 7, 7}), qb = matrix(1, 3, {8, 8, 8});
    kit::ArrayC sa = asmtest::letters("X"), sb = asmtest::letters("Y");
    polyhedra::get_structures4edge(p, absent, qa, qb, &sa, &sb);
    EXPECT_EQ(qa.rows(), 1);
    EXPECT_EQ(qa(1, 1), 7.0);
    EXPECT_EQ(qb(1, 3), 8.0);
    EXPECT_EQ(asmtest::text(sa) + asmtest::text(sb), "XY");
  }
}

struct OriginCase {
  const char* name;
  std::vector<Vec3> set_1;
  // Without a value, a null pointer is passed for the second set, which is not the same as passing
  // a set with no rows.
  std::optional<std::vector<Vec3>> set_2;
  // A given centre is subtracted as it is; without one, the centre is the mean of all the points
  // of both sets.
  std::optional<std::array<float, 3>> cm;
  std::vector<Vec3> want_1, want_2;
};

// An empty list gives a matrix of 0 rows and 3 columns, which the cases without rows need.
kit::MatrixR8 points(const std::vector<Vec3>& pts) {
  kit::MatrixR8 m = matrix(static_cast<int32_t>(pts.size()), 3);
  for (size_t i = 0; i < pts.size(); ++i)
    for (int c = 0; c < 3; ++c) m(static_cast<int32_t>(i) + 1, c + 1) = pts[i][c];
  return m;
}

TEST(CoarseStrands, SendObjectToOrigin) {
  using Set = std::vector<Vec3>;
  // With two sets the mean is shared: (0,0,0) and (2,0,0) give centre (1,0,0), so the sets move to
  // -1 and +1 and keep their offset. A set without rows adds nothing, so (2,2,2) and (4,4,4) alone
  // give (3,3,3). All the values are exact in binary, hence the tolerance of 0 below.
  const std::vector<OriginCase> cases = {
      {"given centre",
       {{1.5, 2, 3}, {0, 0, 0}},
       Set{{4, 4, 4}},
       std::array<float, 3>{1, 2, 3},
       {{0.5, 0, 0}, {-1, -2, -3}},
       {{3, 2, 1}}},
      {"one set", {{0, 0, 0}, {2, 4, 6}}, std::nullopt, std::nullopt, {{-1, -2, -3}, {1, 2, 3}}, {}},
      {"two sets", {{0, 0, 0}}, Set{{2, 0, 0}}, std::nullopt, {{-1, 0, 0}}, {{1, 0, 0}}},
      {"a set without rows", {}, Set{{2, 2, 2}, {4, 4, 4}}, std::nullopt, {}, {{-1, -1, -1}, {1, 1, 1}}},
      {"a set without rows and a centre", {}, std::nullopt, std::array<float, 3>{1, 2, 3}, {}, {}},
  };
  for (const OriginCase& k : cases) {
    SCOPED_TRACE(k.name);
    kit::MatrixR8 m1 = points(k.set_1), m2 = points(k.set_2.value_or(Set{}));
    polyhedra::send_obj_origin(m1, k.cm, k.set_2 ? &m2 : nullptr);
    ASSERT_EQ(m1.rows(), static_cast<int32_t>(k.want_1.size()));
    ASSERT_EQ(m2.rows(), static_cast<int32_t>(k.want_2.size()));
    for (size_t i = 0; i < k.want_1.size(); ++i)
      expect_near3(row(m1, static_cast<int32_t>(i) + 1), k.want_1[i], 0.0, "set 1");
    for (size_t i = 0; i < k.want_2.size(); ++i)
      expect_near3(row(m2, static_cast<int32_t>(i) + 1), k.want_2[i], 0.0, "set 2");
  }
}

// ---- the template strands as balls -------------------------------------------------

// A small template: strand A has rows 1 and 3 on one vertical line, 4 A
// apart; strand B is shifted against it.
polyhedra::tdna ball_template(int32_t n_b = 3) {
  // The matrix of strand B has three rows whatever n_b is. With n_b = 0 the laying must therefore
  // follow n_atoms_b and not the size of the matrix.
  polyhedra::tdna d;
  d.n_atoms_a = 4;
  d.n_atoms_b = n_b;
  d.abase = points({{1, 0, 0}, {0, 2, 1}, {1, 0, 4}, {-1, -1, 6}});
  d.bbase = points({{5, 1, 2}, {4, 3, 3}, {6, -2, 7}});
  return d;
}

// The head node carries no ball, so the walk starts at its successor.
std::vector<Vec3> balls(const tpolyhedra& p) {
  std::vector<Vec3> b;
  for (const polyhedra::tballposition* x = p.list_balls.head.next; x != nullptr; x = x->next)
    b.push_back({x->x, x->y, x->z});
  return b;  // the newest ball first
}

TEST(CoarseStrands, TemplateStrandsAsBalls) {
  const polyhedra::tdna d = ball_template();
  tpolyhedra p;
  asmtest::make_cage(p, 0, 50.0, 2);
  const Vec3 centre{1.0, 2.0, 3.0};
  // Each call lays the strands into a new cage, so ball counts and order never carry over from an
  // earlier call. The defaults let a test name only the argument it varies.
  auto lay = [&](const Vec3& versor, double delta = 0.5, int32_t edge = 1, Vec3 init = {0, 0, 0}, int32_t f1 = 1,
                 int32_t f2 = 2, const polyhedra::tdna* dna = nullptr) {
    tpolyhedra q;
    asmtest::make_cage(q, 0, 50.0, 2);
    polyhedra::sew_dna_points2(q, dna != nullptr ? *dna : d, centre, versor, delta, edge, init, f1, f2);
    std::vector<Vec3> b = balls(q);
    std::reverse(b.begin(), b.end());  // in the order placed: A rows, then B rows
    return std::make_pair(b, q.total_balls);
  };
  // The whole turn of each direction by hand: a half turn when v(3) <
  // 0.001, then about z by pi/4, about x by alpha, about z by gamma.
  struct Case {
    const char* name;
    Vec3 versor;
    bool half;
    float alpha, gamma;
  };
  // The third case points along +z like the first and shares its alpha and gamma, yet takes the
  // half turn, because 0.0005 is below 0.001. The limit thus applies to the component as given,
  // not to the unit vector.
  for (const Case& k :
       {Case{"(0,0,1)", {0, 0, 1}, false, -0.0f, -kRight}, Case{"(1,0,0)", {1, 0, 0}, true, kRight, -kRight},
        Case{"(0,0,0.0005)", {0, 0, 0.0005}, true, -0.0f, -kRight}}) {
    SCOPED_TRACE(k.name);
    const auto [b, total] = lay(k.versor);
    ASSERT_EQ(b.size(), 7u);
    EXPECT_EQ(total, 7);
    size_t at = 0;
    // The index `at` runs on over both strands: balls 0 to 3 are the rows of A, 4 to 6 those of B.
    // Unlike sew_dna_points, where both strands share one centre, each strand here has its own
    // mean taken away, so the template's shift between A and B is lost.
    for (const kit::MatrixR8* strand : {&d.abase, &d.bbase}) {
      std::vector<Vec3> q;
      Vec3 mean{};
      for (int32_t i = 1; i <= strand->rows(); ++i) {
        Vec3 v = row(*strand, i);
        // The half turn is made about the template's origin, before the mean is taken. The mean
        // must come from the turned rows, or the strand would not be centred for the turns that
        // follow.
        if (k.half) polyhedra::rotate3d_ar8(v, 0.0f, 0.0f, -3.1415927f);
        q.push_back(v);
        mean = add(mean, v);
      }
      mean = scale(mean, 1.0 / static_cast<double>(q.size()));
      Vec3 got_mean{};
      for (Vec3 v : q) {
        v = sub(v, mean);
        polyhedra::rotate3d_ar8(v, 0.0f, 0.0f, 0.7853982f);
        polyhedra::rotate3d_ar8(v, k.alpha, 0.0f, 0.0f);
        polyhedra::rotate3d_ar8(v, 0.0f, 0.0f, k.gamma);
        expect_near3(b[at], add(v, centre), 1e-9, "ball " + std::to_string(at));
        got_mean = add(got_mean, b[at]);
        ++at;
      }
      // Each strand centred on its own.
      expect_near3(scale(got_mean, 1.0 / static_cast<double>(q.size())), centre, 1e-6, "centroid");
    }
    if (k.versor[2] == 1.0) {
      // The helix axis stays on +z.
      EXPECT_NEAR(b[2][2] - b[0][2], 4.0, 1e-6);
    }
    if (k.versor[0] == 1.0) {
      // The template's +z ends on -x: rows 1 and 3 of strand A.
      expect_near3(sub(b[2], b[0]), {-4.0, 0.0, 0.0}, 1e-6, "rows 1 to 3");
    }
  }

  // Only strand A without strand B; the newest ball is the last row placed.
  const polyhedra::tdna only_a = ball_template(0);
  const auto [a_only, a_total] = lay({0, 0, 1}, 0.5, 1, {0, 0, 0}, 1, 2, &only_a);
  EXPECT_EQ(a_total, 4);
  tpolyhedra q;
  asmtest::make_cage(q, 0, 50.0, 2);
  // The same strands are laid directly into q, so that the raw list order can be compared with the
  // placing order that `lay` returns after its reversal.
  polyhedra::sew_dna_points2(q, d, centre, {0, 1, 1}, 0.0, 1, {0, 0, 0}, 1, 2);
  const std::vector<Vec3> newest_first = balls(q);
  const auto [placed, unused] = lay({0, 1, 1}, 0.0);
  expect_near3(newest_first.front(), placed.back(), 0.0, "head");

  // delta, the edge, the first vertex and valid faces change nothing.
  const auto [base, n0] = lay({0.3, -0.4, 0.5});
  const auto [other, n1] = lay({0.3, -0.4, 0.5}, 17.25, 6, {9, 9, 9}, 3, 4);
  ASSERT_EQ(base.size(), other.size());
  for (size_t i = 0; i < base.size(); ++i) expect_near3(other[i], base[i], 1e-9, "ball " + std::to_string(i));
}

// ---- the coarse cage T -------------------------------------------------------------

TEST(CoarseCage, BuildOfT) {
  TDir t;
  tpolyhedra p;
  build_t(p, matrix(6, 3));
  EXPECT_EQ(p.n_balls_linkes, 72);  // four faces of 5 + 7 + 6 letters
  EXPECT_EQ(p.total_balls, 58);     // strands 2 (4 + 5 * 5)
  // The bead count rises although the ball list stays empty: this builder counts its beads without
  // storing them as balls.
  EXPECT_TRUE(p.list_balls.empty());
  EXPECT_EQ(p.list_linker.size(), 12);

  const std::vector<Vec3> beads = pdb_beads("shape_control.pdb");
  ASSERT_EQ(beads.size(), 130u);
  const std::vector<Vec3> linker_beads(beads.begin() + 58, beads.end());

  p.list_linker.for_each([&](const polyhedra::tstructure_linker& l) {
    SCOPED_TRACE("linker " + std::to_string(l.iindex));
    // The strand ends at the shared vertex, by the four cases in order.
    const EdgeInfo a = edge_info(p, l.edge_prev), b = edge_info(p, l.edge_next);
    const int32_t ea = l.edge_prev, eb = l.edge_next;
    // The keys follow the numbering 4e-3 to 4e. If the previous edge ends at the corner, its end
    // of A is used, otherwise its start of B; if the next edge begins there, its start of A is
    // used, otherwise its end of B. For edges 1 and 2 meeting as (1,2) and (2,3), that gives keys
    // 2 and 5.
    std::pair<int32_t, int32_t> want;
    if (a.b == b.a)
      want = {4 * ea - 2, 4 * eb - 3};
    else if (a.a == b.a)
      want = {4 * ea - 1, 4 * eb - 3};
    else if (a.b == b.b)
      want = {4 * ea - 2, 4 * eb};
    else
      want = {4 * ea - 1, 4 * eb};
    EXPECT_EQ(std::make_pair(l.res_prev, l.res_next), want);

    // Corner j of every face takes row j: 5, 7, 6 letters.
    const int32_t m = l.asequence.length();
    EXPECT_EQ(m, (std::vector<int32_t>{5, 7, 6}[static_cast<size_t>((l.iindex - 1) % 3)]));
    const auto& e1 = entry(p, l.res_prev);
    const auto& e2 = entry(p, l.res_next);
    // The integer division happens before the widening, so 5 letters give 2 steps and not 2.5. An
    // odd letter therefore does not shorten the expected gap between the two half linkers.
    const double h = m / 2;  // whole steps: 2, 3, 3
    const Vec3 q1 = add(e1.origin, scale(e1.versor, h * kStep));
    const Vec3 q2 = add(e2.origin, scale(e2.versor, h * kStep));
    // `length` is the straight distance between the two strand ends. `dist_ends` is what remains
    // after walking h steps outwards from each, and it is the gap that the objective scores.
    EXPECT_NEAR(l.length, dist(e1.origin, e2.origin), 1e-9);
    EXPECT_NEAR(l.dist_ends, dist(q1, q2), 1e-9);
    EXPECT_NEAR(dist(q1, e1.origin), m == 5 ? 12.930000305175782 : 19.395000457763672, 1e-9);

    // Its beads in the bead file: ceiling(m/2) out of the first end,
    // floor(m/2) out of the second.
    auto present = [&](const Vec3& want_at) {
      // The search is by position and not by order. The tolerance of 1e-3 leaves room for
      // coordinates rounded to three decimals in the file.
      return std::any_of(linker_beads.begin(), linker_beads.end(),
                         [&](const Vec3& x) { return dist(x, want_at) < 1e-3; });
    };
    // The two loops share out all the letters: 5 as 3 + 2, 7 as 4 + 3, 6 as 3 + 3. The first end
    // thus has one bead more than the h steps of the gap when m is odd.
    for (int32_t k = 1; k <= (m + 1) / 2; ++k)
      EXPECT_TRUE(present(add(e1.origin, scale(e1.versor, k * kStep)))) << "first end, bead " << k;
    for (int32_t k = 1; k <= m / 2; ++k)
      EXPECT_TRUE(present(add(e2.origin, scale(e2.versor, k * kStep)))) << "second end, bead " << k;
  });
  EXPECT_EQ(kvtest::lines_of(slurp("shape_control.pdb")).back(), "TER ");
}

TEST(CoarseCage, CornerLinkerEdgeCases) {
  TDir t;
  tpolyhedra p;
  build_t(p, matrix(6, 3));
  const EdgeInfo a = edge_info(p, 1), b = edge_info(p, 2);
  const int32_t balls = p.total_balls;

  // A row of fillers: a linker without letters or beads, its gap its length.
  polyhedra::make_list_linkers_cg(p, 1, 2, a.a, a.b, b.a, b.b, asmtest::letters("OOOO"));
  // The reference points into the list, so the lengths computed below are seen through it. Number
  // 13 follows the 12 linkers of the build.
  const polyhedra::tstructure_linker& l = *p.list_linker.last();
  EXPECT_EQ(l.iindex, 13);
  EXPECT_EQ(l.asequence.length(), 0);
  EXPECT_EQ(p.total_balls, balls);
  // Without letters there are no steps to walk from either end, so the gap must equal the length
  // exactly.
  polyhedra::calculealllenslinkers(p.list_linker, p.list_ver_pos_extr_dna);
  EXPECT_GT(l.length, 0.0);
  EXPECT_EQ(l.dist_ends, l.length);

  // Edges without a shared vertex, and a strand end the list lacks.
  const auto apart = kvtest::run_child([&] {
    // The vertex numbers 101 to 104 are all different, so none of the four corner cases can apply.
    polyhedra::make_list_linkers_cg(p, 1, 2, 101, 102, 103, 104, asmtest::letters("AC"));
  });
  EXPECT_EQ(apart.status, 2);
  EXPECT_NE(apart.err.find("border edges 1 and 2 share no vertex"), std::string::npos) << apart.err;
  const auto lost = kvtest::run_child([&] {
    // The last linkers still refer to the popped key, so recomputing the lengths must stop and
    // name it.
    p.list_ver_pos_extr_dna.pop();  // key 24, the end of strand B of edge 6
    polyhedra::calculealllenslinkers(p.list_linker, p.list_ver_pos_extr_dna);
  });
  EXPECT_EQ(lost.status, 2);
  EXPECT_NE(lost.err.find("strand end 24 is missing"), std::string::npos) << lost.err;
}

TEST(CoarseCage, GeometryDataFileAfterTheBuild) {
  TDir t;
  tpolyhedra p;
  build_t(p, matrix(6, 3));
  // The mesh dump is written to a file of its own, so the expected design file can be put together
  // as that dump followed by the two sequence blocks.
  cshape::print_shapes(p.o_shape, "dump.dat");
  std::vector<std::string> blocks{" ",
                                  "DS_SEQUENCES:",
                                  "n_sequences_ds:  6",
                                  "len_res_ds:  1",
                                  "max_residues_ds:  5",
                                  "edge:    1 DNA A(   4) /ACGT/ DNA B(   4) /TGCA/"};
  // Edge 1 is listed apart above because its filler leaves 4 letters; the other edges use all 5.
  // The header still gives a width of 5, that of the widest row.
  for (int e = 2; e <= 6; ++e)
    blocks.push_back("edge:    " + std::to_string(e) + " DNA A(   5) /ACGTA/ DNA B(   5) /TGCAT/");
  blocks.insert(blocks.end(), {" ", "SS_SEQUENCES:", "n_sequences_ss: 12", "len_res_ss:  1", "max_residues_ss:  7"});
  const std::vector<std::string> corner = {"DNA A(   5) /TTTTT/", "DNA A(   7) /CCCCCCC/", "DNA A(   6) /GGGGGG/"};
  // The linker number fills five columns, so numbers below 10 take one blank more. The letters
  // repeat every three linkers, one row for each corner of a face.
  for (int k = 1; k <= 12; ++k)
    blocks.push_back("linker:" + std::string(k < 10 ? "    " : "   ") + std::to_string(k) + " " +
                     corner[static_cast<size_t>((k - 1) % 3)]);
  blocks.insert(blocks.end(), {" ", " "});
  EXPECT_EQ(slurp("data_geometry.dat"), slurp("dump.dat") + kvtest::join_lines(blocks));

  // Read back: the filler of edge 1 is gone, its row closes up.
  kit::MatrixC ds, ss;
  int32_t n_ds = -1, n_ss = -1;
  polyhedra::readsequence(p, ds, ss, &n_ds, &n_ss);
  // The filler is dropped and the row is padded again at its end, so the four letters stand first.
  // The counts below leave fillers out: 4 + 25 = 29 for the edges and 4 * 18 = 72 for the linkers.
  EXPECT_EQ(asmtest::text(genericfunctions::mt2ar_ch(ds, 1)), "ACGTO");
  EXPECT_EQ(n_ds, 4 + 5 * 5);
  EXPECT_EQ(n_ss, 4 * (5 + 7 + 6));
}

TEST(CoarseCage, RewriteThatFailsStopsTheRunAsNotWritten) {
  TDir t;
  const auto r = kvtest::run_child([] {
    tpolyhedra p;
    asmtest::make_cage(p, 0, 50.0, 2);
    // A directory under the file's name makes the opening for writing fail.
    std::filesystem::remove("data_geometry.dat");
    std::filesystem::create_directory("data_geometry.dat");
    std::string title = "anything";
    polyhedra::write_data_structure(p, title);
    kit::out("the run went on");
  });
  const std::string stop = "ERROR: File, data_geometry.dat, not written: is a directory.";
  EXPECT_EQ(r.status, 1) << r.err;
  // The stop message must be the last output. If the call returned, the line printed after it
  // would follow, and this check would fail.
  EXPECT_TRUE(r.out.ends_with("\n " + stop + "\n")) << r.out;
  EXPECT_EQ(r.out.find("with problems to be read"), std::string::npos) << r.out;
  EXPECT_EQ(r.err, "STOP " + stop + "\n");
  EXPECT_TRUE(std::filesystem::is_directory("data_geometry.dat"));
}

// ---- the reader --------------------------------------------------------------------

struct ReadCase {
  const char* name;
  std::vector<std::string> lines;
  std::optional<std::vector<std::string>> ds, ss;  // rows read; nullopt: no table
  // Letters read from each block, with padding left out. It is 0 when the block is absent.
  int32_t n_ds, n_ss;
};

std::vector<std::string> rows_of(const kit::MatrixC& m) {
  std::vector<std::string> r;
  for (int32_t i = 1; i <= m.rows(); ++i) r.push_back(asmtest::text(genericfunctions::mt2ar_ch(m, i)));
  return r;
}

TEST(GeometryDataFile, ReaderTable) {
  // The dump has lines with numbers and keys of its own, such as EDGES:, and the reader must not
  // take any of them for a sequence block.
  const std::vector<std::string> dump = {"TETRAHEDRON", " ",
                                         " EDGES: ",    "   1=>  1  2 f:  1  3 e_left:  2->  3",
                                         " FACES: ",    "  1 :  3 EDGES: =>   1=>   2=>   3=>   1",
                                         " VERTICES: "};
  // Short rows are filled up with O, so AC in a width of 3 reads ACO. In the case with too many
  // rows, three lines are taken as announced: the edge, the blank and the SS header. The last two
  // give OO, and without its header the SS block is never opened. A line without DNA A also uses
  // up its row. A second block replaces the first, and its count starts afresh: 1 + 3 = 4.
  const std::vector<ReadCase> cases = {
      {"leading blanks before the keys",
       {"   DS_SEQUENCES:", "  n_sequences_ds:  2", " len_res_ds:  1", "    max_residues_ds:  3",
        "edge:    1 DNA A(   2) /AC/ DNA B(   2) /TG/", "edge:    2 DNA A(   3) /GGT/ DNA B(   3) /CCA/"},
       std::vector<std::string>{"ACO", "GGT"},
       std::nullopt,
       5,
       0},
      {"a width line before any block is passed over",
       {"n_sequences_ds:  1", "max_residues_ds:  3", "edge:    1 DNA A(   3) /AAA/ DNA B(   3) /TTT/"},
       std::nullopt,
       std::nullopt,
       0,
       0},
      {"a second block wins",
       {"DS_SEQUENCES:", "n_sequences_ds:  1", "max_residues_ds:  2", "edge:    1 DNA A(   2) /AA/ DNA B(   2) /TT/",
        "DS_SEQUENCES:", "n_sequences_ds:  2", "max_residues_ds:  3", "edge:    1 DNA A(   1) /C/ DNA B(   1) /G/",
        "edge:    2 DNA A(   3) /TTT/ DNA B(   3) /AAA/"},
       std::vector<std::string>{"COO", "TTT"},
       std::nullopt,
       4,
       0},
      {"too many rows use up the SS header",
       {"DS_SEQUENCES:", "n_sequences_ds:  3", "max_residues_ds:  2", "edge:    1 DNA A(   2) /AC/ DNA B(   2) /TG/",
        " ", "SS_SEQUENCES:", "n_sequences_ss:  1", "max_residues_ss:  2", "linker:    1 DNA A(   2) /TT/"},
       std::vector<std::string>{"AC", "OO", "OO"},
       std::nullopt,
       2,
       0},
      {"a line without DNA A, and the SS columns",
       {"DS_SEQUENCES:", "n_sequences_ds:  2", "max_residues_ds:  2", "edge:    1 RNA A(   2) /AC/",
        "edge:    2 DNA A(   2) /GA/ DNA B(   2) /CT/", "SS_SEQUENCES:", "n_sequences_ss:  2", "max_residues_ss:  4",
        "linker:    1 DNA A(   3) /CAT/", "linker:    2 DNA A(   4) /GGGG/"},
       std::vector<std::string>{"OO", "GA"},
       std::vector<std::string>{"CATO", "GGGG"},
       2,
       7},
      {"a mesh dump alone", dump, std::nullopt, std::nullopt, 0, 0},
  };
  for (const ReadCase& k : cases) {
    SCOPED_TRACE(k.name);
    kvtest::InDir in;
    in.dir().write("data_geometry.dat", kvtest::join_lines(k.lines));
    tpolyhedra p;
    // Marker values: a block that is not in the file must leave its width untouched, while both
    // counts are set, to 0 if need be.
    p.max_res_edges = -7;
    p.max_res_linkers = -8;
    kit::MatrixC ds, ss;
    int32_t n_ds = -1, n_ss = -1;
    polyhedra::readsequence(p, ds, ss, &n_ds, &n_ss);
    EXPECT_EQ(ds.allocated(), k.ds.has_value());
    if (k.ds) {
      EXPECT_EQ(rows_of(ds), *k.ds);
    } else {
      EXPECT_EQ(p.max_res_edges, -7);
    }
    EXPECT_EQ(ss.allocated(), k.ss.has_value());
    if (k.ss) {
      EXPECT_EQ(rows_of(ss), *k.ss);
    } else {
      EXPECT_EQ(p.max_res_linkers, -8);
    }
    EXPECT_EQ(n_ds, k.n_ds);
    EXPECT_EQ(n_ss, k.n_ss);
  }
}

TEST(GeometryDataFile, MissingFileIsReportedAndNotMade) {
  kvtest::InDir in;
  const auto r = kvtest::run_child([] {
    tpolyhedra p;
    p.max_res_edges = 3;
    kit::MatrixC ds, ss;
    // The table, the count and the width are filled beforehand, and the child prints them
    // afterwards. The line "after 42 3 X" shows that a missing file changes none of them and that
    // the run goes on.
    ds.allocate(1, 1);
    ds(1, 1) = 'X';
    int32_t n_ds = 42;
    polyhedra::readsequence(p, ds, ss, &n_ds);
    kit::out("after " + std::to_string(n_ds) + " " + std::to_string(p.max_res_edges) + " " + ds(1, 1));
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, coarsetest::missing_out("data_geometry.dat") + "after 42 3 X\n");
  EXPECT_FALSE(std::filesystem::exists("data_geometry.dat"));
}

TEST(GeometryDataFile, BlocksThatCannotBeReadStop) {
  // The lines are counted from 1 in the messages. In the last case the width of 999 allows 475
  // letters, but from column 27 they would end in column 27 + 474 = 501, one past the limit of
  // 500; 474 letters would still fit.
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"DS_SEQUENCES:", "n_sequences_ds: x", "max_residues_ds:  5"},
       "readsequence - data_geometry.dat, line 2: the value of n_sequences_ds: is not an integer."},
      {{"DS_SEQUENCES:", "max_residues_ds:  5"},
       "readsequence - data_geometry.dat, line 2: max_residues_ds: comes without a readable n_sequences_ds: before "
       "it."},
      {{"SS_SEQUENCES:", "n_sequences_ss:  1", "max_residues_ss: -2"},
       "readsequence - data_geometry.dat, line 3: the value of max_residues_ss: is negative."},
      {{"DS_SEQUENCES:", "n_sequences_ds:  1", "max_residues_ds:  3", "edge:    1 DNA A(   4) /ACGT/"},
       "readsequence - data_geometry.dat, line 4: 4 letters; max_residues_ds: allows 3."},
      {{"SS_SEQUENCES:", "n_sequences_ss:  1", "max_residues_ss:999", "linker:    1 DNA A( 475) /A/"},
       "readsequence - data_geometry.dat, line 4: 475 letters from column 27 pass column 500."},
  };
  for (const auto& [lines, text] : cases) {
    SCOPED_TRACE(text);
    kvtest::InDir in;
    in.dir().write("data_geometry.dat", kvtest::join_lines(lines));
    const auto r = kvtest::run_child([] {
      tpolyhedra p;
      kit::MatrixC ds, ss;
      polyhedra::readsequence(p, ds, ss);
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, coarsetest::code4_out(text));
    EXPECT_EQ(r.err, coarsetest::kCode4Err);
  }
}

// ---- turns and radii ---------------------------------------------------------------

std::vector<Vec3> end_points(const tpolyhedra& p) {
  std::vector<Vec3> v;
  // Six edges with four ends each give keys 1 to 24. Key k is stored at index k - 1.
  for (int32_t k = 1; k <= 24; ++k) v.push_back(entry(p, k).origin);
  return v;
}

// The mean of both strands, measured from the origin. Its length is therefore the distance of the
// strand from the cage centre, which column 4 is meant to scale.
Vec3 strand_centroid(const polyhedra::tdna& d) {
  Vec3 s{};
  for (int32_t i = 1; i <= d.bp; ++i) s = add(s, add(row(d.abase, i), row(d.bbase, i)));
  return scale(s, 1.0 / (2 * d.bp));
}

TEST(CoarseCage, TurnsAndColumnFour) {
  TDir t;
  tpolyhedra p;
  build_t(p, matrix(6, 3));
  // End points, centroids and beads are copied out here, because each later build_t on the same p
  // empties the lists and rebuilds them.
  const std::vector<Vec3> plain = end_points(p);
  std::vector<Vec3> centroids;
  std::vector<std::vector<Vec3>> beads;
  for (int32_t e = 1; e <= 6; ++e) {
    const polyhedra::tdna& d = p.list_structures_edge.find(e)->e_dna;
    centroids.push_back(strand_centroid(d));
    std::vector<Vec3> b;
    for (int32_t i = 1; i <= d.bp; ++i) {
      b.push_back(row(d.abase, i));
      b.push_back(row(d.bbase, i));
    }
    beads.push_back(b);
  }

  // Column 4 equal to the cage radius moves nothing.
  kit::MatrixR8 same = matrix(6, 4);
  // Column 4 is a radius for each edge. With the cage's own radius the build must match the one
  // from three columns, where the column is absent.
  for (int32_t i = 1; i <= 6; ++i) same(i, 4) = p.expaction_factor;
  build_t(p, same);
  const std::vector<Vec3> moved = end_points(p);
  for (size_t k = 0; k < plain.size(); ++k) expect_near3(moved[k], plain[k], 1e-9, "key " + std::to_string(k + 1));

  // Twice the radius doubles each strand's distance from the centre.
  kit::MatrixR8 twice = matrix(6, 4);
  for (int32_t i = 1; i <= 6; ++i) twice(i, 4) = 2.0 * p.expaction_factor;
  build_t(p, twice);
  for (int32_t e = 1; e <= 6; ++e) {
    const polyhedra::tdna& d = p.list_structures_edge.find(e)->e_dna;
    // Moving an edge outwards must not change its number of base pairs: the count follows the
    // letters, not the larger radius.
    EXPECT_EQ(d.bp, e == 1 ? 4 : 5);
    EXPECT_NEAR(norm(strand_centroid(d)), 2.0 * norm(centroids[static_cast<size_t>(e - 1)]), 1e-6) << e;
  }

  // Turned edges: rigid, their angles kept, their end points re-made.
  kit::MatrixR8 turned = matrix(6, 3);
  // The first and third angles grow with the edge number, so angles stored under the wrong edge
  // would show.
  for (int32_t i = 1; i <= 6; ++i) {
    turned(i, 1) = 0.1 * i;
    turned(i, 2) = -0.2;
    turned(i, 3) = 0.05 * i;
  }
  build_t(p, turned);
  for (int32_t e = 1; e <= 6; ++e) {
    SCOPED_TRACE(e);
    const polyhedra::tstructure_edge& r = *p.list_structures_edge.find(e);
    // The expected angles repeat the same double expressions that filled the matrix, so an exact
    // comparison holds.
    EXPECT_EQ(r.angle, (std::array<double, 3>{0.1 * e, -0.2, 0.05 * e}));
    const polyhedra::tdna& d = r.e_dna;
    std::vector<Vec3> b;
    for (int32_t i = 1; i <= d.bp; ++i) {
      b.push_back(row(d.abase, i));
      b.push_back(row(d.bbase, i));
    }
    const std::vector<Vec3>& b0 = beads[static_cast<size_t>(e - 1)];
    bool moved_at_all = false;
    for (size_t i = 0; i < b.size(); ++i) {
      // Equal pairwise distances alone would also hold if no turn had been made, so at least one
      // bead must have moved by more than 1e-3.
      moved_at_all = moved_at_all || dist(b[i], b0[i]) > 1e-3;
      for (size_t j = i + 1; j < b.size(); ++j) EXPECT_NEAR(dist(b[i], b[j]), dist(b0[i], b0[j]), 1e-6);
    }
    EXPECT_TRUE(moved_at_all);
    const int32_t n = d.bp;
    // The end points must follow the turned beads: the origin equals the turned last row exactly,
    // and the versor is taken again from the last two rows.
    const auto& end_a = entry(p, r.res_end_a);
    expect_near3(end_a.origin, row(d.abase, n), 0.0, "end of A");
    const Vec3 out = sub(row(d.abase, n), row(d.abase, n - 1));
    expect_near3(end_a.versor, scale(out, 1.0 / norm(out)), 1e-12, "versor at the end of A");
    expect_near3(entry(p, r.res_0_b).origin, row(d.bbase, 1), 0.0, "start of B");
  }
}

// ---- guards ------------------------------------------------------------------------

TEST(CoarseCage, Guards) {
  struct Case {
    const char* name;
    int ds_rows, ds_width;
    double radius;
    std::string stop;  // empty: the cage builds
  };
  // The edge of a tetrahedron is about 1.633 times its radius, so 4.13 gives 6.744 A and 4.15
  // gives 6.777 A, one on each side of the limit of 6.76.
  const std::vector<Case> cases = {
      // The shortest edge against two rises (6.76 A).
      {"edges of 6.744 A", 6, 5, 4.13, " subunit radius > Scale (expansion) radius "},
      {"edges of 6.777 A", 6, 5, 4.15, ""},
      {"too few rows for the edges", 4, 5, 50.0,
       "sew_polygon_with_structures - data_geometry.dat: the DS_SEQUENCES block holds 4 rows; the polyhedron has 6 "
       "edges."},
      {"a width the block cannot hold", 6, 1200, 50.0,
       "write_data_structure - data_geometry.dat: max_residues_ds: 1200 is wider than 999."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TDir t(k.ds_rows, k.ds_width);
    const std::string before = slurp("data_geometry.dat");
    const auto r = kvtest::run_child([&k] {
      tpolyhedra p;
      build_t(p, matrix(6, 3), k.radius);
    });
    if (k.stop.empty()) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_NE(slurp("data_geometry.dat"), before);
      EXPECT_TRUE(std::filesystem::exists("shape_control.pdb"));
      // A cage that builds has no stop to compare, so the checks below are left to the failing
      // cases.
      continue;
    }
    // The stop comes before either file is written.
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, coarsetest::code4_out(k.stop));
    EXPECT_EQ(r.err, coarsetest::kCode4Err);
    EXPECT_EQ(slurp("data_geometry.dat"), before);
    EXPECT_FALSE(std::filesystem::exists("shape_control.pdb"));
  }
}

// ---- the score ---------------------------------------------------------------------

// The tetrahedron's 12 linkers with hand-placed strand ends: linker k joins
// an end at the origin to an end at (gap, 0, 0), both without letters, so
// that its dist_ends is its gap.
void place_gaps(tpolyhedra& p, const std::vector<double>& gaps) {
  // No strands are sewn: the shape and empty lists are enough, since the score reads only the
  // linkers and their end points.
  asmtest::make_cage(p, 0, 50.0, 2);
  polyhedra::allocatestructurespolyhedra(p);
  for (double g : gaps) {
    // The insertions number the ends from 1 in order, so linker k joins keys 2k - 1 and 2k, as the
    // loop below assumes. The returned key is not needed.
    int32_t key = 0;
    polyhedra::insert_info_structure(p, {0, 0, 0}, {0, 0, 0}, &key);
    polyhedra::insert_info_structure(p, {g, 0, 0}, {0, 0, 0}, &key);
  }
  kit::ArrayC none;
  none.allocate(0);
  for (int32_t k = 1; k <= static_cast<int32_t>(gaps.size()); ++k)
    polyhedra::insert_linkers4list(p.list_linker, p.list_ver_pos_extr_dna, 2 * k - 1, 2 * k, 0, 0, none);
}

// The pattern length must divide 12 to give exactly one gap per linker, as 3 and 1 do. An empty
// pattern would never end the loop.
std::vector<double> repeated(const std::vector<double>& pattern) {
  std::vector<double> v;
  while (v.size() < 12) v.insert(v.end(), pattern.begin(), pattern.end());
  return v;
}

TEST(CoarseObjective, PenaltyAndScore) {
  struct Case {
    const char* name;
    std::vector<double> gaps;
    double score;
  };
  // The rule for gaps of at most 3 comes before the comparison with the mean. In the second case
  // the mean is 2.13, so 3.0 and 2.9 lie above it and still count 0. When all gaps are equal, each
  // one is at the mean and takes the exponential.
  const std::vector<Case> cases = {
      // Mean 14/3: 2 counts 0, 4 counts itself, 8 counts exp(8).
      {"2, 4, 8", repeated({2.0, 4.0, 8.0}), 4 * 2984.957987041728},
      {"all at most 3", repeated({0.5, 3.0, 2.9}), 0.0},
      {"all equal", repeated({10.0}), 12 * std::exp(10.0)},
      // Mean exactly 5: the gap at the mean is penalised.
      {"a gap at the mean", repeated({4.0, 5.0, 6.0}), 4 * (4.0 + std::exp(5.0) + std::exp(6.0))},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    kvtest::InDir in;
    tpolyhedra p;
    place_gaps(p, k.gaps);
    double score = -1.0;
    polyhedra::info_structures(p, score, false);
    // The tolerance grows with the score, which reaches about 264000 for twelve gaps of 10, but
    // never falls below 1e-9 when the score is 0.
    EXPECT_NEAR(score, k.score, 1e-9 * std::max(1.0, k.score));
  }

  // The report of twelve 10 A gaps, by hand.
  kvtest::InDir in;
  tpolyhedra p;
  place_gaps(p, repeated({10.0}));
  double score = 0.0;
  polyhedra::info_structures(p, score, false);
  std::vector<std::string> want{" ", " ---- linkers ------------", " "};
  // Right-aligns a number in three columns; it holds for 0 to 99, which covers the 24 positions.
  auto i3 = [](int v) { return std::string(v < 10 ? "  " : " ") + std::to_string(v); };
  for (int k = 1; k <= 12; ++k)
    want.push_back("linker: " + i3(k) + " len: 1.00000000E+001 edge_1   0 edge_2   0 pos_1: " + i3(2 * k - 1) +
                   "  pos_2: " + i3(2 * k) + " len_ends: 1.00000000E+001");
  want.insert(want.end(), {" ", " ---- linkers postions ------------", " "});
  for (int k = 1; k <= 24; ++k) want.push_back("position: " + i3(k) + " :    0.00000    0.00000    0.00000");
  EXPECT_EQ(slurp("info_linkersD.dat"), kvtest::join_lines(want));
  const std::vector<std::string> table = file_lines("linker_len_e_e_lend.dat");
  ASSERT_EQ(table.size(), 12u);
  // k, length, the two edges, dist_ends: 15-character fields and a blank each.
  EXPECT_EQ(table[0], "1.00000000E+000 1.00000000E+001 0.00000000E+000 0.00000000E+000 1.00000000E+001 ");
}

// The score of the gaps in column 5 of the table file, by the rule.
double score_of_table(const std::string& path, size_t& lines) {
  const std::string text = slurp(path);
  const std::vector<std::string> rows = kvtest::lines_of(text);
  lines = rows.size();
  std::vector<double> gaps;
  for (const std::string& r : rows) {
    EXPECT_EQ(r.size(), 80u);
    // Five fields of 16 characters make the 80 checked above, so the fifth begins at offset 4 * 16
    // = 64.
    gaps.push_back(std::stod(r.substr(64, 16)));
  }
  EXPECT_EQ(text.back(), '\n');
  double mean = 0.0;
  for (double g : gaps) mean += g;
  // The mean is taken over all gaps, including those of at most 3 that add nothing to the sum, so
  // it must be complete before the scoring loop starts.
  mean /= static_cast<double>(gaps.size());
  double sum = 0.0;
  for (double g : gaps) sum += g <= 3.0 ? 0.0 : (g >= mean ? std::exp(g) : g);
  return sum;
}

TEST(CoarseObjective, ModelFunctionOnT) {
  TDir t;
  tpolyhedra p;
  asmtest::make_cage(p, 0, 50.0, 2);
  kit::ArrayR8 x, yfit;
  x.allocate(3);
  yfit.allocate(3);
  const kit::MatrixR8 params = matrix(6, 3, {0.1, 0, 0, 0, 0.2, 0, 0, 0, 0.3, -0.1, 0, 0, 0, -0.2, 0, 0, 0, -0.3});
  polyhedra::model_simu_minim2(x, params, yfit, p);
  size_t n_rows = 0;
  // The expected score is worked out from the written table, which ties the returned value to the
  // file. The table has nine significant digits, hence the relative tolerance of 1e-6.
  const double want = score_of_table("linker_len_e_e_lend.dat", n_rows);
  EXPECT_EQ(n_rows, 12u);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_NEAR(yfit(i), want, 1e-6 * want);
  // Three heading lines and 12 linkers, then three heading lines and 24 end points.
  EXPECT_EQ(file_lines("info_linkersD.dat").size(), 3u + 12u + 3u + 24u);

  // The lists are empty again, their indexes too.
  EXPECT_TRUE(p.list_structures_edge.empty());
  EXPECT_EQ(p.list_structures_edge.size(), 0);
  // The lookup is checked apart from the size: an index left over from the evaluation could still
  // point at a record that is gone.
  EXPECT_EQ(p.list_structures_edge.find(1), nullptr);
  EXPECT_TRUE(p.list_linker.empty());
  EXPECT_EQ(p.list_linker.find(1), nullptr);
  EXPECT_TRUE(p.list_ver_pos_extr_dna.empty());
  EXPECT_EQ(p.list_ver_pos_extr_dna.find(1), nullptr);

  // A second evaluation: the same score and the same files.
  const std::string table = slurp("linker_len_e_e_lend.dat"), report = slurp("info_linkersD.dat"),
                    design = slurp("data_geometry.dat"), beads = slurp("shape_control.pdb");
  kit::ArrayR8 again;
  // One value instead of three: the score must not depend on how many entries are to be filled.
  again.allocate(1);
  polyhedra::model_simu_minim2(x, params, again, p);
  EXPECT_EQ(again(1), yfit(1));
  EXPECT_EQ(slurp("linker_len_e_e_lend.dat"), table);
  EXPECT_EQ(slurp("info_linkersD.dat"), report);
  EXPECT_EQ(slurp("data_geometry.dat"), design);
  EXPECT_EQ(slurp("shape_control.pdb"), beads);
}

TEST(CoarseObjective, NewStructurePoly) {
  TDir t;
  kit::MatrixR8 params = matrix(6, 4);
  for (int32_t i = 1; i <= 6; ++i) {
    params(i, 1) = 0.05 * i;
    params(i, 4) = 100.0;  // twice the radius
  }
  kit::MatrixR8 first3 = matrix(6, 3);
  for (int32_t i = 1; i <= 6; ++i) first3(i, 1) = 0.05 * i;

  // Each call gets a new cage, so two scores can differ only through the arguments.
  auto score = [&](const std::function<void(tpolyhedra&, double&)>& call) {
    tpolyhedra p;
    asmtest::make_cage(p, 0, 50.0, 2);
    double s = -1.0;
    call(p, s);
    return s;
  };
  const double plain = score([&](tpolyhedra& p, double& s) { polyhedra::newstructurepoly(p, first3, s); });
  // Without the last argument column 4 is ignored, so the doubled radius has no effect and the
  // score equals that of the three-column matrix exactly.
  EXPECT_EQ(score([&](tpolyhedra& p, double& s) { polyhedra::newstructurepoly(p, params, s); }), plain);
  const double with_4 =
      score([&](tpolyhedra& p, double& s) { polyhedra::newstructurepoly(p, params, s, false, true); });
  EXPECT_NE(with_4, plain);
  // Column 4 counts as soon as the last argument is given, whether it is true or false; only
  // leaving it out gives the plain score.
  EXPECT_EQ(score([&](tpolyhedra& p, double& s) { polyhedra::newstructurepoly(p, params, s, false, false); }), with_4);

  // Printing: the other pair of files and two console lines, the same score.
  for (const char* f : {"linkers.dat", "info_linkers.dat", "linker_len_e_e_lend.dat", "info_linkersD.dat"})
    std::filesystem::remove(f);
  const auto quiet = kvtest::run_child([&] {
    tpolyhedra p;
    asmtest::make_cage(p, 0, 50.0, 2);
    double s = 0.0;
    polyhedra::newstructurepoly(p, first3, s, false);
  });
  EXPECT_EQ(quiet.status, 0);
  EXPECT_EQ(quiet.out, "");
  EXPECT_TRUE(std::filesystem::exists("info_linkersD.dat"));
  EXPECT_FALSE(std::filesystem::exists("linkers.dat"));
  const auto loud = kvtest::run_child([&] {
    tpolyhedra p;
    asmtest::make_cage(p, 0, 50.0, 2);
    double s = 0.0;
    polyhedra::newstructurepoly(p, first3, s, true);
    // The comparison is made in the child, and its result comes back through the output: an equal
    // score prints as 1.
    kit::out("score " + std::to_string(s == plain));
  });
  EXPECT_EQ(loud.status, 0);
  const std::vector<std::string> out = kvtest::lines_of(loud.out);
  ASSERT_EQ(out.size(), 3u) << loud.out;
  EXPECT_EQ(out[0].rfind(" avg first ", 0), 0u);
  EXPECT_EQ(out[1].rfind(" sum >>> ", 0), 0u);
  EXPECT_EQ(out[2], "score 1");
  EXPECT_TRUE(std::filesystem::exists("linkers.dat"));
  EXPECT_TRUE(std::filesystem::exists("info_linkers.dat"));
}

// ---- the builder from edge lengths -------------------------------------------------

TEST(CoarseCage, BuilderFromEdgeLengths) {
  TDir t;
  const std::string design = slurp("data_geometry.dat");
  tpolyhedra p;
  asmtest::make_cage(p, 0, 50.0, 2);
  // The lists must be made before this builder runs, since it is called here directly and not
  // through build_t.
  polyhedra::allocatestructurespolyhedra(p);
  int32_t total = 0;
  polyhedra::sew_polygon_with_dna(p, 1.0, total, false, 0);
  const double length = edge_info(p, 1).length;
  // The cast drops the fraction: an edge of about 81.65 A holds 24.16 rises, so 24 base pairs are
  // laid. Six edges with two strands of 24 then give the 288 beads below.
  ASSERT_EQ(static_cast<int32_t>(length / kRise), 24);
  for (int32_t e = 1; e <= 6; ++e) EXPECT_EQ(p.list_structures_edge.find(e)->e_dna.bp, 24);
  EXPECT_EQ(total, 288 + 72);
  EXPECT_EQ(p.total_balls, 288 + 72);
  EXPECT_EQ(p.n_balls_linkes, 72);
  // The position table has room for the strand and linker beads together, although only the 288
  // strand beads reach the file.
  EXPECT_EQ(p.list_postion_balls.postion.rows(), 288 + 72);

  // The strand beads alone, edge by edge, A before B.
  const std::vector<Vec3> beads = pdb_beads("shape_control.pdb");
  ASSERT_EQ(beads.size(), 288u);
  size_t at = 0;
  for (int32_t e = 1; e <= 6; ++e) {
    const polyhedra::tdna& d = p.list_structures_edge.find(e)->e_dna;
    // The index runs on over edges and strands, so one wrong count would shift every later
    // comparison. The tolerance is half of the last of three decimals, 5e-4, plus a little slack.
    for (const kit::MatrixR8* strand : {&d.abase, &d.bbase})
      for (int32_t i = 1; i <= 24; ++i, ++at)
        expect_near3(beads[at], row(*strand, i), 5.1e-4, "bead " + std::to_string(at));
  }
  // This builder leaves the design file as it was, unlike the one behind build_t, which rewrites
  // it.
  EXPECT_EQ(slurp("data_geometry.dat"), design);

  // invert and n_linkers change nothing; n_balls_linkes runs on.
  const std::string first_beads = slurp("shape_control.pdb");
  polyhedra::allocatestructurespolyhedra(p);
  polyhedra::sew_polygon_with_dna(p, 1.0, total, true, 99);
  EXPECT_EQ(slurp("shape_control.pdb"), first_beads);
  EXPECT_EQ(total, 288 + 72);
  // The second build adds its 72 linker beads to the 72 already counted, while `total` is set
  // anew. A caller that needs the count of one build must take the difference.
  EXPECT_EQ(p.n_balls_linkes, 144);
}

}  // namespace
