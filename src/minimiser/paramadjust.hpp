#pragma once
// One minimisation problem of the cage fit: the edge-parameter matrix being
// fitted (one row per polyhedron edge, four columns: three angles in radians
// and one length in angstrom), per-entry bounds and annealing temperatures,
// the mask of the entries a minimiser may move, the method with its loop
// counts, the stop threshold and stage of the staged annealing, and the bit
// layout the genetic coding works on.
//
// Bit layout of a coded matrix: the entries follow each other row by row
// (row 1 columns 1..n_dim, then row 2, ...), entry (i, j) taking
// n_bits4pos_param_dim(i, j) consecutive bits; mask_bin repeats the entry's
// mask value for each of its bits.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "runtime/array.hpp"
#include "runtime/text.hpp"
#include "util/bitcoding.hpp"
#include "util/dna_masks.hpp"

namespace nrecipes01 {

// A node of the candidate list. The list is declared for the genetic
// algorithm's candidates and stays empty: no operation adds a node.
struct tlistparam {
  int32_t iindex = 0;
  double value_fit = 0.0;
  kit::MatrixR8 params_r8;
  kit::ArrayR8 params_bin;
  tlistparam* prev = nullptr;
  tlistparam* next = nullptr;
};

// The loop count and the stop threshold, as a parameter file carries them.
struct FitSettings {
  int32_t n_inter = 0;
  double fit_rest = 0.0;
};

// Every count, flag and threshold starts at 0, the file name blank and every
// matrix unallocated; the file reader (or the automatic set-up of the size
// scan) sets the scalars and then completes the record with initparamadjust.
struct tparamadjust {
  std::string title_out = std::string(kit::kFileNameLen, ' ');  // file that receives the results
  int32_t n_params = 0;      // rows: one per edge
  int32_t n_dim = 0;         // columns: 4
  int32_t n_bits_total = 0;  // bits of one coded matrix
  int32_t n_list = 0;        // nodes of the candidate list (always 0)
  int32_t precision_ = 0;    // decimal digits of the bit coding
  int32_t kind_min = 0;      // method: 1 none, 2 simulated annealing, 3 genetic algorithm
  int32_t n_inter = 0;       // temperature levels (or generations)
  int32_t n_inter4temp = 0;  // trials per temperature level
  int32_t step_auto = 0;     // stage of the staged annealing, 1..5 before a run
  int32_t kind_auto = 0;     // the file's automatic-defaults flag
  kit::MatrixI4 n_bits4pos_param_dim;
  double fit_rest = 0.0;  // stop threshold of the staged annealing
  kit::MatrixR8 rest_min;
  kit::MatrixR8 rest_max;
  kit::MatrixR8 params_ref_r8;    // current (after a fit: fitted) parameters
  kit::MatrixR8 params_ref_0_r8;  // the parameters the problem started from
  kit::MatrixR8 temp_min;         // final temperature of each entry
  kit::MatrixR8 temp_max;         // start temperature of each entry
  kit::MatrixL mask;              // true where a minimiser may move the entry
  kit::ArrayL mask_bin;           // the mask of each bit of the coded matrix
  tlistparam* list_param = nullptr;
  // When set, every write of the record carries these in place of n_inter
  // and fit_rest: a fit that runs with a loop count of its own keeps the
  // user's in the file.
  std::optional<FitSettings> written_settings;
};

// Completes the record: its shape from the mask, whole copies of every
// input, the bit widths (genericfunctions::bit_width) and the per-bit mask;
// the candidate list empty. The reference matrix, when given, becomes
// params_ref_0_r8 (otherwise that member only gets its shape). A precision
// outside 0..9 is reported (code 5) and 6 is used.
void initparamadjust(tparamadjust& in_param_adjust, const kit::MatrixL& in_mask, const kit::MatrixR8& in_rest_min,
                     const kit::MatrixR8& in_rest_max, int32_t precision_, const kit::MatrixR8& temp_min,
                     const kit::MatrixR8& temp_max, const kit::MatrixR8& params_ref_r8,
                     const kit::MatrixR8* params_ref_0_r8 = nullptr);

// Mode 0: params_ref_r8 := a copy of in_params_r8; mode 1: params_ref_r8 :=
// params_ref_0_r8 + in_params_r8 (same shapes). Any other mode is a failed
// run-time check.
void insertparamadjustr8(tparamadjust& in_param_adjust, const kit::MatrixR8& in_params_r8, int32_t iindex);

// Independent copies (n_params x n_dim, allocated through allocatematrix) of
// the current parameters, and of the two temperature matrices.
void getparmr8paramadjust(const tparamadjust& in_param_adjust, kit::MatrixR8& params_ref_r8);
void getparmr8temp(const tparamadjust& in_param_adjust, kit::MatrixR8& mx_temp_min, kit::MatrixR8& mx_temp_max);

// The uniform deviates of the program's one generator: the scalar stream,
// and the vector streams (one lane per element).
const genericfunctions::DeviateSource& program_deviates();
const genericfunctions::VectorDeviateSource& program_vector_deviates();

// Replaces the current parameters by random matrices within the bounds, one
// per element of iindexs when it is given and allocated, otherwise
// in_n_popu of them (at least 1, else code 4 "POPULATION - initRandParams ").
// Every entry is drawn whatever the mask says; the last matrix stays.
void initrandparams(tparamadjust& in_param_adjust, int32_t in_n_popu, const kit::ArrayI4* iindexs = nullptr,
                    const genericfunctions::DeviateSource& draw = program_deviates());

// The extents of the mask (0, 0 when it is not allocated).
void infoparamadjust(const tparamadjust& in_param_adjust, int32_t& n_params, int32_t& n_dim);

// Releases every array and the candidate list; the scalars stay.
void deleteparamadjust(tparamadjust& in_param_adjust);

// The minimiser module's numbered reporter: the general utilities' codes and
// texts (1 and 5 go on, 2 to 4 stop, any other code writes the contact line
// and goes on).
void errormensagens(int32_t num_error, std::string_view in_msn_1);

}  // namespace nrecipes01

namespace genericfunctions {

// matrix(i, j) := rest_min(i, j) + r * (rest_max(i, j) - rest_min(i, j)) with
// one deviate r per entry, rows outer and columns inner, in double with r
// widened. The matrix keeps its shape; the bounds must be at least as large.
void makerandmatrixrestr8(kit::MatrixR8& matrix, const kit::MatrixR8& rest_min, const kit::MatrixR8& rest_max,
                          const DeviateSource& draw = nrecipes01::program_deviates());

// matrix(i, j) := times * (rest_max(i, j) - rest_min(i, j)), times 10 when
// not given (single precision, widened).
void makematrixtemprest(kit::MatrixR8& matrix, const kit::MatrixR8& rest_min, const kit::MatrixR8& rest_max,
                        std::optional<float> times = std::nullopt);

}  // namespace genericfunctions
