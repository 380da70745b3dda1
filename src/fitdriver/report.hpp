#pragma once
// The parameter report of a ring of fit records, the pair matrix file and the
// 3D plot.
#include <string_view>

#include "fitdriver/tallparams.hpp"
#include "runtime/array.hpp"

namespace cinterface {

// Writes the report file named by file_parameters: the head lines from the
// given record, then one shape block per record of the ring from its next up
// to (not including) the first record whose iindex is that of its prev. A
// ring that never meets that iindex stops when it comes back to its start or
// meets a null link, and is reported (code 5). Every record of the walk must
// hold a Gaussian table of at least n_shapes rows and 2 columns: a short one
// stops the run (code 4) before the file is opened.
void writeparametersfile(const fitdata::tallparams& in_parameters);

}  // namespace cinterface

namespace fitdata {

// Writes the matrix as lines of value pairs (F20.8, blank, F20.6, blank),
// each row's line opened by a line end; an odd last column is dropped and no
// final line end is written.
void writematrixfile(const kit::MatrixR4& matrix, std::string_view title);

// The 3D plot: gnuplot started directly (never a shell) on "plot3D.dat" when
// that file exists; its exit status does not concern the caller.
void gnuplot3d();

// Placeholders kept for the fit driver; they do nothing.
void writearrayfile();
void teste1();

}  // namespace fitdata
