#include "cage/clash.hpp"

#include <math.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "angles/degrees.hpp"
#include "angles/pi.hpp"
#include "cage/errormensagenspolyhedra.hpp"
#include "cage/pdb_files.hpp"
#include "cage/residue_geometry.hpp"
#include "geometry/angles.hpp"
#include "geometry/frames.hpp"
#include "geometry/rotations.hpp"
#include "geometry/vector.hpp"
#include "runtime/console.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"
#include "util/pdb_fields.hpp"
#include "util/progress.hpp"

namespace polyhedra {

namespace {

constexpr float kStartMinimum = 320000.0f;
constexpr int32_t kProgressAbove = 200;  // residues
constexpr float kCoordinateLimit = 1.0e6f;
// The grid measures in single precision, whose distances differ from the exact
// ones by a few parts in 10^7: cells this factor wider than the reach, and a
// pair bound this factor above the squared cell edge, keep every pair that the
// single-precision sums put below the reach (or the edge) in the measurement.
constexpr double kRoundingRoom = 1.0001;
// The grid's cells widen until their reach passes this, in angstrom: about
// the span of the coordinates a PDB file holds (-999.999 to 9999.999 A). A
// model spread thinner than that is measured pair by pair.
constexpr double kWidestGridReach = 1.0e4;

std::atomic<int64_t> g_grid_min_atoms{kClashGridMinAtomsDefault};

// Where an atom stands at an O3'-P bond: on the O3' side (O3' and C3', the
// bond's atom and its neighbour), on the P side (P, its two oxygens and O5'),
// or at neither.
enum class BondSide : uint8_t { kNone, kO3, kP };

BondSide bond_side(std::string_view atom_name) {
  if (atom_name == " O3'" || atom_name == " C3'") return BondSide::kO3;
  if (atom_name == " P  " || atom_name == " OP1" || atom_name == " OP2" || atom_name == " O5'") return BondSide::kP;
  return BondSide::kNone;
}

// The bonds among the listed residues, by list position, as the atoms stand
// at the start of a call, and what each bond leaves out: position i is
// bonded to position j when the slot of one is the bonded partner (bond_to)
// of the other. Which links count depends on what they leave out
// (linkjoins for whole residues, linkisbond for a bond's neighbourhood).
struct ListBonds {
  std::vector<int32_t> slot, bond_to;  // 1-based by list position; bond_to 0: no bond
  bool any = false;
  bool whole_residues = true;  // LinkExclusion::kWholeResidues

  void fill(const tlistresatom& m, const kit::ArrayI4& list_res, const ResidueLinks* links,
            LinkExclusion exclusion) {
    const int32_t n = list_res.length();
    any = false;
    whole_residues = exclusion == LinkExclusion::kWholeResidues;
    slot.assign(static_cast<size_t>(n) + 1, 0);
    bond_to.assign(static_cast<size_t>(n) + 1, 0);
    if (links == nullptr) return;
    for (int32_t p = 1; p <= n; ++p) {
      const int32_t r = list_res(p);
      slot[static_cast<size_t>(p)] = r;
      if (whole_residues ? linkjoins(m, *links, r) : linkisbond(m, *links, r)) {
        bond_to[static_cast<size_t>(p)] = links->next(r);
        any = true;
      }
    }
  }
  // Whether the O3' of position i is bonded to the P of position j.
  bool o3_to_p(int32_t i, int32_t j) const {
    const int32_t to = bond_to[static_cast<size_t>(i)];
    return to != 0 && to == slot[static_cast<size_t>(j)];
  }
  bool linked(int32_t i, int32_t j) const { return any && (o3_to_p(i, j) || o3_to_p(j, i)); }
  // Whether the atoms' sides at a bond are looked at (only a bond's
  // neighbourhood is left out).
  bool by_atoms() const { return any && !whole_residues; }
  // Whether no atom pair of positions i and j is compared.
  bool residues_left_out(int32_t i, int32_t j) const { return whole_residues && linked(i, j); }
  // Whether the pair of an atom of position i (at side_i of a bond) and one
  // of position j (at side_j) is left out.
  bool left_out(int32_t i, BondSide side_i, int32_t j, BondSide side_j) const {
    if (!linked(i, j)) return false;
    if (whole_residues) return true;
    return (side_i == BondSide::kO3 && side_j == BondSide::kP && o3_to_p(i, j)) ||
           (side_i == BondSide::kP && side_j == BondSide::kO3 && o3_to_p(j, i));
  }
};

thread_local ListBonds g_bonds;

// The file the clash report goes to instead of kClashReportFile ("": none).
std::string g_report_aside;

// The distance of the check, formed as the loop always formed it.
inline float pair_distance(const std::array<float, 3>& a, const std::array<float, 3>& b) {
  const float dx = a[0] - b[0];
  const float dy = a[1] - b[1];
  const float dz = a[2] - b[2];
  return powf((dx * dx + dy * dy) + dz * dz, 0.5f);
}

// The clash report: "steric_clashes.out" (rewritten from its start) and
// standard output, block by block. A report file that cannot be written
// stops the run.
class ClashReport {
 public:
  explicit ClashReport(bool on) {
    if (on) file_.emplace(clashreportfile());
  }
  ClashReport(const ClashReport&) = delete;
  ClashReport& operator=(const ClashReport&) = delete;
  ~ClashReport() { close(); }

