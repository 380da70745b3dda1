// The size search of the cage step with stand-in fits: the probe radii it
// scans, the order of the scanned sizes, where it stops, the size the cage
// keeps, the final fit's files and the files it removes.
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cage/tpolyhedra.hpp"
#include "mesh/shape.hpp"
#include "minimiser/sizescan.hpp"
#include "model/cagestep.hpp"
#include "runtime/console.hpp"
#include "runtime/text.hpp"
#include "support/subprocess.hpp"

namespace {

struct FinalCall {
  int32_t sew = 0;
  std::string title_in, title_out;
  float min_dist = 0.0f;
  std::optional<nrecipes01::FitSettings> written;
  double radius = 0.0;  // the cage's size when the final fit starts
};

// Stand-ins for the fits of one test: each scanned radius costs its own
// value (the lowest radius of a scan wins), candidates clash as scripted.
struct Fits {
  std::vector<double> radii;       // every radius the scans tried
  std::vector<double> candidates;  // the radius of every candidate fit
  std::vector<bool> clashes;       // clash flag of the k-th candidate (last repeated)
  std::vector<FinalCall> finals;
  Fits() {
    nrecipes01::sizetrial() = [this](const nrecipes01::CageFit&, const nrecipes01::tparamadjust&, double r) {
      radii.push_back(r);
      return r;
    };
    auto& f = cmodelage2::cagestepfits();
    f.candidate = [this](const nrecipes01::CageFit&, kit::MatrixR8& best, double r, bool& clash, float) {
      best.allocate(12, 4);
      const size_t k = candidates.size();
      candidates.push_back(r);
      clash = clashes.empty() ? false : clashes[std::min(k, clashes.size() - 1)];
    };
    f.final = [this](polyhedra::tpolyhedra& cage, kit::MatrixR8& best, int32_t sew, std::string_view in,
                     std::string_view out, float d, std::optional<nrecipes01::FitSettings> w) {
      EXPECT_FALSE(best.allocated()) << "the candidate's matrix is released before the final fit";
      finals.push_back({sew, std::string(in), std::string(out), d, w, cage.expaction_factor});
    };
  }
  ~Fits() {
    nrecipes01::sizetrial() = nrecipes01::fitsizetrial;
    cmodelage2::cagestepfits() = cmodelage2::tcagestepfits{};
  }
};

kit::MatrixR8 table(const std::vector<std::array<double, 2>>& rows) {
  kit::MatrixR8 t;
  t.allocate(static_cast<int32_t>(rows.size()), 2);
  for (size_t i = 0; i < rows.size(); ++i) {
    t(static_cast<int32_t>(i + 1), 1) = rows[i][0];
    t(static_cast<int32_t>(i + 1), 2) = rows[i][1];
  }
  return t;
}

// A file of the user's that has the name of the search's scratch file.
const std::string kUsersTemp = "a file of the user's\n";

// A cube cage at 60 with the working files of a search in a fresh directory.
struct Search {
  kvtest::InDir dir;
  polyhedra::tpolyhedra cage;
  Search() {
    dir.dir().write("parm_modelage.in", "n_interactions: 50\nfit_restriction: 0.25\nopt_automatic: 1\n");
    dir.dir().write("steric_clashes.out", "a clash\n");
    dir.dir().write("parm_modelage.temp", kUsersTemp);
    polyhedra::newpolyhedra(cage, 1, 60.0, 1.0, 3);
    polyhedra::insertoccupationpolyhedra(cage, 0.95, 5);
  }
  bool exists(const char* name) const { return std::filesystem::exists(dir.dir().file(name)); }
};

TEST(SizeSearch, ProbeRadiiAroundASingleRow) {
  // a(0) = 40 x 0.99f, a(2) = 40 x 1.05f, h = |a(2) - a(0)| / 4, steps of 2h/5.
  Search s;
  Fits f;
  kit::MatrixR8 best;
  cmodelage2::minimizebuildcageatom(s.cage, best, table({{40.0, 3.0}}), 0.6f);
  const std::vector<double> want = {39.40000057220459, 39.640000343322754, 39.88000011444092, 40.11999988555908,
                                    40.359999656677246};
  ASSERT_EQ(f.radii.size(), want.size());
  for (size_t k = 0; k < want.size(); ++k) EXPECT_NEAR(f.radii[k], want[k], 1e-12) << k;
  ASSERT_EQ(f.candidates.size(), 1u);
  EXPECT_EQ(f.candidates[0], f.radii[0]) << "the candidate is fitted at the scan's best radius";
}

TEST(SizeSearch, LowestCostFirstAndStopsAtTheFirstCageWithoutClash) {
  Search s;
  Fits f;
  kit::MatrixR8 best;
  testing::internal::CaptureStdout();
  cmodelage2::minimizebuildcageatom(s.cage, best, table({{30.0, 5.0}, {35.0, 1.0}, {40.0, 9.0}}), 0.6f);
  kit::flush_out();
  EXPECT_EQ(testing::internal::GetCapturedStdout().find("Warning"), std::string::npos) << "a clean size is found";
  // Around 35: h = |40 - 30| / 4 = 2.5, five radii a step of 1.0 apart.
  ASSERT_EQ(f.radii.size(), 5u) << "no row after the clash-free one";
  for (size_t k = 0; k < 5; ++k) EXPECT_NEAR(f.radii[k], 32.5 + static_cast<double>(k), 1e-12);
  ASSERT_EQ(f.candidates.size(), 1u);
  EXPECT_FALSE(s.exists("steric_clashes.out")) << "a clean trial leaves no clash report";
  ASSERT_EQ(f.finals.size(), 1u);
  const FinalCall& c = f.finals[0];
  EXPECT_EQ(c.sew, 3);
  // The final fit reads the candidate from the search's scratch file, in a
  // directory of the run's own; the user's file of that name stays.
  const std::filesystem::path scratch(std::string(kit::trim_trailing(c.title_in)));
  EXPECT_EQ(scratch.filename(), "parm_modelage.temp");
  EXPECT_NE(std::filesystem::absolute(scratch).parent_path(), std::filesystem::current_path());
  EXPECT_FALSE(std::filesystem::exists(scratch)) << "the scratch file is removed";
  // It writes a copy of parm_modelage.in held in that directory, which the
  // cage step hands on once the cage is known to fit its PDB file.
  const std::filesystem::path held(std::string(kit::trim_trailing(c.title_out)));
  EXPECT_EQ(held.filename(), "parm_modelage.in");
  EXPECT_EQ(std::filesystem::absolute(held).parent_path(), std::filesystem::absolute(scratch).parent_path());
  EXPECT_EQ(c.min_dist, 0.6f);
  ASSERT_TRUE(c.written.has_value()) << "the user's loop count and threshold go to the final fit";
  EXPECT_EQ(c.written->n_inter, 50);
  EXPECT_EQ(c.written->fit_rest, 0.25);
  EXPECT_EQ(c.radius, f.candidates[0]) << "the cage is resized before its final fit";
  EXPECT_EQ(s.cage.expaction_factor, f.candidates[0]);
  EXPECT_EQ(s.dir.dir().read("parm_modelage.temp"), kUsersTemp);
}

TEST(SizeSearch, EveryTrialClashingTriesEveryRowAndKeepsTheLast) {
  Search s;
  Fits f;
  f.clashes = {true};
  kit::MatrixR8 best;
  testing::internal::CaptureStdout();
  cmodelage2::minimizebuildcageatom(s.cage, best, table({{30.0, 5.0}, {35.0, 1.0}, {40.0, 9.0}}), 0.6f);
  kit::flush_out();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find(" Warning: none of the 3 trial cages of the size search (their linkers copied from "
                     "linker_input.pdb) is free of steric clashes at min_dist_steric:; the cage is built at the "
                     "last size tried and checked again with its own linkers: the closing lines count its close "
                     "pairs, listed in steric_clashes.out\n"),
            std::string::npos)
      << out;
  ASSERT_EQ(f.radii.size(), 15u);
  ASSERT_EQ(f.candidates.size(), 3u);
  // By cost: 35, then 30 (h = |35 - 30 x 0.99f| / 4), then 40 (h = |40 x 1.05f - 35| / 4).
  const double h30 = (35.0 - 30.0 * static_cast<double>(0.99f)) / 4.0;
  const double h40 = (40.0 * static_cast<double>(1.05f) - 35.0) / 4.0;
  EXPECT_NEAR(f.candidates[0], 32.5, 1e-12);
  EXPECT_NEAR(f.candidates[1], 30.0 - h30, 1e-12);
  EXPECT_NEAR(f.candidates[2], 40.0 - h40, 1e-12);
  EXPECT_EQ(s.cage.expaction_factor, f.candidates[2]) << "the cage takes the last trial's size";
  EXPECT_TRUE(s.exists("steric_clashes.out")) << "the last clash report is kept";
  ASSERT_EQ(f.finals.size(), 1u);
  EXPECT_EQ(s.dir.dir().read("parm_modelage.temp"), kUsersTemp);
  // The check of the size scan counts on this: no radius tried reaches
  // kSizeSearchAbove times the table's largest radius.
  for (double r : f.radii) EXPECT_LT(r, 40.0 * static_cast<double>(cmodelage2::kSizeSearchAbove)) << r;
}

