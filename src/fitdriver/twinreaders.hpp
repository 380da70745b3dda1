#pragma once
// The two configuration readers of the fit driver: the run settings of run
// mode 4, the base name of the output files from "file_out:", then the
// "Input_Model" and "Input_Intensity" sections.
#include "driver/tmodelsimu.hpp"

namespace cinterface {

// Sets the run mode 4 and its settings, takes "file_out:" (the last one
// wins; no other general key is read) and hands over to the model and the
// intensity section readers with the full line count. A base name holding
// anything but letters, digits and . _ + - stops the run (code 4).
void readinfileparametersfit(tmodelsimu& in_shelf);
// The same reader under its second name.
void readinfileparameterssas2d(tmodelsimu& in_shelf);

}  // namespace cinterface
