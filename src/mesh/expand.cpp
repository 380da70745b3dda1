// Expansion of a completed mesh to a radius.
#include "mesh/rings.hpp"
#include "mesh/shape.hpp"

namespace cshape {

void expand_shape(tshape& o_shape, double factor) {
  // With factor_expansion 0.5 and factor 4, s is 2 and (1, 0, 0) becomes (2, 0, 0).
  const double s = o_shape.factor_expansion * factor;
  for (int32_t i = 1; i <= o_shape.n_vertexs; ++i) {
    Position p = get_position_vertex(o_shape, i);
    p[0] *= s;
    p[1] *= s;
    p[2] *= s;
    o_shape.r_expand = factor;
    insert_vertex(o_shape, i, p);
  }
  // Takes factor, not s: expand_normal_face applies factor_expansion itself.
  for (int32_t i = 1; i <= o_shape.n_faces; ++i) expand_normal_face(o_shape, i, factor);
  // Must come last, after the vertices have moved.
  calcule_length_edges(o_shape);
}

void expand_normal_face(tshape& o_shape, int32_t num_face, double in_factor_expansion) {
  // Half the vertex scale: 0.5 and 4 give 1.
  const double d = o_shape.factor_expansion * in_factor_expansion / 2.0;
  if (tface* f = rings::find_anywhere<tface>(o_shape, num_face)) {
    f->normal[0] *= d;
    f->normal[1] *= d;
    f->normal[2] *= d;
  }
}

}  // namespace cshape
