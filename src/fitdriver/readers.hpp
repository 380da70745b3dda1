#pragma once
// Readers of the fit driver: the sectioned form of "configure.dat" and the
// measured curve.
#include <string_view>

#include "fitdriver/tallparams.hpp"

namespace fitdata {

// Fills the record from "configure.dat": parameter lines on turns 3 to 7 and
// the "MODELAGE:", "INTENSITY:" and "FIT:" blocks, then n_parameters from
// the five masks. Members the file does not set keep their values.
void readparameters(tallparams& o_parameters);

// Reads the measured curve named `title` (three numbers a line, no header)
// into both sets of an empty record; ymod is allocated and left at 0. A
// missing file gives the empty curve and is not created.
void readdata(tdata& o_data, std::string_view title);

}  // namespace fitdata
