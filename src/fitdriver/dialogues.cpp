/*
 * Runs three independent question-and-answer dialogues on the console, repeating a question while
 * a number is out of range. The one for the fitted range first checks the curve with usablecurve,
 * then turns each answer from askinrange into a position with nearest, and finally cuts the fitted
 * points out of the whole curve, which it never alters.
 */
#include "fitdriver/dialogues.hpp"

#include <cmath>
#include <string>

#include "driver/errormensagensinterface.hpp"
#include "runtime/ask.hpp"
#include "runtime/console.hpp"
#include "runtime/format.hpp"

namespace cinterface {

void readecranlcparameters(tmodelsimu& in_shelf) {
  in_shelf.max_distance = 0.0;
  // The starting values lie outside the accepted ranges, so each loop below asks at least once.
  int32_t phase = 0;
  double order = 0.0;
  int32_t geometry = -1;
  while (phase < 1 || phase > 4) {
    kit::say("Escolha uma fase liquido Cristalina:");
    kit::out("1 - Isotropic  2 - Smetic  3 - Nematic  4 - Colesteric:");
    kit::out("");
    kit::ask_integer_field(phase, 2, "phase");
  }
  while (order < 0.5 || order > 1.0) {
    kit::out("Escolha o parametro de ordem (0.5 < S < 1.0):");
    kit::ask_real_field(order, 15, 8, "order parameter");
  }
  while (geometry < 120 || geometry > 122) {
    kit::out("Escolha uma geometria: 120 - Cylinder, 121 - Elipsoid or  122 - Cube/Paralelpiped:");
    kit::ask_integer_field(geometry, 3, "geometry");
  }
}

// Value and mask are matched by position, so the mask needs an entry for each value. Changes are
// written straight into the caller's arrays.
void changeparameters(kit::ArrayR8& value, kit::ArrayL& mask, int32_t& change_nvalues) {
  const int32_t count = value.length();
  const float n = static_cast<float>(count);
  kit::say("number  value    fix");
  for (int32_t i = 1; i <= count; ++i) kit::say(i, value(i), mask(i));
  kit::say("How many parameters you want to change or fix(no = 0 or yes values [1 ,", n, "]): ");
  kit::ask_integer(change_nvalues, "number of changes");
  // The caller's count is used up here and ends at 0; an answer of 0 or less changes nothing and
  // is handed back as entered.
  while (change_nvalues > 0) {
    kit::say("Choose the number of parameter to change or fix: ");
    int32_t k = 0;
    kit::ask_integer(k, "parameter number");
    // A refused number does not use up one of the announced changes.
    if (k < 1 || k > count) continue;
    kit::say("The new values is: ");
    kit::ask_real(value(k), "new value");
    kit::say("The param is free (= .true.) or fix (= .false.): ");
    kit::ask_logical(mask(k), "free or fixed");
    --change_nvalues;
  }
}

namespace {

// The position of the abscissa of x_s nearest to v, distances in single
// precision; the first of equal distances wins.
int32_t nearest(const kit::ArrayR8& x_s, kit::ArrayR4& aux, float v) {
  // aux is scratch space, and its length decides how many points are compared, so it must not
  // exceed that of x_s. For abscissae 1, 2, 3 and v = 2.5 the distances are 1.5, 0.5, 0.5, and
  // position 2 is returned.
  for (int32_t i = 1; i <= aux.length(); ++i) aux(i) = std::fabs(v - static_cast<float>(x_s(i)));
  int32_t best = 1;
  for (int32_t i = 2; i <= aux.length(); ++i)
    if (aux(i) < aux(best)) best = i;
  return best;
}

// Both counts must be at least 1 because the dialogue prints the first and last abscissa of each
// curve, and each array must reach its count.
bool usablecurve(const fitdata::tdata& d) {
  if (d.n_data < 1 || d.n_data_s < 1) return false;
  for (const kit::ArrayR8* a : {&d.x, &d.y, &d.std, &d.ymod})
    if (!a->allocated() || a->length() < d.n_data) return false;
  for (const kit::ArrayR8* a : {&d.x_s, &d.y_s, &d.std_s})
    if (!a->allocated() || a->length() < d.n_data_s) return false;
  return true;
}

// The first and last abscissae serve as the limits, which holds only for ascending x_s; the caller
// checks that beforehand.
float askinrange(const kit::ArrayR8& x_s, int32_t n, const char* first, const char* again,
                 std::string_view question) {
  float v = 0.0f;
  kit::say(first);
  kit::ask_real(v, question);
  while (static_cast<double>(v) < x_s(1) || static_cast<double>(v) > x_s(n)) {
    kit::say(again);
    kit::ask_real(v, question);
  }
  return v;
}

}  // namespace

void changefitinterval(fitdata::tdata& data_in) {
  if (!usablecurve(data_in)) {
    errormensagensinterface(5, "data range: empty curve - changeFitInterval");
    return;
  }
  const int32_t ns = data_in.n_data_s;
  // Equal neighbours pass. The order matters because the new range is taken as one run of
  // consecutive positions.
  for (int32_t i = 2; i <= ns; ++i) {
    if (data_in.x_s(i) < data_in.x_s(i - 1)) {
      errormensagensinterface(5, "data range: abscissae not ascending - changeFitInterval");
      return;
    }
  }
  kit::ArrayR4 aux;
  aux.allocate(ns);
  kit::say("Last data range was (", data_in.x(1), " - ", data_in.x(data_in.n_data), ") ");
  kit::say("Would you like to change the data range (", data_in.x_s(1), " - ", data_in.x_s(ns),
           ") to fit (y, no)? ");
  std::string answer;
  kit::ask_word(answer, "data range");
  // The comparison includes the padding to three characters, so "yes" leaves the range as it is.
  if (answer != "y  " && answer != "Y  ") return;
  const float v_ini = askinrange(data_in.x_s, ns, "Choose the INITIAL value: ", "Choose again, the initial value: ",
                                 "initial value");
  const int32_t i_ini = nearest(data_in.x_s, aux, v_ini);
  const float v_end =
      askinrange(data_in.x_s, ns, "Choose the END  value: ", "Choose again, the END value: ", "end value");
  const int32_t i_end = nearest(data_in.x_s, aux, v_end);
  // Both ends are included: positions 3 to 7 give 5 points. An end position before the initial one
  // gives 0 instead of a negative size.
  const int32_t n = i_end - i_ini + 1 > 0 ? i_end - i_ini + 1 : 0;
  data_in.n_data = n;
  // ymod is resized too, though not filled below, because usablecurve expects it to be as long as
  // the fitted data.
  for (kit::ArrayR8* a : {&data_in.x, &data_in.y, &data_in.std, &data_in.ymod}) a->allocate(n);
  // With i_ini = 3, fitted point 1 comes from position 3 of the whole curve. As that curve is
  // kept, a later call can widen the range again.
  for (int32_t i = 1; i <= n; ++i) {
    data_in.x(i) = data_in.x_s(i_ini + i - 1);
    data_in.y(i) = data_in.y_s(i_ini + i - 1);
    data_in.std(i) = data_in.std_s(i_ini + i - 1);
  }
}

}  // namespace cinterface
