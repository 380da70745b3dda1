// Swaps: whole values, position by position; extents must agree before
// anything moves (a failed run-time check otherwise); masks select positions.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <cmath>

#include <functional>
#include <string>

#include "random/nrutil.hpp"
#include "support/subprocess.hpp"

namespace {

using namespace nrutil;

// Checks the swap functions for scalars, vectors, matrices and blocks, with and without masks. The
// first tests work in process on values that identify their positions, so a misplaced element
// shows at once. Arguments with different extents end the process, so those calls run in children
// whose messages are compared. The last test shares memory with the child to prove that a rejected
// call has changed nothing.
TEST(Swaps, Scalars) {
  int32_t i = 1, j = -2;
  swap_i(i, j);
  EXPECT_EQ(i, -2);
  EXPECT_EQ(j, 1);
  float x = 1.5f, y = -0.0f;
  swap_r(x, y);
  EXPECT_EQ(x, 0.0f);
  // The comparison above also accepts +0, so the sign is checked separately.
  EXPECT_TRUE(std::signbit(x));
  EXPECT_EQ(y, 1.5f);
  spc a(1, 2), b(3, 4);
  swap_c(a, b);
  EXPECT_EQ(a, spc(3, 4));
  EXPECT_EQ(b, spc(1, 2));
  dpc za(0.1, 0.2), zb(-5, 7);
  swap_z(za, zb);
  EXPECT_EQ(za, dpc(-5, 7));
  EXPECT_EQ(zb, dpc(0.1, 0.2));
  float p = 1.0f, q = 2.0f;
  masked_swap_rs(p, q, false);
  EXPECT_EQ(p, 1.0f);
  EXPECT_EQ(q, 2.0f);
  masked_swap_rs(p, q, true);
  EXPECT_EQ(p, 2.0f);
  EXPECT_EQ(q, 1.0f);
}

// Gives each element the value 10 * i + j, so its digits name its row and column: element (2, 3)
// holds 23. This stays unambiguous while the column number is below 10.
kit::MatrixR4 numbered(int m, int n) {
  kit::MatrixR4 a;
  a.allocate(m, n);
  for (int i = 1; i <= m; ++i)
    for (int j = 1; j <= n; ++j) a(i, j) = static_cast<float>(10 * i + j);
  return a;
}

TEST(Swaps, VectorsRowsColumnsAndMasks) {
  kit::MatrixR4 m = numbered(3, 4);
  // Rows are strided views into column-major storage, so the swap has to step by the stride and
  // leave row 2 alone.
  swap_rv(m.row(1), m.row(3));
  for (int j = 1; j <= 4; ++j) {
    EXPECT_EQ(m(1, j), 30.0f + j);
    EXPECT_EQ(m(2, j), 20.0f + j);
    EXPECT_EQ(m(3, j), 10.0f + j);
  }
  swap_rv(m.col(2), m.col(2));  // the same column twice stays as it is
  // Column 2 reads 32, 22, 12 because rows 1 and 3 were exchanged above. Swapping a view with
  // itself must not lose values.
  EXPECT_EQ(m(1, 2), 32.0f);
  EXPECT_EQ(m(2, 2), 22.0f);
  EXPECT_EQ(m(3, 2), 12.0f);
  // Two empty views agree in length, so this passes the check and does nothing.
  swap_rv(kit::View<float>(), kit::View<float>());

  kit::ArrayR4 a = kit::ArrayR4::of({1, 2, 3});
  kit::ArrayR4 b = kit::ArrayR4::of({7, 8, 9});
  // Positions 1 and 3 are exchanged; position 2 keeps its value on both sides.
  masked_swap_rv(a.view(), b.view(), {true, false, true});
  EXPECT_EQ(a(1), 7.0f);
  EXPECT_EQ(a(2), 2.0f);
  EXPECT_EQ(a(3), 9.0f);
  EXPECT_EQ(b(1), 1.0f);
  EXPECT_EQ(b(2), 8.0f);
  EXPECT_EQ(b(3), 3.0f);

  kit::Array<spc, 1> c = kit::Array<spc, 1>::of({spc(1, -1), spc(2, -2)});
  kit::Array<spc, 1> d = kit::Array<spc, 1>::of({spc(5, 6), spc(7, 8)});
  swap_cv(c.view(), d.view());
  EXPECT_EQ(c(2), spc(7, 8));
  EXPECT_EQ(d(1), spc(1, -1));
  kit::Array<dpc, 1> e = kit::Array<dpc, 1>::of({dpc(1, 2)});
  kit::Array<dpc, 1> f = kit::Array<dpc, 1>::of({dpc(3, 4)});
  swap_zv(e.view(), f.view());
  EXPECT_EQ(e(1), dpc(3, 4));
  EXPECT_EQ(f(1), dpc(1, 2));
}

TEST(Swaps, MatricesAndBlocks) {
  kit::Array<spc, 2> a, b;
  a.allocate(2, 3);
  b.allocate(2, 3);
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 3; ++j) {
      a(i, j) = spc(static_cast<float>(i), static_cast<float>(j));
      b(i, j) = spc(static_cast<float>(-i), static_cast<float>(-j));
    }
  swap_cm(a, b);
  EXPECT_EQ(a(2, 3), spc(-2, -3));
  EXPECT_EQ(b(2, 3), spc(2, 3));

