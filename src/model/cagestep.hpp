#pragma once
// The atomistic cage step: the cage record of every model shape at one size
// group; a DNA cage is fitted (after a search for a clash-free size when the
// configuration scanned the sizes), its face sequences written back to
// "configure.dat", the cage written as "<polyhedron name>_atomistic.pdb",
// and the run ends.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cage/tpolyhedra.hpp"
#include "minimiser/fitdrivers.hpp"
#include "model/model.hpp"
#include "runtime/array.hpp"

namespace cmodelage2 {

// The cage file of a polyhedron: its name up to the first blank followed by
// "_atomistic.pdb", never cut.
std::string atomisticfilename(std::string_view poli_name);

// The files the atomistic cage road of shape num_shape writes or replaces, in
// the order they are checked: "configure.dat" (its face-sequence part),
// "parm_modelage.in" when the fit writes the fitted matrix back (the size
// search, whose candidates go to a scratch file of the run's own, or a fit
// that anneals), "steric_clashes.out" and the cage file.
std::vector<std::string> cageoutputfiles(int32_t num_shape, bool size_search, bool fit_writes_parameters);

// Stops the run (kit::require_writable: "ERROR: File, <name>, not written:
// <reason>.", exit status 1) when one of the cageoutputfiles of the cage
// cannot be written; without the size search whether the fit anneals is read
// from "parm_modelage.in" (nrecipes01::fitanneals). "configure.dat" is
// checked only when its design is generated: a design read as written is
// mostly written back byte for byte, which kit::rewrite_file leaves alone, so
// a read-only "configure.dat" runs; one whose text the rewrite would change
// stops the run there. The cage road calls it before the fit (and the size
// scan before its scan), so a file it could not write stops it early.
void checkcageoutputs(const polyhedra::tpolyhedra& in_polyhedra, bool size_search);

// Builds the cage record of every ring entry of shape number 116 or less at
// the expansion value of size group i_gauss. Sew mode 1 places beads (their
// count into the entry's n_positions); sew mode 2 or more fits the cage,
// writes it and ends the run (exit status 0), after checkcageradius at that
// value unless the size search chooses the radius. n_balls sums the entries'
// bead counts.
void makepolyhedras(tmodel& in_model, double radius_physical, int32_t& n_balls, int32_t i_gauss);

// One fit of the cage's edge parameters. Above 2 the atomistic fit reads
// title_in and writes title_out (with `written`, when given, as the loop
// count and threshold of every write), then places strands and linkers by
// the fitted matrix with the steric check at in_min_dist_steric; in_mask,
// when given, receives the fit's mask. Sew mode 2 runs the coarse cage's
// fit driver on title_in and title_out; below 2 nothing is done.
void fit_structures2edge(polyhedra::tpolyhedra& in_polyhedra, kit::MatrixR8& best_params, int32_t sew,
                         std::string_view title_in, std::string_view title_out, float in_min_dist_steric,
                         kit::MatrixL* in_mask = nullptr,
                         std::optional<nrecipes01::FitSettings> written = std::nullopt);

// The size search: the scanned sizes (rows of in_sizes_r_expand: size, cost)
// in order of increasing cost; around each a scan of 5 radii on a probe cage
// and a fit of the probe at the best of them, until a fit without steric
// clash. The cage is then resized to that radius and fitted once more from
// the scratch parameter file (nrecipes01::scratchparamfile, never a file of
// the working directory) into the held copy of "parm_modelage.in"
// (nrecipes01::heldparamfile, which the cage step hands on), keeping the
// user's loop count and threshold; the scratch file is removed.
void minimizebuildcageatom(polyhedra::tpolyhedra& in_polyhedra, kit::MatrixR8& best_params,
                           const kit::MatrixR8& in_sizes_r_expand, float in_min_dist_steric);

// The size search tries radii up to this factor above the largest radius of
// the scan table.
inline constexpr float kSizeSearchAbove = 1.05f;

// Stops the run (code 4 of the model reporter, naming "R_expand:", the value
// given and the largest value that fits) when the cage of shape num_shape,
// with linkers of linker_length nucleotides, would put atoms outside the
// coordinates of a PDB file (polyhedra::cagefitspdb) at `radius`: the radius
// the cage is built at from "R_expand: r_expand", or, with r_expand 0, the
// largest radius the size scan and search may try. The stop opens with the
// line of configure.dat that gives R_expand:, r_expand_line (from 1; 0 for
// none).
void checkcageradius(int32_t num_shape, int32_t linker_length, double r_expand, double radius,
                     size_t r_expand_line = 0);

// Stops the run (code 4 of the model reporter, naming "R_expand:", the value
// given, "len_linkers:" and the smallest value that gives a sound design)
// when "configure.dat" has the design generated ("seq_automatic: 1") and
// that design, on the mesh of in_polyhedra (at `radius`, the radius the cage
// is built at from "R_expand: r_expand"), is not sound
// (polyhedra::generateddesignsound): its linkers would take whole edges, and
// the strands of one base pair left on them hold no double strand. The
// stop opens with the line of R_expand:, r_expand_line, as checkcageradius's.
void checkgenerateddesign(const polyhedra::tpolyhedra& in_polyhedra, int32_t linker_length, double occupation,
                          double r_expand, double radius, size_t r_expand_line = 0);

// The fits the size search calls, replaceable: the fit of a size candidate
// (createpolyhedrafit_structures2edge) and the cage's final fit
// (fit_structures2edge).
struct tcagestepfits {
  std::function<void(const nrecipes01::CageFit& in_polyhedra, kit::MatrixR8& best_params, double r_expand,
                     bool& out_steric_clashes, float in_min_dist_steric)>
      candidate = nrecipes01::createpolyhedrafit_structures2edge;
  std::function<void(polyhedra::tpolyhedra& in_polyhedra, kit::MatrixR8& best_params, int32_t sew,
                     std::string_view title_in, std::string_view title_out, float in_min_dist_steric,
                     std::optional<nrecipes01::FitSettings> written)>
      final = [](polyhedra::tpolyhedra& c, kit::MatrixR8& p, int32_t sew, std::string_view in, std::string_view out,
                 float d, std::optional<nrecipes01::FitSettings> w) {
        fit_structures2edge(c, p, sew, in, out, d, nullptr, w);
      };
};
tcagestepfits& cagestepfits();

}  // namespace cmodelage2
