#include "util/matrix_file_names.hpp"

#include <algorithm>

#include "runtime/text.hpp"
#include "util/errormensagens.hpp"

namespace genericfunctions {

std::string matrix_file_path(std::string_view title) { return std::string(kit::trim_trailing(title)); }

void report_matrix_file_problem(std::string_view title) {
  errormensagens(1, kit::fixed(title, std::max(title.size(), kit::kFileNameLen)));
}

}  // namespace genericfunctions
