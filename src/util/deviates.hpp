#pragma once
// Where the random routines of the utilities take their uniform deviates.
//
// Each routine takes a source argument, and an inline overload without it
// draws from the program's single generator; the utilities themselves then
// need no link to the generator, and tests can script and count the draws.
#include <functional>

#include "random/ran_state1.hpp"
#include "runtime/array.hpp"

namespace genericfunctions {

// Each call stores the next uniform deviate, strictly between 0 and 1, in
// `harvest`.
using DeviateSource = std::function<void(float& harvest)>;
// Each call sets every element of `harvest` to a deviate of its own lane.
using VectorDeviateSource = std::function<void(kit::ArrayR4& harvest)>;

// The program's generator as a source: the scalar stream and the lanes.
inline void program_deviate(float& harvest) { ran_state1::ran1_s(harvest); }
inline void program_deviates(kit::ArrayR4& harvest) { ran_state1::ran1_v_nr(harvest); }

}  // namespace genericfunctions
