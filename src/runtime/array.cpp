/*
 * Words the messages of failed array checks and ends the run through check_failed at the caller's
 * source location.
 */
#include "runtime/array.hpp"

namespace kit {

void array_index_failed(int dim, int64_t index, int64_t extent, std::source_location loc) {
  std::string what;
  // Array::extent passes dim 0 for a bad dimension number: index is then that number and extent
  // the rank.
  if (dim == 0)
    what = "dimension " + std::to_string(index) + " outside 1.." + std::to_string(extent);
  else
    what = "index " + std::to_string(index) + " of dimension " + std::to_string(dim) + " outside 1.." +
           std::to_string(extent);
  check_failed(what, loc);
}

void array_unallocated(std::source_location loc) { check_failed("array is not allocated", loc); }

}  // namespace kit
