// The builders no road reaches: the two further whole-cage builders and
// their linker builders, the finite-difference objective of the coarse cage,
// the template database builders and the atomistic strand variants. Tested
// by direct calls on small fixtures; stops run in a child process.
#include "assembly/alternative_builders.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "assembly/coarse_cage.hpp"
#include "assembly/coarse_objective.hpp"
#include "assembly/coarse_strands.hpp"
#include "assembly/finite_difference.hpp"
#include "assembly/template_database.hpp"
#include "assembly_fixtures.hpp"
#include "point_checks.hpp"
#include "cage/euler_turns.hpp"
#include "cage/moves.hpp"
#include "cage/pdb_files.hpp"
#include "cage/residue_geometry.hpp"
#include "cage/tpolyhedra.hpp"
#include "dnatemplate/linker_templates.hpp"
#include "cage_build.hpp"
#include "mesh/shape.hpp"
#include "runtime/console.hpp"
#include "support/coarse_fixtures.hpp"
#include "support/linker_geometry.hpp"
#include "support/subprocess.hpp"

namespace {

using polyhedra::tlistresatom;
using polyhedra::tpolyhedra;
using namespace ptest;
using Vec3F = std::array<float, 3>;

constexpr float kRight = 1.5707964f;
constexpr double kPiF = 3.1415927410125732;  // pi in single precision, widened

Vec3 wide(const Vec3F& p) { return {p[0], p[1], p[2]}; }

std::vector<Vec3> balls(const tpolyhedra& p) {  // in the order placed
  std::vector<Vec3> b;
  for (const polyhedra::tballposition* x = p.list_balls.head.next; x != nullptr; x = x->next)
    b.push_back({x->x, x->y, x->z});
  std::reverse(b.begin(), b.end());
  return b;
}

// The built-in template read as the cage reads it (blocks A, T, C, G of ten
// residues in strand A, their partners in strand B).
void read_builtin(tlistresatom& m, const kvtest::TempDir& dir) {
  coarsetest::write_dna_db(dir);
  polyhedra::readpdbatom(m, dir.file("dna_db_0.pdb"), 10);
}

// A single-strand template of eight residues: A, A, T, T, C, C, G, G, taken
// from the first two residues of each block of the built-in template.
void single_strand_template(tlistresatom& ss, const tlistresatom& ds) {
  polyhedra::initlistresatom(ss, 8);
  const int32_t from[8] = {1, 2, 11, 12, 21, 22, 31, 32};
  for (int32_t k = 0; k < 8; ++k) polyhedra::copy1res(ds, from[k], 'A', ss, k + 1, 'A', {0, 0, 0, 0});
}

// The atoms of a residue as (name, position), by name.
std::vector<std::pair<std::string, Vec3>> atoms_of(const tlistresatom& m, int32_t res, char chain = 'A') {
  std::vector<std::pair<std::string, Vec3>> out;
  const polyhedra::tatom& head = chain == 'A' ? m.res_aid(res) : m.res_bid(res);
  const int32_t n = chain == 'A' ? m.n_atoms_in_ares(res) : m.n_atoms_in_bres(res);
  polyhedra::for_each_atom(head, n, [&](const polyhedra::tatom& a) { out.emplace_back(a.atom_name, wide(a.position)); });
  // A copy keeps the atoms, not their order in the chain.
  std::sort(out.begin(), out.end());
  return out;
}

Vec3 atom(const tlistresatom& m, int32_t res, std::string_view name, char chain = 'A') {
  return wide(polyhedra::requireposatom(m, res, name, "test", chain));
}

// ---- turn angles ---------------------------------------------------------------------

TEST(AlternativeBuilders, FindAngleRotation) {
  struct Case {
    const char* name;
    Vec3 u;
    float alpha, gamma;
  };
  for (const Case& k : {Case{"zero", {0, 0, 0}, 0.0f, 0.0f}, Case{"+z", {0, 0, 1}, -0.0f, -kRight},
                        Case{"+x", {1, 0, 0}, kRight, -kRight}, Case{"-x", {-1, 0, 0}, kRight, kRight}}) {
    SCOPED_TRACE(k.name);
    float alpha = 9.0f, gamma = 9.0f;
    polyhedra::findanglerotation(k.u, alpha, gamma);
    EXPECT_EQ(alpha, k.alpha);
    EXPECT_EQ(gamma, k.gamma);
    EXPECT_EQ(std::signbit(alpha), std::signbit(k.alpha));
  }
  // Turning +z about x by alpha, then about z by gamma lays it on the line.
  std::mt19937 gen(20261212);
  std::uniform_real_distribution<double> d(-1.0, 1.0);
  for (int n = 0; n < 20;) {
    Vec3 u{d(gen), d(gen), d(gen)};
    const double l = norm(u);
    if (l < 0.2) continue;
    u = scale(u, 1.0 / l);
    if (std::fabs(u[0]) <= 0.01 || std::fabs(u[1]) <= 0.01 || std::fabs(u[2]) <= 0.01) continue;
    ++n;
    float alpha = 0.0f, gamma = 0.0f;
    polyhedra::findanglerotation(u, alpha, gamma);
    Vec3 z{0, 0, 1};
    polyhedra::rotate3d_ar8(z, alpha, 0.0f, 0.0f);
    polyhedra::rotate3d_ar8(z, 0.0f, 0.0f, gamma);
    const double s = dot(z, u) >= 0.0 ? 1.0 : -1.0;
    expect_near3(z, scale(u, s), 1e-5, "vector " + std::to_string(n));
  }
}

// ---- angles reduced to one turn ------------------------------------------------------

TEST(FiniteDifference, ConvertAngle) {
  struct Case {
    double in, want;
  };
  for (const Case& k : {Case{0.005, 0.005}, Case{7.0, 0.7168145179748535}, Case{-7.0, -0.7168145179748535},
                        Case{6.2831854820251465, 0.0}, Case{-0.0099, -0.0099}}) {
    double v = k.in;
    polyhedra::convertangle(v);
    EXPECT_NEAR(v, k.want, 1e-15) << k.in;
  }
  kit::ArrayR8 a = kit::ArrayR8::of({0.005, 7.0, -7.0});
  polyhedra::convertangles(a);
  EXPECT_EQ(a(1), 0.005);
  EXPECT_NEAR(a(2), 0.7168145179748535, 1e-15);
  EXPECT_NEAR(a(3), -0.7168145179748535, 1e-15);
}

// ---- the fixed phosphate step ----------------------------------------------------------

TEST(AlternativeLinkers, ConeCentreRadius) {
  for (float angle2 : {0.0f, 1.0f, -2.0f}) {
    SCOPED_TRACE(angle2);
    Vec3F c3{1.5f, -2.0f, 3.25f}, o3{4.0f, 5.0f, -6.0f};
    const Vec3F c3_before = c3, o3_before = o3;
    Vec3F p{};
    polyhedra::calculeconecenterradius(c3, o3, angle2, p);
    EXPECT_NEAR(dist(wide(p), wide(o3_before)), 1.60034, 1e-5);
    EXPECT_NEAR(p[2] - o3_before[2], 0.853, 1e-5);
    if (angle2 == 0.0f) expect_near3(wide(p), add(wide(o3_before), {-1.091, -0.802, 0.853}), 1e-5, "P");
    EXPECT_EQ(o3, (Vec3F{0.0f, 0.0f, 5.469f}));
    EXPECT_EQ(c3, c3_before);
  }
}

// ---- linker lengths on balls -----------------------------------------------------------

TEST(AlternativeLinkers, LinkerLengthsFromBalls) {
  polyhedra::tstack<polyhedra::tballposition> pos;
  int32_t key = 0;
  for (int k = 1; k <= 8; ++k) polyhedra::insert_position_list_index(pos, &key, {double(k), 2.0 * k, -1.0 * k});
  polyhedra::tlist_linkers list;
  polyhedra::tstructure_linker& l = list.append(1, false);
  l.res_prev = 3;
  l.res_next = 7;
  polyhedra::calculelinkerslen(list, pos);
  EXPECT_NEAR(list.find(1)->length, std::sqrt(16.0 + 64.0 + 16.0), 1e-12);

  const kvtest::ChildResult r = kvtest::run_child([&] {
    list.find(1)->res_next = 9;
    polyhedra::calculelinkerslen(list, pos);
  });
  EXPECT_EQ(r.status, 2) << r.err;
}

// ---- strand variants as balls ---------------------------------------------------------

polyhedra::tdna small_template() {
  polyhedra::tdna d;
  d.n_atoms_a = 4;
  d.n_atoms_b = 3;
  d.abase.allocate(4, 3);
  d.bbase.allocate(3, 3);
  const double a[4][3] = {{1, 0, 0}, {0, 2, 1}, {1, 0, 4}, {-1, -1, 6}};
  const double b[3][3] = {{5, 1, 2}, {4, 3, 3}, {6, -2, 7}};
  for (int i = 0; i < 4; ++i)
    for (int c = 0; c < 3; ++c) d.abase(i + 1, c + 1) = a[i][c];
  for (int i = 0; i < 3; ++i)
    for (int c = 0; c < 3; ++c) d.bbase(i + 1, c + 1) = b[i][c];
  return d;
}

TEST(StrandVariants, AtomisticIsTheBallBuilder) {
  const polyhedra::tdna d = small_template();
  for (const Vec3& versor : {Vec3{0, 0, 1}, Vec3{0.3, -0.4, 0.5}, Vec3{1, 0, 0}}) {
    tpolyhedra p, q;
    asmtest::make_cage(p, 0, 50.0, 2);
    asmtest::make_cage(q, 0, 50.0, 2);
    polyhedra::sew_dna_points2(p, d, {1, 2, 3}, versor, 0.5, 2, {0, 0, 0}, 1, 2);
    polyhedra::sew_dna_atomistic(q, d, {1, 2, 3}, versor, 0.5, 2, {0, 0, 0}, 1, 2);
    const std::vector<Vec3> a = balls(p), b = balls(q);
    ASSERT_EQ(a.size(), 7u);
    ASSERT_EQ(a.size(), b.size());
    for (size_t i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
    EXPECT_EQ(p.total_balls, q.total_balls);
  }
}

TEST(StrandVariants, LinkerStrandAlone) {
  const polyhedra::tdna d = small_template();
  const Vec3 centre{10.0, -5.0, 2.0};
  // Strand A's centroid (1/4, 1/4, 11/4).
  const Vec3 mean{0.25, 0.25, 2.75};
  struct Case {
    const char* name;
    Vec3 versor;
  };
  for (const Case& k : {Case{"+z", {0, 0, 1}}, Case{"zero", {0, 0, 0}}}) {
    SCOPED_TRACE(k.name);
    tpolyhedra p;
    asmtest::make_cage(p, 0, 50.0, 2);
    polyhedra::sew_linkers_ato(p, d, centre, k.versor);
    const std::vector<Vec3> b = balls(p);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_EQ(p.total_balls, 4);
    for (int32_t i = 1; i <= 4; ++i) {
      const Vec3 r = sub({d.abase(i, 1), d.abase(i, 2), d.abase(i, 3)}, mean);
      // +z: about z by -pi/2, (x, y, z) -> (y, -x, z). zero: the half turn
      // about z (applied before centring; the centroid turns with it),
      // (x, y, z) -> (-x, -y, z), and no other turn.
      const Vec3 want = k.versor[2] == 1.0 ? Vec3{r[1], -r[0], r[2]} : Vec3{-r[0], -r[1], r[2]};
      expect_near3(b[static_cast<size_t>(i - 1)], add(want, centre), 1e-6, "row " + std::to_string(i));
    }
  }
}

// ---- the linker as two tilted walks ----------------------------------------------------

TEST(StrandVariants, LinkerWalks) {
  constexpr double kStep = 6.50600004196167;
  const Vec3 start{1, 2, 3}, end{21, 2, 3};
  auto run = [](const Vec3& a, const Vec3& b, const Vec3& versor, double& length, int32_t n,
                const polyhedra::UniformDraw& draw) {
    tpolyhedra p;
    asmtest::make_cage(p, 0, 50.0, 2);
    polyhedra::sew_linkers_ato_ang(p, a, b, versor, length, n, draw);
    EXPECT_EQ(p.total_balls, 2 * (n / 2) + 1);
    return balls(p);
  };
  const polyhedra::UniformDraw tilt_x = [] { return 0.1f; };

  // No walk: one ball halfway; a stretched linker takes the distance of the
  // ends.
  for (int32_t n : {0, 1}) {
    double length = 1.0;
    const std::vector<Vec3> b = run(start, end, {1, 0, 0}, length, n, tilt_x);
    ASSERT_EQ(b.size(), 1u);
    expect_near3(b[0], {11, 2, 3}, 1e-12, "middle");
    EXPECT_NEAR(length, 20.0, 1e-12);
  }

  // Four balls, not stretched: two steps of each walk at 12 degrees to the
  // versor (or along it for a zero draw).
  {
    const double length = 100.0;  // ratio 100 / (5 * 0.98 * 6.506) > 1
    double l = length;
    int k = 0;
    const polyhedra::UniformDraw mixed = [&k] {
      const float v[4] = {0.0f, 0.5f, 0.9f, 0.2f};
      return v[k++ % 4];
    };
    const Vec3 u{0, 0, 1};
    const std::vector<Vec3> b = run(start, end, u, l, 4, mixed);
    ASSERT_EQ(b.size(), 5u);
    EXPECT_EQ(l, length);
    const Vec3 prev[4] = {start, b[0], end, b[2]};
    const double sense[4] = {1, 1, -1, -1};
    for (size_t i = 0; i < 4; ++i) {
      const Vec3 s = sub(b[i], prev[i]);
      EXPECT_NEAR(norm(s), kStep, 1e-6) << i;
      const double deg = std::acos(std::clamp(sense[i] * dot(s, u) / kStep, -1.0, 1.0)) * 180.0 / M_PI;
      EXPECT_NEAR(deg, i == 0 ? 0.0 : (i == 2 ? 0.0 : 12.0), 1e-4) << i;
    }
    expect_near3(b[4], scale(add(b[1], b[3]), 0.5), 1e-12, "middle");
  }

  // Scripted tilts about x at ratio 0.3 (60 degrees), alternating in sign
  // from the first walk into the second.
  {
    const int32_t n = 4;
    double l = 0.3 * static_cast<double>(static_cast<float>(n + 1) * 0.98f) * kStep;
    const std::vector<Vec3> b = run(start, end, {0, 0, 1}, l, n, tilt_x);
    ASSERT_EQ(b.size(), 5u);
    const Vec3 step[4] = {sub(b[0], start), sub(b[1], b[0]), sub(end, b[2]), sub(b[2], b[3])};
    const double sign[4] = {-1, 1, -1, 1};
    for (int i = 0; i < 4; ++i)
      expect_near3(step[i], {0.0, sign[i] * 0.8660254 * kStep, 0.5 * kStep}, 1e-5, "step " + std::to_string(i));
    EXPECT_NEAR(l, dist(b[1], b[3]), 1e-12);
  }

  // A ratio on a bound takes the angle of the interval above it.
  struct Bound {
    float ratio;
    double degrees;
  };
  for (const Bound& k : {Bound{0.5f, 45.0}, Bound{0.7f, 30.0}, Bound{0.86f, 15.0}, Bound{0.96f, 15.0}}) {
    SCOPED_TRACE(k.ratio);
    const int32_t n = 2;
    double l = static_cast<double>(k.ratio) * (static_cast<double>(static_cast<float>(n + 1) * 0.98f) * kStep);
    const std::vector<Vec3> b = run(start, end, {0, 0, 1}, l, n, tilt_x);
    const Vec3 s = sub(b[0], start);
    EXPECT_NEAR(std::acos(s[2] / kStep) * 180.0 / M_PI, k.degrees, 1e-4);
  }
}

// ---- the finite-difference objective on cage T ----------------------------------------

struct TDir {
  kvtest::InDir in;
  TDir() {
    coarsetest::write_dna_db(in.dir());
    coarsetest::write_dna_ss_db(in.dir());
    coarsetest::write_geometry_data_t(in.dir());
  }
};

double score_of(tpolyhedra& p, const kit::MatrixR8& m) {
  kit::ArrayR8 x, y;
  x.allocate(1);
  y.allocate(1);
  polyhedra::model_simu_minim2(x, m, y, p);
  return y(1);
}

TEST(FiniteDifference, ModelFunctionWithDifferences) {
  TDir t;
  tpolyhedra p;
  // A small tetrahedron: every gap is a few angstrom, so that the turn of
  // one edge moves the score.
  asmtest::make_cage(p, 0, 12.0, 2);
  const kit::MatrixR8 angles =
      matrix(6, 3, {0.1, 0, 0, 0, 0.2, 0, 0, 0, 0.3, -0.1, 0, 0, 0, -0.2, 0, 0, 0, -0.3});
  constexpr double kShift = 0.06544984877109528;
  kit::ArrayR8 x, yfit;
  x.allocate(1);
  yfit.allocate(3);
  kit::MatrixR8 dyda;
  dyda.allocate(3, 6);
  kit::MatrixL mask;
  mask.allocate(6, 3);

  const double base = score_of(p, angles);
  dyda.fill(7.0);
  polyhedra::model_simu_minim(x, angles, yfit, dyda, mask, p, 0.5);
  for (int32_t k = 1; k <= 3; ++k) EXPECT_EQ(yfit(k), base);
  for (int32_t k = 1; k <= 3; ++k)
    for (int32_t i = 1; i <= 6; ++i) EXPECT_EQ(dyda(k, i), 0.0) << k << "," << i;

  // One free entry, epsilon 0: only the lower probe moves, by 3.75 degrees.
  mask(1, 1) = true;
  kit::MatrixR8 lowered = angles;
  lowered(1, 1) -= kShift;
  const double d11 = std::fabs(base - score_of(p, lowered));
  ASSERT_GT(d11, 0.0);
  polyhedra::model_simu_minim(x, angles, yfit, dyda, mask, p, 0.0);
  for (int32_t k = 1; k <= 3; ++k) EXPECT_NEAR(dyda(k, 1), d11, 1e-9 * d11);
  for (int32_t i = 2; i <= 6; ++i) EXPECT_EQ(dyda(1, i), 0.0);

  // Two free entries of row 1 add their vectors.
  mask(1, 3) = true;
  const double eps = 0.01;
  kit::MatrixR8 up = angles, down = angles;
  up(1, 3) += eps;
  down(1, 3) = angles(1, 3) - eps - kShift;
  const double d13 = std::fabs(score_of(p, up) - score_of(p, down));
  up = angles;
  down = angles;
  up(1, 1) += eps;
  down(1, 1) = angles(1, 1) - eps - kShift;
  const double d11e = std::fabs(score_of(p, up) - score_of(p, down));
  polyhedra::model_simu_minim(x, angles, yfit, dyda, mask, p, eps);
  EXPECT_NEAR(dyda(2, 1), d11e + d13, 1e-9 * (d11e + d13));

  // The lists are fresh and empty afterwards.
  EXPECT_TRUE(p.list_structures_edge.empty());
  EXPECT_TRUE(p.list_linker.empty());
  EXPECT_TRUE(p.list_ver_pos_extr_dna.empty());
  EXPECT_EQ(p.list_ver_pos_extr_dna.find(1), nullptr);
}

// ---- four nucleotides with the fixed phosphate step -----------------------------------

// Pairwise distances of a residue's atoms, by name.
std::vector<double> shape_of(const std::vector<std::pair<std::string, Vec3>>& atoms) {
  std::vector<double> d;
  for (size_t i = 0; i < atoms.size(); ++i)
    for (size_t j = i + 1; j < atoms.size(); ++j) d.push_back(dist(atoms[i].second, atoms[j].second));
  return d;
}

// Every atom of `got` is `want`'s atom of the same place in the chain moved
// by f; the names agree.
template <class F>
void expect_moved(const std::vector<std::pair<std::string, Vec3>>& got,
                  const std::vector<std::pair<std::string, Vec3>>& want, F f, const std::string& what) {
  ASSERT_EQ(got.size(), want.size()) << what;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_EQ(got[i].first, want[i].first) << what;
    expect_near3(got[i].second, f(want[i].second), 2e-4, what + " atom " + got[i].first);
  }
}

Vec3 turn_z(const Vec3& v, double a) {
  return {std::cos(a) * v[0] - std::sin(a) * v[1], std::sin(a) * v[0] + std::cos(a) * v[1], v[2]};
}

TEST(AlternativeLinkers, FourNucleotides) {
  kvtest::TempDir dir;
  tlistresatom ds, ss;
  read_builtin(ds, dir);
  single_strand_template(ss, ds);
  std::vector<std::vector<std::pair<std::string, Vec3>>> before;
  for (int32_t r = 1; r <= 8; ++r) before.push_back(atoms_of(ss, r));
  auto tmpl = [&](int32_t r) { return before[static_cast<size_t>(r - 1)]; };
  const Vec3 p_fixed{-1.091, -0.802, 6.322};

  // "TTCA": template residues 3, 4, 5, 1; the A of the fourth sets the turn.
  tlistresatom out;
  polyhedra::initlistresatom(out, 6);
  int32_t cont = 0;
  const std::string text = asmtest::captured([&] { polyhedra::creatednassatom(ss, out, asmtest::letters("TTCA"), cont); });
  EXPECT_EQ(cont, 4);
  const double turn = 212.4 * kPiF / 180.0;
  expect_moved(atoms_of(out, 1), tmpl(3), [](const Vec3& v) { return v; }, "slot 1");
  expect_moved(atoms_of(out, 2), tmpl(4), [&](const Vec3& v) { return add(v, p_fixed); }, "slot 2");
  expect_moved(atoms_of(out, 3), tmpl(5), [&](const Vec3& v) { return add(v, p_fixed); }, "slot 3");
  expect_moved(atoms_of(out, 4), tmpl(1), [&](const Vec3& v) { return add(turn_z(v, turn), turn_z(p_fixed, turn)); },
               "slot 4");
  EXPECT_EQ(out.n_atoms_in_ares(5), 0);
  // The template is left as it was.
  for (int32_t r = 1; r <= 8; ++r) EXPECT_EQ(atoms_of(ss, r), tmpl(r)) << "template residue " << r;

  // The report: four rule lines with the next P, three measure blocks.
  const std::string rule(48, '-');
  int rules = 0, steps = 0, c3o3p = 0, o3po5 = 0;
  for (const std::string& l : kvtest::lines_of(text)) {
    rules += l.rfind(" " + rule, 0) == 0 && l.size() > 49;
    steps += l.rfind(" --- >  ", 0) == 0 && l.find(" dist ") != std::string::npos;
    c3o3p += l.rfind(" angle: C3-O3-P                 >>>>>> ", 0) == 0;
    o3po5 += l.rfind(" angle: O3-P-O5                 >>>>>> ", 0) == 0;
  }
  EXPECT_EQ(rules, 4);
  EXPECT_EQ(steps, 3);
  EXPECT_EQ(c3o3p, 3);
  EXPECT_EQ(o3po5, 3);

  struct Case {
    const char* seq;
    int32_t built, added;
  };
  for (const Case& k : {Case{"TTCAGGATCC", 4, 10}, Case{"AOTT", 1, 3}, Case{"TXCC", 4, 4}}) {
    SCOPED_TRACE(k.seq);
    tlistresatom o;
    polyhedra::initlistresatom(o, 8);
    int32_t c = 0;
    asmtest::captured([&] { polyhedra::creatednassatom(ss, o, asmtest::letters(k.seq), c, Vec3F{1.0f, 2.0f, 3.0f}); });
    EXPECT_EQ(c, k.added);
    for (int32_t slot = 1; slot <= 8; ++slot)
      EXPECT_EQ(o.n_atoms_in_ares(slot) > 0, slot <= k.built) << "slot " << slot;
    if (std::string(k.seq) == "TXCC")
      // The unknown letter repeats the T before it, rigidly.
    {
      const std::vector<double> a = shape_of(atoms_of(o, 2)), b = shape_of(tmpl(3));
      ASSERT_EQ(a.size(), b.size());
      for (size_t i = 0; i < a.size(); ++i) EXPECT_NEAR(a[i], b[i], 1e-4);
    }
  }
}

// ---- the 53-slot frame ------------------------------------------------------------------

TEST(AlternativeLinkers, FrameOfFiftyThreeSlots) {
  kvtest::TempDir dir;
  tlistresatom ds, m;
  read_builtin(ds, dir);
  polyhedra::initlistresatom(m, 53);
  for (int32_t r = 1; r <= 53; ++r) polyhedra::copy1res(ds, r <= 40 ? r : r - 40, r <= 40 ? 'A' : 'B', m, r, 'A', {0, 0, 0, 0});
  std::vector<Vec3> before;
  for (int32_t r : {1, 2, 17, 40, 53})
    for (const auto& a : atoms_of(m, r)) before.push_back(a.second);
  asmtest::captured([&] { polyhedra::changeroutines_save(m); });
  const Vec3 p1 = atom(m, 1, " P  "), p2 = atom(m, 2, " P  ");
  EXPECT_EQ(p1, (Vec3{0.0, 0.0, 0.0}));
  EXPECT_NEAR(p2[0], 0.0, 1e-4);
  EXPECT_NEAR(p2[1], 0.0, 1e-4);
  std::vector<Vec3> after;
  for (int32_t r : {1, 2, 17, 40, 53})
    for (const auto& a : atoms_of(m, r)) after.push_back(a.second);
  ASSERT_EQ(after.size(), before.size());
  for (size_t i = 0; i < before.size(); i += 7)
    for (size_t j = i + 3; j < before.size(); j += 11)
      EXPECT_NEAR(dist(after[i], after[j]), dist(before[i], before[j]), 1e-3 * std::max(1.0, dist(before[i], before[j]) / 10.0));

  const kvtest::ChildResult r = kvtest::run_child([&] {
    tlistresatom small;
    polyhedra::initlistresatom(small, 52);
    polyhedra::changeroutines_save(small);
  });
  EXPECT_EQ(r.status, 2) << r.err;
}

// ---- template databases -----------------------------------------------------------------

struct AtomKey {
  char chain;
  int res;
  std::string name;
  auto operator<=>(const AtomKey&) const = default;
};
std::map<AtomKey, Vec3> pdb_atoms(const std::vector<std::string>& lines, size_t from = 0, size_t to = SIZE_MAX) {
  std::map<AtomKey, Vec3> m;
  size_t k = 0;
  for (const std::string& l : lines) {
    if (l.rfind("ATOM  ", 0) != 0) continue;
    if (k >= from && k < to) m[{l[21], std::stoi(l.substr(22, 4)), l.substr(12, 4)}] = coarsetest::line_position(l);
    ++k;
  }
  return m;
}

TEST(TemplateDatabase, DoubleStrandEntry) {
  kvtest::InDir in;
  tlistresatom ds;
  read_builtin(ds, in.dir());
  // "B-DNA_G.pdb": the G/C block of the template as residues 1 to 10 of
  // chains A and B.
  std::vector<std::string> lines;
  for (char chain : {'A', 'B'})
    for (int32_t r = 31; r <= 40; ++r) {
      polyhedra::tatom& head = chain == 'A' ? ds.res_aid(r) : ds.res_bid(r);
      const int32_t n = chain == 'A' ? ds.n_atoms_in_ares(r) : ds.n_atoms_in_bres(r);
      polyhedra::for_each_atom(head, n, [&](const polyhedra::tatom& a) { lines.push_back(polyhedra::pdbatomline(a, r - 30, "B-DNA_G.pdb")); });
    }
  in.dir().write("B-DNA_G.pdb", kvtest::join_lines(lines));
  const std::map<AtomKey, Vec3> input = pdb_atoms(lines);

  const std::string text = asmtest::captured([] { polyhedra::makedatabasednads(); });
  EXPECT_EQ(kvtest::lines_of(text).size(), 3u);
  const std::vector<std::string> out = file_lines("DNA_DS_DB_G.pdb");
  ASSERT_EQ(out.size(), lines.size());
  const std::map<AtomKey, Vec3> got = pdb_atoms(out);
  std::set<std::pair<char, int>> residues;
  for (const auto& [k, v] : got) residues.insert({k.chain, k.res});
  EXPECT_EQ(residues.size(), 20u);
  EXPECT_EQ(std::stoi(out.front().substr(6, 5)), 1);
  for (const std::string& l : out) EXPECT_EQ(l.rfind("CONECT", 0), std::string::npos);

  EXPECT_NEAR(got.at({'A', 1, " P  "})[2], 0.0, 1e-3);
  Vec3 centre{};
  for (const auto& [k, v] : got) centre = add(centre, v);
  centre = scale(centre, 1.0 / static_cast<double>(got.size()));
  EXPECT_NEAR(centre[0], 0.0, 1e-3);
  EXPECT_NEAR(centre[1], 0.0, 1e-3);
  // Rigid: the distances of every atom to a few far apart atoms.
  ASSERT_EQ(got.size(), input.size());
  for (const AtomKey& ref : {AtomKey{'A', 1, " P  "}, AtomKey{'B', 10, " C1'"}, AtomKey{'A', 6, " N7 "}})
    for (const auto& [k, v] : got) EXPECT_NEAR(dist(v, got.at(ref)), dist(input.at(k), input.at(ref)), 1e-3);

  // A second run appends a second entry.
  asmtest::captured([] { polyhedra::makedatabasednads(); });
  const std::vector<std::string> twice = file_lines("DNA_DS_DB_G.pdb");
  ASSERT_EQ(twice.size(), 2 * out.size());
  EXPECT_EQ(std::vector<std::string>(twice.begin(), twice.begin() + static_cast<long>(out.size())), out);
}

TEST(TemplateDatabase, SingleStrandEntry) {
  kvtest::InDir in;
  tlistresatom ds;
  read_builtin(ds, in.dir());
  // Residue 1: the first nucleotide of the template; residues 21, 41 and
  // 61: the same turned about its own P->O3' line by 0, 30 and 90 degrees.
  auto write_input = [&](int32_t n_res) {
    tlistresatom m;
    polyhedra::initlistresatom(m, n_res);
    for (int32_t r = 1; r <= n_res; ++r) polyhedra::copy1res(ds, 2, 'A', m, r, 'A', {0, 0, 0, 0});
    const Vec3F p = polyhedra::requireposatom(m, 1, " P  ", "test");
    Vec3F axis{};
    polyhedra::findversorres(m, 1, " P  ", 1, " O3'", "A ", axis);
    const std::pair<int32_t, float> turns[3] = {{21, 0.0f}, {41, 30.0f}, {61, 90.0f}};
    for (const auto& [r, deg] : turns)
      if (r <= n_res)
        polyhedra::rotresaroundz(m.res_aid(r), m.n_atoms_in_ares(r), axis, static_cast<float>(deg * kPiF / 180.0), p);
    std::vector<std::string> lines;
    for (int32_t r = 1; r <= n_res; ++r)
      polyhedra::for_each_atom(m.res_aid(r), m.n_atoms_in_ares(r),
                               [&](const polyhedra::tatom& a) { lines.push_back(polyhedra::pdbatomline(a, r, "DNA_SS_SS.pdb")); });
    in.dir().write("DNA_SS_SS.pdb", kvtest::join_lines(lines));
  };
  write_input(61);
  const std::string text = asmtest::captured([] { polyhedra::makedatabasednass(); });
  const std::map<AtomKey, Vec3> got = pdb_atoms(file_lines("DNA_SS_DB_001.pdb"));
  for (int r = 1; r <= 4; ++r) {
    SCOPED_TRACE(r);
    expect_near3(got.at({'A', r, " P  "}), {0, 0, 0}, 1e-4, "P");
    const Vec3 o3 = got.at({'A', r, " O3'"});
    EXPECT_NEAR(o3[0], 0.0, 1e-4);
    EXPECT_NEAR(o3[1], 0.0, 1e-4);
    EXPECT_GT(o3[2], 1.0);
  }
  // The file keeps three decimals: about 0.04 degrees at the OP1 distance.
  const Vec3 op1 = got.at({'A', 1, " OP1"});
  for (int r : {3, 4}) EXPECT_LT(kvtest::degrees_at(op1, {0, 0, 0}, got.at({'A', r, " OP1"})), 2.39 + 0.05) << r;
  // Residue 2 lay on residue 1 already: one try, by 0.01 rad less 0.01
  // degrees.
  const Vec3 op1_2 = got.at({'A', 2, " OP1"});
  EXPECT_NEAR(std::atan2(op1_2[1], op1_2[0]) - std::atan2(op1[1], op1[0]), 0.00982547, 5e-4);
  // The tries as written: r, "rotou", rot and the angle in degrees. The last
  // try of each residue is the one kept, below 2.39 degrees.
  std::map<int, std::vector<std::pair<double, double>>> tries;
  for (const std::string& l : kvtest::lines_of(text)) {
    const size_t at = l.find(" rotou ");
    if (at == std::string::npos) continue;
    const size_t mark = l.find(" angle: OP1-P-OP1 >> ");
    ASSERT_NE(mark, std::string::npos) << l;
    tries[std::stoi(l)].emplace_back(std::stod(l.substr(at + 7, mark - at - 7)), std::stod(l.substr(mark + 21)));
  }
  ASSERT_EQ(tries[2].size(), 1u);
  EXPECT_NEAR(tries[2][0].first, 0.00982547 * 180.0 / M_PI, 1e-4);
  EXPECT_LT(tries[2][0].second, 2.39);
  for (int r : {3, 4}) {
    ASSERT_GT(tries[r].size(), 1u) << r;
    EXPECT_LT(tries[r].back().second, 2.39) << r;
    EXPECT_GE(tries[r][tries[r].size() - 2].second, 2.39) << r;
  }

  // Too short an input stops before anything is written.
  std::filesystem::remove("DNA_SS_DB_001.pdb");
  write_input(60);
  const kvtest::ChildResult r = kvtest::run_child([] { polyhedra::makedatabasednass(); });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, coarsetest::kCode4Err);
  EXPECT_TRUE(asmtest::has_line(r.out, asmtest::code4("makedatabasednass - DNA_SS_SS.pdb holds fewer than 61 residues in strand A.")))
      << r.out;
  EXPECT_FALSE(std::filesystem::exists("DNA_SS_DB_001.pdb"));
}

