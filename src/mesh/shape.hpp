#pragma once
// The winged-edge mesh of one polyhedron.
//
// A mesh (`tshape`) owns three rings of element records: vertices, edges and
// faces; every face owns a ring of borders that lists its edges in the face's
// own vertex order. Code outside this module reaches a mesh only by 1-based
// vertex, edge and face numbers, through the queries declared here.
//
// Ring discipline (every ring, border rings included):
//   - a ring hangs from a header record whose data members are never read;
//     the header's `next` is the first node, its `prev` is the node inserted
//     into the empty ring and is never updated; an empty ring has a header
//     with null links;
//   - the header stands outside the circle: the first node's `prev` is the
//     last node and the last node's `next` the first;
//   - every walk starts at the header's `next` and ends at the node whose
//     `next` is the first node; walks over "every element" keep ring order.
//
// Beside the rings the mesh keeps an index by number (vertices, edges,
// faces), so that a lookup by number costs O(1): the cage fit asks for every
// edge on every objective evaluation. The index answers exactly as a walk of
// the ring would. It is used while a ring ascends from its first node to its
// last and the header's `prev` is the header's `next` (every catalogue
// load); any other ring is walked node by node, so the results and reports
// never depend on the index. Code that relinks nodes by hand must
// call `reindex_shape` afterwards.
#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "runtime/array.hpp"

namespace cshape {

struct tvertex;
struct tedge;
struct tface;
struct tborder;

inline constexpr size_t kPoliNameLen = 45;

using Position = std::array<double, 3>;

struct tvertex {
  int32_t iindex = 0;
  double x = 0.0;
  double y = 0.0;
  double z = 0.0;
  tvertex* prev = nullptr;
  tvertex* next = nullptr;
  tedge* incident_edge = nullptr;  // set to null at creation; nothing sets it
};

struct tedge {
  int32_t iindex = 0;
  double length = 0.0;
  tvertex* v_init = nullptr;
  tvertex* v_end = nullptr;
  tface* face_left = nullptr;   // the face whose row lists v_init then v_end
  tface* face_right = nullptr;  // the face whose row lists v_end then v_init
  tedge* prev_edge_left = nullptr;
  tedge* prev_edge_right = nullptr;
  tedge* next_edge_left = nullptr;
  tedge* next_edge_right = nullptr;
  tedge* prev = nullptr;
  tedge* next = nullptr;
};

struct tface {
  int32_t iindex = 0;
  int32_t n_borders = 0;
  int32_t vertex_reference = 0;
  // Cross product of two edge vectors from the face's first three corners:
  // twice the triangle's area in length, never a unit vector.
  std::array<double, 3> normal{};
  tface* prev = nullptr;
  tface* next = nullptr;
  tborder* border_edge_face = nullptr;  // header of the border ring
};

struct tborder {
  tedge* edge = nullptr;
  tborder* prev = nullptr;
  tborder* next = nullptr;
};

// Nodes of one ring by number: a dense table for the usual small numbers,
// a hash map for the others.
template <class N>
class NumberIndex {
 public:
  N* find(int32_t n) const noexcept {
    if (n >= 0 && static_cast<size_t>(n) < dense_.size()) return dense_[static_cast<size_t>(n)];
    if (sparse_.empty()) return nullptr;
    const auto it = sparse_.find(n);
    return it == sparse_.end() ? nullptr : it->second;
  }
  void put(int32_t n, N* node) {
    if (n >= 0 && n < kDenseLimit) {
      if (static_cast<size_t>(n) >= dense_.size()) dense_.resize(static_cast<size_t>(n) + 1, nullptr);
      dense_[static_cast<size_t>(n)] = node;
    } else {
      sparse_[n] = node;
    }
  }
  void erase(int32_t n) {
    if (n >= 0 && static_cast<size_t>(n) < dense_.size())
      dense_[static_cast<size_t>(n)] = nullptr;
    else
      sparse_.erase(n);
  }
  void clear() {
    std::vector<N*>().swap(dense_);
    sparse_.clear();
  }

