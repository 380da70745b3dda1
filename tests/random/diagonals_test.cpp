// Diagonals, the unit matrix and the triangle masks; the size checks of the
// vector forms stop the run through assert_eq2 with the routine's tag.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <utility>

#include "random/nrutil.hpp"
#include "support/subprocess.hpp"

namespace {

using namespace nrutil;
using Cell = std::pair<int, int>;

// A uniform starting value makes a stray write stand out, since cells that a routine should leave
// alone must still hold v.
kit::MatrixR4 filled(int m, int n, float v) {
  kit::MatrixR4 a;
  a.allocate(m, n);
  a.fill(v);
  return a;
}

// Every element equals `off` except the listed cells, which equal `on`.
void expect_cells(const kit::MatrixR4& a, const std::set<Cell>& cells, float on, float off, const char* what) {
  // The bounds come from the matrix itself and the comparison is exact, so results must match to
  // the last bit, and a matrix without rows passes with nothing compared.
  for (int i = 1; i <= a.rows(); ++i)
    for (int j = 1; j <= a.cols(); ++j)
      EXPECT_EQ(a(i, j), cells.count({i, j}) ? on : off) << what << " at " << i << "," << j;
}

TEST(Diagonals, UnitMatrixAndScalarForms) {
  // One wide and one tall shape, both with min(m, n) = 2 diagonal cells. Starting from 7 shows
  // that unit_matrix writes the zeros off the diagonal too and doesn't rely on a cleared matrix.
  for (const auto& [m, n] : {Cell{2, 3}, Cell{3, 2}}) {
    kit::MatrixR4 a = filled(m, n, 7.0f);
    unit_matrix(a);
    expect_cells(a, {{1, 1}, {2, 2}}, 1.0f, 0.0f, "unit_matrix");
  }
  kit::MatrixR4 p = filled(3, 5, 2.0f);
  put_diag_r(7.0f, p);
  expect_cells(p, {{1, 1}, {2, 2}, {3, 3}}, 7.0f, 2.0f, "put_diag_r");

  // The empty cell set makes every element compare with 0.1f, so a factor of 1 must change no bit.
  // The second call then works on the same matrix and must scale the diagonal alone.
  kit::MatrixR4 g = filled(3, 3, 0.1f);
  diagmult_r(g, 1.0f);
  expect_cells(g, {}, 0.1f, 0.1f, "diagmult_r by 1");
  diagmult_r(g, 3.0f);
  expect_cells(g, {{1, 1}, {2, 2}, {3, 3}}, 0.1f * 3.0f, 0.1f, "diagmult_r by 3");

  kit::MatrixR4 s = filled(2, 4, 0.5f);
  diagadd_r(s, 0.25f);
  expect_cells(s, {{1, 1}, {2, 2}}, 0.75f, 0.5f, "diagadd_r");

  kit::MatrixR4 e;
  e.allocate(0, 3);
  unit_matrix(e);  // no rows: nothing to write
  EXPECT_EQ(e.size(), 0);
}

TEST(Diagonals, VectorFormsAcceptTheShorterSide) {
  // The vector has min(3, 5) = 3 elements, the length of the diagonal; columns 4 and 5 have no
  // diagonal cell and must stay 0.
  kit::MatrixR4 a = filled(3, 5, 0.0f);
  put_diag_rv({1.0f, 2.0f, 3.0f}, a);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(a(i, j), i == j ? static_cast<float>(i) : 0.0f);

  // The order of the two calls matters: adding first gives (2 + 1) * 4 = 12 and (2 - 1) * 5 = 5,
  // while multiplying first would give 2 * 4 + 1 = 9 and 2 * 5 - 1 = 9.
  kit::MatrixR4 b = filled(2, 6, 2.0f);
  diagadd_rv(b, {1.0f, -1.0f});
  diagmult_rv(b, {4.0f, 5.0f});
  EXPECT_EQ(b(1, 1), 12.0f) << "(2 + 1) * 4";
  EXPECT_EQ(b(2, 2), 5.0f) << "(2 - 1) * 5";
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 6; ++j)
      if (i != j) {
        EXPECT_EQ(b(i, j), 2.0f) << "off the diagonal at " << i << "," << j;
      }
}

TEST(Diagonals, ReadingTheDiagonalWantsASquareMatrix) {
  // 1e300 lies beyond single precision and 0.1 would lose digits there, so the exact comparisons
  // below show that the values stay double all the way. The two cells off the diagonal are never
  // set, and no check depends on them.
  kit::MatrixR8 d;
  d.allocate(2, 2);
  d(1, 1) = 0.1;
  d(2, 2) = 1e300;
  const kit::ArrayR8 v = get_diag_dv(d);
  ASSERT_EQ(v.length(), 2);
  EXPECT_EQ(v(1), 0.1);
  EXPECT_EQ(v(2), 1e300);
  // A 0x0 matrix counts as square and gives an empty vector, unlike the 0x2 matrix in the size
  // checks further down, which stops the run.
  kit::MatrixR4 z;
  z.allocate(0, 0);
  EXPECT_EQ(get_diag_rv(z).length(), 0);
}

