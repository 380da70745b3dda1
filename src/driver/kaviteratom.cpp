/*
 * Carries a run from start to end: the configuration is read into one record, its run mode picks
 * the road that works on that record, and the record's arrays are then freed. The roads are called
 * through a replaceable pair of functions that lasts as long as the program.
 */
#include "driver/kaviteratom.hpp"

#include <cstdlib>
#include <memory>

#include "driver/analyticroad.hpp"
#include "driver/readinfileparametersatom.hpp"
#include "runtime/console.hpp"
#include "runtime/stop.hpp"

namespace cinterface {

namespace {

void releaseresidues(polyhedra::tlistresatom& r) {
  r.n_atoms_in_ares.release();
  r.n_atoms_in_bres.release();
  r.res_aid.release();
  r.res_bid.release();
  r.cm.release();
  r.versor.release();
}

void releaseparams(ArrayParams& params) {
  if (!params.allocated()) return;
  // Each element's own array goes first, since the elements can't be reached once the outer array
  // is released.
  for (int32_t i = 1; i <= params.length(); ++i) params(i).gaussian.release();
  params.release();
}

}  // namespace

// Handed out by reference, so a road replaced here is the one manage_program calls from then on.
troads& roads() {
  static troads r;
  return r;
}

void manage_program(tmodelsimu& in_shelf) {
  if (in_shelf.tip_modelage == 3) {
    roads().makemodelsimuanalitic(in_shelf);
  } else {
    roads().makemodelsimu(in_shelf);
  }
}

void releasemodelsimu(tmodelsimu& in_shelf) {
  in_shelf.table_positions.release();
  in_shelf.shape_total_balls.release();
  in_shelf.x.release();
  in_shelf.y.release();
  cmodelage2::tmodel& m = in_shelf.o_model;
  m.sizes_r_expand.release();
  m.shapes.expansion_gauss.release();
  releaseresidues(m.shapes.o_polyhedra.res_model);
  releaseresidues(m.model_atom);
  intensity::tintensity& t = in_shelf.o_intensity;
  t.hist_bins.release();
  t.hist_distances.release();
  t.q.release();
  t.intensity.release();
  t.vector_matrix.release();
  t.intensity2d.release();
  t.step_histogram2d.release();
  t.intensity3d.release();
  t.theorical.dimensions.release();
  t.theorical.dens_elect.release();
  releaseparams(in_shelf.params);
  releaseparams(in_shelf.store_params);
  releaseparams(in_shelf.cache_params);
}

void refusearguments(const std::vector<std::string>& arguments) {
  // "--help" beside a second argument is refused like any other list.
  if (arguments.size() == 1 && arguments.front() == "--help") {
    kit::out(" " + std::string(kNoArguments));
    kit::flush_out();
    std::exit(kit::kExitNormal);
  }
  kit::stop_saying(kNoArguments);
}

void kaviteratom() {
  // One zero run record for the whole run.
  auto shelf = std::make_unique<tmodelsimu>();
  readinfileparametersatom(*shelf);
  manage_program(*shelf);
  // Reached only when the road returns; a road that ends the run itself skips both the release and
  // the flush.
  releasemodelsimu(*shelf);
  kit::flush_out();
}

}  // namespace cinterface
