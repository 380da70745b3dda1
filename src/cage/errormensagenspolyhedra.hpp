#pragma once
// The numbered error reporter of the cage module.
#include <cstdint>
#include <string_view>

namespace polyhedra {

// Writes the framed message of `num_error` with the name `in_msn_1` (at its
// full length, trailing blanks included). Codes 0, 2, 3 and 4 end the run;
// 1 and 5 to 9 go on; any other code writes the frame alone and goes on.
void errormensagenspolyhedra(int32_t num_error, std::string_view in_msn_1);

}  // namespace polyhedra
