/*
 * Fills the shared run record with what the simulation needs from a bead model: the position
 * table, the size groups, the largest distance and the electron density. Run mode 4 takes them
 * from a ready model, mode 5 sets up a single placeholder bead row, and the density goes into the
 * intensity settings last in both.
 */
#include "driver/modelstep.hpp"

#include <string>

#include "driver/errormensagensinterface.hpp"
#include "intensity/reach.hpp"
#include "intensity/tintensity.hpp"
#include "model/positionlists.hpp"
#include "model/readpositions.hpp"
#include "runtime/files.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"

namespace cinterface {

void makemodelstep(tmodelsimu& in_shelf) {
  const int32_t mode = in_shelf.tip_modelage;
  if (mode == 4) {
    double elect_density = 0.0;
    // The histogram bins must hold the model's pairs; a run whose bins
    // cannot stops before the Shape file.
    const intensity::tintensity& settings = in_shelf.o_intensity;
    const bool intensity = in_shelf.make_intensity;
    const cmodelage2::tshape* model_shape = in_shelf.o_model.shapes.next;
    // Without a shape in the list there is no line to name, so the number stays 0.
    const size_t r_expand_line = model_shape != nullptr ? model_shape->lines.r_expand : 0;
    // The check runs as a callback inside the read because the table and its largest distance are
    // known only there.
    cmodelage2::readpositions(in_shelf.o_model, in_shelf.table_positions, in_shelf.shape_total_balls, 1,
                              in_shelf.max_distance, elect_density,
                              [&settings, intensity, r_expand_line](const kit::MatrixR8& table, double max_distance) {
                                if (intensity)
                                  intensity::checkhistogramreach(settings, table, max_distance, r_expand_line);
                              });
    // Tests allocation first, since an unallocated table has no row count to rely on.
    if (!in_shelf.table_positions.allocated() || in_shelf.table_positions.rows() < 1)
      errormensagensinterface(4, kit::configure_line_lead(in_shelf.o_model.file_modeled_in_line) +
                                     "file_in: " + std::string(kit::trim_trailing(in_shelf.o_model.file_modeled_in)) +
                                     " gives no bead, and run mode 4 needs a bead model");
    intensity::changeelectdenstiy(in_shelf.o_intensity, elect_density);
  } else if (mode == 5) {
    genericfunctions::allocatematrix(in_shelf.shape_total_balls, 1, 3);
    genericfunctions::allocatematrix(in_shelf.table_positions, 1, 4);
    // Column 2 is the group's weight; column 3, the density, is filled by the call below.
    in_shelf.shape_total_balls(1, 2) = 1.0;
    double elect_normal = 0.0;
    cmodelage2::printdensedist(in_shelf.o_model, in_shelf.shape_total_balls(1, 3), in_shelf.max_distance,
                               elect_normal);
    intensity::changeelectdenstiy(in_shelf.o_intensity, elect_normal);
  } else if (mode >= 6) {
    // Modes 3 and below match no branch and leave the record unchanged.
    errormensagensinterface(4, kit::configure_line_lead(in_shelf.general_lines.tip_modelage) +
                                   "tip_modelage: " + std::to_string(mode) + " builds no model");
  }
}

}  // namespace cinterface
