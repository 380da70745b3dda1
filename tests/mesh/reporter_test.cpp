// The mesh module's numbered error reporter: exact lines, stop texts and
// exit statuses for the codes that go on, the codes that stop, code 0 and
// codes it does not know.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "mesh/errormensagensshape.hpp"
#include "runtime/reporter.hpp"
#include "support/reporter_cases.hpp"

namespace {

// Runs the mesh reporter over a table of codes and compares its lines, stop text and exit status.
// R is the rule and E the line with a single blank that frame a report. Codes that go on close the
// frame with E and R and give status 0; codes that stop leave out the second rule, write a stop
// text and give status 1.
const std::string R = kvtest::rule70();
const std::string E = " ";

TEST(MeshReporter, EveryCodeAndTheUnknownOnes) {
  // Only code 0 ends with this line, in the place where the other stopping codes have a blank one.
  const std::string contact = " *** Please contact us, " + kit::contact() + ".";
  // Fields in order: description, code, name passed in, expected lines, stop text, status. For the
  // unknown codes 12 and -1 the name x must not appear in the output.
  const std::vector<kvtest::ReportCase> cases = {
      {"9 keeps the name's leading blank", 9, " the edge (make_wings)",
       {R, E, " *** ERROR: there isn't list of:  the edge (make_wings)", E, R}, "", 0},
      {"8 stops", 8, "combination edge-vertex (search_adressvertex) ",
       {R, E, " *** ERROR: there isn't list of: combination edge-vertex (search_adressvertex) ", E},
       "STOP -------------- ERROR: there isn't list. ---------------------\n", 1},
      {"12 writes the frame alone", 12, "x", {R, E, E, R}, "", 0},
      {"-1 writes the frame alone", -1, "x", {R, E, E, R}, "", 0},
      {"1 with a file name", 1, "data_geometry.dat",
       {R, E, " *** ERROR: File, data_geometry.dat, with problems to be read.", E, R}, "", 0},
      {"0 names the fault and the contact", 0, "orientation of the faces(left), edge 3 (insert_edge)",
       {R, E, " *** ERROR: orientation of the faces(left), edge 3 (insert_edge)", contact},
       "STOP -------------- ERROR ---------------------\n", 1},
      {"2 stops", 2, "insert_edge ", {R, E, " ******* ERROR: allocation memory. *** Function: insert_edge ", E},
       "STOP -------------- ERROR: allocation memory. ---------------------\n", 1},
      {"3 stops", 3, "popQueue ", {R, E, " ******* ERROR: deallocation memory. *** Function: popQueue ", E},
       "STOP -------------- ERROR: deallocation memory. ---------------------\n", 1},
      {"4 stops", 4, "number of the edge loaded > number of the edge permited ",
       {R, E, " ******* ERROR: variable definition. *** Name: number of the edge loaded > number of the edge permited ",
        E},
       "STOP -------------- ERROR: bad variable definition. ---------------------\n", 1},
      {"5 goes on", 5, "v", {R, E, " *** ERROR: variable definition. *** Name: v", E, R}, "", 0},
      {"6 goes on", 6, "v", {R, E, " *** ERROR: array (variable) not same size. *** Name: v", E, R}, "", 0},
      {"7 goes on", 7, "v",
       {R, E, " *** ERROR: wrong configuration, list of variables with problems. *** Name: v", E, R}, "", 0},
  };
  // The reporter itself is passed along, so the shared helper makes the calls.
  kvtest::expect_reports(cshape::errormensagensshape, cases);
}

}  // namespace
