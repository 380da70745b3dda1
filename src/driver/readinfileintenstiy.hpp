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
// reads the 15 lines after it (width 50), writing an echo line for each angle,
// histogram and save-range line. "num_processors:" sets the thread count of
// later parallel regions. Without the header it writes a line saying so and
// returns false, every setting left at its start value.
bool readinfileintenstiy(tintensity& in_intensity, const std::array<double, 3>& intensity_disp,
                         double radius_physical, double elect_normal, int32_t lines);

// The header and the keys of the section.
std::vector<cinterface::tconfigurekey> intensitysectionkeys();

// The 15 lines after the first of the `lines` counted lines whose key is
// "Input_Intensity", which the reader reads; none without that header.
std::vector<cinterface::tsectionlines> intensitysection(const std::vector<std::string>& text, int32_t lines);

// n_shapes, std_shapes and std from intensity_disp as the reader sets them,
// and divisor.
void readintenstiyecran(tintensity& in_intensity, const std::array<double, 3>& intensity_disp,
                        double radius_physical, double elect_normal, double divisor);

}  // namespace intensity
