#pragma once
// Whether the histogram bins of a bead run hold the model's pairs: bounds of
// the largest distance between two beads from the model's extent, the exact
// largest distance where the bounds do not decide, and the checks that stop
// a run whose bins would lose pairs or put them all in the first bin.
#include <cstddef>
#include <cstdint>

#include "intensity/histogram.hpp"
#include "intensity/tintensity.hpp"
#include "runtime/array.hpp"

namespace intensity {

// Bounds of the largest distance between two of rows first .. last of the
// position table (x, y, z in columns 1 to 3): at least the widest extent of
// their box along an axis, at most the smaller of the box's diagonal and
// twice the largest distance from the box's centre (widened over the
// rounding of the distances).
struct tdistancebounds {
  double lower = 0.0;
  double upper = 0.0;
};
tdistancebounds pairdistancebounds(const kit::MatrixR8& positions, int64_t first, int64_t last);

// The largest distance between two rows of the position table, pair by pair
// on every thread (the largest of the squared distances does not depend on
// their order); 0 below two rows.
double largestpairdistance(const kit::MatrixR8& positions);

// The largest distance the bins of layout L take: a distance below it lands
// in a bin of the table, one from it on beyond the last bin.
double histogramreach(const tbinlayout& L);

// A bead model as the histogram's checks judge its pairs: the position
// table, the size its bins are laid over (R_expand: when given, else the
// measured largest distance), the bounds of its largest distance, and the
// exact largest distance, measured the first time a check needs it and then
// kept (not thread-safe). The table must outlive it.
class tmodelpairs {
 public:
  tmodelpairs(const kit::MatrixR8& positions, double model_distance);
  const kit::MatrixR8& positions() const { return *positions_; }
  double modeldistance() const { return model_distance_; }
  const tdistancebounds& bounds() const { return bounds_; }
  double largest() const;

 private:
  const kit::MatrixR8* positions_;
  double model_distance_;
  tdistancebounds bounds_;
  mutable double largest_ = -1.0;  // below 0 until measured
};

// What bins of regular width s and a fine zone a to e of width p, laid over
// 2.03 times the model's size, make of its pairs: they hold them, put them
// all in the first bin (the model's largest distance lands there), or end
// short of them (it lands beyond the last bin). With the layout, the model's
// largest distance and its bin where a check measured it. A width s of 0, a
// model of fewer than two beads, and bins too many for any bin index (left
// to the check of the bin count, checkbincount, which gives the count asked)
// hold.
struct thistogramfit {
  enum class verdict { holds, first_bin, short_reach };
  verdict is = verdict::holds;
  tbinlayout layout;
  double largest = 0.0;
  int64_t bin = 0;
};
thistogramfit histogramfit(double s, double a, double e, double p, const tmodelpairs& model);

// The checks of a bead run's histogram over the model `positions` whose
// largest distance is taken as model_distance (R_expand: when given, else
// the measured one), before anything of the run is written: histogramfit of
// the record's step. They stop the run (code 4 of the general reporter,
// exit status 1):
// - naming step_histogram: when the model's largest distance lands in the
//   first bin, so that every pair does and the intensity is 1 at every q
//   (a model whose beads all coincide has its pairs rightly there);
// - naming R_expand: when the bins over 2.03 model_distance do not reach the
//   model's largest distance, with that distance and the smallest R_expand:
//   whose bins hold every pair.
// Each names the line of configure.dat that gives the key it names: the
// record's for step_histogram:, r_expand_line (from 1; 0 for none) for
// R_expand:.
// The model's extent decides cheaply; its exact largest distance is measured
// only where the extent leaves the answer open.
void checkhistogramreach(const tintensity& t, const kit::MatrixR8& positions, double model_distance,
                         size_t r_expand_line = 0);

}  // namespace intensity
