#include "util/matrix_file_names.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "runtime/format.hpp"
#include "runtime/text.hpp"
#include "util/errormensagens.hpp"

namespace genericfunctions {

std::string matrix_file_path(std::string_view title) { return std::string(kit::trim_trailing(title)); }

void report_matrix_file_problem(std::string_view title) {
  errormensagens(1, kit::fixed(title, std::max(title.size(), kit::kFileNameLen)));
}

namespace {

// The status of a failed open of `path`, as the system gives it.
int32_t openstatus(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return EISDIR;
  errno = 0;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return EIO;
  }
  return errno != 0 ? errno : EIO;
}

}  // namespace

void report_open_failure(std::string_view title) {
  kit::say("File, ", kit::fixed(title, std::max(title.size(), kit::kFileNameLen)), ", with problems:  ",
           openstatus(matrix_file_path(title)));
}

}  // namespace genericfunctions