// ---- the corner of two edges ----------------------------------------------------------

// Two edge records laid by hand: edge 1 with strand a in strand-A slots 1-3
// and strand b in strand-B slots 4-6, edge 2 with 7-9 and 10-12; twelve
// end-point entries, entry k at (k, 0, 0); the fixed strand end of
// residue r at (0, 0, 2r) on edge 1 and (0, 2r, 0) on edge 2. The residues are template nucleotides.
// The fixed strand ends lie kS times their residue number from the origin:
// 15 to 25 A apart, spans a linker of five nucleotides reaches.
constexpr float kS = 2.0f;
struct Corner {
  kvtest::InDir in;
  tpolyhedra p;
  tlistresatom ds, m;
  Corner() {
    read_builtin(ds, in.dir());
    EXPECT_EQ(databasedna::make_linker_templates(in.dir().path(), 5), "");
    asmtest::make_cage(p, 0, 50.0, 2);
    polyhedra::initlistresatom(m, 30, 12);
    for (int32_t r = 1; r <= 12; ++r) {
      polyhedra::copy1res(ds, r, 'A', m, r, 'A', {0, 0, 0, 0});
      polyhedra::copy1res(ds, r, 'B', m, r, 'B', {0, 0, 0, 0});
    }
    for (int32_t k = 1; k <= 12; ++k) {
      int32_t key = 0;
      polyhedra::insert_info_structure(p, {double(k), 0.0, 0.0}, {1.0, 0.0, 0.0}, &key);
    }
    polyhedra::tstructure_edge& e1 = p.list_structures_edge.insert(1);
    e1.res_0_a = 1, e1.res_end_a = 3, e1.res_0_b = 4, e1.res_end_b = 6;
    e1.fix_position_0_a = {0, 0, kS * 1}, e1.fix_position_end_a = {0, 0, kS * 3};
    e1.fix_position_0_b = {0, 0, kS * 4}, e1.fix_position_end_b = {0, 0, kS * 6};
    polyhedra::tstructure_edge& e2 = p.list_structures_edge.insert(2);
    e2.res_0_a = 7, e2.res_end_a = 9, e2.res_0_b = 10, e2.res_end_b = 12;
    e2.fix_position_0_a = {0, kS * 7, 0}, e2.fix_position_end_a = {0, kS * 9, 0};
    e2.fix_position_0_b = {0, kS * 10, 0}, e2.fix_position_end_b = {0, kS * 12, 0};
  }
};

