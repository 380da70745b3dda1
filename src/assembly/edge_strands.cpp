/*
 * Builds the atom model of the double strands on a cage's edges: template base pairs are laid
 * along z, turned and moved onto the edge, then turned about it to a set dihedral. The edge
 * records are the shared state: they give the letters, residue ranges and strand-ordered vertices,
 * and take back the edge axis and the four strand-end points. Records must therefore be read
 * before a strand is built, and the end points are taken once the duplex is in its final place.
 * The remaining functions look up those records or construct the backbone atom just beyond a
 * strand end.
 */
#include "assembly/edge_strands.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "assembly/edge_fit.hpp"
#include "assembly/facesequence.hpp"
#include "assembly/linker_moves.hpp"
#include "assembly/records.hpp"
#include "cage/clash.hpp"
#include "cage/duplex_models.hpp"
#include "cage/errormensagenspolyhedra.hpp"
#include "cage/moves.hpp"
#include "cage/pdb_files.hpp"
#include "cage/residue_geometry.hpp"
#include "dnatemplate/backbone_link.hpp"
#include "dnatemplate/databasedna.hpp"
#include "geometry/angles.hpp"
#include "geometry/frames.hpp"
#include "geometry/vec3d.hpp"
#include "geometry/vector.hpp"
#include "runtime/files.hpp"
#include "mesh/shape.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace polyhedra {

namespace {

using Vec3 = std::array<float, 3>;

}  // namespace

// The value is an offset into the template's residue list, where each letter owns a block of ten:
// adding 1 to 10 gives a residue number, so T at place 3 is residue 13. Any other character, lower
// case and the filler O included, gives -1, which callers test before adding.
int32_t letter_base(char c) {
  switch (c) {
    case 'A': return 0;
    case 'T': return 10;
    case 'C': return 20;
    case 'G': return 30;
    default: return -1;
  }
}

// ---- lookups on the edge records ----------------------------------------------

bool getsequencestruturesedge(const tpolyhedra& o_polyhedra, int32_t num_edge, kit::ArrayC& seq_a,
                              kit::ArrayC* seq_b, int32_t* res_0_a, int32_t* res_end_a, int32_t* res_0_b,
                              int32_t* res_end_b) {
  // Without a record the result is false and no output is touched, so callers must not read the
  // arguments then. The array is sized by bp, but the copy also stops at the stored sequence's own
  // length, so a short sequence is not read past its end.
  const tstructure_edge* e = o_polyhedra.list_structures_edge.find(num_edge);
  if (e == nullptr) return false;
  const int32_t bp = e->e_dna.bp;
  seq_a.allocate(bp);
  for (int32_t i = 1; i <= bp && i <= e->e_dna.asequence.length(); ++i) seq_a(i) = e->e_dna.asequence(i);
  if (seq_b != nullptr) {
    seq_b->allocate(bp);
    for (int32_t i = 1; i <= bp && i <= e->e_dna.bsequence.length(); ++i) (*seq_b)(i) = e->e_dna.bsequence(i);
  }
  if (res_0_a != nullptr) *res_0_a = e->res_0_a;
  if (res_end_a != nullptr) *res_end_a = e->res_end_a;
  if (res_0_b != nullptr) *res_0_b = e->res_0_b;
  if (res_end_b != nullptr) *res_end_b = e->res_end_b;
  return true;
}

// Gives the edge's vertices in strand order, the one at res_0 first, which can differ from the
// order in which the mesh lists them. With no record both outputs keep the caller's values.
void getvertexsorteddnabyedge(const tpolyhedra& in_polyhedra, int32_t in_num_edge, cshape::Position& vertex_1,
                              cshape::Position& vertex_2) {
  const tstructure_edge* e = in_polyhedra.list_structures_edge.find(in_num_edge);
  if (e == nullptr) return;
  cshape::get_postion_vertex(in_polyhedra.o_shape, e->vertex_res_0, vertex_1);
  cshape::get_postion_vertex(in_polyhedra.o_shape, e->vertex_res_end, vertex_2);
}

// The flag is written only when the record exists, so the caller must initialise it.
void getinfoinvertstructures2edge(const tpolyhedra& o_polyhedra, int32_t num_edge, bool& invert) {
  const tstructure_edge* e = o_polyhedra.list_structures_edge.find(num_edge);
  if (e != nullptr) invert = e->invert;
}

