// Loading a mesh by shape number.
#include <string>

#include "mesh/dispatch.hpp"
#include "mesh/errormensagensshape.hpp"
#include "mesh/selectshape.hpp"
#include "mesh/shape.hpp"

namespace cshape {

namespace {
constexpr int32_t kAnalyticRoad = 142;
}  // namespace

void load_shape(tshape& o_shape, int32_t& num_shape) {
  allocate_shape(o_shape);
  readobj_database2(num_shape, o_shape);
}

void readobj_database2(int32_t& num_shape, tshape& o_shape) {
  if (num_shape > kHullShape && num_shape != kAnalyticRoad) selectshape(num_shape);
  if (num_shape == kHullShape) {
    o_shape.iindex = kHullShape;
    giftwrap(o_shape);
    return;
  }

  kit::MatrixI4 list_faces;
  kit::MatrixR8 matrix_vertexs;
  if (!readvariablesshape(num_shape, o_shape.n_vertexs, o_shape.n_faces, o_shape.n_maxvertex_infaces,
                          o_shape.poli_name, list_faces, matrix_vertexs)) {
    // Nothing to build: an empty mesh would be centred on 0/0 further on.
    errormensagensshape(4, "shape " + std::to_string(num_shape) + ": no such solid: the shapes are numbered 0 to 116");
  }
  load_face_table(o_shape, num_shape, list_faces, matrix_vertexs);
}

}  // namespace cshape