TEST(AlternativeBuilders, SharedVertexTable) {
  struct Case {
    const char* name;
    int32_t v_1, v_2, v_next_1, v_next_2;
    int32_t from, to;  // residue numbers, here also the entry keys
  };
  const Case cases[] = {
      {"v_2 = v_next_1", 10, 20, 20, 30, 3, 7},
      {"v_1 = v_next_1", 20, 10, 20, 30, 4, 7},
      {"v_2 = v_next_2", 10, 30, 20, 30, 3, 12},
      {"v_1 = v_next_2", 30, 10, 20, 30, 4, 12},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    const auto fixed = [](int32_t r) -> Vec3 { return r <= 6 ? Vec3{0, 0, kS * r} : Vec3{0, kS * r, 0}; };
    {
      Corner c;
      Vec3 out_1{}, out_2{};
      polyhedra::getinfosewlinkers(c.p, 1, 2, k.v_1, k.v_2, k.v_next_1, k.v_next_2, asmtest::letters("TOTCA"), out_1,
                                   out_2);
      const polyhedra::tstructure_linker* l = c.p.list_linker.find(1);
      ASSERT_NE(l, nullptr);
      EXPECT_EQ(l->res_prev, k.from);
      EXPECT_EQ(l->res_next, k.to);
      EXPECT_EQ(asmtest::text(l->asequence), "TTCA");
      EXPECT_EQ(out_1, (Vec3{double(k.from), 0, 0}));
      EXPECT_EQ(out_2, (Vec3{double(k.to), 0, 0}));
    }
    {
      Corner c;
      c.p.list_linker.append(1, false);  // the next linker is number 2
      int32_t cont = 13;
      asmtest::captured([&] {
        polyhedra::make_list_linkers_atom(c.p, c.m, 1, 2, k.v_1, k.v_2, k.v_next_1, k.v_next_2, cont,
                                          asmtest::letters("TTCA"));
      });
      const polyhedra::tstructure_linker* l = c.p.list_linker.find(2);
      ASSERT_NE(l, nullptr);
      EXPECT_EQ(l->res_prev, k.from);
      EXPECT_EQ(l->res_next, k.to);
      EXPECT_EQ(l->edge_prev, 1);
      EXPECT_EQ(l->edge_next, 2);
      EXPECT_NEAR(l->length, dist(fixed(k.from), fixed(k.to)), 1e-6);
      EXPECT_EQ(l->dist_ends, l->length);
      EXPECT_EQ(asmtest::text(l->asequence), "TTCA");
      EXPECT_EQ(cont, 13 + 4 + 1);
      for (int32_t slot = 13; slot <= 17; ++slot) EXPECT_GT(c.m.n_atoms_in_ares(slot), 0) << slot;
      EXPECT_EQ(c.m.n_atoms_in_ares(18), 0);
    }
  }

  // No shared vertex: the atomistic builder makes nothing; the record
  // builder's outputs would be unset, a failed run-time check.
  Corner c;
  int32_t cont = 13;
  polyhedra::make_list_linkers_atom(c.p, c.m, 1, 2, 1, 2, 3, 4, cont, asmtest::letters("TTCA"));
  EXPECT_EQ(cont, 13);
  EXPECT_TRUE(c.p.list_linker.empty());
  const kvtest::ChildResult r = kvtest::run_child([&] {
    Vec3 a{}, b{};
    polyhedra::getinfosewlinkers(c.p, 1, 2, 1, 2, 3, 4, asmtest::letters("TTCA"), a, b);
  });
  EXPECT_EQ(r.status, 2) << r.err;
}

