#pragma once
// The edge-fit objective of the atomistic cage and the per-edge moves of an
// edge-parameter matrix (one row per mesh edge: column 1 the turn about the
// edge axis, columns 2 and 3 the turns about x and y in the axis frame,
// column 4 the edge's shift), and the bead road's edge beads, the interior
// test and the resizing of the polyhedron.
//
// The shift of an edge with vertices e1, e2 on a cage of radius E is
// componentwise: m0 = (e1 + e2)/2, u the unit vector of m0, w = u s;
// e1' = e1/E w + e1, e2' = e2/E w + e2; shift = (e1' + e2')/2 - m0, only
// when |s| > 0. The turn about the axis pivots on the unshifted e1.
//
// The two entry points of the objective work through a workspace kept in
// the cage record (filled at the first call, emptied whenever the cage is
// rebuilt or resized): an evaluation allocates nothing and costs O(edges +
// linkers), with the same float operations in the same order as the
// per-point moves below, so both give the same bits.
#include <array>
#include <cstdint>
#include <optional>

#include "cage/tpolyhedra.hpp"
#include "runtime/array.hpp"

namespace polyhedra {

// The shift of the edge e1-e2 by s on a cage of radius expaction_factor.
std::array<double, 3> edgeshift(const std::array<double, 3>& e1, const std::array<double, 3>& e2,
                                double expaction_factor, float s);

// ---- objective -------------------------------------------------------------------

// Scores a trial matrix on the current strand ends, recomputed from the
// fixed ones; every element of yfit receives the value. A row count other
// than the edge count, or fewer than 4 columns, stops the run (code 4)
// before anything moves. print_, when passed, prints the value.
void loadparameters2takefit(tpolyhedra& in_polyhedra, const kit::MatrixR8& parameters, kit::ArrayR8& yfit,
                            const kit::MatrixL& in_mask, std::optional<bool> print_ = std::nullopt);
// in_kind_func 1 records the matrix in the edge records; any other value
// commits it to the fixed strand ends (twice moves twice). Scores the fixed
// ends. Fewer rows than edges or fewer than 4 columns stop the run (code 4).
void loadparametersbestedgefit(tpolyhedra& in_polyhedra, const kit::MatrixR8& parameters, kit::ArrayR8& yfit,
                               const kit::MatrixL& in_mask, int32_t in_kind_func,
                               std::optional<bool> print_ = std::nullopt);
// Records every edge's row (angle_roted, angle_roted_perpendicular) and its
// shift (cm_shifted); positions are not changed.
void loadfixendposbyedge(tpolyhedra& in_polyhedra, const kit::MatrixR4& parameters);
// Every linker's end-to-end length between the current (or, with in_fixed,
// the fixed) strand ends, in linker-ring order; a linker counts when the
// mask (by edge number) holds either of its edges, or always without mask.
void calculelensalllinkersatomsbyedge(const tpolyhedra& in_polyhedra, kit::ArrayR4& length,
                                      kit::ArrayR4* ideal_length = nullptr, const kit::ArrayL* in_mask = nullptr,
                                      kit::ArrayR4* diff_length = nullptr, std::optional<bool> in_fixed = std::nullopt);
// yfit = sqrt(sum of diff_length(i)^2), each square in float, summed in
// double, in every element.
void calculeyfit(const kit::ArrayR4& length_linkers, const kit::ArrayR4& diff_length,
                 const kit::ArrayR4& ideal_length, kit::ArrayR8& yfit);

// Empties the workspace of the objective (after the mesh or the records of
// the cage change).
void resetfitworkspace(tpolyhedra& in_polyhedra);

// ---- per-edge moves ----------------------------------------------------------------
// A matrix without a row for an edge number, or with fewer than 4 columns,
// is a failed run-time check; an empty edge ring is reported (code 8).

// Current ends = fixed ends shifted and turned by the edge's row.
void rotateexpandendposbyedge(tpolyhedra& in_polyhedra, const kit::MatrixR4& parameters);
// Records the row, then shifts and turns the fixed ends in place and copies
// them to the current ones.
void rotateexpandfixendposbyedge(tpolyhedra& in_polyhedra, const kit::MatrixR4& parameters);
// Shifts and turns the atoms of both strands of every edge.
void rotateexpandresbyedge(tpolyhedra& in_polyhedra, const kit::MatrixR4& angles);
// Moves the strands by the matrix, then builds every linker between them
// (sewfaceslinkers with the last three arguments).
void rotateedgesewpolygonwithdnalinker(tpolyhedra& in_polyhedra, const kit::MatrixR8& parameters,
                                       int32_t in_option, bool* out_steric_clashes = nullptr,
                                       std::optional<float> in_min_dist_steric = std::nullopt);
// Turns about the edge axis only: the strands by the recorded angle_roted;
// the fixed ends by column 1, accumulated in angle_roted; the current ends
// as the fixed ones turned by column 1.
void rotateresbyedge(tpolyhedra& in_polyhedra, const kit::MatrixR4& angles);
void rotatefixendposbyedge(tpolyhedra& in_polyhedra, const kit::MatrixR4& angles);
void rotateendposbyedge(tpolyhedra& in_polyhedra, const kit::MatrixR4& angles);

// ---- linker measures in a residue model ------------------------------------------

// Prints every linker's ideal and current length.
void printlenlinkers(const tpolyhedra& in_polyhedra, const kit::ArrayL* in_mask = nullptr);
// O3'(res_prev) to P(res_next) of every linker into its `length`.
void calculelensalllinkersatoms(tpolyhedra& in_polyhedra, const tlistresatom& in_model_res,
                                kit::ArrayR4* length = nullptr);
// O3'(res_0) to P(res_end) of one linker into its `length`.
void calculelens1linkeratoms(tpolyhedra& in_polyhedra, const tlistresatom& in_model_res, int32_t i_linker,
                             float* length = nullptr);

// ---- beads, interior test, resizing ------------------------------------------------

// Beads on every vertex and evenly spaced along every edge; the smallest
// edge seen by any call of the run must hold four bead radii.
void sew_polygon_with_points(tpolyhedra& o_polyhedra, double occupation, int32_t& total_balls_out);
// Beads at vertex_1 + k step versor, k = 1..total_balls.
void sew_linear_points(tpolyhedra& o_polyhedra, const std::array<double, 3>& vertex_1,
                       const std::array<double, 3>& versor, double step, int32_t total_balls);
// Whether the point lies inside the convex polyhedron (on a face counts).
void verify_point_interior(const tpolyhedra& o_polyhedra, const std::array<double, 3>& point, bool& interior);
// Rebuilds the mesh at a new radius and stores it as the expansion factor.
void resize_polyhedra(tpolyhedra& in_polyhedra, double new_r_expaction);

}  // namespace polyhedra
