/*
 * Builds bead models by rejection sampling. makeinsideuniverse draws random points inside the
 * outermost body into the list it is given, and makemodelageshapes walks the ring of shapes and
 * moves points from the model's universe list into the model, with verifypointinteriorbody2
 * deciding which region a point belongs to. The universe is shared between shapes: a point taken
 * is gone, while a refused one waits in a buffer and goes back when the pass ends, so later shapes
 * choose from what earlier ones left. The universe must therefore exist before filling starts, and
 * the cage records must last until the last shape is filled.
 */
#include "model/beadfill.hpp"

#include <cmath>
#include <string>

#include "angles/pi.hpp"
#include "assembly/edge_fit.hpp"
#include "cage/pdb_files.hpp"
#include "cage/tpolyhedra.hpp"
#include "geometry/vector.hpp"
#include "model/errormensagens.hpp"
#include "model/shapes.hpp"
#include "runtime/stop.hpp"
#include "util/allocation.hpp"
#include "util/deviates.hpp"
#include "util/errormensagens.hpp"

namespace cmodelage2 {

namespace {

constexpr int32_t kLastCatalogueShape = 116;
constexpr int32_t kCube = 1;
constexpr int32_t kBall = 117;
constexpr int32_t kCylinder = 120;
constexpr int32_t kEllipsoid = 121;
constexpr int32_t kBox = 122;
// 4/3 in single precision.
constexpr double kFourThirds = static_cast<double>(4.0f / 3.0f);

enum class tbody { none, cube, ball, cylinder, ellipsoid, box };

// The order of the tests matters: the cube is picked out first, because the next test sends every
// other number up to 117 to the ball. Shape 116, a polyhedron, thus gets a ball as its universe,
// while 118 falls through to none.
tbody universebody(int32_t s) {
  if (s == kCube) return tbody::cube;
  if (s <= kBall) return tbody::ball;
  if (s == kCylinder) return tbody::cylinder;
  if (s == kEllipsoid) return tbody::ellipsoid;
  if (s == kBox) return tbody::box;
  return tbody::none;
}

// The count of candidate points of a volume; a count beyond the 32-bit range
// is a failed allocation of the point table.
int32_t pointcount(double n) {
  // Written as a negation so that a NaN volume also gives 0, as does a volume holding less than
  // one point.
  if (!(n >= 1.0)) return 0;
  // 2147483648 is the first value an int32_t cannot hold, and casting it would be undefined. Below
  // it the cast drops the fraction, so 125.66 gives 125 points.
  if (n >= 2147483648.0) genericfunctions::errormensagens(2, "makeInsideUniverse");
  return static_cast<int32_t>(n);
}

// The buffer list of a pass, released with its nodes when the pass ends.
struct tbuffer {
  tstructpositions head;
  tbuffer() = default;
  // Copying is barred because two buffers with the same head would release the same nodes twice.
  tbuffer(const tbuffer&) = delete;
  tbuffer& operator=(const tbuffer&) = delete;
  ~tbuffer() {
    tstructpositions* p = head.next;
    deleteposlist(p);
  }
};

bool inside(const tshape& s, const Position& p, int32_t g) {
  bool in = false;
  verifypointinteriorbody2(s, p, in, g);
  return in;
}

// The body the universe is drawn in: its kind, its half extents a, b and c
// along x, y and z (the cylinder's radius a and half height c), the
// cylinder's radius squared as a single value widened, and the count of
// candidate points its volume holds at the density.
struct UniverseBody {
  tbody body = tbody::none;
  double a = 0.0, b = 0.0, c = 0.0;
  double r2 = 0.0;
  int32_t n = 0;
};

// The body of the model's last shape at its last size group; the cylinder,
// the ellipsoid and the box also set the model's max_distance.
UniverseBody universe_body(tmodel& in_model, double density) {
  int32_t s = 0;
  std::array<double, 3> axes{};
  getinfolastshapes(in_model, s, &axes);
  UniverseBody w;
  w.body = universebody(s);
  w.a = axes[0];
  w.b = axes[1];
  w.c = axes[2];
  const double d = density;
  const double pi = math::kPi;
  switch (w.body) {
    case tbody::none:
      break;
    case tbody::cube:
      // The half extent is doubled to the full edge: a = 10 at density 0.01 gives 20 * 20 * 20 *
      // 0.01 = 80 points.
      w.n = pointcount((2.0 * w.a) * (2.0 * w.a) * (2.0 * w.a) * d);
      break;
    case tbody::ball:
      w.n = pointcount(math::volumesphere_r8(w.a) * d);
      break;
    case tbody::cylinder: {
      double r = 0.0, h = 0.0;
      // The cylinder is described by two ring entries, one for the radius and one for the height,
      // so these values replace the axes read from the last shape.
      searchinfocylindre(in_model, r, h);
      w.a = r;
      w.c = h;
      // Rounded through float so that the count and the mantle test in UniverseDraw rest on the
      // same squared radius.
      w.r2 = static_cast<double>(static_cast<float>(r * r));
      w.n = pointcount(2.0 * h * (d * pi * w.r2));
      in_model.max_distance = std::sqrt(w.r2 + h * h);
      break;
    }
    case tbody::ellipsoid:
    case tbody::box: {
      w.n = w.body == tbody::ellipsoid ? pointcount(d * kFourThirds * pi * w.a * w.b * w.c)
                                       : pointcount(8.0 * w.a * w.b * w.c * d);
      const double m = std::sqrt(w.a * w.a + w.b * w.b);
      // The full corner-to-corner diagonal of the enclosing box: half extents 1, 2 and 2 give 2 *
      // 3 = 6. The ellipsoid uses its enclosing box as well.
      in_model.max_distance = 2.0 * std::sqrt(m * m + w.c * w.c);
      break;
    }
  }
  return w;
}

// Every point the universe list still holds taken out of it.
void empty_universe(tstructpositions& universe) {
  Position p{};
  double value = 0.0;
  // Starts true so that the first pop is tried; the pop clears it once the list has nothing left.
  bool flag = true;
  while (flag) poppositionuniverse(universe, p, value, flag);
}

// Trial points of the universe: one three-deviate draw of the program's
// generator each, spread over the body's box in single precision, and
// whether the point lies inside the body (the ellipsoid and the box judge
// it in double).
struct UniverseDraw {
  // Held by reference, so the body must outlive the draw.
  const UniverseBody& w;
  const float af, bf, cf, r2f;
  kit::ArrayR4 u;

