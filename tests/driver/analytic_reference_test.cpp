// Analytic curves that are hard to compute, run from a copy of the
// core-shell example and measured against the curve worked in 40-digit
// arithmetic by reference_analytic_curve.py (textbook form factors, the
// README's size average by its midpoint rule over 100 steps, every number
// as written): size averages near a contrast match, a thin shell over a
// core that nearly cancels it, and size averages of bodies of 1e6 A. Each
// holds 1e-5 of the curve's largest value, and the example averaged near a
// match on its own grid the README's closer figure. Where the parts cancel to within
// 2^-23 of their magnitude the run stops naming elec_dens:, every file of
// its directory as it was.
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cageroad_support.hpp"
#include "driver_support.hpp"
#include "support/subprocess.hpp"

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kReference = std::string(KV_SOURCE_DIR) + "/tests/driver/reference_analytic_curve.py";
constexpr double kBound = 1e-5;  // of the curve's largest value, the README's

// Whether the reference can run: it needs Debian's python3-mpmath.
bool referenceruns() {
  static const bool runs = [] {
    if (!std::filesystem::exists(kPython)) return false;
    kvtest::TempDir dir;
    return kvtest::run_program({kPython, "-c", "import mpmath"}, dir.path()).status == 0;
  }();
  return runs;
}

#define NEED_REFERENCE() \
  if (!referenceruns()) GTEST_SKIP() << "the reference needs python3-mpmath (Debian package python3-mpmath)"

// A body as the Geometries: sections give it: its number, then R_expand:
// and elec_dens: of each section, as written.
struct Body {
  int number = 0;
  std::vector<std::string> sizes, densities;
};

// The size average's keys; all "" for one size.
struct Average {
  std::string shapes, dispersion, n_std, tip_poly;
};

struct CurveCase {
  std::string label;
  Average average;
  Body body;
  std::string q_max;
  int points = 0;
  double bound = kBound;  // of the curve's largest value
};

// The example's configure.dat with the body's sections in place of its own,
// the keys of the average after its file: line, and the q grid.
std::string configuration(const CurveCase& c) {
  const std::string example = cagetest::example_files("analytic-core-shell").at("configure.dat");
  const size_t first = example.find("Geometries:\n");
  const size_t intensity = example.find("Input_Intensity\n");
  std::string head = example.substr(0, first);
  for (const auto& [key, value] : {std::pair<std::string, std::string>{"number_shapes: ", c.average.shapes},
                                   {"dispersion_radius: ", c.average.dispersion},
                                   {"n_std: ", c.average.n_std},
                                   {"tip_poly: ", c.average.tip_poly}})
    if (!value.empty()) head += key + value + "\n";
  std::string sections;
  for (size_t i = 0; i < c.body.sizes.size(); ++i)
    sections += "Geometries:\nnumber: " + std::to_string(c.body.number) + "\nelec_dens: " + c.body.densities[i] +
                "\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: " + c.body.sizes[i] + "\n";
  std::string grid = example.substr(intensity);
  grid = drvtest::replaced(grid, "q_max: 0.5\n", "q_max: " + c.q_max + "\n");
  grid = drvtest::replaced(grid, "points_profile: 100\n", "points_profile: " + std::to_string(c.points) + "\n");
  return head + sections + grid;
}

// What the reference finds over a run's table.
struct Measure {
  double deviation = -1.0;  // the largest |run - reference| over the reference's largest value
  double largest = 0.0;
  double worst_q = 0.0;
  int rows = 0;
};

Measure measure(const CurveCase& c, const kvtest::TempDir& dir) {
  std::vector<std::string> words = {kPython,
                                    kReference,
                                    dir.file("I-cs118.dat"),
                                    std::to_string(c.body.number),
                                    c.average.tip_poly.empty() ? "1" : c.average.tip_poly,
                                    c.q_max,
                                    std::to_string(c.points),
                                    "0",
                                    "1",
                                    c.average.shapes.empty() ? "1" : c.average.shapes,
                                    c.average.dispersion.empty() ? "0" : c.average.dispersion,
                                    c.average.n_std.empty() ? "0" : c.average.n_std,
                                    "--"};
  words.insert(words.end(), c.body.sizes.begin(), c.body.sizes.end());
  words.push_back("--");
  words.insert(words.end(), c.body.densities.begin(), c.body.densities.end());
  const auto r = kvtest::run_program(words, dir.path());
  EXPECT_EQ(r.status, 0) << c.label << ": " << r.out << r.err;
  Measure m;
  std::istringstream in(r.out);
  in >> m.deviation >> m.largest >> m.worst_q >> m.rows;
  return m;
}

