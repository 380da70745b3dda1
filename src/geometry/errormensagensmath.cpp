/*
 * Hands a code and its message to the shared reporter with one fixed frame of texts, built on the
 * first call.
 */
#include "geometry/errormensagensmath.hpp"

#include "runtime/reporter.hpp"

namespace math {

void errormensagensmath(int32_t num_error, std::string_view in_msn_1) {
  namespace c = kit::codes;
  static const kit::ReporterFrame frame{
      {c::file_problem(), c::allocation(), c::deallocation(), c::bad_variable(), c::variable(), c::not_same_size()},
      c::mail_contact(),
      false};
  kit::report(frame, num_error, in_msn_1);
}

}  // namespace math
