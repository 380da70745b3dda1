#include "util/progress.hpp"

#include <cstdint>
#include <cstdio>
#include <mutex>
#include <string>
#include <string_view>

#include "runtime/console.hpp"
#include "runtime/format.hpp"

namespace genericfunctions {

namespace {

constexpr std::string_view kScale = "0---10---20---30---40---50---60---70---80---90---100";

}  // namespace

void progressbartest(int32_t in_i_step, int32_t in_n_steps) {
  const int32_t i = in_i_step > 0 ? in_i_step : 1;
  const int32_t steps = in_n_steps > 0 ? in_n_steps : 1;
  const int32_t n = (steps % 2 != 0 && steps < INT32_MAX) ? steps + 1 : steps;
  if (i == 1) {
    kit::say("");
    kit::say("Please wait, program is working.");
    kit::say(kScale);
  }
  const int32_t stride = n / 26 + 1;
  // A step beyond the number of steps writes nothing.
  if (i <= steps && i % stride == 0) kit::out_no_advance(" >");
}

void progress_barc(int32_t in_n, int32_t in_equi) {
  const int32_t step = in_n > 0 ? in_n : 1;
  const int32_t n = in_equi > 0 ? in_equi : 1;
  if (step == 1) {
    kit::say(" " + std::string(kScale) + " ");
    kit::say();
  }
  // Fewer than 25 steps would give a stride of 0: a mark at every step then.
  const int32_t stride = n / 25 > 0 ? n / 25 : 1;
  if (step <= n && step % stride == 0) kit::out_no_advance(" >");
}

void progress_bar(int32_t in_n, int32_t in_equi) {
  if (in_n == 1) {
    kit::say(" " + std::string(kScale) + " (%)");
    kit::out_no_advance("  ");
  }
  const int32_t step = in_equi > 0 ? in_n : 1;
  const int32_t n = in_equi > 0 ? in_equi : 1;
  // Fewer than 50 steps would give a stride of 0: a mark at every step then.
  const int32_t stride = in_equi / 50 > 0 ? in_equi / 50 : 1;
  if (step <= n && step % stride == 0) kit::out_no_advance(">");
}

}  // namespace genericfunctions
