/*
 * Turns a clock reading into seed numbers and keeps the process-wide random generator. A scalar
 * seed routine reads time and date through the replaceable clock, then hands them to its chain
 * function, where shared integer steps feed a tail computed in that routine's own type. The
 * generator is seeded separately, from the monotonic count. The clock and the generator state are
 * function-local statics used without a lock, so callers must not replace the clock or reseed
 * while another thread uses them.
 */
#include "geometry/seeds.hpp"

#include <math.h>

#include <chrono>
#include <ctime>
#include <utility>

#include "runtime/numeric.hpp"

namespace math {

namespace {

using kit::real_to_i4;
using kit::wrap_add;
using kit::wrap_mul;
using kit::wrap_neg;

// The exponent 1/13 as a single-precision value.
constexpr float kThirteenthRoot = 1.0f / 13.0f;
// Pins the exact bits of the exponent: a build in which the float quotient rounds differently
// stops here instead of changing the seeds.
static_assert(static_cast<double>(kThirteenthRoot) == 0.07692307978868484);

// Built on first use and returned by reference, so a replacement made through it is seen by the
// next reading.
SeedClock& current_clock() {
  static SeedClock clock = system_seed_clock();
  return clock;
}

// Remainder truncated toward zero. A divisor of 0 cannot occur with the
// accumulator start we use; it gives 0 so that the run goes on. A divisor of
// -1 gives 0 (also for the lowest integer).
int32_t rem(int32_t a, int32_t b) {
  // The -1 case must be caught before the %, because the lowest integer % -1 overflows in C++.
  if (b == 0 || b == -1) return 0;
  return a % b;
}

int32_t cube(int32_t t) { return wrap_mul(wrap_mul(t, t), t); }

int32_t abs32(int32_t v) { return v < 0 ? wrap_neg(v) : v; }

// x ** sqrt(x) in single precision, truncated to 32 bits.
int32_t own_root_power(float x) { return real_to_i4(powf(x, sqrtf(x))); }
// x ** (1/13) in single precision, truncated to 32 bits.
int32_t thirteenth_root(float x) { return real_to_i4(powf(x, kThirteenthRoot)); }

// The integer parts of the chain, shared by the four routines.
struct Chain {
  int32_t t3sq;    // t3 x t3, the divisor of step 7
  int32_t power5;  // step 5, truncated to 32 bits
  int32_t p1;      // step 6
  int32_t p2;      // step 10
};

// Worked case, time 0:0:0, date 1.1.2000, start 2: t1 = t2 = t3 = 1, the accumulator goes 2, 2, 2,
// 2, 3, and power5 is 3 ** sqrt(3) = 6.7 cut to 6. With d = 2002, p1 = 2002^2 x 6 x 6 = 144288144
// and p2 = 18018^2 = 324648324.
Chain integer_steps(const TimeTriple& time, const DateTriple& date, int32_t start) {
  const int32_t t1 = wrap_add(time[0], 1);
  const int32_t t2 = wrap_add(time[1], 1);
  const int32_t t3 = wrap_add(time[2], 1);
  int32_t temp = start;
  temp = wrap_add(temp, rem(t3, t2));
  temp = wrap_add(temp, rem(t1, t2));
  temp = wrap_add(temp, rem(t3, t2));
  // The divisor is the accumulator as it stands after the three additions above, so this step has
  // to come last.
  temp = wrap_add(temp, rem(t3, temp));
  Chain c{};
  c.t3sq = wrap_mul(t3, t3);
  // The product wraps as an integer before it becomes a float. An ordinary time of day with the
  // start from start_value keeps temp at 2 or more, so the square root has a positive argument.
  c.power5 = real_to_i4(powf(static_cast<float>(wrap_mul(t3, temp)), sqrtf(static_cast<float>(temp))));
  const int32_t d = wrap_add(wrap_add(date[0], date[1]), date[2]);
  const int32_t two_c = wrap_mul(2, wrap_add(wrap_add(cube(t1), cube(t2)), cube(t3)));
  c.p1 = wrap_mul(wrap_mul(wrap_mul(d, d), two_c), two_c);
  const int32_t t = wrap_add(wrap_add(t1, t2), t3);
  const int32_t x = wrap_mul(wrap_mul(t, t), d);
  c.p2 = wrap_mul(cube(t3), wrap_mul(x, x));
  return c;
}

// One reading of the clock: the time of day, then the date.
void read_clock(TimeTriple& time, DateTriple& date) {
  SeedClock& clock = current_clock();
  // Time and date fall back independently. The emptiness test comes first because calling an empty
  // std::function throws.
  if (!clock.local_time || !clock.local_time(time)) time = {0, 0, 0};
  if (!clock.local_date || !clock.local_date(date)) date = {1, 1, 2000};
}

// The accumulator starts from the seconds entry of the reading + 2.
int32_t start_value(const TimeTriple& time) { return wrap_add(time[2], 2); }

}  // namespace

namespace seed_detail {

// Each addition rounds to float, so their order counts. In the worked case of integer_steps, 10006
// + 144288144 gives 144298144 here, while chain_i4 holds 144298150.
float chain_r4(const TimeTriple& time, const DateTriple& date, int32_t start) {
  const Chain c = integer_steps(time, date, start);
  float s = static_cast<float>(c.power5);
  s = s + 10000.0f;
  s = s + static_cast<float>(c.p1);
  s = static_cast<float>(real_to_i4(fabsf(s / static_cast<float>(c.t3sq))));
  s = static_cast<float>(own_root_power(s));
  s = static_cast<float>(thirteenth_root(s));
  s = s + 2000.0f;
  s = s + static_cast<float>(c.p2);
  return fabsf(s);
}

double chain_r8(const TimeTriple& time, const DateTriple& date, int32_t start) {
  const Chain c = integer_steps(time, date, start);
  double s = static_cast<double>(c.power5);
  s = (s + 10000.0) + static_cast<double>(c.p1);
  // The quotient loses its fraction here, though the sum before it was exact in double.
  s = static_cast<double>(real_to_i4(fabs(s / static_cast<double>(c.t3sq))));
  s = static_cast<double>(own_root_power(static_cast<float>(s)));
  s = static_cast<double>(thirteenth_root(static_cast<float>(s)));
  s = (s + 2000.0) + static_cast<double>(c.p2);
  return fabs(s);
}

int32_t chain_i4(const TimeTriple& time, const DateTriple& date, int32_t start) {
  const Chain c = integer_steps(time, date, start);
  int32_t s = c.power5;
  // The sum may wrap in 32 bits; chain_i8 forms the same sum in 64 bits, where it cannot overflow.
  s = wrap_add(wrap_add(s, 10000), c.p1);
  // Division truncated toward zero (a zero divisor leaves the value).
  if (c.t3sq == -1)
    s = wrap_neg(s);
  else if (c.t3sq != 0)
    s = s / c.t3sq;
  s = abs32(s);
  s = own_root_power(static_cast<float>(s));
  s = thirteenth_root(static_cast<float>(s));
  s = wrap_add(wrap_add(s, 2000), c.p2);
  return abs32(s);
}

int64_t chain_i8(const TimeTriple& time, const DateTriple& date, int32_t start) {
  const Chain c = integer_steps(time, date, start);
  int64_t s = static_cast<int64_t>(c.power5);
  s = (s + 10000) + static_cast<int64_t>(c.p1);
  // Widened operands make a divisor of -1 harmless, so only zero needs a test, unlike in chain_i4.
  if (c.t3sq != 0) s = s / static_cast<int64_t>(c.t3sq);
  s = s < 0 ? -s : s;
  // The low 32 bits as a signed value, widened.
  s = static_cast<int64_t>(static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(s) & 0xffffffffu)));
  s = static_cast<int64_t>(own_root_power(static_cast<float>(s)));
  s = static_cast<int64_t>(thirteenth_root(static_cast<float>(s)));
  s = (s + 2000) + static_cast<int64_t>(c.p2);
  return s < 0 ? -s : s;
}

}  // namespace seed_detail