TEST(AlternativeLinkers, ConeSearch) {
  // The O5'-P line along -z at the origin's P; the cone opens towards +x.
  const Vec3F o5{0.0f, 0.0f, 1.6f}, p{0.0f, 0.0f, 0.0f}, towards{3.0f, 0.0f, -1.0f};
  Vec3F first{}, second{};
  ASSERT_TRUE(polyhedra::linkerconepoint(o5, p, towards, 1.611f, 44.117722f * float(kPiF) / 180.0f, 0.001f,
                                         114.463f, first));
  EXPECT_NEAR(dist(wide(first), wide(p)), 1.611, 1e-4);
  EXPECT_NEAR(kvtest::degrees_at(wide(o5), wide(p), wide(first)), 114.463, 0.5);
  EXPECT_GT(first[0], 0.0f);
  ASSERT_TRUE(polyhedra::linkerconepoint(p, first, towards, 1.611f, -0.001f, 0.001f, 105.68f, second));
  EXPECT_NEAR(dist(wide(second), wide(first)), 1.611, 1e-4);
  EXPECT_NEAR(kvtest::degrees_at(wide(p), wide(first), wide(second)), 105.68, 0.5);
  // An angle no cone reaches: the search ends after one turn.
  Vec3F none{};
  EXPECT_FALSE(polyhedra::linkerconepoint(o5, p, towards, 1.611f, 0.0f, 0.001f, 190.0f, none));
  EXPECT_NEAR(dist(wide(none), wide(p)), 1.611, 1e-4);
}

