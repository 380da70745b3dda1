#pragma once
// The cage record of one polyhedral shape: the polyhedron's mesh, the counts
// and settings of the DNA cage built on it, the cage's atomistic residue
// model, the lists of the bead and coarse roads, and the edge, linker and
// face records of the cage assembly (structures.hpp).
//
// Every member starts zero and every list empty. The record owns its mesh,
// its residue model and every list node, and frees them when it ends; it can
// be moved but not copied (copy_polyhedra rebuilds a cage from the
// catalogue instead).
//
// Besides its own members the record carries one opaque slot for the
// workspace of the edge fit: the code that fits the edges defines the type,
// fills the slot and supplies its deleter. Making, re-making or copying a
// cage empties the slot; a copy never takes the source's workspace.
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "cage/residue_model.hpp"
#include "cage/structures.hpp"
#include "cage/tdna.hpp"
#include "mesh/shape.hpp"
#include "runtime/array.hpp"

namespace polyhedra {

// A ball of the bead road, or a keyed position of the linker-position list.
struct tballposition {
  int32_t iindex = 0;  // key in the linker-position list; balls carry none
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  tballposition* next = nullptr;
};

// The position record of the bead road: only its matrix is used.
struct tposition {
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  kit::MatrixR8 postion;  // one position per row: x, y, z
  tposition* next = nullptr;
};

// An end point of a coarse strand: its key, outward unit vector and origin.
struct tlist_info_structure {
  int32_t iindex = 0;
  std::array<double, 3> versor{};
  std::array<double, 3> origin{};
  tlist_info_structure* next = nullptr;
};

// A stack of nodes under a sentinel head: the newest node is the head's
// next. Keyed stacks find the first node of a key (the newest one) through an
// index kept by push().
template <class Node>
class tstack {
 public:
  Node head;

  tstack() = default;
  tstack(const tstack&) = delete;
  tstack& operator=(const tstack&) = delete;
  tstack(tstack&&) noexcept = default;
  tstack& operator=(tstack&&) noexcept = default;

  // A new zeroed node pushed at the front; with a key, the node carries it
  // and becomes the one find() gives for it.
  Node& push(std::optional<int32_t> key, std::string_view who) {
    Node& n = store_.make(who);
    if (key) {
      n.iindex = *key;
      index_.add_front(*key, &n);
    }
    n.next = head.next;
    head.next = &n;
    return n;
  }
  // Releases the front node (the newest one).
  void pop() {
    Node* front = head.next;
    if (front == nullptr) return;
    head.next = front->next;
    index_.drop(front->iindex, front);
    store_.release_last();
  }
  Node* find(int32_t key) noexcept { return index_.find(key); }
  const Node* find(int32_t key) const noexcept { return index_.find(key); }
  int32_t size() const noexcept { return store_.count(); }
  bool empty() const noexcept { return head.next == nullptr; }
  void clear() noexcept {
    head.next = nullptr;
    index_.clear();
    store_.release_all();
  }

 private:
  tnode_store<Node> store_;
  tnumber_index<Node> index_;
};

// The workspace of the edge fit, defined and filled by the code that fits.
struct tfit_workspace;
inline void keep_no_fit_workspace(tfit_workspace*) noexcept {}
using tfit_workspace_owner = std::unique_ptr<tfit_workspace, void (*)(tfit_workspace*)>;

struct tpolyhedra {
  int32_t total_balls = 0;      // balls placed on the cage
  int32_t max_res_linkers = 0;  // width of the linker sequence table
  int32_t max_res_edges = 0;    // width of the edge sequence table
  int32_t max_res_faces = 0;    // width of the face sequence table
  int32_t n_balls_linkes = 0;   // linker balls
  int32_t num_linkers_def = 0;  // configured linker length, nucleotides
  int32_t n_residues_ds = 0;    // residues of the double-strand segments
  int32_t n_residues_ss = 0;    // residues of the linkers
  int32_t n_residues = 0;       // residues counted by the face-sequence reader
  int32_t n_edges = 0;          // double-strand segments of the face sequences
  int32_t n_faces = 0;          // faces of the face sequences
  int32_t n_linkers = 0;        // linkers of the face sequences
  int32_t sew = 0;              // 1 balls, 2 coarse DNA, 3/4 atomistic DNA
  int32_t max_res2edge = 0;     // largest residue count of one double strand
  cshape::tshape o_shape;                        // the polyhedron's mesh
  tstack<tballposition> list_balls;              // newest ball first
  tstack<tballposition> list_linkers_pos;        // keyed, newest first
  tlistresatom res_model;                        // the cage's residues, all in strand A
  tposition list_postion_balls;                  // position record of the bead road
  tstack<tlist_info_structure> list_ver_pos_extr_dna;  // strand end points, keyed
  tlist_linkers list_linker;
  tring_structures_edge list_structures_edge;
  tring_structures_face list_structure_face;
  double radius_ball = 0.0;       // ball radius, angstrom
  double factor_occup = 0.0;      // occupancy of the shape
  double expaction_factor = 0.0;  // factor the mesh was expanded by
  // The line of configure.dat that gives R_expand:, from 1 (0 for none),
  // where the cage stands at the radius it gives: a stop on the cage's size
  // names it.
  size_t r_expand_line = 0;
  tfit_workspace_owner fit_workspace{nullptr, &keep_no_fit_workspace};

