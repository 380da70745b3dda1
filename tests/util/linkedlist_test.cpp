// The sorted ring list: key order, both-way links, updates, the code-5
// messages and reuse after destruction.
#include <gtest/gtest.h>

#include <vector>

#include "support/subprocess.hpp"
#include "util/linkedlist.hpp"

namespace {

using namespace genericfunctions;

// Exercises the key-sorted ring list: inserts in varied orders, lookups by key, copying out to an
// array, destruction and reuse. The list head stands outside the ring; its next points at the node
// with the lowest key and is null while the list is empty. Two helpers inspect a list, one through
// the array copy and one by walking the links. Cases that make the list print a message run in a
// child process, whose whole output is compared with the expected text.
std::vector<int32_t> values(const tlinkedlist& l) {
  kit::ArrayI4 a;
  linkedlist2arr(l, a);
  std::vector<int32_t> v;
  for (int i = 1; i <= a.length(); ++i) v.push_back(a(i));
  return v;
}

// Keys ascend along next until the ring closes, and prev mirrors next.
void expect_ring(const tlinkedlist& l, const std::vector<int32_t>& keys) {
  // The walk starts at the first node, not at the head, and must come back to that node: for keys
  // 3 and 5 it goes 3, 5, 3.
  const tlinkedlist* c = l.next;
  ASSERT_NE(c, nullptr);
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(c->iindex, keys[i]);
    // For the last node, next is the first one, so this also checks the backward link across the
    // ring's closing point.
    EXPECT_EQ(c->next->prev, c);
    c = c->next;
  }
  EXPECT_EQ(c, l.next) << "the ring closes after " << keys.size() << " nodes";
}

std::string frame5(const std::string& name) {
  const std::string r70 = kvtest::rule70();
  return r70 + "\n \n *** ERROR: variable definition. *** Name: " + name + "\n \n" + r70 + "\n";
}

TEST(LinkedList, KeyOrderAndUpdates) {
  const struct {
    std::vector<std::pair<int32_t, int32_t>> inserts;
    std::vector<int32_t> keys, values;
  } cases[] = {
      {{{1, 10}, {2, 20}, {3, 30}}, {1, 2, 3}, {10, 20, 30}},
      {{{5, 50}, {3, 30}}, {3, 5}, {30, 50}},
      {{{1, 10}, {3, 30}, {2, 20}}, {1, 2, 3}, {10, 20, 30}},
      {{{1, 10}, {2, 20}, {3, 30}, {2, 99}}, {1, 2, 3}, {10, 99, 30}},
      {{{4, 4}, {9, 9}, {1, 1}, {6, 6}, {-2, -2}}, {-2, 1, 4, 6, 9}, {-2, 1, 4, 6, 9}},
  };
  for (const auto& c : cases) {
    tlinkedlist l;
    initlinkedlist(l);
    // Inserting a key that is already present replaces its value and adds no node: the second
    // insert of key 2, with 99, leaves three nodes holding 10, 99, 30.
    for (const auto& [k, v] : c.inserts) insertvaluelinkedlist_i4(l, k, v);
    expect_ring(l, c.keys);
    EXPECT_EQ(sizelinkedlist(l), static_cast<int32_t>(c.keys.size()));
    EXPECT_EQ(values(l), c.values);
  }
}

TEST(LinkedList, OneNodeLinksToItself) {
  tlinkedlist l;
  initlinkedlist(l);
  insertvaluelinkedlist_r4(l, 7, 2.5f);
  ASSERT_NE(l.next, nullptr);
  EXPECT_EQ(l.next->next, l.next);
  EXPECT_EQ(l.next->prev, l.next);
  float v = 0.0f;
  getvaluelinkedlist_r4(l, 7, v);
  EXPECT_EQ(v, 2.5f);
  int32_t i = -1;
  getvaluelinkedlist_i4(l, 7, i);
  EXPECT_EQ(i, 0) << "the integer value of a real-valued node is never set";
}

TEST(LinkedList, AbsentKeyAndEmptyListMessages) {
  const kvtest::ChildResult absent = kvtest::run_child([] {
    tlinkedlist l;
    initlinkedlist(l);
    insertvaluelinkedlist_i4(l, 1, 10);
    insertvaluelinkedlist_i4(l, 3, 30);
    int32_t v = 42;
    getvaluelinkedlist_i4(l, 2, v);
    kit::check(v == 42, "value unchanged");
  });
  EXPECT_EQ(absent.status, 0) << absent.err;
  EXPECT_EQ(absent.out, frame5("hasn't this iindex - getValueLinkedList_I4"));

  const kvtest::ChildResult empty = kvtest::run_child([] {
    tlinkedlist l;
    initlinkedlist(l);
    kit::ArrayI4 a;
    // On an empty list this one call accounts for the first two expected messages, one about the
    // size and one about reading a value, and still leaves an allocated array of length 0.
    linkedlist2arr(l, a);
    kit::check(a.allocated() && a.length() == 0, "allocated, empty");
    float r = 1.5f;
    getvaluelinkedlist_r4(l, 1, r);
    kit::check(r == 1.5f, "value unchanged");
    insertvaluelinkedlist_r4(l, 1, 3.0f);
    getvaluelinkedlist_r4(l, 2, r);
  });
  EXPECT_EQ(empty.status, 0) << empty.err;
  EXPECT_EQ(empty.out, frame5("Linked List empty - getSizeLinkedList") +
                           frame5("Linked List empty - getValueLinkedList_I4") +
                           frame5("Linked List empty - getValueLinkedList_R4") +
                           frame5("hasn't this iindex - getValueLinkedList_R4"));
}

TEST(LinkedList, DestroyAndReuse) {
  tlinkedlist l;
  initlinkedlist(l);
  destroylinkedlist(l);  // an empty list stays empty
  EXPECT_EQ(l.next, nullptr);
  for (int k = 1; k <= 50; ++k) insertvaluelinkedlist_i4(l, k, 2 * k);
  EXPECT_EQ(sizelinkedlist(l), 50);
  destroylinkedlist(l);
  EXPECT_EQ(l.next, nullptr);
  EXPECT_EQ(l.prev, nullptr);
  insertvaluelinkedlist_i4(l, 2, 5);
  insertvaluelinkedlist_i4(l, 1, 4);
  EXPECT_EQ(values(l), (std::vector<int32_t>{4, 5}));
  // A head that goes out of scope, or is initialised again, frees its nodes
  // (the sanitizer build checks that nothing leaks).
  initlinkedlist(l);
  EXPECT_EQ(l.next, nullptr);
  insertvaluelinkedlist_i4(l, 9, 9);
  // Moving takes the nodes over and leaves the source head null, so just one head is left to free
  // them.
  tlinkedlist moved(std::move(l));
  EXPECT_EQ(l.next, nullptr);
  EXPECT_EQ(sizelinkedlist(moved), 1);
}

}  // namespace
