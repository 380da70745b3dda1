#pragma once
// The run record: everything one run reads from "configure.dat" and builds.
// One record exists per run, owned by the main program; it starts with every
// number zero, every flag false, every text empty and every array
// unallocated, and the configuration reader sets the defaults.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "intensity/tintensity.hpp"
#include "model/model.hpp"
#include "runtime/array.hpp"

namespace cinterface {

// One fit parameter (no road fills one; the main program only releases them).
struct tparams {
  double value = 0.0;
  double uncertainty = 0.0;
  kit::MatrixR8 gaussian;
  bool mask = false;  // the parameter is free
  bool many = false;
  std::string cname;  // 30 characters once set
};

using ArrayParams = kit::Array<tparams, 1>;

// The lines of "configure.dat" that give the general keys checked once
// every line is read, from 1 (0 for a key no line gives): a stop such a
// check makes names the line of the value it refuses
// (kit::configure_line_lead).
struct tgenerallines {
  size_t tip_modelage = 0;
  size_t calcule_int = 0;
  size_t radius_subunit = 0;
  size_t make_all_models = 0;
  size_t number_shapes = 0;
  size_t dispersion_radius = 0;
  size_t n_std = 0;
};

struct tmodelsimu {
  bool make_modelage = false;
  bool make_intensity = false;      // read the "Input_Intensity" section
  bool make_fit = false;
  bool make_deterministic = false;  // run mode 2
  bool make_mc = false;             // run mode 1, 4 or 5
  bool make_theorical = false;      // run mode 3
  int32_t n_shapes = 0;             // size groups (always odd)
  int32_t std_shapes = 0;           // Gaussian points per standard deviation
  int32_t tip_polydispersion = 0;   // kind of polydispersity
  int32_t tip_modelage = 0;         // the run mode
  std::string file_pattern_out;     // base name of every output file (50 characters once set)
  std::string file_pattern_in;
  std::string file_data_in;
  kit::MatrixR8 table_positions;    // x, y, z, electron-density ratio per bead
  kit::MatrixR8 shape_total_balls;  // size factor, weight, bead count per size group
  kit::ArrayR8 x;
  kit::ArrayR8 y;
  double max_distance = 0.0;
  double radius_physical = 0.0;  // bead radius
  std::string radius_subunit_written;  // the value of "radius_subunit:" as written; empty when not set
  tgenerallines general_lines;
  double elect_normal = 0.0;     // normalised electron density of the model
  double std = 0.0;              // size dispersion
  cmodelage2::tmodel o_model;
  intensity::tintensity o_intensity;
  ArrayParams params;
  ArrayParams store_params;
  ArrayParams cache_params;
};

}  // namespace cinterface
