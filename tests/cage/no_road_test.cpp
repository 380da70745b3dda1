// Members that no road of the program reaches: the ball and keyed stacks of
// the cage record, the end-point lookup with its messages, the releases, the
// point-table and point turns, the three-atom angle and the duplex measures.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "cage/moves.hpp"
#include "cage/residue_geometry.hpp"
#include "cage/tdna.hpp"
#include "cage/tpolyhedra.hpp"
#include "model_fixture.hpp"
#include "support/subprocess.hpp"

namespace {

using namespace polyhedra;
using P3 = std::array<double, 3>;

// Right-handed turn of p by t about the unit axis u (Rodrigues, double).
P3 turned(const P3& p, const P3& u, double t) {
  // The axis must have length 1, since nothing here normalizes it. Working in double keeps the
  // expected values independent of the float code under test.
  const double c = std::cos(t), s = std::sin(t);
  const double dot = u[0] * p[0] + u[1] * p[1] + u[2] * p[2];
  // This is u x p in that order; p x u would turn the other way. For u = z and p = x it gives +y.
  const P3 cr{u[1] * p[2] - u[2] * p[1], u[2] * p[0] - u[0] * p[2], u[0] * p[1] - u[1] * p[0]};
  P3 r{};
  for (int k = 0; k < 3; ++k) r[k] = p[k] * c + cr[k] * s + u[k] * dot * (1 - c);
  return r;
}

// The lambdas in the table capture nothing, so each case builds its own records and no case
// depends on the order. Calls expected to stop the program or print a message go through
// run_child, which hands back their status and output.
TEST(NoRoadMembers, Table) {
  struct Case {
    const char* what;
    std::function<void()> check;
  };
  const std::vector<Case> cases = {
      {"end points get keys 1, 2, 3, newest first; lookups take the key",
       [] {
         tpolyhedra r;
         int32_t key = -1;
         // Each x is also the z of its direction, so a lookup that returned another entry would
         // show: key 2 must give (20, 0, 0) and (0, 0, 20).
         for (double x : {10.0, 20.0, 30.0}) insert_info_structure(r, {x, 0, 0}, {0, 0, x}, &key);
         EXPECT_EQ(key, 3);
         EXPECT_EQ(r.list_ver_pos_extr_dna.head.next->iindex, 3);
         // The head is a sentinel without an entry of its own, so head.next is the newest entry
         // and two links further stands key 1.
         EXPECT_EQ(r.list_ver_pos_extr_dna.head.next->next->next->iindex, 1);
         P3 o{-1, -1, -1}, v{-1, -1, -1};
         get_position_list_structures(r.list_ver_pos_extr_dna, 2, o, &v);
         EXPECT_EQ(o, (P3{20, 0, 0}));
         EXPECT_EQ(v, (P3{0, 0, 20}));
         // Only keys 1 to 3 exist. The -1 values surviving the lookup show that an unknown key
         // leaves both outputs untouched.
         P3 o4{-1, -1, -1}, v4{-1, -1, -1};
         get_position_list_structures(r.list_ver_pos_extr_dna, 4, o4, &v4);
         EXPECT_EQ(o4, (P3{-1, -1, -1}));
         EXPECT_EQ(v4, (P3{-1, -1, -1}));
         kit::MatrixR8 no, nv;
         no.allocate(1, 3);
         nv.allocate(1, 3);
         no(1, 1) = 7;
         nv(1, 3) = 1;
         change_info_structure(r.list_ver_pos_extr_dna, 2, no, nv);
         get_position_list_structures(r.list_ver_pos_extr_dna, 2, o, &v);
         EXPECT_EQ(o, (P3{7, 0, 0}));
         EXPECT_EQ(v, (P3{0, 0, 1}));
         // The release is followed by the allocation before the record is used again; the next
         // insert must then start from key 1, not 4.
         destroystructurespolyhedra(r);
         allocatestructurespolyhedra(r);
         insert_info_structure(r, {1, 1, 1}, {0, 0, 1}, &key);
         EXPECT_EQ(key, 1) << "keys start again after the lists are re-made";
       }},
      {"balls come out newest first",
       [] {
         tpolyhedra r;
         // Starting at 5 with an empty list shows that the total is moved by the number of balls,
         // 5 + 3 = 8 and back to 5, not set from the list's length.
         r.total_balls = 5;
         insert_position_balls(r, {1, 1, 1});
         insert_position_balls(r, {2, 2, 2});
         insert_position_balls(r, {3, 3, 3});
         EXPECT_EQ(r.total_balls, 8);
         kit::MatrixR8 m;
         // There is one row more than there are balls, so the 99 in row 4 shows that only the rows
         // with a ball are written.
         m.allocate(4, 3);
         m(4, 1) = 99;
         getdelete_position_ball(r, m);
         // Row 1 holds the last ball inserted, 4 - 1 = 3, and row 3 the first, 4 - 3 = 1.
         for (int row = 1; row <= 3; ++row)
           for (int c = 1; c <= 3; ++c) EXPECT_EQ(m(row, c), 4 - row) << row;
         EXPECT_EQ(m(4, 1), 99);
         EXPECT_TRUE(r.list_balls.empty());
         EXPECT_EQ(r.total_balls, 5);
         getdelete_position_ball(r, m);
         EXPECT_EQ(r.total_balls, 5) << "an empty list changes nothing";
       }},
      {"keyed positions and an edge ring released whatever its numbers",
       [] {
         tpolyhedra r;
         int32_t key = 0;
         insert_position_list_index(r.list_linkers_pos, &key, {1, 2, 3});
         insert_position_list_index(r.list_linkers_pos, &key, {4, 5, 6});
         change_position_ball(r.list_linkers_pos, {7, 8, 9}, 1);
         P3 p{0, 0, 0};
         get_position_list_index(r.list_linkers_pos, p, 1);
         EXPECT_EQ(p, (P3{7, 8, 9}));
         // Key 3 was not handed out, so p keeps what the lookup of key 1 left in it.
         get_position_list_index(r.list_linkers_pos, p, 3);
         EXPECT_EQ(p, (P3{7, 8, 9}));
         // The keys have a gap: a release that counted from 1 up to the size, 3, would miss key 5.
         for (int32_t k : {1, 2, 5}) r.list_structures_edge.insert(k);
         destroystructures2edge(r.list_structures_edge);
         EXPECT_EQ(r.list_structures_edge.size(), 0);
         EXPECT_EQ(r.list_structures_edge.head.next, nullptr);
       }},
      {"end-point lookup messages",
       [] {
         tpolyhedra r;
         P3 o{5, 5, 5}, v{6, 6, 6};
         const auto empty = kvtest::run_child([&] { get_points_endedge(r.list_ver_pos_extr_dna, 1, o, v); });
         EXPECT_EQ(empty.out, " ERROR: there isn't list of the edge (get_points_endedge)\n");
         int32_t key = 0;
         insert_info_structure(r, {1, 0, 0}, {0, 1, 0}, &key);
         const auto unknown = kvtest::run_child([&] { get_points_endedge(r.list_ver_pos_extr_dna, 9, o, v); });
         EXPECT_EQ(unknown.out, " ERROR: there isn't this edge in list of the edge (get_info_edge)\n");
         // An unknown edge is only reported: the child still ends with status 0.
         EXPECT_EQ(unknown.status, 0);
         get_points_endedge(r.list_ver_pos_extr_dna, 1, o, v);
         EXPECT_EQ(o, (P3{1, 0, 0}));
         EXPECT_EQ(v, (P3{0, 1, 0}));
       }},
      {"rot3d_3x turns about the frame's axes and keeps the centre",
       [] {
         struct Axes {
           Vec3R4 versor;
           P3 axis[3];
         };
         // Each set gives the frame's versor and the axis that each of the three angles turns
         // about. The third axis is the second crossed with the first: x cross z = -y, and -z
         // cross y = x.
         const Axes sets[] = {{{0, 0, 1}, {{0, 0, 1}, {1, 0, 0}, {0, -1, 0}}},
                              {{0, 1, 0}, {{0, 1, 0}, {0, 0, -1}, {1, 0, 0}}}};
         const P3 c{5, -2, 1};
         // The four offsets sum to zero, so c is the centre of both tables together but not of
         // either alone; t1's own centre lies off it by (0.5, 1, 0). Turning each table about its
         // own centre would fail.
         const P3 pts[4] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}, {-1, -2, -3}};
         for (const auto& s : sets) {
           for (int k = 0; k < 3; ++k) {
             kit::MatrixR8 t1, t2;
             t1.allocate(2, 3);
             t2.allocate(2, 3);
             for (int i = 0; i < 2; ++i)
               for (int d = 0; d < 3; ++d) {
                 t1(i + 1, d + 1) = c[d] + pts[i][d];
                 t2(i + 1, d + 1) = c[d] + pts[i + 2][d];
               }
             std::array<double, 3> ang{0, 0, 0};
             // Only one angle is non-zero at a time, so the expected point needs a single turn and
             // the order of the three does not enter.
             ang[k] = 0.3;
             rot3d_3x(t1, s.versor, ang, &t2);
             for (int i = 0; i < 4; ++i) {
               const P3 w = turned(pts[i], s.axis[k], 0.3);
               for (int d = 0; d < 3; ++d) {
                 // Points 0 and 1 are rows 1 and 2 of t1; points 2 and 3 are rows 1 and 2 of t2,
                 // hence i - 1.
                 const double got = i < 2 ? t1(i + 1, d + 1) : t2(i - 1, d + 1);
                 EXPECT_NEAR(got, c[d] + w[d], 1e-5) << "angle " << k + 1 << " point " << i;
               }
             }
           }
         }
       }},
      {"rot3d_2_z leaves further columns; zero rows turn nothing",
       [] {
         kit::MatrixR8 t;
         t.allocate(1, 4);
         t(1, 1) = 1;
         t(1, 4) = 42;
         // A quarter turn takes (1, 0) to (0, 1). A lone point is its own centre, so its moving
         // shows that this turn is about the origin, unlike rot3d_3x.
         rot3d_2_z(t, {0, 0, 1}, {1.5707963267948966, 0, 0});
         EXPECT_NEAR(t(1, 1), 0, 1e-6);
         EXPECT_NEAR(t(1, 2), 1, 1e-6);
         EXPECT_EQ(t(1, 4), 42);
         kit::MatrixR8 none;
         none.allocate(0, 3);
         rot3d_3x(none, {0, 0, 1}, {1, 1, 1});
         rot3d_2_z(none, {0, 0, 1}, {1, 1, 1});
         kit::MatrixR8 four;
         four.allocate(1, 4);
         EXPECT_EQ(kvtest::run_child([&] { rot3d_3x(four, {0, 0, 1}, {0, 0, 0}); }).status, 2);
         kit::MatrixR8 two;
         two.allocate(1, 2);
         // rot3d_2_z takes four columns, as above, but stops on two; rot3d_3x stops on four
         // already.
         EXPECT_EQ(kvtest::run_child([&] { rot3d_2_z(two, {0, 0, 1}, {0, 0, 0}); }).status, 2);
       }},
      {"point turns",
       [] {
         Vec3R4 a{1, 0, 0}, b{1, 0, 0};
         rotaroundaxis(a, {0, 0, 1}, 0.5f);
         // Opposite axes must give the same turn here: both points end at (cos 0.5, sin 0.5, 0).
         rotaroundaxis(b, {0, 0, -1}, 0.5f);
         for (int k = 0; k < 3; ++k) EXPECT_NEAR(a[k], b[k], 1e-6f);
         EXPECT_NEAR(a[0], std::cos(0.5), 1e-6);
         EXPECT_NEAR(a[1], std::sin(0.5), 1e-6);
         const double r14 = std::sqrt(14.0);
         Vec3R4 p{2, 0, 0}, q{0, 0, -2};
         // The direction (1, 2, 3) is not of unit length, yet the point keeps its length 2: its x
         // becomes 2 / sqrt(14), about 0.535.
         rot2versor(p, {1, 2, 3});
         rot2versor(q, {1, 2, 3});
         for (int k = 0; k < 3; ++k) {
           EXPECT_NEAR(p[k], 2 * (k + 1) / r14, 1e-5);
           EXPECT_NEAR(q[k], -2 * (k + 1) / r14, 1e-5);
         }
         tlistresatom m;
         cagetest::make_model(m, {{{" P  ", {0, 0, 0}}}, {{" P  ", {1, 0, 0}}}, {{" P  ", {2, 0, 0}}}});
         // The angle is taken at the second atom. Residues 1 and 3 lie on opposite sides of
         // residue 2, giving pi; with residue 1 at both ends the arms coincide, giving 0.
         EXPECT_EQ(calculeangle3atoms(m, 1, " P  ", 2, " P  ", 3, " P  "), 3.14159274f);
         EXPECT_EQ(calculeangle3atoms(m, 1, " P  ", 2, " P  ", 1, " P  "), 0.0f);
         Vec3R4 v{};
         EXPECT_EQ(kvtest::run_child([&] { findversorres(m, 1, " P  ", 2, " P  ", "C ", v); }).status, 2);
       }},
      {"duplex measures",
       [] {
         tdna one;
         one.bp = 1;
         one.abase.allocate(1, 3);
         one.bbase.allocate(1, 3);
         one.abase(1, 1) = 1;
         one.bbase(1, 1) = 3;
         double d = 0;
         verify_radius_dna(one, d);
         // The bases of this only pair are 2 apart, but a single pair yields 1.0e9 and not that
         // distance.
         EXPECT_EQ(d, 1.0e9);
         // One pair gives the centre (1 + 3) / 2 = 2, but no second midpoint to draw a direction
         // from, so the versor is zero.
         find_cm_versor_dna(one, 1);
         EXPECT_EQ(one.cm, (std::array<float, 3>{2, 0, 0}));
         EXPECT_EQ(one.versor, (std::array<float, 3>{0, 0, 0}));
         EXPECT_EQ(kvtest::run_child([&] { find_cm_versor_dna(one); }).status, 2) << "bp / 2 = 0 pairs";
         // Asking for more pairs than the duplex has, 2 against 1, stops too.
         EXPECT_EQ(kvtest::run_child([&] { find_cm_versor_dna(one, 2); }).status, 2);
         tdna two;
         two.bp = 4;
         two.abase.allocate(4, 3);
         two.bbase.allocate(4, 3);
         for (int i = 1; i <= 4; ++i) {
           two.abase(i, 3) = 3.0 * i;
           two.bbase(i, 1) = 2.0;
           two.bbase(i, 3) = 3.0 * i;
         }
         // The default takes bp / 2 = 2 pairs, so the centre's z is (3 + 6) / 2 = 4.5; all four
         // pairs would give 7.5.
         find_cm_versor_dna(two);  // pairs 1 and 2: midpoints (1,0,3) and (1,0,6)
         EXPECT_EQ(two.cm, (std::array<float, 3>{1, 0, 4.5f}));
         EXPECT_EQ(two.versor, (std::array<float, 3>{0, 0, 1}));
         verify_radius_dna(two, d);
         EXPECT_EQ(d, 2.0) << "the pair distance of pair 1";
       }},
  };
  // The checks are EXPECTs, which do not end the test, so a failing case does not hide the later
  // ones; the trace adds its description to the failure.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.check();
  }
}

}  // namespace
