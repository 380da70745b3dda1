/*
 * Dumps a parameter matrix and its mask as text, built whole in memory and then written in one
 * call.
 */
#include "minimiser/parameter_table.hpp"

#include <algorithm>
#include <string>

#include "minimiser/paramadjust.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"

namespace nrecipes01 {

void writeparametersfile2(const kit::MatrixR8& matrix, std::string_view title, const kit::MatrixL& maska) {
  std::string text;
  for (int32_t r = 1; r <= matrix.rows(); ++r) {
    text += " \n";
    for (int32_t c = 1; c <= matrix.cols(); ++c) {
      text += kit::fmt::ES(matrix(r, c), 15, 7, 3);
      // The loops follow the extents of matrix, so maska must cover at least the same rows and
      // columns.
      text += maska(r, c) ? " T\n" : " F\n";
    }
  }
  const std::string_view name = kit::trim_trailing(title);
  kit::rewrite_file(std::string(name), text);
}

}  // namespace nrecipes01
