// The edge-fit objective and the per-edge moves: values from hand-set
// ideal lengths, the fast evaluation against a literal reference kept here,
// the trial and commit moves, the shift rule, and the shape and ring faults.
#include <cmath>
#include <random>

#include <gtest/gtest.h>

#include "assembly/edge_fit.hpp"
#include "assembly/queries.hpp"
#include "cage_build.hpp"
#include "geometry/frames.hpp"
#include "geometry/rotations.hpp"
#include "geometry/vector.hpp"
#include "support/alloc_counter.hpp"
#include "support/subprocess.hpp"

namespace {

using polyhedra::tpolyhedra;
using polyhedra::tstructure_edge;
using polyhedra::tstructure_linker;
using Vec3 = std::array<float, 3>;
using Vec3d = std::array<double, 3>;

// State of the edge ring at one moment, eight points and six recorded numbers per edge. The
// defaulted comparison uses exact float equality, so two snapshots match only when every
// coordinate agrees with no tolerance; 0.0 and -0.0 still count as equal.
struct Points {
  std::vector<std::array<Vec3, 8>> ends;  // per edge: 4 current, 4 fixed
  std::vector<std::array<float, 6>> recorded;
  bool operator==(const Points&) const = default;
};

// Entries follow ring order, not edge_iindex. restore walks the same ring, so a snapshot fits only
// the cage it was taken from, with its edge ring unchanged in length and order.
Points snapshot(const tpolyhedra& p) {
  Points s;
  p.list_structures_edge.for_each([&](const tstructure_edge& e) {
    // This slot order is a contract: 0 to 3 are the current ends, 4 to 7 the fixed ends. restore
    // reads the slots back by number, and the move test picks out the fixed ends as slots 4 to 7.
    s.ends.push_back({e.position_0_a, e.position_end_a, e.position_0_b, e.position_end_b, e.fix_position_0_a,
                      e.fix_position_end_a, e.fix_position_0_b, e.fix_position_end_b});
    s.recorded.push_back({e.angle_roted, e.angle_roted_perpendicular[0], e.angle_roted_perpendicular[1],
                          e.cm_shifted[0], e.cm_shifted[1], e.cm_shifted[2]});
  });
  return s;
}

// Writes back only what a snapshot holds. Ideal lengths, the mesh and the expansion factor are
// outside it, so a test that changes those must put them back itself.
void restore(tpolyhedra& p, const Points& s) {
  size_t k = 0;
  p.list_structures_edge.for_each([&](tstructure_edge& e) {
    const auto& v = s.ends[k];
    e.position_0_a = v[0], e.position_end_a = v[1], e.position_0_b = v[2], e.position_end_b = v[3];
    e.fix_position_0_a = v[4], e.fix_position_end_a = v[5], e.fix_position_0_b = v[6], e.fix_position_end_b = v[7];
    // The counter advances here, after ends[k] has been read above, so both lists are read at the
    // same index for each edge.
    const auto& r = s.recorded[k++];
    e.angle_roted = r[0];
    e.angle_roted_perpendicular = {r[1], r[2]};
    e.cm_shifted = {r[3], r[4], r[5]};
  });
}

// ---- the literal reference: ring walks, get_info_edge, one call per point ----

Vec3d ref_shift(const tpolyhedra& p, int32_t edge, float s, Vec3d& e1) {
  Vec3d e2{};
  double len = 0;
  // The edge's vertices come from the mesh on every call, so a resized cage gives a new shift. e1
  // also goes back to the caller, which uses it as the rotation point.
  cshape::get_info_edge(p.o_shape, edge, e1, e2, len);
  Vec3d shift{0, 0, 0};
  // Both 0.0 and -0.0 fail this check and leave the shift at exactly zero.
  if (std::fabs(s) > 0) {
    const double big_e = p.expaction_factor;
    const Vec3d m0{(e1[0] + e2[0]) / 2, (e1[1] + e2[1]) / 2, (e1[2] + e2[2]) / 2};
    const Vec3d u = math::calculeversor_r8({0, 0, 0}, m0);
    Vec3d m1{};
    for (int i = 0; i < 3; ++i) {
      const double w = u[i] * double(s);
      // Worked case: e1 = (3, 0, 1), e2 = (3, 0, -1), big_e = 2 and s = 0.5 give m0 = (3, 0, 0), u
      // = (1, 0, 0) and w = 0.5 in x. Each vertex x becomes 3 / 2 * 0.5 + 3 = 3.75, so the shift
      // is 0.75. Keep the expression in this form: results are compared bit for bit, and an
      // algebraically equal rewrite can round differently.
      m1[i] = ((e1[i] / big_e * w + e1[i]) + (e2[i] / big_e * w + e2[i])) / 2;
      shift[i] = m1[i] - m0[i];
    }
  }
  return shift;
}

// Applies one matrix row to each edge. With commit false only the current ends change; with commit
// true the fixed ends and the recorded numbers are overwritten as well.
void ref_move(tpolyhedra& p, const kit::MatrixR8& m, bool commit) {
  p.list_structures_edge.for_each([&](tstructure_edge& e) {
    // The row is chosen by edge_iindex, which is 1-based like the matrix, and not by the position
    // in the ring. Columns 1 to 4 hold the angle about the axis, the two perpendicular angles and
    // the shift.
    const int32_t r = e.edge_iindex;
    const float a = float(m(r, 1)), ax = float(m(r, 2)), ay = float(m(r, 3)), s = float(m(r, 4));
    Vec3d e1{};
    const Vec3d sh = ref_shift(p, r, s, e1);
    // The shift is worked out in double and rounded to float once, before it is added. Rounding at
    // another point could change the last bit of the moved ends.
    const Vec3 shf{float(sh[0]), float(sh[1]), float(sh[2])};
    const Vec3 e1f{float(e1[0]), float(e1[1]), float(e1[2])};
    Vec3* fix[4] = {&e.fix_position_0_a, &e.fix_position_end_a, &e.fix_position_0_b, &e.fix_position_end_b};
    Vec3* cur[4] = {&e.position_0_a, &e.position_end_a, &e.position_0_b, &e.position_end_b};
    if (commit) {
      e.angle_roted = a;
      e.angle_roted_perpendicular = {ax, ay};
      e.cm_shifted = shf;
    }
    for (int k = 0; k < 4; ++k) {
      // Both modes start from the fixed end, never from the current one. That is why a repeated
      // trial gives the same points, while a repeated commit moves the already moved ends further.
      Vec3 q{(*fix[k])[0] + shf[0], (*fix[k])[1] + shf[1], (*fix[k])[2] + shf[2]};
      // The order is shift, turn about the edge axis, then the perpendicular turns. Rotations do
      // not commute, so swapping these steps gives other points. e1f is the unshifted mesh vertex.
      class_geometrictransf::rotaroundaxisqt(q, e.axis, a, e1f, 1.0f);
      class_geometrictransf::rotxyaroundztrans(q, {ax, ay}, e.axis);
      if (commit) *fix[k] = q;
      *cur[k] = q;
    }
  });
}

// Square root of the summed squared length errors, not divided by the number of linkers. The fixed
// flag chooses whether the fixed or the current ends are measured; with no linker selected the
// result is 0.
double ref_value(const tpolyhedra& p, const kit::MatrixL& mask, bool fixed) {
  double sum = 0;
  p.list_linker.for_each([&](const tstructure_linker& l) {
    bool on = false;
    // A linker counts when any column is set in the row of either of its edges. It enters the sum
    // once, however many flags are set.
    for (int32_t d = 1; d <= mask.cols(); ++d) on = on || mask(l.edge_prev, d) || mask(l.edge_next, d);
    if (!on) return;
    Vec3 p0{}, p1{};
    polyhedra::getposstruturesedge(p, l.edge_prev, l.res_prev, polyhedra::tstrandend::last, p0, fixed);
    polyhedra::getposstruturesedge(p, l.edge_next, l.res_next, polyhedra::tstrandend::first, p1, fixed);
    // The error and its square are formed in float and widened to double only for the sum.
    // Squaring in double would break the exact match with the fast path.
    const float d = std::fabs(math::calculedistance3dr4(p0, p1) - l.ideal_length);
    sum += double(d * d);
  });
  return std::sqrt(sum);
}

// Fills a move within 0.4 for the angles and 6 for the shift, with about one shift in five exactly
// zero to reach that branch. Each flag is set with probability 0.3, so a row is fully clear with
// probability 0.7^4, about 0.24, and some linkers drop out of the sum.
void random_trial(std::mt19937& g, int32_t rows, kit::MatrixR8& m, kit::MatrixL& mask) {
  std::uniform_real_distribution<double> ang(-0.4, 0.4), sh(-6.0, 6.0), u(0.0, 1.0);
  m.allocate(rows, 4);
  mask.allocate(rows, 4);
  for (int32_t r = 1; r <= rows; ++r) {
    for (int32_t c = 1; c <= 3; ++c) m(r, c) = ang(g);
    m(r, 4) = u(g) < 0.2 ? 0.0 : sh(g);
    for (int32_t c = 1; c <= 4; ++c) mask(r, c) = u(g) < 0.3;
  }
}

// Built cages, one per shape, kept for the whole program.
tpolyhedra& cage(int32_t shape) {
  // The tests share these objects and change them in place, so each one takes a snapshot first and
  // restores it at the end. The reference handed out stays valid when other shapes are added,
  // because the map holds pointers.
  static std::map<int32_t, std::unique_ptr<tpolyhedra>> cages;
  auto& c = cages[shape];
  if (!c) {
    kvtest::InDir d;
    d.configure(asmtest::kAutomatic);
    c = std::make_unique<tpolyhedra>();
    const double radius = shape == 0 ? asmtest::tetra_radius_for_edge(60.0) : shape == 4 ? 60.0 : 110.0;
    asmtest::build_strands(*c, shape, radius);
  }
  return *c;
}

int32_t edges_of(const tpolyhedra& p) { return p.list_structures_edge.size(); }

TEST(EdgeFitObjective, FastPathEqualsTheLiteralReferenceBitForBit) {
  for (int32_t shape : {0, 4, 25}) {
    tpolyhedra& p = cage(shape);
    const Points start = snapshot(p);
    // A fixed seed per shape makes every run draw the same trials, so a reported shape and trial
    // number can be reproduced.
    std::mt19937 g(20261212u + shape);
    kit::MatrixR8 m;
    kit::MatrixL mask;
    kit::ArrayR8 y;
    y.allocate(2);
    for (int trial = 0; trial < 200; ++trial) {
      random_trial(g, edges_of(p), m, mask);
      const int kind = trial % 3;  // 0 trial, 1 record, 2 commit
      // The fast path and the reference must both start from the same ends. Without this restore
      // and the one before the reference, commits from earlier trials would pile up.
      restore(p, start);
      if (kind == 0) polyhedra::loadparameters2takefit(p, m, y, mask);
      else polyhedra::loadparametersbestedgefit(p, m, y, mask, kind == 1 ? 1 : 0);
      const Points fast = snapshot(p);
      const double fast_y = y(1);
      // Every element of y receives the same value, whatever its length.
      EXPECT_EQ(y(1), y(2));
      restore(p, start);
      double want = 0;
      if (kind == 0) {
        ref_move(p, m, false);
        want = ref_value(p, mask, false);
      } else if (kind == 1) {
        // Record mode stores the angles and the shift but moves no ends, so the reference writes
        // only those fields and then measures the fixed ends.
        p.list_structures_edge.for_each([&](tstructure_edge& e) {
          const int32_t r = e.edge_iindex;
          Vec3d e1{};
          const Vec3d sh = ref_shift(p, r, float(m(r, 4)), e1);
          e.angle_roted = float(m(r, 1));
          e.angle_roted_perpendicular = {float(m(r, 2)), float(m(r, 3))};
          e.cm_shifted = {float(sh[0]), float(sh[1]), float(sh[2])};
        });
        want = ref_value(p, mask, true);
      } else {
        ref_move(p, m, true);
        want = ref_value(p, mask, true);
      }
      ASSERT_EQ(fast_y, want) << "shape " << shape << " trial " << trial;
      ASSERT_TRUE(fast == snapshot(p)) << "shape " << shape << " trial " << trial;
    }
    restore(p, start);
  }
}

TEST(EdgeFitObjective, NoAllocationAfterTheFirstEvaluationAlsoAfterResizing) {
  tpolyhedra& p = cage(4);
  const Points start = snapshot(p);
  std::mt19937 g(7u);
  kit::MatrixR8 m;
  kit::MatrixL mask;
  random_trial(g, edges_of(p), m, mask);
  kit::ArrayR8 y;
  y.allocate(1);
  // This call stays outside the counted block, because the first evaluation is allowed to
  // allocate.
  polyhedra::loadparameters2takefit(p, m, y, mask);
  const double first = y(1);
  EXPECT_EQ(kvtest::allocations_during([&] {
              for (int k = 0; k < 50; ++k) polyhedra::loadparameters2takefit(p, m, y, mask);
            }),
            0);
  EXPECT_EQ(y(1), first);
  // A resized cage is scored from its new mesh, as the literal path does.
  const double r = p.expaction_factor;
  polyhedra::resize_polyhedra(p, r * 1.1);
  polyhedra::loadparameters2takefit(p, m, y, mask);
  const Points fast = snapshot(p);
  const double fast_y = y(1);
  // Puts back the ends from before the resize while the mesh keeps its new size. The comparisons
  // below therefore also require that resizing leaves the fixed ends alone.
  restore(p, start);
  ref_move(p, m, false);
  EXPECT_EQ(fast_y, ref_value(p, mask, false));
  EXPECT_TRUE(fast == snapshot(p));
  // The mesh has to be resized back separately, since restore covers only the edge ring.
  polyhedra::resize_polyhedra(p, r);
  restore(p, start);
}

// Ideal lengths set by hand from the fixed ends: two linkers 3 A too long
// and 4 A too short give sqrt(9 + 16) = 5.
TEST(EdgeFitObjective, ValuesFromHandSetIdealLengths) {
  tpolyhedra& p = cage(0);
  const Points start = snapshot(p);
  std::vector<float> saved;
  int32_t k = 0;
  p.list_linker.for_each([&](tstructure_linker& l) {
    saved.push_back(l.ideal_length);
    Vec3 p0{}, p1{};
    polyhedra::getposstruturesedge(p, l.edge_prev, l.res_prev, polyhedra::tstrandend::last, p0, true);
    polyhedra::getposstruturesedge(p, l.edge_next, l.res_next, polyhedra::tstrandend::first, p1, true);
    const float d = math::calculedistance3dr4(p0, p1);
    ++k;
    // k is already 1 at the first linker. The second gets an ideal 3 below its measured length and
    // the fifth one 4 above; the others have zero error.
    l.ideal_length = k == 2 ? d - 3.0f : k == 5 ? d + 4.0f : d;
  });
  kit::MatrixR8 zero;
  zero.allocate(6, 4);
  kit::MatrixL all, none;
  all.allocate(6, 4);
  none.allocate(6, 4);
  for (int32_t r = 1; r <= 6; ++r)
    for (int32_t c = 1; c <= 4; ++c) all(r, c) = true;
  kit::ArrayR8 y3;
  y3.allocate(3);
  polyhedra::loadparametersbestedgefit(p, zero, y3, all, 1);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_NEAR(y3(i), 5.0, 1e-5);
  // With zero angles and shifts the trial puts the current ends on the fixed ones, so it must give
  // the same 5 as the fixed ends did.
  polyhedra::loadparameters2takefit(p, zero, y3, all);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_NEAR(y3(i), 5.0, 1e-5);
  polyhedra::loadparameters2takefit(p, zero, y3, none);
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(y3(i), 0.0);
  kit::ArrayR8 y0;
  y0.allocate(0);
  polyhedra::loadparameters2takefit(p, zero, y0, all);  // nothing to write into
  // A linker whose two edges are masked out keeps zeros.
  const tstructure_linker* l2 = p.list_linker.find(2);
  kit::ArrayL edge_mask;
  edge_mask.allocate(6);
  // Only a linker with both edges switched off is skipped, so both edges of linker 2 are cleared
  // here. Linkers that touch just one of them are still measured.
  for (int32_t e = 1; e <= 6; ++e) edge_mask(e) = e != l2->edge_prev && e != l2->edge_next;
  kit::ArrayR4 len, ideal, diff;
  polyhedra::calculelensalllinkersatomsbyedge(p, len, &ideal, &edge_mask, &diff, true);
  EXPECT_EQ(len(2), 0.0f);
  EXPECT_EQ(ideal(2), 0.0f);
  EXPECT_EQ(diff(2), 0.0f);
  EXPECT_NE(len(1) + len(3), 0.0f);
  // k was a 1-based count above; from here it is a 0-based index into saved.
  k = 0;
  p.list_linker.for_each([&](tstructure_linker& l) { l.ideal_length = saved[k++]; });
  restore(p, start);
}

TEST(EdgeFitMoves, TrialsRepeatCommitsAccumulateAndZeroShiftIsNone) {
  tpolyhedra& p = cage(0);
  const Points start = snapshot(p);
  std::mt19937 g(3u);
  kit::MatrixR8 m;
  kit::MatrixL mask;
  random_trial(g, 6, m, mask);
  m(1, 4) = 0.0;
  m(2, 4) = -0.0;
  kit::ArrayR8 y;
  y.allocate(1);
  polyhedra::loadparameters2takefit(p, m, y, mask);
  const Points once = snapshot(p);
  polyhedra::loadparameters2takefit(p, m, y, mask);
  EXPECT_TRUE(once == snapshot(p)) << "a trial starts from the fixed ends every time";
  for (size_t e = 0; e < once.ends.size(); ++e)
    for (int k = 4; k < 8; ++k) EXPECT_EQ(once.ends[e][k], start.ends[e][k]) << "fixed ends untouched";
  polyhedra::loadparametersbestedgefit(p, m, y, mask, 0);
  const Points c1 = snapshot(p);
  polyhedra::loadparametersbestedgefit(p, m, y, mask, 0);
  const Points c2 = snapshot(p);
  // Returns to the state after one commit, so that the direct placement below must reproduce the
  // second commit exactly.
  restore(p, c1);
  kit::MatrixR4 m4;
  m4.allocate(6, 4);
  for (int32_t r = 1; r <= 6; ++r)
    for (int32_t c = 1; c <= 4; ++c) m4(r, c) = float(m(r, c));
  polyhedra::rotateexpandfixendposbyedge(p, m4);
  EXPECT_TRUE(c2 == snapshot(p)) << "the second commit moves the committed ends again";
  EXPECT_NE(c1.ends[2][4], c2.ends[2][4]);
  // Rows 1 and 2 carry 0.0 and -0.0, and both must record a zero shift.
  for (int32_t e : {1, 2}) EXPECT_EQ(p.list_structures_edge.find(e)->cm_shifted, (Vec3{0, 0, 0}));
  // The recorded shift is the componentwise rule on the edge's vertices.
  const tstructure_edge* e3 = p.list_structures_edge.find(3);
  Vec3d v1{}, v2{};
  double len = 0;
  cshape::get_info_edge(p.o_shape, 3, v1, v2, len);
  const Vec3d sh = polyhedra::edgeshift(v1, v2, p.expaction_factor, float(m(3, 4)));
  EXPECT_EQ(e3->cm_shifted, (Vec3{float(sh[0]), float(sh[1]), float(sh[2])}));
  restore(p, start);
}

TEST(EdgeFitMoves, ShiftIsComponentwise) {
  // m0_k and u_k have the same sign, so with a positive big_e each nonzero component of the shift
  // takes the sign of s. In the first case the midpoint goes from x = -2 to 0, towards the origin;
  // in the second it goes from 3 to 3.75.
  struct Case {
    Vec3d e1, e2;
    double big_e;
    float s;
    Vec3d want;
  };
  // m0 = (-2, 0, 0), u = (-1, 0, 0): each component s m0_k u_k / E.
  const Case cases[] = {{{-2, 1, 0}, {-2, -1, 0}, 1.0, 1.0f, {2, 0, 0}},
                        {{3, 0, 1}, {3, 0, -1}, 2.0, 0.5f, {0.75, 0, 0}},
                        {{3, 0, 1}, {3, 0, -1}, 2.0, 0.0f, {0, 0, 0}}};
  for (const Case& c : cases) {
    const Vec3d got = polyhedra::edgeshift(c.e1, c.e2, c.big_e, c.s);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], c.want[i], 1e-12) << i;
  }
}

