// The mesh dump "data_geometry.dat": the whole file of the tetrahedron, line
// layouts, overflowing fields, a failed open, and the shapedump tool.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "runtime/text.hpp"
#include "support/subprocess.hpp"

namespace {

using cshape::tshape;
using meshtest::report9;
using meshtest::stdout_of;

// The title fills 45 characters. An edge line gives its two vertices, its two faces, the previous
// and next edge round each face, and the length. A face line repeats its first edge at the end, as
// in 4, 3, 5, 4 for face 2, because the border is a ring. The lone 1 closing each block is
// likewise the ring back at its first element.
const std::string kTetrahedron =
    "tetrahedron                                  \n"
    " \n"
    " EDGES: \n"
    "   1=>  2  4 f:  1  3 e_left:  3->  2 e_right:  6->  4::   1.000\n"
    "   2=>  4  3 f:  1  4 e_left:  1->  3 e_right:  5->  6::   1.000\n"
    "   3=>  3  2 f:  1  2 e_left:  2->  1 e_right:  4->  5::   1.000\n"
    "   4=>  1  2 f:  2  3 e_left:  5->  3 e_right:  1->  6::   1.000\n"
    "   5=>  3  1 f:  2  4 e_left:  3->  4 e_right:  6->  2::   1.000\n"
    "   6=>  1  4 f:  3  4 e_left:  4->  1 e_right:  2->  5::   1.000\n"
    "  1\n"
    " FACES: \n"
    "  1 :   3 EDGES: =>   1=>   2=>   3=>   1\n"
    "  2 :   3 EDGES: =>   4=>   3=>   5=>   4\n"
    "  3 :   3 EDGES: =>   4=>   6=>   1=>   4\n"
    "  4 :   3 EDGES: =>   2=>   6=>   5=>   2\n"
    "  1\n"
    " VERTICES: \n"
    "  1=> -0.55556  0.06415 -0.24949\n"
    "  2=> -0.05556 -0.22453  0.56701\n"
    "  3=>  0.27778  0.54528  0.02268\n"
    "  4=>  0.33333 -0.38490 -0.34021\n"
    "  1\n";

TEST(Dump, CompletedTetrahedronWholeFile) {
  kvtest::TempDir dir;
  // print_shapes writes to a fixed name in the current directory, so it runs in a child started in
  // a temporary directory.
  const auto r = kvtest::run_child(
      [] {
        tshape s;
        meshtest::load_complete(s, 0);
        cshape::print_shapes(s);
      },
      "", dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(dir.read("data_geometry.dat"), kTetrahedron);
}

TEST(Dump, ReplacesALongerFileAndTakesATitle) {
  kvtest::TempDir dir;
  // Both files start out longer than a dump. If the old contents were not cut off on opening, a
  // tail of x or y would remain behind the new text and the comparison would fail.
  dir.write("data_geometry.dat", std::string(5000, 'x') + "\n");
  dir.write("mine.dat", std::string(5000, 'y') + "\n");
  const auto r = kvtest::run_child(
      [] {
        tshape s;
        meshtest::load_complete(s, 0);
        cshape::print_shapes(s);
        // The title is padded to 50 characters, yet the file is found as mine.dat, so trailing
        // blanks do not become part of the name.
        cshape::print_shapes(s, kit::fixed("mine.dat", 50));
      },
      "", dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("data_geometry.dat"), kTetrahedron);
  EXPECT_EQ(dir.read("mine.dat"), kTetrahedron);
}

TEST(Dump, CubeFirstEdgeLine) {
  kvtest::TempDir dir;
  kvtest::run_child(
      [] {
        tshape s;
        meshtest::load_complete(s, 1);
        cshape::print_shapes(s);
      },
      "", dir.path());
  const auto lines = kvtest::lines_of(dir.read("data_geometry.dat"));
  ASSERT_GT(lines.size(), 3u);
  EXPECT_EQ(lines[3], "   1=>  2  1 f:  1  3 e_left:  4->  2 e_right:  9->  5::   1.000");
  // Title and blank line make 2. Each block adds a heading and a closing line to its elements: 12
  // + 2 for edges, 6 + 2 for faces and 8 + 2 for vertices, 34 in all.
  EXPECT_EQ(lines.size(), 2u + 14u + 8u + 10u);
}

TEST(Dump, FieldsThatDoNotFitAreWrittenInFull) {
  tshape s;
  meshtest::load_tables(s, 0, {{0, 0, 0}, {10000, 0, 0}, {-100, 1000, 0}}, {{1, 2, 3, 0}, {1, 3, 2, 0}});
  // The lengths are computed but the wings are not, which is why the edge lines below show 0 for
  // every wing.
  cshape::calcule_length_edges(s);
  const std::string edges = stdout_of([&] { cshape::print_edges(s); });
  const std::string vertices = stdout_of([&] { cshape::print_vertices(s); });
  const auto e = kvtest::lines_of(edges);
  ASSERT_EQ(e.size(), 5u);
  EXPECT_EQ(e[0], " EDGES: ");
  // A length or coordinate too wide for its field: a blank and the value in
  // full (F0.3, F0.5).
  EXPECT_EQ(e[1], "   1=>  1  2 f:  1  2 e_left:  0->  0 e_right:  0->  0:: 10000.000");
  // sqrt(100 * 100 + 1000 * 1000) = 1004.988 takes exactly the 8 characters of the length field,
  // so no blank is put before it. The 9 characters of 10000.000 above are one too many.
  EXPECT_EQ(e[3], "   3=>  3  1 f:  1  2 e_left:  0->  0 e_right:  0->  0::1004.988");
  EXPECT_EQ(e[4], "  1");
  const auto v = kvtest::lines_of(vertices);
  ASSERT_EQ(v.size(), 5u);
  EXPECT_EQ(v[2], "  2=> 10000.00000  0.00000  0.00000");
  // The coordinate field is 9 wide. Both -100.00000 and 1000.00000 need 10 characters, so each is
  // written in full behind one blank.
  EXPECT_EQ(v[3], "  3=> -100.00000 1000.00000  0.00000");
}

TEST(Dump, FailedOpenWritesNothingAndStops) {
  kvtest::TempDir dir;
  // A short title and a long one, both named whole.
  for (const std::string& title : {std::string("missing/out.dat"), "missing/" + std::string(60, 'n') + ".dat"}) {
    const auto r = kvtest::run_child(
        [&] {
          tshape s;
          meshtest::load_complete(s, 0);
          cshape::print_shapes(s, title);
        },
        "", dir.path());
    const std::string stop = "ERROR: File, " + title + ", not written: no such file or directory.";
    EXPECT_EQ(r.status, 1);
    // The same text goes to standard output behind a blank and to standard error behind STOP, and
    // the process ends with status 1.
    EXPECT_EQ(r.out, " " + stop + "\n") << "no report of a file that could not be read";
    EXPECT_EQ(r.err, "STOP " + stop + "\n");
    // The directory in the title is not created on the way to the failure.
    EXPECT_FALSE(std::filesystem::exists(dir.file("missing")));
  }
}

TEST(Dump, BlocksWithoutRingsOrElements) {
  kvtest::TempDir dir;
  const auto r = kvtest::run_child(
      [] {
        tshape s;
        meshtest::load_complete(s, 0);
        cshape::destroyshape(s);
        cshape::print_shapes(s);
        tshape empty;
        cshape::allocate_shape(empty);
        cshape::print_shapes(empty, "empty.dat");
      },
      "", dir.path());
  // All three reports come from the destroyed shape. The allocated but empty one prints nothing
  // and writes its headings without closing lines.
  EXPECT_EQ(r.out, report9(" edges (print_edges)") + report9(" faces (print_faces)") +
                       report9(" vertices (print_vertices)"));
  // The name outlives destroyshape, so the title is still written although every block is missing.
  EXPECT_EQ(dir.read("data_geometry.dat"), "tetrahedron" + std::string(34, ' ') + "\n \n");
  EXPECT_EQ(dir.read("empty.dat"), std::string(45, ' ') + "\n \n EDGES: \n FACES: \n VERTICES: \n");
}

TEST(Dump, OneFaceOnStandardOutput) {
  tshape s;
  meshtest::load_complete(s, 0);
  EXPECT_EQ(stdout_of([&] { cshape::print_borders_face(s, 3); }),
            " FACES: \n  3 :   3 EDGES: =>   4=>   6=>   1=>   4\n");
  // The tetrahedron has no face 9. An unknown number gives the heading alone, with no report.
  EXPECT_EQ(stdout_of([&] { cshape::print_borders_face(s, 9); }), " FACES: \n");
}

// The tool is run from the build tree, so it has to be built before this test runs.
const std::string kTool = std::string(KV_BINARY_DIR) + "/tools/shapedump/shapedump";

// Every catalogue row through the tool is in tests/catalogue/dump_rows_test.cpp.
TEST(ShapeDumpTool, TetrahedronCubeAndStops) {
  kvtest::TempDir dir;
  auto r = kvtest::run_program({kTool, "0"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(dir.read("data_geometry.dat"), kTetrahedron);
  // The cube at radius 10: every coordinate is +-10/sqrt(3).
  r = kvtest::run_program({kTool, "1", "10"}, dir.path());
  const auto lines = kvtest::lines_of(dir.read("data_geometry.dat"));
  // The edge of a cube of radius 10 is 20 / sqrt(3) = 11.547, twice the coordinate 5.77350.
  EXPECT_EQ(lines[3], "   1=>  2  1 f:  1  3 e_left:  4->  2 e_right:  9->  5::  11.547");
  // Counted from the end: the closing line is last, the 8 vertices stand before it, and the ninth
  // line from the end is vertex 1.
  EXPECT_EQ(lines[lines.size() - 9], "  1=> -5.77350 -5.77350 -5.77350");
  r = kvtest::run_program({kTool}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "usage: shapedump N [R]\n");
}

}  // namespace