TEST(Diagonals, BlockViewTouchesOnlyItsBlock) {
  kit::MatrixR4 a = filled(4, 4, 9.0f);
  // The view covers rows 2 to 3 and columns 3 to 4, so its own (1,1) is a(2,3). The cells (1,1) to
  // (4,4) of the whole matrix must keep their 9.
  put_diag_r(1.0f, MatrixView<float>::block(a, 2, 3, 3, 4));  // block diagonal: (2,3), (3,4)
  expect_cells(a, {{2, 3}, {3, 4}}, 1.0f, 9.0f, "block");
  const kit::ArrayR4 d = get_diag_rv(ConstMatrixView<float>::block(a, 2, 3, 3, 4));
  ASSERT_EQ(d.length(), 2);
  EXPECT_EQ(d(1), 1.0f);
  EXPECT_EQ(d(2), 1.0f);
}

TEST(Diagonals, SizeChecksStopWithTheirTags) {
  const struct {
    const char* tag;
    // A failed size check ends the process, so each case is kept as a callable and run in a child.
    // The vectors are too short once (3 for a diagonal of 4) and too long twice (3 for a diagonal
    // of 2).
    std::function<void()> body;
  } cases[] = {
      {"put_diag_rv", [] { kit::MatrixR4 a = filled(4, 4, 0.0f); put_diag_rv({1.0f, 2.0f, 3.0f}, a); }},
      {"diagadd_rv", [] { kit::MatrixR4 a = filled(2, 6, 0.0f); diagadd_rv(a, {1.0f, 2.0f, 3.0f}); }},
      {"diagmult_rv", [] { kit::MatrixR4 a = filled(2, 6, 0.0f); diagmult_rv(a, {1.0f, 2.0f, 3.0f}); }},
      {"get_diag_rv", [] { get_diag_rv(filled(3, 4, 0.0f)); }},
      {"get_diag_rv", [] { get_diag_rv(filled(0, 2, 0.0f)); }},
      {"get_diag_dv", [] { kit::MatrixR8 a; a.allocate(2, 1); get_diag_dv(a); }},
  };
  for (const auto& c : cases) {
    const auto r = kvtest::run_child(c.body);
    // The tag line is expected on standard output with no space after the colon, the STOP line on
    // standard error; both are compared whole, so extra output fails too.
    EXPECT_EQ(r.out, std::string(" nrerror: an assert_eq failed with this tag:") + c.tag + "\n") << c.tag;
    EXPECT_EQ(r.err, "STOP program terminated by assert_eq2\n") << c.tag;
    EXPECT_EQ(r.status, 1) << c.tag;
  }
}

std::set<Cell> true_cells(const kit::MatrixL& m) {
  std::set<Cell> s;
  for (int i = 1; i <= m.rows(); ++i)
    for (int j = 1; j <= m.cols(); ++j)
      if (m(i, j)) s.insert({i, j});
  return s;
}

TEST(Triangles, TruePositions) {
  const std::set<Cell> all33 = {{1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}};
  std::set<Cell> all_but_31 = all33;
  all_but_31.erase({3, 1});
  // The expected sets fit one rule each: the lower mask is true where i - j > -extra, the upper
  // where i - j < extra. For upper with extra 2, only (3,1) has i - j = 2 and drops out. A
  // negative extent counts as 0.
  const struct {
    const char* what;
    kit::MatrixL mask;
    int rows, cols;
    std::set<Cell> want;
  } cases[] = {
      {"lower 3x3", lower_triangle(3, 3), 3, 3, {{2, 1}, {3, 1}, {3, 2}}},
      {"lower 3x3 extra 1", lower_triangle(3, 3, 1), 3, 3, {{1, 1}, {2, 1}, {2, 2}, {3, 1}, {3, 2}, {3, 3}}},
      {"lower 3x3 extra -1", lower_triangle(3, 3, -1), 3, 3, {{3, 1}}},
      {"upper 3x3", upper_triangle(3, 3), 3, 3, {{1, 2}, {1, 3}, {2, 3}}},
      {"upper 3x3 extra 2", upper_triangle(3, 3, 2), 3, 3, all_but_31},
      {"upper 2x4", upper_triangle(2, 4), 2, 4, {{1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}}},
      {"lower 2x4", lower_triangle(2, 4), 2, 4, {{2, 1}}},
      {"upper 0x3", upper_triangle(0, 3), 0, 3, {}},
      {"lower 3x0", lower_triangle(3, 0, 5), 3, 0, {}},
      {"upper -2x3", upper_triangle(-2, 3), 0, 3, {}},
      {"lower 3x-2", lower_triangle(3, -2), 3, 0, {}},
  };
  for (const auto& c : cases) {
    // The shape is checked on its own because every empty mask yields the same empty set, whatever
    // its other extent.
    ASSERT_EQ(c.mask.rows(), c.rows) << c.what;
    ASSERT_EQ(c.mask.cols(), c.cols) << c.what;
    EXPECT_EQ(true_cells(c.mask), c.want) << c.what;
  }
}

}  // namespace
