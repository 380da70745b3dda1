/*
 * Passes a numbered error and its text to the shared reporter.
 */
#include "util/errormensagens.hpp"

#include "runtime/reporter.hpp"

namespace genericfunctions {

void errormensagens(int32_t num_error, std::string_view in_msn_1) {
  namespace c = kit::codes;
  // Built once, on the first call, and reused by later ones.
  static const kit::ReporterFrame frame{
      {c::file_problem(), c::allocation(), c::deallocation(), c::bad_variable(), c::variable()},
      c::mail_contact(),
      false};
  kit::report(frame, num_error, in_msn_1);
}

}  // namespace genericfunctions