void expectholds(const CurveCase& c) {
  SCOPED_TRACE(c.label);
  kvtest::TempDir dir;
  dir.write("configure.dat", configuration(c));
  const auto r = kvtest::run_program({cagetest::program()}, dir.path());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const Measure m = measure(c, dir);
  EXPECT_EQ(m.rows, c.points);
  EXPECT_GE(m.deviation, 0.0);
  EXPECT_LE(m.deviation, c.bound) << "the largest value " << m.largest << ", the largest deviation at q = "
                                 << m.worst_q;
}

const Average kExampleAverage{"3", "10", "2", "1"};
const Body kCoreShell{118, {"30.0", "50.0"}, {"-3.629", "1.0"}};

TEST(AnalyticCurveReference, SizeAveragesNearAContrastMatch) {
  NEED_REFERENCE();
  // The example's shell of 1.0 over its core of 30 A is matched by the core
  // -(50^3 - 30^3) / 30^3 = -3.6296296...: -3.629 lies 0.017 % from it,
  // -3.6296 8e-6; body 119 of radii 10, 20, 30 with densities x, 0, 1 is
  // matched at -(30^3 - 20^3) / 10^3 = -19, so -19.0001 lies 5e-6 from it.
  // The program summed its sizes in single precision, whose sizes moved the
  // core-to-shell ratio: off by 2.3e-4, 2.9e-3 and 0.021.
  const CurveCase cases[] = {
      {"the example averaged, core -3.629", kExampleAverage, kCoreShell, "0.5", 60},
      {"the example averaged, core -3.6296", kExampleAverage, {118, {"30.0", "50.0"}, {"-3.6296", "1.0"}}, "0.5", 60},
      {"the example averaged by the volume, core -3.6296", {"3", "10", "2", "2"},
       {118, {"30.0", "50.0"}, {"-3.6296", "1.0"}}, "0.5", 60},
      {"the example averaged unweighted, core -3.6296", {"3", "10", "2", "3"},
       {118, {"30.0", "50.0"}, {"-3.6296", "1.0"}}, "0.5", 60},
      {"body 119 averaged, core -19.0001", kExampleAverage, {119, {"10", "20", "30"}, {"-19.0001", "0", "1"}}, "0.5",
       60},
  };
  for (const CurveCase& c : cases) expectholds(c);
}

// The README's figure for the example averaged near a match
// (number_shapes: 3, dispersion_radius: 10, n_std: 2, the core at
// elec_dens: -3.629 or -3.6296), on the example's grid, q up to 0.5 on 100
// points: 3.1e-8 of the curve's largest value under every weighting, and as
// much for body 119 with its core at -19.0001.
constexpr double kNearMatchOnTheExampleGrid = 3.1e-8;

TEST(AnalyticCurveReference, TheReadmeFigureNearAMatchHoldsOnTheExampleGrid) {
  NEED_REFERENCE();
  std::vector<CurveCase> cases;
  for (const std::string core : {"-3.629", "-3.6296"})
    for (const std::string weighting : {"1", "2", "3"})
      cases.push_back({"core " + core + ", tip_poly: " + weighting, {"3", "10", "2", weighting},
                       {118, {"30.0", "50.0"}, {core, "1.0"}}, "0.5", 100, kNearMatchOnTheExampleGrid});
  cases.push_back({"body 119, core -19.0001", kExampleAverage, {119, {"10", "20", "30"}, {"-19.0001", "0", "1"}},
                   "0.5", 100, kNearMatchOnTheExampleGrid});
  for (const CurveCase& c : cases) expectholds(c);
}

// A shell 1e-7 A thick over a core of 999.9999999 A whose density cancels
// it: the parts' sum of density x volume S is -4.9e-6 of their magnitude
// with the core at -3.0000295240580824e-10, 2 x 2^-23 of it at
// -2.99999857009e-10. The program formed the shell's volume as the
// difference of its two spheres' volumes, whose rounding (and that of the
// radii read as doubles) moved S by 3.5 %: off by 0.078.
const Body kThinShell{118, {"999.9999999", "1000.0"}, {"-3.0000295240580824e-10", "1.0"}};

