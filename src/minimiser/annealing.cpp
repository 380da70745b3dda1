// Simulated annealing: the schedule, the neighbour move, the acceptance rule,
// the progress report, the stage rule and the staged annealing of the
// atomistic cage.
#include "minimiser/annealing.hpp"

#include <cmath>
#include <limits>
#include <string>

#include "minimiser/paramfile.hpp"
#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/numeric.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/errormensagens.hpp"

namespace nrecipes01 {

namespace {

constexpr int32_t kScheduleKind = 2;  // both annealing loops cool exponentially
constexpr int32_t kMaxRedraws = 200;  // redraws of an entry before it is set to its bound
constexpr int32_t kReportEvery = 125;  // level x trial multiple of the periodic report

bool same_shape(const kit::MatrixR8& a, const kit::MatrixR8& b) {
  return a.allocated() && b.allocated() && a.rows() == b.rows() && a.cols() == b.cols();
}
bool same_shape(const kit::MatrixR8& a, const kit::MatrixL& b) {
  return a.allocated() && b.allocated() && a.rows() == b.rows() && a.cols() == b.cols();
}

// Level 1 of a run: the record's temperatures copied out and scheduled into
// `level`; returns their mean over the free entries.
double first_level(const tparamadjust& r, kit::MatrixR8& low, kit::MatrixR8& high, kit::MatrixR8& level) {
  getparmr8temp(r, low, high);
  schedule_temperatures(r.mask, low, high, level, r.n_inter, 1, kScheduleKind);
  return mean_temperature(level, r.mask);
}

void copy_values(kit::MatrixR8& dst, const kit::MatrixR8& src) {
  kit::check(same_shape(dst, src), "annealing: work matrices of different shapes");
  std::copy(src.data(), src.data() + src.size(), dst.data());
}

// The staged annealing of the atomistic cage: the current matrix, the best
// one, the trial neighbour and the temperatures (the level's, and the
// stage's bounds), the energies and the level reached; the stage's level
// and trial counts are the record's.
class AtomAnnealing {
 public:
  AtomAnnealing(EdgeFitObjective& objective, tparamadjust& r, bool print, const genericfunctions::DeviateSource& draw)
      : objective_(objective), r_(r), print_(print), draw_(draw) {
    genericfunctions::allocatematrix(mx_parameters_, r.n_params, r.n_dim);
    genericfunctions::allocatematrix(parameters_sol_, r.n_params, r.n_dim);
    genericfunctions::allocatematrix(parameters_neighbour_, r.n_params, r.n_dim);
    genericfunctions::allocatematrix(mx_temperature_i_, r.n_params, r.n_dim);
  }

  double best() const { return ener_best_; }

  // One stage, from the best matrix so far, level by level until its last
  // level or until the best fit falls below the restriction.
  void run_stage() {
    start_stage();
    while (inter_ < r_.n_inter) {
      ++inter_;
      if (run_level()) return;
      schedule_temperatures(r_.mask, mx_temperature_low_, mx_temperature_high_, mx_temperature_i_, r_.n_inter, inter_,
                            kScheduleKind);
      t_mean_ = mean_temperature(mx_temperature_i_, r_.mask);
    }
  }

  // The best matrix into the record and the objective, reported and
  // written when asked.
  void finish(double* in_ener_best) {
    insertparamadjustr8(r_, parameters_sol_, 0);
    const double value_run = objective_.loadparametersbestedgefit(parameters_sol_, r_.mask, 0, false);
    if (print_) {
      print_info_temps(ener_best_, value_run, inter_, 3);
      writeparamminfile(r_, r_.title_out);
    }
    if (in_ener_best != nullptr) *in_ener_best = ener_best_;
  }

 private:
  // Level 1 of the stage: its temperatures, the record's matrix as the
  // current, best and neighbour matrix, and its fit as both energies.
  void start_stage() {
    inter_ = 1;
    t_mean_ = first_level(r_, mx_temperature_low_, mx_temperature_high_, mx_temperature_i_);
    getparmr8paramadjust(r_, mx_parameters_);
    objective_.loadparametersbestedgefit(mx_parameters_, r_.mask, 1, false);
    const double value_run = objective_.loadparameters2takefit(mx_parameters_, r_.mask);
    ener_0_ = value_run;
    ener_best_ = ener_0_;
    copy_values(parameters_sol_, mx_parameters_);
    copy_values(parameters_neighbour_, mx_parameters_);
    insertparamadjustr8(r_, parameters_sol_, 0);
    print_info_temps(ener_best_, value_run, inter_, 0);
  }

