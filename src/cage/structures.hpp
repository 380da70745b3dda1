#pragma once
// The records the cage assembly builds on a polyhedron, and the lists that
// hold them under the cage record:
//   - tstructure_edge: the double strand along one mesh edge;
//   - tstructure_linker: a single-strand linker at a face corner;
//   - tstructures_face: one face with the ordered segments of its strand;
//   - tinfo_ribbons: one segment of a face's strand (an edge strand or a
//     linker).
//
// Every list starts at a sentinel head, a record of the node type that
// carries no data. The list owns its nodes (at fixed addresses for the
// list's lifetime) and releases them with itself or on clear(). Beside the
// links every keyed list keeps an index by number, filled by its insertion
// primitive, so that a lookup costs O(1) and answers exactly as a walk from
// the head would (the first record of that number). Every walk is bounded
// by the node count, so a damaged link can never loop.
//
// Ring shapes:
//   - edge ring: circular and doubly linked, ascending cyclic order of
//     `edge_iindex`; the head's `next` and `prev` name the record inserted
//     first, and walks start there;
//   - face ring: circular by `next` only, ascending cyclic order of `iindex`;
//     the head's `next` names the record inserted first;
//   - segments of a face: circular by `next` and `prev` in insertion order;
//     the head's `next` is the first segment, its `prev` the last;
//   - linkers: insertion order from the head; the atomistic road closes the
//     list into a ring through the head, the coarse road ends it with a null
//     link.
#include <array>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "cage/tdna.hpp"
#include "runtime/array.hpp"

namespace polyhedra {

struct tstructure_edge {
  int32_t res_0_a = 0;     // first residue of strand a (coarse road: end-point key)
  int32_t res_end_a = 0;   // last residue of strand a
  int32_t res_prev_a = 0;  // residue before res_0_a along the face's strand; -1 while unknown
  int32_t res_next_a = 0;  // residue after res_end_a
  int32_t res_0_b = 0;     // the same four for strand b
  int32_t res_end_b = 0;
  int32_t res_prev_b = 0;
  int32_t res_next_b = 0;
  int32_t vertex_res_0 = 0;    // mesh vertex at the res_0_a end
  int32_t vertex_res_end = 0;  // mesh vertex at the res_end_a end
  int32_t edge_iindex = 0;     // mesh edge number, the ring's key
  std::array<double, 3> angle{};  // angles last applied to the coarse duplex
  std::array<float, 3> fix_position_0_a{};  // linker attachment points as built
  std::array<float, 3> fix_position_end_a{};
  std::array<float, 3> fix_position_0_b{};
  std::array<float, 3> fix_position_end_b{};
  std::array<float, 3> position_0_a{};  // the same after the current fit trial
  std::array<float, 3> position_end_a{};
  std::array<float, 3> position_0_b{};
  std::array<float, 3> position_end_b{};
  std::array<float, 3> axis{};  // unit vector along the mesh edge
  float angle_roted = 0.0f;     // turn about the axis last applied
  std::array<float, 2> angle_roted_perpendicular{};
  std::array<float, 3> cm_shifted{};  // shift of the midpoint last applied
  bool invert = false;
  tstructure_edge* prev = nullptr;
  tstructure_edge* next = nullptr;
  tdna e_dna;
};

struct tstructure_linker {
  int32_t iindex = 0;  // 1, 2, 3, ... in order of creation; the head's is 0
  int32_t res_0 = 0;
  int32_t res_end = 0;
  int32_t res_prev = 0;  // residue before the linker (coarse road: end-point key)
  int32_t res_next = 0;  // residue after the linker (coarse road: end-point key)
  int32_t edge_prev = 0;
  int32_t edge_next = 0;
  int32_t face = 0;
  int32_t vertex = 0;  // the corner shared by edge_prev and edge_next
  double length = 0.0;
  double dist_ends = 0.0;
  float ideal_length = 0.0f;  // target end-to-end length
  kit::ArrayC asequence;
  tstructure_linker* next = nullptr;
};

struct tinfo_ribbons {
  int32_t iindex_by_polyhedra = 0;  // edge number (double strand) or linker number
  int32_t kind_structure = 0;       // 1 double strand, 2 linker
  int32_t res_0 = 0;
  int32_t res_end = 0;
  tinfo_ribbons* prev = nullptr;
  tinfo_ribbons* next = nullptr;
};

// The owner of a list's nodes. make() hands out a new zeroed node at a fixed
// address (a failed allocation is reported with code 2 and `who`, which ends
// the run).
template <class Node>
class tnode_store {
 public:
  Node& make(std::string_view who);
  // Releases the node added last.
  void release_last() { nodes_.pop_back(); }
  void release_all() noexcept { nodes_.clear(); }
  int32_t count() const noexcept { return static_cast<int32_t>(nodes_.size()); }
  Node* last() const noexcept { return nodes_.empty() ? nullptr : nodes_.back().get(); }

