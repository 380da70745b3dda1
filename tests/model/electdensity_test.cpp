// The list of distinct density values of a read bead model and its
// normalising value.
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "model/electdensity.hpp"
#include "model/shapes.hpp"

namespace {

using cmodelage2::telect_density;

// Collects (index, value) pairs starting at head.next, so the head node itself never appears and
// an empty list gives an empty vector.
std::vector<std::pair<int32_t, double>> nodes(const telect_density& head) {
  std::vector<std::pair<int32_t, double>> out;
  for (const telect_density* p = head.next; p != nullptr; p = p->next) out.emplace_back(p->iindex, p->value);
  return out;
}

TEST(DensityList, KeepsDistinctValuesInOrderOfFirstOccurrence) {
  struct Case {
    const char* name;
    std::vector<double> offered;
    std::vector<std::pair<int32_t, double>> nodes;
    double normal;
  };
  // normal is the sum over the kept nodes, not over the offered values: the first case gives 0.5 +
  // 1.0 + 2.0 = 3.5, where counting the repeated 0.5 would give 4.0.
  const std::vector<Case> cases = {
      {"repeat kept once", {0.5, 1.0, 0.5, 2.0}, {{1, 0.5}, {2, 1.0}, {3, 2.0}}, 3.5},
      {"empty list", {}, {}, 0.0},
      {"opposite values cancel", {-1.0, 1.0}, {{1, -1.0}, {2, 1.0}}, 0.0},
      {"both zeros are one value", {0.0, -0.0, 2.0}, {{1, 0.0}, {2, 2.0}}, 2.0},
      {"near values are two", {0.1, 0.1000000001}, {{1, 0.1}, {2, 0.1000000001}}, 0.2000000001},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    telect_density head;
    cmodelage2::initelectdensity(head);
    for (double v : c.offered) cmodelage2::insertelectdensity(head, v);
    EXPECT_EQ(nodes(head), c.nodes);
    // Passed in unallocated: the call has to size it to the number of nodes, none included. It is
    // indexed from 1, hence the i - 1 on the expected side.
    kit::ArrayR8 values;
    cmodelage2::getelectdensity(head, values);
    ASSERT_EQ(values.length(), static_cast<int32_t>(c.nodes.size()));
    for (int32_t i = 1; i <= values.length(); ++i) EXPECT_EQ(values(i), c.nodes[static_cast<size_t>(i - 1)].second);
    // Preset to a value no case expects, so the 0.0 of the empty and the cancelling list must have
    // been written by the call.
    double normal = -1.0;
    cmodelage2::calculesumelectdensity(head, normal);
    EXPECT_DOUBLE_EQ(normal, c.normal);
  }
}

TEST(DensityList, NanIsAppendedEachTimeAndInitEmptiesTheList) {
  telect_density head;
  cmodelage2::initelectdensity(head);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  cmodelage2::insertelectdensity(head, 1.0);
  cmodelage2::insertelectdensity(head, nan);
  // NaN is unequal to itself, so a search by equality cannot find the first one and this gets node
  // 3. The 1.0 after it still matches node 1, which leaves three nodes.
  cmodelage2::insertelectdensity(head, nan);
  cmodelage2::insertelectdensity(head, 1.0);
  // Checked node by node with isnan, since comparing whole vectors would fail on NaN == NaN.
  const auto got = nodes(head);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].first, 2);
  EXPECT_TRUE(std::isnan(got[1].second));
  EXPECT_EQ(got[2].first, 3);
  EXPECT_TRUE(std::isnan(got[2].second));

  cmodelage2::initelectdensity(head);
  EXPECT_EQ(head.next, nullptr);
  cmodelage2::insertelectdensity(head, 1.0);
  EXPECT_EQ(nodes(head), (std::vector<std::pair<int32_t, double>>{{1, 1.0}})) << "numbering starts again at 1";
}

TEST(DensityList, ConfiguredModelSumsMagnitudesWhileTheListSumsValues) {
  // Two shapes of densities -1 and 1: the configured model counts both
  // magnitudes, the list of a read model their plain sum.
  cmodelage2::tmodel m;
  m.n_shapes_poly = 1;
  cmodelage2::tshape a, b;
  a.num_shape = 3;
  a.expansion_factor = 1.0;
  a.elect_density = -1.0;
  b.num_shape = 3;
  b.expansion_factor = 2.0;
  b.elect_density = 1.0;
  cmodelage2::insertshapesatom(a, m, 7);
  cmodelage2::insertshapesatom(b, m, 7);
  m.number_dimensions = 2;
  double configured = 0.0;
  cmodelage2::calculedenselectnormal(m, configured);
  // |-1| + |1| = 2, while the list test above expects 0.0 for the same two values.
  EXPECT_EQ(configured, 2.0);
}

}  // namespace