  // Two 2 x 2 blocks of one 2 x 4 matrix exchanged; under a mask only the
  // marked corners move.
  kit::Array<dpc, 2> z;
  z.allocate(2, 4);
  for (int j = 1; j <= 4; ++j) z(1, j) = dpc(j, 0);
  // Columns 1 and 2 trade places with columns 3 and 4 of the same matrix. The first row goes from
  // 1, 2, 3, 4 to 3, 4, 1, 2.
  swap_zm(MatrixView<dpc>::block(z, 1, 2, 1, 2), MatrixView<dpc>::block(z, 1, 2, 3, 4));
  EXPECT_EQ(z(1, 1), dpc(3, 0));
  EXPECT_EQ(z(1, 4), dpc(2, 0));

  kit::MatrixR4 m = numbered(2, 4);
  kit::MatrixL mask;
  // The elements not set below stay false, since allocate clears them.
  mask.allocate(2, 2);
  mask(1, 1) = true;
  mask(2, 2) = true;
  masked_swap_rm(MatrixView<float>::block(m, 1, 2, 1, 2), MatrixView<float>::block(m, 1, 2, 3, 4), mask);
  // Mask element (1, 1) exchanges 11 with 13 and (2, 2) exchanges 22 with 24. The other four
  // values stay in place.
  const float want[2][4] = {{13, 12, 11, 14}, {21, 24, 23, 22}};
  for (int i = 1; i <= 2; ++i)
    for (int j = 1; j <= 4; ++j) EXPECT_EQ(m(i, j), want[i - 1][j - 1]) << i << "," << j;

  kit::Array<dpc, 2> e1, e2;
  // Zero rows with equal column counts are valid arguments.
  e1.allocate(0, 3);
  e2.allocate(0, 3);
  swap_zm(e1, e2);
}

