#pragma once
// The start state of the program's one uniform generator, for tests.
//
// The generator (ran_state1) is process-wide, so the deviates a test draws,
// in the test process or in a child it forks, would otherwise depend on
// which tests ran before it in the same process. Every test that draws from
// it, directly or through code under test, calls start_generator() first.
#include "random/ran_state1.hpp"

namespace kvtest {

// The state a fresh process starts in: sequence 0 and no seed table, so the
// next draw seeds the scalar stream and the lanes it needs from row 1 on.
inline void start_generator() { ran_state1::ran_seed(0); }

}  // namespace kvtest