// The axis runs from the first to the second vertex as the mesh lists the edge, not in the strand
// order of getvertexsorteddnabyedge. It is computed in double and narrowed only when stored.
void insertaxisedge(tpolyhedra& in_polyhedra, int32_t num_edge) {
  if (in_polyhedra.list_structures_edge.empty()) {
    kit::say("ERROR: there isn't list of the edges (insertAxisedge)");
    return;
  }
  tstructure_edge* e = in_polyhedra.list_structures_edge.find(num_edge);
  if (e == nullptr) return;
  cshape::Position v1{}, v2{};
  double length = 0.0;
  cshape::get_info_edge(in_polyhedra.o_shape, num_edge, v1, v2, length);
  const cshape::Position u = math::calculeversor_r8(v1, v2);
  e->axis = math::narrow(u);
}

// The residue at each strand's start gets the point of the O3' that would precede it, and the
// residue at its end the point of the P that would follow: the two places where a linker attaches.
// fixendpositions comes last because it works on the record with all four points set.
void insertcalculeendposition2edge(tpolyhedra& in_polyhedra, const tlistresatom& in_model_res, int32_t num_edge,
                                   int32_t res_0_a, int32_t res_end_a, int32_t res_0_b, int32_t res_end_b) {
  tstructure_edge* e = in_polyhedra.list_structures_edge.find(num_edge);
  if (e == nullptr) return;
  calculepositionendlinker(in_model_res, res_0_a, e->position_0_a);
  calculepositionendlinker(in_model_res, res_0_b, e->position_0_b);
  calculepositionstartlinker2(in_model_res, res_end_a, e->position_end_a);
  calculepositionstartlinker2(in_model_res, res_end_b, e->position_end_b);
  fixendpositions(*e);
}

// ---- strand-end points -----------------------------------------------------------

void calculepositionstartlinker2(const tlistresatom& in_model_res, int32_t in_res, std::array<float, 3>& position_p) {
  // Places the P that follows in_res. With C3' at the origin and C3'-O3' turned onto z, a constant
  // offset is added to O3', then the turn and the shift are undone. The offset is about 1.60 long,
  // which is the resulting O3'-P distance. Only these two atoms are read, so the point's place
  // around the bond follows from the angles chosen by calculeanglerot2z_r4.
  constexpr std::string_view kWho = "calculePositionStartLinker2";
  const Vec3 c3 = requireposatom(in_model_res, in_res, " C3'", kWho);
  const Vec3 o3 = requireposatom(in_model_res, in_res, " O3'", kWho);
  const Vec3 t1 = c3;
  Vec3 t2{o3[0] - t1[0], o3[1] - t1[1], o3[2] - t1[2]};
  const Vec3 d = math::calculeversor_r4(c3, o3);
  Vec3 a{};
  class_geometrictransf::calculeanglerot2z_r4(d, a);
  class_geometrictransf::rot2zscaletrans_r4(t2, a);
  Vec3 p{1.382f + t2[0], 0.194f + t2[1], 0.783f + t2[2]};
  // The negated angles undo the turn onto z; t1 may be added back only after that, because it was
  // subtracted before the turn.
  class_geometrictransf::rotfromzscaletrans(p, {-a[0], -a[1], -a[2]});
  position_p = {p[0] + t1[0], p[1] + t1[1], p[2] + t1[2]};
}

void calculepositionendlinker(const tlistresatom& in_model_res, int32_t in_res,
                              std::array<float, 3>& out_position_o3) {
  // Places the O3' that would precede in_res from one bond length to P and three angles, with O5',
  // OP1 and OP2. The loop discards the positions: it is there so that a missing atom is reported
  // under this function's name before the search starts.
  constexpr std::string_view kWho = "calculePositionEndLinker";
  for (std::string_view name : {" P  ", " O5'", " OP1", " OP2"}) (void)requireposatom(in_model_res, in_res, name, kWho);
  findbestposby3angpos(in_model_res, in_res, " P  ", databasedna::kBondO3PR4, " O5'", databasedna::kAngleO3PO5R4,
                       " OP1", databasedna::kAngleO3POP1R4, " OP2", databasedna::kAngleO3POP2R4, out_position_o3);
}

// Further constructions of the preceding O3', kept for comparison.

