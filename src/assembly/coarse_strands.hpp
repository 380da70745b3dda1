#pragma once
// Coarse double strands laid on one edge of the cage: one bead per
// nucleotide, cut from a duplex template whose helix axis lies on z.
//
// sew_dna_points lays the first n base pairs centred on a point with the
// axis on the edge line, strand A starting at the edge's first vertex, and
// stores them as an edge record with its four strand-end entries (keys 4k-3
// to 4k for the k-th edge laid into empty lists). sew_dna_points2 lays every
// row of both template strands, each strand centred on its own, as balls of
// the cage and makes no record.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "cage/tdna.hpp"
#include "cage/tpolyhedra.hpp"
#include "runtime/array.hpp"

namespace polyhedra {

// Lays the first `total_balls` base pairs (2 to o_dna.bp, else a code-4
// stop) of the template on the edge `edge`: centred on vertex_1, the axis
// turned onto the line of in_versor (a zero versor turns nothing), rows
// reversed when row 1 of strand A lies farther from vertex_init than row n.
// seq_ds, fillers included, becomes the record's strand A letters.
// vertex_end is accepted for the callers that have it; nothing depends on it.
void sew_dna_points(tpolyhedra& o_polyhedra, const tdna& o_dna, const std::array<double, 3>& vertex_1,
                    const std::array<double, 3>& in_versor, int32_t total_balls, int32_t edge,
                    const std::array<double, 3>& vertex_init, const kit::ArrayC& seq_ds,
                    const std::optional<std::array<double, 3>>& vertex_end = std::nullopt);

// The edge record num_edge from the strands (n rows x 3, row 1 at the edge's
// first vertex) and the sequence row; total_balls grows by 2n and the four
// strand-end entries are pushed: res_0_a, res_end_a, res_0_b, res_end_b.
void insertcgrainstructures2edge(tpolyhedra& o_polyhedra, int32_t num_edge, const kit::MatrixR8& new_dnaa,
                                 const kit::MatrixR8& new_dnab, const kit::ArrayC& seq_ss);

// Every row of both template strands as balls: z + delta, a half turn about
// z when versor(3) < 0.001, each strand centred on its own centroid, the
// template's z axis turned onto the line of versor (exact zero tests), each
// strand's centroid moved to vertex_1. The balls of strand A are pushed, then
// those of strand B. edge, vertex_init and the faces change nothing (the
// faces are looked up in the mesh; an unknown face is reported there).
void sew_dna_points2(tpolyhedra& o_polyhedra, const tdna& o_dna, const std::array<double, 3>& vertex_1,
                     const std::array<double, 3>& versor, double delta, int32_t edge,
                     const std::array<double, 3>& vertex_init, int32_t face_1, int32_t face_2);

// sew_dna_points2 for every template builder that lays strands this way;
// `who` names it in an allocation report.
void sewtemplateballs(tpolyhedra& o_polyhedra, const tdna& o_dna, const std::array<double, 3>& vertex_1,
                      const std::array<double, 3>& versor, double delta, int32_t face_1, int32_t face_2,
                      std::string_view who);

// sew_dna_points2 under its own name in the allocation reports.
void sew_dna_atomistic(tpolyhedra& o_polyhedra, const tdna& o_dna, const std::array<double, 3>& vertex_1,
                       const std::array<double, 3>& versor, double delta, int32_t edge,
                       const std::array<double, 3>& vertex_init, int32_t face_1, int32_t face_2);

// Strand A of the template alone as balls: no lift, a half turn about z
// when versor(3) < 0.001, centred on its own centroid, the z axis turned
// onto the line of versor (exact zero tests; a zero versor turns nothing),
// moved by vertex_1. The cage gains n_atoms_a balls.
void sew_linkers_ato(tpolyhedra& o_polyhedra, const tdna& o_dna, const std::array<double, 3>& vertex_1,
                     const std::array<double, 3>& versor);

// A uniform value in [0, 1).
using UniformDraw = std::function<float()>;

// A linker of total_balls balls as two walks of total_balls / 2 steps of
// 6.506 A, the first from pos_init along versor, the second from pos_end
// against it, and a ball halfway between the walk ends. Each step is tilted
// about x, y or z (a draw of ceiling(3 u)) by an angle set by the stretch
// ratio length / ((total_balls + 1) 0.98 step): 12 degrees from 1 up, 15
// from 0.86 up, 30 from 0.7 up, 45 from 0.5 up and 60 below, and below 1 the
// tilt alternates in sign and `length` becomes the distance of the walk ends.
// The draws come from the run time's generator unless `draw` is given.
void sew_linkers_ato_ang(tpolyhedra& o_polyhedra, const std::array<double, 3>& pos_init,
                         const std::array<double, 3>& pos_end, const std::array<double, 3>& versor, double& length,
                         int32_t total_balls, const UniformDraw& draw = {});

// Moves one point set, or two together, so that in_cm (widened), or else
// the centroid of all their rows, lies at the origin. Sets of three
// columns; a set without rows is left as it is.
void send_obj_origin(kit::MatrixR8& obj_1, const std::optional<std::array<float, 3>>& in_cm = std::nullopt,
                     kit::MatrixR8* obj_2 = nullptr);

}  // namespace polyhedra
