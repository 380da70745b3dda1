// Coarse duplex models: the built-in helical turn, the three kinds of model,
// the reader of the duplex template with its column rules and faults, and
// the joint moves of two tables.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cage/duplex_models.hpp"
#include "support/coarse_fixtures.hpp"
#include "support/subprocess.hpp"

namespace {

using polyhedra::tdna;
using P3 = std::array<double, 3>;

double w(float v) { return static_cast<double>(v); }

P3 row(const kit::MatrixR8& t, int32_t i) { return {t(i, 1), t(i, 2), t(i, 3)}; }

double dist(const P3& a, const P3& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

void expect_near3(const std::array<float, 3>& got, const P3& want, double tol, const std::string& what) {
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], want[c], tol) << what << " component " << c + 1;
}

// A line with a record name, an atom name in columns 13-16 and x, y, z in
// columns 31-54.
std::string pdb_line(const std::string& rec, const char* name, double x, double y, double z) {
  char b[96];
  std::snprintf(b, sizeof b, "%-6s%5d %4s %3s %c%4d    %8.3f%8.3f%8.3f", rec.c_str(), 1, name, "DA", 'A', 1, x, y, z);
  return b;
}

// The phosphorus lines of the template's first block: chain A residues 1 to
// 10, then chain B residues 1 to 10.
std::vector<std::string> phosphorus_lines() {
  std::vector<std::string> p;
  for (const auto& l : coarsetest::template_range(0, coarsetest::kBlockEnd))
    if (l.substr(12, 4) == " P  ") p.push_back(l);
  return p;
}

// A record made by `make` in a fresh directory holding the given
// "dna_db_0.pdb" (the whole template when empty).
tdna in_template_dir(const std::vector<std::string>& template_file, const std::function<void(tdna&)>& make) {
  kvtest::InDir here;
  if (template_file.empty())
    coarsetest::write_dna_db(here.dir());
  else
    here.dir().write("dna_db_0.pdb", kvtest::join_lines(template_file));
  tdna d;
  make(d);
  return d;
}

// The model of a kind, and the reader alone.
tdna build(int32_t kind, const std::vector<std::string>& file = {}) {
  return in_template_dir(file, [&](tdna& d) { polyhedra::new_dna_model(d, kind); });
}
tdna read_template(const std::vector<std::string>& file = {}) {
  return in_template_dir(file, [](tdna& d) { polyhedra::read_dna_file(d, " P  "); });
}

void expect_same_tables(const tdna& a, const tdna& b, const std::string& what) {
  ASSERT_EQ(a.bp, b.bp) << what;
  for (int32_t i = 1; i <= a.bp; ++i)
    for (int c = 1; c <= 3; ++c) {
      EXPECT_EQ(a.abase(i, c), b.abase(i, c)) << what << " A row " << i;
      EXPECT_EQ(a.bbase(i, c), b.bbase(i, c)) << what << " B row " << i;
    }
}

TEST(BuiltInTurn, TableOrientationCentreAndSpacing) {
  tdna d;
  polyhedra::position_dna(d);
  ASSERT_EQ(d.bp, 10);
  EXPECT_EQ(row(d.abase, 1), (P3{10.072999954223633, 1.0989999771118164, 30.915000915527344}));
  // Strand B is stored against the listed order: listed row 10 first.
  EXPECT_EQ(row(d.bbase, 1), (P3{w(11.381f), w(-3.889f), w(43.471f)}));
  EXPECT_EQ(row(d.bbase, 10), (P3{w(41.998f), w(-1.751f), w(44.762f)}));
  EXPECT_EQ(row(d.abase, 10), (P3{w(40.638f), w(-1.918f), w(31.321f)}));

  // Neighbouring beads of one strand lie 5.586 to 5.691 apart: a check on
  // every row of the transcribed table.
  for (const kit::MatrixR8* t : {&d.abase, &d.bbase})
    for (int32_t i = 1; i < 10; ++i) {
      const double s = dist(row(*t, i), row(*t, i + 1));
      EXPECT_GE(s, 5.5858 - 5e-4) << "row " << i;
      EXPECT_LE(s, 5.6910 + 5e-4) << "row " << i;
    }

  polyhedra::find_cm_versor_dna(d);
  expect_near3(d.cm, {17.5464, 0.4390, 36.7230}, 1e-4, "cm");
  expect_near3(d.versor, {0.96807, 0.24874, 0.03107}, 1e-4, "versor");
  double minim_d = 0.0;
  polyhedra::verify_radius_dna(d, minim_d);
  EXPECT_NEAR(minim_d, 5.5858, 1e-4);
}

