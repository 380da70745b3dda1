#pragma once
// Shared pieces of the minimiser tests: scripted deviates, a stand-in
// objective, fixture files and small matrix helpers.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "minimiser/annealing.hpp"
#include "minimiser/coarse_objective.hpp"
#include "minimiser/paramadjust.hpp"
#include "runtime/array.hpp"
#include "util/dna_masks.hpp"

namespace mintest {

// Deviates from a script: the listed values in turn, then `rest` for ever;
// counts every draw.
struct Deviates {
  std::vector<float> script;
  float rest = 0.5f;
  int64_t drawn = 0;
  genericfunctions::DeviateSource source() {
    return [this](float& u) {
      const size_t k = static_cast<size_t>(drawn++);
      u = k < script.size() ? script[k] : rest;
    };
  }
};

// A stand-in for the cage: its cost is a function of the matrix; every call
// is counted by kind.
struct StandIn : nrecipes01::EdgeFitObjective {
  std::function<double(const kit::MatrixR8&)> cost = [](const kit::MatrixR8&) { return 1.0; };
  int64_t scores = 0;
  int64_t loads_mode1 = 0;
  int64_t loads_mode0 = 0;
  kit::MatrixR8 last_applied;           // the matrix of the last mode-0 load
  std::function<void()> on_stage_start;  // called at every mode-1 load
  double loadparameters2takefit(const kit::MatrixR8& p, const kit::MatrixL&) override {
    ++scores;
    return cost(p);
  }
  double loadparametersbestedgefit(const kit::MatrixR8& p, const kit::MatrixL&, int32_t mode, bool) override {
    if (mode == 1) {
      ++loads_mode1;
      if (on_stage_start) on_stage_start();
    } else {
      ++loads_mode0;
      last_applied = p;
    }
    return cost(p);
  }
};

// Vector deviates from a script: call k fills every lane with script[k] (or
// `rest` once the script is used up), unless `lanes` gives call k's lanes
// one by one; counts calls and lanes drawn.
struct VectorDeviates {
  std::vector<float> script;
  std::vector<std::vector<float>> lanes;
  float rest = 0.5f;
  int64_t calls = 0;
  int64_t drawn = 0;
  genericfunctions::VectorDeviateSource source() {
    return [this](kit::ArrayR4& harvest) {
      const size_t k = static_cast<size_t>(calls++);
      for (int32_t i = 1; i <= harvest.length(); ++i) {
        float v = k < script.size() ? script[k] : rest;
        if (k < lanes.size() && static_cast<size_t>(i) <= lanes[k].size()) v = lanes[k][static_cast<size_t>(i - 1)];
        harvest(i) = v;
      }
      drawn += harvest.length();
    };
  }
};

// A stand-in for the coarse cage: the cost of a matrix is cost(matrix,
// number of the score, from 1); every scored matrix and every rebuild's
// flags are kept.
struct CoarseStandIn : nrecipes01::CoarseObjective {
  std::function<double(const kit::MatrixR8&, int64_t)> cost = [](const kit::MatrixR8&, int64_t) { return 1.0; };
  bool keep_scored = true;
  std::vector<kit::MatrixR8> scored;
  int64_t scores = 0;
  struct Rebuild {
    kit::MatrixR8 params;
    bool print_;
    bool col_4;
  };
  std::vector<Rebuild> rebuilds;
  void model_simu_minim2(const kit::ArrayR8&, const kit::MatrixR8& params, kit::ArrayR8& yfit) override {
    ++scores;
    if (keep_scored) scored.push_back(params);
    const double c = cost(params, scores);
    for (int32_t i = 1; i <= yfit.length(); ++i) yfit(i) = c;
  }
  void newstructurepoly(const kit::MatrixR8& params, double& score, bool print_, bool col_4) override {
    rebuilds.push_back({params, print_, col_4});
    score = cost(params, 0);
  }
};

inline kit::MatrixR8 matrix(int32_t rows, int32_t cols, double v) {
  kit::MatrixR8 m;
  m.allocate(rows, cols);
  m.fill(v);
  return m;
}
inline kit::MatrixL lmatrix(int32_t rows, int32_t cols, bool v) {
  kit::MatrixL m;
  m.allocate(rows, cols);
  m.fill(v);
  return m;
}

// Source-tree fixture text.
std::string fixture(const std::string& name);

// Text with every LF preceded by a CR.
std::string crlf(const std::string& text);

// Automatic record of `edges` rows, read from the three-line file in a
// scratch directory, with `n_inter` levels. A user's file of fewer than two
// levels is refused, yet the annealing takes any count (a fit's own file
// carries one): such a count is set on the record read.
nrecipes01::tparamadjust automatic_record(int32_t edges, int32_t n_inter, double fit_rest = 0.0,
                                          int32_t n_inter4temp = 100);

// A record of start.rows() edges and four columns: every entry within
// [lo, hi], coded at `precision`, only column 1 free, start temperatures 1.0
// and final ones 0.1; the start matrix is also the reference one.
nrecipes01::tparamadjust coarse_record(const kit::MatrixR8& start, double lo, double hi, int32_t precision);

}  // namespace mintest
