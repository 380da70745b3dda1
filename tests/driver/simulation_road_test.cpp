// The modelling road after its model step: the checks of the intensity
// settings, the timed simulation, its console lines and the run report; the
// stop of run mode 5, which computes nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cageroad_support.hpp"
#include "driver/kaviteratom.hpp"
#include "driver/makemodelsimu.hpp"
#include "driver/readinfileparametersatom.hpp"
#include "driver_support.hpp"
#include "intensity/histogram.hpp"
#include "intensity/tintensity.hpp"

namespace {

using drvtest::InDir;
using drvtest::join;

const std::string kProgram = std::string(KV_BINARY_DIR) + "/KaviterAtom";

// A clock that reads `first`, then `second`.
void clockreads(int64_t first, int64_t second) {
  auto calls = std::make_shared<int>(0);
  cinterface::simulationclock() = [=] { return (*calls)++ == 0 ? first : second; };
}

TEST(SimulationTime, DaysHoursMinutesSecondsAndMilliseconds) {
  EXPECT_EQ(cinterface::simulationtime(3723456),
            "Simulation time:  0 days;   1 hours;   2 minutes;   3 seconds; 456 milliseconds.");
  EXPECT_EQ(cinterface::simulationtime(999LL * 86400000LL + 1),
            "Simulation time:999 days;   0 hours;   0 minutes;   0 seconds;   1 milliseconds.");
  // A thousand days and more are written in full, never as asterisks.
  EXPECT_EQ(cinterface::simulationtime(1000LL * 86400000LL + 1),
            "Simulation time: 1000 days;   0 hours;   0 minutes;   0 seconds;   1 milliseconds.");
}

// The model step of a bead reader: two beads 10 apart, one size group of
// two beads, density 1.
void twobeads(cinterface::tmodelsimu& s) {
  s.table_positions.allocate(2, 4);
  s.table_positions(2, 3) = 10.0;
  s.table_positions(1, 4) = s.table_positions(2, 4) = 1.0;
  s.shape_total_balls.allocate(1, 3);
  s.shape_total_balls(1, 1) = 2.0;
  s.shape_total_balls(1, 2) = 1.0;
  s.shape_total_balls(1, 3) = 2.0;
  s.max_distance = 20.0;
  intensity::changeelectdenstiy(s.o_intensity, 1.0);
}

// The dense-distribution step of run mode 5: one row of zeros, the bead
// density as the group's count.
void densedistribution(cinterface::tmodelsimu& s) {
  s.table_positions.allocate(1, 4);
  s.shape_total_balls.allocate(1, 3);
  s.shape_total_balls(1, 2) = 1.0;
  s.shape_total_balls(1, 3) = 0.001;
  s.max_distance = 11.0;
  intensity::changeelectdenstiy(s.o_intensity, 1.0);
}

std::string configuration(int mode) {
  // Run mode 4 names its ready model; the steps below stand in for reading it.
  return "tip_modelage: " + std::to_string(mode) + "\nfile: pair\n" + drvtest::geometries() +
         "Input_Model\nfile_in: pair.pdb\n";
}

const std::string kTime = "Simulation time:  0 days;   1 hours;   2 minutes;   3 seconds; 456 milliseconds.";

// Without calcule_int: 1 a bead run computes no intensity: it writes no
// table, report or image, and the files of the run before stay as they are.
TEST(SimulationRoad, RunModeFourWithoutIntensitySection) {
  InDir d;
  d.configure(configuration(4));
  d.dir().write("parameters_pair.dat", "an older report\n");
  d.dir().write("I-pair.dat", "an older table\n");
  const auto r = kvtest::run_child([] {
    cinterface::modelstep() = twobeads;
    clockreads(1000, 1000 + 3723456);
    cinterface::kaviteratom();
  });
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "") << "no simulation and no time line";
  EXPECT_EQ(d.dir().read("I-pair.dat"), "an older table\n");
  EXPECT_EQ(d.dir().read("parameters_pair.dat"), "an older report\n");
  EXPECT_FALSE(std::filesystem::exists(d.dir().file("H-pair.dat")));
}

