/*
 * Reports the mesh module's numbered errors by passing number and name to the shared reporter.
 */
#include "mesh/errormensagensshape.hpp"

#include "runtime/reporter.hpp"

namespace cshape {

void errormensagensshape(int32_t num_error, std::string_view in_msn_1) {
  namespace c = kit::codes;
  // Position in this list is the code, so moving an entry changes what existing callers report.
  static const kit::ReporterFrame frame{{c::error_contact_stop(), c::file_problem(), c::allocation(),
                                         c::deallocation(), c::bad_variable(), c::variable(), c::not_same_size(),
                                         c::wrong_configuration(), c::no_list(8, true), c::no_list(9, false)},
                                        std::nullopt,
                                        false};
  kit::report(frame, num_error, in_msn_1);
}

}  // namespace cshape
