#include "assembly/linker_refine.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <string_view>
#include <vector>

#include "assembly/point_cells.hpp"
#include "cage/residue_geometry.hpp"
#include "dnatemplate/backbone_link.hpp"
#include "dnatemplate/nucleotide_far_pairs.hpp"
#include "geometry/vec3d.hpp"

namespace polyhedra {

namespace {

using math::Vec3d;
using math::cross;
using math::dot;
using math::norm;
using math::Rigid;
using math::sub;
using math::unit;
using math::widen;

// A fixed sequence of numbers in [0, 1) (a splitmix64 stream): the turns
// tried around the best pose are the same at every run. It stands beside the
// program's one uniform generator (random/ran_state1.hpp) on purpose: drawn
// from that shared stream, these turns would shift every draw made after them,
// the annealing's among them, and so the run's results; and the search of one
// linker must give the same pose from the same input and attempt number,
// whatever was drawn before it.
class Sequence {
 public:
  explicit Sequence(uint64_t seed) : state_(seed) {}
  double next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0);
  }

 private:
  uint64_t state_;
};

bool named(const tatom& a, std::string_view n) { return std::string_view(a.atom_name) == n; }

constexpr int32_t kO3Before = -1;  // joint ends on atoms of the residue before the linker
constexpr int32_t kC3Before = -2;
constexpr double kPush = 0.1;          // the search pushes pairs this far past their floor, A
constexpr int32_t kIterations = 40;    // damped steps per start
constexpr int32_t kStarts = 120;       // starts around the best pose
constexpr int32_t kStartsWithoutGain = 30;  // the search ends after this many starts without a gain
// A start gains when it lowers the best misfit by at least this fraction of
// it; less is the same pose found again to the last digits of a descent.
// (The misfit grows with the square of a gap: a fixed step would count such
// digits as gains wherever the gap stays wide.)
constexpr double kRelativeGain = 1.0e-6;
constexpr double kGapWeight = 10.0;    // the bond outweighs the pairs
constexpr double kAngleWeight = 3.0;
constexpr double kLinkedWeight = 3.0;  // pairs of residues bonded to each other

// The linker between its two bonded residues, its torsions and what it is
// measured against.
class Backbone {
 public:
  Backbone(const tlistresatom& m, int32_t res_prev, int32_t res_0, int32_t res_end, int32_t res_next,
           const std::array<float, 3>& end, float min_dist);

  // Turns the first residue about its P so that the O3' before it takes the
  // free site of its phosphate.
  void seat_first_residue();
  LinkerBackbone refine(uint64_t salt);
  LinkerBackbone measured() { return status(pos_); }
  // The pose into the linker's atoms, in the order they were read.
  void write(tlistresatom& m) const;

 private:
  struct Keys {
    int32_t p = -1, op1 = -1, op2 = -1, o5 = -1, c3 = -1, o3 = -1;
  };
  struct Joint {
    int32_t a = -1, b = -1;  // axis from atom a to atom b (kO3Before, kC3Before: of the residue before)
  };

  // What a pose misses: the gap, the end angle, the nearest pair, whether
  // every pair keeps its floor, and a weighted sum of how far each measure
  // lies outside its range (0 for a sound pose).
  struct Measure {
    double gap = 0.0, end_angle = 0.0, nearest = 0.0, violation = 0.0;
    bool clear = true, sound = false;
  };
  // One evaluation of a pose: the sum of its squared residuals so far and,
  // when `normal` is set, their normal equations in h_ and g_.
  struct Evaluation {
    const std::vector<Vec3d>& pos;
    bool normal;
    Measure& m;
    double total = 0.0;
  };

  // The direction from the first P to its phosphate's free site.
  bool free_site(Vec3d& site) const;

  // The constructor's steps.
  void read_linker_atoms(const tlistresatom& m, int32_t res_0, int32_t res_end);
  void pair_inside_residues(const tlistresatom& m);
  void chain_joints();
  void read_junction_atoms(const tlistresatom& m, int32_t res_prev, int32_t res_next, const std::array<float, 3>& end);
  void set_floors(float min_dist);
  void set_end_angle_distances();
  void bound_reach();
  void gather_neighbourhood(const tlistresatom& m, int32_t res_prev, int32_t res_0, int32_t res_end,
                            int32_t res_next);
  void keep_in_cell_order();
  void size_work_arrays();

  Vec3d point(const std::vector<Vec3d>& pos, int32_t i) const {
    return i == kO3Before ? o3_prev_ : i == kC3Before ? c3_prev_ : pos[static_cast<size_t>(i)];
  }
  void kinematics(const std::vector<Vec3d>& base, const std::vector<double>& delta, std::vector<Vec3d>& out);

