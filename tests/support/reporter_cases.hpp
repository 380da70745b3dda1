#pragma once
// Table-driven checks of a numbered error reporter: each case runs in a child
// process; its standard output, standard error and exit status must be the
// expected ones, and a code that goes on must return to its caller.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/format.hpp"
#include "support/subprocess.hpp"

namespace kvtest {

struct ReportCase {
  const char* what;
  int32_t code;
  std::string name;
  std::vector<std::string> out;  // standard output, line by line
  std::string err;               // standard error, whole
  int status;                    // exit status
};

inline void expect_reports(const std::function<void(int32_t, std::string_view)>& reporter,
                           const std::vector<ReportCase>& cases) {
  for (const auto& c : cases) {
    const auto r = run_child([&] {
      reporter(c.code, c.name);
      kit::say("after");  // reached only when the reporter returns
    });
    std::vector<std::string> out = c.out;
    if (c.status == 0) out.push_back(" after");
    EXPECT_EQ(r.out, join_lines(out)) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.status, c.status) << c.what;
  }
}

}  // namespace kvtest
