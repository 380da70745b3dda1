// The program from the outside, and the release of the run record's arrays
// at the end of a road that returns.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cageroad_support.hpp"
#include "driver/kaviteratom.hpp"
#include "driver/readinfileparametersatom.hpp"
#include "driver_support.hpp"

namespace {

using drvtest::join;

// The std::string wrapper comes first so that + joins text; two bare character literals could not
// be added this way.
const std::string kProgram = std::string(KV_BINARY_DIR) + "/KaviterAtom";

const std::string kComplete =
    "tip_modelage: 2\n"
    "file: blackbox\n"
    "calcule_int: 1\n"
    "radius_subunit: 1.0\n"
    "Geometries:\n"
    "number: 1\n"
    "elec_dens: 1.0\n"
    "len_linkers: 5\n"
    "kind_linker_model: 1\n"
    "R_expand: 60.0\n"
    "Input_Intensity\n"
    "q_max: 0.3\n"
    "points_profile: 200\n"
    "im_angle: 0 180 10\n"
    "plane_angle: 0 90 15\n"
    "step_histogram: 0.5 10 0.05\n"
    "range_save_data_degree: 30 45\n"
    "num_processors: 1\n"
    "FACES_SEQUENCES:\n"
    "seq_automatic: 0\n"
    "n_sequences: 1\n";

// Works in two halves: the configuration reader alone, called in a child process so that its
// output and exit status can be captured, then the real executable on the same text with another
// run mode.
TEST(Program, CompleteConfigurationRunsWithOnlyItsEchoLines) {
  // Run mode 2 builds a cage: it names the intensity it does not compute,
  // and goes on without reading the section (it echoed the section's angle,
  // histogram and save lines).
  const std::string unused = " is not used in run mode 2, which builds a DNA cage; the run goes on without it.";
  // The notices are compared as one exact text, so they must come in the order of their lines in
  // the file, 3 before 11, with nothing printed between or after them.
  const std::string notices = join({" Notice: configure.dat line 3: calcule_int: 1" + unused,
                                    " Notice: configure.dat line 11: Input_Intensity" + unused});
  kvtest::TempDir dir;
  dir.write("configure.dat", kComplete);
  // Run mode 2 goes on to the cage road: the configuration is read alone.
  const auto r = kvtest::run_child(
      [] {
        auto shelf = std::make_unique<cinterface::tmodelsimu>();
        cinterface::readinfileparametersatom(*shelf);
      },
      "", dir.path());
  EXPECT_EQ(r.out, notices);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(dir.read("configure.dat"), kComplete) << "the configuration is left as it was";

  // The whole program, on run mode 6 (no road: its code-4 stop before any
  // section is read, naming the line of tip_modelage:, the first).
  std::string six = kComplete;
  // Both strings are 15 characters long and the key opens kComplete, so replacing from position 0
  // changes just the digit and every later line keeps its number.
  six.replace(0, std::string("tip_modelage: 2").size(), "tip_modelage: 6");
  kvtest::TempDir whole;
  whole.write("configure.dat", six);
  const auto plain = kvtest::run_program({kProgram}, whole.path());
  EXPECT_EQ(plain.out, join({drvtest::R70, " ",
                              " ******* ERROR: variable definition. *** Name: configure.dat line 1: tip_modelage: 6 is "
                              "no run mode: 2 (or -1, 0, 1) builds a DNA cage, 3 the intensity of an analytic body, 4 "
                              "that of a bead model",
                              " "}));
  EXPECT_EQ(plain.err, drvtest::kBadVariableStop);
  EXPECT_EQ(plain.status, 1);
}

// Each case gets a fresh directory with the same configuration, then output, error text, exit
// status, the file's content and the number of files are checked. Standard output is the same line
// every time; what varies is the error text and the status.
TEST(Program, AnyArgumentStopsItBeforeConfigureIsRead) {
  // A configuration the run would rewrite (a cage) and one it would refuse:
  // with an argument neither is read, and nothing in the directory changes.
  const std::string line =
      " KaviterAtom takes no arguments: it runs on configure.dat in the working directory, as README.md "
      "describes.\n";
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err;
  };
  // Only a lone --help ends with status 0 and an empty error stream; adding a second argument to
  // it makes it a stop like the others. substr(1) drops the leading blank of the message, so "
  // KaviterAtom takes..." becomes "STOP KaviterAtom takes...", with its line end kept.
  const Case cases[] = {
      {{"--help"}, 0, ""},
      {{"-h"}, 1, "STOP " + line.substr(1)},
      {{"--help", "x"}, 1, "STOP " + line.substr(1)},
      {{"configure.dat"}, 1, "STOP " + line.substr(1)},
  };
  for (const Case& c : cases) {
    kvtest::TempDir dir;
    dir.write("configure.dat", kComplete);
    // The program's path goes first and the case's arguments follow. Every case needs at least one
    // argument, because front() labels the failures below.
    std::vector<std::string> argv{kProgram};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const auto r = kvtest::run_program(argv, dir.path());
    EXPECT_EQ(r.out, line) << c.args.front();
    EXPECT_EQ(r.err, c.err) << c.args.front();
    EXPECT_EQ(r.status, c.status) << c.args.front();
    EXPECT_EQ(dir.read("configure.dat"), kComplete);
    size_t files = 0;
    // Entries are counted without descending into subdirectories; a single output file left behind
    // would make the count 2.
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 1u) << "nothing but configure.dat, after " << c.args.front();
  }
}