void calculepositionendlinker2(const tlistresatom& in_model_res, int32_t in_res, std::array<float, 3>& position_o3) {
  // Works through two nested frames: C5' at the origin with O5' on z, then O5' at the origin with
  // P on z. The constant point is given in the inner frame and carried out through both.
  constexpr std::string_view kWho = "calculePositionEndLinker2";
  const Vec3 t1 = requireposatom(in_model_res, in_res, " C5'", kWho);
  const Vec3 o5a = requireposatom(in_model_res, in_res, " O5'", kWho);
  const Vec3 pa = requireposatom(in_model_res, in_res, " P  ", kWho);
  Vec3 o5{o5a[0] - t1[0], o5a[1] - t1[1], o5a[2] - t1[2]};
  Vec3 p{pa[0] - t1[0], pa[1] - t1[1], pa[2] - t1[2]};
  Vec3 a1{};
  class_geometrictransf::calculeanglerot2z_r4(o5, a1);
  class_geometrictransf::rot2zscaletrans_r4(o5, a1);
  // P needs the same turn as O5' before t2 is subtracted, because t2 is O5' as it stands in the
  // turned frame.
  class_geometrictransf::rot2zscaletrans_r4(p, a1);
  const Vec3 t2 = o5;
  p = {p[0] - t2[0], p[1] - t2[1], p[2] - t2[2]};
  Vec3 a2{};
  class_geometrictransf::calculeanglerot2z_r4(p, a2);
  Vec3 ref{0.40492526f, -1.4861251f, 2.0429578f};
  // The frames are left in the reverse order of entry: turn by a2, shift by t2, turn by a1, shift
  // by t1. Any other order would put the point elsewhere.
  class_geometrictransf::rotfromzscaletrans(ref, {-a2[0], -a2[1], -a2[2]});
  ref = {ref[0] + t2[0], ref[1] + t2[1], ref[2] + t2[2]};
  class_geometrictransf::rotfromzscaletrans(ref, {-a1[0], -a1[1], -a1[2]});
  position_o3 = {ref[0] + t1[0], ref[1] + t1[1], ref[2] + t1[2]};
}

void calculepositionendlinker_test(const tlistresatom& in_model_res, int32_t in_res,
                                   std::array<float, 3>& position_o3) {
  // Uses a single frame, P at the origin with O5' on z. The constant point is first turned by
  // three fixed angles, then carried out of that frame by the negated angles; its distance to P
  // stays about 1.60, since turns keep lengths.
  constexpr std::string_view kWho = "calculePositionEndLinker_test";
  const Vec3 p = requireposatom(in_model_res, in_res, " P  ", kWho);
  const Vec3 o5 = requireposatom(in_model_res, in_res, " O5'", kWho);
  Vec3 a{};
  class_geometrictransf::calculeanglerot2z_r4({o5[0] - p[0], o5[1] - p[1], o5[2] - p[2]}, a);
  Vec3 ref{-0.75688976f, -1.2163974f, -0.713173f};
  class_geometrictransf::rotfromxscaletrans(ref, {1.5707963f, -1.2442503f, -0.89484894f});
  class_geometrictransf::rotfromzscaletrans(ref, {-a[0], -a[1], -a[2]});
  position_o3 = {ref[0] + p[0], ref[1] + p[1], ref[2] + p[2]};
  kit::say("position_O3 - >>> t", position_o3[0], position_o3[1], position_o3[2]);
}

