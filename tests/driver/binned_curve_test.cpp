// A bead run measures its binned curves against the exact oriented pair sum
// and says how far they stray: bead models of every kind that strays (few
// beads, densities that nearly cancel, lattices, a rod) and a random ball
// that holds, each run through the program and checked against numpy's
// exact sum over the same beads (reference_exact_curve.py). The bins a
// notice names are run again: they run, and hold; where it names none, the
// finest it says the run can take is run again, strays by about what it
// says, and names none finer.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <sched.h>

#include <gtest/gtest.h>

#include "cageroad_support.hpp"
#include "driver_support.hpp"
#include "intensity/beadball.hpp"
#include "support/address_limit.hpp"
#include "support/std_regex.hpp"

namespace {

const std::string kProgram = std::string(KV_BINARY_DIR) + "/KaviterAtom";
constexpr double kTolerance = 1e-3;  // of I(0), the run's

// What numpy finds over a run's intensity table.
struct Reference {
  double largest = 0.0;  // |binned - exact|
  double first_q = 0.0;  // where it first passes 1e-3; 0 where it never does
  int64_t below_zero = 0, values = 0;
  double smallest = 0.0;
};

// The exact sums of reference_exact_curve.py for the beads and table of
// `dir` (the bead example's curve: background 0, scale 1).
Reference numpyreference(const kvtest::TempDir& dir) {
  const auto r = kvtest::run_program({"/usr/bin/python3", std::string(KV_SOURCE_DIR) +
                                                              "/tests/driver/reference_exact_curve.py",
                                      dir.file("sphere.dat"), dir.file("I-sphere.dat"), "0", "1"},
                                     dir.path());
  EXPECT_EQ(r.status, 0) << "the reference needs python3-numpy (Debian package python3-numpy): " << r.err;
  Reference ref;
  std::istringstream in(r.out);
  in >> ref.largest >> ref.first_q >> ref.below_zero >> ref.values >> ref.smallest;
  return ref;
}

// The notice lines of a run's standard output or report, without the
// blank before them.
std::vector<std::string> notices(const std::string& text, const std::string& opening) {
  std::vector<std::string> found;
  for (const std::string& line : kvtest::lines_of(text))
    if (line.rfind(" " + opening, 0) == 0) found.push_back(line.substr(1));
  return found;
}

const std::string kCurveOpening = "Notice: the curve may be off by about ";
const std::regex kCurveNotice(R"(Notice: the curve may be off by about ([0-9.e+-]+) of I\(0\): measured against the )"
                              R"(exact pair sum \|sum rho e\^\(iq\.r\)\|\^2 of this model, it strays by more than 1e-3 )"
                              R"(of I\(0\) from q = ([0-9.]+) 1/A on, its bins of ([0-9.e-]+) A \((step_histogram: [^)]*)\) )"
                              R"(rounding the model's distances; (.*)\.)");
// What finer bins do: a line that should bring the curve within 1e-3, with
// its size where its tables pass 1 GB, or why none does and the finest.
// The threads a named step's tables are counted for: the machine's
// processors, or the run's threads where these are more.
const std::string kTableThreads = R"((this machine's \d+ processors?|this run's \d+ threads))";
const std::regex kNamedBins(R"(step_histogram: ([^ ]+ [^ ]+ [^ ]+) should bring it within 1e-3)"
                            R"(( \(\d+ bins, [0-9.]+ GB of tables on )" + kTableThreads + R"(\))?)");
const std::regex kNoBins(R"(no bins (this run can take |the histogram can hold |that hold the model's pairs over )"
                         R"(R_expand: [0-9.]+ )?bring it within 1e-3: (.*); the finest this run can take, )"
                         R"(step_histogram: ([^ ]+ [^ ]+ [^ ]+) \((\d+) bins, ([0-9.]+ [GM]B) of tables on )" +
                         kTableThreads + R"(\), should leave it off by at most about ([0-9.e+-]+))");
const std::regex kBelowZeroNotice(R"(Notice: (\d+) of the (\d+) intensit(?:y lies|ies lie) below 0 \(the smallest )"
                                  R"(([0-9.e+-]+) of I\(0\), before scale_factor: and background:\), which no pair )"
                                  R"(sum \|sum rho e\^\(iq\.r\)\|\^2 can be: the bins of step_histogram: [^ ]+ [^ ]+ )"
                                  R"([^ ]+ round this model's distances\.)");

// A run of the bead example with its beads `beads` and the key lines
// `keys` (key and value) in place of the example's.
struct CurveRun {
  kvtest::TempDir dir;
  kvtest::ChildResult result;
  std::string report;
  Reference numpy;