// ---- the one-pass builder on cage T ----------------------------------------------------

// Row k of the distinct SS rows: k in base 4 over A, C, G, T.
std::string ss_row(int k) {
  std::string row;
  for (int i = 0; i < 5; ++i) row.push_back("ACGT"[(k >> (2 * (4 - i))) & 3]);
  return row;
}

// "data_geometry.dat" of T with every DS row "ACGTA" (or T's own first row)
// and either twelve distinct five-letter SS rows or T's own.
void write_geometry(const kvtest::TempDir& dir, bool own_edge_1, bool own_ss) {
  std::vector<std::string> lines;
  for (const std::string& l : coarsetest::geometry_blocks_t()) {
    if (l.rfind("edge:    1 ", 0) == 0 && !own_edge_1) {
      lines.push_back("edge:    1 DNA A(   5) /ACGTA/ DNA B(   5) /TGCAT/");
    } else if (l.rfind("max_residues_ss:", 0) == 0 && !own_ss) {
      lines.push_back("max_residues_ss:  5");
    } else if (l.rfind("linker:", 0) == 0 && !own_ss) {
      lines.push_back(l.substr(0, 12) + " DNA A(   5) /" + ss_row(std::stoi(l.substr(7, 5))) + "/");
    } else {
      lines.push_back(l);
    }
  }
  dir.write("data_geometry.dat", kvtest::join_lines(lines));
}

