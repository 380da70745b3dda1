#pragma once
// The main program and the choice of road.
#include <functional>

#include "driver/tmodelsimu.hpp"

namespace cinterface {

// The modelling road (every run mode but 3: the checks of the intensity
// settings, the model step, the timed simulation) and the analytic road (run
// mode 3, driver/analyticroad.hpp).
void makemodelsimu(tmodelsimu& in_shelf);
void makemodelsimuanalitic(tmodelsimu& in_shelf);

// The two roads as manage_program calls them; the defaults are the
// procedures above.
struct troads {
  std::function<void(tmodelsimu&)> makemodelsimu = cinterface::makemodelsimu;
  std::function<void(tmodelsimu&)> makemodelsimuanalitic = cinterface::makemodelsimuanalitic;
};
troads& roads();

// Run mode 3 takes the analytic road, every other run mode the modelling
// road.
void manage_program(tmodelsimu& in_shelf);

// Releases the arrays of the run record at the end of a run that returns, in
// the order the main program frees them; each one is left unallocated.
void releasemodelsimu(tmodelsimu& in_shelf);

// The main program: reads "configure.dat" into a fresh run record, runs the
// road of its run mode and releases the record's arrays.
void kaviteratom();

}  // namespace cinterface
