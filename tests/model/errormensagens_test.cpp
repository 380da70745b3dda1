// The model builder's numbered error reporter: exact lines, stop texts and
// exit statuses.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/errormensagens.hpp"
#include "runtime/reporter.hpp"
#include "support/reporter_cases.hpp"

namespace {

const std::string R = kvtest::rule70();
// A blank report line is expected as one blank, not as an empty string.
const std::string E = " ";

TEST(ModelReporter, CodesGoOnOrStopWithTheirTexts) {
  const std::string contact = " *** Please contact us, " + kit::contact() + ".";
  // Each case holds a label, the code, the text passed in, the expected lines, the stop text and
  // the exit status. Codes 1 and 5 to 8 return with status 0 and close their report with a second
  // rule; 0, 2, 3 and 4 stop with status 1 and print no closing rule. The unassigned codes 9 and
  // -2 print an empty frame and return. In the code 1 case the name is 13 characters plus 37
  // blanks, and all 50 must appear untrimmed before the comma.
  const std::vector<kvtest::ReportCase> cases = {
      {"code 5", 5, "R_expand", {R, E, " *** ERROR: variable definition. *** Name: R_expand", E, R}, "", 0},
      {"code 1", 1, "configure.dat" + std::string(37, ' '),
       {R, E, " *** ERROR: File, configure.dat" + std::string(37, ' ') + ", with problems to be read.", E, R}, "", 0},
      {"code 8", 8, "shapes", {R, E, " *** ERROR: there isn't list of: shapes", E, R}, "", 0},
      {"code 6", 6, "x", {R, E, " *** ERROR: array (variable) not same size. *** Name: x", E, R}, "", 0},
      {"code 7", 7, "x", {R, E, " *** ERROR: wrong configuration, list of variables with problems. *** Name: x", E, R}, "", 0},
      {"code 9", 9, "x", {R, E, E, R}, "", 0},
      {"code -2", -2, "x", {R, E, E, R}, "", 0},
      {"code 2", 2, "insertShapesAtom", {R, E, " ******* ERROR: allocation memory. *** Function: insertShapesAtom", E},
       "STOP -------------- ERROR: allocation memory. ---------------------\n", 1},
      {"code 3", 3, "x", {R, E, " ******* ERROR: deallocation memory. *** Function: x", E},
       "STOP -------------- ERROR: deallocation memory. ---------------------\n", 1},
      {"code 4", 4, "len_linkers:", {R, E, " ******* ERROR: variable definition. *** Name: len_linkers:", E},
       "STOP -------------- ERROR: bad variable definition. ---------------------\n", 1},
      {"code 0", 0, "lost", {R, E, " *** ERROR: lost", contact}, "STOP -------------- ERROR ---------------------\n", 1},
  };
  kvtest::expect_reports(cmodelage2::errormensagens, cases);
}

}  // namespace
