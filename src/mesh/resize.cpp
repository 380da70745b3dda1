// Resizing a mesh: the positions of a fresh copy of the solid at the new
// radius, and the face normals taken again from the solid's face table.
#include "mesh/dispatch.hpp"
#include "mesh/errormensagensshape.hpp"
#include "mesh/rings.hpp"
#include "mesh/shape.hpp"
#include "util/allocation.hpp"
#include "util/slicing.hpp"

namespace cshape {

namespace {

// Whether a hull built again from the point file has the mesh's vertices and
// face rows.
bool same_hull(tshape& mesh, tshape& rebuilt) {
  if (mesh.n_vertexs != rebuilt.n_vertexs || mesh.n_faces != rebuilt.n_faces) return false;
  for (int32_t i = 1; i <= mesh.n_faces; ++i) {
    kit::ArrayI4 a, b;
    get_list_vertices_face(mesh, i, a);
    get_list_vertices_face(rebuilt, i, b);
    if (a.length() != b.length()) return false;
    for (int32_t k = 1; k <= a.length(); ++k)
      if (a(k) != b(k)) return false;
  }
  return true;
}

}  // namespace

void calcule_load_normal_face(tshape& o_shape, double r_expansion) {
  kit::MatrixI4 list_faces;
  kit::MatrixR8 matrix_vertexs;
  if (o_shape.iindex == kHullShape) {
    int32_t num_shape = 0;
    loadvariablesgiftwrapshape(o_shape, num_shape, o_shape.n_vertexs, o_shape.n_edges, o_shape.n_faces,
                               o_shape.n_maxvertex_infaces, o_shape.poli_name, list_faces, matrix_vertexs);
  } else if (!readvariablesshape(o_shape.iindex, o_shape.n_vertexs, o_shape.n_faces, o_shape.n_maxvertex_infaces,
                                 o_shape.poli_name, list_faces, matrix_vertexs)) {
    return;
  }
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
  if (o_shape.iindex == kHullShape && !same_hull(o_shape, temporary))
    errormensagensshape(4, "positions.dat changed during the run: shape 116 was built from the points it held before");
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
