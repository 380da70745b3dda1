/*
 * Keeps a model's shapes as a closed, doubly linked ring of heap entries that the model frees. The
 * model's own shapes member is not part of the ring: its next names the first entry, and the last
 * is reached as first->prev. Entries are inserted first, then numbered by makeindexshapes, whose
 * compose index tells get_axis_shape which neighbours form one body. Inserting only allocates the
 * size-group tables, so they must be filled before axes or analytic dimensions are read.
 */
#include "model/shapes.hpp"

#include <cmath>
#include <new>

#include "model/errormensagens.hpp"
#include "model/positions.hpp"
#include "runtime/stop.hpp"
#include "util/allocation.hpp"

namespace cmodelage2 {

namespace {

// A new entry holding the copied members of `in`, or nullptr when the memory
// cannot be had.
tshape* newentry(const tshape& in) noexcept {
  tshape* e = nullptr;
  try {
    e = new tshape();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
  // Links, indices and the size-group table are left out, so the copy never points into the ring
  // its source may belong to.
  e->num_shape = in.num_shape;
  e->n_linkers = in.n_linkers;
  e->elect_density = in.elect_density;
  e->expansion_factor = in.expansion_factor;
  e->occupation = in.occupation;
  e->lines = in.lines;
  return e;
}

bool allocategauss(tshape& e, int32_t n_shapes_poly) {
  // Failure comes back as false instead of stopping here, which lets the callers free the entry
  // first.
  return e.expansion_gauss.try_allocate({n_shapes_poly > 0 ? n_shapes_poly : 0, 2});
}

void setsew(tshape& e, int32_t sew, bool interior, bool exterior) {
  e.sew = sew;
  e.make_interior = interior;
  e.make_exterior = exterior;
}

// Links `e` between p and p->next.
void linkafter(tshape* p, tshape* e) {
  // The old successor is read before p->next is overwritten. In a ring of one, s is p itself, and
  // both its links end at e.
  tshape* s = p->next;
  e->prev = p;
  e->next = s;
  p->next = e;
  s->prev = e;
}

// The entry that is the ring's only one.
void linkalone(tmodel& m, tshape* e) {
  // Pointing at itself closes the ring, so later walks and inserts need no null tests.
  e->prev = e;
  e->next = e;
  m.shapes.next = e;
  m.shapes.prev = e;
}

double e_at(const tshape& s, int32_t i_gauss) { return s.expansion_gauss(i_gauss, 1); }

}  // namespace

void destroyshapes(tmodel& in_model) {
  tshape* first = in_model.shapes.next;
  if (first != nullptr) {
    tshape* p = first;
    do {
      // The successor must be read before the entry holding it is freed.
      tshape* n = p->next;
      delete p;
      p = n;
    } while (p != first && p != nullptr);
  }
  in_model.shapes.next = nullptr;
  in_model.shapes.prev = nullptr;
}

tmodel::~tmodel() {
  destroyshapes(*this);
  deleteposlist(universe);
  deleteposlist(list_model_positions);
}

std::optional<tsewsetting> atomsewsetting(int32_t tip_model) {
  switch (tip_model) {
    case 1: return tsewsetting{1, false, false};
    case 2: return tsewsetting{2, false, false};
    case 3: return tsewsetting{1, true, false};
    case 4: return tsewsetting{1, false, true};
    case 5: return tsewsetting{1, true, true};
    case 6: return tsewsetting{1, false, false};
    case 7: return tsewsetting{3, false, false};
    case 8: return tsewsetting{4, false, false};
    default: return std::nullopt;
  }
}

void initshapes(tmodel& in_model) { destroyshapes(in_model); }

void insertshapesatom(const tshape& in_shapes, tmodel& in_model, int32_t tip_model, bool append) {
  tshape* e = newentry(in_shapes);
  // The entry is not linked yet, so a failure leaves the ring as it was; deleting a null pointer
  // does nothing.
  if (e == nullptr || !allocategauss(*e, in_model.n_shapes_poly)) {
    delete e;
    errormensagens(2, "insertShapesAtom");
    return;
  }
  // The negated range test also turns a NaN into 1.0.
  if (!(e->occupation > 0.0 && e->occupation <= 1.0)) e->occupation = 1.0;
  if (const std::optional<tsewsetting> s = atomsewsetting(tip_model)) setsew(*e, s->sew, s->interior, s->exterior);

  tshape* first = in_model.shapes.next;
  if (first == nullptr) {
    linkalone(in_model, e);
    return;
  }
  if (append) {
    linkafter(first->prev, e);
    return;
  }
  const double x = e->expansion_factor;
  if (x < first->expansion_factor) {
    // A factor below the first entry's: the new entry becomes the first.
    linkafter(first->prev, e);
    // The place before the first entry is also the place after the last; only moving this pointer
    // makes the entry the first.
    in_model.shapes.next = e;
    return;
  }
  // With factors 10, 20, 20, 30, a new 20 stops at the second 20 and goes after it; a new 40 meets
  // no larger successor and stops at the last entry, whose next is the first.
  tshape* p = first;
  for (;;) {
    // An equal factor passes the entries that hold it.
    if (p->expansion_factor <= x && x < p->next->expansion_factor) break;
    if (p->next == first) break;
    p = p->next;
  }
  linkafter(p, e);
}

void insertshapessas2d(const tshape& in_shapes, tmodel& in_model, int32_t tip_model) {
  tshape* e = newentry(in_shapes);
  if (e == nullptr) kit::stop_saying("*** Not enough memory - aux:  insert SHAPES  ***");
  if (!allocategauss(*e, in_model.n_shapes_poly)) {
    delete e;
    kit::stop_saying("*** Not enough memory - insert NEW SHAPE - CMODELAGE  ***");
  }
  // The single precision 0.01 is slightly below the double 0.01, so an occupation of exactly 0.01
  // in double precision is kept.
  if (e->occupation <= static_cast<double>(0.01f) || e->occupation > 1.0) e->occupation = 1.0;
  switch (tip_model) {
    case 1: setsew(*e, 1, false, false); break;
    case 2: setsew(*e, 2, false, false); break;
    case 3: setsew(*e, 0, true, false); break;
    case 4: setsew(*e, 0, false, true); break;
    case 5: setsew(*e, 0, true, true); break;
    case 6: setsew(*e, 1, false, false); break;
    default: break;
  }
  tshape* first = in_model.shapes.next;
  if (first == nullptr) {
    linkalone(in_model, e);
    return;
  }
  linkafter(first->prev, e);
}

void makeindexshapes(tmodel& in_model) {
  tshape* p = in_model.shapes.next;
  kit::check(p != nullptr || in_model.number_dimensions < 1, "makeindexshapes: the ring of model shapes is empty");
  // c is the body's shared index and k the entry's place within its body. Shape numbers 120, 120,
  // 121, 121, 121 get compose indices 1, 1, 2, 2, 2.
  int32_t c = 1;
  int32_t k = 1;
  for (int32_t i = 1; i <= in_model.number_dimensions; ++i) {
    p->iindex = i;
    p->iindex_shapes_compose = c;
    if ((p->num_shape == 120 && k == 1) || ((p->num_shape == 121 || p->num_shape == 122) && (k == 1 || k == 2))) {
      ++k;
    } else {
      ++c;
      k = 1;
    }
    p = p->next;
  }
}

std::array<double, 3> get_axis_shape(const tshape& in_shape, int32_t i_gauss) {
  const tshape& s = in_shape;
  const int32_t n = s.num_shape;
  const int32_t c = s.iindex_shapes_compose;
  if (n <= 117 && n != 1) {
    const double e = e_at(s, i_gauss);
    return {e, e, e};
  }
  if (n == 120) {
    // From a cylinder's first entry, values 20 and 100 give (20, 20, 50): the first serves two
    // axes, the second is a full length and is halved.
    if (s.next->iindex_shapes_compose == c)
      return {std::fabs(e_at(s, i_gauss)), std::fabs(e_at(s, i_gauss)), std::fabs(e_at(*s.next, i_gauss)) / 2.0};
    if (s.prev->iindex_shapes_compose == c)
      return {std::fabs(e_at(*s.prev, i_gauss)), std::fabs(e_at(*s.prev, i_gauss)), std::fabs(e_at(s, i_gauss)) / 2.0};
    return {0.0, 0.0, 0.0};
  }
  if (n == 121 || n == 122 || n == 1) {
    std::array<double, 3> r{0.0, 0.0, 0.0};
    if (s.next->iindex_shapes_compose == c && s.next->next->iindex_shapes_compose == c) {
      r = {std::fabs(e_at(s, i_gauss)), std::fabs(e_at(*s.next, i_gauss)), std::fabs(e_at(*s.next->next, i_gauss))};
    } else if (s.prev->iindex_shapes_compose == c && s.next->iindex_shapes_compose == c) {
      r = {std::fabs(e_at(*s.prev, i_gauss)), std::fabs(e_at(s, i_gauss)), std::fabs(e_at(*s.next, i_gauss))};
    } else if (s.prev->iindex_shapes_compose == c && s.prev->prev->iindex_shapes_compose == c) {
      r = {std::fabs(e_at(*s.prev->prev, i_gauss)), std::fabs(e_at(*s.prev, i_gauss)), std::fabs(e_at(s, i_gauss))};
    } else {
      return r;
    }
    // Values of 121 already are semi-axes; those of 122 are full edges, so 10, 20, 30 become 5,
    // 10, 15.
    if (n != 121) r = {r[0] / 2.0, r[1] / 2.0, r[2] / 2.0};
    return r;
  }
  return {0.0, 0.0, 0.0};
}

void getinfolastshapes(const tmodel& in_model, int32_t& num_last_shape, std::array<double, 3>* radius_axis) {
  kit::check(in_model.shapes.next != nullptr, "getinfolastshapes: the ring of model shapes is empty");
  // shapes.prev would not do here: it stays at the entry that was inserted into the empty ring,
  // while first->prev follows each insertion.
  const tshape& last = *in_model.shapes.next->prev;
  num_last_shape = last.num_shape;
  if (radius_axis != nullptr) *radius_axis = get_axis_shape(last, last.expansion_gauss.rows());
}

void getinfoshapes(const tmodel& in_model, int32_t& iindex_shape, std::array<double, 3>& radius_axis,
                   double& elect_density) {
  kit::check(in_model.shapes.next != nullptr, "getinfoshapes: the ring of model shapes is empty");
  const int32_t stop_index = in_model.shapes.prev->iindex;
  // Entries are told apart by iindex, so the ring must be numbered first. If factor 30 was
  // inserted before factor 10, the walk visits the 10 and stops ahead of the 30.
  for (const tshape* p = in_model.shapes.next; p->iindex != stop_index; p = p->next) {
    iindex_shape = p->iindex_shapes_compose;
    elect_density = p->elect_density;
    radius_axis = get_axis_shape(*p, p->expansion_gauss.rows());
  }
}

void copyanaliticdimensions(const tmodel& in_model, kit::MatrixR8& in_dimensions, kit::ArrayR8& elect_density,
                            int32_t& geometry) {
  genericfunctions::allocatematrix(in_dimensions, in_model.number_dimensions, in_model.n_shapes_poly);
  genericfunctions::allocater8array(elect_density, in_model.number_dimensions);
  const tshape* first = in_model.shapes.next;
  kit::check(first != nullptr, "copyanaliticdimensions: the ring of model shapes is empty");
  geometry = first->num_shape;
  int32_t i = 1;
  const tshape* p = first;
  // The walk ends where the ring closes, not at number_dimensions, so that count must equal the
  // number of entries for the rows to fit.
  do {
    for (int32_t j = 1; j <= in_model.n_shapes_poly; ++j) in_dimensions(i, j) = p->expansion_gauss(j, 1);
    // A normalising density of 0 (every shape of density 0) scatters nothing.
    elect_density(i) = in_model.elect_normal == 0.0 ? 0.0 : p->elect_density / in_model.elect_normal;
    p = p->next;
    ++i;
  } while (p != first);
}

}  // namespace cmodelage2
