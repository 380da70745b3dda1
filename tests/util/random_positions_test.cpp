// Random positions and shuffles from scripted deviates: the order and number
// of draws, the single-precision steps, and the kept sphere.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/subprocess.hpp"
#include "util/random_positions.hpp"

namespace {

using namespace genericfunctions;

// A source that plays `script` (cycling) and counts its calls.
struct Script {
  // Must not be empty, because the index is taken modulo its size.
  std::vector<float> values;
  size_t calls = 0;
  // The returned function holds a pointer to this Script, which must therefore outlive it.
  // Successive sources of one Script go on from the same position in the values.
  DeviateSource source() {
    return [this](float& h) { h = values[calls++ % values.size()]; };
  }
};

// A matrix whose row i holds (i, 10 i).
kit::MatrixR8 rows_matrix(int n) {
  kit::MatrixR8 m;
  m.allocate(n, 2);
  for (int i = 1; i <= n; ++i) {
    // Column 2 is tied to column 1, so first_column can detect a swap that moved one column
    // without the other.
    m(i, 1) = i;
    m(i, 2) = 10.0 * i;
  }
  return m;
}

std::vector<double> first_column(const kit::MatrixR8& m) {
  std::vector<double> v;
  for (int i = 1; i <= m.rows(); ++i) {
    v.push_back(m(i, 1));
    EXPECT_EQ(m(i, 2), 10.0 * m(i, 1)) << "rows move whole";
  }
  return v;
}

TEST(RowShuffle, SwapsAndDraws) {
  Script s{{0.9f, 0.1f, 0.5f}};
  kit::MatrixR8 m = rows_matrix(3);
  makerandominmatrix(m, s.source());
  // Each row i in turn is swapped with row 1 + int(3 x draw). 0.9 gives row 3: (3, 2, 1); 0.1
  // gives row 1 for row 2: (2, 3, 1); 0.5 gives row 2 for row 3: (2, 1, 3).
  EXPECT_EQ(first_column(m), (std::vector<double>{2, 1, 3})) << "(a, b, c) ends as (b, a, c)";
  EXPECT_EQ(s.calls, 3u);

  // 10 x 0.7f is 7 in single precision (the double product is 6.99999988);
  // the later draws leave each row in place.
  Script seven{{0.7f, 0.15f, 0.25f, 0.35f, 0.45f, 0.55f, 0.65f, 0.75f, 0.85f, 0.95f}};
  m = rows_matrix(10);
  makerandominmatrix(m, seven.source());
  // Row 1 goes to 1 + 7 = 8. A double product would truncate to 6 and swap with row 7 instead.
  EXPECT_EQ(first_column(m), (std::vector<double>{8, 2, 3, 4, 5, 6, 7, 1, 9, 10})) << "rows 1 and 8 swapped";
  EXPECT_EQ(seven.calls, 10u);

  // One draw is made per row of the range, last - first + 1, even where a single row has nothing
  // to swap with; an empty matrix draws nothing.
  const struct {
    int rows, first, last;
    size_t draws;
  } counts[] = {{1, 1, 1, 1}, {0, 1, 0, 0}, {7, 1, 7, 7}, {6, 3, 5, 3}};
  for (const auto& c : counts) {
    Script d{{0.99f}};
    m = rows_matrix(c.rows);
    makerandominmatrix(m, c.first, c.last, d.source());
    EXPECT_EQ(d.calls, c.draws) << c.rows << " rows, " << c.first << ".." << c.last;
  }
}

TEST(RowShuffle, RangeFormLeavesOtherRowsAlone) {
  Script s{{0.9f, 0.1f, 0.5f}};
  kit::MatrixR8 m = rows_matrix(6);
  makerandominmatrix(m, 3, 5, s.source());
  // The same draws as in the full shuffle, with the target row counted from the start of the
  // range: 3 + int(3 x 0.9) = 5 for the first swap.
  EXPECT_EQ(first_column(m), (std::vector<double>{1, 2, 4, 3, 5, 6})) << "the block (3, 4, 5) as (b, a, c)";
  EXPECT_EQ(s.calls, 3u);

  const kvtest::ChildResult r = kvtest::run_child([] {
    kit::MatrixR8 m = rows_matrix(4);
    makerandominmatrix(m, 2, 5, [](float& h) { h = 0.5f; });
  });
  EXPECT_EQ(r.status, 2) << "a range past the last row is a failed run-time check";
}

TEST(SymmetricValues, SinglePrecisionSteps) {
  Script s{{0.1f}};
  double r8 = 0.0;
  makerandonpositions_r8(r8, std::nullopt, s.source());
  // Without a limit the value is 2r - 1, computed in single precision. In double precision 0.1f
  // would give -0.799999997 instead.
  EXPECT_EQ(r8, -0.800000011920929);
  makerandonpositions_r8(r8, -2.5, s.source());
  // The limit counts by its magnitude: -2.5 still turns the negative -0.8 into -2.0, not +2.0. The
  // product is taken in double precision and keeps the single-precision error, while the r4 form
  // below rounds it away.
  EXPECT_EQ(r8, -2.0000000298023224);
  float r4 = 0.0f;
  makerandonpositions_r4(r4, -2.5f, s.source());
  EXPECT_EQ(r4, -2.0f);

  Script order{{0.05f, 0.15f, 0.25f, 0.35f, 0.45f, 0.55f}};
  kit::MatrixR8 m;
  m.allocate(2, 3);
  makerandonpositions_mt8(m, 1.0, order.source());
  EXPECT_EQ(order.calls, 6u);
  // The expected values take the draws along the rows; filling down the columns would put 0.15f at
  // (2, 1).
  const float draws[2][3] = {{0.05f, 0.15f, 0.25f}, {0.35f, 0.45f, 0.55f}};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j)
      EXPECT_EQ(m(i, j), static_cast<double>(2.0f * draws[i - 1][j - 1] - 1.0f)) << "row by row: " << i << "," << j;

