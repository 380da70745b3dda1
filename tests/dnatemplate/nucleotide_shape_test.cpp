// The shape of a nucleotide against the built-in template's geometry, on the
// built-in nucleotides themselves: moved or turned whole, or turned about
// the bonds whose torsions differ between structures, each keeps its shape;
// an atom moved alone, whichever way, is named with its move; a mirror
// image is refused.
#include "dnatemplate/nucleotide_shape.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "dnatemplate/nucleotide_atoms.hpp"
#include "geometry/vec3d.hpp"

namespace {

using math::Vec3d;

const char* const kNucleotides[] = {"DA", "DT", "DC", "DG"};

size_t index_of(const std::string& nucleotide, const std::string& atom) {
  const std::vector<std::string>& names = databasedna::nucleotideatoms(nucleotide);
  const auto at = std::find(names.begin(), names.end(), atom);
  EXPECT_NE(at, names.end()) << atom << " of " << nucleotide;
  return static_cast<size_t>(at - names.begin());
}

// The built-in nucleotide with the atoms `moving` turned by `angle` about
// the bond from atom `from` to atom `to`.
std::vector<Vec3d> turned_about_bond(const std::string& nucleotide, const std::string& from, const std::string& to,
                                     const std::vector<std::string>& moving, double angle) {
  std::vector<Vec3d> at = databasedna::nucleotidepositions(nucleotide);
  const Vec3d a = at[index_of(nucleotide, from)], b = at[index_of(nucleotide, to)];
  const math::Rigid turn = math::rigid_turn(a, math::unit(math::sub(b, a)), angle);
  for (const std::string& atom : moving) at[index_of(nucleotide, atom)] = turn(at[index_of(nucleotide, atom)]);
  return at;
}

// The atoms of a nucleotide's base (every atom after C1' in its order).
std::vector<std::string> base_atoms(const std::string& nucleotide) {
  const std::vector<std::string>& names = databasedna::nucleotideatoms(nucleotide);
  return {names.begin() + static_cast<long>(index_of(nucleotide, " C1'")) + 1, names.end()};
}

// Turns about single bonds, by which nucleotides of other structures
// differ: the base about its glycosidic bond (anti to syn), the phosphate
// and O5' about C4'-C5' (gamma), the phosphate's oxygens about O5'-P
// (alpha); and the nucleotide moved and turned whole: every atom stays
// where its pieces put it.
TEST(NucleotideShape, TorsionsAndWholeMovesKeepTheShape) {
  for (const char* n : kNucleotides) {
    SCOPED_TRACE(n);
    const std::string glycosidic = std::string(n) == "DA" || std::string(n) == "DG" ? " N9 " : " N1 ";
    const std::vector<std::pair<const char*, std::vector<Vec3d>>> cases = {
        {"as built in", databasedna::nucleotidepositions(n)},
        {"the base turned syn", turned_about_bond(n, " C1'", glycosidic, base_atoms(n), std::numbers::pi)},
        {"the phosphate turned 120 degrees about C4'-C5'",
         turned_about_bond(n, " C4'", " C5'", {" P  ", " OP1", " OP2", " O5'"}, 2.0 * std::numbers::pi / 3.0)},
        {"the phosphate turned 70 degrees about O5'-P", turned_about_bond(n, " O5'", " P  ", {" OP1", " OP2"}, 1.2)},
        {"moved and turned whole", [&] {
           std::vector<Vec3d> at = databasedna::nucleotidepositions(n);
           math::Rigid m = math::rigid_turn({3, -4, 5}, math::unit({1, 2, 2}), 0.7);
           m.t = math::add(m.t, {12.345, -6.789, 3.21});
           for (Vec3d& p : at) p = m(p);
           return at;
         }()},
    };
    for (const auto& [what, at] : cases) EXPECT_FALSE(databasedna::misplacedatom(n, at).has_value()) << what;
  }
}

// Every atom of each nucleotide moved alone by 0.2 A, along each axis and
// each diagonal either way: that atom is named, standing exactly its move
// from where the first of its pieces that put it at a point puts it, and
// the atoms named as putting it are in that piece.
TEST(NucleotideShape, AnAtomMovedAloneIsNamedWithItsMove) {
  std::vector<Vec3d> directions;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      for (int z = -1; z <= 1; ++z)
        if (x != 0 || y != 0 || z != 0) directions.push_back(math::unit({double(x), double(y), double(z)}));
  for (const char* n : kNucleotides) {
    const std::vector<Vec3d>& built_in = databasedna::nucleotidepositions(n);
    for (size_t atom = 0; atom < built_in.size(); ++atom)
      for (const Vec3d& d : directions) {
        std::vector<Vec3d> at = built_in;
        at[atom] = math::add(at[atom], math::scale(d, 0.2));
        const std::optional<databasedna::tmisplacedatom> off = databasedna::misplacedatom(n, at);
        SCOPED_TRACE(std::string(n) + " " + databasedna::nucleotideatoms(n)[atom] + " along (" +
                     std::to_string(d[0]) + ", " + std::to_string(d[1]) + ", " + std::to_string(d[2]) + ")");
        ASSERT_TRUE(off.has_value());
        EXPECT_EQ(off->atom, atom);
        EXPECT_NEAR(off->distance, 0.2, 1e-9);
        EXPECT_GE(off->placed_by.size(), 3u);
        EXPECT_EQ(std::count(off->placed_by.begin(), off->placed_by.end(), atom), 0);
      }
  }
}

// An atom moved by up to the tolerance, 0.15 A as shown to three decimals,
// keeps the shape; 0.151 A does not.
TEST(NucleotideShape, AMoveWithinTheToleranceIsKept) {
  std::vector<Vec3d> at = databasedna::nucleotidepositions("DG");
  const Vec3d o6 = at[index_of("DG", " O6 ")];
  at[index_of("DG", " O6 ")] = math::add(o6, {0.0, 0.1504, 0.0});
  EXPECT_FALSE(databasedna::misplacedatom("DG", at).has_value());
  at[index_of("DG", " O6 ")] = math::add(o6, {0.0, 0.151, 0.0});
  const auto off = databasedna::misplacedatom("DG", at);
  ASSERT_TRUE(off.has_value());
  EXPECT_EQ(off->atom, index_of("DG", " O6 "));
}

// The mirror image of a nucleotide keeps every bond length and angle but
// turns the hand of its sugar's C1', C3' and C4': refused.
TEST(NucleotideShape, AMirrorImageIsRefused) {
  for (const char* n : kNucleotides) {
    std::vector<Vec3d> at = databasedna::nucleotidepositions(n);
    for (Vec3d& p : at) p[0] = -p[0];
    EXPECT_TRUE(databasedna::misplacedatom(n, at).has_value()) << n;
  }
}

}  // namespace