TEST(AnalyticCurveReference, AThinShellOverACoreThatNearlyCancelsIt) {
  NEED_REFERENCE();
  const CurveCase cases[] = {
      {"one size", {}, kThinShell, "0.1", 100},
      {"averaged", kExampleAverage, kThinShell, "0.1", 100},
      {"one size, S at 2 x 2^-23 of its magnitude", {},
       {118, {"999.9999999", "1000.0"}, {"-2.99999857009e-10", "1.0"}}, "0.1", 100},
  };
  for (const CurveCase& c : cases) expectholds(c);
}

TEST(AnalyticCurveReference, SizeAveragesOfBodiesOf1e6Angstrom) {
  NEED_REFERENCE();
  // Weighed by the square of their volume (tip_poly: 1) in single
  // precision the sphere, the cylinder and the ellipsoid passed 3.40e38
  // (1.40e39 for the sphere) and were refused; the box's weights, 8e37, ran.
  // q_max: 5e-6 keeps q x the largest dimension (2e6 x 1.01) within the
  // orientation rule's 16.
  const Average narrow{"3", "1", "1", ""};
  const CurveCase cases[] = {
      {"sphere", narrow, {117, {"1e6"}, {"1.0"}}, "5e-6", 20},
      {"cylinder", narrow, {120, {"1e6", "1e6"}, {"1.0", "1.0"}}, "5e-6", 6},
      {"ellipsoid", narrow, {121, {"1e6", "1e6", "1e6"}, {"1.0", "1.0", "1.0"}}, "5e-6", 6},
      {"box", narrow, {122, {"1e6", "1e6", "1e6"}, {"1.0", "1.0", "1.0"}}, "5e-6", 6},
  };
  for (const CurveCase& c : cases) expectholds(c);
}

TEST(AnalyticCurveReference, AThinShellCancelledWithin2To23StopsEveryFileAsItWas) {
  // With the shell's own volume, 4/3 pi (1000^3 - 999.9999999^3) =
  // 4.18879 x 0.2999999997 A^3 (4/3 pi with the single-precision pi, as the
  // program forms its volumes), the cores below put S at -/+ 0.5 x 2^-23 of
  // the magnitude M = 2.51327 (worked with mpmath). The program, from the
  // difference of the two spheres' volumes, found S 4.3e-7 lower and ran.
  const std::string why = ", so the intensity at q = 0, by which the curve is divided, is zero";
  const struct {
    std::string core, sum;
  } cases[] = {{"-3.00000035823e-10", "-1.50e-07"}, {"-2.99999964297e-10", "1.50e-07"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.core);
    kvtest::TempDir dir;
    // The example's own results first: the stop must leave them as they are.
    for (const auto& [name, text] : cagetest::example_files("analytic-core-shell")) dir.write(name, text);
    ASSERT_EQ(kvtest::run_program({cagetest::program()}, dir.path()).status, 0);
    CurveCase run{"", {}, {118, {"999.9999999", "1000.0"}, {c.core, "1.0"}}, "0.1", 100};
    dir.write("configure.dat", configuration(run));
    const std::map<std::string, std::string> before = cagetest::files_in(dir.path());
    const auto r = kvtest::run_program({cagetest::program()}, dir.path());
    EXPECT_EQ(r.status, 1);
    // Named by the core's density line, the sixth: the example's three
    // general lines, then its section's header and number: line.
    const std::string frame = drvtest::stopframe(
        "configure.dat line 6: elec_dens: " + c.core + ", 1.0 give body 118 no contrast at q = 0: the sum over its "
        "parts of density x volume, "
        "" + c.sum + ", is zero to single-precision rounding (at most 1.19e-07 x the sum of |density| x "
        "volume, 2.51e+00)" + why);
    ASSERT_GE(r.out.size(), frame.size()) << r.out;
    EXPECT_EQ(r.out.substr(r.out.size() - frame.size()), frame) << r.out;
    cagetest::expect_files_as_they_were(dir.path(), before);
  }
}

}  // namespace
