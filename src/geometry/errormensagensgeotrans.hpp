#pragma once
// The numbered error reporter of the rotations module.
#include <cstdint>
#include <string_view>

namespace class_geometrictransf {

// Codes 1, 5, 6, 7 and 9 go on; 0, 2, 3, 4 and 8 stop; a code outside 0 to 9
// writes the frame alone.
void errormensagensgeotrans(int32_t num_error, std::string_view in_msn_1);

}  // namespace class_geometrictransf
