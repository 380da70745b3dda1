#pragma once
// The numbered error reporter of the model builder.
#include <cstdint>
#include <string_view>

namespace cmodelage2 {

// Codes 1 and 5 to 8 go on; 0, 2, 3 and 4 stop; any other code writes the
// frame alone. Code 0 writes the maintainers' contact line before its stop.
void errormensagens(int32_t num_error, std::string_view in_msn_1);

}  // namespace cmodelage2