  // The cost of a pose (pairs pushed kPush past their floors) and its
  // measure; when `normal` is set, also the normal equations of its
  // residuals in h_ and g_.
  // `wide` (without `normal`) measures the nearest pair within
  // kLinkerNearestRange.
  double cost(const std::vector<Vec3d>& pos, bool normal, Measure& m, bool wide = false);
  // The parts of cost(), in its order.
  void start_normal_equations(const std::vector<Vec3d>& pos);
  // A residual r whose derivative by joint k (for k in (lo, hi]) is
  // u_k . ((x - a_k) x dir) times `scale`.
  void add_residual(Evaluation& e, double r, int32_t lo, int32_t hi, const Vec3d& x, const Vec3d& dir, double scale);
  void measure_end_gap(Evaluation& e);
  void measure_end_angle(Evaluation& e);
  // One pair at squared distance dd along d (from its atom `down` to its
  // atom `up`, which joints lo+1 onwards move apart).
  void measure_pair(Evaluation& e, double dd, bool linked, const Vec3d& d, size_t up, int32_t lo);
  // A pair `len` apart held at least `floor` apart with weight w; d and the
  // rest as for measure_pair.
  void keep_apart(Evaluation& e, double len, double floor, double w, const Vec3d& d, size_t up, int32_t lo);
  void measure_pairs_with_neighbourhood(Evaluation& e, double range, int64_t cells);
  void bound_linker_residues(const std::vector<Vec3d>& pos);
  void measure_pairs_within_linker(Evaluation& e, double range);
  void measure_pairs_inside_residues(Evaluation& e);

  LinkerBackbone status(const std::vector<Vec3d>& pos);
  // Damped steps from pos_, leaving the measure of the last pose in m;
  // true when the pose turned sound.
  bool descend(Measure& m);
  // The damped step delta_ from the normal equations h_ and g_; false when
  // the damped matrix is not positive. Its steps, in order:
  bool solve(double lambda);
  bool factor_damped(double lambda);
  void substitute();
  void limit_step();

  // The linker's atoms: positions, the last joint that moves each, its
  // residue (0-based).
  int32_t res_0_ = 0;
  std::vector<Vec3d> pos_, trial_, best_;
  std::vector<int32_t> seg_, res_;
  std::vector<Keys> keys_;
  // The pairs of atoms inside one residue that the search compares: more
  // than three bonds apart (databasedna::nucleotidefarpairs) and moved
  // against each other by a joint (the phosphate's P, OP1 or OP2 and an atom
  // beyond its O5'), the phosphate's atom first.
  std::vector<std::array<size_t, 2>> inner_;
  std::vector<Joint> joint_;
  int32_t n_res_ = 0;
  Vec3d o3_prev_{}, c3_prev_{}, p_next_{}, end_{};
  double floor_link_ = 0.0, floor_other_ = 0.0;
  double d_lo_ = 0.0, d_hi_ = 0.0;  // C3'-P(next) distances at the end-angle limits
  // The farthest the turns can carry the last O3', and any atom of the
  // linker, from the O3' before the linker, A; whether the point fixed for
  // the last O3' lies beyond the first by more than a sound gap.
  double reach_end_ = 0.0, reach_atoms_ = 0.0;
  bool out_of_reach_ = false;
  // Atoms of the other residues near the linker, sorted by cell; kind: 1 of
  // the residue before the linker, 2 of the residue after it, 0 any other;
  // bond: the O3' before the linker (1) or the P after it (2).
  std::vector<Vec3d> rest_;
  std::vector<uint8_t> rest_kind_, rest_bond_;
  PointCells cells_;  // of rest_, which is kept in cell order
  double cell_ = kLinkerNearestRange;
  int64_t wide_cells_ = 1;
  // Work arrays of the search, sized once.
  std::vector<Rigid> cum_;
  std::vector<Vec3d> axis_at_, axis_u_;
  std::vector<double> h_, g_, h_spare_, g_spare_, a_, delta_, row_;
  std::vector<Vec3d> centre_;           // per residue: the centre of its atoms
  std::vector<double> radius_;      // and the radius about it that holds them
  std::vector<size_t> first_atom_;  // per residue: its first atom; one entry more
};

Backbone::Backbone(const tlistresatom& m, int32_t res_prev, int32_t res_0, int32_t res_end, int32_t res_next,
                   const std::array<float, 3>& end, float min_dist) {
  read_linker_atoms(m, res_0, res_end);
  pair_inside_residues(m);
  chain_joints();
  read_junction_atoms(m, res_prev, res_next, end);
  set_floors(min_dist);
  set_end_angle_distances();
  bound_reach();
  gather_neighbourhood(m, res_prev, res_0, res_end, res_next);
  size_work_arrays();
}

constexpr std::string_view kWho = "refineLinkerBackbone";