TEST(Swaps, ExtentsThatDifferAreFailedChecks) {
  // what serves both as the label of a case and as the exact text expected after the prefix. It
  // names the function, the two arguments, the first dimension that differs and both extents.
  const struct {
    const char* what;
    std::function<void()> body;
  } cases[] = {
      {"swap_rv: a and b differ in dimension 1 (3 and 4)",
       [] {
         kit::ArrayR4 a = kit::ArrayR4::of({1, 2, 3}), b = kit::ArrayR4::of({1, 2, 3, 4});
         swap_rv(a.view(), b.view());
       }},
      {"swap_zm: a and b differ in dimension 2 (3 and 4)",
       [] {
         kit::Array<dpc, 2> a, b;
         // Neither matrix holds an element, yet the differing column counts must still be
         // rejected.
         a.allocate(0, 3);
         b.allocate(0, 4);
         swap_zm(a, b);
       }},
      {"swap_cm: a and b differ in dimension 1 (2 and 3)",
       [] {
         kit::Array<spc, 2> a, b;
         // Both dimensions differ although each matrix has six elements; dimension 1 is the one
         // reported.
         a.allocate(2, 3);
         b.allocate(3, 2);
         swap_cm(a, b);
       }},
      {"masked_swap_rv: a and b differ in dimension 1 (2 and 3)",
       [] {
         kit::ArrayR4 a = kit::ArrayR4::of({1, 2}), b = kit::ArrayR4::of({1, 2, 3});
         // The mask selects nothing, but the lengths of a and b are compared all the same.
         masked_swap_rv(a.view(), b.view(), {false, false});
       }},
      {"masked_swap_rv: mask and a differ in dimension 1 (2 and 3)",
       [] {
         kit::ArrayR4 a = kit::ArrayR4::of({1, 2, 3}), b = kit::ArrayR4::of({4, 5, 6});
         // a and b agree here, so the check that fails is the one on the mask. The extents are
         // reported with the mask's first.
         masked_swap_rv(a.view(), b.view(), {true, true});
       }},
      {"masked_swap_rm: mask and a differ in dimension 2 (1 and 2)",
       [] {
         kit::MatrixR4 a = numbered(2, 2), b = numbered(2, 2);
         kit::MatrixL mask;
         mask.allocate(2, 1);
         masked_swap_rm(a, b, mask);
       }},
  };
  for (const auto& c : cases) {
    const auto r = kvtest::run_child(c.body);
    EXPECT_EQ(r.status, 2) << c.what;
    // Searches for the message instead of comparing all of the error output, so other text around
    // it does not matter.
    EXPECT_NE(r.err.find(std::string("run-time check failed: ") + c.what + "\n"), std::string::npos)
        << c.what << "\n" << r.err;
  }
}

TEST(Swaps, NothingMovesBeforeTheCheckFails) {
  // The vectors live in memory shared with the child, so what the failing
  // call left behind can be read after the child has ended.
  void* mem = mmap(nullptr, 16 * sizeof(float), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  // mmap reports failure with MAP_FAILED, which is not a null pointer.
  ASSERT_NE(mem, MAP_FAILED);
  float* f = static_cast<float*>(mem);
  const struct {
    const char* what;
    std::function<void()> body;
  } cases[] = {
      {"swap_rv", [f] { swap_rv(kit::View<float>(f, 3), kit::View<float>(f + 8, 4)); }},
      {"masked_swap_rv, a and b",
       [f] { masked_swap_rv(kit::View<float>(f, 3), kit::View<float>(f + 8, 4), {true, true, true}); }},
      {"masked_swap_rv, mask and a",
       [f] { masked_swap_rv(kit::View<float>(f, 3), kit::View<float>(f + 8, 3), {true, true}); }},
  };
  for (const auto& c : cases) {
    // Refilled before each case, so a change left by one cannot be blamed on the next.
    for (int i = 0; i < 16; ++i) f[i] = static_cast<float>(i);
    // The exit status shows that the check was reached; without it, unchanged memory could simply
    // mean the child never made the call.
    const auto r = kvtest::run_child(c.body);
    EXPECT_EQ(r.status, 2) << c.what;
    for (int i = 0; i < 16; ++i) EXPECT_EQ(f[i], static_cast<float>(i)) << c.what << ", element " << i;
  }
  // The loop uses EXPECT rather than ASSERT, so a failed comparison still reaches this release.
  munmap(mem, 16 * sizeof(float));
}

}  // namespace
