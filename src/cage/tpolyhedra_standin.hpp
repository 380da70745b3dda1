#pragma once
// The cage record as far as the configuration and the end of the run touch
// it: the residue model whose arrays the main program releases. The full
// record (mesh, counts, lists) replaces this one when the cage is built.
#include "cage/residue_model.hpp"

namespace polyhedra {

struct tpolyhedra {
  tlistresatom res_model;
};

}  // namespace polyhedra
