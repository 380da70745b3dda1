#pragma once
// The bead-model branch: a universe of random candidate points inside the
// outermost body of the model, and the filling of each model shape with the
// candidate points of its region (its inside, or the shell up to the next
// larger shape). Bodies are centred at the origin, axes along x, y and z.
#include <array>
#include <cstdint>

#include "model/model.hpp"
#include "model/positionlists.hpp"
#include "model/positions.hpp"
#include "runtime/array.hpp"

namespace cmodelage2 {

// Empties the list and fills it with N points drawn inside the body of the
// ring's last entry at its last size group (cube for shape 1, ball up to
// 117, cylinder 120, ellipsoid 121, box 122; N from the body's volume times
// `density`), each carrying `radius`; nballs := N. The cylinder, ellipsoid
// and box also set the model's max_distance. The points are written, in the
// order drawn, to "Sphere_Extern.pdb". Shapes 118, 119 and above 122 have no
// body: nothing is drawn and nballs keeps its value. One three-deviate draw
// of the program's generator per trial point.
void makeinsideuniverse(tmodel& in_model, double density, double radius, tstructpositions& in_space_positions,
                        int32_t& nballs);

// Puts the beads of size group i_gauss of every shape into the model list:
// shapes with a filling flag from the universe (makebodyshape), the others
// the beads placed on their polyhedron; then frees the cage records of the
// catalogue shapes (116 and below).
void makemodelageshapes(tmodel& in_model, int32_t i_gauss);

// The interior pass (inside the shape and outside the previous entry), then
// the exterior pass (outside the shape and inside the next entry), each
// popping at most universe_total_balls points; the points not taken go back
// into the universe in their order. The interior pass puts its last allowed
// pop back untested.
void makebodyshape(tmodel& in_model, const tshape& in_shapes, int32_t i_gauss);

// Whether the point lies inside the shape at size group i_gauss: ball 117
// (surface inside), cylinder 120 (mantle and caps outside), ellipsoid 121 and
// box 122 or cube 1 (surface inside), the cage record's polyhedron for the
// other catalogue numbers. Shapes 118, 119 and above 122 have no body and
// stop the run (code 4).
void verifypointinteriorbody2(const tshape& in_shape, const Position& point, bool& interior, int32_t i_gauss);

// The cylinder of the first two entries: factor := |size of the first| and
// height := |size of the second| / 2 at the last size group.
void searchinfocylindre(const tmodel& in_model, double& factor, double& height);

// Replaces each row (x, y, z) of in_positions by the first universe point
// found within in_radius_physical of it, pushed into the model with group
// i_gauss and the density |radius| of the point; a row gives up after
// universe_total_balls misses or on an empty universe. Missed points go back
// into the universe.
void changedeterposrand(tmodel& in_model, const tshape& in_shapes, const kit::MatrixR8& in_positions,
                        double in_radius_physical, int32_t i_gauss);

}  // namespace cmodelage2
