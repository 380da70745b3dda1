#pragma once
// The all-atom double strands on the edges of a cage and the strand-end
// points the linkers attach to.
//
// Letter convention of the built strands: strand A of edge E takes the
// letters of its record, base pair j in slot res_0_a + j - 1; strand B is
// always built from the template partners of strand A, so slot
// res_0_b + k - 1 holds the complement of strand-A letter n - k + 1. The
// strand-B letters written in "configure.dat" therefore read in the opposite
// order to the built strand-B residues.
#include <array>
#include <cstdint>
#include <optional>

#include "assembly/facesequence.hpp"
#include "cage/residue_model.hpp"
#include "cage/tpolyhedra.hpp"
#include "mesh/shape.hpp"
#include "runtime/array.hpp"

namespace polyhedra {

// The offset of a strand-A letter's block in the duplex template: A/T 0,
// T/A 10, C/G 20, G/C 30 (residue offset + 1 ... + 10); -1 for any other
// letter.
int32_t letter_base(char c);

// Builds the double strand of every mesh edge of a fresh cage record (empty
// edge, linker and face lists; anything else is a failed run-time check):
// reads the built-in template (databasedna::readdnadb, which leaves the
// working directory alone), makes the structure records from
// "configure.dat" (a generated design written back into it or not, as
// `generated` says), re-creates `res_model` and lays every edge's strands in
// their reference placement.
void creatednadssewpolygon(tpolyhedra& in_polyhedra, tgenerateddesign generated = tgenerateddesign::written);

// Builds the strands of edge in_num_edge from the template model into
// out_model_dna; the four residue numbers receive the record's ranges in
// ascending order. The dihedral target defaults to 15 degrees.
void creatednadsatomangle(tpolyhedra& in_polyhedra, const tlistresatom& in_model_res, tlistresatom& out_model_dna,
                          int32_t in_num_edge, int32_t& res_0_a, int32_t& res_end_a, int32_t& res_0_b,
                          int32_t& res_end_b, std::optional<float> in_angle_dihedral = std::nullopt);

// The strand letters and residue ranges of the edge record; nothing changes
// when the edge has no record. Returns whether it has one.
bool getsequencestruturesedge(const tpolyhedra& o_polyhedra, int32_t num_edge, kit::ArrayC& seq_a,
                              kit::ArrayC* seq_b = nullptr, int32_t* res_0_a = nullptr, int32_t* res_end_a = nullptr,
                              int32_t* res_0_b = nullptr, int32_t* res_end_b = nullptr);
// Positions of the mesh vertices at the res_0_a and res_end_a ends.
void getvertexsorteddnabyedge(const tpolyhedra& in_polyhedra, int32_t in_num_edge, cshape::Position& vertex_1,
                              cshape::Position& vertex_2);
void getinfoinvertstructures2edge(const tpolyhedra& o_polyhedra, int32_t num_edge, bool& invert);
// Stores the unit vector of the mesh edge (first to second vertex).
void insertaxisedge(tpolyhedra& in_polyhedra, int32_t num_edge);
// Stores the four strand-end points of the built strands, current and fixed.
void insertcalculeendposition2edge(tpolyhedra& in_polyhedra, const tlistresatom& in_model_res, int32_t num_edge,
                                   int32_t res_0_a, int32_t res_end_a, int32_t res_0_b, int32_t res_end_b);

// Where the P of a following nucleotide belongs: 1.6002 A from the O3' of
// residue in_res, C3'-O3'-P 119.295 degrees.
void calculepositionstartlinker2(const tlistresatom& in_model_res, int32_t in_res, std::array<float, 3>& position_p);
// Where the O3' of a preceding nucleotide belongs: one O3'-P bond from the
// P of residue in_res at the ideal O5'-P-O3' angle, searched about O5'-P
// for the ideal angles of OP1 and OP2 (dnatemplate/backbone_link.hpp).
void calculepositionendlinker(const tlistresatom& in_model_res, int32_t in_res, std::array<float, 3>& out_position_o3);

// Further constructions of the preceding O3' kept for comparison, and their
// console driver (it reads "in_testes.pdb" and ends the run).
void calculepositionendlinker2(const tlistresatom& in_model_res, int32_t in_res, std::array<float, 3>& position_o3);
void calculepositionendlinker_test(const tlistresatom& in_model_res, int32_t in_res,
                                   std::array<float, 3>& position_o3);
void calculepositionendlinker_test2(tlistresatom& in_model_res, int32_t in_res, std::array<float, 3>& position_o3,
                                    std::array<float, 3>& angle2x);
[[noreturn]] void testes(const tpolyhedra& in_polyhedra);

}  // namespace polyhedra
