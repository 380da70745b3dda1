// The analytic road (run mode 3): the sections of one body, the curve plot
// file, a sphere run and the core-shell example from the outside, every
// refused setting, and the other run modes left as they were.
#include <filesystem>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/analyticroad.hpp"
#include "driver/readinfileparametersatom.hpp"
#include "driver_support.hpp"
#include "model/model.hpp"

namespace {

using cinterface::tmodelsimu;
using drvtest::InDir;
using drvtest::join;
using drvtest::readall;
using drvtest::R70;

const std::string kProgram = std::string(KV_BINARY_DIR) + "/KaviterAtom";

std::string section(int number, const std::string& r_expand, const std::string& dens = "1.0") {
  return "Geometries:\nnumber: " + std::to_string(number) + "\nelec_dens: " + dens +
         "\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: " + r_expand + "\n";
}

const std::string kIntensity =
    "Input_Intensity\nscale_factor: 1.0\nq_max: 0.5\npoints_profile: 50\nplane_angle: 0 0 0\n"
    "range_save_data_degree: 0 0\n";

std::string sphererun(const std::string& extra = "") {
  return "tip_modelage: 3\ncalcule_int: 1\nfile: sph50\n" + extra + section(117, "50.0") + kIntensity;
}

std::vector<const cmodelage2::tshape*> ring(const tmodelsimu& s) {
  std::vector<const cmodelage2::tshape*> v;
  const cmodelage2::tshape* first = s.o_model.shapes.next;
  if (first == nullptr) return v;
  const cmodelage2::tshape* p = first;
  do {
    v.push_back(p);
    p = p->next;
  } while (p != first && v.size() < 10);
  return v;
}

std::vector<std::string> filelines(const kvtest::TempDir& d, const std::string& name) {
  return kvtest::lines_of(d.read(name));
}

// The names of the files in the directory, sorted.
std::vector<std::string> filenames(const kvtest::TempDir& d) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(d.path())) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

bool anyfile(const kvtest::TempDir& d, const std::string& prefix) {
  for (const auto& e : std::filesystem::directory_iterator(d.path()))
    if (e.path().filename().string().rfind(prefix, 0) == 0) return true;
  return false;
}

// Column 2 of a table row.
double column2(const std::string& row) {
  std::istringstream in(row);
  double q = 0.0, v = 0.0;
  in >> q >> v;
  return v;
}

// The curve's command file for `table` ("I-cs118.dat"): five settings with a
// blank in front, "set logscale" when asked, the plot of columns 2 to
// `columns` (each in logscale, every second one otherwise; both numbers as
// I3), a blank line, the pause, and the same plot into the PNG named after
// the table.
std::string curve_commands(const std::string& table, int columns, bool logscale) {
  char range[32];
  std::snprintf(range, sizeof range, "[col=2:%3d:%3d]", columns, logscale ? 1 : 2);
  const std::string plot = "  plot for " + std::string(range) + "  '" + table + "' using 1:col";
  const std::string picture = table.substr(0, table.size() - 4) + ".png";
  std::vector<std::string> lines = {"  set title 'GNUFOR plot' ", "  set title 'GRAPH' ", "  set xlabel 'q' ",
                                    "  set ylabel 'Intensity'", "  set autoscale "};
  if (logscale) lines.push_back("  set logscale ");
  for (const std::string& line : {plot, std::string("  "), std::string("  pause -1 "),
                                  std::string("  set terminal png "), "  set output '" + picture + "' ", plot})
    lines.push_back(line);
  return join(lines);
}

TEST(AnalyticSections, EverySectionIsOneDimensionInFileOrder) {
  // The disk: radius first, then the shorter length; a line between the
  // sections is skipped.
  const auto disk = readall("tip_modelage: 3\n" + section(120, "50.0", "2.0") + "a line between\n" +
                            section(120, "10.0", "2.0"));
  const auto d = ring(*disk);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0]->expansion_factor, 50.0);
  EXPECT_EQ(d[1]->expansion_factor, 10.0) << "the ring keeps the file order";
  EXPECT_EQ(d[0]->iindex, 1);
  EXPECT_EQ(d[1]->iindex, 2);
  EXPECT_EQ(d[1]->iindex_shapes_compose, 1) << "both entries belong to one cylinder";
  EXPECT_EQ(disk->o_model.number_dimensions, 2);
  EXPECT_EQ(disk->elect_normal, 2.0) << "one distinct density";

  // The core-shell body: each section starts afresh with the default density
  // and occupation; the densities 0.5 and 1.0 give 1.5.
  const auto cs = readall("tip_modelage: 3\n" + section(118, "30.0", "0.5") +
                          "Geometries:\nnumber: 118\noccupation: 0.5\nlen_linkers: 5\nkind_linker_model: 1\n"
                          "R_expand: 50.0\n");
  const auto c = ring(*cs);
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0]->expansion_factor, 30.0);
  EXPECT_EQ(c[1]->expansion_factor, 50.0);
  EXPECT_EQ(c[0]->elect_density, 0.5);
  EXPECT_EQ(c[1]->elect_density, 1.0);
  EXPECT_EQ(c[0]->occupation, 0.949999988079071);
  EXPECT_EQ(c[1]->occupation, 0.5);
  EXPECT_EQ(c[0]->sew, 3);
  EXPECT_EQ(cs->o_model.number_dimensions, 2);
  EXPECT_EQ(cs->o_model.elect_normal, 1.5);
  EXPECT_EQ(cs->elect_normal, 1.5);
}

