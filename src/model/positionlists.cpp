/*
 * Bead lists here are singly linked stacks under a data-free head, and pushes and pops work on the
 * link right after it. Candidate points are pushed, popped and moved between lists, while model
 * beads are pushed together with their count and coordinate sum, then drained into a table by one
 * shared template to which each of the three hand-over functions gives its own turn. The hand-over
 * needs the list's node count as its row count. It comes before the shuffle, which finds the size
 * groups' blocks from counts such as those it leaves in column 3.
 */
#include "model/positionlists.hpp"

#include <cmath>
#include <new>

#include "geometry/frames.hpp"
#include "geometry/rotations.hpp"
#include "model/errormensagens.hpp"
#include "runtime/stop.hpp"
#include "util/random_positions.hpp"

namespace cmodelage2 {

namespace {

// The threshold of a turn: 0.001 in single precision, compared in double.
constexpr double kTurnThreshold = static_cast<double>(0.001f);

tstructpositions* newnode(std::string_view name) {
  auto* node = new (std::nothrow) tstructpositions();
  // Code 2 ends the run, so callers use the returned node without a null test.
  if (node == nullptr) errormensagens(2, name);
  return node;
}

// The list as the hand-over leaves it: empty, with shape_balls column 3
// counting the beads of each group, and postions holding them in push order.
// turn(row) turns columns 1 to 3 of one row in place.
template <class Turn>
void handover(tstructpositions& list, kit::MatrixR8& postions, int32_t n_postions, kit::MatrixR8& shape_balls,
              std::string_view alloc_stop, std::string_view alloc_name, Turn&& turn) {
  postions.release();
  if (!postions.try_allocate({n_postions, 4})) {
    // An empty alloc_name selects the caller's whole message; otherwise the numbered reporter
    // names the routine. Both end the run, so the table exists below.
    if (alloc_name.empty()) kit::stop_saying(alloc_stop);
    errormensagens(2, alloc_name);
  }
  // Counts restart here because the loop below only adds to them; columns 1 and 2 stay as the
  // caller set them.
  for (int32_t r = 1; r <= shape_balls.rows(); ++r) shape_balls(r, 3) = 0.0;
  int32_t i = 0;
  while (tstructpositions* node = list.next) {
    // The newest bead pops first, so rows fill from the bottom: with 3 beads the pops go to rows
    // 3, 2, 1. n_postions must equal the number of nodes, since one node more would land on row 0
    // and one fewer would leave row 1 unwritten.
    const int32_t r = n_postions - i;
    postions(r, 1) = node->x;
    postions(r, 2) = node->y;
    postions(r, 3) = node->z;
    postions(r, 4) = node->ratio_elect;
    turn(r);
    // The bead's iindex is used directly as a row number, so it must lie between 1 and the rows of
    // shape_balls.
    shape_balls(node->iindex, 3) = shape_balls(node->iindex, 3) + 1.0;
    ++i;
    // The head moves on before the node is freed, which leaves the list valid and finally empty.
    list.next = node->next;
    delete node;
  }
}

}  // namespace

void inituniverse(tmodel& in_model) {
  deleteposlist(in_model.universe);
  in_model.universe = newnode("initUniverse");
  in_model.cont_universe_balls = 0;
}

void pushpositionuniverse(tstructpositions& in_space_positions, const Position& in_positions, double radius) {
  tstructpositions* node = newnode("pushPositionUniverse");
  node->x = in_positions[0];
  node->y = in_positions[1];
  node->z = in_positions[2];
  node->radius = radius;
  node->next = in_space_positions.next;
  in_space_positions.next = node;
}

void pushpositionuniverse(tstructpositions& in_space_positions, const Position& in_positions, double radius,
                          int32_t nplaces) {
  if (nplaces < 0 || in_space_positions.next == nullptr) {
    pushpositionuniverse(in_space_positions, in_positions, radius);
    return;
  }
  // After the (nplaces+1)-th node, or after the last one.
  tstructpositions* after = in_space_positions.next;
  // With nplaces 2 and at least three nodes, two steps reach the third node and the new one
  // becomes the fourth.
  for (int32_t k = 0; k < nplaces && after->next != nullptr; ++k) after = after->next;
  // Any node can stand in for the head, because the push only touches the next link of what it is
  // given.
  pushpositionuniverse(*after, in_positions, radius);
}

void poppositionuniverse(tstructpositions& in_space_positions, Position& out_positions, double& radius, bool& flag) {
  tstructpositions* node = in_space_positions.next;
  flag = node != nullptr;
  if (!flag) return;
  out_positions = {node->x, node->y, node->z};
  radius = node->radius;
  in_space_positions.next = node->next;
  delete node;
}

void popbufferpushuniverse(tstructpositions& universe_buffer, tstructpositions& in_universe) {
  // Each node moves from the front of the buffer to the front of the universe.
  while (tstructpositions* node = universe_buffer.next) {
    // Points pushed as a, b, c lie in the buffer as c, b, a; moving them one by one reverses them
    // again to a, b, c. Nodes are relinked, not copied, so nothing is allocated.
    universe_buffer.next = node->next;
    node->next = in_universe.next;
    in_universe.next = node;
  }
}

void pushpositionmodel(tmodel& in_model, const Position& postion, double ratio, int32_t iindex) {
  kit::check(in_model.list_model_positions != nullptr, "pushpositionmodel: the model list was never created");
  tstructpositions* node = newnode("");
  node->x = postion[0];
  node->y = postion[1];
  node->z = postion[2];
  node->ratio_elect = ratio;
  node->iindex = iindex;
  node->next = in_model.list_model_positions->next;
  in_model.list_model_positions->next = node;
  in_model.cont_model_balls = in_model.cont_model_balls + 1;
  for (size_t k = 0; k < 3; ++k) in_model.cm[k] = in_model.cm[k] + postion[k];
}

void poprotatexyzpositionmodel(tstructpositions& in_space_positions, kit::MatrixR8& postions, int32_t n_postions,
                               kit::MatrixR8& shape_balls, const std::array<double, 3>& in_anglexyz) {
  bool on = false;
  // The single-precision 0.001 is slightly above the double 0.001, so an angle given as exactly
  // 0.001 turns nothing.
  for (double a : in_anglexyz) on = on || std::fabs(a) >= kTurnThreshold;
  handover(in_space_positions, postions, n_postions, shape_balls, "*** Not enough memory:  popPositionBallModel  ***",
           "", [&](int32_t r) {
             if (!on) return;
             math::Vec3R8 p{postions(r, 1), postions(r, 2), postions(r, 3)};
             // Rotations about different axes do not commute, so changing this order would change
             // the model's orientation.
             class_geometrictransf::rotaround1cartaxis_r8(p, in_anglexyz[0], 'x');
             class_geometrictransf::rotaround1cartaxis_r8(p, in_anglexyz[1], 'y');
             class_geometrictransf::rotaround1cartaxis_r8(p, in_anglexyz[2], 'z');
             postions(r, 1) = p[0];
             postions(r, 2) = p[1];
             postions(r, 3) = p[2];
           });
}

void poprotatepositionmodel(tstructpositions& in_space_positions, kit::MatrixR8& postions, int32_t n_postions,
                            kit::MatrixR8& shape_balls, const std::array<double, 3>&,
                            const std::array<double, 3>& in_direction) {
  bool on = false;
  for (double a : in_direction) on = on || std::fabs(a) >= kTurnThreshold;
  math::Vec3R4 angles{};
  if (on) {
    const math::Vec3R4 d{static_cast<float>(in_direction[0]), static_cast<float>(in_direction[1]),
                         static_cast<float>(in_direction[2])};
    // The angles depend on the direction alone, so they are computed once and shared by all beads.
    class_geometrictransf::calculeanglerot2z_r4(d, angles);
  }
  const math::Vec3R4 zero{};
  handover(in_space_positions, postions, n_postions, shape_balls, "*** Not enough memory:  popPositionBallModel  ***",
           "", [&](int32_t r) {
             if (!on) return;
             math::Vec3R4 p{static_cast<float>(postions(r, 1)), static_cast<float>(postions(r, 2)),
                            static_cast<float>(postions(r, 3))};
             // Turned coordinates keep only single precision, about seven significant digits;
             // without a turn the table keeps the doubles as pushed.
             class_geometrictransf::rot2directionscaletrans_r4(p, angles, zero);
             for (int32_t c = 1; c <= 3; ++c) postions(r, c) = static_cast<double>(p[static_cast<size_t>(c - 1)]);
           });
}

void poppositionmodel(tstructpositions& in_space_positions, kit::MatrixR8& postions, int32_t n_postions,
                      kit::MatrixR8& shape_balls) {
  handover(in_space_positions, postions, n_postions, shape_balls, "", "popPositionModel", [](int32_t) {});
}

void makerandonmtpos(kit::MatrixR8& positions, const kit::MatrixR8& infos_shapes,
                     const genericfunctions::DeviateSource& draw) {
  int32_t s = 1;
  for (int32_t k = 1; k <= infos_shapes.rows(); ++k) {
    const auto c = static_cast<int32_t>(infos_shapes(k, 3));
    // Counts of 3, 0 and 2 give rows 1 to 3, no shuffle, then rows 4 to 5. Rows never leave their
    // block, so the groups stay contiguous.
    if (c > 0) genericfunctions::makerandominmatrix(positions, s, s + c - 1, draw);
    s = s + c;
  }
}

void printdensedist(const tmodel& in_model, double& n_balls, double& max_distance, double& elect_normal) {
  n_balls = in_model.balls_density;
  kit::check(in_model.shapes.next != nullptr, "printdensedist: the ring of model shapes is empty");
  max_distance = in_model.shapes.next->expansion_factor;
  elect_normal = in_model.elect_density_extern;
}

void printstack(const tstructpositions& in_space_positions, int32_t& i) {
  i = 0;
  for (const tstructpositions* p = in_space_positions.next; p != nullptr; p = p->next) ++i;
}

}  // namespace cmodelage2