// The road of run mode 5 after its model step. A run stops on that run mode
// while reading configure.dat (ReadHistogramRun below), so the record is read
// as run mode 4, which reads the same sections and the name of a ready model
// besides, and then given run mode 5.
TEST(SimulationRoad, RunModeFiveListsTheDenseGroup) {
  InDir d;
  d.configure(configuration(4));
  // The report starts afresh: nothing of the older one stays.
  d.dir().write("parameters_pair.dat", "an older report\n");
  const auto r = kvtest::run_child([] {
    cinterface::modelstep() = densedistribution;
    auto shelf = std::make_unique<cinterface::tmodelsimu>();
    cinterface::readinfileparametersatom(*shelf);
    shelf->tip_modelage = 5;
    cinterface::makemodelsimu(*shelf);
  });
  EXPECT_EQ(r.status, 0) << r.err;
  const auto lines = kvtest::lines_of(d.dir().read("parameters_pair.dat"));
  ASSERT_EQ(lines.size(), 29u);
  EXPECT_EQ(lines[0], " ");
  EXPECT_EQ(lines[4], " ---- INTENSITY PARAMETERS ---------------------------");
  EXPECT_EQ(lines[15], " The model had:           0. Subunits. ");
  EXPECT_FALSE(std::filesystem::exists(d.dir().file("H-pair.dat")));
}

TEST(SimulationRoad, TimeLineGoesIntoAnEmptyReportAsItsFirstLine) {
  InDir d;
  d.dir().write("parameters_pair.dat", "");
  cinterface::writesimulationtime("parameters_pair.dat", kTime);
  EXPECT_EQ(d.dir().read("parameters_pair.dat"), " " + kTime + "\n \n \n \n");
}

