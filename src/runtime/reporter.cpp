/*
 * Looks up a numbered code in a caller's table, writes its message in a ruled frame on standard
 * output, then returns or ends the run. An entry's stop_text decides which: empty goes on,
 * anything else calls stop(). The codes functions build entries by value, so a module can place
 * them in its own ReporterFrame.
 */
#include "runtime/reporter.hpp"

#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"

#ifndef KAVITER_CONTACT
#define KAVITER_CONTACT "maintainers@kaviteratom.example.org"
#endif

namespace kit {

const std::string& contact() {
  static const std::string c = KAVITER_CONTACT;
  return c;
}

void report(const ReporterFrame& frame, int32_t code, std::string_view name) {
  const std::string rule(70, '-');
  const ReportCode* rc = nullptr;
  // The first entry with the code wins; a later duplicate is not reached.
  for (const auto& c : frame.codes)
    if (c.code == code) {
      rc = &c;
      break;
    }
  // rc points into frame, so no entry is copied; if it is still null here, the bare frame below is
  // written.
  if (rc == nullptr && frame.otherwise) rc = &*frame.otherwise;

  if (frame.blank_around) say("");
  say(rule);
  say("");
  if (rc == nullptr) {
    say("");
    say(rule);
    if (frame.blank_around) say("");
    return;
  }
  {
    Line msg;
    msg << rc->text;
    if (rc->with_name) msg << visible(name);
    if (!rc->suffix.empty()) msg << rc->suffix;
    if (rc->refuses_input) msg << encoding_note();
    say_line(msg);
  }
  if (!rc->stop_text.empty()) {
    say(rc->line_before_stop);
    // stop() does not return, so a stopping code leaves the frame without its closing rule.
    stop(rc->stop_text);
  }
  say("");
  say(rule);
  if (frame.blank_around) say("");
}

namespace codes {
ReportCode file_problem() { return {1, "*** ERROR: File, ", true, ", with problems to be read.", "", ""}; }
ReportCode allocation() {
  return {2, "******* ERROR: allocation memory. *** Function: ", true, "", std::string(kStopAllocation), ""};
}
ReportCode deallocation() {
  return {3, "******* ERROR: deallocation memory. *** Function: ", true, "", std::string(kStopDeallocation), ""};
}
ReportCode bad_variable() {
  // The last true sets refuses_input, which makes report() add the encoding note.
  return {4, "******* ERROR: variable definition. *** Name: ", true, "", std::string(kStopBadVariable), "", true};
}
ReportCode variable() { return {5, "*** ERROR: variable definition. *** Name: ", true, "", "", ""}; }
ReportCode not_same_size() { return {6, "*** ERROR: array (variable) not same size. *** Name: ", true, "", "", ""}; }
ReportCode wrong_configuration() {
  return {7, "*** ERROR: wrong configuration, list of variables with problems. *** Name: ", true, "", "", ""};
}
ReportCode no_list(int32_t code, bool stops) {
  // An empty stop text is what lets report() go on when stops is false.
  return {code, "*** ERROR: there isn't list of: ", true, "", stops ? std::string(kStopNoList) : "", ""};
}
ReportCode error_contact_stop() {
  return {0, "*** ERROR: ", true, "", std::string(kStopError), "*** Please contact us, " + contact() + "."};
}
ReportCode mail_contact(int32_t code) {
  return {code, "*** ERROR: please send a email to " + contact() + ".", false, "", "", ""};
}
}  // namespace codes

}  // namespace kit