TEST(Program, ExampleJobRuns) {
  const cagetest::Run& run = cagetest::kept_run("example", cagetest::example_files());
  // A run that succeeds also writes a STOP line to standard error, so the exit status, not an
  // empty error stream, tells success from failure.
  EXPECT_EQ(run.result.err, "STOP -------------------------------------\n");
  EXPECT_EQ(run.result.status, 0);
}

// Arrays are allocated at several depths of the record, released by one call, then queried one by
// one. The sizes are small because only the allocated state is checked. An array newly added to
// the release belongs in both lists here.
TEST(RunRecord, EndOfRunReleasesEveryListedArray) {
  auto s = std::make_unique<cinterface::tmodelsimu>();
  s->table_positions.allocate(3, 4);
  s->shape_total_balls.allocate(1, 3);
  s->x.allocate(2);
  s->y.allocate(2);
  s->o_model.sizes_r_expand.allocate(35, 2);
  s->o_model.shapes.expansion_gauss.allocate(1, 2);
  s->o_model.shapes.o_polyhedra.res_model.n_atoms_in_ares.allocate(2);
  s->o_model.shapes.o_polyhedra.res_model.cm.allocate(2, 3);
  s->o_model.model_atom.n_atoms_in_bres.allocate(2);
  s->o_model.model_atom.res_aid.allocate(2);
  s->o_model.model_atom.versor.allocate(2, 3);
  // A reference, not a copy: the checks after the release must look at the record's own arrays.
  auto& t = s->o_intensity;
  t.hist_bins.allocate(5);
  t.q.allocate(5);
  t.intensity2d.allocate(2, 2);
  t.step_histogram2d.allocate(2);
  t.intensity3d.allocate(2, 2, 2);
  t.theorical.dimensions.allocate(1);
  t.theorical.dens_elect.allocate(1);
  s->params.allocate(2);
  // This array lives inside an element of params, so params has to be allocated first. After the
  // release there is no element left to reach it through, which is why only params itself is
  // checked below.
  s->params(2).gaussian.allocate(3, 2);
  s->cache_params.allocate(1);

  cinterface::releasemodelsimu(*s);
  EXPECT_FALSE(s->table_positions.allocated());
  EXPECT_FALSE(s->shape_total_balls.allocated());
  EXPECT_FALSE(s->x.allocated());
  EXPECT_FALSE(s->y.allocated());
  EXPECT_FALSE(s->o_model.sizes_r_expand.allocated());
  EXPECT_FALSE(s->o_model.shapes.expansion_gauss.allocated());
  EXPECT_FALSE(s->o_model.shapes.o_polyhedra.res_model.n_atoms_in_ares.allocated());
  EXPECT_FALSE(s->o_model.shapes.o_polyhedra.res_model.cm.allocated());
  EXPECT_FALSE(s->o_model.model_atom.n_atoms_in_bres.allocated());
  EXPECT_FALSE(s->o_model.model_atom.res_aid.allocated());
  EXPECT_FALSE(s->o_model.model_atom.versor.allocated());
  EXPECT_FALSE(t.hist_bins.allocated());
  EXPECT_FALSE(t.q.allocated());
  EXPECT_FALSE(t.intensity2d.allocated());
  EXPECT_FALSE(t.step_histogram2d.allocated());
  EXPECT_FALSE(t.intensity3d.allocated());
  EXPECT_FALSE(t.theorical.dimensions.allocated());
  EXPECT_FALSE(t.theorical.dens_elect.allocated());
  EXPECT_FALSE(s->params.allocated());
  EXPECT_FALSE(s->store_params.allocated());
  EXPECT_FALSE(s->cache_params.allocated());
}

}  // namespace
