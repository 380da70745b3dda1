// Reallocation: new shape, overlap copied, old array released, failures
// through nrerror.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "random/nrutil.hpp"
#include "support/subprocess.hpp"

namespace {

using namespace nrutil;

// Checks that reallocation returns a new array of the requested shape, carries over the elements
// both shapes share, fills the rest with zeros and leaves the source unallocated. Vectors and
// matrices are tested in process. Requests too large to satisfy end the process, so they run in a
// child whose output and exit status are compared.
TEST(Reallocate, VectorsKeepTheOverlap) {
  const struct {
    int32_t n;
    std::vector<int32_t> want;
  } cases[] = {
      {5, {7, 8, 9, 0, 0}},
      {3, {7, 8, 9}},
      {2, {7, 8}},
      {0, {}},
      {-3, {}},
  };
  for (const auto& c : cases) {
    // Built anew for each case, because the call below releases it.
    kit::ArrayI4 p = kit::ArrayI4::of({7, 8, 9});
    const kit::ArrayI4 q = reallocate_iv(p, c.n);
    EXPECT_FALSE(p.allocated()) << "n " << c.n << ": the old array is released";
    ASSERT_TRUE(q.allocated());
    ASSERT_EQ(q.length(), static_cast<int32_t>(c.want.size())) << "n " << c.n;
    for (int32_t i = 1; i <= q.length(); ++i) EXPECT_EQ(q(i), c.want[i - 1]) << "n " << c.n << " i " << i;
  }

  // An unallocated source is accepted: nothing is copied and all four elements are zero.
  kit::ArrayR4 none;
  const kit::ArrayR4 fresh = reallocate_rv(none, 4);
  EXPECT_FALSE(none.allocated());
  ASSERT_EQ(fresh.length(), 4);
  for (int32_t i = 1; i <= 4; ++i) EXPECT_EQ(fresh(i), 0.0f);

  kit::ArrayR4 r = kit::ArrayR4::of({-0.0f, 1.5f});
  const kit::ArrayR4 r3 = reallocate_rv(r, 3);
  // -0.0 == 0.0 holds, so only the sign bit shows that the zero's sign survived.
  EXPECT_TRUE(std::signbit(r3(1))) << "bit patterns are copied";
  EXPECT_EQ(r3(2), 1.5f);

  kit::ArrayC h = kit::ArrayC::of({'a', ' ', 'z'});
  const kit::ArrayC h4 = reallocate_hv(h, 4);
  ASSERT_EQ(h4.length(), 4);
  EXPECT_EQ(std::string(h4.data(), 3), "a z");
  // Added characters are null characters, not blanks.
  EXPECT_EQ(h4(4), '\0');
}

TEST(Reallocate, MatricesKeepLeadingRowsAndColumns) {
  kit::MatrixI4 p;
  p.allocate(2, 5);
  for (int32_t i = 1; i <= 2; ++i)
    for (int32_t j = 1; j <= 5; ++j) p(i, j) = 10 * i + j;

  // Going from 2 to 4 rows moves every column after the first: element (1, 2) goes from offset 2
  // to offset 4. A flat copy of the storage would therefore put values in the wrong places.
  const kit::MatrixI4 taller = reallocate_im(p, 4, 5);
  EXPECT_FALSE(p.allocated());
  ASSERT_EQ(taller.rows(), 4);
  ASSERT_EQ(taller.cols(), 5);
  for (int32_t j = 1; j <= 5; ++j) {
    EXPECT_EQ(taller(1, j), 10 + j);
    EXPECT_EQ(taller(2, j), 20 + j);
    EXPECT_EQ(taller(3, j), 0);
    EXPECT_EQ(taller(4, j), 0);
  }

  // taller is const and the source gets released, so a deep copy is handed over instead.
  kit::MatrixI4 again = taller;
  const kit::MatrixI4 narrower = reallocate_im(again, 1, 3);
  ASSERT_EQ(narrower.rows(), 1);
  ASSERT_EQ(narrower.cols(), 3);
  for (int32_t j = 1; j <= 3; ++j) EXPECT_EQ(narrower(1, j), 10 + j);

  kit::MatrixR4 rm;
  rm.allocate(3, 2);
  rm(3, 2) = 2.5f;
  rm(1, 1) = -1.0f;
  const kit::MatrixR4 rm2 = reallocate_rm(rm, 3, 4);
  EXPECT_EQ(rm2(3, 2), 2.5f);
  EXPECT_EQ(rm2(1, 1), -1.0f);
  EXPECT_EQ(rm2(3, 4), 0.0f);
  kit::MatrixR4 nomatrix;
  // A negative extent counts as zero, even with no source matrix.
  EXPECT_EQ(reallocate_rm(nomatrix, -1, 7).size(), 0);
}

TEST(Reallocate, ImpossibleAllocationStopsThroughNrerror) {
  const struct {
    const char* name;
    std::function<void()> body;
  } cases[] = {
      {"reallocate_rm", [] {
         kit::MatrixR4 m;
         m.allocate(1, 1);
         // About 4.6e18 elements of 4 bytes each, far more than any process can obtain. The case
         // below makes the same request from an unallocated source.
         reallocate_rm(m, 2147483647, 2147483647);
       }},
      {"reallocate_im", [] {
         kit::MatrixI4 m;
         reallocate_im(m, 2147483647, 2147483647);
       }},
  };
  for (const auto& c : cases) {
    const auto r = kvtest::run_child(c.body);
    EXPECT_EQ(r.out, std::string(" nrerror: ") + c.name + ": problem in attempt to allocate memory\n");
    EXPECT_EQ(r.err, "STOP program terminated by nrerror\n");
    // Status 1 marks a stop through nrerror; failed run-time checks end with 2.
    EXPECT_EQ(r.status, 1);
  }
}

}  // namespace