  explicit UniverseDraw(const UniverseBody& body)
      : w(body),
        af(static_cast<float>(body.a)),
        bf(static_cast<float>(body.b)),
        cf(static_cast<float>(body.c)),
        r2f(static_cast<float>(body.r2)) {
    u.allocate(3);
  }

  // The next trial point into q; true when it lies inside.
  bool next(Position& q) {
    genericfunctions::program_deviates(u);
    // Stretches a deviate from 0..1 to -1..1, so 0.75 becomes 0.5, and the half extents then scale
    // it to the body's box.
    const float u1 = 2.0f * u(1) - 1.0f, u2 = 2.0f * u(2) - 1.0f, u3 = 2.0f * u(3) - 1.0f;
    float x = 0.0f, y = 0.0f, z = 0.0f;
    bool take = false;
    switch (w.body) {
      case tbody::cube:
      case tbody::ball:
        x = u1 * af;
        y = u2 * af;
        z = u3 * af;
        // The cube takes every trial; the ball keeps only those within its radius, about 52 in 100
        // of the points spread over the cube around it.
        take = w.body == tbody::cube || std::sqrt(x * x + y * y + z * z) <= af;
        break;
      case tbody::cylinder:
        x = u1 * af;
        y = u2 * af;
        z = u3 * cf;
        take = x * x + y * y <= r2f && std::fabs(z) < cf;
        break;
      case tbody::ellipsoid:
      case tbody::box: {
        x = u1 * af;
        y = u2 * bf;
        z = u3 * cf;
        // Narrowing can round a half extent slightly upwards, so a float coordinate may lie just
        // beyond the true one. Comparing in double against the unrounded extents refuses such a
        // point, even for the box.
        const double xd = x, yd = y, zd = z;
        const double a = w.a, b = w.b, c = w.c;
        if (w.body == tbody::ellipsoid) {
          take = std::fabs(xd) <= std::fabs(a) && std::fabs(yd) <= std::fabs(b) && std::fabs(zd) <= std::fabs(c) &&
                 (xd / a) * (xd / a) + (yd / b) * (yd / b) + (zd / c) * (zd / c) <= 1.0;
        } else {
          take = std::fabs(xd) <= a && std::fabs(yd) <= b && std::fabs(zd) <= c;
        }
        break;
      }
      case tbody::none:
        break;
    }
    q = {static_cast<double>(x), static_cast<double>(y), static_cast<double>(z)};
    return take;
  }
};

}  // namespace

void searchinfocylindre(const tmodel& in_model, double& factor, double& height) {
  const tshape* f = in_model.shapes.next;
  kit::check(f != nullptr, "searchinfocylindre: the ring of model shapes is empty");
  // In a ring of one entry this is the first shape again, and both measures then come from it.
  const tshape* s = f->next;
  // The row count of the first entry also indexes the second, which must have at least as many
  // size groups.
  const int32_t n = f->expansion_gauss.rows();
  factor = std::fabs(f->expansion_gauss(n, 1));
  height = std::fabs(s->expansion_gauss(n, 1)) / 2.0;
}

void verifypointinteriorbody2(const tshape& in_shape, const Position& point, bool& interior, int32_t i_gauss) {
  const int32_t s = in_shape.num_shape;
  const double x = point[0], y = point[1], z = point[2];
  if (s == kBall || s == kCylinder || s == kEllipsoid || s == kBox || s == kCube) {
    const std::array<double, 3> e = get_axis_shape(in_shape, i_gauss);
    const double a = e[0], b = e[1], c = e[2];
    if (s == kBall) {
      interior = std::sqrt(x * x + y * y + z * z) <= a;
    } else if (s == kCylinder) {
      // Both comparisons are strict, so a point exactly on the mantle or on a cap is outside,
      // unlike the surfaces of the other bodies here.
      interior = std::sqrt(x * x + y * y) < a && std::fabs(z) < c;
    } else if (s == kEllipsoid) {
      interior = std::fabs(x) <= std::fabs(a) && std::fabs(y) <= std::fabs(b) && std::fabs(z) <= std::fabs(c) &&
                 (x / a) * (x / a) + (y / b) * (y / b) + (z / c) * (z / c) <= 1.0;
    } else {
      interior = std::fabs(x) <= a && std::fabs(y) <= b && std::fabs(z) <= c;
    }
    return;
  }
  // Only the catalogue numbers have a cage record to test against.
  if (s > kLastCatalogueShape)
    errormensagens(4, "shape " + std::to_string(s) + ": no body for bead filling - verifyPointInteriorBody2");
  // The size group is not passed on: a polyhedron is judged by its cage record as it stands,
  // whatever i_gauss is.
  polyhedra::verify_point_interior(in_shape.o_polyhedra, point, interior);
}

void makeinsideuniverse(tmodel& in_model, double density, double radius, tstructpositions& in_space_positions,
                        int32_t& nballs) {
  const UniverseBody w = universe_body(in_model, density);
  kit::MatrixR8 table;
  if (w.body != tbody::none && !table.try_allocate({w.n, 3})) genericfunctions::errormensagens(2, "makeInsideUniverse");
  // Done before the return for a missing body, so old points are cleared even when no new ones are
  // drawn.
  empty_universe(in_space_positions);
  if (w.body == tbody::none) return;

  UniverseDraw draw(w);
  Position q{};
  int32_t accepted = 0;
  while (accepted < w.n) {
    // A refused trial does not count, so the loop runs until exactly w.n points lie inside; a
    // count of 0 draws nothing.
    if (!draw.next(q)) continue;
    ++accepted;
    pushpositionuniverse(in_space_positions, q, radius);
    table(accepted, 1) = q[0];
    table(accepted, 2) = q[1];
    table(accepted, 3) = q[2];
  }
  nballs = w.n;
  polyhedra::write_polyhedra_pdb(table, "Sphere_Extern.pdb");
  table.release();
}

void makebodyshape(tmodel& in_model, const tshape& in_shapes, int32_t i_gauss) {
  const auto limit = static_cast<double>(in_model.universe_total_balls);
  // Without a drawn universe there is nothing to fill from.
  if (in_model.universe == nullptr) return;
  tstructpositions& universe = *in_model.universe;
  tbuffer buffer;
  Position p{};
  double value = 0.0;
  bool flag = true;

  if (in_shapes.make_interior) {
    // The shapes form a ring, so the entry before index 1 is the last one, not a smaller shape.
    // The first shape therefore has no inner limit and fills its whole inside.
    const tshape* inner = in_shapes.iindex == 1 ? nullptr : in_shapes.prev;
    double pops = 0.0;
    while (flag && pops < limit) {
      poppositionuniverse(universe, p, value, flag);
      if (!flag) break;
      pops = pops + 1.0;
      // With a limit of 100, 99 points are tested and the hundredth is only moved to the buffer.
      if (pops == limit) {
        // The last allowed pop goes back untested.
        pushpositionuniverse(buffer.head, p, value);
        break;
      }
      // Leaving out the previous shape's inside keeps the beads in the shell between the two
      // surfaces.
      if (inside(in_shapes, p, i_gauss) && (inner == nullptr || !inside(*inner, p, i_gauss))) {
        pushpositionmodel(in_model, p, in_shapes.elect_density, i_gauss);
      } else {
        pushpositionuniverse(buffer.head, p, value);
      }
    }
    // Returned before the exterior pass, which needs the points refused here among its candidates.
    popbufferpushuniverse(buffer.head, universe);
  }

  if (in_shapes.make_exterior) {
    // A next entry with index 1 means the ring has wrapped and this is the outermost shape; any
    // point outside it is then accepted.
    const tshape* outer = in_shapes.next->iindex == 1 ? nullptr : in_shapes.next;
    double pops = 0.0;
    // The interior pass may have ended on an empty list and left this false, which would skip the
    // exterior pass although the buffer has just been returned.
    flag = true;
    while (flag && pops < limit) {
      poppositionuniverse(universe, p, value, flag);
      if (!flag) break;
      pops = pops + 1.0;
      if (!inside(in_shapes, p, i_gauss) && (outer == nullptr || inside(*outer, p, i_gauss))) {
        pushpositionmodel(in_model, p, in_shapes.elect_density, i_gauss);
      } else {
        pushpositionuniverse(buffer.head, p, value);
      }
    }
    popbufferpushuniverse(buffer.head, universe);
  }
}

void makemodelageshapes(tmodel& in_model, int32_t i_gauss) {
  tshape* first = in_model.shapes.next;
  if (first == nullptr) return;
  tshape* s = first;
  do {
    if (s->make_interior || s->make_exterior) {
      makebodyshape(in_model, *s, i_gauss);
    } else {
      kit::MatrixR8 beads;
      genericfunctions::allocatematrix(beads, s->n_positions, 3);
      polyhedra::getdelete_position_ball(s->o_polyhedra, beads);
      for (int32_t i = 1; i <= beads.rows(); ++i)
        pushpositionmodel(in_model, {beads(i, 1), beads(i, 2), beads(i, 3)}, s->elect_density, i_gauss);
      beads.release();
    }
    s = s->next;
  } while (s != first);
  // The records are freed in a second walk because filling a shape also tests points against its
  // neighbours in the ring. Freed during the first walk, a polyhedron could be missing when the
  // next shape needs it as its inner limit.
  s = first;
  do {
    if (s->num_shape <= kLastCatalogueShape) polyhedra::destroypolyhedra(s->o_polyhedra);
    s = s->next;
  } while (s != first);
}

void changedeterposrand(tmodel& in_model, const tshape&, const kit::MatrixR8& in_positions,
                        double in_radius_physical, int32_t i_gauss) {
  if (in_model.universe == nullptr) return;
  tstructpositions& universe = *in_model.universe;
  const int32_t limit = in_model.universe_total_balls;
  tbuffer buffer;
  Position p{};
  double value = 0.0;
  for (int32_t k = 1; k <= in_positions.rows(); ++k) {
    const math::Vec3R8 row{in_positions(k, 1), in_positions(k, 2), in_positions(k, 3)};
    int32_t t = 0;
    while (true) {
      bool flag = false;
      poppositionuniverse(universe, p, value, flag);
      if (!flag) break;
      // With a limit of 2, the pops at t = 0 and t = 1 are measured; a third is put back
      // unmeasured and ends the row.
      if (t < limit && math::calculedistance3dr8(row, p) < in_radius_physical) {
        // The value carried by the point is passed where makebodyshape passes the shape's electron
        // density.
        pushpositionmodel(in_model, p, std::fabs(value), i_gauss);
        break;
      }
      pushpositionuniverse(buffer.head, p, value);
      if (t >= limit) break;
      ++t;
    }
    // Misses return after each row, so the next row can search them again, while a point already
    // taken cannot serve two rows.
    popbufferpushuniverse(buffer.head, universe);
  }
  popbufferpushuniverse(buffer.head, universe);
}

}  // namespace cmodelage2
