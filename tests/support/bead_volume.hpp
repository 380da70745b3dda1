#pragma once
// The volume of a bead of radius 1 A as the run forms it, for the tests that
// check histogram weights and Debye sums by hand: 4/3 and pi, each rounded to
// single precision, multiplied in double. A pair of such beads weighs the
// square.
namespace kvtest {

inline constexpr double kUnitBeadVolume = static_cast<double>(4.0f / 3.0f) * static_cast<double>(3.14159274f);
inline constexpr double kUnitBeadPairWeight = kUnitBeadVolume * kUnitBeadVolume;
// The decimal values, so a reader can check them without a compiler.
static_assert(kUnitBeadVolume == 4.188790446185777);
static_assert(kUnitBeadPairWeight == 17.54596540205724);

}  // namespace kvtest
