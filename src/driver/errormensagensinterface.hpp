#pragma once
// The numbered error reporter of the run driver.
#include <cstdint>
#include <string_view>

namespace cinterface {

// Codes 1 and 5 to 8 go on; 0, 2, 3 and 4 stop; any other code writes the
// frame alone.
void errormensagensinterface(int32_t num_error, std::string_view in_msn_1);

}  // namespace cinterface
