#pragma once
// A plain dump of a parameter matrix with its mask, one entry per line.
#include <string_view>

#include "runtime/array.hpp"

namespace nrecipes01 {

// Writes the file `title` (a blank-padded name): for each row of matrix, a
// line of one blank, then per column the value as ES15.7E3 (as held: angles
// in radians), one blank and T or F from maska at the same place. The file
// is written through a temporary file and a rename; when that fails the run
// stops and the old file stays whole.
void writeparametersfile2(const kit::MatrixR8& matrix, std::string_view title, const kit::MatrixL& maska);

}  // namespace nrecipes01
