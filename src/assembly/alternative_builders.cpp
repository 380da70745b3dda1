/*
 * Builds atomic DNA cages by laying a duplex on each edge and joining neighbouring edges with
 * single-stranded linkers. sew_polygon_with_dnalinker does this in the cage's own residue model
 * and leaves the joining to sewfaceslinkers, while builddnadsatom fills a caller's model in two
 * passes, duplexes first and then the borders of each face. The second pass needs the first,
 * because a linker finds its ends through the keys recorded with each edge. There the counter
 * cont_res holds the number of strand-A slots used so far and is handed from builder to builder.
 * The remaining routines place linker points, align residues for inspection and measure linkers.
 */
#include "assembly/alternative_builders.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "angles/degrees.hpp"
#include "angles/pi.hpp"
#include "assembly/coarse_cage.hpp"
#include "assembly/edge_strands.hpp"
#include "assembly/facesequence.hpp"
#include "assembly/geometry_data_file.hpp"
#include "assembly/linkers.hpp"
#include "assembly/queries.hpp"
#include "assembly/records.hpp"
#include "cage/duplex_models.hpp"
#include "cage/errormensagenspolyhedra.hpp"
#include "cage/moves.hpp"
#include "cage/pdb_files.hpp"
#include "cage/residue_geometry.hpp"
#include "dnatemplate/backbone_link.hpp"
#include "geometry/angles.hpp"
#include "geometry/frames.hpp"
#include "geometry/pointsets.hpp"
#include "geometry/vec3d.hpp"
#include "geometry/vector.hpp"
#include "mesh/shape.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "util/slicing.hpp"

