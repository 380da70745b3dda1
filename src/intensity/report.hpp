#pragma once
// The intensity block of the run report "parameters_<base>.dat".
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "intensity/tintensity.hpp"
#include "runtime/array.hpp"

namespace intensity {

// The run report's name: "parameters_" + in_title up to its first blank +
// ".dat", whole.
std::string reportfilename(std::string_view in_title);

// Where the intensity block goes: after the model block a run wrote first
// (in place of the report's last line; a new file when there is none), or as
// the whole report, which replaces the last run's.
enum class treportstart { after_model_block, fresh };

// The notice lines of a run among `lines` (those not empty, in order), each
// said on standard output as it is kept for the report's `notices`.
std::vector<std::string> saynotices(std::vector<std::string> lines);

// Writes the intensity block (where `start` says): the common lines (q range, background and scale,
// image background, normalised density) and, for tip 2, the size groups of
// in_matrix (column 3 the beads), the maximum distance, the positions and
// chunks, the thread count and the lines `notices`, each a line; for an
// analytic body (tip 117 to 122) its
// geometry, the size dispersion of the record, the densities, the weights
// (column 2 of factors_gauss), one line per column of the dimensions
// in_matrix and the lines `notices`; three empty lines end the
// file. Any other tip writes no tip
// part. A report that cannot be read or written is reported with the
// open-failure line and stops the run.
void writeintensityparameters(const tintensity& in_intensity, std::string_view in_title,
                              const kit::MatrixR8& in_matrix, int32_t tip, const kit::MatrixR8& factors_gauss,
                              int32_t tip_polydispersion, const kit::ArrayR8* elect_density = nullptr,
                              const std::vector<std::string>& notices = {},
                              treportstart start = treportstart::after_model_block);

}  // namespace intensity
