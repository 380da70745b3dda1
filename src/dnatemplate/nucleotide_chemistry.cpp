/*
 * Gives the mean length of a bond, or the mean size of a bond angle, of a DNA nucleotide from
 * constant tables searched by atom name. A query picks the base's tables by residue name, which
 * also settles whether the name is known, then trims the atom names and searches the rows shared
 * by the four nucleotides before those of the base. The tables are fixed at compile time, so calls
 * may come in any order. The code in nucleotide_shape.cpp asks for a value for each bond and angle
 * of the built-in template and fails a check where there is none, so the rows must cover them all.
 */
#include "dnatemplate/nucleotide_chemistry.hpp"

#include <array>
#include <span>

#include "runtime/text.hpp"

namespace databasedna {

namespace {

// Names are held trimmed because the lookups compare them exactly after trimming the caller's; a
// padded name in a row would never match.
struct tmeanbond {
  std::string_view first, second;
  double length;  // A
};

// The middle name is the atom the angle stands at; only the two outer names may be swapped.
struct tmeanangle {
  std::string_view first, vertex, second;
  double degrees;
};

// The sugar and the phosphate, alike in the four nucleotides: the means of
// deoxyribose sugars (their C2'-endo values, where the two puckers differ by
// a degree or two) and of phosphodiester groups.
constexpr std::array<tmeanbond, 11> kSugarPhosphateBonds = {{
    {"P", "OP1", 1.485}, {"P", "OP2", 1.485}, {"P", "O5'", 1.593}, {"O5'", "C5'", 1.440},
    {"C5'", "C4'", 1.510}, {"C4'", "O4'", 1.446}, {"C4'", "C3'", 1.528}, {"C3'", "O3'", 1.431},
    {"C3'", "C2'", 1.525}, {"C2'", "C1'", 1.521}, {"C1'", "O4'", 1.420},
}};
// Of the angles at C1' only O4'-C1'-C2' is here: the other two end at N9 in a purine and N1 in a
// pyrimidine, so they stand with the bases. The stated count of an array must follow its rows: a
// row too many does not compile, but a row too few leaves a blank one with empty names and 0.0.
constexpr std::array<tmeanangle, 14> kSugarPhosphateAngles = {{
    {"OP1", "P", "OP2", 119.6},    {"O5'", "P", "OP1", 108.1},    {"O5'", "P", "OP2", 108.3},
    {"P", "O5'", "C5'", 120.9},    {"O5'", "C5'", "C4'", 110.2},  {"C5'", "C4'", "C3'", 114.7},
    {"C5'", "C4'", "O4'", 109.4},  {"C3'", "C4'", "O4'", 105.5},  {"C4'", "O4'", "C1'", 109.7},
    {"O4'", "C1'", "C2'", 106.0},  {"C1'", "C2'", "C3'", 102.5},  {"C2'", "C3'", "C4'", 103.1},
    {"C4'", "C3'", "O3'", 110.3},  {"C2'", "C3'", "O3'", 110.6},
}};

// Each base with its glycosidic bond (C1'-N9 of a purine, C1'-N1 of a
// pyrimidine): the means of the bases in crystal structures. The angles at
// each atom of a ring with three bonds add up to 360 degrees, those inside
// a six-membered ring to 720 and inside a five-membered one to 540, as flat
// rings hold them.
constexpr std::array<tmeanbond, 12> kAdenineBonds = {{
    {"C1'", "N9", 1.462}, {"N1", "C2", 1.339}, {"C2", "N3", 1.331}, {"N3", "C4", 1.344},
    {"C4", "C5", 1.383},  {"C5", "C6", 1.406}, {"C6", "N1", 1.351}, {"C5", "N7", 1.388},
    {"N7", "C8", 1.311},  {"C8", "N9", 1.373}, {"N9", "C4", 1.374}, {"C6", "N6", 1.335},
}};
// At C4, for example, 126.8 + 105.8 + 127.4 = 360.0, and the five-membered ring gives 110.7 +
// 103.9 + 113.8 + 105.8 + 105.8 = 540.0; rounding leaves N9 at 359.8. Changing one angle upsets
// the sum at its atom, its ring, or both.
constexpr std::array<tmeanangle, 19> kAdenineAngles = {{
    {"O4'", "C1'", "N9", 108.3}, {"C2'", "C1'", "N9", 114.0}, {"C1'", "N9", "C4", 126.3},
    {"C1'", "N9", "C8", 127.7},  {"C6", "N1", "C2", 118.6},   {"N1", "C2", "N3", 129.3},
    {"C2", "N3", "C4", 110.6},   {"N3", "C4", "C5", 126.8},   {"C4", "C5", "C6", 117.0},
    {"C5", "C6", "N1", 117.7},   {"C4", "C5", "N7", 110.7},   {"C5", "N7", "C8", 103.9},
    {"N7", "C8", "N9", 113.8},   {"C8", "N9", "C4", 105.8},   {"N9", "C4", "C5", 105.8},
    {"N3", "C4", "N9", 127.4},   {"C6", "C5", "N7", 132.3},   {"N6", "C6", "N1", 118.6},
    {"N6", "C6", "C5", 123.7},
}};
constexpr std::array<tmeanbond, 13> kGuanineBonds = {{
    {"C1'", "N9", 1.459}, {"N1", "C2", 1.373}, {"C2", "N3", 1.323}, {"N3", "C4", 1.350}, {"C4", "C5", 1.379},
    {"C5", "C6", 1.419},  {"C6", "N1", 1.391}, {"C5", "N7", 1.388}, {"N7", "C8", 1.305}, {"C8", "N9", 1.374},
    {"N9", "C4", 1.375},  {"C2", "N2", 1.341}, {"C6", "O6", 1.237},
}};
// C2 bonds to N2 as well here, so it takes three angles (123.9 + 116.2 + 119.9 = 360.0) where
// adenine's C2 takes one.
constexpr std::array<tmeanangle, 21> kGuanineAngles = {{
    {"O4'", "C1'", "N9", 108.3}, {"C2'", "C1'", "N9", 114.0}, {"C1'", "N9", "C4", 126.5},
    {"C1'", "N9", "C8", 127.0},  {"C6", "N1", "C2", 125.1},   {"N1", "C2", "N3", 123.9},
    {"C2", "N3", "C4", 111.9},   {"N3", "C4", "C5", 128.6},   {"C4", "C5", "C6", 118.8},
    {"C5", "C6", "N1", 111.5},   {"C4", "C5", "N7", 110.8},   {"C5", "N7", "C8", 104.3},
    {"N7", "C8", "N9", 113.1},   {"C8", "N9", "C4", 106.4},   {"N9", "C4", "C5", 105.4},
    {"N3", "C4", "N9", 126.0},   {"C6", "C5", "N7", 130.4},   {"N2", "C2", "N1", 116.2},
    {"N2", "C2", "N3", 119.9},   {"O6", "C6", "N1", 119.9},   {"O6", "C6", "C5", 128.6},
}};
constexpr std::array<tmeanbond, 9> kCytosineBonds = {{
    {"C1'", "N1", 1.470}, {"N1", "C2", 1.397}, {"C2", "N3", 1.353}, {"N3", "C4", 1.335}, {"C4", "C5", 1.425},
    {"C5", "C6", 1.339},  {"C6", "N1", 1.367}, {"C2", "O2", 1.240}, {"C4", "N4", 1.335},
}};
constexpr std::array<tmeanangle, 14> kCytosineAngles = {{
    {"O4'", "C1'", "N1", 108.1}, {"C2'", "C1'", "N1", 114.2}, {"C1'", "N1", "C2", 118.8},
    {"C1'", "N1", "C6", 120.8},  {"C6", "N1", "C2", 120.3},   {"N1", "C2", "N3", 119.2},
    {"C2", "N3", "C4", 119.9},   {"N3", "C4", "C5", 121.9},   {"C4", "C5", "C6", 117.4},
    {"C5", "C6", "N1", 121.0},   {"O2", "C2", "N1", 118.9},   {"O2", "C2", "N3", 121.9},
    {"N4", "C4", "N3", 118.0},   {"N4", "C4", "C5", 120.2},
}};
constexpr std::array<tmeanbond, 10> kThymineBonds = {{
    {"C1'", "N1", 1.473}, {"N1", "C2", 1.376}, {"C2", "N3", 1.373}, {"N3", "C4", 1.382}, {"C4", "C5", 1.445},
    {"C5", "C6", 1.339},  {"C6", "N1", 1.378}, {"C2", "O2", 1.220}, {"C4", "O4", 1.228}, {"C5", "C7", 1.496},
}};
// C5 bonds to C7 as well here, so it takes three angles (118.0 + 119.0 + 122.9 = 359.9) where
// cytosine's C5 takes one.
constexpr std::array<tmeanangle, 16> kThymineAngles = {{
    {"O4'", "C1'", "N1", 108.1}, {"C2'", "C1'", "N1", 114.2}, {"C1'", "N1", "C2", 118.2},
    {"C1'", "N1", "C6", 120.4},  {"C6", "N1", "C2", 121.3},   {"N1", "C2", "N3", 114.6},
    {"C2", "N3", "C4", 127.2},   {"N3", "C4", "C5", 115.2},   {"C4", "C5", "C6", 118.0},
    {"C5", "C6", "N1", 123.7},   {"O2", "C2", "N1", 123.1},   {"O2", "C2", "N3", 122.3},
    {"O4", "C4", "N3", 119.9},   {"O4", "C4", "C5", 124.9},   {"C7", "C5", "C4", 119.0},
    {"C7", "C5", "C6", 122.9},
}};

// The base of the nucleotide res_name, its bonds and angles; empty for any
// other name.
struct tbasegeometry {
  // Both spans view the constant arrays above, which live as long as the program, so a copy of
  // this struct stays valid.
  std::span<const tmeanbond> bonds;
  std::span<const tmeanangle> angles;
};
tbasegeometry basegeometry(std::string_view res_name) {
  const std::string_view name = kit::trim_trailing(kit::trim_leading(res_name));
  if (name == "DA") return {kAdenineBonds, kAdenineAngles};
  if (name == "DG") return {kGuanineBonds, kGuanineAngles};
  if (name == "DC") return {kCytosineBonds, kCytosineAngles};
  if (name == "DT") return {kThymineBonds, kThymineAngles};
  return {};
}

std::string_view trimmed(std::string_view atom) { return kit::trim_trailing(kit::trim_leading(atom)); }

// Takes the atoms in either order: with adenine's rows, C1' and N9 give 1.462 whichever comes
// first.
std::optional<double> lengthin(std::span<const tmeanbond> bonds, std::string_view a, std::string_view b) {
  for (const tmeanbond& bond : bonds)
    if ((bond.first == a && bond.second == b) || (bond.first == b && bond.second == a)) return bond.length;
  return std::nullopt;
}

// The vertex must match as such: O3', C3', C4' finds the 110.3 of C4'-C3'-O3', while the same
// atoms with C4' as vertex find nothing.
std::optional<double> anglein(std::span<const tmeanangle> angles, std::string_view a, std::string_view vertex,
                              std::string_view b) {
  for (const tmeanangle& angle : angles)
    if (angle.vertex == vertex &&
        ((angle.first == a && angle.second == b) || (angle.first == b && angle.second == a)))
      return angle.degrees;
  return std::nullopt;
}

}  // namespace

std::optional<double> standardbondlength(std::string_view res_name, std::string_view first, std::string_view second) {
  const tbasegeometry base = basegeometry(res_name);
  // Tested before the shared rows are searched; otherwise an unknown residue would still get a
  // length for P-OP1.
  if (base.bonds.empty()) return std::nullopt;
  const std::string_view a = trimmed(first), b = trimmed(second);
  // No pair of atoms stands in both tables, so the order of the two searches does not affect the
  // result. N1-C2 is not a shared bond, so it falls through to the base: 1.339 for DA, 1.373 for
  // DG.
  if (const std::optional<double> length = lengthin(kSugarPhosphateBonds, a, b)) return length;
  return lengthin(base.bonds, a, b);
}

std::optional<double> standardbondangle(std::string_view res_name, std::string_view first, std::string_view vertex,
                                        std::string_view second) {
  const tbasegeometry base = basegeometry(res_name);
  // As for lengths, an unknown residue gets no angle, not even one of the sugar.
  if (base.angles.empty()) return std::nullopt;
  const std::string_view a = trimmed(first), v = trimmed(vertex), b = trimmed(second);
  // C2'-C1'-N9 of DA has no shared row and comes from the base's table as 114.0.
  if (const std::optional<double> degrees = anglein(kSugarPhosphateAngles, a, v, b)) return degrees;
  return anglein(base.angles, a, v, b);
}

}  // namespace databasedna
