#pragma once
// The model step of the bead roads: run mode 4 reads a ready bead model, run
// mode 5 sets up the dense distribution, run modes 6 and above have none.
#include "driver/tmodelsimu.hpp"

namespace cinterface {

// Run mode 4: the ready model of file_modeled_in into the position table,
// the one-row size-group table and max_distance, its density into the
// intensity record; with an intensity to compute, a model whose histogram
// bins would lose pairs, or take them all in the first bin, stops the run
// before its Shape file (intensity::checkhistogramreach). Run mode 5: a zero 1 x 4 position table and a 1 x 3
// size-group table holding the weight 1.0 and the bead density, the first
// shape's size as max_distance and elect_density_extern as the density. Run
// mode 6 and above stop (code 4 of the driver reporter). Other run modes do
// nothing here.
void makemodelstep(tmodelsimu& in_shelf);

}  // namespace cinterface
