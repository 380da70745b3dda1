#pragma once
// The bead position lists of a model: the pool of candidate points
// (`tmodel::universe`) and the beads of the model
// (`tmodel::list_model_positions`). Each is a stack under a head node that
// carries no data; pushes and pops work right after the head.
#include <cstdint>

#include "model/model.hpp"

namespace cmodelage2 {

struct tstructpositions {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  double radius = 0.0;       // value carried with a candidate point
  double ratio_elect = 0.0;  // electron density of the bead's model shape
  int32_t iindex = 0;        // size group of the bead
  tstructpositions* next = nullptr;
};

// Releases the model's bead list when it has one and gives it a new, empty
// one; the bead count and the running sum of positions start at zero.
void initlistmodelpos(tmodel& in_model);

// Releases every node of the list whose head is named, the head included,
// and leaves the name null. A null name releases nothing.
void deleteposlist(tstructpositions*& in_space_positions);

}  // namespace cmodelage2