void Backbone::read_linker_atoms(const tlistresatom& m, int32_t res_0, int32_t res_end) {
  res_0_ = res_0;
  n_res_ = res_end - res_0 + 1;
  keys_.resize(static_cast<size_t>(n_res_));
  for (int32_t r = res_0; r <= res_end; ++r) {
    for (std::string_view name : {" P  ", " O5'", " C3'", " O3'"}) (void)requireposatom(m, r, name, kWho);
    const int32_t ri = r - res_0;
    Keys& k = keys_[static_cast<size_t>(ri)];
    // P and its oxygens stay with the residue before when alpha turns.
    for_each_atom(m.res_aid(r), m.n_atoms_in_ares(r), [&](const tatom& a) {
      const auto i = static_cast<int32_t>(pos_.size());
      const bool phosphate = named(a, " P  ") || named(a, " OP1") || named(a, " OP2") || named(a, " O1P") ||
                             named(a, " O2P");
      pos_.push_back(widen(a.position));
      seg_.push_back(3 * ri + (phosphate ? 1 : 2));
      res_.push_back(ri);
      if (named(a, " P  ") && k.p < 0) k.p = i;
      if ((named(a, " OP1") || named(a, " O1P")) && k.op1 < 0) k.op1 = i;
      if ((named(a, " OP2") || named(a, " O2P")) && k.op2 < 0) k.op2 = i;
      if (named(a, " O5'") && k.o5 < 0) k.o5 = i;
      if (named(a, " C3'") && k.c3 < 0) k.c3 = i;
      if (named(a, " O3'") && k.o3 < 0) k.o3 = i;
    });
  }
  first_atom_.assign(static_cast<size_t>(n_res_) + 1, pos_.size());
  for (size_t i = pos_.size(); i-- > 0;) first_atom_[static_cast<size_t>(res_[i])] = i;
}

// Only alpha moves atoms of one residue against each other, its phosphate
// against the rest: the pairs of the table across it.
void Backbone::pair_inside_residues(const tlistresatom& m) {
  const WithinResiduePairs& table = databasedna::nucleotidefarpairs();
  std::vector<const tatom*> atom;
  std::vector<int32_t> ordinal;
  for (int32_t ri = 0; ri < n_res_; ++ri) {
    const int32_t r = res_0_ + ri;
    const WithinResiduePairs::Kind* kind = table.find(m, r);
    if (kind == nullptr) continue;
    WithinResiduePairs::match(m, r, *kind, atom, ordinal);
    // The linker's index of the residue's atom that stands for atom x of its kind.
    const auto linker_atom = [&](int32_t x) {
      return first_atom_[static_cast<size_t>(ri)] + static_cast<size_t>(ordinal[static_cast<size_t>(x)]) - 1;
    };
    for (const auto& [x, y] : kind->pairs) {
      if (ordinal[static_cast<size_t>(x)] == 0 || ordinal[static_cast<size_t>(y)] == 0) continue;
      const size_t i = linker_atom(x), j = linker_atom(y);
      if (seg_[i] == seg_[j]) continue;
      inner_.push_back(seg_[i] < seg_[j] ? std::array<size_t, 2>{i, j} : std::array<size_t, 2>{j, i});
    }
  }
}

// Joints in chain order: epsilon of the residue before the linker (which
// swings the first P about that O3', the angle C3'-O3'-P kept), zeta into
// residue 0, then per residue alpha, epsilon (not of the last residue: it
// would move nothing) and zeta.
void Backbone::chain_joints() {
  joint_.push_back({kC3Before, kO3Before});
  joint_.push_back({kO3Before, keys_[0].p});
  for (int32_t ri = 0; ri < n_res_; ++ri) {
    const Keys& k = keys_[static_cast<size_t>(ri)];
    joint_.push_back({k.p, k.o5});
    if (ri + 1 < n_res_) {
      joint_.push_back({k.c3, k.o3});
      joint_.push_back({k.o3, keys_[static_cast<size_t>(ri) + 1].p});
    }
  }
}

void Backbone::read_junction_atoms(const tlistresatom& m, int32_t res_prev, int32_t res_next,
                                   const std::array<float, 3>& end) {
  o3_prev_ = widen(requireposatom(m, res_prev, " O3'", kWho));
  c3_prev_ = widen(requireposatom(m, res_prev, " C3'", kWho));
  p_next_ = widen(requireposatom(m, res_next, " P  ", kWho));
  end_ = widen(end);
}

