#pragma once
// Shared pieces of the fit-driver tests.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "runtime/console.hpp"
#include "support/subprocess.hpp"

namespace fittest {

// What `body` writes on standard output, run in this process.
inline std::string captured(const std::function<void()>& body) {
  kit::flush_out();
  testing::internal::CaptureStdout();
  body();
  kit::flush_out();
  return testing::internal::GetCapturedStdout();
}

// The frame of a report that goes on: rule, empty line, message, empty line,
// rule.
inline std::string frame(const std::string& message) {
  return kvtest::join_lines({kvtest::rule70(), " ", message, " ", kvtest::rule70()});
}

inline std::string file_frame(const std::string& name30) {
  return frame(" *** ERROR: File, " + name30 + ", with problems to be read.");
}

inline std::string variable_frame(const std::string& name) {
  return frame(" *** ERROR: variable definition. *** Name: " + name);
}

}  // namespace fittest
