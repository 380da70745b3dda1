// The figures README.md quotes from runs of the examples, compared with the
// runs that give them. The expected values are read from the README's own
// text, which is what these tests guard: a run that gives another figure, or
// a README that no longer quotes the figure in the words looked for, fails
// with both texts. The runs made here fit no cage (cage runs stopped before
// the fit naming a bound, analytic and bead runs of a few beads), but for
// the one cage of a size group, which the cage-input tests make too and
// share. The figures of whole fits (open linkers at other radii, the size
// scan) would each cost a fit or a scan and are not compared.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cageroad_support.hpp"
#include "support/std_regex.hpp"
#include "support/subprocess.hpp"

namespace {

using Files = std::map<std::string, std::string>;
using kvtest::lines_of;

std::string readme_text() {
  std::ifstream in(std::string(KV_SOURCE_DIR) + "/README.md", std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The README as running prose: every run of blanks and line ends one blank,
// so a sentence wrapped over lines reads as one.
const std::string& readme_prose() {
  static const std::string prose = std::regex_replace(readme_text(), std::regex(R"(\s+)"), " ");
  return prose;
}

// The groups of the first match of `pattern` in `text`; none when it does
// not match.
std::vector<std::string> groups(const std::string& text, const std::string& pattern) {
  std::smatch m;
  std::vector<std::string> g;
  if (std::regex_search(text, m, std::regex(pattern)))
    for (size_t k = 1; k < m.size(); ++k) g.push_back(m[k].str());
  return g;
}

// The figures the README quotes in the words of `pattern` (one per group).
std::vector<std::string> quoted(const std::string& pattern) {
  const std::vector<std::string> g = groups(readme_prose(), pattern);
  EXPECT_FALSE(g.empty()) << "README.md no longer reads: " << pattern;
  return g;
}

// `text` with its first `from` replaced by `to` (the text must hold it).
std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

// The program run in a fresh directory holding `files`.
kvtest::ChildResult run(const Files& files) {
  kvtest::TempDir dir;
  for (const auto& [name, text] : files) dir.write(name, text);
  return kvtest::run_program({cagetest::program()}, dir.path());
}

// Whether standard output `out` holds `line` as a line of its own, after
// the blank every line of the run's messages begins with.
bool prints_line(const std::string& out, const std::string& line) {
  const std::vector<std::string> lines = lines_of(out);
  return std::find(lines.begin(), lines.end(), " " + line) != lines.end();
}

std::string number_text(double v, int decimals) {
  char b[32];
  std::snprintf(b, sizeof b, "%.*f", decimals, v);
  return b;
}

// The example cube at `r_expand`, its configure.dat's first lines given by
// `head` (general keys), its parameter file headed by `parm_head`.
Files example_at(const std::string& r_expand, const std::string& head = "", const std::string& parm_head = "") {
  Files files = cagetest::example_files();
  files["configure.dat"] =
      head + replaced(files.at("configure.dat"), "R_expand: 60.0\n", "R_expand: " + r_expand + "\n");
  files["parm_modelage.in"] = parm_head + files.at("parm_modelage.in");
  return files;
}

// The example cube with the design seq_automatic: 1 generates, linkers of
// `linkers` nucleotides, at `r_expand`.
Files generated_example_at(const std::string& r_expand, int linkers) {
  Files files = example_at(r_expand);
  std::string& c = files.at("configure.dat");
  c = replaced(c.substr(0, c.find("FACES_SEQUENCES:")), "len_linkers: 5\n",
               "len_linkers: " + std::to_string(linkers) + "\n") +
      "FACES_SEQUENCES:\nseq_automatic: 1\n";
  return files;
}

const std::string kSizeGroupKeys = "make_all_models: 1\nnumber_shapes: 3\ndispersion_radius: 10\nn_std: 2\n";

// The cage stops before the fit, naming a figure of its design; the README
// quotes each for the example cube. Every run is made just past the quoted
// bound (above a highest radius, below a lowest), so it stops there when
// the figure holds.
TEST(ReadmeFigures, TheBoundsTheCageStopsNameBeforeAnyFit) {
  const std::string reach = R"(R_expand: from ([0-9.]+) to ([0-9.]+) keeps every linker within reach)";
  const std::string pdb = R"(the largest R_expand: that fits this shape with len_linkers: 5 is ([0-9.]+))";
  const std::string strands = R"(the smallest R_expand: that gives every edge a double strand is ([0-9.]+))";
  const auto past_figure = [](const std::vector<std::string>& g, size_t k, double by) {
    return g.size() > k ? number_text(std::stod(g[k]) + by, 1) : std::string("0");
  };
  const std::vector<std::string> with_fit =
      quoted(R"(\(from ([0-9.]+) to ([0-9.]+) for the example cube with the automatic bounds;)");
  const std::vector<std::string> without_fit =
      quoted(R"(automatic bounds; from ([0-9.]+) to ([0-9.]+) without a fit\))");
  const std::vector<std::string> largest =
      quoted(R"(names the largest `R_expand:` that fits \(([0-9.]+) for the example cube\))");
  const std::vector<std::string> largest_grouped =
      quoted(R"(the largest that fits the example cube is then ([0-9.]+), not ([0-9.]+)\))");
  const std::vector<std::string> generated =
      quoted(R"(\(([0-9.]+) for the example cube with `len_linkers: 20`, ([0-9.]+) with 40\))");
  ASSERT_EQ(with_fit.size(), 2u);
  ASSERT_EQ(largest_grouped.size(), 2u);
  ASSERT_EQ(generated.size(), 2u);
  EXPECT_EQ(largest_grouped[1], largest.at(0)) << "the size groups' figure is set against the one of a cage";

  const struct {
    const char* what;
    Files files;
    std::string message;  // the pattern of the stop's figures
    std::vector<std::string> figures;
  } cases[] = {
      {"out of reach of the fit", example_at(past_figure(with_fit, 1, 10.0)), reach, with_fit},
      {"out of reach without a fit", example_at(past_figure(without_fit, 1, 3.0), "", "kind_Min: 1\n"), reach,
       without_fit},
      {"beyond a PDB file", example_at(past_figure(largest, 0, 100.0)), pdb, largest},
      {"beyond a PDB file in the smallest size group",
       example_at(past_figure(largest_grouped, 0, 100.0), kSizeGroupKeys),
       pdb,
       {largest_grouped.at(0)}},
      {"a generated design of 20-nucleotide linkers",
       generated_example_at(past_figure(generated, 0, -10.0), 20),
       strands,
       {generated[0]}},
      {"a generated design of 40-nucleotide linkers",
       generated_example_at(past_figure(generated, 1, -10.0), 40),
       strands,
       {generated[1]}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const kvtest::ChildResult r = run(c.files);
    EXPECT_EQ(r.status, 1) << r.out.substr(0, 2000);
    EXPECT_EQ(groups(r.out, c.message), c.figures) << r.out.substr(0, 2000);
  }
}

// make_all_models: 1 with the README's three keys builds the example cube at
// the radius of its smallest group and says so in the line the README
// quotes. The run is the one the cage-input tests keep under the same key.
TEST(ReadmeFigures, TheSizeGroupCageIsBuiltAtTheQuotedRadius) {
  const std::vector<std::string> keys = quoted(
      R"(With `number_shapes: (\d+)`, `dispersion_radius: (\d+)` and `n_std: (\d+)` the example cube is built at (\d+) )"
      R"(instead of 60)");
  ASSERT_EQ(keys.size(), 4u);
  EXPECT_EQ("make_all_models: 1\nnumber_shapes: " + keys[0] + "\ndispersion_radius: " + keys[1] +
                "\nn_std: " + keys[2] + "\n",
            kSizeGroupKeys);
  const std::vector<std::string> line = quoted(R"(its closing lines say so after the cage file's name: `([^`]+)`)");
  ASSERT_EQ(line.size(), 1u);
  EXPECT_NE(line[0].find("R_expand: " + keys[3] + ".000, "), std::string::npos) << line[0];

  Files files = cagetest::example_files();
  files["configure.dat"] = kSizeGroupKeys + files.at("configure.dat");
  const cagetest::Run& r = cagetest::kept_run("size-group", files);
  ASSERT_EQ(r.result.status, 0) << r.result.out.substr(0, 2000);
  const std::string& out = r.result.out;
  EXPECT_TRUE(prints_line(out, line[0])) << "no line ' " << line[0] << "' in the closing lines\n"
                                         << out.substr(out.size() > 2000 ? out.size() - 2000 : 0);
}

// The core-shell example with the core density the README gives stops as a
// body without contrast at q = 0; the two densities it gives just outside
// the bound run.
TEST(ReadmeFigures, TheZeroContrastExampleStopsItsNeighboursRun) {
  const std::vector<std::string> zero =
      quoted(R"(does the example with the core's `elec_dens: (-[0-9.]+)`, whose core cancels)");
  const std::vector<std::string> outside =
      quoted(R"(eight digits; (-[0-9.]+) and (-[0-9.]+), just outside the bound, run)");
  ASSERT_EQ(zero.size(), 1u);
  ASSERT_EQ(outside.size(), 2u);
  const Files example = cagetest::example_files("analytic-core-shell");
  const auto with_core = [&](const std::string& density) {
    Files files = example;
    files["configure.dat"] = replaced(files.at("configure.dat"), "elec_dens: 0.5\n", "elec_dens: " + density + "\n");
    return files;
  };
  const kvtest::ChildResult stopped = run(with_core(zero[0]));
  EXPECT_EQ(stopped.status, 1);
  // The densities as the example writes them: the core's, then the shell's 1.0.
  EXPECT_NE(stopped.out.find("elec_dens: " + zero[0] + ", 1.0 give body 118 no contrast at q = 0"), std::string::npos)
      << stopped.out;
  for (const std::string& density : outside) {
    const kvtest::ChildResult ran = run(with_core(density));
    EXPECT_EQ(ran.status, 0) << density << "\n" << ran.out;
  }
}

// The README's lines set apart as `    Notice: ...`, each the notice of a run
// with the model and settings it names: the bead example with the two beads
// the README gives in its sphere.dat, the bead example as shipped, and the
// cylinder of the paragraph before them.
TEST(ReadmeFigures, TheNoticeLinesAreTheRunsOwn) {
  std::string curve_notice, below_zero_notice, analytic_notice;
  for (const std::string& l : lines_of(readme_text())) {
    if (l.rfind("    Notice: the curve may be off by about ", 0) == 0) curve_notice = l.substr(4);
    if (std::regex_search(l, std::regex(R"(^    Notice: \d+ of the \d+ intensities)"))) below_zero_notice = l.substr(4);
    if (l.rfind("    Notice: the curve may be off by more than 1 % ", 0) == 0) analytic_notice = l.substr(4);
  }
  ASSERT_FALSE(curve_notice.empty()) << "README.md sets apart no notice of a bead run's curve";
  ASSERT_FALSE(below_zero_notice.empty()) << "README.md sets apart no notice of a bead run's values below 0";
  ASSERT_FALSE(analytic_notice.empty()) << "README.md sets apart no notice of an orientation average";

  const std::vector<std::string> pair =
      quoted(R"(The bead example with the two beads `([-0-9. ]+)` and `([-0-9. ]+)` in its sphere.dat prints)");
  ASSERT_EQ(pair.size(), 2u);
  Files beads = cagetest::example_files("beads");
  const kvtest::ChildResult shipped_run = run(beads);
  EXPECT_EQ(shipped_run.status, 0) << shipped_run.out;
  EXPECT_TRUE(prints_line(shipped_run.out, below_zero_notice)) << "no line ' " << below_zero_notice << "' in\n"
                                                               << shipped_run.out;
  beads["sphere.dat"] = pair[0] + "\n" + pair[1] + "\n";
  const kvtest::ChildResult pair_run = run(beads);
  EXPECT_EQ(pair_run.status, 0) << pair_run.out;
  EXPECT_TRUE(prints_line(pair_run.out, curve_notice)) << "no line ' " << curve_notice << "' in\n" << pair_run.out;

  const std::vector<std::string> cylinder =
      quoted(R"(a cylinder of radius ([0-9.]+) and length ([0-9.]+) A is off by)");
  const std::vector<std::string> q_max = groups(analytic_notice, R"(\(q_max: ([0-9.]+)\))");
  ASSERT_EQ(cylinder.size(), 2u);
  ASSERT_EQ(q_max.size(), 1u) << analytic_notice;
  std::string configure = "tip_modelage: 3\ncalcule_int: 1\nfile: cyl\n";
  for (const std::string& dimension : cylinder)
    configure += "Geometries:\nnumber: 120\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: " + dimension + "\n";
  configure += "Input_Intensity\nscale_factor: 1.0\nq_max: " + q_max[0] + "\npoints_profile: 100\nplane_angle: 0 0 0\n";
  const kvtest::ChildResult analytic_run = run({{"configure.dat", configure}});
  EXPECT_EQ(analytic_run.status, 0) << analytic_run.out;
  EXPECT_TRUE(prints_line(analytic_run.out, analytic_notice)) << "no line ' " << analytic_notice << "' in\n"
                                                              << analytic_run.out;
}

}  // namespace