void Backbone::set_floors(float min_dist) {
  floor_link_ = kLinkedAtomFloor;
  // A clash distance beyond the range of atomic contacts cannot be met by
  // turning torsions; the search keeps to that range and the clash check
  // of the cage reports the rest.
  floor_other_ = std::clamp(static_cast<double>(min_dist), static_cast<double>(kLinkedAtomFloor),
                            static_cast<double>(kLinkerRefineFloorMax));
  // Cells as wide as the farthest pair the search pushes on; the measure of
  // the nearest pair looks as many cells further as kLinkerNearestRange needs.
  cell_ = floor_other_ + kPush;
  wide_cells_ = static_cast<int64_t>(std::ceil(std::max(static_cast<double>(kLinkerNearestRange), cell_) / cell_));
}

// The outgoing link's angle as the distance C3'-P(next): its bonds keep
// their lengths.
void Backbone::set_end_angle_distances() {
  const Keys& last = keys_.back();
  const double b1 = norm(sub(pos_[static_cast<size_t>(last.c3)], pos_[static_cast<size_t>(last.o3)]));
  const double b2 = norm(sub(end_, p_next_));
  auto across = [&](double degrees) {
    return std::sqrt(b1 * b1 + b2 * b2 - 2.0 * b1 * b2 * std::cos(math::radians(degrees)));
  };
  d_lo_ = across(kEndAngleLow + 2.0);
  d_hi_ = across(kEndAngleHigh - 2.0);
}

// No joint changes the distance of an atom from the P of its residue (alpha
// turns about an axis through that P), the length of an O3'-P bond, or the
// distance from the O3' before the linker to the first P (the two joints
// there turn about axes through that O3'). So a residue bridges at most its
// P-O3' distance plus its outgoing bond, all of it when the chain runs
// straight, and the P of residue i lies at most
//   |O3'(before) P(0)| + sum over j < i of (|P(j) O3'(j)| + |O3'(j) P(j+1)|)
// from the O3' before the linker; its atoms at most their distance from it
// further. The bound holds for every pose the search can take, seated or not.
void Backbone::bound_reach() {
  auto at = [&](int32_t i) { return pos_[static_cast<size_t>(i)]; };
  double to_p = norm(sub(at(keys_[0].p), o3_prev_));
  reach_atoms_ = 0.0;
  for (int32_t ri = 0; ri < n_res_; ++ri) {
    const auto r = static_cast<size_t>(ri);
    const Vec3d p = at(keys_[r].p);
    for (size_t i = first_atom_[r]; i < first_atom_[r + 1]; ++i)
      reach_atoms_ = std::max(reach_atoms_, to_p + norm(sub(pos_[i], p)));
    const double to_o3 = to_p + norm(sub(at(keys_[r].o3), p));
    if (ri + 1 == n_res_) {
      reach_end_ = to_o3;
    } else {
      to_p = to_o3 + norm(sub(at(keys_[r + 1].p), at(keys_[r].o3)));
    }
  }
  // Farther than a sound gap beyond its reach, no pose closes the linker.
  out_of_reach_ = norm(sub(end_, o3_prev_)) > reach_end_ + kLinkerSoundGap;
}

// The other residues' atoms the linker can come within the widest range
// measured of: those within that range of the sphere about the O3' before
// the linker that holds every pose of its atoms (bound_reach). Every atom of
// every other residue is tried, whatever the shape of its residue, in the
// order of the model.
void Backbone::gather_neighbourhood(const tlistresatom& m, int32_t res_prev, int32_t res_0, int32_t res_end,
                                    int32_t res_next) {
  const double reach = reach_atoms_ + static_cast<double>(wide_cells_) * cell_;
  for (int32_t r = 1; r <= m.n_ares; ++r) {
    if ((r >= res_0 && r <= res_end) || m.n_atoms_in_ares(r) <= 0 || m.res_aid(r).next == nullptr) continue;
    for_each_atom(m.res_aid(r), m.n_atoms_in_ares(r), [&](const tatom& a) {
      const Vec3d x = widen(a.position);
      if (!(norm(sub(x, o3_prev_)) <= reach)) return;
      rest_.push_back(x);
      rest_kind_.push_back(r == res_prev ? 1 : r == res_next ? 2 : 0);
      rest_bond_.push_back(r == res_prev && named(a, " O3'") ? 1 : r == res_next && named(a, " P  ") ? 2 : 0);
    });
  }
  keep_in_cell_order();
}

// Cells of edge cell_ over the box of the gathered atoms and the O3' before
// the linker; the atoms are kept in cell order.
void Backbone::keep_in_cell_order() {
  cells_.build(rest_, cell_, &o3_prev_);
  cells_.in_cell_order(rest_);
  cells_.in_cell_order(rest_kind_);
  cells_.in_cell_order(rest_bond_);
}

