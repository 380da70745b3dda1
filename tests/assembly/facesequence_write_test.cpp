// Writing the face-sequence section back, and the generated design of
// "seq_automatic: 1" with its rewrite.
#include <algorithm>
#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "assembly/facesequence.hpp"
#include "assembly/records.hpp"
#include "assembly_fixtures.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace {

using asmtest::text;
using polyhedra::tpolyhedra;

std::string repeat(const std::string& s, int n) {
  std::string r;
  for (int i = 0; i < n; ++i) r += s;
  return r;
}

// `s` with CRLF in place of every LF.
std::string crlf(const std::string& s) {
  std::string r;
  for (char c : s) {
    if (c == '\n') r += '\r';
    r += c;
  }
  return r;
}

// `s` with a CR alone in place of every LF, as an old Mac ends its lines.
std::string cr(std::string s) {
  std::replace(s.begin(), s.end(), '\n', '\r');
  return s;
}

// `s` without the line end of its last line.
std::string without_last_end(std::string s) {
  if (!s.empty() && s.back() == '\n') s.pop_back();
  return s;
}

// T's section after its header line.
std::string t_body() {
  return kvtest::join_lines(std::vector<std::string>(asmtest::kSectionT.begin() + 1, asmtest::kSectionT.end()));
}

void read_t(tpolyhedra& p) {
  kvtest::InDir d;
  d.configure(asmtest::section_t());
  asmtest::make_t_cage(p);
  polyhedra::readloadsequenceface(p);
}

size_t entries(const std::string& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
  return n;
}

// The rewrite replaces the design alone: from its header (kept as written)
// through its stencil lines, or through its last line when it has none yet.
// The lines it writes take the line end of the file's first line. A file
// read as Windows-1252 whose only byte outside UTF-8 stood in the design
// would read as UTF-8 ("\xC5\xB3" as "ų", no longer "Å³"): a comment line of
// Windows-1252 closes it, which keeps it read as it was.
TEST(FaceSequenceWriter, KeepsEveryLineOutsideTheDesign) {
  tpolyhedra p;
  read_t(p);
  const std::string kept = "number: 0\r\n" + std::string(1500, 'x') + "\n" + "  FACES_SEQUENCES:   \r\n";
  const std::string old_design =
      "FACES_SEQUENCES:\nseq_automatic:    0\nn_sequences:    1\nmax_residues:    3\nface:    1: /ACG/\n \n"
      "FACES_STENCIL_SEQUENCES:\nface:    1 DNA / DS001A:    1-    3 /\n";
  const struct {
    const char* what;
    std::string before, after;
  } cases[] = {
      {"header with blanks, CRLF and a long line; a line after the design without line end",
       kept + "seq_automatic:    1\nface: old\nold", kept + crlf(t_body()) + "old"},
      // A file written on Windows comes back with CRLF on every line.
      {"CRLF throughout", crlf("tip_modelage: 2\n" + old_design + "\nGeometries:\nnumber: 1\n"),
       crlf("tip_modelage: 2\n" + asmtest::section_t() + "\nGeometries:\nnumber: 1\n")},
      // And one of an old Mac with a CR alone.
      {"CR throughout", cr("tip_modelage: 2\n" + old_design + "\nGeometries:\nnumber: 1\n"),
       cr("tip_modelage: 2\n" + asmtest::section_t() + "\nGeometries:\nnumber: 1\n")},
      {"a design to generate, a section after it",
       "FACES_SEQUENCES:\nseq_automatic: 1\n\nInput_Intensity\r\nq_min: 0.01",
       "FACES_SEQUENCES:\n" + t_body() + "\nInput_Intensity\r\nq_min: 0.01"},
      {"an old design between other lines", "tip_modelage: 2\n" + old_design + "\nGeometries:\nnumber: 1\n",
       "tip_modelage: 2\n" + asmtest::section_t() + "\nGeometries:\nnumber: 1\n"},
      // A file whose last line has no line end ends so again when the design
      // is its last part: an unchanged design leaves it byte for byte.
      {"no header, last line without end", "number: 3", without_last_end("number: 3\nFACES_SEQUENCES:\n" + t_body())},
      {"header without line end", "FACES_SEQUENCES:", without_last_end(asmtest::section_t())},
      {"the same design, its last line without end", without_last_end(asmtest::section_t()),
       without_last_end(asmtest::section_t())},
      {"empty file", "", asmtest::section_t()},
      {"Windows-1252 whose byte outside UTF-8 stood in the design",
       "elec_dens: 0.5 e/\xC5\xB3\nFACES_SEQUENCES:\nseq_automatic: 1 c\x9Cur\n",
       "elec_dens: 0.5 e/\xC5\xB3\n" + asmtest::section_t() +
           "# Windows-1252 text (\xE9, \xC5, \xB0): this line keeps the file read as such.\n"},
  };
  for (const auto& c : cases) {
    kvtest::InDir d;
    d.configure(c.before);
    polyhedra::writesequence(p);
    EXPECT_EQ(d.dir().read("configure.dat"), c.after) << c.what;
    polyhedra::writesequence(p);
    EXPECT_EQ(d.dir().read("configure.dat"), c.after) << c.what << ": written twice";
    EXPECT_EQ(entries(d.dir().path()), 1u) << c.what << ": no temporary file is left";
  }
}

