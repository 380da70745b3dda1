/*
 * Computes density normalisers in two separate ways. One keeps a linked list of distinct values
 * behind a head record, with a hash set for the duplicate test and a tail pointer for appending;
 * the list is copied to an array before it is summed. The other walks the ring of model shapes
 * directly and adds up magnitudes, using a plain array of the values already met.
 */
#include "model/electdensity.hpp"

#include <bit>
#include <cmath>
#include <cstdint>
#include <new>
#include <unordered_set>

#include "geometry/gauss.hpp"

#include "runtime/stop.hpp"
#include "util/allocation.hpp"
#include "util/slicing.hpp"

namespace cmodelage2 {

struct telectdensityindex {
  std::unordered_set<uint64_t> bits;
};

namespace {

// The key of a value in the index: its bit pattern, -0.0 taken as 0.0.
uint64_t valuekey(double v) { return v == 0.0 ? uint64_t{0} : std::bit_cast<uint64_t>(v); }

void freenodes(telect_density& head) {
  telect_density* p = head.next;
  while (p != nullptr) {
    telect_density* n = p->next;
    // The node's own destructor calls freenodes too: with the link still set, deleting this node
    // would free the rest of the list recursively and leave n dangling.
    p->next = nullptr;
    delete p;
    p = n;
  }
  head.next = nullptr;
  head.tail = nullptr;
}

}  // namespace

telect_density::telect_density() = default;

telect_density::~telect_density() { freenodes(*this); }

void initelectdensity(telect_density& in_elect_density) {
  freenodes(in_elect_density);
  in_elect_density.iindex = 0;
  in_elect_density.value = 0.0;
  in_elect_density.index.reset();
}

void insertelectdensity(telect_density& in_elect_density, double in_value) {
  telect_density& head = in_elect_density;
  const bool nan = std::isnan(in_value);
  if (!nan) {
    if (!head.index) {
      head.index.reset(new (std::nothrow) telectdensityindex());
      if (!head.index) kit::stop_saying("*** Problems allocate - insertDensElect  ***");
    }
    if (head.index->bits.contains(valuekey(in_value))) return;
  }
  auto* node = new (std::nothrow) telect_density();
  if (node == nullptr) kit::stop_saying("*** Problems allocate - insertDensElect  ***");
  // On an empty list the head itself serves as last node; its iindex of 0 gives the first node
  // number 1.
  telect_density* last = head.tail != nullptr ? head.tail : &head;
  node->value = in_value;
  node->iindex = last->iindex + 1;
  last->next = node;
  head.tail = node;
  if (!nan) head.index->bits.insert(valuekey(in_value));
}

void getelectdensity(const telect_density& in_elect_density, kit::ArrayR8& elect_density) {
  // Numbering has no gaps, so the tail's iindex is also the number of values and the array size
  // needed.
  const int32_t k = in_elect_density.tail != nullptr ? in_elect_density.tail->iindex : 0;
  genericfunctions::allocater8array(elect_density, k);
  for (const telect_density* p = in_elect_density.next; p != nullptr; p = p->next) elect_density(p->iindex) = p->value;
}

void calculesumelectdensity(const telect_density& in_elect_density, double& elect_normal) {
  kit::ArrayR8 d;
  getelectdensity(in_elect_density, d);
  elect_normal = math::calculesumprodallarray(d, d);
  genericfunctions::deallocater8array(d);
}


void calculedenselectnormal(const tmodel& in_model, double& elect_normal) {
  const int32_t n = in_model.number_dimensions;
  kit::ArrayR8 seen;
  // Zero-filled: the elements not yet stored take part in the search as 0.0.
  genericfunctions::allocater8array(seen, n);
  elect_normal = 0.0;
  const tshape* p = in_model.shapes.next;
  kit::check(p != nullptr, "calculedenselectnormal: the ring of model shapes is empty");
  for (int32_t i = 1;; ++i) {
    bool equal = false;
    // The search comes before the store, or each density would find itself and the sum would stay
    // 0. Signs count as different values: densities 2, -2, 2 add 2 + 2 + 0 = 4.
    genericfunctions::searchnumberinarray(seen, p->elect_density, equal);
    seen(i) = p->elect_density;
    if (!equal) elect_normal = elect_normal + std::fabs(p->elect_density);
    if (i == n) break;
    p = p->next;
  }
  genericfunctions::deallocater8array(seen);
}

}  // namespace cmodelage2