  // Under `ulimit -v` of `limit_kib` where that is not "", started by the
  // words of `launch` (a program and its arguments before the run's) where
  // they are not "".
  CurveRun(const std::string& beads, const std::vector<std::pair<std::string, std::string>>& keys,
           const std::string& limit_kib = "", const std::string& launch = "") {
    for (const auto& [name, text] : cagetest::example_files("beads")) dir.write(name, text);
    if (!beads.empty()) dir.write("sphere.dat", beads);
    std::string configure = dir.read("configure.dat");
    for (const auto& [key, value] : keys) {
      const size_t at = configure.find("\n" + key + " ");
      EXPECT_NE(at, std::string::npos) << key;
      if (at == std::string::npos) continue;
      configure.replace(at + 1, configure.find('\n', at + 1) - at - 1, key + " " + value);
    }
    dir.write("configure.dat", configure);
    const std::string start = (limit_kib.empty() ? "" : "ulimit -v " + limit_kib + " && ") + "exec " +
                              (launch.empty() ? "" : launch + " ") + "\"$0\"";
    result = limit_kib.empty() && launch.empty() ? kvtest::run_program({kProgram}, dir.path())
                                                 : kvtest::run_program({"/bin/sh", "-c", start, kProgram}, dir.path());
    if (std::filesystem::exists(dir.file("parameters_sphere.dat"))) report = dir.read("parameters_sphere.dat");
    if (result.status == 0) numpy = numpyreference(dir);
  }
};

// Beads "x y z rho" a line, n of them placed by `place` from a uniform
// sequence in [-1, 1) seeded by `seed` (inttest::UniformSequence).
template <class Place>
std::string drawnbeads(int n, uint64_t seed, Place place) {
  inttest::UniformSequence next(seed);
  std::ostringstream out;
  out.precision(17);
  for (int k = 0; k < n; ++k) {
    const auto [x, y, z, rho] = place(k, next);
    out << x << ' ' << y << ' ' << z << ' ' << rho << '\n';
  }
  return out.str();
}

std::string tabletext(const kit::MatrixR8& m) {
  std::ostringstream out;
  out.precision(17);
  for (int32_t r = 1; r <= m.rows(); ++r) out << m(r, 1) << ' ' << m(r, 2) << ' ' << m(r, 3) << ' ' << m(r, 4) << '\n';
  return out.str();
}

// The bead example's lattice sphere with the beads of x below 0 at -1.
std::string halfnegativesphere() {
  std::istringstream in(cagetest::example_files("beads").at("sphere.dat"));
  std::string out, x, y, z, rho;
  while (in >> x >> y >> z >> rho) out += x + " " + y + " " + z + " " + (std::stod(x) < 0.0 ? "-1" : "1") + "\n";
  return out;
}

struct tuple4 {
  double x, y, z, rho;
};

// What a run is then checked by: nothing more, its named bins run again,
// or (where it names none) the finest it says the run can take run again:
// it runs, still strays, and by no more than the notice says it leaves at
// most (within the rounding of its two digits), nor by less than a
// twentieth of it (the figure scales twice the larger of the measured
// deviation and a lattice's fold, which a random model's finer bins may
// shrink faster, and counts three standard deviations of what the bins
// leave whatever their width), and names no finer step.
enum class Then { nothing, rerun_named, rerun_finest };

struct Case {
  const char* what;
  std::string beads;  // "" for the example's
  std::vector<std::pair<std::string, std::string>> keys;
  Then then;
  // `ulimit -v` in KiB for the run and its rerun ("" for none): the finest
  // bins a run can take then ask for some 0.25 GB, whatever the machine.
  std::string limit_kib = "";
};

// The case's keys with step_histogram: given `step`.
std::vector<std::pair<std::string, std::string>> withstep(const Case& c, const std::string& step) {
  auto keys = c.keys;
  keys.erase(std::remove_if(keys.begin(), keys.end(), [](const auto& k) { return k.first == "step_histogram:"; }),
             keys.end());
  keys.emplace_back("step_histogram:", step);
  return keys;
}

// The run of a case says, on standard output and in its report, what numpy
// measures: a curve off by more than 1e-3 of I(0) gets the notice, the
// deviation it names within a factor 3 of numpy's and the first q numpy's;
// the values below 0, counted as numpy counts them; a curve that holds gets
// neither. Returns the clause of the notice on finer bins ("" for none).
std::string expectsaysasnumpy(const CurveRun& run) {
  const Reference& ref = run.numpy;
  EXPECT_GT(ref.values, 0);
  std::string finer;
  const std::vector<std::string> curve = notices(run.result.out, kCurveOpening);
  if (ref.largest > kTolerance) {
    EXPECT_EQ(curve.size(), 1u) << "numpy: off by " << ref.largest << "\n" << run.result.out;
    std::smatch m;
    if (curve.size() != 1 || !std::regex_match(curve[0], m, kCurveNotice)) {
      ADD_FAILURE() << run.result.out;
      return "";
    }
    const double named = std::stod(m[1].str());
    EXPECT_GE(named, ref.largest / 3.0) << curve[0];
    EXPECT_LE(named, 3.0 * ref.largest) << curve[0];
    EXPECT_NEAR(std::stod(m[2].str()), ref.first_q, 1e-9) << curve[0];
    finer = m[5].str();
  } else {
    EXPECT_TRUE(curve.empty()) << "numpy: off by " << ref.largest << "\n" << curve.at(0);
  }
  const std::vector<std::string> said = notices(run.result.out, "Notice: ");
  int below_lines = 0;
  for (const std::string& line : said) {
    std::smatch m;
    if (!std::regex_match(line, m, kBelowZeroNotice)) continue;
    ++below_lines;
    EXPECT_EQ(std::stoll(m[1].str()), ref.below_zero) << line;
    EXPECT_EQ(std::stoll(m[2].str()), ref.values) << line;
    EXPECT_NEAR(std::stod(m[3].str()), ref.smallest, 0.051 * std::fabs(ref.smallest)) << line;
  }
  EXPECT_EQ(below_lines, ref.below_zero > 0 ? 1 : 0) << run.result.out;
  // The report carries the same lines.
  for (const std::string& line : said) EXPECT_NE(run.report.find("\n " + line + "\n"), std::string::npos) << line;
  return finer;
}

// R_expand: of a 20-A cube, whose diagonal of 34.6 A the bins must hold
// (2.03 R_expand:).
const std::string kCube = "18";

// The bead example's intensity section for the runs under a memory limit:
// 4 q points and 4 orientations keep the finest bins' rerun short.
const std::vector<std::pair<std::string, std::string>> kFewPoints = {
    {"points_profile:", "4"}, {"im_angle:", "0 90 90"}, {"plane_angle:", "0 90 90"}};

// ulimit -v of the runs whose finest bins are run again: 0.5 GB, half of it
// for the tables of the bins.
const std::string kLimitKib = "500000";

std::vector<std::pair<std::string, std::string>> plus(std::vector<std::pair<std::string, std::string>> keys,
                                                      const std::vector<std::pair<std::string, std::string>>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

// The finest step a notice names where no bins bring the curve within 1e-3
// (`finer`, its clause on finer bins), run again: it runs, still strays, and
// by no more than the notice says it leaves at most (within the rounding of
// its two digits) nor by less than a twentieth of it, and names no finer
// step. Returns the reason the notice gives ("" where it names bins).
std::string expectfinestasSaid(const std::string& beads, const std::vector<std::pair<std::string, std::string>>& keys,
                               const std::string& limit_kib, const std::string& finer) {
  std::smatch m;
  if (!std::regex_match(finer, m, kNoBins)) {
    ADD_FAILURE() << finer;
    return "";
  }
  const std::string step = m[3].str();
  const double about = std::stod(m[7].str());
  auto finest_keys = keys;
  finest_keys.erase(std::remove_if(finest_keys.begin(), finest_keys.end(),
                                   [](const auto& k) { return k.first == "step_histogram:"; }),
                    finest_keys.end());
  finest_keys.emplace_back("step_histogram:", step);
  const CurveRun finest(beads, finest_keys, limit_kib);
  EXPECT_EQ(finest.result.status, 0) << "step_histogram: " << step << "\n" << finest.result.out;
  if (finest.result.status != 0) return m[2].str();
  EXPECT_GT(finest.numpy.largest, kTolerance) << "with step_histogram: " << step;
  // A figure of two digits rounds by at most 5 % of itself.
  EXPECT_LE(finest.numpy.largest, 1.05 * about) << finer;
  EXPECT_GE(finest.numpy.largest, about / 20.0) << finer;
  // It is the finest: run at it, the run names no finer step.
  const std::vector<std::string> again = notices(finest.result.out, kCurveOpening);
  EXPECT_EQ(again.size(), 1u) << finest.result.out;
  if (again.size() == 1) {
    EXPECT_NE(again[0].find("; no bin width of three digits finer than its own "), std::string::npos) << again[0];
  }
  return m[2].str();
}

TEST(BinnedCurve, EachRunSaysHowFarItsCurveStraysFromTheExactSum) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/python3")) << "needs /usr/bin/python3 (Debian package python3)";
  const Case cases[] = {
      {"a random ball of 3000 beads of one density, radius 10 A: holds",
       tabletext(inttest::ball(3000, 10.0, {1.0}, 31)), {}, Then::nothing},
      {"two beads 10 A apart on x", "0 0 0 1\n10 0 0 1\n", {}, Then::rerun_named},
      // At 0.05 A off by 0.0049; the bins once named, 0.01 A, left 1.02e-3.
      {"two beads 3.3 A apart on z, 12 orientations", "0 0 0 1\n0 0 3.3 1\n", {{"im_angle:", "0 90 30"}},
       Then::rerun_named},
      // Bins of 1/81 A in a fine zone of 3: the line of the widths divided
      // by 10 in full takes 34 columns, one past the section's.
      {"two beads 10 A apart to q 3 in bins of 1/81 A", "0 0 0 1\n10 0 0 1\n",
       {{"q_max:", "3"}, {"step_histogram:", "0.01234568 0.03703704 0.01234568"}}, Then::rerun_named},
      {"20 beads in a 20-A cube, bins of 0.25 A",
       drawnbeads(20, 11, [](int, auto& next) { return tuple4{10 * next(), 10 * next(), 10 * next(), 1.0}; }),
       {{"R_expand:", kCube}, {"step_histogram:", "0.25 0 0.25"}}, Then::nothing},
      {"1000 beads at +1 and 999 at -1 in a 20-A cube",
       drawnbeads(1999, 7,
                  [](int k, auto& next) { return tuple4{10 * next(), 10 * next(), 10 * next(), k < 1000 ? 1.0 : -1.0}; }),
       plus({{"R_expand:", kCube}}, kFewPoints), Then::rerun_finest, kLimitKib},
      {"three beads at 0.3334 and one at -1",
       "-1.9507 -3.5059 -2.0579 0.3334\n-4.3756 2.8191 2.8622 0.3334\n-0.0779 -1.1930 -1.6747 0.3334\n"
       "3.5985 1.9820 -4.2940 -1.0000\n",
       plus({{"R_expand:", "0"}}, kFewPoints), Then::rerun_finest, kLimitKib},
      // Two beads 800 A apart: bins that fine leave what the fold of the
      // pair's projected distance about the single-precision pi moves, which
      // the figure counts.
      {"two beads 800 A apart at 1 and -0.9, 12 orientations", "0 0 0 1\n800 0 0 -0.9\n",
       {{"R_expand:", "0"}, {"im_angle:", "0 90 30"}}, Then::rerun_finest, kLimitKib},
      // R_expand: below half the model's size: bins reach 2.03 R_expand:
      // and ten bins more, so fine ones end short of the pair, and the run
      // refuses them. Over 4.9 those from 0.00521 A on hold it; over 4.75
      // from 0.0348 A on, which leave some 5e-3.
      {"two beads 10 A apart over R_expand: 4.9", "0 0 0 1\n10 0 0 1\n", {{"R_expand:", "4.9"}},
       Then::rerun_named},
      {"two beads 10 A apart over R_expand: 4.75", "0 0 0 1\n10 0 0 1\n", {{"R_expand:", "4.75"}},
       Then::rerun_finest},
      {"the example's lattice sphere with its x < 0 half at -1", halfnegativesphere(),
       {{"points_profile:", "10"}, {"im_angle:", "0 90 30"}}, Then::rerun_named},
      {"the example at q_max 2.5", "", {{"q_max:", "2.5"}}, Then::nothing},
      {"the example in bins of 0.1 A", "", {{"step_histogram:", "0.1 0 0"}}, Then::rerun_named},
      {"the example as shipped", "", {}, Then::nothing},
      {"a rod of 400 beads, 40 A long, 1 A in radius, bins of 0.5 A",
       drawnbeads(400, 3,
                  [](int, auto& next) {
                    const double r = std::sqrt((next() + 1.0) / 2.0), turn = 3.14159265358979 * (next() + 1.0);
                    return tuple4{r * std::cos(turn), r * std::sin(turn), 20 * next(), 1.0};
                  }),
       {{"R_expand:", "21"}, {"step_histogram:", "0.5 0 0.5"}}, Then::rerun_named},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.limit_kib.empty() && !kvtest::kAddressLimitWorks) continue;
    const CurveRun run(c.beads, c.keys, c.limit_kib);
    ASSERT_EQ(run.result.status, 0) << run.result.out << run.result.err;
    const std::string finer = expectsaysasnumpy(run);
    if (c.then == Then::nothing) continue;
    std::smatch m;
    if (c.then == Then::rerun_named) {
      ASSERT_TRUE(std::regex_match(finer, m, kNamedBins)) << finer;
      const std::string step = m[1].str();
      const CurveRun again(c.beads, withstep(c, step), c.limit_kib);
      ASSERT_EQ(again.result.status, 0) << "step_histogram: " << step << "\n" << again.result.out;
      EXPECT_LE(again.numpy.largest, kTolerance) << "with step_histogram: " << step;
      EXPECT_TRUE(notices(again.result.out, kCurveOpening).empty()) << again.result.out;
      continue;
    }
    // No bins the run can take: it says why, and what the finest leaves.
    expectfinestasSaid(c.beads, c.keys, c.limit_kib, finer);
  }
}

