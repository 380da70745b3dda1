#pragma once
// The modelling road after its model step: the checks of the intensity
// settings, the timed simulation and the time line of the run report.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "driver/tmodelsimu.hpp"

namespace cinterface {

// The model step of the modelling road by run mode: the model builder for
// run modes 2 and below (the cage road, which ends the run), then the bead
// roads' step of makemodelstep (run mode 4 the ready model, 5 the dense
// distribution, 6 and above a stop).
std::function<void(tmodelsimu&)>& modelstep();

// The clock that times the simulation: milliseconds of a steady clock.
std::function<int64_t()>& simulationclock();

// The checks of the q grid that both intensity roads make before anything
// is computed, each a stop with code 4 of the driver reporter naming the
// keys, the values and the rule: from 1 to 1073741823 q points (the images
// are twice the count wide), orientations whose count a 32-bit count holds,
// and tables that the machine's memory (or the run's memory limit) can
// hold: the q grid and the intensity at every orientation, with either the
// intensity file's table (q points and two header rows by orientations and
// q) or `image_matrices` square matrices of twice the q count a side, the
// detector images and their work.
void checkqgrid(const intensity::tintensity& t, int64_t image_matrices);

// The square matrices that the detector images of `planes` planes hold at
// once (0 for no plane): a value and a mask per plane, and the picture and
// its logarithm of the plane being written.
int64_t planeimagematrices(int64_t planes);

// The q_max of a run must lie below this, in 1/angstrom: 2 pi / q is the
// smallest length the intensity resolves, and below 2 pi / 100 = 0.063 A, a
// small part of an atom, no bead model and no analytic body means anything.
inline constexpr double kMostQ = 100.0;

// Refuses, through the driver reporter (code 4 naming "q_max:"), a q_max that
// is not above 0 or not below kMostQ. Both scattering roads check it before
// any work.
void checkqmax(const intensity::tintensity& t);

// Refuses, through the driver reporter (code 4), settings that would make
// every curve of `run` ("a bead run") hold nothing but its background: an
// orientation grid without a plane angle (naming the missing
// "plane_angle:"), and a "scale_factor:" of 0, left out or written. Both
// scattering roads check them before any work.
void checkcurvescale(const intensity::tintensity& t, std::string_view run);

// The fine steps of the record's fine zone: (e - a) / p where that is a
// whole number within the rounding of reading the lengths
// (intensity::wholefinebins); else the whole number it misses only by the
// decimals the zone's end and the fine width are written to: by no more
// than half a unit in the last place written of the end and of each fine
// step, and by less than a part in 100000 of the zone (0.00123457 0.037037
// 0.00123457 is 30, the ratio 29.99992; 0.1 0.3001 0.1 and 1 10 0.3 are not
// whole); else -1. A section line holds three numbers of a few digits each,
// so a zone of steps such as 1/810 can be written only rounded.
double finezonesteps(const intensity::tintensity& t);

// A fine zone that is whole only by the decimals it is written to
// (finezonesteps) is taken as that whole number of fine steps: its end moves
// onto the last of them, and a notice line says so, with the ratio in full.
// Any other record is left as it is.
void settlefinezone(intensity::tintensity& t);

// Refuses intensity settings that would make the histograms, the grids or
// the images of a bead run meaningless, through the driver reporter (code 4
// naming the setting, its value and the rule): the histogram steps, a
// missing plane angle or a scale of 0 (checkcurvescale), the images'
// labels, the q grid and the detector images of every plane (checkqgrid),
// the image background and the bead radius. The values of one key alone are
// checked as they are read.
void checkintensitysettings(const tmodelsimu& in_shelf);

// In run mode 4 a "radius_subunit:" written in configure.dat gets a warning
// line on standard output: the beads of a ready model scatter as points, so
// their radius enters none of the run's numbers.
void noteunusedbeadradius(const tmodelsimu& in_shelf);

// The files the bead road of run mode 4 writes: the Shape file of the ready
// model and, when the run computes the intensity, every file of the
// simulation (intensity::simulationfiles).
std::vector<std::string> beadroadoutputs(const tmodelsimu& in_shelf);

// Stops the run before it reads the model, so that a stop writes nothing,
// when "file_in:" names one of beadroadoutputs (by name, or the same file
// through a link: code 4, naming "file_in:", the file and why), and when one
// of them cannot be written (kit::require_writable, naming the file and why).
void checkbeadroadoutputs(const tmodelsimu& in_shelf);

// "Simulation time:" and the elapsed days, hours, minutes, seconds and
// milliseconds, three columns each.
std::string simulationtime(int64_t milliseconds);

// The line "END Modeling, START SIMULATION - Interface (142) ", the timed
// makesimulation on the position table, the time line on the console and in
// place of the run report's last line, followed by three empty lines.
void runsimulation(tmodelsimu& in_shelf);

// " " + line in place of the report's last line (line 1 of an empty or new
// report), then three empty lines; the file ends there. A report that cannot
// be read or written gets the open-failure line and stops the run.
void writesimulationtime(const std::string& report, const std::string& line);

}  // namespace cinterface