void calculepositionendlinker_test2(tlistresatom& in_model_res, int32_t in_res, std::array<float, 3>& position_o3,
                                    std::array<float, 3>& angle2x) {
  // Measures instead of constructing: it carries the model itself into a frame with P at the
  // origin, O5' on z and OP1 turned by rotres2x, then reads the O3' of the residue before. The
  // result is in that frame, not in the model's former coordinates, and the model stays moved.
  constexpr std::string_view kWho = "calculePositionEndLinker_test2";
  const Vec3 p = requireposatom(in_model_res, in_res, " P  ", kWho);
  // At most the first 15 residues are moved, so in_res and in_res - 1 must both be among them for
  // the reading to make sense.
  const int32_t last = in_model_res.n_ares < 15 ? in_model_res.n_ares : 15;
  for (int32_t k = 1; k <= last; ++k)
    rotres2directionscaletrans(in_model_res.res_aid(k), in_model_res.n_atoms_in_ares(k), {0, 0, 0}, {0, 0, 0},
                               Vec3{-p[0], -p[1], -p[2]});
  // O5' is read again after the shift because the turn takes it as a direction from the origin;
  // OP1 is likewise read only after O5' has been turned.
  const Vec3 o5 = requireposatom(in_model_res, in_res, " O5'", kWho);
  for (int32_t k = 1; k <= last; ++k) rotres2z(in_model_res.res_aid(k), in_model_res.n_atoms_in_ares(k), o5);
  const Vec3 op1 = requireposatom(in_model_res, in_res, " OP1", kWho);
  class_geometrictransf::calculeanglerot2x(op1, angle2x);
  for (int32_t k = 1; k <= last; ++k) rotres2x(in_model_res.res_aid(k), in_model_res.n_atoms_in_ares(k), op1);
  position_o3 = requireposatom(in_model_res, in_res - 1, " O3'", kWho);
}

void testes(const tpolyhedra& /*in_polyhedra*/) {
  kit::say("");
  kit::say(std::string(35, '*'));
  kit::say(">> start testes:   module class_polyhedra");
  tlistresatom model;
  readpdbatom(model, "in_testes.pdb", 1);
  tlistresatom w1, w2;
  // Two copies are needed because calculepositionendlinker_test2 moves the model it is given,
  // while the other constructions must see the coordinates as read.
  createcopyallres(model, w1, 1, 10);
  createcopyallres(model, w2, 1, 10);
  const Vec3 o3 = requireposatom(w1, 4, " O3'", "testes");
  kit::say("original", o3[0], o3[1], o3[2]);
  Vec3 x{};
  // The O3' before residue 5 from its P, and the P after residue 5 from its
  // O3' (which takes the O3'-P-OP2 value for its angle with OP2).
  const float bond = databasedna::kBondO3PRoundR4;
  findbestposby3angpos(w1, 5, " P  ", bond, " O5'", databasedna::kAngleO3PO5R4, " OP1", databasedna::kAngleO3POP1R4,
                       " OP2", databasedna::kAngleO3POP2R4, x);
  findbestposby3angpos(w1, 5, " O3'", bond, " C3'", databasedna::kAngleC3O3PR4, " C2'", databasedna::kAngleC2O3PR4,
                       " OP2", databasedna::kAngleO3POP2R4, x);
  Vec3 angle2x{};
  calculepositionendlinker_test2(w2, 6, x, angle2x);
  calculepositionendlinker_test(w1, 6, x);
  kit::say("new  funcion", x[0], x[1], x[2]);
  calculepositionendlinker2(w1, 6, x);
  kit::say("old  funcion", x[0], x[1], x[2]);
  kit::stop_normal("");
}

// ---- building the strands ---------------------------------------------------------