  Script arr{{0.75f, 0.25f}};
  kit::ArrayR8 a;
  a.allocate(2);
  makerandonpositions_arr8(a, 4.0, arr.source());
  // 4 x (2 x 0.75 - 1) = 2, and the draw 0.25 gives the mirrored -2.
  EXPECT_EQ(a(1), 2.0);
  EXPECT_EQ(a(2), -2.0);
}

TEST(DrawnMatrix, BetweenMinAndMax) {
  size_t calls = 0;
  const VectorDeviateSource half = [&](kit::ArrayR4& h) {
    ++calls;
    // Column 1 differs from the rest, so a mixed-up column shows: 1 + 0.5 x 2 = 2 there and 1 +
    // 0.25 x 2 = 1.5 elsewhere.
    for (int j = 1; j <= h.length(); ++j) h(j) = j == 1 ? 0.5f : 0.25f;
  };
  kit::MatrixR8 m;
  randmatrix(1.0, 3.0, 2, 3, m, half);
  ASSERT_EQ(m.rows(), 2);
  ASSERT_EQ(m.cols(), 3);
  EXPECT_EQ(calls, 2u) << "one vector draw per row";
  EXPECT_EQ(m(1, 1), 2.0) << "min + r (max - min)";
  EXPECT_EQ(m(2, 3), 1.5);
}

TEST(Sphere, DrawnOnceAndScaledPerCall) {
  // The sphere is kept for the life of the process, so a child guarantees that the first call
  // finds none.
  const kvtest::ChildResult r = kvtest::run_child([] {
    Script s{{0.9f, 0.9f, 0.5f, 0.75f}};
    kit::MatrixR8 p;
    makesphere(3.0, p, s.source());
    // Each of the 5000 points takes 4 draws. The pair (0.9, 0.9) maps to (0.8, 0.8), whose squared
    // length 1.28 lies outside the unit circle and is rejected; (0.5, 0.75) maps to (0, 0.5) and
    // is accepted.
    if (s.calls != 20000u) _exit(3);
    if (p.rows() != 5000 || p.cols() != 3) _exit(4);
    // With s = 0 + 0.25 the accepted pair gives x = 0, y = 2 x 0.5 x sqrt(0.75) and z = 1 - 2s =
    // 0.5. The digits of y are those of a single-precision root.
    const double unit[3] = {0.0, 0.8660253882408142, 0.5};
    for (int i = 1; i <= 5000; ++i)
      for (int j = 1; j <= 3; ++j)
        if (p(i, j) != 3.0 * unit[j - 1]) _exit(5);
    makesphere(2.0, p, s.source());
    // An unchanged count shows that the new radius scales the kept unit points, not the result of
    // the first call.
    if (s.calls != 20000u) _exit(6);
    for (int i = 1; i <= 5000; ++i)
      for (int j = 1; j <= 3; ++j)
        if (p(i, j) != 2.0 * unit[j - 1]) _exit(7);
  });
  EXPECT_EQ(r.status, 0) << "3: draws of the first call, 4: shape, 5: first points, 6: second call drew, "
                            "7: second points";
}

}  // namespace
