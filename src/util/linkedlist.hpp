#pragma once
// A small keyed list: a ring of nodes in strictly ascending key order, linked
// both ways, each node carrying an integer and a single-precision value.
//
// The head is a tlinkedlist owned by the caller; only its `next` is used (null
// for an empty list, else the first node). The list owns its nodes: they are
// freed by destroylinkedlist, by initlinkedlist, or when the head goes out of
// scope. A head cannot be copied (two heads would own one ring); it can be
// moved. Every walk ends after one full turn of the ring.
#include <cstdint>

#include "runtime/array.hpp"

namespace genericfunctions {

struct tlinkedlist {
  int32_t iindex = 0;
  int32_t value_i4 = 0;
  float value_r4 = 0.0f;
  tlinkedlist* prev = nullptr;
  tlinkedlist* next = nullptr;

  tlinkedlist() = default;
  tlinkedlist(const tlinkedlist&) = delete;
  tlinkedlist& operator=(const tlinkedlist&) = delete;
  tlinkedlist(tlinkedlist&& o) noexcept;
  tlinkedlist& operator=(tlinkedlist&& o) noexcept;
  ~tlinkedlist();
};

// Makes the list empty (freeing any nodes it held).
void initlinkedlist(tlinkedlist& in_list);

// Stores `value` under key iindex: updates the node with that key, or inserts
// a new node at its place in key order. A node that cannot be allocated is
// reported with code 2 and stops the run.
void insertvaluelinkedlist_i4(tlinkedlist& in_list, int32_t iindex, int32_t value);
void insertvaluelinkedlist_r4(tlinkedlist& in_list, int32_t iindex, float value);

// value := the value of the node with key iindex. An empty list or an absent
// key is reported (code 5) and leaves `value` unchanged.
void getvaluelinkedlist_i4(const tlinkedlist& in_list, int32_t iindex, int32_t& value);
void getvaluelinkedlist_r4(const tlinkedlist& in_list, int32_t iindex, float& value);

// The number of nodes; an empty list is reported (code 5) and gives 0.
int32_t sizelinkedlist(const tlinkedlist& in_list);

// arr := the integer values in key order; an empty list is reported twice
// (size, then value) and gives an allocated, empty array.
void linkedlist2arr(const tlinkedlist& in_list, kit::ArrayI4& arr);

// Frees every node; the head is empty again and accepts new insertions.
void destroylinkedlist(tlinkedlist& in_list);

}  // namespace genericfunctions