  void block(float d, int32_t res_i, const std::string& atom_i, int32_t res_j, const std::string& atom_j) {
    if (!file_) return;
    const std::string lines[] = {
        " ",
        "------ Pay attention ----",
        " Steric Clashes detected.",
        " ",
        "Distance: " + kit::fmt::F_widening(d, 10, 5),
        clashpairline(res_i, atom_i, res_j, atom_j),
        " ",
    };
    for (const auto& l : lines) {
      file_->write(l);
      file_->write('\n');
    }
    for (const auto& l : lines) kit::out(l);
  }

  void close() {
    if (file_) file_->close();
  }

 private:
  std::optional<kit::OutFile> file_;  // absent when the report is off
};

// A pair of atoms inside one residue: their ordinals in the residue's chain
// (the earlier first), the atoms and their distance.
struct InnerPair {
  int32_t a, b;
  const tatom* atom_a;
  const tatom* atom_b;
  float d;
};

// Buffers of the pairs inside a residue, kept between calls: the atom of
// each index of the residue's kind, with its ordinal, and the pairs found.
struct InnerWork {
  std::vector<const tatom*> atom;
  std::vector<int32_t> ordinal;
  std::vector<InnerPair> pairs;
};

thread_local InnerWork g_inner;

// The pairs of residue r's own atoms that `within` names for its kind (the
// name of its first atom), both atoms present, into w.pairs in the order
// of their ordinals; none for a residue without atoms or of no kind the
// table holds.
void inner_pairs(const tlistresatom& m, int32_t r, const WithinResiduePairs& within, InnerWork& w) {
  w.pairs.clear();
  const WithinResiduePairs::Kind* kind = within.find(m, r);
  if (kind == nullptr) return;
  WithinResiduePairs::match(m, r, *kind, w.atom, w.ordinal);
  for (const auto& [x, y] : kind->pairs) {
    const auto ux = static_cast<size_t>(x), uy = static_cast<size_t>(y);
    if (w.atom[ux] == nullptr || w.atom[uy] == nullptr) continue;
    const bool in_order = w.ordinal[ux] < w.ordinal[uy];
    const size_t p = in_order ? ux : uy, q = in_order ? uy : ux;
    w.pairs.push_back({w.ordinal[p], w.ordinal[q], w.atom[p], w.atom[q], pair_distance(w.atom[p]->position,
                                                                                          w.atom[q]->position)});
  }
  std::sort(w.pairs.begin(), w.pairs.end(),
            [](const InnerPair& u, const InnerPair& v) { return u.a != v.a ? u.a < v.a : u.b < v.b; });
}

// The literal double loop, with the pairs inside each listed residue when
// `within` is given. With `measure` false only the progress bars are drawn.
void reference_loop(const tlistresatom& m, const kit::ArrayI4& list_res, float limit, bool& steric_clashes,
                    float* dist_min, ClashReport& report, int32_t* res_1, int32_t* res_2, bool measure,
                    bool progress, const ListBonds& bonded, int64_t& n_clashes, const WithinResiduePairs* within) {
  const int32_t n = list_res.length();
  const auto take = [&](float d, int32_t ra, const tatom& a, int32_t rb, const tatom& b) {
    if (dist_min != nullptr && d < *dist_min) *dist_min = d;
    if (d < limit) {
      if (res_1 != nullptr) *res_1 = ra;
      if (res_2 != nullptr) *res_2 = rb;
      steric_clashes = true;
      ++n_clashes;
      report.block(d, ra, a.atom_name, rb, b.atom_name);
    }
  };
  InnerWork& inner = g_inner;
  // The last residue has no later one, but may have pairs of its own.
  for (int32_t i = 1; i <= n; ++i) {
    if (progress && n > kProgressAbove && i < n) genericfunctions::progressbartest(i, n);
    if (!measure || (i == n && within == nullptr)) continue;
    const int32_t ra = list_res(i);
    inner.pairs.clear();
    if (within != nullptr) inner_pairs(m, ra, *within, inner);
    size_t next_inner = 0;
    int32_t ordinal = 0;
    for_each_atom(m.res_aid(ra), m.n_atoms_in_ares(ra), [&](const tatom& a) {
      ++ordinal;
      for (; next_inner < inner.pairs.size() && inner.pairs[next_inner].a == ordinal; ++next_inner) {
        const InnerPair& q = inner.pairs[next_inner];
        take(q.d, ra, a, ra, *q.atom_b);
      }
      const BondSide side_a = bonded.by_atoms() ? bond_side(a.atom_name) : BondSide::kNone;
      for (int32_t j = i + 1; j <= n; ++j) {
        if (bonded.residues_left_out(i, j)) continue;
        const bool linked = bonded.linked(i, j);
        const int32_t rb = list_res(j);
        for_each_atom(m.res_aid(rb), m.n_atoms_in_ares(rb), [&](const tatom& b) {
          if (linked && bonded.left_out(i, side_a, j, bond_side(b.atom_name))) return;
          take(pair_distance(a.position, b.position), ra, a, rb, b);
        });
      }
    });
  }
}

// ---- the cell grid -------------------------------------------------------------

struct Clash {
  int32_t i, a, j, b;  // list positions and atom ordinals within their residues
  const tatom* atom_i;
  const tatom* atom_j;
  float d;
};

struct Cell {
  uint64_t key;
  int32_t begin, end;  // range in GridWork::order
};

// Buffers of the grid, kept between calls.
struct GridWork {
  std::vector<float> x, y, z;
  std::vector<int32_t> lpos, ord;
  std::vector<BondSide> side;  // kNone for every atom when bonds leave out whole residues
  std::vector<const tatom*> atom;
  std::vector<std::pair<uint64_t, int32_t>> keyed;
  std::vector<int32_t> order;
  std::vector<Cell> cells;
  std::vector<Clash> clashes;
};

thread_local GridWork g_work;

constexpr int kKeyBits = 21;
constexpr int64_t kKeyOffset = int64_t{1} << 20;  // cell indices stay within +-5e5 + 1

// Gathers the listed atoms, with their sides at a bond when `sides`; false
// when a coordinate is not finite or lies beyond the grid's range.
bool gather(const tlistresatom& m, const kit::ArrayI4& list_res, bool sides, GridWork& w) {
  w.x.clear();
  w.y.clear();
  w.z.clear();
  w.lpos.clear();
  w.ord.clear();
  w.side.clear();
  w.atom.clear();
  const int32_t n = list_res.length();
  bool ok = true;
  for (int32_t p = 1; p <= n; ++p) {
    const int32_t r = list_res(p);
    int32_t k = 0;
    for_each_atom(m.res_aid(r), m.n_atoms_in_ares(r), [&](const tatom& a) {
      for (float v : a.position) {
        if (!std::isfinite(v) || fabsf(v) > kCoordinateLimit) ok = false;
      }
      w.x.push_back(a.position[0]);
      w.y.push_back(a.position[1]);
      w.z.push_back(a.position[2]);
      w.lpos.push_back(p);
      w.ord.push_back(++k);
      w.side.push_back(sides ? bond_side(a.atom_name) : BondSide::kNone);
      w.atom.push_back(&a);
    });
  }
  return ok;
}

uint64_t cell_key(int64_t ix, int64_t iy, int64_t iz) {
  return (static_cast<uint64_t>(ix + kKeyOffset) << (2 * kKeyBits)) |
         (static_cast<uint64_t>(iy + kKeyOffset) << kKeyBits) | static_cast<uint64_t>(iz + kKeyOffset);
}

// Clashes in loop order: list position, atom, later (or the same) list
// position, atom.
void sort_clashes(std::vector<Clash>& clashes) {
  std::sort(clashes.begin(), clashes.end(), [](const Clash& p, const Clash& q) {
    if (p.i != q.i) return p.i < q.i;
    if (p.a != q.a) return p.a < q.a;
    if (p.j != q.j) return p.j < q.j;
    return p.b < q.b;
  });
}

// Finds every pair of atoms of different list positions nearer than the
// cell edge h, keeps the smallest distance and collects the clashes.
void grid_pairs(GridWork& w, float limit, double h, float& min_found, const ListBonds& bonded) {
  const int32_t n_atoms = static_cast<int32_t>(w.x.size());
  w.keyed.resize(n_atoms);
  for (int32_t u = 0; u < n_atoms; ++u) {
    const auto ix = static_cast<int64_t>(floor(static_cast<double>(w.x[u]) / h));
    const auto iy = static_cast<int64_t>(floor(static_cast<double>(w.y[u]) / h));
    const auto iz = static_cast<int64_t>(floor(static_cast<double>(w.z[u]) / h));
    w.keyed[u] = {cell_key(ix, iy, iz), u};
  }
  std::sort(w.keyed.begin(), w.keyed.end());
  w.order.resize(n_atoms);
  w.cells.clear();
  for (int32_t s = 0; s < n_atoms; ++s) {
    w.order[s] = w.keyed[s].second;
    if (s == 0 || w.keyed[s].first != w.keyed[s - 1].first) w.cells.push_back({w.keyed[s].first, s, s});
    w.cells.back().end = s + 1;
  }

  // Squared distances at or above this bound give d >= h for sure.
  const double h2 = h * h * kRoundingRoom;
  min_found = std::numeric_limits<float>::infinity();
  w.clashes.clear();
  const auto consider = [&](int32_t u, int32_t v) {
    if (w.lpos[u] == w.lpos[v]) return;
    if (w.lpos[u] > w.lpos[v]) std::swap(u, v);
    if (bonded.left_out(w.lpos[u], w.side[u], w.lpos[v], w.side[v])) return;
    const float dx = w.x[u] - w.x[v];
    const float dy = w.y[u] - w.y[v];
    const float dz = w.z[u] - w.z[v];
    const float d2 = (dx * dx + dy * dy) + dz * dz;
    if (static_cast<double>(d2) >= h2) return;
    const float d = powf(d2, 0.5f);
    if (d < min_found) min_found = d;
    if (d < limit) w.clashes.push_back({w.lpos[u], w.ord[u], w.lpos[v], w.ord[v], w.atom[u], w.atom[v], d});
  };

  // The cell itself and its 13 neighbours that come after it in key order,
  // so that every pair of cells is visited once.
  static constexpr int kHalf[13][3] = {{0, 0, 1},  {0, 1, -1}, {0, 1, 0},   {0, 1, 1},  {1, -1, -1},
                                       {1, -1, 0}, {1, -1, 1}, {1, 0, -1},  {1, 0, 0},  {1, 0, 1},
                                       {1, 1, -1}, {1, 1, 0},  {1, 1, 1}};
  const auto find_cell = [&](uint64_t key) -> const Cell* {
    const auto it = std::lower_bound(w.cells.begin(), w.cells.end(), key,
                                     [](const Cell& c, uint64_t k) { return c.key < k; });
    return (it != w.cells.end() && it->key == key) ? &*it : nullptr;
  };
  constexpr uint64_t kMask = (uint64_t{1} << kKeyBits) - 1;
  for (const Cell& c : w.cells) {
    for (int32_t s = c.begin; s < c.end; ++s)
      for (int32_t t = s + 1; t < c.end; ++t) consider(w.order[s], w.order[t]);
    const auto cx = static_cast<int64_t>(c.key >> (2 * kKeyBits)) - kKeyOffset;
    const auto cy = static_cast<int64_t>((c.key >> kKeyBits) & kMask) - kKeyOffset;
    const auto cz = static_cast<int64_t>(c.key & kMask) - kKeyOffset;
    for (const auto& o : kHalf) {
      const Cell* nb = find_cell(cell_key(cx + o[0], cy + o[1], cz + o[2]));
      if (nb == nullptr) continue;
      for (int32_t s = c.begin; s < c.end; ++s)
        for (int32_t t = nb->begin; t < nb->end; ++t) consider(w.order[s], w.order[t]);
    }
  }
  sort_clashes(w.clashes);
}

// The pairs inside each listed residue that `within` names: the smallest
// distance into min_found, the clashes added to w.clashes in loop order.
void inner_grid_pairs(const tlistresatom& m, const kit::ArrayI4& list_res, float limit,
                      const WithinResiduePairs& within, GridWork& w, float& min_found) {
  InnerWork& inner = g_inner;
  for (int32_t p = 1; p <= list_res.length(); ++p) {
    inner_pairs(m, list_res(p), within, inner);
    for (const InnerPair& q : inner.pairs) {
      if (q.d < min_found) min_found = q.d;
      if (q.d < limit) w.clashes.push_back({p, q.a, p, q.b, q.atom_a, q.atom_b, q.d});
    }
  }
  sort_clashes(w.clashes);
}

}  // namespace

std::string clashpairline(int32_t res_1, std::string_view atom_1, int32_t res_2, std::string_view atom_2) {
  namespace g = genericfunctions;
  const auto residue = [](int32_t res) {
    return " " + g::pdbfieldtext(res, g::kPdbResidue, kClashReportFile);
  };
  return "Residue:" + residue(res_1) + " Atom: " + kit::fmt::A(atom_1, 4) + " and Residue:" + residue(res_2) +
         " Atom: " + kit::fmt::A(atom_2, 4);
}

int64_t setclashgridminatoms(int64_t atoms) { return g_grid_min_atoms.exchange(atoms); }

ResidueLinks::ResidueLinks(int32_t n_slots)
    : next_(static_cast<size_t>(std::max(n_slots, 0)) + 1, 0), prev_(static_cast<size_t>(std::max(n_slots, 0)) + 1, 0) {}

bool ResidueLinks::add(int32_t from, int32_t to) {
  if (from < 1 || to < 1 || from >= size() || to >= size() || from == to) return false;
  int32_t& n = next_[static_cast<size_t>(from)];
  int32_t& p = prev_[static_cast<size_t>(to)];
  if ((n != 0 && n != to) || (p != 0 && p != from)) return false;
  n = to;
  p = from;
  return true;
}

void WithinResiduePairs::add(std::string_view res_name, Kind kind) {
  kinds_.emplace_back(std::string(kit::trim_trailing(kit::trim_leading(res_name))), std::move(kind));
}

const WithinResiduePairs::Kind* WithinResiduePairs::find(std::string_view res_name) const {
  const std::string_view name = kit::trim_trailing(kit::trim_leading(res_name));
  for (const auto& [kind_name, kind] : kinds_)
    if (kind_name == name) return &kind;
  return nullptr;
}

const WithinResiduePairs::Kind* WithinResiduePairs::find(const tlistresatom& m, int32_t r) const {
  const tatom* first = m.n_atoms_in_ares(r) > 0 ? m.res_aid(r).next : nullptr;
  return first != nullptr ? find(first->res_name) : nullptr;
}

void WithinResiduePairs::match(const tlistresatom& m, int32_t r, const Kind& kind, std::vector<const tatom*>& atom,
                               std::vector<int32_t>& ordinal) {
  atom.assign(kind.atoms.size(), nullptr);
  ordinal.assign(kind.atoms.size(), 0);
  int32_t k = 0;
  for_each_atom(m.res_aid(r), m.n_atoms_in_ares(r), [&](const tatom& a) {
    ++k;
    const auto x = static_cast<size_t>(std::find(kind.atoms.begin(), kind.atoms.end(), a.atom_name) -
                                       kind.atoms.begin());
    if (x < atom.size() && atom[x] == nullptr) {
      atom[x] = &a;
      ordinal[x] = k;
    }
  });
}

namespace {

// The O3' of slot r and the P of the slot it is linked to; false when there
// is no link or either atom is missing.
bool link_atoms(const tlistresatom& m, const ResidueLinks& links, int32_t r, std::array<float, 3>& o3,
                std::array<float, 3>& p) {
  const int32_t s = links.next(r);
  if (s == 0 || r > m.n_ares || s > m.n_ares) return false;
  return getposatoms(m.res_aid(r), m.n_atoms_in_ares(r), 3, " O3'", o3) &&
         getposatoms(m.res_aid(s), m.n_atoms_in_ares(s), 3, " P  ", p);
}

}  // namespace

bool linkisbond(const tlistresatom& in_model_res, const ResidueLinks& links, int32_t r) {
  std::array<float, 3> o3{}, p{};
  return link_atoms(in_model_res, links, r, o3, p) && isbondlength(writtendistance(o3, p));
}

std::string clashreportfile() {
  return g_report_aside.empty() ? std::string(kClashReportFile) : g_report_aside;
}

tclashreportaside::tclashreportaside(std::string file) : previous_(std::move(g_report_aside)) {
  g_report_aside = std::move(file);
}

tclashreportaside::~tclashreportaside() { g_report_aside = std::move(previous_); }

bool linkjoins(const tlistresatom& in_model_res, const ResidueLinks& links, int32_t r) {
  std::array<float, 3> o3{}, p{};
  return link_atoms(in_model_res, links, r, o3, p) && pair_distance(o3, p) <= kBondedLinkMax;
}

namespace {

void reference_check(const tlistresatom& in_model_res, const kit::ArrayI4& list_res, float in_min_dist,
                     bool& steric_clashes, float* dist_min, std::optional<bool> print_report, int32_t* res_1,
                     int32_t* res_2, const ListBonds& bonded, int64_t* n_clashes, const WithinResiduePairs* within) {
  steric_clashes = false;
  int64_t found = 0;
  if (dist_min != nullptr) *dist_min = kStartMinimum;
  ClashReport report(print_report.value_or(false));
  // A limit of 0 or below cannot clash: the loop runs only for the minimum.
  const bool measure = in_min_dist > 0.0f || dist_min != nullptr;
  reference_loop(in_model_res, list_res, in_min_dist, steric_clashes, dist_min, report, res_1, res_2, measure, true,
                 bonded, found, within);
  if (n_clashes != nullptr) *n_clashes = found;
  report.close();
}

// The grid's measure of the gathered atoms: every clash into w.clashes, in
// loop order, and the smallest distance into dist_min when it is asked for.
void grid_measure(const tlistresatom& m, const kit::ArrayI4& list_res, float limit, float* dist_min,
                  const ListBonds& bonded, const WithinResiduePairs* within, GridWork& w) {
  // The grid's first reach: the clash distance, at least 2 A. Every clash
  // lies below it, so the clashes this grid collects are all there are.
  // When the minimum distance is asked for and no pair falls within the
  // reach, the grid is laid again with cells twice as wide until one does
  // (the clashes it collects stay the same); only a model spread too thin
  // for the widest cells falls back to every pair.
  double reach = std::max(static_cast<double>(limit), 2.0);
  float min_found = 0.0f;
  for (;;) {
    grid_pairs(w, limit, reach * kRoundingRoom, min_found, bonded);
    if (dist_min == nullptr || static_cast<double>(min_found) < reach || reach >= kWidestGridReach) break;
    reach *= 2.0;
  }
  if (dist_min != nullptr) {
    if (static_cast<double>(min_found) < reach) {
      // Every pair nearer than the reach was measured: the minimum is exact.
      if (min_found < *dist_min) *dist_min = min_found;
    } else {
      bool none = false;
      int64_t none_found = 0;
      ClashReport quiet(false);
      reference_loop(m, list_res, -std::numeric_limits<float>::infinity(), none, dist_min, quiet, nullptr, nullptr,
                     true, false, bonded, none_found, nullptr);
    }
  }
  if (within != nullptr) {
    float inner_min = std::numeric_limits<float>::infinity();
    inner_grid_pairs(m, list_res, limit, *within, w, inner_min);
    if (dist_min != nullptr && inner_min < *dist_min) *dist_min = inner_min;
  }
}

// The clashes of w.clashes into the report, with the progress bars as the
// loop draws them.
void replay_clashes(const kit::ArrayI4& list_res, const GridWork& w, ClashReport& report) {
  const int32_t n = list_res.length();
  const auto block = [&](const Clash& c) {
    report.block(c.d, list_res(c.i), c.atom_i->atom_name, list_res(c.j), c.atom_j->atom_name);
  };
  size_t next = 0;
  for (int32_t i = 1; i <= n - 1; ++i) {
    if (n > kProgressAbove) genericfunctions::progressbartest(i, n);
    for (; next < w.clashes.size() && w.clashes[next].i == i; ++next) block(w.clashes[next]);
  }
  // The last residue's pairs of its own.
  for (; next < w.clashes.size(); ++next) block(w.clashes[next]);
}

}  // namespace

void compareposatoms_reference(const tlistresatom& in_model_res, const kit::ArrayI4& list_res, float in_min_dist,
                               bool& steric_clashes, float* dist_min, std::optional<bool> print_report,
                               int32_t* res_1, int32_t* res_2, const ResidueLinks* links, int64_t* n_clashes,
                               LinkExclusion exclusion, const WithinResiduePairs* within) {
  ListBonds& bonded = g_bonds;
  bonded.fill(in_model_res, list_res, links, exclusion);
  reference_check(in_model_res, list_res, in_min_dist, steric_clashes, dist_min, print_report, res_1, res_2, bonded,
                  n_clashes, within);
}

void compareposatoms(const tlistresatom& in_model_res, const kit::ArrayI4& list_res, float in_min_dist,
                     bool& steric_clashes, float* dist_min, std::optional<bool> print_report, int32_t* res_1,
                     int32_t* res_2, const ResidueLinks* links, int64_t* n_clashes, LinkExclusion exclusion,
                     const WithinResiduePairs* within) {
  GridWork& w = g_work;
  ListBonds& bonded = g_bonds;
  bonded.fill(in_model_res, list_res, links, exclusion);
  // A limit that is not a number sizes no grid; the loop compares it as is.
  if (std::isnan(in_min_dist) || !gather(in_model_res, list_res, bonded.by_atoms(), w) ||
      static_cast<int64_t>(w.x.size()) < g_grid_min_atoms.load()) {
    reference_check(in_model_res, list_res, in_min_dist, steric_clashes, dist_min, print_report, res_1, res_2,
                    bonded, n_clashes, within);
    return;
  }
  steric_clashes = false;
  if (dist_min != nullptr) *dist_min = kStartMinimum;
  ClashReport report(print_report.value_or(false));
  w.clashes.clear();
  if (in_min_dist > 0.0f || dist_min != nullptr) grid_measure(in_model_res, list_res, in_min_dist, dist_min, bonded,
                                                              within, w);
  replay_clashes(list_res, w, report);
  if (n_clashes != nullptr) *n_clashes = static_cast<int64_t>(w.clashes.size());
  if (!w.clashes.empty()) {
    steric_clashes = true;
    if (res_1 != nullptr) *res_1 = list_res(w.clashes.back().i);
    if (res_2 != nullptr) *res_2 = list_res(w.clashes.back().j);
  }
  report.close();
}

// ---- placement -----------------------------------------------------------------

void findbestposby3angpos(const tlistresatom& in_model_res, int32_t in_res, std::string_view in_atom_name_ref,
                          float in_distance, std::string_view in_name_atom_1, float in_angle_1,
                          std::string_view in_name_atom_2, float in_angle_2, std::string_view in_name_atom_3,
                          float in_angle_3, std::array<float, 3>& out_position) {
  constexpr std::string_view who = "findBestPosBy3AngPos";
  const Vec3R4 r = requireposatom(in_model_res, in_res, in_atom_name_ref, who);
  const Vec3R4 p1 = requireposatom(in_model_res, in_res, in_name_atom_1, who);
  const Vec3R4 p2 = requireposatom(in_model_res, in_res, in_name_atom_2, who);
  const Vec3R4 p3 = requireposatom(in_model_res, in_res, in_name_atom_3, who);
  if (p1 == r) {
    // No axis runs from an atom to itself.
    errormensagenspolyhedra(4, std::string(who) + " - residue " + std::to_string(in_res) + " has atom " +
                                   std::string(atomlabel(in_name_atom_1)) + " on atom " +
                                   std::string(atomlabel(in_atom_name_ref)) + ".");
  }
  const Vec3R4 k = math::calculer4versor(p1, r);
  const Vec3R4 start = class_geometrictransf::calculepositionbyaxisangle(
      k, math::degree2radr4(180.0f - in_angle_1), 0.0f, in_distance, r);
  const float target_2 = math::degree2radr4(in_angle_2);
  const float target_3 = math::degree2radr4(in_angle_3);
  const auto fits = [&](const Vec3R4& p) {
    const float m2 = genericfunctions::measureangle_ar4(p2, r, p);
    const float m3 = genericfunctions::measureangle_ar4(p3, r, p);
    return fabsf(target_2 - m2) <= 0.2f && fabsf(target_3 - m3) <= 0.009f;
  };
  Vec3R4 p = start;
  if (!fits(p)) {
    float turn = -0.02f;
    while (turn <= math::kFullTurnR4) {
      turn += 0.001f;
      p = start;
      class_geometrictransf::rotaroundaxisqt(p, k, turn, r, 1.0f);
      if (fits(p)) break;
    }
  }
  out_position = p;
}

}  // namespace polyhedra
