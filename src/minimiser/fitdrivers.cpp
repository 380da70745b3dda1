#include "minimiser/fitdrivers.hpp"

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "minimiser/paramfile.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/errormensagens.hpp"

namespace nrecipes01 {

namespace {

constexpr int32_t kHullShape = 116;  // the hull of the point file
constexpr int32_t kAnnealing = 2;    // kind_min and kind_model of the staged annealing

// The fit's parameter file in the working directory, and that name in its
// 50-character field as the fit records carry it.
const std::string kParmName = "parm_modelage.in";
const std::string kParmIn = kit::fixed(kParmName, kit::kFileNameLen);

// The fitting interface's one-element x, y and sig.
struct FitData {
  kit::ArrayR8 x = kit::ArrayR8::of({1.0});
  kit::ArrayR8 y = kit::ArrayR8::of({0.0});
  kit::ArrayR8 sig = kit::ArrayR8::of({0.5});
};

void copy_matrix(const kit::MatrixR8& src, kit::MatrixR8& dst) {
  genericfunctions::allocatematrix(dst, src.rows(), src.cols());
  for (int64_t k = 0; k < src.size(); ++k) dst.data()[k] = src.data()[k];
}

int32_t edge_count(const CageFit& cage, int32_t* num_shape = nullptr) {
  int32_t shape = 0, edges = 0;
  cage.get_info_polyhedra(shape, edges);
  if (num_shape != nullptr) *num_shape = shape;
  return edges;
}

// The run's own directory of scratch parameter files, made at the first call.
const kit::ScratchDirectory& scratchdirectory() {
  static const kit::ScratchDirectory directory("kaviteratom");
  return directory;
}

}  // namespace

const std::string& scratchparamfile() {
  static const std::string file = scratchdirectory().file("parm_modelage.temp");
  return file;
}

const std::string& heldparamfile() {
  static const std::string file = scratchdirectory().stand_in(kParmName);
  return file;
}

void holdparamfile() {
  std::error_code ec;
  std::filesystem::remove(heldparamfile(), ec);  // none yet is no error
  if (const std::optional<std::string> bytes = kit::read_whole(kParmName)) kit::rewrite_file(heldparamfile(), *bytes);
}

void publishparamfile() {
  const std::optional<std::string> held = kit::read_whole(heldparamfile());
  if (held && held != kit::read_whole(kParmName)) kit::rewrite_file(kParmName, *held);
}

void startminimizationlenthlinkeratom(CageFit& in_polyhedra, std::string_view title_in, std::string_view title_out,
                                      kit::MatrixR8& out_params, kit::MatrixL* mask,
                                      std::optional<FitSettings> written) {
  tparamadjust record;
  record.title_out = kit::fixed_file_name(title_out);
  record.written_settings = written;
  int32_t shape = 0;
  const int32_t edges = edge_count(in_polyhedra, &shape);
  readparamminfile(record, title_in, edges, shape == kHullShape ? 1 : 0);
  in_polyhedra.verifyparameters2polyhedra(record.params_ref_r8.rows());
  in_polyhedra.creatednadssewpolygon();
  switch (record.kind_min) {
    case kAnnealing: {
      const FitData d;
      simuanneling(d.x, d.y, d.sig, in_polyhedra, record, kAnnealing);
      break;
    }
    case 1:
    case 3:
      break;  // the matrix stays as read
    default:
      genericfunctions::errormensagens(5, "kind_Min: " + std::to_string(record.kind_min) +
                                              " chooses no fit of the cage: 2 anneals it, 1 and 3 build it from "
                                              "the start values as read; the run goes on as with 1");
  }
  // The linkers are laid between the strand-end points of the edge records,
  // which only the edge-fit objective moves by a matrix; the annealing ends
  // by moving them by its best one. Without it they are moved by the matrix
  // as read, or the strands would stand where that matrix puts them and
  // their linkers where the reference placement left the points.
  if (record.kind_min != kAnnealing)
    in_polyhedra.loadparametersbestedgefit(record.params_ref_r8, record.mask, 0, false);
  copy_matrix(record.params_ref_r8, out_params);
  if (mask != nullptr) {
    genericfunctions::allocatemt_l(*mask, record.mask.rows(), record.mask.cols());
    for (int64_t k = 0; k < record.mask.size(); ++k) mask->data()[k] = record.mask.data()[k];
  }
  deleteparamadjust(record);
}

bool fitanneals(std::string_view title_in, int32_t n_edges) {
  tparamadjust record;
  readparamminfile(record, title_in, n_edges);
  const bool anneals = record.kind_min == kAnnealing;
  deleteparamadjust(record);
  return anneals;
}

void createpolyhedrafit_structures2edge(const CageFit& in_polyhedra, kit::MatrixR8& best_params, double r_expand,
                                        bool& out_steric_clashes, float in_min_dist_steric) {
  tparamadjust record;
  readparamminfile(record, kParmIn, edge_count(in_polyhedra));
  record.title_out = scratchparamfile();
  const std::unique_ptr<CageFit> local = in_polyhedra.copy_polyhedra();
  local->creatednadssewpolygon();
  const FitData d;
  simuanneling(d.x, d.y, d.sig, *local, record, kAnnealing, false);
  copy_matrix(record.params_ref_r8, best_params);
  record.n_inter = 1;
  writeparamminfile(record, scratchparamfile());
  kit::say("   Polyhedron Radius Test: ", r_expand);
  local->rotateedgesewpolygonwithdnalinker(best_params, 1, &out_steric_clashes, in_min_dist_steric);
  deleteparamadjust(record);
}

void fit_finalstructures2edge(CageFit& in_polyhedra, kit::MatrixR8& best_params) {
  tparamadjust record;
  record.title_out = kParmIn;
  // The scratch parameter file carries one level; the file written back keeps the
  // user's loop count and threshold.
  record.written_settings = read_fit_settings(kParmIn);
  readparamminfile(record, scratchparamfile(), edge_count(in_polyhedra));
  record.n_inter = 1;
  in_polyhedra.verifyparameters2polyhedra(record.params_ref_r8.rows());
  in_polyhedra.creatednadssewpolygon();
  const FitData d;
  simuanneling(d.x, d.y, d.sig, in_polyhedra, record, kAnnealing);
  copy_matrix(record.params_ref_r8, best_params);
  in_polyhedra.rotateedgesewpolygonwithdnalinker(best_params, 0, nullptr, std::nullopt);
  deleteparamadjust(record);
}

void loadcageatomminimized(CageFit& in_polyhedra, const kit::MatrixR8& parameters_sol) {
  tparamadjust record;
  record.title_out = kParmIn;
  record.written_settings = read_fit_settings(kParmIn);
  readparamminfile(record, scratchparamfile(), edge_count(in_polyhedra));
  record.step_auto = 5;
  record.n_inter = 1;
  insertparamadjustr8(record, parameters_sol, 0);
  in_polyhedra.verifyparameters2polyhedra(record.params_ref_r8.rows());
  in_polyhedra.creatednadssewpolygon();
  in_polyhedra.loadparametersbestedgefit(parameters_sol, record.mask, 1, true);
  in_polyhedra.loadparameters2takefit(parameters_sol, record.mask);
  in_polyhedra.loadparametersbestedgefit(parameters_sol, record.mask, 0, false);
  writeparamminfile(record, kParmIn);
  in_polyhedra.rotateedgesewpolygonwithdnalinker(parameters_sol, 0, nullptr, std::nullopt);
  deleteparamadjust(record);
}

}  // namespace nrecipes01
