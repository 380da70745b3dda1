/*
 * Converts bounded reals to strings of binary digits and back, for one value, an array or a matrix
 * at a time. The width rule in bit_width fixes how many digits real2bin produces, and the array
 * and matrix encoders keep only the leading ones that their widths ask for. Decoding takes its
 * width from the length of the digit view, so encoder and decoder must be given the same widths.
 */
#include "util/bitcoding.hpp"

#include <cmath>
#include <string>

#include "runtime/numeric.hpp"
#include "runtime/stop.hpp"
#include "util/allocation.hpp"

namespace genericfunctions {

namespace {

// 2^k as a 32-bit integer, k = 0..30.
int32_t pow2(int32_t k) { return static_cast<int32_t>(uint32_t{1} << k); }

// 2^n - 1, n = 0..31, without passing through 2^31.
int32_t top_level(int32_t n) { return static_cast<int32_t>((uint32_t{1} << n) - 1u); }

// The limit comes from the 32-bit powers: 31 digits need weights up to 2^30 and a top level of
// 2^31 - 1, the largest int32_t.
void check_width(int32_t n, const char* who) {
  if (n < 0 || n > kMaxCodedDigits) [[unlikely]]
    kit::check_failed(std::string(who) + ": " + std::to_string(n) + " digits; a coded value holds 0 to 31");
}

}  // namespace

int32_t bit_width(int32_t p, double mn, double mx) {
  kit::check(p >= 0 && p <= 9, "bit width: precision outside 0..9");
  int32_t pow10 = 1;
  for (int32_t k = 0; k < p; ++k) pow10 *= 10;
  const double product = static_cast<double>(pow10) * (mx - mn);
  // At most one step of 10^-p (or a reversed or NaN range): no digits. The
  // logarithm would be 0, negative or undefined.
  if (!(product > 1.0) || !std::isfinite(product)) return 0;
  // The divisor is slightly above ln 2, so a product that is a power of two falls just under its
  // whole quotient and is raised to it: 8 gives 3, not 4.
  const double q = std::log(product) / kLn2R4;
  const int32_t t = kit::real_to_i4(q);
  return static_cast<double>(t) < q ? t + 1 : t;
}

void bin2real(kit::View<const double> bin_in, double value_min, double value_max, double& value) {
  const int32_t n = bin_in.length();
  check_width(n, "bin2real");
  // With no digits the top level is 0, and the division below would be 0 / 0.
  if (n == 0) {
    value = value_min;
    return;
  }
  // The length was checked above: the digits are read through the stride.
  const double* d = bin_in.base();
  const int64_t step = bin_in.stride();
  double v = 0.0;
  // Digits 1, 0, 1 give 4 + 0 + 1 = 5 of top level 7, so with the range 0 to 7 the value is 5.
  for (int32_t i = 1; i <= n; ++i) v = static_cast<double>(pow2(n - i)) * d[step * (i - 1)] + v;
  value = v * (value_max - value_min) / static_cast<double>(top_level(n)) + value_min;
}

namespace {
kit::View<const double> whole(const kit::ArrayR8& a) {
  return kit::View<const double>(a.allocated() ? a.data() : nullptr, a.length());
}
}  // namespace

void bin2real(const kit::ArrayR8& bin_in, double value_min, double value_max, double& value) {
  bin2real(whole(bin_in), value_min, value_max, value);
}

void real2bin(double value, double value_min, double value_max, int32_t precision_, kit::ArrayR8& bin_out) {
  const double r = value_max - value_min;
  const int32_t n = bit_width(precision_, value_min, value_max);
  check_width(n, "real2bin");
  allocater8array(bin_out, n);
  // Leaving here also keeps a zero range out of the division: a width above 0 means value_max
  // exceeds value_min.
  if (n == 0) return;
  const double x = (value - value_min) / r;
  // The level is held as a real: its remainders keep the sign of a level
  // below the range (-1.0 and -0.0), and a level far above it cannot
  // overflow an integer.
  double k = std::round(static_cast<double>(top_level(n)) * x);
  // The lowest digit comes off first, so the array fills from its end: level 5 in 3 digits gives
  // 1, then 0, then 1.
  for (int32_t i = 0; i < n; ++i) {
    bin_out(n - i) = std::fmod(k, 2.0);
    k = std::trunc(k / 2.0);
  }
}

void bin2realarray(const kit::ArrayR8& bin_in, double value_min, double value_max, int32_t n_bits4value,
                   kit::ArrayR8& reals) {
  kit::check(n_bits4value >= 1, "bin2realArray: a width below 1");
  const int32_t w = n_bits4value;
  // Digits after the last whole group are ignored: 10 digits of width 4 give 2 values.
  const int32_t m = bin_in.length() / w;
  for (int32_t i = 1; i <= m; ++i) {
    const kit::View<const double> digits(&bin_in((i - 1) * w + 1), w);
    bin2real(digits, value_min, value_max, reals(i));
  }
}

void real2binarray(const kit::ArrayR8& real_in, double value_min, double value_max, int32_t precision_,
                   int32_t n_bits4value, kit::ArrayR8& bin_out) {
  const int32_t w = n_bits4value;
  kit::ArrayR8 work;
  for (int32_t i = 1; i <= real_in.length(); ++i) {
    real2bin(real_in(i), value_min, value_max, precision_, work);
    kit::check(w <= work.length(), "real2binArray: width wider than the precision's width");
    // Dropping the low digits leaves a coarser level: 1100100 is 100 of 127, its first four digits
    // 12 of 15.
    for (int32_t b = 1; b <= w; ++b) bin_out((i - 1) * w + b) = work(b);
  }
  deallocater8array(work);
}

void bin2realmatrix(kit::View<const double> bin_in, const kit::MatrixR8& rest_min, const kit::MatrixR8& rest_max,
                    const kit::MatrixI4& n_bits4pos_row_col, kit::MatrixR8& real_matrix_out) {
  const int32_t rows = n_bits4pos_row_col.rows();
  const int32_t cols = n_bits4pos_row_col.cols();
  // A matrix of the right shape is refilled in place: decoding a population
  // row by row allocates nothing after the first row.
  if (!real_matrix_out.allocated() || real_matrix_out.rows() != rows || real_matrix_out.cols() != cols) {
    allocatematrix(real_matrix_out, rows, cols);
  }
  int32_t pos = 0;
  for (int32_t i = 1; i <= rows; ++i) {
    for (int32_t j = 1; j <= cols; ++j) {
      const int32_t w = n_bits4pos_row_col(i, j);
      // Checked before pos moves, since a negative width would step back into digits already used.
      check_width(w, "bin2realMatrix");
      kit::check(pos + w <= bin_in.length(), "bin2realMatrix: digit string shorter than the widths");
      const kit::View<const double> digits(bin_in.base() + static_cast<int64_t>(pos) * bin_in.stride(), w,
                                           bin_in.stride());
      bin2real(digits, rest_min(i, j), rest_max(i, j), real_matrix_out(i, j));
      // Widths 3, 0, 2 take digits 1 to 3, none, and 4 to 5; digits beyond the sum are not read.
      pos += w;
    }
  }
}

void bin2realmatrix(const kit::ArrayR8& bin_in, const kit::MatrixR8& rest_min, const kit::MatrixR8& rest_max,
                    const kit::MatrixI4& n_bits4pos_row_col, kit::MatrixR8& real_matrix_out) {
  bin2realmatrix(whole(bin_in), rest_min, rest_max, n_bits4pos_row_col, real_matrix_out);
}

void realmx2binarray(const kit::MatrixR8& real_matrix_in, const kit::MatrixR8& rest_min,
                     const kit::MatrixR8& rest_max, int32_t precision_, int32_t n_bits,
                     const kit::MatrixI4& n_bits4pos_row_col, kit::ArrayR8& bin_out) {
  // n_bits must be at least the sum of the widths, because pos runs on through all the entries.
  allocater8array(bin_out, n_bits);
  kit::ArrayR8 work;
  int32_t pos = 0;
  for (int32_t i = 1; i <= real_matrix_in.rows(); ++i) {
    for (int32_t j = 1; j <= real_matrix_in.cols(); ++j) {
      real2bin(real_matrix_in(i, j), rest_min(i, j), rest_max(i, j), precision_, work);
      const int32_t w = n_bits4pos_row_col(i, j);
      kit::check(w <= work.length(), "realMx2BinArray: width wider than the precision's width");
      for (int32_t b = 1; b <= w; ++b) bin_out(pos + b) = work(b);
      pos += w;
    }
  }
  deallocater8array(work);
}

}  // namespace genericfunctions
