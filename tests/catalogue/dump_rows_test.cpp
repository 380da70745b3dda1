// Every dispatch row with a procedure, end to end through the real mesh
// builder: the shapedump tool loads, completes and expands the solid and
// writes "data_geometry.dat". The run must be silent, the dump whole, every
// edge with two faces and every face with as many borders as its row has
// corners; for some rows the first columns of chosen edge lines and two
// ratios of the vertex block are known in advance.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "mesh/dispatch.hpp"
#include "support/catalogue_validator.h"
#include "support/subprocess.hpp"

namespace catalogue_check {
namespace {

const std::string kTool = std::string(KV_BINARY_DIR) + "/tools/shapedump/shapedump";

// Known lines and ratios of a dump. `edges`: the first 21 columns of some
// edge lines ("   1=>  5  2 f:  1  2"). `ratio`: least over greatest vertex
// distance from the mean; `edge_r`: edge 1's length over the greatest
// distance.
// For the constructed solids, whose vertex numbers follow their own
// placement, `edge1_faces` gives columns 14 to 21 of edge 1 ("f:  1  2"),
// and a ratio of kNoValue is not known in advance.
struct DumpExpectation {
  std::vector<std::string> edges;
  double ratio;
  double edge_r;
  std::string edge1_faces = {};
};
constexpr double kNoValue = -1;

const std::map<int, DumpExpectation>& expectations() {
  static const std::map<int, DumpExpectation> table = {
      {27, {{"   1=>  5  2 f:  1  2"}, 0.784465, 1.386750}},
      {39, {{"   1=>  4  3 f:  1  7"}, 0.618034, 1.175570}},
      {41, {{"   1=> 10  9 f:  1  2"}, 0.717439, 0.828427}},
      {47, {{"   1=> 25 18 f:  1 22", "  10=> 29 25 f:  1 23", "  55=> 23 19 f: 26 27"}, 0.825049, 0.520217}},
      {48, {{"   1=> 12  6 f:  1  5", "  28=>  1  4 f: 13 14", "  33=>  5  1 f: 19 20"}, 0.841366, 0.828211}},
      {49, {{"   1=>  4  7 f:  1  2", "  14=>  3  1 f:  7  8"}, 0.707107, 1.000000}},
      {50, {{"   1=>  3  6 f:  1  2"}, 1.000000, 1.000000}},
      {56, {{"   1=>  1  6 f:  1  2"}, 0.734172, 0.604806}},
      {60, {{"   1=> 13 18 f:  1  2"}, 1.000000, 0.714813}},
      {63, {{"   1=>  5  7 f:  1  2", "  70=> 34 28 f: 36 37"}, 0.876293, 0.552040}},
      {68, {{"   1=>  6 14 f:  1  2", "  56=> 20 13 f: 33 34"}, 0.973546, 0.726983}},
      // The constructed solids: the faces of edge 1 follow from the row rules.
      {69, {{}, kNoValue, 0.597192, "f:  1  2"}},
      {70, {{}, kNoValue, 0.562589, "f:  1  2"}},
      {71, {{}, kNoValue, 0.500566, "f:  1  3"}},
      {72, {{}, kNoValue, 1.141214, "f:  1  4"}},
      {73, {{}, kNoValue, 1.064114, "f:  1  5"}},
      {74, {{}, kNoValue, 1.004236, "f:  1 12"}},
      {75, {{}, kNoValue, 0.788362, "f:  1  3"}},
      {76, {{}, kNoValue, 0.727383, "f:  1  3"}},
      {77, {{}, kNoValue, 0.688647, "f:  1  3"}},
      {78, {{}, 0.710706, 0.635674, "f:  1  3"}},
      {79, {{}, kNoValue, 0.657866, "f:  1  3"}},
      {80, {{}, 0.710706, 0.635674, "f:  1 14"}},
      {81, {{}, kNoValue, 0.640538, "f:  1  5"}},
      {82, {{}, kNoValue, 0.610036, "f:  1  4"}},
      {83, {{}, kNoValue, 0.625216, "f:  1  4"}},
      {84, {{}, kNoValue, 0.612671, "f:  1  4"}},
      {85, {{}, 0.836264, 0.963898, ""}},
      {86, {{}, 0.905454, 1.001034, "f:  1  4"}},
      {87, {{}, 0.593050, 0.680941, "f:  1  4"}},
      {88, {{}, 0.736535, 0.700140, ""}},
      {89, {{}, 0.813247, 0.506423, "f:  1  2"}},
      {90, {{}, 0.871699, 0.490042, "f:  1  2"}},
      {91, {{}, 0.877256, 0.315808, "f:  1  5"}},
      {92, {{}, 0.947704, 0.319151, "f:  1  5"}},
      {93, {{}, kNoValue, 0.313192, "f:  1  5"}},
      {94, {{}, 0.908898, 0.317958, "f:  1  5"}},
      {95, {{}, 1.000000, 0.447838, "f:  1 50"}},
      {96, {{}, 1.000000, 0.447838, "f:  1 50"}},
      {97, {{}, 1.000000, 0.447838, "f:  1 50"}},
      {98, {{}, 1.000000, 0.447838, "f:  1 50"}},
      {99, {{}, kNoValue, kNoValue, "f:  1 38"}},
      {100, {{}, kNoValue, kNoValue, "f:  1 38"}},
      {101, {{}, kNoValue, kNoValue, "f:  1 38"}},
      {102, {{}, kNoValue, kNoValue, "f:  1 38"}},
      {103, {{}, kNoValue, kNoValue, "f:  1 28"}},
      {104, {{}, kNoValue, kNoValue, "f:  1 31"}},
      {105, {{}, kNoValue, kNoValue, "f:  1 31"}},
      {106, {{}, kNoValue, kNoValue, "f:  1 21"}},
      {107, {{"   1=>  7  8 f:  1  4", "  18=>  7  1 f: 11 12"}, 0.727443, 1.075138}},
      {108, {{"   1=> 14 12 f:  1  6", "  40=> 11 15 f: 25 26"}, 0.797552, 0.814783}},
      {109, {{"   1=>  2  1 f:  1  6", "  22=>  9  8 f: 12 13"}, 0.821521, 1.001537}},
      {110, {{"   1=>  6  1 f:  1 15", "  26=>  3  1 f: 16 17"}, 0.654752, 0.858205}},
      {111, {{"   1=>  8  6 f:  1  4", "  28=>  3  2 f: 17 18"}, 0.596248, 0.761253}},
      {112, {{"   1=>  9  8 f:  1  4", "  33=>  5  3 f: 20 21"}, 0.784307, 0.888732}},
      {113, {{"   1=> 14  7 f:  1  2", "  38=>  5  2 f: 23 24"}, 0.846345, 0.824844}},
      {114, {{"   1=> 14 12 f:  1  2", "  26=>  3  7 f: 13 14"}, 0.577350, 0.713645}},
      {115, {{"   1=> 12 13 f:  1  2", "  36=> 11 13 f: 18 19"}, 0.679886, 0.660609}},
  };
  return table;
}

std::vector<int> rows_with_procedure() {
  std::vector<int> rows;
  for (int shape = 0; shape < cshape::kCatalogueSolids; ++shape)
    if (has_procedure(shape)) rows.push_back(shape);
  return rows;
}

// The fields of a line, split at blanks.
std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> out;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ') ++j;
    if (j > i) out.push_back(line.substr(i, j - i));
    i = j;
  }
  return out;
}

