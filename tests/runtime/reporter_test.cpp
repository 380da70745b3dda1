// The numbered error reporters of the general utilities, the driver, the
// mathematics and the rotations: exact standard output, standard error and
// exit status for going-on codes, stopping codes, code 0 and unknown codes.
#include <functional>

#include <gtest/gtest.h>

#include "driver/errormensagensinterface.hpp"
#include "geometry/errormensagensgeotrans.hpp"
#include "geometry/errormensagensmath.hpp"
#include "runtime/reporter.hpp"
#include "runtime/text.hpp"
#include "support/reporter_cases.hpp"
#include "util/errormensagens.hpp"

namespace {

using Reporter = std::function<void(int32_t, std::string_view)>;

// R is the rule that opens and closes a frame, and E is a blank line as free-format output writes
// it, with one leading blank.
const std::string R = kvtest::rule70();
const std::string E = " ";
// The name is 13 characters long, so 37 blanks pad it to 50. The expected messages keep that
// padding before the comma.
const std::string kConfigure50 = "configure.dat" + std::string(37, ' ');

// One call of a reporter with a code and a name, and what the process must then show. A code that
// goes on closes its frame with E and R, writes nothing to standard error and exits with 0. A
// stopping code leaves out the closing rule, writes a STOP line to standard error and exits with
// 1.
struct Case {
  const char* what;
  Reporter reporter;
  int32_t code;
  std::string name;
  std::vector<std::string> out;
  std::string err;
  int status;
};

// The same number can mean different things to different reporters, so each is checked on its own:
// code 8 goes on in the driver but stops in the rotations, where 9 is the code that goes on with
// that message.
TEST(Reporters, FramesOfEveryModule) {
  const Reporter general = genericfunctions::errormensagens;
  const Reporter driver = cinterface::errormensagensinterface;
  const Reporter mathr = math::errormensagensmath;
  const Reporter geo = class_geometrictransf::errormensagensgeotrans;
  // The general and mathematics reporters answer code 0 and unknown codes with this line, drop the
  // name and go on.
  const std::string mail = " *** ERROR: please send a email to " + kit::contact() + ".";
  // The driver and rotation reporters write this line for code 0 only, after the name itself as
  // the message, and then stop. Their unknown codes give an empty frame and go on.
  const std::string contact = " *** Please contact us, " + kit::contact() + ".";
  const Case cases[] = {
      {"general 1 with a padded file name", general, 1, kConfigure50,
       {R, E, " *** ERROR: File, configure.dat" + std::string(37, ' ') + ", with problems to be read.", E, R}, "", 0},
      {"general 5", general, 5, "AXIS DEFINITION, rot_trans_3D_xyz_m",
       {R, E, " *** ERROR: variable definition. *** Name: AXIS DEFINITION, rot_trans_3D_xyz_m", E, R}, "", 0},
      {"general 5 with an empty name", general, 5, "",
       {R, E, " *** ERROR: variable definition. *** Name: ", E, R}, "", 0},
      {"general 2 stops", general, 2, "allocateR8Array",
       {R, E, " ******* ERROR: allocation memory. *** Function: allocateR8Array", E},
       "STOP -------------- ERROR: allocation memory. ---------------------\n", 1},
      {"general 3 stops", general, 3, "deallocateR8Array",
       {R, E, " ******* ERROR: deallocation memory. *** Function: deallocateR8Array", E},
       "STOP -------------- ERROR: deallocation memory. ---------------------\n", 1},
      {"general 4 stops", general, 4, "x",
       {R, E, " ******* ERROR: variable definition. *** Name: x", E},
       "STOP -------------- ERROR: bad variable definition. ---------------------\n", 1},
      {"general 0", general, 0, "ignored", {R, E, mail, E, R}, "", 0},
      {"general 6", general, 6, "ignored", {R, E, mail, E, R}, "", 0},
      {"general -1", general, -1, "ignored", {R, E, mail, E, R}, "", 0},
      {"driver 1", driver, 1, kConfigure50,
       {R, E, " *** ERROR: File, configure.dat" + std::string(37, ' ') + ", with problems to be read.", E, R}, "", 0},
      {"driver 4", driver, 4, "polidispersity definition",
       {R, E, " ******* ERROR: variable definition. *** Name: polidispersity definition", E},
       "STOP -------------- ERROR: bad variable definition. ---------------------\n", 1},
      {"driver 8 goes on", driver, 8, "faces",
       {R, E, " *** ERROR: there isn't list of: faces", E, R}, "", 0},
      {"driver 0", driver, 0, "boom", {R, E, " *** ERROR: boom", contact},
       "STOP -------------- ERROR ---------------------\n", 1},
      {"driver 9 writes the frame alone", driver, 9, "x", {R, E, E, R}, "", 0},
      {"driver -1 writes the frame alone", driver, -1, "x", {R, E, E, R}, "", 0},
      {"math 6 goes on", mathr, 6, "calculeSumProdArray",
       {R, E, " *** ERROR: array (variable) not same size. *** Name: calculeSumProdArray", E, R}, "", 0},
      {"math 2 stops", mathr, 2, "allocateMatrix",
       {R, E, " ******* ERROR: allocation memory. *** Function: allocateMatrix", E},
       "STOP -------------- ERROR: allocation memory. ---------------------\n", 1},
      {"math 0", mathr, 0, "x", {R, E, mail, E, R}, "", 0},
      {"math 42", mathr, 42, "x", {R, E, mail, E, R}, "", 0},
      {"rotation 5", geo, 5, " axis definition - RotAround1CartAxis_R4",
       {R, E, " *** ERROR: variable definition. *** Name:  axis definition - RotAround1CartAxis_R4", E, R}, "", 0},
      {"rotation 8 stops", geo, 8, "edges", {R, E, " *** ERROR: there isn't list of: edges", E},
       "STOP -------------- ERROR: there isn't list. ---------------------\n", 1},
      {"rotation 9 goes on", geo, 9, "edges", {R, E, " *** ERROR: there isn't list of: edges", E, R}, "", 0},
      {"rotation 0", geo, 0, "boom", {R, E, " *** ERROR: boom", contact},
       "STOP -------------- ERROR ---------------------\n", 1},
      {"rotation 10 writes the frame alone", geo, 10, "x", {R, E, E, R}, "", 0},
  };
  for (const auto& c : cases)
    kvtest::expect_reports(c.reporter, {{c.what, c.code, c.name, c.out, c.err, c.status}});
}

TEST(Reporters, BlankLinesAroundTheFrame) {
  // The last field is the one under test: true puts one more blank line before the opening rule
  // and after the closing one, while the frames in the tests below pass false.
  const kit::ReporterFrame frame{{kit::codes::variable()}, std::nullopt, true};
  auto r = kvtest::run_child([&] { kit::report(frame, 5, "n"); });
  EXPECT_EQ(r.out, kvtest::join_lines({E, R, E, " *** ERROR: variable definition. *** Name: n", E, R, E}));
}

TEST(Reporters, ANameShowsTheBytesNoOneCanReadByName) {
  // A Latin-1 A-ring and a no-break space, as a user may write them after a
  // value: a terminal showed nothing, or a question mark.
  const kit::ReporterFrame frame{{kit::codes::variable()}, std::nullopt, false};
  // 0xC5 opens a two-byte UTF-8 sequence, but 0xC2 cannot continue it, so it stands alone as an
  // unreadable byte. 0xC2 0xA0 is valid UTF-8 for a no-break space, yet invisible. 0xC3 0x85 is a
  // proper A-ring and must pass through unchanged.
  auto r = kvtest::run_child([&] { kit::report(frame, 5, "R_expand: 60.0 \xC5\xC2\xA0 \xC3\x85"); });
  // The doubled backslashes expect the escapes as visible text, four characters for each byte,
  // while the A-ring is expected as its two raw bytes.
  EXPECT_EQ(r.out, kvtest::join_lines({R, E, " *** ERROR: variable definition. *** Name: R_expand: 60.0 "
                                              "\\xC5\\xC2\\xA0 \xC3\x85",
                                       E, R}));
}

TEST(Reporters, AStopThatRefusesInputEndsWithTheNoteOfAFileReadAsWindows1252) {
  // configure.dat, read as Windows-1252 since its line 7 holds 0xE9.
  const kit::FileEncoding line7 = {kit::TextEncoding::windows_1252, 7, 0xE9};
  const std::string note =
      "; configure.dat is read as Windows-1252 throughout, since its line 7 holds \\xE9, which no UTF-8 text holds";
  // The three codes are, in order, 4, 5 and 2 as the calls below use them: a stop over bad input,
  // a message that goes on, and a stop over memory.
  const kit::ReporterFrame frame{
      {kit::codes::bad_variable(), kit::codes::variable(), kit::codes::allocation()}, std::nullopt, false};
  const std::string name = "configure.dat line 9: R_expand: 60.0 radius";
  // The encoding is not passed to report: it is made known by the ReadingEncoding object, which
  // has to be alive when report is called. Both are therefore made inside the child, and no run
  // affects the next.
  const auto run = [&](int32_t code, const kit::FileEncoding& encoding) {
    return kvtest::run_child([&] {
      const kit::ReadingEncoding reading("configure.dat", encoding);
      kit::report(frame, code, name);
    });
  };
  const std::string refused = " ******* ERROR: variable definition. *** Name: " + name;
  EXPECT_EQ(run(4, line7).out, kvtest::join_lines({R, E, refused + note, E}));
  EXPECT_EQ(run(4, {}).out, kvtest::join_lines({R, E, refused, E})) << "a stop in a UTF-8 file is as it was";
  // A code that goes on, and a stop for memory, refuse nothing the file holds.
  EXPECT_EQ(run(5, line7).out,
            kvtest::join_lines({R, E, " *** ERROR: variable definition. *** Name: " + name, E, R}));
  EXPECT_EQ(run(2, line7).out,
            kvtest::join_lines({R, E, " ******* ERROR: allocation memory. *** Function: " + name, E}));
}

}  // namespace
