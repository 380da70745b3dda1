#pragma once
// The electron-density values of a model.
//
// A configured model normalises by the sum of |density| over its distinct
// shape densities (calculedenselectnormal). The list of distinct values
// (telect_density) and the magnitude of their plain sum
// (calculesumelectdensity) are kept for such lists; a model read from a bead
// file normalises by its beads' own sum instead (readpositions.hpp), and no
// road calls them.
#include <cstdint>
#include <memory>

#include "model/model.hpp"
#include "runtime/array.hpp"

namespace cmodelage2 {

struct telectdensityindex;

// One node of the list of distinct density values; the head record of a list
// has the same type, carries iindex 0 and value 0.0 and owns the nodes.
// Nodes are numbered 1, 2, ... in the order their values first occur.
struct telect_density {
  int32_t iindex = 0;
  double value = 0.0;
  telect_density* next = nullptr;

  // Head only: the last node, and an index of the values held (their bit
  // patterns, both zeros as one), so that an insertion costs no list walk.
  telect_density* tail = nullptr;
  std::unique_ptr<telectdensityindex> index;

  telect_density();
  telect_density(const telect_density&) = delete;
  telect_density& operator=(const telect_density&) = delete;
  ~telect_density();
};

// Makes in_elect_density an empty list head (the nodes it held are freed).
void initelectdensity(telect_density& in_elect_density);

// Appends in_value unless a node holds exactly that value: 0.0 and -0.0 are
// one value, a NaN equals nothing and is appended each time.
void insertelectdensity(telect_density& in_elect_density, double in_value);

// elect_density := the values, element i the i-th distinct value (an array
// of no elements for an empty list).
void getelectdensity(const telect_density& in_elect_density, kit::ArrayR8& elect_density);

// elect_normal := sqrt(sum over all ordered pairs of values d(i) d(j)), the
// magnitude of the sum of the distinct values; 0 for an empty list.
void calculesumelectdensity(const telect_density& in_elect_density, double& elect_normal);

// elect_normal := the sum of |elect_density| over the distinct densities
// (exact comparison) among the first number_dimensions entries of the ring,
// walking on round the ring when it holds fewer entries. A density of 0.0
// (or -0.0) adds nothing. The model is not changed.
void calculedenselectnormal(const tmodel& in_model, double& elect_normal);

}  // namespace cmodelage2