TEST(AnalyticSections, OtherRunModesReadOneSectionAndAskForCatalogueShapes) {
  // One section is read: the ring holds its one entry, and the keys of a
  // second one, which no reader takes, stop the run.
  const auto one = readall("tip_modelage: 2\n" + section(4, "60.0"));
  const auto r = ring(*one);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(r[0]->num_shape, 4);
  EXPECT_EQ(one->o_model.number_dimensions, 1);
  InDir second;
  second.configure("tip_modelage: 2\n" + section(4, "60.0") + section(5, "30.0"));
  const auto refused = kvtest::run_child([] {
    auto shelf = std::make_unique<tmodelsimu>();
    cinterface::readinfileparametersatom(*shelf);
  });
  EXPECT_EQ(refused.out,
            drvtest::stopframe("configure.dat line 9: number: stands outside the lines read after Geometries: (3 to 7)"
                               "; the Geometries: sections after the first (the further dimensions of an analytic "
                               "body) are read in run mode 3 only, and this run is in run mode 2 (tip_modelage: 2)"));
  EXPECT_EQ(refused.status, 1);

  // 117 outside run mode 3 is asked again, from the menu without the
  // analytic bodies.
  InDir dir;
  dir.configure("tip_modelage: 2\n" + section(117, "60.0"));
  const auto asked = kvtest::run_child(
      [] {
        auto shelf = std::make_unique<tmodelsimu>();
        cinterface::readinfileparametersatom(*shelf);
        std::printf("shape %d\n", shelf->o_model.shapes.next->num_shape);
      },
      "5\n");
  EXPECT_EQ(asked.status, 0);
  EXPECT_NE(asked.out.find(" Choose other number of shape list: "), std::string::npos) << asked.out;
  EXPECT_EQ(asked.out.find("Sphere"), std::string::npos);
  EXPECT_NE(asked.out.find("shape 5\n"), std::string::npos);
}

TEST(CurvePlotFile, LinesOfTheTable) {
  struct Case {
    bool logscale;
    std::optional<int32_t> in_col;
    int columns;  // the last column plotted: 2 without a count
  };
  const Case cases[] = {{true, 3, 3}, {false, std::nullopt, 2}};
  for (const Case& c : cases) {
    InDir d;
    d.dir().write("plotIGNU.dat", "an older command file, longer than the new one\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n");
    cinterface::writecomandsgnu("I-cs118.dat" + std::string(39, ' '), c.logscale, c.in_col);
    EXPECT_EQ(d.dir().read("plotIGNU.dat"), curve_commands("I-cs118.dat", c.columns, c.logscale))
        << "logscale " << c.logscale;
  }
}

TEST(AnalyticRun, SphereFiles) {
  kvtest::TempDir dir;
  dir.write("configure.dat", sphererun());
  const auto r = kvtest::run_program({kProgram}, dir.path());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out.find("choose the number of the shape"), std::string::npos);

  // q and the one orientation: two columns of 16 characters.
  const auto table = filelines(dir, "I-sph50.dat");
  ASSERT_EQ(table.size(), 52u);
  for (const std::string& row : table) EXPECT_EQ(row.size(), 32u) << row;
  const std::string zero = "0.00000000E+000 ";
  EXPECT_EQ(table[0], zero + zero);
  EXPECT_EQ(table[1], zero + zero);
  EXPECT_EQ(table[2].substr(0, 16), "1.00000000E-002 ");
  // The sphere of radius 50 at q = 0.01 and 0.5.
  EXPECT_NEAR(column2(table[2]), 9.5105831E-01, 1e-5 * 9.5105831E-01);
  EXPECT_NEAR(column2(table[51]), 2.2878859E-05, 1e-5 * 2.2878859E-05);

  EXPECT_EQ(dir.read("Gauss_expan-sph50.dat"), "1.00000000E+000 1.00000000E+000 \n");
  const std::string report = dir.read("parameters_sph50.dat");
  for (const char* line : {"\n  1------ SHAPES NUMBER 117-----------\n", "\nshape number: 117 sew:  3\n",
                           "\nNumber of geometry = 117\n"})
    EXPECT_NE(report.find(line), std::string::npos) << line;
  EXPECT_FALSE(anyfile(dir, "I-Image2D-"));
  EXPECT_FALSE(anyfile(dir, "H-"));
  EXPECT_FALSE(anyfile(dir, "Shape_"));
}

