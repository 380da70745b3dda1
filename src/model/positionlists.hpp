#pragma once
// Work on the bead position lists of a model: the candidate-point universe,
// the model list with its hand-over into the position table (x, y, z, ratio
// per row, in push order), and the shuffle of the rows within each size
// group's block.
#include <array>
#include <cstdint>

#include "model/model.hpp"
#include "model/positions.hpp"
#include "runtime/array.hpp"
#include "util/deviates.hpp"

namespace cmodelage2 {

using Position = std::array<double, 3>;

// Releases the model's universe when it has one and gives it a new, empty
// one; cont_universe_balls becomes 0.
void inituniverse(tmodel& in_model);

// A new node (position, radius) at the front of the list; with nplaces = n it
// goes after the (n+1)-th node instead, after the last one on a shorter list,
// and first on an empty list or for a negative n.
void pushpositionuniverse(tstructpositions& in_space_positions, const Position& in_positions, double radius);
void pushpositionuniverse(tstructpositions& in_space_positions, const Position& in_positions, double radius,
                          int32_t nplaces);

// Pops the first node into out_positions and radius; flag false (outputs
// unchanged) on an empty list.
void poppositionuniverse(tstructpositions& in_space_positions, Position& out_positions, double& radius, bool& flag);

// Moves every node of the buffer to the front of in_universe, so that the
// points come back in the order they went into the buffer, ahead of the rest.
void popbufferpushuniverse(tstructpositions& universe_buffer, tstructpositions& in_universe);

// A bead (position, ratio, size group) at the front of the model list; the
// bead count and the running sum cm grow with it.
void pushpositionmodel(tmodel& in_model, const Position& postion, double ratio, int32_t iindex);

// Empties the list into postions (n_postions x 4, the table in push order:
// the first node popped goes to the last row), recounting column 3 of
// shape_balls per size group. When some angle has a magnitude of at least
// 0.001 (single precision) every bead is turned about x, then y, then z by
// the three angles (radians); column 4 never changes.
void poprotatexyzpositionmodel(tstructpositions& in_space_positions, kit::MatrixR8& postions, int32_t n_postions,
                               kit::MatrixR8& shape_balls, const std::array<double, 3>& in_anglexyz);

// The same hand-over, turning every bead in single precision by the z-frame
// angles of in_direction when one of its components has a magnitude of at
// least 0.001; the centre in_cm takes no part.
void poprotatepositionmodel(tstructpositions& in_space_positions, kit::MatrixR8& postions, int32_t n_postions,
                            kit::MatrixR8& shape_balls, const std::array<double, 3>& in_cm,
                            const std::array<double, 3>& in_direction);

// The same hand-over without a turn.
void poppositionmodel(tstructpositions& in_space_positions, kit::MatrixR8& postions, int32_t n_postions,
                      kit::MatrixR8& shape_balls);

// Shuffles the rows of each size group's block in place (block k has column
// 3 of row k of infos_shapes rows, truncated; the blocks follow one another
// from row 1), one draw per row of a block.
void makerandonmtpos(kit::MatrixR8& positions, const kit::MatrixR8& infos_shapes,
                     const genericfunctions::DeviateSource& draw);
inline void makerandonmtpos(kit::MatrixR8& positions, const kit::MatrixR8& infos_shapes) {
  makerandonmtpos(positions, infos_shapes, genericfunctions::program_deviate);
}

// The dense-distribution settings: n_balls := balls_density, max_distance :=
// the first shape's expansion factor, elect_normal := elect_density_extern.
void printdensedist(const tmodel& in_model, double& n_balls, double& max_distance, double& elect_normal);

// i := the number of data nodes of the list.
void printstack(const tstructpositions& in_space_positions, int32_t& i);

}  // namespace cmodelage2
