// The model builder's numbered error reporter: exact lines, stop texts and
// exit statuses.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/errormensagens.hpp"
#include "runtime/reporter.hpp"
#include "support/subprocess.hpp"

namespace {

const std::string R = kvtest::rule70();
const std::string E = " ";

std::string join(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

TEST(ModelReporter, CodesGoOnOrStopWithTheirTexts) {
  struct Case {
    int32_t code;
    std::string name;
    std::vector<std::string> out;
    std::string err;
    int status;
  };
  const std::string contact = " *** Please contact us, " + kit::contact() + ".";
  const Case cases[] = {
      {5, "R_expand", {R, E, " *** ERROR: variable definition. *** Name: R_expand", E, R}, "", 0},
      {1, "configure.dat" + std::string(37, ' '),
       {R, E, " *** ERROR: File, configure.dat" + std::string(37, ' ') + ", with problems to be read.", E, R}, "", 0},
      {8, "shapes", {R, E, " *** ERROR: there isn't list of: shapes", E, R}, "", 0},
      {6, "x", {R, E, " *** ERROR: array (variable) not same size. *** Name: x", E, R}, "", 0},
      {7, "x", {R, E, " *** ERROR: wrong configuration, list of variables with problems. *** Name: x", E, R}, "", 0},
      {9, "x", {R, E, E, R}, "", 0},
      {-2, "x", {R, E, E, R}, "", 0},
      {2, "insertShapesAtom", {R, E, " ******* ERROR: allocation memory. *** Function: insertShapesAtom", E},
       "STOP -------------- ERROR: allocation memory. ---------------------\n", 1},
      {3, "x", {R, E, " ******* ERROR: deallocation memory. *** Function: x", E},
       "STOP -------------- ERROR: deallocation memory. ---------------------\n", 1},
      {4, "len_linkers:", {R, E, " ******* ERROR: variable definition. *** Name: len_linkers:", E},
       "STOP -------------- ERROR: bad variable definition. ---------------------\n", 1},
      {0, "lost", {R, E, " *** ERROR: lost", contact}, "STOP -------------- ERROR ---------------------\n", 1},
  };
  for (const Case& c : cases) {
    const auto r = kvtest::run_child([&] { cmodelage2::errormensagens(c.code, c.name); });
    EXPECT_EQ(r.out, join(c.out)) << "code " << c.code;
    EXPECT_EQ(r.err, c.err) << "code " << c.code;
    EXPECT_EQ(r.status, c.status) << "code " << c.code;
  }
}

}  // namespace
