// The general keys of "configure.dat": line rules, defaults, road flags, the
// polydispersity triples and the checks that stop the run.
#include <cstdlib>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "driver/kaviteratom.hpp"
#include "driver/readinfileparametersatom.hpp"
#include "driver_support.hpp"

namespace {

using cinterface::tmodelsimu;
using drvtest::InDir;

struct Got {
  int32_t tip_modelage;
  int32_t std_shapes;
  int32_t n_shapes;
  bool make_intensity;
  std::string file;
  double radius;
};

Got general(const std::string& text) {
  InDir d;
  d.configure(text);
  auto shelf = std::make_unique<tmodelsimu>();
  cinterface::readgeneralkeys(*shelf);
  return {shelf->tip_modelage, shelf->std_shapes, shelf->n_shapes,      shelf->make_intensity,
          shelf->file_pattern_out, shelf->radius_physical};
}

using drvtest::lineat;

// The general keys of `text` stop the run with the code-4 report naming
// `name`, exit status 1.
void expectgeneralstop(const std::string& text, const std::string& name) {
  const auto r = drvtest::generalrun(text);
  EXPECT_EQ(r.out, drvtest::stopframe(name)) << text;
  EXPECT_EQ(r.err, drvtest::kBadVariableStop) << text;
  EXPECT_EQ(r.status, 1) << text;
}

TEST(GeneralKeys, LineRules) {
  const std::string zeros90(90, '0');
  struct Case {
    const char* what;
    std::string text;
    int32_t std_shapes;
    int32_t tip_modelage;
  };
  const Case cases[] = {
      {"one blank reads the value", "n_std: 37\n", 37, 2},
      {"a tab reads as the blank", "n_std:\t37\n", 37, 2},
      {"a tab after the value parts it from a comment", "n_std: 37\tgroups\n", 37, 2},
      {"a key written twice alike", "n_std: 4\nn_std: 4\n", 4, 2},
      {"a key written twice, the same number spelled otherwise", "n_std: 4\nn_std: +4\n", 4, 2},
      {"a key line with nothing after the key asks for nothing", "n_std: 4\nn_std:\n", 4, 2},
      {"a value ending in column 99 is read whole", "n_std: " + zeros90 + "37\n", 37, 2},
      {"general keys count inside sections",
       "Input_Intensity\nq_max: 0.3\ntip_modelage: 3\nGeometries:\nn_std: 2\n", 2, 3},
      {"lines of no key and blank lines are skipped", "hello 1\n# tip_modelage: 3\n\n   \nmake_fit: 9\ntip_modelage: 4\n",
       0, 4},
  };
  for (const Case& c : cases) {
    const Got g = general(c.text);
    EXPECT_EQ(g.std_shapes, c.std_shapes) << c.what;
    EXPECT_EQ(g.tip_modelage, c.tip_modelage) << c.what;
  }
  // A line shaped like a key that no reader knows left the key's default
  // and stood for nothing; now it stops the run, naming the nearest key.
  const std::string nokey = " is not a key of configure.dat";
  const std::pair<std::string, std::string> refused[] = {
      {"tip_modelage:3\n",
       "configure.dat line 1: tip_modelage:3" + nokey + " (a blank or a tab follows a key); the nearest key is tip_modelage:"},
      {"n_std: 2\nTip_modelage: 3\n", "configure.dat line 2: Tip_modelage:" + nokey + "; the nearest key is tip_modelage:"},
      {" tip_modelage: 3\n",
       "configure.dat line 1:  tip_modelage:" + nokey + " (a key starts in column 1); the nearest key is tip_modelage:"},
      {"tip_modelage : 3\n", "configure.dat line 1: tip_modelage :" + nokey + "; the nearest key is tip_modelage:"},
      {"dispersion_radius: 5\nnstd: 2\n", "configure.dat line 2: nstd:" + nokey + "; the nearest key is n_std:"},
      // A key without its colon was free text: the run went on in run mode 2.
      {"tip_modelage 3\n", "configure.dat line 1: tip_modelage is tip_modelage: written without its colon, which a key "
                           "line needs"},
      // The later line stood, and the earlier was passed over in silence.
      {"n_std: 4\nn_std: 6\n", "configure.dat line 2: n_std: 6 gives n_std: a second value, after n_std: 4 on line 1; "
                                "the run would take one and pass over the other"},
  };
  for (const auto& [text, name] : refused) expectgeneralstop(text, name);
}

TEST(GeneralKeys, ValuesTheLineRulesWouldChangeStop) {
  // Read through the value window these gave another value, or none and
  // the default; now each stops naming the line, the key and what is
  // written.
  const std::string zeros90(90, '0');
  const std::pair<std::string, std::string> cases[] = {
      // Two blanks: the window held " 3", the value 3.
      {"n_std:  37\n", lineat(1) + "n_std:  37 leaves more than one blank between key and value"},
      // Three blanks: the window held only blanks, the default 0.
      {"n_std:   37\n", lineat(1) + "n_std:   37 leaves more than one blank between key and value"},
      // An integer key read nothing of 3.0: the default run mode 2.
      {"tip_modelage: 3.0\n", lineat(1) + "tip_modelage: 3.0 is not a whole number"},
      // An unreadable line among others was passed over, and the last
      // readable value stood; the first stops the run.
      {"n_std: 4\nn_std: abc\nn_std: 6\nn_std: x\n", lineat(2) + "n_std: abc is not a whole number"},
      // Running to column 100 the window gave the first character, 5, also
      // when the line went on past column 100.
      {"n_std: 5" + zeros90 + "37\n", lineat(1) + "n_std: 5" + zeros90 + "37 runs to column 100, the last column read"},
      {"n_std: 5" + zeros90 + "37999\n",
       lineat(1) + "n_std: 5" + zeros90 + "37 runs to column 100, the last column read"},
  };
  for (const auto& [text, name] : cases) expectgeneralstop(text, name);
}

TEST(GeneralKeys, NumberShapesIsMadeOdd) {
  const std::pair<const char*, int32_t> cases[] = {{"4", 5}, {"0", 1}, {"7", 7}, {"8", 9}};
  for (const auto& [value, expected] : cases)
    EXPECT_EQ(general(std::string("number_shapes: ") + value + "\n").n_shapes, expected) << value;
  // The default of one size group stood for a value it could not read.
  expectgeneralstop("number_shapes: abc\n", lineat(1) + "number_shapes: abc is not a whole number");
}

TEST(GeneralKeys, SizeDispersionValuesThatMeanNothingStop) {
  // Each ran before: -2 size groups as -1, a negative width or count of
  // standard deviations as if 0 (a single size), a weight kind outside 1 to
  // 3 with no weight at all. The message gives the value as written and the
  // rule.
  const std::string kinds = " is no kind of size weight: 1 (the square of the volume), 2 (the volume) or 3 (none)";
  const std::pair<std::string, std::string> refused[] = {
      {"number_shapes: -2\n", lineat(1) + "number_shapes: -2 lies below 0: it counts size groups"},
      {"number_shapes: -1\n", lineat(1) + "number_shapes: -1 lies below 0: it counts size groups"},
      {"n_std: -1\n", lineat(1) + "n_std: -1 lies below 0: it counts the standard deviations the size groups span"},
      {"dispersion_radius: -0.5\n",
       lineat(1) + "dispersion_radius: -0.5 lies below 0: it is the width of the size dispersion (0 for one size)"},
      {"dispersion_radius: -1e-300\n",
       lineat(1) + "dispersion_radius: -1e-300 lies below 0: it is the width of the size dispersion (0 for one size)"},
      {"tip_poly: 0\n", lineat(1) + "tip_poly: 0" + kinds},
      {"tip_poly: 4\n", lineat(1) + "tip_poly: 4" + kinds},
      {"tip_poly: -1\n", lineat(1) + "tip_poly: -1" + kinds},
      {"tip_poly: 1\ntip_poly: +7\n", lineat(2) + "tip_poly: +7" + kinds},
  };
  for (const auto& [text, name] : refused) expectgeneralstop(text, name);
  // The edges of each range are taken.
  for (const std::string text : {"n_std: 0\ndispersion_radius: 0\n", "tip_poly: 1\n", "tip_poly: 3\n"})
    EXPECT_EQ(drvtest::generalrun(text).status, 0) << text;
  InDir d;
  d.configure("tip_poly: 2\nn_std: 3\ndispersion_radius: 0.0\n");
  auto shelf = std::make_unique<tmodelsimu>();
  cinterface::readgeneralkeys(*shelf);
  EXPECT_EQ(shelf->tip_polydispersion, 2);
  EXPECT_EQ(shelf->std_shapes, 3);
  EXPECT_EQ(shelf->std, 0.0);
}

TEST(GeneralKeys, CalculeIntIsASwitch) {
  const std::pair<const char*, bool> cases[] = {{"calcule_int: 1\n", true},
                                                {"calcule_int: 1.0\n", true},
                                                {"calcule_int: 1e0\n", true},
                                                {"calcule_int: 0.0\n", false},
                                                {"calcule_int:\n", false}};
  for (const auto& [text, expected] : cases) EXPECT_EQ(general(text).make_intensity, expected) << text;
  // Any other value left the switch as it was (off, or on from an earlier
  // line); now it stops the run.
  const std::pair<std::string, std::string> refused[] = {
      {"calcule_int: 2\n", lineat(1) + "calcule_int: 2 is neither 0 nor 1"},
      {"calcule_int: 1\ncalcule_int: 0.5\n", lineat(2) + "calcule_int: 0.5 is neither 0 nor 1"},
      {"calcule_int: 1\ncalcule_int: x\n", lineat(2) + "calcule_int: x is not a number"},
      {"calcule_int: 1\ncalcule_int: 1+0\n", lineat(2) + "calcule_int: 1+0 is not a number"},
      {"make_all_models: -1\n", lineat(1) + "make_all_models: -1 is neither 0 nor 1"},
      {"calcule_int: 1\ncalcule_int: 0\n",
       "configure.dat line 2: calcule_int: 0 gives calcule_int: a second value, after calcule_int: 1 on line 1; the "
       "run would take one and pass over the other"},
  };
  for (const auto& [text, name] : refused) expectgeneralstop(text, name);
}

TEST(GeneralKeys, FileTakesItsNameAsWritten) {
  // 50 characters, all a name holds; every character class a base name
  // takes; a comment (# or !) after the name's closing blank is no part of
  // it.
  const std::string name50 = "abcdefghij" + std::string(40, 'x');
  const std::pair<std::string, std::string> cases[] = {
      {"file: cage_1\n", "cage_1"},
      {"file: " + name50 + "\n", name50},
      {"file: Cage-2.v1_x+y\n", "Cage-2.v1_x+y"},
      {"file: AZaz09._+-\n", "AZaz09._+-"},
      {"file: sphere  # the second run\n", "sphere"},
      {"file: sphere\t!the second run\n", "sphere"},
      {"file: cs118.v2-x #\n", "cs118.v2-x"},
      {"file:\n", "outputfile"},
      {"file:      \n", "outputfile"},
  };
  for (const auto& [text, base] : cases)
    EXPECT_EQ(general(text).file, base + std::string(50 - base.size(), ' ')) << text;
}

TEST(GeneralKeys, FileRefusesANameItCouldOnlyTakeChanged) {
  // Each stops while the general keys are read: the code-4 report naming
  // the line (the first), "file:" and the rule, exit status 1.
  // The name as the line holds it, within its 100 columns.
  const auto toolong = [](const std::string& written) {
    return lineat(1) + "file: " + written + " takes a name of at most 50 characters, one blank after the key";
  };
  const auto badcharacter = [](const std::string& name) {
    return lineat(1) + "file: " + name + " holds a character other than letters, digits, . _ + and -";
  };
  const auto blank = [](const std::string& written, const std::string& first) {
    return lineat(1) + "file: " + written + " has a blank after " + first +
           "; a name is taken exactly as written and holds no blank (a comment after it opens with # or !)";
  };
  const std::pair<std::string, std::string> cases[] = {
      {"file: abcdefghij" + std::string(41, 'x') + "\n", toolong("abcdefghij" + std::string(41, 'x'))},
      // 120 letters run past the line's 100 columns: the value window would
      // give their first letter.
      {"file: " + std::string(120, 'a') + "\n", toolong(std::string(94, 'a'))},
      // Two blanks: the value window would give the name's first letter.
      {"file:  sphere\n", toolong(" sphere")},
      {"file: nodir/sphere\n", badcharacter("nodir/sphere")},
      {"file: a,b\n", badcharacter("a,b")},
      {"file: a;b\n", badcharacter("a;b")},
      {"file: 'a$b'\n", badcharacter("'a$b'")},
      {"file: \"x y\"\n", blank("\"x y\"", "\"x")},
      // A blank inside the name named the files after its first word.
      {"file: my body\n", blank("my body", "my")},
      {"file: sphere the second run\n", blank("sphere the", "sphere")},
      {"file: my\tbody\n", blank("my body", "my")},
      {"file: a*\n", badcharacter("a*")},
      {"file: a\\b\n", badcharacter("a\\b")},
      {"file: a:b\n", badcharacter("a:b")},
      {"file: caf\xc3\xa9\n", badcharacter("caf\xc3\xa9")},
  };
  for (const auto& [text, message] : cases) expectgeneralstop(text + drvtest::geometries(), message);
}

TEST(GeneralKeys, CrlfLineEndsReadLikeLf) {
  const std::string lf =
      "tip_modelage: 4\nn_std: 37\nnumber_shapes: 4\nradius_subunit: 2.5\nfile: crlf_case\ncalcule_int: 1";
  std::string crlf;
  for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  crlf += "\r\n";
  for (const std::string& text : {lf, crlf}) {
    const Got g = general(text);
    EXPECT_EQ(g.tip_modelage, 4);
    EXPECT_EQ(g.std_shapes, 37);
    EXPECT_EQ(g.n_shapes, 5);
    EXPECT_EQ(g.radius, 2.5);
    EXPECT_TRUE(g.make_intensity) << "a last line without a line end counts";
    EXPECT_EQ(g.file, "crlf_case" + std::string(41, ' '));
  }
}

TEST(GeneralKeys, EmptyFileGivesTheDefaults) {
  InDir d;
  d.configure("");
  auto shelf = std::make_unique<tmodelsimu>();
  const cinterface::tgeneralkeys g = cinterface::readgeneralkeys(*shelf);
  EXPECT_EQ(g.n_lines, 0);
  EXPECT_EQ(shelf->tip_modelage, 2);
  EXPECT_EQ(shelf->radius_physical, 1.0);
  EXPECT_EQ(shelf->n_shapes, 1);
  EXPECT_EQ(shelf->std_shapes, 0);
  EXPECT_EQ(shelf->std, 0.0);
  EXPECT_EQ(shelf->tip_polydispersion, 1);
  EXPECT_FALSE(shelf->make_intensity);
  EXPECT_EQ(shelf->file_pattern_out, "outputfile" + std::string(40, ' '));
  EXPECT_TRUE(shelf->make_deterministic);
  EXPECT_FALSE(shelf->make_mc);
  EXPECT_FALSE(shelf->make_theorical);
  EXPECT_EQ(g.modelage_disp, (std::array<double, 3>{1.0, 0.0, 0.0}));
  EXPECT_EQ(g.intensity_disp, (std::array<double, 3>{1.0, 0.0, 0.0}));
}

TEST(GeneralKeys, PolydispersityTriples) {
  const std::string keys = "number_shapes: 4\nn_std: 2\ndispersion_radius: 0.1\n";
  struct Case {
    std::string text;
    std::array<double, 3> model;
  };
  const Case cases[] = {
      {"make_all_models: 1\ntip_modelage: 1\n" + keys, {5.0, 2.0, 0.1}},
      {"make_all_models: 1\ntip_modelage: 2\n" + keys, {5.0, 2.0, 0.1}},
      {"make_all_models: 0\ntip_modelage: 1\n" + keys, {1.0, 0.0, 0.0}},
      {"make_all_models: 0\ntip_modelage: 4\n" + keys, {1.0, 0.0, 0.0}},
      {"tip_modelage: 3\n" + keys, {1.0, 0.0, 0.0}},
  };
  for (const Case& c : cases) {
    InDir d;
    d.configure(c.text);
    auto shelf = std::make_unique<tmodelsimu>();
    const cinterface::tgeneralkeys g = cinterface::readgeneralkeys(*shelf);
    EXPECT_EQ(g.modelage_disp, c.model) << c.text;
    EXPECT_EQ(g.intensity_disp, (std::array<double, 3>{5.0, 2.0, 0.1})) << c.text;
  }
}

TEST(GeneralKeys, TriplesReachTheSectionReaders) {
  InDir d;
  d.configure("make_all_models: 1\ntip_modelage: 1\nnumber_shapes: 4\nn_std: 2\ndispersion_radius: 0.1\n"
              "calcule_int: 1\n" +
              drvtest::geometries() + "Input_Intensity\n");
  auto shelf = std::make_unique<tmodelsimu>();
  cinterface::readinfileparametersatom(*shelf);
  EXPECT_EQ(shelf->o_model.n_shapes_poly, 5);
  EXPECT_EQ(shelf->o_model.std_shapes, 2);
  EXPECT_EQ(shelf->o_model.std, 0.1);
  EXPECT_EQ(shelf->o_model.shapes.next->expansion_gauss.rows(), 5);
  // A cage run computes no intensity: it does not read the section.
  EXPECT_EQ(shelf->o_intensity.n_shapes, 0);

  // The size average of an analytic body's intensity.
  InDir e;
  e.configure("tip_modelage: 3\nnumber_shapes: 4\nn_std: 2\ndispersion_radius: 0.1\ncalcule_int: 1\n"
              "Geometries:\nnumber: 117\nelec_dens: 1.0\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 60.0\n"
              "Input_Intensity\n");
  auto off = std::make_unique<tmodelsimu>();
  cinterface::readinfileparametersatom(*off);
  EXPECT_EQ(off->o_model.n_shapes_poly, 1);
  EXPECT_EQ(off->o_model.std_shapes, 0);
  EXPECT_EQ(off->o_model.std, 0.0);
  EXPECT_EQ(off->o_intensity.n_shapes, 5);
  EXPECT_EQ(off->o_intensity.std_shapes, 2);
  EXPECT_EQ(off->o_intensity.std, 0.10000000149011612);
}

TEST(GeneralKeys, PolydispersityWithTheAnalyticOrBeadRoadStops) {
  // make_all_models: builds size groups of a cage only; the stop says so
  // and names the run mode, led by the line of make_all_models:.
  for (const std::string mode : {"3", "4"}) {
    InDir d;
    d.configure("make_all_models: 1\ntip_modelage: " + mode + "\n" + drvtest::geometries());
    const auto r = kvtest::run_child([] {
      auto shelf = std::make_unique<tmodelsimu>();
      cinterface::readinfileparametersatom(*shelf);
    });
    EXPECT_EQ(r.out, drvtest::join({drvtest::R70, " ",
                                    " ******* ERROR: variable definition. *** Name: configure.dat line 1: "
                                    "polidispersity definition: "
                                    "make_all_models: 1 makes the size groups of a DNA cage (run mode 2, or -1, 0, "
                                    "1) only, and this run is in run mode " +
                                        mode +
                                        "; number_shapes:, dispersion_radius: and n_std: average an analytic "
                                        "body's intensity without it",
                                    " "}))
        << mode;
    EXPECT_EQ(r.err, drvtest::kBadVariableStop);
    EXPECT_EQ(r.status, 1);
  }
}

TEST(RoadChoice, OnlyRunModeThreeTakesTheAnalyticRoad) {
  struct Case {
    int32_t mode;
    bool analytic;
    bool mc, deterministic, theorical;
  };
  const Case cases[] = {{-1, false, false, false, false}, {0, false, false, false, false},
                        {1, false, true, false, false},   {2, false, false, true, false},
                        {3, true, false, false, true},    {4, false, true, false, false}};
  cinterface::troads saved = cinterface::roads();
  for (const Case& c : cases) {
    InDir d;
    // Run mode 4 names its ready model; the other run modes read no such line.
    // Run mode 3 reads an analytic body, a sphere here.
    std::string section = drvtest::geometries();
    if (c.mode == 3) section.replace(section.find("number: 4"), 9, "number: 117");
    d.configure("tip_modelage: " + std::to_string(c.mode) + "\n" + section + "Input_Model\nfile_in: model.pdb\n");
    int modelling = 0, analytic = 0, seen_mode = -100;
    cinterface::roads().makemodelsimu = [&](tmodelsimu& s) { ++modelling; seen_mode = s.tip_modelage; };
    cinterface::roads().makemodelsimuanalitic = [&](tmodelsimu& s) { ++analytic; seen_mode = s.tip_modelage; };
    auto shelf = std::make_unique<tmodelsimu>();
    cinterface::readinfileparametersatom(*shelf);
    cinterface::manage_program(*shelf);
    EXPECT_EQ(analytic, c.analytic ? 1 : 0) << "mode " << c.mode;
    EXPECT_EQ(modelling, c.analytic ? 0 : 1) << "mode " << c.mode;
    EXPECT_EQ(seen_mode, c.mode);
    EXPECT_EQ(shelf->make_mc, c.mc) << "mode " << c.mode;
    EXPECT_EQ(shelf->make_deterministic, c.deterministic) << "mode " << c.mode;
    EXPECT_EQ(shelf->make_theorical, c.theorical) << "mode " << c.mode;
  }
  cinterface::roads() = saved;

  // Run mode 5 has the flags of the modelling road, but the reading stops it
  // before either road is taken (its message: ReadHistogramRun).
  InDir d;
  d.configure("tip_modelage: 5\n" + drvtest::geometries());
  auto shelf = std::make_unique<tmodelsimu>();
  cinterface::readgeneralkeys(*shelf);
  EXPECT_TRUE(shelf->make_mc);
  EXPECT_FALSE(shelf->make_deterministic);
  EXPECT_FALSE(shelf->make_theorical);
  const auto r = kvtest::run_child([] {
    cinterface::roads().makemodelsimu = [](tmodelsimu&) { std::exit(0); };
    cinterface::roads().makemodelsimuanalitic = [](tmodelsimu&) { std::exit(0); };
    auto s = std::make_unique<tmodelsimu>();
    cinterface::readinfileparametersatom(*s);
    cinterface::manage_program(*s);
  });
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, drvtest::kBadVariableStop);
}

TEST(RoadChoice, RunModesWithoutARoadStopWhileReading) {
  // Above 5 no model is built and nothing computed; below -1 no run mode is
  // defined, and -2 or -100 ran a cage. Each stops before a section is read:
  // the linker model of the section below would ask its question.
  const std::string roads =
      " is no run mode: 2 (or -1, 0, 1) builds a DNA cage, 3 the intensity of an analytic body, 4 that of a bead "
      "model";
  for (const int32_t mode : {6, 99, -2, -100, 2147483647}) {
    InDir d;
    std::string section = drvtest::geometries();
    section.replace(section.find("kind_linker_model: 1"), 20, "kind_linker_model: 9");
    d.configure("tip_modelage: " + std::to_string(mode) + "\n" + section);
    const auto r = kvtest::run_child([] {
      auto s = std::make_unique<tmodelsimu>();
      cinterface::readinfileparametersatom(*s);
      std::exit(0);
    });
    EXPECT_EQ(r.status, 1) << mode;
    EXPECT_EQ(r.out, drvtest::stopframe(lineat(1) + "tip_modelage: " + std::to_string(mode) + roads)) << mode;
    EXPECT_EQ(r.err, drvtest::kBadVariableStop) << mode;
  }
}

}  // namespace
