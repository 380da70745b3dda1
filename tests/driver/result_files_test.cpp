// The files a run leaves, from the outside: a file the run cannot write ends
// it with exit status 1 and the file named on standard output; no number in
// any file it writes is a field of asterisks; a value that would make the
// result meaningless stops the run before the work, naming its key.
#include <filesystem>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cageroad_support.hpp"
#include "driver_support.hpp"

namespace {

namespace fs = std::filesystem;
using drvtest::R70;

// Lines of configure.dat: the line as the example has it, and the line put
// in its place.
using tsettings = std::vector<std::pair<std::string, std::string>>;

// A scratch copy of examples/<name> with `settings` put into its
// configure.dat.
void copyexample(const std::string& name, const kvtest::TempDir& dir, const tsettings& settings = {}) {
  const auto files = cagetest::example_files(name);
  for (const auto& [file, text] : files) dir.write(file, text);
  std::string configure;
  size_t replaced = 0;
  for (const std::string& line : kvtest::lines_of(files.at("configure.dat"))) {
    std::string kept = line;
    for (const auto& [was, now] : settings)
      if (line == was) {
        kept = now;
        ++replaced;
      }
    configure += kept + "\n";
  }
  ASSERT_EQ(replaced, settings.size()) << "every setting names a line of examples/" << name;
  dir.write("configure.dat", configure);
}

// A name blank-padded to 50 characters, as the reports show file names.
std::string name50(const std::string& name) { return name + std::string(50 - name.size(), ' '); }

// The code-1 report of the general and the driver reporters, and of the cage
// reporter, which writes an empty line before and after its frame.
std::string code1(const std::string& shown) {
  return R70 + "\n \n *** ERROR: File, " + shown + ", with problems to be read.\n \n" + R70 + "\n";
}
std::string cagecode1(const std::string& shown) { return " \n" + code1(shown) + " \n"; }

// The open-failure line of a file in `width` characters, status 21 (a
// directory): the status is a free-format item, one blank and 11 columns.
std::string openfailure(const std::string& name, size_t width) {
  return " File, " + name + std::string(width - name.size(), ' ') + ", with problems:  " + std::string(10, ' ') +
         "21\n";
}

TEST(ResultFiles, ADirectoryInPlaceOfAResultFileStopsTheRun) {
  struct Case {
    const char* example;
    std::string file;    // made a directory before the run
    std::string report;  // the writer's own lines just before the stop
  };
  const Case cases[] = {
      {"default", "cube_atomistic.pdb", cagecode1(name50("cube_atomistic.pdb"))},
      {"default", "steric_clashes.out", code1("steric_clashes.out")},
      // The template the cage builder writes and reads back.
      {"default", "dna_db_0.pdb", " *** ERROR: File, " + name50("dna_db_0.pdb") + ", with problems to be read.\n"},
      {"beads", "Shape_sphere001.pdb", " File ," + name50("sphere") + " with problems for open -           21\n"},
      {"beads", "parameters_sphere.dat", openfailure("parameters_sphere.dat", 50)},
      {"beads", "I-sphere.dat", code1(name50("I-sphere.dat"))},
      {"beads", "H-sphere.dat", code1(name50("H-sphere.dat"))},
      {"beads", "I-Image2D-sphere0045_.dat", code1(name50("I-Image2D-sphere0045_.dat"))},
      {"beads", "I-Image2D-sphere0045_log.dat", code1(name50("I-Image2D-sphere0045_log.dat"))},
      {"beads", "plotIGNU.dat", openfailure("plotIGNU.dat", 30)},
      // The model block is the first of the report's writers here.
      {"analytic-core-shell", "parameters_cs118.dat", openfailure("parameters_cs118.dat", 50)},
      {"analytic-core-shell", "I-cs118.dat", code1(name50("I-cs118.dat"))},
      {"analytic-core-shell", "Gauss_expan-cs118.dat", code1(name50("Gauss_expan-cs118.dat"))},
      // The curve commands name the table they plot.
      {"analytic-core-shell", "plotIGNU.dat", code1("I-cs118.dat")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    kvtest::TempDir dir;
    copyexample(c.example, dir);
    fs::create_directory(dir.file(c.file));
    const auto r = kvtest::run_program({cagetest::program()}, dir.path());
    const std::string stop = "ERROR: File, " + c.file + ", not written: is a directory.";
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.ends_with(c.report + " " + stop + "\n"))
        << r.out.substr(r.out.size() - std::min<size_t>(600, r.out.size()));
    // gnuplot, when it is installed, may have written on standard error
    // before.
    EXPECT_TRUE(r.err.ends_with("STOP " + stop + "\n")) << r.err;
    EXPECT_TRUE(fs::is_directory(dir.file(c.file))) << "nothing takes the directory's place";
  }

  // The fit's parameter file is read before it is rewritten: in its place a
  // directory stops the run at the reading, naming it.
  kvtest::TempDir dir;
  copyexample("default", dir);
  fs::remove(dir.file("parm_modelage.in"));
  fs::create_directory(dir.file("parm_modelage.in"));
  const auto r = kvtest::run_program({cagetest::program()}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find(" *** ERROR: File, " + name50("parm_modelage.in") + ", with problems to be read.\n"),
            std::string::npos);
  EXPECT_FALSE(fs::exists(dir.file("cube_atomistic.pdb")));
}

// The lines of the text files in `dir` that hold an asterisk, other than the
// run report's rule of 67 asterisks. Binary files (a NUL byte: the histogram
// table, the pictures) hold no text fields.
std::vector<std::string> starredlines(const kvtest::TempDir& dir) {
  std::vector<std::string> found;
  const std::string rule = " " + std::string(67, '*');
  for (const auto& e : fs::directory_iterator(dir.path())) {
    const std::string text = dir.read(e.path().filename().string());
    if (text.find('\0') != std::string::npos) continue;
    for (const std::string& line : kvtest::lines_of(text))
      if (line.find('*') != std::string::npos && line != rule)
        found.push_back(e.path().filename().string() + ": " + line.substr(0, 120));
  }
  return found;
}

TEST(ResultFiles, NoNumberIsWrittenAsAsterisks) {
  struct Case {
    const char* label;
    const char* example;
    tsettings settings;
    std::string report;  // the file the wide value is written in
    std::string line;    // a line of it, the value in full
  };
  const Case cases[] = {
      // A count the user may choose: "; n points for profile:", a blank and
      // the count as I0 writes it.
      {"points_profile 100000", "analytic-core-shell", {{"points_profile: 100", "points_profile: 100000"}},
       "parameters_cs118.dat", " q(0): 0.00; q(max): 0.50; n points for profile: 100000"},
      // The scale factor as F0.6 writes 1e30, after a blank; the images'
      // logarithms then lie far above 0 and their grey levels take their own
      // range.
      {"analytic scale_factor 1e30", "analytic-core-shell", {{"scale_factor: 1.0", "scale_factor: 1e30"}},
       "parameters_cs118.dat",
       " Intensity curve: Background =        0.000000; Scale factor =  1000000000000000019884624838656.000000"},
      {"bead scale_factor 1e30", "beads", {{"scale_factor: 1", "scale_factor: 1e30"}}, "parameters_sphere.dat",
       " Intensity curve: Background =        0.000000; Scale factor =  1000000000000000019884624838656.000000"},
      // An outer radius of 1e6 A: the line of the intensity block's
      // dimensions, 30 as F12.5, then 1000000.00000 after a blank.
      {"analytic radius 1e6", "analytic-core-shell", {{"R_expand: 50.0", "R_expand: 1e6"}}, "parameters_cs118.dat",
       "    30.00000 1000000.00000 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    kvtest::TempDir dir;
    copyexample(c.example, dir, c.settings);
    const auto r = kvtest::run_program({cagetest::program()}, dir.path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(starredlines(dir), std::vector<std::string>{});
    const std::vector<std::string> lines = kvtest::lines_of(dir.read(c.report));
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << dir.read(c.report);
  }
}

TEST(ResultFiles, MeaninglessValuesStopBeforeTheWork) {
  const std::string four_beads = "-0.5 -0.5 -0.5 1\n0.5 0.5 -0.5 1\n0.5 -0.5 0.5 1\n-0.5 0.5 0.5 1\n";
  struct Case {
    const char* label;
    const char* example;
    tsettings settings;
    std::string name;      // the name of the code-4 report
    std::string stop;      // its stop text
    std::string no_file;   // a file of the work that is not written
  };
  const std::string below = " must be below 100 1/A (2 pi / q_max below 0.063 A lies inside an atom)";
  const Case cases[] = {
      {"analytic q_max 1e30", "analytic-core-shell", {{"q_max: 0.5", "q_max: 1e30"}}, "q_max: 1e+30" + below,
       drvtest::kBadVariableStop, "I-cs118.dat"},
      {"analytic q_max 100", "analytic-core-shell", {{"q_max: 0.5", "q_max: 100"}}, "q_max: 100" + below,
       drvtest::kBadVariableStop, "I-cs118.dat"},
      {"bead q_max 1e30", "beads", {{"q_max: 0.6", "q_max: 1e30"}}, "q_max: 1e+30" + below, drvtest::kBadVariableStop,
       "Shape_sphere001.pdb"},
      // No two beads of a Shape file lie further apart than the diagonal of
      // the PDB coordinates, sqrt(3) * 10999.998 = 19052.555 A.
      {"bead R_expand 1e7",
       "beads",
       {{"file_in: sphere.dat", "file_in: four.dat"},
        {"R_expand: 11", "R_expand: 1e7"},
        {"step_histogram: 0.05 0 0.05", "step_histogram: 50 0 50"}},
       "R_expand: 10000000.000 is beyond the largest distance of a bead model (19052.555 A, the diagonal of the "
       "coordinates of a PDB file)",
       drvtest::kBadVariableStop,
       "Shape_sphere001.pdb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    kvtest::TempDir dir;
    copyexample(c.example, dir, c.settings);
    dir.write("four.dat", four_beads);
    const auto r = kvtest::run_program({cagetest::program()}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.ends_with(R70 + "\n \n ******* ERROR: variable definition. *** Name: " + c.name + "\n \n"))
        << r.out;
    EXPECT_EQ(r.err, c.stop);
    EXPECT_FALSE(fs::exists(dir.file(c.no_file)));
    EXPECT_FALSE(fs::exists(dir.file("plotIGNU.dat")));
  }
  // Just below the bounds the runs go on. The four beads lie sqrt(2) A
  // apart at most: bins of 2 A keep their pairs out of the first bin (a
  // step beyond 2 sqrt(2) A would put every pair there and is refused).
  for (const auto& [example, settings] :
       {std::pair<const char*, tsettings>{"analytic-core-shell", {{"q_max: 0.5", "q_max: 99.99"}}},
        std::pair<const char*, tsettings>{"beads",
                                          {{"file_in: sphere.dat", "file_in: four.dat"},
                                           {"R_expand: 11", "R_expand: 19052"},
                                           {"step_histogram: 0.05 0 0.05", "step_histogram: 2 0 2"}}}}) {
    SCOPED_TRACE(settings.front().second);
    kvtest::TempDir dir;
    copyexample(example, dir, settings);
    dir.write("four.dat", four_beads);
    const auto r = kvtest::run_program({cagetest::program()}, dir.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(starredlines(dir), std::vector<std::string>{});
  }
}

}  // namespace
