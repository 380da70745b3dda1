// Atomistic template models: the all-atom duplex of "model_dna.pdb" and the
// single-strand linker of "dna_ss_db.pdb", their pose along z, their control
// files, and the files that break the layout.
#include <algorithm>
#include <cmath>
#include <functional>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cage/duplex_models.hpp"
#include "cage/euler_turns.hpp"
#include "cage/template_models.hpp"
#include "support/coarse_fixtures.hpp"
#include "support/subprocess.hpp"

namespace {

using polyhedra::tdna;
using P3 = std::array<double, 3>;

double dist(const P3& a, const P3& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

P3 row(const kit::MatrixR8& t, int32_t i) { return {t(i, 1), t(i, 2), t(i, 3)}; }

// Positions of the ATOM lines of a file's text, in order.
std::vector<P3> atom_positions(const std::vector<std::string>& lines) {
  std::vector<P3> p;
  for (const auto& l : lines)
    if (l.rfind("ATOM", 0) == 0) p.push_back(coarsetest::line_position(l));
  return p;
}

// Every pairwise distance of `before` is kept by `after` (a rigid move).
void expect_rigid(const std::vector<P3>& before, const std::vector<P3>& after, double tol) {
  ASSERT_EQ(before.size(), after.size());
  double worst = 0.0;
  for (size_t i = 0; i < before.size(); ++i)
    for (size_t j = i + 1; j < before.size(); ++j)
      worst = std::max(worst, std::fabs(dist(before[i], before[j]) - dist(after[i], after[j])));
  EXPECT_LE(worst, tol);
}

std::vector<P3> rows_of(const kit::MatrixR8& a, int32_t na, const kit::MatrixR8* b = nullptr, int32_t nb = 0) {
  std::vector<P3> p;
  for (int32_t i = 1; i <= na; ++i) p.push_back(row(a, i));
  for (int32_t i = 1; i <= nb; ++i) p.push_back(row(*b, i));
  return p;
}

// The linker model of the given "dna_ss_db.pdb", read in a fresh directory.
tdna linker_of(const std::vector<std::string>& file) {
  kvtest::InDir here;
  here.dir().write("dna_ss_db.pdb", kvtest::join_lines(file));
  tdna d;
  polyhedra::read_dna_linker(d);
  return d;
}

// A template file that breaks the layout.
struct BadFile {
  const char* what;
  std::vector<std::string> file;
  std::string message;  // of the code-4 stop
};

// Each bad `input` ends `make` with its code-4 stop before `control` is
// written; without `input` the run stops after the code-1 frame, and no
// file of that name is created.
void expect_bad_files(void (*make)(tdna&), const std::string& input, const std::string& control,
                      const std::vector<BadFile>& cases) {
  const auto body = [make] {
    tdna d;
    make(d);
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.what);
    kvtest::TempDir dir;
    dir.write(input, kvtest::join_lines(c.file));
    const auto r = kvtest::run_child(body, "", dir.path());
    EXPECT_EQ(r.out, coarsetest::code4_out(c.message));
    EXPECT_EQ(r.err, coarsetest::kCode4Err);
    EXPECT_EQ(r.status, 1);
    EXPECT_FALSE(std::filesystem::exists(dir.file(control)));
  }
  kvtest::TempDir dir;
  const auto r = kvtest::run_child(body, "", dir.path());
  EXPECT_EQ(r.out, coarsetest::missing_template_out(input));
  EXPECT_EQ(r.err, coarsetest::missing_err(input));
  EXPECT_EQ(r.status, 1);
  EXPECT_FALSE(std::filesystem::exists(dir.file(input)));
}

TEST(AtomisticDuplex, LaidRigidlyAlongZ) {
  kvtest::InDir here;
  coarsetest::write_model_dna(here.dir());
  tdna d;
  polyhedra::new_dna_model_ato(d);
  ASSERT_EQ(d.n_atoms_a, 210);
  ASSERT_EQ(d.n_atoms_b, 200);
  ASSERT_EQ(d.bp, 10);
  EXPECT_EQ(d.abase.rows(), 210);
  EXPECT_EQ(d.bbase.rows(), 200);

  const std::vector<P3> after = rows_of(d.abase, 210, &d.bbase, 200);
  double lowest = 1e9, highest = -1e9;
  for (const P3& p : after) {
    lowest = std::min(lowest, p[2]);
    highest = std::max(highest, p[2]);
  }
  EXPECT_EQ(lowest, 0.0);
  // Every atom before the second TER line, and not the stray one after it.
  std::vector<P3> input = atom_positions(coarsetest::model_dna_lines());
  input.pop_back();
  expect_rigid(input, after, 1e-4);

  // The axis points divide the end atoms' x and y by the half counts too,
  // so the final axis leans slightly off z.
  EXPECT_NEAR(d.versor[0], 0.0, 0.03);
  EXPECT_NEAR(d.versor[1], 0.0, 0.03);
  EXPECT_NEAR(d.versor[2], -1.0, 0.03);

  double minim_d = 0.0;
  polyhedra::verify_radius_dna(d, minim_d);
  EXPECT_NEAR(d.length, highest + minim_d / 2.0, 1e-5);
  EXPECT_NEAR(d.length_bp, d.length / 10.0, 1e-12);

  const auto z_file = kvtest::lines_of(here.dir().read("dna_Z.pdb"));
  const auto rot_file = kvtest::lines_of(here.dir().read("dna_rot.pdb"));
  ASSERT_EQ(z_file.size(), 411u);
  ASSERT_EQ(rot_file.size(), 411u);
  EXPECT_EQ(z_file.back(), "TER ");
  EXPECT_EQ(rot_file.back(), "TER ");
  for (size_t i = 0; i < 410; ++i) {
    const P3 a = coarsetest::line_position(z_file[i]), b = coarsetest::line_position(rot_file[i]);
    EXPECT_NEAR(b[0], -a[0], 2e-3) << i;
    EXPECT_NEAR(b[1], -a[1], 2e-3) << i;
    EXPECT_EQ(b[2], a[2]) << i;
    // The record keeps the strands of the second file.
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(b[c], after[i][c], 5e-4) << i;
  }
}

TEST(AtomisticDuplex, AlignmentAnglesAtTheirLimits) {
  const float right = 1.5707964f;
  struct Case {
    std::array<float, 3> v;
    float alpha, gama;
  };
  const Case limits[] = {
      {{0, 0, 1}, 0.0f, right},    // already on z: only the turn about z
      {{0, 0, -1}, 0.0f, right},   // on -z: not tilted either
      {{0.6f, 0.8f, 0}, right, static_cast<float>(std::atan(0.75))},
      {{0.6f, -0.8f, 0}, -right, static_cast<float>(std::atan(-0.75))},
      {{1, 0, 0}, right, right},
  };
  for (const Case& c : limits) {
    float alpha = 9, gama = 9;
    polyhedra::dnaalignmentangles(c.v, alpha, gama);
    EXPECT_EQ(alpha, c.alpha) << c.v[0] << " " << c.v[1] << " " << c.v[2];
    EXPECT_NEAR(gama, c.gama, 1e-7) << c.v[0] << " " << c.v[1] << " " << c.v[2];
  }
  // The two turns bring a direction onto the z axis, on the side of its z.
  const std::array<float, 3> dirs[] = {{0.48f, 0.6f, 0.64f}, {-0.48f, 0.6f, -0.64f}, {0.3f, -0.4f, 0.866f},
                                       {0.6f, 0.8f, 0.0f},    {0.0f, -0.6f, 0.8f},    {0.6f, 0.0f, 0.8f}};
  for (const auto& v : dirs) {
    float alpha = 0, gama = 0;
    polyhedra::dnaalignmentangles(v, alpha, gama);
    std::array<double, 3> p{v[0], v[1], v[2]};
    polyhedra::rotate3d_ar8(p, 0, 0, gama);
    polyhedra::rotate3d_ar8(p, alpha, 0, 0);
    EXPECT_NEAR(p[0], 0.0, 1e-6) << v[0] << " " << v[1] << " " << v[2];
    EXPECT_NEAR(p[1], 0.0, 1e-6) << v[0] << " " << v[1] << " " << v[2];
    const double norm = std::sqrt(double(v[0]) * v[0] + double(v[1]) * v[1] + double(v[2]) * v[2]);
    EXPECT_NEAR(p[2], v[2] < 0 ? -norm : norm, 1e-6) << v[0] << " " << v[1] << " " << v[2];
  }
}

TEST(AtomisticDuplex, OddStrandsAndTheAxisPoints) {
  // Strand A of three atoms, strand B of two: the halves are one atom each;
  // A's last atom counts for the centre and the x, y of the second point.
  tdna d;
  d.n_atoms_a = 3;
  d.n_atoms_b = 2;
  d.abase.allocate(3, 3);
  d.bbase.allocate(2, 3);
  const double a[3][3] = {{2, 0, 0}, {0, 0, 4}, {4, 2, 100}};
  const double b[2][3] = {{0, 2, 8}, {0, 0, 2}};
  for (int c = 1; c <= 3; ++c) {
    for (int i = 1; i <= 3; ++i) d.abase(i, c) = a[i - 1][c - 1];
    for (int i = 1; i <= 2; ++i) d.bbase(i, c) = b[i - 1][c - 1];
  }
  polyhedra::find_cm_versor_dna_ato(d);
  EXPECT_EQ(d.cm, (std::array<float, 3>{6.0f / 5, 4.0f / 5, 114.0f / 5}));
  // Points ((2 + 0) / 2, (0 + 2) / 2, 0 + 8) / 2 and ((4 + 0) / 2, (2 + 0) / 2,
  // 4 + 2) / 2: (0.5, 0.5, 4) and (1, 0.5, 3); the axis points to the first,
  // along (-0.5, 0, 1).
  EXPECT_NEAR(d.versor[0], -1.0 / std::sqrt(5.0), 1e-6);
  EXPECT_EQ(d.versor[1], 0.0f);
  EXPECT_NEAR(d.versor[2], 2.0 / std::sqrt(5.0), 1e-6);
}

TEST(AtomisticDuplex, FilesThatBreakTheLayoutStop) {
  std::vector<std::string> one_ter = coarsetest::model_dna_lines();
  one_ter.erase(one_ter.begin() + 1 + 210 + 1 + 200);  // the second TER line
  std::vector<std::string> bad_y = coarsetest::model_dna_lines();
  bad_y[5].replace(38, 8, "   y.yyy");
  const std::vector<std::string> one_p = {
      "ATOM      1  P   DA  A   1       0.000   0.000   0.000  1.00  0.00           P",
      "ATOM      2  C1' DA  A   1       1.000   0.000   1.000  1.00  0.00           C", "TER",
      "ATOM      3  C1' DT  B   1       0.000   1.000   2.000  1.00  0.00           C",
      "ATOM      4  O3' DT  B   1       1.000   1.000   3.000  1.00  0.00           O", "TER"};
  std::vector<std::string> empty_b = {one_p[0], one_p[1], "TER", "TER"};
  // Three base pairs' worth of phosphorus lines on strands of two atoms.
  std::vector<std::string> too_many = one_p;
  for (const int i : {1, 3, 4}) too_many[i].replace(12, 4, " P  ");
  too_many.push_back("REMARK       P   one of two extra phosphorus names");
  too_many.push_back("REMARK       P   one of two extra phosphorus names");
  // Every atom at one place: the two axis points coincide.
  std::vector<std::string> one_place = one_p;
  for (std::string& l : one_place)
    if (l.size() > 54) {
      l.replace(12, 4, " P  ");
      l.replace(30, 24, "   1.000   1.000   1.000");
    }
  expect_bad_files(polyhedra::new_dna_model_ato, "model_dna.pdb", "dna_Z.pdb", {
      {"no second TER", one_ter,
       "read_dna_atomistic - model_dna.pdb: a TER line must end strand A and another strand B; the file has 1."},
      {"no TER", {one_p[0], one_p[1]},
       "read_dna_atomistic - model_dna.pdb: a TER line must end strand A and another strand B; the file has 0."},
      {"empty strand B", empty_b, "read_dna_atomistic - model_dna.pdb: strand B has no ATOM lines."},
      {"bad y", bad_y, "read_dna_atomistic - model_dna.pdb, line 6: y (columns 39-46) '   y.yyy' is not a number."},
      {"one P line", one_p,
       "new_dna_model_ato - model_dna.pdb: 0 base pairs (half the \" P  \" lines); 2 to 2 are needed."},
      {"more pairs than atoms", too_many,
       "new_dna_model_ato - model_dna.pdb: 3 base pairs (half the \" P  \" lines); 2 to 2 are needed."},
      {"one place", one_place, "find_cm_versor_dna_ato - model_dna.pdb: the two points of the duplex axis coincide."},
  });
}

TEST(LinkerModel, StrandLaidAlongZ) {
  kvtest::InDir here;
  coarsetest::write_dna_ss_db(here.dir());
  tdna d;
  polyhedra::read_dna_linker(d);
  ASSERT_EQ(d.n_atoms_a, 210);
  EXPECT_EQ(d.abase.rows(), 210);
  EXPECT_FALSE(d.bbase.allocated());
  const std::vector<P3> after = rows_of(d.abase, 210);
  double lowest = 1e9;
  for (const P3& p : after) lowest = std::min(lowest, p[2]);
  EXPECT_EQ(lowest, 0.0);
  EXPECT_NEAR(d.cm[0], 0.0, 1e-3);
  EXPECT_NEAR(d.cm[1], 0.0, 1e-3);
  EXPECT_NEAR(d.versor[0], 0.0, 1e-5);
  EXPECT_NEAR(d.versor[1], 0.0, 1e-5);
  EXPECT_NEAR(std::fabs(d.versor[2]), 1.0, 1e-5);
  expect_rigid(atom_positions(coarsetest::linker_lines()), after, 1e-4);

  const auto lines = kvtest::lines_of(here.dir().read("linker_ato.pdb"));
  ASSERT_EQ(lines.size(), 211u);
  for (size_t i = 0; i < 210; ++i) {
    EXPECT_EQ(lines[i].size(), 78u) << i;
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(coarsetest::line_position(lines[i])[c], after[i][c], 5e-4) << i;
  }
  EXPECT_EQ(lines[210], "TER ");
}

TEST(LinkerModel, ReversalAndTheUnturnedVersor) {
  // The second atom lies lower than the first: stored reversed, row 1 being
  // the file's last atom (5 from the first, sqrt(42) from the second).
  const std::vector<std::string> three = {
      "ATOM      1  P   DA  A   1       0.000   0.000   2.000",
      "ATOM      2  P   DA  A   2       1.000   0.000   0.000",
      "ATOM      3  P   DA  A   3       0.000   4.000   5.000", "TER"};
  {
    const tdna d = linker_of(three);
    EXPECT_NEAR(dist(row(d.abase, 1), row(d.abase, 2)), std::sqrt(42.0), 1e-5);
    EXPECT_NEAR(dist(row(d.abase, 1), row(d.abase, 3)), 5.0, 1e-5);
    EXPECT_NEAR(dist(row(d.abase, 2), row(d.abase, 3)), std::sqrt(5.0), 1e-5);
    EXPECT_NEAR(std::fabs(d.versor[2]), 1.0, 1e-5);
  }
  // End-to-end direction (-0.6, 0, -0.8): vy is 0 and vx negative, so the
  // quarter turn about z takes it to (0, -0.6, -0.8) and the turn about x by
  // atan(0.6 / -0.8) leaves it at (0, -0.96, -0.28), off the z axis.
  const std::vector<std::string> off = {
      "ATOM      1  P   DA  A   1      -3.000   0.000   0.000",
      "ATOM      2  P   DA  A   2       0.000   1.000   1.000",
      "ATOM      3  P   DA  A   3       0.000   0.000   4.000", "TER"};
  const tdna d = linker_of(off);
  EXPECT_NEAR(d.versor[0], 0.0, 1e-5);
  EXPECT_NEAR(d.versor[1], -0.96, 1e-5);
  EXPECT_NEAR(d.versor[2], -0.28, 1e-5);
}

TEST(LinkerModel, CentreAndVersorOfAStrand) {
  tdna d;
  d.n_atoms_a = 3;
  d.abase.allocate(3, 3);
  d.abase(2, 3) = 1;
  d.abase(3, 3) = 5;
  polyhedra::find_cm_versor_dna_single(d);
  EXPECT_EQ(d.cm, (std::array<float, 3>{0, 0, 2}));
  EXPECT_EQ(d.versor, (std::array<float, 3>{0, 0, -1}));
}

TEST(LinkerModel, FilesThatBreakTheLayout) {
  // Atom lines after TER are neither counted nor read; without TER the
  // strand runs to the file's end.
  std::vector<std::string> after_ter = coarsetest::linker_lines();
  after_ter.push_back("ATOM    999  C1' DA  A  11      abcdefghijklmnopqrstuvwx");
  std::vector<std::string> no_ter = coarsetest::linker_lines();
  no_ter.resize(no_ter.size() - 2);
  for (const auto& file : {after_ter, no_ter}) {
    const tdna d = linker_of(file);
    EXPECT_EQ(d.n_atoms_a, 210);
    expect_rigid(atom_positions(coarsetest::linker_lines()), rows_of(d.abase, 210), 1e-4);
  }

  const std::vector<std::string> all = coarsetest::linker_lines();
  std::vector<std::string> bad_x = all;
  bad_x[3].replace(30, 8, "  --1.00");
  std::vector<std::string> closed = {all[1], all[2], all[1], "TER"};
  expect_bad_files(polyhedra::read_dna_linker, "dna_ss_db.pdb", "linker_ato.pdb", {
      {"one atom", {all[0], all[1], "TER", all[2]},
       "read_dna_linker - dna_ss_db.pdb: ATOM lines before the first TER line: 1; the strand needs at least 2."},
      {"empty file", {},
       "read_dna_linker - dna_ss_db.pdb: ATOM lines before the first TER line: 0; the strand needs at least 2."},
      {"bad x", bad_x, "read_dna_linker - dna_ss_db.pdb, line 4: x (columns 31-38) '  --1.00' is not a number."},
      {"ends at one place", closed,
       "read_dna_linker - dna_ss_db.pdb: the first and the last atom lie at the same place."},
  });
}

}  // namespace
