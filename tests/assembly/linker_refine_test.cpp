// The backbone search of a built-in linker and the pairs inside its
// nucleotides: a phosphate oxygen on its own base is a pair the search
// measures and moves off, while the nearest atom it reports stays that of
// another residue.
#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "assembly/linker_refine.hpp"
#include "cage/model_fixture.hpp"
#include "cage/residue_geometry.hpp"
#include "geometry/vec3d.hpp"

namespace {

using math::Vec3d;
using polyhedra::tlistresatom;

const std::string kExampleTemplate = "examples/default/DNA_SS_DB_Z.pdb";

// The atoms of residue `residue` of a PDB file (its path from the source
// tree), by name (PDB columns 13-16), in file order.
std::vector<std::pair<std::string, Vec3d>> residue_of(const std::string& file, int residue) {
  std::ifstream in(std::string(KV_SOURCE_DIR) + "/" + file);
  EXPECT_TRUE(in) << file;
  std::vector<std::pair<std::string, Vec3d>> atoms;
  for (std::string line; std::getline(in, line);)
    if (line.rfind("ATOM  ", 0) == 0 && std::stoi(line.substr(22, 4)) == residue)
      atoms.push_back({line.substr(12, 4), {std::stod(line.substr(30, 8)), std::stod(line.substr(38, 8)),
                                            std::stod(line.substr(46, 8))}});
  return atoms;
}

Vec3d named(const std::vector<std::pair<std::string, Vec3d>>& atoms, const std::string& name) {
  for (const auto& [n, x] : atoms)
    if (n == name) return x;
  ADD_FAILURE() << "no atom " << name;
  return {};
}

// A point 1.6 A from `from` (an O3'-P bond) on the side away from `centre`,
// making 120 degrees with the bond `back` -> `from` (C3'-O3'-P of B-DNA).
Vec3d bonded_beyond(const Vec3d& back, const Vec3d& from, const Vec3d& centre) {
  const Vec3d along = math::unit(math::sub(from, back));
  Vec3d away = math::sub(from, centre);
  away = math::unit(math::sub(away, math::scale(along, math::dot(away, along))));
  const double t = math::radians(60.0);
  return math::add(from, math::scale(math::add(math::scale(along, std::cos(t)), math::scale(away, std::sin(t))), 1.6));
}

// The direction from a nucleotide's P opposite its three oxygens.
Vec3d free_site(const std::vector<std::pair<std::string, Vec3d>>& atoms) {
  const Vec3d p = named(atoms, " P  ");
  Vec3d oxygens{};
  for (const char* o : {" OP1", " OP2", " O5'"})
    oxygens = math::add(oxygens, math::unit(math::sub(named(atoms, o), p)));
  return math::scale(math::unit(oxygens), -1.0);
}

// A linker of two nucleotides: residue 2, the guanine of the template
// `file` (its P at the origin, its O3' on +z), and residue 3, the adenine of
// the example's template, its P bonded to that O3' (1.6 A, 120 degrees from
// C3', away from the guanine); residue 1 holds the O3' before the linker
// (1.6 A from the first P, opposite its three oxygens) and its C3', residue
// 4 the P after it, each bond laid likewise.
void guanine_linker(tlistresatom& m, const std::string& file) {
  const auto g = residue_of(file, 4);
  const auto a = residue_of(kExampleTemplate, 1);
  Vec3d centre{};
  for (const auto& [n, x] : g) centre = math::add(centre, math::scale(x, 1.0 / static_cast<double>(g.size())));
  const Vec3d p = named(g, " P  ");
  const Vec3d o3_before = math::add(p, math::scale(free_site(g), 1.6));
  const Vec3d c3_before = bonded_beyond(p, o3_before, centre);
  const Vec3d p_second = bonded_beyond(named(g, " C3'"), named(g, " O3'"), centre);
  // The adenine turned so that the guanine's O3' stands opposite its three
  // oxygens, then, of its rolls about P-O3' 10 degrees apart, the one whose
  // atoms stand farthest from the guanine's (its P apart, bonded to its O3').
  const Vec3d a_p = named(a, " P  ");
  const Vec3d out = math::unit(math::sub(named(g, " O3'"), p_second));
  const math::Rigid onto = math::align(a_p, free_site(a), out);
  std::vector<std::pair<std::string, Vec3d>> second;
  double clearest = -1.0;
  for (int degrees = 0; degrees < 360; degrees += 10) {
    std::vector<std::pair<std::string, Vec3d>> rolled;
    double nearest = 1.0e9;
    for (const auto& [n, x] : a) {
      const math::Rigid roll = math::rigid_turn(a_p, out, math::radians(degrees));
      const Vec3d y = math::add(math::sub(roll(onto(x)), a_p), p_second);
      rolled.push_back({n, y});
      if (n == " P  ") continue;
      for (const auto& [gn, gx] : g) nearest = std::min(nearest, math::norm(math::sub(y, gx)));
    }
    if (nearest > clearest) {
      clearest = nearest;
      second = rolled;
    }
  }
  const Vec3d p_after = bonded_beyond(named(second, " C3'"), named(second, " O3'"), centre);
  polyhedra::initlistresatom(m, 4);
  const auto put = [&](int32_t res, const std::string& name, const Vec3d& x, const char* res_name) {
    cagetest::add_atom(m, res, name, math::narrow(x)).res_name = res_name;
  };
  put(1, " C3'", c3_before, "DA ");
  put(1, " O3'", o3_before, "DA ");
  for (const auto& [n, x] : g) put(2, n, x, "DG ");
  for (const auto& [n, x] : second) put(3, n, x, "DA ");
  put(4, " P  ", p_after, "DA ");
}

float distance(const tlistresatom& m, int32_t res, const char* a, const char* b) {
  const std::array<float, 3> x = polyhedra::requireposatom(m, res, a, "test");
  const std::array<float, 3> y = polyhedra::requireposatom(m, res, b, "test");
  return std::hypot(x[0] - y[0], x[1] - y[1], x[2] - y[2]);
}

// With the guanine of the example's template (anti) the linker stands sound
// where it is laid; with the syn one of syn_nucleotides.pdb, laid the same
// way, its OP2 stands 1.33 A from its N2 (the phosphate over the base): the
// search's measure calls the pose unsound for that pair alone (the nearest
// atom it reports, of another residue, at least 2.0 A away; its gap 0), and
// its refinement turns the phosphate off the base, the linker closed.
TEST(LinkerBackboneSearch, KeepsAPhosphateOffItsOwnBase) {
  const float min_dist = 2.0f;
  tlistresatom anti;
  guanine_linker(anti, kExampleTemplate);
  const std::array<float, 3> end_anti = polyhedra::requireposatom(anti, 3, " O3'", "test");
  const polyhedra::LinkerBackbone sound = polyhedra::measurelinkerbackbone(anti, 1, 2, 3, 4, end_anti, min_dist);
  ASSERT_TRUE(sound.sound) << "the premise: the anti guanine's pose is sound (nearest " << sound.nearest << ")";

  tlistresatom syn;
  guanine_linker(syn, "tests/assembly/data/syn_nucleotides.pdb");
  ASSERT_NEAR(distance(syn, 2, " OP2", " N2 "), 1.33f, 0.005f);
  const std::array<float, 3> end = polyhedra::requireposatom(syn, 3, " O3'", "test");
  const polyhedra::LinkerBackbone on_base = polyhedra::measurelinkerbackbone(syn, 1, 2, 3, 4, end, min_dist);
  EXPECT_FALSE(on_base.sound);
  EXPECT_GT(on_base.misfit, 0.0);
  EXPECT_LE(on_base.gap, 1.0e-6f);
  EXPECT_GE(on_base.nearest, 2.0f) << "the nearest atom of another residue, not the N2";

  const polyhedra::LinkerBackbone refined = polyhedra::refinelinkerbackbone(syn, 1, 2, 3, 4, end, min_dist);
  EXPECT_TRUE(refined.sound);
  EXPECT_GE(distance(syn, 2, " OP2", " N2 "), min_dist);
  EXPECT_GE(distance(syn, 2, " OP1", " N2 "), min_dist);
  EXPECT_GE(distance(syn, 2, " OP2", " N3 "), min_dist);
}

}  // namespace
