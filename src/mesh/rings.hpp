#pragma once
// Walks of the mesh rings and their O(1) counterparts through the index.
//
// Every search by number exists twice: as the walk of the ring, node by
// node, and as a lookup in the index. The lookup is taken only when the ring
// ascends from its first node to its last and the header's `prev` is its
// `next`; on such a ring both give the same node, or the same failure, for
// every number. Other rings are walked.
#include <cstdint>

#include "mesh/shape.hpp"

namespace cshape::rings {

// The ring of each element type, its index and its order flag.
inline tvertex* header(const tshape& s, const tvertex*) { return s.ring_vertex; }
inline tedge* header(const tshape& s, const tedge*) { return s.ring_edge; }
inline tface* header(const tshape& s, const tface*) { return s.ring_face; }
inline const NumberIndex<tvertex>& index_of(const tshape& s, const tvertex*) { return s.index.vertices; }
inline const NumberIndex<tedge>& index_of(const tshape& s, const tedge*) { return s.index.edges; }
inline const NumberIndex<tface>& index_of(const tshape& s, const tface*) { return s.index.faces; }
inline bool ascending(const tshape& s, const tvertex*) { return s.index.vertices_ascending; }
inline bool ascending(const tshape& s, const tedge*) { return s.index.edges_ascending; }
inline bool ascending(const tshape& s, const tface*) { return s.index.faces_ascending; }

template <class N>
N* first_node(const tshape& s) {
  const N* tag = nullptr;
  N* h = header(s, tag);
  return h != nullptr ? h->next : nullptr;
}

// True when the index may answer for the ring of N.
template <class N>
bool indexed(const tshape& s) {
  const N* tag = nullptr;
  const N* h = header(s, tag);
  return ascending(s, tag) && (h == nullptr || h->next == h->prev);
}

enum class Seek { found, empty, not_found };

// The query walk: from the first element (the header's `next`; for a
// backward walk the header's `prev`), along `next` (`prev`). An empty ring
// gives `empty`; a first element whose number is above the wanted one gives
// `not_found` at once; a number the whole pass does not meet gives
// `not_found` after one pass.
template <class N>
Seek query(const tshape& s, int32_t wanted, bool backward, N*& out) {
  const N* tag = nullptr;
  N* h = header(s, tag);
  N* first = h == nullptr ? nullptr : (backward ? h->prev : h->next);
  if (first == nullptr) return Seek::empty;
  if (indexed<N>(s)) {
    if (first->iindex == wanted) {
      out = first;
      return Seek::found;
    }
    if (first->iindex > wanted) return Seek::not_found;
    N* n = index_of(s, tag).find(wanted);
    if (n == nullptr) return Seek::not_found;
    out = n;
    return Seek::found;
  }
  N* e = first;
  do {
    if (e->iindex == wanted) {
      out = e;
      return Seek::found;
    }
    if (e == first && e->iindex > wanted) return Seek::not_found;
    e = backward ? e->prev : e->next;
  } while (e != first);
  return Seek::not_found;
}

// The node of a number met on one walk from the first node to the last, or
// null (no report).
template <class N>
N* find_anywhere(const tshape& s, int32_t wanted) {
  const N* tag = nullptr;
  N* first = first_node<N>(s);
  if (first == nullptr) return nullptr;
  if (indexed<N>(s)) return index_of(s, tag).find(wanted);
  N* e = first;
  do {
    if (e->iindex == wanted) return e;
    e = e->next;
  } while (e != first);
  return nullptr;
}

// The last node of a ring (the first node's `prev`), or null.
template <class N>
N* last_node(const tshape& s) {
  N* first = first_node<N>(s);
  return first == nullptr ? nullptr : first->prev;
}

}  // namespace cshape::rings