// Two beads on x d A apart at 1 and rho2, seen along the bead example's 19
// in-plane angles in the one plane at beta from z: the run holds them from
// d to 0 (its Shape file lists the far bead first), so that the histogram
// folds their vector, -d x, about the single-precision pi along every axis
// but the one across x. That shortens their distance along the axis by
// 8.74e-8 |v_perp| and moves their curve by up to 2 |rho2| / (1 + rho2)^2 x
// 0.6 x 8.74e-8 |v_perp| wherever their phase passes 1 rad, most on the
// axis at 85 degrees in-plane:
// - 600 A at -0.85, 5 degrees: |v_perp| = 600 sqrt(1 - (sin 5 cos 85)^2) =
//   599.98 A, 75.6 x 3.147e-5 = 0.0024, alone past 1e-3: no bins bring the
//   curve within it (bins of 3.47e-05 A, once named, left 0.0029);
// - 800 A at -0.8, 20 degrees: 799.64 A, 40 x 4.194e-5 = 0.0017, the same
//   (5e-05 A, once named, left 0.0020);
// - 300 A at -0.8, 45 degrees: 299.43 A, 40 x 1.571e-5 = 6.3e-4, joined
//   with the phases' 2.6e-4 as 6.8e-4: bins whose bound 40 x 0.6 w / 2
//   stays within the 3.2e-4 left, w = 0.05 / 2000 = 2.5e-05 A (5e-05 A, once
//   named, left 0.00103); in half of the 0.5 GB the run may take, 24360010
//   bins are too many.
// Each notice names the finest step the run can take, which leaves no more
// than it says.
TEST(BinnedCurve, TheFoldCountsInTheStepANoticeNames) {
  if (!kvtest::kAddressLimitWorks) GTEST_SKIP() << kvtest::kNoAddressLimit;
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/python3")) << "needs /usr/bin/python3 (Debian package python3)";
  const std::string folded = "the bins take each pair's distance along the axis from its angle to the axis folded "
                             "about the single-precision pi (short by up to 8.7e-08 of the pair's extent across the "
                             "axis), and that alone leaves this model's curve off by about ";
  const struct {
    const char* what;
    std::string far, plane;
    std::string says;  // the reason no bins bring the curve within 1e-3
  } cases[] = {
      {"600 A at -0.85, 5 degrees", "600 0 0 -0.85", "5 5 0", folded + "0.0024 of I(0), whatever its bins"},
      {"800 A at -0.8, 20 degrees", "800 0 0 -0.8", "20 20 0", folded + "0.0017 of I(0), whatever its bins"},
      {"300 A at -0.8, 45 degrees", "300 0 0 -0.8", "45 45 0",
       "that needs bins of about 2.5e-05 A, 24360010 bins, "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string beads = "0 0 0 1\n" + c.far + "\n";
    // The one plane: a plane save range of 0, not 90 past its span.
    const std::vector<std::pair<std::string, std::string>> keys = {
        {"R_expand:", "0"}, {"plane_angle:", c.plane}, {"range_save_data_degree:", "90 0"}};
    const CurveRun run(beads, keys, kLimitKib);
    ASSERT_EQ(run.result.status, 0) << run.result.out << run.result.err;
    const std::string shape = run.dir.read("Shape_sphere001.pdb");
    ASSERT_GE(shape.size(), 38u);
    EXPECT_EQ(std::stod(shape.substr(30, 8)), std::stod(c.far)) << "the far bead first:\n" << shape;
    const std::string finer = expectsaysasnumpy(run);
    const std::string why = expectfinestasSaid(beads, keys, kLimitKib, finer);
    EXPECT_EQ(why.rfind(c.says, 0), 0u) << finer;
  }
}

// The first processor this process may run on, for `taskset -c`.
int firstallowedprocessor() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof(set), &set) != 0) return 0;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
    if (CPU_ISSET(cpu, &set)) return cpu;
  return 0;
}

