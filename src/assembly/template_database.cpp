/*
 * Two independent builders follow one path: read a PDB file, check that it holds enough residues,
 * move the residues into the template frame and print them. The double-strand builder moves ten
 * pairs as one body; the single-strand builder lays four residues one at a time, the first serving
 * as reference for the others. Within each, turning onto z comes before the step that relies on
 * that axis.
 */
#include "assembly/template_database.hpp"

#include <string>
#include <string_view>

#include "cage/errormensagenspolyhedra.hpp"
#include "cage/moves.hpp"
#include "cage/pdb_files.hpp"
#include "cage/residue_geometry.hpp"
#include "geometry/angles.hpp"
#include "runtime/format.hpp"

namespace polyhedra {

namespace {

using Vec3 = std::array<float, 3>;

constexpr Vec3 kAxisZ{0.0f, 0.0f, 1.0f};

// Callers go on to use the residues they asked for, so they rely on this ending the run.
void shortinputstop(std::string_view who, std::string_view file, std::string_view need) {
  errormensagenspolyhedra(4, std::string(who) + " - " + std::string(file) + " holds " + std::string(need) + ".");
}

}  // namespace

void makedatabasednads() {
  constexpr std::string_view kWho = "makedatabasednads";
  constexpr std::string_view kInput = "B-DNA_G.pdb";
  tlistresatom in_model, out_model;
  readpdbatom(in_model, kInput, 1);
  if (in_model.n_ares < 10 || in_model.n_bres < 10)
    shortinputstop(kWho, kInput, "fewer than 10 residues in a strand");

  Vec3 versor{};
  findversorres(in_model, 1, " P  ", 10, " P  ", "AB", versor);
  allignresab2axis(in_model, 1, 10, versor, kAxisZ);

  // Read after the turn onto z, since the shift needs the turned coordinates; a P at z = 12.5
  // gives a z shift of -12.5, while x and y come from the centre.
  const Vec3 p_a = requireposatom(in_model, 1, " P  ", kWho, 'A');
  const Vec3 p_b = requireposatom(in_model, 10, " P  ", kWho, 'B');
  std::array<double, 3> cm{};
  calculecmres_ab(cm, in_model, 1, 10, 1, 10);
  const Vec3 shift{static_cast<float>(-cm[0]), static_cast<float>(-cm[1]), -p_a[2]};
  kit::say(p_a[0], p_a[1], p_a[2]);
  kit::say(p_b[0], p_b[1], p_b[2]);
  kit::say(shift[0], shift[1], shift[2]);

  translatemodelres(in_model, shift, 1, 10, 1, 10);
  createcopyallres(in_model, out_model);
  int32_t serial = 0;
  printpdbatom(out_model, "DNA_DS_DB_G.pdb", &serial, 1, 10, std::nullopt, std::nullopt, false);
}

void makedatabasednass() {
  constexpr std::string_view kWho = "makedatabasednass";
  constexpr std::string_view kInput = "DNA_SS_SS.pdb";
  tlistresatom in_model, out_model;
  readpdbatom(in_model, kInput, 1);
  if (in_model.n_ares < 61) shortinputstop(kWho, kInput, "fewer than 61 residues in strand A");
  initlistresatom(out_model, 4);
  const float limit = math::degree2radr4(2.39f);
  const float full_turn = math::degree2radr4(360.0f);
  float step = 0.01f;
  int32_t s = 0;
  for (int32_t r = 1; r <= 4; ++r) {
    kit::say(r, s + 1);
    copy1res(in_model, s + 1, 'A', out_model, r, 'A', {0.0f, 0.0f, 0.0f, 0.0f});
    s += 20;
    const Vec3 p = requireposatom(out_model, r, " P  ", kWho);
    // With P at the origin and O3' then brought onto z, the later turns about z move neither.
    translatemodelres(out_model, {-p[0], -p[1], -p[2]}, r, r);
    Vec3 versor{};
    findversorres(out_model, r, " P  ", r, " O3'", "A ", versor);
    allignres2axis(out_model, r, r, versor, kAxisZ);
    if (r == 1) continue;

    // The turn about z that lays this residue's OP1 next to residue 1's.
    // The search starts from the step the previous one left, read as
    // degrees.
    float rot = -math::degree2radr4(step);
    // Any start at or above the limit would do; it only lets the loop begin.
    float a = math::degree2radr4(90.0f);
    // Reset after rot has used the old step: residue 2 starts near -0.00017 rad, so its first
    // trial is near 0.0098 rad.
    step = 0.01f;
    tatom& res = out_model.res_aid(r);
    const int32_t n_atoms = out_model.n_atoms_in_ares(r);
    while (a >= limit && rot < full_turn) {
      rot += step;
      rotresaroundz(res, n_atoms, kAxisZ, rot);
      a = calculeangle3atoms(out_model, 1, " OP1", 1, " P  ", r, " OP1");
      kit::say(r, "rotou", math::rad2degreer4(rot), "angle: OP1-P-OP1 >>", math::rad2degreer4(a));
      // A rejected trial is undone because rot is the whole turn from the aligned pose, not an
      // increment.
      if (a >= limit) rotresaroundz(res, n_atoms, kAxisZ, -rot);
      // Within 11.95 degrees (5 x 2.39) the search goes on in steps of 0.0001 rad instead of 0.01.
      if (a <= 5.0f * limit) step = 0.0001f;
    }
  }
  int32_t serial = 0;
  printpdbatom(out_model, "DNA_SS_DB_001.pdb", &serial, 1, 4, std::nullopt, std::nullopt, false);
}

}  // namespace polyhedra