struct OnePass {
  kvtest::InDir in;
  tpolyhedra p;
  tlistresatom ds, ss, m;
  OnePass(bool own_edge_1 = false, bool own_ss = false) {
    read_builtin(ds, in.dir());
    single_strand_template(ss, ds);
    write_geometry(in.dir(), own_edge_1, own_ss);
    asmtest::make_cage(p, 0, 50.0, 2);
  }
  void build() { polyhedra::builddnadsatom(p, ds, ss, m); }
};

TEST(AlternativeBuilders, OnePassCage) {
  OnePass t;
  asmtest::captured([&] { t.build(); });
  const tlistresatom& m = t.m;
  const std::map<std::string, std::string> partner{{"DA ", "DT "}, {"DT ", "DA "}, {"DC ", "DG "}, {"DG ", "DC "}};
  auto res_name = [&](int32_t r, char chain) {
    const polyhedra::tatom& h = chain == 'A' ? m.res_aid(r) : m.res_bid(r);
    return h.next != nullptr ? h.next->res_name : std::string("---");
  };
  for (int32_t k = 1; k <= 6; ++k) {
    SCOPED_TRACE("edge " + std::to_string(k));
    const int32_t cont = 5 * (k - 1);
    // Strand A reads ACGTA; strand-B slot cont + 6 - j pairs with j.
    for (int32_t j = 1; j <= 5; ++j) {
      EXPECT_EQ(res_name(cont + j, 'A'), std::string("D") + "ACGTA"[j - 1] + " ");
      EXPECT_EQ(res_name(cont + 6 - j, 'B'), partner.at(res_name(cont + j, 'A')));
    }
    for (char chain : {'A', 'B'})
      for (int32_t r = cont + 1; r <= cont + 5; ++r) {
        EXPECT_NEAR(dist(atom(m, r, " P  ", chain), atom(m, r, " OP1", chain)), 1.4757, 3e-3);
        EXPECT_NEAR(dist(atom(m, r, " C3'", chain), atom(m, r, " O3'", chain)), 1.4261, 3e-3);
        if (r < cont + 5) {
          const double bond = dist(atom(m, r, " O3'", chain), atom(m, r + 1, " P  ", chain));
          EXPECT_GE(bond, 1.50) << chain << r;
          EXPECT_LE(bond, 1.80) << chain << r;
        }
      }
    // Strand A winds about the edge line, advancing along it (the turn
    // lays the template's axis on the line, either way along it).
    Vec3 v1{}, v2{};
    double length = 0.0;
    cshape::get_info_edge(t.p.o_shape, k, v1, v2, length);
    const Vec3 u = scale(sub(v2, v1), 1.0 / norm(sub(v2, v1)));
    std::vector<double> along;
    for (int32_t r = cont + 1; r <= cont + 5; ++r) {
      const Vec3 q = sub(atom(m, r, " P  "), v1);
      along.push_back(dot(q, u));
      EXPECT_NEAR(norm(sub(q, scale(u, along.back()))), 8.9, 1.2) << r;
    }
    const double sense = along.back() > along.front() ? 1.0 : -1.0;
    for (size_t i = 1; i < along.size(); ++i) EXPECT_GT(sense * (along[i] - along[i - 1]), 0.0) << i;
    EXPECT_NEAR(std::fabs(along.back() - along.front()), 13.8, 0.5);

    // Four strand-end entries with keys 4k-3 ... 4k.
    const polyhedra::tstructure_edge* e = t.p.list_structures_edge.find(k);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->e_dna.bp, 5);
    const std::array<int32_t, 4> keys{e->res_0_a, e->res_end_a, e->res_0_b, e->res_end_b};
    const std::array<std::pair<int32_t, char>, 4> at_res{
        {{cont + 1, 'A'}, {cont + 5, 'A'}, {cont + 1, 'B'}, {cont + 5, 'B'}}};
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(keys[static_cast<size_t>(i)], 4 * k - 3 + i);
      const polyhedra::tlist_info_structure* s = t.p.list_ver_pos_extr_dna.find(4 * k - 3 + i);
      ASSERT_NE(s, nullptr);
      const auto [r, chain] = at_res[static_cast<size_t>(i)];
      const bool start = i % 2 == 0;
      const Vec3 origin = atom(m, r, start ? " P  " : " O3'", chain);
      const Vec3 inner = atom(m, r, start ? " O5'" : " C3'", chain);
      expect_near3(s->origin, origin, 1e-6, "origin");
      expect_near3(s->versor, scale(sub(origin, inner), 1.0 / dist(origin, inner)), 1e-5, "versor");
    }
  }
  // Linker j carries row e of the SS block, e being its first edge.
  for (int32_t j = 1; j <= 12; ++j) {
    const polyhedra::tstructure_linker* l = t.p.list_linker.find(j);
    ASSERT_NE(l, nullptr) << j;
    EXPECT_EQ(asmtest::text(l->asequence), ss_row(l->edge_prev)) << j;
  }
  EXPECT_EQ(t.p.list_linker.size(), 12);
}

