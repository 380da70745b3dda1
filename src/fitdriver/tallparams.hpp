#pragma once
// The fit record and the measured curve of the fit driver.
//
// A new record is all zero, false, blank and unallocated; its three parameter
// sets hold five parameters each, by fixed position: 1 "R_expand",
// 2 "atom_radius", 3 "background", 4 "scale_factor", 5 "occupation".
// Records are linked into a ring through prev and next; the parameter report
// takes the record it is given as the holder of the run-wide settings and the
// records after it as model shapes.
#include <cstdint>
#include <string>

#include "cage/tpolyhedra.hpp"
#include "driver/tmodelsimu.hpp"
#include "runtime/array.hpp"

namespace fitdata {

inline constexpr int32_t kFitParameters = 5;

// A node of a position list (carried by the fit record, not built here).
struct tpositions {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double radius = 0.0;
  double ratio = 0.0;
  int32_t cont_position = 0;
  tpositions* next = nullptr;
};

// Five blank parameters.
cinterface::ArrayParams fiveparams();

struct tallparams {
  bool intensity = false;
  bool fit = false;
  bool make_interior = false;
  bool make_exterior = false;
  bool make_out_sphere = false;
  bool theorical = false;
  // File names, kept whole.
  std::string file_modelage;
  std::string file_histogram;
  std::string file_intensity;
  std::string file_data;
  std::string file_parameters;
  std::string file_fit_data;
  int32_t iindex = 0;
  int32_t n_shapes = 0;
  int32_t std_shapes = 0;
  int32_t num_shape = 0;
  int32_t n_parameters = 0;  // free parameters among the five
  int32_t sew = 0;
  int32_t tip_model = 0;
  int32_t debye = 0;
  int32_t n_points_profile = 0;
  int32_t n_fits = 0;
  int32_t n_balls = 0;
  int32_t total_positions = 0;
  int32_t n_balls2 = 0;
  int32_t out_balls = 0;
  int32_t n_params = 0;
  int64_t cont_position = 0;
  double chi_square = 0.0;
  double q_0 = 0.0;
  double q_max = 0.0;
  double disp_expasion = 0.0;
  double ratio_intensity = 0.0;
  double radius = 0.0;
  double elect_normal = 0.0;
  double max_distance = 0.0;
  double ext_radius = 0.0;
  double ext_elec_dens = 0.0;
  kit::MatrixR8 table;
  cinterface::ArrayParams params = fiveparams();
  cinterface::ArrayParams store_params = fiveparams();
  cinterface::ArrayParams cache_params = fiveparams();
  polyhedra::tpolyhedra o_polyhedra;
  tpositions* list_position = nullptr;
  tpositions* space = nullptr;
  tallparams* prev = nullptr;
  tallparams* next = nullptr;
};

// The measured curve: the fitted points (first set) and the whole curve as
// read (second set).
struct tdata {
  int32_t n_data = 0;
  kit::ArrayR8 x;
  kit::ArrayR8 y;
  kit::ArrayR8 std;
  kit::ArrayR8 ymod;  // model values at the fitted points
  int32_t n_data_s = 0;
  kit::ArrayR8 x_s;
  kit::ArrayR8 y_s;
  kit::ArrayR8 std_s;
};

}  // namespace fitdata
