#pragma once
// The cage fit drivers: each reads a parameter file into a record of its
// own, prepares the cage, runs the staged annealing on it and hands the
// fitted matrix back.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "minimiser/annealing.hpp"
#include "minimiser/paramadjust.hpp"
#include "runtime/array.hpp"

namespace nrecipes01 {

// What every fit driver asks of the cage record itself.
class CageServices {
 public:
  virtual ~CageServices() = default;
  // The catalogue shape number (116: the hull of the point file) and the
  // number of edges.
  virtual void get_info_polyhedra(int32_t& num_shape, int32_t& n_edges) const = 0;
  // Stops the run (the cage reporter's code 4) when n_params is not the
  // edge count.
  virtual void verifyparameters2polyhedra(int32_t n_params) const = 0;
};

// What the atomistic drivers need of a cage: the edge-fit objective and the
// cage services around it.
class CageFit : public EdgeFitObjective, public CageServices {
 public:
  // Lays an atomistic DNA double strand along every edge.
  virtual void creatednadssewpolygon() = 0;
  // Places the strands by the matrix and builds the linkers (option 1 with a
  // clash flag: stop at the first clashing linker); out_clash, when given,
  // tells whether a clash was found; min_dist_steric defaults to 0.6.
  virtual void rotateedgesewpolygonwithdnalinker(const kit::MatrixR8& params, int32_t option, bool* out_clash,
                                                 std::optional<float> min_dist_steric) = 0;
  // A fresh cage of the same shape, size and settings, without strands.
  virtual std::unique_ptr<CageFit> copy_polyhedra() const = 0;
  // Rebuilds the mesh at the radius new_r_expand (a cage without strands).
  virtual void resize_polyhedra(double new_r_expand) = 0;
};

// The atomistic fit: reads title_in (the automatic set-up with the cage's
// edge count), checks the row count, builds the strands and, with kind_min
// 2, runs the staged annealing with printing on, which rewrites title_out at
// every new best and at the end. kind_min 1 or 3 keep the file's matrix;
// another value is reported (code 5) and the matrix kept; either way the
// strand ends are moved by that matrix as the annealing's end moves them by
// its best one (loadparametersbestedgefit, mode 0). out_params (and
// mask, when given) receive copies. `written`, when given, is the loop count
// and threshold every write to title_out carries in place of the record's.
void startminimizationlenthlinkeratom(CageFit& in_polyhedra, std::string_view title_in, std::string_view title_out,
                                      kit::MatrixR8& out_params, kit::MatrixL* mask = nullptr,
                                      std::optional<FitSettings> written = std::nullopt);

// Whether startminimizationlenthlinkeratom on title_in, for a cage of
// n_edges edges, anneals and so writes its result file: the file asks for
// kind_Min: 2. The file is read as the fit reads it, so one the fit could
// not read stops the run here with the fit's report.
bool fitanneals(std::string_view title_in, int32_t n_edges);

// The scratch parameter file of the size search, "parm_modelage.temp" in a
// directory of the run's own (kit::ScratchDirectory, made at the first call
// and removed at the end of the run): a user's file of that name in the
// working directory is never written, read or removed.
const std::string& scratchparamfile();

// The fitted "parm_modelage.in" held aside, in the same directory of the
// run's own, until the cage it gives is known to fit its PDB file: the cage
// road fits into this copy (every write of the fit goes to it) and then
// hands it on (publishparamfile), so that no stop of the road comes after
// the user's file was rewritten and an interrupted run leaves it as it was.
// It stands in for the user's file (kit::ScratchDirectory::stand_in): a
// write of it that fails names "parm_modelage.in".
const std::string& heldparamfile();
// Starts the held copy from the bytes of "parm_modelage.in" (none when that
// cannot be read: the fit then stops reading it), so that the fit's rewrite
// keeps every line of the user's file it does not write.
void holdparamfile();
// Rewrites "parm_modelage.in" (through a temporary file and a rename, with
// the cage road's write set) with the held copy, when the fit wrote one that
// differs from it.
void publishparamfile();

// The fit of one size candidate: anneals a fresh copy of the cage from
// "parm_modelage.in" with printing off, writes the result to the scratch
// parameter file with "n_interactions:" 1, prints the radius, places the
// strands and linkers on the copy and tells whether a clash remains. The
// caller's cage is not changed.
void createpolyhedrafit_structures2edge(const CageFit& in_polyhedra, kit::MatrixR8& best_params, double r_expand,
                                        bool& out_steric_clashes, float in_min_dist_steric);

// Re-fits the cage from the scratch parameter file with one level per stage,
// writing "parm_modelage.in" with the user's "n_interactions:" and
// "fit_restriction:", and places the strands and linkers with the annealed
// matrix, which best_params receives.
void fit_finalstructures2edge(CageFit& in_polyhedra, kit::MatrixR8& best_params);

// Loads a given matrix into the cage without annealing: scores it, writes it
// to "parm_modelage.in" (keeping the user's loop count and threshold) and
// places the strands and linkers by it.
void loadcageatomminimized(CageFit& in_polyhedra, const kit::MatrixR8& parameters_sol);

}  // namespace nrecipes01