// The example's configure.dat may be read-only and lack its last line end:
// its design unchanged, the rewrite writes nothing, so it needs no write
// permission.
TEST(FaceSequenceWriter, AnUnchangedDesignWithoutItsLastLineEndLeavesAReadOnlyFile) {
  tpolyhedra p;
  read_t(p);
  kvtest::InDir d;
  const std::string file = without_last_end(asmtest::section_t());
  d.configure(file);
  namespace fs = std::filesystem;
  fs::permissions(d.dir().file("configure.dat"), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EXIT(
      {
        polyhedra::writesequence(p);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EQ(d.dir().read("configure.dat"), file);
}

TEST(FaceSequenceWriter, NoFaces) {
  tpolyhedra p;
  kvtest::InDir d;
  d.configure("FACES_SEQUENCES:\n");
  polyhedra::writesequence(p);
  EXPECT_EQ(d.dir().read("configure.dat"),
            kvtest::join_lines({"FACES_SEQUENCES:", "seq_automatic:    0", "n_sequences:    0", "max_residues:    0",
                                " ", "FACES_STENCIL_SEQUENCES:"}));
}

// Numbers too wide for their columns leave the file alone and stop the run.
TEST(FaceSequenceWriter, OverWideNumbersStopTheRun) {
  // The section is read back by columns, so it is never written wider: the
  // file stays as it was and the run stops naming it.
  const struct {
    int32_t linker, res_end;
    const char* line;
    const char* stop;
  } cases[] = {
      {1000, 3, "   -> configure.dat not rewritten: linker number 1000 does not fit its field.",
       "ERROR: File, configure.dat, not written: the linker number 1000 does not fit its field."},
      {7, 100000, "   -> configure.dat not rewritten: residue number 100000 does not fit its field.",
       "ERROR: File, configure.dat, not written: the residue number 100000 does not fit its field."},
  };
  for (const auto& c : cases) {
    kvtest::TempDir d;
    d.write("configure.dat", "keep\nFACES_SEQUENCES:\nold\n");
    const auto r = kvtest::run_child(
        [&] {
          tpolyhedra p;
          p.n_faces = 1;
          p.max_res_faces = 10;
          kit::ArrayC a = asmtest::letters("ACG");
          polyhedra::insertinfostructures2edge(p, 1, c.res_end - 2, c.res_end, 0, 0, a, 1, 0, 0, false);
          polyhedra::insert_info2face(p, 1, 1, 1, 3, c.res_end - 2, c.res_end);
          polyhedra::tstructure_linker& l = p.list_linker.append(c.linker, true);
          l.asequence = asmtest::letters("AG");
          polyhedra::insert_info2face(p, 1, c.linker, 2, 2, 4, 5);
          polyhedra::writesequence(p);
          kit::say("after");
        },
        "", d.path());
    EXPECT_TRUE(asmtest::has_line(r.out, c.line)) << r.out;
    EXPECT_TRUE(asmtest::has_line(r.out, std::string(" ") + c.stop));
    EXPECT_FALSE(asmtest::has_line(r.out, " after"));
    EXPECT_EQ(r.err, std::string("STOP ") + c.stop + "\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(d.read("configure.dat"), "keep\nFACES_SEQUENCES:\nold\n");
    EXPECT_EQ(entries(d.path()), 1u);
  }

  // A file that cannot be read is reported and stops the run.
  kvtest::TempDir d;
  std::filesystem::create_directory(d.file("configure.dat"));
  const auto r = kvtest::run_child(
      [] {
        tpolyhedra p;
        polyhedra::writesequence(p);
        kit::say("after");
      },
      "", d.path());
  EXPECT_TRUE(asmtest::has_line(r.out, " *** ERROR: File, configure.dat" + std::string(37, ' ') +
                                           ", with problems to be read."))
      << r.out;
  EXPECT_TRUE(asmtest::has_line(r.out, " ERROR: File, configure.dat, not written: is a directory."));
  EXPECT_FALSE(asmtest::has_line(r.out, " after"));
  EXPECT_EQ(r.status, 1);
}

// ---- generated designs ------------------------------------------------------------

// Generates on `p` (already made) from "seq_automatic: 1" in a fresh
// directory; returns the rewritten file.
std::string generate(tpolyhedra& p, asmtest::Scripted& gen, const std::string& file = "FACES_SEQUENCES:\nseq_automatic: 1\n") {
  kvtest::InDir d;
  d.configure(file);
  genericfunctions::DeviateSource src = gen.source();
  polyhedra::readloadsequenceface(p, std::nullopt, nullptr, &src);
  return d.dir().read("configure.dat");
}

// Reads a file back into a fresh cage of the same shape.
void read_back(tpolyhedra& q, int32_t shape, double radius, int32_t linkers, const std::string& file,
               asmtest::Scripted& gen) {
  kvtest::InDir d;
  d.configure(file);
  asmtest::make_cage(q, shape, radius, linkers);
  genericfunctions::DeviateSource src = gen.source();
  polyhedra::readloadsequenceface(q, std::nullopt, nullptr, &src);
}

void expect_same_records(const tpolyhedra& p, const tpolyhedra& q) {
  ASSERT_EQ(p.list_structures_edge.size(), q.list_structures_edge.size());
  p.list_structures_edge.for_each([&](const polyhedra::tstructure_edge& a) {
    const polyhedra::tstructure_edge* b = q.list_structures_edge.find(a.edge_iindex);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::vector<int32_t>({a.res_0_a, a.res_end_a, a.res_prev_a, a.res_next_a, a.res_0_b, a.res_end_b,
                                    a.res_prev_b, a.res_next_b, a.vertex_res_0, a.vertex_res_end, a.e_dna.bp}),
              std::vector<int32_t>({b->res_0_a, b->res_end_a, b->res_prev_a, b->res_next_a, b->res_0_b, b->res_end_b,
                                    b->res_prev_b, b->res_next_b, b->vertex_res_0, b->vertex_res_end, b->e_dna.bp}))
        << "edge " << a.edge_iindex;
    EXPECT_EQ(text(a.e_dna.asequence), text(b->e_dna.asequence));
    EXPECT_EQ(text(a.e_dna.bsequence), text(b->e_dna.bsequence));
    EXPECT_EQ(a.e_dna.link_face_aseq, b->e_dna.link_face_aseq);
    EXPECT_EQ(a.e_dna.link_face_bseq, b->e_dna.link_face_bseq);
  });
  ASSERT_EQ(p.list_linker.size(), q.list_linker.size());
  p.list_linker.for_each([&](const polyhedra::tstructure_linker& a) {
    const polyhedra::tstructure_linker* b = q.list_linker.find(a.iindex);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::vector<int32_t>({a.res_0, a.res_end, a.res_prev, a.res_next, a.edge_prev, a.edge_next, a.face,
                                    a.vertex}),
              std::vector<int32_t>({b->res_0, b->res_end, b->res_prev, b->res_next, b->edge_prev, b->edge_next,
                                    b->face, b->vertex}))
        << "linker " << a.iindex;
    EXPECT_EQ(a.ideal_length, b->ideal_length);
    EXPECT_EQ(text(a.asequence), text(b->asequence));
  });
  std::vector<int32_t> pw, qw;
  p.list_structure_face.for_each([&](const polyhedra::tstructures_face& f) { pw.push_back(f.iindex); });
  q.list_structure_face.for_each([&](const polyhedra::tstructures_face& f) { qw.push_back(f.iindex); });
  EXPECT_EQ(pw, qw);
  p.list_structure_face.for_each([&](const polyhedra::tstructures_face& a) {
    const polyhedra::tstructures_face* b = q.list_structure_face.find(a.iindex);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(a.n_res, b->n_res);
    EXPECT_EQ(a.n_ribbons, b->n_ribbons);
    kit::MatrixI4 ra, rb;
    polyhedra::getliststructuresfaceribbons(a, ra);
    polyhedra::getliststructuresfaceribbons(*b, rb);
    ASSERT_EQ(ra.size(), rb.size());
    EXPECT_TRUE(std::equal(ra.data(), ra.data() + ra.size(), rb.data())) << "face " << a.iindex;
  });
  EXPECT_EQ(p.n_faces, q.n_faces);
  EXPECT_EQ(p.n_linkers, q.n_linkers);
  EXPECT_EQ(p.n_residues, q.n_residues);
  EXPECT_EQ(p.n_residues_ds, q.n_residues_ds);
  EXPECT_EQ(p.n_residues_ss, q.n_residues_ss);
  EXPECT_EQ(p.max_res_faces, q.max_res_faces);
}

TEST(GeneratedDesign, CubeWritesTheHandDerivedSection) {
  tpolyhedra p;
  asmtest::make_cage(p, 1, 100.0, 5);
  asmtest::Scripted gen;
  const std::string file = generate(p, gen);
  EXPECT_EQ(gen.draws, 456) << "12 edges of 28 base pairs and 24 linkers of 5";
  const auto lines = kvtest::lines_of(file);
  ASSERT_EQ(lines.size(), 1u + 3u + 6u + 2u + 6u);
  EXPECT_EQ(lines[0], "FACES_SEQUENCES:");
  EXPECT_EQ(lines[1], "seq_automatic:    0");
  EXPECT_EQ(lines[2], "n_sequences:    6");
  EXPECT_EQ(lines[3], "max_residues:  132");
  EXPECT_EQ(lines[4], "face:    1: /" + repeat("ATCG", 33) + "/");
  EXPECT_EQ(lines[4].size(), 146u);
  EXPECT_EQ(lines[5], "face:    2: /" + repeat("ATCG", 7) + "ATCGA" + repeat("CTAG", 7) + "TCGAT" + repeat("CGAT", 7) +
                          "CGATC" + repeat("GATC", 7) + "GATCG" + "/");
  EXPECT_EQ(lines[10], " ");
  EXPECT_EQ(lines[11], "FACES_STENCIL_SEQUENCES:");
  EXPECT_EQ(
      lines[12],
      "face:    1 DNA / DS001A:    1-   28, SS001L:   29-   33, DS002A:   34-   61, SS002L:   62-   66, DS003A:   "
      "67-   94, SS003L:   95-   99, DS004A:  100-  127, SS004L:  128-  132 /");
  EXPECT_EQ(lines[12].size(), 177u);
  EXPECT_EQ(lines[13],
            "face:    2 DNA / DS005A:  133-  160, SS005L:  161-  165, DS004B:  166-  193, SS006L:  194-  198, DS006A:  "
            "199-  226, SS007L:  227-  231, DS007A:  232-  259, SS008L:  260-  264 /");
  EXPECT_EQ(lines[17],
            "face:    6 DNA / DS012B:  661-  688, SS021L:  689-  693, DS010B:  694-  721, SS022L:  722-  726, DS008B:  "
            "727-  754, SS023L:  755-  759, DS007B:  760-  787, SS024L:  788-  792 /");
  const polyhedra::tstructure_edge* e4 = p.list_structures_edge.find(4);
  ASSERT_NE(e4, nullptr);
  EXPECT_EQ(text(e4->e_dna.asequence), repeat("GATC", 7));
  EXPECT_EQ(text(e4->e_dna.bsequence), repeat("CTAG", 7));
  EXPECT_EQ(p.n_edges, 12);
  EXPECT_EQ(p.n_linkers, 24);

  // Reading the file back draws nothing and makes the same records.
  tpolyhedra q;
  asmtest::Scripted none;
  read_back(q, 1, 100.0, 5, file, none);
  EXPECT_EQ(none.draws, 0);
  expect_same_records(p, q);
  EXPECT_EQ(q.n_edges, 0) << "the file does not set the edge count";
  EXPECT_EQ(q.max_res2edge, 28);
  EXPECT_EQ(p.max_res2edge, 0) << "generation does not set the longest strand";

  // A design is generated once per reading, whatever follows.
  tpolyhedra r;
  asmtest::make_cage(r, 1, 100.0, 5);
  asmtest::Scripted again;
  generate(r, again, "FACES_SEQUENCES:\nseq_automatic: 1\nseq_automatic: 1\nseq_automatic: 0\n" + file);
  EXPECT_EQ(again.draws, 456);
  EXPECT_EQ(r.list_structures_edge.size(), 12);
  EXPECT_EQ(r.list_linker.size(), 24);
}

TEST(GeneratedDesign, BasePairsPerEdge) {
  // (edge length, occupancy, linker length) -> base pairs, on a cube whose
  // edges have that length: floor(L * occupancy / 3.34f - linkers - 1), at
  // least 1, in double with the single-precision 3.34.
  const struct {
    double length, occupancy;
    int32_t linkers, bp;
  } cases[] = {{100.0, 1.0, 5, 23},  {26.71, 1.0, 5, 1},  {26.72, 1.0, 5, 2},
               {10.0, 1.0, 5, 1},    {100.0, 0.949999988079071, 5, 22}, {100.0, 0.5, 5, 8},
               {100.199999, 1.0, 5, 24}};
  for (const auto& c : cases) {
    tpolyhedra p;
    asmtest::make_cage(p, 1, c.length * std::sqrt(3.0) / 2.0, c.linkers, c.occupancy);
    asmtest::Scripted gen;
    generate(p, gen);
    p.list_structures_edge.for_each(
        [&](const polyhedra::tstructure_edge& e) { EXPECT_EQ(e.e_dna.bp, c.bp) << c.length << " " << c.occupancy; });
  }

  // A prism: triangles give lines of 6 segments, squares of 8.
  tpolyhedra p;
  asmtest::make_cage(p, 5, 100.0, 5);
  asmtest::Scripted gen;
  const std::string file = generate(p, gen);
  const auto lines = kvtest::lines_of(file);
  ASSERT_EQ(lines.size(), 1u + 3u + 5u + 2u + 5u);
  for (size_t i = 11; i < 16; ++i) EXPECT_EQ(lines[i].size(), i < 13 ? 137u : 177u) << lines[i];
  tpolyhedra q;
  asmtest::Scripted none;
  read_back(q, 5, 100.0, 5, file, none);
  expect_same_records(p, q);
}

// The generated design is sound when no edge's count has to be raised to 1:
// L x occupation / 3.34 - linkers - 1 >= 1. The cube's edge is 2R/sqrt(3),
// so with 20-nucleotide linkers at the road's occupation 0.95 (single
// precision, 0.949999988079071) R >= 22 x 3.34 x sqrt(3) / (2 x 0.95) =
// 66.98479; the tetrahedron's edge is R sqrt(8/3), so with 5-nucleotide
// linkers at occupation 1 R >= 7 x 3.34 / sqrt(8/3) = 14.31727. One decimal
// above the bound the design is sound, one decimal below it is not (the
// cube's edge at 66.9 is 77.249 A, 0.972 base pairs beside its linkers).
TEST(GeneratedDesign, SmallestSoundRadius) {
  const struct {
    int32_t shape;
    double occupancy;
    int32_t linkers;
    double smallest, below, above;
  } cases[] = {{1, 0.949999988079071, 20, 66.984785, 66.9, 67.0}, {0, 1.0, 5, 14.317267, 14.3, 14.4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shape);
    EXPECT_NEAR(polyhedra::smallestsoundradius(c.shape, c.occupancy, c.linkers), c.smallest, 1e-6);
    for (const double r : {c.below, c.above}) {
      tpolyhedra p;
      asmtest::make_cage(p, c.shape, r, c.linkers, c.occupancy);
      EXPECT_EQ(polyhedra::generateddesignsound(p.o_shape, c.occupancy, c.linkers), r == c.above) << r;
      // Just at the bound every edge gets its one base pair by the rule.
      if (r != c.above) continue;
      asmtest::Scripted gen;
      generate(p, gen);
      int edges = 0;
      p.list_structures_edge.for_each([&](const polyhedra::tstructure_edge& e) {
        EXPECT_EQ(e.e_dna.bp, 1);
        ++edges;
      });
      EXPECT_EQ(edges, c.shape == 1 ? 12 : 6) << "every edge of the cube or the tetrahedron";
    }
  }
  // At no occupation no radius gives an edge a base pair: 0 stands for none.
  EXPECT_EQ(polyhedra::smallestsoundradius(1, 0.0, 5), 0.0);
}

// seq_automatic: 1 over a design of letters: the rewrite replaces the face
// lines the file held, and one notice line on standard output says how
// many, naming the line that generated the design. A part still to be
// generated holds no face line and gets no notice. T's part has its header
// on line 1, "seq_automatic:    0" on line 2 and its four face lines on
// lines 5 to 8.
TEST(GeneratedDesign, NoticeOfTheFaceLinesOfLettersReplaced) {
  const std::vector<std::string>& t = asmtest::kSectionT;
  const auto t_inserting = [&t](size_t before, const std::string& line) {
    std::vector<std::string> lines = t;
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(before), line);
    return kvtest::join_lines(lines);
  };
  const std::string four = "the 4 face lines of letters that configure.dat held.";
  const struct {
    const char* what;
    std::string file;
    std::string notice;  // empty: no notice
  } cases[] = {
      // Generated at line 3, before the face lines: they are not read.
      {"seq_automatic: 1 after seq_automatic: 0", t_inserting(2, "seq_automatic: 1"),
       "Notice: configure.dat line 3: seq_automatic: 1 generated the design, and its rewrite replaced " + four},
      // Generated at line 9, after the face lines were read.
      {"seq_automatic: 1 after the face lines", t_inserting(8, "seq_automatic: 1"),
       "Notice: configure.dat line 9: seq_automatic: 1 generated the design, and its rewrite replaced " + four},
      // Before the header: a seq_automatic: 0 after it does not undo it.
      {"seq_automatic: 1 before the part", "seq_automatic: 1\n" + asmtest::section_t(),
       "Notice: configure.dat line 1: seq_automatic: 1 generated the design, and its rewrite replaced " + four},
      {"one face line", "FACES_SEQUENCES:\nseq_automatic: 1\nface:    1: /ACG/\n",
       "Notice: configure.dat line 2: seq_automatic: 1 generated the design, and its rewrite replaced the 1 face "
       "line of letters that configure.dat held."},
      // Face lines before it are checked letter by letter: a base or the '*' of random bases.
      {"random letters before seq_automatic: 1",
       "FACES_SEQUENCES:\nn_sequences: 4\nmax_residues: 3\nface: 1: /*CG/\nface: 2: /ACG/\nface: 3: /AC*/\n"
       "face: 4: /*/\nseq_automatic: 1\n",
       "Notice: configure.dat line 8: seq_automatic: 1 generated the design, and its rewrite replaced " + four},
      {"a part still to be generated", "FACES_SEQUENCES:\nseq_automatic: 1\n", ""},
      {"a part with stencil lines but no face line",
       "FACES_SEQUENCES:\nseq_automatic: 1\n" + kvtest::join_lines(std::vector<std::string>(t.begin() + 9, t.end())),
       ""},
  };
  for (const auto& c : cases) {
    kvtest::TempDir d;
    d.write("configure.dat", c.file);
    const auto r = kvtest::run_child(
        [] {
          tpolyhedra p;
          asmtest::make_t_cage(p);
          polyhedra::readloadsequenceface(p);
        },
        "", d.path());
    EXPECT_EQ(r.status, 0) << c.what << r.out;
    std::vector<std::string> notices;
    for (const std::string& l : kvtest::lines_of(r.out))
      if (l.find("Notice") != std::string::npos) notices.push_back(l);
    const std::vector<std::string> want = c.notice.empty() ? std::vector<std::string>{}
                                                           : std::vector<std::string>{" " + c.notice};
    EXPECT_EQ(notices, want) << c.what;
    const std::string written = d.read("configure.dat");
    EXPECT_NE(written.find("seq_automatic:    0\nn_sequences:    4\n"), std::string::npos) << c.what;
    EXPECT_EQ(written.find("/ACGTTGGACATCCAG/"), std::string::npos) << c.what << ": T's letters are replaced";
  }
}

// The cage's fit reads a generated design into its records alone and the
// cage step rewrites configure.dat later: the notice comes with that
// rewrite, once the file holds the new design, and never from a reading
// that writes nothing or a rewrite that fails. T with "seq_automatic: 1" on
// line 3, before its four face lines.
TEST(GeneratedDesign, TheNoticeComesWithTheRewriteAlone) {
  std::vector<std::string> lines = asmtest::kSectionT;
  lines.insert(lines.begin() + 2, "seq_automatic: 1");
  const std::string file = kvtest::join_lines(lines);
  const std::string notice =
      " Notice: configure.dat line 3: seq_automatic: 1 generated the design, and its rewrite replaced the 4 face "
      "lines of letters that configure.dat held.";
  const auto notices = [](const std::string& out) {
    std::vector<std::string> found;
    for (const std::string& l : kvtest::lines_of(out))
      if (l.find("Notice") != std::string::npos) found.push_back(l);
    return found;
  };
  const auto read_then = [](bool rewrite) {
    return [rewrite] {
      tpolyhedra p;
      asmtest::make_t_cage(p);
      polyhedra::readloadsequenceface(p, std::nullopt, nullptr, nullptr, polyhedra::tgenerateddesign::unwritten);
      kit::say("read");
      if (rewrite) polyhedra::writesequence(p);
    };
  };
  {
    SCOPED_TRACE("a reading that keeps the design in its records");
    kvtest::TempDir d;
    d.write("configure.dat", file);
    const auto r = kvtest::run_child(read_then(false), "", d.path());
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(notices(r.out), std::vector<std::string>{});
    EXPECT_EQ(d.read("configure.dat"), file);
  }
  {
    SCOPED_TRACE("the reading, then the rewrite");
    kvtest::TempDir d;
    d.write("configure.dat", file);
    const auto r = kvtest::run_child(read_then(true), "", d.path());
    EXPECT_EQ(r.status, 0) << r.out;
    const std::vector<std::string> out = kvtest::lines_of(r.out);
    ASSERT_GE(out.size(), 2u);
    EXPECT_EQ(std::vector<std::string>(out.end() - 2, out.end()), (std::vector<std::string>{" read", notice}));
    EXPECT_EQ(notices(r.out), std::vector<std::string>{notice});
    EXPECT_NE(d.read("configure.dat").find("seq_automatic:    0\nn_sequences:    4\n"), std::string::npos);
  }
  {
    SCOPED_TRACE("a rewrite that fails: configure.dat without write permission");
    kvtest::TempDir d;
    d.write("configure.dat", file);
    std::filesystem::permissions(d.file("configure.dat"), std::filesystem::perms::owner_read |
                                                              std::filesystem::perms::group_read |
                                                              std::filesystem::perms::others_read);
    const auto r = kvtest::run_child(read_then(true), "", d.path());
    EXPECT_EQ(r.status, 1) << r.out;
    EXPECT_EQ(notices(r.out), std::vector<std::string>{}) << r.out;
    EXPECT_EQ(d.read("configure.dat"), file);
  }
}

// The key that asks for a generated design, as the road's question before
// the reading and the reader take it: a switch read as written, or the run
// stops naming it, the file unchanged.
TEST(GeneratedDesign, KeyLines) {
  enum Outcome { generates, none, refused };
  const struct {
    std::string line;
    Outcome outcome;
    std::string why;
  } cases[] = {
      {"   seq_automatic: 1", generates, ""},
      {"seq_automatic:" + std::string(9, ' ') + "1", generates, ""},  // however far right
      {"seq_automatic: 1  # generated", generates, ""},
      {"seq_automatic: 1\nseq_automatic: 0", generates, ""},  // generated at the first line
      {"seq_automatic : 1", none, ""},
      {"SEQ_AUTOMATIC: 1", none, ""},
      {"", none, ""},
      // Named by its line, the second, after FACES_SEQUENCES:.
      {"seq_automatic: 1,x", refused, "configure.dat line 2: seq_automatic: 1,x is not a whole number"},
      {"seq_automatic:       /", refused, "configure.dat line 2: seq_automatic: / is not a whole number"},
      {"seq_automatic: 1.0", refused, "configure.dat line 2: seq_automatic: 1.0 is not a whole number"},
      {"seq_automatic: 1+0", refused, "configure.dat line 2: seq_automatic: 1+0 is not a whole number"},
      {"seq_automatic: 3", refused,
       "configure.dat line 2: seq_automatic: 3 is neither 0 (the design read from the file) nor 1 (a design "
       "generated)"},
  };
  for (const auto& c : cases) {
    kvtest::TempDir d;
    const std::string file = "FACES_SEQUENCES:\n" + c.line + "\n";
    d.write("configure.dat", file);
    const auto r = kvtest::run_child(
        [&] {
          // The road's question, asked before the reading, has the reader's answer.
          if (polyhedra::facesequencesgenerated() != (c.outcome == generates))
            kit::stop("facesequencesgenerated disagrees");
          tpolyhedra p;
          asmtest::make_cage(p, 1, 100.0, 5);
          polyhedra::readloadsequenceface(p);
          if (p.list_structures_edge.size() != 12) kit::stop("not generated");
        },
        "", d.path());
    switch (c.outcome) {
      case generates:
        EXPECT_EQ(r.status, 0) << c.line << r.err;
        EXPECT_EQ(d.read("configure.dat").rfind("FACES_SEQUENCES:\nseq_automatic:    0\nn_sequences:    6\n", 0), 0u)
            << c.line;
        break;
      case none:
        EXPECT_TRUE(asmtest::has_line(r.out, asmtest::code4("No face sequences in 'configure.dat': the section "
                                                            "'FACES_SEQUENCES:' is missing or describes no face.")))
            << c.line << "\n"
            << r.out;
        break;
      case refused:
        EXPECT_TRUE(asmtest::has_line(r.out, asmtest::code4(c.why))) << c.line << "\n" << r.out;
        break;
    }
    if (c.outcome == generates) continue;
    EXPECT_EQ(r.err, asmtest::kBadVariableStop) << c.line;
    EXPECT_EQ(r.status, 1) << c.line;
    EXPECT_EQ(d.read("configure.dat"), file) << c.line;
  }
}

}  // namespace
