#include "catalogue/store.hpp"

#include "runtime/stop.hpp"
#include "runtime/text.hpp"

namespace database::detail {

void store_checked(const SolidData& solid, kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs,
                   std::string& poli_name) {
  kit::check(poli_name.size() >= kPoliNameLen, "name field of the catalogue shorter than 45 characters");
  poli_name = kit::fixed(solid.name, kPoliNameLen);
  for (int32_t i = 1; i <= solid.n_vertexs; ++i)
    for (int32_t k = 1; k <= 3; ++k)
      matrix_vertexs(i, k) = static_cast<double>(solid.xyz[3 * (i - 1) + (k - 1)]);
  const int32_t ncol = solid.maxverface + 1;
  for (int32_t j = 1; j <= solid.n_faces; ++j)
    for (int32_t k = 1; k <= ncol; ++k) list_faces(j, k) = solid.rows[ncol * (j - 1) + (k - 1)];
}

void store_unchecked(const SolidData& solid, kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs,
                     std::string& poli_name) {
  const int32_t nv = solid.n_vertexs;
  const int32_t nf = solid.n_faces;
  const int32_t ncol = solid.maxverface + 1;
  // One check that the caller's arrays hold at least the solid; the loops
  // below then write through the raw column-major storage, stepping by the
  // arrays' own row counts, so cells outside the solid's block keep what
  // they held.
  kit::check(matrix_vertexs.allocated() && matrix_vertexs.rows() >= nv && matrix_vertexs.cols() >= 3 &&
                 list_faces.allocated() && list_faces.rows() >= nf && list_faces.cols() >= ncol,
             "catalogue arrays smaller than the solid");
  poli_name = kit::fixed(solid.name, kPoliNameLen);
  const int32_t vrows = matrix_vertexs.rows();
  double* v = matrix_vertexs.data();
  for (int32_t i = 0; i < nv; ++i)
    for (int32_t k = 0; k < 3; ++k) v[i + vrows * k] = static_cast<double>(solid.xyz[3 * i + k]);
  const int32_t frows = list_faces.rows();
  int32_t* f = list_faces.data();
  for (int32_t j = 0; j < nf; ++j)
    for (int32_t k = 0; k < ncol; ++k) f[j + frows * k] = solid.rows[ncol * j + k];
}

}  // namespace database::detail