// Sixteen threads on one processor (OMP_NUM_THREADS past the processors
// the process may run on): the finest step the notice names has its tables
// counted for the sixteen, says so, and runs under the same ulimit -v.
// Counted for one processor, its tables (4 orientation and 5 block slots
// where the sixteen threads take 30 and 16) would be named at some 0.6 GB
// and then need 2.2 GB, past the 1.2 GB the run may take.
TEST(BinnedCurve, TheFinestStepRunsOnMoreThreadsThanProcessors) {
  if (!kvtest::kAddressLimitWorks) GTEST_SKIP() << kvtest::kNoAddressLimit;
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/taskset")) << "needs taskset (Debian package util-linux)";
  const std::string launch =
      "/usr/bin/env OMP_NUM_THREADS=16 /usr/bin/taskset -c " + std::to_string(firstallowedprocessor());
  const std::string beads = "0 0 0 1\n800 0 0 -0.9\n", limit_kib = "1200000";
  const std::vector<std::pair<std::string, std::string>> keys = {
      {"R_expand:", "0"}, {"points_profile:", "4"}, {"im_angle:", "0 90 10"}};
  const CurveRun run(beads, keys, limit_kib, launch);
  ASSERT_EQ(run.result.status, 0) << run.result.out << run.result.err;
  const std::string finer = expectsaysasnumpy(run);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(finer, m, kNoBins)) << finer;
  EXPECT_EQ(m[6].str(), "this run's 16 threads") << finer;
  const std::string step = m[3].str();
  std::vector<std::pair<std::string, std::string>> finest_keys = keys;
  finest_keys.emplace_back("step_histogram:", step);
  const CurveRun finest(beads, finest_keys, limit_kib, launch);
  EXPECT_EQ(finest.result.status, 0) << "step_histogram: " << step << "\n" << finest.result.out;
}

}  // namespace
