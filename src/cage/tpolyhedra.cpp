/*
 * Looks after the record of a cage: it builds or rebuilds the shape, keeps the size and occupancy
 * settings beside it, and fills, reads and empties the lists hanging from it. Questions about
 * edges, faces and vertices are passed on to cshape with the record's o_shape. Entries of the
 * position and structure lists can be numbered when pushed, and that number is the key for later
 * reads and changes. Beads of list_balls are pushed without a number and counted in total_balls,
 * which must move in step with the list.
 */
#include "cage/tpolyhedra.hpp"

#include <string>
#include <utility>

#include "cage/errormensagenspolyhedra.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"

namespace polyhedra {

// Empties the lists, the position record and the fit workspace, but leaves o_shape and the scalar
// settings as they are; newpolyhedra deals with those itself.
void allocate_polyhedra(tpolyhedra& o_polyhedra) {
  o_polyhedra.list_postion_balls = tposition{};
  o_polyhedra.list_ver_pos_extr_dna.clear();
  o_polyhedra.list_balls.clear();
  o_polyhedra.list_structures_edge.clear();
  o_polyhedra.list_structure_face.clear();
  o_polyhedra.list_linkers_pos.clear();
  o_polyhedra.list_linker.clear();
  o_polyhedra.fit_workspace.reset();
}

// Replaces the shape in a fixed order: the old one is destroyed before the new one is loaded, and
// turning and expanding need the shape that make_shape has built. An absent option leaves the
// record's previous value in place, so a reused record keeps its old radius_ball or sew unless a
// new one is passed.
void newpolyhedra(tpolyhedra& o_polyhedra, int32_t num_shape, std::optional<double> expaction_factor,
                  std::optional<double> radius_ball, std::optional<int32_t> sew, std::optional<int32_t> rotate_shape) {
  allocate_polyhedra(o_polyhedra);
  cshape::destroyshape(o_polyhedra.o_shape);
  cshape::load_shape(o_polyhedra.o_shape, num_shape);
  cshape::make_shape(o_polyhedra.o_shape);
  // Only the value 1 turns the shape; 0 or any other number acts like an absent option.
  if (rotate_shape && *rotate_shape == 1) cshape::rotate_shape2first_edge(o_polyhedra.o_shape);
  if (expaction_factor) {
    cshape::expand_shape(o_polyhedra.o_shape, *expaction_factor);
    o_polyhedra.expaction_factor = *expaction_factor;
  }
  if (radius_ball) o_polyhedra.radius_ball = *radius_ball;
  if (sew) o_polyhedra.sew = *sew;
}

// Carries over the settings and rebuilds the shape from its number and expansion factor instead of
// copying it. The lists are not copied, so the new record starts without beads, edge structures or
// linkers, and total_balls is not taken over either.
void copy_polyhedra(const tpolyhedra& in_polyhedra, tpolyhedra& new_polyhedra) {
  int32_t num_shape = 0;
  double r_expand = 0.0;
  cshape::get_info_size_shape(in_polyhedra.o_shape, num_shape, r_expand);
  // Everything needed is read into locals before the destination is reset. If both arguments are
  // the same record, reading after the reset would find only the fresh defaults.
  const double expaction_factor = in_polyhedra.expaction_factor;
  const size_t r_expand_line = in_polyhedra.r_expand_line;
  const double factor_occup = in_polyhedra.factor_occup;
  const double radius_ball = in_polyhedra.radius_ball;
  const int32_t sew = in_polyhedra.sew;
  const int32_t n_edges = in_polyhedra.n_edges;
  const int32_t n_faces = in_polyhedra.n_faces;
  const int32_t n_linkers = in_polyhedra.n_linkers;
  const int32_t num_linkers_def = in_polyhedra.num_linkers_def;

  // The destination starts from nothing: zero members, empty lists, an empty
  // residue model and an empty workspace slot.
  new_polyhedra = tpolyhedra{};
  allocate_polyhedra(new_polyhedra);
  cshape::load_shape(new_polyhedra.o_shape, num_shape);
  cshape::make_shape(new_polyhedra.o_shape);
  cshape::expand_shape(new_polyhedra.o_shape, expaction_factor);

  new_polyhedra.expaction_factor = expaction_factor;
  new_polyhedra.r_expand_line = r_expand_line;
  new_polyhedra.factor_occup = factor_occup;
  new_polyhedra.radius_ball = radius_ball;
  new_polyhedra.sew = sew;
  new_polyhedra.n_edges = n_edges;
  new_polyhedra.n_faces = n_faces;
  new_polyhedra.n_linkers = n_linkers;
  new_polyhedra.num_linkers_def = num_linkers_def;
}

void get_info_polyhedra(const tpolyhedra& o_polyhedra, int32_t& iindex, int32_t& n_vertexs, int32_t& n_edges,
                        int32_t& n_faces, std::string& poli_name) {
  cshape::get_info_shape(o_polyhedra.o_shape, iindex, n_vertexs, n_edges, n_faces, poli_name);
}

// get_info_shape fills all five outputs at once, so the four that are not wanted go into locals.
void get_num_polyhedra(const tpolyhedra& o_polyhedra, int32_t& iindex) {
  int32_t n_vertexs = 0, n_edges = 0, n_faces = 0;
  std::string name;
  cshape::get_info_shape(o_polyhedra.o_shape, iindex, n_vertexs, n_edges, n_faces, name);
}

void getmaxlenedges(const tpolyhedra& o_polyhedra, double& max_length) {
  cshape::get_max_length_edges(o_polyhedra.o_shape, max_length);
}

// Both values are stored as given, without a range check. cont_total_balls later multiplies edge
// lengths by factor_occup, so 0.5 makes it count beads over half of an edge.
void insertoccupationpolyhedra(tpolyhedra& o_polyhedra, double occupancy, int32_t num_linkers_def) {
  o_polyhedra.factor_occup = occupancy;
  o_polyhedra.num_linkers_def = num_linkers_def;
}

void getoccupationpolyhedra(const tpolyhedra& o_polyhedra, double& occupancy, int32_t& num_linkers_def) {
  occupancy = o_polyhedra.factor_occup;
  num_linkers_def = o_polyhedra.num_linkers_def;
}

// One parameter is expected per edge of the shape; any other count, lower or higher, is reported
// as an error of code 4.
void verifyparameters2polyhedra(const tpolyhedra& in_polyhedra, int32_t n_params) {
  int32_t iindex = 0, n_vertexs = 0, n_edges = 0, n_faces = 0;
  std::string name;
  get_info_polyhedra(in_polyhedra, iindex, n_vertexs, n_edges, n_faces, name);
  if (n_params != n_edges) {
    errormensagenspolyhedra(
        4,
        "Number of parameter in file parm_modelage.in.  Plese check number of DNA ds sequence (file: configure.dat) "
        "and parameters to  minimize (file: parm_modelage.in), check also the  'automatic' flag. n_parameters: " +
            std::to_string(n_params) + ", the " + std::string(kit::upto_first_blank(name)) + " cage's edges: " +
            std::to_string(n_edges) + ".");
  }
}

// ---- lists of the bead and coarse roads ----------------------------------------

void allocatestructurespolyhedra(tpolyhedra& o_polyhedra) {
  o_polyhedra.list_balls.clear();
  o_polyhedra.list_structures_edge.clear();
  o_polyhedra.list_ver_pos_extr_dna.clear();
  o_polyhedra.list_linkers_pos.clear();
  o_polyhedra.list_linker.clear();
}

void destroystructurespolyhedra(tpolyhedra& o_polyhedra) {
  destroystructures2edge(o_polyhedra.list_structures_edge);
  destroylinkers(o_polyhedra.list_linker);
  destroyinfostructure(o_polyhedra.list_ver_pos_extr_dna);
}

void destroystructures2edge(tring_structures_edge& in_list_structures_edge) { in_list_structures_edge.clear(); }

void destroylinkers(tlist_linkers& in_linker) { in_linker.clear(); }

void destroyinfostructure(tstack<tlist_info_structure>& in_list_info) { in_list_info.clear(); }

// Releases the shape together with the bead and position lists. Edge structures and linkers are
// not touched here; destroystructurespolyhedra clears those.
void destroypolyhedra(tpolyhedra& o_polyhedra) {
  cshape::destroyshape(o_polyhedra.o_shape);
  o_polyhedra.list_balls.clear();
  o_polyhedra.list_postion_balls = tposition{};
  o_polyhedra.list_ver_pos_extr_dna.clear();
}

void destroyinfostructure2(tpolyhedra& o_polyhedra) { o_polyhedra.list_ver_pos_extr_dna.clear(); }

void destroypositions(tstack<tballposition>& in_list_balls) { in_list_balls.clear(); }

// The reference point takes two steps: get_info_face gives a vertex number, and that number is
// then looked up for its coordinates.
void get_infoface_polyhedra(const tpolyhedra& o_polyhedra, int32_t face, int32_t& n_borders, int32_t& first_edge,
                            std::array<double, 3>& normal, std::array<double, 3>& v_reference) {
  int32_t vertex = 0;
  cshape::get_info_face(o_polyhedra.o_shape, face, n_borders, first_edge, normal, vertex);
  v_reference = cshape::get_position_vertex(o_polyhedra.o_shape, vertex);
}

// Gives back the stored factor and does not measure the shape, so code that expands o_shape must
// also update expaction_factor, as expand_polyhedra does.
void getinfosizepolyhedra(const tpolyhedra& o_polyhedra, double& out_r_expand) {
  out_r_expand = o_polyhedra.expaction_factor;
}

void expand_polyhedra(tpolyhedra& o_polyhedra, double expaction_factor, double radius_ball) {
  o_polyhedra.radius_ball = radius_ball;
  cshape::expand_shape(o_polyhedra.o_shape, expaction_factor);
  o_polyhedra.expaction_factor = expaction_factor;
}

void insert_position_balls(tpolyhedra& o_polyhedra, const std::array<double, 3>& postion) {
  tballposition& b = o_polyhedra.list_balls.push(std::nullopt, "insert_linkers4list_atom - insert_position_balls.");
  b.x = postion[0];
  b.y = postion[1];
  b.z = postion[2];
  o_polyhedra.total_balls = o_polyhedra.total_balls + 1;
}

// Moves the beads from the list into the table, starting at the list's head, and leaves the list
// empty. The table must already have at least as many rows as the list has beads, and 3 columns;
// nothing here allocates or checks it.
void getdelete_position_ball(tpolyhedra& o_polyhedra, kit::MatrixR8& postion) {
  int32_t row = 1;
  // k takes the size once, before the first pop. Comparing row with the live size instead would
  // stop about halfway, because the list shrinks as row grows.
  for (int32_t k = o_polyhedra.list_balls.size(); k > 0 && !o_polyhedra.list_balls.empty(); --k) {
    // b refers to a node inside the list, so its coordinates are copied out before pop is called.
    const tballposition& b = *o_polyhedra.list_balls.head.next;
    postion(row, 1) = b.x;
    postion(row, 2) = b.y;
    postion(row, 3) = b.z;
    ++row;
    o_polyhedra.total_balls = o_polyhedra.total_balls - 1;
    o_polyhedra.list_balls.pop();
  }
}

// Adds up how many beads fit on edges 1 to n_edges at a spacing of mini_distance, which must not
// be zero. n_edges comes from the caller and is not compared with the shape.
void cont_total_balls(const tpolyhedra& o_polyhedra, int32_t n_edges, double mini_distance, int32_t& total_balls) {
  total_balls = 0;
  for (int32_t i = 1; i <= n_edges; ++i) {
    cshape::Position v1{}, v2{};
    double length = 0.0;
    cshape::get_info_edge(o_polyhedra.o_shape, i, v1, v2, length);
    const double l = length * o_polyhedra.factor_occup;
    // Length 100 with factor_occup 0.5 gives l = 50; at spacing 10 that is (50 - 10) / 10 = 4
    // beads, the inner points of five gaps. The cast drops the fraction edge by edge, so 3.5
    // counts as 3, and an l between 0 and one spacing counts as 0.
    total_balls += static_cast<int32_t>((l - mini_distance) / mini_distance);
  }
}

namespace {

// A null iindex pushes an unnumbered node. Otherwise iindex is purely an output: its incoming
// value is overwritten by the new number, which the caller can keep as the key for find.
template <class Node>
Node& push_keyed(tstack<Node>& list, int32_t* iindex, std::string_view who) {
  if (iindex == nullptr) return list.push(std::nullopt, who);
  *iindex = list.empty() ? 1 : list.head.next->iindex + 1;
  return list.push(*iindex, who);
}

}  // namespace

void insert_position_list_index(tstack<tballposition>& in_position, int32_t* iindex,
                                const std::array<double, 3>& postion) {
  tballposition& b = push_keyed(in_position, iindex, "insert_position_list_index");
  b.x = postion[0];
  b.y = postion[1];
  b.z = postion[2];
}

void insert_info_structure(tpolyhedra& o_polyhedra, const std::array<double, 3>& origin,
                           const std::array<double, 3>& versor, int32_t* iindex) {
  tlist_info_structure& e = push_keyed(o_polyhedra.list_ver_pos_extr_dna, iindex, "insert_info_structure");
  e.origin = origin;
  e.versor = versor;
}

// An unknown number leaves postion unchanged and gives no sign of it, so the caller should set a
// starting value if it needs to notice.
void get_position_list_index(const tstack<tballposition>& in_position, std::array<double, 3>& postion,
                             int32_t iindex) {
  if (const tballposition* b = in_position.find(iindex)) postion = {b->x, b->y, b->z};
}

// Overwrites the coordinates in place, so the entry keeps its number and its position in the list;
// an unknown number changes nothing.
void change_position_ball(tstack<tballposition>& in_position, const std::array<double, 3>& postion, int32_t iindex) {
  if (tballposition* b = in_position.find(iindex)) {
    b->x = postion[0];
    b->y = postion[1];
    b->z = postion[2];
  }
}

// versor may be null when just the origin is wanted. If the number is not found, neither output is
// written.
void get_position_list_structures(const tstack<tlist_info_structure>& in_list, int32_t iindex,
                                  std::array<double, 3>& postion, std::array<double, 3>* versor) {
  if (const tlist_info_structure* e = in_list.find(iindex)) {
    postion = e->origin;
    if (versor != nullptr) *versor = e->versor;
  }
}

// Does the same lookup as get_position_list_structures, but says so when the list is empty or
// lacks the edge. It still returns normally in both cases, with origin and versor as the caller
// left them.
void get_points_endedge(const tstack<tlist_info_structure>& in_list_ver_pos_extr_dna, int32_t num_edge,
                        std::array<double, 3>& origin, std::array<double, 3>& versor) {
  if (in_list_ver_pos_extr_dna.empty()) {
    kit::say("ERROR: there isn't list of the edge (get_points_endedge)");
    return;
  }
  if (const tlist_info_structure* e = in_list_ver_pos_extr_dna.find(num_edge)) {
    origin = e->origin;
    versor = e->versor;
    return;
  }
  kit::say("ERROR: there isn't this edge in list of the edge (get_info_edge)");
}

// Takes row 1 of both tables, so each needs at least one row and 3 columns. Table columns count
// from 1 and array elements from 0, hence c - 1.
void change_info_structure(tstack<tlist_info_structure>& in_list, int32_t iindex, const kit::MatrixR8& postion,
                           const kit::MatrixR8& versor) {
  if (tlist_info_structure* e = in_list.find(iindex)) {
    for (int c = 1; c <= 3; ++c) {
      e->origin[c - 1] = postion(1, c);
      e->versor[c - 1] = versor(1, c);
    }
  }
}

}  // namespace polyhedra
