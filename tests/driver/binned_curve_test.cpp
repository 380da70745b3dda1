// A bead run measures its binned curves against the exact oriented pair sum
// and says how far they stray: bead models of every kind that strays (few
// beads, densities that nearly cancel, lattices, a rod) and a random ball
// that holds, each run through the program and checked against numpy's
// exact sum over the same beads (reference_exact_curve.py).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cageroad_support.hpp"
#include "driver_support.hpp"
#include "intensity/beadball.hpp"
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
                              R"(rounding the model's distances; step_histogram: ([^ ]+ [^ ]+ [^ ]+) should bring it )"
                              R"(within 1e-3\.)");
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

  CurveRun(const std::string& beads, const std::vector<std::pair<std::string, std::string>>& keys) {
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
    result = kvtest::run_program({kProgram}, dir.path());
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

// Every run says, on standard output and in its report, what numpy measures:
// a curve off by more than 1e-3 of I(0) gets the notice, the deviation it
// names within a factor 3 of numpy's and the first q numpy's; the values
// below 0, counted as numpy counts them; a curve that holds gets neither.
// For the models marked, the bins the notice names bring the curve within
// 1e-3, as numpy measures it on a run with them.
TEST(BinnedCurve, EachRunSaysHowFarItsCurveStraysFromTheExactSum) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/python3")) << "needs /usr/bin/python3 (Debian package python3)";
  // R_expand: of a 20-A cube, whose diagonal of 34.6 A the bins must hold
  // (2.03 R_expand:).
  const std::string cube = "18";
  const struct Case {
    const char* what;
    std::string beads;  // "" for the example's
    std::vector<std::pair<std::string, std::string>> keys;
    bool rerun_with_named_bins;
  } cases[] = {
      {"a random ball of 3000 beads of one density, radius 10 A: holds",
       tabletext(inttest::ball(3000, 10.0, {1.0}, 31)), {}, false},
      {"two beads 10 A apart on x", "0 0 0 1\n10 0 0 1\n", {}, true},
      {"20 beads in a 20-A cube, bins of 0.25 A",
       drawnbeads(20, 11, [](int, auto& next) { return tuple4{10 * next(), 10 * next(), 10 * next(), 1.0}; }),
       {{"R_expand:", cube}, {"step_histogram:", "0.25 0 0.25"}}, false},
      {"1000 beads at +1 and 999 at -1 in a 20-A cube, 10 q points",
       drawnbeads(1999, 7,
                  [](int k, auto& next) { return tuple4{10 * next(), 10 * next(), 10 * next(), k < 1000 ? 1.0 : -1.0}; }),
       {{"R_expand:", cube}, {"points_profile:", "10"}}, false},
      {"the example's lattice sphere with its x < 0 half at -1", halfnegativesphere(), {}, false},
      {"the example at q_max 2.5", "", {{"q_max:", "2.5"}}, false},
      {"the example in bins of 0.1 A", "", {{"step_histogram:", "0.1 0 0"}}, true},
      {"the example as shipped", "", {}, false},
      {"a rod of 400 beads, 40 A long, 1 A in radius, bins of 0.5 A",
       drawnbeads(400, 3,
                  [](int, auto& next) {
                    const double r = std::sqrt((next() + 1.0) / 2.0), turn = 3.14159265358979 * (next() + 1.0);
                    return tuple4{r * std::cos(turn), r * std::sin(turn), 20 * next(), 1.0};
                  }),
       {{"R_expand:", "21"}, {"step_histogram:", "0.5 0 0.5"}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CurveRun run(c.beads, c.keys);
    ASSERT_EQ(run.result.status, 0) << run.result.out << run.result.err;
    const Reference& ref = run.numpy;
    ASSERT_GT(ref.values, 0);
    std::string named_step;
    const std::vector<std::string> curve = notices(run.result.out, kCurveOpening);
    if (ref.largest > kTolerance) {
      ASSERT_EQ(curve.size(), 1u) << "numpy: off by " << ref.largest << "\n" << run.result.out;
      std::smatch m;
      ASSERT_TRUE(std::regex_match(curve[0], m, kCurveNotice)) << curve[0];
      const double named = std::stod(m[1].str());
      EXPECT_GE(named, ref.largest / 3.0) << curve[0];
      EXPECT_LE(named, 3.0 * ref.largest) << curve[0];
      EXPECT_NEAR(std::stod(m[2].str()), ref.first_q, 1e-9) << curve[0];
      named_step = m[5].str();
    } else {
      EXPECT_TRUE(curve.empty()) << "numpy: off by " << ref.largest << "\n" << curve.at(0);
    }
    const std::vector<std::string> below = notices(run.result.out, "Notice: ");
    int below_lines = 0;
    for (const std::string& line : below) {
      std::smatch m;
      if (!std::regex_match(line, m, kBelowZeroNotice)) continue;
      ++below_lines;
      EXPECT_EQ(std::stoll(m[1].str()), ref.below_zero) << line;
      EXPECT_EQ(std::stoll(m[2].str()), ref.values) << line;
      EXPECT_NEAR(std::stod(m[3].str()), ref.smallest, 0.051 * std::fabs(ref.smallest)) << line;
    }
    EXPECT_EQ(below_lines, ref.below_zero > 0 ? 1 : 0) << run.result.out;
    // The report carries the same lines.
    for (const std::string& line : below) EXPECT_NE(run.report.find("\n " + line + "\n"), std::string::npos) << line;

    if (!c.rerun_with_named_bins) continue;
    ASSERT_FALSE(named_step.empty());
    const CurveRun finer(c.beads, [&] {
      auto keys = c.keys;
      keys.erase(std::remove_if(keys.begin(), keys.end(), [](const auto& k) { return k.first == "step_histogram:"; }),
                 keys.end());
      keys.emplace_back("step_histogram:", named_step);
      return keys;
    }());
    ASSERT_EQ(finer.result.status, 0) << finer.result.out;
    EXPECT_LE(finer.numpy.largest, kTolerance) << "with step_histogram: " << named_step;
    EXPECT_TRUE(notices(finer.result.out, kCurveOpening).empty()) << finer.result.out;
  }
}

}  // namespace
