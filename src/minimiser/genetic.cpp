// The genetic search of the coarse cage: the operators (selection weights,
// crossover, mutation), the first generation, the generation loop and the
// reading of the candidate list.
#include "minimiser/genetic.hpp"

#include <algorithm>
#include <cmath>

#include "minimiser/paramfile.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "util/allocation.hpp"
#include "util/bitcoding.hpp"
#include "util/boltzmann.hpp"
#include "util/errormensagens.hpp"
#include "util/sorting.hpp"

namespace nrecipes01 {

namespace {

constexpr double kSelectionTemperature = 5.0;
constexpr float kSelectionCooling = 0.05f;
constexpr float kMutationRate = 0.05f;
constexpr int32_t kElite = 2;           // parent rows passed on whole before the mutation
constexpr int32_t kMaxRedraws = 500;    // redraws of a mutation column that hits a fixed bit
constexpr float kZeroBit = 1e-15f;      // a digit below this in magnitude counts as 0
constexpr int32_t kFirstBitColumn = 3;  // columns 1 and 2: cost and weight

// The digits of row i (columns 3..B+2) as a strided view.
kit::View<const double> digits_of(const kit::MatrixR8& population, int32_t i) {
  const int32_t bits = population.cols() - 2;
  return kit::View<const double>(&population(i, kFirstBitColumn), bits, population.rows());
}

}  // namespace

// ---- Operators --------------------------------------------------------------

void generatenewpopulation(kit::MatrixR8& popu_in, double ind_best, int32_t generation_i, int32_t generation_max,
                           const kit::ArrayL& mask_bin, int32_t kind_selection, int32_t kind_crossover,
                           kit::MatrixR8& offspring, const genericfunctions::DeviateSource& draw,
                           const genericfunctions::VectorDeviateSource& draw_v) {
  // Offspring of the same shape are cleared in place: a generation allocates
  // no new population.
  if (offspring.allocated() && offspring.rows() == popu_in.rows() && offspring.cols() == popu_in.cols()) {
    offspring.fill(0.0);
  } else {
    genericfunctions::allocatematrix(offspring, popu_in.rows(), popu_in.cols());
  }
  if (kind_selection >= 2) {
    genericfunctions::errormensagens(5, "kind_selection - GenerateNewPopulation");
    return;
  }
  sortbestparents(popu_in, ind_best, generation_i, generation_max, kind_selection);
  makecrossover(popu_in, kind_crossover, offspring, std::nullopt, draw_v);
  makemutation(offspring, 1, mask_bin, std::nullopt, draw);
}

void sortbestparents(kit::MatrixR8& popu_cromo, double ind_best, int32_t generation_i, int32_t generation_max,
                     int32_t kind_selection) {
  if (kind_selection >= 2) {
    genericfunctions::errormensagens(5, " kind selection parents - SortBestParents");
    return;
  }
  for (int32_t i = 1; i <= popu_cromo.rows(); ++i) {
    // The cooling factor is passed, so no deviate is drawn.
    genericfunctions::boltzmann_selection(popu_cromo(i, 1), ind_best, generation_i, generation_max,
                                          popu_cromo(i, 2), kSelectionTemperature,
                                          static_cast<double>(kSelectionCooling));
  }
  // The weight rises with the cost, so the parents stay in ascending cost.
  genericfunctions::mergesort_max(popu_cromo, 1, popu_cromo.rows(), 2);
}

void makecrossover(const kit::MatrixR8& parents, int32_t kind_crossover, kit::MatrixR8& offspring,
                   std::optional<int32_t> n_cross_in, const genericfunctions::VectorDeviateSource& draw_v) {
  const int32_t cols = offspring.cols();
  kit::check(parents.rows() >= kElite && parents.cols() == cols,
             "makeCrossOver: parents need two rows and the offspring's columns");
  const int32_t bits = cols - 2;
  for (int32_t e = 1; e <= kElite; ++e)
    for (int32_t j = kFirstBitColumn; j <= cols; ++j) offspring(e, j) = parents(e, j);
  if (kind_crossover >= 2) return;
  const int32_t n_c = n_cross_in.value_or(offspring.rows() - kElite);
  kit::check(n_c <= offspring.rows() - kElite, "makeCrossOver: more children than offspring rows");
  kit::ArrayR4 choice;
  genericfunctions::allocater4array(choice, bits);
  // Bounds are checked once per child; the bits are then copied through the
  // column-major storage (element (i, j) at (i - 1) + rows (j - 1)).
  const int64_t prow = parents.rows();
  const int64_t orow = offspring.rows();
  for (int32_t c = 1; c <= n_c; ++c) {
    if (c + 1 > parents.rows()) break;
    draw_v(choice);
    kit::check(choice.length() == bits, "makeCrossOver: a draw of the wrong length");
    const float* u = choice.data();
    const double* pa = parents.data() + (c - 1) + prow * 2;  // parent c, bit 1
    double* child = offspring.data() + (c + kElite - 1) + orow * 2;
    for (int32_t b = 0; b < bits; ++b) {
      // The nearest whole number of a deviate of (0, 1) is 1 from 0.5 on:
      // then the bit comes from parent c.
      // Parent c + 1 is the next element of the column.
      child[orow * b] = pa[prow * b + (u[b] < 0.5f ? 1 : 0)];
    }
  }
  genericfunctions::deallocater4array(choice);
}

void makemutation(kit::MatrixR8& popu_in, int32_t kind_mutation, const kit::ArrayL& mask_bin,
                  std::optional<double> rate_mutation_in, const genericfunctions::DeviateSource& draw) {
  if (kind_mutation >= 2) return;
  const float rate = rate_mutation_in ? static_cast<float>(*rate_mutation_in) : kMutationRate;
  const int32_t bits = popu_in.cols() - 2;
  const float fbits = static_cast<float>(bits);
  const int32_t m = static_cast<int32_t>(fbits * rate);
  const auto draw_column = [&]() {
    float u = 0.0f;
    draw(u);
    return static_cast<int32_t>(std::floor(fbits * u)) + kFirstBitColumn;
  };
  for (int32_t i = 1; i <= popu_in.rows(); ++i) {
    for (int32_t k = 1; k <= m; ++k) {
      int32_t col = draw_column();
      int32_t redraws = 0;
      while (!mask_bin(col - 2)) {
        if (redraws == kMaxRedraws) {
          col = draw_column();  // taken as it comes
          break;
        }
        col = draw_column();
        ++redraws;
      }
      double& v = popu_in(i, col);
      if (v == 1.0) {
        v = 0.0;
      } else if (std::fabs(v) < static_cast<double>(kZeroBit)) {
        v = 1.0;
      }
    }
  }
}

// ---- The search -------------------------------------------------------------

GeneticSearch::GeneticSearch(const kit::ArrayR8& x, CoarseObjective& objective, tparamadjust& record,
                             const genericfunctions::DeviateSource& draw,
                             const genericfunctions::VectorDeviateSource& draw_v)
    : x_(x), objective_(objective), record_(record), draw_(draw), draw_v_(draw_v), n_bits_(record.n_bits_total) {
  genericfunctions::allocater8array(value_run_, x.length());
  genericfunctions::allocatematrix(popu_cromo_, kPopulation, n_bits_ + 2);
  genericfunctions::allocatematrix(best_cromo_, kPopulation, n_bits_ + 2);
}

void GeneticSearch::evaluate(kit::MatrixR8& population, int32_t row) {
  genericfunctions::bin2realmatrix(digits_of(population, row), record_.rest_min, record_.rest_max,
                                   record_.n_bits4pos_param_dim, decoded_);
  objective_.model_simu_minim2(x_, decoded_, value_run_);
  population(row, 1) = value_run_(1);
}

void GeneticSearch::generatefirstpopulation() {
  tparamadjust& r = record_;
  constexpr int32_t seeds = kPopulation + 1;
  kit::MatrixR8 popu_cromo_aux;
  genericfunctions::allocatematrix(popu_cromo_aux, 2 * seeds, n_bits_ + 2);
  kit::ArrayR8 coded;
  const auto put_seed = [&](int32_t row, const kit::MatrixR8& params) {
    genericfunctions::realmx2binarray(params, r.rest_min, r.rest_max, r.precision_, n_bits_, r.n_bits4pos_param_dim,
                                      coded);
    for (int32_t b = 1; b <= n_bits_; ++b) popu_cromo_aux(row, b + 2) = coded(b);
  };
  // Seeds 1..6: random matrices within the bounds, each coded as it is drawn.
  for (int32_t k = 1; k <= kPopulation; ++k) {
    initrandparams(r, 1, nullptr, draw_);
    put_seed(k, r.params_ref_r8);
  }
  // Seed 7: the file's start matrix, clamped into its bounds.
  kit::MatrixR8 start;
  genericfunctions::allocatematrix(start, r.n_params, r.n_dim);
  for (int32_t i = 1; i <= r.n_params; ++i) {
    for (int32_t j = 1; j <= r.n_dim; ++j) {
      double v = r.params_ref_0_r8(i, j);
      if (v < r.rest_min(i, j)) v = r.rest_min(i, j);
      if (v > r.rest_max(i, j)) v = r.rest_max(i, j);
      start(i, j) = v;
    }
  }
  put_seed(seeds, start);

  // Mirrors: row 2 seeds + 1 - k is row k with its free bits inverted.
  for (int32_t k = 1; k <= seeds; ++k) {
    const int32_t mirror = 2 * seeds + 1 - k;
    for (int32_t b = 1; b <= n_bits_; ++b) {
      const double v = popu_cromo_aux(k, b + 2);
      double w = v;
      if (r.mask_bin(b)) {
        if (v == 0.0) {
          w = 1.0;
        } else if (v == 1.0) {
          w = 0.0;
        }
      }
      popu_cromo_aux(mirror, b + 2) = w;
    }
  }
  for (int32_t row = 1; row <= 2 * seeds; ++row) evaluate(popu_cromo_aux, row);
  genericfunctions::mergesort_min(popu_cromo_aux, 1, 2 * seeds, 1);
  for (int32_t j = 1; j <= n_bits_ + 2; ++j)
    for (int32_t i = 1; i <= kPopulation; ++i) popu_cromo_(i, j) = popu_cromo_aux(i, j);
}

void GeneticSearch::breed(int32_t generation_i, int32_t generation_max) {
  generatenewpopulation(popu_cromo_, best_, generation_i, generation_max, record_.mask_bin, 1, 1, popu_new_, draw_,
                        draw_v_);
  for (int32_t row = 1; row <= kPopulation; ++row) evaluate(popu_new_, row);
  genericfunctions::mergesort_min(popu_new_, 1, kPopulation, 1);
  // At equal cost the elite's row comes first: a tie never displaces it.
  genericfunctions::concateneminsorted(best_cromo_, popu_new_, 1);
}

void GeneticSearch::adopt_offspring() {
  std::copy(popu_new_.data(), popu_new_.data() + popu_new_.size(), popu_cromo_.data());
}

void GeneticSearch::take_over_best(bool write) {
  genericfunctions::bin2realmatrix(digits_of(best_cromo_, 1), record_.rest_min, record_.rest_max,
                                   record_.n_bits4pos_param_dim, decoded_);
  insertparamadjustr8(record_, decoded_, 0);
  if (write) writeparamminfile(record_, record_.title_out);
}

void GeneticSearch::ag_min() {
  best_ = popu_cromo_(1, 1);
  std::copy(popu_cromo_.data(), popu_cromo_.data() + popu_cromo_.size(), best_cromo_.data());
  const int32_t generations = record_.n_inter;
  for (int32_t g = 1; g <= generations; ++g) {
    breed(g, generations);
    kit::say(g, best_, popu_new_(1, 1));
    if (best_ >= best_cromo_(1, 1)) {
      best_ = best_cromo_(1, 1);
      take_over_best(true);
    }
    if (best_ <= record_.fit_rest) {
      take_over_best(true);
      return;
    }
    adopt_offspring();
  }
  take_over_best(false);
}

void ag_(const kit::ArrayR8& x, const kit::ArrayR8& /*y*/, const kit::ArrayR8& /*sig*/, CoarseObjective& in_polyhedra,
         tparamadjust& in_param_adjust, const genericfunctions::DeviateSource& draw,
         const genericfunctions::VectorDeviateSource& draw_v) {
  GeneticSearch search(x, in_polyhedra, in_param_adjust, draw, draw_v);
  search.generatefirstpopulation();
  search.ag_min();
}

void getbinparams(const tparamadjust& in_param_adjust, kit::MatrixI4& popu_bin_out, const kit::ArrayI4* iindexs) {
  const tparamadjust& r = in_param_adjust;
  const bool by_index = iindexs != nullptr && iindexs->allocated();
  const int32_t rows = by_index ? iindexs->length() : r.n_list;
  genericfunctions::allocateimatrix(popu_bin_out, rows, r.n_bits_total);
  // The list's head node carries no candidate: the first is its next.
  const tlistparam* node = r.list_param != nullptr ? r.list_param->next : nullptr;
  int32_t next_row = 1;
  const auto fill = [&](const tlistparam& n) {
    for (int32_t b = 1; b <= r.n_bits_total; ++b)
      popu_bin_out(next_row, b) = static_cast<int32_t>(n.params_bin(b));
    ++next_row;
  };
  while (next_row <= rows && node != nullptr) {
    if (!by_index) {
      fill(*node);
    } else {
      for (int32_t i = 1; i <= rows; ++i)
        if (next_row <= rows && node->iindex == (*iindexs)(i)) fill(*node);
    }
    node = node->next;
  }
}

}  // namespace nrecipes01
