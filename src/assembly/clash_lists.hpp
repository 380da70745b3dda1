#pragma once
// The steric clash checks of the atomistic cage: the neighbourhood of one
// linker (its residues, both strands of its two edges, the other linkers at
// its vertex), whose pairs are of two residues, and the whole model, which
// also compares the atoms inside each nucleotide.
//
// Residues joined to each other (clash.hpp, linkjoins) are not compared by
// the linker checks; the whole model's check leaves out what its caller asks
// (clash.hpp, LinkExclusion): the two residues or only the bond's own
// neighbourhood of atoms. The links of a cage are the consecutive slots of each segment of a
// face's strand (an edge strand or a linker) and the two junctions of every
// linker, O3' of res_prev to P of res_0 and O3' of res_end to P of
// res_next, the bonds sewfaceslinkers records. Consecutive slots of two
// segments or of two faces are not linked by position alone.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "assembly/point_cells.hpp"
#include "cage/clash.hpp"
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

// The links of the cage over slots 1..n_slots (faces first, segment by
// segment, then the linkers in list order; a link that would give a slot a
// second partner is not taken).
void cagelinks(const tpolyhedra& in_polyhedra, int32_t n_slots, ResidueLinks& out_links);

// The pair test over the linker's list, without report; joined residues
// (cagelinks, linkjoins) are not compared.
void verifylinkerstericclashes(const tpolyhedra& in_polyhedra, const tlistresatom& in_model_res, int32_t i_linker,
                               bool& steric_clashes, float in_min_dist_steric, float& out_dist_steric);

// Writes " Checking Sterical Clashes - all residues." and runs the pair test
// over every strand-A slot with its report ("steric_clashes.out"); of the
// residues bonded by `links` (when given) the pairs `exclusion` names are
// left out. The atoms of each nucleotide more than three bonds apart
// (databasedna::nucleotidefarpairs) are compared too. `out_pairs` (when
// given) receives the number of pairs the report lists.
void verifyallstericclashes(const tlistresatom& in_model_res, bool& out_steric_clashes, float in_min_dist_steric,
                            float* out_distance = nullptr, const ResidueLinks* links = nullptr,
                            int64_t* out_pairs = nullptr, LinkExclusion exclusion = LinkExclusion::kWholeResidues);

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
// against the 27 cells around it only. Whether a link of the linker joins
// its residues (linkjoins) is decided from its atoms at each call, as the
// full check does.
class LinkerClashProbe {
 public:
  LinkerClashProbe(const tpolyhedra& in_polyhedra, const tlistresatom& in_model_res, int32_t i_linker,
                   float in_min_dist_steric);
  void operator()(const tlistresatom& in_model_res, bool& steric_clashes, float& out_dist_steric) const;

 private:
  std::vector<int32_t> linker_res_;          // slots of the linker
  std::vector<std::array<float, 3>> rest_;   // atoms of the other residues, sorted by cell
  std::vector<int32_t> rest_slot_;           // the slot of each atom of rest_
  ResidueLinks links_;
  bool rest_clash_ = false;
  float rest_min_ = 320000.0f;
  float min_dist_ = 0.0f;
  PointCells cells_;  // of rest_, which is kept in cell order
};

}  // namespace polyhedra
