#pragma once
// Progress bars on standard output.
//
// A loop calls one of these once per step (1, 2, ... up to the number of
// steps). The header is written at step 1; a mark is written, without a line
// end, whenever the step is a multiple of the stride. Marks share the buffered
// standard output with every other line, so the next line written continues
// the line of marks. No state is kept.
#include <cstdint>

namespace genericfunctions {

// Header " ", " Please wait, program is working." and the 0---100 scale at
// step 1; " >" at every multiple of n/26 + 1 (n raised to even), at most 25.
void progressbartest(int32_t in_i_step, int32_t in_n_steps);

// Scale line with a blank on each side, then an empty line, at step 1; " >"
// at every multiple of in_equi/25 (at least 1).
void progress_barc(int32_t in_n, int32_t in_equi);

// Scale line followed by " (%)", then two blanks, at step 1; ">" at every
// multiple of in_equi/50 (at least 1).
void progress_bar(int32_t in_n, int32_t in_equi);

}  // namespace genericfunctions
