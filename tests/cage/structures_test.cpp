// The lists of edge, face, segment and linker records under the cage record:
// ring order, lookups by number, bounded walks and the face's segment table.
#include "cage/structures.hpp"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "cage/tpolyhedra.hpp"

namespace {

using namespace polyhedra;

// Lists the edge numbers in the order for_each visits them, starting from the record inserted
// first; an empty ring gives an empty list.
std::vector<int32_t> edge_walk(const tring_structures_edge& ring) {
  std::vector<int32_t> keys;
  ring.for_each([&](const tstructure_edge& e) { keys.push_back(e.edge_iindex); });
  return keys;
}

TEST(CageLists, SortedCyclicRings) {
  struct Case {
    const char* what;
    std::vector<int32_t> inserted;
    // The ring is sorted by number but entered at the first insertion: 5, 2, 3, 7, 1 sorts to 1,
    // 2, 3, 5, 7, and entering at 5 gives 5, 7, 1, 2, 3.
    std::vector<int32_t> walk;  // from the record inserted first
  };
  const std::vector<Case> cases = {
      {"mixed keys", {5, 2, 3, 7, 1}, {5, 7, 1, 2, 3}},
      {"ascending", {1, 2, 3}, {1, 2, 3}},
      {"descending", {3, 2, 1}, {3, 1, 2}},
      {"one record", {4}, {4}},
      {"a repeated number goes after its first record", {2, 5, 2}, {2, 2, 5}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    tring_structures_edge edges;
    tring_structures_face faces;
    for (int32_t k : c.inserted) {
      edges.insert(k);
      faces.insert(k);
    }
    EXPECT_EQ(edge_walk(edges), c.walk);
    std::vector<int32_t> fkeys;
    faces.for_each([&](const tstructures_face& f) { fkeys.push_back(f.iindex); });
    EXPECT_EQ(fkeys, c.walk);
    // The head names the record inserted first, and prev mirrors next.
    EXPECT_EQ(edges.head.next->edge_iindex, c.inserted.front());
    // The head stands outside the ring, and both its links name the same record, so head.prev is
    // not the last record here.
    EXPECT_EQ(edges.head.prev, edges.head.next);
    const tstructure_edge* e = edges.head.next;
    // Taking exactly size() steps must lead back to the start; a ring that closed too early or too
    // late would end on another record.
    for (int32_t k = 0; k < edges.size(); ++k) {
      EXPECT_EQ(e->next->prev, e);
      e = e->next;
    }
    EXPECT_EQ(e, edges.head.next) << "the ring closes after every record";
  }

  tring_structures_edge one;
  tstructure_edge& only = one.insert(9);
  EXPECT_EQ(only.next, &only);
  EXPECT_EQ(only.prev, &only);
}

TEST(CageLists, LookupByNumberGivesTheFirstRecordOfTheWalk) {
  tring_structures_edge edges;
  tstructure_edge& first2 = edges.insert(2);
  edges.insert(5);
  // The repeated number is placed after first2, and a lookup walks from the first insertion, so
  // find(2) meets first2 before this one.
  tstructure_edge& second2 = edges.insert(2);
  EXPECT_NE(&first2, &second2);
  EXPECT_EQ(edges.find(2), &first2);
  EXPECT_EQ(edges.find(5)->edge_iindex, 5);
  EXPECT_EQ(edges.find(7), nullptr);
  edges.clear();
  EXPECT_TRUE(edges.empty());
  EXPECT_EQ(edges.find(2), nullptr);
  EXPECT_EQ(edge_walk(edges), std::vector<int32_t>{});

  // A walk never goes past the node count, even over a damaged link.
  tring_structures_edge broken;
  broken.insert(1);
  tstructure_edge& b = broken.insert(2);
  // The walk goes from 1 to 2 and then stays on 2, never returning to its start. Only the count of
  // two records ends it.
  b.next = &b;  // a loop that skips the first record
  EXPECT_EQ(edge_walk(broken).size(), 2u);
}

TEST(CageLists, LinkersKeepInsertionOrderAsRingOrChain) {
  tpolyhedra cage;
  for (int32_t k = 1; k <= 3; ++k) cage.list_linker.append(k, true);
  // Unlike the edge ring, the linker ring runs through its head, which carries number 0 and is no
  // linker; for_each leaves it out.
  EXPECT_EQ(cage.list_linker.head.iindex, 0);
  EXPECT_EQ(cage.list_linker.last()->next, &cage.list_linker.head) << "the atomistic ring closes at the head";
  EXPECT_EQ(cage.list_linker.find(2), cage.list_linker.head.next->next);

  // Moving the record keeps the ring closed at the new head.
  tpolyhedra moved = std::move(cage);
  // The head is stored inside the cage record, so its address changes with the move. The last
  // linker's link must be set anew, or it would still point into the old record.
  EXPECT_EQ(moved.list_linker.last()->next, &moved.list_linker.head);
  std::vector<int32_t> order;
  moved.list_linker.for_each([&](const tstructure_linker& l) { order.push_back(l.iindex); });
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2, 3}));

  tlist_linkers chain;
  chain.append(1, false);
  chain.append(2, false);
  // With false the last link stays null, so code that follows the links must know which of the two
  // forms it has.
  EXPECT_EQ(chain.last()->next, nullptr);
  order.clear();
  chain.for_each([&](const tstructure_linker& l) { order.push_back(l.iindex); });
  EXPECT_EQ(order, (std::vector<int32_t>{1, 2}));
}

TEST(CageLists, FaceSegmentTable) {
  tring_structures_face faces;
  tstructures_face& f = faces.insert(3);
  f.list_ribbons.append(4, 1, 1, 21);
  f.list_ribbons.append(1, 2, 22, 26);
  f.list_ribbons.append(9, 1, 27, 47);
  // The table gets its row count from n_ribbons, not from the length of the segment list, so the
  // two must be kept in step.
  f.n_ribbons = 3;
  kit::MatrixI4 t;
  getliststructuresfaceribbons(f, t);
  ASSERT_EQ(t.rows(), 3);
  ASSERT_EQ(t.cols(), 4);
  const int32_t want[3][4] = {{4, 1, 1, 21}, {1, 2, 22, 26}, {9, 1, 27, 47}};
  for (int r = 1; r <= 3; ++r)
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(t(r, c), want[r - 1][c - 1]) << r << "," << c;
  EXPECT_EQ(f.list_ribbons.head.prev->next, f.list_ribbons.head.next) << "segments form a ring";

  tstructures_face& empty = faces.insert(1);
  // Two segments are announced but none are in the list. The table still holds the three rows of
  // the other face, so it must be resized and zeroed, not just overwritten.
  empty.n_ribbons = 2;
  getliststructuresfaceribbons(empty, t);
  ASSERT_EQ(t.rows(), 2);
  for (int r = 1; r <= 2; ++r)
    for (int c = 1; c <= 4; ++c) EXPECT_EQ(t(r, c), 0);
}

}  // namespace