void Backbone::size_work_arrays() {
  const size_t nj = joint_.size();
  cum_.resize(nj);
  axis_at_.resize(nj);
  axis_u_.resize(nj);
  h_.assign(nj * nj, 0.0);
  h_spare_.assign(nj * nj, 0.0);
  g_spare_.assign(nj, 0.0);
  centre_.assign(static_cast<size_t>(n_res_), Vec3d{});
  radius_.assign(static_cast<size_t>(n_res_), 0.0);
  a_.assign(nj * nj, 0.0);
  g_.assign(nj, 0.0);
  delta_.assign(nj, 0.0);
  row_.assign(nj, 0.0);
  trial_ = pos_;
  best_ = pos_;
}

// The free site of the first phosphate: the direction from P that makes
// the ideal O3'-P-O5' angle with O5' and equal angles with OP1 and OP2, on
// the side away from them. False when the residue lacks a phosphate oxygen
// or no such direction exists.
bool Backbone::free_site(Vec3d& site) const {
  const Keys& k = keys_[0];
  if (k.op1 < 0 || k.op2 < 0) return false;
  const Vec3d p0 = pos_[static_cast<size_t>(k.p)];
  const Vec3d u5 = unit(sub(pos_[static_cast<size_t>(k.o5)], p0));
  const Vec3d u1 = unit(sub(pos_[static_cast<size_t>(k.op1)], p0));
  const Vec3d u2 = unit(sub(pos_[static_cast<size_t>(k.op2)], p0));
  // The directions at equal angles from OP1 and OP2 form the plane square to
  // w; ea is O5' in that plane, eb square to it.
  const Vec3d w = unit(sub(u1, u2));
  const Vec3d ea = unit(sub(u5, math::scale(w, dot(u5, w))));
  const Vec3d eb = cross(w, ea);
  const double along = dot(ea, u5);
  if (!(along > 0.0)) return false;
  const double c = std::clamp(std::cos(math::radians(databasedna::kAngleO3PO5)) / along, -1.0, 1.0);
  const double sn = std::sqrt(1.0 - c * c);
  const Vec3d both = math::add(u1, u2);
  site = math::add(math::scale(ea, c), math::scale(eb, sn));
  const Vec3d other = sub(math::scale(ea, c), math::scale(eb, sn));
  if (dot(other, both) < dot(site, both)) site = other;
  return true;
}

void Backbone::seat_first_residue() {
  Vec3d site{};
  if (!free_site(site)) return;
  const Vec3d p0 = pos_[static_cast<size_t>(keys_[0].p)];
  const Rigid t = math::align(p0, site, unit(sub(o3_prev_, p0)));
  for (Vec3d& x : pos_) x = t(x);
}

void Backbone::kinematics(const std::vector<Vec3d>& base, const std::vector<double>& delta, std::vector<Vec3d>& out) {
  Rigid t;
  for (size_t k = 0; k < joint_.size(); ++k) {
    const Vec3d a = joint_[k].a < 0 ? point(base, joint_[k].a) : t(base[static_cast<size_t>(joint_[k].a)]);
    const Vec3d b = joint_[k].b < 0 ? point(base, joint_[k].b) : t(base[static_cast<size_t>(joint_[k].b)]);
    t = math::then(t, math::rigid_turn(a, unit(sub(b, a)), delta[k]));
    cum_[k] = t;
  }
  for (size_t i = 0; i < base.size(); ++i) out[i] = cum_[static_cast<size_t>(seg_[i])](base[i]);
}

double Backbone::cost(const std::vector<Vec3d>& pos, bool normal, Measure& m, bool wide) {
  if (normal) start_normal_equations(pos);
  Evaluation e{pos, normal, m};
  m.violation = 0.0;
  m.clear = true;
  m.nearest = kLinkerNearestRange;
  measure_end_gap(e);
  measure_end_angle(e);
  // Pairs are measured within one cell while searching, and within
  // kLinkerNearestRange for the nearest pair of a final measure.
  const double range = normal || !wide ? cell_ : std::max(cell_, static_cast<double>(kLinkerNearestRange));
  const int64_t cells = normal || !wide ? 1 : wide_cells_;
  measure_pairs_with_neighbourhood(e, range, cells);
  bound_linker_residues(pos);
  measure_pairs_within_linker(e, range);
  measure_pairs_inside_residues(e);
  m.sound = m.gap <= kLinkerSoundGap && m.end_angle >= kEndAngleLow && m.end_angle <= kEndAngleHigh && m.clear;
  return e.total;
}

void Backbone::start_normal_equations(const std::vector<Vec3d>& pos) {
  std::fill(h_.begin(), h_.end(), 0.0);
  std::fill(g_.begin(), g_.end(), 0.0);
  for (size_t k = 0; k < joint_.size(); ++k) {
    axis_at_[k] = point(pos, joint_[k].a);
    axis_u_[k] = unit(sub(point(pos, joint_[k].b), axis_at_[k]));
  }
}