namespace polyhedra {

namespace {

using Vec3 = std::array<float, 3>;
using math::Vec3d;
using math::narrow;
using math::widen;

// The lift of one whole block of ten base pairs in creatednadsatom: pairs 1 to 10 get none, pairs
// 11 to 20 get 33.8, pairs 21 to 30 get 67.6.
constexpr float kBlockShift = 33.8f;
// The fixed phosphate geometry of a nucleotide step.
constexpr Vec3 kFixedP{-1.091f, -0.802f, 6.322f};
// The O3' position that kFixedP belongs with; calculeconecenterradius measures an actual O3'
// against it.
constexpr Vec3 kFixedO3{0.0f, 0.0f, 5.469f};
constexpr Vec3 kAxisZ{0.0f, 0.0f, 1.0f};

float rad2deg(float a) { return math::rad2degreer4(a); }

// Which strand ends two border edges join at their first shared vertex:
// 1 (v_2 = v_next_1), 2 (v_1 = v_next_1), 3 (v_2 = v_next_2), 4 (v_1 =
// v_next_2), or 0 when they share none.
int32_t cornercase(int32_t v_1, int32_t v_2, int32_t v_next_1, int32_t v_next_2) {
  // The first match wins, so the order of the tests decides when the edges share more than one
  // vertex. Edges (3, 7) and (7, 9) give 1, and (3, 7) and (9, 3) give 4.
  if (v_2 == v_next_1) return 1;
  if (v_1 == v_next_1) return 2;
  if (v_2 == v_next_2) return 3;
  if (v_1 == v_next_2) return 4;
  return 0;
}

// The letters of a row other than the filler 'O'.
kit::ArrayC withoutfillers(const kit::ArrayC& seq) {
  // The count from getsizesequence sizes the array that the loop below fills, so it has to agree
  // with the loop's own rule, every letter but 'O'. A row "ACOO" becomes "AC".
  int32_t m = 0;
  getsizesequence(seq, m);
  kit::ArrayC letters;
  letters.allocate(m);
  for (int32_t i = 1, k = 0; i <= seq.length(); ++i)
    if (seq(i) != 'O') letters(++k) = seq(i);
  return letters;
}

int32_t edgecount(const tpolyhedra& o_polyhedra, int32_t* n_faces = nullptr) {
  int32_t iindex = 0, n_vertexs = 0, n_edges = 0, faces = 0;
  std::string name;
  cshape::get_info_shape(o_polyhedra.o_shape, iindex, n_vertexs, n_edges, faces, name);
  if (n_faces != nullptr) *n_faces = faces;
  return n_edges;
}

}  // namespace

// ---- whole-cage builders ------------------------------------------------------------

void sew_polygon_with_dnalinker(tpolyhedra& o_polyhedra) {
  o_polyhedra.factor_occup = 1.0;
  o_polyhedra.total_balls = 0;
  o_polyhedra.n_balls_linkes = 0;
  const int32_t n_edges = edgecount(o_polyhedra);

  tlistresatom dnads_db;
  readpdbatom(dnads_db, "dna_db_0.pdb", 10);
  readloadsequenceface(o_polyhedra);
  // The linkers are bonded and checked in the cage's own residue model, so
  // the whole cage is built there, started afresh.
  tlistresatom& model = o_polyhedra.res_model;
  // The model is sized from the residue totals after the sequences are loaded and before the first
  // duplex is placed.
  initlistresatom(model, o_polyhedra.n_residues_ds + o_polyhedra.n_residues_ss);

  for (int32_t i = 1; i <= n_edges; ++i) {
    kit::say(" edge: ", i);
    int32_t res_0_a = 0, res_end_a = 0, res_0_b = 0, res_end_b = 0;
    creatednadsatomangle(o_polyhedra, dnads_db, model, i, res_0_a, res_end_a, res_0_b, res_end_b);
  }
  // Sewing comes after the loop because a linker joins two edges, and both duplexes must already
  // stand in the model.
  sewfaceslinkers(o_polyhedra, model, 0);

  kit::say("end-----");
  printpdbatom(model);
  kit::stop_normal("7245");
}

// Strand A gets room for the duplex and the linker residues, strand B for the duplex residues
// only, since linkers are written to strand A alone. The first loop fills the slots edge by edge;
// the second appends the linkers behind them.
void builddnadsatom(tpolyhedra& in_polyhedra, const tlistresatom& dnads_db, const tlistresatom& dnass_db,
                    tlistresatom& in_model_res) {
  int32_t n_faces = 0;
  const int32_t n_edges = edgecount(in_polyhedra, &n_faces);
  kit::MatrixC seq_ds, seq_ss;
  int32_t n_res_ds = 0, n_res_ss = 0;
  readsequence(in_polyhedra, seq_ds, seq_ss, &n_res_ds, &n_res_ss);

  initlistresatom(in_model_res, n_res_ds + n_res_ss, n_res_ds);
  allocatestructurespolyhedra(in_polyhedra);
  int32_t cont_res = 0;

  for (int32_t i = 1; i <= n_edges; ++i) {
    cshape::Position p0{}, p1{};
    double length = 0.0;
    cshape::get_info_edge(in_polyhedra.o_shape, i, p0, p1, length);
    // The edge is reduced to its midpoint m, where the duplex is placed, and its unit direction u,
    // from which the two turning angles come.
    Vec3d m{}, u{};
    genericfunctions::find_cm_versor_ptr8(p0, p1, m, u);
    float alpha = 0.0f, gamma = 0.0f;
    findanglerotation(u, alpha, gamma);
    const int32_t before = cont_res;
    creatednadsatom(dnads_db, in_model_res, genericfunctions::mt2ar_ch(seq_ds, i), cont_res, alpha, gamma, narrow(m));
    // Both strands take the same slot range, each in its own chain. With 20 residues placed before
    // and 15 letters in this edge, the range is 21 to 35.
    insertatomstructures2edge(in_polyhedra, i, in_model_res, before + 1, cont_res, before + 1, cont_res);
  }

  // Numbers the linkers over all faces, for the error message only.
  int32_t corner = 0;
  for (int32_t f = 1; f <= n_faces; ++f) {
    int32_t n_borders = 0, e = 0;
    cshape::Position normal{}, v_reference{};
    get_infoface_polyhedra(in_polyhedra, f, n_borders, e, normal, v_reference);
    // Walks once round the face: get_next_border gives the edge after e, the linker between the
    // two is built, and the next edge becomes the current one. An edge is met again in each face
    // it borders, with another neighbour.
    for (int32_t k = 1; k <= n_borders; ++k) {
      int32_t e_next = 0;
      cshape::get_next_border(in_polyhedra.o_shape, f, e, e_next);
      cshape::Position a{}, b{}, c{}, d{};
      double l1 = 0.0, l2 = 0.0;
      int32_t v_1 = 0, v_2 = 0, v_next_1 = 0, v_next_2 = 0;
      cshape::get_info_edge(in_polyhedra.o_shape, e, a, b, l1, &v_1, &v_2);
      cshape::get_info_edge(in_polyhedra.o_shape, e_next, c, d, l2, &v_next_1, &v_next_2);
      const kit::ArrayC row = genericfunctions::mt2ar_ch(seq_ss, e);
      ++corner;
      // creatednassatom writes at most four nucleotides and stops at the first 'O', but moves the
      // counter by the full letter count; written repeats the first rule and letters holds the
      // second. For "ACGTAC" they are 4 and 6, so 6 slots must be left.
      int32_t letters = 0, written = 0;
      getsizesequence(row, letters);
      while (written < 4 && written < row.length() && row(written + 1) != 'O') ++written;
      // The nucleotides of a linker go to slots cont_res + 1 ... cont_res + 4
      // and the counter moves on by its letters: both must stay in strand A.
      if (cont_res + std::max(letters, written) > in_model_res.n_ares)
        errormensagenspolyhedra(4, "builddnadsatom - linker " + std::to_string(corner) + " (" +
                                       std::to_string(letters) + " letters after residue " +
                                       std::to_string(cont_res) + ") does not fit the " +
                                       std::to_string(in_model_res.n_ares) + " strand-A residues.");
      std::array<double, 3> out_1{}, out_2{};
      // The linker is recorded first and its end positions come back from that record;
      // creatednassatom then shifts the nucleotides by the first of them.
      getinfosewlinkers(in_polyhedra, e, e_next, v_1, v_2, v_next_1, v_next_2, row, out_1, out_2);
      creatednassatom(dnass_db, in_model_res, row, cont_res, narrow(out_1), narrow(out_2));
      e = e_next;
    }
  }
  // Lengths are worked out once, after the last linker has entered the list.
  calculealllenslinkers(in_polyhedra.list_linker, in_polyhedra.list_ver_pos_extr_dna);
}

// Copies a template residue pair for each letter, strand A upwards from cont_res + 1 and strand B
// downwards from the same range's end, so paired residues run in opposite directions. Without
// vertex_init the duplex is placed about the origin. cont_res changes only at the end, because all
// slot numbers are counted from its old value.
void creatednadsatom(const tlistresatom& in_model_res, tlistresatom& out_model_dna, const kit::ArrayC& in_seq_a,
                     int32_t& cont_res, float alpha, float gamma, const std::optional<std::array<float, 3>>& vertex_init,
                     const kit::ArrayC* in_seq_b) {
  (void)in_seq_b;
  const int32_t n = in_seq_a.length();
  int32_t c = 0;
  getsizesequence(in_seq_a, c);
  // One past the last slot, so that last - j mirrors cont_res + j. With cont_res = 20 and 15
  // letters, last is 36 and the first pair takes slots 21 in A and 35 in B.
  const int32_t last = cont_res + c + 1;
  const Vec3 v = vertex_init.value_or(Vec3{});
  // Half the run as a real number: the middle of the letters sits at z = 0.
  const float half = static_cast<float>(n - 1) / 2.0f;
  for (int32_t j = 1; j <= n; ++j) {
    const char letter = in_seq_a(j);
    if (letter == 'O') break;
    const int32_t base = letter_base(letter);
    // Tested before the copy, because base is the offset from which the template residue numbers
    // are formed.
    if (base < 0)
      errormensagenspolyhedra(4, "creatednadsatom - base pair " + std::to_string(j) + " (residue " +
                                     std::to_string(cont_res + j) + "): letter " + std::string(1, letter) +
                                     " cannot be built.");
    // The template holds ten positions for each kind of base pair, so i runs from 1 to 10 and
    // starts over. For j = 13, i is 3: strand A takes residue base + 3 and strand B its partner,
    // base + 8.
    const int32_t i = (j - 1) % 10 + 1;
    // The integer division is intended: it counts the full blocks of ten below this pair, one for
    // j = 13, which lifts the pair by 33.8.
    const float s = static_cast<float>((j - 1) / 10) * kBlockShift;
    const float d = s - half * kDnaRise;
    const std::array<float, 4> delta{v[0], v[1], v[2], d};
    copy1res(in_model_res, base + i, 'A', out_model_dna, cont_res + j, 'A', delta, alpha, gamma);
    copy1res(in_model_res, base + 11 - i, 'B', out_model_dna, last - j, 'B', delta, alpha, gamma);
  }
  cont_res += c;
}

// Turns a direction into the two angles that copy1res takes. The direction (0, 0.6, 0.8) gives
// gamma 0 and alpha about -36.9 degrees; the zero vector gives 0 for both. Where y and z are both
// beyond the tolerance, a direction and its opposite give the same pair, as only quotients enter.
void findanglerotation(const std::array<double, 3>& in_versor, float& alpha, float& gamma) {
  const float x = static_cast<float>(in_versor[0]);
  const float y = static_cast<float>(in_versor[1]);
  const float z = static_cast<float>(in_versor[2]);
  if (x == 0.0f && y == 0.0f && z == 0.0f) {
    alpha = 0.0f;
    gamma = 0.0f;
    return;
  }
  // A y or z no larger than this counts as zero, and the angle is set to a right angle instead of
  // dividing by a tiny number.
  constexpr float kTol = 0.01f;
  if (std::fabs(y) > kTol)
    gamma = -std::atan(x / y);
  else
    gamma = x >= 0.0f ? -math::kRightAngleR4 : math::kRightAngleR4;
  const float r = std::sqrt(x * x + y * y);
  // The sign of y picks the sign of alpha, because gamma, taken from x / y, has already lost it.
  if (y >= 0.0f)
    alpha = std::fabs(z) > kTol ? -std::atan(r / z) : math::kRightAngleR4;
  else
    alpha = std::fabs(z) > kTol ? std::atan(r / z) : -math::kRightAngleR4;
}

// Records a placed duplex as an edge structure: its size, its four end residues and, for each
// strand end, a position with a unit direction. A first residue is represented by P and O5', a
// last residue by O3' and C3'. The linker routines later look the edge up by num_edge.
void insertatomstructures2edge(tpolyhedra& o_polyhedra, int32_t num_edge, const tlistresatom& in_model_res,
                               int32_t res_0_a, int32_t res_end_a, int32_t res_0_b, int32_t res_end_b) {
  constexpr std::string_view kWho = "insertatomstructures2edge";
  // Every position is read before the record exists: a missing atom stops
  // the run without leaving a half-made record.
  const Vec3 p_0_a = requireposatom(in_model_res, res_0_a, " P  ", kWho, 'A');
  const Vec3 o5_0_a = requireposatom(in_model_res, res_0_a, " O5'", kWho, 'A');
  const Vec3 o3_end_a = requireposatom(in_model_res, res_end_a, " O3'", kWho, 'A');
  const Vec3 c3_end_a = requireposatom(in_model_res, res_end_a, " C3'", kWho, 'A');
  const Vec3 p_0_b = requireposatom(in_model_res, res_0_b, " P  ", kWho, 'B');
  const Vec3 o5_0_b = requireposatom(in_model_res, res_0_b, " O5'", kWho, 'B');
  const Vec3 o3_end_b = requireposatom(in_model_res, res_end_b, " O3'", kWho, 'B');
  const Vec3 c3_end_b = requireposatom(in_model_res, res_end_b, " C3'", kWho, 'B');

  tstructure_edge& e = o_polyhedra.list_structures_edge.insert(num_edge, "insertAtomStructures2edge");
  // The range is inclusive, so residues 21 to 35 make 15 base pairs, while the length counts the
  // 14 rises between them.
  e.e_dna.bp = res_end_a - res_0_a + 1;
  e.e_dna.length = static_cast<double>(static_cast<float>(res_end_a - res_0_a) * kDnaRise);
  e.angle = {0.0, 0.0, 0.0};
  // The four residue fields are set before their addresses go to insert_info_structure below; keep
  // this order.
  e.res_0_a = res_0_a;
  e.res_end_a = res_end_a;
  e.res_0_b = res_0_b;
  e.res_end_b = res_end_b;
  insert_info_structure(o_polyhedra, widen(p_0_a), widen(math::calculeversor_r4(o5_0_a, p_0_a)), &e.res_0_a);
  insert_info_structure(o_polyhedra, widen(o3_end_a), widen(math::calculeversor_r4(c3_end_a, o3_end_a)),
                        &e.res_end_a);
  insert_info_structure(o_polyhedra, widen(p_0_b), widen(math::calculeversor_r4(o5_0_b, p_0_b)), &e.res_0_b);
  insert_info_structure(o_polyhedra, widen(o3_end_b), widen(math::calculeversor_r4(c3_end_b, o3_end_b)),
                        &e.res_end_b);
}

// Finds the two strand ends that a linker between the edges joins, enters the linker in the cage's
// list and returns the positions of those ends. Both edges must have been recorded by
// insertatomstructures2edge before.
void getinfosewlinkers(tpolyhedra& o_polyhedra, int32_t edge, int32_t edge_next, int32_t v_1, int32_t v_2,
                       int32_t v_next_1, int32_t v_next_2, const kit::ArrayC& seq_ss,
                       std::array<double, 3>& out_position_1, std::array<double, 3>& out_position_2) {
  int32_t a_0 = 0, a_end = 0, b_0 = 0, b_end = 0;
  int32_t n_a_0 = 0, n_a_end = 0, n_b_0 = 0, n_b_end = 0;
  get_points_structures4edge(o_polyhedra, edge, a_0, a_end, b_0, b_end);
  get_points_structures4edge(o_polyhedra, edge_next, n_a_0, n_a_end, n_b_0, n_b_end);
  int32_t key_1 = 0, key_2 = 0;
  // The shared vertex fixes each end separately: at v_2 the linker leaves from a_end, at v_1 from
  // b_0; at v_next_1 it arrives at n_a_0, at v_next_2 at n_b_end. Edges (3, 7) and (9, 7) meet in
  // v_2 and v_next_2, so case 3 joins a_end to n_b_end.
  switch (cornercase(v_1, v_2, v_next_1, v_next_2)) {
    case 1: key_1 = a_end; key_2 = n_a_0; break;
    case 2: key_1 = b_0; key_2 = n_a_0; break;
    case 3: key_1 = a_end; key_2 = n_b_end; break;
    case 4: key_1 = b_0; key_2 = n_b_end; break;
    default:
      kit::check_failed("getinfosewlinkers: border edges " + std::to_string(edge) + " and " +
                        std::to_string(edge_next) + " share no vertex");
  }
  insert_linkers4list(o_polyhedra.list_linker, o_polyhedra.list_ver_pos_extr_dna, key_1, key_2, edge, edge_next,
                      withoutfillers(seq_ss));
  get_position_list_structures(o_polyhedra.list_ver_pos_extr_dna, key_1, out_position_1);
  get_position_list_structures(o_polyhedra.list_ver_pos_extr_dna, key_2, out_position_2);
}

// ---- linker builders ------------------------------------------------------------------

void make_list_linkers_atom(tpolyhedra& o_polyhedra, tlistresatom& in_model_res, int32_t num_edge,
                            int32_t num_edge_next, int32_t v_1, int32_t v_2, int32_t v_next_1, int32_t v_next_2,
                            int32_t& cont_res, const kit::ArrayC& in_seq_ss) {
  // Each end is needed in two forms: the key names it in the cage's position list, the residue
  // number finds its atoms in the model. The switch has to pick both from the same strand end.
  constexpr std::string_view kWho = "make_list_linkers_atom";
  int32_t k_0_a = 0, k_end_a = 0, k_0_b = 0, k_end_b = 0;
  int32_t nk_0_a = 0, nk_end_a = 0, nk_0_b = 0, nk_end_b = 0;
  get_points_structures4edge(o_polyhedra, num_edge, k_0_a, k_end_a, k_0_b, k_end_b);
  get_points_structures4edge(o_polyhedra, num_edge_next, nk_0_a, nk_end_a, nk_0_b, nk_end_b);
  int32_t r_0_a = 0, r_end_a = 0, r_0_b = 0, r_end_b = 0;
  int32_t nr_0_a = 0, nr_end_a = 0, nr_0_b = 0, nr_end_b = 0;
  getnumres4edge(o_polyhedra, num_edge, r_0_a, r_end_a, r_0_b, r_end_b);
  getnumres4edge(o_polyhedra, num_edge_next, nr_0_a, nr_end_a, nr_0_b, nr_end_b);

  // Strand b lies in strand-B slots here, numbered the other way: its
  // res_0_b is where a linker starts and its res_end_b where one ends.
  int32_t res_from = 0, res_to = 0, key_from = 0, key_to = 0;
  // The starting values describe case 1, from the last residue of strand A to the first of strand
  // A; the other cases change only what differs from that.
  char chain_from = 'A', chain_to = 'A';
  tstrandend end_from = tstrandend::last, end_to = tstrandend::first;
  switch (cornercase(v_1, v_2, v_next_1, v_next_2)) {
    case 1: res_from = r_end_a; key_from = k_end_a; res_to = nr_0_a; key_to = nk_0_a; break;
    case 2:
      res_from = r_0_b; key_from = k_0_b; chain_from = 'B'; end_from = tstrandend::first;
      res_to = nr_0_a; key_to = nk_0_a;
      break;
    case 3:
      res_from = r_end_a; key_from = k_end_a;
      res_to = nr_end_b; key_to = nk_end_b; chain_to = 'B'; end_to = tstrandend::last;
      break;
    case 4:
      res_from = r_0_b; key_from = k_0_b; chain_from = 'B'; end_from = tstrandend::first;
      res_to = nr_end_b; key_to = nk_end_b; chain_to = 'B'; end_to = tstrandend::last;
      break;
    // Edges without a common vertex add no linker and leave cont_res as it was, whereas
    // getinfosewlinkers reports them as a failed check.
    default: return;
  }
  const Vec3 c3 = requireposatom(in_model_res, res_from, " C3'", kWho, chain_from);
  const Vec3 o3 = requireposatom(in_model_res, res_from, " O3'", kWho, chain_from);
  const Vec3 p = requireposatom(in_model_res, res_to, " P  ", kWho, chain_to);
  const Vec3 o5 = requireposatom(in_model_res, res_to, " O5'", kWho, chain_to);
  insert_linkers4list_atom(o_polyhedra, in_model_res, c3, o3, p, o5, cont_res, in_seq_ss, key_from, end_from, key_to,
                           end_to, num_edge, num_edge_next);
}

// Looks for a point at distance bond from anchor whose angle back-anchor-point is within half a
// degree of target (in degrees; start and step are radians). It opens the direction step by step
// in the plane of the axis and towards. It returns false once the opening passes a full turn, and
// point then holds the last trial, if there was one. step must not be zero.
bool linkerconepoint(const std::array<float, 3>& back, const std::array<float, 3>& anchor,
                     const std::array<float, 3>& towards, float bond, float start, float step, float target,
                     std::array<float, 3>& point) {
  const Vec3 axis = math::calculeversor_r4(back, anchor);
  // The side the cone opens to: `towards` seen across the axis.
  Vec3 side{towards[0] - anchor[0], towards[1] - anchor[1], towards[2] - anchor[2]};
  const float along = side[0] * axis[0] + side[1] * axis[1] + side[2] * axis[2];
  // Taking off the part along the axis leaves side perpendicular to it, which the cosine and sine
  // combination below relies on.
  for (int c = 0; c < 3; ++c) side[c] -= along * axis[c];
  float norm = std::sqrt(side[0] * side[0] + side[1] * side[1] + side[2] * side[2]);
  // When towards lies on the axis nothing is left to normalise, and dividing by norm would fail.
  // The helper is the x axis unless the cone's axis is nearly parallel to it, which would make the
  // cross product vanish too.
  if (norm <= 1.0e-6f) {
    // Any direction across the axis.
    const Vec3 helper = std::fabs(axis[0]) < 0.9f ? Vec3{1.0f, 0.0f, 0.0f} : Vec3{0.0f, 1.0f, 0.0f};
    side = math::calculeprodvec_r4(axis, helper);
    norm = std::sqrt(side[0] * side[0] + side[1] * side[1] + side[2] * side[2]);
  }
  for (int c = 0; c < 3; ++c) side[c] /= norm;

  const float turn = 2.0f * math::kPiR4;
  const float tolerance = math::degree2radr4(0.5f);
  const float want = math::degree2radr4(target);
  // The absolute value lets the scan run either way. The accepted window is one degree wide, about
  // 0.0175 radians, so a step of 0.001 cannot jump over it.
  for (float opening = start; std::fabs(opening) <= turn; opening += step) {
    const float ca = std::cos(opening), sa = std::sin(opening);
    // axis and side are perpendicular unit vectors, so each trial point keeps the distance bond
    // from anchor.
    for (int c = 0; c < 3; ++c) point[c] = anchor[c] + bond * (ca * axis[c] + sa * side[c]);
    if (std::fabs(math::calculeangleposition_r4(back, anchor, point) - want) <= tolerance) return true;
  }
  return false;
}

void insert_linkers4list_atom(tpolyhedra& o_polyhedra, tlistresatom& in_model_res,
                              const std::array<float, 3>& in_position_0, const std::array<float, 3>& in_position_1,
                              const std::array<float, 3>& position_2, const std::array<float, 3>& position_3,
                              int32_t& cont_res, const kit::ArrayC& seq_ss, int32_t pos_1, tstrandend end_1,
                              int32_t pos_2, tstrandend end_2, int32_t edge_1, int32_t edge_2) {
  (void)in_position_0;
  // Two backbone points hung from the "to" residue's P: the first at the
  // O5'-P-X angle, the second at the P-X-Y angle, both on O3'-P bonds.
  const float bond = databasedna::kBondO3PR4;
  Vec3 first{}, second{};
  linkerconepoint(position_3, position_2, in_position_1, bond, math::degree2radr4(44.117722f), 0.001f, 114.463f, first);
  linkerconepoint(position_2, first, in_position_1, bond, -0.001f, 0.001f, 105.68f, second);

  // The ends are read from the edge records by key and strand end; these two positions place the
  // nucleotides and also give the linker its length.
  Vec3 at_1{}, at_2{};
  getposstruturesedge(o_polyhedra, edge_1, pos_1, end_1, at_1, true);
  getposstruturesedge(o_polyhedra, edge_2, pos_2, end_2, at_2, true);
  int32_t n = 0;
  getsizesequence(seq_ss, n);
  creatednassatom3(in_model_res, seq_ss, at_1, at_2, cont_res, cont_res + n);

  // Numbers go on from the last linker, or from the index kept in the list's head when the list is
  // still empty.
  const tstructure_linker* last = o_polyhedra.list_linker.last();
  const int32_t number = (last != nullptr ? last->iindex : o_polyhedra.list_linker.head.iindex) + 1;
  tstructure_linker& l = o_polyhedra.list_linker.append(number, false, "insert_linkers4list_atom - insert_vertex.");
  // res_prev and res_next receive position keys, not residue numbers.
  l.res_prev = pos_1;
  l.edge_prev = edge_1;
  l.res_next = pos_2;
  l.edge_next = edge_2;
  l.length = static_cast<double>(math::calculedistance3dr4(at_1, at_2));
  l.dist_ends = l.length;
  l.asequence = seq_ss;
  // The linker was given the numbers cont_res to cont_res + n, one more than its letters, so the
  // next starts behind them: from 40 with three letters the counter goes to 44.
  cont_res += n + 1;
}

// Places up to four nucleotides of a linker in strand A after cont_res, stopping at the first 'O',
// and prints distances and angles for checking. The atoms of one slot are copied, turned and
// shifted before the next slot is begun.
void creatednassatom(const tlistresatom& in_model_res, tlistresatom& out_model_dna, const kit::ArrayC& in_seq_a,
                     int32_t& cont_res, const std::optional<std::array<float, 3>>& vertex_init,
                     const std::optional<std::array<float, 3>>& vertex_end) {
  (void)vertex_end;
  constexpr std::string_view kWho = "creatednassatom";
  int32_t count = 0;
  getsizesequence(in_seq_a, count);
  const Vec3 shift = vertex_init.value_or(Vec3{});
  float turn = 0.0f;
  float second = 0.0f;
  // T, C and G have two template residues each, and toggle, flipped after every known letter,
  // chooses between them. "ATCG" takes residues 1, 4, 5 and 8.
  int32_t toggle = 0;
  int32_t tres = 0;
  for (int32_t j = 1; j <= 4 && j <= in_seq_a.length(); ++j) {
    const char c = in_seq_a(j);
    if (c == 'O') break;
    switch (c) {
      case 'A':
        tres = 1;
        if (j >= 2) {
          // Once an A in second place or later sets these angles they stay for the letters after
          // it: in "CAT" the C has turn 0, the A and the T 212.4 degrees.
          turn = math::degree2radr4(212.4f);
          second = math::degree2radr4(-25.15f);
        }
        break;
      case 'T': tres = 3 + toggle; break;
      case 'C': tres = 5 + toggle; break;
      case 'G': tres = 7 + toggle; break;
      default: break;  // keeps the residue of the step before
    }
    if (c == 'A' || c == 'T' || c == 'C' || c == 'G') toggle = 1 - toggle;
    // Reached only when an unknown letter comes before any known one; later there is an earlier
    // residue to keep.
    if (tres == 0)
      errormensagenspolyhedra(4, "creatednassatom - letter " + std::to_string(j) + " (" + std::string(1, c) +
                                     ") names no template residue.");
    const int32_t slot = cont_res + j;
    copy1res(in_model_res, tres, 'A', out_model_dna, slot, 'A', {shift[0], shift[1], shift[2], 0.0f});
    tatom& res = out_model_dna.res_aid(slot);
    const int32_t n_atoms = out_model_dna.n_atoms_in_ares(slot);
    // The tests go by the slot in the model, not by the letter's place in the linker. Slot 1 stays
    // where it was copied, slot 2 is shifted by the unturned kFixedP, and later slots by kFixedP
    // turned like the residue.
    if (slot > 1) {
      rotresaroundz(res, n_atoms, kAxisZ, turn);
      Vec3 p = kFixedP;
      if (slot > 2) rotaroundz(p, kAxisZ, turn);
      translateres(res, n_atoms, p);
    }
    Vec3 c3 = requireposatom(out_model_dna, slot, " C3'", kWho);
    Vec3 o3 = requireposatom(out_model_dna, slot, " O3'", kWho);
    Vec3 next_p{};
    // next_p serves the printed line only. The call also overwrites o3, which is a local copy, so
    // the atom in the model keeps its place.
    calculeconecenterradius(c3, o3, second, next_p);
    kit::say("------------------------------------------------", next_p[0], next_p[1], next_p[2]);
    // The step from the slot before, when that slot holds a nucleotide (a
    // linker that ended early leaves its last slots empty).
    Vec3 c3_prev{}, o3_prev{};
    if (slot > 1 &&
        getposatoms(out_model_dna.res_aid(slot - 1), out_model_dna.n_atoms_in_ares(slot - 1), 3, " C3'", c3_prev) &&
        getposatoms(out_model_dna.res_aid(slot - 1), out_model_dna.n_atoms_in_ares(slot - 1), 3, " O3'", o3_prev)) {
      const Vec3 p_here = requireposatom(out_model_dna, slot, " P  ", kWho);
      const Vec3 o5_here = requireposatom(out_model_dna, slot, " O5'", kWho);
      kit::say("--- > ", j, "dist", math::calculedistance3dr4(c3_prev, o3_prev));
      kit::say("angle: C3-O3-P                 >>>>>>",
               rad2deg(math::calculeangleposition_r4(c3_prev, o3_prev, p_here)));
      kit::say("angle: O3-P-O5                 >>>>>>",
               rad2deg(math::calculeangleposition_r4(o3_prev, p_here, o5_here)));
    }
  }
  // The counter moves by the letters of the whole row, not by the nucleotides placed, which is why
  // builddnadsatom checks the larger of the two beforehand.
  cont_res += count;
}

// Carries the turned kFixedP along with the shift of the given O3' from kFixedO3. With no turn and
// an O3' at (1, 2, 5.469) the shift is (1, 2, 0) and the result (-0.091, 1.198, 6.322).
void calculeconecenterradius(std::array<float, 3>& in_position_c3, std::array<float, 3>& in_position_o3,
                             float angle2, std::array<float, 3>& out_position_p) {
  (void)in_position_c3;
  Vec3 p = kFixedP;
  rotaroundaxis(p, kAxisZ, angle2);
  for (int c = 0; c < 3; ++c) out_position_p[c] = p[c] + (in_position_o3[c] - kFixedO3[c]);
  // The caller's O3' is reset to the fixed place; this has to follow the loop, which still needs
  // the old value.
  in_position_o3 = kFixedO3;
}

// Turns residues 1 to 3 so that the line through P and O3' of in_res lies along z, moves that P to
// the origin, and prints how the following residue lies to it. The model stays changed.
void changeroutines(tlistresatom& in_model_res, int32_t in_res) {
  constexpr std::string_view kWho = "changeroutines";
  const int32_t k = in_res + 1;
  kit::check(in_model_res.n_ares >= 3 && in_res >= 1 && k <= in_model_res.n_ares,
             "changeroutines: a model of at least 3 strand-A residues and a residue below the last");
  const Vec3 p = requireposatom(in_model_res, in_res, " P  ", kWho);
  const Vec3 o3 = requireposatom(in_model_res, in_res, " O3'", kWho);
  allignres2axis(in_model_res, 1, 3, math::calculeversor_r4(p, o3), kAxisZ);
  // P is read again because the turn has moved it; the position from before would give the wrong
  // shift.
  const Vec3 p_turned = requireposatom(in_model_res, in_res, " P  ", kWho);
  translatemodelres(in_model_res, {-p_turned[0], -p_turned[1], -p_turned[2]}, 1, 3);

  const Vec3 pk = requireposatom(in_model_res, k, " P  ", kWho);
  const Vec3 o3k = requireposatom(in_model_res, k, " O3'", kWho);
  Vec3 a{};
  class_geometrictransf::calculeanglerot2z_r4(math::calculeversor_r4(pk, o3k), a);
  kit::say(k, ">>>> angle: ", rad2deg(a[0]), rad2deg(a[1]), rad2deg(a[2]), rad2deg(a[0] - a[1]));
  const Vec3 pos = requireposatom(in_model_res, in_res, " P  ", kWho);
  kit::say("position", pos[0], pos[1], pos[2]);
  // The torsion about the C3'-O3' bond, with the last atom taken from the following residue, so it
  // describes the link between the two.
  kit::say("dihedral: : ", rad2deg(calculeangledihedralmodel(in_model_res, in_res, " C4'", in_res, " C3'", in_res,
                                                              " O3'", k, " P  ")));
  kit::say("********************");
}

// Lays the first 53 strand-A residues along a fixed direction, using the line from the first P to
// the second, and ends with the first P at the origin. Residues beyond 53 keep their places.
void changeroutines_save(tlistresatom& in_model_res) {
  constexpr std::string_view kWho = "changeroutines_save";
  constexpr int32_t kSlots = 53;
  kit::check(in_model_res.n_ares >= kSlots, "changeroutines_save: a model of at least 53 strand-A residues");
  const Vec3 p1 = requireposatom(in_model_res, 1, " P  ", kWho);
  const Vec3 p2 = requireposatom(in_model_res, 2, " P  ", kWho);
  const Vec3 v = math::calculeversor_r4(p1, p2);
  // Near-zero divisors give a right angle directly, as in findanglerotation but with a tolerance
  // of 0.001.
  const float gamma = std::fabs(v[1]) <= 0.001f ? math::kRightAngleR4 : std::atan(v[0] / v[1]);
  float alpha =
      std::fabs(v[2]) <= 0.001f ? math::kRightAngleR4 : std::atan(std::sqrt(v[0] * v[0] + v[1] * v[1]) / v[2]);
  if (v[1] < 0.0f) alpha = -alpha;
  const Vec3 back{-p1[0], -p1[1], -p1[2]};
  for (int32_t i = 1; i <= kSlots; ++i)
    rot3dtransz1res(in_model_res.res_aid(i), alpha, gamma, in_model_res.n_atoms_in_ares(i), back);
  // A second turn by fixed angles, the same for all residues, which must wait until the loop above
  // has brought every one into the common orientation.
  for (int32_t i = 1; i <= kSlots; ++i)
    rot3dtransz1res(in_model_res.res_aid(i), math::kPiR4, math::kRightAngleR4, in_model_res.n_atoms_in_ares(i));
  // Read after both turns, so that the last shift cancels whatever offset the first P has by then.
  const Vec3 p1_now = requireposatom(in_model_res, 1, " P  ", kWho);
  const Vec3 home{-p1_now[0], -p1_now[1], -p1_now[2]};
  for (int32_t i = 1; i <= kSlots; ++i) translateres(in_model_res.res_aid(i), in_model_res.n_atoms_in_ares(i), home);
}

// Sets each linker's length to the straight distance between the two balls it names; offsets of 3,
// 4 and 0 give 5. A key without a ball fails the check before either pointer is used. Only length
// is written, dist_ends stays.
void calculelinkerslen(tlist_linkers& in_list_linker, const tstack<tballposition>& in_list_linkers_pos) {
  in_list_linker.for_each([&](tstructure_linker& l) {
    const tballposition* a = in_list_linkers_pos.find(l.res_prev);
    const tballposition* b = in_list_linkers_pos.find(l.res_next);
    kit::check(a != nullptr && b != nullptr,
               "calculelinkerslen: linker " + std::to_string(l.iindex) + " names a ball the list does not hold");
    const double dx = a->x - b->x, dy = a->y - b->y, dz = a->z - b->z;
    l.length = std::sqrt(dx * dx + dy * dy + dz * dz);
  });
}

}  // namespace polyhedra
