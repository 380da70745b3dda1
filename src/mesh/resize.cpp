// Resizing a mesh: the positions of a fresh copy of the solid at the new
// radius, and the face normals taken again from the solid's face table.
#include "mesh/dispatch.hpp"
#include "mesh/errormensagensshape.hpp"
#include "mesh/rings.hpp"
#include "mesh/shape.hpp"
#include "util/allocation.hpp"
#include "util/slicing.hpp"

namespace cshape {

void calcule_load_normal_face(tshape& o_shape, double r_expansion) {
  if (o_shape.iindex == 116)
    errormensagensshape(4, "shape 116 (convex hull of positions.dat): solid not available yet");
  kit::MatrixI4 list_faces;
  kit::MatrixR8 matrix_vertexs;
  if (!readvariablesshape(o_shape.iindex, o_shape.n_vertexs, o_shape.n_faces, o_shape.n_maxvertex_infaces,
                          o_shape.poli_name, list_faces, matrix_vertexs))
    return;
  const double h = o_shape.factor_expansion * r_expansion / 2.0;
  for (int32_t i = 1; i <= o_shape.n_faces; ++i) {
    const int32_t a = list_faces(i, 1);
    const int32_t b = list_faces(i, 2);
    const int32_t c = list_faces(i, 3);
    tface* f = rings::find_anywhere<tface>(o_shape, i);
    if (f == nullptr) break;  // the face ring ends the whole operation
    const Position n = face_normal(get_position_vertex(o_shape, a), get_position_vertex(o_shape, b),
                                   get_position_vertex(o_shape, c));
    f->normal = {n[0] * h, n[1] * h, n[2] * h};
    f->vertex_reference = a;
  }
  genericfunctions::deallocatemt_r8(matrix_vertexs);
  genericfunctions::deallocateimatrix(list_faces);
}

void resize_shape(tshape& o_shape, double new_r_expasion) {
  tshape temporary;
  int32_t num_shape = o_shape.iindex;
  load_shape(temporary, num_shape);
  make_shape(temporary);
  expand_shape(temporary, new_r_expasion);
  kit::MatrixR8 positions;
  getvertices(temporary, positions);
  for (int32_t i = 1; i <= o_shape.n_vertexs; ++i) {
    const kit::ArrayR8 row = genericfunctions::mt2ar_r8(positions, i);
    insert_vertex(o_shape, i, {row(1), row(2), row(3)});
  }
  calcule_load_normal_face(o_shape, new_r_expasion);
  calcule_length_edges(o_shape);
  genericfunctions::deallocatemt_r8(positions);
  destroyshape(temporary);  // nothing reads the temporary mesh afterwards
}

}  // namespace cshape