// The cube of radius R has its vertices at (+-1, +-1, +-1) R / sqrt(3). With
// linkers of 5 nucleotides its atoms may stand 40 + 5 x 7 = 75 A beyond them,
// so the largest radius whose atoms stay above -999.999 A is
// (999.999 - 75) x sqrt(3) = 1602.13, shown one decimal down.
TEST(CageRadiusCheck, ARadiusTheCageFileCannotHoldStopsNamingTheLargestThatFits) {
  const std::string frame_start = kvtest::rule70() + "\n \n ******* ERROR: variable definition. *** Name: ";
  const std::string outside =
      " would put atoms of the cube cage outside the coordinates of a PDB file (-999.999 to 9999.999 A); ";
  struct Case {
    const char* what;
    int32_t linker_length;
    double r_expand, radius;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"given radius", 5, 6000.0, 6000.0,
       "R_expand: 6000.000" + outside + "the largest R_expand: that fits this shape with len_linkers: 5 is 1602.1"},
      {"just above the largest", 5, 1602.2, 1602.2,
       "R_expand: 1602.200" + outside + "the largest R_expand: that fits this shape with len_linkers: 5 is 1602.1"},
      // Size group 1 of a polydisperse model at half of R_expand: 2 x 1602.13.
      {"size group at half the size", 5, 8000.0, 4000.0,
       "R_expand: 8000.000" + outside + "the largest R_expand: that fits this shape with len_linkers: 5 is 3204.2"},
      {"size scan", 5, 0.0, 2000.0,
       "R_expand: 0 starts the size scan, which tries cage radii up to 2000.000 for these stencil lines; that" +
           outside + "the largest R_expand: that fits this shape with len_linkers: 5 is 1602.1"},
      // 40 + 7 x 138 = 1006 A of margin: not even the smallest cage fits.
      {"linkers longer than the range", 138, 10.0, 10.0,
       "R_expand: 10.000" + outside + "no R_expand: fits this shape with len_linkers: 138"},
  };
  for (const Case& c : cases) {
    const kvtest::ChildResult r = kvtest::run_child(
        [&] { cmodelage2::checkcageradius(1, c.linker_length, c.r_expand, c.radius); });
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.out, frame_start + c.message + "\n \n") << c.what;
    EXPECT_EQ(r.err, "STOP -------------- ERROR: bad variable definition. ---------------------\n") << c.what;
  }
  // Radii that fit go on without a word.
  for (double radius : {60.0, 1300.0, 1602.1}) {
    const kvtest::ChildResult r = kvtest::run_child([&] { cmodelage2::checkcageradius(1, 5, radius, radius); });
    EXPECT_EQ(r.status, 0) << radius;
    EXPECT_EQ(r.out, "") << radius;
  }
}

