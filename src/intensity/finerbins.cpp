#include "intensity/finerbins.hpp"

#include <omp.h>

#include <algorithm>
#include <cmath>

#include "intensity/grids.hpp"
#include "intensity/oriented.hpp"
#include "runtime/format.hpp"
#include "runtime/read.hpp"

namespace intensity {

namespace {

namespace f = kit::fmt;

// The most significant digits a divided width keeps (decimal_toward's own).
constexpr int kMostWidthDigits = 15;

// The digits of the widths of the finest step: enough to lie within 1 % of
// the finest the run takes, few enough to read at a glance.
constexpr int kFinestDigits = 3;

// The share of the memory the run may take that the tables of a named step
// may fill.
constexpr double kBudgetShare = 0.5;

// The next width of kFinestDigits digits above `width` (one of them): the
// width raised by far less than a unit of its third digit but more than
// one of its fifteenth, where decimal_toward first rounds it, then cut up.
double nextfinestwidth(double width) {
  constexpr double kRaise = 1.0 + 1e-12;
  double next = 0.0;
  return kit::parse_r8(f::decimal_toward(width * kRaise, kFinestDigits, true), next) ? next : 2.0 * width;
}

// The line of the three words, when the run takes it as written: each word a
// number, the line within its columns, the fine width at most the bin width
// and a fine zone at least one bin long that holds a whole number of fine
// steps (the rules the run checks a step by).
std::optional<tstepline> lineof(const tintensity& t, const std::string& s, const std::string& e,
                                const std::string& p) {
  tstepline line;
  line.words = s + " " + e + " " + p;
  if (line.words.size() > kStepWordsColumns) return std::nullopt;
  if (!kit::parse_r8(s, line.s) || !kit::parse_r8(e, line.e) || !kit::parse_r8(p, line.p)) return std::nullopt;
  if (!(line.s > 0.0) || line.p > line.s) return std::nullopt;
  if (line.e > 0.0 && (line.e < line.s || !(line.p > 0.0) || wholefinebins(t.start_precision, line.e, line.p) < 0.0))
    return std::nullopt;
  line.layout = makebinlayout(line.s, t.start_precision, line.e, line.p, t.max_distance);
  line.width = widestbin(line.layout, t.max_distance);
  return line;
}

// The words of one try at dividedstep, with widths of n digits.
std::optional<tstepline> dividedline(const tintensity& t, double k, int n, bool coarser) {
  const std::string s = f::decimal_toward(t.step_histogram / k, n, coarser);
  // A fine width that equals the bin width stays equal to it; one of 0 (no
  // fine zone) stays 0.
  std::string p = "0";
  if (t.plus_precision == t.step_histogram) {
    p = s;
  } else if (t.plus_precision > 0.0) {
    p = f::decimal_toward(t.plus_precision / k, n, coarser);
  }
  std::string e = f::shortest(t.end_precision);
  double fine = 0.0;
  if (t.end_precision > 0.0 && kit::parse_r8(p, fine) && fine > 0.0 &&
      wholefinebins(t.start_precision, t.end_precision, fine) < 0.0) {
    // The whole number of new fine steps nearest to the zone's end.
    const double steps = std::max(1.0, std::nearbyint((t.end_precision - t.start_precision) / fine));
    if (!(steps < static_cast<double>(kMostCountedBins))) return std::nullopt;
    e = kit::decimal_times(p, static_cast<int64_t>(steps));
    if (e.empty()) return std::nullopt;
  }
  return lineof(t, s, e, p);
}

// The record's own bins.
tbinlayout ownlayout(const tintensity& t) {
  return makebinlayout(t.step_histogram, t.start_precision, t.end_precision, t.plus_precision, t.max_distance);
}

// A width cut up to kFinestDigits digits grows by less than a unit of its
// last digit: at most this share of itself.
constexpr double kFinestCutShare = 1e-2;

// The fewest bins the record's widths divided by k may take, per unit of
// k, spare bins aside: the regular bins ceil(k dmax / s) are at least
// k dmax / s, and the fine zone holds at least k n_delta / (1 + kFinestCutShare)
// steps of its fine width cut up, less half a step where its end moves onto
// the nearest whole number of them (fineststep counts that half). The
// record's own count, its regular bins rounded up, would lie above this by
// up to a bin per k: among a few hundred bins more than the unit of a
// width's third digit, which would pass over the finest width.
double leastbinsperdivision(const tintensity& t, const tbinlayout& own) {
  return t.max_distance / t.step_histogram + static_cast<double>(own.n_delta) / (1.0 + kFinestCutShare);
}

double tablebytes(const tintensity& t, int64_t bins, const tstepbudget& budget) {
  return orientedtablebytes(bins, savedorientations(t), tablethreads(budget),
                            static_cast<int64_t>(t.n_alpha) * static_cast<int64_t>(t.n_beta));
}

// The most bins whose tables stay within the budget (0 when none do); the
// bytes grow with the bins.
int64_t mostbins(const tintensity& t, const tstepbudget& budget) {
  const double room = kBudgetShare * budget.memory.bytes;
  int64_t low = 0, high = kMostOrientedBins;
  if (tablebytes(t, high, budget) <= room) return high;
  while (high - low > 1) {
    const int64_t mid = low + (high - low) / 2;
    (tablebytes(t, mid, budget) <= room ? low : high) = mid;
  }
  return low;
}

}  // namespace

std::optional<tstepline> dividedstep(const tintensity& t, double k, int digits, bool coarser) {
  for (int n = std::min(digits, kMostWidthDigits); n >= 1; --n)
    if (std::optional<tstepline> line = dividedline(t, k, n, coarser)) return line;
  return std::nullopt;
}

tstepbudget stepbudget() {
  // The oriented pass fills its tables on as many threads as this gives.
  return tstepbudget{.memory = genericfunctions::runmemory(),
                     .processors = std::max(1, omp_get_num_procs()),
                     .threads = std::max(1, omp_get_max_threads())};
}

int tablethreads(const tstepbudget& budget) { return std::max(budget.processors, budget.threads); }

double steptablebytes(const tintensity& t, const tstepline& line, const tstepbudget& budget) {
  return tablebytes(t, line.layout.n_cannals, budget);
}

bool withinbudget(const tintensity& t, const tstepline& line, const tstepbudget& budget) {
  return line.layout.n_cannals <= kMostOrientedBins &&
         steptablebytes(t, line, budget) <= kBudgetShare * budget.memory.bytes;
}

thistogramfit stepfit(const tintensity& t, const tstepline& line, const tmodelpairs& model) {
  return histogramfit(line.s, t.start_precision, line.e, line.p, model);
}

bool runtakes(const tintensity& t, const tstepline& line, const tstepbudget& budget, const tmodelpairs* model) {
  return withinbudget(t, line, budget) && (!model || stepfit(t, line, *model).is == thistogramfit::verdict::holds);
}

std::optional<tstepline> fineststep(const tintensity& t, const tstepbudget& budget, const tmodelpairs* model) {
  const tbinlayout layout = ownlayout(t);
  const int64_t own = layout.n_cannals, most = mostbins(t, budget);
  // The ten spare bins stay whatever the widths.
  constexpr int64_t kSpareBins = 10;
  if (most <= own || own <= kSpareBins) return std::nullopt;
  // Every width of three digits from the finest the budget may hold up to
  // the record's own, finer first: bins that end short of the model's pairs
  // may hold them again one unit of the third digit coarser, as the last
  // bin's far edge moves with the width. Some 900 widths a decade, each a few
  // decimals and a layout. No k above finest_k keeps its bins within most.
  const double finest_k = (static_cast<double>(most - kSpareBins) + 0.5) / leastbinsperdivision(t, layout);
  double width = 0.0;
  if (!kit::parse_r8(f::decimal_toward(t.step_histogram / finest_k, kFinestDigits, true), width)) return std::nullopt;
  for (; width < t.step_histogram; width = nextfinestwidth(width)) {
    const std::optional<tstepline> line = dividedstep(t, t.step_histogram / width, kFinestDigits, true);
    if (line && line->layout.n_cannals > own && runtakes(t, *line, budget, model)) return line;
  }
  return std::nullopt;
}

}  // namespace intensity
