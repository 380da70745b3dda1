// The density list, its normalisation constants and the group weights.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "fixtures.hpp"
#include "geometry/vector.hpp"
#include "intensity/electdens.hpp"
#include "support/subprocess.hpp"

namespace {

// The head is a sentinel that holds no density of its own, so the walk starts at its successor and
// an empty list gives an empty vector.
std::vector<std::pair<double, double>> contents(const intensity::telectdens& head) {
  std::vector<std::pair<double, double>> v;
  for (const intensity::telectdens* n = head.next; n != nullptr; n = n->next) v.emplace_back(n->density, n->n_balls);
  return v;
}

TEST(DensityList, ClassesAscendWithTheirCountsAndGiveTheMeans) {
  const double v = math::volumesphere_r8(1.5);
  struct {
    std::vector<double> values;
    std::vector<std::pair<double, double>> classes;
    // The expected normal is the absolute value of the density sum over all beads, divided by the
    // bead count; mult is the sphere volume times the root mean square over the classes, each
    // taken once whatever its count. For 2, 1, 2 that is 5 / 3 and v sqrt((1 + 4) / 2).
    double normal, mult;
  } const cases[] = {
      {{2.0, 1.0, 2.0}, {{1.0, 1.0}, {2.0, 2.0}}, 5.0 / 3.0, v * std::sqrt(2.5)},
      {{1.0, 1.0, 1.0, 1.0}, {{1.0, 4.0}}, 1.0, v},
      {{0.5, -1.0, 3.0, -1.0, 0.5, 0.25}, {{-1.0, 2.0}, {0.25, 1.0}, {0.5, 2.0}, {3.0, 1.0}},
       std::fabs(-2.0 + 0.25 + 1.0 + 3.0) / 6.0, v * std::sqrt((1.0 + 0.0625 + 0.25 + 9.0) / 4.0)},
  };
  for (const auto& c : cases) {
    intensity::telectdens head;
    intensity::initlinkedelect(head);
    for (double x : c.values) intensity::insertdenselect(head, x);
    EXPECT_EQ(contents(head), c.classes);
    double normal = 0.0, mult = 0.0;
    intensity::calculenormaldenselect(head, static_cast<double>(c.values.size()), normal, 1.5, mult);
    EXPECT_NEAR(normal, c.normal, 1e-14 * c.normal);
    EXPECT_NEAR(mult, c.mult, 1e-14 * c.mult);
    intensity::deletelinkedelect(head);
    EXPECT_EQ(head.next, nullptr);
    intensity::deletelinkedelect(head);  // a second release does nothing
  }
}

TEST(DensityList, ManyDistinctValuesStayOrdered) {
  intensity::telectdens head;
  intensity::initlinkedelect(head);
  // 7919 shares no factor with 100000, so the products modulo 100000 take each value from 0 to
  // 99999 exactly once, in scattered order; the largest product, about 7.9e8, still fits an int.
  for (int i = 0; i < 100000; ++i) intensity::insertdenselect(head, static_cast<double>((i * 7919) % 100000));
  // The second pass repeats the even values, which must raise their counts to 2 without adding
  // nodes.
  for (int i = 0; i < 100000; i += 2) intensity::insertdenselect(head, static_cast<double>(i));
  int64_t n = 0;
  double prev = -1.0;
  for (const intensity::telectdens* p = head.next; p != nullptr; p = p->next, ++n) {
    // Strictly greater, so a duplicate node fails as well as a misplaced one.
    ASSERT_GT(p->density, prev);
    ASSERT_EQ(p->n_balls, (static_cast<int64_t>(p->density) % 2 == 0) ? 2.0 : 1.0);
    prev = p->density;
  }
  EXPECT_EQ(n, 100000);
  intensity::deletelinkedelect(head);
}

TEST(DensityList, NoBeadsStopWithTheirName) {
  // The call ends the process, so it runs in a child whose status and output can be checked.
  const auto r = kvtest::run_child([] {
    intensity::telectdens head;
    intensity::initlinkedelect(head);
    double normal = 0.0, mult = 0.0;
    intensity::calculenormaldenselect(head, 3.0, normal, 1.0, mult);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("******* ERROR: variable definition. *** Name: calculeNormalDensElect: no bead"),
            std::string::npos)
      << r.out;
}

TEST(GroupWeight, KindsOneToThreeAndAnyOtherKind) {
  const kit::MatrixR8 g = inttest::groups({{0.0, 0.25, 2.0}});
  const std::pair<int32_t, double> cases[] = {{1, 16.0}, {2, 2.0}, {3, 0.25}, {4, -7.0}, {0, -7.0}};
  for (const auto& [kind, want] : cases) {
    // The starting value is one no kind yields, so finding it again for kinds 4 and 0 shows that
    // they leave the weight untouched.
    double w = -7.0;
    intensity::calculefactorgauss(g, 1, kind, w);
    EXPECT_EQ(w, want) << kind;
  }
}

}  // namespace