  // The trials of the level; true when the best fit has fallen below the
  // restriction (the stage ends, its last trial dropped).
  bool run_level() {
    int32_t inter4temp = 0;
    while (inter4temp < r_.n_inter4temp) {
      ++inter4temp;
      search_neighbour(mx_parameters_, mx_temperature_i_, parameters_neighbour_, r_.rest_min, r_.rest_max, r_.mask,
                       draw_);
      const double e_neighbour = objective_.loadparameters2takefit(parameters_neighbour_, r_.mask);
      if (ener_best_ < r_.fit_rest) return true;
      const TrialOutcome outcome = judge_trial(ener_best_, ener_0_, e_neighbour, t_mean_, draw_);
      if (outcome == TrialOutcome::new_best) {
        inter4temp = 1;  // a new best gives the level its trials again
        take_new_best(e_neighbour);
        continue;
      }
      if (outcome == TrialOutcome::accepted) {
        copy_values(mx_parameters_, parameters_neighbour_);
        ener_0_ = e_neighbour;
      }
      if (kit::wrap_mul(inter_, inter4temp) % kReportEvery == 0) {
        print_info_temps(ener_best_, e_neighbour, inter_, 2, r_.step_auto);
      }
    }
    return false;
  }

  // The neighbour as the current and the best matrix: reported, stored in
  // the record and written when asked.
  void take_new_best(double e_neighbour) {
    copy_values(parameters_sol_, parameters_neighbour_);
    copy_values(mx_parameters_, parameters_neighbour_);
    ener_0_ = e_neighbour;
    print_info_temps(e_neighbour, ener_best_, inter_, 1, r_.step_auto);
    ener_best_ = e_neighbour;
    insertparamadjustr8(r_, parameters_sol_, 0);
    if (print_) writeparamminfile(r_, r_.title_out);
  }

