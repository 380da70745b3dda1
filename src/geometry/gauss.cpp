/*
 * Builds two-column tables, value in column 1 and weight in column 2 with rows counted from 1, and
 * computes a few sums and statistics. make_normal fills a table its caller has sized, while the
 * tables reached through getdistribution are allocated here with n_points + 1 rows. From two
 * points on, both normal tables end in normalise_weights, so they hold shares and not densities.
 */
#include "geometry/gauss.hpp"

#include "geometry/constants.hpp"
#include "geometry/errormensagensmath.hpp"
#include "geometry/vector.hpp"
#include "runtime/numeric.hpp"

namespace math {

namespace {

// Column 2 of every row divided by its sum, summed in row order.
void normalise_weights(kit::MatrixR8& table) {
  // Covers the whole table, so each row must hold its weight by now, and the sum must not be zero.
  const int32_t rows = table.rows();
  double s = 0.0;
  for (int32_t i = 1; i <= rows; ++i) s = s + table(i, 2);
  for (int32_t i = 1; i <= rows; ++i) table(i, 2) = table(i, 2) / s;
}

}  // namespace

void make_normal(int32_t n_points, double average, double percentage, int32_t n_std, kit::MatrixR8& gaussian) {
  // percentage spans two sigma: average 100 and percentage 10 give sigma 5.
  const double sigma = (percentage / 200.0) * average;
  const double nstd = static_cast<double>(n_std);
  const double step = ((nstd * sigma + average) - (average - nstd * sigma)) / static_cast<double>(n_points);
  // Half a step before the lower end, as the loop adds a step first. Average 100, sigma 5, n_std 3
  // and 30 points give step 1 and start 84.5, so the points are the bin middles 85.5 to 114.5.
  double point = average - (step / 2.0 + nstd * sigma);
  if (n_points < 2) {
    gaussian(1, 1) = average;
    gaussian(1, 2) = 1.0;
  } else if (sigma == 0.0) {
    // No spread: n equal sizes with equal weights (the density would be 0/0).
    for (int32_t i = 1; i <= n_points; ++i) {
      gaussian(i, 1) = average;
      gaussian(i, 2) = 1.0 / static_cast<double>(n_points);
    }
  } else {
    // Cancels in normalise_weights, apart from rounding.
    const double factor = 1.0 / (sigma * kSqrt2Pi);
    for (int32_t i = 1; i <= n_points; ++i) {
      point = point + step;
      const double d = point - average;
      gaussian(i, 1) = point;
      gaussian(i, 2) = exp(-(d * d) / (sigma * sigma + sigma * sigma)) * factor;
    }
  }
  normalise_weights(gaussian);
}

double point_normal(float point, float mean, float percentage) {
  // Formed in single precision, then widened; double arithmetic would change the last digits.
  // Neither percentage nor mean may be zero, since sigma divides below.
  const double sigma = static_cast<double>((percentage / 200.0f) * mean);
  const float df = point - mean;
  const double d2 = static_cast<double>(df * df);
  return exp(-d2 / (sigma * sigma + sigma * sigma)) * (1.0 / (kSqrt2Pi * sigma));
}

void getdistribution(int32_t distr, double x_less, double x_plus, int32_t n_points, kit::MatrixR8& weigth,
                     double average, double std) {
  // Any other code leaves weigth untouched.
  if (distr == 1)
    calculenormaldistr(x_less, x_plus, n_points, average, std, weigth);
  else if (distr == 2)
    calculeuniformdistr(x_less, x_plus, n_points, weigth);
}

namespace {

// Step and start point of the angle tables, then the table allocated with
// n_points + 1 rows.
double start_table(double x_less, double x_plus, int32_t n_points, kit::MatrixR8& table, double& step) {
  // This is the width of the range only where x_less <= 0 <= x_plus. From -10 to 20 with n_points
  // 30 the step is 1 and the start -11, and 31 rows run from -10 to 20.
  step = (fabs(x_less) + fabs(x_plus)) / static_cast<double>(static_cast<float>(n_points));
  allocate_matrix(table, kit::wrap_add(n_points, 1), 2);
  return x_less - step;
}

}  // namespace

void calculenormaldistr(double x_less, double x_plus, int32_t n_points, double average, double std,
                        kit::MatrixR8& gaussian) {
  double step = 0.0;
  double point = start_table(x_less, x_plus, n_points, gaussian, step);
  if (n_points < 2) {
    gaussian(1, 1) = average;
    gaussian(1, 2) = 1.0;
    return;
  }
  // std is taken as given, not as a percentage, and must not be zero.
  const double factor = 1.0 / (std * kSqrt2Pi);
  for (int32_t i = 1; i <= gaussian.rows(); ++i) {
    point = point + step;
    const double d = point - average;
    gaussian(i, 1) = point;
    gaussian(i, 2) = exp(-(d * d) / (std * std + std * std)) * factor;
  }
  normalise_weights(gaussian);
}

void calculeuniformdistr(double x_less, double x_plus, int32_t n_points, kit::MatrixR8& weigth) {
  double step = 0.0;
  double point = start_table(x_less, x_plus, n_points, weigth, step);
  if (n_points < 2) {
    weigth(1, 1) = x_less;
    weigth(1, 2) = 1.0;
    return;
  }
  const double w = static_cast<double>(1.0f / static_cast<float>(n_points));
  for (int32_t i = 1; i <= weigth.rows(); ++i) {
    point = point + step;
    weigth(i, 1) = point;
    weigth(i, 2) = w;
  }
}

double polynomiallegendre(int32_t n, double x) {
  double p_prev = 0.0;
  double p = 1.0;
  for (int32_t m = 0; m < n; ++m) {
    const double odd = static_cast<double>(static_cast<float>(2 * m + 1));
    // Three-term recurrence: n = 2 and x = 0.5 give 0.5, then (3 * 0.5 * 0.5 - 1) / 2 = -0.125.
    // For n <= 0 the loop is skipped and the result is 1.
    const double next = ((odd * x) * p - static_cast<double>(m) * p_prev) / static_cast<double>(m + 1);
    p_prev = p;
    p = next;
  }
  return p;
}

double calculesumprodallarray(const kit::ArrayR8& array_a, const kit::ArrayR8& array_b) {
  // Code 6 reports and goes on, so the sum still runs over both full lengths.
  if (array_a.length() != array_b.length()) errormensagensmath(6, "calculeSumProdAllArray");
  double s = 0.0;
  // Each element meets each of the other array: (1, 2) and (3, 4) give 3 + 4 + 6 + 8 = 21, and the
  // result is its root.
  for (int32_t i = 1; i <= array_a.length(); ++i)
    for (int32_t j = 1; j <= array_b.length(); ++j) s = s + array_b(j) * array_a(i);
  return sqrt(s);
}

double calculesumprodarray(const kit::ArrayR8& array_a, const kit::ArrayR8& array_b) {
  if (array_a.length() != array_b.length()) errormensagensmath(6, "calculeSumProdArray");
  double s = 0.0;
  // Pairs by index only: (1, 2) and (3, 4) give the root of 3 + 8 = 11.
  for (int32_t i = 1; i <= array_a.length(); ++i) s = s + array_b(i) * array_a(i);
  return sqrt(s);
}

void calcule_mean_std_r8(const kit::ArrayR8& a_length_linkers, double& mean, double& std) {
  const int32_t n = a_length_linkers.length();
  double s = 0.0;
  for (int32_t i = 1; i <= n; ++i) s = s + a_length_linkers(i);
  mean = s / static_cast<double>(static_cast<float>(n));
  double v = 0.0;
  for (int32_t i = 1; i <= n; ++i) {
    const double d = mean - a_length_linkers(i);
    v = v + d * d;
  }
  // Divides by n - 1, so it takes at least two values: 2, 4, 6 have mean 4, squares summing to 8,
  // and std 2.
  std = sqrt(v / static_cast<double>(n - 1));
}

void calcule_mean_std_r4(const kit::ArrayR4& a_length_linkers, float& mean, float& std) {
  const int32_t n = a_length_linkers.length();
  float s = 0.0f;
  for (int32_t i = 1; i <= n; ++i) s = s + a_length_linkers(i);
  mean = s / static_cast<float>(n);
  float v = 0.0f;
  for (int32_t i = 1; i <= n; ++i) {
    const float d = mean - a_length_linkers(i);
    v = v + d * d;
  }
  std = sqrtf(v / static_cast<float>(n - 1));
}

}  // namespace math
