// Row and column slices, copies into the caller's matrix, exact searches and
// the block join.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/subprocess.hpp"
#include "util/slicing.hpp"

namespace {

using namespace genericfunctions;

// 3 x 4 matrix with element (i, j) = 10 i + j.
kit::MatrixR8 m34() {
  kit::MatrixR8 m;
  m.allocate(3, 4);
  // The value names its place: 23 can come only from row 2, column 3, so a wrong index shows in
  // the failure message.
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 4; ++j) m(i, j) = 10.0 * i + j;
  return m;
}

std::vector<double> values(const kit::ArrayR8& a) {
  std::vector<double> v;
  for (int i = 1; i <= a.length(); ++i) v.push_back(a(i));
  return v;
}

TEST(Slicing, RowSliceRanges) {
  const kit::MatrixR8 m = m34();
  const struct {
    std::optional<int32_t> from, to;
    std::vector<double> expected;
  } cases[] = {
      {std::nullopt, std::nullopt, {21, 22, 23, 24}},
      {2, 3, {22, 23}},
      {2, std::nullopt, {21, 22, 23, 24}},  // one bound alone counts as none
      {std::nullopt, 2, {21, 22, 23, 24}},
      {3, 2, {}},                           // last below first: allocated, empty
  };
  for (const auto& c : cases) {
    const kit::ArrayR8 a = mt2ar_r8(m, 2, c.from, c.to);
    // An empty slice must still be allocated; comparing the values alone could not tell it from an
    // unallocated array.
    EXPECT_TRUE(a.allocated());
    EXPECT_EQ(values(a), c.expected);
  }
}

TEST(Slicing, OtherElementTypesAndColumns) {
  kit::MatrixC mc;
  mc.allocate(2, 3);
  const char* rows[] = {"abc", "xyz"};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) mc(i, j) = rows[i - 1][j - 1];
  const kit::ArrayC ch = mt2ar_ch(mc, 2, 2, 3);
  ASSERT_EQ(ch.length(), 2);
  EXPECT_EQ(ch(1), 'y');
  EXPECT_EQ(ch(2), 'z');

  const kit::MatrixR8 m = m34();
  // Here the second argument is a column and the bounds are rows, the reverse of mt2ar_r8: column
  // 3, rows 2 to 3.
  EXPECT_EQ(values(mt2arline_r8(m, 3, 2, 3)), (std::vector<double>{23, 33}));
  EXPECT_EQ(values(mt2arline_r8(m, 1)), (std::vector<double>{11, 21, 31}));

  kit::ArrayR8 a;
  // The target takes the size of the source: 3 elements for a column, then 4 for a row in the same
  // array.
  copycolarray(m, a, 4);
  EXPECT_EQ(values(a), (std::vector<double>{14, 24, 34}));
  copyrow2array(m, a, 3);
  EXPECT_EQ(values(a), (std::vector<double>{31, 32, 33, 34}));

  kit::MatrixR8 two;
  // The two arrays become columns 1 and 2, so (3, 2) is the last element of the second array.
  copy2arrayinmatrix(two, kit::ArrayR8::of({1, 2, 3}), kit::ArrayR8::of({4, 5, 6}));
  ASSERT_EQ(two.rows(), 3);
  ASSERT_EQ(two.cols(), 2);
  EXPECT_EQ(two(3, 1), 3.0);
  EXPECT_EQ(two(3, 2), 6.0);
  // Empty input reshapes the 3 x 2 matrix to 0 rows but keeps both columns and stays allocated.
  copy2arrayinmatrix(two, kit::ArrayR8::of({}), kit::ArrayR8::of({}));
  EXPECT_TRUE(two.allocated());
  EXPECT_EQ(two.rows(), 0);
  EXPECT_EQ(two.cols(), 2);
}

TEST(Slicing, RowViewReadsWithoutCopy) {
  const kit::MatrixR8 m = m34();
  // The view refers to the elements of m, so m has to stay alive and keep its storage while the
  // view is used.
  const kit::View<const double> v = row_view_r8(m, 3);
  ASSERT_EQ(v.length(), 4);
  EXPECT_EQ(v(1), 31.0);
  EXPECT_EQ(v(4), 34.0);
}

TEST(Slicing, CopiesIntoMatrixTouchOnlyTheRange) {
  kit::MatrixR8 m;
  m.allocate(4, 2);
  m.fill(-1.0);
  // Arguments after the matrix are the column, then the first and last row. Source and target
  // share the index: row 2 receives element 2, not the first element of the array.
  ar2mtcol_r8(kit::ArrayR8::of({1, 2, 3, 4}), m, 2, 2, 3);
  EXPECT_EQ(m(1, 2), -1.0);
  EXPECT_EQ(m(2, 2), 2.0);
  EXPECT_EQ(m(3, 2), 3.0);
  EXPECT_EQ(m(4, 2), -1.0);
  EXPECT_EQ(m(2, 1), -1.0);

  kit::MatrixR8 r;
  r.allocate(2, 5);
  r.fill(-1.0);
  // A single bound takes effect here, unlike in mt2ar_r8. With no first index the copy starts at
  // 1; with no last index, as in the next call, it runs to the end of the array, so columns 3 and
  // 4 are written and 5 keeps -1.
  copyar2mtrow_r8(r, kit::ArrayR8::of({1, 2, 3, 4}), int64_t{1}, std::nullopt, 2);
  EXPECT_EQ(values(mt2ar_r8(r, 1)), (std::vector<double>{1, 2, -1, -1, -1}));
  copyar2mtrow_r8(r, kit::ArrayR8::of({1, 2, 3, 4}), int64_t{2}, 3);
  EXPECT_EQ(values(mt2ar_r8(r, 2)), (std::vector<double>{-1, -1, 3, 4, -1}));

  kit::ArrayC c;
  c.allocate(4);
  copychar2array("ATCG", 3, c);
  EXPECT_EQ(c(1), 'A');
  EXPECT_EQ(c(3), 'C');
  // Three characters were asked for, so the G is not copied and the fourth element keeps its zero
  // from the allocation.
  EXPECT_EQ(c(4), '\0');
}