TEST(BuiltInTurn, AllocatedTableStops) {
  const std::string tail = " - database1 - function: DNA_coord ***\n";
  struct Case {
    bool a_first;
    std::string err;
  };
  for (const Case& c : {Case{true, "STOP *** PROBLEMS WITH allocate dnamodel%Abase" + tail},
                        Case{false, "STOP *** PROBLEMS WITH allocate dnamodel%Bbase" + tail}}) {
    const auto r = kvtest::run_child([&] {
      tdna d;
      (c.a_first ? d.abase : d.bbase).allocate(10, 3);
      polyhedra::position_dna(d);
    });
    EXPECT_EQ(r.err, c.err);
    // The stop's text (after "STOP ") is the reason on standard output too.
    EXPECT_EQ(r.out, " " + c.err.substr(5));
    EXPECT_EQ(r.status, 1);
  }
}

TEST(CoarseModel, KindOneIsTheCentredTurnLaidAlongZ) {
  tdna centred;
  polyhedra::position_dna(centred);
  polyhedra::find_cm_versor_dna(centred);
  for (kit::MatrixR8* t : {&centred.abase, &centred.bbase})
    for (int32_t i = 1; i <= 10; ++i)
      for (int c = 1; c <= 3; ++c) (*t)(i, c) -= w(centred.cm[c - 1]);
  double lowest_x = 1e9;
  for (const kit::MatrixR8* t : {&centred.abase, &centred.bbase})
    for (int32_t i = 1; i <= 10; ++i) lowest_x = std::min(lowest_x, (*t)(i, 1));

  kvtest::InDir here;
  tdna d;
  polyhedra::new_dna_model(d, 1);
  ASSERT_EQ(d.bp, 10);
  // (x, y, z) becomes (-y, -z, x), then the lowest bead is lifted to 0.
  for (int s = 0; s < 2; ++s) {
    const kit::MatrixR8& got = s == 0 ? d.abase : d.bbase;
    const kit::MatrixR8& c = s == 0 ? centred.abase : centred.bbase;
    for (int32_t i = 1; i <= 10; ++i) {
      EXPECT_NEAR(got(i, 1), -c(i, 2), 1e-5) << "strand " << s << " row " << i;
      EXPECT_NEAR(got(i, 2), -c(i, 3), 1e-5) << "strand " << s << " row " << i;
      EXPECT_NEAR(got(i, 3), c(i, 1) - lowest_x, 1e-5) << "strand " << s << " row " << i;
    }
  }
  EXPECT_EQ(d.abase(1, 3), 0.0);
  for (int32_t i = 1; i <= 10; ++i) {
    EXPECT_LE(d.abase(i, 3), d.bbase(10, 3));
    EXPECT_LE(d.bbase(i, 3), d.bbase(10, 3));
  }
  EXPECT_EQ(d.length, d.bbase(10, 3));
  EXPECT_NEAR(d.length, 31.925, 1e-4);
  EXPECT_EQ(d.length_bp, 3.380000114440918);
  expect_near3(d.cm, {0, 0, 7.4734}, 1e-4, "cm");
  expect_near3(d.versor, {-0.24874, -0.03107, 0.96807}, 1e-4, "versor");
  double minim_d = 0.0;
  polyhedra::verify_radius_dna(d, minim_d);
  EXPECT_NEAR(minim_d, 5.5858, 1e-4);

  const auto lines = kvtest::lines_of(here.dir().read("dna_Z.pdb"));
  ASSERT_EQ(lines.size(), 21u);
  EXPECT_EQ(lines[0].substr(0, 26), "ATOM      1  P    DA A   1");
  EXPECT_EQ(lines[0].substr(46, 8), "   0.000");   // strand A row 1, the floor
  EXPECT_EQ(lines[19].substr(46, 8), "  31.925");  // strand B row 10, the top
  EXPECT_EQ(lines[20], "TER ");
}

