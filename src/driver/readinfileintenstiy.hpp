#pragma once
// The "Input_Intensity" section of "configure.dat" and the small accessors
// of the intensity record.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "driver/configurefile.hpp"
#include "intensity/tintensity.hpp"
#include "runtime/array.hpp"

namespace intensity {

// Sets the start values (the triple intensity_disp gives n_shapes, std_shapes
// and std; intensity mode 5, one in-plane orientation of 1 rad), finds the
// line whose key is "Input_Intensity" among the `lines` counted lines and
// reads the lines after it up to the next section header or the end of the
// counted lines (width 50), writing an echo line for each angle
// and histogram line; once every line is read, the save steps of
// "range_save_data_degree:" and their echo line. Only a run that keeps
// orientation histograms (`saves_histograms`, a bead run) reads the keys
// that only a bead run uses ("fi:", "step_histogram:", "max_subunits:",
// "range_save_data_degree:", "num_processors:"); any other run passes over
// them unread. "num_processors:" sets the thread count of later parallel
// regions. A key line with no value (nothing after the key, or only a
// comment) changes nothing. Without the header it writes a line saying so
// and returns false, every setting left at its start value.
//
// A value the grid or the intensity cannot mean stops the run (code 4 of the
// driver reporter) naming the key, the value and the rule: an angle range
// that runs backward, or whose end differs from its start without a step
// above 0 that divides it (its count of angles is then exact: "10 30 10"
// gives 10, 20 and 30); a scale or a background below 0; in a bead run a
// save range below 0. There a save range beyond the span of its angles is
// taken as the span, with a notice line: both keep the first and the last
// angle's histogram.
bool readinfileintenstiy(tintensity& in_intensity, const std::array<double, 3>& intensity_disp,
                         double radius_physical, double elect_normal, int32_t lines, bool saves_histograms = true);

// The header and the keys of the section.
std::vector<cinterface::tconfigurekey> intensitysectionkeys();

// The lines after the first of the `lines` counted lines whose key is
// "Input_Intensity" up to the next section header or the end of the counted
// lines (cinterface::sectionafter), which the reader reads; none without that
// header.
std::vector<cinterface::tsectionlines> intensitysection(const std::vector<std::string>& text, int32_t lines);

// n_shapes, std_shapes and std from intensity_disp as the reader sets them,
// and divisor.
void readintenstiyecran(tintensity& in_intensity, const std::array<double, 3>& intensity_disp,
                        double radius_physical, double elect_normal, double divisor);

}  // namespace intensity
