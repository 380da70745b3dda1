#include "model/electdensity.hpp"

#include <cmath>

#include "runtime/stop.hpp"
#include "util/allocation.hpp"
#include "util/slicing.hpp"

namespace cmodelage2 {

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
    genericfunctions::searchnumberinarray(seen, p->elect_density, equal);
    seen(i) = p->elect_density;
    if (!equal) elect_normal = elect_normal + std::fabs(p->elect_density);
    if (i == n) break;
    p = p->next;
  }
  genericfunctions::deallocater8array(seen);
}

}  // namespace cmodelage2
