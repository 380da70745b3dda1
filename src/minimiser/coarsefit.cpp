/*
 * Drives one coarse-cage fit from parameter file to rebuilt cage. A local record carries the
 * matrix through reading, the chosen minimiser and writing; the minimisers work on that record, so
 * the result is taken from its params_ref_r8 whichever branch ran.
 */
#include "minimiser/coarsefit.hpp"

#include <algorithm>

#include "minimiser/annealing.hpp"
#include "minimiser/genetic.hpp"
#include "minimiser/paramfile.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/errormensagens.hpp"

namespace nrecipes01 {

void startminimizationlenthlinkercg(CoarseCage& in_polyhedra, std::string_view title_in, std::string_view title_out,
                                    kit::MatrixR8& out_params, const genericfunctions::DeviateSource& draw,
                                    const genericfunctions::VectorDeviateSource& draw_v) {
  // The fitting interface's one-element x, y and sig.
  const kit::ArrayR8 x = kit::ArrayR8::of({1.0});
  const kit::ArrayR8 y = kit::ArrayR8::of({0.0});
  const kit::ArrayR8 sig = kit::ArrayR8::of({0.5});

  tparamadjust record;
  // Set ahead of the fit because the annealing itself rewrites this file at every new best.
  record.title_out = kit::fixed_file_name(title_out);
  int32_t shape = 0, edges = 0;
  in_polyhedra.get_info_polyhedra(shape, edges);
  readparamminfile(record, title_in, edges);
  // A matrix of another row count would build edges that do not exist, or
  // write back rows nothing used.
  in_polyhedra.verifyparameters2polyhedra(record.params_ref_r8.rows());
  double score = 0.0;
  in_polyhedra.newstructurepoly(record.params_ref_r8, score, false, false);
  switch (record.kind_min) {
    case 1:
      break;
    case 2:
      // The 1 is kind_model, the coarse cage; 2 here would fail the dispatcher's run-time check,
      // although kind_min is 2.
      simuanneling(x, y, sig, in_polyhedra, record, 1, true, nullptr, draw);
      break;
    case 3:
      ag_(x, y, sig, in_polyhedra, record, draw, draw_v);
      break;
    default:
      genericfunctions::errormensagens(5, "kind_min, minization - startMinimizationLenthLinkerCG");
  }
  // Sized from the record first, since the flat copy below needs equal element counts.
  genericfunctions::allocatematrix(out_params, record.params_ref_r8.rows(), record.params_ref_r8.cols());
  std::copy(record.params_ref_r8.data(), record.params_ref_r8.data() + record.params_ref_r8.size(),
            out_params.data());
  // Also reached for kind_min 1, where no minimiser has run.
  writeparamminfile(record, record.title_out);
  // Uses the caller's copy and overwrites the earlier score.
  in_polyhedra.newstructurepoly(out_params, score, true, true);
  deleteparamadjust(record);
}

}  // namespace nrecipes01
