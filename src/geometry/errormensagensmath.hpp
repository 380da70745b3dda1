#pragma once
// The numbered error reporter of the mathematics module.
#include <cstdint>
#include <string_view>

namespace math {

// Codes 1, 5 and 6 go on; 2, 3 and 4 stop; code 0 and every other code write
// the contact line and go on.
void errormensagensmath(int32_t num_error, std::string_view in_msn_1);

}  // namespace math
