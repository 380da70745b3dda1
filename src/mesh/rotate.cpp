// Turning every vertex of a mesh into the z-frame of a direction.
#include "geometry/frames.hpp"
#include "mesh/rings.hpp"
#include "mesh/shape.hpp"
#include "runtime/format.hpp"

namespace cshape {

namespace {

// Applies `turn` to the position of every vertex, first to last, then
// recomputes the face normals from the turned positions. The edge lengths
// are left alone: without a scale a turn keeps them.
template <class Turn>
void turn_vertices(tshape& o_shape, Turn&& turn) {
  if (tvertex* first = rings::first_node<tvertex>(o_shape)) {
    tvertex* v = first;
    for (;;) {
      Position p{v->x, v->y, v->z};
      turn(p);
      v->x = p[0];
      v->y = p[1];
      v->z = p[2];
      if (v->next == first) break;
      v = v->next;
    }
  }
  calcule_normal_allfaces(o_shape);
}

}  // namespace

void rotate_shape2first_edge(tshape& o_shape) {
  Position axis{};
  get_first_vertice(o_shape, axis);
  rotate_vertices2zscaletrans(o_shape, axis);
}

void rotate_vertices2zscaletrans(tshape& o_shape, const Position& axis, const Position* in_trans,
                                 const Position* in_scale) {
  if (o_shape.ring_vertex == nullptr) {
    kit::say("List of vertices is empty. ");
    return;
  }
  const Position trans = in_trans != nullptr ? *in_trans : Position{0.0, 0.0, 0.0};
  const Position scale = in_scale != nullptr ? *in_scale : Position{1.0, 1.0, 1.0};
  Position angles{};
  class_geometrictransf::calculeanglerot2z_r8(axis, angles);
  turn_vertices(o_shape, [&](Position& p) { class_geometrictransf::rot2zscaletrans_r8(p, angles, trans, scale); });
}

void rotate_vertices2directionscaletrans(tshape& o_shape, const Position& angle_direction, const Position& angle2z,
                                         const Position* in_trans, const Position* in_scale) {
  if (o_shape.ring_vertex == nullptr) {
    kit::say("List of vertices is empty. ");
    return;
  }
  const Position trans = in_trans != nullptr ? *in_trans : Position{0.0, 0.0, 0.0};
  const Position scale = in_scale != nullptr ? *in_scale : Position{1.0, 1.0, 1.0};
  turn_vertices(o_shape, [&](Position& p) {
    class_geometrictransf::rot2directionscaletrans_r8(p, angle_direction, angle2z, trans, scale);
  });
}

}  // namespace cshape
