#pragma once
// The shape menu and the shape-number question.
#include <cstdint>
#include <optional>

namespace cshape {

// Writes the numbered menu of shapes 0 to 116 (with `analitic` true also the
// analytic bodies 117 to 122) and the convexity warning; then, while
// inum_shape is above 116, asks on standard input for another number. Ends
// with a line of one blank. A number of 116 or less, negative ones included,
// comes back unchanged.
void selectshape(int32_t& inum_shape, std::optional<bool> analitic = std::nullopt);

}  // namespace cshape
