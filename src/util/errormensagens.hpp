#pragma once
// The numbered error reporter of the general utilities.
#include <cstdint>
#include <string_view>

namespace genericfunctions {

// Codes 1 and 5 go on; 2, 3 and 4 stop; code 0, negative codes and codes
// above 5 write the contact line and go on.
void errormensagens(int32_t num_error, std::string_view in_msn_1);

}  // namespace genericfunctions
