#pragma once
// Points sorted into cubic cells over their box, for the searches that ask
// which points lie near a given one: the clash probe of a linker and the
// linker backbone search.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

namespace polyhedra {

class PointCells {
 public:
  using Point = std::array<double, 3>;

  // Cells of edge `cell` over the box of `points` (widened to take `also`
  // when given). Without cells (a coordinate of a point or of `also` that
  // is not finite or beyond 1e6 A, a width that is not positive or finite,
  // more than 4,000,000 cells) every query visits every point. order()[k] is the index in `points` of the
  // k-th point in cell order, which the queries hand out.
  void build(const std::vector<Point>& points, double cell, const Point* also = nullptr);
  const std::vector<int32_t>& order() const { return order_; }
  // Puts v, one entry per point given to the last build() and in their
  // order, into cell order: entry k becomes the entry of point order()[k].
  template <class T>
  void in_cell_order(std::vector<T>& v) const {
    std::vector<T> sorted(order_.size());
    for (size_t k = 0; k < order_.size(); ++k) sorted[k] = v.at(static_cast<size_t>(order_[k]));
    v = std::move(sorted);
  }
  bool gridded() const { return grid_; }

  // Calls f(k) for the places k of the points in the cells up to `reach`
  // cells from the one of x (every point when there are no cells or x is
  // not finite).
  template <class F>
  void near(const Point& x, int64_t reach, F&& f) const {
    int64_t c[3];
    bool inside = grid_;
    for (int i = 0; inside && i < 3; ++i) {
      const double u = (x[static_cast<size_t>(i)] - origin_[static_cast<size_t>(i)]) / cell_;
      if (!std::isfinite(u)) {
        inside = false;
        break;
      }
      const int64_t dim = dims_[static_cast<size_t>(i)];
      const double far = static_cast<double>(reach + 1);
      c[i] = u < -far ? -reach - 1 : u > double(dim) + far ? dim + reach + 1 : static_cast<int64_t>(std::floor(u));
    }
    if (!inside) {
      for (size_t k = 0; k < order_.size(); ++k) f(k);
      return;
    }
    for (int64_t z = std::max<int64_t>(c[2] - reach, 0); z <= std::min<int64_t>(c[2] + reach, dims_[2] - 1); ++z)
      for (int64_t y = std::max<int64_t>(c[1] - reach, 0); y <= std::min<int64_t>(c[1] + reach, dims_[1] - 1); ++y)
        for (int64_t w = std::max<int64_t>(c[0] - reach, 0); w <= std::min<int64_t>(c[0] + reach, dims_[0] - 1); ++w) {
          const auto cell = static_cast<size_t>((z * dims_[1] + y) * dims_[0] + w);
          for (int32_t k = start_[cell]; k < start_[cell + 1]; ++k) f(static_cast<size_t>(k));
        }
  }

 private:
  bool grid_ = false;
  Point origin_{};
  double cell_ = 1.0;
  std::array<int64_t, 3> dims_{1, 1, 1};
  std::vector<int32_t> start_;  // first place of each cell; one entry more
  std::vector<int32_t> order_;
};

}  // namespace polyhedra
