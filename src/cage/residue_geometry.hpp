#pragma once
// Measures and alignments on a residue model: distances, directions and
// angles through named atoms, centres of residue ranges, and turns that lay
// a residue range along an axis. Residues are strand A unless a member says
// otherwise; atoms are named by their 4-character PDB names, all four
// characters compared, and the last match within the residue's atom count is
// the one taken. Distances, versors and angles are single precision;
// centres add the widened coordinates in double.
//
// A named atom that its residue lacks stops the run (code 4) with
// "<procedure> - residue <k> has no atom <name>.", the name trimmed.
#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "cage/residue_model.hpp"

namespace polyhedra {

using Vec3R4 = std::array<float, 3>;
using Vec3R8 = std::array<double, 3>;

// Calls f(atom) for the first n atoms of the residue headed by `head`, in
// chain order; stops early at the end of the chain.
template <class Head, class F>
inline void for_each_atom(Head& head, int32_t n, F&& f) {
  auto* a = head.next;
  for (int32_t k = 0; k < n && a != nullptr; ++k, a = a->next) f(*a);
}

// The position of atom `atom_name` of residue `res` of strand `chain` ('A'
// or 'B'); a missing atom stops the run naming `procedure`.
Vec3R4 requireposatom(const tlistresatom& in_model_res, int32_t res, std::string_view atom_name,
                      std::string_view procedure, char chain = 'A');

// An atom name without its padding blanks, as the reports show it.
std::string_view atomlabel(std::string_view atom_name);

// Stops the run (code 4): "<procedure> - residue <res> has no atom <name>.".
[[noreturn]] void missingatomstop(std::string_view procedure, int32_t res, std::string_view atom_name);

// ---- measures ---------------------------------------------------------------------

// Distance between atom a of residue res_a and atom b of residue res_b.
float calculedistanceatoms(const tlistresatom& in_model_res, int32_t res_a, std::string_view atom_name_a,
                           int32_t res_b, std::string_view atom_name_b);

// Unit vector from the first reference point to the second. Side "A " and
// "B " take both atoms in that strand; "AB" takes p1 as the midpoint of atom
// 1 of strand-A residue res_ref_1 and atom 2 of strand-B residue res_ref_2,
// and p2 as the midpoint of atom 2 of strand-A residue res_ref_2 and atom 1
// of strand-B residue res_ref_1. Coinciding points give (0, 0, 0); another
// side is a failed run-time check.
void findversorres(const tlistresatom& in_model_res, int32_t res_ref_1, std::string_view atom_name_ref_1,
                   int32_t res_ref_2, std::string_view atom_name_ref_2, std::string_view in_side, Vec3R4& versor);

// Unit vector from atom_name_0 of residue res_0 to atom_name_end of residue
// res_end (a distance of at most 1e-21 divides by 1).
void calculeversoratomsresa(Vec3R4& versor, const tlistresatom& in_model_res, int32_t res_0,
                            std::string_view atom_name_0, int32_t res_end, std::string_view atom_name_end);

// Mean position of every atom of residues res_0..res_end, and of a second
// range when both its limits are given and above 0.
void calculecmres_a(Vec3R8& cm_out, const tlistresatom& in_model_res, int32_t res_0, int32_t res_end,
                    std::optional<int32_t> res_0_b = std::nullopt, std::optional<int32_t> res_end_b = std::nullopt);
// Mean position of every atom of strand-A residues res_0_a..res_end_a and
// strand-B residues res_0_b..res_end_b.
void calculecmres_ab(Vec3R8& cm_out, const tlistresatom& in_model_res, int32_t res_0_a, int32_t res_end_a,
                     int32_t res_0_b, int32_t res_end_b);
// Mean position of the atoms named in_atom_name in residues res_0..res_end,
// and in a second range when both its limits are given (whatever their
// sign).
void calculecmresatom_a(Vec3R8& cm_out, const tlistresatom& in_model_res, std::string_view in_atom_name,
                        int32_t res_0, int32_t res_end, std::optional<int32_t> res_0_b = std::nullopt,
                        std::optional<int32_t> res_end_b = std::nullopt);

// Angle at atom b between atoms a and c (0 to pi).
float calculeangle3atoms(const tlistresatom& in_model_res, int32_t res_a, std::string_view atom_name_a, int32_t res_b,
                         std::string_view atom_name_b, int32_t res_c, std::string_view atom_name_c);
// Unsigned dihedral angle of four atoms (0 to pi).
float calculeangledihedralmodel(const tlistresatom& in_model_res, int32_t res_a, std::string_view atom_name_a,
                                int32_t res_b, std::string_view atom_name_b, int32_t res_c,
                                std::string_view atom_name_c, int32_t res_d, std::string_view atom_name_d);

// ---- alignments -------------------------------------------------------------------

// Turns strand-A residues res_0..res_end about the pivot (absent: the
// origin) so that `in_direction` follows `in_axis` (neither need be a unit
// vector). A zero direction moves nothing.
void allignres2axis(tlistresatom& in_model_res, int32_t res_0, int32_t res_end, const Vec3R4& in_direction,
                    const Vec3R4& in_axis, const std::optional<Vec3R4>& in_pos = std::nullopt);
// The same, and strand-B residue i after strand-A residue i.
void allignresab2axis(tlistresatom& in_model_res, int32_t res_0, int32_t res_end, const Vec3R4& in_direction,
                      const Vec3R4& in_axis, const std::optional<Vec3R4>& in_pos = std::nullopt);
// Turns residues res_a..res_b so that the direction from atom a to atom b
// follows the axis; the pivot defaults to atom a, which then stays put.
void allign2atomsres2axis(tlistresatom& in_model_res, int32_t res_a, std::string_view atom_name_a, int32_t res_b,
                          std::string_view atom_name_b, const Vec3R4& in_axis,
                          const std::optional<Vec3R4>& in_pos = std::nullopt);

}  // namespace polyhedra
