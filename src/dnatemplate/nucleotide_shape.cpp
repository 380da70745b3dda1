#include "dnatemplate/nucleotide_shape.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <iterator>
#include <map>
#include <numbers>
#include <optional>
#include <string>
#include <utility>

#include "dnatemplate/nucleotide_atoms.hpp"
#include "dnatemplate/nucleotide_chemistry.hpp"
#include "geometry/best_fit.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"

namespace databasedna {

namespace {

using math::Vec3d;

// The atoms of a nucleotide's sugar and phosphate (PDB columns 13-16); every
// other atom is of its base.
constexpr std::array<std::string_view, 11> kSugarPhosphate = {" P  ", " OP1", " OP2", " O5'", " C5'", " C4'",
                                                              " O4'", " C3'", " O3'", " C2'", " C1'"};
constexpr std::string_view kGlycosidicCarbon = " C1'";
// The decimals a message shows a length or distance (A) and an angle
// (degrees) with: a value shown at its tolerance is within it.
constexpr int kLengthDecimals = 3;
constexpr int kAngleDecimals = 1;
constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;

// ---- The geometries a nucleotide is judged against -------------------------

// A bond, by the indices of its atoms, with its length in real nucleotides
// and in the built-in template (A).
struct tbond {
  size_t first = 0, second = 0;
  double standard = 0.0, built_in = 0.0;
};

// A bond angle at `vertex`, with its size in real nucleotides and in the
// built-in template (degrees).
struct tbondangle {
  size_t first = 0, vertex = 0, second = 0;
  double standard = 0.0, built_in = 0.0;
};

// An atom bonded to two or more and those atoms (the atom first, the others
// in the nucleotide's order), as each geometry holds them.
struct tpiece {
  std::vector<size_t> atoms;
  std::vector<Vec3d> built_in, standard;
};

// Everything a nucleotide's atoms are measured against.
struct tgeometry {
  std::vector<tbond> bonds;
  std::vector<tbondangle> angles;
  std::vector<tpiece> pieces;
  std::vector<size_t> base;     // the base's atoms and C1'
  std::vector<Vec3d> built_in;  // where the built-in template's nucleotide holds its atoms
};

size_t indexof(const std::vector<std::string>& names, std::string_view name) {
  return static_cast<size_t>(std::find(names.begin(), names.end(), name) - names.begin());
}

// The atoms bonded to each atom of the nucleotide res_name, in its order.
std::vector<std::vector<size_t>> neighboursof(std::string_view res_name) {
  const std::vector<std::string>& names = nucleotideatoms(res_name);
  std::vector<std::vector<size_t>> bonded(names.size());
  for (const tatompair& bond : nucleotidebonds(res_name)) {
    const size_t a = indexof(names, bond.first), b = indexof(names, bond.second);
    bonded[a].push_back(b);
    bonded[b].push_back(a);
  }
  for (std::vector<size_t>& atoms : bonded) std::sort(atoms.begin(), atoms.end());
  return bonded;
}

// The mean length and angle of real nucleotides for atoms of res_name; the
// table holds every bond and angle of the built-in template's nucleotides.
double meanlength(std::string_view res_name, const std::vector<std::string>& names, size_t a, size_t b) {
  const std::optional<double> length = standardbondlength(res_name, names[a], names[b]);
  if (!length)
    kit::check_failed("no mean length of the bond " + names[a] + "-" + names[b] + " of " + std::string(res_name));
  return *length;
}
double meanangle(std::string_view res_name, const std::vector<std::string>& names, size_t a, size_t v, size_t b) {
  const std::optional<double> degrees = standardbondangle(res_name, names[a], names[v], names[b]);
  if (!degrees)
    kit::check_failed("no mean angle " + names[a] + "-" + names[v] + "-" + names[b] + " of " + std::string(res_name));
  return *degrees;
}

// The sign of the triple product of the bonds from `at[centre]` to its
// three neighbours: the hand of an atom with three bonds.
double handof(const std::vector<Vec3d>& at, size_t centre, const std::vector<size_t>& three) {
  const Vec3d a = math::sub(at[three[0]], at[centre]), b = math::sub(at[three[1]], at[centre]),
              c = math::sub(at[three[2]], at[centre]);
  return math::dot(a, math::cross(b, c)) >= 0.0 ? 1.0 : -1.0;
}

// A piece (the atom `centre` and its neighbours) as the mean lengths and
// angles of real nucleotides build it: the atom at the origin, its first
// bond along x, its second in the xy plane, its third (where it has one) at
// its two angles on the side that gives the built-in piece's hand, in the
// plane where the three angles add up to 360 degrees or more.
std::vector<Vec3d> standardpiece(std::string_view res_name, const std::vector<std::string>& names,
                                 const std::vector<Vec3d>& built_in, size_t centre, const std::vector<size_t>& bonded) {
  const auto cosine = [&](size_t a, size_t b) {
    return std::cos(meanangle(res_name, names, bonded[a], centre, bonded[b]) / kDegreesPerRadian);
  };
  const double c01 = cosine(0, 1), s01 = std::sqrt(1.0 - c01 * c01);
  std::vector<Vec3d> directions = {{1.0, 0.0, 0.0}, {c01, s01, 0.0}};
  if (bonded.size() == 3) {
    const double along = cosine(0, 2), across = (cosine(1, 2) - along * c01) / s01;
    const double off = std::sqrt(std::max(0.0, 1.0 - along * along - across * across));
    directions.push_back(math::unit({along, across, off * handof(built_in, centre, bonded)}));
  }
  std::vector<Vec3d> piece = {{0.0, 0.0, 0.0}};
  for (size_t k = 0; k < bonded.size(); ++k)
    piece.push_back(math::scale(directions[k], meanlength(res_name, names, centre, bonded[k])));
  return piece;
}

tgeometry geometrybuilt(std::string_view res_name) {
  const std::vector<std::string>& names = nucleotideatoms(res_name);
  const std::vector<Vec3d>& built_in = nucleotidepositions(res_name);
  const std::vector<std::vector<size_t>> bonded = neighboursof(res_name);
  tgeometry g;
  g.built_in = built_in;
  for (const tatompair& bond : nucleotidebonds(res_name)) {
    const size_t a = indexof(names, bond.first), b = indexof(names, bond.second);
    g.bonds.push_back({a, b, meanlength(res_name, names, a, b), bond.length});
  }
  for (size_t v = 0; v < names.size(); ++v) {
    for (size_t i = 0; i < bonded[v].size(); ++i)
      for (size_t j = i + 1; j < bonded[v].size(); ++j) {
        const size_t a = bonded[v][i], b = bonded[v][j];
        g.angles.push_back({a, v, b, meanangle(res_name, names, a, v, b),
                            math::bond_angle(built_in[a], built_in[v], built_in[b]) * kDegreesPerRadian});
      }
    if (bonded[v].size() < 2) continue;
    tpiece piece{{v}, {built_in[v]}, standardpiece(res_name, names, built_in, v, bonded[v])};
    for (const size_t b : bonded[v]) {
      piece.atoms.push_back(b);
      piece.built_in.push_back(built_in[b]);
    }
    g.pieces.push_back(piece);
  }
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == kGlycosidicCarbon ||
        std::find(kSugarPhosphate.begin(), kSugarPhosphate.end(), names[i]) == kSugarPhosphate.end())
      g.base.push_back(i);
  return g;
}

// The geometries of the four nucleotides, by name ("DA", "DT", "DC", "DG";
// trailing blanks ignored).
const tgeometry& geometryof(std::string_view res_name) {
  static const std::map<std::string, tgeometry, std::less<>> built = [] {
    std::map<std::string, tgeometry, std::less<>> each;
    for (const std::string_view name : {"DA", "DT", "DC", "DG"}) each.emplace(std::string(name), geometrybuilt(name));
    return each;
  }();
  const auto known = built.find(kit::trim_trailing(res_name));
  if (known == built.end()) kit::check_failed("no geometry of the nucleotide '" + std::string(res_name) + "'");
  return known->second;
}

// ---- Measures ----------------------------------------------------------------

// One measure of a nucleotide as it stands: what it gives (the fields of
// tmisplacedatom; a plane's distance has no references) and how far it
// stands from the nearer geometry in parts of its tolerance.
struct tmeasure {
  tshapemeasure kind = tshapemeasure::bond;
  std::vector<size_t> atoms;
  double value = 0.0, standard = 0.0, built_in = 0.0;
  double share = 0.0;   // its distance from the nearer geometry over its tolerance
  bool beyond = false;  // beyond its tolerance as shown
};

// Whether `value` stands beyond `tolerance` from both references as a
// message shows the three with `decimals`.
bool beyondbothasshown(double value, double standard, double built_in, double tolerance, int decimals) {
  const double unit = std::pow(10.0, decimals);
  const auto off = [&](double reference) { return std::fabs(std::round(value * unit) - std::round(reference * unit)); };
  return std::min(off(standard), off(built_in)) > std::round(tolerance * unit);
}

// A length or an angle, judged by the nearer of its two references.
tmeasure measurebetween(tshapemeasure kind, std::vector<size_t> atoms, double value, double standard, double built_in,
                        double tolerance, int decimals) {
  tmeasure m{kind, std::move(atoms), value, standard, built_in};
  m.share = std::min(std::fabs(value - standard), std::fabs(value - built_in)) / tolerance;
  m.beyond = beyondbothasshown(value, standard, built_in, tolerance, decimals);
  return m;
}

// Which measures to take: all of them, or those that depend on where one
// atom stands.
struct tmeasuring {
  std::optional<size_t> about;
  template <class Atoms>
  bool takes(const Atoms& atoms) const {
    return !about || std::find(std::begin(atoms), std::end(atoms), *about) != std::end(atoms);
  }
};

void measurebonds(const tgeometry& g, const std::vector<Vec3d>& at, tmeasuring which, std::vector<tmeasure>& out) {
  for (const tbond& b : g.bonds)
    if (which.takes(std::array{b.first, b.second}))
      out.push_back(measurebetween(tshapemeasure::bond, {b.first, b.second},
                                   math::norm(math::sub(at[b.first], at[b.second])), b.standard, b.built_in,
                                   kBondTolerance, kLengthDecimals));
}

void measureangles(const tgeometry& g, const std::vector<Vec3d>& at, tmeasuring which, std::vector<tmeasure>& out) {
  for (const tbondangle& a : g.angles)
    if (which.takes(std::array{a.first, a.vertex, a.second}))
      out.push_back(measurebetween(tshapemeasure::angle, {a.first, a.vertex, a.second},
                                   math::bond_angle(at[a.first], at[a.vertex], at[a.second]) * kDegreesPerRadian,
                                   a.standard, a.built_in, kAngleTolerance, kAngleDecimals));
}

// Where atom x stands along and off the line from the middle of a and b
// towards b: its height along that line and its distance from it.
std::array<double, 2> aboutline(const Vec3d& x, const Vec3d& a, const Vec3d& b) {
  const Vec3d along = math::unit(math::sub(b, a));
  const Vec3d from_middle = math::sub(x, math::scale(math::add(a, b), 0.5));
  const double height = math::dot(from_middle, along);
  return {height, math::norm(math::sub(from_middle, math::scale(along, height)))};
}

// Where the other atoms of piece p (three or more) put its atom k by one
// geometry, `piece` being that geometry's coordinates of the piece's atoms:
// the piece laid on them by their best fit holds it there.
Vec3d pointputby(const tpiece& p, const std::vector<Vec3d>& piece, const std::vector<Vec3d>& at, size_t k) {
  std::vector<Vec3d> from, onto;
  for (size_t i = 0; i < p.atoms.size(); ++i) {
    if (i == k) continue;
    from.push_back(piece[i]);
    onto.push_back(at[p.atoms[i]]);
  }
  return math::best_fit(from, onto)(piece[k]);
}

// How far the atom k of a piece stands from where its others put it by one
// geometry (`piece`): from a point (three others), or from the circle of
// that geometry's height and distance about the line through them (two).
double misplacement(const tpiece& p, const std::vector<Vec3d>& piece, const std::vector<Vec3d>& at, size_t k) {
  if (p.atoms.size() >= 4) return math::norm(math::sub(pointputby(p, piece, at, k), at[p.atoms[k]]));
  const size_t a = k == 0 ? 1 : 0, b = k == 2 ? 1 : 2;
  const std::array<double, 2> here = aboutline(at[p.atoms[k]], at[p.atoms[a]], at[p.atoms[b]]);
  const std::array<double, 2> there = aboutline(piece[k], piece[a], piece[b]);
  return std::hypot(here[0] - there[0], here[1] - there[1]);
}

// A distance of an atom from where it should stand (`nearer`, by the nearer
// geometry where there are two), judged as shown.
tmeasure distancemeasure(tshapemeasure kind, std::vector<size_t> atoms, double nearer, double standard, double built_in,
                         double tolerance) {
  tmeasure m{kind, std::move(atoms), nearer, standard, built_in};
  m.share = nearer / tolerance;
  m.beyond = kit::fmt::exceeds_as_shown(nearer, tolerance, kLengthDecimals);
  return m;
}

void measureplacements(const tgeometry& g, const std::vector<Vec3d>& at, tmeasuring which, std::vector<tmeasure>& out) {
  for (const tpiece& p : g.pieces) {
    if (!which.takes(p.atoms)) continue;
    for (size_t k = 0; k < p.atoms.size(); ++k) {
      std::vector<size_t> atoms = {p.atoms[k]};
      for (size_t i = 0; i < p.atoms.size(); ++i)
        if (i != k) atoms.push_back(p.atoms[i]);
      const double by_standard = misplacement(p, p.standard, at, k), by_built_in = misplacement(p, p.built_in, at, k);
      out.push_back(distancemeasure(tshapemeasure::placement, atoms, std::min(by_standard, by_built_in), by_standard,
                                    by_built_in, kPlacementTolerance));
    }
  }
}

// Every atom's distance from the plane of the others depends on each atom
// of the base.
void measureplane(const tgeometry& g, const std::vector<Vec3d>& at, tmeasuring which, std::vector<tmeasure>& out) {
  if (!which.takes(g.base)) return;
  for (const size_t x : g.base) {
    std::vector<Vec3d> others;
    for (const size_t o : g.base)
      if (o != x) others.push_back(at[o]);
    const double off = std::fabs(math::distance_from(math::best_plane(others), at[x]));
    out.push_back(distancemeasure(tshapemeasure::plane, {x}, off, 0.0, 0.0, kPlaneTolerance));
  }
}

std::vector<tmeasure> measuresof(const tgeometry& g, const std::vector<Vec3d>& at, tmeasuring which = {}) {
  std::vector<tmeasure> out;
  measurebonds(g, at, which, out);
  measureangles(g, at, which, out);
  measureplacements(g, at, which, out);
  measureplane(g, at, which, out);
  return out;
}

// Whether measure m depends on where atom x stands.
bool dependson(const tgeometry& g, const tmeasure& m, size_t x) {
  const std::vector<size_t>& atoms = m.kind == tshapemeasure::plane ? g.base : m.atoms;
  return std::find(atoms.begin(), atoms.end(), x) != atoms.end();
}

// ---- The atom out of place ---------------------------------------------------

// Where the pieces that hold atom x with three others or more put it, each by
// its nearer geometry: the mean of their points. An atom that no such piece
// holds (the C2 of an adenine, between two atoms of two bonds each) is put
// where the built-in template's base with its C1', laid on its other atoms,
// holds it.
Vec3d wherepiecesputit(const tgeometry& g, const std::vector<Vec3d>& at, size_t x) {
  Vec3d sum{};
  int count = 0;
  for (const tpiece& p : g.pieces) {
    const size_t k = static_cast<size_t>(std::find(p.atoms.begin(), p.atoms.end(), x) - p.atoms.begin());
    if (k == p.atoms.size() || p.atoms.size() < 4) continue;
    const Vec3d by_standard = pointputby(p, p.standard, at, k), by_built_in = pointputby(p, p.built_in, at, k);
    const bool standard_nearer = math::norm(math::sub(by_standard, at[x])) < math::norm(math::sub(by_built_in, at[x]));
    sum = math::add(sum, standard_nearer ? by_standard : by_built_in);
    ++count;
  }
  if (count > 0) return math::scale(sum, 1.0 / count);
  if (std::find(g.base.begin(), g.base.end(), x) == g.base.end()) return at[x];
  std::vector<Vec3d> from, onto;
  for (const size_t o : g.base) {
    if (o == x) continue;
    from.push_back(g.built_in[o]);
    onto.push_back(at[o]);
  }
  return math::best_fit(from, onto)(g.built_in[x]);
}

// How many measures fail, and how far all stand from their geometries (the
// sum of their shares), once atom x is put back where its pieces put it:
// none and nearly nothing when x is the one atom moved.
// `measures` are those of the nucleotide as it stands; the ones that depend
// on x are taken anew.
std::pair<size_t, double> failingrepairing(const tgeometry& g, const std::vector<Vec3d>& at,
                                           const std::vector<tmeasure>& measures, size_t x) {
  std::vector<Vec3d> repaired = at;
  repaired[x] = wherepiecesputit(g, at, x);
  size_t failing = 0;
  double shares = 0.0;
  const auto count = [&](const tmeasure& m) {
    failing += m.beyond ? 1 : 0;
    shares += m.share;
  };
  for (const tmeasure& m : measures)
    if (!dependson(g, m, x)) count(m);
  for (const tmeasure& m : measuresof(g, repaired, {x})) count(m);
  return {failing, shares};
}

// The atom whose position alone is at odds with the nucleotide: of the
// atoms of the failing measures, the one that, put back where its pieces
// put it, leaves the fewest measures failing, and of those the nucleotide
// nearest its geometries.
size_t atomatodds(const tgeometry& g, const std::vector<Vec3d>& at, const std::vector<tmeasure>& measures) {
  std::vector<bool> suspect(at.size(), false);
  for (const tmeasure& m : measures)
    if (m.beyond)
      for (const size_t k : m.atoms) suspect[k] = true;
  std::optional<size_t> named;
  std::pair<size_t, double> named_left{};
  for (size_t x = 0; x < at.size(); ++x) {
    if (!suspect[x]) continue;
    const std::pair<size_t, double> left = failingrepairing(g, at, measures, x);
    if (named && left >= named_left) continue;
    named = x;
    named_left = left;
  }
  return named.value_or(0);
}

// Whether a measure is one of atom x's own: a bond or angle of it, or its
// placement or its distance from the plane.
bool measuresatom(const tmeasure& m, size_t x) {
  if (m.kind == tshapemeasure::bond || m.kind == tshapemeasure::angle)
    return std::find(m.atoms.begin(), m.atoms.end(), x) != m.atoms.end();
  return m.atoms.front() == x;
}

}  // namespace

