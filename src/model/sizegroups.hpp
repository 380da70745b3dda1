#pragma once
// Size groups: every model shape is built in n sizes whose expansion values
// and weights follow a Gaussian around the configured size; and the model
// driver that builds the shapes group by group.
#include <cstddef>
#include <cstdint>

#include "model/model.hpp"
#include "runtime/array.hpp"

namespace cmodelage2 {

// Rows 1..n_shapes of a_gaussian (allocated by the caller, 2 columns at
// least): with n_shapes <= 1 the single row (mean, 1.0); otherwise the
// Gaussian table of n_shapes bins around mean, dispersion std percent,
// std_shapes standard deviations each side.
void makeshapepolydisperse(kit::MatrixR8& a_gaussian, double mean, double std, int32_t n_shapes,
                           int32_t std_shapes);

// Fills every shape's size-group table around its expansion factor and the
// model's size limits: max_distance and expansionradius_extern the largest
// last-group size over the shapes, min_distance the smallest (starting at
// 1.0E15 in single precision and 0). A size group below 0 stops the run
// (code 4 naming R_expand: with the dispersion that gave it).
void loadshapespolydisp(tmodel& in_model);

// The size average of an analytic body's intensity runs over the size
// factors from 1 - n_std x dispersion_radius / 200 up; a smallest factor of 0
// or below (a body of no size or a negative one) stops the run (code 4
// naming both keys, their values and the factor, led by dispersion_line,
// the line of configure.dat that gives dispersion_radius:, from 1; 0 for
// none), as a size group below 0 of the model does.
void checksmallestsizefactor(double smallest_factor, double std, int32_t std_shapes, size_t dispersion_line = 0);

// Builds the model: the shapes' size groups, the run's size-group table
// shape_total_balls (n x 3: size factor around 1.0, weight, bead count 0),
// an empty bead list, then the shapes group by group. A cage shape ends the
// run inside the cage step of group 1. On the bead road each group draws its
// universe (with make_mc) and fills its shapes; the beads are then handed
// over into table_positions (turned by angle_rotate), shuffled six times,
// written as one Shape file per group, max_distance is set to the model's
// and the model block of the run report written.
void makeefmodelage(tmodel& in_model, kit::MatrixR8& shape_total_balls, kit::MatrixR8& table_positions, bool make_mc,
                    double& max_distance);

}  // namespace cmodelage2
