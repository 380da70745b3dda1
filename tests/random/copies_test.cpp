// Array copies: as much of src as fits, counts of copied and left over.
#include <gtest/gtest.h>

#include <vector>

#include "random/nrutil.hpp"

namespace {

using namespace nrutil;

// The number copied is the smaller of the two lengths, and the rest of the source is reported as
// not copied: 5 into 3 gives 3 and 2, while 3 into 5 gives 3 and 0. Either side may be empty.
TEST(ArrayCopies, CountsAndUntouchedTail) {
  const struct {
    int nsrc, ndest, copied, not_copied;
  } cases[] = {{5, 3, 3, 2}, {3, 5, 3, 0}, {4, 4, 4, 0}, {0, 3, 0, 0}, {3, 0, 0, 3}};
  for (const auto& c : cases) {
    std::vector<float> src(static_cast<size_t>(c.nsrc));
    for (int i = 0; i < c.nsrc; ++i) src[static_cast<size_t>(i)] = static_cast<float>(i + 1);
    // Source values start at 1, so -1 marks the destination elements that the copy must leave
    // alone.
    std::vector<float> dest(static_cast<size_t>(c.ndest), -1.0f);
    int32_t copied = -9, not_copied = -9;
    array_copy_r(ConstView<float>(src.data(), c.nsrc), kit::View<float>(dest.data(), c.ndest), copied, not_copied);
    EXPECT_EQ(copied, c.copied) << c.nsrc << " into " << c.ndest;
    EXPECT_EQ(not_copied, c.not_copied) << c.nsrc << " into " << c.ndest;
    for (int i = 0; i < c.ndest; ++i)
      EXPECT_EQ(dest[static_cast<size_t>(i)], i < c.copied ? i + 1.0f : -1.0f) << c.nsrc << " into " << c.ndest;
  }
}

TEST(ArrayCopies, IntoTheTailOfAVectorAndOtherTypes) {
  kit::ArrayR4 v = kit::ArrayR4::of({1, 2, 3, 4, 5});
  int32_t copied = 0, not_copied = 0;
  // The view starts at the third element and has room for three, so 11.0 is left over and the
  // leading 1 and 2 survive.
  array_copy_r({8.0f, 9.0f, 10.0f, 11.0f}, kit::View<float>(v.data() + 2, 3), copied, not_copied);
  EXPECT_EQ(copied, 3);
  EXPECT_EQ(not_copied, 1);
  const float want[] = {1, 2, 8, 9, 10};
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(v(i), want[i - 1]) << i;

  kit::MatrixI4 m;  // into a matrix row, every third element
  m.allocate(3, 2);
  array_copy_i({7, 8}, m.row(2), copied, not_copied);
  EXPECT_EQ(m(2, 1), 7);
  EXPECT_EQ(m(2, 2), 8);
  // The four elements outside row 2 must still be zero; a copy that ignored the stride would put
  // the 8 into m(3, 1).
  EXPECT_EQ(m(1, 1) + m(3, 1) + m(1, 2) + m(3, 2), 0);

  kit::ArrayR8 d = kit::ArrayR8::of({0.0});
  // The second value has no room in the one-element array, so it is counted as left over and not
  // written.
  array_copy_d({0.1, 0.2}, d.view(), copied, not_copied);
  EXPECT_EQ(d(1), 0.1);
  EXPECT_EQ(copied, 1);
  EXPECT_EQ(not_copied, 1);
}

}  // namespace
