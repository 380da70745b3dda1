#pragma once
// The polyhedron catalogue: one procedure per solid. Each writes the solid's
// name (45 characters, blank-padded), then its vertex coordinates (V rows of
// x, y, z; single-precision values held in double), then its face table (F
// rows of S + 1 columns: vertex numbers counter-clockwise seen from outside,
// then zeros). The caller allocates both arrays with the solid's sizes.
#include <string>

#include "runtime/array.hpp"

namespace database {

inline constexpr size_t kPoliNameLen = 45;

using CatalogueProcedure = void (*)(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs,
                                    std::string& poli_name);

}  // namespace database