namespace {

// The residues of an edge's duplex: strand A from res_0_a to res_end_a,
// strand B from res_0_b to res_end_b, each range rising.
struct DuplexResidues {
  // Both ends belong to the range. Pair j joins residue res_0_a + j - 1 to residue res_end_b - j +
  // 1, so the strands run against each other.
  int32_t res_0_a, res_end_a, res_0_b, res_end_b;
};

// The edge's strand-A letters and residue ranges from its record (the stop
// when it has no double strand); the edge's axis is set on the way.
void fetch_edge_duplex(tpolyhedra& p, int32_t edge, kit::ArrayC& seq_a, int32_t& res_0_a, int32_t& res_end_a,
                       int32_t& res_0_b, int32_t& res_end_b) {
  kit::ArrayC seq_b;  // fetched for the record's shape; strand B follows strand A
  const tstructure_edge* rec = p.list_structures_edge.find(edge);
  // The null test must stay first, since the following tests read the record. A residue number of
  // zero or less on strand B marks an edge without a second strand.
  if (rec == nullptr || rec->res_0_b <= 0 || rec->res_end_b <= 0 ||
      !getsequencestruturesedge(p, edge, seq_a, &seq_b, &res_0_a, &res_end_a, &res_0_b, &res_end_b)) {
    errormensagenspolyhedra(4, "createDnaDsAtomAngle - edge " + std::to_string(edge) +
                                   " has no double strand in configure.dat.");
  }
  bool invert = false;
  getinfoinvertstructures2edge(p, edge, invert);  // asked for; the build does not use it
  insertaxisedge(p, edge);
  // The loops that follow count upwards, so a falling range would be passed over. Only the
  // caller's numbers are exchanged; the record keeps its own order.
  if (res_end_a < res_0_a) std::swap(res_0_a, res_end_a);
  if (res_end_b < res_0_b) std::swap(res_0_b, res_end_b);
}

// The length a duplex of n base pairs takes along its edge, kDnaRise a pair.
double duplexlength(int32_t n) { return static_cast<double>(static_cast<float>(n) * kDnaRise); }

// The smallest radius at which every edge holds its duplex. An edge grows in
// proportion to the radius, so each asks its duplex's length over its own
// length at radius 1, measured on the cage's shape built anew at that radius
// (the cage's own mesh has no length to measure at R_expand: 0). One decimal
// up (a hair above, against rounding), so that the value shown is enough.
double smallestduplexradius(const tpolyhedra& p) {
  constexpr double kAbove = 1.0 + 1.0e-9;
  int32_t shape = 0, n_vertexs = 0, n_edges = 0, n_faces = 0;
  std::string name;
  cshape::get_info_shape(p.o_shape, shape, n_vertexs, n_edges, n_faces, name);
  cshape::tshape unit;
  // A separate shape with the same shape number is used, so the cage's own mesh and radius stay as
  // they are. It is released before returning.
  cshape::load_shape(unit, shape);
  cshape::make_shape(unit);
  cshape::expand_shape(unit, 1.0);
  double radius = 0.0;
  for (int32_t e = 1; e <= n_edges; ++e) {
    kit::ArrayC seq;
    // Edges without a record ask for no room, and edges of zero length are left out below to avoid
    // dividing by zero. If no edge counts, the result is 0.
    if (!getsequencestruturesedge(p, e, seq)) continue;
    cshape::Position v1{}, v2{};
    double length = 0.0;
    cshape::get_info_edge(unit, e, v1, v2, length);
    if (length > 0.0) radius = std::max(radius, duplexlength(seq.length()) / length);
  }
  cshape::destroyshape(unit);
  // A need of 41.23 becomes 412.3, rounds up to 413 and gives 41.3. A need of exactly 41.3 is
  // lifted just past 413 by kAbove and gives 41.4.
  return std::ceil(radius * kAbove * 10.0) / 10.0;
}

// The stop when the duplex is longer than its edge or a letter before the
// filler has no template.
void check_duplex_buildable(const tpolyhedra& p, const kit::ArrayC& seq_a, int32_t edge, double edge_length) {
  namespace f = kit::fmt;
  // n counts the whole sequence, filler included, so the length test can ask for more room than
  // the pairs actually laid. A duplex exactly as long as its edge passes.
  const int32_t n = seq_a.length();
  if (duplexlength(n) > edge_length)
    errormensagenspolyhedra(4,
                            kit::configure_line_lead(p.r_expand_line) +
                                "R_expand is very small. DNA ds is bigger that lenght of edge.  Please increase "
                                "value of R_expand. Edge " +
                                std::to_string(edge) + " holds " + std::to_string(n) + " base pairs, " +
                                f::F_in_sentence(duplexlength(n), 3) + " A at " + f::F_in_sentence(kDnaRise, 2) +
                                " A each, and is " + f::F_in_sentence(edge_length, 3) + " A long at R_expand: " +
                                f::F_in_sentence(p.expaction_factor, 3) +
                                "; the smallest R_expand: that holds every double strand of the design is " +
                                f::F_in_sentence(smallestduplexradius(p), 1) +
                                (p.expaction_factor == 0.0 ? std::string(kZeroRadiusNote) : std::string()) + ".");
  // Letters are tested here because lay_base_pairs simply ends at one it cannot place, which would
  // leave a shortened strand without a message. The test stops at the first O, just as the laying
  // does.
  for (int32_t j = 1; j <= n; ++j) {
    const char c = seq_a(j);
    if (c == 'O') break;
    if (letter_base(c) < 0)
      errormensagenspolyhedra(4, "createDnaDsAtomAngle - edge " + std::to_string(edge) + ", base pair " +
                                     std::to_string(j) + ": letter " + std::string(1, c) + " cannot be built.");
  }
}

// The duplex's base pairs from the template, ten to a turn of 33.8 A along
// z: pair j of strand A, its partner on strand B counted back from its end.
void lay_base_pairs(const tlistresatom& templ, tlistresatom& dna, const kit::ArrayC& seq_a, const DuplexResidues& d) {
  // For j = 13 and letter C: i = 3, b = 1 and the lift is 33.8. Strand A takes template residue 23
  // at res_0_a + 12, and strand B takes residue 20 + 11 - 3 = 28 at res_end_b - 12. The partner's
  // letter is never looked up, as it comes from the same template block.
  for (int32_t j = 1; j <= seq_a.length(); ++j) {
    const int32_t i = (j - 1) % 10 + 1;
    const int32_t b = (j - 1) / 10;
    const float s = static_cast<float>(b) * 33.8f;
    const int32_t base = letter_base(seq_a(j));
    if (base < 0) break;  // the filler ends the strand
    const std::array<float, 4> lift{0.0f, 0.0f, 0.0f, s};
    copy1res(templ, base + i, 'A', dna, d.res_0_a + j - 1, 'A', lift);
    copy1res(templ, base + 11 - i, 'B', dna, d.res_end_b - j + 1, 'A', lift);
  }
}

// Turns the duplex so that its phosphorus centre points along the edge
// from p0 to p1.
void point_along_edge(tlistresatom& dna, const DuplexResidues& d, const cshape::Position& p0,
                      const cshape::Position& p1) {
  // The centre's direction is seen from the origin, where the duplex was laid starting at z = 0,
  // so it stands for the helix's direction. This must run before centre_on_edge, which moves the
  // centre away from that line.
  const Vec3 u = math::narrow(math::calculeversor_r8(p0, p1));
  Vec3 angle_direction{};
  class_geometrictransf::calculeanglerot2z_r4(u, angle_direction);
  cshape::Position cm{};
  calculecmresatom_a(cm, dna, " P  ", d.res_0_a, d.res_end_a, d.res_0_b, d.res_end_b);
  Vec3 angle2z{};
  class_geometrictransf::calculeanglerot2z_r4(math::narrow(cm), angle2z);
  for (int32_t k = d.res_0_a; k <= d.res_end_a; ++k)
    rotres2directionscaletrans(dna.res_aid(k), dna.n_atoms_in_ares(k), angle_direction, angle2z);
  // Both strands get the same two sets of angles, so the duplex turns as one rigid body and its
  // pairs stay together.
  for (int32_t k = d.res_0_b; k <= d.res_end_b; ++k)
    rotres2directionscaletrans(dna.res_aid(k), dna.n_atoms_in_ares(k), angle_direction, angle2z);
}

// Moves the duplex's phosphorus centre onto the midpoint of p0 and p1.
void centre_on_edge(tlistresatom& dna, const DuplexResidues& d, const cshape::Position& p0,
                    const cshape::Position& p1) {
  // The centre is computed again because the turn has moved it. Going to the origin first and then
  // to the midpoint leaves equal room at both ends of the edge, whatever the length of the duplex.
  cshape::Position cm{};
  calculecmresatom_a(cm, dna, " P  ", d.res_0_a, d.res_end_a, d.res_0_b, d.res_end_b);
  const Vec3 back = math::narrow(math::scale(cm, -1.0));
  translatemodelres(dna, back, d.res_0_a, d.res_end_a);
  translatemodelres(dna, back, d.res_0_b, d.res_end_b);
  const cshape::Position mid{p0[0] + (p1[0] - p0[0]) / 2.0, p0[1] + (p1[1] - p0[1]) / 2.0,
                             p0[2] + (p1[2] - p0[2]) / 2.0};
  translatemodelres(dna, math::narrow(mid), d.res_0_a, d.res_end_a);
  translatemodelres(dna, math::narrow(mid), d.res_0_b, d.res_end_b);
}

// Turns the duplex about its edge until the dihedral (the vertex before the
// edge on its left, the edge's two ends, the last O3' of strand A) reaches
// angle_dihedral.
void turn_to_dihedral(const tpolyhedra& p, tlistresatom& dna, int32_t edge, const DuplexResidues& d,
                      float angle_dihedral) {
  // The edge's ends are taken from the same mesh query as the left vertex, not from the strand
  // order, so the dihedral is measured in the mesh's own sense of the edge. next_left is required
  // by the call but not used.
  cshape::Position q0{}, next_left{}, q1{}, q2{};
  cshape::getleftvertex4edges(p.o_shape, edge, q0, next_left, &q1, &q2);
  rotatestructure2dihedralangle(dna, d.res_0_a, d.res_end_a, d.res_0_b, d.res_end_b, d.res_end_a, " O3'",
                                math::narrow(q0), math::narrow(q1), math::narrow(q2), angle_dihedral);
}

}  // namespace

