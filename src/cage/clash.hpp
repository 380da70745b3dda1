#pragma once
// The steric clash check of a residue list and the placement of one atom by
// three angles.
//
// compareposatoms compares every atom of each listed strand-A residue with
// every atom of every later listed residue: d = powf((dx dx + dy dy) +
// dz dz, 0.5f); d below the limit (strictly) is a clash. The flag, the
// smallest distance and the report cover every pair; the last-clash outputs
// hold the last clash in loop order (list position i, atom of i in chain
// order, later position j, atom of j). Lists of more than 200 residues draw
// the progress bar once per outer position.
//
// Two paths give the same bytes: the literal double loop (the reference,
// used for small lists and for coordinates it alone can order: NaN,
// infinite or beyond 1e6 angstrom) and a cell grid that measures only the
// pairs nearer than a cell edge. A limit of 0 or below cannot clash.
//
// With the report switch on, "steric_clashes.out" is rewritten from its
// start (a clean check leaves it empty) and every clash block goes to the
// file and then to standard output; a file that cannot be opened or closed
// is reported once (code 1) and the blocks still reach standard output.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cage/residue_model.hpp"
#include "runtime/array.hpp"

namespace polyhedra {

// Gathered atoms below which the clash check uses the literal loop. The
// grid overtakes the loop at about 50 atoms (bench/cage_clash.cpp, small
// lists); below that the loop's quadratic cost is a few microseconds.
inline constexpr int64_t kClashGridMinAtomsDefault = 64;
// Sets that count (0: the grid for every list); returns the previous one.
int64_t setclashgridminatoms(int64_t atoms);

void compareposatoms(const tlistresatom& in_model_res, const kit::ArrayI4& list_res, float in_min_dist,
                     bool& steric_clashes, float* dist_min = nullptr, std::optional<bool> print_report = std::nullopt,
                     int32_t* res_1 = nullptr, int32_t* res_2 = nullptr);

// The literal double loop alone (reference of the grid, for tests and
// benchmarks); same arguments and output.
void compareposatoms_reference(const tlistresatom& in_model_res, const kit::ArrayI4& list_res, float in_min_dist,
                               bool& steric_clashes, float* dist_min = nullptr,
                               std::optional<bool> print_report = std::nullopt, int32_t* res_1 = nullptr,
                               int32_t* res_2 = nullptr);

// The point at in_distance from atom in_atom_name_ref of residue in_res that
// makes angle_1 (degrees) with atom 1 and comes within 0.2 rad of angle_2
// with atom 2 and within 0.009 rad of angle_3 with atom 3 (angles at the
// reference atom). Turns the start point about the axis from atom 1 to the
// reference atom in steps of 0.001 rad until it fits; the last point tried
// when none does. The model is not changed. A missing atom, or atom 1 on the
// reference atom, stops the run (code 4).
void findbestposby3angpos(const tlistresatom& in_model_res, int32_t in_res, std::string_view in_atom_name_ref,
                          float in_distance, std::string_view in_name_atom_1, float in_angle_1,
                          std::string_view in_name_atom_2, float in_angle_2, std::string_view in_name_atom_3,
                          float in_angle_3, std::array<float, 3>& out_position);

}  // namespace polyhedra
