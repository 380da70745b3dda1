/*
 * Gathers the residues around one linker, or the whole model, and measures how near their atoms
 * come, leaving bonded neighbours to a link table built from the cage records. The one-off checks
 * build list and links on each call and hand them to compareposatoms. The probe serves repeated
 * checks of one linker while its surroundings stand still: its constructor measures the
 * surroundings once and stores their atoms in cells, and each call then measures just the pairs
 * that involve the linker.
 */
#include "assembly/clash_lists.hpp"

#include <algorithm>
#include <cmath>

#include "assembly/queries.hpp"
#include "cage/clash.hpp"
#include "cage/residue_geometry.hpp"
#include "dnatemplate/nucleotide_far_pairs.hpp"
#include "runtime/format.hpp"

namespace polyhedra {

namespace {

inline float pair_distance(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  const float dx = a[0] - b[0];
  const float dy = a[1] - b[1];
  const float dz = a[2] - b[2];
  return powf((dx * dx + dy * dy) + dz * dz, 0.5f);
}

}  // namespace

// The order of list_res matters: the linker's own residues come first and n_linker counts them, so
// a caller can split the list there. With a linker of residues 101 to 104, n_linker is 4 and the
// edge strands start at list_res(5). An unknown linker gives an empty list and a count of 0.
void linkerclashlist(const tpolyhedra& in_polyhedra, int32_t i_linker, kit::ArrayI4& list_res, int32_t* n_linker) {
  std::vector<int32_t> list;
  const tstructure_linker* l = in_polyhedra.list_linker.find(i_linker);
  if (l != nullptr) {
    for (int32_t r = l->res_0; r <= l->res_end; ++r) list.push_back(r);
    if (n_linker != nullptr) *n_linker = static_cast<int32_t>(list.size());
    for (int32_t edge : {l->edge_prev, l->edge_next}) {
      // Each range starts out empty (0 to -1), so a strand whose bounds are left untouched adds no
      // residue.
      int32_t a0 = 0, a1 = -1, b0 = 0, b1 = -1;
      get_points_structures4edge(in_polyhedra, edge, a0, a1, b0, b1);
      for (int32_t r = a0; r <= a1; ++r) list.push_back(r);
      for (int32_t r = b0; r <= b1; ++r) list.push_back(r);
    }
    int32_t vertex = 0;
    getvertex2linker(in_polyhedra.list_linker, i_linker, vertex);
    kit::ArrayI4 at_vertex;
    getlistlinkers2vertex(in_polyhedra.list_linker, vertex, at_vertex);
    bool skipped = false;
    for (int32_t k = 1; k <= at_vertex.length(); ++k) {
      // The linker's own residues already head the list, so its first entry at the vertex is
      // passed over.
      if (!skipped && at_vertex(k) == i_linker) {
        skipped = true;
        continue;
      }
      const tstructure_linker* o = in_polyhedra.list_linker.find(at_vertex(k));
      if (o == nullptr) continue;
      for (int32_t r = o->res_0; r <= o->res_end; ++r) list.push_back(r);
    }
  } else if (n_linker != nullptr) {
    *n_linker = 0;
  }
  list_res.allocate(static_cast<int32_t>(list.size()));
  for (size_t k = 0; k < list.size(); ++k) list_res(static_cast<int32_t>(k) + 1) = list[k];
}

// Replaces whatever out_links held. A ribbon of residues 5 to 8 gives the links 5-6, 6-7 and 7-8;
// a ribbon of one residue gives none. Each linker then adds the two joints to the strand ends it
// connects.
void cagelinks(const tpolyhedra& in_polyhedra, int32_t n_slots, ResidueLinks& out_links) {
  out_links = ResidueLinks(n_slots);
  in_polyhedra.list_structure_face.for_each([&](const tstructures_face& f) {
    f.list_ribbons.for_each([&](const tinfo_ribbons& s) {
      for (int32_t r = s.res_0; r < s.res_end; ++r) out_links.add(r, r + 1);
    });
  });
  in_polyhedra.list_linker.for_each([&](const tstructure_linker& l) {
    out_links.add(l.res_prev, l.res_0);
    out_links.add(l.res_end, l.res_next);
  });
}

void verifylinkerstericclashes(const tpolyhedra& in_polyhedra, const tlistresatom& in_model_res, int32_t i_linker,
                               bool& steric_clashes, float in_min_dist_steric, float& out_dist_steric) {
  kit::ArrayI4 list;
  linkerclashlist(in_polyhedra, i_linker, list);
  ResidueLinks links;
  cagelinks(in_polyhedra, in_model_res.n_ares, links);
  compareposatoms(in_model_res, list, in_min_dist_steric, steric_clashes, &out_dist_steric, std::nullopt, nullptr,
                  nullptr, &links);
}

void verifyallstericclashes(const tlistresatom& in_model_res, bool& out_steric_clashes, float in_min_dist_steric,
                            float* out_distance, const ResidueLinks* links, int64_t* out_pairs,
                            LinkExclusion exclusion) {
  kit::ArrayI4 list;
  list.allocate(in_model_res.n_ares);
  for (int32_t k = 1; k <= in_model_res.n_ares; ++k) list(k) = k;
  kit::say("Checking Sterical Clashes - all residues.");
  float dist = 0.0f;
  compareposatoms(in_model_res, list, in_min_dist_steric, out_steric_clashes, &dist, true, nullptr, nullptr, links,
                  out_pairs, exclusion, &databasedna::nucleotidefarpairs());
  if (out_distance != nullptr) *out_distance = dist;
}

// Copies the positions of the surrounding atoms, so the probe holds only while those residues stay
// where they are; the linker's atoms are read from the model at each call.
LinkerClashProbe::LinkerClashProbe(const tpolyhedra& in_polyhedra, const tlistresatom& in_model_res,
                                   int32_t i_linker, float in_min_dist_steric)
    : min_dist_(in_min_dist_steric) {
  kit::ArrayI4 list;
  int32_t n_linker = 0;
  linkerclashlist(in_polyhedra, i_linker, list, &n_linker);
  cagelinks(in_polyhedra, in_model_res.n_ares, links_);
  for (int32_t k = 1; k <= n_linker; ++k) linker_res_.push_back(list(k));
  kit::ArrayI4 rest;
  rest.allocate(list.length() - n_linker);
  for (int32_t k = n_linker + 1; k <= list.length(); ++k) {
    // With n_linker 4, list(5) becomes rest(1).
    rest(k - n_linker) = list(k);
    const int32_t r = list(k);
    for_each_atom(in_model_res.res_aid(r), in_model_res.n_atoms_in_ares(r), [&](const tatom& a) {
      rest_.push_back(a.position);
      rest_slot_.push_back(r);
    });
  }
  compareposatoms(in_model_res, rest, in_min_dist_steric, rest_clash_, &rest_min_, std::nullopt, nullptr, nullptr,
                  &links_);

  // Cells of the rest's atoms, a little wider than its smallest distance
  // (none when that is 50 A or more); the rest is kept in cell order.
  const double cell = static_cast<double>(rest_min_) + 0.01;
  std::vector<PointCells::Point> points(rest_.size());
  for (size_t k = 0; k < rest_.size(); ++k) points[k] = {rest_[k][0], rest_[k][1], rest_[k][2]};
  cells_.build(points, cell < 50.0 ? cell : 0.0);
  // Positions and slots must be reordered alike, since index k from the cells is used for both.
  cells_.in_cell_order(rest_);
  cells_.in_cell_order(rest_slot_);
}

void LinkerClashProbe::operator()(const tlistresatom& in_model_res, bool& steric_clashes,
                                  float& out_dist_steric) const {
  // Starting from the surroundings' own result makes the answer cover the whole list, though only
  // linker pairs are measured here.
  bool clash = rest_clash_;
  float dmin = rest_min_;
  auto take = [&](float d) {
    if (d < dmin) dmin = d;
    if (d < min_dist_) clash = true;
  };
  const size_t n = linker_res_.size();
  for (size_t i = 0; i < n; ++i) {
    const int32_t ri = linker_res_[i];
    // The residues joined to ri as the atoms stand (linkjoins; 0: none); slots are 1 or more.
    const int32_t bond_next = linkjoins(in_model_res, links_, ri) ? links_.next(ri) : 0;
    // A link is tested from its lower side, so the joint to the previous residue is asked of that
    // residue, not of ri.
    const int32_t before = links_.prev(ri);
    const int32_t bond_prev = before != 0 && linkjoins(in_model_res, links_, before) ? before : 0;
    const auto measured = [&](const std::array<float, 3>& p, size_t k) {
      const int32_t s = rest_slot_[k];
      if (s != bond_next && s != bond_prev) take(pair_distance(p, rest_[k]));
    };
    for_each_atom(in_model_res.res_aid(ri), in_model_res.n_atoms_in_ares(ri), [&](const tatom& a) {
      // Starting at i + 1 measures each pair of linker residues once and leaves out pairs within
      // one residue.
      for (size_t j = i + 1; j < n; ++j) {
        const int32_t rj = linker_res_[j];
        if (rj == bond_next || rj == bond_prev) continue;
        for_each_atom(in_model_res.res_aid(rj), in_model_res.n_atoms_in_ares(rj),
                      [&](const tatom& b) { take(pair_distance(a.position, b.position)); });
      }
      // Only the cells around the atom can hold a pair nearer than the
      // rest's own smallest distance (every atom of the rest without cells).
      cells_.near({a.position[0], a.position[1], a.position[2]}, 1,
                  [&](size_t k) { measured(a.position, k); });
    });
  }
  steric_clashes = clash;
  out_dist_steric = dmin;
}

}  // namespace polyhedra