void creatednadsatomangle(tpolyhedra& in_polyhedra, const tlistresatom& in_model_res, tlistresatom& out_model_dna,
                          int32_t in_num_edge, int32_t& res_0_a, int32_t& res_end_a, int32_t& res_0_b,
                          int32_t& res_end_b, std::optional<float> in_angle_dihedral) {
  // The angle is in radians; without one, 15 degrees is used.
  const float angle_dihedral = in_angle_dihedral.value_or(math::degree2radr4(15.0f));
  kit::ArrayC seq_a;
  fetch_edge_duplex(in_polyhedra, in_num_edge, seq_a, res_0_a, res_end_a, res_0_b, res_end_b);
  cshape::Position v1{}, v2{};
  double length = 0.0;
  cshape::get_info_edge(in_polyhedra.o_shape, in_num_edge, v1, v2, length);
  cshape::Position p0{}, p1{};
  getvertexsorteddnabyedge(in_polyhedra, in_num_edge, p0, p1);
  // Runs before the first residue is copied, so a duplex that is too long or has an unknown letter
  // stops the run with the output model still unchanged by this edge.
  check_duplex_buildable(in_polyhedra, seq_a, in_num_edge, length);

  // The ranges are taken after fetch_edge_duplex has made them rising, as the steps below rely on
  // that.
  const DuplexResidues d{res_0_a, res_end_a, res_0_b, res_end_b};
  lay_base_pairs(in_model_res, out_model_dna, seq_a, d);
  point_along_edge(out_model_dna, d, p0, p1);
  centre_on_edge(out_model_dna, d, p0, p1);
  turn_to_dihedral(in_polyhedra, out_model_dna, in_num_edge, d, angle_dihedral);
  // Must follow the last turn: the end points are computed from atom positions and would not
  // follow a later move of the strands.
  insertcalculeendposition2edge(in_polyhedra, out_model_dna, in_num_edge, res_0_a, res_end_a, res_0_b, res_end_b);
}

