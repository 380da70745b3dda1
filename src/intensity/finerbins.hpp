#pragma once
// The finer bins a curve notice may name: a step_histogram: line the run
// takes as written (its words within the columns the section reader reads,
// a fine zone of a whole number of fine steps), its layout over the record's
// max_distance, whether its tables fit what the notice lets such a step
// take, and whether its bins hold the model's pairs.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "intensity/histogram.hpp"
#include "intensity/reach.hpp"
#include "intensity/tintensity.hpp"
#include "keylines/value.hpp"
#include "util/allocation.hpp"

namespace intensity {

// The key of the line a notice names, with the blank after it.
inline constexpr std::string_view kStepKey = "step_histogram: ";

// The columns the three words of a named line may take: the last word must
// end before the last column the section reader reads.
inline constexpr size_t kStepWordsColumns = keylines::kSectionLineWidth - kStepKey.size() - 1;

// A step_histogram: line as the notice would write it: its words ("s e p"),
// the values they read as, its layout over the record's max_distance and
// the widest bin a pair lands in there.
struct tstepline {
  std::string words;
  double s = 0.0, e = 0.0, p = 0.0;
  tbinlayout layout;
  double width = 0.0;
};

// The record's step with both widths divided by k (at least 1), each a
// decimal of at most `digits` significant digits taken toward finer bins (or
// toward coarser ones when `coarser`), with as few digits cut as the line's
// columns need. A fine zone keeps its end where that holds a whole number of
// the new fine steps, and otherwise ends on the whole number of them nearest
// to it. Nothing when no such line fits the columns.
std::optional<tstepline> dividedstep(const tintensity& t, double k, int digits, bool coarser);

// What a step named by the curve notice may take: its tables, counted for
// the threads the run fills them on (tablethreads), may take at most half the
// memory the run may take (the lower of the machine's memory and its ulimit),
// so that the rest of the run and other work keep the other half; and its
// bins at most kMostOrientedBins.
struct tstepbudget {
  genericfunctions::trunmemory memory;
  int processors = 1;  // this machine's, those the process may run on
  int threads = 1;     // the run's (num_processors:, OMP_NUM_THREADS)
};

// The budget of this machine and run.
tstepbudget stepbudget();

// The threads a named step's tables are counted for: every processor of the
// machine, so that on no more threads than processors the line named is the
// same whatever num_processors: and OMP_NUM_THREADS ask, as the curve is;
// the run's threads where they are more, since its tables then need them.
int tablethreads(const tstepbudget& budget);

// The bytes of the tables of a line's bins over the record's orientation
// grid, on the budget's tablethreads.
double steptablebytes(const tintensity& t, const tstepline& line, const tstepbudget& budget);

// Whether a line's bins and tables stay within the budget.
bool withinbudget(const tintensity& t, const tstepline& line, const tstepbudget& budget);

// What a line's bins make of the model's pairs, by the check the run
// applies to its own step before it reads the model's shape (histogramfit):
// with R_expand: below half the model's size, bins fine enough end short of
// its largest distance.
thistogramfit stepfit(const tintensity& t, const tstepline& line, const tmodelpairs& model);

// Whether the run takes a line on this machine over this model: within the
// budget, and its bins hold the model's pairs (stepfit); within the budget
// alone where model is null.
bool runtakes(const tintensity& t, const tstepline& line, const tstepbudget& budget, const tmodelpairs* model);

// The finest step the run takes (runtakes, over the model where one is
// given) whose bin width has three significant digits, both widths divided
// alike (the fine width taken toward coarser bins): every such width is
// tried, from the finest the budget holds up to the record's own; nothing
// when the run takes none finer than the record's own.
std::optional<tstepline> fineststep(const tintensity& t, const tstepbudget& budget, const tmodelpairs* model);

}  // namespace intensity