TEST(SimulationRoad, UnopenableReportStopsTheRunAtItsFirstBlock) {
  InDir d;
  std::filesystem::create_directory(d.dir().file("parameters_pair.dat"));
  const auto r = kvtest::run_child([] {
    clockreads(0, 0);
    cinterface::tmodelsimu s;
    s.file_pattern_out = "pair" + std::string(46, ' ');
    s.tip_modelage = 6;
    cinterface::runsimulation(s);
  });
  // The open-failure line (status 21, a directory), then the stop.
  const std::string stop = "ERROR: File, parameters_pair.dat, not written: is a directory.";
  EXPECT_TRUE(r.out.ends_with(" File, parameters_pair.dat" + std::string(31, ' ') + ", with problems:" +
                              std::string(12, ' ') + "21\n " + stop + "\n"))
      << r.out;
  EXPECT_EQ(r.err, "STOP " + stop + "\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out.find("Simulation time"), std::string::npos) << "the run ends before the time line";
}

// ---- The checks of the intensity settings, from the outside -------------------------------

// The stop of run mode 5, named by the line of tip_modelage:, the first.
const std::string kReadHistogramStop =
    "configure.dat line 1: tip_modelage: run mode 5 computes no intensity from a read histogram; the run stops";

using drvtest::lineat;

const std::vector<std::string> kBeads = {
    "tip_modelage: 4", "calcule_int: 1", "file: sphere", "Geometries:", "number: 1", "kind_linker_model: 1",
    "len_linkers: 5", "R_expand: 11", "elec_dens: 1.0", "Input_Model", "file_in: sphere.dat", "rotate: 0 0 0",
    "Input_Intensity", "q_max: 0.6", "points_profile: 60", "scale_factor: 1", "background: 0 1e-6", "fi: 1",
    "step_histogram: 0.05 0 0.05", "max_subunits: 5000", "im_angle: 0 0 0", "plane_angle: 0 90 45",
    "range_save_data_degree: 0 0", "num_processors: 0"};

// kBeads with the line of `key` replaced by `line` (left out when it is
// empty), or `line` put first when no line gives the key.
std::string spoilt(const std::string& key, const std::string& line, const std::string& mode = "4") {
  std::string text;
  bool replaced = false;
  for (const auto& l : kBeads) {
    std::string out = l;
    if (l.rfind("tip_modelage:", 0) == 0) out = "tip_modelage: " + mode;
    if (l.rfind(key, 0) == 0) {
      out = line;
      replaced = true;
    }
    if (!out.empty()) text += out + "\n";
  }
  if (!replaced) text = line + "\n" + text;
  return text;
}

// Without its line the key is missing: the message names no line.
const std::string kNoScale =
    "scale_factor: 0 leaves every curve at its background: it multiplies the intensity, 1 for the intensity as "
    "computed (the key is missing, or 0)";

TEST(IntensityChecks, EachBadSettingStopsBeforeTheModel) {
  // Each stop names the line of the value it refuses, the line of kBeads
  // that the case replaces (tip_poly: and radius_subunit: go in first).
  struct {
    std::string key, line, name, mode = "4";
  } const cases[] = {
      {"step_histogram:", "step_histogram: 0 0 0.05",
       lineat(19) + "step_histogram: 0 0 0.05: the bin width 0 is not above 0 (the key is missing, or at or below 0)"},
      {"step_histogram:", "step_histogram: 0.05 1 0",
       lineat(19) + "step_histogram: 0.05 1 0: a fine zone to 1 A needs a fine width above 0"},
      {"step_histogram:", "step_histogram: 0.05 0 0.1",
       lineat(19) + "step_histogram: 0.05 0 0.1: the fine width 0.1 exceeds the bin width 0.05"},
      {"step_histogram:", "step_histogram: 0.05 0.02 0.01",
       lineat(19) + "step_histogram: 0.05 0.02 0.01: the fine zone ends at 0.02 A, within the first bin"},
      {"step_histogram:", "step_histogram: 1 10 0.3",
       lineat(19) + "step_histogram: 1 10 0.3: the fine zone to 10 A holds 10 / 0.3 = 33.3333333333 fine steps of 0.3 "
       "A: it must hold a whole number of them, so that its last fine bin lies at its end"},
      // 3.001 steps: more than the decimals written explain (0.1 is 0.1).
      {"step_histogram:", "step_histogram: 0.1 0.3001 0.1",
       lineat(19) + "step_histogram: 0.1 0.3001 0.1: the fine zone to 0.3001 A holds 0.3001 / 0.1 = 3.0010000000 fine "
       "steps of 0.1 A: it must hold a whole number of them, so that its last fine bin lies at its end"},
      // 3.000001 steps by the decimals written, but past a part in 100000.
      {"step_histogram:", "step_histogram: 0.1 0.3 0.09999",
       lineat(19) + "step_histogram: 0.1 0.3 0.09999: the fine zone to 0.3 A holds 0.3 / 0.09999 = 3.0003000300 fine "
       "steps of 0.09999 A: it must hold a whole number of them, so that its last fine bin lies at its end"},
      {"plane_angle:", "", "plane_angle: is missing: a bead run needs at least one plane angle (plane_angle: 0 0 0)"},
      {"plane_angle:", "plane_angle: 90 0 45",
       lineat(22) + "plane_angle: 90 0 45 runs backward: its end lies below its start"},
      // Labels 0000, 0001 and 0001 (0.5 degrees rounds up): two planes
      // would share their image files.
      {"plane_angle:", "plane_angle: 0 1 0.5",
       lineat(22) + "plane_angle: the planes at 0.50 and 1.00 degrees share the image file label 0001: the labels are "
       "whole degrees"},
      {"plane_angle:", "plane_angle: -1 1 1",
       lineat(22) + "plane_angle: the plane at -1.00 degrees has no image file label: the labels are the whole degrees "
       "0 to 9999"},
      {"im_angle:", "im_angle: 10 0 5",
       lineat(21) + "im_angle: 10 0 5 runs backward: its end lies below its start"},
      {"points_profile:", "points_profile: 0",
       lineat(15) +
           "points_profile: 0 is no count of q points: a curve takes at least 1 (the key is missing, or below 1)"},
      {"points_profile:", "points_profile: 1073741824",
       lineat(15) + "points_profile: 1073741824 is more than the 1073741823 q points a detector image holds (2 x "
       "points_profile pixels a side)"},
      {"q_max:", "q_max: 0",
       lineat(14) + "q_max: 0 is not above 0: it is the largest q of the grid (the key is missing, or at or below 0)"},
      {"background:", "background: 0 0",
       lineat(17) + "background: 0 0: the image background 0 is not above 0, and the images are drawn on a log scale"},
      {"tip_poly:", "tip_poly: 4",
       lineat(1) + "tip_poly: 4 is no kind of size weight: 1 (the square of the volume), 2 (the volume) or 3 (none)"},
      {"radius_subunit:", "radius_subunit: 0",
       lineat(1) + "radius_subunit: 0 is not above 0: it is the radius of a bead"},
      // A scale of 0, left out or written, left a curve of the background
      // alone, zeros here.
      {"scale_factor:", "", kNoScale},
      {"scale_factor:", "scale_factor: 0",
       lineat(16) + kNoScale},
      // Run mode 5 stops on the run mode itself, before any check of the
      // settings.
      {"R_expand:", "R_expand: -11", kReadHistogramStop, "5"},
  };
  for (const auto& c : cases) {
    kvtest::TempDir dir;
    dir.write("configure.dat", spoilt(c.key, c.line, c.mode));
    const auto r = kvtest::run_program({kProgram}, dir.path());
    EXPECT_EQ(r.status, 1) << c.line;
    EXPECT_NE(r.out.find(drvtest::R70 + "\n \n ******* ERROR: variable definition. *** Name: " + c.name + "\n \n"),
              std::string::npos)
        << c.line << "\n"
        << r.out;
    EXPECT_EQ(r.err, drvtest::kBadVariableStop) << c.line;
    EXPECT_EQ(r.out.find("END Modeling"), std::string::npos) << c.line;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      const std::string name = e.path().filename().string();
      EXPECT_EQ(name, "configure.dat") << c.line;
    }
  }
}

