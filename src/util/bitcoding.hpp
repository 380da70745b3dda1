#pragma once
// Binary coding of bounded reals, the representation the genetic search
// works on.
//
// A value of [min, max] coded in n digits is an integer level k of
// 0..2^n - 1 standing for min + k (max - min) / (2^n - 1); the digits are
// stored one per element of a real array (0.0 or 1.0), the most significant
// first. The width n comes from a decimal precision p by the width rule, so
// that one step is about 10^-p or finer.
//
// A matrix is coded entry after entry in row order (row 1 columns 1..C, then
// row 2, ...), entry (i, j) taking widths(i, j) digits.
//
// Limits: the powers of two and ten are 32-bit integers, so widths go up to
// 31 digits and precisions from 0 to 9; anything beyond is a failed run-time
// check. An entry whose range is at most one step (width 0) takes no digits
// and decodes to its lower bound, as does an empty digit string.
#include <cstdint>

#include "runtime/array.hpp"

namespace genericfunctions {

// ln 2 rounded to single precision, widened: the unit of the widths.
inline constexpr double kLn2R4 = 0.6931471824645996;

// The widest coded value.
inline constexpr int32_t kMaxCodedDigits = 31;

// Digits needed to code a value of [mn, mx] to p decimals:
// ceiling(ln(10^p (mx - mn)) / ln 2), with 10^p a 32-bit integer and the
// rest in double. A range of at most 10^-p, a reversed, infinite or NaN range
// gives 0 (such an entry takes no digits). p must lie in 0..9.
int32_t bit_width(int32_t p, double mn, double mx);

// value := the level of the digits bin_in (its length is the width, at most
// 31) between value_min and value_max. The digits are weighted as they are,
// without a test for 0 or 1.
void bin2real(kit::View<const double> bin_in, double value_min, double value_max, double& value);
void bin2real(const kit::ArrayR8& bin_in, double value_min, double value_max, double& value);

// bin_out := the digits of the level nearest to value (ties away from zero),
// reallocated with the width of the rule. A value outside the range is not
// clamped: the low digits of its level are kept, carrying the level's sign
// below value_min (-1.0 and -0.0).
void real2bin(double value, double value_min, double value_max, int32_t precision_, kit::ArrayR8& bin_out);

// reals(i) := the value of digits (i - 1) w + 1 .. i w of bin_in, for every
// whole group of w (w >= 1) digits; reals must hold them all.
void bin2realarray(const kit::ArrayR8& bin_in, double value_min, double value_max, int32_t n_bits4value,
                   kit::ArrayR8& reals);

// bin_out((i - 1) w + 1 .. i w) := the first w digits of real_in(i); w may
// not exceed the width of the rule, and bin_out must hold them all.
void real2binarray(const kit::ArrayR8& real_in, double value_min, double value_max, int32_t precision_,
                   int32_t n_bits4value, kit::ArrayR8& bin_out);

// real_matrix_out := the R x C matrix of the widths' shape decoded from
// bin_in with the bounds of each entry.
void bin2realmatrix(kit::View<const double> bin_in, const kit::MatrixR8& rest_min, const kit::MatrixR8& rest_max,
                    const kit::MatrixI4& n_bits4pos_row_col, kit::MatrixR8& real_matrix_out);
void bin2realmatrix(const kit::ArrayR8& bin_in, const kit::MatrixR8& rest_min, const kit::MatrixR8& rest_max,
                    const kit::MatrixI4& n_bits4pos_row_col, kit::MatrixR8& real_matrix_out);

// bin_out := n_bits digits holding every entry of real_matrix_in, each
// coded with its bounds and cut to the first widths(i, j) digits (never more
// than the rule's width).
void realmx2binarray(const kit::MatrixR8& real_matrix_in, const kit::MatrixR8& rest_min,
                     const kit::MatrixR8& rest_max, int32_t precision_, int32_t n_bits,
                     const kit::MatrixI4& n_bits4pos_row_col, kit::ArrayR8& bin_out);

}  // namespace genericfunctions
