#pragma once
// The steric clash checks of the atomistic cage: the neighbourhood of one
// linker (its residues, both strands of its two edges, the other linkers at
// its vertex) and the whole model.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "cage/residue_model.hpp"
#include "cage/tpolyhedra.hpp"
#include "runtime/array.hpp"

namespace polyhedra {

// The residue list of the linker check, in order: the linker's residues;
// res_0_a..res_end_a and res_0_b..res_end_b of edge_prev, then of
// edge_next; the residues of the other linkers at the vertex in ring order
// (the first entry equal to the linker skipped). `n_linker` receives the
// count of the linker's own residues at the front.
void linkerclashlist(const tpolyhedra& in_polyhedra, int32_t i_linker, kit::ArrayI4& list_res,
                     int32_t* n_linker = nullptr);

// The pair test over the linker's list, without report.
void verifylinkerstericclashes(const tpolyhedra& in_polyhedra, const tlistresatom& in_model_res, int32_t i_linker,
                               bool& steric_clashes, float in_min_dist_steric, float& out_dist_steric);

// Writes " Checking Sterical Clashes - all residues." and runs the pair test
// over every strand-A slot with its report ("steric_clashes.out").
void verifyallstericclashes(const tlistresatom& in_model_res, bool& out_steric_clashes, float in_min_dist_steric,
                            float* out_distance = nullptr);

// The linker check while only the linker moves: the pairs that do not
// involve the linker are measured once at set-up; each step measures the
// linker's own pairs and the linker against the rest. Flag and smallest
// distance equal verifylinkerstericclashes's bit for bit.
//
// A pair of the linker and the rest can change either result only when it
// is nearer than the smallest distance of the rest alone (that distance is
// an upper bound of the result, and when the rest does not clash it is at
// least the clash distance). The rest's atoms are therefore sorted into
// cells a little wider than that distance, and each linker atom is measured
// against the 27 cells around it only.
class LinkerClashProbe {
 public:
  LinkerClashProbe(const tpolyhedra& in_polyhedra, const tlistresatom& in_model_res, int32_t i_linker,
                   float in_min_dist_steric);
  void operator()(const tlistresatom& in_model_res, bool& steric_clashes, float& out_dist_steric) const;

 private:
  std::vector<int32_t> linker_res_;          // slots of the linker
  std::vector<std::array<float, 3>> rest_;   // atoms of the other residues, sorted by cell
  bool rest_clash_ = false;
  float rest_min_ = 320000.0f;
  float min_dist_ = 0.0f;
  // The cells: origin, edge, counts per axis and the first atom of each
  // cell (cell_start_ has one entry more than there are cells); no grid
  // when the cells would be too wide or too many.
  bool grid_ = false;
  std::array<double, 3> origin_{};
  double cell_ = 0.0;
  std::array<int64_t, 3> dims_{};
  std::vector<int32_t> cell_start_;
};

}  // namespace polyhedra