// Run mode 5 takes its distance histogram from "H-<base>.dat", and no step
// turns a read histogram into intensities. The run stops as soon as the run
// mode is read, with or without the intensity section and whatever the
// histogram file holds, and leaves every file of the directory as it was.
TEST(ReadHistogramRun, StopsAtOnceAndLeavesTheDirectoryAsItWas) {
  // A well-formed text histogram of the bead example's grid at R_expand 30:
  // the largest distance 2.03 x 30 = 60.9 A in bins of 0.05 A gives 1218
  // lines, each a bin and the 19 in-plane angles of im_angle 0 90 5.
  std::string histogram;
  for (int bin = 1; bin <= 1218; ++bin) {
    histogram += std::to_string(0.05 * bin);
    for (int angle = 0; angle < 19; ++angle) histogram += " 1.5";
    histogram += "\n";
  }
  const struct {
    const char* label;
    std::string calcule_int;
    bool with_histogram;
  } cases[] = {
      {"with the intensity section", "calcule_int: 1", true},
      {"without the intensity section", "calcule_int: 0", true},
      {"without the histogram file", "calcule_int: 1", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    kvtest::TempDir dir;
    std::string configure;
    for (const std::string& line : kvtest::lines_of(cagetest::example_files("beads").at("configure.dat"))) {
      std::string kept = line;
      if (line == "tip_modelage: 4") kept = "tip_modelage: 5";
      if (line == "calcule_int: 1") kept = c.calcule_int;
      if (line == "R_expand: 11") kept = "R_expand: 30";
      configure += kept + "\n";
    }
    dir.write("configure.dat", configure);
    if (c.with_histogram) dir.write("H-sphere.dat", histogram);
    // What an earlier run left: nothing may be rewritten or removed.
    dir.write("I-sphere.dat", "an earlier table\n");
    dir.write("parameters_sphere.dat", "an earlier report\n");
    const auto before = cagetest::files_in(dir.path());
    const auto r = kvtest::run_program({kProgram}, dir.path());
    EXPECT_EQ(r.status, 1);
    // The code-4 frame of the driver: the rule, an empty line, the message
    // naming the key, an empty line; then the stop.
    EXPECT_EQ(r.out, join({drvtest::R70, " ", " ******* ERROR: variable definition. *** Name: " + kReadHistogramStop,
                           " "}));
    EXPECT_EQ(r.err, drvtest::kBadVariableStop);
    // Exactly the files held before, each unchanged.
    cagetest::expect_files_as_they_were(dir.path(), before);
  }
}

TEST(IntensityChecks, UsableSettingsPass) {
  // No fine zone (e <= 0), a chunk size below 1 and no save range are used
  // as they are.
  for (const auto& [key, line] : std::vector<std::pair<std::string, std::string>>{
           {"step_histogram:", "step_histogram: 0.05 -1 0"},
           // Whole numbers of fine steps that binary division puts just
           // below (0.3 / 0.05 = 5.999...), and a zone ending between
           // regular bins.
           {"step_histogram:", "step_histogram: 0.1 0.3 0.05"},
           {"step_histogram:", "step_histogram: 0.2 0.6 0.1"},
           {"step_histogram:", "step_histogram: 0.5 1.2 0.1"},
           {"max_subunits:", "max_subunits: 0"},
           {"range_save_data_degree:", ""}}) {
    InDir d;
    d.configure(spoilt(key, line));
    const auto r = kvtest::run_child([] {
      cinterface::modelstep() = [](cinterface::tmodelsimu&) { kit::stop_normal("model step reached"); };
      cinterface::kaviteratom();
    });
    EXPECT_EQ(r.status, 0) << line << r.out;
    EXPECT_EQ(r.err, "STOP model step reached\n") << line;
  }
}

// A zone that misses a whole number of fine steps only by the decimals
// its numbers are written to is taken as that number: 1/27 and 1/810 to the
// digits a line holds give 29.99992 steps, taken as 30, the zone ending on
// the last of them (30 x 0.00123457); 7/300 to ten decimals gives 9 steps.
// A notice line says so, with the ratio in full.
TEST(IntensityChecks, AZoneWholeButForItsDecimalsIsTakenWhole) {
  const struct {
    std::string line, notice;
    double end, steps;
  } cases[] = {
      {"step_histogram: 0.00123457 0.037037 0.00123457",
       " Notice: step_histogram: 0.00123457 0.037037 0.00123457: the fine zone to 0.037037 A is taken as 30 fine "
       "steps of 0.00123457 A, ending at 0.0370371 A (0.037037 / 0.00123457 = 29.9999190001, a whole number but "
       "for the decimals its numbers are written to)\n",
       0.0370371, 30.0},
      {"step_histogram: 0.0233333333 0.21 0.0233333333",
       " Notice: step_histogram: 0.0233333333 0.21 0.0233333333: the fine zone to 0.21 A is taken as 9 fine steps "
       "of 0.0233333333 A, ending at 0.2099999997 A (0.21 / 0.0233333333 = 9.0000000129, a whole number but for "
       "the decimals its numbers are written to)\n",
       0.2099999997, 9.0},
  };
  for (const auto& c : cases) {
    InDir d;
    d.configure(spoilt("step_histogram:", c.line));
    const double end = c.end, steps = c.steps;
    const auto r = kvtest::run_child([end, steps] {
      cinterface::modelstep() = [end, steps](cinterface::tmodelsimu& s) {
        const intensity::tintensity& t = s.o_intensity;
        const bool taken = t.end_precision == end && intensity::wholefinebins(0.0, t.end_precision,
                                                                              t.plus_precision) == steps;
        kit::stop_normal(taken ? "zone taken whole" : "zone not taken");
      };
      cinterface::kaviteratom();
    });
    EXPECT_EQ(r.status, 0) << c.line << r.out;
    EXPECT_EQ(r.err, "STOP zone taken whole\n") << c.line;
    EXPECT_NE(r.out.find(c.notice), std::string::npos) << r.out;
  }
  // A zone that is whole as read gets no notice.
  InDir d;
  d.configure(spoilt("step_histogram:", "step_histogram: 0.1 0.3 0.05"));
  const auto r = kvtest::run_child([] {
    cinterface::modelstep() = [](cinterface::tmodelsimu&) { kit::stop_normal("model step reached"); };
    cinterface::kaviteratom();
  });
  EXPECT_EQ(r.out.find("is taken as"), std::string::npos) << r.out;
}

}  // namespace
