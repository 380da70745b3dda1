#pragma once
// The genetic search of the coarse cage.
//
// A candidate is a chromosome row of B + 2 reals: column 1 its cost (lower
// is better), column 2 its selection weight, columns 3..B+2 the B digits of
// its coded edge-parameter matrix (the record's bit layout; bit b in column
// b + 2). A bit is free when the record's mask_bin(b) is true; only free
// bits are mirrored in the first generation, and the mutation looks for
// free bits.
//
// The search keeps 6 parents and an elite of the 6 best rows met. Its first
// generation is 7 seeds (six random matrices within the bounds and the
// file's start matrix clamped into them) and their 7 mirrors; each
// generation then breeds 6 offspring: Boltzmann weights, a crossover that
// keeps the two cheapest parents and makes four children of neighbouring
// parents, and a mutation of free bits. The best matrix goes to the record
// and to its file after every generation; the search stops early once the
// best cost is at most the record's fit_rest.
//
// Every deviate comes from the sources given: the scalar one (random
// matrices, mutation) and the vector one (one deviate per bit and child).
#include <cstdint>
#include <optional>

#include "minimiser/coarse_objective.hpp"
#include "minimiser/paramadjust.hpp"
#include "runtime/array.hpp"
#include "util/deviates.hpp"

namespace nrecipes01 {

// ---- Operators ------------------------------------------------------------

// One generation: offspring := a zero matrix of popu_in's shape; with
// kind_selection below 2 the selection, the crossover (kind_crossover) and
// the mutation (kind 1, default rate) fill it. A kind_selection of 2 or more
// is reported (code 5, "kind_selection - GenerateNewPopulation") and the
// offspring stays zero.
void generatenewpopulation(kit::MatrixR8& popu_in, double ind_best, int32_t generation_i, int32_t generation_max,
                           const kit::ArrayL& mask_bin, int32_t kind_selection, int32_t kind_crossover,
                           kit::MatrixR8& offspring, const genericfunctions::DeviateSource& draw = program_deviates(),
                           const genericfunctions::VectorDeviateSource& draw_v = program_vector_deviates());

// Writes each parent's Boltzmann weight (start temperature 5, cooling
// factor 0.05 in single precision) into column 2; the parents keep their
// order (ascending cost). A kind of 2 or more is reported (code 5,
// " kind selection parents - SortBestParents") and changes nothing.
void sortbestparents(kit::MatrixR8& popu_cromo, double ind_best, int32_t generation_i, int32_t generation_max,
                     int32_t kind_selection);

// Offspring rows 1 and 2 receive the digits of parent rows 1 and 2 (any
// kind). With kind_crossover below 2, child c = 1..n_c (n_c = n_cross_in, or
// the offspring rows minus 2) goes into row c + 2 and takes each bit from
// parent c when its deviate rounds to 1 (0.5 included), else from parent
// c + 1; a child whose second parent does not exist ends the children.
// Columns 1 and 2 of the offspring are not set.
void makecrossover(const kit::MatrixR8& parents, int32_t kind_crossover, kit::MatrixR8& offspring,
                   std::optional<int32_t> n_cross_in = std::nullopt,
                   const genericfunctions::VectorDeviateSource& draw_v = program_vector_deviates());

// With kind_mutation below 2: every row gets m = trunc(B rate) mutations
// (rate 0.05 in single precision when not given; B rate in single
// precision). A mutation draws the column floor(B u) + 3 until it holds a
// free bit, at most 500 redraws, then takes one more draw unchecked; a bit
// of 1 becomes 0, a bit of magnitude below 1e-15 (single) becomes 1, any
// other value stays.
void makemutation(kit::MatrixR8& popu_in, int32_t kind_mutation, const kit::ArrayL& mask_bin,
                  std::optional<double> rate_mutation_in = std::nullopt,
                  const genericfunctions::DeviateSource& draw = program_deviates());

// ---- The search -------------------------------------------------------------

// The population of one run and its steps. ag_ runs the whole search; the
// steps are open for measuring one generation.
class GeneticSearch {
 public:
  static constexpr int32_t kPopulation = 6;

  GeneticSearch(const kit::ArrayR8& x, CoarseObjective& objective, tparamadjust& record,
                const genericfunctions::DeviateSource& draw, const genericfunctions::VectorDeviateSource& draw_v);

  // Scores the 7 seeds and their mirrors and keeps the 6 cheapest as the
  // parents.
  void generatefirstpopulation();
  // Runs the generations and takes the best matrix over.
  void ag_min();
  // One generation without its report: breeds, scores and sorts the
  // offspring and renews the elite.
  void breed(int32_t generation_i, int32_t generation_max);
  // The offspring become the parents of the next generation.
  void adopt_offspring();

  const kit::MatrixR8& parents() const { return popu_cromo_; }
  const kit::MatrixR8& elite() const { return best_cromo_; }
  const kit::MatrixR8& offspring() const { return popu_new_; }

 private:
  void evaluate(kit::MatrixR8& population, int32_t row);
  void take_over_best(bool write);

  const kit::ArrayR8& x_;
  CoarseObjective& objective_;
  tparamadjust& record_;
  const genericfunctions::DeviateSource& draw_;
  const genericfunctions::VectorDeviateSource& draw_v_;
  int32_t n_bits_ = 0;
  kit::ArrayR8 value_run_;      // the objective's costs
  kit::MatrixR8 decoded_;       // the matrix of the row being scored
  kit::MatrixR8 popu_cromo_;    // parents, ascending cost
  kit::MatrixR8 best_cromo_;    // elite, ascending cost
  kit::MatrixR8 popu_new_;      // offspring of the generation
  double best_ = 0.0;           // best cost before the current generation
};

// The genetic search of the record's matrix against the coarse objective
// (x its abscissa array; y and sig are not used). On return params_ref_r8
// holds the best matrix found; the record was written to title_out after
// every generation, and one line per generation reports the generation, the
// best cost before it and the cheapest offspring.
void ag_(const kit::ArrayR8& x, const kit::ArrayR8& y, const kit::ArrayR8& sig, CoarseObjective& in_polyhedra,
         tparamadjust& in_param_adjust, const genericfunctions::DeviateSource& draw = program_deviates(),
         const genericfunctions::VectorDeviateSource& draw_v = program_vector_deviates());

// popu_bin_out := R x n_bits_total integers, R the size of iindexs when it is
// given and allocated, else the record's n_list; row by row the coded
// matrices of the candidate list (each digit truncated), in list order, or
// with iindexs the nodes whose iindex matches, one row per match. Rows no
// node fills stay zero. The list is only read.
void getbinparams(const tparamadjust& in_param_adjust, kit::MatrixI4& popu_bin_out,
                  const kit::ArrayI4* iindexs = nullptr);

}  // namespace nrecipes01