 private:
  std::vector<std::unique_ptr<Node>> nodes_;
};

// Reports a failed node allocation (code 2 of the cage reporter).
[[noreturn]] void node_allocation_failed(std::string_view who);

template <class Node>
Node& tnode_store<Node>::make(std::string_view who) {
  try {
    nodes_.push_back(std::make_unique<Node>());
  } catch (const std::bad_alloc&) {
    node_allocation_failed(who);
  }
  return *nodes_.back();
}

// The segments of one face, in insertion order.
class tlist_ribbons {
 public:
  tinfo_ribbons head;  // next: first segment, prev: last segment

  tlist_ribbons() = default;
  tlist_ribbons(const tlist_ribbons&) = delete;
  tlist_ribbons& operator=(const tlist_ribbons&) = delete;
  tlist_ribbons(tlist_ribbons&&) noexcept = default;
  tlist_ribbons& operator=(tlist_ribbons&&) noexcept = default;

  // A new segment after the last one.
  tinfo_ribbons& append(int32_t iindex_by_polyhedra, int32_t kind_structure, int32_t res_0, int32_t res_end,
                        std::string_view who = "insert_info2ribbon - list_ribbons.");
  int32_t size() const noexcept { return store_.count(); }
  bool empty() const noexcept { return head.next == nullptr; }
  // Calls f(segment) from the first segment to the last (the head's prev).
  template <class F>
  void for_each(F&& f) {
    walk(*this, f);
  }
  template <class F>
  void for_each(F&& f) const {
    walk(*this, f);
  }
  void clear() noexcept;

 private:
  template <class Self, class F>
  static void walk(Self& self, F& f);

  tnode_store<tinfo_ribbons> store_;
};

struct tstructures_face {
  int32_t iindex = 0;     // face number, the ring's key
  int32_t n_ribbons = 0;  // number of segments
  int32_t n_res = 0;      // residues of its segments
  tlist_ribbons list_ribbons;
  tstructures_face* next = nullptr;
};

// The index by number of a list: a number maps to the record a walk from
// the head would find first.
template <class Node>
class tnumber_index {
 public:
  // Keeps an earlier record of the same number (it comes first in a walk).
  void add(int32_t key, Node* node) { map_.try_emplace(key, node); }
  // The newest record of the number comes first (stacks).
  void add_front(int32_t key, Node* node) { map_[key] = node; }
  void drop(int32_t key, const Node* node) {
    const auto it = map_.find(key);
    if (it != map_.end() && it->second == node) map_.erase(it);
  }
  Node* find(int32_t key) const noexcept {
    const auto it = map_.find(key);
    return it == map_.end() ? nullptr : it->second;
  }
  void clear() noexcept { map_.clear(); }

 private:
  std::unordered_map<int32_t, Node*> map_;
};

// A ring kept in ascending cyclic order of the number `Key`: the edge ring
// (doubly linked) and the face ring (linked by `next` only). `DefaultWho`
// names the allocation in a report.
template <class Node, int32_t Node::*Key, const char* DefaultWho>
class tsorted_ring {
 public:
  Node head;  // next (and prev, when the node has one): the record inserted first

  tsorted_ring() = default;
  tsorted_ring(const tsorted_ring&) = delete;
  tsorted_ring& operator=(const tsorted_ring&) = delete;
  tsorted_ring(tsorted_ring&&) noexcept = default;
  tsorted_ring& operator=(tsorted_ring&&) noexcept = default;

  // A new zeroed record with the number `key`, linked into the ring: after
  // the record with the largest smaller number, or after the record with the
  // largest number when none is smaller. A number the ring already holds
  // goes right after the record found by that number, and both stay.
  Node& insert(int32_t key, std::string_view who = DefaultWho);
  // The first record with that number in ring order, or null.
  Node* find(int32_t key) noexcept { return index_.find(key); }
  const Node* find(int32_t key) const noexcept { return index_.find(key); }
  int32_t size() const noexcept { return store_.count(); }
  bool empty() const noexcept { return head.next == nullptr; }
  // Calls f(record) for every record from the head's next, each once.
  template <class F>
  void for_each(F&& f) {
    walk(*this, f);
  }
  template <class F>
  void for_each(F&& f) const {
    walk(*this, f);
  }
  void clear() noexcept {
    head.next = nullptr;
    if constexpr (kDoubly) head.prev = nullptr;
    index_.clear();
    store_.release_all();
  }

 private:
  static constexpr bool kDoubly = requires(Node n) { n.prev; };

