// Image operations on small square images: the truncation of source
// positions, the minimum fill, weighted rotations, the radial average and
// the cut through a volume, and identical results for any thread count.
#include <gtest/gtest.h>

#include <omp.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "geometry/images.hpp"
#include "support/matrices.hpp"
#include "support/subprocess.hpp"

namespace {

using namespace math;

// The n x n image 100 i + j.
kit::MatrixR8 indexed(int n) {
  kit::MatrixR8 m;
  m.allocate(n, n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) m(i, j) = 100.0 * i + j;
  return m;
}

kit::MatrixR8 constant(int n, double v) {
  kit::MatrixR8 m;
  m.allocate(n, n);
  m.fill(v);
  return m;
}

TEST(Images, ScaleTruncatesTowardLowerIndices) {
  kit::MatrixR8 out;
  scaleimage(indexed(9), out, 1.0);
  ASSERT_EQ(out.rows(), 9);
  ASSERT_EQ(out.cols(), 9);
  // On the +y axis sin(theta) is a hair below 1 and cos(theta) a hair below 0.
  EXPECT_EQ(out(4, 5), 304.0);
  EXPECT_EQ(out(4, 6), 305.0);
  EXPECT_EQ(out(4, 4), 404.0) << "the centre keeps its value";
  EXPECT_EQ(out(6, 4), 604.0) << "on the +x axis the sample is exact";

  scaleimage(indexed(8), out, 2.0);
  EXPECT_EQ(out(4, 4), 404.0);
  EXPECT_EQ(out(5, 4), 604.0) << "the doubled radius samples two rows out";
  const double lowest = 101.0;
  EXPECT_EQ(out(1, 1), lowest) << "corner: its doubled radius leaves the image";
  EXPECT_EQ(out(8, 4), lowest) << "x = 4 samples row 12";
  EXPECT_EQ(out(4, 1), lowest) << "y = -3 samples column -2";
}

TEST(Images, RotationsAgreeWithScalingAndKeepConstants) {
  kit::MatrixR8 scaled, rotated;
  const kit::MatrixR8 in = indexed(9);
  scaleimage(in, scaled, 1.0);
  rotateimage(in, rotated, 0.0);
  for (int i = 1; i <= 9; ++i)
    for (int j = 1; j <= 9; ++j) EXPECT_EQ(rotated(i, j), scaled(i, j)) << i << "," << j;

  // A quarter turn takes the +x axis onto the +y axis: (4, 6) samples near
  // (6, 4); the angle left over (the single right angle minus the double
  // one, 4.4e-8) puts 4 + 2 cos() a hair below 6, so the row is 5.
  rotateimage(in, rotated, 1.5707963267948966);
  EXPECT_EQ(rotated(4, 4), 404.0);
  EXPECT_EQ(rotated(4, 6), 504.0);
  EXPECT_EQ(rotated(9, 9), 101.0) << "its source lies near (9, -1), outside: the minimum";

  for (int distr : {1, 2}) {
    kit::MatrixR8 blurred;
    rotateimagedistr(constant(7, 2.5), blurred, distr, 4, 30.0, 0.0, 10.0);
    for (int i = 1; i <= 7; ++i)
      for (int j = 1; j <= 7; ++j) EXPECT_DOUBLE_EQ(blurred(i, j), 2.5) << "distr " << distr << " " << i << "," << j;
  }
}

TEST(Images, InversionOfGreyValues) {
  kit::MatrixR8 m = kvtest::matrix_of(2, 2, {1, 2, 3, 4});
  kit::MatrixR8 out;
  invertpxvalueimage(m, &out);
  EXPECT_EQ(out(1, 1), 4.0);
  EXPECT_EQ(out(1, 2), 3.0);
  EXPECT_EQ(out(2, 1), 2.0);
  EXPECT_EQ(out(2, 2), 1.0);
  EXPECT_EQ(m(1, 1), 1.0) << "the input stays when the second argument is given";
  invertpxvalueimage(m);
  EXPECT_EQ(m(1, 1), 4.0);
  EXPECT_EQ(m(2, 2), 1.0);
}

TEST(Images, RadialAverage) {
  kit::MatrixR8 out;
  integrateimageto2curve(constant(4, 1.0), out, 0.0, 1.0);
  ASSERT_EQ(out.rows(), 2);
  ASSERT_EQ(out.cols(), 3);
  const double expected[2][3] = {{0.5, 1, 1}, {1.0, 1, 1}};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) EXPECT_EQ(out(i, j), expected[i - 1][j - 1]) << i << "," << j;

  // Bin 1 holds the centre alone (value 4), bin 2 the ring r = 1 and r =
  // sqrt(2) of 2s; column 3 is relative to the first row.
  kit::MatrixR8 img = constant(4, 2.0);
  img(2, 2) = 4.0;
  integrateimageto2curve(img, out, 1.0, 3.0);
  ASSERT_EQ(out.rows(), 2);
  EXPECT_EQ(out(1, 1), 2.0);
  EXPECT_EQ(out(1, 2), 4.0);
  EXPECT_EQ(out(2, 1), 3.0);
  EXPECT_EQ(out(2, 2), 2.0);
  EXPECT_EQ(out(2, 3), 0.5);

  integrateimageto2curve(constant(4, 0.0), out, 0.0, 1.0);
  EXPECT_EQ(out.rows(), 0) << "no filled bin: no rows and no division";
  integrateimageto2curve(constant(1, 5.0), out, 0.0, 1.0);
  EXPECT_EQ(out.rows(), 0) << "one row: no bins";
}

TEST(Images, CutThroughAVolume) {
  const int n = 6, c = 3;
  kit::BlocR4 vol;
  vol.allocate(n, n, n);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j)
      for (int k = 1; k <= n; ++k) vol(i, j, k) = static_cast<float>(100 * i + 10 * j + k);
  kit::MatrixR4 img;
  img.allocate(n, n);
  img.fill(-1.0f);
  cutvolume2image(vol, img, 1.5707963267948966, 0.0, 0.1, 1);
  for (int i = 1; i <= n; ++i)
    for (int j = 1; j <= n; ++j) {
      const bool on_ray = i == c && j > c && j <= 2 * c;
      EXPECT_EQ(img(i, j), on_ray ? vol(c, j, c) : -1.0f) << i << "," << j;
    }

  // Straight down the third axis the last sample would be index 0.
  const kvtest::ChildResult r = kvtest::run_child([&] {
    kit::MatrixR4 down;
    down.allocate(n, n);
    cutvolume2image(vol, down, 3.141592653589793, 0.0, 0.0, 1);
    if (down(c, c) != vol(c, c, 1)) _exit(3);
  });
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(Images, ScalingIsTheSameForAnyThreadCount) {
  const kit::MatrixR8 in = indexed(9);
  const int saved = omp_get_max_threads();
  kit::MatrixR8 reference;
  omp_set_num_threads(1);
  scaleimage(in, reference, 0.7);
  for (int threads : {2, 3, 8}) {
    omp_set_num_threads(threads);
    kit::MatrixR8 out;
    scaleimage(in, out, 0.7);
    EXPECT_EQ(std::memcmp(out.data(), reference.data(), sizeof(double) * 81), 0) << threads << " threads";
  }
  omp_set_num_threads(saved);
}

}  // namespace
