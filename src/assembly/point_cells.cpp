#include "assembly/point_cells.hpp"

namespace polyhedra {

namespace {

// Points farther out than this (A) are no cage the grid is meant for.
constexpr double kFarthestCoordinate = 1.0e6;
// Cells beyond this many would cost more memory than visiting every point.
constexpr int64_t kMostCells = 4'000'000;

bool indexable(const PointCells::Point& p) {
  for (double x : p)
    if (!std::isfinite(x) || std::fabs(x) > kFarthestCoordinate) return false;
  return true;
}

}  // namespace

void PointCells::build(const std::vector<Point>& points, double cell, const Point* also) {
  grid_ = false;
  start_.clear();
  order_.resize(points.size());
  for (size_t k = 0; k < points.size(); ++k) order_[k] = static_cast<int32_t>(k);
  if (points.empty() || !(cell > 0.0) || !std::isfinite(cell)) return;
  if (also != nullptr && !indexable(*also)) return;
  Point lo = also != nullptr ? *also : points[0], hi = lo;
  for (const Point& p : points) {
    if (!indexable(p)) return;
    for (size_t i = 0; i < 3; ++i) {
      lo[i] = std::min(lo[i], p[i]);
      hi[i] = std::max(hi[i], p[i]);
    }
  }
  // The cell counts are bounded as doubles first: a tiny width would
  // overflow the conversion to an integer.
  std::array<int64_t, 3> dims{1, 1, 1};
  int64_t n_cells = 1;
  for (size_t i = 0; i < 3; ++i) {
    const double cells_across = (hi[i] - lo[i]) / cell;
    if (!(cells_across < static_cast<double>(kMostCells))) return;
    dims[i] = static_cast<int64_t>(cells_across) + 1;
    n_cells *= dims[i];
    if (n_cells > kMostCells) return;
  }
  dims_ = dims;
  origin_ = lo;
  cell_ = cell;
  // A counting sort by cell, stable within a cell.
  std::vector<int64_t> cell_of(points.size());
  start_.assign(static_cast<size_t>(n_cells) + 1, 0);
  for (size_t k = 0; k < points.size(); ++k) {
    int64_t c[3];
    for (size_t i = 0; i < 3; ++i)
      c[i] = std::min<int64_t>(dims_[i] - 1, static_cast<int64_t>((points[k][i] - origin_[i]) / cell_));
    cell_of[k] = (c[2] * dims_[1] + c[1]) * dims_[0] + c[0];
    ++start_[static_cast<size_t>(cell_of[k]) + 1];
  }
  for (size_t c = 1; c < start_.size(); ++c) start_[c] += start_[c - 1];
  std::vector<int32_t> fill(start_.begin(), start_.end() - 1);
  for (size_t k = 0; k < points.size(); ++k)
    order_[static_cast<size_t>(fill[static_cast<size_t>(cell_of[k])]++)] = static_cast<int32_t>(k);
  grid_ = true;
}

}  // namespace polyhedra
