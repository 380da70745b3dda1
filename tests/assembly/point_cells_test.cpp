// The cell index of points: a query visits at least every point within its
// reach, and points or widths the index cannot hold leave it without cells,
// so that every query visits every point.
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assembly/point_cells.hpp"

namespace {

using polyhedra::PointCells;
using Point = PointCells::Point;

// A lattice of 6 x 5 x 4 points 1.5 A apart, shifted off the cell borders.
std::vector<Point> lattice() {
  std::vector<Point> points;
  for (int z = 0; z < 4; ++z)
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 6; ++x) points.push_back({0.3 + 1.5 * x, -2.0 + 1.5 * y, 10.1 + 1.5 * z});
  return points;
}

std::set<size_t> visited(const PointCells& cells, const Point& x, int64_t reach) {
  std::set<size_t> seen;
  cells.near(x, reach, [&](size_t k) { seen.insert(static_cast<size_t>(cells.order()[k])); });
  return seen;
}

double distance(const Point& a, const Point& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

TEST(PointCells, QueriesVisitEveryPointWithinTheirReach) {
  const std::vector<Point> points = lattice();
  const double cell = 2.0;
  PointCells cells;
  const Point outside{-7.0, 3.0, 12.0};  // left of the lattice's box, taken in by `also`
  cells.build(points, cell, &outside);
  ASSERT_TRUE(cells.gridded());
  const Point queries[] = {{4.0, 1.0, 12.0}, {0.3, -2.0, 10.1}, outside, {30.0, 30.0, 30.0}};
  for (const Point& q : queries)
    for (int64_t reach : {1, 2}) {
      const std::set<size_t> seen = visited(cells, q, reach);
      for (size_t i = 0; i < points.size(); ++i) {
        if (distance(points[i], q) <= cell * static_cast<double>(reach)) {
          EXPECT_EQ(seen.count(i), 1u) << "point " << i << " missed from (" << q[0] << ", " << q[1] << ", " << q[2]
                                       << ") at reach " << reach;
        }
      }
      // The cells cut the work: a near query leaves far points out.
      if (reach == 1) {
        EXPECT_LT(seen.size(), points.size());
      }
    }
}

// The points and an array beside them (a label per point) put into cell
// order stay paired, and the places a query hands out then hold the points
// within its reach themselves; without cells both arrays keep their order.
TEST(PointCells, ArraysPutInCellOrderStayPairedWithTheirPoints) {
  for (const double cell : {2.0, 0.0}) {
    const std::vector<Point> points = lattice();
    PointCells cells;
    cells.build(points, cell);
    ASSERT_EQ(cells.gridded(), cell > 0.0);
    std::vector<Point> sorted = points;
    std::vector<size_t> label(points.size());
    for (size_t i = 0; i < label.size(); ++i) label[i] = i;
    cells.in_cell_order(sorted);
    cells.in_cell_order(label);
    ASSERT_EQ(sorted.size(), points.size());
    std::set<size_t> labels;
    for (size_t k = 0; k < sorted.size(); ++k) {
      EXPECT_EQ(sorted[k], points[label[k]]) << "place " << k;
      labels.insert(label[k]);
    }
    EXPECT_EQ(labels.size(), points.size()) << "every point once";
    if (cell == 0.0) {
      EXPECT_EQ(sorted, points) << "no cells, no new order";
      continue;
    }
    const Point q{4.0, 1.0, 12.0};
    std::set<size_t> seen;
    cells.near(q, 1, [&](size_t k) { seen.insert(label[k]); });
    for (size_t i = 0; i < points.size(); ++i) {
      if (distance(points[i], q) <= cell) {
        EXPECT_EQ(seen.count(i), 1u) << "point " << i;
      }
    }
    EXPECT_LT(seen.size(), points.size());
  }
}

TEST(PointCells, PointsAndWidthsItCannotIndexLeaveNoCells) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::string label;
    double cell;
    Point bad_point;  // replaces the first point when its x is not 0
    bool use_also;
    Point also;
  };
  const Case cases[] = {
      {"a point that is not a number", 2.0, {nan, 0.0, 0.0}, false, {}},
      {"a point beyond 1e6 A", 2.0, {2.0e6, 0.0, 0.0}, false, {}},
      {"an extra point that is not a number", 2.0, {}, true, {0.0, nan, 0.0}},
      {"an infinite extra point", 2.0, {}, true, {0.0, 0.0, -inf}},
      {"a width too small for any integer count", 1.0e-300, {}, false, {}},
      {"a width giving more cells than the limit", 1.0e-3, {}, false, {}},
      {"a zero width", 0.0, {}, false, {}},
      {"an infinite width", inf, {}, false, {}},
  };
  for (const Case& c : cases) {
    std::vector<Point> points = lattice();
    if (c.bad_point[0] != 0.0) points[0] = c.bad_point;
    PointCells cells;
    cells.build(points, c.cell, c.use_also ? &c.also : nullptr);
    EXPECT_FALSE(cells.gridded()) << c.label;
    EXPECT_EQ(visited(cells, {1.0, 1.0, 12.0}, 1).size(), points.size()) << c.label;
  }
}

}  // namespace