void Backbone::add_residual(Evaluation& e, double r, int32_t lo, int32_t hi, const Vec3d& x, const Vec3d& dir,
                            double scale) {
  e.total += r * r;
  if (!e.normal) return;
  const size_t nj = joint_.size();
  for (int32_t k = lo + 1; k <= hi; ++k) {
    const auto kk = static_cast<size_t>(k);
    row_[kk] = scale * dot(axis_u_[kk], cross(sub(x, axis_at_[kk]), dir));
  }
  for (int32_t i = lo + 1; i <= hi; ++i) {
    const auto ii = static_cast<size_t>(i);
    g_[ii] += row_[ii] * r;
    for (int32_t j = lo + 1; j <= i; ++j) h_[ii * nj + static_cast<size_t>(j)] += row_[ii] * row_[static_cast<size_t>(j)];
  }
}

// The last O3' on its point, component by component: the bond comes first.
void Backbone::measure_end_gap(Evaluation& e) {
  const auto o3 = static_cast<size_t>(keys_.back().o3);
  const Vec3d gap = sub(e.pos[o3], end_);
  for (int c = 0; c < 3; ++c) {
    Vec3d dir{0.0, 0.0, 0.0};
    dir[static_cast<size_t>(c)] = 1.0;
    add_residual(e, kGapWeight * gap[static_cast<size_t>(c)], -1, seg_[o3], e.pos[o3], dir, kGapWeight);
  }
  e.m.gap = norm(gap);
  const double gap_excess = std::max(0.0, e.m.gap - kLinkerSoundGap);
  e.m.violation += kGapWeight * kGapWeight * gap_excess * gap_excess;
}

// The end-junction angle, by the distance C3'-P(next).
void Backbone::measure_end_angle(Evaluation& e) {
  const Keys& last = keys_.back();
  const auto o3 = static_cast<size_t>(last.o3), c3 = static_cast<size_t>(last.c3);
  const Vec3d d = sub(e.pos[c3], p_next_);
  const double len = norm(d);
  const double r = len - std::clamp(len, d_lo_, d_hi_);
  if (r != 0.0) add_residual(e, kAngleWeight * r, -1, seg_[c3], e.pos[c3], unit(d), kAngleWeight);
  e.m.end_angle = math::degrees(math::bond_angle(e.pos[c3], e.pos[o3], p_next_));
  const double off = e.m.end_angle < kEndAngleLow    ? kEndAngleLow - e.m.end_angle
                     : e.m.end_angle > kEndAngleHigh ? e.m.end_angle - kEndAngleHigh
                                                     : 0.0;
  e.m.violation += off * off * 1.0e-2;
}

// A pair nearer than its floor plus the push. Pairs across a link weigh
// more: no check after this one compares bonded residues, while a pair of
// residues that are not bonded that stays too near is reported with the
// whole cage.
void Backbone::measure_pair(Evaluation& e, double dd, bool linked, const Vec3d& d, size_t up, int32_t lo) {
  const double len = std::sqrt(dd);
  e.m.nearest = std::min(e.m.nearest, len);
  keep_apart(e, len, linked ? floor_link_ : floor_other_, linked ? kLinkedWeight : 1.0, d, up, lo);
}

void Backbone::keep_apart(Evaluation& e, double len, double floor, double w, const Vec3d& d, size_t up, int32_t lo) {
  if (len < floor + kLinkerFloorMargin) e.m.clear = false;
  if (len < floor) e.m.violation += w * w * (floor - len) * (floor - len);
  const double limit = floor + kPush;
  if (len < limit)
    add_residual(e, w * (limit - len), lo, seg_[up], e.pos[up],
                 len > 0.0 ? Vec3d{d[0] / len, d[1] / len, d[2] / len} : Vec3d{1.0, 0.0, 0.0}, -w);
}

// The linker's atoms against the other residues' atoms within `range`
// (looked up `cells` cells around each), the two bonds of its junctions
// apart.
void Backbone::measure_pairs_with_neighbourhood(Evaluation& e, double range, int64_t cells) {
  const auto o3 = static_cast<size_t>(keys_.back().o3);
  const double reach = range * range;
  for (size_t i = 0; i < e.pos.size(); ++i) {
    const int32_t ri = res_[i];
    const bool p_first = ri == 0 && static_cast<int32_t>(i) == keys_[0].p;
    const bool o3_last = i == o3;
    cells_.near(e.pos[i], cells, [&](size_t k) {
      if ((p_first && rest_bond_[k] == 1) || (o3_last && rest_bond_[k] == 2)) return;
      const Vec3d d = sub(e.pos[i], rest_[k]);
      const double dd = dot(d, d);
      if (!(dd < reach)) return;
      const bool linked = (ri == 0 && rest_kind_[k] == 1) || (ri == n_res_ - 1 && rest_kind_[k] == 2);
      measure_pair(e, dd, linked, d, i, -1);
    });
  }
}

