#pragma once
// The numbered error reporter of the mesh module.
#include <cstdint>
#include <string_view>

namespace cshape {

// Codes 1, 5, 6, 7 and 9 go on; 0 (contact line), 2, 3, 4 and 8 stop the run;
// a code outside 0 to 9 writes the frame alone (rule, two empty lines, rule).
// The name is appended exactly as passed, blanks included.
void errormensagensshape(int32_t num_error, std::string_view in_msn_1);

}  // namespace cshape
