#pragma once
// Whether a program can be started by name: an executable of that name in a
// directory of PATH (tests that need an outside program skip without it).
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace kvtest {

inline bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  const std::string dirs = path != nullptr ? path : "";
  for (size_t p = 0; p <= dirs.size();) {
    const size_t q = std::min(dirs.find(':', p), dirs.size());
    if (::access((dirs.substr(p, q - p) + "/" + program).c_str(), X_OK) == 0) return true;
    p = q + 1;
  }
  return false;
}

}  // namespace kvtest
