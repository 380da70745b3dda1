#pragma once
// The files a bead model leaves behind: one PDB file of beads per size group
// ("Shape_<base><group>.pdb") and the model block of the run report
// ("parameters_<base>.dat").
#include <string>
#include <string_view>

#include "model/model.hpp"
#include "runtime/array.hpp"

namespace cmodelage2 {

// "Shape_" + the base up to its first blank (all of it when it has none) +
// the group number in at least three digits (001, 010, 1000) + ".pdb".
std::string shapefilename(std::string_view title, int32_t group);

// One file per row j of shape_balls, holding the next column-3 rows of
// allballs (x, y, z, ratio) as ATOM records of a phosphorus "P" of residue
// "DA" in chain "A", numbered from 1 in each file (serial and residue number
// alike, hybrid-36 beyond 99999 and 9999), then "TER " and nothing after it.
// Each file replaces any older one. A file that cannot be written is reported
// on the console and stops the run. Every file is made before any is
// written: a value that does not fit its PDB field stops the run (exit status
// 1, naming the file) and no file is written.
void writepolyshapespdb(const kit::MatrixR8& allballs, std::string_view title, const kit::MatrixR8& shape_balls);

// Rewrites "parameters_<base>.dat" with the model block: the bead radius, the
// polydispersity settings, with a size-group table (allocated, n rows of
// size factor, weight, bead count) the universe density and one line per
// group, then every model shape of the ring with its size-group table. A file
// that cannot be written is reported on the console and stops the run.
void writemodelageparameters(const tmodel& in_model, const kit::MatrixR8* shape_total_balls = nullptr);

// "parameters_" + the base up to its first blank + ".dat".
std::string parametersfilename(std::string_view title);

}  // namespace cmodelage2
