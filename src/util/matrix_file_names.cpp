/*
 * Turns a blank-padded title into a path and words the reports of files that fail, with the status
 * given by the caller or by kit::read_status.
 */
#include "util/matrix_file_names.hpp"

#include <cstdint>

#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"
#include "util/errormensagens.hpp"

namespace genericfunctions {

std::string matrix_file_path(std::string_view title) { return std::string(kit::trim_trailing(title)); }

void report_matrix_file_problem(std::string_view title) { errormensagens(1, kit::fixed_file_name(title)); }

void report_open_failure(std::string_view title) {
  report_open_failure(title, kit::read_status(matrix_file_path(title)));
}

void report_open_failure(std::string_view title, int32_t status) {
  kit::say("File, ", kit::fixed_file_name(title), ", with problems:  ", status);
}

kit::WriteFailureReport open_failure(std::string_view title) {
  // The title is copied because the returned callable may outlive the characters the view points
  // at.
  return [name = std::string(title)](const kit::WriteFailure& failure) { report_open_failure(name, failure.status); };
}

}  // namespace genericfunctions
