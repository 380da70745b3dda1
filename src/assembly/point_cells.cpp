#include "assembly/point_cells.hpp"

namespace polyhedra {

void PointCells::build(const std::vector<Point>& points, double cell, const Point* also) {
  grid_ = false;
  start_.clear();
  order_.resize(points.size());
  for (size_t k = 0; k < points.size(); ++k) order_[k] = static_cast<int32_t>(k);
  if (points.empty() || !(cell > 0.0) || !std::isfinite(cell)) return;
  Point lo = also != nullptr ? *also : points[0], hi = lo;
  for (const Point& p : points)
    for (size_t i = 0; i < 3; ++i) {
      if (!std::isfinite(p[i]) || std::fabs(p[i]) > 1.0e6) return;
      lo[i] = std::min(lo[i], p[i]);
      hi[i] = std::max(hi[i], p[i]);
    }
  int64_t n_cells = 1;
  for (size_t i = 0; i < 3; ++i) {
    dims_[i] = static_cast<int64_t>((hi[i] - lo[i]) / cell) + 1;
    n_cells *= dims_[i];
    if (n_cells > 4'000'000) return;
  }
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