void creatednadssewpolygon(tpolyhedra& in_polyhedra, tgenerateddesign generated) {
  // The reading below fills these lists, so a cage that already has records is refused rather than
  // given a second set.
  kit::check(in_polyhedra.list_structures_edge.empty() && in_polyhedra.list_linker.empty() &&
                 in_polyhedra.list_structure_face.empty(),
             "creatednadssewpolygon needs a cage record without structure records");
  in_polyhedra.total_balls = 0;
  in_polyhedra.n_balls_linkes = 0;
  // The objective's workspace belongs to the former records and must not outlive them.
  resetfitworkspace(in_polyhedra);
  int32_t iindex = 0, n_vertexs = 0, n_edges = 0, n_faces = 0;
  std::string name;
  cshape::get_info_shape(in_polyhedra.o_shape, iindex, n_vertexs, n_edges, n_faces, name);

  tlistresatom model_dna;
  databasedna::readdnadb(model_dna);

  // Must come before the residue model is sized and the edges are built, since both depend on what
  // the sequence reading puts in the cage.
  readloadsequenceface(in_polyhedra, std::nullopt, nullptr, nullptr, generated);
  initlistresatom(in_polyhedra.res_model, in_polyhedra.n_residues_ds, 0, in_polyhedra.n_residues_ss);
  // All edges write into the one residue model, each at the residue numbers of its own record. An
  // edge without a double strand ends the run in fetch_edge_duplex instead of being skipped.
  for (int32_t e = 1; e <= n_edges; ++e) {
    int32_t r0a = 0, rea = 0, r0b = 0, reb = 0;
    creatednadsatomangle(in_polyhedra, model_dna, in_polyhedra.res_model, e, r0a, rea, r0b, reb);
  }
  destroylistresatom(model_dna);
}

}  // namespace polyhedra
