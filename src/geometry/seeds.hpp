#pragma once
// Seed values derived from the clock, and the seeding of the built-in
// uniform generator.
//
// The scalar routines read the local time of day (hour, minute, second) and
// the local date (day, month, four-digit year) and run a fixed chain of
// wrapping 32-bit integer steps and single-precision powers; they differ only
// in the type they compute in. Every caller draws a random value into the
// seed right after, so no seed value reaches a result.
//
// The clock is read through SeedClock, which tests replace. A clock that
// cannot be read counts as 00:00:00 on 1.1.2000.
#include <array>
#include <cstdint>
#include <functional>
#include <random>

#include "runtime/array.hpp"

namespace math {

using TimeTriple = std::array<int32_t, 3>;  // hour, minute, second
using DateTriple = std::array<int32_t, 3>;  // day, month, year

struct SeedClock {
  // Local time of day; false when it cannot be read.
  std::function<bool(TimeTriple&)> local_time;
  // Local date; false when it cannot be read.
  std::function<bool(DateTriple&)> local_date;
  // Monotonic clock count in milliseconds.
  std::function<int64_t()> monotonic_ms;
};

// The system clock.
SeedClock system_seed_clock();
// Replaces the clock the seeds read (returns the one it replaces).
SeedClock set_seed_clock(SeedClock clock);

// One seed value each, from one reading of the clock.
void seed4(float& seed_);
void seed8(double& seed_);
void seedi4(int32_t& seed_);
void seedi8(int64_t& seed_);
// Every element in turn from seed4 / seedi4 (the clock read afresh for each).
void seed4_v(const kit::View<float>& seed_);
void seed4_v(kit::ArrayR4& seed_);
void seedi4_v(const kit::View<int32_t>& seed_);
void seedi4_v(kit::ArrayI4& seed_);

// Seeds the built-in uniform generator with the monotonic millisecond count
// (kept in 0 to 2147483647) plus 37 (k - 1) for k = 1 ... 12.
void init_random_seed();

// The built-in uniform generator: a std::mt19937 whose state comes from a
// seed of 12 signed 32-bit integers through std::seed_seq.
namespace builtin_random {
inline constexpr int32_t kSeedSize = 12;
using Seed = std::array<int32_t, kSeedSize>;
int32_t seed_size();
void put_seed(const Seed& seed);
// The seed last given (zeros before any).
Seed get_seed();
std::mt19937& generator();
}  // namespace builtin_random

// The chain of the scalar routines for one reading and a given start value
// of the accumulator (the routines start from the seconds entry + 2).
namespace seed_detail {
float chain_r4(const TimeTriple& time, const DateTriple& date, int32_t start);
double chain_r8(const TimeTriple& time, const DateTriple& date, int32_t start);
int32_t chain_i4(const TimeTriple& time, const DateTriple& date, int32_t start);
int64_t chain_i8(const TimeTriple& time, const DateTriple& date, int32_t start);
}  // namespace seed_detail

}  // namespace math
