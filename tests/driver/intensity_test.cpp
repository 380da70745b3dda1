// The "Input_Intensity" section: start values, echo lines, angle counts, save
// steps, the section's reach, thread count and the accessors.
#include <omp.h>

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "driver/readinfileintenstiy.hpp"
#include "driver/readinfileparametersatom.hpp"
#include "driver_support.hpp"

namespace {

using drvtest::InDir;
using drvtest::join;
using intensity::tintensity;

// Reads the intensity section of `text` into a fresh record.
std::unique_ptr<tintensity> section(const std::string& text, std::array<double, 3> disp = {1.0, 0.0, 0.0}) {
  InDir d;
  d.configure(text);
  auto t = std::make_unique<tintensity>();
  intensity::readinfileintenstiy(*t, disp, 1.5, 2.5, static_cast<int32_t>(kvtest::lines_of(text).size()));
  return t;
}

// Reading the section of `text` in a child process: how it ends.
kvtest::ChildResult readinchild(const std::string& text) {
  InDir d;
  d.configure(text);
  const int32_t n = static_cast<int32_t>(kvtest::lines_of(text).size());
  return kvtest::run_child([n] {
    tintensity t;
    intensity::readinfileintenstiy(t, {1.0, 0.0, 0.0}, 1.0, 1.0, n);
  });
}

// The standard output of reading the section of `text`.
std::string echo(const std::string& text) {
  const auto r = readinchild(text);
  EXPECT_EQ(r.status, 0);
  return r.out;
}

// A key line right after the header "Input_Intensity" stands on line 2,
// which its stops name (drvtest::lineat).
using drvtest::lineat;

// Reading the section of `text` stops the run with the code-4 report naming
// `name`, exit status 1.
void expectsectionstop(const std::string& text, const std::string& name) {
  const auto r = readinchild(text);
  EXPECT_EQ(r.out, drvtest::stopframe(name)) << text;
  EXPECT_EQ(r.err, drvtest::kBadVariableStop) << text;
  EXPECT_EQ(r.status, 1) << text;
}

const std::string kFour =
    "Input_Intensity\nim_angle: 0 180 10\nplane_angle: 0 90 15\nstep_histogram: 0.5 10 0.05\n"
    "range_save_data_degree: 30 45\n";

TEST(IntensitySection, EchoLines) {
  const std::vector<std::string> expected = {
      " im_angle_0:   0.0000000000000000      im_angle_end:   180.00000000000000      im_angle_step:   "
      "10.000000000000000     ",
      " plane_angle_0:   0.0000000000000000      plane_angle_end:   90.000000000000000      plane_angle_step:   "
      "15.000000000000000     ",
      " precision:  0.50000000000000000        0.0000000000000000        10.000000000000000        "
      "5.0000000000000003E-002",
      " " + std::string(19, ' ') + "3" + " " + std::string(19, ' ') + "3",
  };
  ASSERT_EQ(expected[0].size(), 119u);
  ASSERT_EQ(expected[1].size(), 128u);
  ASSERT_EQ(expected[2].size(), 115u);
  ASSERT_EQ(expected[3].size(), 42u);
  EXPECT_EQ(echo(kFour), join(expected));

  const auto t = section(kFour);
  EXPECT_EQ(t->n_alpha, 19);
  EXPECT_EQ(t->n_beta, 7);
  EXPECT_EQ(t->alpha_0, 0.0);
  EXPECT_EQ(t->alpha_end, 3.1415927410125732);
  EXPECT_EQ(t->alpha_step, 0.17453293005625406);
  EXPECT_EQ(t->beta_end, 1.5707963705062866);
  EXPECT_EQ(t->save_alpha, 3);
  EXPECT_EQ(t->save_beta, 3);
  EXPECT_EQ(t->step_histogram, 0.5);
  EXPECT_EQ(t->end_precision, 10.0);
  EXPECT_EQ(t->plus_precision, 0.05);
  EXPECT_EQ(t->start_precision, 0.0);
  EXPECT_EQ(t->axis, (std::array<double, 3>{0.0, 90.0, 15.0})) << "the last angle line's numbers";
}

TEST(IntensitySection, AngleCountsAndSaveSteps) {
  struct Case {
    const char* what;
    std::string lines;
    int32_t n_alpha;
    int32_t n_beta;
    int64_t save_alpha;
    int64_t save_beta;
  };
  const Case cases[] = {
      // A range its step divides gives exactly its angles, however the
      // radians round: 160 / 5 in single-precision radians lies just above
      // 32, 20 / 10 just above 2, and (0.9 - 0.3) / 0.2 in degrees is
      // 3.0000000000000004.
      {"160 degrees by 5", "im_angle: 10 170 5\n", 33, 0, 0, 0},
      {"20 degrees by 10", "plane_angle: 10 30 10\n", 1, 3, 0, 0},
      {"decimal degrees", "im_angle: 0.3 0.9 0.2\nplane_angle: 0 1 0.1\n", 4, 11, 0, 0},
      {"a billion degrees by 1", "im_angle: 0 1e9 1\n", 1000000001, 0, 0, 0},
      // A range of one angle needs no step; a step of 0 takes the floor.
      {"zero step takes the floor", "im_angle: 0 0 0\n", 1, 0, 0, 0},
      {"no step", "plane_angle: 30 30\n", 1, 1, 0, 0},
      {"save ranges of zero", "im_angle: 0 180 10\nplane_angle: 0 90 15\nrange_save_data_degree: 0 0\n", 19, 7, 1, 1},
      {"save ranges of the whole spans", "im_angle: 0 90 5\nplane_angle: 0 90 45\nrange_save_data_degree: 90 90\n",
       19, 3, 18, 2},
      // The save steps are settled once every line is read.
      {"the save line above the angle lines",
       "range_save_data_degree: 30 45\nim_angle: 0 180 10\nplane_angle: 0 90 15\n", 19, 7, 3, 3},
      {"the save line between them", "im_angle: 0 90 5\nrange_save_data_degree: 20 90\nplane_angle: 0 90 45\n", 19,
       3, 4, 2},
      {"no plane angle", "im_angle: 0 180 10\nrange_save_data_degree: 30 0\n", 19, 0, 3, 1},
      {"no angle line at all", "range_save_data_degree: 0 0\n", 1, 0, 1, 1},
      {"an angle line without numbers changes nothing", "im_angle:\n", 1, 0, 0, 0},
  };
  for (const Case& c : cases) {
    const auto t = section("Input_Intensity\n" + c.lines);
    EXPECT_EQ(t->n_alpha, c.n_alpha) << c.what;
    EXPECT_EQ(t->n_beta, c.n_beta) << c.what;
    EXPECT_EQ(t->save_alpha, c.save_alpha) << c.what;
    EXPECT_EQ(t->save_beta, c.save_beta) << c.what;
  }
  EXPECT_EQ(section("Input_Intensity\nim_angle: 0 0 0\n")->alpha_step, 9.999999974752427e-07);
  EXPECT_EQ(section("Input_Intensity\nim_angle:\n")->alpha_step, 1.0);

  EXPECT_EQ(echo("Input_Intensity\nim_angle: 0 0 0\n"),
            " im_angle_0:   0.0000000000000000      im_angle_end:   0.0000000000000000      im_angle_step:   "
            "5.7295777774024113E-005\n");
  EXPECT_EQ(echo("Input_Intensity\nrange_save_data_degree: 0 0\n"),
            " " + std::string(19, ' ') + "1 " + std::string(19, ' ') + "1\n");
  EXPECT_EQ(echo("Input_Intensity\nim_angle:\nstep_histogram:\nrange_save_data_degree:\n"), "");
  // Lines that held no readable number changed nothing and echoed nothing;
  // each stops the run now, naming its line, its key and what is written.
  // So does a range or an exponent by its sign alone, which read as one
  // number: "0-90" as 0, "90+1" as 900.
  const std::pair<const char*, const char*> refused[] = {
      {"im_angle: abc\n", "im_angle: abc is not a number"},
      {"step_histogram: x\n", "step_histogram: x is not a number"},
      {"range_save_data_degree: /\n", "range_save_data_degree: / is not a number"},
      {"range_save_data_degree: 0-90\n", "range_save_data_degree: 0-90 is not a number"},
      {"im_angle: 0 90+1 5\n", "im_angle: 90+1 is not a number"},
  };
  for (const auto& [line, name] : refused)
    expectsectionstop(std::string("Input_Intensity\n") + line, lineat(2) + name);
}

TEST(IntensitySection, AngleRangesThatGiveNoGridStop) {
  // Each ran before: without a step (or with 0) the step of 1e-6 rad, 4.7
  // million orientations for 90 degrees; a step that does not divide its
  // range one angle past the end; a backward range nothing at all.
  const std::pair<const char*, const char*> refused[] = {
      {"im_angle: 0 90\n", "im_angle: 0 90 has no step; the range from 0 to 90 degrees needs one above 0"},
      {"im_angle: 0 90 0\n", "im_angle: 0 90 0 has a step of 0; the range from 0 to 90 degrees needs one above 0"},
      {"plane_angle: 0, 90, 0.0\n",
       "plane_angle: 0, 90, 0.0 has a step of 0; the range from 0 to 90 degrees needs one above 0"},
      {"plane_angle: 0 90 -45\n", "plane_angle: 0 90 -45 has a step below 0"},
      {"plane_angle: 0 0 -1\n", "plane_angle: 0 0 -1 has a step below 0"},
      {"im_angle: 0 90 7\n",
       "im_angle: 0 90 7 has a step that does not divide the range from 0 to 90 degrees (12.857 steps)"},
      {"plane_angle: 10 30 15\n",
       "plane_angle: 10 30 15 has a step that does not divide the range from 10 to 30 degrees (1.333 steps)"},
      {"im_angle: 0 0.3 0.2\n",
       "im_angle: 0 0.3 0.2 has a step that does not divide the range from 0 to 0.3 degrees (1.500 steps)"},
      {"im_angle: 90 0 5\n", "im_angle: 90 0 5 runs backward: its end lies below its start"},
      {"plane_angle: 45\n", "plane_angle: 45 runs backward: its end lies below its start"},
      {"im_angle: 0 1e12 1\n", "im_angle: 0 1e12 1 makes 1000000000001 angles, more than the 2147483647 a count holds"},
  };
  for (const auto& [line, name] : refused)
    expectsectionstop(std::string("Input_Intensity\n") + line, lineat(2) + name);
}

TEST(IntensitySection, SaveRangesBelowZeroStopAndBeyondTheSpanAreTheSpan) {
  // A save range runs from 0 (every orientation) up; -90 saved every
  // orientation. Checked once the section is read, whatever the order of
  // its lines, and named by the save line's, the fourth.
  const std::string angles = "im_angle: 0 180 10\nplane_angle: 0 90 15\n";
  const std::pair<std::string, std::string> refused[] = {
      {angles + "range_save_data_degree: -90 -90\n",
       lineat(4) + "range_save_data_degree: -90 -90: the in-plane save range -90 lies below 0"},
      {angles + "range_save_data_degree: 30 -1e-9\n",
       lineat(4) + "range_save_data_degree: 30 -1e-9: the plane save range -1e-09 lies below 0"},
  };
  for (const auto& [text, name] : refused) {
    // After the echo lines of the angles.
    const auto r = readinchild("Input_Intensity\n" + text);
    EXPECT_TRUE(r.out.ends_with(drvtest::stopframe(name))) << text << "\n" << r.out;
    EXPECT_EQ(r.err, drvtest::kBadVariableStop) << text;
    EXPECT_EQ(r.status, 1) << text;
  }

  // A range beyond the span of its angles keeps the first and the last
  // angle's histogram, as the span does: it is the span (a single angle, or
  // no angle line, spans 0 and saves every orientation).
  const struct {
    std::string lines;
    int64_t save_alpha, save_beta;
  } beyond[] = {
      {"range_save_data_degree: 30 95\n" + angles, 3, 6},
      {"im_angle: 0 45 5\nplane_angle: 30 60 15\nrange_save_data_degree: 90 90\n", 9, 2},
      {"im_angle: 0 0 0\nplane_angle: 0 0 0\nrange_save_data_degree: 90 90\n", 1, 1},
      {"range_save_data_degree: 30 45\n", 1, 1},
  };
  for (const auto& c : beyond) {
    const auto t = section("Input_Intensity\n" + c.lines);
    EXPECT_EQ(t->save_alpha, c.save_alpha) << c.lines;
    EXPECT_EQ(t->save_beta, c.save_beta) << c.lines;
  }
  // After the echo line of the angles, the notice, then the save steps.
  EXPECT_TRUE(echo("Input_Intensity\nim_angle: 0 45 5\nrange_save_data_degree: 90 0\n")
                  .ends_with(join({" Notice: range_save_data_degree: 90 0: the in-plane save range 90 lies beyond 45, "
                                   "the span of im_angle:; it is taken as 45, which keeps the histograms of the first "
                                   "and the last angle.",
                                   " " + std::string(19, ' ') + "9 " + std::string(19, ' ') + "1"})));

  // A run that keeps no histogram (analytic, cage) reads the line unchecked.
  InDir d;
  d.configure("Input_Intensity\n" + angles + "range_save_data_degree: -90 500\n");
  const auto unchecked = kvtest::run_child([] {
    tintensity t;
    intensity::readinfileintenstiy(t, {1.0, 0.0, 0.0}, 1.0, 1.0, 4, false);
  });
  EXPECT_EQ(unchecked.status, 0) << unchecked.out;
  EXPECT_EQ(unchecked.out.find("Notice"), std::string::npos) << unchecked.out;
}

TEST(IntensitySection, ScalesAndBackgroundsBelowZeroStop) {
  // A negative scale turned the curve over and a negative background sank
  // it below 0, where the log plot draws nothing.
  const std::string both = " holds a background below 0: both the curve's and the image's are intensities";
  const std::pair<std::string, std::string> refused[] = {
      {"scale_factor: -1\n", "scale_factor: -1 lies below 0: it multiplies the intensity"},
      {"scale_factor: -1e-300\n", "scale_factor: -1e-300 lies below 0: it multiplies the intensity"},
      {"background: -1\n", "background: -1" + both},
      {"background: 0 -1e-6\n", "background: 0 -1e-6" + both},
      {"background: -0.5, 1,\n", "background: -0.5, 1," + both},
  };
  for (const auto& [line, name] : refused) expectsectionstop("Input_Intensity\n" + line, lineat(2) + name);
  const auto t = section("Input_Intensity\nscale_factor: 0\nbackground: 0 0\n");
  EXPECT_EQ(t->scale_factor, 0.0);
  EXPECT_EQ(t->background, 0.0);
  EXPECT_EQ(t->background_img, 0.0);
}

TEST(IntensitySection, RestOfLineReadsCountMissingNumbersAsZero) {
  const auto t = section("Input_Intensity\nstep_histogram: 0.5\nbackground: 3\n");
  EXPECT_EQ(t->step_histogram, 0.5);
  EXPECT_EQ(t->end_precision, 0.0);
  EXPECT_EQ(t->plus_precision, 0.0);
  EXPECT_EQ(t->background, 3.0);
  EXPECT_EQ(t->background_img, 0.0);

  const auto b = section("Input_Intensity\nbackground: 3 4\nbackground: 7\n");
  EXPECT_EQ(b->background, 7.0);
  EXPECT_EQ(b->background_img, 0.0) << "every background line starts from 0";
  // A line without numbers set both to 0; it asks for nothing and keeps them.
  const auto z = section("Input_Intensity\nbackground: 3 4\nbackground:\n");
  EXPECT_EQ(z->background, 3.0) << "a background line without numbers keeps both";
  EXPECT_EQ(z->background_img, 4.0);
  const auto c = section("Input_Intensity\nbackground: 3 4\nbackground: # none\n");
  EXPECT_EQ(c->background, 3.0) << "a background line of only a comment keeps both";
  EXPECT_EQ(c->background_img, 4.0);
  // A line of no readable number set both to 0 as well; now it stops.
  expectsectionstop("Input_Intensity\nbackground: 3 4\nbackground: abc\n",
                    lineat(3) + "background: abc is not a number");

  const auto v = section(
      "Input_Intensity\nscale_factor: 2.5\nq_0: 0.01\nq_max: 0.3\nfi: 1\npoints_profile: 300\nmax_subunits: 5000\n"
      "start_histogram: 4\n");
  EXPECT_EQ(v->scale_factor, 2.5);
  EXPECT_EQ(v->q_0, 0.01);
  EXPECT_EQ(v->q_max, 0.3);
  EXPECT_EQ(v->diagonal, 1);
  EXPECT_EQ(v->n_points_profile, 300);
  EXPECT_EQ(v->divisor, 5000.0);
  EXPECT_EQ(v->start_histogram, 4);
}

TEST(IntensitySection, MoreNumbersThanAKeyTakesStop) {
  // The numbers past a key's count were dropped: "im_angle: 0 90 5 10" ran
  // as 0 90 5. Every key of several numbers follows one rule.
  const std::pair<std::string, std::string> refused[] = {
      {"im_angle: 0 90 5 10", "im_angle: 0 90 5 10 gives 4 numbers, and im_angle: takes 3"},
      {"plane_angle: 0, 90, 45, 90,", "plane_angle: 0, 90, 45, 90, gives 4 numbers, and plane_angle: takes 3"},
      {"im_angle: 0 90 5 10 20 deg", "im_angle: 0 90 5 10 20 gives 5 numbers, and im_angle: takes 3"},
      {"step_histogram: 0.05 0 0.05 1e-3",
       "step_histogram: 0.05 0 0.05 1e-3 gives 4 numbers, and step_histogram: takes 3"},
      {"background: 0 1e-6 0", "background: 0 1e-6 0 gives 3 numbers, and background: takes 2"},
      {"range_save_data_degree: 90 90 45",
       "range_save_data_degree: 90 90 45 gives 3 numbers, and range_save_data_degree: takes 2"},
      // After the unit stands a note, which holds no number.
      {"im_angle: 0 90 5 degrees 10",
       "im_angle: 0 90 5 degrees 10 carries 5 on with degrees 10, a piece that opens as a number (a power of ten "
       "whose times sign was lost, a second number, or a unit the number is not read in), which the run would not "
       "read; write each number as one word in a plain or exponent form (60, 60.0, 6e1, 6.0d1)"},
      // The angles in radians would be read as degrees.
      // A word in place of the unit: the angles would be read as degrees
      // whatever it says.
      {"im_angle: 0 90 5 fine",
       "im_angle: 0 90 5 fine has fine after 5, a word where only the value's unit or a comment may stand: the value "
       "is read in degrees, and a note goes after its unit, \xC2\xB0, or behind a comment mark (# or !)"},
      {"im_angle: 0 1.5 0.1 rad",
       "im_angle: 0 1.5 0.1 rad has rad after 0.1, which measures an angle in another unit than the value is read "
       "in, degrees: 0 1.5 0.1 rad is 0 85.9437 5.72958 degrees; write the value in degrees"},
  };
  for (const auto& [line, name] : refused) expectsectionstop("Input_Intensity\n" + line + "\n", lineat(2) + name);
  // Words after the numbers that are none: a comma, the unit, a note, a comment.
  for (const std::string line : {"im_angle: 0 90 5,", "im_angle: 0, 90, 5, ,", "im_angle: 0 90 5 degrees, (was larger)",
                                 "im_angle: 0 90 5 # then 10", "im_angle: 0 90 5 \xC2\xB0 fine"}) {
    const auto t = section("Input_Intensity\n" + line + "\n");
    EXPECT_EQ(t->n_alpha, 19) << line;
  }
}

TEST(IntensitySection, StartValuesAndTheSectionsReach) {
  const auto t = section("Input_Intensity\n", {5.9, -2.7, 0.1});
  EXPECT_EQ(t->tip_debye, 5);
  EXPECT_EQ(t->alpha_step, 1.0);
  EXPECT_EQ(t->n_alpha, 1);
  EXPECT_EQ(t->n_beta, 0);
  EXPECT_EQ(t->n_shapes, 5);
  EXPECT_EQ(t->std_shapes, -2);
  EXPECT_EQ(t->std, 0.10000000149011612);
  EXPECT_EQ(t->radius_ball, 1.5);
  EXPECT_EQ(t->elect_normal, 2.5);

  // The section runs from its header to the next section header, however
  // many lines that holds.
  std::string text = "points_profile: 9\nInput_Intensity\n";
  for (int i = 0; i < 13; ++i) text += " filler\n";
  text += "q_max: 0.5\nfi: 1\nq_0: 3\n";  // lines 14, 15 and 16 of the section
  for (int i = 0; i < 20; ++i) text += "\n";
  text += "scale_factor: 2\nGeometries:\nbackground: 1 1\n";
  const auto reach = section(text);
  EXPECT_EQ(reach->n_points_profile, 0) << "before the header";
  EXPECT_EQ(reach->q_max, 0.5);
  EXPECT_EQ(reach->diagonal, 1);
  EXPECT_EQ(reach->q_0, 3.0) << "the 16th line is read";
  EXPECT_EQ(reach->scale_factor, 2.0) << "the line before the next header is read";
  EXPECT_EQ(reach->background, 0.0) << "the line after the next header is not";

  EXPECT_EQ(section("input_intensity\nq_max: 0.5\n")->q_max, 0.0);
  const std::string problems = "  Problems for read intesity parameters in file configure.dat ";
  ASSERT_EQ(problems.size(), 62u);
  EXPECT_EQ(echo("Input_Intensity:\nim_angle: 0 180 10\n"), problems + "\n");
  const auto headless = section("Input_Intensity:\nim_angle: 0 180 10\nq_max: 0.5\n");
  EXPECT_EQ(headless->tip_debye, 5);
  EXPECT_EQ(headless->alpha_step, 1.0);
  EXPECT_EQ(headless->n_alpha, 1);
  EXPECT_EQ(headless->q_max, 0.0);
}

TEST(IntensitySection, ReadOnlyWithCalculeInt) {
  InDir d;
  d.configure("dispersion_radius: 0.1\n" + drvtest::geometries() + "Input_Intensity\npoints_profile: 200\n");
  auto off = std::make_unique<cinterface::tmodelsimu>();
  cinterface::readinfileparametersatom(*off);
  EXPECT_EQ(off->o_intensity.tip_debye, 0);
  EXPECT_EQ(off->o_intensity.n_alpha, 0);
  EXPECT_EQ(off->o_intensity.n_points_profile, 0);
  EXPECT_EQ(off->o_intensity.std, 0.0);

  // A cage run computes no intensity: calcule_int: 1 is named in a notice
  // line, and the section is not read.
  d.configure("calcule_int: 1\ndispersion_radius: 0.1\nradius_subunit: 2\n" + drvtest::geometries() +
              "Input_Intensity\npoints_profile: 200\n");
  auto cage = std::make_unique<cinterface::tmodelsimu>();
  cinterface::readinfileparametersatom(*cage);
  EXPECT_EQ(cage->o_intensity.tip_debye, 0);
  EXPECT_EQ(cage->o_intensity.n_points_profile, 0);

  d.configure("tip_modelage: 3\ncalcule_int: 1\nnumber_shapes: 3\nn_std: 2\ndispersion_radius: 0.1\nradius_subunit: 2\n"
              "Geometries:\nnumber: 117\nelec_dens: 1.0\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 60.0\n"
              "Input_Intensity\npoints_profile: 200\n");
  auto on = std::make_unique<cinterface::tmodelsimu>();
  cinterface::readinfileparametersatom(*on);
  EXPECT_EQ(on->o_intensity.tip_debye, 5);
  EXPECT_EQ(on->o_intensity.n_points_profile, 200);
  EXPECT_EQ(on->o_intensity.std, 0.10000000149011612);
  EXPECT_EQ(on->o_intensity.radius_ball, 2.0);
  EXPECT_EQ(on->o_intensity.elect_normal, 1.0) << "the model's normalised density";
}

TEST(IntensitySection, ThreadCount) {
  struct Case {
    const char* value;
    int32_t expected;
  };
  const Case cases[] = {{"2", 2}, {"4", 4}, {"0", 4}, {"-1", 4}, {"9999", 4}};
  for (const Case& c : cases) {
    omp_set_num_threads(4);
    const auto t = section(std::string("Input_Intensity\nnum_processors: ") + c.value + "\n");
    EXPECT_EQ(t->num_processors, c.expected) << c.value;
    EXPECT_EQ(omp_get_max_threads(), c.expected) << c.value;
  }
  // Without a count (no value, or no line) the run time's own count is used,
  // and the record holds it for the report.
  for (const std::string text : {"Input_Intensity\nnum_processors:\n", "Input_Intensity\nq_max: 0.5\n"}) {
    omp_set_num_threads(3);
    const auto none = section(text);
    EXPECT_EQ(none->num_processors, 3) << text;
    EXPECT_EQ(omp_get_max_threads(), 3) << text;
  }
  omp_set_num_threads(4);
  // An unreadable count left the thread count unset; now it stops.
  expectsectionstop("Input_Intensity\nnum_processors: abc\n", lineat(2) + "num_processors: abc is not a whole number");
}

TEST(IntensityAccessors, SmallAccessors) {
  tintensity t;
  for (const int32_t mode : {0, 4, 5, 6, 7, 8, 9, -1}) {
    t.tip_debye = mode;
    EXPECT_TRUE(intensity::getflagimage(t)) << mode;
  }
  kit::MatrixR8 positions;
  positions.allocate(12, 4);
  intensity::getinfointensity(t, 0.01, 0.4, 250, 1.5, positions);
  EXPECT_EQ(t.q_0, 0.01);
  EXPECT_EQ(t.q_max, 0.4);
  EXPECT_EQ(t.n_points_profile, 250);
  EXPECT_EQ(t.radius_ball, 1.5);
  EXPECT_EQ(t.n_positions, 12);
  intensity::changeelectdenstiy(t, 3.25);
  EXPECT_EQ(t.elect_normal, 3.25);
  intensity::readintenstiyecran(t, {3.0, 1.0, 0.3}, 9.0, 9.0, 800.0);
  EXPECT_EQ(t.n_shapes, 3);
  EXPECT_EQ(t.std_shapes, 1);
  EXPECT_EQ(t.std, static_cast<double>(0.3f));
  EXPECT_EQ(t.divisor, 800.0);
  EXPECT_EQ(t.radius_ball, 1.5) << "the radius is not stored";
  EXPECT_EQ(t.elect_normal, 3.25) << "nor the density";
}

}  // namespace
