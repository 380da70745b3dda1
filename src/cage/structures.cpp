#include "cage/structures.hpp"

#include <algorithm>

#include "cage/errormensagenspolyhedra.hpp"
#include "runtime/stop.hpp"
#include "util/allocation.hpp"

namespace polyhedra {

void node_allocation_failed(std::string_view who) {
  errormensagenspolyhedra(2, who);
  kit::check_failed("node allocation failed");  // not reached: code 2 ends the run
}

namespace {

// The record a new key goes after in an ascending cyclic ring: the one with
// the largest key below it, else the one with the largest key. One walk of
// `count` records from `first`.
template <class Node, class Key>
Node* cyclic_predecessor(Node* first, int32_t count, int32_t key, Key key_of) {
  Node* below = nullptr;
  Node* largest = nullptr;
  Node* r = first;
  for (int32_t k = 0; k < count && r != nullptr; ++k) {
    const int32_t rk = key_of(*r);
    if (largest == nullptr || rk >= key_of(*largest)) largest = r;
    if (rk < key && (below == nullptr || rk >= key_of(*below))) below = r;
    r = r->next;
    if (r == first) break;
  }
  return below != nullptr ? below : largest;
}

}  // namespace

// ---- segments of a face --------------------------------------------------------

tinfo_ribbons& tlist_ribbons::append(int32_t iindex_by_polyhedra, int32_t kind_structure, int32_t res_0,
                                     int32_t res_end, std::string_view who) {
  tinfo_ribbons& r = store_.make(who);
  r.iindex_by_polyhedra = iindex_by_polyhedra;
  r.kind_structure = kind_structure;
  r.res_0 = res_0;
  r.res_end = res_end;
  if (head.next == nullptr) {
    r.prev = &r;
    r.next = &r;
    head.next = &r;
    head.prev = &r;
  } else {
    tinfo_ribbons* last = head.prev;
    r.prev = last;
    r.next = head.next;
    last->next = &r;
    head.next->prev = &r;
    head.prev = &r;
  }
  return r;
}

void tlist_ribbons::clear() noexcept {
  head.next = head.prev = nullptr;
  store_.release_all();
}

// ---- edge ring ---------------------------------------------------------------------

tstructure_edge& tring_structures_edge::insert(int32_t edge_iindex, std::string_view who) {
  tstructure_edge* after = find(edge_iindex);
  if (after == nullptr && head.next != nullptr) {
    after = cyclic_predecessor(head.next, size(), edge_iindex,
                               [](const tstructure_edge& e) { return e.edge_iindex; });
  }
  tstructure_edge& r = store_.make(who);
  r.edge_iindex = edge_iindex;
  if (head.next == nullptr) {
    head.next = head.prev = &r;
    r.next = r.prev = &r;
  } else {
    r.prev = after;
    r.next = after->next;
    after->next->prev = &r;
    after->next = &r;
  }
  index_.try_emplace(edge_iindex, &r);
  return r;
}

tstructure_edge* tring_structures_edge::find(int32_t edge_iindex) noexcept {
  const auto it = index_.find(edge_iindex);
  return it == index_.end() ? nullptr : it->second;
}

const tstructure_edge* tring_structures_edge::find(int32_t edge_iindex) const noexcept {
  const auto it = index_.find(edge_iindex);
  return it == index_.end() ? nullptr : it->second;
}

void tring_structures_edge::clear() noexcept {
  head.next = head.prev = nullptr;
  index_.clear();
  store_.release_all();
}

// ---- face ring ---------------------------------------------------------------------

tstructures_face& tring_structures_face::insert(int32_t iindex, std::string_view who) {
  tstructures_face* after = find(iindex);
  if (after == nullptr && head.next != nullptr) {
    after = cyclic_predecessor(head.next, size(), iindex, [](const tstructures_face& f) { return f.iindex; });
  }
  tstructures_face& r = store_.make(who);
  r.iindex = iindex;
  if (head.next == nullptr) {
    head.next = &r;
    r.next = &r;
  } else {
    r.next = after->next;
    after->next = &r;
  }
  index_.try_emplace(iindex, &r);
  return r;
}

tstructures_face* tring_structures_face::find(int32_t iindex) noexcept {
  const auto it = index_.find(iindex);
  return it == index_.end() ? nullptr : it->second;
}

const tstructures_face* tring_structures_face::find(int32_t iindex) const noexcept {
  const auto it = index_.find(iindex);
  return it == index_.end() ? nullptr : it->second;
}

void tring_structures_face::clear() noexcept {
  head.next = nullptr;
  index_.clear();
  store_.release_all();
}

// ---- linkers -----------------------------------------------------------------------

tstructure_linker& tlist_linkers::append(int32_t iindex, bool ring, std::string_view who) {
  tstructure_linker& r = store_.make(who);
  r.iindex = iindex;
  r.next = ring ? &head : nullptr;
  if (last_ == nullptr) {
    head.next = &r;
  } else {
    last_->next = &r;
  }
  last_ = &r;
  index_.try_emplace(iindex, &r);
  return r;
}

tstructure_linker* tlist_linkers::find(int32_t iindex) noexcept {
  const auto it = index_.find(iindex);
  return it == index_.end() ? nullptr : it->second;
}

const tstructure_linker* tlist_linkers::find(int32_t iindex) const noexcept {
  const auto it = index_.find(iindex);
  return it == index_.end() ? nullptr : it->second;
}

void tlist_linkers::clear() noexcept {
  head.next = nullptr;
  last_ = nullptr;
  index_.clear();
  store_.release_all();
}

void tlist_linkers::take(tlist_linkers& o) noexcept {
  head.iindex = o.head.iindex;
  head.vertex = o.head.vertex;
  head.next = o.head.next;
  store_ = std::move(o.store_);
  index_ = std::move(o.index_);
  last_ = o.last_;
  if (last_ != nullptr && last_->next == &o.head) last_->next = &head;
  o.head.next = nullptr;
  o.last_ = nullptr;
  o.index_.clear();
  o.store_.release_all();
}

// ---- queries -----------------------------------------------------------------------

void getliststructuresfaceribbons(const tstructures_face& in_structure_face, kit::MatrixI4& list_structures) {
  genericfunctions::allocateimatrix(list_structures, in_structure_face.n_ribbons, 4);
  list_structures.fill(0);
  int32_t row = 0;
  in_structure_face.list_ribbons.for_each([&](const tinfo_ribbons& r) {
    if (row >= in_structure_face.n_ribbons) return;
    ++row;
    list_structures(row, 1) = r.iindex_by_polyhedra;
    list_structures(row, 2) = r.kind_structure;
    list_structures(row, 3) = r.res_0;
    list_structures(row, 4) = r.res_end;
  });
}

}  // namespace polyhedra