SeedClock system_seed_clock() {
  SeedClock c;
  c.local_time = [](TimeTriple& t) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &tm) == nullptr) return false;
    t = {tm.tm_hour, tm.tm_min, tm.tm_sec};
    return true;
  };
  c.local_date = [](DateTriple& d) {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (now == static_cast<std::time_t>(-1) || localtime_r(&now, &tm) == nullptr) return false;
    // tm_mon counts from 0 and tm_year from 1900: 1 January 2000 arrives as 0 and 100 and becomes
    // 1 and 2000.
    d = {tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
    return true;
  };
  c.monotonic_ms = [] {
    return static_cast<int64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
  };
  return c;
}

// Handing the returned clock back to this function restores the earlier one.
SeedClock set_seed_clock(SeedClock clock) { return std::exchange(current_clock(), std::move(clock)); }

void seed4(float& seed_) {
  TimeTriple time;
  DateTriple date;
  read_clock(time, date);
  seed_ = seed_detail::chain_r4(time, date, start_value(time));
}

void seed8(double& seed_) {
  TimeTriple time;
  DateTriple date;
  read_clock(time, date);
  seed_ = seed_detail::chain_r8(time, date, start_value(time));
}

void seedi4(int32_t& seed_) {
  TimeTriple time;
  DateTriple date;
  read_clock(time, date);
  seed_ = seed_detail::chain_i4(time, date, start_value(time));
}

