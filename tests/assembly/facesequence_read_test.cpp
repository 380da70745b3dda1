// Reading the face-sequence section T of the tetrahedron into records, the
// queries on those records, and the faults of the section.
#include <filesystem>
#include <map>

#include <gtest/gtest.h>

#include "assembly/facesequence.hpp"
#include "assembly/queries.hpp"
#include "assembly/records.hpp"
#include "assembly_fixtures.hpp"
#include "mesh/shape.hpp"
#include "support/std_regex.hpp"

namespace {

using asmtest::text;
using polyhedra::tpolyhedra;

// Reads T (or a variant of it) in a working directory of its own.
void read_section(tpolyhedra& p, const std::string& section, asmtest::Scripted* gen = nullptr) {
  // The directory has to be configured before the read, which takes configure.dat from it, and the
  // cage must be a fresh one: the reader refuses a polyhedron that already holds records.
  kvtest::InDir d;
  d.configure(section);
  asmtest::make_t_cage(p);
  // Without a generator the reader gets a null pointer, not an empty source. src is declared out
  // here so that it outlives the call that is handed its address.
  genericfunctions::DeviateSource src;
  if (gen != nullptr) src = gen->source();
  polyhedra::readloadsequenceface(p, std::nullopt, nullptr, gen != nullptr ? &src : nullptr);
  EXPECT_EQ(d.dir().read("configure.dat"), section) << "reading leaves the file as it was";
}

// The rows are filled by position, so the order of the fields matters: strand A's first and last
// residue and its neighbours, the same four for strand B, the two vertices, the letters, then the
// face of each strand.
struct EdgeWant {
  int32_t edge, a0, a1, aprev, anext, b0, b1, bprev, bnext, v0, v1;
  const char *aseq, *bseq;
  double face_a, face_b;
};

void expect_edge(const tpolyhedra& p, const EdgeWant& w) {
  const polyhedra::tstructure_edge* e = p.list_structures_edge.find(w.edge);
  ASSERT_NE(e, nullptr) << w.edge;
  // Ten numbers are compared as one vector, so a failure prints the whole record beside the wanted
  // one instead of stopping at a single field.
  EXPECT_EQ(std::vector<int32_t>({e->res_0_a, e->res_end_a, e->res_prev_a, e->res_next_a, e->res_0_b, e->res_end_b,
                                  e->res_prev_b, e->res_next_b, e->vertex_res_0, e->vertex_res_end}),
            std::vector<int32_t>({w.a0, w.a1, w.aprev, w.anext, w.b0, w.b1, w.bprev, w.bnext, w.v0, w.v1}))
      << "edge " << w.edge;
  EXPECT_EQ(text(e->e_dna.asequence), w.aseq) << w.edge;
  EXPECT_EQ(text(e->e_dna.bsequence), w.bseq) << w.edge;
  // The face numbers are held as floating-point values; they are small whole numbers, so an exact
  // comparison is sound.
  EXPECT_EQ(e->e_dna.link_face_aseq, w.face_a) << w.edge;
  EXPECT_EQ(e->e_dna.link_face_bseq, w.face_b) << w.edge;
  EXPECT_EQ(e->e_dna.bp, w.a1 - w.a0 + 1) << w.edge;
}

// The records of T, derived by hand from its stencil lines and the border
// rings 1 2 3 | 4 3 5 | 4 6 1 | 2 6 5.
void expect_t_records(const tpolyhedra& p) {
  // Strand A is residues 1 to 3 of face 1. The strand of a face is closed, so the residue before 1
  // is 15, the last one of that face. Strand B, 41 to 43, lies inside face 3, which holds 31 to
  // 45, and has the plain neighbours 40 and 44.
  expect_edge(p, {1, 1, 3, 15, 4, 41, 43, 40, 44, 2, 4, "ACG", "TGC", 1, 3});
  // Here both strands open their face, so both wrap round: 16 is preceded by 30, the end of face
  // 2, and 31 by 45, the end of face 3.
  expect_edge(p, {4, 16, 18, 30, 19, 31, 33, 45, 34, 1, 2, "AAT", "TTA", 2, 3});
  // Linker 3 closes the ring of face 1: it leaves edge 3 after residue 13 and leads back to edge 1
  // at residue 1. That makes it the case where res_next is smaller than res_0.
  const polyhedra::tstructure_linker* l = p.list_linker.find(3);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(std::vector<int32_t>({l->res_0, l->res_end, l->res_prev, l->res_next, l->edge_prev, l->edge_next, l->face,
                                  l->vertex}),
            std::vector<int32_t>({14, 15, 13, 1, 3, 1, 1, 2}));
  EXPECT_EQ(text(l->asequence), "AG");
  // The literal is the single-precision value nearest to 5.46, written out as a double, so the
  // comparison can be exact.
  EXPECT_EQ(static_cast<double>(l->ideal_length), 5.460000038146973);
  EXPECT_EQ(p.n_faces, 4);
  EXPECT_EQ(p.n_linkers, 12);
  // Four faces of three borders give 12 strands of 3 residues, 36 in all, and 12 linkers of 2, 24
  // in all. Together they make 60, which is also four faces of 15.
  EXPECT_EQ(p.n_residues_ds, 36);
  EXPECT_EQ(p.n_residues_ss, 24);
  EXPECT_EQ(p.n_residues, 60);
  EXPECT_EQ(p.max_res_faces, 15);
  EXPECT_EQ(p.max_res2edge, 3);
  EXPECT_EQ(p.list_linker.size(), 12);
  EXPECT_EQ(p.list_structures_edge.size(), 6);
}

TEST(FaceSequenceReader, ReadsT) {
  tpolyhedra p;
  asmtest::Scripted gen;
  read_section(p, asmtest::section_t(), &gen);
  // The generator is handed over although the section says seq_automatic: 0, so a reader that drew
  // letters anyway would show in this count.
  EXPECT_EQ(gen.draws, 0) << "letters from the file draw nothing";
  expect_t_records(p);
}

TEST(FaceSequenceReader, QueriesOnT) {
  tpolyhedra p;
  read_section(p, asmtest::section_t());

  kit::ArrayI4 at;
  polyhedra::getlistlinkers2vertex(p.list_linker, 2, at);
  // Three faces meet at each corner of a tetrahedron and each has one linker there, hence three
  // numbers. Linker 3 is the one whose record above names vertex 2.
  EXPECT_EQ(std::vector<int32_t>(at.data(), at.data() + at.length()), (std::vector<int32_t>{3, 4, 9}));
  polyhedra::getlistlinkers2vertex(p.list_linker, 1, at);
  EXPECT_EQ(std::vector<int32_t>(at.data(), at.data() + at.length()), (std::vector<int32_t>{6, 7, 11}));
  // The tetrahedron has no vertex 9. The query still has to hand back an allocated array of length
  // 0, and it runs in a child process so that the lines it prints, and a stop, can be checked from
  // here.
  const auto r = kvtest::run_child([&] {
    kit::ArrayI4 none;
    polyhedra::getlistlinkers2vertex(p.list_linker, 9, none);
    if (!none.allocated() || none.length() != 0) kit::stop("not an empty array");
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Linked List empty - getSizeLinkedList"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("Linked List empty - getValueLinkedList_I4"), std::string::npos) << r.out;

  kit::MatrixI4 rows;
  polyhedra::getliststructuresfaceribbons(*p.list_structure_face.find(2), rows);
  // A row holds the number of an edge or linker, its kind (1 for an edge strand, 2 for a linker)
  // and its first and last residue. Face 2 runs over the edges 4, 3 and 5, with the linkers 4, 5
  // and 6 between them, so the two kinds alternate and are numbered separately.
  const int32_t want[6][4] = {{4, 1, 16, 18}, {4, 2, 19, 20}, {3, 1, 21, 23},
                              {5, 2, 24, 25}, {5, 1, 26, 28}, {6, 2, 29, 30}};
  ASSERT_EQ(rows.rows(), 6);
  for (int32_t i = 1; i <= 6; ++i)
    for (int32_t c = 1; c <= 4; ++c) EXPECT_EQ(rows(i, c), want[i - 1][c - 1]) << i << "," << c;

  int32_t r0 = 0, r1 = 0, rp = 0, rn = 0, ep = 0, en = 0;
  // The last two outputs are passed as pointers and may be left out, as the call for the absent
  // linker 13 below does.
  polyhedra::getprevnextedges2linker(p, 3, r0, r1, rp, rn, &ep, &en);
  EXPECT_EQ(std::vector<int32_t>({r0, r1, rp, rn, ep, en}), std::vector<int32_t>({14, 15, 13, 1, 3, 1}));
  int32_t a0 = 0, a1 = 0, b0 = 0, b1 = 0;
  polyhedra::get_points_structures4edge(p, 1, a0, a1, b0, b1);
  EXPECT_EQ(std::vector<int32_t>({a0, a1, b0, b1}), std::vector<int32_t>({1, 3, 41, 43}));

  // Strand ends: seed the eight positions with distinct values.
  polyhedra::tstructure_edge* e = p.list_structures_edge.find(1);
  // Each position gets its own first coordinate, 1 to 4 for the current ends and 5 to 8 for the
  // fixed ones, so the number that comes back tells which field was read.
  e->position_0_a = {1, 0, 0};
  e->position_end_a = {2, 0, 0};
  e->position_0_b = {3, 0, 0};
  e->position_end_b = {4, 0, 0};
  e->fix_position_0_a = {5, 0, 0};
  e->fix_position_end_a = {6, 0, 0};
  e->fix_position_0_b = {7, 0, 0};
  e->fix_position_end_b = {8, 0, 0};
  using polyhedra::tstrandend;
  struct End {
    int32_t res;
    tstrandend end;
    bool fixed;
    float want;
  };
  // The last four rows ask for a residue that is not the end named: 1 is not a last residue, 43 is
  // not a first one, and 44 ends neither strand. Nothing is found, and the -1 set by the lookup
  // has to survive.
  const End ends[] = {{1, tstrandend::first, false, 1},  {3, tstrandend::last, false, 2},
                      {41, tstrandend::first, false, 3}, {43, tstrandend::last, false, 4},
                      {1, tstrandend::first, true, 5},   {3, tstrandend::last, true, 6},
                      {41, tstrandend::first, true, 7},  {43, tstrandend::last, true, 8},
                      {1, tstrandend::last, false, -1},  {43, tstrandend::first, true, -1},
                      {44, tstrandend::first, false, -1}, {44, tstrandend::last, true, -1}};
  // The position is seeded with -1, a value no field holds, so a query that leaves its output
  // alone can be told from one that writes it.
  const auto lookup = [&](const End& c) {
    std::array<float, 3> pos{-1, -1, -1};
    polyhedra::getposstruturesedge(p, 1, c.res, c.end, pos, c.fixed);
    return pos[0];
  };
  for (const auto& c : ends) EXPECT_EQ(lookup(c), c.want) << c.res << " " << c.fixed;
  // A strand of one base pair: its one residue is both ends of the strand, and
  // a linker that starts there takes the P after its O3', not the O3' before
  // its P.
  e->res_end_a = e->res_0_a;
  // Strand A is now residue 1 alone and strand B residue 43 alone. The residue number no longer
  // tells which end is meant, so the answer must follow the end argument: residue 1 gives 1 as
  // first and 2 as last. Edge 1 no longer matches T from here on.
  e->res_0_b = e->res_end_b;
  const End single[] = {{1, tstrandend::first, false, 1},  {1, tstrandend::last, false, 2},
                        {43, tstrandend::first, true, 7},  {43, tstrandend::last, true, 8}};
  for (const auto& c : single) EXPECT_EQ(lookup(c), c.want) << c.res << " " << c.fixed;

  // Absent linkers print their line and leave the outputs alone.
  const auto q = kvtest::run_child([&] {
    kit::ArrayC seq = asmtest::letters("XY");
    int32_t a = 7, b = 8, c = 9, d = 10;
    polyhedra::getsequencelinkers(p, 13, seq, &a, &b);
    polyhedra::getprevnextedges2linker(p, 13, a, b, c, d);
    tpolyhedra empty;
    std::array<float, 3> pos{-1, -1, -1};
    polyhedra::getposstruturesedge(empty, 1, 1, polyhedra::tstrandend::first, pos);
    if (text(seq) != "XY" || a != 7 || b != 8 || c != 9 || d != 10 || pos[0] != -1) kit::stop("changed");
  });
  // The whole output is compared, not searched, so each of the three queries has to print its line
  // exactly once and in this order.
  EXPECT_EQ(q.out, kvtest::join_lines({" ERROR: there isn't list of the linkers (getSequenceLinkers)",
                                       " ERROR: there isn't list of the linkers (getPrevNextEdges2Linker)",
                                       " ERROR: there isn't list of the edges (getPosStruturesEdge)"}));
  EXPECT_EQ(q.status, 0) << q.err;

  cshape::Position normal{}, face1{}, face2{};
  // Linker 3 belongs to face 1, so it takes that face's normal. Face 2 is compared as well, since
  // equality with face 1 would prove little if the two normals were the same.
  polyhedra::getinfonormallinkers(p, 3, normal);
  cshape::get_normal_face(p.o_shape, 1, face1);
  cshape::get_normal_face(p.o_shape, 2, face2);
  EXPECT_EQ(normal, face1);
  EXPECT_NE(normal, face2);
}

// Face numbers, three-digit numbers and side letters are not read.
TEST(FaceSequenceReader, WrittenNumbersAreNotRead) {
  // The replacement keeps the width: four blanks and a digit become three blanks and 99, so the
  // columns of the lines stay in place. It hits face lines and stencil lines alike.
  std::string scrambled = asmtest::section_t();
  scrambled = std::regex_replace(scrambled, std::regex("face:    [0-9]"), "face:   99");
  scrambled = std::regex_replace(scrambled, std::regex("DS[0-9]{3}[AB]"), "DS777B");
  scrambled = std::regex_replace(scrambled, std::regex("SS[0-9]{3}L"), "SS555L");
  // Guards the test itself: had a pattern failed to match, the section would still be plain T and
  // the checks below would pass without testing anything.
  ASSERT_NE(scrambled.find("face:   99 DNA / DS777B:    1-    3, SS555L:"), std::string::npos);
  tpolyhedra p;
  read_section(p, scrambled);
  expect_t_records(p);
  kvtest::InDir d;
  d.configure(scrambled);
  // The writer works from the records, so the true face, edge and linker numbers and the sides
  // come back, and the file equals T again although scrambled numbers were in it.
  polyhedra::writesequence(p);
  EXPECT_EQ(d.dir().read("configure.dat"), asmtest::section_t());
}

// The longest-strand pass makes no records; another option reads no stencil
// lines.
TEST(FaceSequenceReader, LongestStrandPass) {
  kvtest::InDir d;
  d.configure(asmtest::section_t());
  tpolyhedra p;
  asmtest::make_t_cage(p);
  int32_t longest = -1;
  // With option 1 the length goes out through the pointer. T's strands are all of 3 residues, so 3
  // is the answer, and the lists have to stay empty because a later full read refuses existing
  // records.
  polyhedra::readloadsequenceface(p, 1, &longest);
  EXPECT_EQ(longest, 3);
  EXPECT_TRUE(p.list_structures_edge.empty());
  EXPECT_TRUE(p.list_linker.empty());
  EXPECT_TRUE(p.list_structure_face.empty());
  // Reset so that the 3 of the first pass cannot hide whether option 2 writes the output.
  longest = -1;
  polyhedra::readloadsequenceface(p, 2, &longest);
  EXPECT_EQ(longest, -1);
  EXPECT_TRUE(p.list_structure_face.empty());
}

// T with some of its lines (by 0-based index) replaced.
std::string t_with(const std::map<size_t, std::string>& replaced) {
  // Works on a copy, so the shared lines of T stay as they are. The index is not checked against
  // the number of lines. A replacement may hold a line break; it then adds a line, and the file
  // line numbers of all later ones go up by one.
  std::vector<std::string> lines = asmtest::kSectionT;
  for (const auto& [i, text] : replaced) lines[i] = text;
  return kvtest::join_lines(lines);
}

// T without its line `i` (0-based).
std::string t_without(size_t i) {
  std::vector<std::string> lines = asmtest::kSectionT;
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(i));
  return kvtest::join_lines(lines);
}

// Variants of T that still read as T: keys before the section, lines of
// other sections after it, values placed further right or followed by a
// comment, Windows line ends.
TEST(FaceSequenceReader, HarmlessVariants) {
  // With CRLF ends each line reaches a reader that splits at the line feed with a carriage return
  // at its end, which must not count as part of a value or a segment.
  std::string crlf;
  for (const auto& l : asmtest::kSectionT) crlf += l + "\r\n";
  const std::string variants[] = {
      "len_res:   99\n" + asmtest::section_t(),
      asmtest::section_t() + "\nInput_Intensity\nq_min: 0.01\n",
      t_with({{2, "n_sequences:" + std::string(12, ' ') + "4  faces"}, {1, "seq_automatic: +0"}}),
      t_with({{1, "seq_automatic:    0,"}, {2, "n_sequences:    4,"}, {3, "max_residues:   15,"}}),
      crlf,
  };
  // Each variant gets a fresh polyhedron, because a second read into the same one would meet the
  // records of the first. read_section also checks that the variant's own text is left in the
  // file.
  for (const auto& v : variants) {
    tpolyhedra p;
    read_section(p, v);
    expect_t_records(p);
  }
}

TEST(FaceSequenceReader, SectionFaults) {
  const std::string& s1 = asmtest::kSectionT[10];
  std::string g43 = asmtest::kSectionT[6];
  // 13 characters, "face:    3: /", stand before the first letter, so index 25 is the 13th letter.
  // Face 3 starts at residue 31, which makes it residue 43, the last of edge 1's strand B: TGC
  // becomes TGG, and the G that ends ACG has lost its C.
  g43[13 + 12] = 'G';  // face 3's residue 43 (its 13th letter)
  std::string lower = asmtest::kSectionT[4];
  // Index 14 is the second letter of face 1, so the message has to name residue 2.
  lower[14] = 'a';
  std::string blank = asmtest::kSectionT[4];
  // Index 17 is the fifth letter, which the message gives as position 5.
  blank[17] = ' ';
  const std::string wrong_number =
      "Wrong number of sequence. Please check  value of 'n_sequences:' and number of faces ('face:') ";
  // T's lines in the file: the header on line 1, its keys on 2 to 4, the
  // face lines on 5 to 8, the blank line 9, the stencil header on line 10 and
  // the stencil lines on 11 to 14.
  const struct {
    const char* what;
    // An empty section stands for T unchanged; the case of the linkers of 3 uses it, as its fault
    // lies in the cage and not in the file.
    std::string section;
    std::vector<std::string> lines;  // whole lines the output must hold
  } cases[] = {
      // Key values, each named with its line; a face count other than the
      // mesh's with the line of n_sequences:.
      {"seq_automatic 1.0",
       t_with({{1, "seq_automatic:    1.0"}}),
       {asmtest::code4("configure.dat line 2: seq_automatic: 1.0 is not a whole number")}},
      {"seq_automatic 2",
       t_with({{1, "seq_automatic: 2"}}),
       {asmtest::code4("configure.dat line 2: seq_automatic: 2 is neither 0 (the design read from the file) nor 1 (a "
                       "design generated)")}},
      {"n_sequences 4.0",
       t_with({{2, "n_sequences:  4.0"}}),
       {asmtest::code4("configure.dat line 3: n_sequences: 4.0 is not a whole number")}},
      {"n_sequences 4-1",
       t_with({{2, "n_sequences:  4-1"}}),
       {asmtest::code4("configure.dat line 3: n_sequences: 4-1 is not a whole number")}},
      {"max_residues 15x",
       t_with({{3, "max_residues: 15x"}}),
       {asmtest::code4("configure.dat line 4: max_residues: 15x is not a whole number")}},
      {"n_sequences 5", t_with({{2, "n_sequences:    5"}}), {asmtest::code4("configure.dat line 3: " + wrong_number)}},
      {"no n_sequences", t_without(2), {asmtest::code4("n_sequences:")}},
      {"no max_residues", t_without(3), {asmtest::code4("max_residues:")}},
      // Named by the first stencil line, whose linkers are of 2.
      {"linkers of 3", "",
       {asmtest::code4("configure.dat line 11:  Value of len_linkers: is incompatible with the sequence provided. ")}},
      // Face lines.
      {"face number 2.0",
       t_with({{5, "face:  2.0: /AATGCAGGTACTGGT/"}}),
       {asmtest::code4("Face line 2 in 'configure.dat' (line 6): face: 2.0 is not a whole number.")}},
      {"face line missing",
       t_without(7),
       {asmtest::code4("Face line 4 in 'configure.dat' (line 8) is missing: that line, ' ', is no face line (face:, "
                       "the face number, ': /', the letters, '/').")}},
      {"face line with one slash",
       t_with({{4, "face:    1: ACGTTGGACATCCAG/"}}),
       {asmtest::code4("Face line 1 in 'configure.dat' (line 5): its letters need a '/' before and after them.")}},
      {"blank in a sequence",
       t_with({{4, blank}}),
       {asmtest::code4("Face line 1 in 'configure.dat' (line 5): a blank inside the sequence of face 1, at "
                       "position 5.")}},
      {"16 letters",
       t_with({{4, "face:    1: /ACGTTGGACATCCAGT/"}}),
       {asmtest::code4("Face line 1 in 'configure.dat' (line 5) has 16 letters, more than 'max_residues:' 15.")}},
      {"16 letters within max_residues 16",
       t_with({{3, "max_residues:   16"}, {4, "face:    1: /ACGTTGGACATCCAGT/"}}),
       {asmtest::code4("Face line 1 in 'configure.dat' (line 5) has 16 letters, more than the 15 residues its "
                       "stencil line (line 11) gives, 1 to 15.")}},
      {"lower-case letter",
       t_with({{4, lower}}),
       {asmtest::code4("Face line 1 in 'configure.dat' (line 5), residue 2: 'a' is not A, T, C or G.")}},
      {"short face line",
       t_with({{7, "face:    4: /CCTTGCTACAGACA/"}}),
       {asmtest::code4("Face line 4 in 'configure.dat' (line 8) is too short: no letter for residue 60.")}},
      {"a letter that is no base before seq_automatic: 1",
       t_with({{4, lower}, {8, "seq_automatic: 1\n "}}),
       {asmtest::code4("Face line 1 in 'configure.dat' (line 5), position 2: 'a' is not A, T, C, G or *.")}},
      {"a fifth face line",
       t_with({{8, "face:    5: /ACG/"}}),
       {asmtest::code4("configure.dat line 9: 'face:    5: /ACG/' is none of the 4 face lines and 4 stencil lines "
                       "that n_sequences: 4 gives.")}},
      // The stencil header and the stencil lines.
      {"no stencil header",
       t_without(9),
       {asmtest::code4("FACES_STENCIL_SEQUENCES: is missing from 'configure.dat': the 4 face lines (lines 5 to 8) "
                       "have no stencil lines.")}},
      {"last stencil line missing",
       t_without(13),
       {asmtest::code4("Stencil line 4 in 'configure.dat' is missing: the file ends at line 13, and n_sequences: 4 "
                       "asks for 4 stencil lines after FACES_STENCIL_SEQUENCES:.")}},
      {"last stencil line missing before another section",
       t_without(13) + "Input_Intensity\nq_min: 0.01\n",
       {asmtest::code4("Stencil line 4 in 'configure.dat' (line 14) is missing: that line, 'Input_Intensity', is no "
                       "stencil line (face:, the face number, ' DNA /', the segments, '/').")}},
      {"stencil face number",
       t_with({{11, std::regex_replace(asmtest::kSectionT[11], std::regex("face:    2"), "face:   2x")}}),
       {asmtest::code4("Stencil line 2 in 'configure.dat' (line 12): face: 2x is not a whole number.")}},
      {"no face with 4 borders",
       t_with({{10, s1.substr(0, s1.size() - 2) + ", DS004A:   16-   18, SS004L:   19-   20 /"}}),
       {" *** ERROR: there isn't list of:  faces (get_face4border)",
        asmtest::code4("Stencil line 1 in 'configure.dat' (line 11) has 8 segments, but no remaining face of the "
                       "polyhedron has 4 borders.")}},
      {"wider than the table",
       t_with({{10, std::regex_replace(s1, std::regex("   14-   15"), "   14-   16")}}),
       {asmtest::code4("Stencil line 1 in 'configure.dat' (line 11) needs 16 letters, more than 'max_residues:' 15.")}},
      {"wrong kind",
       t_with({{10, std::regex_replace(s1, std::regex("SS001L"), "DS001L")}}),
       {asmtest::code4("Stencil line 1 in 'configure.dat' (line 11): segment 2 is 'DS', expected 'SS'.")}},
      {"residues do not run on",
       t_with({{11, std::regex_replace(asmtest::kSectionT[11], std::regex("   16-   18"), "   17-   18")}}),
       {asmtest::code4("Stencil line 2 in 'configure.dat' (line 12): segment 1 starts at residue 17, expected 16.")}},
      {"one slash",
       t_with({{10, "face:    1 DNA / DS001A:    1-    3"}}),
       {asmtest::code4("Stencil line 1 in 'configure.dat' (line 11): it needs two '/'.")}},
      {"odd segments",
       t_with({{10, "face:    1 DNA / DS001A:    1-    3 /"}}),
       {asmtest::code4("Stencil line 1 in 'configure.dat' (line 11): it has an odd number of segments (1).")}},
      {"no range",
       t_with({{10, std::regex_replace(s1, std::regex("    4-    5"), "    4     5")}}),
       {asmtest::code4("Stencil line 1 in 'configure.dat' (line 11): segment 2, 'SS001L:    4     5': it has no '-' "
                       "after its ':'.")}},
      {"residue 5.0",
       t_with({{10, std::regex_replace(s1, std::regex("    4-    5"), "    4-  5.0")}}),
       {asmtest::code4("Stencil line 1 in 'configure.dat' (line 11): segment 2, 'SS001L:    4-  5.0': its last "
                       "residue '5.0' is not a whole number.")}},
      {"backwards range",
       t_with({{10, std::regex_replace(s1, std::regex("    4-    5"), "    5-    4")}}),
       {asmtest::code4("Stencil line 1 in 'configure.dat' (line 11): segment 2 ends before it starts.")}},
      {"not complementary",
       t_with({{6, g43}}),
       {" Problems in configuration of the complemetary sequences in edge:            1", " Sequence A:ACG",
        " Sequence B:TGG"}},
      // Lines of the part outside it, and other lines inside it: the rewrite
      // keeps what stands outside the design and replaces what stands inside.
      {"a general key inside the part",
       t_with({{3, "tip_modelage: 2\nmax_residues:   15"}}),
       {asmtest::code4("configure.dat line 4: 'tip_modelage: 2' stands inside the face-sequence part, between "
                       "FACES_SEQUENCES: on line 1 and its line 5, 'max_residues:   15'; the run rewrites that part, "
                       "so no other line may stand there.")}},
      // A comment among the stencil lines is named, not the stencil line after it.
      {"a comment after the stencil header",
       t_with({{9, "FACES_STENCIL_SEQUENCES:\n# the stencil lines"}}),
       {asmtest::code4("configure.dat line 11: '# the stencil lines' stands inside the face-sequence part, between "
                       "FACES_SEQUENCES: on line 1 and its line 12, '" + asmtest::kSectionT[10] +
                       "'; the run rewrites that part, so no other line may stand there.")}},
      {"a comment among the stencil lines",
       t_with({{12, "! faces 3 and 4\n" + asmtest::kSectionT[12]}}),
       {asmtest::code4("configure.dat line 13: '! faces 3 and 4' stands inside the face-sequence part, between "
                       "FACES_SEQUENCES: on line 1 and its line 14, '" + asmtest::kSectionT[12] +
                       "'; the run rewrites that part, so no other line may stand there.")}},
      // So is a blank line there: it ends the stencil lines, and the rewrite would keep those after it.
      {"a blank line after the stencil header",
       t_with({{9, "FACES_STENCIL_SEQUENCES:\n"}}),
       {asmtest::code4("configure.dat line 11 is blank and stands inside the face-sequence part, between "
                       "FACES_SEQUENCES: on line 1 and its line 12, '" + asmtest::kSectionT[10] +
                       "'; the stencil lines follow FACES_STENCIL_SEQUENCES: one after another, with no blank line "
                       "among them.")}},
      {"a line of a blank and a tab among the stencil lines, a comment after it",
       t_with({{12, " \t\n# face 3\n" + asmtest::kSectionT[12]}}),
       {asmtest::code4("configure.dat line 13 is blank and stands inside the face-sequence part, between "
                       "FACES_SEQUENCES: on line 1 and its line 15, '" + asmtest::kSectionT[12] +
                       "'; the stencil lines follow FACES_STENCIL_SEQUENCES: one after another, with no blank line "
                       "among them.")}},
      // After all four stencil lines a face line stands after the part, a comment before it or not.
      {"a face line after a comment after the part",
       asmtest::section_t() + "# more\nface:    5: /ACG/\n",
       {asmtest::code4("configure.dat line 16: 'face:    5: /ACG/' stands after the face-sequence part (lines 1 to "
                       "14); no line of that part is read there.")}},
      {"a face line after a blank line after the part",
       asmtest::section_t() + "\nface:    5: /ACG/\n",
       {asmtest::code4("configure.dat line 16: 'face:    5: /ACG/' stands after the face-sequence part (lines 1 to "
                       "14); no line of that part is read there.")}},
      {"a second stencil header after the part",
       asmtest::section_t() + "FACES_STENCIL_SEQUENCES:\njunk\n/ x /\n",
       {asmtest::code4("configure.dat line 15: 'FACES_STENCIL_SEQUENCES:' stands after the face-sequence part (lines 1 "
                       "to 14); no line of that part is read there.")}},
      {"a key of the part after another section", asmtest::section_t() + "\nInput_Intensity\nn_sequences: 4\n",
       {asmtest::code4("configure.dat line 17: 'n_sequences: 4' stands after the face-sequence part (lines 1 to 14); "
                       "no line of that part is read there.")}},
      {"a face line before the part",
       "face:    1: /ACG/\n" + asmtest::section_t(),
       {asmtest::code4("configure.dat line 1: 'face:    1: /ACG/' stands before the face-sequence part "
                       "(FACES_SEQUENCES: on line 2); only inside it is it read.")}},
  };
  for (const auto& c : cases) {
    kvtest::TempDir d;
    d.write("configure.dat", c.section.empty() ? asmtest::section_t() : c.section);
    // T's linkers hold 2 residues each. A cage built for linkers of 3 therefore disagrees with an
    // intact file, and the first stencil line is where that shows.
    const bool linkers3 = std::string(c.what) == "linkers of 3";
    // A fault ends the process, so each case runs in a child with a directory of its own; the cage
    // is made inside the child and the parent sees only output, status and file.
    const auto r = kvtest::run_child(
        [&] {
          tpolyhedra p;
          asmtest::make_cage(p, 0, 50.0, linkers3 ? 3 : 2);
          polyhedra::readloadsequenceface(p);
        },
        "", d.path());
    // The wanted lines must each appear as a whole line; other output around them is allowed.
    for (const auto& l : c.lines) EXPECT_TRUE(asmtest::has_line(r.out, l)) << c.what << "\n" << r.out;
    // The complementarity fault is left out because its stop is not held to this text; it has to
    // end with status 1 like the others.
    if (std::string(c.what) != "not complementary") { EXPECT_EQ(r.err, asmtest::kBadVariableStop) << c.what; }
    EXPECT_EQ(r.status, 1) << c.what;
    // The run rewrites this part of the file later on, so a refused section must still be there
    // word for word for the user to correct.
    EXPECT_EQ(d.read("configure.dat"), c.section.empty() ? asmtest::section_t() : c.section) << c.what;
  }

  // A directory in place of the file: reported once, then the stop.
  kvtest::TempDir e;
  // A directory of that name exists but cannot be read as a file, which separates this case from a
  // missing configure.dat.
  std::filesystem::create_directory(e.file("configure.dat"));
  auto r = kvtest::run_child(
      [] {
        tpolyhedra p;
        asmtest::make_t_cage(p);
        polyhedra::readloadsequenceface(p);
      },
      "", e.path());
  // The name stands in a field of 50 characters: the 13 of configure.dat and 37 blanks.
  const std::string unopenable =
      " *** ERROR: File, configure.dat" + std::string(37, ' ') + ", with problems to be read.";
  // The lines are counted rather than searched for, since a second attempt to open the file would
  // print the same message again and a plain search would not notice.
  size_t count = 0;
  for (const auto& l : kvtest::lines_of(r.out)) count += l == unopenable;
  EXPECT_EQ(count, 1u) << r.out;
  EXPECT_EQ(r.err, "STOP -------------- ERROR: configure.dat cannot be opened. ---------------------\n");
  EXPECT_EQ(r.status, 1);

  // Records already there are a failed run-time check.
  kvtest::TempDir f;
  f.write("configure.dat", asmtest::section_t());
  r = kvtest::run_child(
      [] {
        tpolyhedra p;
        asmtest::make_t_cage(p);
        // One face record is put in by hand before the read. The section itself is valid T, so the
        // stop can only come from that record.
        polyhedra::insert_info2face(p, 1, 1, 1, 3, 1, 3);
        polyhedra::readloadsequenceface(p);
      },
      "", f.path());
  // Status 2 sets this failed check in the calling code apart from a fault in the user's file,
  // which ends with 1.
  EXPECT_EQ(r.status, 2);
}

}  // namespace
