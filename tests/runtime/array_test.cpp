// Checked 1-based arrays: layout, allocation state and the run-time checks
// that end the process with exit status 2.
#include <gtest/gtest.h>

#include "runtime/array.hpp"
#include "support/subprocess.hpp"

namespace {

// Checks the array type the other tests build on: storage by columns, indices from 1, zero
// filling, deep copies, and the distinction between unallocated and empty. Invalid accesses end
// the process with status 2, so they are made in child processes whose error output is searched
// for the expected message.
TEST(CheckedArray, ColumnMajorOneBasedAndZeroFilled) {
  kit::MatrixR8 m;
  EXPECT_FALSE(m.allocated());
  m.allocate(2, 3);
  EXPECT_EQ(m.rows(), 2);
  EXPECT_EQ(m.cols(), 3);
  for (int j = 1; j <= 3; ++j)
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(m(i, j), 0.0);
  m(2, 1) = 5.0;
  m(1, 2) = 7.0;
  // With two rows, element (i, j) is at offset (j - 1) * 2 + (i - 1): (2, 1) is at 1 and (1, 2) at
  // 2.
  EXPECT_EQ(m.data()[1], 5.0) << "the first index runs fastest";
  EXPECT_EQ(m.data()[2], 7.0);
  auto r = m.row(2);
  EXPECT_EQ(r.length(), 3);
  EXPECT_EQ(r(1), 5.0);
  auto c = m.col(2);
  EXPECT_EQ(c(1), 7.0);

  kit::Bloc4R4 b;
  // One zero extent makes the size 0, but the array still counts as allocated.
  b.allocate(2, 0, 3, 1);
  EXPECT_TRUE(b.allocated());
  EXPECT_EQ(b.size(), 0);

  kit::ArrayI4 a = kit::ArrayI4::of({3, 4, 5});
  kit::ArrayI4 copy = a;
  copy(1) = 9;
  EXPECT_EQ(a(1), 3) << "copies are deep";
}

TEST(CheckedArray, FailedChecksExitWithStatus2) {
  struct Case {
    const char* what;
    std::function<void()> body;
    // Only a fragment of the error output, since the text also names the source location.
    const char* message;
  } cases[] = {
      {"index above the extent",
       [] {
         kit::ArrayR8 a;
         a.allocate(3);
         a(4) = 1.0;
       },
       "index 4 of dimension 1 outside 1..3"},
      {"index 0",
       [] {
         kit::MatrixI4 m;
         // The message must name dimension 2, the one holding the bad index.
         m.allocate(2, 2);
         (void)m(1, 0);
       },
       "index 0 of dimension 2 outside 1..2"},
      {"unallocated array",
       [] {
         kit::ArrayR4 a;
         (void)a(1);
       },
       "array is not allocated"},
      {"view index",
       [] {
         kit::MatrixR8 m;
         // A view checks against its own length, here the two columns of the row.
         m.allocate(2, 2);
         (void)m.row(1)(3);
       },
       "index 3 of dimension 1 outside 1..2"},
  };
  for (const auto& c : cases) {
    auto r = kvtest::run_child(c.body);
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find("array_test.cpp:"), std::string::npos) << c.what << ": names the caller's line: " << r.err;
  }
}

}  // namespace
