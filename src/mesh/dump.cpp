// The text dump of a mesh ("data_geometry.dat" by default).
#include <sstream>
#include <string>

#include "mesh/errormensagensshape.hpp"
#include "mesh/rings.hpp"
#include "mesh/shape.hpp"
#include "runtime/console.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"

namespace cshape {

namespace {

// Indices and lengths are written in full when they outgrow their columns.
using kit::fmt::F_widening;
using kit::fmt::I_widening;

// Writes whole lines to a file, or to standard output when there is none.
class Sink {
 public:
  // The stream is borrowed, not owned: it must outlive the Sink, which neither flushes nor closes
  // it.
  explicit Sink(std::ostream* file) : file_(file) {}
  void line(const std::string& s) const {
    if (file_ != nullptr)
      *file_ << s << '\n';
    else
      kit::out(s);
  }

 private:
  std::ostream* file_;
};

// A missing link prints as 0: an edge with face 7 on its left and none on its right shows "f:  7
// 0".
template <class N>
int32_t number_of(const N* p) {
  return p != nullptr ? p->iindex : 0;
}

// (I3," : ",I3," EDGES: => ",$), then (I3,"=> "$) per border, then (I3)
// with the first border's edge again.
std::string face_line(const tface& f) {
  std::string s = I_widening(f.iindex, 3) + " : " + I_widening(f.n_borders, 3) + " EDGES: => ";
  // border_edge_face is a header node and the borders start at its next; with no header or no
  // borders the line ends after the prefix.
  const tborder* first = f.border_edge_face != nullptr ? f.border_edge_face->next : nullptr;
  if (first == nullptr) return s;
  const tborder* b = first;
  for (;;) {
    s += I_widening(b->edge->iindex, 3) + "=> ";
    // The ring must be closed, since only the return to the first border ends the loop. Borders on
    // edges 4, 5 and 6 give "  4=>   5=>   6=>   4".
    if (b->next == first) break;
    b = b->next;
  }
  return s + I_widening(first->edge->iindex, 3);
}

}  // namespace

// A null in_file sends the lines to standard output. Code 9 lets the run go on, so the return is
// what keeps a missing header from being dereferenced.
void print_edges(const tshape& o_shape, std::ostream* in_file) {
  if (o_shape.ring_edge == nullptr) {
    errormensagensshape(9, " edges (print_edges)");
    return;
  }
  const Sink out(in_file);
  out.line(kit::Line("EDGES: ").str());
  const tedge* first = o_shape.ring_edge->next;
  // An empty ring leaves the title alone, without the closing number.
  if (first == nullptr) return;
  const tedge* e = first;
  for (;;) {
    out.line(" " + I_widening(e->iindex, 3) + "=>" + I_widening(number_of(e->v_init), 3) +
             I_widening(number_of(e->v_end), 3) + " f:" + I_widening(number_of(e->face_left), 3) +
             I_widening(number_of(e->face_right), 3) + " e_left:" + I_widening(number_of(e->prev_edge_left), 3) + "->" +
             I_widening(number_of(e->next_edge_left), 3) + " e_right:" + I_widening(number_of(e->prev_edge_right), 3) +
             "->" + I_widening(number_of(e->next_edge_right), 3) + "::" + F_widening(e->length, 8, 3));
    if (e->next == first) break;
    e = e->next;
  }
  // The first edge's number again marks the ring as closed, as in the face lines.
  out.line(I_widening(first->iindex, 3));
}

// Walks the face ring as print_edges walks the edges, with face_line forming each row from the
// face's own border ring.
void print_faces(const tshape& o_shape, std::ostream* in_file) {
  if (o_shape.ring_face == nullptr) {
    errormensagensshape(9, " faces (print_faces)");
    return;
  }
  const Sink out(in_file);
  out.line(kit::Line("FACES: ").str());
  const tface* first = o_shape.ring_face->next;
  if (first == nullptr) return;
  const tface* f = first;
  for (;;) {
    out.line(face_line(*f));
    if (f->next == first) break;
    f = f->next;
  }
  out.line(I_widening(first->iindex, 3));
}

void print_vertices(const tshape& o_shape, std::ostream* in_file) {
  if (o_shape.ring_vertex == nullptr) {
    errormensagensshape(9, " vertices (print_vertices)");
    return;
  }
  const Sink out(in_file);
  out.line(kit::Line("VERTICES: ").str());
  const tvertex* first = o_shape.ring_vertex->next;
  if (first == nullptr) return;
  const tvertex* v = first;
  for (;;) {
    // Nine columns with five decimals: 1.5 is written as "  1.50000".
    out.line(I_widening(v->iindex, 3) + "=>" + F_widening(v->x, 9, 5) + F_widening(v->y, 9, 5) +
             F_widening(v->z, 9, 5));
    if (v->next == first) break;
    v = v->next;
  }
  out.line(I_widening(first->iindex, 3));
}

// The dump is formed in memory first and the file written in one go. The default name serves only
// an absent title; a blank one is trimmed to an empty name.
void print_shapes(const tshape& o_shape, std::optional<std::string_view> in_title) {
  std::ostringstream text;
  print_shapes(o_shape, text);
  kit::rewrite_file(std::string(kit::trim_trailing(in_title.value_or("data_geometry.dat"))), text.str());
}

void print_shapes(const tshape& o_shape, std::ostream& out) {
  out << o_shape.poli_name << '\n';
  out << kit::Line("").str() << '\n';
  // Passing the stream's address keeps the sections off standard output. A missing ring costs only
  // its own section, as code 9 returns here.
  print_edges(o_shape, &out);
  print_faces(o_shape, &out);
  print_vertices(o_shape, &out);
}

void print_borders_face(const tshape& in_shape, int32_t i_face) {
  if (in_shape.ring_face == nullptr) {
    errormensagensshape(9, " faces (print_borders_face)");
    return;
  }
  kit::say("FACES: ");
  // An unknown face number prints nothing below the title.
  if (const tface* f = rings::find_anywhere<tface>(in_shape, i_face)) kit::out(face_line(*f));
}

}  // namespace cshape
