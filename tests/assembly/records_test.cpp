// Making and completing the edge, linker and face records of a cage.
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "assembly/queries.hpp"
#include "assembly/records.hpp"
#include "assembly_fixtures.hpp"
#include "support/generator_start.hpp"
#include "dnatemplate/linker_templates.hpp"
#include "runtime/stop.hpp"

namespace {

using asmtest::letters;
using asmtest::text;
using polyhedra::tpolyhedra;

std::vector<int32_t> edge_walk(const tpolyhedra& p) {
  std::vector<int32_t> w;
  p.list_structures_edge.for_each([&](const polyhedra::tstructure_edge& e) { w.push_back(e.edge_iindex); });
  return w;
}

// Strand a of a new edge record from a literal sequence.
void new_edge(tpolyhedra& p, int32_t e, const std::string& seq, int32_t res_0 = 1) {
  kit::ArrayC s = letters(seq);
  polyhedra::insertinfostructures2edge(p, e, res_0, res_0 + static_cast<int32_t>(seq.size()) - 1, 0, 0, s, 1, 0, 0,
                                       false);
}

TEST(StructureRecords, OrderAndLookups) {
  tpolyhedra p;
  asmtest::make_t_cage(p);
  for (int32_t e : {5, 2, 3, 7, 1}) new_edge(p, e, "AC", 10 * e);
  EXPECT_EQ(edge_walk(p), (std::vector<int32_t>{5, 7, 1, 2, 3}));
  // From the smallest number the ring ascends.
  const polyhedra::tstructure_edge* e1 = p.list_structures_edge.find(1);
  std::vector<int32_t> up;
  const polyhedra::tstructure_edge* e = e1;
  do {
    up.push_back(e->edge_iindex);
    e = e->next;
  } while (e != e1);
  EXPECT_EQ(up, (std::vector<int32_t>{1, 2, 3, 5, 7}));

  // An absent edge: the outputs and the records stay as they were.
  int32_t a1 = -5, a2 = -6, b1 = -7, b2 = -8;
  polyhedra::get_points_structures4edge(p, 4, a1, a2, b1, b2);
  EXPECT_EQ(std::vector<int32_t>({a1, a2, b1, b2}), std::vector<int32_t>({-5, -6, -7, -8}));
  polyhedra::insertinforesstructures2edge(p, 4, 99);
  polyhedra::insertinfoinvertstructures2edge(p, 4);
  EXPECT_EQ(edge_walk(p).size(), 5u);

  // Faces inserted 2, 1, 3 walk 2, 3, 1; face 3 takes two segments.
  polyhedra::insert_info2face(p, 2, 4, 1, 3, 1, 3);
  polyhedra::insert_info2face(p, 1, 5, 1, 3, 4, 6);
  polyhedra::insert_info2face(p, 3, 9, 1, 7, 10, 16);
  polyhedra::insert_info2face(p, 3, 2, 2, 4, 17, 20);
  std::vector<int32_t> faces;
  p.list_structure_face.for_each([&](const polyhedra::tstructures_face& f) { faces.push_back(f.iindex); });
  EXPECT_EQ(faces, (std::vector<int32_t>{2, 3, 1}));
  const polyhedra::tstructures_face* f3 = p.list_structure_face.find(3);
  ASSERT_NE(f3, nullptr);
  EXPECT_EQ(f3->n_res, 11);
  EXPECT_EQ(f3->n_ribbons, 2);
  kit::MatrixI4 rows;
  polyhedra::getliststructuresfaceribbons(*f3, rows);
  ASSERT_EQ(rows.rows(), 2);
  EXPECT_EQ(std::vector<int32_t>({rows(1, 1), rows(1, 2), rows(1, 3), rows(1, 4)}),
            std::vector<int32_t>({9, 1, 10, 16}));
  EXPECT_EQ(std::vector<int32_t>({rows(2, 1), rows(2, 2), rows(2, 3), rows(2, 4)}),
            std::vector<int32_t>({2, 2, 17, 20}));

  // Linkers are numbered 1, 2, 3 in creation order, and each meets its
  // corner: edges 3 and 1 of the tetrahedron share vertex 2.
  for (int32_t want = 1; want <= 3; ++want) {
    int32_t got = 0;
    polyhedra::insertinfostructures2linker(p, 3, 1, 2 * want, 2 * want + 1, 0, 0, letters("AG"), &got, 1);
    EXPECT_EQ(got, want);
  }
  int32_t vertex = 0;
  polyhedra::getvertex2linker(p.list_linker, 2, vertex);
  EXPECT_EQ(vertex, 2);
}

TEST(StructureRecords, EdgeStrands) {
  kvtest::start_generator();  // the letters of "**" strands are drawn
  tpolyhedra p;
  // Completing with create_compl turns the caller's letters into the
  // complement of strand a.
  new_edge(p, 1, "TGCA");
  kit::ArrayC stars = letters("****");
  polyhedra::insertinfostructures2edge(p, 1, 11, 14, 10, 15, stars, 3, 0, 0, true);
  EXPECT_EQ(text(stars), "ACGT");
  const polyhedra::tstructure_edge* e = p.list_structures_edge.find(1);
  EXPECT_EQ(e->res_0_b, 11);
  EXPECT_EQ(e->res_end_b, 14);
  EXPECT_EQ(e->res_prev_b, 10);
  EXPECT_EQ(e->res_next_b, 15);
  EXPECT_EQ(e->e_dna.link_face_bseq, 3.0);
  EXPECT_EQ(e->e_dna.bp, 4);
  EXPECT_EQ(edge_walk(p).size(), 1u) << "completing adds no record";

  // A given strand b passes when it is the complement letter for letter.
  new_edge(p, 2, "TGCA");
  kit::ArrayC b = letters("ACGT");
  polyhedra::insertinfostructures2edge(p, 2, 5, 8, 4, 9, b, 2, 0, 0, false);
  EXPECT_EQ(text(p.list_structures_edge.find(2)->e_dna.bsequence), "ACGT");

  // A design read from the file (no create_compl) that asks for random
  // bases on the second face of an edge gets the complement of the first
  // face's strand, whether that was written or drawn.
  new_edge(p, 4, "TGCA");
  kit::ArrayC asked = letters("****");
  polyhedra::insertinfostructures2edge(p, 4, 5, 8, 4, 9, asked, 2, 0, 0, false);
  EXPECT_EQ(text(asked), "ACGT");
  EXPECT_EQ(text(p.list_structures_edge.find(4)->e_dna.bsequence), "ACGT");
  new_edge(p, 5, "*****");
  const std::string drawn = text(p.list_structures_edge.find(5)->e_dna.asequence);
  ASSERT_EQ(drawn.size(), 5u);
  ASSERT_EQ(drawn.find_first_not_of("ACGT"), std::string::npos) << drawn;
  std::string paired;
  for (char c : drawn) paired.push_back(c == 'A' ? 'T' : c == 'T' ? 'A' : c == 'C' ? 'G' : 'C');
  kit::ArrayC both = letters("*****");
  polyhedra::insertinfostructures2edge(p, 5, 5, 9, 4, 10, both, 2, 0, 0, false);
  EXPECT_EQ(text(both), paired);
  EXPECT_EQ(text(p.list_structures_edge.find(5)->e_dna.bsequence), paired);

  // Not complementary, or of another length (random bases asked for on a
  // strand of another length too): three lines and the stop.
  const struct {
    const char* b;
  } bad[] = {{"ACGG"}, {"ACG"}, {"ACGTA"}, {"***"}, {"*****"}};
  for (const auto& c : bad) {
    const auto r = kvtest::run_child([&] {
      tpolyhedra q;
      new_edge(q, 7, "TGCA");
      kit::ArrayC s = letters(c.b);
      polyhedra::insertinfostructures2edge(q, 7, 5, 8, 4, 9, s, 2, 0, 0, false);
    });
    EXPECT_EQ(r.out, kvtest::join_lines({" Problems in configuration of the complemetary sequences in edge:            7",
                                         " Sequence A:TGCA", std::string(" Sequence B:") + c.b}))
        << c.b;
    EXPECT_EQ(r.status, 1) << c.b;
  }

  // The letter count skips only the filler.
  int32_t n = -1;
  polyhedra::getsizesequence(letters("AOTO"), n);
  EXPECT_EQ(n, 2);
  polyhedra::getsizesequence(letters("****"), n);
  EXPECT_EQ(n, 4);

  // The residue before strand a, then before strand b, then nothing more.
  tpolyhedra g;
  kit::ArrayC s = letters("**");
  polyhedra::insertinfostructures2edge(g, 3, 1, 2, -1, 3, s, 1, 0, 0, true);
  EXPECT_EQ(g.list_structures_edge.find(3)->res_prev_b, -1) << "strand b not given yet";
  polyhedra::insertinforesstructures2edge(g, 3, 40);
  kit::ArrayC t = letters("**");
  polyhedra::insertinfostructures2edge(g, 3, 20, 21, -1, 22, t, 2, 0, 0, true);
  polyhedra::insertinforesstructures2edge(g, 3, 50);
  polyhedra::insertinforesstructures2edge(g, 3, 60);
  e = g.list_structures_edge.find(3);
  EXPECT_EQ(e->res_prev_a, 40);
  EXPECT_EQ(e->res_prev_b, 50);

  // A filler reaching a record, on either strand, is a failed run-time check.
  auto r = kvtest::run_child([] {
    tpolyhedra q;
    new_edge(q, 1, "AOC");
  });
  EXPECT_EQ(r.status, 2);
  r = kvtest::run_child([] {
    tpolyhedra q;
    new_edge(q, 1, "ACG");
    new_edge(q, 1, "TOC");
  });
  EXPECT_EQ(r.status, 2);
}

// P of residue 1 and O3' of residue n, read from the template's ATOM lines.
float template_distance(const std::string& path, int32_t n) {
  std::ifstream in(path);
  std::string line;
  float p[3] = {}, o[3] = {};
  while (std::getline(in, line)) {
    if (line.rfind("ATOM  ", 0) != 0) continue;
    const std::string name = line.substr(12, 4);
    const int res = std::stoi(line.substr(22, 4));
    float* at = nullptr;
    if (res == 1 && name == " P  ") at = p;
    if (res == n && name == " O3'") at = o;
    if (at == nullptr) continue;
    for (int c = 0; c < 3; ++c) at[c] = std::stof(line.substr(30 + 8 * static_cast<size_t>(c), 8));
  }
  const float dx = p[0] - o[0], dy = p[1] - o[1], dz = p[2] - o[2];
  return std::pow((dx * dx + dy * dy) + dz * dz, 0.5f);
}

TEST(StructureRecords, LinkerLengths) {
  const struct {
    const char* seq;
    double want;
  } cases[] = {{"ACGTACGTACGT", 32.76000213623047}, {"ACGTA", 13.649999618530273}, {"AG", 5.460000038146973}};
  for (const auto& c : cases) {
    tpolyhedra p;
    asmtest::make_t_cage(p);
    polyhedra::insertinfostructures2linker(p, 3, 1, 1, 2, 0, 3, letters(c.seq));
    EXPECT_EQ(static_cast<double>(p.list_linker.find(1)->ideal_length), c.want) << c.seq;
  }

  // Sew mode 4: the template's P(1) to O3'(5) distance.
  kit::ArrayC five = letters("ACGTA");
  {
    kvtest::InDir d;
    ASSERT_EQ(databasedna::make_linker_templates(d.dir().path(), 5), "");
    tpolyhedra p;
    asmtest::make_cage(p, 0, 50.0, 5, 1.0, 4);
    polyhedra::tlinkertemplatelength once;
    polyhedra::insertinfostructures2linker(p, 3, 1, 1, 5, 0, 6, five, nullptr, 1, nullptr, &once);
    EXPECT_EQ(p.list_linker.find(1)->ideal_length, template_distance(d.dir().file("linker_input.pdb"), 5));
    EXPECT_TRUE(once.known);
    // Within one reading the template is read once.
    std::filesystem::remove(d.dir().file("linker_input.pdb"));
    polyhedra::insertinfostructures2linker(p, 3, 1, 6, 10, 5, 11, five, nullptr, 1, nullptr, &once);
    EXPECT_EQ(p.list_linker.find(2)->ideal_length, p.list_linker.find(1)->ideal_length);
  }

  // A template of another length, and one without the atom the length needs.
  kvtest::TempDir d;
  ASSERT_EQ(databasedna::make_linker_templates(d.path(), 5), "");
  auto r = kvtest::run_child(
      [&] {
        tpolyhedra p;
        asmtest::make_cage(p, 0, 50.0, 6, 1.0, 4);
        polyhedra::insertinfostructures2linker(p, 3, 1, 1, 6, 0, 7, letters("ACGTAC"));
      },
      "", d.path());
  EXPECT_TRUE(asmtest::has_line(r.out, asmtest::code4("Value of 'len_linkers:' is incompatible with the number of "
                                                      "residues in file: 'linker_input.pdb'. len_linkers: 6, the "
                                                      "file's residues of chain A: 5.")))
      << r.out;
  EXPECT_EQ(r.err, asmtest::kBadVariableStop);
  EXPECT_EQ(r.status, 1);

  std::ifstream in(d.file("linker_input.pdb"));
  std::string kept, line;
  while (std::getline(in, line))
    if (!(line.rfind("ATOM  ", 0) == 0 && line.substr(12, 4) == " O3'" && std::stoi(line.substr(22, 4)) == 5))
      kept += line + "\n";
  in.close();
  d.write("linker_input.pdb", kept);
  r = kvtest::run_child(
      [&] {
        tpolyhedra p;
        asmtest::make_cage(p, 0, 50.0, 5, 1.0, 4);
        polyhedra::insertinfostructures2linker(p, 3, 1, 1, 5, 0, 6, five);
      },
      "", d.path());
  EXPECT_TRUE(asmtest::has_line(r.out, asmtest::code4("Linker template linker_input.pdb: residue 5 has no atom O3'.")))
      << r.out;
  EXPECT_EQ(r.status, 1);
}

// Members no road calls.
TEST(StructureRecords, UnusedMembers) {
  // Coarse linker: ends 100 apart facing away, five letters push each end
  // out by 2.5 * 6.465f.
  polyhedra::tlist_linkers chain;
  polyhedra::tstack<polyhedra::tlist_info_structure> ends;
  auto& e1 = ends.push(1, "test");
  e1.origin = {0.0, 0.0, 0.0};
  e1.versor = {-1.0, 0.0, 0.0};
  auto& e2 = ends.push(2, "test");
  e2.origin = {100.0, 0.0, 0.0};
  e2.versor = {1.0, 0.0, 0.0};
  polyhedra::insert_linkers4list(chain, ends, 1, 2, 7, 9, letters("ACGTA"));
  const polyhedra::tstructure_linker* l = chain.find(1);
  ASSERT_NE(l, nullptr);
  EXPECT_EQ(l->length, 100.0);
  EXPECT_DOUBLE_EQ(l->dist_ends, 100.0 + 2.0 * (2.5 * static_cast<double>(6.465f)));
  EXPECT_NEAR(l->dist_ends, 132.3250008, 1e-7);
  EXPECT_EQ(l->next, nullptr) << "the coarse list is a chain";

  // The linker table: rows of linkers 1 to 6 filled, rows 7 to 10 kept.
  for (int32_t k = 2; k <= 6; ++k) polyhedra::insert_linkers4list(chain, ends, 1, 2, k, k + 1, letters("AC"));
  kit::MatrixR8 infos;
  infos.allocate(10, 5);
  infos.fill(-1.0);
  polyhedra::get_length_linkers(chain, infos);
  EXPECT_EQ(infos(6, 1), 6.0);
  EXPECT_EQ(infos(6, 3), 6.0);
  EXPECT_EQ(infos(6, 4), 7.0);
  for (int32_t r = 7; r <= 10; ++r)
    for (int32_t c = 1; c <= 5; ++c) EXPECT_EQ(infos(r, c), -1.0) << r << "," << c;

  // A second invert mark stops the run.
  const auto r = kvtest::run_child([] {
    tpolyhedra p;
    new_edge(p, 4, "AC");
    polyhedra::insertinfoinvertstructures2edge(p, 4);
    polyhedra::insertinfoinvertstructures2edge(p, 4);
  });
  EXPECT_TRUE(asmtest::has_line(r.out, " *** ERROR: Edges was inverted (InsertInfoInvertStructures2edge)")) << r.out;
  EXPECT_EQ(r.err, "STOP -------------- ERROR ---------------------\n");
  EXPECT_EQ(r.status, 1);

  // A changed linker without a sequence keeps its letters' length.
  tpolyhedra p;
  asmtest::make_t_cage(p);
  polyhedra::insertinfostructures2linker(p, 3, 1, 1, 2, 0, 3, letters("AGTTC"));
  polyhedra::changeinfostructures2linker(p, 1, 99.0f, std::nullopt, std::nullopt, 7);
  EXPECT_EQ(p.list_linker.find(1)->ideal_length, 13.649999618530273);
  EXPECT_EQ(p.list_linker.find(1)->res_0, 7);
}

}  // namespace
