#include "model/sizegroups.hpp"

#include <string>

#include "geometry/gauss.hpp"
#include "model/beadfiles.hpp"
#include "model/beadfill.hpp"
#include "model/cagestep.hpp"
#include "model/errormensagens.hpp"
#include "model/positionlists.hpp"
#include "model/positions.hpp"
#include "runtime/files.hpp"
#include "util/allocation.hpp"
#include "util/pdb_fields.hpp"

namespace cmodelage2 {

namespace {

// A built model's table is shuffled this many times.
constexpr int32_t kModelShuffles = 6;

// The keys of a size dispersion with their values, as the refusals below
// name them: "dispersion_radius: 100.000 and n_std: 4".
std::string dispersiontext(double std, int32_t std_shapes) {
  return "dispersion_radius: " + genericfunctions::pdbvaluetext(std) + " and n_std: " + std::to_string(std_shapes);
}

// A size group below 0 is no size (a cage would be built mirrored): a
// dispersion whose n_std standard deviations reach past the size itself
// stops the run before anything is built, naming the three keys and the
// group.
void checksizegroups(const tshape& shape, const tmodel& in_model) {
  namespace g = genericfunctions;
  for (int32_t i = 1; i <= in_model.n_shapes_poly; ++i) {
    const double size = shape.expansion_gauss(i, 1);
    if (!(size < 0.0)) continue;
    errormensagens(4, kit::configure_line_lead(shape.lines.r_expand) +
                          "R_expand: " + g::pdbvaluetext(shape.expansion_factor) + " with " +
                          dispersiontext(in_model.std, in_model.std_shapes) + " makes a size group of " +
                          g::pdbvaluetext(size) + " A; no size lies below 0");
  }
}

}  // namespace

void checksmallestsizefactor(double smallest_factor, double std, int32_t std_shapes, size_t dispersion_line) {
  if (smallest_factor > 0.0) return;
  errormensagens(4, kit::configure_line_lead(dispersion_line) + dispersiontext(std, std_shapes) +
                        " make a smallest size factor of " + genericfunctions::pdbvaluetext(smallest_factor) +
                        " (1 - n_std x dispersion_radius / 200) in the intensity's size average; no size lies at "
                        "or below 0");
}

void makeshapepolydisperse(kit::MatrixR8& a_gaussian, double mean, double std, int32_t n_shapes,
                           int32_t std_shapes) {
  if (n_shapes <= 1) {
    a_gaussian(1, 1) = mean;
    a_gaussian(1, 2) = 1.0;
    return;
  }
  math::make_normal(n_shapes, mean, std, std_shapes, a_gaussian);
}

void loadshapespolydisp(tmodel& in_model) {
  in_model.min_distance = static_cast<double>(1.0e15f);
  in_model.max_distance = 0.0;
  tshape* first = in_model.shapes.next;
  if (first == nullptr) return;
  tshape* p = first;
  do {
    makeshapepolydisperse(p->expansion_gauss, p->expansion_factor, in_model.std, in_model.n_shapes_poly,
                          in_model.std_shapes);
    checksizegroups(*p, in_model);
    const double v = p->expansion_gauss(in_model.n_shapes_poly, 1);
    if (v > in_model.max_distance) {
      in_model.max_distance = v;
      in_model.expansionradius_extern = v;
    }
    if (v < in_model.min_distance) in_model.min_distance = v;
    p = p->next;
  } while (p != first);
}

void makeefmodelage(tmodel& in_model, kit::MatrixR8& shape_total_balls, kit::MatrixR8& table_positions, bool make_mc,
                    double& max_distance) {
  loadshapespolydisp(in_model);
  const int32_t n = in_model.n_shapes_poly;
  genericfunctions::allocatematrix(shape_total_balls, n, 3);
  makeshapepolydisperse(shape_total_balls, 1.0, in_model.std, n, in_model.std_shapes);
  for (int32_t i = 1; i <= n; ++i) shape_total_balls(i, 3) = 0.0;
  initlistmodelpos(in_model);
  for (int32_t i = 1; i <= n; ++i) {
    int32_t n_balls = 0;
    // A cage shape ends the run in here, within size group 1.
    makepolyhedras(in_model, in_model.radius_physical, n_balls, i);
    // The bead road: the beads of size group i into the model list.
    if (make_mc) {
      inituniverse(in_model);
      makeinsideuniverse(in_model, in_model.balls_density, in_model.elect_density_extern, *in_model.universe,
                         in_model.universe_total_balls);
    }
    makemodelageshapes(in_model, i);
  }
  poprotatexyzpositionmodel(*in_model.list_model_positions, table_positions, in_model.cont_model_balls,
                            shape_total_balls, in_model.angle_rotate);
  for (int32_t k = 0; k < kModelShuffles; ++k) makerandonmtpos(table_positions, shape_total_balls);
  writepolyshapespdb(table_positions, in_model.file_modelage, shape_total_balls);
  max_distance = in_model.max_distance;
  writemodelageparameters(in_model, &shape_total_balls);
}

}  // namespace cmodelage2