TEST(EdgeFitFaults, ShapeOfTheMatrixAndEmptyRings) {
  // The tetrahedron has 6 edges, one row each.
  auto frame4 = [](int rows) {
    // The expected text is matched as a line, so its uneven spacing matters. Only the row count
    // varies.
    return asmtest::code4(
        "Number of parameter in file parm_modelage.in.  Plese check number of DNA ds sequence (file: configure.dat) "
        "and parameters to  minimize (file: parm_modelage.in), check also the  'automatic' flag. n_parameters: " +
        std::to_string(rows) + ", the tetrahedron cage's edges: 6.");
  };
  const std::string columns = asmtest::code4(
      "Number of columns in file parm_modelage.in is below 4.  Please check 'n_dimensions:' (file: "
      "parm_modelage.in). ");
  struct Case {
    const char* what;
    int32_t rows, cols;
    int entry;  // 0 trial, 1 best (mode 0), 2 placement with linkers
    int status;
    std::string line;
  };
  // The trial needs exactly one row per edge, while the commit and the placement accept a spare
  // row and reject a missing one. Fewer than four columns stops all three.
  const Case cases[] = {
      {"one row too many at the trial", 7, 4, 0, 1, frame4(7)},
      {"one row too few at the trial", 5, 4, 0, 1, frame4(5)},
      {"one row too few at the commit", 5, 4, 1, 1, frame4(5)},
      {"three columns at the trial", 6, 3, 0, 1, columns},
      {"three columns at the commit", 6, 3, 1, 1, columns},
      {"one row too many at the commit", 7, 4, 1, 0, ""},
      {"one row too few at the placement", 5, 4, 2, 2, ""},
      {"three columns at the placement", 6, 3, 2, 2, ""},
      {"one row too many at the placement", 7, 4, 2, 0, ""},
  };
  for (const Case& c : cases) {
    // The faults end the process, so each case runs in a child and is judged by its exit status
    // and output.
    const auto r = kvtest::run_child([&] {
      tpolyhedra& p = cage(0);
      const Points before = snapshot(p);
      kit::MatrixR8 m;
      kit::MatrixL mask;
      m.allocate(c.rows, c.cols);
      mask.allocate(c.rows, c.cols);
      kit::ArrayR8 y;
      y.allocate(1);
      if (c.entry == 0) polyhedra::loadparameters2takefit(p, m, y, mask, true);
      if (c.entry == 1) polyhedra::loadparametersbestedgefit(p, m, y, mask, 0, true);
      if (c.entry == 2) polyhedra::rotateexpandresbyedge(p, [&] {
        kit::MatrixR4 f;
        f.allocate(c.rows, c.cols);
        return f;
      }());
      // Reached only when the call returns. Status 9 differs from every expected one and reports
      // that a zero move changed the cage; the commit entry is exempt because it records its move.
      if (!(snapshot(p) == before) && c.entry != 1) std::_Exit(9);
    });
    EXPECT_EQ(r.status, c.status) << c.what << "\n" << r.out << r.err;
    if (c.status == 1) {
      EXPECT_TRUE(asmtest::has_line(r.out, c.line)) << c.what << "\n" << r.out;
      EXPECT_EQ(r.err, asmtest::kBadVariableStop) << c.what;
      // The stop has to come before any value is reported.
      EXPECT_EQ(r.out.find("yfit"), std::string::npos) << c.what << ": nothing printed";
    }
  }
  // A bare cage record: both rings empty.
  const auto r = kvtest::run_child([] {
    tpolyhedra p;
    asmtest::make_cage(p, 0, 50.0, 2);
    kit::MatrixR8 m;
    kit::MatrixL mask;
    m.allocate(6, 4);
    mask.allocate(6, 4);
    kit::ArrayR8 y;
    y.allocate(1);
    // A nonzero start value, so the zero expected in the printed line must have been written by
    // the call and cannot be left over.
    y(1) = 7.0;
    polyhedra::loadparametersbestedgefit(p, m, y, mask, 1);
    y(1) = 7.0;
    polyhedra::loadparameters2takefit(p, m, y, mask, false);
  });
  // Empty rings are reported but do not stop the program: both calls return and the child ends
  // normally.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(asmtest::has_line(r.out, " *** ERROR: there isn't list of:  edges (loadFixEndPosByEdge).")) << r.out;
  EXPECT_TRUE(asmtest::has_line(r.out, " *** ERROR: there isn't list of:  edges (rotateExpandEndPosByEdge)")) << r.out;
  EXPECT_TRUE(asmtest::has_line(r.out, " ERROR: there isn't list of the linkers (calculeLensAllLinkersAtomsByEdge)"));
  EXPECT_NE(r.out.find("LOAD yfit---------"), std::string::npos);
  EXPECT_NE(r.out.find("LOAD yfit---------   0.0000000000000000     "), std::string::npos) << r.out;
}

}  // namespace
