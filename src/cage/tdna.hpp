#pragma once
// The DNA duplex record: one straight double strand, either coarse (one bead
// per nucleotide, row k of both tables holding base pair k) or atomistic (one
// row per atom). Every edge record of the cage embeds one as `e_dna`.
//
// Every member starts zero and every table unallocated; the builder of a
// model allocates the tables, and they are released with the record.
#include <array>
#include <cstdint>
#include <optional>

#include "runtime/array.hpp"

namespace polyhedra {

struct tdna {
  int32_t iindex = 0;
  int32_t n_atoms_a = 0;  // atom rows of strand A (atomistic model)
  int32_t n_atoms_b = 0;  // atom rows of strand B (atomistic model)
  int32_t bp = 0;         // base pairs; rows of abase and bbase in the coarse model
  double length = 0.0;          // extent along z, angstrom
  double length_bp = 0.0;       // rise per base pair
  double link_face_aseq = 0.0;  // face whose sequence strand A carries
  double link_face_bseq = 0.0;  // the same for strand B
  std::array<float, 3> cm{};      // centre
  std::array<float, 3> versor{};  // unit vector of the duplex axis
  kit::MatrixR8 abase;  // strand A positions, rows x 3
  kit::MatrixR8 bbase;  // strand B positions, rows x 3
  kit::ArrayC asequence;  // one-letter bases of strand A
  kit::ArrayC bsequence;  // one-letter bases of strand B
};

// Centre and axis of a coarse duplex from its first n base pairs (n =
// max_res, or bp / 2 when absent): cm is the mean of the 2n beads, versor the
// unit vector from the midpoint of base pair 1 to that of base pair n. A
// count below 1 or above bp is a failed run-time check; n = 1 gives the
// centre of base pair 1 and the versor (0, 0, 0).
void find_cm_versor_dna(tdna& o_dna, std::optional<int32_t> max_res = std::nullopt);

// Smallest distance between neighbouring beads (rows i and i + 1 of each
// strand, and the two beads of pair i, for i up to bp - 1); 1.0e9 when there
// are fewer than two base pairs.
void verify_radius_dna(const tdna& o_dna, double& minim_d);

}  // namespace polyhedra
