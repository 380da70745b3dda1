/*
 * Creates and frees the head-and-nodes lists that hold bead positions, resetting the model's count
 * and coordinate sum whenever its bead list starts afresh.
 */
#include "model/positions.hpp"

#include <new>

#include "model/errormensagens.hpp"

namespace cmodelage2 {

void deleteposlist(tstructpositions*& in_space_positions) {
  tstructpositions* p = in_space_positions;
  while (p != nullptr) {
    // The link is read before the delete, since the node is gone afterwards.
    tstructpositions* n = p->next;
    delete p;
    p = n;
  }
  in_space_positions = nullptr;
}

void initlistmodelpos(tmodel& in_model) {
  deleteposlist(in_model.list_model_positions);
  tstructpositions* head = new (std::nothrow) tstructpositions();
  if (head == nullptr) errormensagens(2, "initListModelPos");
  in_model.list_model_positions = head;
  in_model.cont_model_balls = 0;
  in_model.cm = {0.0, 0.0, 0.0};
}

}  // namespace cmodelage2