// The three-column number of an edge line starting at offset `at` (0-based):
// the vertices at 6 and 9, the faces at 15 and 18.
int column(const std::string& line, size_t at) { return std::atoi(line.substr(at, 3).c_str()); }

class DumpRows : public ::testing::TestWithParam<int> {};

TEST_P(DumpRows, LoadCompleteAndDumpThroughTheTool) {
  const CatalogueEntry entry = catalogue_entry(GetParam());
  kvtest::TempDir dir;
  const auto r = kvtest::run_program({kTool, std::to_string(entry.shape), "1"}, dir.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  const auto lines = kvtest::lines_of(dir.read("data_geometry.dat"));
  ASSERT_EQ(lines.size(), static_cast<size_t>(2 + (entry.e + 2) + (entry.f + 2) + (entry.v + 2)));
  EXPECT_EQ(lines[0], std::string(entry.procedure) + std::string(45 - entry.procedure.size(), ' '));
  EXPECT_EQ(lines[1], " ");
  ASSERT_EQ(lines[2], " EDGES: ");
  const size_t first_edge = 3, first_face = first_edge + static_cast<size_t>(entry.e) + 2,
               first_vertex = first_face + static_cast<size_t>(entry.f) + 2;
  ASSERT_EQ(lines[first_face - 1], " FACES: ");
  ASSERT_EQ(lines[first_vertex - 1], " VERTICES: ");

  // Edge lines "   k=>  a  b f:  l  r e_left: ...": both faces set.
  for (int32_t k = 0; k < entry.e; ++k) {
    const std::string& line = lines[first_edge + static_cast<size_t>(k)];
    ASSERT_GE(line.size(), 21u) << line;
    EXPECT_EQ(line.substr(4, 2) + line.substr(12, 3), "=> f:") << line;
    EXPECT_GT(column(line, 15), 0) << line;
    EXPECT_GT(column(line, 18), 0) << line;
  }
  // Face lines "  j :   n EDGES: ...": n borders, as many as the row's corners.
  const SolidArrays solid = call(entry);
  for (int32_t j = 1; j <= entry.f; ++j) {
    const auto fs = fields(lines[first_face + static_cast<size_t>(j - 1)]);
    ASSERT_GE(fs.size(), 3u);
    EXPECT_EQ(fs[0], std::to_string(j));
    EXPECT_EQ(fs[2], std::to_string(corners(solid, j).size())) << "face " << j;
  }

  const auto known = expectations().find(entry.shape);
  if (known == expectations().end()) return;
  for (const std::string& want : known->second.edges) {
    const int k = std::atoi(want.substr(0, 4).c_str());
    ASSERT_GE(k, 1);
    ASSERT_LE(k, entry.e);
    EXPECT_EQ(lines[first_edge + static_cast<size_t>(k - 1)].substr(0, 21), want);
  }
  if (!known->second.edge1_faces.empty()) {
    EXPECT_EQ(lines[first_edge].substr(13, 8), known->second.edge1_faces);
  }
  // The vertex block "  i=> x y z", already centred.
  std::vector<Vec3> p;
  for (int32_t i = 0; i < entry.v; ++i) {
    std::string line = lines[first_vertex + static_cast<size_t>(i)];
    line = line.substr(line.find("=>") + 2);
    const auto fs = fields(line);
    ASSERT_EQ(fs.size(), 3u) << line;
    p.push_back({std::strtod(fs[0].c_str(), nullptr), std::strtod(fs[1].c_str(), nullptr),
                 std::strtod(fs[2].c_str(), nullptr)});
  }
  Vec3 mean;
  for (const Vec3& q : p) {
    mean.x += q.x / entry.v;
    mean.y += q.y / entry.v;
    mean.z += q.z / entry.v;
  }
  double least = 1e300, greatest = 0;
  for (const Vec3& q : p) {
    least = std::min(least, distance(q, mean));
    greatest = std::max(greatest, distance(q, mean));
  }
  const Vec3 a = p[static_cast<size_t>(column(lines[first_edge], 6) - 1)];
  const Vec3 b = p[static_cast<size_t>(column(lines[first_edge], 9) - 1)];
  if (known->second.ratio != kNoValue) {
    EXPECT_NEAR(least / greatest, known->second.ratio, 5e-5);
  }
  if (known->second.edge_r != kNoValue) {
    EXPECT_NEAR(distance(a, b) / greatest, known->second.edge_r, 5e-5);
  }
  // The diminished rhombicosidodecahedra: their centroid is not the centre,
  // but the vertices still lie on one sphere, every edge 0.447838 of its
  // radius.
  if (entry.shape >= 99 && entry.shape <= 106) {
    const Sphere sphere = fit_sphere(p);
    for (const Vec3& q : p) EXPECT_NEAR(distance(q, sphere.centre), sphere.radius, 2e-5);
    for (const auto& [u, w] : edges(solid))
      EXPECT_NEAR(distance(p[static_cast<size_t>(u - 1)], p[static_cast<size_t>(w - 1)]) / sphere.radius, 0.447838,
                  5e-5)
          << "edge " << u << "-" << w;
  }
}

INSTANTIATE_TEST_SUITE_P(Catalogue, DumpRows, ::testing::ValuesIn(rows_with_procedure()),
                         [](const auto& info) { return shape_test_name(info.param); });

}  // namespace
}  // namespace catalogue_check
