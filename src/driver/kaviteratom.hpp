#pragma once
// The main program and the choice of road.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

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

// The line the program answers any command-line argument with: it takes
// none and runs on "configure.dat" in the working directory.
inline constexpr std::string_view kNoArguments =
    "KaviterAtom takes no arguments: it runs on configure.dat in the working directory, as README.md describes.";

// Ends a run given command-line arguments before anything is read or
// written: kNoArguments on standard output, exit status 0 when the only
// argument is "--help", else an error stop (status 1).
[[noreturn]] void refusearguments(const std::vector<std::string>& arguments);

// The main program: reads "configure.dat" into a fresh run record, runs the
// road of its run mode and releases the record's arrays.
void kaviteratom();

}  // namespace cinterface
