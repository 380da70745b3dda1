// The bead position lists: the universe stack and its buffer, the model list
// with its hand-over into the position table, the turn threshold and the
// per-group shuffle.
#include <array>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "model/positionlists.hpp"
#include "model/positions.hpp"

namespace {

using cmodelage2::Position;
using cmodelage2::tmodel;
using cmodelage2::tstructpositions;

// Lists the points from head.next onwards, so the top of the stack comes first and the head's own
// coordinates are left out.
std::vector<Position> points(const tstructpositions& head) {
  std::vector<Position> out;
  for (const tstructpositions* p = head.next; p != nullptr; p = p->next) out.push_back({p->x, p->y, p->z});
  return out;
}

// Takes as many rows as the table has, so comparing the result also checks the row count that a
// hand-over gave the table. The fourth column is the bead's ratio.
std::vector<std::array<double, 4>> rows(const kit::MatrixR8& t) {
  std::vector<std::array<double, 4>> out;
  for (int32_t i = 1; i <= t.rows(); ++i) out.push_back({t(i, 1), t(i, 2), t(i, 3), t(i, 4)});
  return out;
}

const Position A{1, 0, 0}, B{2, 0, 0}, C{3, 0, 0}, D{4, 0, 0}, N{9, 9, 9};

TEST(Universe, PushPopAndBufferKeepStackOrder) {
  tmodel m;
  cmodelage2::inituniverse(m);
  ASSERT_NE(m.universe, nullptr);
  tstructpositions& u = *m.universe;

  // Values that no push below uses, with the flag set to true, so that an empty pop must clear the
  // flag itself and any write to the other two outputs shows.
  Position out{7, 7, 7};
  double radius = 5.0;
  bool flag = true;
  cmodelage2::poppositionuniverse(u, out, radius, flag);
  EXPECT_FALSE(flag);
  EXPECT_EQ(out, (Position{7, 7, 7})) << "an empty pop leaves its outputs";
  EXPECT_EQ(radius, 5.0);

  // The universe D, C, B, A (A pushed last is first); A, B, C popped into a
  // buffer and moved back stand again in front of D.
  for (const Position& p : {D, C, B, A}) cmodelage2::pushpositionuniverse(u, p, 0.5);
  // Popping yields A, B, C, and pushing them here stores them as C, B, A. Moving the buffer back
  // reverses them once more, which restores the original order.
  tstructpositions buffer;
  for (int k = 0; k < 3; ++k) {
    cmodelage2::poppositionuniverse(u, out, radius, flag);
    ASSERT_TRUE(flag);
    EXPECT_EQ(radius, 0.5);
    cmodelage2::pushpositionuniverse(buffer, out, radius);
  }
  EXPECT_EQ(points(u), (std::vector<Position>{D}));
  cmodelage2::popbufferpushuniverse(buffer, u);
  EXPECT_EQ(points(u), (std::vector<Position>{A, B, C, D}));
  EXPECT_EQ(buffer.next, nullptr);

  // The list is read through m.universe from here on, not through u, because a new universe may
  // replace the node that u refers to.
  cmodelage2::inituniverse(m);
  EXPECT_EQ(m.universe->next, nullptr) << "a new universe releases the old points";
  EXPECT_EQ(m.cont_universe_balls, 0);
}

TEST(Universe, PositionalPushLinksAfterTheCountedNode) {
  struct Case {
    const char* name;
    std::vector<Position> list;
    int32_t nplaces;
    std::vector<Position> expected;
  };
  // nplaces counts the nodes to step over beyond the first: 0 links N behind A, 1 behind B. A
  // count past the end stops at the last node, an empty list takes N as its only node, and a
  // negative count puts N in front.
  const std::vector<Case> cases = {
      {"0: after the first", {A, B}, 0, {A, N, B}},
      {"1: after the second", {A, B, C}, 1, {A, B, N, C}},
      {"5: after the last", {A, B}, 5, {A, B, N}},
      {"empty list", {}, 3, {N}},
      {"negative: first", {A, B}, -1, {N, A, B}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tstructpositions head;
    // Each push goes to the front, so the points are pushed last to first to make the list read as
    // c.list does.
    for (auto it = c.list.rbegin(); it != c.list.rend(); ++it) cmodelage2::pushpositionuniverse(head, *it, 0.0);
    cmodelage2::pushpositionuniverse(head, N, 0.0, c.nplaces);
    EXPECT_EQ(points(head), c.expected);
    // h is a copy of head.next, so releasing the nodes through it leaves head still pointing at
    // them; head.next is therefore cleared by hand.
    tstructpositions* h = head.next;
    cmodelage2::deleteposlist(h);
    head.next = nullptr;
  }
}

TEST(ModelList, HandOverGivesPushOrderAndRecountsGroups) {
  tmodel m;
  cmodelage2::initlistmodelpos(m);
  cmodelage2::pushpositionmodel(m, {1, 2, 3}, 0.5, 1);
  cmodelage2::pushpositionmodel(m, {4, 5, 6}, 0.75, 1);
  cmodelage2::pushpositionmodel(m, {7, 8, 9}, 1.0, 2);
  EXPECT_EQ(m.cont_model_balls, 3);
  // Plain coordinate sums, neither weighted by the ratios nor divided by the count: 1 + 4 + 7 =
  // 12, 2 + 5 + 8 = 15, 3 + 6 + 9 = 18.
  EXPECT_EQ(m.cm, (std::array<double, 3>{12, 15, 18}));

  kit::MatrixR8 groups;
  groups.allocate(3, 3);
  for (int32_t r = 1; r <= 3; ++r) groups(r, 3) = 40.0;  // left from an older hand-over
  kit::MatrixR8 table;
  // Deliberately the wrong shape: the hand-over must replace it with one row per bead and four
  // columns.
  table.allocate(7, 2);
  cmodelage2::poprotatexyzpositionmodel(*m.list_model_positions, table, m.cont_model_balls, groups, {0, 0, 0});
  EXPECT_EQ(rows(table), (std::vector<std::array<double, 4>>{{1, 2, 3, 0.5}, {4, 5, 6, 0.75}, {7, 8, 9, 1.0}}));
  // Column 3 counts the beads pushed with that group number: two with 1, one with 2. The old 40.0
  // must be overwritten, not added to.
  EXPECT_EQ(groups(1, 3), 2.0);
  EXPECT_EQ(groups(2, 3), 1.0);
  EXPECT_EQ(groups(3, 3), 0.0) << "a group without beads is recounted to 0";
  EXPECT_EQ(m.list_model_positions->next, nullptr);

  // The same through the plain hand-over.
  cmodelage2::pushpositionmodel(m, {1, 1, 1}, 2.0, 3);
  // The count is that of the beads now in the list, one, and the table shrinks from three rows to
  // one. Group 1 drops from 2 to 0 because the recount covers this hand-over alone.
  cmodelage2::poppositionmodel(*m.list_model_positions, table, 1, groups);
  EXPECT_EQ(rows(table), (std::vector<std::array<double, 4>>{{1, 1, 1, 2.0}}));
  EXPECT_EQ(groups(1, 3), 0.0);
  EXPECT_EQ(groups(3, 3), 1.0);
}

TEST(ModelList, TurnsOnlyFromTheSinglePrecisionThreshold) {
  struct Case {
    const char* name;
    std::array<double, 3> angles;
    bool turns;
  };
  // The single-precision 0.001 is 0.0010000000474974513 as a double, slightly above the double
  // 0.001. An angle equal to it already turns, one just below does not, and the size of the angle
  // counts, not its sign.
  const std::vector<Case> cases = {
      {"all below", {0.0009, -0.0009, 0.0009}, false},
      {"double 0.001 is below the single value", {0, 0, 0.001}, false},
      {"single 0.001", {0, 0, 0.0010000000474974513}, true},
      {"0.002", {0, 0, 0.002}, true},
      {"negative", {-0.002, 0, 0}, true},
  };
  // No coordinate is 0, so a turn about any one axis changes two of them, and all three are exact
  // in binary.
  const Position bead{1.25, 2.5, 3.75};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tmodel m;
    cmodelage2::initlistmodelpos(m);
    cmodelage2::pushpositionmodel(m, bead, 0.3, 1);
    kit::MatrixR8 groups, table;
    groups.allocate(1, 3);
    cmodelage2::poprotatexyzpositionmodel(*m.list_model_positions, table, 1, groups, c.angles);
    // Compared exactly: below the threshold the coordinates must come through bit for bit, not
    // merely close.
    const bool same = table(1, 1) == bead[0] && table(1, 2) == bead[1] && table(1, 3) == bead[2];
    EXPECT_EQ(!same, c.turns);
    EXPECT_EQ(table(1, 4), 0.3) << "the ratio never turns";
    // A turn keeps the distance from the origin.
    EXPECT_NEAR(std::hypot(table(1, 1), table(1, 2), table(1, 3)), std::hypot(bead[0], bead[1], bead[2]), 1e-12);
  }
}

TEST(ModelList, TurnsAboutXThenYThenZRightHanded) {
  struct Case {
    std::array<double, 3> angles;
    Position in, out;
  };
  // A quarter turn, pi / 2.
  const double q = std::acos(0.0);
  // The last case fixes the order of the axes: with y first, (0, 1, 0) would stay on the y axis
  // and then turn about x to (0, 0, 1), not (1, 0, 0).
  const std::vector<Case> cases = {
      {{q, 0, 0}, {0, 1, 0}, {0, 0, 1}},
      {{0, q, 0}, {0, 0, 1}, {1, 0, 0}},
      {{0, 0, q}, {1, 0, 0}, {0, 1, 0}},
      // x first: (0, 1, 0) -> (0, 0, 1), then y: -> (1, 0, 0).
      {{q, q, 0}, {0, 1, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    tmodel m;
    cmodelage2::initlistmodelpos(m);
    cmodelage2::pushpositionmodel(m, c.in, 1.0, 1);
    kit::MatrixR8 groups, table;
    groups.allocate(1, 3);
    cmodelage2::poprotatexyzpositionmodel(*m.list_model_positions, table, 1, groups, c.angles);
    for (int32_t k = 1; k <= 3; ++k) EXPECT_NEAR(table(1, k), c.out[static_cast<size_t>(k - 1)], 1e-7);
  }
}

TEST(Shuffle, EachBlockShuffledInPlaceWithOneDrawPerRow) {
  kit::MatrixR8 groups;
  // Column 3 holds the block lengths, so group 1 owns rows 1 to 3 and group 3 rows 4 and 5. The
  // empty group 2 takes no rows and must use no draw.
  groups.allocate(3, 3);
  groups(1, 3) = 3;
  groups(2, 3) = 0;
  groups(3, 3) = 2;
  kit::MatrixR8 table;
  table.allocate(5, 4);
  for (int32_t i = 1; i <= 5; ++i)
    for (int32_t c = 1; c <= 4; ++c) table(i, c) = 10.0 * i + c;
  // Block 1 (a, b, c): 0.9 swaps 1 and 3, 0.1 swaps 2 and 1, 0.5 swaps 3 and
  // 2, giving (b, a, c); block 3 (d, e): 0.7 swaps 4 and 5, 0.2 swaps 5 and 4.
  std::vector<float> draws{0.9f, 0.1f, 0.5f, 0.7f, 0.2f};
  size_t used = 0;
  // The swaps fit a partner row of first + floor(r * n): 0.9 * 3 gives row 3, and in the last
  // block 0.7 * 2 gives 4 + 1 = 5. at() throws on a sixth draw, and the check of used catches too
  // few.
  cmodelage2::makerandonmtpos(table, groups, [&](float& r) { r = draws.at(used++); });
  EXPECT_EQ(used, 5u);
  EXPECT_EQ(rows(table), (std::vector<std::array<double, 4>>{
                             {21, 22, 23, 24}, {11, 12, 13, 14}, {31, 32, 33, 34}, {41, 42, 43, 44}, {51, 52, 53, 54}}));
}

TEST(DenseDistribution, AccessorsReturnTheModelSettings) {
  tmodel m;
  m.balls_density = 0.25;
  m.elect_density_extern = 3.0;
  cmodelage2::tshape s;
  s.expansion_factor = 42.0;
  // A local shape linked in by hand as the first of the list, the one whose expansion factor is
  // returned in d.
  m.shapes.next = &s;
  double n = 0, d = 0, e = 0;
  cmodelage2::printdensedist(m, n, d, e);
  // Unlinked before the test ends: s is declared after m and so destroyed first, which would leave
  // m pointing at a dead object.
  m.shapes.next = nullptr;
  EXPECT_EQ(n, 0.25);
  EXPECT_EQ(d, 42.0);
  EXPECT_EQ(e, 3.0);

  tstructpositions head;
  // Starts at -1 so that the 0 for an empty list must come from the call; after three pushes the
  // count is 3, the head not included.
  int32_t count = -1;
  cmodelage2::printstack(head, count);
  EXPECT_EQ(count, 0);
  for (const Position& p : {A, B, C}) cmodelage2::pushpositionuniverse(head, p, 0.0);
  cmodelage2::printstack(head, count);
  EXPECT_EQ(count, 3);
  tstructpositions* h = head.next;
  cmodelage2::deleteposlist(h);
  head.next = nullptr;
}

}  // namespace