  tpolyhedra() = default;
  tpolyhedra(const tpolyhedra&) = delete;
  tpolyhedra& operator=(const tpolyhedra&) = delete;
  tpolyhedra(tpolyhedra&&) noexcept = default;
  tpolyhedra& operator=(tpolyhedra&&) noexcept = default;
  ~tpolyhedra() = default;
};

// ---- making and copying --------------------------------------------------------

// Makes the cage of shape `num_shape`: fresh lists, the loaded and completed
// mesh, turned so that vertex 1 lies on z when `rotate_shape` is 1, expanded
// by `expaction_factor` when given; `radius_ball` and `sew` are stored when
// given. Every other member keeps its value. A mesh or lists the record held
// are released first.
void newpolyhedra(tpolyhedra& o_polyhedra, int32_t num_shape, std::optional<double> expaction_factor = std::nullopt,
                  std::optional<double> radius_ball = std::nullopt, std::optional<int32_t> sew = std::nullopt,
                  std::optional<int32_t> rotate_shape = std::nullopt);

// Gives the record fresh, empty lists and position record (releasing the
// old ones) and empties the fit-workspace slot.
void allocate_polyhedra(tpolyhedra& o_polyhedra);

// Rebuilds new_polyhedra from nothing as a cage of the same catalogue shape,
// expanded by the source's factor (never turned), and copies the factor,
// occupancy, ball radius, sew mode, segment counts and linker length. The
// source is only read.
void copy_polyhedra(const tpolyhedra& in_polyhedra, tpolyhedra& new_polyhedra);

// ---- queries and settings -----------------------------------------------------

// Shape number, vertex, edge and face counts and the 45-character name of
// the mesh.
void get_info_polyhedra(const tpolyhedra& o_polyhedra, int32_t& iindex, int32_t& n_vertexs, int32_t& n_edges,
                        int32_t& n_faces, std::string& poli_name);
void get_num_polyhedra(const tpolyhedra& o_polyhedra, int32_t& iindex);
// The mesh's longest edge.
void getmaxlenedges(const tpolyhedra& o_polyhedra, double& max_length);
void insertoccupationpolyhedra(tpolyhedra& o_polyhedra, double occupancy, int32_t num_linkers_def);
void getoccupationpolyhedra(const tpolyhedra& o_polyhedra, double& occupancy, int32_t& num_linkers_def);

// A parameter-row count other than the mesh's edge count stops the run
// (code 4).
void verifyparameters2polyhedra(const tpolyhedra& in_polyhedra, int32_t n_params);

// ---- lists of the bead and coarse roads ----------------------------------------

// Replaces the ball, edge-structure, end-point, linker-position and linker
// lists by empty ones (the face list and the position record stay).
void allocatestructurespolyhedra(tpolyhedra& o_polyhedra);
// Empties the edge-structure, linker and end-point lists; the heads stay.
void destroystructurespolyhedra(tpolyhedra& o_polyhedra);
// Releases every record of the edge ring, whatever their numbers.
void destroystructures2edge(tring_structures_edge& in_list_structures_edge);
void destroylinkers(tlist_linkers& in_linker);
void destroyinfostructure(tstack<tlist_info_structure>& in_list_info);
// The bead road's release: the mesh, the balls, the position record and the
// end points; the other lists and the residue model stay.
void destroypolyhedra(tpolyhedra& o_polyhedra);
void destroyinfostructure2(tpolyhedra& o_polyhedra);
void destroypositions(tstack<tballposition>& in_list_balls);

// Border count, first border edge and normal of a face, and the position of
// its reference vertex.
void get_infoface_polyhedra(const tpolyhedra& o_polyhedra, int32_t face, int32_t& n_borders, int32_t& first_edge,
                            std::array<double, 3>& normal, std::array<double, 3>& v_reference);
void getinfosizepolyhedra(const tpolyhedra& o_polyhedra, double& out_r_expand);
// Stores the ball radius, expands the mesh and stores the factor.
void expand_polyhedra(tpolyhedra& o_polyhedra, double expaction_factor, double radius_ball);

// Pushes a ball; total_balls grows by 1.
void insert_position_balls(tpolyhedra& o_polyhedra, const std::array<double, 3>& postion);
// Moves every ball into rows 1, 2, ... of the matrix (newest first),
// emptying the list; total_balls drops by 1 per ball.
void getdelete_position_ball(tpolyhedra& o_polyhedra, kit::MatrixR8& postion);
// Estimated balls along the first n_edges mesh edges.
void cont_total_balls(const tpolyhedra& o_polyhedra, int32_t n_edges, double mini_distance, int32_t& total_balls);

// Keyed pushes: with `iindex` given, the key is 1 on an empty list and the
// front node's key + 1 otherwise, written back into `iindex`.
void insert_position_list_index(tstack<tballposition>& in_position, int32_t* iindex,
                                const std::array<double, 3>& postion);
void insert_info_structure(tpolyhedra& o_polyhedra, const std::array<double, 3>& origin,
                           const std::array<double, 3>& versor, int32_t* iindex);
// Lookups of the first node with the key; outputs unchanged when none.
void get_position_list_index(const tstack<tballposition>& in_position, std::array<double, 3>& postion,
                             int32_t iindex);
void change_position_ball(tstack<tballposition>& in_position, const std::array<double, 3>& postion, int32_t iindex);
void get_position_list_structures(const tstack<tlist_info_structure>& in_list, int32_t iindex,
                                  std::array<double, 3>& postion, std::array<double, 3>* versor = nullptr);
// The same lookup with a line on standard output for an empty list or an
// unknown key.
void get_points_endedge(const tstack<tlist_info_structure>& in_list_ver_pos_extr_dna, int32_t num_edge,
                        std::array<double, 3>& origin, std::array<double, 3>& versor);
// Sets origin and versor of the first entry with the key from row 1 of the
// two matrices.
void change_info_structure(tstack<tlist_info_structure>& in_list, int32_t iindex, const kit::MatrixR8& postion,
                           const kit::MatrixR8& versor);

}  // namespace polyhedra