std::optional<tmisplacedatom> misplacedatom(std::string_view res_name, const std::vector<math::Vec3d>& at) {
  const std::vector<Vec3d>& built_in = nucleotidepositions(res_name);
  if (at.size() != built_in.size())
    kit::check_failed("misplacedatom: " + std::to_string(at.size()) + " positions for the " +
                      std::to_string(built_in.size()) + " atoms of '" + std::string(res_name) + "'");
  const tgeometry& g = geometryof(res_name);
  const std::vector<tmeasure> measures = measuresof(g, at);
  if (std::none_of(measures.begin(), measures.end(), [](const tmeasure& m) { return m.beyond; })) return std::nullopt;
  size_t x = atomatodds(g, at, measures);
  // The failing measure of that atom farthest beyond its tolerance; where
  // none is its own, the failing measure farthest beyond, named by its atom.
  const tmeasure* worst = nullptr;
  for (const bool own : {true, false}) {
    for (const tmeasure& m : measures)
      if (m.beyond && (!own || measuresatom(m, x)) && (worst == nullptr || m.share > worst->share)) worst = &m;
    if (worst != nullptr) break;
  }
  if (!measuresatom(*worst, x)) x = worst->atoms.front();
  return tmisplacedatom{x, worst->kind, worst->atoms, worst->value, worst->standard, worst->built_in};
}

}  // namespace databasedna
