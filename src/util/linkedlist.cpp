#include "util/linkedlist.hpp"

#include <new>

#include "util/allocation.hpp"
#include "util/errormensagens.hpp"

namespace genericfunctions {

namespace {

// Frees the ring hanging off `first` (one full turn), clearing each node's
// links before it is freed.
void free_ring(tlinkedlist* first) {
  if (first == nullptr) return;
  if (first->prev != nullptr) first->prev->next = nullptr;  // open the ring after its last node
  tlinkedlist* c = first;
  while (c != nullptr) {
    tlinkedlist* after = c->next;
    c->prev = nullptr;
    c->next = nullptr;
    delete c;
    c = after;
  }
}

tlinkedlist* new_node(int32_t iindex) {
  tlinkedlist* node = new (std::nothrow) tlinkedlist();
  if (node == nullptr) errormensagens(2, "insertValueLinkedList ");
  node->iindex = iindex;
  return node;
}

void link_after(tlinkedlist* c, tlinkedlist* node) {
  tlinkedlist* after = c->next;
  node->prev = c;
  node->next = after;
  c->next = node;
  after->prev = node;
}

// The node holding key iindex, inserted at its place when there is none.
tlinkedlist* node_for(tlinkedlist& in_list, int32_t iindex) {
  tlinkedlist* first = in_list.next;
  if (first == nullptr) {
    tlinkedlist* node = new_node(iindex);
    node->prev = node;
    node->next = node;
    in_list.next = node;
    return node;
  }
  tlinkedlist* c = first;
  do {
    if (c->iindex == iindex) return c;
    if (iindex < first->iindex) {  // the new node goes first
      tlinkedlist* node = new_node(iindex);
      link_after(first->prev, node);
      in_list.next = node;
      return node;
    }
    if (c->iindex < iindex && (iindex < c->next->iindex || c->next == first)) {
      tlinkedlist* node = new_node(iindex);
      link_after(c, node);
      return node;
    }
    c = c->next;
  } while (c != first);
  // Not reached while the keys ascend along the ring; keep the node anyway.
  tlinkedlist* node = new_node(iindex);
  link_after(first->prev, node);
  return node;
}

// The node with key iindex, or null after one full turn.
const tlinkedlist* find(const tlinkedlist& in_list, int32_t iindex) {
  const tlinkedlist* first = in_list.next;
  const tlinkedlist* c = first;
  do {
    if (c->iindex == iindex) return c;
    c = c->next;
  } while (c != nullptr && c != first);
  return nullptr;
}

}  // namespace

tlinkedlist::tlinkedlist(tlinkedlist&& o) noexcept
    : iindex(o.iindex), value_i4(o.value_i4), value_r4(o.value_r4), prev(o.prev), next(o.next) {
  o.prev = nullptr;
  o.next = nullptr;
}

tlinkedlist& tlinkedlist::operator=(tlinkedlist&& o) noexcept {
  if (this != &o) {
    free_ring(next);
    iindex = o.iindex;
    value_i4 = o.value_i4;
    value_r4 = o.value_r4;
    prev = o.prev;
    next = o.next;
    o.prev = nullptr;
    o.next = nullptr;
  }
  return *this;
}

// A head frees its ring; a node is freed with its links cleared, so it frees
// nothing more.
tlinkedlist::~tlinkedlist() { free_ring(next); }

void initlinkedlist(tlinkedlist& in_list) { destroylinkedlist(in_list); }

void insertvaluelinkedlist_i4(tlinkedlist& in_list, int32_t iindex, int32_t value) {
  node_for(in_list, iindex)->value_i4 = value;
}

void insertvaluelinkedlist_r4(tlinkedlist& in_list, int32_t iindex, float value) {
  node_for(in_list, iindex)->value_r4 = value;
}

void getvaluelinkedlist_i4(const tlinkedlist& in_list, int32_t iindex, int32_t& value) {
  if (in_list.next == nullptr) {
    errormensagens(5, "Linked List empty - getValueLinkedList_I4");
    return;
  }
  const tlinkedlist* node = find(in_list, iindex);
  if (node == nullptr) {
    errormensagens(5, "hasn't this iindex - getValueLinkedList_I4");
    return;
  }
  value = node->value_i4;
}

void getvaluelinkedlist_r4(const tlinkedlist& in_list, int32_t iindex, float& value) {
  if (in_list.next == nullptr) {
    errormensagens(5, "Linked List empty - getValueLinkedList_R4");
    return;
  }
  const tlinkedlist* node = find(in_list, iindex);
  if (node == nullptr) {
    errormensagens(5, "hasn't this iindex - getValueLinkedList_R4");
    return;
  }
  value = node->value_r4;
}

int32_t sizelinkedlist(const tlinkedlist& in_list) {
  const tlinkedlist* first = in_list.next;
  if (first == nullptr) {
    errormensagens(5, "Linked List empty - getSizeLinkedList");
    return 0;
  }
  int32_t n = 0;
  const tlinkedlist* c = first;
  do {
    ++n;
    c = c->next;
  } while (c != nullptr && c != first);
  return n;
}

void linkedlist2arr(const tlinkedlist& in_list, kit::ArrayI4& arr) {
  const int32_t n = sizelinkedlist(in_list);
  allocatearr_i(arr, n);
  if (in_list.next == nullptr) {
    errormensagens(5, "Linked List empty - getValueLinkedList_I4");
    return;
  }
  const tlinkedlist* c = in_list.next;
  for (int32_t i = 1; i <= n; ++i) {
    arr(i) = c->value_i4;
    c = c->next;
  }
}

void destroylinkedlist(tlinkedlist& in_list) {
  free_ring(in_list.next);
  in_list.prev = nullptr;
  in_list.next = nullptr;
}

}  // namespace genericfunctions