TEST(CoarseModel, KindThreeRepeatsTheTemplateTurnAlongZ) {
  kvtest::InDir here;
  coarsetest::write_dna_db(here.dir());
  tdna d;
  polyhedra::new_dna_model(d, 3);
  ASSERT_EQ(d.bp, 100);
  // Chain A residue 1 and chain B residue 10 start the strands: nothing
  // reversed, nothing shifted.
  EXPECT_EQ(row(d.abase, 1), (P3{-1.546, -8.765, 0.0}));
  EXPECT_EQ(row(d.abase, 11), (P3{-1.546, -8.765, 33.80000114440918}));
  EXPECT_EQ(d.abase(100, 3), 334.6200113296509);
  EXPECT_EQ(row(d.bbase, 1), (P3{-1.567, 8.914, 4.436}));
  EXPECT_EQ(d.bbase(100, 3), 339.05601132965086);
  EXPECT_EQ(d.length, 339.05601132965086);
  EXPECT_EQ(d.length_bp, 3.380000114440918);
  // A rise of 3.38 and ten base pairs per turn, a twist of 36 degrees.
  for (const kit::MatrixR8* t : {&d.abase, &d.bbase}) {
    for (int32_t i = 11; i <= 99; ++i) EXPECT_NEAR((*t)(i + 1, 3) - (*t)(i, 3), 3.380000114440918, 1e-12) << i;
    for (int32_t i = 1; i <= 90; ++i) {
      EXPECT_EQ((*t)(i, 1), (*t)(i + 10, 1)) << i;
      EXPECT_EQ((*t)(i, 2), (*t)(i + 10, 2)) << i;
    }
  }
  expect_near3(d.cm, {-0.8259, -0.1625, 85.0284}, 1e-3, "cm");
  expect_near3(d.versor, {0, 0, 1}, 1e-4, "versor");
  double minim_d = 0.0;
  polyhedra::verify_radius_dna(d, minim_d);
  EXPECT_NEAR(minim_d, 6.4142, 0.002);

  const auto lines = kvtest::lines_of(here.dir().read("dna_Z.pdb"));
  ASSERT_EQ(lines.size(), 201u);
  EXPECT_EQ(lines[0], "ATOM      1  P    DA A   1      -1.546  -8.765   0.000  1.00  1.00           P");
  EXPECT_EQ(lines[100], "ATOM    101  P    DA A 101      -1.567   8.914   4.436  1.00  1.00           P");
  const std::string end200 = "   3.648   7.220 339.056  1.00  1.00           P";
  ASSERT_EQ(lines[199].size(), 78u);
  EXPECT_EQ(lines[199].substr(78 - end200.size()), end200);
  EXPECT_EQ(lines[200], "TER ");
}

TEST(CoarseModel, KindTwoCentresAndTurnsTheTemplate) {
  const tdna d = build(2);
  ASSERT_EQ(d.bp, 100);
  EXPECT_NEAR(d.length, 339.056, 1e-3);
  EXPECT_EQ(d.length_bp, 3.380000114440918);
  expect_near3(d.cm, {0, 0, 85.0285}, 1e-3, "cm");
  expect_near3(d.versor, {0, 0, 1}, 1e-4, "versor");
  EXPECT_EQ(std::min(d.abase(1, 3), d.bbase(1, 3)), 0.0);
}

TEST(CoarseModel, KindOutsideOneToThreeStops) {
  for (const int kind : {4, 0}) {
    kvtest::TempDir dir;
    coarsetest::write_dna_db(dir);
    const auto r = kvtest::run_child(
        [&] {
          tdna d;
          polyhedra::new_dna_model(d, kind);
        },
        "", dir.path());
    EXPECT_EQ(r.out, coarsetest::code4_out("new_dna_model - kind " + std::to_string(kind) +
                                           ": the DNA model kind must be 1, 2 or 3."));
    EXPECT_EQ(r.err, coarsetest::kCode4Err);
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file("dna_Z.pdb")));
  }
}