TEST(AlternativeBuilders, OnePassCageStops) {
  {
    // "ACOGT": the duplex ends after two pairs; the edge's last residue is
    // empty.
    OnePass t(true, false);
    const kvtest::ChildResult r = kvtest::run_child([&] { t.build(); });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, coarsetest::kCode4Err);
    EXPECT_TRUE(asmtest::has_line(r.out, asmtest::code4("insertatomstructures2edge - residue 4 has no atom O3'.")))
        << r.out;
  }
  {
    // T's own SS rows of 5, 7 and 6 letters, taken once per corner by the
    // corner's first edge (face rings 1 2 3 | 4 3 5 | 4 6 1 | 2 6 5): the
    // counter reaches 30 + 5+7+6 + 5+6+5 + 5+5+5 + 7+5 = 91 before the last
    // corner, whose five letters pass the 30 + 63 strand-A residues.
    OnePass t(false, true);
    const kvtest::ChildResult r = kvtest::run_child([&] { t.build(); });
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, coarsetest::kCode4Err);
    EXPECT_TRUE(asmtest::has_line(
        r.out, asmtest::code4("builddnadsatom - linker 12 (5 letters after residue 91) does not fit the 93 strand-A residues.")))
        << r.out;
  }
}

// ---- the builder that writes the cage and ends the run ----------------------------------

