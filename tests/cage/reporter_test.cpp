// The cage module's numbered reporter: exact standard output, standard error
// and exit status of every kind of code.
#include <gtest/gtest.h>

#include "cage/errormensagenspolyhedra.hpp"
#include "runtime/format.hpp"
#include "runtime/reporter.hpp"
#include "support/reporter_cases.hpp"

namespace {

// These two strings build the frame: an opening of E, R, E before the message and, for codes that
// go on, the same three lines after it.
const std::string R = kvtest::rule70();
// A blank line in the frame is one space, not an empty string, so the comparison is exact down to
// that character.
const std::string E = " ";

TEST(CageReporter, EveryKindOfCode) {
  const std::string contact = " *** Please contact us, " + kit::contact() + ".";
  // Each row holds a label, the code, the text, the expected output lines, the expected error text
  // and the exit status. Codes that go on close the frame and exit with 0. Codes 0, 2, 3 and 4
  // leave out the closing rule, write a STOP line to standard error and exit with 1.
  const std::vector<kvtest::ReportCase> cases = {
      {"1 goes on", 1, "dna_db_0.pdb",
       {E, R, E, " *** ERROR: File, dna_db_0.pdb, with problems to be read.", E, R, E}, "", 0},
      {"1 keeps trailing blanks", 1, "DNA_SS_DB_Z.pdb" + std::string(35, ' '),
       {E, R, E, " *** ERROR: File, DNA_SS_DB_Z.pdb" + std::string(35, ' ') + ", with problems to be read.", E, R, E},
       "", 0},
      {"9 is a warning line", 9, "abc", {E, R, E, "   -> abc", E, R, E}, "", 0},
      {"8 goes on", 8, " edges", {E, R, E, " *** ERROR: there isn't list of:  edges", E, R, E}, "", 0},
      {"5 goes on", 5, "n", {E, R, E, " *** ERROR: variable definition. *** Name: n", E, R, E}, "", 0},
      {"6 goes on", 6, "n", {E, R, E, " *** ERROR: array (variable) not same size. *** Name: n", E, R, E}, "", 0},
      {"7 goes on", 7, "n",
       {E, R, E, " *** ERROR: wrong configuration, list of variables with problems. *** Name: n", E, R, E}, "", 0},
      {"10 writes the frame alone", 10, "x", {E, R, E, E, R, E}, "", 0},
      {"-1 writes the frame alone", -1, "x", {E, R, E, E, R, E}, "", 0},
      {"4 stops after an empty line", 4, "x ", {E, R, E, " ******* ERROR: variable definition. *** Name: x ", E},
       "STOP -------------- ERROR: bad variable definition. ---------------------\n", 1},
      {"0 stops after the contact line", 0, "Edges was inverted", {E, R, E, " *** ERROR: Edges was inverted", contact},
       "STOP -------------- ERROR ---------------------\n", 1},
      {"2 stops", 2, "createCopyAtom", {E, R, E, " ******* ERROR: allocation memory. *** Function: createCopyAtom", E},
       "STOP -------------- ERROR: allocation memory. ---------------------\n", 1},
      {"3 stops", 3, "f", {E, R, E, " ******* ERROR: deallocation memory. *** Function: f", E},
       "STOP -------------- ERROR: deallocation memory. ---------------------\n", 1},
  };
  // A stopping code ends its process, so the reporter is handed over as a function instead of
  // being called in the test body.
  kvtest::expect_reports(polyhedra::errormensagenspolyhedra, cases);
}

}  // namespace
