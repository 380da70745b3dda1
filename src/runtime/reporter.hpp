#pragma once
// The frame shared by the numbered error reporters of every module.
//
// A report writes, as free-format lines on standard output: a rule of 70 "-",
// an empty line (one blank), the code's message line (its text, the name at
// full length with its trailing blanks, shown as visible() shows it
// (text.hpp), then the suffix, and for a code that refuses input the
// encoding_note of the file being read), and then either
//   - for a code that goes on: an empty line and the rule again, or
//   - for a code that stops: one more line (an empty line, or a contact line)
//     and the stop: "STOP " + the stop text on standard error, exit status 1.
// A code the table does not know uses `otherwise`; without it the frame is
// written alone (rule, two empty lines, rule). Each module's reporter is a
// table of codes over this one frame.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

struct ReportCode {
  int32_t code = 0;
  std::string text;          // message before the name
  bool with_name = true;     // write the name after the text
  std::string suffix;        // message after the name
  std::string stop_text;     // empty: the run goes on
  std::string line_before_stop;  // written before a stop ("" is an empty line)
  // A stop that refuses what a user wrote: its message ends with the
  // encoding_note (text.hpp) of the file being read.
  bool refuses_input = false;
};

struct ReporterFrame {
  std::vector<ReportCode> codes;
  std::optional<ReportCode> otherwise;
  bool blank_around = false;  // an empty line before the opening and after the closing rule
};

void report(const ReporterFrame& frame, int32_t code, std::string_view name);

// The maintainers' contact, a build setting.
const std::string& contact();

// The codes the reporters share, with their exact texts.
namespace codes {
inline constexpr std::string_view kStopAllocation = "-------------- ERROR: allocation memory. ---------------------";
inline constexpr std::string_view kStopDeallocation =
    "-------------- ERROR: deallocation memory. ---------------------";
inline constexpr std::string_view kStopBadVariable =
    "-------------- ERROR: bad variable definition. ---------------------";
inline constexpr std::string_view kStopNoList = "-------------- ERROR: there isn't list. ---------------------";
inline constexpr std::string_view kStopError = "-------------- ERROR ---------------------";

ReportCode file_problem();          // 1, goes on
ReportCode allocation();            // 2, stops
ReportCode deallocation();          // 3, stops
ReportCode bad_variable();          // 4, stops: a value a user wrote refused
ReportCode variable();              // 5, goes on
ReportCode not_same_size();         // 6, goes on
ReportCode wrong_configuration();   // 7, goes on
ReportCode no_list(int32_t code, bool stops);  // "*** ERROR: there isn't list of: " + name
ReportCode error_contact_stop();    // 0: "*** ERROR: " + name, contact line, stop
ReportCode mail_contact(int32_t code = 0);  // "*** ERROR: please send a email to <contact>.", goes on
}  // namespace codes

}  // namespace kit