  template <class Self, class F>
  static void walk(Self& self, F& f) {
    auto* r = self.head.next;
    for (int32_t k = 0; k < self.size() && r != nullptr; ++k) {
      f(*r);
      r = r->next;
      if (r == self.head.next) break;
    }
  }

  tnode_store<Node> store_;
  tnumber_index<Node> index_;
};

inline constexpr char kEdgeRecordWho[] = "insertInfoStructures2edge";
inline constexpr char kFaceRecordWho[] = "insert_info2face - list_ribbons.";

// The edge records of a cage.
using tring_structures_edge = tsorted_ring<tstructure_edge, &tstructure_edge::edge_iindex, kEdgeRecordWho>;
// The face records of a cage.
using tring_structures_face = tsorted_ring<tstructures_face, &tstructures_face::iindex, kFaceRecordWho>;

template <class Node, int32_t Node::*Key, const char* DefaultWho>
Node& tsorted_ring<Node, Key, DefaultWho>::insert(int32_t key, std::string_view who) {
  Node* after = find(key);
  if (after == nullptr && head.next != nullptr) {
    // One walk: the record with the largest number below `key`, else the one
    // with the largest number.
    Node* below = nullptr;
    Node* largest = nullptr;
    Node* r = head.next;
    for (int32_t k = 0; k < size() && r != nullptr; ++k) {
      const int32_t rk = r->*Key;
      if (largest == nullptr || rk >= largest->*Key) largest = r;
      if (rk < key && (below == nullptr || rk >= below->*Key)) below = r;
      r = r->next;
      if (r == head.next) break;
    }
    after = below != nullptr ? below : largest;
  }
  Node& n = store_.make(who);
  n.*Key = key;
  if (head.next == nullptr) {
    head.next = &n;
    n.next = &n;
    if constexpr (kDoubly) {
      head.prev = &n;
      n.prev = &n;
    }
  } else {
    n.next = after->next;
    if constexpr (kDoubly) {
      n.prev = after;
      after->next->prev = &n;
    }
    after->next = &n;
  }
  index_.add(key, &n);
  return n;
}

// The linker records of a cage, in insertion order.
class tlist_linkers {
 public:
  tstructure_linker head;  // iindex 0; next: the first linker

  tlist_linkers() = default;
  tlist_linkers(const tlist_linkers&) = delete;
  tlist_linkers& operator=(const tlist_linkers&) = delete;
  // Moving re-points a ring's closing link to the new head.
  tlist_linkers(tlist_linkers&& o) noexcept { take(o); }
  tlist_linkers& operator=(tlist_linkers&& o) noexcept {
    if (this != &o) take(o);
    return *this;
  }

  // A new zeroed linker with the number `iindex` after the last one; its
  // `next` is the head when `ring` (atomistic road), null otherwise (coarse
  // road).
  tstructure_linker& append(int32_t iindex, bool ring, std::string_view who = "insertInfoStructures2linker");
  // The last linker, or null for an empty list.
  tstructure_linker* last() const noexcept { return last_; }
  tstructure_linker* find(int32_t iindex) noexcept { return index_.find(iindex); }
  const tstructure_linker* find(int32_t iindex) const noexcept { return index_.find(iindex); }
  int32_t size() const noexcept { return store_.count(); }
  bool empty() const noexcept { return head.next == nullptr; }
  // Calls f(linker) from the first linker on, each once; stops at a null
  // link or back at the head.
  template <class F>
  void for_each(F&& f) {
    walk(*this, f);
  }
  template <class F>
  void for_each(F&& f) const {
    walk(*this, f);
  }
  void clear() noexcept;

 private:
  template <class Self, class F>
  static void walk(Self& self, F& f);
  void take(tlist_linkers& o) noexcept;

  tnode_store<tstructure_linker> store_;
  tnumber_index<tstructure_linker> index_;
  tstructure_linker* last_ = nullptr;
};

// One row per segment of the face, in face order: iindex_by_polyhedra,
// kind_structure, res_0, res_end. The table has n_ribbons rows and 4 columns,
// zero-filled; a face without segments leaves it zero.
void getliststructuresfaceribbons(const tstructures_face& in_structure_face, kit::MatrixI4& list_structures);

// ---- walks -------------------------------------------------------------------

template <class Self, class F>
void tlist_ribbons::walk(Self& self, F& f) {
  auto* r = self.head.next;
  for (int32_t k = 0; k < self.size() && r != nullptr; ++k) {
    f(*r);
    if (r == self.head.prev) break;
    r = r->next;
  }
}

template <class Self, class F>
void tlist_linkers::walk(Self& self, F& f) {
  auto* l = self.head.next;
  for (int32_t k = 0; k < self.size() && l != nullptr && l != &self.head; ++k) {
    f(*l);
    l = l->next;
  }
}

}  // namespace polyhedra
