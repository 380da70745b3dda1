#include "catalogue/store.hpp"

#include <string>

#include "runtime/stop.hpp"
#include "runtime/text.hpp"

namespace database::detail {

namespace {

// Characters 1 to 45 of the field take the name, blank-padded; a longer
// field keeps what it holds after the 45th.
void write_name(std::string_view name, std::string& poli_name) {
  poli_name.replace(0, kPoliNameLen, kit::fixed(name, kPoliNameLen));
}

[[noreturn]] void bound_failed(int dim, const char* array, int64_t index, const char* side, int64_t bound) {
  kit::check_failed("Index '" + std::to_string(index) + "' of dimension " + std::to_string(dim) + " of array '" +
                    array + "' " + side + " bound of " + std::to_string(bound));
}

// The bounds of (i, k) in a matrix of `rows` x `cols`: the column against
// dimension 2's lower, then upper bound, then the row against dimension 1's.
void check_element(const char* array, int32_t i, int32_t k, int32_t rows, int32_t cols) {
  if (k < 1) bound_failed(2, array, k, "below lower", 1);
  if (k > cols) bound_failed(2, array, k, "above upper", cols);
  if (i < 1) bound_failed(1, array, i, "below lower", 1);
  if (i > rows) bound_failed(1, array, i, "above upper", rows);
}

}  // namespace

void store_checked(const SolidData& solid, kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs,
                   std::string& poli_name) {
  if (poli_name.size() < kPoliNameLen)
    kit::check_failed("Actual string length is shorter than the declared one for dummy argument 'poli_name' (" +
                      std::to_string(poli_name.size()) + "/" + std::to_string(kPoliNameLen) + ")");
  write_name(solid.name, poli_name);
  const int32_t vrows = matrix_vertexs.rows(), vcols = matrix_vertexs.cols();
  for (int32_t i = 1; i <= solid.n_vertexs; ++i)
    for (int32_t k = 1; k <= 3; ++k) {
      check_element("matrix_vertexs", i, k, vrows, vcols);
      matrix_vertexs(i, k) = static_cast<double>(solid.xyz[3 * (i - 1) + (k - 1)]);
    }
  const int32_t frows = list_faces.rows(), fcols = list_faces.cols();
  const int32_t ncol = solid.maxverface + 1;
  for (int32_t j = 1; j <= solid.n_faces; ++j)
    for (int32_t k = 1; k <= ncol; ++k) {
      check_element("list_faces", j, k, frows, fcols);
      list_faces(j, k) = solid.rows[ncol * (j - 1) + (k - 1)];
    }
}

void store_unchecked(const SolidData& solid, kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs,
                     std::string& poli_name) {
  const int32_t nv = solid.n_vertexs;
  const int32_t nf = solid.n_faces;
  const int32_t ncol = solid.maxverface + 1;
  // One check, before anything is written, that the caller's arguments hold
  // at least the solid; the loops below then write through the raw
  // column-major storage, stepping by each array's own row count, so cells
  // outside the solid's rows and columns keep what they held.
  const std::string who(solid.name);
  auto too_small = [&who](const char* array, int32_t rows, int32_t cols, int32_t want_rows, int32_t want_cols) {
    kit::check_failed(who + ": array '" + array + "' of " + std::to_string(rows) + " x " + std::to_string(cols) +
                      " is smaller than the solid's " + std::to_string(want_rows) + " x " +
                      std::to_string(want_cols));
  };
  if (poli_name.size() < kPoliNameLen)
    kit::check_failed(who + ": name field 'poli_name' of " + std::to_string(poli_name.size()) +
                      " characters is shorter than " + std::to_string(kPoliNameLen));
  if (!matrix_vertexs.allocated() || matrix_vertexs.rows() < nv || matrix_vertexs.cols() < 3)
    too_small("matrix_vertexs", matrix_vertexs.rows(), matrix_vertexs.cols(), nv, 3);
  if (!list_faces.allocated() || list_faces.rows() < nf || list_faces.cols() < ncol)
    too_small("list_faces", list_faces.rows(), list_faces.cols(), nf, ncol);
  write_name(solid.name, poli_name);
  const int64_t vrows = matrix_vertexs.rows();
  double* v = matrix_vertexs.data();
  for (int32_t i = 0; i < nv; ++i)
    for (int32_t k = 0; k < 3; ++k) v[i + vrows * k] = static_cast<double>(solid.xyz[3 * i + k]);
  const int64_t frows = list_faces.rows();
  int32_t* f = list_faces.data();
  for (int32_t j = 0; j < nf; ++j)
    for (int32_t k = 0; k < ncol; ++k) f[j + frows * k] = solid.rows[ncol * j + k];
}

}  // namespace database::detail