  EdgeFitObjective& objective_;
  tparamadjust& r_;
  const bool print_;  // the report and the parameter file at each new best and at the end
  const genericfunctions::DeviateSource& draw_;
  kit::MatrixR8 mx_parameters_, parameters_sol_, parameters_neighbour_, mx_temperature_i_;
  kit::MatrixR8 mx_temperature_low_, mx_temperature_high_;
  double ener_0_ = 0.0;     // the current matrix's fit
  double ener_best_ = 0.0;  // the best matrix's fit
  double t_mean_ = 0.0;     // the level's mean temperature over the free entries
  int32_t inter_ = 1;       // the level reached
};

}  // namespace

void calcule_temperature(double temperature_low, double temperature_high, double& temperature_i, int32_t n_inter,
                         int32_t inter, int32_t kind_sche) {
  const double l = temperature_low;
  const double h = temperature_high;
  if (kind_sche <= 1) {
    const double n1 = static_cast<double>(static_cast<float>(kit::wrap_sub(n_inter, 1)));
    const double i1 = static_cast<double>(static_cast<float>(kit::wrap_sub(inter, 1)));
    temperature_i = ((l - h) / n1) * i1 + h;
  } else if (kind_sche == 2) {
    const float e = -static_cast<float>(static_cast<double>(inter) * (1.0 / 200.0));
    temperature_i = static_cast<double>(std::exp(e)) * l;
  } else {
    const double n1 = static_cast<double>(static_cast<float>(kit::wrap_sub(n_inter, 1)));
    const double num = n1 * (l * h);
    const double den = static_cast<double>(inter) * (h - l) + (static_cast<double>(n_inter) * l - h);
    temperature_i = num / den;
  }
}

void schedule_temperatures(const kit::MatrixL& mask, const kit::MatrixR8& mx_temperature_low,
                           const kit::MatrixR8& mx_temperature_high, kit::MatrixR8& mx_temperature,
                           int32_t n_inter, int32_t inter, int32_t kind_sche) {
  for (int32_t i = 1; i <= mask.rows(); ++i) {
    for (int32_t j = 1; j <= mask.cols(); ++j) {
      if (!mask(i, j)) continue;
      calcule_temperature(mx_temperature_low(i, j), mx_temperature_high(i, j), mx_temperature(i, j), n_inter,
                          inter, kind_sche);
    }
  }
}

void search_neighbour(const kit::MatrixR8& mx_parameters, const kit::MatrixR8& mx_temperature,
                      kit::MatrixR8& parameters_neighbour, const kit::MatrixR8& rest_min,
                      const kit::MatrixR8& rest_max, const kit::MatrixL& mask,
                      const genericfunctions::DeviateSource& draw) {
  // Shapes are checked once; the loop then works on the raw column-major
  // storage (entry (p, d) at (p - 1) + rows (d - 1)).
  kit::check(same_shape(mx_parameters, mx_temperature) && same_shape(mx_parameters, parameters_neighbour) &&
                 same_shape(mx_parameters, rest_min) && same_shape(mx_parameters, rest_max) &&
                 same_shape(mx_parameters, mask),
             "search_neighbour: matrices of different shapes");
  const int32_t rows = mx_parameters.rows();
  const int32_t cols = mx_parameters.cols();
  const double* cur = mx_parameters.data();
  const double* temp = mx_temperature.data();
  const double* lo = rest_min.data();
  const double* hi = rest_max.data();
  const bool* free = mask.data();
  double* out = parameters_neighbour.data();
  for (int32_t p = 0; p < rows; ++p) {
    for (int32_t d = 0; d < cols; ++d) {
      const size_t k = static_cast<size_t>(p) + static_cast<size_t>(rows) * static_cast<size_t>(d);
      float u = 0.0f;
      draw(u);
      if (!free[k]) continue;
      double v = cur[k] + static_cast<double>(u + u - 1.0f) * temp[k];
      int32_t redraws = 0;
      while (v < lo[k] || v > hi[k]) {
        draw(u);
        v = cur[k] + static_cast<double>(u + u - 1.0f) * temp[k];
        if (++redraws > kMaxRedraws) {
          if (v < lo[k]) {
            v = lo[k];
          } else if (v > hi[k]) {
            v = hi[k];
          }
          break;
        }
      }
      out[k] = v;
    }
  }
}

double mean_temperature(const kit::MatrixR8& mx_temperature, const kit::MatrixL& mask) {
  double sum = 0.0;
  int32_t count = 0;
  for (int32_t j = 1; j <= mask.cols(); ++j) {
    for (int32_t i = 1; i <= mask.rows(); ++i) {
      if (!mask(i, j)) continue;
      sum += mx_temperature(i, j);
      ++count;
    }
  }
  return sum / static_cast<double>(count);
}

TrialOutcome judge_trial(double e_best, double e_current, double e_trial, double t_mean,
                         const genericfunctions::DeviateSource& draw) {
  if (e_trial < e_best) return TrialOutcome::new_best;
  float u = 0.0f;
  draw(u);
  const double p = std::exp((e_current - e_trial) / t_mean);
  return (e_current > e_trial || p > static_cast<double>(u)) ? TrialOutcome::accepted : TrialOutcome::rejected;
}

void print_info_temps(double e_new, double e_other, int32_t inter, int32_t mini, std::optional<int32_t> step) {
  struct Mode {
    const char* phrase;
    char sign;
    bool actual_is_new;
  };
  static constexpr Mode kModes[] = {
      {"Minimization Start:", '=', true},
      {"YES Minimized:", '<', true},
      {"Procedure to minimize structure:", '>', false},
      {"Procedure to minimize structure:", '=', false},
  };
  kit::check(mini >= 0 && mini <= 3, "print_info_temps: mode outside 0..3");
  const Mode& m = kModes[mini];
  thread_local std::string line;
  line.clear();
  line += "--------------- ";
  line += kit::fmt::A(kit::fixed(m.phrase, 33));  // left-aligned, blank-padded
  line += " -----------";
  kit::out(line);
  line.clear();
  line += "Actual Fit: ";
  line += kit::fmt::F_widening(m.actual_is_new ? e_new : e_other, 18, 10);
  line += ' ';
  line += m.sign;
  line += " Best Fit:";
  line += kit::fmt::F_widening(m.actual_is_new ? e_other : e_new, 18, 10);
  line += " n interations :";
  line += kit::fmt::I_widening(inter, 4);
  line += '(';
  if (step) {
    line += kit::fmt::I(*step, 2);
    line += ')';
  }
  kit::out(line);
}

void changeparamtemp(tparamadjust& in_param_adjust) {
  tparamadjust& r = in_param_adjust;
  const int32_t s = r.step_auto;
  kit::check(s >= 1 && s <= 5, "changeParamTemp: stage outside 1..5");
  if (s == 5) {
    r.step_auto = 6;
    return;
  }
  const int32_t cooled = s <= 3 ? std::min(s, r.n_dim) : std::min(4, r.n_dim);
  for (int32_t i = 1; i <= r.n_params; ++i) {
    for (int32_t j = 1; j <= cooled; ++j) {
      r.temp_max(i, j) = r.temp_min(i, j);
      r.temp_min(i, j) = r.temp_min(i, j) / 10.0;
    }
    if (s == 4) {
      r.temp_min(i, 1) = 100.0 * r.temp_min(i, 1);
      r.temp_max(i, 1) = 100.0 * r.temp_max(i, 1);
    }
    const int32_t free_cols = s <= 3 ? s + 1 : 4;
    for (int32_t j = 1; j <= r.n_dim; ++j) r.mask(i, j) = j <= free_cols;
  }
  r.step_auto = s + 1;
}

void restartnewparamtemp(tparamadjust& in_param_adjust) {
  tparamadjust& r = in_param_adjust;
  for (int32_t i = 1; i <= r.n_params; ++i) {
    r.temp_max(i, 1) = 2.5 * r.temp_max(i, 1);
    r.temp_min(i, 1) = r.temp_min(i, 1) / 2.0;
    for (int32_t j = 2; j <= r.n_dim; ++j) {
      r.temp_max(i, j) = r.temp_min(i, j);
      r.temp_min(i, j) = r.temp_min(i, j) / 10.0;
    }
    // A restarted run begins as stage 1 of a staged run: the first angle free.
    for (int32_t j = 1; j <= r.n_dim; ++j) r.mask(i, j) = j == 1;
  }
  r.step_auto = 1;
  r.kind_auto = 1;
}

void coldtemperature2atommodel(EdgeFitObjective& objective, tparamadjust& in_param_adjust, bool print_,
                               double* in_ener_best, const genericfunctions::DeviateSource& draw) {
  tparamadjust& r = in_param_adjust;
  if (r.step_auto < 1 || r.step_auto > 5) {
    // A record past its stages would store and write a best matrix never
    // set: it gets one stage, as a manual file does.
    genericfunctions::errormensagens(5, "step_auto - coldTemperature2AtomModel");
    r.step_auto = 5;
  }
  AtomAnnealing annealing(objective, r, print_, draw);
  while (r.step_auto <= 5) {
    annealing.run_stage();
    changeparamtemp(r);
    if (annealing.best() < r.fit_rest) break;
  }
  annealing.finish(in_ener_best);
}

void cold_temperature(const kit::ArrayR8& x, CoarseObjective& objective, tparamadjust& in_param_adjust,
                      double* in_ener_best, const genericfunctions::DeviateSource& draw) {
  tparamadjust& r = in_param_adjust;
  kit::ArrayR8 value_run;
  genericfunctions::allocater8array(value_run, x.length());
  kit::MatrixR8 mx_parameters, parameters_sol, parameters_neighbour, mx_temperature_i;
  kit::MatrixR8 mx_temperature_low, mx_temperature_high;
  genericfunctions::allocatematrix(mx_parameters, r.n_params, r.n_dim);
  // A random start within the bounds; the file's start values are not used.
  initrandparams(r, 1, nullptr, draw);
  genericfunctions::allocatematrix(parameters_sol, r.n_params, r.n_dim);
  genericfunctions::allocatematrix(parameters_neighbour, r.n_params, r.n_dim);
  genericfunctions::allocatematrix(mx_temperature_i, r.n_params, r.n_dim);

  int32_t inter = 1;
  const int32_t n_inter = r.n_inter;
  const int32_t n_inter4temp = r.n_inter4temp;
  double t_mean = first_level(r, mx_temperature_low, mx_temperature_high, mx_temperature_i);
  getparmr8paramadjust(r, mx_parameters);
  objective.model_simu_minim2(x, mx_parameters, value_run);
  double ener_0 = value_run(1);
  double ener_best = ener_0;
  copy_values(parameters_sol, mx_parameters);
  copy_values(parameters_neighbour, mx_parameters);
  print_info_temps(ener_best, value_run(1), inter, 0);

  double rebuilt = 0.0;  // the rebuilds' scores are not used
  while (inter < n_inter) {
    ++inter;
    for (int32_t trial = 1; trial <= n_inter4temp; ++trial) {
      search_neighbour(mx_parameters, mx_temperature_i, parameters_neighbour, r.rest_min, r.rest_max, r.mask,
                       draw);
      objective.model_simu_minim2(x, parameters_neighbour, value_run);
      const double e_neighbour = value_run(1);
      const TrialOutcome outcome = judge_trial(ener_best, ener_0, e_neighbour, t_mean, draw);
      if (outcome == TrialOutcome::new_best) {
        copy_values(parameters_sol, parameters_neighbour);
        copy_values(mx_parameters, parameters_sol);
        ener_0 = e_neighbour;
        ener_best = e_neighbour;
        print_info_temps(e_neighbour, ener_best, inter, 1);
        objective.newstructurepoly(parameters_sol, rebuilt, true, true);
        insertparamadjustr8(r, parameters_sol, 0);
        writeparamminfile(r, r.title_out);
        continue;
      }
      if (outcome == TrialOutcome::accepted) {
        copy_values(mx_parameters, parameters_neighbour);
        ener_0 = e_neighbour;
      }
      if (kit::wrap_mul(inter, trial) % kReportEvery == 0) {
        print_info_temps(ener_best, e_neighbour, inter, 2);
        objective.newstructurepoly(parameters_sol, rebuilt, true, true);
      }
    }
    schedule_temperatures(r.mask, mx_temperature_low, mx_temperature_high, mx_temperature_i, n_inter, inter,
                          kScheduleKind);
    t_mean = mean_temperature(mx_temperature_i, r.mask);
  }

  insertparamadjustr8(r, parameters_sol, 0);
  writeparamminfile(r, r.title_out);
  if (in_ener_best != nullptr) *in_ener_best = ener_best;
}

void simuanneling(const kit::ArrayR8& x, const kit::ArrayR8& y, const kit::ArrayR8& sig,
                  EdgeFitObjective& objective, tparamadjust& in_param_adjust, int32_t kind_model, bool in_print,
                  double* in_ener_best, const genericfunctions::DeviateSource& draw) {
  kit::check(x.length() >= 1 && y.length() >= 1 && sig.length() >= 1,
             "simuAnneling: x, y and sig need one element each");
  kit::check(kind_model != 1, "simuAnneling: kind_model 1 anneals the coarse cage, given the edge-fit objective");
  if (kind_model == 2) coldtemperature2atommodel(objective, in_param_adjust, in_print, in_ener_best, draw);
}

void simuanneling(const kit::ArrayR8& x, const kit::ArrayR8& y, const kit::ArrayR8& sig,
                  CoarseObjective& objective, tparamadjust& in_param_adjust, int32_t kind_model, bool /*in_print*/,
                  double* in_ener_best, const genericfunctions::DeviateSource& draw) {
  kit::check(x.length() >= 1 && y.length() >= 1 && sig.length() >= 1,
             "simuAnneling: x, y and sig need one element each");
  kit::check(kind_model != 2, "simuAnneling: kind_model 2 anneals the atomistic cage, given the coarse objective");
  if (kind_model == 1) cold_temperature(x, objective, in_param_adjust, in_ener_best, draw);
}

}  // namespace nrecipes01
