#include "cage/errormensagenspolyhedra.hpp"

#include "runtime/reporter.hpp"

namespace polyhedra {

void errormensagenspolyhedra(int32_t num_error, std::string_view in_msn_1) {
  namespace c = kit::codes;
  // The cage reporter writes an empty line before its opening rule and after
  // its closing one; code 8 goes on here, and code 9 is a plain warning line.
  static const kit::ReporterFrame frame{{c::error_contact_stop(), c::file_problem(), c::allocation(),
                                         c::deallocation(), c::bad_variable(), c::variable(), c::not_same_size(),
                                         c::wrong_configuration(), c::no_list(8, false),
                                         kit::ReportCode{9, "  -> ", true, "", "", ""}},
                                        std::nullopt,
                                        true};
  kit::report(frame, num_error, in_msn_1);
}

}  // namespace polyhedra
