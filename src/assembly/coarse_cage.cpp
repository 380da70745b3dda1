/*
 * Lays a bead model of a cage: a duplex along each edge of a polyhedron, then a linker at each
 * face corner. Laying an edge puts its strand ends on the end-point list, turning it refreshes
 * those entries, and the linkers look them up by key, so edges come before linkers and linkers
 * before their lengths. One builder takes angles per edge from a matrix and its pair counts from
 * the sequence table; the other leaves edges unturned and derives the pair count from edge length.
 * Bead counters and lists live in the cage object passed through every step, while each builder
 * keeps its own shortest edge between calls.
 */
#include "assembly/coarse_cage.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "assembly/coarse_strands.hpp"
#include "assembly/edge_fit.hpp"
#include "assembly/geometry_data_file.hpp"
#include "assembly/queries.hpp"
#include "assembly/records.hpp"
#include "cage/duplex_models.hpp"
#include "cage/errormensagenspolyhedra.hpp"
#include "cage/moves.hpp"
#include "cage/pdb_files.hpp"
#include "cage/template_models.hpp"
#include "geometry/vec3d.hpp"
#include "geometry/vector.hpp"
#include "mesh/shape.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/slicing.hpp"

namespace polyhedra {

namespace {

using math::Vec3d;

// The step between linker beads, a single-precision length.
const double kLinkerStep = static_cast<double>(6.465f);
// The coarse duplex template.
constexpr int32_t kCoarseDnaKind = 3;

struct tshapecounts {
  int32_t n_edges = 0;
  int32_t n_faces = 0;
};

tshapecounts shapecounts(const tpolyhedra& o_polyhedra) {
  int32_t iindex = 0, n_vertexs = 0;
  tshapecounts c;
  std::string name;
  cshape::get_info_shape(o_polyhedra.o_shape, iindex, n_vertexs, c.n_edges, c.n_faces, name);
  return c;
}

// Lowers the run's shortest edge by every edge of this mesh and stops when
// it is shorter than two rises.
void guardshortestedge(const tpolyhedra& o_polyhedra, int32_t n_edges, double rise, double& smallest) {
  // `smallest` outlives the call, so once a short edge has been seen, a later mesh with longer
  // edges is still judged by it. With a rise of 3, an edge of 5 stops the run (3 > 2), while one
  // of exactly 6 passes (3 > 3 is false).
  for (int32_t i = 1; i <= n_edges; ++i) {
    Vec3d v1{}, v2{};
    double length = 0.0;
    cshape::get_info_edge(o_polyhedra.o_shape, i, v1, v2, length);
    if (length < smallest) smallest = length;
  }
  if (rise > smallest - rise) errormensagenspolyhedra(4, " subunit radius > Scale (expansion) radius ");
}

std::string counted(int32_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

// The tables must give every edge its row and every corner of the largest
// face its row.
void checkblocks(const tpolyhedra& o_polyhedra, const char* who, const kit::MatrixC& seq_ds, const kit::MatrixC& seq_ss,
                 const tshapecounts& c) {
  const std::string where = std::string(who) + " - " + kGeometryDataFile + ": ";
  if (seq_ds.rows() < c.n_edges)
    errormensagenspolyhedra(4, where + "the DS_SEQUENCES block holds " + counted(seq_ds.rows(), "row", "rows") +
                                   "; the polyhedron has " + counted(c.n_edges, "edge", "edges") + ".");
  // The single-strand table is shared by the faces and indexed by corner, so only the largest face
  // matters, not the total of corners. A square pyramid needs 8 double-strand rows, one per edge,
  // and 4 single-strand rows for its base. Surplus rows are accepted.
  int32_t corners = 0;
  for (int32_t f = 1; f <= c.n_faces; ++f) {
    int32_t n_borders = 0, first_edge = 0, vertex_reference = 0;
    Vec3d normal{};
    cshape::get_info_face(o_polyhedra.o_shape, f, n_borders, first_edge, normal, vertex_reference);
    corners = std::max(corners, n_borders);
  }
  if (seq_ss.rows() < corners)
    errormensagenspolyhedra(4, where + "the SS_SEQUENCES block holds " + counted(seq_ss.rows(), "row", "rows") +
                                   "; the largest face has " + counted(corners, "corner", "corners") + ".");
}

// The linker of every face corner: corner j of a face, counted from the
// face's first border edge, takes row j of the single-strand table.
void sewcornerlinkers(tpolyhedra& o_polyhedra, const kit::MatrixC& seq_ss, int32_t n_faces) {
  const cshape::tshape& shape = o_polyhedra.o_shape;
  for (int32_t f = 1; f <= n_faces; ++f) {
    int32_t n_borders = 0, e = 0, vertex_reference = 0;
    Vec3d normal{};
    cshape::get_info_face(shape, f, n_borders, e, normal, vertex_reference);
    // Corner j lies between e and the border edge after it, so the walk must advance e even though
    // the row index is j. The points and length are scratch here; only the vertex numbers are
    // passed on, in the order each edge stores them, which need not follow the walk round the
    // face.
    for (int32_t j = 1; j <= n_borders; ++j) {
      Vec3d p1{}, p2{};
      double length = 0.0;
      int32_t v_1 = 0, v_2 = 0, v_next_1 = 0, v_next_2 = 0, e_next = 0;
      cshape::get_info_edge(shape, e, p1, p2, length, &v_1, &v_2);
      cshape::get_next_border(shape, f, e, e_next);
      cshape::get_info_edge(shape, e_next, p1, p2, length, &v_next_1, &v_next_2);
      make_list_linkers_cg(o_polyhedra, e, e_next, v_1, v_2, v_next_1, v_next_2, genericfunctions::mt2ar_ch(seq_ss, j));
      e = e_next;
    }
  }
}

// Half the difference is taken off v1, which gives the mean: coordinates 2 and 6 give 2 - (-4) / 2
// = 4.
Vec3d midpoint(const Vec3d& v1, const Vec3d& v2) {
  return {v1[0] - (v1[0] - v2[0]) / 2.0, v1[1] - (v1[1] - v2[1]) / 2.0, v1[2] - (v1[2] - v2[2]) / 2.0};
}

// Points from v1 to v2. The length is taken as given and not recomputed, so it must not be zero,
// and the result is a unit vector only when it is the distance between these two points.
Vec3d direction(const Vec3d& v1, const Vec3d& v2, double length) {
  return {(v2[0] - v1[0]) / length, (v2[1] - v1[1]) / length, (v2[2] - v1[2]) / length};
}

// The strand-end entry of a key; a key without an entry is a failed check.
const tlist_info_structure& strandend(const tstack<tlist_info_structure>& list, int32_t key) {
  const tlist_info_structure* s = list.find(key);
  if (s == nullptr)
    kit::check_failed("a linker's strand end " + std::to_string(key) + " is missing from the end-point list");
  return *s;
}

}  // namespace

// Recomputes both lengths of every linker from the current end-point list, so it must run again
// after any strand end moves. Five letters give h = 2, and each end advances 2 x 6.465 = 12.93:
// ends 30 apart and facing each other leave a gap of 4.14. The gap has no sign, so ends 20 apart
// overshoot and score 5.86.
void calculealllenslinkers(tlist_linkers& in_list_linker,
                           const tstack<tlist_info_structure>& in_list_ver_pos_extr_dna) {
  in_list_linker.for_each([&](tstructure_linker& l) {
    const tlist_info_structure& s1 = strandend(in_list_ver_pos_extr_dna, l.res_prev);
    const tlist_info_structure& s2 = strandend(in_list_ver_pos_extr_dna, l.res_next);
    Vec3d p1 = s1.origin, p2 = s2.origin;
    // Must be taken before the loop below, which moves p1 and p2.
    l.length = genericfunctions::distance_points_3d_ar8(p1, p2);
    // Whole steps only: an odd linker's extra bead is not counted.
    const double h = static_cast<double>(std::trunc(static_cast<float>(l.asequence.length()) / 2.0f));
    for (int c = 0; c < 3; ++c) {
      p1[c] = p1[c] + (s1.versor[c] * h) * kLinkerStep;
      p2[c] = p2[c] + (s2.versor[c] * h) * kLinkerStep;
    }
    l.dist_ends = genericfunctions::distance_points_3d_ar8(p1, p2);
  });
}

void make_list_linkers_cg(tpolyhedra& o_polyhedra, int32_t edge, int32_t edge_next, int32_t v_1, int32_t v_2,
                          int32_t v_next_1, int32_t v_next_2, const kit::ArrayC& seq_ss) {
  // m has to equal the number of letters other than 'O', because `letters` is allocated to m and
  // then filled with exactly those.
  int32_t m = 0;
  getsizesequence(seq_ss, m);
  o_polyhedra.n_balls_linkes = o_polyhedra.n_balls_linkes + m;
  const float h = static_cast<float>(m) / 2.0f;

  int32_t a_0 = 0, a_end = 0, b_0 = 0, b_end = 0;
  int32_t next_a_0 = 0, next_a_end = 0, next_b_0 = 0, next_b_end = 0;
  get_points_structures4edge(o_polyhedra, edge, a_0, a_end, b_0, b_end);
  get_points_structures4edge(o_polyhedra, edge_next, next_a_0, next_a_end, next_b_0, next_b_end);
  int32_t key_1 = 0, key_2 = 0;
  // Finds the shared vertex and takes the strand ends lying there: a_0 and b_0 belong to an edge's
  // first vertex, a_end and b_end to its second. The linker leaves by a_end or b_0 and enters by
  // a_0 or b_end of the next edge. Edges (1,2) and (2,3) join a_end to a_0; (2,1) and (3,2) join
  // b_0 to b_end. The first match wins.
  if (v_2 == v_next_1) {
    key_1 = a_end;
    key_2 = next_a_0;
  } else if (v_1 == v_next_1) {
    key_1 = b_0;
    key_2 = next_a_0;
  } else if (v_2 == v_next_2) {
    key_1 = a_end;
    key_2 = next_b_end;
  } else if (v_1 == v_next_2) {
    key_1 = b_0;
    key_2 = next_b_end;
  } else {
    kit::check_failed("make_list_linkers_cg: border edges " + std::to_string(edge) + " and " +
                      std::to_string(edge_next) + " share no vertex");
  }
  const tlist_info_structure& end_1 = strandend(o_polyhedra.list_ver_pos_extr_dna, key_1);
  const tlist_info_structure& end_2 = strandend(o_polyhedra.list_ver_pos_extr_dna, key_2);

  kit::ArrayC letters;
  letters.allocate(m);
  for (int32_t i = 1, k = 0; i <= seq_ss.length(); ++i)
    if (seq_ss(i) != 'O') letters(++k) = seq_ss(i);
  insert_linkers4list(o_polyhedra.list_linker, o_polyhedra.list_ver_pos_extr_dna, key_1, key_2, edge, edge_next,
                      letters);

  // Copies, so the second call does not depend on what the first does to the cage's lists. Five
  // letters give h = 2.5, hence 3 beads from the first end and 2 from the second; the two counts
  // always add up to the m added to n_balls_linkes above.
  const Vec3d p1 = end_1.origin, u1 = end_1.versor, p2 = end_2.origin, u2 = end_2.versor;
  sew_linear_points(o_polyhedra, p1, u1, kLinkerStep, static_cast<int32_t>(std::ceil(h)));
  sew_linear_points(o_polyhedra, p2, u2, kLinkerStep, static_cast<int32_t>(std::floor(h)));
}

void rotate_structures_edge(tpolyhedra& o_polyhedra, int32_t num_edge, const std::array<double, 3>& angle) {
  tstructure_edge* e = o_polyhedra.list_structures_edge.find(num_edge);
  if (e == nullptr) return;
  tdna& dna = e->e_dna;
  // The rotation reads dna.versor as its frame, so the frame is derived from the present beads
  // first. It is derived again after the turn because the beads have moved.
  find_cm_versor_dna(dna);
  rot3d_3x(dna.abase, dna.versor, angle, &dna.bbase);
  // Holds the angles of the latest call only, while the turn itself starts from the coordinates as
  // they stand.
  e->angle = angle;
  find_cm_versor_dna(dna);

  const int32_t bp = dna.bp;
  kit::MatrixR8 position, versor;
  position.allocate(1, 3);
  versor.allocate(1, 3);
  // Rebuilds one end-point entry from the end bead and its inner neighbour. Rows 2 and bp - 1 are
  // read, so the duplex needs at least two pairs; with bp = 2 each bead serves as the other's
  // neighbour.
  auto refresh = [&](int32_t key, const kit::MatrixR8& strand, int32_t end, int32_t inner) {
    const Vec3d p{strand(end, 1), strand(end, 2), strand(end, 3)};
    const Vec3d q{strand(inner, 1), strand(inner, 2), strand(inner, 3)};
    const Vec3d u = math::calculer8versor(q, p);
    for (int c = 1; c <= 3; ++c) {
      position(1, c) = p[c - 1];
      versor(1, c) = u[c - 1];
    }
    change_info_structure(o_polyhedra.list_ver_pos_extr_dna, key, position, versor);
  };
  refresh(e->res_0_a, dna.abase, 1, 2);
  refresh(e->res_end_a, dna.abase, bp, bp - 1);
  refresh(e->res_0_b, dna.bbase, 1, 2);
  refresh(e->res_end_b, dna.bbase, bp, bp - 1);
  // Covers all linkers, not just those on this edge. While a cage is being built no linker has
  // been sewn yet, so on an initially empty list this does nothing.
  calculealllenslinkers(o_polyhedra.list_linker, o_polyhedra.list_ver_pos_extr_dna);
}

void sew_polygon_with_structures(tpolyhedra& o_polyhedra, const kit::MatrixR8& parameters) {
  o_polyhedra.total_balls = 0;
  o_polyhedra.n_balls_linkes = 0;
  o_polyhedra.factor_occup = 1.0;
  const tshapecounts c = shapecounts(o_polyhedra);
  // A matrix with more rows than edges passes; the extra rows are not read.
  kit::check(parameters.rows() >= c.n_edges && parameters.cols() >= 3,
             "sew_polygon_with_structures: the parameter matrix needs a row per edge and 3 or 4 columns");
  kit::MatrixR8 angles;
  genericfunctions::allocatematrix(angles, c.n_edges, 3);
  for (int32_t i = 1; i <= c.n_edges; ++i)
    for (int32_t k = 1; k <= 3; ++k) angles(i, k) = parameters(i, k);

  tdna dna_model, linker_model;
  new_dna_model(dna_model, kCoarseDnaKind);
  read_dna_linker(linker_model);

  // The shortest edge of every build of the run.
  static double smallest_edge = static_cast<double>(1.0e22f);
  guardshortestedge(o_polyhedra, c.n_edges, dna_model.length_bp, smallest_edge);

  kit::MatrixC seq_ds, seq_ss;
  readsequence(o_polyhedra, seq_ds, seq_ss);
  checkblocks(o_polyhedra, "sew_polygon_with_structures", seq_ds, seq_ss, c);

  // Column 4, when the matrix has exactly four, is the edge's own radius.
  const bool radius_column = parameters.cols() == 4;
  for (int32_t i = 1; i <= c.n_edges; ++i) {
    Vec3d v1{}, v2{};
    double length = 0.0;
    int32_t vertex_1 = 0, vertex_2 = 0, face_1 = 0, face_2 = 0;
    cshape::get_info_edge(o_polyhedra.o_shape, i, v1, v2, length, &vertex_1, &vertex_2, &face_1, &face_2);
    // Dividing by the expansion factor and multiplying by the radius rescales both end points
    // about the origin: with a factor of 100 and a radius of 110, a coordinate of 50 becomes 55.
    // Midpoint and direction are then taken from the moved points.
    if (radius_column) {
      for (int k = 0; k < 3; ++k) {
        v1[k] = v1[k] / o_polyhedra.expaction_factor * parameters(i, 4);
        v2[k] = v2[k] / o_polyhedra.expaction_factor * parameters(i, 4);
      }
    }
    // The number of pairs comes from the letters in the edge's row, not from the edge's length.
    const kit::ArrayC row = genericfunctions::mt2ar_ch(seq_ds, i);
    int32_t n = 0;
    getsizesequence(row, n);
    sew_dna_points(o_polyhedra, dna_model, midpoint(v1, v2), direction(v1, v2, length), n, i, v1, row, v2);
    rotate_structures_edge(o_polyhedra, i, {angles(i, 1), angles(i, 2), angles(i, 3)});
  }

  // Has to wait for the whole loop, since a corner needs the turned strand ends of two edges.
  sewcornerlinkers(o_polyhedra, seq_ss, c.n_faces);
  // The lengths computed inside rotate_structures_edge came before these linkers existed, so they
  // are computed here.
  calculealllenslinkers(o_polyhedra.list_linker, o_polyhedra.list_ver_pos_extr_dna);
  std::string title(kit::kFileNameLen, ' ');
  write_data_structure(o_polyhedra, title);
}

void sew_polygon_with_dna(tpolyhedra& o_polyhedra, double occupation, int32_t& total_balls_out, bool invert,
                          int32_t n_linkers) {
  (void)invert;
  (void)n_linkers;
  o_polyhedra.total_balls = 0;
  const tshapecounts c = shapecounts(o_polyhedra);
  o_polyhedra.factor_occup = occupation;

  kit::MatrixC seq_ds, seq_ss;
  readsequence(o_polyhedra, seq_ds, seq_ss);
  checkblocks(o_polyhedra, "sew_polygon_with_dna", seq_ds, seq_ss, c);

  tdna dna_model, linker_model;
  new_dna_model(dna_model, kCoarseDnaKind);
  read_dna_linker(linker_model);

  // This builder's own shortest edge of the run.
  static double smallest_edge = static_cast<double>(1.0e22f);
  guardshortestedge(o_polyhedra, c.n_edges, dna_model.length_bp, smallest_edge);

  int32_t strand_beads = 0;
  for (int32_t i = 1; i <= c.n_edges; ++i) {
    Vec3d v1{}, v2{};
    double length = 0.0;
    cshape::get_info_edge(o_polyhedra.o_shape, i, v1, v2, length);
    // The cast drops the fraction, so the duplex never exceeds the occupied length: 100 x 0.5 / 3
    // = 16.67 gives 16 pairs.
    const auto n = static_cast<int32_t>(length * o_polyhedra.factor_occup / dna_model.length_bp);
    sew_dna_points(o_polyhedra, dna_model, midpoint(v1, v2), direction(v1, v2, length), n, i, v1,
                   genericfunctions::mt2ar_ch(seq_ds, i));
    strand_beads += 2 * n;
  }
  sewcornerlinkers(o_polyhedra, seq_ss, c.n_faces);

  kit::MatrixR8& table = o_polyhedra.list_postion_balls.postion;
  // The old table is released first so that it can be sized afresh for this build. It is only
  // given its rows here, not filled.
  table.release();
  if (!table.try_allocate({o_polyhedra.total_balls, 3})) errormensagenspolyhedra(2, "sew_polygon_with_dna");
  total_balls_out = o_polyhedra.total_balls;

  // Only the beads laid: the strands of edge 1, A then B, edge 2, ...
  kit::MatrixR8 matrix;
  genericfunctions::allocatematrix(matrix, strand_beads, 3);
  int32_t row = 0;
  // `row` runs on across edges and strands, so `matrix` fits only if each strand returns the n
  // beads counted into strand_beads above.
  for (int32_t i = 1; i <= c.n_edges; ++i) {
    kit::MatrixR8 abase, bbase;
    get_structures4edge(o_polyhedra, i, abase, bbase);
    for (const kit::MatrixR8* strand : {&abase, &bbase}) {
      for (int32_t r = 1; r <= strand->rows(); ++r) {
        ++row;
        for (int k = 1; k <= 3; ++k) matrix(row, k) = (*strand)(r, k);
      }
    }
  }
  write_polyhedra_pdb(matrix, kit::fixed(kShapeControlFile, kit::kFileNameLen));
}

}  // namespace polyhedra
