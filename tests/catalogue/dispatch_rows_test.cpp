// The shared validator over the dispatch rows: every row, 0 to 115, must
// have its procedure and pass. A row needs no change here beyond its
// options, if the defaults do not fit it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mesh/dispatch.hpp"
#include "support/catalogue_validator.h"

namespace catalogue_check {
namespace {

// Options by row; rows outside every range take the defaults.
struct RowOptions {
  int from, to;
  ValidatorOptions options;
};
const RowOptions kRowOptions[] = {
    // Only shape 15 of the Catalan solids has vertices that share an x.
    {16, 26, {1e-6, true}},
    // The constructed Johnson solids: distinct x, and every vertex off a face
    // well behind it (the flattest joint, 174.7 degrees, leaves about 0.08).
    {69, 95, {1e-6, true, 0.05}},
    // The rhombicosidodecahedron family leaves 0.309 behind every face.
    {96, 106, {1e-6, true, 0.12}},
    // The tabulated Johnson solids J84 to J92: strictly ascending x, and every
    // vertex off a face at least 0.12 behind its plane.
    {107, 115, {1e-6, true, 0.12}},
};

ValidatorOptions options_for(int shape) {
  for (const RowOptions& r : kRowOptions)
    if (shape >= r.from && shape <= r.to) return r.options;
  return {};
}

std::vector<int> rows_to_check() {
  std::vector<int> rows;
  for (int shape = 0; shape < cshape::kCatalogueSolids; ++shape) rows.push_back(shape);
  return rows;
}

class DispatchRows : public ::testing::TestWithParam<int> {};

TEST_P(DispatchRows, PassTheValidator) {
  const int shape = GetParam();
  const auto failures = validate_catalogue_row(shape, options_for(shape));
  EXPECT_TRUE(failures.empty()) << to_string(failures);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, DispatchRows, ::testing::ValuesIn(rows_to_check()),
                         [](const auto& info) { return shape_test_name(info.param); });

}  // namespace
}  // namespace catalogue_check
