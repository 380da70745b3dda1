// Row merge sort with its own order of equal keys, and the merge of two
// ordered tables.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

#include "support/subprocess.hpp"
#include "util/sorting.hpp"

namespace {

using namespace genericfunctions;

// Column 1: the key; column 2: the original row number; column 3: -10 x key.
kit::MatrixR8 keyed(const std::vector<double>& keys) {
  kit::MatrixR8 m;
  m.allocate(static_cast<int32_t>(keys.size()), 3);
  for (int i = 1; i <= m.rows(); ++i) {
    m(i, 1) = keys[static_cast<size_t>(i - 1)];
    // The row number makes the order of equal keys visible, which the keys alone cannot show.
    m(i, 2) = i;
    m(i, 3) = -10 * m(i, 1);
  }
  return m;
}

std::vector<int> origin(const kit::MatrixR8& m) {
  std::vector<int> r;
  for (int i = 1; i <= m.rows(); ++i) {
    EXPECT_EQ(m(i, 3), -10 * m(i, 1)) << "row " << i << " moved whole";
    r.push_back(static_cast<int>(m(i, 2)));
  }
  return r;
}

TEST(MergeSort, OrderOfRowsAndTies) {
  // Ties within the second run can come out reversed. For (1, 1, 2, 2) the last merge works on
  // rows 1, 2, 4, 3; once rows 1 and 2 are taken, the front reaches row 4 before row 3. A range of
  // one row, or with its end before its start, changes nothing.
  const struct {
    std::vector<double> keys;
    int32_t from, to;
    std::vector<int> rows;
  } cases[] = {
      {{3, 1, 2}, 1, 3, {2, 3, 1}},
      {{1, 1, 2, 2}, 1, 4, {1, 2, 4, 3}},
      {{2, 2, 1, 1}, 1, 4, {3, 4, 1, 2}},
      {{5, 5, 5, 5}, 1, 4, {1, 2, 4, 3}},
      {{9, 3, 2, 1, 0}, 2, 4, {1, 4, 3, 2, 5}},  // rows outside the range stay
      {{3, 2, 1}, 2, 2, {1, 2, 3}},
      {{3, 2, 1}, 3, 1, {1, 2, 3}},
  };
  for (const auto& c : cases) {
    kit::MatrixR8 m = keyed(c.keys);
    mergesort_min(m, c.from, c.to, 1);
    EXPECT_EQ(origin(m), c.rows);
  }
}

// The sort written row by row from its description: halves at the truncated
// single-precision middle, each merge through a work table holding the first
// run and then the second run reversed.
void reference_sort(std::vector<std::vector<double>>& t, int lo, int hi, int col) {
  if (lo >= hi) return;
  // Truncation gives the first half the extra row of an odd range: 1 to 3 splits into 1-2 and 3.
  // Another split would change the order of ties.
  const int m = static_cast<int>(static_cast<float>(lo + hi) / 2.0f);
  reference_sort(t, lo, m, col);
  reference_sort(t, m + 1, hi, col);
  std::vector<std::vector<double>> w;
  for (int i = lo; i <= m; ++i) w.push_back(t[i]);
  // Reversing the second run puts the largest keys of both runs in the middle, so neither run
  // needs an end check.
  for (int i = hi; i > m; --i) w.push_back(t[i]);
  int f = 0, b = static_cast<int>(w.size()) - 1;
  // The strict comparison takes the front row on a tie, which favours the first run. Each step
  // uses up one row, so f and b meet on the last one and do not leave the table.
  for (int k = lo; k <= hi; ++k) t[k] = w[b][col] < w[f][col] ? w[b--] : w[f++];
}

TEST(MergeSort, ManyTiesAgreeWithTheRowWiseMerge) {
  // A fixed seed gives the same keys on every run, and the remainder by 5 leaves just five key
  // values, so ties are plentiful.
  std::mt19937 gen(7);
  for (int n : {2, 3, 17, 100, 257}) {
    std::vector<double> keys;
    for (int i = 0; i < n; ++i) keys.push_back(static_cast<double>(gen() % 5));
    kit::MatrixR8 m = keyed(keys);
    // An empty row at index 0 lets the reference use the same row numbers as the matrix. Its
    // columns still count from 0, hence key column 0 there and 1 for mergesort_min.
    std::vector<std::vector<double>> t(1);  // 1-based rows
    for (int i = 1; i <= n; ++i) t.push_back({m(i, 1), m(i, 2), m(i, 3)});
    reference_sort(t, 1, n, 0);
    mergesort_min(m, 1, n, 1);
    for (int i = 1; i <= n; ++i) ASSERT_EQ(m(i, 2), t[i][1]) << "n " << n << " row " << i;
  }
}

TEST(MergeSort, MergeStepAndMax) {
  kit::MatrixR8 m = keyed({1, 4, 4, 2, 4, 9});
  // The arguments are first row, last row, end of the first run and key column. Key 2 from row 4
  // moves ahead of the 4s; row 5 ties with rows 2 and 3 and follows them; row 6 lies outside the
  // range.
  changepositionms(m, 1, 5, 3, 1);  // runs (1,4,4) and (2,4)
  EXPECT_EQ(origin(m), (std::vector<int>{1, 4, 2, 3, 5, 6}));

  kit::MatrixR8 x = keyed({3, 1, 2});
  mergesort_max(x, 1, 3, 1);
  EXPECT_EQ(origin(x), (std::vector<int>{1, 2, 3}));
}

TEST(MergeSort, KeyColumnOutsideIsAFailedCheck) {
  const kvtest::ChildResult r = kvtest::run_child([] {
    kit::MatrixR8 m = keyed({2, 1});
    // The matrix has 3 columns, so key column 4 must stop the run before any row is ordered by it.
    mergesort_min(m, 1, 2, 4);
  });
  EXPECT_EQ(r.status, 2);
}

// Column 2 marks the table a row comes from: 1 or 2.
kit::MatrixR8 table(const std::vector<double>& keys, double mark) {
  kit::MatrixR8 m;
  m.allocate(static_cast<int32_t>(keys.size()), 2);
  for (int i = 1; i <= m.rows(); ++i) {
    m(i, 1) = keys[static_cast<size_t>(i - 1)];
    m(i, 2) = mark;
  }
  return m;
}

std::vector<std::pair<double, double>> pairs(const kit::MatrixR8& m) {
  std::vector<std::pair<double, double>> r;
  for (int i = 1; i <= m.rows(); ++i) r.emplace_back(m(i, 1), m(i, 2));
  return r;
}

TEST(ConcateneMinSorted, KeepsTheFirstRowsOfTheMergedOrder) {
  using P = std::vector<std::pair<double, double>>;
  kit::MatrixR8 a = table({1, 3, 5, 7}, 1);
  const kit::MatrixR8 b = table({2, 3, 4, 6}, 2);
  // Without an output matrix the merged rows replace the first table, which keeps its row count: 4
  // of the 8 rows remain. At the tie on 3 the row of the first table comes first.
  concateneminsorted(a, b, 1);
  EXPECT_EQ(pairs(a), (P{{1, 1}, {2, 2}, {3, 1}, {3, 2}}));

  kit::MatrixR8 a2 = table({1, 3, 5, 7}, 1);
  kit::MatrixR8 out;
  concateneminsorted(a2, b, 1, &out, 3);
  EXPECT_EQ(pairs(out), (P{{1, 1}, {2, 2}, {3, 1}}));
  // With an output matrix the first table stays as it was, and the count asks for 3 rows.
  EXPECT_EQ(pairs(a2), pairs(table({1, 3, 5, 7}, 1)));

  // One table used up: the other table's rows follow.
  kit::MatrixR8 small = table({1, 2}, 1);
  // The output still has 3 rows from the call before and must grow to 4. The first table ends
  // after two rows, so 5 and 6 come from the second.
  concateneminsorted(small, table({5, 6, 7}, 2), 1, &out, 4);
  EXPECT_EQ(pairs(out), (P{{1, 1}, {2, 1}, {5, 2}, {6, 2}}));
  kit::MatrixR8 big = table({5, 6, 7}, 1);
  concateneminsorted(big, table({1}, 2), 1);
  // The merged order is 1, 5, 6, 7; the first table has 3 rows, so the 7 drops out.
  EXPECT_EQ(pairs(big), (P{{1, 2}, {5, 1}, {6, 1}}));

  const kvtest::ChildResult r = kvtest::run_child([] {
    kit::MatrixR8 s = table({1, 2}, 1);
    kit::MatrixR8 o;
    // The tables hold 2 + 3 = 5 rows together, one fewer than the 6 asked for.
    concateneminsorted(s, table({5, 6, 7}, 2), 1, &o, 6);
  });
  EXPECT_EQ(r.status, 2) << "more rows than both tables hold";
}

}  // namespace
