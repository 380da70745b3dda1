// The geometry of real nucleotides a template's nucleotide is judged
// against: it holds a length for every bond and a size for every bond angle
// of the four nucleotides and for nothing else; its flat rings close as
// flat polygons do; and it agrees with the built-in template's nucleotides
// but for the built-in cytosine's two bonds about N3.
#include "dnatemplate/nucleotide_chemistry.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "dnatemplate/nucleotide_atoms.hpp"
#include "geometry/vec3d.hpp"

namespace {

const char* const kNucleotides[] = {"DA", "DT", "DC", "DG"};

// The atoms bonded to each atom of a nucleotide, by name.
std::map<std::string, std::vector<std::string>> bonded(const std::string& nucleotide) {
  std::map<std::string, std::vector<std::string>> out;
  for (const databasedna::tatompair& b : databasedna::nucleotidebonds(nucleotide)) {
    out[b.first].push_back(b.second);
    out[b.second].push_back(b.first);
  }
  return out;
}

// Every bond and every angle between two bonds of one atom has its mean,
// found under either order of its atoms and under PDB names or trimmed
// ones; two atoms not bonded, an angle whose vertex is not the shared atom,
// and other residue names have none.
TEST(NucleotideChemistry, EveryBondAndAngleOfTheFourNucleotidesAndNothingElse) {
  for (const char* n : kNucleotides) {
    SCOPED_TRACE(n);
    for (const databasedna::tatompair& b : databasedna::nucleotidebonds(n)) {
      EXPECT_TRUE(databasedna::standardbondlength(n, b.first, b.second).has_value()) << b.first << b.second;
      EXPECT_EQ(databasedna::standardbondlength(n, b.second, b.first),
                databasedna::standardbondlength(n, b.first, b.second));
    }
    for (const auto& [vertex, ends] : bonded(n))
      for (size_t i = 0; i < ends.size(); ++i)
        for (size_t j = i + 1; j < ends.size(); ++j) {
          EXPECT_TRUE(databasedna::standardbondangle(n, ends[i], vertex, ends[j]).has_value())
              << ends[i] << vertex << ends[j];
          EXPECT_EQ(databasedna::standardbondangle(n, ends[j], vertex, ends[i]),
                    databasedna::standardbondangle(n, ends[i], vertex, ends[j]));
          EXPECT_FALSE(databasedna::standardbondangle(n, vertex, ends[i], ends[j]).has_value());
        }
    EXPECT_EQ(databasedna::standardbondlength(n, "C1'", "C2'"), databasedna::standardbondlength(n, " C1'", " C2'"));
    EXPECT_FALSE(databasedna::standardbondlength(n, " P  ", " C1'").has_value());
    EXPECT_FALSE(databasedna::standardbondlength(n, " C3'", " C5'").has_value());
  }
  EXPECT_DOUBLE_EQ(*databasedna::standardbondlength("DC ", " C4 ", " N3 "), 1.335);
  EXPECT_FALSE(databasedna::standardbondlength("DU", " C1'", " C2'").has_value());
  EXPECT_FALSE(databasedna::standardbondangle("A", " C1'", " C2'", " C3'").has_value());
}

// The bases are flat: the three angles at each ring atom with three bonds
// fill the full turn, 360 degrees, and the angles inside a flat ring of n
// atoms add up to (n - 2) 180 degrees, 720 for the six-membered rings and
// 540 for the purines' five-membered one. Each mean is rounded to a tenth of
// a degree, so a sum may stray by a few tenths.
TEST(NucleotideChemistry, TheBasesCloseAsFlatRings) {
  const auto angle = [](const char* n, const char* a, const char* v, const char* b) {
    return *databasedna::standardbondangle(n, a, v, b);
  };
  const std::map<std::string, std::vector<std::vector<std::string>>> rings = {
      {"DA", {{"N1", "C2", "N3", "C4", "C5", "C6"}, {"C4", "C5", "N7", "C8", "N9"}}},
      {"DG", {{"N1", "C2", "N3", "C4", "C5", "C6"}, {"C4", "C5", "N7", "C8", "N9"}}},
      {"DC", {{"N1", "C2", "N3", "C4", "C5", "C6"}}},
      {"DT", {{"N1", "C2", "N3", "C4", "C5", "C6"}}},
  };
  for (const auto& [n, each] : rings) {
    SCOPED_TRACE(n);
    for (const std::vector<std::string>& ring : each) {
      double sum = 0.0;
      for (size_t k = 0; k < ring.size(); ++k)
        sum += angle(n.c_str(), ring[(k + ring.size() - 1) % ring.size()].c_str(), ring[k].c_str(),
                     ring[(k + 1) % ring.size()].c_str());
      EXPECT_NEAR(sum, (static_cast<double>(ring.size()) - 2.0) * 180.0, 0.4) << ring.size() << "-membered ring";
    }
    for (const auto& [vertex, ends] : bonded(n)) {
      if (ends.size() != 3 || vertex == " P  " || vertex.find('\'') != std::string::npos) continue;  // sugar, phosphate
      const double full = angle(n.c_str(), ends[0].c_str(), vertex.c_str(), ends[1].c_str()) +
                          angle(n.c_str(), ends[0].c_str(), vertex.c_str(), ends[2].c_str()) +
                          angle(n.c_str(), ends[1].c_str(), vertex.c_str(), ends[2].c_str());
      EXPECT_NEAR(full, 360.0, 0.4) << vertex;
    }
  }
}

// The built-in template's nucleotides hold every bond within 0.05 A and
// every angle within 6 degrees of the means of real nucleotides, but for its
// cytosine's N3, which it holds 1.149 A from C4 and 1.512 A from C2, where
// real cytosines hold it 1.335 and 1.353 A from them.
TEST(NucleotideChemistry, TheBuiltInTemplateDepartsFromItOnlyAboutTheCytosinesN3) {
  for (const char* n : kNucleotides) {
    SCOPED_TRACE(n);
    const std::vector<std::string>& names = databasedna::nucleotideatoms(n);
    const std::vector<math::Vec3d>& at = databasedna::nucleotidepositions(n);
    const auto where = [&](const std::string& atom) {
      return at[static_cast<size_t>(std::find(names.begin(), names.end(), atom) - names.begin())];
    };
    for (const databasedna::tatompair& b : databasedna::nucleotidebonds(n)) {
      const double mean = *databasedna::standardbondlength(n, b.first, b.second);
      const bool cytosine_n3 = std::string(n) == "DC" && (b.first == " N3 " || b.second == " N3 ");
      if (cytosine_n3 && (b.first == " C2 " || b.second == " C2 " || b.first == " C4 " || b.second == " C4 ")) {
        EXPECT_GT(std::fabs(b.length - mean), 0.15) << b.first << "-" << b.second;
        continue;
      }
      EXPECT_NEAR(b.length, mean, 0.05) << b.first << "-" << b.second;
    }
    for (const auto& [vertex, ends] : bonded(n))
      for (size_t i = 0; i < ends.size(); ++i)
        for (size_t j = i + 1; j < ends.size(); ++j) {
          const double built_in =
              math::bond_angle(where(ends[i]), where(vertex), where(ends[j])) * 180.0 / std::numbers::pi;
          EXPECT_NEAR(built_in, *databasedna::standardbondangle(n, ends[i], vertex, ends[j]), 6.0)
              << ends[i] << "-" << vertex << "-" << ends[j];
        }
  }
}

}  // namespace