void seedi8(int64_t& seed_) {
  TimeTriple time;
  DateTriple date;
  read_clock(time, date);
  seed_ = seed_detail::chain_i8(time, date, start_value(time));
}

void seed4_v(const kit::View<float>& seed_) {
  // Views count from 1. Elements filled within the same clock second get equal values.
  for (int32_t i = 1; i <= seed_.length(); ++i) seed4(seed_(i));
}
void seed4_v(kit::ArrayR4& seed_) {
  // An unallocated array is left as it is.
  if (seed_.allocated()) seed4_v(seed_.view());
}
void seedi4_v(const kit::View<int32_t>& seed_) {
  for (int32_t i = 1; i <= seed_.length(); ++i) seedi4(seed_(i));
}
void seedi4_v(kit::ArrayI4& seed_) {
  if (seed_.allocated()) seedi4_v(seed_.view());
}

void init_random_seed() {
  const int32_t n = builtin_random::seed_size();
  SeedClock& clock = current_clock();
  const int64_t ms = clock.monotonic_ms ? clock.monotonic_ms() : 0;
  // Masking keeps the low 31 bits, so the count starts again from 0 after 2^31 ms, about 24.9
  // days.
  const int32_t count = static_cast<int32_t>(static_cast<uint64_t>(ms) & 0x7fffffffu);
  builtin_random::Seed seed{};
  // A count of 1000 gives 1000, 1037, ... 1407. The addition wraps because a count near the
  // maximum would overflow.
  for (int32_t k = 1; k <= n; ++k) seed[static_cast<size_t>(k - 1)] = wrap_add(count, wrap_mul(37, k - 1));
  builtin_random::put_seed(seed);
}

namespace builtin_random {

namespace {
struct State {
  std::mt19937 gen;
  Seed seed{};
};
State& state() {
  static State s;
  return s;
}
}  // namespace

int32_t seed_size() { return kSeedSize; }

// Keeps the seed for get_seed and restarts the generator, so equal seeds give equal sequences.
void put_seed(const Seed& seed) {
  State& s = state();
  s.seed = seed;
  std::seed_seq seq(seed.begin(), seed.end());
  s.gen.seed(seq);
}

// Draws do not change this value; it is the stored seed, not the generator's current position.
Seed get_seed() { return state().seed; }

// The reference is to the shared generator, so each draw through it advances the sequence for all
// users.
std::mt19937& generator() { return state().gen; }

}  // namespace builtin_random

}  // namespace math
