#include "minimiser/gaussian_deviates.hpp"

#include <cmath>

#include "random/nrutil.hpp"
#include "util/allocation.hpp"

namespace nrecipes01 {

namespace {

// sqrt(-2 ln rsq / rsq) in single precision: the logarithm, doubled, divided
// by rsq, negated, then the root.
float polar_factor(float rsq) { return std::sqrt(-(2.0f * std::log(rsq)) / rsq); }

}  // namespace

GaussianStore& gaussian_store() {
  static GaussianStore store;
  return store;
}

void gasdev_s(float& harvest, GaussianStore& store, const genericfunctions::DeviateSource& draw) {
  if (store.gaus_stored) {
    harvest = store.g;
    store.gaus_stored = false;
    return;
  }
  float v1 = 0.0f, v2 = 0.0f, rsq = 0.0f;
  do {
    draw(v1);
    draw(v2);
    v1 = 2.0f * v1 - 1.0f;
    v2 = 2.0f * v2 - 1.0f;
    rsq = v1 * v1 + v2 * v2;
  } while (!(rsq > 0.0f && rsq < 1.0f));
  const float fac = polar_factor(rsq);
  harvest = v1 * fac;
  store.g = v2 * fac;
  store.gaus_stored = true;
}

void gasdev_v(kit::ArrayR4& harvest, GaussianStore& store, const genericfunctions::VectorDeviateSource& draw_v) {
  const int32_t n = harvest.length();
  if (n == 0) return;
  if (n != store.last_allocated) {
    genericfunctions::allocater4array(store.g_v, n);
    store.last_allocated = n;
    store.gaus_stored_v = false;
  }
  if (store.gaus_stored_v) {
    for (int32_t i = 1; i <= n; ++i) harvest(i) = store.g_v(i);
    store.gaus_stored_v = false;
    return;
  }
  kit::ArrayR4 v1, v2, rsq, u, accepted;
  genericfunctions::allocater4array(v1, n);
  genericfunctions::allocater4array(v2, n);
  genericfunctions::allocater4array(rsq, n);
  genericfunctions::allocater4array(accepted, n);
  int32_t ng = 1;
  while (ng <= n) {
    const int32_t open = n - ng + 1;
    // The open positions ng..n are drawn anew: first all v1, then all v2.
    genericfunctions::allocater4array(u, open);
    draw_v(u);
    for (int32_t i = 1; i <= open; ++i) v1(ng + i - 1) = u(i);
    draw_v(u);
    for (int32_t i = 1; i <= open; ++i) v2(ng + i - 1) = u(i);
    for (int32_t i = ng; i <= n; ++i) {
      v1(i) = 2.0f * v1(i) - 1.0f;
      v2(i) = 2.0f * v2(i) - 1.0f;
      rsq(i) = v1(i) * v1(i) + v2(i) * v2(i);
    }
    // The accepted points move to the front of the open range, in order.
    int32_t nn = 0, n_left = 0;
    const auto pack = [&](kit::ArrayR4& values) {
      int32_t count = 0;
      for (int32_t i = ng; i <= n; ++i)
        if (rsq(i) > 0.0f && rsq(i) < 1.0f) accepted(++count) = values(i);
      nrutil::array_copy_r(nrutil::ConstView<float>(accepted.data(), count), kit::View<float>(&values(ng), open),
                           nn, n_left);
    };
    pack(v1);
    pack(v2);
    pack(rsq);  // last: the tests above read rsq
    ng += nn;
  }
  for (int32_t i = 1; i <= n; ++i) {
    rsq(i) = polar_factor(rsq(i));
    harvest(i) = v1(i) * rsq(i);
    store.g_v(i) = v2(i) * rsq(i);
  }
  store.gaus_stored_v = true;
}

}  // namespace nrecipes01
