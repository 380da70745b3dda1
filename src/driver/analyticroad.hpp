#pragma once
// The analytic road (run mode 3): the intensity of one analytic body from its
// form factor, its plot and the run report.
#include <cstdint>
#include <optional>
#include <string_view>

#include "driver/tmodelsimu.hpp"

namespace cinterface {

// Refuses, through the driver reporter with code 4, a run without
// "calcule_int: 1" ("calcule_int:"), a q_max not above 0 ("q_max:"), a q
// grid that checkqgrid refuses, a polydispersity kind the weighting does
// not know ("tip_poly:"), fewer than one size ("number_shapes:") and
// a size average from a factor of 0 or below
// (cmodelage2::checksmallestsizefactor) and sizes the curve cannot be
// computed at up to q_max: and the largest size factor
// (intensity::bodysizerefusal), before anything is written; so does
// a file the road writes that cannot be written (kit::require_writable, the
// file named). Then the analytic model (with the model block of
// "parameters_<base>.dat"), the parameter vector of the body and its size
// range 1 -/+ n_std dispersion / 200, a notice when q_max passes the q from
// which the orientation average may be off by more than 1 %
// (intensity::orientationruleqlimit; on standard output and in the report's
// intensity block), the intensity ("I-<base>.dat"), its plot ("plotIGNU.dat"
// and gnuplot, which draws "I-<base>.png": genericfunctions::drawpicture),
// the report's intensity block, the size factors ("Gauss_expan-<base>.dat").
// In intensity mode 8, which writes the image "I-Image2D-<base>log.dat", the
// command file then holds the image
// plot and gnuplot draws it; in every other mode "plotIGNU.dat" keeps the
// curve's commands.
void makemodelsimuanalitic(tmodelsimu& in_shelf);

// The curve plot of the table `title` into "plotIGNU.dat": columns 2 to
// in_col (2 when absent) against column 1, every column with logscale and
// every second one without, on the screen ("pause -1") and then into the
// picture named after the table with ".png" for its last four characters. A
// file that cannot be written is reported as the image commands' file is
// (genericfunctions::writecommandfile) and stops the run.
void writecomandsgnu(std::string_view title, bool logscale, std::optional<int32_t> in_col = std::nullopt);

}  // namespace cinterface
