/*
 * Fills and amends the edge, linker and face records that a tpolyhedra holds, along with a
 * separate coarse-grained linker list. An edge record is made in two calls: the first stores
 * strand a and derives its complement, the second finds the record and adds strand b, checked
 * against strand a. Linker records are appended with running numbers and take their vertex and
 * ideal length from the mesh, the letters or the linker template. The later routines find a record
 * by its number and change it in place, so they must follow the call that makes it; a number
 * without a record changes nothing.
 */
#include "assembly/records.hpp"

#include <cmath>
#include <string>

#include "cage/errormensagenspolyhedra.hpp"
#include "cage/pdb_files.hpp"
#include "cage/residue_geometry.hpp"
#include "mesh/shape.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"

namespace polyhedra {

namespace {

// Whether a sequence asks for bases drawn at random: its first letter is '*'.
bool asksrandom(const kit::ArrayC& in_sequence) { return in_sequence.length() >= 1 && in_sequence(1) == '*'; }

// The letters a new record keeps: n random bases for a sequence that starts
// with '*', else a copy, which must hold no filler.
void takeletters(const kit::ArrayC& in_sequence, kit::ArrayC& out, const genericfunctions::DeviateSource* draw) {
  // The count includes the leading '*' but no filler, so "*AAOO" asks for three random letters,
  // not five and not two. Fillers are therefore accepted after a '*', while a sequence to be
  // copied fails the check below if it has even one.
  int32_t n = 0;
  getsizesequence(in_sequence, n);
  if (asksrandom(in_sequence)) {
    genericfunctions::allocatecarray(out, 1, n);
    if (draw != nullptr) genericfunctions::createrandomsequence(out, *draw);
    else genericfunctions::createrandomsequence(out);
    return;
  }
  kit::check(n == in_sequence.length(), "a record's letters hold the filler 'O'");
  out = in_sequence;
}

std::string joined(const kit::ArrayC& letters) {
  std::string s;
  for (int32_t i = 1; i <= letters.length(); ++i) s.push_back(letters(i));
  return s;
}

// The sew mode whose linkers are copied from "linker_input.pdb".
constexpr int32_t kSewFromTemplate = 4;

// The ideal end-to-end length of a linker of n letters outside sew mode 4.
float linkerlength(int32_t n) { return static_cast<float>(n) * 5.46f / 2.0f; }

// The P (first residue) to O3' (last residue) distance of the linker
// template, read and checked (readlinkertemplate): its residue count must be
// the configured linker length.
float templatelength(const tpolyhedra& o_polyhedra) {
  // The file is read and checked anew on each call, which is why insertinfostructures2linker keeps
  // the result when its caller supplies a place for it.
  tlistresatom model;
  readlinkertemplate(kSewFromTemplate, o_polyhedra.num_linkers_def, model);
  return calculedistanceatoms(model, 1, " P  ", model.n_ares, " O3'");
}

}  // namespace

// Fillers are skipped wherever they stand, '*' counts as a letter, and an empty array gives 0.
// Callers detect a filler by comparing the result with length(): "ATOO" gives 2 against 4.
void getsizesequence(const kit::ArrayC& seq_ss, int32_t& size_ss) {
  size_ss = 0;
  for (int32_t i = 1; i <= seq_ss.length(); ++i)
    if (seq_ss(i) != 'O') ++size_ss;
}

void insertinfostructures2edge(tpolyhedra& o_polyhedra, int32_t num_edge, int32_t res_0, int32_t res_end,
                               int32_t res_prev, int32_t res_next, kit::ArrayC& in_sequence, int32_t in_face,
                               int32_t in_vertex_res_0, int32_t in_vertex_res_end, bool create_compl,
                               const genericfunctions::DeviateSource* draw) {
  // Whether the record exists is the only thing that tells strand a from strand b, so a third call
  // for the same edge would overwrite strand b. The end vertices and `draw` are not used on this
  // path.
  if (tstructure_edge* e = o_polyhedra.list_structures_edge.find(num_edge)) {
    // The second face through the edge gives strand b.
    e->res_0_b = res_0;
    e->res_end_b = res_end;
    e->res_prev_b = res_prev;
    e->res_next_b = res_next;
    // Random bases asked for on this side too ('*' first, as long as
    // strand a) are strand a's complement: the two strands of an edge pair
    // letter by letter, so only the first face's are drawn.
    const bool paired_draw = asksrandom(in_sequence) && in_sequence.length() == e->e_dna.asequence.length();
    // With "*AAA" against a strand a of four letters the complement is taken. A '*' sequence of
    // another length is not drawn here: it keeps its letters, `equal` stays false and the run ends
    // at the stop below.
    if (create_compl || paired_draw) {
      genericfunctions::createcomplementaryseq(e->e_dna.asequence, e->e_dna.bsequence);
      // The caller's array is overwritten so that it holds the letters really used. This has to
      // come before the filler count and the comparison, which would otherwise see the '*'
      // request.
      in_sequence = e->e_dna.bsequence;
    }
    int32_t n = 0;
    getsizesequence(in_sequence, n);
    kit::check(n == in_sequence.length(), "a record's letters hold the filler 'O'");
    // Strands of different lengths are never complementary (and a shorter
    // strand b is not read past its end).
    bool equal = false;
    if (in_sequence.length() == e->e_dna.asequence.length()) {
      kit::ArrayL diference;
      genericfunctions::verifycomplementaryseq(e->e_dna.asequence, in_sequence, equal, diference);
    }
    // The letters of strand b are not stored here: the record already holds the complement made
    // when strand a was inserted, and the letters given only have to agree with it.
    e->e_dna.link_face_bseq = static_cast<double>(in_face);
    if (!equal) {
      kit::say("Problems in configuration of the complemetary sequences in edge: ", num_edge);
      kit::say("Sequence A:", joined(e->e_dna.asequence));
      kit::say("Sequence B:", joined(in_sequence));
      kit::stop("");
    }
    return;
  }
  // The letters are settled before the record is inserted, so a failed filler check comes before
  // the list is touched.
  kit::ArrayC letters;
  takeletters(in_sequence, letters, draw);
  tstructure_edge& e = o_polyhedra.list_structures_edge.insert(num_edge);
  // Both residue numbers belong to the strand: 11 to 20 gives 10 base pairs.
  e.e_dna.bp = res_end - res_0 + 1;
  e.res_0_a = res_0;
  e.res_end_a = res_end;
  e.res_prev_a = res_prev;
  e.res_next_a = res_next;
  e.res_prev_b = -1;  // until strand b is given
  e.vertex_res_0 = in_vertex_res_0;
  e.vertex_res_end = in_vertex_res_end;
  e.e_dna.asequence = std::move(letters);
  e.e_dna.link_face_aseq = static_cast<double>(in_face);
  // Strand b's letters exist from the first call on, so code that reads the record before the
  // second face is handled finds both strands.
  genericfunctions::createcomplementaryseq(e.e_dna.asequence, e.e_dna.bsequence);
}

void insertinfostructures2linker(tpolyhedra& o_polyhedra, int32_t edge_prev, int32_t edge_next, int32_t res_0,
                                 int32_t res_end, int32_t res_prev, int32_t res_next, const kit::ArrayC& in_sequence,
                                 int32_t* iindex, std::optional<int32_t> in_face,
                                 const genericfunctions::DeviateSource* draw,
                                 tlinkertemplatelength* template_length) {
  tlist_linkers& linkers = o_polyhedra.list_linker;
  const tstructure_linker* last = linkers.last();
  // An empty list has no last record, so counting starts from the number in the list's head.
  const int32_t number = (last != nullptr ? last->iindex : linkers.head.iindex) + 1;
  if (iindex != nullptr) *iindex = number;

  kit::ArrayI4 corner = kit::ArrayI4::of({edge_prev, edge_next});
  int32_t vertex = 0;
  // The caller does not pass the vertex: it is the mesh corner that the two edges share, so
  // edge_prev and edge_next must meet.
  cshape::getvertexcommom2edges(o_polyhedra.o_shape, corner, vertex);

  kit::ArrayC letters;
  takeletters(in_sequence, letters, draw);

  float ideal = 0.0f;
  if (o_polyhedra.sew == kSewFromTemplate) {
    // The first linker with an empty holder reads the template and fills it, and later ones reuse
    // the length. A holder must not outlive a change of template or of num_linkers_def, since
    // nothing here resets `known`.
    if (template_length != nullptr && template_length->known) {
      ideal = template_length->length;
    } else {
      ideal = templatelength(o_polyhedra);
      if (template_length != nullptr) *template_length = {true, ideal};
    }
  } else {
    // The count is that of the letters kept, after any draw, so fillers behind a '*' add no
    // length. Four letters give 4 * 5.46 / 2 = 10.92.
    ideal = linkerlength(letters.length());
  }

  tstructure_linker& l = linkers.append(number, true);
  // Face 0 stands for a linker whose caller named no face.
  l.face = in_face.value_or(0);
  l.res_0 = res_0;
  l.res_end = res_end;
  l.res_prev = res_prev;
  l.res_next = res_next;
  l.edge_prev = edge_prev;
  l.edge_next = edge_next;
  l.vertex = vertex;
  l.asequence = std::move(letters);
  l.ideal_length = ideal;
}

void insertinforesstructures2edge(tpolyhedra& o_polyhedra, int32_t num_edge, int32_t in_res) {
  tstructure_edge* e = o_polyhedra.list_structures_edge.find(num_edge);
  if (e == nullptr) return;
  // -1 marks an open place. If both are open, calls with 20 and then 45 set res_prev_a to 20 and
  // res_prev_b to 45, and a third call changes nothing.
  if (e->res_prev_a == -1) e->res_prev_a = in_res;
  else if (e->res_prev_b == -1) e->res_prev_b = in_res;
}

void insertinfoinvertstructures2edge(tpolyhedra& o_polyhedra, int32_t num_edge) {
  tstructure_edge* e = o_polyhedra.list_structures_edge.find(num_edge);
  if (e == nullptr) return;
  // The mark is set, not toggled: inverting an edge twice is an error and does not restore its
  // direction.
  if (e->invert) errormensagenspolyhedra(0, "Edges was inverted (InsertInfoInvertStructures2edge)");
  e->invert = true;
}

void insert_info2face(tpolyhedra& in_polyhedra, int32_t iindex_face, int32_t iindex_ribbon, int32_t kind_structure,
                      int32_t n_res, int32_t res_0, int32_t res_end) {
  if (tstructures_face* f = in_polyhedra.list_structure_face.find(iindex_face)) {
    // The counters are raised here because insert_info2ribbon only appends. Segments of 10 and 4
    // residues leave n_res at 14 and n_ribbons at 2, with the segments in the order of the calls.
    f->n_res += n_res;
    f->n_ribbons += 1;
    insert_info2ribbon(*f, iindex_ribbon, kind_structure, res_0, res_end);
    return;
  }
  tstructures_face& f = in_polyhedra.list_structure_face.insert(iindex_face);
  f.n_res = n_res;
  f.n_ribbons = 1;
  f.list_ribbons.append(iindex_ribbon, kind_structure, res_0, res_end, "insert_info2face - list_ribbons.");
}

void insert_info2ribbon(tstructures_face& in_structure_face, int32_t iindex_ribbon, int32_t kind_structure,
                        int32_t res_0, int32_t res_end) {
  in_structure_face.list_ribbons.append(iindex_ribbon, kind_structure, res_0, res_end);
}

void insert_linkers4list(tlist_linkers& in_linker, const tstack<tlist_info_structure>& in_list_ver_pos_extr_dna,
                         int32_t pos_1, int32_t pos_2, int32_t edge_1, int32_t edge_2, const kit::ArrayC& seq_ss) {
  const tstructure_linker* last = in_linker.last();
  const int32_t number = (last != nullptr ? last->iindex : in_linker.head.iindex) + 1;
  // An end point that is not in the list keeps these zeros: it counts as lying at the origin and
  // is not pushed out.
  std::array<double, 3> p1{}, p2{}, u1{}, u2{};
  if (const tlist_info_structure* s = in_list_ver_pos_extr_dna.find(pos_1)) {
    p1 = s->origin;
    u1 = s->versor;
  }
  if (const tlist_info_structure* s = in_list_ver_pos_extr_dna.find(pos_2)) {
    p2 = s->origin;
    u2 = s->versor;
  }
  auto dist = [](const std::array<double, 3>& a, const std::array<double, 3>& b) {
    const double dx = a[0] - b[0], dy = a[1] - b[1], dz = a[2] - b[2];
    return std::sqrt(dx * dx + dy * dy + dz * dz);
  };
  int32_t n = 0;
  getsizesequence(seq_ss, n);
  kit::check(n == seq_ss.length(), "a linker's letters hold the filler 'O'");
  // Half the letter count, not truncated; the rise 6.465 is single precision.
  const double h = static_cast<double>(static_cast<float>(n) / 2.0f);
  const double rise = static_cast<double>(6.465f);
  std::array<double, 3> q1 = p1, q2 = p2;
  // Five letters give h = 2.5 and a push of 2.5 * 6.465 = 16.16 at each end. For ends 40 apart
  // whose unit versors point at each other, `length` is 40 and `dist_ends` is 40 - 32.325 = 7.675.
  for (int c = 0; c < 3; ++c) {
    q1[c] += u1[c] * h * rise;
    q2[c] += u2[c] * h * rise;
  }
  tstructure_linker& l = in_linker.append(number, false, "insert_linkers4list - insert_vertex.");
  // In this list res_prev and res_next hold the numbers of end points, the keys of the end-point
  // list, not residue numbers.
  l.res_prev = pos_1;
  l.edge_prev = edge_1;
  l.res_next = pos_2;
  l.edge_next = edge_2;
  l.length = dist(p1, p2);
  l.dist_ends = dist(q1, q2);
  l.asequence = seq_ss;
}

void insertendposition2edge(tpolyhedra& o_polyhedra, const tlistresatom& in_model, int32_t num_edge,
                            int32_t res_0_a, std::string_view atom_0_a, int32_t res_end_a,
                            std::string_view atom_end_a, int32_t res_0_b, std::string_view atom_0_b,
                            int32_t res_end_b, std::string_view atom_end_b) {
  tstructure_edge* e = o_polyhedra.list_structures_edge.find(num_edge);
  if (e == nullptr) return;
  // Residues of both strands are looked up through res_aid, so res_0_b and res_end_b must also be
  // numbers in the model's first residue list.
  auto at = [&](int32_t res, std::string_view name, std::array<float, 3>& pos) {
    getposatoms(in_model.res_aid(res), in_model.n_atoms_in_ares(res), 3, name, pos);
  };
  at(res_0_a, atom_0_a, e->position_0_a);
  at(res_end_a, atom_end_a, e->position_end_a);
  at(res_0_b, atom_0_b, e->position_0_b);
  at(res_end_b, atom_end_b, e->position_end_b);
  // This must follow the four lookups, or the fixed copies would keep the positions from before
  // the call.
  fixendpositions(*e);
}

void fixendpositions(tstructure_edge& e) {
  e.fix_position_0_a = e.position_0_a;
  e.fix_position_end_a = e.position_end_a;
  e.fix_position_0_b = e.position_0_b;
  e.fix_position_end_b = e.position_end_b;
}

void changeinfostructures2linker(tpolyhedra& o_polyhedra, int32_t linker, float ideal_length,
                                 std::optional<int32_t> edge_prev, std::optional<int32_t> edge_next,
                                 std::optional<int32_t> res_0, std::optional<int32_t> res_end,
                                 std::optional<int32_t> res_prev, std::optional<int32_t> res_next,
                                 const kit::ArrayC* in_sequence) {
  tstructure_linker* l = o_polyhedra.list_linker.find(linker);
  if (l == nullptr) return;
  // Outside sew mode 4 the ideal_length argument is ignored and the length is worked out again,
  // even when no sequence is given.
  if (o_polyhedra.sew == kSewFromTemplate) {
    l->ideal_length = ideal_length;
  } else {
    // Without a sequence the linker's own letters give the count.
    int32_t n = 0;
    getsizesequence(in_sequence != nullptr ? *in_sequence : l->asequence, n);
    l->ideal_length = linkerlength(n);
  }
  if (edge_prev) l->edge_prev = *edge_prev;
  if (edge_next) l->edge_next = *edge_next;
  if (res_0) l->res_0 = *res_0;
  if (res_end) l->res_end = *res_end;
  if (res_prev) l->res_prev = *res_prev;
  if (res_next) l->res_next = *res_next;
  // The sequence is stored exactly as given: unlike on insertion, a '*' draws no bases and fillers
  // are not refused, though they were left out of the count above.
  if (in_sequence != nullptr) l->asequence = *in_sequence;
}

void adjustwayedgeslinkers2face(tpolyhedra& o_polyhedra) {
  // Directions come from the mesh and not from the `invert` marks, so a second run would reach the
  // same decisions and hit the repeated-mark error on any edge already marked.
  for (int32_t k = 1; k <= o_polyhedra.n_linkers; ++k) {
    const tstructure_linker* l = o_polyhedra.list_linker.find(k);
    if (l == nullptr) continue;
    const int32_t edge_prev = l->edge_prev;
    const int32_t edge_next = l->edge_next;
    cshape::Position a{}, b{};
    double length = 0.0;
    int32_t prev_1 = 0, prev_2 = 0, next_1 = 0, next_2 = 0;
    cshape::get_info_edge(o_polyhedra.o_shape, edge_prev, a, b, length, &prev_1, &prev_2);
    cshape::get_info_edge(o_polyhedra.o_shape, edge_next, a, b, length, &next_1, &next_2);
    // The way round the face runs along edge_prev into the corner and out along edge_next. Edges 1
    // to 2 and 2 to 4 already do so, and nothing is marked.
    if (prev_2 == next_1) {
      kit::say(k, "4293 NO");
    } else if (prev_1 == next_1) {
      // Both edges start at the corner, as with 2 to 1 and 2 to 4, so the one before it is turned.
      insertinfoinvertstructures2edge(o_polyhedra, edge_prev);
      kit::say(k, "4295 edge_prev");
    } else if (prev_2 == next_2) {
      // Both edges end at the corner, as with 1 to 2 and 4 to 2, so the one after it is turned.
      insertinfoinvertstructures2edge(o_polyhedra, edge_next);
      kit::say(k, "4301 edge_next");
    } else if (prev_1 == next_2) {
      // With 2 to 1 and 4 to 2 both edges run against the way round. Edges that share no vertex
      // match none of the four cases and are left unmarked, with no line written.
      insertinfoinvertstructures2edge(o_polyhedra, edge_prev);
      insertinfoinvertstructures2edge(o_polyhedra, edge_next);
      kit::say(k, "4307 both");
    }
  }
}

}  // namespace polyhedra
