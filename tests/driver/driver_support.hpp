#pragma once
// Small helpers of the driver tests: a working directory of its own for a
// test, configuration fixtures and joined expected output.
#include <filesystem>
#include <string>
#include <vector>

#include "support/subprocess.hpp"

namespace drvtest {

using kvtest::InDir;

// Lines joined with a line end after each.
using kvtest::join_lines;
inline std::string join(const std::vector<std::string>& lines) { return join_lines(lines); }

// A complete "Geometries:" section (header and five key lines) of shape 4.
inline std::string geometries() {
  return "Geometries:\nnumber: 4\nelec_dens: 1.0\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 60.0\n";
}

inline const std::string R70 = kvtest::rule70();
inline const std::string kBlankLine = " ";
inline const std::string kBadVariableStop =
    "STOP -------------- ERROR: bad variable definition. ---------------------\n";

}  // namespace drvtest
