/*
 * Measures named atoms and residue ranges of a two-strand model, and turns residue ranges to
 * follow an axis. The named-atom measures fetch their points through requireposatom, which ends
 * the run when an atom is absent, so the arithmetic after it needs no missing-atom branch. The
 * centres share another path: add_range accumulates a sum and a count over one or more ranges, and
 * finish_centre divides once. The alignments come down to allign_range, which works out the angles
 * once and applies them residue by residue to the model itself, so a position read before a turn
 * may no longer hold after it.
 */
#include "cage/residue_geometry.hpp"

#include <math.h>

#include <string>

#include "cage/errormensagenspolyhedra.hpp"
#include "cage/moves.hpp"
#include "geometry/angles.hpp"
#include "geometry/frames.hpp"
#include "geometry/pointsets.hpp"
#include "geometry/vector.hpp"
#include "runtime/stop.hpp"

namespace polyhedra {

namespace {

// Adds every atom (or every atom named `only`) of residues r0..r1 of one
// strand to the sums.
void add_range(const ArrayAtom& heads, const kit::ArrayI4& counts, int32_t r0, int32_t r1, Vec3R8& sum,
               int64_t& n, std::string_view only = {}) {
  // Both limits are included, and a range with r0 above r1 adds nothing. The sums are not reset
  // here, so a caller can chain several ranges into one average but must start them at zero.
  for (int32_t i = r0; i <= r1; ++i) {
    for_each_atom(heads(i), counts(i), [&](const tatom& a) {
      // The blanks of the name count: "P" does not match " P  ". An empty name switches the filter
      // off, so every atom is added.
      if (!only.empty() && a.atom_name != only) return;
      // Widened before adding, so that the rounding of a long single-precision sum does not build
      // up.
      for (int c = 0; c < 3; ++c) sum[c] += static_cast<double>(a.position[c]);
      ++n;
    });
  }
}

void finish_centre(Vec3R8& cm_out, const Vec3R8& sum, int64_t n, std::string_view procedure,
                   const std::string& ranges) {
  // Must come before the division, which would otherwise give 0/0. Dividing the joint sum weights
  // each atom equally, not each range: two atoms at x = 1 in one range and one at x = 4 in another
  // give 6/3 = 2, not the 2.5 of averaging the two range means.
  if (n == 0) errormensagenspolyhedra(4, std::string(procedure) + " - no atom to average in residues " + ranges + ".");
  for (int c = 0; c < 3; ++c) cm_out[c] = sum[c] / static_cast<double>(n);
}

std::string range_text(int32_t r0, int32_t r1) { return std::to_string(r0) + " to " + std::to_string(r1); }

}  // namespace

// The result is a view into the caller's characters and is valid only as long as they are. " P  "
// gives "P", and a name of blanks alone gives an empty view.
std::string_view atomlabel(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

void missingatomstop(std::string_view procedure, int32_t res, std::string_view atom_name) {
  errormensagenspolyhedra(4, std::string(procedure) + " - residue " + std::to_string(res) + " has no atom " +
                                 std::string(atomlabel(atom_name)) + ".");
  // The function is declared [[noreturn]], and running off its end would be undefined behaviour.
  kit::check_failed("missing atom");  // not reached: code 4 ends the run
}

Vec3R4 requireposatom(const tlistresatom& in_model_res, int32_t res, std::string_view atom_name,
                      std::string_view procedure, char chain) {
  Vec3R4 p{};
  // Any chain letter other than 'B' reads strand A.
  const bool found = chain == 'B'
                         ? getposatoms(in_model_res.res_bid(res), in_model_res.n_atoms_in_bres(res), 3, atom_name, p)
                         : getposatoms(in_model_res.res_aid(res), in_model_res.n_atoms_in_ares(res), 3, atom_name, p);
  if (!found) missingatomstop(procedure, res, atom_name);
  return p;
}

float calculedistanceatoms(const tlistresatom& in_model_res, int32_t res_a, std::string_view atom_name_a,
                           int32_t res_b, std::string_view atom_name_b) {
  const Vec3R4 a = requireposatom(in_model_res, res_a, atom_name_a, "calculeDistanceAtoms");
  const Vec3R4 b = requireposatom(in_model_res, res_b, atom_name_b, "calculeDistanceAtoms");
  return genericfunctions::distance_points_3d_ar4(a, b);
}

void findversorres(const tlistresatom& in_model_res, int32_t res_ref_1, std::string_view atom_name_ref_1,
                   int32_t res_ref_2, std::string_view atom_name_ref_2, std::string_view in_side, Vec3R4& versor) {
  constexpr std::string_view who = "findVersorRes";
  Vec3R4 p1{}, p2{};
  // The side is compared with its trailing blank, so a bare "A" ends in the failed check below.
  if (in_side == "A " || in_side == "B ") {
    const char chain = in_side[0];
    p1 = requireposatom(in_model_res, res_ref_1, atom_name_ref_1, who, chain);
    p2 = requireposatom(in_model_res, res_ref_2, atom_name_ref_2, who, chain);
  } else if (in_side == "AB") {
    // All four atoms are needed, and the order of the lookups decides which one is reported when
    // several are missing.
    const Vec3R4 a1 = requireposatom(in_model_res, res_ref_1, atom_name_ref_1, who, 'A');
    const Vec3R4 b2 = requireposatom(in_model_res, res_ref_2, atom_name_ref_2, who, 'B');
    const Vec3R4 a2 = requireposatom(in_model_res, res_ref_2, atom_name_ref_2, who, 'A');
    const Vec3R4 b1 = requireposatom(in_model_res, res_ref_1, atom_name_ref_1, who, 'B');
    for (int c = 0; c < 3; ++c) {
      p1[c] = (a1[c] + b2[c]) / 2.0f;
      p2[c] = (a2[c] + b1[c]) / 2.0f;
    }
  } else {
    kit::check_failed("findversorres: side is not \"A \", \"B \" or \"AB\"");
  }
  // Different atoms can still meet here with side "AB": strand-A atoms at x = 0 and 1 with
  // strand-B partners at x = 4 and 3 give both midpoints x = 2. The test is for exact equality, so
  // points that are merely close go on to the versor.
  if (p1 == p2) {
    // Coinciding points have no direction.
    versor = {0.0f, 0.0f, 0.0f};
    return;
  }
  // The centre is a by-product of the call and is dropped.
  Vec3R4 cm{};
  genericfunctions::find_cm_versor_ptr4(p1, p2, cm, versor);
}

void calculeversoratomsresa(Vec3R4& versor, const tlistresatom& in_model_res, int32_t res_0,
                            std::string_view atom_name_0, int32_t res_end, std::string_view atom_name_end) {
  const Vec3R4 p0 = requireposatom(in_model_res, res_0, atom_name_0, "calculeVersorAtomsResA");
  const Vec3R4 p1 = requireposatom(in_model_res, res_end, atom_name_end, "calculeVersorAtomsResA");
  versor = math::calculeversor_r4(p0, p1);
}

void calculecmres_a(Vec3R8& cm_out, const tlistresatom& in_model_res, int32_t res_0, int32_t res_end,
                    std::optional<int32_t> res_0_b, std::optional<int32_t> res_end_b) {
  Vec3R8 sum{};
  int64_t n = 0;
  add_range(in_model_res.res_aid, in_model_res.n_atoms_in_ares, res_0, res_end, sum, n);
  std::string ranges = range_text(res_0, res_end);
  // The second range is also in strand A, despite the suffix of its limits. Passing 0 for either
  // limit switches it off. Overlapping ranges count shared residues twice: 1 to 5 with 4 to 8
  // weights residues 4 and 5 double.
  if (res_0_b && res_end_b && *res_0_b > 0 && *res_end_b > 0) {
    add_range(in_model_res.res_aid, in_model_res.n_atoms_in_ares, *res_0_b, *res_end_b, sum, n);
    ranges += " and " + range_text(*res_0_b, *res_end_b);
  }
  finish_centre(cm_out, sum, n, "calculeCmRes_A", ranges);
}

void calculecmres_ab(Vec3R8& cm_out, const tlistresatom& in_model_res, int32_t res_0_a, int32_t res_end_a,
                     int32_t res_0_b, int32_t res_end_b) {
  Vec3R8 sum{};
  int64_t n = 0;
  add_range(in_model_res.res_aid, in_model_res.n_atoms_in_ares, res_0_a, res_end_a, sum, n);
  // Strand B goes into the same sum and count, so the strand with more atoms in its range pulls
  // the centre towards itself.
  add_range(in_model_res.res_bid, in_model_res.n_atoms_in_bres, res_0_b, res_end_b, sum, n);
  finish_centre(cm_out, sum, n, "calculeCmRes_AB",
                range_text(res_0_a, res_end_a) + " and " + range_text(res_0_b, res_end_b));
}

void calculecmresatom_a(Vec3R8& cm_out, const tlistresatom& in_model_res, std::string_view in_atom_name,
                        int32_t res_0, int32_t res_end, std::optional<int32_t> res_0_b,
                        std::optional<int32_t> res_end_b) {
  Vec3R8 sum{};
  int64_t n = 0;
  add_range(in_model_res.res_aid, in_model_res.n_atoms_in_ares, res_0, res_end, sum, n, in_atom_name);
  std::string ranges = range_text(res_0, res_end);
  // Unlike calculecmres_a, limits of 0 do not switch the second range off here; leave them out
  // instead.
  if (res_0_b && res_end_b) {
    add_range(in_model_res.res_aid, in_model_res.n_atoms_in_ares, *res_0_b, *res_end_b, sum, n, in_atom_name);
    ranges += " and " + range_text(*res_0_b, *res_end_b);
  }
  finish_centre(cm_out, sum, n, "calculeCmResAtom_A", ranges);
}

float calculeangle3atoms(const tlistresatom& in_model_res, int32_t res_a, std::string_view atom_name_a, int32_t res_b,
                         std::string_view atom_name_b, int32_t res_c, std::string_view atom_name_c) {
  constexpr std::string_view who = "calculeAngle3Atoms";
  const Vec3R4 a = requireposatom(in_model_res, res_a, atom_name_a, who);
  const Vec3R4 b = requireposatom(in_model_res, res_b, atom_name_b, who);
  const Vec3R4 c = requireposatom(in_model_res, res_c, atom_name_c, who);
  // The order matters: the middle argument is the corner of the angle.
  return genericfunctions::measureangle_ar4(a, b, c);
}

float calculeangledihedralmodel(const tlistresatom& in_model_res, int32_t res_a, std::string_view atom_name_a,
                                int32_t res_b, std::string_view atom_name_b, int32_t res_c,
                                std::string_view atom_name_c, int32_t res_d, std::string_view atom_name_d) {
  constexpr std::string_view who = "calculeAngleDihedralModel";
  const Vec3R4 a = requireposatom(in_model_res, res_a, atom_name_a, who);
  const Vec3R4 b = requireposatom(in_model_res, res_b, atom_name_b, who);
  const Vec3R4 c = requireposatom(in_model_res, res_c, atom_name_c, who);
  const Vec3R4 d = requireposatom(in_model_res, res_d, atom_name_d, who);
  return math::calculedihedralangle_r4(a, b, c, d);
}

namespace {

void allign_range(tlistresatom& in_model_res, int32_t res_0, int32_t res_end, const Vec3R4& in_direction,
                  const Vec3R4& in_axis, const std::optional<Vec3R4>& in_pos, bool both_strands) {
  // Stops before a zero vector would be normalised. findversorres gives exactly this vector for
  // coinciding atoms.
  if (in_direction[0] == 0.0f && in_direction[1] == 0.0f && in_direction[2] == 0.0f) return;
  const Vec3R4 pivot = in_pos ? *in_pos : Vec3R4{0.0f, 0.0f, 0.0f};
  Vec3R4 angle_direction{}, angle_axis{};
  // Both vectors are made unit length first, so (0, 0, 5) and (0, 0, 1) ask for the same turn. The
  // angles are computed outside the loop, so all residues share one turn and one pivot and the
  // range keeps its shape.
  class_geometrictransf::calculeanglerot2z_r4(math::vetor2versor_r4(in_direction), angle_direction);
  class_geometrictransf::calculeanglerot2z_r4(math::vetor2versor_r4(in_axis), angle_axis);
  for (int32_t i = res_0; i <= res_end; ++i) {
    // The axis angles go before the direction angles. Both have the same type, so swapping them
    // would still compile.
    rotres2directiontrans2position(in_model_res.res_aid(i), in_model_res.n_atoms_in_ares(i), angle_axis,
                                   angle_direction, pivot);
    // Strand B is taken at the same index i, so it must hold residues res_0 to res_end too.
    if (both_strands) {
      rotres2directiontrans2position(in_model_res.res_bid(i), in_model_res.n_atoms_in_bres(i), angle_axis,
                                     angle_direction, pivot);
    }
  }
}

}  // namespace

void allignres2axis(tlistresatom& in_model_res, int32_t res_0, int32_t res_end, const Vec3R4& in_direction,
                    const Vec3R4& in_axis, const std::optional<Vec3R4>& in_pos) {
  allign_range(in_model_res, res_0, res_end, in_direction, in_axis, in_pos, false);
}

void allignresab2axis(tlistresatom& in_model_res, int32_t res_0, int32_t res_end, const Vec3R4& in_direction,
                      const Vec3R4& in_axis, const std::optional<Vec3R4>& in_pos) {
  allign_range(in_model_res, res_0, res_end, in_direction, in_axis, in_pos, true);
}

void allign2atomsres2axis(tlistresatom& in_model_res, int32_t res_a, std::string_view atom_name_a, int32_t res_b,
                          std::string_view atom_name_b, const Vec3R4& in_axis, const std::optional<Vec3R4>& in_pos) {
  // Both atoms are looked up here first, so that a missing one is reported
  // under this procedure's name.
  constexpr std::string_view who = "allign2AtomsRes2Axis";
  const Vec3R4 pa = requireposatom(in_model_res, res_a, atom_name_a, who);
  requireposatom(in_model_res, res_b, atom_name_b, who);
  // A copy taken before the turn, so the pivot stays fixed while atom a's own residue is being
  // moved.
  const Vec3R4 pivot = in_pos ? *in_pos : pa;
  Vec3R4 direction{};
  findversorres(in_model_res, res_a, atom_name_a, res_b, atom_name_b, "A ", direction);
  // The residues are walked upwards from res_a, so with res_a = 12 and res_b = 5 nothing turns,
  // although the direction between the atoms was found.
  allignres2axis(in_model_res, res_a, res_b, direction, in_axis, pivot);
}

}  // namespace polyhedra
