/*
 * Builds and tears down the segment list of a face and the linker list of a cage, and turns a
 * face's segments into a table. Both appends take a zeroed node from the list's store and link it
 * behind the last one, which is remembered so that no walk is needed. The links do not own the
 * nodes, so clearing resets them together with the store.
 */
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

// ---- segments of a face --------------------------------------------------------

tinfo_ribbons& tlist_ribbons::append(int32_t iindex_by_polyhedra, int32_t kind_structure, int32_t res_0,
                                     int32_t res_end, std::string_view who) {
  tinfo_ribbons& r = store_.make(who);
  r.iindex_by_polyhedra = iindex_by_polyhedra;
  r.kind_structure = kind_structure;
  r.res_0 = res_0;
  r.res_end = res_end;
  // A lone segment is its own neighbour on both sides, which closes the ring from the start.
  if (head.next == nullptr) {
    r.prev = &r;
    r.next = &r;
    head.next = &r;
    head.prev = &r;
  } else {
    tinfo_ribbons* last = head.prev;
    r.prev = last;
    // The new last segment links back to the first, and head.next stays put, so walks keep
    // insertion order.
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

// ---- linkers -----------------------------------------------------------------------

tstructure_linker& tlist_linkers::append(int32_t iindex, bool ring, std::string_view who) {
  tstructure_linker& r = store_.make(who);
  r.iindex = iindex;
  // In a ring the newest linker closes onto the head; the next append overwrites that link with
  // the new node.
  r.next = ring ? &head : nullptr;
  if (last_ == nullptr) {
    head.next = &r;
  } else {
    last_->next = &r;
  }
  last_ = &r;
  // If the number is already present, the index keeps the earlier linker, though the new one is
  // still in the list.
  index_.add(iindex, &r);
  return r;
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
  // Nodes keep their addresses in the move, but the head is part of the list object, so a closing
  // link still names the old head and a walk would not recognise its end.
  if (last_ != nullptr && last_->next == &o.head) last_->next = &head;
  o.head.next = nullptr;
  o.last_ = nullptr;
  o.index_.clear();
  o.store_.release_all();
}

// ---- queries -----------------------------------------------------------------------

void getliststructuresfaceribbons(const tstructures_face& in_structure_face, kit::MatrixI4& list_structures) {
  genericfunctions::allocateimatrix(list_structures, in_structure_face.n_ribbons, 4);
  // Rows stay zero when n_ribbons is larger than the number of listed segments.
  list_structures.fill(0);
  int32_t row = 0;
  in_structure_face.list_ribbons.for_each([&](const tinfo_ribbons& r) {
    // The walk cannot be stopped from here, so segments beyond n_ribbons are skipped to stay
    // inside the table.
    if (row >= in_structure_face.n_ribbons) return;
    ++row;
    list_structures(row, 1) = r.iindex_by_polyhedra;
    list_structures(row, 2) = r.kind_structure;
    list_structures(row, 3) = r.res_0;
    list_structures(row, 4) = r.res_end;
  });
}

}  // namespace polyhedra