// Per residue of the linker, the centre of its atoms and the radius about it
// that holds them.
void Backbone::bound_linker_residues(const std::vector<Vec3d>& pos) {
  for (int32_t ri = 0; ri < n_res_; ++ri) {
    const auto r = static_cast<size_t>(ri);
    Vec3d c{0.0, 0.0, 0.0};
    for (size_t i = first_atom_[r]; i < first_atom_[r + 1]; ++i)
      for (int k = 0; k < 3; ++k) c[static_cast<size_t>(k)] += pos[i][static_cast<size_t>(k)];
    const double count = static_cast<double>(first_atom_[r + 1] - first_atom_[r]);
    for (double& x : c) x /= count;
    double rad = 0.0;
    for (size_t i = first_atom_[r]; i < first_atom_[r + 1]; ++i) rad = std::max(rad, norm(sub(pos[i], c)));
    centre_[r] = c;
    radius_[r] = rad;
  }
}

// The linker's own residues, pair by pair, where their spheres come within
// range (the O3'-P bonds between consecutive residues apart).
void Backbone::measure_pairs_within_linker(Evaluation& e, double range) {
  const double reach = range * range;
  for (int32_t ri = 0; ri < n_res_; ++ri) {
    for (int32_t rj = ri + 1; rj < n_res_; ++rj) {
      const auto a = static_cast<size_t>(ri), b = static_cast<size_t>(rj);
      if (norm(sub(centre_[a], centre_[b])) > radius_[a] + radius_[b] + range) continue;
      const bool linked = rj == ri + 1;
      const auto o3_link = static_cast<size_t>(keys_[a].o3), p_link = static_cast<size_t>(keys_[b].p);
      for (size_t i = first_atom_[a]; i < first_atom_[a + 1]; ++i) {
        for (size_t j = first_atom_[b]; j < first_atom_[b + 1]; ++j) {
          if (linked && i == o3_link && j == p_link) continue;
          const Vec3d d0 = sub(e.pos[i], e.pos[j]);
          const double dd = dot(d0, d0);
          if (!(dd < reach)) continue;
          // Only the joints between the two atoms change their distance.
          const size_t up = seg_[i] >= seg_[j] ? i : j, down = up == i ? j : i;
          measure_pair(e, dd, linked, sub(e.pos[up], e.pos[down]), up, seg_[down]);
        }
      }
    }
  }
}

// The pairs inside each residue, held the clash distance apart like the
// pairs of two residues; the nearest atom stays that of another residue.
void Backbone::measure_pairs_inside_residues(Evaluation& e) {
  const double limit = floor_other_ + kPush;
  for (const auto& [down, up] : inner_) {
    const Vec3d d = sub(e.pos[up], e.pos[down]);
    const double dd = dot(d, d);
    if (!(dd < limit * limit)) continue;
    keep_apart(e, std::sqrt(dd), floor_other_, 1.0, d, up, seg_[down]);
  }
}

LinkerBackbone Backbone::status(const std::vector<Vec3d>& pos) {
  Measure m;
  (void)cost(pos, false, m, true);
  LinkerBackbone s;
  const Keys& last = keys_.back();
  s.gap = static_cast<float>(m.gap);
  s.reached = static_cast<float>(norm(sub(pos[static_cast<size_t>(last.o3)], pos[static_cast<size_t>(keys_[0].p)])));
  s.end_angle = static_cast<float>(m.end_angle);
  s.nearest = static_cast<float>(m.nearest);
  s.sound = m.sound;
  s.misfit = m.sound ? 0.0 : m.violation;
  return s;
}

// Solves (H + lambda diag(H) + tiny) delta = -g.
bool Backbone::solve(double lambda) {
  if (!factor_damped(lambda)) return false;
  substitute();
  limit_step();
  return true;
}

// The Cholesky factor of H + lambda (diag(H) + tiny) into the lower
// triangle of a_; false when that matrix is not positive.
bool Backbone::factor_damped(double lambda) {
  const size_t n = joint_.size();
  for (size_t i = 0; i < n; ++i)
    for (size_t j = 0; j <= i; ++j) a_[i * n + j] = h_[i * n + j];
  for (size_t i = 0; i < n; ++i) a_[i * n + i] += lambda * (h_[i * n + i] + 1.0e-6);
  for (size_t j = 0; j < n; ++j) {
    double d = a_[j * n + j];
    for (size_t k = 0; k < j; ++k) d -= a_[j * n + k] * a_[j * n + k];
    if (!(d > 0.0)) return false;
    d = std::sqrt(d);
    a_[j * n + j] = d;
    for (size_t i = j + 1; i < n; ++i) {
      double s = a_[i * n + j];
      for (size_t k = 0; k < j; ++k) s -= a_[i * n + k] * a_[j * n + k];
      a_[i * n + j] = s / d;
    }
  }
  return true;
}