TEST(TemplateReader, WhichLinesAreTaken) {
  const tdna whole = read_template();
  const std::vector<std::string> block = coarsetest::template_range(0, coarsetest::kBlockEnd);
  expect_same_tables(read_template(block), whole, "first block alone");
  expect_same_tables(read_template(phosphorus_lines()), whole, "phosphorus lines alone");

  // The name must fill columns 13-16 exactly.
  std::vector<std::string> decoys = block;
  decoys.insert(decoys.begin() + 2, {pdb_line("ATOM  ", "P   ", 90, 90, 90), pdb_line("ATOM  ", " P1 ", 91, 91, 91),
                                     pdb_line("ATOM  ", " P X", 92, 92, 92), pdb_line("ATOM  ", " p  ", 93, 93, 93)});
  expect_same_tables(read_template(decoys), whole, "near names");

  // Any record type with " P  " in columns 13-16 counts.
  for (const char* rec : {"HETATM", "SEQRES", "REMARK"}) {
    std::vector<std::string> file = block;
    file.insert(file.begin(), pdb_line(rec, " P  ", 1, 2, -5));
    const tdna d = read_template(file);
    EXPECT_EQ(row(d.abase, 1), (P3{1.0, 2.0, -5.0})) << rec;
    EXPECT_EQ(row(d.abase, 2), (P3{-1.546, -8.765, 0.0})) << rec;
    EXPECT_EQ(d.abase(11, 3), -5.0 + 10 * 3.380000114440918) << rec;
  }

  // Adjacent coordinate windows need no blank between them.
  std::vector<std::string> packed = phosphorus_lines();
  packed[0].replace(30, 24, "-154.600-876.500-100.000");
  const tdna p = read_template(packed);
  EXPECT_EQ(row(p.abase, 1), (P3{-154.6, -876.5, -100.0}));
}

TEST(TemplateReader, StrandOrientation) {
  const tdna whole = read_template();
  // Chain A listed from residue 10 down to 1: its row 2 lies lower than its
  // row 1, so it is turned round before the turn is repeated.
  std::vector<std::string> p = phosphorus_lines();
  std::reverse(p.begin(), p.begin() + 10);
  expect_same_tables(read_template(p), whole, "chain A listed downwards");

  // Chain B listed upwards ends up with its row 2 below row 1: reversed.
  p = phosphorus_lines();
  std::reverse(p.begin() + 10, p.end());
  const tdna b = read_template(p);
  expect_same_tables(b, whole, "chain B listed upwards");

  // Rows 1 and 2 at one height: left as they are.
  p = phosphorus_lines();
  p[0].replace(46, 8, "   3.426");  // residue 1 at the height of residue 2
  const tdna level = read_template(p);
  EXPECT_EQ(row(level.abase, 1), (P3{-1.546, -8.765, 3.426}));
  EXPECT_EQ(row(level.abase, 2), (P3{3.807, -7.598, 3.426}));
  EXPECT_EQ(level.abase(11, 3), 3.426 + 10 * 3.380000114440918);
}

