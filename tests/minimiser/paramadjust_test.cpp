// The parameter-adjustment record: bit widths, the per-bit mask, storing and
// handing out matrices, and the members no fit calls.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "minimiser/annealing.hpp"
#include "minimiser/paramadjust.hpp"
#include "minimiser/support.hpp"
#include "runtime/format.hpp"
#include "runtime/reporter.hpp"
#include "support/reporter_cases.hpp"
#include "support/subprocess.hpp"

namespace {

using namespace nrecipes01;
using genericfunctions::bit_width;
using mintest::lmatrix;
using mintest::matrix;

// The automatic bounds: +-90 and +-11 degrees through the single-precision
// conversion, and +-10 angstrom.
constexpr double k90 = 1.5707963705062866;
constexpr double k11 = 0.19198623299598694;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// A record of `rows` edges with the automatic bounds and the mask row
// T F F F.
tparamadjust automatic_bounds(int32_t rows, int32_t precision) {
  // Matrices here are indexed from 1, and the loop fills every column of both bounds, so no zero
  // survives in a row.
  kit::MatrixR8 lo = matrix(rows, 4, 0.0), hi = matrix(rows, 4, 0.0);
  kit::MatrixL mask = lmatrix(rows, 4, false);
  for (int32_t i = 1; i <= rows; ++i) {
    lo(i, 1) = -k90, hi(i, 1) = k90;
    lo(i, 2) = lo(i, 3) = -k11, hi(i, 2) = hi(i, 3) = k11;
    lo(i, 4) = -10.0, hi(i, 4) = 10.0;
    mask(i, 1) = true;
  }
  // The one matrix of 0.5 serves as both the lower and the upper temperatures, which the copy test
  // below relies on. The last argument, the reference matrix, goes by address because it may be
  // left out.
  const kit::MatrixR8 t = matrix(rows, 4, 0.5), p = matrix(rows, 4, 0.0);
  tparamadjust r;
  initparamadjust(r, mask, lo, hi, precision, t, t, p, &p);
  return r;
}

// The widths follow log2(range * 10^p) rounded up. For +-90 degrees at 6 digits the range is about
// 3141593 steps, log2 is 21.6 and the width 22. A range of 8 still fits 3 bits while 9 needs 4.
// Ranges of one step or less, reversed bounds and NaN give 0 rather than a negative or undefined
// width.
TEST(WidthRule, TableOfRanges) {
  const struct {
    const char* what;
    int32_t p;
    double mn, mx;
    int32_t width;
  } cases[] = {
      {"first angle, +-90 degrees", 6, -k90, k90, 22},
      {"second angle, +-11 degrees", 6, -k11, k11, 19},
      {"length, +-10", 6, -10.0, 10.0, 25},
      {"range 8 at precision 0: quotient just below 3", 0, 0.0, 8.0, 3},
      {"range 7", 0, 0.0, 7.0, 3},
      {"range 9", 0, 0.0, 9.0, 4},
      {"range 1: one step", 0, 2.0, 3.0, 0},
      {"equal bounds", 6, 5.0, 5.0, 0},
      {"reversed bounds", 6, 1.0, -1.0, 0},
      {"NaN bound", 6, kNaN, 1.0, 0},
      {"range below one step", 3, 0.0, 0.0005, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(bit_width(c.p, c.mn, c.mx), c.width) << c.what;
}

TEST(Record, WidthsAndPerBitMask) {
  const tparamadjust two = automatic_bounds(2, 6);
  EXPECT_EQ(two.n_params, 2);
  EXPECT_EQ(two.n_dim, 4);
  // One row takes 22 + 19 + 19 + 25 = 85 bits, so two rows take 170 and the twelve rows further
  // down 1020.
  EXPECT_EQ(two.n_bits_total, 170);
  ASSERT_EQ(two.mask_bin.length(), 170);
  for (int32_t b = 1; b <= 170; ++b) {
    const int32_t in_row = (b - 1) % 85;  // 22 bits of the free angle, then 63 fixed ones
    // A parameter's mask entry is repeated for each of its bits, row after row. With T F F F, bits
    // 1 to 22 and 86 to 107 are true.
    EXPECT_EQ(two.mask_bin(b), in_row < 22) << "bit " << b;
  }
  EXPECT_EQ(automatic_bounds(12, 6).n_bits_total, 1020);

  // Degenerate bounds take no bits and never write past mask_bin.
  kit::MatrixR8 lo = matrix(1, 4, 0.0), hi = matrix(1, 4, 0.0);
  // Column 1 keeps equal bounds of 0, so the four columns cover equal, reversed, NaN and usable
  // bounds in one row. The mask is all true, so a width of 0 comes from the bounds and not from a
  // fixed parameter.
  lo(1, 2) = 1.0;  // reversed
  hi(1, 3) = kNaN;
  hi(1, 4) = 10.0;
  const kit::MatrixR8 z = matrix(1, 4, 0.0);
  tparamadjust r;
  initparamadjust(r, lmatrix(1, 4, true), lo, hi, 6, z, z, z);
  EXPECT_EQ(r.n_bits4pos_param_dim(1, 1), 0);
  EXPECT_EQ(r.n_bits4pos_param_dim(1, 2), 0);
  EXPECT_EQ(r.n_bits4pos_param_dim(1, 3), 0);
  // The range 10 at 6 digits is 10^7 steps, whose log2 is 23.3, hence 24 bits; the other three
  // columns add nothing to the total.
  EXPECT_EQ(r.n_bits4pos_param_dim(1, 4), 24);
  EXPECT_EQ(r.n_bits_total, 24);
  EXPECT_TRUE(r.params_ref_0_r8.allocated()) << "shaped even without a reference matrix";

  // A record without rows is valid: the counts are 0, mask_bin has length 0 and the list stays a
  // null pointer.
  tparamadjust empty;
  const kit::MatrixR8 none = matrix(0, 4, 0.0);
  initparamadjust(empty, lmatrix(0, 4, true), none, none, 6, none, none, none, &none);
  EXPECT_EQ(empty.n_params, 0);
  EXPECT_EQ(empty.n_bits_total, 0);
  EXPECT_EQ(empty.mask_bin.length(), 0);
  EXPECT_EQ(empty.list_param, nullptr);
  EXPECT_EQ(empty.n_list, 0);
}

TEST(Record, PrecisionOutsideNineIsReportedOnceAndSixUsed) {
  // Every stage of a fit sets its record up from the same file: the report
  // stands once and says which count is used.
  const auto res = kvtest::run_child([] {
    // All three set-ups run in one child process, because the report is given once per process and
    // its output has to be captured whole.
    for (int stage = 0; stage < 3; ++stage) {
      const tparamadjust r = automatic_bounds(1, 12);
      // The 85 bits show that the replacement 6 also drives the widths, not just the stored
      // precision.
      kit::say(std::to_string(r.precision_) + " " + std::to_string(r.n_bits_total));
    }
  });
  EXPECT_EQ(res.status, 0);
  EXPECT_EQ(res.out, kvtest::join_lines({kvtest::rule70(), " ",
                                         " *** ERROR: variable definition. *** Name: "
                                         "precision: 12 lies outside the 0 to 9 digits a fitted value holds; 6 is "
                                         "used",
                                         " ", kvtest::rule70(), " 6 85", " 6 85", " 6 85"}));
}

TEST(Record, StoredAndHandedOutMatricesAreCopies) {
  tparamadjust r = automatic_bounds(2, 6);
  kit::MatrixR8 given = matrix(2, 4, 1.5);
  // Mode 0 stores the matrix as given. The caller's matrix is changed afterwards to show that the
  // record does not share its storage.
  insertparamadjustr8(r, given, 0);
  given(1, 1) = 9.0;
  EXPECT_EQ(r.params_ref_r8(1, 1), 1.5);

  r.params_ref_0_r8.fill(0.25);
  // Mode 1 adds the reference matrix to the given one: 1.0 + 0.25 = 1.25.
  insertparamadjustr8(r, matrix(2, 4, 1.0), 1);
  EXPECT_EQ(r.params_ref_r8(2, 4), 1.25);

  kit::MatrixR8 out, tmin, tmax;
  getparmr8paramadjust(r, out);
  getparmr8temp(r, tmin, tmax);
  // Writing to all three results at once checks that none of them is a view into the record. The
  // temperatures must still read the 0.5 set by automatic_bounds.
  out(1, 1) = tmin(1, 1) = tmax(1, 1) = -7.0;
  EXPECT_EQ(r.params_ref_r8(1, 1), 1.25);
  EXPECT_EQ(r.temp_min(1, 1), 0.5);
  EXPECT_EQ(r.temp_max(1, 1), 0.5);
  EXPECT_EQ(out.rows(), 2);
  EXPECT_EQ(tmax.cols(), 4);

  // The failed check ends the process, so it has to happen in a child.
  const auto res = kvtest::run_child([] {
    tparamadjust q = automatic_bounds(1, 6);
    insertparamadjustr8(q, matrix(1, 4, 0.0), 2);
  });
  EXPECT_EQ(res.status, 2) << "an unknown mode is a failed run-time check";
}

TEST(Record, MembersWithoutARoad) {
  // initrandparams: six matrices of rows x 4 deviates each; the sixth stays.
  tparamadjust r = automatic_bounds(2, 6);
  // Bounds of -2 and 2 make the range 4, so a deviate d becomes -2 + 4 d, which is exact for the
  // deviates used here.
  for (int32_t i = 1; i <= 2; ++i)
    for (int32_t j = 1; j <= 4; ++j) r.rest_min(i, j) = -2.0, r.rest_max(i, j) = 2.0;
  mintest::Deviates dev;
  // Each matrix takes 2 * 4 = 8 deviates, so the first five use up 40 and the sixth gets the
  // 0.75s. A result of 1.0 therefore proves that the last matrix is the one kept; 0.5 would have
  // given 0.0.
  for (int k = 0; k < 48; ++k) dev.script.push_back(k < 40 ? 0.5f : 0.75f);
  dev.rest = 0.125f;
  initrandparams(r, 6, nullptr, dev.source());
  EXPECT_EQ(dev.drawn, 48);
  for (int32_t i = 1; i <= 2; ++i)
    for (int32_t j = 1; j <= 4; ++j) EXPECT_EQ(r.params_ref_r8(i, j), 1.0) << "-2 + 0.75 * 4, masked or not";

  kit::ArrayI4 three = kit::ArrayI4::of({7, 8, 9});
  // The count already stands at 48 here; setting it again makes the base of the next sum plain.
  // The script is used up by now, so further draws give dev.rest.
  dev.drawn = 48;
  // With iindexs present its length sets the number of matrices and the count argument is not
  // used: 3 * 8 = 24 draws despite the 0.
  initrandparams(r, 0, &three, dev.source());
  EXPECT_EQ(dev.drawn, 48 + 24) << "one matrix per element of iindexs";
  EXPECT_EQ(r.params_ref_r8(2, 3), -1.5);  // -2 + 0.125 * 4

  // An allocated array of length 0 differs from a null pointer: it still overrides the count, here
  // 5, so nothing is drawn.
  kit::ArrayI4 none;
  none.allocate(0);
  initrandparams(r, 5, &none, dev.source());
  EXPECT_EQ(dev.drawn, 72) << "an allocated empty iindexs draws nothing";

  // A count of 0 without iindexs leaves no number of matrices to draw, which ends the run with
  // status 1.
  const auto stop = kvtest::run_child([] {
    tparamadjust q = automatic_bounds(1, 6);
    initrandparams(q, 0);
  });
  EXPECT_EQ(stop.out, kvtest::join_lines({kvtest::rule70(), " ",
                                          " ******* ERROR: variable definition. *** Name: POPULATION - initRandParams ",
                                          " "}));
  EXPECT_EQ(stop.err, "STOP -------------- ERROR: bad variable definition. ---------------------\n");
  EXPECT_EQ(stop.status, 1);

  kit::MatrixR8 temp = matrix(2, 4, 0.0);
  // The result scales with the width of the bounds, here 20: without a factor it is ten times
  // that, 200, and with 0.5 it is 10.
  genericfunctions::makematrixtemprest(temp, matrix(2, 4, -10.0), matrix(2, 4, 10.0));
  EXPECT_EQ(temp(2, 4), 200.0);
  genericfunctions::makematrixtemprest(temp, matrix(2, 4, -10.0), matrix(2, 4, 10.0), 0.5f);
  EXPECT_EQ(temp(1, 1), 10.0);

  int32_t rows = -1, cols = -1;
  infoparamadjust(r, rows, cols);
  EXPECT_EQ(rows, 2);
  EXPECT_EQ(cols, 4);

  // restartnewparamtemp on the automatic temperatures m = 10 and M = 100
  // degrees: column 1 gets 2.5 M and m / 2, the others m and m / 10.
  tparamadjust a = mintest::automatic_record(2, 10);
  // Both values are read before the restart, which overwrites the temperatures they come from.
  const double m = a.temp_min(1, 1), big = a.temp_max(1, 1);
  // The mask, step and kind are set to values the restart must replace, so that the checks below
  // cannot pass on what the record held before.
  a.mask.fill(true);
  a.step_auto = 6;
  a.kind_auto = 0;
  restartnewparamtemp(a);
  EXPECT_EQ(a.step_auto, 1);
  EXPECT_EQ(a.kind_auto, 1);
  for (int32_t i = 1; i <= 2; ++i) {
    // In degrees, column 1 goes from 10 and 100 to 5 and 250, and the other columns to 1 and 10.
    EXPECT_EQ(a.temp_max(i, 1), 2.5 * big);
    EXPECT_EQ(a.temp_min(i, 1), m / 2.0);
    for (int32_t j = 2; j <= 4; ++j) {
      EXPECT_EQ(a.temp_max(i, j), m);
      EXPECT_EQ(a.temp_min(i, j), m / 10.0);
    }
    EXPECT_TRUE(a.mask(i, 1));
    EXPECT_FALSE(a.mask(i, 2) || a.mask(i, 3) || a.mask(i, 4));
  }

  // Deleting releases the arrays but leaves the scalars. The record can then be set up again, here
  // with three rows instead of two.
  deleteparamadjust(a);
  EXPECT_FALSE(a.mask.allocated() || a.mask_bin.allocated() || a.n_bits4pos_param_dim.allocated() ||
               a.rest_min.allocated() || a.rest_max.allocated() || a.params_ref_r8.allocated() ||
               a.params_ref_0_r8.allocated() || a.temp_min.allocated() || a.temp_max.allocated());
  EXPECT_EQ(a.list_param, nullptr);
  EXPECT_EQ(a.step_auto, 1) << "scalars stay";
  const kit::MatrixR8 z = matrix(3, 4, 0.0);
  initparamadjust(a, lmatrix(3, 4, false), z, z, 6, z, z, z, &z);
  EXPECT_EQ(a.n_params, 3);
}

TEST(Record, ModuleReporter) {
  const std::string R = kvtest::rule70(), E = " ";
  // The contact text is taken from the runtime, so a change there does not break this table.
  const std::string mail = " *** ERROR: please send a email to " + kit::contact() + ".";
  // Each case gives a label, the code, its argument, the expected output lines, the error stream
  // and the exit status. Codes 2 to 4 stop the run and leave out the closing rule; the others
  // print it and go on. 0 and 9 stand for codes without a message of their own.
  kvtest::expect_reports(
      nrecipes01::errormensagens,
      {
          {"1 goes on", 1, "table.dat", {R, E, " *** ERROR: File, table.dat, with problems to be read.", E, R}, "", 0},
          {"2 stops", 2, "x", {R, E, " ******* ERROR: allocation memory. *** Function: x", E},
           "STOP -------------- ERROR: allocation memory. ---------------------\n", 1},
          {"3 stops", 3, "x", {R, E, " ******* ERROR: deallocation memory. *** Function: x", E},
           "STOP -------------- ERROR: deallocation memory. ---------------------\n", 1},
          {"4 stops", 4, "x", {R, E, " ******* ERROR: variable definition. *** Name: x", E},
           "STOP -------------- ERROR: bad variable definition. ---------------------\n", 1},
          {"5 goes on", 5, "x", {R, E, " *** ERROR: variable definition. *** Name: x", E, R}, "", 0},
          {"0 writes the contact line", 0, "x", {R, E, mail, E, R}, "", 0},
          {"9 writes the contact line", 9, "x", {R, E, mail, E, R}, "", 0},
      });
}

}  // namespace
