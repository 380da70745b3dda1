#include "dnatemplate/nucleotide_shape.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>

#include "dnatemplate/nucleotide_atoms.hpp"
#include "geometry/best_fit.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace databasedna {

namespace {

// The atoms of a nucleotide's sugar and phosphate (PDB columns 13-16); every
// other atom is of its base.
constexpr std::array<std::string_view, 11> kSugarPhosphate = {" P  ", " OP1", " OP2", " O5'", " C5'", " C4'",
                                                              " O4'", " C3'", " O3'", " C2'", " C1'"};
constexpr std::string_view kGlycosidicCarbon = " C1'";
// The decimals a distance is shown with: one shown at the tolerance is
// within it.
constexpr int kShownDecimals = 3;

// A piece of a nucleotide, by the indices of its atoms among
// nucleotideatoms: an atom and those bonded to it (that atom first), or the
// base and its C1'.
struct tpiece {
  std::vector<size_t> atoms;
  bool base = false;
};

size_t indexof(const std::vector<std::string>& names, std::string_view name) {
  return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// The pieces of the nucleotide res_name: each atom bonded to two or more,
// in the order of its atoms, then the base.
std::vector<tpiece> piecesof(std::string_view res_name) {
  const std::vector<std::string>& names = nucleotideatoms(res_name);
  std::vector<std::vector<size_t>> bonded(names.size());
  for (const tatompair& bond : nucleotidebonds(res_name)) {
    const size_t a = indexof(names, bond.first), b = indexof(names, bond.second);
    bonded[a].push_back(b);
    bonded[b].push_back(a);
  }
  std::vector<tpiece> pieces;
  for (size_t i = 0; i < names.size(); ++i) {
    if (bonded[i].size() < 2) continue;
    std::sort(bonded[i].begin(), bonded[i].end());
    tpiece piece{{i}, false};
    piece.atoms.insert(piece.atoms.end(), bonded[i].begin(), bonded[i].end());
    pieces.push_back(piece);
  }
  tpiece base{{indexof(names, kGlycosidicCarbon)}, true};
  for (size_t i = 0; i < names.size(); ++i)
    if (std::find(kSugarPhosphate.begin(), kSugarPhosphate.end(), names[i]) == kSugarPhosphate.end())
      base.atoms.push_back(i);
  pieces.push_back(base);
  return pieces;
}

// Where atom x stands along and off the line from the middle of a and b
// towards b: its height along that line and its distance from it.
std::array<double, 2> aboutline(const math::Vec3d& x, const math::Vec3d& a, const math::Vec3d& b) {
  const math::Vec3d along = math::unit(math::sub(b, a));
  const math::Vec3d from_middle = math::sub(x, math::scale(math::add(a, b), 0.5));
  const double height = math::dot(from_middle, along);
  return {height, math::norm(math::sub(from_middle, math::scale(along, height)))};
}

// Where the atoms `others` (three or more) put atom x: where the built-in
// template's atoms, laid on them by their best fit, hold it.
math::Vec3d pointputby(const std::vector<math::Vec3d>& built_in, const std::vector<math::Vec3d>& at,
                       const std::vector<size_t>& others, size_t x) {
  std::vector<math::Vec3d> from, onto;
  for (const size_t o : others) {
    from.push_back(built_in[o]);
    onto.push_back(at[o]);
  }
  return math::best_fit(from, onto)(built_in[x]);
}

// How far atom x (an index among the nucleotide's atoms) stands from where
// the atoms `others` put it: at a point (three others or more, pointputby);
// on the circle of the built-in height and distance about the line through
// them (two); on the sphere of the built-in distance (one).
double misplacement(const std::vector<math::Vec3d>& built_in, const std::vector<math::Vec3d>& at,
                    const std::vector<size_t>& others, size_t x) {
  if (others.empty()) return 0.0;
  if (others.size() == 1) {
    const size_t a = others[0];
    return std::fabs(math::norm(math::sub(at[x], at[a])) - math::norm(math::sub(built_in[x], built_in[a])));
  }
  if (others.size() == 2) {
    const std::array<double, 2> here = aboutline(at[x], at[others[0]], at[others[1]]);
    const std::array<double, 2> there = aboutline(built_in[x], built_in[others[0]], built_in[others[1]]);
    return std::hypot(here[0] - there[0], here[1] - there[1]);
  }
  return math::norm(math::sub(pointputby(built_in, at, others, x), at[x]));
}

bool holds(const tpiece& piece, size_t x) {
  return std::find(piece.atoms.begin(), piece.atoms.end(), x) != piece.atoms.end();
}

// Whether a piece holds three atoms or more besides any one of its atoms,
// and so puts each of its atoms at a point.
bool putsatapoint(const tpiece& piece) { return piece.atoms.size() >= 4; }

std::vector<size_t> without(const std::vector<size_t>& atoms, size_t x) {
  std::vector<size_t> rest;
  for (const size_t a : atoms)
    if (a != x) rest.push_back(a);
  return rest;
}

// How far the atom of `atoms` that stands farthest from where the others
// put it stands from there.
double misfit(const std::vector<math::Vec3d>& built_in, const std::vector<math::Vec3d>& at,
              const std::vector<size_t>& atoms) {
  double worst = 0.0;
  for (const size_t x : atoms) worst = std::max(worst, misplacement(built_in, at, without(atoms, x), x));
  return worst;
}

// The first piece, in their order, that puts atom x beyond the tolerance,
// with how far: of the pieces that put it at a point, then of the others
// (every atom of a nucleotide is in a piece of the first kind); none when no
// piece does.
std::optional<tmisplacedatom> firstmisplacement(const std::vector<tpiece>& pieces,
                                                const std::vector<math::Vec3d>& built_in,
                                                const std::vector<math::Vec3d>& at, size_t x) {
  for (const bool at_a_point : {true, false})
    for (const tpiece& piece : pieces) {
      if (putsatapoint(piece) != at_a_point || !holds(piece, x)) continue;
      const std::vector<size_t> others = without(piece.atoms, x);
      const double distance = misplacement(built_in, at, others, x);
      if (kit::fmt::exceeds_as_shown(distance, kShapeTolerance, kShownDecimals))
        return tmisplacedatom{x, distance, others, piece.base};
    }
  return std::nullopt;
}

// Where the pieces that put atom x at a point put it: the mean of their
// points.
math::Vec3d wherepiecesputit(const std::vector<tpiece>& pieces, const std::vector<math::Vec3d>& built_in,
                             const std::vector<math::Vec3d>& at, size_t x) {
  math::Vec3d sum{};
  int count = 0;
  for (const tpiece& piece : pieces) {
    if (!putsatapoint(piece) || !holds(piece, x)) continue;
    sum = math::add(sum, pointputby(built_in, at, without(piece.atoms, x), x));
    ++count;
  }
  return count > 0 ? math::scale(sum, 1.0 / count) : at[x];
}

// How far the atom that stands farthest from where its pieces put it stands
// from there once atom x is put back where its own pieces put it: nearly
// nothing when x is the one atom moved, as much as before when it is not.
double misfitrepairing(const std::vector<tpiece>& pieces, const std::vector<math::Vec3d>& built_in,
                       const std::vector<math::Vec3d>& at, size_t x) {
  std::vector<math::Vec3d> repaired = at;
  repaired[x] = wherepiecesputit(pieces, built_in, at, x);
  double worst = 0.0;
  for (const tpiece& piece : pieces) worst = std::max(worst, misfit(built_in, repaired, piece.atoms));
  return worst;
}

}  // namespace

std::optional<tmisplacedatom> misplacedatom(std::string_view res_name, const std::vector<math::Vec3d>& at) {
  const std::vector<math::Vec3d>& built_in = nucleotidepositions(res_name);
  if (at.size() != built_in.size())
    kit::check_failed("misplacedatom: " + std::to_string(at.size()) + " positions for the " +
                      std::to_string(built_in.size()) + " atoms of '" + std::string(res_name) + "'");
  const std::vector<tpiece> pieces = piecesof(res_name);
  std::optional<tmisplacedatom> named;
  double named_repaired_misfit = 0.0;
  for (size_t x = 0; x < at.size(); ++x) {
    const std::optional<tmisplacedatom> off = firstmisplacement(pieces, built_in, at, x);
    if (!off) continue;
    const double repaired_misfit = misfitrepairing(pieces, built_in, at, x);
    if (named && repaired_misfit >= named_repaired_misfit) continue;
    named = off;
    named_repaired_misfit = repaired_misfit;
  }
  return named;
}

}  // namespace databasedna
