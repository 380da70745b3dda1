#pragma once
// Simulated annealing of the edge-parameter matrix of a cage.
//
// The annealer moves the free entries of the matrix at random within their
// bounds, scores every trial through an EdgeFitObjective (a cost, lower is
// better; a NaN cost never counts as an improvement), keeps the best matrix
// in the record's params_ref_r8 and, when printing is on, rewrites the
// record's file (title_out) at every new best and at the end, so an
// interrupted run leaves the best matrix found so far.
//
// The staged annealing runs up to five stages from the record's step_auto;
// between stages the stage rule lowers the temperatures and frees further
// columns (first the first angle of every edge, then two, three and all four
// columns, then all four with a raised first-angle temperature).
//
// Numbers: deviates, 2u - 1 and the schedule's exponential are single
// precision; costs, matrices and temperatures double. Every deviate comes
// from the DeviateSource given (by default the program's generator).
#include <cstdint>
#include <optional>

#include "minimiser/coarse_objective.hpp"
#include "minimiser/paramadjust.hpp"
#include "runtime/array.hpp"
#include "util/dna_masks.hpp"

namespace nrecipes01 {

// What the annealing needs of the cage: both operations apply the matrix
// (with the mask) to the cage's edges and return the cost of the result.
class EdgeFitObjective {
 public:
  virtual ~EdgeFitObjective() = default;
  // Scores a trial matrix.
  virtual double loadparameters2takefit(const kit::MatrixR8& params, const kit::MatrixL& mask) = 0;
  // Mode 1 loads the matrix into the edges; mode 0 applies it to them. With
  // print_ the cage also writes the linkers' length differences and costs.
  virtual double loadparametersbestedgefit(const kit::MatrixR8& params, const kit::MatrixL& mask, int32_t mode,
                                           bool print_) = 0;
};

// ---- Building blocks ----------------------------------------------------

// The temperature of level `inter` of `n_inter` between l = temperature_low
// and h = temperature_high:
//   kind <= 1: h + (i - 1)(l - h)/(n - 1)              (linear)
//   kind 2:    l exp(-i/200), exponential in float     (h unused)
//   kind >= 3: (n - 1) l h / (i (h - l) + n l - h)      (1/T linear)
// Kinds 1 and 3 give NaN for n = 1.
void calcule_temperature(double temperature_low, double temperature_high, double& temperature_i, int32_t n_inter,
                         int32_t inter, int32_t kind_sche);

// mx_temperature(i, j) := the level temperature of each entry under the
// mask; the other entries are left alone.
void schedule_temperatures(const kit::MatrixL& mask, const kit::MatrixR8& mx_temperature_low,
                           const kit::MatrixR8& mx_temperature_high, kit::MatrixR8& mx_temperature,
                           int32_t n_inter, int32_t inter, int32_t kind_sche);

// Writes a neighbour of mx_parameters into the masked entries of
// parameters_neighbour: one deviate u per entry (rows outer, columns inner,
// drawn before the mask is looked at), v = current + (2u - 1) T. A value
// outside [rest_min, rest_max] is drawn again from the same current value;
// after the 201st redraw it is set to the bound it violates. A value on a
// bound stands, a NaN is stored as it is.
void search_neighbour(const kit::MatrixR8& mx_parameters, const kit::MatrixR8& mx_temperature,
                      kit::MatrixR8& parameters_neighbour, const kit::MatrixR8& rest_min,
                      const kit::MatrixR8& rest_max, const kit::MatrixL& mask,
                      const genericfunctions::DeviateSource& draw = program_deviates());

// The mean level temperature over the free entries (summed column by column);
// NaN when no entry is free.
double mean_temperature(const kit::MatrixR8& mx_temperature, const kit::MatrixL& mask);

enum class TrialOutcome { new_best, accepted, rejected };

// The acceptance rule: a trial cost strictly below the best is a new best and
// draws nothing; otherwise one deviate u is drawn and the trial is accepted
// when e_current > e_trial or exp((e_current - e_trial) / t_mean) > u (both
// strict; a NaN rejects).
TrialOutcome judge_trial(double e_best, double e_current, double e_trial, double t_mean,
                         const genericfunctions::DeviateSource& draw = program_deviates());

// The two-line progress report: a rule with the mode's phrase, then
// "Actual Fit: " A " " sign " Best Fit:" B " n interations :" level "("
// and, with a stage, the stage and ")". Modes: 0 start (A = e_new, "="),
// 1 new best (A = e_new, "<"), 2 and 3 progress (A = e_other, ">" and "=").
// A mode outside 0..3 is a failed run-time check.
void print_info_temps(double e_new, double e_other, int32_t inter, int32_t mini,
                      std::optional<int32_t> step = std::nullopt);

// ---- Stages -------------------------------------------------------------

// The stage rule for step_auto = s: s = 5 ends the run (6); s = 1..3 lowers
// the temperatures of columns 1..s by ten (the old final temperature becomes
// the start temperature) and frees columns 1..s+1; s = 4 does so for all four
// columns, raises column 1 a hundredfold and frees every column.
void changeparamtemp(tparamadjust& in_param_adjust);

// Prepares a fitted record for a new staged run from stage 1: column 1 gets a
// 2.5 times higher start and half the final temperature, the other columns
// the stage rule's tenfold lowering; only column 1 stays free.
void restartnewparamtemp(tparamadjust& in_param_adjust);

// The staged annealing of the atomistic cage, from the record's step_auto
// (a stage outside 1..5 is reported with code 5 and run once as stage 5).
// Printing on writes the record to title_out at every new best and at the
// end and prints the closing report. On return params_ref_r8 holds the best
// matrix and the objective has applied it (mode 0).
void coldtemperature2atommodel(EdgeFitObjective& objective, tparamadjust& in_param_adjust, bool print_,
                               double* in_ener_best,
                               const genericfunctions::DeviateSource& draw = program_deviates());

// The plain annealing of the coarse cage. It starts from a random matrix
// within the bounds (the record's current parameters are not used), runs
// levels 2..n_inter of n_inter4temp trials each at the exponential
// schedule, with no threshold and no restart, so it scores 1 + (n_inter - 1)
// n_inter4temp matrices. Every new best and every periodic report rebuild
// the best cage with printing on; the record (params_ref_r8 the best matrix)
// is written to title_out at every new best and at the end.
// in_ener_best, when given, receives the best cost.
void cold_temperature(const kit::ArrayR8& x, CoarseObjective& objective, tparamadjust& in_param_adjust,
                      double* in_ener_best = nullptr,
                      const genericfunctions::DeviateSource& draw = program_deviates());

// The annealing dispatcher. kind_model 2 runs the staged annealing of the
// atomistic cage (edge-fit objective), kind 1 the plain annealing of the
// coarse cage (coarse objective, in_print not used); any other kind returns
// at once. A kind whose cage objective is not the one given is a failed
// run-time check. x, y and sig are the fitting interface's one-element
// arrays.
void simuanneling(const kit::ArrayR8& x, const kit::ArrayR8& y, const kit::ArrayR8& sig,
                  EdgeFitObjective& objective, tparamadjust& in_param_adjust, int32_t kind_model,
                  bool in_print = true, double* in_ener_best = nullptr,
                  const genericfunctions::DeviateSource& draw = program_deviates());
void simuanneling(const kit::ArrayR8& x, const kit::ArrayR8& y, const kit::ArrayR8& sig,
                  CoarseObjective& objective, tparamadjust& in_param_adjust, int32_t kind_model,
                  bool in_print = true, double* in_ener_best = nullptr,
                  const genericfunctions::DeviateSource& draw = program_deviates());

}  // namespace nrecipes01