// The R_expand: of the hull of positions.dat (shape 116) is a factor of its
// coordinates. Corners at +-c from their mean stand at +-c x R_expand, and
// their atoms 75 A beyond, so the largest factor that keeps them above
// -999.999 A is 924.999 / c: 0.02 for c = 46249.95, 0.01849998 for c =
// 50000, named to three significant digits down (0.0184). Shown with the
// one decimal of a radius they were 0.0.
TEST(CageRadiusCheck, TheLargestFactorOfTheHullKeepsItsDigits) {
  const std::string outside =
      " would put atoms of the random_positions cage outside the coordinates of a PDB file (-999.999 to 9999.999 "
      "A); the largest R_expand: that fits this shape with len_linkers: 5 is ";
  const struct {
    const char* corner;  // the cube's corners stand at +- corner on each axis
    double r_expand;
    std::string message;
  } cases[] = {
      {"46249.95", 60.0, "R_expand: 60" + outside + "0.02"},
      {"50000", 0.0185, "R_expand: 0.0185" + outside + "0.0184"},
  };
  for (const auto& c : cases) {
    kvtest::InDir d;
    std::string points;
    for (const char* x : {"", "-"})
      for (const char* y : {"", "-"})
        for (const char* z : {"", "-"})
          points += std::string(x) + c.corner + ", " + y + c.corner + ", " + z + c.corner + "\n";
    d.dir().write("positions.dat", points);
    const kvtest::ChildResult r = kvtest::run_child(
        [&] { cmodelage2::checkcageradius(cshape::kHullShape, 5, c.r_expand, c.r_expand); });
    EXPECT_EQ(r.status, 1) << c.corner;
    EXPECT_NE(r.out.find(" *** Name: " + c.message + "\n"), std::string::npos) << r.out;
  }
}

}  // namespace