// delta_ = -(L L^T)^-1 g by forward and back substitution.
void Backbone::substitute() {
  const size_t n = joint_.size();
  for (size_t i = 0; i < n; ++i) {
    double s = -g_[i];
    for (size_t k = 0; k < i; ++k) s -= a_[i * n + k] * delta_[k];
    delta_[i] = s / a_[i * n + i];
  }
  for (size_t i = n; i-- > 0;) {
    double s = delta_[i];
    for (size_t k = i + 1; k < n; ++k) s -= a_[k * n + i] * delta_[k];
    delta_[i] = s / a_[i * n + i];
  }
}

// No single step turns a torsion by more than a third of a turn.
void Backbone::limit_step() {
  double biggest = 0.0;
  for (double d : delta_) biggest = std::max(biggest, std::fabs(d));
  if (biggest > 2.0) for (double& d : delta_) d *= 2.0 / biggest;
}

bool Backbone::descend(Measure& m) {
  double lambda = 1.0e-3;
  double c = cost(pos_, true, m);
  for (int32_t it = 0; it < kIterations && !m.sound; ++it) {
    bool moved = false;
    while (lambda < 1.0e8) {
      if (solve(lambda)) {
        kinematics(pos_, delta_, trial_);
        // The trial's normal equations go to the spare arrays, which take
        // over when the trial is kept.
        h_.swap(h_spare_);
        g_.swap(g_spare_);
        Measure mt;
        const double ct = cost(trial_, true, mt);
        if (ct < c) {
          pos_.swap(trial_);
          c = ct;
          m = mt;
          lambda = std::max(lambda / 3.0, 1.0e-7);
          moved = true;
          break;
        }
        h_.swap(h_spare_);
        g_.swap(g_spare_);
      }
      lambda *= 4.0;
    }
    if (!moved) break;
  }
  return m.sound;
}

LinkerBackbone Backbone::refine(uint64_t salt) {
  Measure m;
  // A linker that cannot reach its point is stretched towards it by one
  // descent: no other start can close it either.
  if (descend(m) || out_of_reach_) return status(pos_);
  best_ = pos_;
  double best_violation = m.violation;
  Sequence draw(0x5EEDull + static_cast<uint64_t>(pos_.size()) * 7919ull + salt * 0x9E3779B9ull);
  int32_t since_gain = 0;
  for (int32_t start = 1; start <= kStarts && since_gain < kStartsWithoutGain; ++start) {
    // Small turns first, so that the linker stays near the pose it was
    // given where it can; then any turn.
    const double amplitude = start <= 20 ? 0.5 : start <= 50 ? 1.5 : std::numbers::pi;
    for (double& d : delta_) d = amplitude * (2.0 * draw.next() - 1.0);
    kinematics(best_, delta_, pos_);
    const bool sound = descend(m);
    ++since_gain;
    if (sound || m.violation < (1.0 - kRelativeGain) * best_violation) {
      best_ = pos_;
      best_violation = m.violation;
      since_gain = 0;
    }
    if (sound) break;
  }
  pos_ = best_;
  return status(pos_);
}

void Backbone::write(tlistresatom& m) const {
  size_t i = 0;
  for (int32_t ri = 0; ri < n_res_; ++ri)
    for_each_atom(m.res_aid(res_0_ + ri), m.n_atoms_in_ares(res_0_ + ri), [&](tatom& a) {
      a.position = math::narrow(pos_[i]);
      ++i;
    });
}

}  // namespace

LinkerBackbone refinelinkerbackbone(tlistresatom& in_model_res, int32_t in_res_prev, int32_t in_res_0,
                                    int32_t in_res_end, int32_t in_res_next, const std::array<float, 3>& in_end,
                                    float in_min_dist_steric, uint64_t in_attempt) {
  if (in_res_end < in_res_0) return {};
  Backbone b(in_model_res, in_res_prev, in_res_0, in_res_end, in_res_next, in_end, in_min_dist_steric);
  b.seat_first_residue();
  const LinkerBackbone s = b.refine(in_attempt);
  b.write(in_model_res);
  return s;
}

LinkerBackbone measurelinkerbackbone(const tlistresatom& in_model_res, int32_t in_res_prev, int32_t in_res_0,
                                     int32_t in_res_end, int32_t in_res_next, const std::array<float, 3>& in_end,
                                     float in_min_dist_steric) {
  if (in_res_end < in_res_0) return {};
  Backbone b(in_model_res, in_res_prev, in_res_0, in_res_end, in_res_next, in_end, in_min_dist_steric);
  return b.measured();
}

}  // namespace polyhedra