// The configure.dat of examples/analytic-core-shell: core of radius 30 and
// density 0.5, shell to 50 of density 1.0, q up to 0.5 in 100 points.
std::string coreshellexample() {
  std::ifstream in(std::string(KV_SOURCE_DIR) + "/examples/analytic-core-shell/configure.dat");
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(AnalyticRun, CoreShellExample) {
  kvtest::TempDir dir;
  const std::string example = coreshellexample();
  ASSERT_FALSE(example.empty());
  dir.write("configure.dat", example);
  const auto r = kvtest::run_program({kProgram}, dir.path());
  ASSERT_EQ(r.status, 0) << r.out << r.err;

  // q(i) = i / 200: rows 4, 6, 12 and 22 of the table hold q = 0.01, 0.02,
  // 0.05 and 0.1.
  // Its grid, plane_angle 0 0 0 and no im_angle line, is one orientation:
  // the table holds q and one column of intensities, 16 characters each.
  const auto table = filelines(dir, "I-cs118.dat");
  ASSERT_EQ(table.size(), 102u);
  for (const std::string& row : table) EXPECT_EQ(row.size(), 32u) << row;
  const struct {
    size_t row;
    double value;
  } points[] = {{3, 9.473292e-01}, {5, 8.030418e-01}, {11, 2.152900e-01}, {21, 1.119678e-02}};
  for (const auto& p : points) EXPECT_NEAR(column2(table[p.row]), p.value, 1e-5 * p.value) << table[p.row];

  const auto report = filelines(dir, "parameters_cs118.dat");
  const std::vector<std::string> tail = {
      " Values: Density electronic normalized =  1.5000000E+000",
      "  ",
      "  ",
      "Number of geometry = 118",
      " ",
      "---- Polydispersity tip: 1------------",
      "Number of histograms polydisperse :   1",
      "Standard Deviation (std) :    0.00000",
      "Points generated by the interval gaussian :   0 (std)",
      " ----------",
      "Density electronic:     0.33333     0.66667 ",
      " ",
      "Factors gaussian:     1.00000 ",
      " ",
      "  Dimensions ",
      "    30.00000    50.00000 ",
      " ",
      " ",
      " ",
      " ",
  };
  ASSERT_GE(report.size(), tail.size());
  EXPECT_EQ(std::vector<std::string>(report.end() - static_cast<long>(tail.size()), report.end()), tail);
  EXPECT_NE(std::find(report.begin(), report.end(), "  2------ SHAPES NUMBER 118-----------"), report.end());

  // The command file is the one that drew the curve: one orientation, so
  // column 2 alone in logscale, one curve.
  EXPECT_EQ(dir.read("plotIGNU.dat"), curve_commands("I-cs118.dat", 2, true));
  EXPECT_FALSE(anyfile(dir, "I-Image2D-"));

  if (!std::filesystem::exists("/usr/bin/gnuplot")) GTEST_SKIP() << "gnuplot (Debian package gnuplot-nox) is missing";
  const std::string png = dir.read("I-cs118.png");
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
}

// An Input_Intensity section of q_max and points_profile as written.
std::string intensitysection(const std::string& q_max, const std::string& points) {
  return "Input_Intensity\nscale_factor: 1.0\nq_max: " + q_max + "\npoints_profile: " + points +
         "\nplane_angle: 0 0 0\nrange_save_data_degree: 0 0\n";
}

// The general keys of an analytic run whose files are named cs118.
const std::string kCs118Head = "tip_modelage: 3\ncalcule_int: 1\nfile: cs118\n";

// After the three general lines of kCs118Head a section's lines are 4 (its
// header) to 9 (R_expand:), number: on 5 and elec_dens: on 6; a second
// section's 10 to 15: the lines a stop names (drvtest::lineat).
using drvtest::lineat;

// A configuration and the stop text it must give ("" when the run goes on).
struct RunCase {
  const char* label;
  std::string configuration;
  std::string refusal;
};

// Runs the program on `configuration` (its file: cs118). With a `refusal`
// the run must stop with that code-4 text, writing nothing, and no table is
// returned; otherwise it must end normally, and the lines of "I-cs118.dat"
// are returned.
std::vector<std::string> runcs118(const char* label, const std::string& configuration, const std::string& refusal) {
  kvtest::TempDir dir;
  dir.write("configure.dat", configuration);
  const auto r = kvtest::run_program({kProgram}, dir.path());
  if (!refusal.empty()) {
    EXPECT_EQ(r.status, 1) << label;
    const std::string frame = drvtest::stopframe(refusal);
    const size_t tail = std::min(frame.size(), r.out.size());
    EXPECT_EQ(r.out.substr(r.out.size() - tail), frame) << label << "\n" << r.out;
    EXPECT_EQ(r.err, drvtest::kBadVariableStop) << label;
    EXPECT_EQ(filenames(dir), std::vector<std::string>{"configure.dat"}) << label << ": nothing written";
    return {};
  }
  EXPECT_EQ(r.status, 0) << label << "\n" << r.out << r.err;
  return filelines(dir, "I-cs118.dat");
}

// The curve of one size is the body's intensity divided by the power of its
// volume that tip_poly: weighs it by (1 its square, the default; 2 the
// volume; 3 none), so that power must be a normal double: a volume from
// sqrt(2.23e-308) = 1.49e-154 to sqrt(1.80e308) = 1.34e154 A^3 with
// tip_poly: 1. A sphere of radius R has 4/3 pi R^3 (4.19e-900 at 1e-300,
// which a double holds as 0; the shell from 1e-300 to 2e-300 holds 7 times
// that, 2.93e-899). The cylinder, the ellipsoid and the box are averaged
// over orientation in single precision, which holds a dimension from
// 1.18e-38 to 3.40e38. A size average weighs its sizes by ratios of their
// volumes and divides by no power of the volume, but a shelled sphere's by
// its sum of density x volume, whatever tip_poly:, so the average of the
// sphere of 1e-8 (4.19e-24 A^3, whose square lies below a single) and of
// 2e6 A (its weights by the square of the volume pass the largest single
// 3.40e38 by 28 times), which the program refused when it weighed in single
// precision, run, and so does that of the shell of 1e-60 to 2e-60 (2.93e-180
// A^3, whose square lies below a double); the average of the shell of
// 1e-300 to 2e-300 does not. Each stops before anything is written, naming
// the volume or the dimension, never "no contrast"; just inside each range
// the run goes on and its curve is 1 (q R below 1e-7, the amplitude's
// limit). The stop names the line of the first R_expand:, which its text
// names first.
TEST(AnalyticRun, SizesItsCurveCannotBeComputedAtStopBeforeAnything) {
  const std::string& head = kCs118Head;
  const std::string average = "number_shapes: 3\ndispersion_radius: 10\nn_std: 2\n";
  const std::string doubles = "which double precision holds for a volume from ";
  const std::string squared = ": its curve is divided by the square of its volume (tip_poly: 1), " + doubles +
                              "1.49e-154 to 1.34e+154 A^3 only";
  const RunCase cases[] = {
      {"a sphere of 1e-300", head + section(117, "1e-300") + kIntensity,
       lineat(9) + "R_expand: 1e-300 gives body 117 a volume of 4.19e-900 A^3" + squared},
      {"a sphere of 1e-60, whose volume squared is below a double", head + section(117, "1e-60") + kIntensity,
       lineat(9) + "R_expand: 1e-60 gives body 117 a volume of 4.19e-180 A^3" + squared},
      {"a sphere of 1e60, whose volume squared is beyond a double", head + section(117, "1e60") + kIntensity,
       lineat(9) + "R_expand: 1e+60 gives body 117 a volume of 4.19e+180 A^3" + squared},
      {"a shell from 1e-300 to 2e-300", head + section(118, "1e-300") + section(118, "2e-300") + kIntensity,
       lineat(9) + "R_expand: 1e-300, 2e-300 give body 118 a volume of 2.93e-899 A^3" + squared},
      {"a sphere of 1e-200 weighed by its volume", head + "tip_poly: 2\n" + section(117, "1e-200") + kIntensity,
       lineat(10) + "R_expand: 1e-200 gives body 117 a volume of 4.19e-600 A^3: its curve is divided by its volume "
       "(tip_poly: 2), " + doubles + "2.23e-308 to 1.80e+308 A^3 only"},
      {"a shell from 1e-300 to 2e-300 weighed by nothing",
       head + "tip_poly: 3\n" + section(118, "1e-300") + section(118, "2e-300") + kIntensity,
       lineat(10) + "R_expand: 1e-300, 2e-300 give body 118 a volume of 2.93e-899 A^3: its curve is divided by its sum "
       "of density x volume, " + doubles + "2.23e-308 to 1.80e+308 A^3 only"},
      {"a cylinder of radius 1e-50", head + section(120, "1e-50") + section(120, "1.0") + kIntensity,
       lineat(9) + "R_expand: 1e-50, 1 give body 120 a dimension of 1e-50 A: its orientation average works in single "
       "precision, which holds a dimension from 1.18e-38 to 3.40e+38 A only"},
      {"a size average of a shell from 1e-300 to 2e-300",
       head + average + section(118, "1e-300") + section(118, "2e-300") + kIntensity,
       lineat(12) + "R_expand: 1e-300, 2e-300 give body 118 a volume of 2.93e-899 A^3: its curve is divided by its sum "
       "of density x volume, " + doubles + "2.23e-308 to 1.80e+308 A^3 only"},
      {"a size average of a sphere of 1e-8", head + average + section(117, "1e-8") + kIntensity, ""},
      // q_max: 1e-13 keeps q R at most 2.2e-7 up to the largest factor, 1.1.
      {"a size average of a sphere of 2e6", head + average + section(117, "2e6") + intensitysection("1e-13", "50"),
       ""},
      {"a size average of a shell from 1e-60 to 2e-60",
       head + average + section(118, "1e-60") + section(118, "2e-60") + kIntensity, ""},
      // Inside: 4.19e-150 A^3, squared 1.75e-299; the sphere that no volume
      // weighs; a cylinder of 1e-37; the average of a sphere of 1e-5
      // (volumes of 3.05e-15 to 5.58e-15 A^3).
      {"a sphere of 1e-50", head + section(117, "1e-50") + kIntensity, ""},
      {"a sphere of 1e-300 weighed by nothing", head + "tip_poly: 3\n" + section(117, "1e-300") + kIntensity, ""},
      {"a cylinder of radius and length 1e-37", head + section(120, "1e-37") + section(120, "1e-37") + kIntensity,
       ""},
      {"a size average of a sphere of 1e-5", head + average + section(117, "1e-5") + kIntensity, ""},
      // A core of -0.3309 in a shell of 1, radii in the ratio 1.1: the sum
      // of density x volume is V1 (1.331 - 0.3309) = 1e-4 V1 against the sum
      // of |density| x volume, 0.6619 V1, so the amplitude may reach 6619
      // times its value at q = 0, and the square of the volume times 6619^2
      // = 4.38e7 must be a double: a volume up to sqrt(1.80e308) / 6619 =
      // 2.03e150 A^3. 1.14e50 in 1.254e50 holds 4/3 pi (1.254^3 - 1.14^3)
      // 1e150 = 2.05e150 A^3; 1.13e50 in 1.243e50 holds 2.00e150 A^3 and runs
      // (at q R below 1e-8, where its curve is 1).
      {"a shell of 1.254e50 cancelling its core to 1e-4",
       head + section(118, "1.14e50", "-0.3309") + section(118, "1.254e50") + kIntensity,
       lineat(9) + "R_expand: 1.14e+50, 1.254e+50 give body 118 a volume of 2.05e+150 A^3: its curve is divided by the "
       "square of its volume (tip_poly: 1) after its squared amplitude, which the opposite densities of its parts let "
       "reach 4.38e+07 times its value at q = 0, was multiplied by it, " + doubles + "1.49e-154 to 2.03e+150 A^3 only"},
      {"a shell of 1.243e50 cancelling its core to 1e-4",
       head + section(118, "1.13e50", "-0.3309") + section(118, "1.243e50") + intensitysection("4e-59", "50"), ""},
  };
  for (const RunCase& c : cases) {
    const std::vector<std::string> table = runcs118(c.label, c.configuration, c.refusal);
    if (!c.refusal.empty()) continue;
    ASSERT_EQ(table.size(), 52u) << c.label;
    for (size_t row = 2; row < table.size(); ++row)
      EXPECT_NEAR(column2(table[row]), 1.0, 1e-5) << c.label << table[row];
  }
}

// Column 2 of every row of a table, a curve's values.
std::vector<double> curvevalues(const std::vector<std::string>& table) {
  std::vector<double> values;
  for (size_t row = 2; row < table.size(); ++row) values.push_back(column2(table[row]));
  return values;
}

// Single precision holds up to 3.40282e38 (each bound taken 2^-16, 1.5e-5 of
// it, lower for the roundings before it). The spheres take q x R for their
// sine and cosine, the cylinder q x radius and q x length, the box q x half
// edge, up to q_max and, in a size average, the largest size factor; the
// ellipsoid squares its semi-axes (up to sqrt(3.40282e38) = 1.84467e19 A at
// any q). Just outside each bound the previous program wrote a curve of NaN
// with exit status 0; the run now stops before anything is written, naming
// the product or the semi-axis, q_max: and the largest size that holds
// (3.40282e38 / 0.5 = 6.8056e38, / 5 = 6.8056e37, x 2 / 10 = 6.8056e37, cut
// down). Just inside it runs, and every value of its curve is a number
// within [0, 1].
TEST(AnalyticRun, SizesPastSinglePrecisionStopJustInsideRun) {
  const std::string& head = kCs118Head;
  const std::string sphere = "its amplitude takes q x R in single precision for its sine and cosine, which holds it "
                             "up to 3.40e+38 only; the largest ";
  const std::string projections = " single precision, which holds it up to 3.40e+38 only; the largest ";
  const RunCase cases[] = {
      {"a sphere of 1e40 at q_max: 0.5", head + section(117, "1e40") + kIntensity,
       lineat(9) + "R_expand: 1e+40 gives body 117 a q x R of 5.00e+39 at q_max: 0.5: " + sphere +
           "R_expand: that holds at that q is 6.8e+38"},
      {"a sphere of 6.81e38 at q_max: 0.5", head + section(117, "6.81e38") + kIntensity,
       lineat(9) + "R_expand: 6.81e+38 gives body 117 a q x R of 3.41e+38 at q_max: 0.5: " + sphere +
           "R_expand: that holds at that q is 6.8e+38"},
      {"a sphere of 6.8e38 at q_max: 0.5", head + section(117, "6.8e38") + kIntensity, ""},
      {"a core-shell of 1e45 and 2e45", head + section(118, "1e45", "0.5") + section(118, "2e45") + kIntensity,
       lineat(9) + "R_expand: 1e+45, 2e+45 give body 118 a q x R of 1.00e+45 at q_max: 0.5, at its outer radius: " +
           sphere + "outer radius that holds at that q is 6.8e+38 A"},
      {"a core-shell of 1e38 and 6.8e38", head + section(118, "1e38", "0.5") + section(118, "6.8e38") + kIntensity,
       ""},
      {"an ellipsoid of semi-axes 1e20", head + section(121, "1e20") + section(121, "1e20") + section(121, "1e20") +
                                             kIntensity,
       lineat(9) + "R_expand: 1e+20, 1e+20, 1e+20 give body 121 a semi-axis of 1e+20 A: its orientation average "
       "squares each semi-axis in single precision, which holds a semi-axis up to 1.84e+19 A only, at q_max: 0.5 as at "
       "any other; the largest semi-axis that holds is 1.84e+19 A"},
      {"an ellipsoid of semi-axes 1.84e19, 1, 1",
       head + section(121, "1.84e19") + section(121, "1") + section(121, "1") + kIntensity, ""},
      {"a cylinder of radius 6.82e37 at q_max: 5",
       head + section(120, "6.82e37") + section(120, "1") + intensitysection("5", "50"),
       lineat(9) + "R_expand: 6.82e+37, 1 give body 120 a q x dimension of 3.41e+38 at q_max: 5, at its largest "
       "dimension: its orientation average forms q x radius and q x length "
       "in" + projections + "dimension that holds at that q is "
       "6.8e+37 A"},
      {"a cylinder of length 6.8e37 at q_max: 5",
       head + section(120, "1") + section(120, "6.8e37") + intensitysection("5", "50"), ""},
      {"a box of an edge of 6.82e37 at q_max: 10",
       head + section(122, "6.82e37") + section(122, "1") + section(122, "1") + intensitysection("10", "50"),
       lineat(9) + "R_expand: 6.82e+37, 1, 1 give body 122 a q x half edge of 3.41e+38 at q_max: 10, at its longest "
       "edge: its orientation average forms q x half edge in" + projections + "edge that holds at that q is 6.8e+37 A"},
      {"a box of an edge of 6.8e37 at q_max: 10",
       head + section(122, "6.8e37") + section(122, "1") + section(122, "1") + intensitysection("10", "50"), ""},
  };
  for (const RunCase& c : cases) {
    const std::vector<std::string> table = runcs118(c.label, c.configuration, c.refusal);
    if (!c.refusal.empty()) continue;
    ASSERT_EQ(table.size(), 52u) << c.label;
    for (double v : curvevalues(table)) {
      EXPECT_TRUE(std::isfinite(v)) << c.label;
      EXPECT_GE(v, 0.0) << c.label;
      EXPECT_LE(v, 1.0) << c.label;
    }
  }
}

// A size average is worked in double precision and takes each size's curve
// at q times its factor from the body's own dimensions and densities, so it
// holds what one size holds. The previous program summed its sizes in single
// precision and refused each of these: the unweighted average of a sphere of
// 3.1e38 (3.1e38 x 1.1 passes the largest single 3.40e38), a span of the
// factors single precision takes as one (dispersion_radius: 2.98e-6 with
// n_std: 2, 1 -/+ 2.98e-8), the example averaged with a core of -3.6296287,
// whose sum of density x volume (1.07 x 2^-23 of its magnitude, just clear
// of zero to rounding, ZeroIntensityAtZeroStopsJustAboveItRuns) the rounding
// of its single-precision sizes could not tell from 0, and the ellipsoid of
// 1.84e19 A (1.1 times that squared passes a single). What still bounds an
// average is what one size meets at the largest q times the largest factor:
// a cylinder of radius 6.2e37 at q_max: 5 forms q x radius 3.10e38 as one
// size, 3.41e38 at the factor 1.1, and 3.40e38 (less 2^-16 of it) / 5.5 =
// 6.186e37 A is the largest radius that holds, cut down.
TEST(AnalyticRun, SizeAveragesHoldWhatOneSizeHolds) {
  const std::string head = kCs118Head + "number_shapes: 3\nn_std: 2\n";
  const std::string example = coreshellexample();
  ASSERT_NE(example.find("file: cs118\n"), std::string::npos);
  const auto averagedexample = [&](const std::string& core) {
    std::string text = example;
    text.replace(text.find("elec_dens: 0.5\n"), 14, "elec_dens: " + core);
    text.insert(text.find("file: cs118\n") + 12, "number_shapes: 3\ndispersion_radius: 10\nn_std: 2\n");
    return text;
  };
  const RunCase cases[] = {
      {"an unweighted average of a sphere of 3.1e38",
       head + "dispersion_radius: 10\ntip_poly: 3\n" + section(117, "3.1e38") + intensitysection("1e-39", "50"), ""},
      {"dispersion_radius: 2.98e-6", head + "dispersion_radius: 2.98e-6\n" + section(117, "50.0") + kIntensity, ""},
      {"the averaged example with a core of -3.6296287", averagedexample("-3.6296287\n"), ""},
      {"an averaged ellipsoid of semi-axes 1.84e19, 1, 1",
       head + "dispersion_radius: 10\n" + section(121, "1.84e19") + section(121, "1") + section(121, "1") +
           kIntensity,
       ""},
      {"an averaged cylinder of radius 6.2e37 at q_max: 5",
       head + "dispersion_radius: 10\n" + section(120, "6.2e37") + section(120, "1") + intensitysection("5", "50"),
       lineat(12) + "R_expand: 6.2e+37, 1 give body 120 a q x dimension of 3.41e+38 at q_max: 5, at its largest "
       "dimension, at the largest size factor, 1.1, of its size average: its orientation average forms q x radius and "
       "q x length in single precision, which holds it up to 3.40e+38 only; the largest dimension that holds at that q "
       "is 6.18e+37 A"},
      {"an averaged cylinder of radius 6.18e37 at q_max: 5",
       head + "dispersion_radius: 10\n" + section(120, "6.18e37") + section(120, "1") + intensitysection("5", "50"),
       ""},
  };
  for (const RunCase& c : cases) {
    const std::vector<std::string> table = runcs118(c.label, c.configuration, c.refusal);
    if (!c.refusal.empty()) continue;
    ASSERT_GT(table.size(), 2u) << c.label;
    for (double v : curvevalues(table)) EXPECT_TRUE(std::isfinite(v) && v >= 0.0) << c.label;
  }
  // The narrowest span averages sizes within 3e-8 of one another: the curve
  // of the one size, to the 9 digits written.
  const std::vector<std::string> narrow =
      runcs118("narrow", head + "dispersion_radius: 2.98e-6\n" + section(117, "50.0") + kIntensity, "");
  const std::vector<std::string> one = runcs118("one size", kCs118Head + section(117, "50.0") + kIntensity, "");
  ASSERT_EQ(narrow.size(), one.size());
  for (size_t row = 2; row < one.size(); ++row)
    EXPECT_NEAR(column2(narrow[row]), column2(one[row]), 1e-6 * column2(one[row])) << one[row];
}

// The curve is the body's intensity over its intensity at q = 0, the square
// of the sum of density x volume over the body's parts. With the example's
// shell at 1.0 that sum vanishes for the core density
// -(50^3 - 30^3) / 30^3 = -3.629629..., and it is zero to rounding while it
// is at most 2^-23 (1.19e-07) x the sum of |density| x volume. For a core
// density rho that is |rho 30^3 + 98000| <= 2^-23 (|rho| 30^3 + 98000): from
// -3.6296287643 to -3.6296304950 (worked with numpy). Just inside the edge on
// both sides the run stops before writing anything; just outside it runs,
// and its curve is the textbook one of those densities.
TEST(AnalyticRun, ZeroIntensityAtZeroStopsJustAboveItRuns) {
  const std::string example = coreshellexample();
  ASSERT_NE(example.find("elec_dens: 0.5\n"), std::string::npos);
  const auto withcore = [&](const std::string& density) {
    std::string text = example;
    text.replace(text.find("elec_dens: 0.5\n"), 14, "elec_dens: " + density);
    return text;
  };
  const std::string why = ", so the intensity at q = 0, by which the curve is divided, is zero";
  const std::string head = "tip_modelage: 3\ncalcule_int: 1\nfile: bad\n";
  struct Case {
    const char* label;
    std::string configuration;
    std::string refusal;  // the name of the stop frame; "" when the run goes on
    std::vector<std::pair<size_t, double>> rows;  // rows of the table and their intensity
  };
  const Case cases[] = {
      // S = 4/3 pi (-3.6296296 x 27000 + 98000) = 3.35e-03,
      // T = 4/3 pi (3.6296296 x 27000 + 98000) = 8.21e+05: S / T = 0.034 x 2^-23.
      {"the example at zero mean contrast", withcore("-3.6296296"),
       lineat(6) + "elec_dens: -3.6296296, 1.0 give body 118 no contrast at q = 0: the sum over its parts of density x "
       "volume, 3.35e-03, is zero to single-precision rounding (at most 1.19e-07 x the sum of |density| x volume, "
       "8.21e+05)" + why,
       {}},
      // S / T = 0.96 and -0.89 x 2^-23.
      {"just inside the edge", withcore("-3.6296288"),
       lineat(6) + "elec_dens: -3.6296288, 1.0 give body 118 no contrast at q = 0: the sum over its parts of density x "
       "volume, 9.38e-02, is zero to single-precision rounding (at most 1.19e-07 x the sum of |density| x volume, "
       "8.21e+05)" + why,
       {}},
      {"just inside the other edge", withcore("-3.6296304"),
       lineat(6) + "elec_dens: -3.6296304, 1.0 give body 118 no contrast at q = 0: the sum over its parts of density x "
       "volume, -8.71e-02, is zero to single-precision rounding (at most 1.19e-07 x the sum of |density| x volume, "
       "8.21e+05)" + why,
       {}},
      {"a sphere of density 0", head + section(117, "30.0", "0") + kIntensity,
       lineat(6) + "elec_dens: 0 gives body 117 no contrast: every density is 0" + why, {}},
      {"a box of density 0", head + section(122, "10.0", "0") + section(122, "20.0", "0") + section(122, "30.0", "0") +
           kIntensity,
       lineat(6) + "elec_dens: 0, 0, 0 give body 122 no contrast: every density is 0" + why, {}},
      // S / T = 1.07 x 2^-23. (num(q) / S)^2 with the textbook amplitudes
      // 3 (sin x - x cos x) / x^3 at q = 0.01, 0.05, 0.1 and 0.5 (rows 3,
      // 11, 21 and 101: q = (row - 1) / 200), worked with numpy.
      {"just outside the edge", withcore("-3.6296287"), "",
       {{3, 6.196463307738602e9}, {11, 2.1275621246733594e12}, {21, 4.022563110552281e12}, {101, 5.951099535117374e9}}},
      // S / T = -1.12 x 2^-23.
      {"just outside the other edge", withcore("-3.6296306"), "", {}},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> table = runcs118(c.label, c.configuration, c.refusal);
    if (!c.refusal.empty()) continue;
    ASSERT_EQ(table.size(), 102u) << c.label;
    for (const auto& [row, value] : c.rows) EXPECT_NEAR(column2(table[row]), value, 1e-4 * value) << table[row];
  }
}

// With more orientations the table holds a column for each and the plot
// draws columns 2 to the last: im_angle 0 90 45 gives the in-plane angles 0,
// 45 and 90 of the one plane, 3 curves, columns 2 to 4.
TEST(AnalyticRun, PlotDrawsOneCurvePerOrientation) {
  kvtest::TempDir dir;
  dir.write("configure.dat", sphererun() + "im_angle: 0 90 45\n");
  const auto r = kvtest::run_program({kProgram}, dir.path());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const auto table = filelines(dir, "I-sph50.dat");
  ASSERT_EQ(table.size(), 52u);
  for (const std::string& row : table) EXPECT_EQ(row.size(), 4u * 16u) << row;
  EXPECT_EQ(table[0].substr(16), "0.00000000E+000 4.50000000E+001 9.00000000E+001 ");
  // A sphere looks the same from every side.
  for (size_t i = 2; i < table.size(); ++i) {
    const std::string first = table[i].substr(16, 16);
    EXPECT_EQ(table[i].substr(16), first + first + first) << i;
  }
  EXPECT_EQ(dir.read("plotIGNU.dat"), curve_commands("I-sph50.dat", 4, true));
}

// "plotIGNU.dat" holds the image commands only after a run that wrote the
// point-to-point image (intensity mode 8); an image file left by someone
// else does not take the curve's commands away.
TEST(AnalyticRun, CommandFileFollowsWhatTheRunDrew) {
  const std::string image = "I-Image2D-sph50log.dat";
  const std::string image_commands =
      join({"  set autoscale ", "  set palette gray", " ", "  plot  'I-Image2D-sph50log.dat' matrix with image  ",
            "  set terminal png ", "  set output 'I-Image2D-sph50log.png' ", "  replot ", "  "});
  const std::string curve = curve_commands("I-sph50.dat", 2, true);
  const struct Case {
    const char* label;
    int32_t mode;
    bool stale_image;
    bool image_plotted;
  } cases[] = {
      {"the curve of mode 5", 5, false, false},
      {"a stale image beside a curve", 5, true, false},
      {"the image of mode 8", 8, false, true},
  };
  for (const Case& c : cases) {
    InDir d;
    d.configure(sphererun());
    if (c.stale_image) d.dir().write(image, "1 2\n3 4\n");
    auto shelf = std::make_unique<tmodelsimu>();
    cinterface::readinfileparametersatom(*shelf);
    shelf->o_intensity.tip_debye = c.mode;
    cinterface::makemodelsimuanalitic(*shelf);
    EXPECT_EQ(std::filesystem::exists(std::filesystem::path(d.dir().path()) / image), c.stale_image || c.image_plotted) << c.label;
    EXPECT_EQ(d.dir().read("plotIGNU.dat"), c.image_plotted ? image_commands : curve) << c.label;
  }
}

TEST(AnalyticRun, RefusedSettings) {
  // Each stop names the line of the value it refuses: a later section's
  // number, size or density against the first's, the first section's
  // number for a count of sections, the first density for no contrast, the
  // line of a key checked once read. A key no line gives names none.
  struct Case {
    const char* label;
    std::string configuration;
    std::string key;  // the key, the value and the rule
  };
  const std::string head = "tip_modelage: 3\ncalcule_int: 1\nfile: bad\n";
  // The second section's header stands on line 10, after the three general
  // lines and the first section's six.
  const std::string missing =
      " is missing from the Geometries: section of line 10, and has no default";
  const Case cases[] = {
      {"a catalogue shape", head + section(4, "50.0") + kIntensity,
       lineat(5) + "number: 4 is no analytic body: run mode 3 takes 117 to 122"},
      {"118 with one section", head + section(118, "50.0") + kIntensity,
       lineat(5) + "Geometries: body 118 has 2 dimensions, one Geometries: section each, and the run gives 1"},
      {"118 with falling radii", head + section(118, "50.0") + section(118, "30.0") + kIntensity,
       lineat(15) + "R_expand: 30.0 after 50.0: the radii of body 118 rise from section to section, the core's first"},
      {"120 with two densities", head + section(120, "20.0", "1.0") + section(120, "100.0", "2.0") + kIntensity,
       lineat(12) + "elec_dens: 1.0 and 2.0: body 120 is of one density, the same in every section"},
      {"two bodies", head + section(118, "20.0") + section(119, "30.0") + kIntensity,
       lineat(11) +
           "number: 118 and 119 in the Geometries: sections of one run: every section is a dimension of one body"},
      // On the sixth line of the file, where the other run modes scan.
      {"size 0", "Geometries:\nnumber: 117\nelec_dens: 1.0\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 0\n" +
                     head + kIntensity,
       lineat(6) + "R_expand: 0 is no dimension of a body, which lies above 0"},
      {"second section without its linker length",
       head + section(118, "30.0") + "Geometries:\nnumber: 118\nkind_linker_model: 1\nR_expand: 50.0\n" +
           kIntensity,
       "len_linkers:" + missing},
      // The kind stopped the run only once the model block was written.
      {"kind 4", "tip_poly: 4\n" + head + section(117, "50.0") + kIntensity,
       lineat(1) + "tip_poly: 4 is no kind of size weight: 1 (the square of the volume), 2 (the volume) or 3 (none)"},
      {"no intensity section", "tip_modelage: 3\nfile: bad\n" + section(117, "50.0"),
       "calcule_int: is not 1, and run mode 3 computes nothing but the intensity of its body from the "
       "Input_Intensity section"},
      {"q_max 0",
       head + section(117, "50.0") + "Input_Intensity\nscale_factor: 1.0\nq_max: 0\npoints_profile: 50\n",
       lineat(12) + "q_max: 0 is not above 0: it is the largest q of the grid (the key is missing, or at or below 0)"},
      {"no q points",
       head + section(117, "50.0") + "Input_Intensity\nscale_factor: 1.0\nq_max: 0.5\npoints_profile: 0\n",
       lineat(13) +
           "points_profile: 0 is no count of q points: a curve takes at least 1 (the key is missing, or below 1)"},
      // Each wrote a curve of zeros with exit status 0.
      {"no scale", head + section(117, "50.0") + "Input_Intensity\nq_max: 0.5\npoints_profile: 50\nplane_angle: 0 0 0\n",
       "scale_factor: 0 leaves every curve at its background: it multiplies the intensity, 1 for the intensity as "
       "computed (the key is missing, or 0)"},
      {"no plane angle", head + section(117, "50.0") + "Input_Intensity\nscale_factor: 1.0\nq_max: 0.5\npoints_profile: 50\n",
       "plane_angle: is missing: an analytic run needs at least one plane angle (plane_angle: 0 0 0)"},
      {"no size", "number_shapes: -2\n" + head + section(117, "50.0") + kIntensity,
       lineat(1) + "number_shapes: -2 lies below 0: it counts size groups"},
      {"118 without contrast", head + section(118, "30.0", "0.0") + section(118, "50.0", "0.0") + kIntensity,
       lineat(6) + "elec_dens: 0.0, 0.0 give body 118 no contrast: every density is 0, so the intensity at q = 0, by "
       "which the curve is divided, is zero"},
  };
  for (const Case& c : cases) {
    kvtest::TempDir dir;
    dir.write("configure.dat", c.configuration);
    const auto r = kvtest::run_program({kProgram}, dir.path());
    EXPECT_EQ(r.status, 1) << c.label;
    const std::string frame = join({R70, " ", " ******* ERROR: variable definition. *** Name: " + c.key, " "});
    ASSERT_GE(r.out.size(), frame.size()) << c.label;
    EXPECT_EQ(r.out.substr(r.out.size() - frame.size()), frame) << c.label << "\n" << r.out;
    EXPECT_EQ(r.err, drvtest::kBadVariableStop) << c.label;
    EXPECT_EQ(filenames(dir), std::vector<std::string>{"configure.dat"}) << c.label << ": nothing written";
    EXPECT_EQ(r.out.find("Choose other number"), std::string::npos) << c.label;
    EXPECT_EQ(r.out.find("Error: Please choose"), std::string::npos) << c.label;
  }
}

}  // namespace
