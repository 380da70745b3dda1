// Gaussian deviates on scripted uniform numbers: the rejected points, the
// stored second half, and the store of the array form.
#include "minimiser/gaussian_deviates.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "minimiser/support.hpp"

namespace {

using namespace nrecipes01;
using mintest::Deviates;
using mintest::VectorDeviates;

// v sqrt(-2 ln r / r) in double: the deviate of a point with squared radius r.
double polar(double v, double r) { return v * std::sqrt(-2.0 * std::log(r) / r); }

TEST(GaussianDeviates, ScalarRejectsTheCentreAndTheCircleThenStores) {
  GaussianStore store;
  // (0.5, 0.5) is the centre, (0.5, 1.0) lies on the circle; (0.75, 0.5) is
  // the point (0.5, 0).
  Deviates dev{{0.5f, 0.5f, 0.5f, 1.0f, 0.75f, 0.5f}, 0.75f};
  float g = 0.0f;
  gasdev_s(g, store, dev.source());
  EXPECT_EQ(static_cast<double>(g), 1.6651092767715454);
  EXPECT_EQ(dev.drawn, 6);
  gasdev_s(g, store, dev.source());
  EXPECT_EQ(g, 0.0f) << "the stored half";
  EXPECT_EQ(dev.drawn, 6) << "no draw for the stored half";
  gasdev_s(g, store, dev.source());
  EXPECT_EQ(dev.drawn, 8) << "the third call draws again";
}

TEST(GaussianDeviates, ArrayPacksAcceptedPointsAndRedrawsTheRest) {
  GaussianStore store;
  // Round 1, five points: (0.5, 0), (0, 0.5), (0.2, 0.2), (0.8, 0) and the
  // centre, which is drawn again in round 2 as (0.5, 0).
  // Later calls draw 0.75 in every lane: the points (0.5, 0.5).
  VectorDeviates vdev{{}, {{0.75f, 0.5f, 0.6f, 0.9f, 0.5f}, {0.5f, 0.75f, 0.6f, 0.5f, 0.5f}, {0.75f}, {0.5f}}, 0.75f};
  kit::ArrayR4 h;
  h.allocate(5);
  gasdev_v(h, store, vdev.source());
  EXPECT_EQ(vdev.calls, 4);
  EXPECT_EQ(vdev.drawn, 12) << "the second round draws only the open position";
  const double want[] = {polar(0.5, 0.25), 0.0, polar(0.2, 0.08), polar(0.8, 0.64), polar(0.5, 0.25)};
  const double stored[] = {0.0, polar(0.5, 0.25), polar(0.2, 0.08), 0.0, 0.0};
  for (int32_t i = 1; i <= 5; ++i) EXPECT_NEAR(h(i), want[i - 1], 1e-5 * std::fabs(want[i - 1]) + 1e-7) << i;

  // The same length again: the stored halves, without a draw.
  gasdev_v(h, store, vdev.source());
  EXPECT_EQ(vdev.calls, 4);
  for (int32_t i = 1; i <= 5; ++i) EXPECT_NEAR(h(i), stored[i - 1], 1e-5 * std::fabs(stored[i - 1]) + 1e-7) << i;

  // Length 0 draws nothing and keeps the store; then 5 draws anew (the store
  // was used), and 3 drops the store of 5.
  kit::ArrayR4 none;
  none.allocate(0);
  gasdev_v(none, store, vdev.source());
  EXPECT_EQ(vdev.calls, 4);
  EXPECT_EQ(store.last_allocated, 5);
  gasdev_v(h, store, vdev.source());
  EXPECT_EQ(vdev.calls, 6);
  EXPECT_TRUE(store.gaus_stored_v);
  gasdev_v(none, store, vdev.source());
  EXPECT_TRUE(store.gaus_stored_v) << "a request of 0 leaves the store as it is";
  kit::ArrayR4 three;
  three.allocate(3);
  gasdev_v(three, store, vdev.source());
  EXPECT_EQ(vdev.calls, 8) << "another length draws anew";
  EXPECT_EQ(store.last_allocated, 3);
  EXPECT_EQ(store.g_v.length(), 3);
}

}  // namespace
