// The chemistry of a nucleotide, judged on the built-in nucleotides
// themselves: moved or turned whole, or turned about the bonds whose
// torsions differ between structures, each keeps it; an atom moved alone
// 0.5 A, whichever way, is named by one of its own measures, and one moved
// 0.1 A is taken; a mirror image is refused.
#include "dnatemplate/nucleotide_shape.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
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

// Along each axis (as a digit mistyped moves an atom) and each body
// diagonal, either way.
std::vector<Vec3d> grid_directions() {
  std::vector<Vec3d> directions;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      for (int z = -1; z <= 1; ++z)
        if (std::abs(x) + std::abs(y) + std::abs(z) == 1 || std::abs(x) + std::abs(y) + std::abs(z) == 3)
          directions.push_back(math::unit({double(x), double(y), double(z)}));
  return directions;
}

// Turns about single bonds, by which nucleotides of other structures
// differ: the base about its glycosidic bond (anti to syn), the phosphate
// and O5' about C4'-C5' (gamma), the phosphate's oxygens about O5'-P
// (alpha); and the nucleotide moved and turned whole: no measure changes.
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
        {"moved and turned whole",
         [&] {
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

// Every atom of each nucleotide moved alone by 0.5 A along each axis and
// each diagonal, either way: that atom is named, by a measure of its own
// (one of its bonds or bond angles, where its neighbours put it, or its
// distance from its base's plane). Moved by 0.1 A it is taken: a bond
// changes by 0.1 A at most, an angle by less than 5 degrees, the atom
// stands 0.1 A from where its neighbours put it and from the plane.
TEST(NucleotideShape, AnAtomMovedHalfAnAngstromIsNamedAndATenthIsTaken) {
  using Measure = databasedna::tshapemeasure;
  for (const char* n : kNucleotides) {
    const std::vector<Vec3d>& built_in = databasedna::nucleotidepositions(n);
    for (size_t atom = 0; atom < built_in.size(); ++atom)
      for (const Vec3d& d : grid_directions()) {
        SCOPED_TRACE(std::string(n) + " " + databasedna::nucleotideatoms(n)[atom] + " along (" + std::to_string(d[0]) +
                     ", " + std::to_string(d[1]) + ", " + std::to_string(d[2]) + ")");
        std::vector<Vec3d> at = built_in;
        at[atom] = math::add(built_in[atom], math::scale(d, 0.1));
        EXPECT_FALSE(databasedna::misplacedatom(n, at).has_value()) << "moved 0.1 A";
        at[atom] = math::add(built_in[atom], math::scale(d, 0.5));
        const std::optional<databasedna::tmisplacedatom> off = databasedna::misplacedatom(n, at);
        ASSERT_TRUE(off.has_value());
        EXPECT_EQ(off->atom, atom);
        const bool own = off->measure == Measure::bond || off->measure == Measure::angle
                             ? std::count(off->atoms.begin(), off->atoms.end(), atom) == 1
                             : off->atoms.front() == atom;
        EXPECT_TRUE(own);
      }
  }
}

// What each measure names, derived from a move of its own: the methyl C7 of
// the thymine moved 0.6 A along its bond from C5 (1.499 A in the built-in
// template, 1.496 A in real thymines) is named by that bond, 2.099 A long;
// the guanine's P moved 0.4 A square to the plane of its three oxygens,
// towards it, by where they put it, 0.4 A off by the built-in template's
// geometry (its bonds shorten and its angles open, each within its
// tolerance); the adenine's N6 turned 20 degrees out of its base's
// plane about C6, its bond and its angles at C6 nearly kept, by the plane
// of the others, |C6-N6| sin 20 degrees from it (within the base's own
// departure from flatness).
TEST(NucleotideShape, EachMeasureNamesWhatItFinds) {
  using Measure = databasedna::tshapemeasure;
  {
    std::vector<Vec3d> at = databasedna::nucleotidepositions("DT");
    const size_t c5 = index_of("DT", " C5 "), c7 = index_of("DT", " C7 ");
    const Vec3d along = math::unit(math::sub(at[c7], at[c5]));
    const double length = math::norm(math::sub(at[c7], at[c5]));
    at[c7] = math::add(at[c7], math::scale(along, 0.6));
    const auto off = databasedna::misplacedatom("DT", at);
    ASSERT_TRUE(off.has_value());
    EXPECT_EQ(off->atom, c7);
    EXPECT_EQ(off->measure, Measure::bond);
    EXPECT_EQ(off->atoms, (std::vector<size_t>{c5, c7}));
    EXPECT_NEAR(off->value, length + 0.6, 1e-9);
    EXPECT_NEAR(off->built_in, length, 1e-12);
    EXPECT_DOUBLE_EQ(off->standard, 1.496);
  }
  {
    std::vector<Vec3d> at = databasedna::nucleotidepositions("DG");
    const size_t p = index_of("DG", " P  "), op1 = index_of("DG", " OP1"), op2 = index_of("DG", " OP2"),
                 o5 = index_of("DG", " O5'");
    const Vec3d square = math::unit(math::cross(math::sub(at[op2], at[op1]), math::sub(at[o5], at[op1])));
    const double side = math::dot(math::sub(at[p], at[op1]), square) > 0.0 ? 1.0 : -1.0;
    at[p] = math::sub(at[p], math::scale(square, 0.4 * side));
    const auto off = databasedna::misplacedatom("DG", at);
    ASSERT_TRUE(off.has_value());
    EXPECT_EQ(off->atom, p);
    ASSERT_EQ(off->measure, Measure::placement);
    EXPECT_EQ(off->atoms, (std::vector<size_t>{p, op1, op2, o5}));
    EXPECT_NEAR(off->built_in, 0.4, 1e-9);
  }
  {
    std::vector<Vec3d> at = databasedna::nucleotidepositions("DA");
    const size_t n6 = index_of("DA", " N6 ");
    const Vec3d c6 = at[index_of("DA", " C6 ")], c5 = at[index_of("DA", " C5 ")], n1 = at[index_of("DA", " N1 ")];
    const Vec3d bond = math::sub(at[n6], c6);
    const Vec3d square = math::unit(math::cross(math::sub(n1, c5), math::sub(n1, c6)));
    const double turn = 20.0 * std::numbers::pi / 180.0;
    at[n6] = math::add(
        c6, math::add(math::scale(bond, std::cos(turn)), math::scale(square, math::norm(bond) * std::sin(turn))));
    const auto off = databasedna::misplacedatom("DA", at);
    ASSERT_TRUE(off.has_value());
    EXPECT_EQ(off->atom, n6);
    ASSERT_EQ(off->measure, Measure::plane);
    EXPECT_NEAR(off->value, math::norm(bond) * std::sin(turn), 0.02);
  }
}

// The mirror image of a nucleotide keeps every bond length and angle and
// its base flat, but turns the hand of its sugar's C1', C3' and C4':
// refused.
TEST(NucleotideShape, AMirrorImageIsRefused) {
  for (const char* n : kNucleotides) {
    std::vector<Vec3d> at = databasedna::nucleotidepositions(n);
    for (Vec3d& p : at) p[0] = -p[0];
    const auto off = databasedna::misplacedatom(n, at);
    ASSERT_TRUE(off.has_value()) << n;
    EXPECT_EQ(off->measure, databasedna::tshapemeasure::placement) << n;
  }
}

}  // namespace