TEST(TemplateReader, MissingFileStopsAndCreatesNothing) {
  kvtest::TempDir dir;
  const auto r = kvtest::run_child(
      [&] {
        tdna d;
        polyhedra::new_dna_model(d, 3);
      },
      "", dir.path());
  EXPECT_EQ(r.out, coarsetest::missing_template_out("dna_db_0.pdb"));
  EXPECT_NE(r.out.find(" *** ERROR: File, dna_db_0.pdb" + std::string(38, ' ') + ", with problems to be read.\n"),
            std::string::npos);
  EXPECT_EQ(r.err, "STOP ERROR: File, dna_db_0.pdb, with problems to be read: no such file or directory.\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.file("dna_db_0.pdb")));
}

TEST(TemplateReader, ShortStrandsAndBadNumbersStop) {
  const std::vector<std::string> p = phosphorus_lines();
  std::vector<std::string> seven_b(p.begin(), p.begin() + 17);
  std::vector<std::string> six_a(p.begin(), p.begin() + 6);
  std::vector<std::string> bad_z = p;
  bad_z[11].replace(46, 8, "  4.4.36");
  std::vector<std::string> blank_x = p;
  blank_x[0].replace(30, 8, std::string(8, ' '));
  struct Case {
    std::vector<std::string> file;
    std::string message;
  };
  const Case cases[] = {
      {seven_b, "read_dna_file - dna_db_0.pdb: strand B has 7 phosphorus lines; 10 are needed."},
      {six_a, "read_dna_file - dna_db_0.pdb: strand A has 6 phosphorus lines; 10 are needed."},
      {{}, "read_dna_file - dna_db_0.pdb: strand A has 0 phosphorus lines; 10 are needed."},
      {bad_z, "read_dna_file - dna_db_0.pdb, line 12: z (columns 47-54) '  4.4.36' is not a number."},
      {blank_x, "read_dna_file - dna_db_0.pdb, line 1: the record holds no x (columns 31-38)."},
  };
  for (const Case& c : cases) {
    kvtest::TempDir dir;
    dir.write("dna_db_0.pdb", kvtest::join_lines(c.file));
    const auto r = kvtest::run_child(
        [&] {
          tdna d;
          polyhedra::new_dna_model(d, 3);
        },
        "", dir.path());
    EXPECT_EQ(r.out, coarsetest::code4_out(c.message));
    EXPECT_EQ(r.err, coarsetest::kCode4Err);
    EXPECT_EQ(r.status, 1);
  }

  // Tables handed over already allocated are a failed run-time check.
  kvtest::TempDir dir;
  coarsetest::write_dna_db(dir);
  const auto r = kvtest::run_child(
      [&] {
        tdna d;
        d.bbase.allocate(100, 3);
        polyhedra::read_dna_file(d, " P  ");
      },
      "", dir.path());
  EXPECT_EQ(r.status, 2);
}

TEST(JointMoves, CentreAndTranslateTwoTables) {
  auto one_row = [](double x, double y, double z) {
    kit::MatrixR8 t;
    t.allocate(1, 3);
    t(1, 1) = x;
    t(1, 2) = y;
    t(1, 3) = z;
    return t;
  };
  kit::MatrixR8 m1 = one_row(0, 0, 0), m2 = one_row(2, 4, 6);
  P3 cm{};
  polyhedra::move_oringin(m1, m2, cm);
  EXPECT_EQ(cm, (P3{1, 2, 3}));
  EXPECT_EQ(row(m1, 1), (P3{-1, -2, -3}));
  EXPECT_EQ(row(m2, 1), (P3{1, 2, 3}));

  m1 = one_row(0, 0, 0);
  m2 = one_row(2, 4, 6);
  polyhedra::move_distance(m1, m2, {1, 1, 1});
  EXPECT_EQ(row(m1, 1), (P3{-1, -1, -1}));
  EXPECT_EQ(row(m2, 1), (P3{1, 3, 5}));

  // Tables of two rows and of one row: the centre weighs every row once.
  kit::MatrixR8 two;
  two.allocate(2, 3);
  two(2, 1) = 3;
  kit::MatrixR8 single = one_row(6, 0, 0);
  polyhedra::move_oringin(two, single, cm);
  EXPECT_EQ(cm, (P3{3, 0, 0}));
  EXPECT_EQ(row(two, 1), (P3{-3, 0, 0}));
  EXPECT_EQ(row(single, 1), (P3{3, 0, 0}));

  for (const bool centre : {true, false}) {
    const auto r = kvtest::run_child([&] {
      kit::MatrixR8 four, three;
      four.allocate(1, 4);
      three.allocate(1, 3);
      P3 c{};
      if (centre)
        polyhedra::move_oringin(three, four, c);
      else
        polyhedra::move_distance(four, three, c);
    });
    EXPECT_EQ(r.status, 2) << centre;
  }
}

}  // namespace
