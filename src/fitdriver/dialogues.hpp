#pragma once
// Console dialogues of the fit driver: the settings of a liquid-crystal
// model, changes of parameter values and masks, and the fitted range of a
// measured curve. Answers come from standard input; one that does not read
// as asked, or the end of the input, ends the run (exit 2).
#include <cstdint>

#include "driver/tmodelsimu.hpp"
#include "fitdriver/tallparams.hpp"
#include "runtime/array.hpp"

namespace cinterface {

// Asks for the phase (1 to 4), the order parameter S (0.5 to 1.0) and the
// geometry (120 to 122), each again while out of range; the answers live for
// the call only. max_distance is set to 0.
void readecranlcparameters(tmodelsimu& in_shelf);

// Lists the values with their masks and changes the chosen ones; a parameter
// number outside 1 to n is asked again.
void changeparameters(kit::ArrayR8& value, kit::ArrayL& mask, int32_t& change_nvalues);

// Shows the data range and, on "y" or "Y", rebuilds the fitted points from
// the whole curve between the points nearest to the chosen initial and end
// values. An empty curve, or a whole curve whose abscissae ever decrease, is
// reported (code 5) and left unchanged.
void changefitinterval(fitdata::tdata& data_in);

}  // namespace cinterface
