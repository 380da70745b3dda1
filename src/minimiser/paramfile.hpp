#pragma once
// The parameter-adjustment file ("parm_modelage.in", "parm_modelage.temp"):
// the loop counts of the minimiser, its stop threshold and, per polyhedron
// edge, start values, bounds, mask and annealing temperatures. Angles are
// degrees in the file and radians in the record; docs/parameter-file.md
// describes the layout for users.
#include <cstdint>
#include <optional>
#include <string_view>

#include "minimiser/paramadjust.hpp"

namespace nrecipes01 {

// Fills the record from the file `title` (a blank-padded name) and completes
// it with initparamadjust. Exactly eleven key lines are read (a taken block's
// rows and closing line do not count). "opt_automatic: 1" builds every
// matrix from the automatic defaults with n_parameters rows (the caller's
// edge count) and stage 1; a manual file starts at stage 5.
//
// A block's rows are labelled 1, 2, ... in order; comment and blank lines
// between them are passed over. A file that cannot be opened, a missing
// "n_interactions:", a missing or broken block (a row whose label is not its
// number, or missing), and values the writer could not write back stop the
// run with a message; no fit runs on a half-read record. in_option (1 for
// the hull of a point file) changes nothing.
void readparamminfile(tparamadjust& in_param_adjust, std::string_view title,
                      std::optional<int32_t> n_parameters = std::nullopt,
                      std::optional<int32_t> in_option = std::nullopt);

// The automatic defaults, every row alike: start values 0; the first angle
// free within +-90 degrees, the two others fixed within +-11 degrees, the
// length fixed within +-10 angstrom; final and start temperatures 10 and 100
// degrees in radians (also for the length). n_rows rows of 4 columns each.
void automaticparammatrices(int32_t n_rows, kit::MatrixR8& params, kit::MatrixR8& rmin, kit::MatrixR8& rmax,
                            kit::MatrixL& mask, kit::MatrixR8& tmin, kit::MatrixR8& tmax);

// Writes the record in the file's layout (4 n + 19 lines for n edges; the
// record's written_settings, when set, in place of n_inter and fit_rest)
// through a temporary file and a rename, so an interrupted or failed write
// leaves the old file whole. The layout takes the place of the lines of the
// old file that it owns (its settings, n_dimensions:, and each block with
// its rows and closing line), where the first of them stood; every other
// line (kind_Min:, n_interactions4temp:, precision:, comments, ...) stays
// byte for byte, in its order, and the written lines take the file's line
// end; a comment or blank line between a block's rows stays between the same
// rows of the written block. A failure, or an old file that cannot be read,
// stops the run.
void writeparamminfile(const tparamadjust& in_param_adjust, std::string_view title);

// The "n_interactions:" and "fit_restriction:" values of a parameter file
// (0 for a threshold it lacks); nullopt when the file cannot be read or has
// no readable "n_interactions:". Reports nothing.
std::optional<FitSettings> read_fit_settings(std::string_view title);

// Whether a block passes over `line` between its rows, as the file's key
// lines pass it over: a blank line (empty, or blanks and tabs) or a comment
// line (keylines::opens_comment_line). The reader and the rewrite take a block's
// lines by this one rule.
bool passed_over_in_block(std::string_view line);

// Whether the line of a block's row opens with the label `row`: its first
// word, starting in characters 1 to 9 (before the first value), reads as
// that whole number.
bool row_labelled(std::string_view line, int32_t row);

// The file's text as writeparamminfile writes it, into `buffer` (cleared
// first; its capacity is kept for the next call).
void format_paramminfile(const tparamadjust& in_param_adjust, std::string& buffer);

}  // namespace nrecipes01
