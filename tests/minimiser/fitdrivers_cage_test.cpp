// The fit drivers on real cages: the tetrahedron with concrete face
// sequences (data/tetrahedron) and the cube with automatic ones, scored by
// the edge-fit objective. Every fit runs in a child process, so each starts
// from the program's generator as a fresh run would; the runs several cases
// look at are made once.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cage/tpolyhedra.hpp"
#include "dnatemplate/linker_templates.hpp"
#include "minimiser/fitdrivers.hpp"
#include "model/cagefit.hpp"
#include "runtime/console.hpp"
#include "runtime/files.hpp"
#include "runtime/text.hpp"
#include "support/generator_start.hpp"
#include "support/subprocess.hpp"

namespace {

namespace fs = std::filesystem;

const std::string kParmIn = kit::fixed("parm_modelage.in", kit::kFileNameLen);
// The file a fit leaves for the next: it may carry one level, which a user's
// file may not.
const std::string kParmTemp = kit::fixed("parm_modelage.temp", kit::kFileNameLen);

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string fixture(const std::string& name) {
  return read_file(fs::path(KV_SOURCE_DIR) / "tests/minimiser/data" / name);
}

constexpr int32_t kTetrahedron = 0;
constexpr int32_t kCube = 1;

// A working directory for one cage: "configure.dat", the parameter file
// (the user's, or with `fits_own` the one a fit left) and the linker
// templates.
struct Work {
  kvtest::TempDir dir;
  int32_t shape = kTetrahedron;
  std::string parm_in = kParmIn;
  explicit Work(const std::string& parm, int32_t shape_ = kTetrahedron, bool fits_own = false)
      : shape(shape_), parm_in(fits_own ? kParmTemp : kParmIn) {
    dir.write("configure.dat", shape == kTetrahedron ? fixture("tetrahedron/configure.dat")
                                                     : "FACES_SEQUENCES:\nseq_automatic:    1\n");
    dir.write(std::string(kit::trim_trailing(parm_in)), parm);
  }
  // The user's file, as the fit leaves it.
  std::string parm() const { return dir.read("parm_modelage.in"); }
};

// The cage of the work directory (the current one): the tetrahedron of the
// fixture (radius 50, linkers of 2 bases) or the cube at radius 60.
void build_cage(polyhedra::tpolyhedra& cage, int32_t shape) {
  if (shape == kTetrahedron) {
    polyhedra::newpolyhedra(cage, kTetrahedron, 50.0, std::nullopt, 3);
    polyhedra::insertoccupationpolyhedra(cage, 1.0, 2);
  } else {
    polyhedra::newpolyhedra(cage, kCube, 60.0, 1.0, 3);
    polyhedra::insertoccupationpolyhedra(cage, 0.95, 5);
  }
}

// The atomistic fit of the work directory's file into the user's file, in a
// child process, with
// the program's generator started afresh: every fit draws the same numbers
// whichever tests ran before it.
kvtest::ChildResult atomistic_fit(const Work& w, std::optional<nrecipes01::FitSettings> written = std::nullopt) {
  return kvtest::run_child(
      [&] {
        kvtest::start_generator();
        polyhedra::tpolyhedra cage;
        build_cage(cage, w.shape);
        cmodelage2::tcagefit fit(cage);
        kit::MatrixR8 params;
        nrecipes01::startminimizationlenthlinkeratom(fit, w.parm_in, kParmIn, params, nullptr, written);
        kit::flush_out();
      },
      "", w.dir.path());
}

std::vector<std::string> lines(const std::string& text) { return kvtest::lines_of(text); }

int count_lines(const std::string& text, const std::string& line) {
  int n = 0;
  for (const auto& l : lines(text)) n += l == line ? 1 : 0;
  return n;
}
int count_containing(const std::string& text, const std::string& part) {
  int n = 0;
  for (const auto& l : lines(text)) n += l.find(part) != std::string::npos ? 1 : 0;
  return n;
}
bool ends_with(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The data lines of the progress reports, with the two costs read back.
struct Report {
  double actual = 0.0, best = 0.0;
  std::string line;
};
std::vector<Report> reports(const std::string& out) {
  std::vector<Report> r;
  for (const auto& l : lines(out)) {
    if (l.rfind("Actual Fit: ", 0) != 0) continue;
    Report x;
    x.line = l;
    x.actual = std::strtod(l.substr(12, 18).c_str(), nullptr);
    x.best = std::strtod(l.substr(42, 18).c_str(), nullptr);
    r.push_back(x);
  }
  return r;
}

const std::string kThreeLines = "n_interactions: 50\nfit_restriction: 0.0\nopt_automatic: 1\n";

const std::string kLine1Of1 = "n_interactions:            1    # number of interaction (n>0) to start model minimization";
const std::string kLine1Of50 = "n_interactions:           50    # number of interaction (n>0) to start model minimization";
const std::string kOptLine = "opt_automatic:   0                # flag to automatically start minimization procedure ";
const std::string kParamsLine6 =
    "n_parameters:   6            # number of parameters (same number of edge by geometry) to minimize";

std::string row(int k, const std::string& body) { return "  " + std::to_string(k) + "      " + body + " "; }

// The block headers of the writer's layout, as the two-edge fixture holds them.
std::vector<std::string> headers() {
  const auto l = lines(fixture("two_edges.in"));
  return {l[5], l[9], l[13], l[17], l[21], l[24]};
}

// A file in the writer's layout for the six edges of the tetrahedron: rows
// k of the parameters 10k, -k, k/2 (degrees) and 0.5k; the automatic bounds;
// every mask letter T; the temperatures that the last stage leaves.
std::string layout_file(const std::string& line1, const std::string& line4 = kParamsLine6,
                        const std::string& line5 = "") {
  static const char* kDeg[] = {"", "1.0000000E+001", "2.0000000E+001", "3.0000000E+001",
                               "4.0000000E+001", "5.0000000E+001", "6.0000000E+001"};
  static const char* kMinus[] = {"", "-1.0000000E+000", "-2.0000000E+000", "-3.0000000E+000",
                                 "-4.0000000E+000", "-5.0000000E+000", "-6.0000000E+000"};
  static const char* kHalf[] = {"", "5.0000000E-001", "1.0000000E+000", "1.5000000E+000",
                                "2.0000000E+000", "2.5000000E+000", "3.0000000E+000"};
  const auto h = headers();
  std::string f = line1 + "\nfit_restriction:      0.000    # Value to restrict the fit minimization\n" + kOptLine +
                  "\n" + line4 + "\n" + line5 + "\n";
  f += h[0] + "\n";
  for (int k = 1; k <= 6; ++k)
    f += row(k, std::string(" ") + kDeg[k] + " " + kMinus[k] + "  " + kHalf[k] + "  " + kHalf[k]) + "\n";
  f += " \n" + h[1] + "\n";
  for (int k = 1; k <= 6; ++k) f += row(k, "-9.0000000E+001 -1.1000001E+001 -1.1000001E+001 -1.0000000E+001") + "\n";
  f += " \n" + h[2] + "\n";
  for (int k = 1; k <= 6; ++k) f += row(k, " 9.0000000E+001  1.1000001E+001  1.1000001E+001  1.0000000E+001") + "\n";
  f += " \n" + h[3] + "\n";
  for (int k = 1; k <= 6; ++k) f += "  " + std::to_string(k) + "      T T T T \n";
  f += " \n" + h[4] + "\n";
  f += row(1, " 1.0000000E-001  1.0000000E-002  1.0000000E-001  1.0000000E+000") + "\n";
  f += " \n" + h[5] + "\n";
  f += row(1, " 1.0000000E+000  1.0000000E-001  1.0000000E+000  1.0000000E+001") + "\n";
  f += "    \n";
  return f;
}

TEST(FitDriversCage, OneLevelPerStageRunsTheFiveStagesAndWritesTheLastStage) {
  Work w("n_interactions: 1\nfit_restriction: 0.0\nopt_automatic: 1\n", kTetrahedron, true);
  const auto r = atomistic_fit(w);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(count_containing(r.out, "--------------- Minimization Start:"), 5);
  EXPECT_EQ(count_containing(r.out, "YES Minimized:"), 0);
  EXPECT_EQ(count_containing(r.out, "--------------- Procedure to minimize structure:"), 1);
  const auto rep = reports(r.out);
  ASSERT_EQ(rep.size(), 6u) << r.out;  // five openings and the closing report
  for (size_t i = 0; i < 5; ++i) {
    EXPECT_TRUE(ends_with(rep[i].line, "   1(")) << rep[i].line;
    EXPECT_EQ(rep[i].line, rep[0].line);
  }
  const std::string f = w.parm();
  const auto fl = lines(f);
  ASSERT_EQ(fl.size(), 43u) << f;
  EXPECT_EQ(fl[0], kLine1Of1);
  EXPECT_EQ(fl[1], "fit_restriction:      0.000    # Value to restrict the fit minimization");
  EXPECT_EQ(fl[2], kOptLine);
  EXPECT_EQ(fl[3], kParamsLine6);
  for (int k = 1; k <= 6; ++k) {
    EXPECT_EQ(count_lines(f, row(k, " 0.0000000E+000  0.0000000E+000  0.0000000E+000  0.0000000E+000")), 1) << k;
    EXPECT_EQ(count_lines(f, row(k, "-9.0000000E+001 -1.1000001E+001 -1.1000001E+001 -1.0000000E+001")), 1) << k;
    EXPECT_EQ(count_lines(f, "  " + std::to_string(k) + "      T T T T "), 1) << k;
  }
  EXPECT_EQ(count_lines(f, row(1, " 1.0000000E-001  1.0000000E-002  1.0000000E-001  1.0000000E+000")), 1);
  EXPECT_EQ(count_lines(f, row(1, " 1.0000000E+000  1.0000000E-001  1.0000000E+000  1.0000000E+001")), 1);
}

TEST(FitDriversCage, AThresholdAboveTheStartCostEndsAfterTheFirstStage) {
  Work w("n_interactions: 5\nfit_restriction: 1000\nopt_automatic: 1\n");
  const auto r = atomistic_fit(w);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(count_containing(r.out, "Minimization Start:"), 1);
  EXPECT_EQ(count_containing(r.out, "Procedure to minimize structure:"), 1);
  EXPECT_EQ(reports(r.out).size(), 2u) << r.out;
  const std::string f = w.parm();
  EXPECT_EQ(lines(f)[1], "fit_restriction:   1000.000    # Value to restrict the fit minimization");
  for (int k = 1; k <= 6; ++k) EXPECT_EQ(count_lines(f, "  " + std::to_string(k) + "      T T F F "), 1) << k;
  EXPECT_EQ(count_lines(f, row(1, " 1.0000000E+000  1.0000000E+001  1.0000000E+001  1.0000000E+001")), 1);
  EXPECT_EQ(count_lines(f, row(1, " 1.0000000E+001  9.9999998E+001  9.9999998E+001  9.9999998E+001")), 1);
}

// The staged fit of six levels of 25 trials, run twice from fresh copies,
// and a second run on the file the first one left.
struct StagedRuns {
  std::unique_ptr<Work> first, again;
  kvtest::ChildResult r1, r2, second;
  std::string file_after_first;
};
const StagedRuns& staged_runs() {
  static const StagedRuns runs = [] {
    StagedRuns s;
    const std::string text = "n_interactions: 6\nn_interactions4temp: 25\nfit_restriction: 0.0\nopt_automatic: 1\n";
    s.first = std::make_unique<Work>(text);
    s.again = std::make_unique<Work>(text);
    s.r1 = atomistic_fit(*s.first);
    s.r2 = atomistic_fit(*s.again);
    s.file_after_first = s.first->parm();
    s.second = atomistic_fit(*s.first);
    return s;
  }();
  return runs;
}

TEST(FitDriversCage, StagesRunInOrderAndEachNewBestImprovesOnThePrevious) {
  const auto& s = staged_runs();
  ASSERT_EQ(s.r1.status, 0) << s.r1.err;
  int last_stage = 0;
  double last_actual = NAN;
  int new_bests = 0;
  for (const auto& l : lines(s.r1.out)) {
    if (l.find("YES Minimized:") != std::string::npos) ++new_bests;
  }
  ASSERT_GT(new_bests, 0) << s.r1.out;
  std::vector<int> stages_seen;
  bool after_new_best_header = false;
  for (const auto& l : lines(s.r1.out)) {
    if (l.rfind("--------------- ", 0) == 0) {
      after_new_best_header = l.find("YES Minimized:") != std::string::npos;
      continue;
    }
    if (!after_new_best_header || l.rfind("Actual Fit: ", 0) != 0) continue;
    ASSERT_TRUE(ends_with(l, ")")) << l;
    const int stage = std::atoi(l.substr(l.size() - 3, 2).c_str());
    const auto rep = reports(l + "\n").front();
    EXPECT_GE(stage, last_stage) << l;
    EXPECT_GE(stage, 1);
    EXPECT_LE(stage, 5);
    EXPECT_LT(rep.actual, rep.best) << l;
    if (stage == last_stage) {
      EXPECT_EQ(rep.best, last_actual) << l;
    }
    if (stage != last_stage) stages_seen.push_back(stage);
    last_stage = stage;
    last_actual = rep.actual;
  }
  EXPECT_EQ(stages_seen, (std::vector<int>{1, 2, 3, 4, 5}));
  // Every fitted value lies within its column's bounds (degrees, angstroms).
  // The layout (4 x 6 + 19 lines) in place of the lines it owns, the
  // user's trial count kept after it.
  const auto fl = lines(s.file_after_first);
  ASSERT_EQ(fl.size(), 44u);
  EXPECT_EQ(fl.back(), "n_interactions4temp: 25");
  const double bound[4] = {90.0, 11.000001, 11.000001, 10.0};
  for (int k = 0; k < 6; ++k) {
    const std::string& l = fl[6 + k];
    for (int c = 0; c < 4; ++c) {
      const double v = std::strtod(l.substr(9 + 16 * c, 15).c_str(), nullptr);
      EXPECT_LE(std::fabs(v), bound[c]) << l;
    }
  }
}

TEST(FitDriversCage, TwoRunsFromFreshCopiesAreIdentical) {
  const auto& s = staged_runs();
  ASSERT_EQ(s.r1.status, 0);
  ASSERT_EQ(s.r2.status, 0);
  EXPECT_EQ(s.r1.out, s.r2.out);
  EXPECT_EQ(s.file_after_first, s.again->parm());
}

TEST(FitDriversCage, ASecondRunRefinesInTheLastStageOnly) {
  const auto& s = staged_runs();
  ASSERT_EQ(s.second.status, 0) << s.second.err;
  EXPECT_EQ(count_containing(s.second.out, "Minimization Start:"), 1);
  const auto rep = reports(s.second.out);
  ASSERT_GE(rep.size(), 2u);
  for (const auto& r : rep)
    if (ends_with(r.line, ")")) {
      EXPECT_TRUE(ends_with(r.line, " 5)")) << r.line;
    }
  // The opening line's Actual Fit is the start cost; the closing line's Best Fit the result.
  EXPECT_LE(rep.back().best, rep.front().actual);
}

TEST(FitDriversCage, AFileInTheWritersLayoutComesBackUnchanged) {
  const std::string text = layout_file(kLine1Of1);
  Work w(text, kTetrahedron, true);
  const auto r = atomistic_fit(w);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(w.parm(), text);
}

TEST(FitDriversCage, RowCountAndMinimiserKindOfAHandEditedFile) {
  struct Case {
    const char* what;
    std::string text;
    int status;
    std::string out_line;  // a line the output must hold ("" none)
    bool no_reports;
  };
  const std::string kWrongCount =
      " ******* ERROR: variable definition. *** Name: Number of parameter in file parm_modelage.in.  Plese check "
      "number of DNA ds sequence (file: configure.dat) and parameters to  minimize (file: parm_modelage.in), check "
      "also the  'automatic' flag. n_parameters: 2, the tetrahedron cage's edges: 6.";
  const std::vector<Case> cases = {
      {"the two-edge file on six edges", fixture("two_edges.in"), 1, kWrongCount, true},
      {"kind_Min 1 keeps the matrix", layout_file(kLine1Of50, kParamsLine6, "kind_Min: 1"), 0, "", true},
      {"kind_Min 0 is reported", layout_file(kLine1Of50, kParamsLine6, "kind_Min: 0"), 0,
       " *** ERROR: variable definition. *** Name: kind_Min: 0 chooses no fit of the cage: 2 anneals it, 1 and 3 "
       "build it from the start values as read; the run goes on as with 1",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Work w(c.text);
    const auto r = atomistic_fit(w);
    EXPECT_EQ(r.status, c.status) << r.err;
    EXPECT_EQ(r.signal, 0);
    if (c.status == 1) {
      EXPECT_NE(r.err.find("STOP "), std::string::npos) << r.err;
    }
    if (!c.out_line.empty()) {
      EXPECT_EQ(count_lines(r.out, c.out_line), 1) << r.out;
    }
    if (c.no_reports) {
      EXPECT_EQ(count_containing(r.out, "Actual Fit:"), 0) << r.out;
    }
    EXPECT_EQ(w.parm(), c.text);
  }
}

TEST(FitDriversCage, TheOverridePairIsWrittenWhileOneLevelRunsNoTrial) {
  Work w(layout_file(kLine1Of1), kTetrahedron, true);
  const auto r = atomistic_fit(w, nrecipes01::FitSettings{50, 0.0});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(lines(w.parm())[0],
            "n_interactions:           50    # number of interaction (n>0) to start model minimization");
  // Only the stage start is scored: the opening and the closing report.
  EXPECT_EQ(count_containing(r.out, "YES Minimized:"), 0);
  EXPECT_EQ(reports(r.out).size(), 2u) << r.out;
}

TEST(FitDriversCage, TheSizeCandidateFitWritesTheTempFileAndLeavesTheCage) {
  kvtest::start_generator();
  Work w(kThreeLines);
  ASSERT_EQ(databasedna::make_linker_templates(w.dir.path(), 2), "");
  const kvtest::TempDir scratch;  // the child's scratch directory goes in here
  const auto r = kvtest::run_child(
      [&] {
        ::setenv("TMPDIR", scratch.path().c_str(), 1);
        polyhedra::tpolyhedra cage;
        build_cage(cage, kTetrahedron);
        cmodelage2::tcagefit fit(cage);
        double before_r = 0.0, after_r = 0.0;
        polyhedra::getinfosizepolyhedra(cage, before_r);
        const int32_t before_res = cage.res_model.n_ares;
        kit::MatrixR8 best;
        bool clashes = false;
        nrecipes01::createpolyhedrafit_structures2edge(fit, best, 50.0, clashes, 1000.0f);
        kit::flush_out();
        // The caller's cage has no strands and its size is kept.
        polyhedra::getinfosizepolyhedra(cage, after_r);
        if (after_r != before_r || cage.res_model.n_ares != before_res) std::_Exit(9);
        if (best.rows() != 6) std::_Exit(8);
        // The candidate file, in the run's own scratch directory.
        const auto written = kit::read_lines(nrecipes01::scratchparamfile());
        if (!written || written->empty()) std::_Exit(7);
        kit::rewrite_lines("scratch-copy", *written);
      },
      "", w.dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(count_containing(r.out, "    Polyhedron Radius Test: "), 1) << r.out;
  EXPECT_EQ(lines(w.dir.read("scratch-copy"))[0], kLine1Of1);
  EXPECT_FALSE(std::filesystem::exists(w.dir.file("parm_modelage.temp")));
  EXPECT_EQ(w.parm(), kThreeLines);
}

TEST(FitDriversCage, TheExampleFileFitsTheTetrahedronAndTheCube) {
  for (const auto& [shape, edges] : {std::pair{kTetrahedron, 6}, std::pair{kCube, 12}}) {
    SCOPED_TRACE(shape);
    Work w(fixture("../../../examples/default/parm_modelage.in"), shape);
    const auto r = atomistic_fit(w);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto fl = lines(w.parm());
    ASSERT_EQ(fl.size(), static_cast<size_t>(4 * edges + 19));
    EXPECT_EQ(fl[0], "n_interactions:           50    # number of interaction (n>0) to start model minimization");
    EXPECT_EQ(fl[2], kOptLine);
    EXPECT_EQ(fl.back(), "    ");
    for (int k = 1; k <= edges; ++k) {
      std::string mask = (k < 10 ? "  " : " ") + std::to_string(k) + "      T T T T ";
      EXPECT_EQ(count_lines(w.parm(), mask), 1) << k;
    }
    const auto rep = reports(r.out);
    ASSERT_GE(rep.size(), 2u);
    EXPECT_LT(rep.back().best, rep.front().actual) << "the fit lowers the cost";
  }
}

}  // namespace
