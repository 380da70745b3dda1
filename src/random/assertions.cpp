// The fatal stop of the numerical utilities and its assertions: one
// free-format line on standard output, then the stop of the routine.
#include <string>

#include "random/nrutil.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace nrutil {

namespace {

// Prints the tag before stopping, as the stop text names only the routine. Because it does not
// return, the assert_eq functions reach their return statement only with equal sizes.
[[noreturn]] void fail(std::string_view lead, std::string_view string, std::string_view routine) {
  kit::say(lead, string);
  kit::stop(std::string("program terminated by ") + std::string(routine));
}

[[noreturn]] void assertion_failed(std::string_view string, std::string_view routine) {
  fail("nrerror: an assertion failed with this tag:", string, routine);
}

[[noreturn]] void assert_eq_failed(std::string_view string, std::string_view routine) {
  fail("nrerror: an assert_eq failed with this tag:", string, routine);
}

}  // namespace

void nrerror(std::string_view string) { fail("nrerror: ", string, "nrerror"); }

void assert1(bool n1, std::string_view string) {
  if (!n1) assertion_failed(string, "assert1");
}

// Both conditions are evaluated by the caller before the call, so the first cannot guard the
// second as && would.
void assert2(bool n1, bool n2, std::string_view string) {
  if (!(n1 && n2)) assertion_failed(string, "assert2");
}

void assert3(bool n1, bool n2, bool n3, std::string_view string) {
  if (!(n1 && n2 && n3)) assertion_failed(string, "assert3");
}

void assert4(bool n1, bool n2, bool n3, bool n4, std::string_view string) {
  if (!(n1 && n2 && n3 && n4)) assertion_failed(string, "assert4");
}

void assert_v(ConstView<bool> n, std::string_view string) {
  // Stops at the first false element without telling its index; an empty view passes.
  for (int32_t i = 1; i <= n.length(); ++i)
    if (!n.at(i)) assertion_failed(string, "assert_v");
}

// Hands back the agreed size, so a caller can check and take a dimension in one step.
int32_t assert_eq2(int32_t n1, int32_t n2, std::string_view string) {
  if (n1 != n2) assert_eq_failed(string, "assert_eq2");
  return n1;
}

// Comparing neighbours is enough, since equality carries over: 5, 5, 6 passes the first test and
// fails the second.
int32_t assert_eq3(int32_t n1, int32_t n2, int32_t n3, std::string_view string) {
  if (n1 != n2 || n2 != n3) assert_eq_failed(string, "assert_eq3");
  return n1;
}

int32_t assert_eq4(int32_t n1, int32_t n2, int32_t n3, int32_t n4, std::string_view string) {
  if (n1 != n2 || n2 != n3 || n3 != n4) assert_eq_failed(string, "assert_eq4");
  return n1;
}

int32_t assert_eqn(ConstView<int32_t> nn, std::string_view string) {
  // The first element is the reference; without one there is nothing to agree with.
  kit::check(nn.length() >= 1, "assert_eqn: empty size array");
  // A single element is returned without any comparison; otherwise the first mismatch stops the
  // run.
  const int32_t first = nn.at(1);
  for (int32_t i = 2; i <= nn.length(); ++i)
    if (nn.at(i) != first) assert_eq_failed(string, "assert_eqn");
  return first;
}

namespace detail {
// Goes straight to the runtime's memory stop, so it prints no nrerror line and names no routine.
void out_of_memory() { kit::stop_out_of_memory("Memory allocation failed"); }
}  // namespace detail

}  // namespace nrutil