TEST(AlternativeBuilders, CageWrittenAndRunEnded) {
  kvtest::TempDir dir;
  dir.write("configure.dat", asmtest::section_t());
  ASSERT_EQ(databasedna::make_linker_templates(dir.path(), 2), "");
  const std::string old = std::string(200, 'x') + "\n";
  std::string longer;
  for (int i = 0; i < 20000; ++i) longer += old;
  dir.write("teste3.pdb", longer);

  auto run = [&] {
    return kvtest::run_child(
        [] {
          tpolyhedra p;
          asmtest::make_t_cage(p);
          polyhedra::sew_polygon_with_dnalinker(p);
        },
        "", dir.path());
  };

  // Without the template: the reader's frame and stop.
  const kvtest::ChildResult missing = run();
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.out, coarsetest::missing_template_out("dna_db_0.pdb"));
  EXPECT_EQ(missing.err, coarsetest::missing_err("dna_db_0.pdb"));

  coarsetest::write_dna_db(dir);
  const kvtest::ChildResult r = run();
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "STOP 7245\n");
  const std::vector<std::string> out = kvtest::lines_of(r.out);
  std::vector<int> edges;
  size_t end_at = 0, last_edge_at = 0;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i].rfind("  edge: ", 0) == 0) {
      edges.push_back(std::stoi(out[i].substr(8)));
      last_edge_at = i;
    }
    if (out[i] == " end-----") end_at = i;
  }
  EXPECT_EQ(edges, (std::vector<int>{1, 2, 3, 4, 5, 6}));
  EXPECT_GT(end_at, last_edge_at + 1);  // the linker lines come between
  EXPECT_EQ(end_at + 1, out.size());

  const std::vector<std::string> pdb = file_lines(dir.file("teste3.pdb"));
  size_t atoms = 0, conects = 0;
  for (const std::string& l : pdb) {
    if (l.rfind("ATOM  ", 0) == 0) {
      EXPECT_EQ(l.size(), 100u);
      EXPECT_EQ(conects, 0u) << "an ATOM line after a CONECT line";
      ++atoms;
    } else {
      EXPECT_EQ(l.rfind("CONECT", 0), 0u) << l;
      ++conects;
    }
  }
  EXPECT_GT(atoms, 0u);
  EXPECT_GT(conects, 0u);
  EXPECT_TRUE(std::filesystem::exists(dir.file("dna_db_0.pdb")));
}

}  // namespace