TEST(Slicing, ExactSearches) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The first match wins and positions count from 1, which leaves 0 free to mean not found.
  EXPECT_EQ(compare_value2array_get_pos(2.0, kit::ArrayR8::of({1, 2, 2})), 2);
  EXPECT_EQ(compare_value2array_get_pos(5.0, kit::ArrayR8::of({1, 2, 2})), 0);
  // Despite the similar name, the _r8 form returns the first position that differs from the value:
  // 2 for (1, 2, 2), and 0 when no element differs.
  EXPECT_EQ(compare_value2array_get_pos_r8(1.0, kit::ArrayR8::of({1, 2, 2})), 2);
  EXPECT_EQ(compare_value2array_get_pos_r8(1.0, kit::ArrayR8::of({1, 1})), 0);
  // True means that some element differs from the value, so an empty array gives false.
  EXPECT_FALSE(compare_value2array(1.0, kit::ArrayR8::of({1, 1})));
  EXPECT_TRUE(compare_value2array(1.0, kit::ArrayR8::of({1, 3})));
  EXPECT_FALSE(compare_value2array(1.0, kit::ArrayR8::of({})));
  // The comparison covers the length of the first array; the extra 9 in the second is not looked
  // at.
  EXPECT_TRUE(compare_array(kit::ArrayR8::of({1, 2}), kit::ArrayR8::of({1, 2, 9})));
  EXPECT_FALSE(compare_array(kit::ArrayR8::of({1, 3}), kit::ArrayR8::of({1, 2, 9})));
  EXPECT_TRUE(compare_array(kit::ArrayR8::of({}), kit::ArrayR8::of({})));
  EXPECT_FALSE(compare_array(kit::ArrayR8::of({nan}), kit::ArrayR8::of({nan})));

  kit::MatrixR8 m = m34();
  // Column 2 holds 12, 22, 32, so the match is row 3.
  EXPECT_EQ(compare_value2matrix_col_get_pos_r8(32.0, m, 2), 3);
  EXPECT_EQ(compare_value2matrix_col_get_pos_r8(32.0, m, 1), 0);

  // Starts as true so that the false below must come from the call.
  bool equal = true;
  searchnumberinarray(kit::ArrayR8::of({1.0, nan}), nan, equal);
  EXPECT_FALSE(equal) << "a NaN is never found";
  searchnumberinarray(kit::ArrayR8::of({1.0, -0.0}), 0.0, equal);
  EXPECT_TRUE(equal) << "0.0 equals -0.0";
  searchnumberinarray(kit::ArrayR8::of({}), 0.0, equal);
  EXPECT_FALSE(equal);
  EXPECT_EQ(compare_value2array_get_pos(nan, kit::ArrayR8::of({nan})), 0);
  // NaN compares unequal to itself, so the search for a difference stops at element 1 while the
  // search for a match above finds nothing.
  EXPECT_EQ(compare_value2array_get_pos_r8(nan, kit::ArrayR8::of({nan})), 1);
}

TEST(Slicing, CountLettersOfA150CharacterText) {
  std::string text = "xAyAzA";
  text.resize(150, ' ');
  int32_t n = -1;
  contcharinarr(text, 'A', n);
  // The 6 visible characters hold three A's. The next call gives 150 - 6 = 144, not 147, so the
  // count starts afresh on each call.
  EXPECT_EQ(n, 3);
  contcharinarr(text, ' ', n);
  EXPECT_EQ(n, 144) << "trailing blanks count";
}

TEST(Slicing, JoinIsBlockDiagonal) {
  const kit::MatrixR8 m = m34();
  // rows 2-3, cols 1-2 of m, and row 1, cols 4-4 of m
  const kit::MatrixR8 j = join2matrix(m, 2, 1, 3, 2, m, 1, 4, 1, 4);
  // The result adds up the block sizes: 2 + 1 rows and 2 + 1 columns. The second block starts
  // below and to the right of the first, and the two remaining corners are zero.
  ASSERT_EQ(j.rows(), 3);
  ASSERT_EQ(j.cols(), 3);
  const double expected[3][3] = {{21, 22, 0}, {31, 32, 0}, {0, 0, 14}};
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 3; ++c) EXPECT_EQ(j(r, c), expected[r - 1][c - 1]) << r << "," << c;
}

TEST(Slicing, IndexOutsideTheMatrixIsAFailedCheck) {
  // Each body steps outside the 3 x 4 matrix once: row 4, columns up to 5, row 0, five values for
  // a row of four, and column 5.
  const std::function<void()> bodies[] = {
      [] { (void)mt2ar_r8(m34(), 4); },
      [] { (void)mt2ar_r8(m34(), 1, 3, 5); },
      [] { (void)row_view_r8(m34(), 0); },
      [] {
        kit::MatrixR8 m = m34();
        copyar2mtrow_r8(m, kit::ArrayR8::of({1, 2, 3, 4, 5}), int64_t{1});
      },
      [] { (void)compare_value2matrix_col_get_pos_r8(1.0, m34(), 5); },
  };
  for (const auto& body : bodies) {
    const kvtest::ChildResult r = kvtest::run_child(body);
    EXPECT_EQ(r.status, 2) << r.err;
    // The message must name the slicing code, so that a failed check from elsewhere does not pass
    // for the expected one.
    EXPECT_NE(r.err.find("slicing"), std::string::npos) << r.err;
  }
}

}  // namespace
