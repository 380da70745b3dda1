#pragma once
// What the atomistic cage step reads and judges before the fit, so that a
// run that cannot give a sound cage stops before the first file is
// rewritten: the linker templates, and whether every linker of the design
// can close at the radius the cage is built at.
#include <cstdint>

#include "model/model.hpp"

namespace cmodelage2 {

// Reads and checks (polyhedra::readlinkertemplate) the linker template of
// sew mode `sew` (3 or 4) for linkers of linker_length nucleotides and, with
// size_scan, "linker_input.pdb" too, which the size scan's trial cages copy
// whatever the sew mode. A fault stops the run naming the file; a linker
// length a template does not hold names len_linkers_line as well. With
// `warnings` say, the warning line of the records a template passed over as
// further locations of their atoms is said (polyhedra::sayfurtherlocations),
// once a run: a check after the size scan's, whose warnings are said,
// passes already_said.
enum class ttemplatewarnings { say, already_said };
void checklinkertemplates(int32_t sew, int32_t linker_length, bool size_scan, size_t len_linkers_line = 0,
                          ttemplatewarnings warnings = ttemplatewarnings::say);

// Stops the run (code 4 of the model reporter) when a linker of the cage of
// `shape` built at `radius` (from "R_expand: r_expand"; a size group of
// make_all_models: 1 builds it at a fixed multiple of that) cannot close:
// its two points, as the strands are laid, stand farther apart than its
// nucleotides bridge even after the fit has brought them as close as the
// bounds of "parm_modelage.in" let it (polyhedra::linkerreaches). The
// message names the linker, its edges, the three distances and the range of
// R_expand: at which every linker of the design is within reach (or that
// none is). Nothing is written and the program's generator is left as it
// was: the fit then draws what it would have drawn.
void checklinkerreach(const tshape& shape, double radius_physical, double r_expand, double radius);

}  // namespace cmodelage2
