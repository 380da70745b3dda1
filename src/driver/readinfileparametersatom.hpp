#pragma once
// The configuration reader: fills the run record from "configure.dat".
#include "driver/tmodelsimu.hpp"

namespace cinterface {

// Reads the general keys on every line of "configure.dat" (created empty when
// missing), derives the road flags and the two polydispersity triples, then
// reads the "Geometries:" section into the model and, when "calcule_int:" is
// 1, the "Input_Intensity" section into the intensity record.
void readinfileparametersatom(tmodelsimu& in_shelf);

}  // namespace cinterface
