#pragma once
// The uniform draws under the names the minimisers use. They are the draws
// of ran_state1 itself: the same state, the same streams.
#include "random/ran_state1.hpp"

namespace nrecipes01 {

inline void ran1_s(float& harvest) { ran_state1::ran1_s(harvest); }
inline void ran1_v(kit::View<float> harvest) { ran_state1::ran1_v_nr(harvest); }
inline void ran1_v(kit::ArrayR4& harvest) { ran_state1::ran1_v_nr(harvest); }

}  // namespace nrecipes01