 private:
  static constexpr int32_t kDenseLimit = 1 << 20;
  std::vector<N*> dense_;
  std::unordered_map<int32_t, N*> sparse_;
};

// The index kept beside the rings. `*_ascending` is true while the ring's
// numbers rise strictly from its first node to its last.
struct shape_index {
  NumberIndex<tvertex> vertices;
  NumberIndex<tedge> edges;
  NumberIndex<tface> faces;
  bool vertices_ascending = true;
  bool edges_ascending = true;
  bool faces_ascending = true;
};

struct tshape {
  int32_t iindex = 0;
  int32_t n_vertexs = 0;
  int32_t n_edges = 0;  // edge cap: V + F - 2 for a catalogue solid
  int32_t n_faces = 0;
  int32_t n_maxvertex_infaces = 0;
  std::string poli_name = std::string(kPoliNameLen, ' ');
  double factor_expansion = 0.0;
  double r_expand = 0.0;
  tvertex* ring_vertex = nullptr;
  tedge* ring_edge = nullptr;
  tface* ring_face = nullptr;
  tshape* prev = nullptr;
  tshape* next = nullptr;
  shape_index index;

  tshape() = default;
  ~tshape();
  tshape(const tshape&) = delete;
  tshape& operator=(const tshape&) = delete;
  tshape(tshape&& o) noexcept;
  tshape& operator=(tshape&& o) noexcept;
};

// ---- Records and rings ----------------------------------------------------

// Creates the three empty ring headers (vertex, edge, face); rings the mesh
// already holds are released first.
void allocate_shape(tshape& o_shape);

// One walk of the vertex ring for two numbers; both results must be null on
// entry. A failure stops the run with code 8.
void search_adressvertex(tshape& o_shape, tvertex*& adress_vertex_1, tvertex*& adress_vertex_2,
                         int32_t num_vertex_1, int32_t num_vertex_2);
// The face (edge) of one number, or of two in one walk when both of the
// second pair are given (the second result then null on entry).
void search_adressface(tshape& o_shape, tface*& adress_face_1, int32_t num_face_1,
                       tface** adress_face_2 = nullptr, std::optional<int32_t> num_face_2 = std::nullopt);
void search_adressedge(tshape& o_shape, tedge*& adress_edge_1, int32_t num_edge_1,
                       tedge** adress_edge_2 = nullptr, std::optional<int32_t> num_edge_2 = std::nullopt);

// x, y, z of a vertex; a number the ring does not answer is reported with
// code 9 and gives (0, 0, 0).
Position get_position_vertex(const tshape& o_shape, int32_t vertex);
// Copies x, y, z of a vertex into `postion`; silent when there is none.
void get_postion_vertex(const tshape& o_shape, int32_t num_vertex, Position& postion);

// Releases every ring (nodes and headers) and clears the index; the counts,
// the name, `factor_expansion` and `r_expand` stay.
void destroyshape(tshape& o_shape);
void destroylistvertices(tshape& o_shape);
void destroylistfaces(tshape& o_shape);
void destroylistedge(tshape& o_shape);
void destroylistborder(tface& o_face);

// Rebuilds the index from the rings.
void reindex_shape(tshape& o_shape);

// ---- Loading ---------------------------------------------------------------

// Creates the ring headers and loads the solid of `num_shape`; the menu may
// replace the number.
void load_shape(tshape& o_shape, int32_t& num_shape);
void readobj_database2(int32_t& num_shape, tshape& o_shape);
// The catalogue load from a vertex matrix and a face table: the mesh's
// `n_vertexs` and `n_faces` give the rows to read. Sets `iindex`, inserts
// the vertices, the edge cap, the faces with their edges and borders, and
// releases both arrays.
void load_face_table(tshape& o_shape, int32_t num_shape, kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs);

void insert_vertex(tshape& o_shape, int32_t num_vertex, const Position& postion);
void insert_face(tshape& o_shape, int32_t iindex_face, std::optional<int32_t> a = std::nullopt,
                 std::optional<int32_t> b = std::nullopt, std::optional<int32_t> c = std::nullopt);
void insert_edge(tshape& o_shape, int32_t vertex_1, int32_t vertex_2, int32_t face_1);
// Links a new edge after the last edge of the ring, numbered one above it
// (1 in an empty ring), and records it in the index.
void append_edge(tshape& o_shape, tedge* edge);
void insert_border_face(tface& o_face, tedge* o_edge);
void insert_nextedge_between_border(tface& in_face, tborder* in_border, tedge* o_edge,
                                    std::optional<int32_t> in_option = std::nullopt);

// The face normal of the loader: d1 = p2 - p1, d2 = p3 - p1 rounded to
// float, their float cross product widened to double.
Position face_normal(const Position& p1, const Position& p2, const Position& p3);

// ---- Completion ------------------------------------------------------------

void make_shape(tshape& o_shape);
void make_wings(tshape& o_shape);
void insert_wings(tshape& o_shape, tedge* aux);
void sort_border_face(tface& o_face);
void send_shape_origin(tshape& o_shape);
Position find_cm(const tshape& o_shape);
void calcule_length_edges(tshape& o_shape);
void calcule_normal_allfaces(tshape& in_shape);
void calcule_load_normal_face(tshape& o_shape, double r_expansion);

// ---- Information queries -----------------------------------------------------
// Optional outputs come in pairs (pointers, null = absent); a pair is filled
// only when both are given.

void get_first_vertice(const tshape& o_shape, Position& vertex);
void getvertices(const tshape& o_shape, kit::MatrixR8& out_vertices);
void get_info_shape(const tshape& o_shape, int32_t& iindex, int32_t& n_vertexs, int32_t& n_edges,
                    int32_t& n_faces, std::string& poli_name, double* factor_expansion = nullptr);
void get_info_size_shape(const tshape& o_shape, int32_t& num_shape, double& r_expand);
void get_info_num_edges(const tshape& o_shape, int32_t& number_edges);
void get_max_length_edges(const tshape& o_shape, double& max_length);
// The shortest edge; 0 for a mesh without edges.
void get_min_length_edges(const tshape& o_shape, double& min_length);

void get_info_edge(const tshape& o_shape, int32_t num_edge, Position& vertex_1, Position& vertex_2,
                   double& length, int32_t* v_1 = nullptr, int32_t* v_2 = nullptr, int32_t* face_1 = nullptr,
                   int32_t* face_2 = nullptr);
void get_info_edge_cw(const tshape& o_shape, int32_t num_edge, Position& vertex_1, Position& vertex_2,
                      double& length, int32_t* v_1 = nullptr, int32_t* v_2 = nullptr, int32_t* face_1 = nullptr,
                      int32_t* face_2 = nullptr);
void get_info4edges(const tshape& o_shape, int32_t num_edge, int32_t& prev_left, int32_t& prev_right,
                    int32_t& next_left, int32_t& next_right, int32_t* face_left = nullptr,
                    int32_t* face_right = nullptr);
void getleftvertex4edges(const tshape& o_shape, int32_t num_edge, Position& prev_left, Position& next_left,
                         Position* out_v_1 = nullptr, Position* out_v_2 = nullptr, int32_t* face_left = nullptr,
                         int32_t* face_right = nullptr);
void getleftvertex4edges_cw(const tshape& o_shape, int32_t num_edge, Position& prev_left, Position& next_left,
                            int32_t* face_left = nullptr, int32_t* face_right = nullptr);
void getrightvertex4edges(const tshape& o_shape, int32_t num_edge, Position& prev_right, Position& next_right,
                          int32_t* face_left = nullptr, int32_t* face_right = nullptr);

void get_info_face(const tshape& o_shape, int32_t number_face, int32_t& n_borders, int32_t& first_edge,
                   Position& normal, int32_t& vertex_reference);
void get_info_face_cw(const tshape& o_shape, int32_t number_face, int32_t& n_borders, int32_t& first_edge,
                      Position& normal, int32_t& vertex_reference);
void get_normal_face(const tshape& o_shape, int32_t number_face, Position& normal);
void get_3vertex_faces(const tshape& o_shape, int32_t num_face, Position& vertex_1, Position& vertex_2,
                       Position& vertex_3);
void get_3borders_faces(const tface& o_face, kit::ArrayI4& edges);

// ---- Lists and border walks ----------------------------------------------------

void get_next_border(const tshape& o_shape, int32_t face, int32_t edge, int32_t& edge_next);
void get_next_border_cw(const tshape& o_shape, int32_t face, int32_t edge, int32_t& edge_next);
void get_list_vertices_face(const tshape& o_shape, int32_t num_face, kit::ArrayI4& in_list_vertices);
void get_list_edges_face(const tshape& o_shape, int32_t num_face, kit::ArrayI4& in_list_edges);
void get_list_edges_face_cw(const tshape& o_shape, int32_t num_face, kit::ArrayI4& in_list_edges);
void get_list_edges_vertex(const tshape& o_shape, int32_t num_vertex, kit::ArrayI4& in_list_edges);
void get_face4border(const tshape& o_shape, int32_t n_borders, int32_t& out_number_face,
                     kit::ArrayL& face_restrition);
void get_face4border_cw(const tshape& o_shape, int32_t n_borders, int32_t& out_number_face,
                        kit::ArrayL& face_restrition);
void getvertexcommom2edges(const tshape& o_shape, const kit::ArrayI4& list_edges, int32_t& common_vertex);

// ---- Expansion, resizing, rotation -------------------------------------------

void expand_shape(tshape& o_shape, double factor);
void expand_normal_face(tshape& o_shape, int32_t num_face, double in_factor_expansion);
void resize_shape(tshape& o_shape, double new_r_expasion);
void rotate_shape2first_edge(tshape& o_shape);
void rotate_vertices2zscaletrans(tshape& o_shape, const Position& axis, const Position* in_trans = nullptr,
                                 const Position* in_scale = nullptr);
void rotate_vertices2directionscaletrans(tshape& o_shape, const Position& angle_direction, const Position& angle2z,
                                         const Position* in_trans = nullptr, const Position* in_scale = nullptr);

// ---- Dump ------------------------------------------------------------------------

// Writes the dump to the file `in_title` (the title without trailing blanks),
// or to "data_geometry.dat"; a file that cannot be written stops the run.
void print_shapes(const tshape& o_shape, std::optional<std::string_view> in_title = std::nullopt);
// The same dump, byte for byte, onto a stream (for writers that put more
// after it).
void print_shapes(const tshape& o_shape, std::ostream& out);
// One block each, to `in_file` or, when it is null, to standard output.
void print_edges(const tshape& o_shape, std::ostream* in_file = nullptr);
void print_faces(const tshape& o_shape, std::ostream* in_file = nullptr);
void print_vertices(const tshape& o_shape, std::ostream* in_file = nullptr);
void print_borders_face(const tshape& in_shape, int32_t i_face);

// ---- Shape 116: the hull of the point file ----------------------------------

inline constexpr int32_t kHullShape = 116;
inline constexpr const char* kPointFile = "positions.dat";
// Faces whose stored normals differ by less than this (radians, the single
// value of 0.08 widened) are merged into one face of the hull.
inline constexpr double kHullMergeLimit = 0.07999999821186066;

// Reads "positions.dat": one point x, y, z per line, separated by commas;
// blank lines are passed over, and so is a note of words or a "/" comment
// after a coordinate's number (anything else there that may not follow a
// number, a unit among them, keylines::refuse_after_number, stops the run
// naming the line and the field). A missing file (nothing is created), a line
// without three numbers, a coordinate that is not finite, more than 1000000
// points or a file that cannot be opened stop the run.
void read_position3d(kit::MatrixR8& vertexs);
// Stable sort of the rows p to r - 1 by z, then y, then x (exact compares).
void mergesort(int32_t p, int32_t r, kit::MatrixR8& in_array);
// Merges the sorted runs p..q-1 and q..r-1.
void merge_zyx(int32_t p, int32_t q, int32_t r, kit::MatrixR8& in_array);

// A node of the queue of faces waiting to be wrapped; the head node carries
// no data, its `next` is the first node and its `tail` the last.
struct tqueue {
  int32_t iindex = 0;
  int32_t p1 = 0;
  int32_t p2 = 0;
  int32_t p3 = 0;
  tqueue* next = nullptr;
  tqueue* tail = nullptr;  // head only
};
void pushqueue(tqueue& in_queue, int32_t in_iindex, int32_t p1, int32_t p2, int32_t p3);
// The first waiting face (0 when none), removed from the queue.
void popqueue(tqueue& in_queue, int32_t& out_iindex);
// The first queued face sharing two of p1, p2, p3 in the fixed patterns, with
// a trace line per node visited; nothing calls it.
void searchqueue(const tqueue& in_queue, int32_t p1, int32_t p2, int32_t p3, int32_t& out_iindex);
// Unit vector from point1 to point2; nothing calls it.
Position find_versor(const Position& point1, const Position& point2);

// Builds the hull of "positions.dat" into a mesh with empty rings: the points
// sorted by z, y, x become vertices 1 to N; the faces are triangles, wound
// counter-clockwise seen from outside. Each step takes the plane through its
// edge that has no point outside it; `plain` looks at every point for it,
// `indexed` passes over whole boxes of points that lie inside, with the
// same result.
enum class WrapSearch { indexed, plain };
void giftwrap(tshape& o_shape_rand, WrapSearch search = WrapSearch::indexed);
void build_face_trigonal(tshape& o_shape, int32_t num_face, int32_t vertex_1, int32_t vertex_2, int32_t vertex_3);
void insert_edge_rand(tshape& o_shape, int32_t vertex_1, int32_t vertex_2, int32_t face_1);
// Rows of `vertexs` (3 x 2): the end and start vertex of each of the face's
// first three edges that has no right face, else 0, 0.
void search_edges_free_in_face(tshape& o_shape, int32_t iindex_face, kit::MatrixI4& vertexs);
void search_free_edges(tshape& o_shape, int32_t iindex_edge, int32_t& vertex_1, int32_t& vertex_2);
// The mesh as a catalogue procedure gives it: V x 3 positions and a face
// table of F rows and S + 1 columns, zero-padded.
void loadvariablesgiftwrapshape(tshape& in_shape, int32_t& num_shape, int32_t& n_vertexs, int32_t& n_edges,
                                int32_t& n_faces, int32_t& n_maxvertex_infaces, std::string& poli_name,
                                kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs);

// ---- Merging coplanar faces ----------------------------------------------------

// A face the merge made of several: its number once the faces are numbered
// again, and the stored normals of the faces that went into it.
struct MergedFace {
  int32_t face = 0;
  std::vector<Position> part_normals;
};

// Merges every face into the face it shares an edge with when their stored
// normals differ by less than the limit (radians); numbers stay consecutive.
// Returns the faces made of several, by ascending number.
std::vector<MergedFace> find_merge_equal_norm_faces(tshape& in_shape, double in_angle_limit);

// A merged face whose corners stand off one plane.
struct BentFace {
  int32_t face = 0;
  int32_t parts = 0;             // the faces merged into it
  double bend = 0.0;             // radians: the largest angle between the stored normals of its parts
  std::vector<int32_t> corners;  // its vertices, in the order of its border ring
};
// The merged faces whose corners stand off the plane nearest them by more
// than rounding, against the hull's size (bentfaces.cpp).
std::vector<BentFace> bent_faces(const tshape& hull, const std::vector<MergedFace>& merged);
// The notice of a bent face: its number, its bend in degrees and its corners
// as `as_read` (row = vertex number) holds them.
std::string bent_face_notice(const BentFace& face, const kit::MatrixR8& as_read);
// Says the notice of each bent face, each text once a run.
void say_bent_faces(const std::vector<BentFace>& bent, const kit::MatrixR8& as_read);

// Merges face in_delet_face into in_face_1 over their common edges (when they
// form one chain); nothing happens when they share none.
void join_faces(tshape& in_shape, int32_t in_face_1, int32_t in_delet_face);
// Removes one edge and merges its other face into new_face.
void erase_edge_mergeotheredges(tshape& in_shape, int32_t num_edge_deleted, int32_t new_face);
// The wings of the four edges next to a removed edge.
void deleteedge_loadwidgeedge(tedge& edge_deleted, int32_t num_new_face);
// Every edge of the border ring of in_border_delet_face that refers to that
// face refers to in_face_1 instead.
void change_side_ofedges_borderface(tborder* in_border_delet_face, tface* in_face_1);
// Removes a face (and its borders) from the face ring and renumbers.
void erase_face_mergeotherfaces(tshape& in_shape, int32_t old_num_face);
void find_comum_vertex_2edges(const tshape& o_shape, int32_t in_edge_iindex_1, int32_t in_edge_iindex_2,
                              bool& has_comum_vertex, int32_t& out_vertex_comum);

}  // namespace cshape
