#pragma once
// Copies between the working, stored and cached parameter sets of the run
// record, steps from the cache, and the copy of one fit record into another.
//
// The whole-set copies move `value` by position, source before "down",
// target after it; unequal counts or an unallocated set are a failed run-time
// check before anything changes. The steps add a single-precision step,
// widened, to the cached value in double.
#include <cstdint>

#include "driver/tmodelsimu.hpp"
#include "fitdriver/tallparams.hpp"

namespace cinterface {

void paramdownstore(tmodelsimu& in_shelf);   // params -> store_params
void cachedownstore(tmodelsimu& in_shelf);   // cache_params -> store_params
void storedowncache(tmodelsimu& in_shelf);   // store_params -> cache_params
void cachedownparams(tmodelsimu& in_shelf);  // cache_params -> params

// params(iindex).value := cache_params(iindex).value + epsilon_.
void cacheaddparams(tmodelsimu& in_shelf, float epsilon_, int32_t iindex);
// cache_params(iindex).value += epsilon_.
void cacheaddcache(tmodelsimu& in_shelf, float epsilon_, int32_t iindex);

// Copies the shape settings and the five parameters' value, mask and name;
// an even n_shapes becomes the copy's count + 1. Nothing else is touched.
void copyparams(const fitdata::tallparams& in_parameters, fitdata::tallparams& out_parameters);

}  // namespace cinterface
