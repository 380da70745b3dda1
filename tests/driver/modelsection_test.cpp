// The "Geometries:" section: keys, defaults, header rules, missing keys, the
// linker-model question, the call site of the cage-size scan and the stop of
// section keys on lines that no section read takes.
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/readinfilemodelageatom.hpp"
#include "driver/readinfileparametersatom.hpp"
#include "driver_support.hpp"
#include "model/model.hpp"

namespace {

using cinterface::tmodelsimu;
using drvtest::InDir;
using drvtest::join;
using drvtest::readall;
using drvtest::R70;

// The stop of a section key on line `line` that no section read takes:
// outside the lines read after the "Geometries:" headers (`lines`, "3 to 7"
// or "4 to 8, 11 to 15").
std::string notread(int line, const std::string& key, const std::string& lines) {
  return drvtest::stopframe("configure.dat line " + std::to_string(line) + ": " + key +
                            " stands outside the lines read after Geometries: (" + lines + ")");
}

// What follows the name of a required key missing from the section whose
// header is the first line.
const std::string kMissing =
    " is missing from the Geometries: section of line 1, and has no default";

using drvtest::lineat;

// Reading "configure.dat" holding `text` stops with the code-4 report naming
// `name`, exit status 1.
void expectreadstop(const std::string& text, const std::string& name) {
  InDir d;
  d.configure(text);
  const auto r = kvtest::run_child([] {
    auto shelf = std::make_unique<tmodelsimu>();
    cinterface::readinfileparametersatom(*shelf);
  });
  EXPECT_EQ(r.out, drvtest::stopframe(name)) << text;
  EXPECT_EQ(r.err, drvtest::kBadVariableStop) << text;
  EXPECT_EQ(r.status, 1) << text;
}

const cmodelage2::tshape& only_shape(const tmodelsimu& s) {
  const cmodelage2::tshape* e = s.o_model.shapes.next;
  EXPECT_NE(e, nullptr);
  EXPECT_EQ(e->next, e) << "one shape in the ring";
  return *e;
}

TEST(ModelSection, KeysFillTheShapeAndTheModel) {
  const auto s = readall(
      "file: cage\nGeometries:\nnumber: 4\nelec_dens: 2.5\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 40\n");
  const cmodelage2::tshape& e = only_shape(*s);
  EXPECT_EQ(e.num_shape, 4);
  EXPECT_EQ(e.elect_density, 2.5);
  EXPECT_EQ(e.n_linkers, 5);
  EXPECT_EQ(e.expansion_factor, 40.0);
  EXPECT_EQ(e.sew, 3) << "linker model 1 is model code 7";
  EXPECT_FALSE(e.make_interior);
  EXPECT_FALSE(e.make_exterior);
  EXPECT_EQ(e.iindex, 1);
  EXPECT_EQ(e.iindex_shapes_compose, 1);
  EXPECT_EQ(e.expansion_gauss.rows(), 1);
  EXPECT_EQ(e.occupation, 0.949999988079071);
  const cmodelage2::tmodel& m = s->o_model;
  EXPECT_EQ(m.elect_normal, 2.5);
  EXPECT_EQ(s->elect_normal, 2.5);
  EXPECT_EQ(m.min_dist_steric, 0.0f);
  EXPECT_EQ(m.number_dimensions, 1);
  EXPECT_EQ(m.balls_density, 0.0010000000474974513);
  EXPECT_EQ(m.elect_density_extern, 1.0);
  EXPECT_EQ(m.file_modelage, "cage" + std::string(46, ' '));
  EXPECT_EQ(m.tip_modelage, 2);
  EXPECT_EQ(m.radius_physical, 1.0);
  EXPECT_FALSE(m.sizes_r_expand.allocated());
  EXPECT_TRUE(m.file_modeled_in.empty());
}

TEST(ModelSection, KeyTable) {
  struct Case {
    const char* what;
    std::string lines;  // the lines after the header
    double occupation;
    double normal;
    float steric;
    int32_t sew;
  };
  const std::string base = "len_linkers: 5\nkind_linker_model: 1\nR_expand: 40\n";
  const Case cases[] = {
      {"occupation and linker template", "number: 4\noccupation: 0.5\nlen_linkers: 5\nkind_linker_model: 2\nR_expand: 40\n",
       0.5, 1.0, 0.0f, 4},
      {"negative density", "number: 4\nelec_dens: -3.0\n" + base, 0.949999988079071, 3.0, 0.0f, 3},
      {"number 116", "number: 116\n" + base, 0.75, 1.0, 0.0f, 3},
      {"an occupation before 116 stands", "occupation: 0.9\nnumber: 116\n" + base, 0.9, 1.0, 0.0f, 3},
      {"the hull's own occupation, whatever the line", "number: 4\noccupation: 0.75\n" + base, 0.75, 1.0, 0.0f, 3},
      {"an occupation of 1 stands", "number: 116\noccupation: 1\n" + base, 1.0, 1.0, 0.0f, 3},
      {"a later occupation stands", "number: 116\noccupation: 0.9\n" + base, 0.9, 1.0, 0.0f, 3},
      {"steric distance", "number: 4\nmin_dist_steric: 2.7\n" + base, 0.949999988079071, 1.0, 2.7f, 3},
      {"a tab for the key's blank", "number:\t4\nmin_dist_steric:\t2.7\n" + base, 0.949999988079071, 1.0, 2.7f, 3},
      // Every optional key beside the four required ones: the section runs
      // to the end of the file (or the next section header).
      {"every optional key", "number: 4\noccupation: 0.5\nelec_dens: -3.0\n" + base + "\nmin_dist_steric: 2.7\n", 0.5,
       3.0, 2.7f, 3},
  };
  for (const Case& c : cases) {
    const auto s = readall("Geometries:\n" + c.lines);
    const cmodelage2::tshape& e = only_shape(*s);
    EXPECT_EQ(e.occupation, c.occupation) << c.what;
    EXPECT_EQ(s->o_model.elect_normal, c.normal) << c.what;
    EXPECT_EQ(s->o_model.min_dist_steric, c.steric) << c.what;
    EXPECT_EQ(e.sew, c.sew) << c.what;
  }
}

TEST(ModelSection, HeaderIsTheWordGeometriesInColumnOne) {
  const auto s = readall("Geometries: x y\nnumber: 5\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 40\n");
  EXPECT_EQ(only_shape(*s).num_shape, 5);

  // Another header is no header: written like a key it names the nearest,
  // without its colon it is named as the key it misses.
  const std::string nokey = " is not a key of configure.dat";
  const std::pair<std::string, std::string> cases[] = {
      {" Geometries:", "configure.dat line 1:  Geometries:" + nokey + " (a key starts in column 1); the nearest key is Geometries:"},
      {"geometries:", "configure.dat line 1: geometries:" + nokey + "; the nearest key is Geometries:"},
      {"Geometries", "configure.dat line 1: Geometries is Geometries: written without its colon, which a key line "
                     "needs"},
  };
  for (const auto& [header, name] : cases) {
    const auto r = drvtest::readrun(header + "\nnumber: 5\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 40\n");
    EXPECT_EQ(r.out, drvtest::stopframe(name)) << header;
    EXPECT_EQ(r.status, 1) << header;
  }
}

TEST(ModelSection, ExpansionRadiusIsKeptOnlyOnTheAnalyticRoad) {
  for (const int32_t mode : {3, 2}) {
    InDir d;
    // Run mode 3 reads an analytic body, a sphere here.
    std::string section = drvtest::geometries();
    if (mode == 3) section.replace(section.find("number: 4"), 9, "number: 117");
    d.configure("tip_modelage: " + std::to_string(mode) + "\n" + section);
    auto shelf = std::make_unique<tmodelsimu>();
    shelf->o_model.expansionradius_extern = 7.5;
    cinterface::readinfileparametersatom(*shelf);
    EXPECT_EQ(shelf->o_model.expansionradius_extern, mode == 3 ? 7.5 : 0.0) << "mode " << mode;
  }
}

TEST(ModelSection, MissingOrUnreadableRequiredKeyStops) {
  // A missing key, or one whose value part is blank, stops naming it once
  // the five lines are read; an unreadable one, which stopped the same way,
  // now stops at its line, naming the line (the header's next but `drop`),
  // the key and what is written.
  const std::vector<std::pair<std::string, std::string>> keys = {
      {"number:", "4"}, {"len_linkers:", "5"}, {"kind_linker_model:", "1"}, {"R_expand:", "40"}};
  const std::vector<std::string> refusals = {"number: abc is not a whole number",
                                               "len_linkers: abc is not a whole number",
                                               "kind_linker_model: abc is not a whole number",
                                               "R_expand: abc is not a number"};
  for (size_t drop = 0; drop < keys.size(); ++drop) {
    for (const char* written : {"", "blank", "abc"}) {
      const std::string how = written;
      const bool unreadable = how == "abc";
      std::string text = "Geometries:\n";
      for (size_t k = 0; k < keys.size(); ++k) {
        if (k != drop) {
          text += keys[k].first + " " + keys[k].second + "\n";
        } else if (unreadable) {
          text += keys[k].first + " abc\n";
        } else if (how == "blank") {
          text += keys[k].first + "   \n";
        } else {
          text += "elec_dens: 1.0\n";
        }
      }
      InDir d;
      d.configure(text);
      const auto r = kvtest::run_child([] {
        auto shelf = std::make_unique<tmodelsimu>();
        cinterface::readinfileparametersatom(*shelf);
      });
      // A key line that gives no value is named: the key went missing there.
      const std::string line = lineat(static_cast<int>(drop) + 2);
      const std::string name = unreadable ? line + refusals[drop]
                               : how == "blank"
                                   ? line + keys[drop].first + " gives no value, while " + keys[drop].first +
                                         " is missing from the Geometries: section of line 1, and the run cannot go "
                                         "on without it"
                                   : keys[drop].first + kMissing;
      EXPECT_EQ(r.out, drvtest::stopframe(name)) << text;
      EXPECT_EQ(r.err, drvtest::kBadVariableStop) << text;
      EXPECT_EQ(r.status, 1) << text;
    }
  }
}

TEST(ModelSection, ValuesThatMeanNothingStopAtTheirLine) {
  // Each ran before: an occupation outside (0, 1] as 1.0, a linker of no
  // nucleotide into a stencil of empty linkers (0) or a failed check (-3),
  // a negative steric distance as 0, the clash test off.
  const std::string occupation = " lies outside (0, 1]: it is the fraction of an edge the DNA fills, 0.95 for 95 %";
  const std::string linker = " lies below 1: a linker holds at least one nucleotide";
  const std::string steric = " lies below 0: it is a distance, and 0 turns the clash test off";
  const std::string rest = "number: 4\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 40\n";
  const std::pair<std::string, std::string> refused[] = {
      {"occupation: 95", "occupation: 95" + occupation},
      {"occupation: 0", "occupation: 0" + occupation},
      {"occupation: -0.0", "occupation: -0.0" + occupation},
      {"occupation: 1.5", "occupation: 1.5" + occupation},
      {"occupation: -0.5", "occupation: -0.5" + occupation},
      {"occupation: 1.0000001", "occupation: 1.0000001" + occupation},
      {"min_dist_steric: -1", "min_dist_steric: -1" + steric},
      {"min_dist_steric: -1e-30", "min_dist_steric: -1e-30" + steric},
  };
  for (const auto& [line, name] : refused) expectreadstop("Geometries:\n" + line + "\n" + rest, lineat(2) + name);
  for (const std::string value : {"0", "-3", "-2147483648"})
    expectreadstop("Geometries:\nnumber: 4\nlen_linkers: " + value + "\nkind_linker_model: 1\nR_expand: 40\n",
                   lineat(3) + "len_linkers: " + value + linker);
  // The ends of each range are taken.
  EXPECT_EQ(only_shape(*readall("Geometries:\noccupation: 1e-9\n" + rest)).occupation, 1e-9);
  EXPECT_EQ(only_shape(*readall("Geometries:\nnumber: 4\nlen_linkers: 1\nmin_dist_steric: 0\n"
                                "kind_linker_model: 1\nR_expand: 40\n"))
                .n_linkers,
            1);
}

TEST(ModelSection, ANegativeShapeNumberStopsACageRunNamingTheKey) {
  // A cage run loads shape number: from the catalogue, which numbers its
  // solids 0 to 115 (116 the hull of positions.dat); below 0 there is none.
  const std::string rule =
      " is no shape: the shapes are numbered 0 to 116, the catalogue's solids 0 to 115 and the hull of "
      "positions.dat 116";
  const std::string rest = "\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 40\n";
  for (const std::string mode : {"", "tip_modelage: -1\n", "tip_modelage: 1\n", "tip_modelage: 2\n"})
    for (const std::string value : {"-1", "-116", "-2147483648"})
      expectreadstop(mode + "Geometries:\nnumber: " + value + rest,
                     lineat(mode.empty() ? 2 : 3) + "number: " + value + rule);
  // The ends of the range are read as written; a bead run (run mode 4)
  // reads no shape, and its number: stays as it stood.
  EXPECT_EQ(only_shape(*readall("Geometries:\nnumber: 0" + rest)).num_shape, 0);
  EXPECT_EQ(only_shape(*readall("Geometries:\nnumber: 116" + rest)).num_shape, 116);
  EXPECT_EQ(only_shape(*readall("tip_modelage: 4\nGeometries:\nnumber: -1" + rest + "Input_Model\nfile_in: m.pdb\n"))
                .num_shape,
            -1);
}

TEST(ModelSection, AUnitAfterTheSizeNamesTheUnitItIsReadIn) {
  // R_expand: is a length in angstrom; only the hull of positions.dat
  // (shape 116) built on the cage road takes it as a factor of the point
  // file's coordinates, whichever line of the section gives its number. A
  // unit the size is not read in stopped naming that factor for every shape
  // and run mode.
  const std::string angstrom = "angstrom";
  const std::string factor = "angstrom (for number: 116, as a factor of the hull's coordinates)";
  const std::string keys = "len_linkers: 5\nkind_linker_model: 1\n";
  const struct {
    const char* what;
    std::string before, after;  // the lines before and after "R_expand: <value>"
    int line;                   // the line of R_expand:
    std::string unit;
  } cases[] = {
      {"a cube on the cage road", "Geometries:\nnumber: 4\n" + keys, "", 5, angstrom},
      {"the hull on the cage road", "tip_modelage: 2\nGeometries:\nnumber: 116\n" + keys, "", 6, factor},
      {"the hull with its number after the size", "tip_modelage: 1\nGeometries:\n", keys + "number: 116\n", 3,
       factor},
      {"the hull in a bead run", "tip_modelage: 4\nGeometries:\nnumber: 116\n" + keys,
       "Input_Model\nfile_in: m.pdb\n", 6, angstrom},
      {"an analytic body", "tip_modelage: 3\ncalcule_int: 1\nGeometries:\nnumber: 117\n" + keys, "", 7, angstrom},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectreadstop(c.before + "R_expand: 3 nm\n" + c.after,
                   lineat(c.line) + "R_expand: 3 nm has nm after 3, which measures a length in another unit than the "
                                    "value is read in, " + c.unit + ": 3 nm is 30 angstrom; write the value in angstrom");
    expectreadstop(c.before + "R_expand: 3 1/A\n" + c.after,
                   lineat(c.line) + "R_expand: 3 1/A has 1/A after 3, which measures an inverse length, and the value "
                                    "is a length read in " + c.unit + "; write it in angstrom, with that unit after "
                                    "it or none");
  }
}

TEST(ModelSection, AnAnalyticBodyRefusesWhatNoBodyIs) {
  // Run mode 3: a number outside the bodies 117 to 122 (no shape menu) and a
  // dimension of 0, each at its line; the sections of one body, once all
  // are read, at the line of the value refused: a later section's number,
  // size or density, the first number for a count of sections. A section's
  // header stands on line 2, 8 or 14, its number: on the next, its
  // elec_dens: on the next but one and its R_expand: last, on 7, 13 or 19.
  const auto section = [](const std::string& number, const std::string& size, const std::string& density = "1.0") {
    return "Geometries:\nnumber: " + number + "\nelec_dens: " + density +
           "\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: " + size + "\n";
  };
  const std::string mode = "tip_modelage: 3\n";
  const std::pair<std::string, std::string> cases[] = {
      {mode + section("116", "30"), lineat(3) + "number: 116 is no analytic body: run mode 3 takes 117 to 122"},
      {mode + section("123", "30"), lineat(3) + "number: 123 is no analytic body: run mode 3 takes 117 to 122"},
      {mode + section("117", "0"), lineat(7) + "R_expand: 0 is no dimension of a body, which lies above 0"},
      {mode + section("117", "-0.0"), lineat(7) + "R_expand: -0.0 is no dimension of a body, which lies above 0"},
      {mode + section("118", "30") + section("119", "50"),
       lineat(9) +
           "number: 118 and 119 in the Geometries: sections of one run: every section is a dimension of one body"},
      {mode + section("118", "30"),
       lineat(3) + "Geometries: body 118 has 2 dimensions, one Geometries: section each, and the run gives 1"},
      {mode + section("117", "30") + section("117", "50"),
       lineat(3) + "Geometries: body 117 has 1 dimensions, one Geometries: section each, and the run gives 2"},
      {mode + section("118", "50") + section("118", "30"),
       lineat(13) + "R_expand: 30 after 50: the radii of body 118 rise from section to section, the core's first"},
      {mode + section("119", "10") + section("119", "20.5") + section("119", "20.5"),
       lineat(19) + "R_expand: 20.5 after 20.5: the radii of body 119 rise from section to section, the core's first"},
      {mode + section("120", "10", "1.0") + section("120", "40", "0.5"),
       lineat(10) + "elec_dens: 1.0 and 0.5: body 120 is of one density, the same in every section"},
  };
  for (const auto& [text, name] : cases) expectreadstop(text, name);
}

TEST(ModelSection, LinkerModelIsAskedAgainUntilOneOrTwo) {
  const std::string question =
      "Please choose the kind of linker model:  1 Kaviter standard or 2 external (linker_input.pdb)";
  ASSERT_EQ(question.size(), 92u);
  InDir d;
  d.configure("Geometries:\nnumber: 4\nlen_linkers: 5\nkind_linker_model: 3\nR_expand: 40\n");
  const auto r = kvtest::run_child(
      [] {
        auto shelf = std::make_unique<tmodelsimu>();
        cinterface::readinfileparametersatom(*shelf);
        std::printf("sew %d\n", shelf->o_model.shapes.next->sew);
      },
      "0\n2\n");
  EXPECT_EQ(r.out, join({" Error: " + question, " Error: " + question, "sew 4"}));
  EXPECT_EQ(r.status, 0);

  for (const char* input : {"", "abc\n", "1.0\n", "\n\n"}) {
    const auto bad = kvtest::run_child(
        [] {
          auto shelf = std::make_unique<tmodelsimu>();
          cinterface::readinfileparametersatom(*shelf);
        },
        input);
    EXPECT_EQ(bad.out, join({" Error: " + question})) << "input '" << input << "'";
    EXPECT_EQ(bad.err, "input error: no integer answer to the linker-model question\n") << input;
    EXPECT_EQ(bad.status, 2) << input;
  }
}

TEST(ModelSection, ShapeNumberAboveTheCatalogueShowsTheMenu) {
  InDir d;
  d.configure("Geometries:\nnumber: 120\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 40\n");
  const auto r = kvtest::run_child(
      [] {
        auto shelf = std::make_unique<tmodelsimu>();
        cinterface::readinfileparametersatom(*shelf);
        std::printf("shape %d\n", shelf->o_model.shapes.next->num_shape);
      },
      "116\n");
  const auto lines = kvtest::lines_of(r.out);
  ASSERT_EQ(lines.size(), 122u);
  EXPECT_EQ(lines[0], " choose the number of the shape ");
  EXPECT_EQ(lines[119], " Choose other number of shape list: ");
  EXPECT_EQ(lines[121], "shape 116");
  EXPECT_EQ(r.status, 0);
}

struct ScanCall {
  int32_t num_shape;
  double r_expand;
  double occupation;
  int32_t n_linkers;
  int32_t cage_sew;
  int32_t lines_read;
  std::string next_line;
};

// Reads the fixture with the scan replaced by one that records its call and
// gives the size 77.5.
std::vector<ScanCall> scan_calls(const std::string& text, double& stored) {
  std::vector<ScanCall> calls;
  cmodelage2::getr_expand_fn saved = cmodelage2::cagesizescan();
  cmodelage2::cagesizescan() = [&](int32_t num, double& r, kit::MatrixR8& sizes, double occ, int32_t linkers,
                                   int32_t cage_sew, cmodelage2::tconfigurefile& f) {
    const auto& l = *f.lines;
    calls.push_back({num, r, occ, linkers, cage_sew, f.lines_read,
                     f.lines_read < static_cast<int32_t>(l.size()) ? l[static_cast<size_t>(f.lines_read)] : ""});
    r = 77.5;
    sizes.allocate(35, 2);
  };
  const auto s = readall(text);
  cmodelage2::cagesizescan() = saved;
  stored = only_shape(*s).expansion_factor;
  if (!calls.empty()) {
    EXPECT_EQ(s->o_model.sizes_r_expand.rows(), 35);
  }
  return calls;
}

TEST(ModelSection, CageSizeScanIsDueOnlyForZeroOnTheSixthLine) {
  const std::string four = "Geometries:\nnumber: 4\noccupation: 0.5\nlen_linkers: 6\nkind_linker_model: 1\n";
  for (const char* zero : {"R_expand: 0\n", "R_expand: -0.0\n"}) {
    double stored = 0.0;
    const auto calls = scan_calls(four + zero + "FACES_SEQUENCES:\n", stored);
    ASSERT_EQ(calls.size(), 1u) << zero;
    EXPECT_EQ(calls[0].num_shape, 4);
    EXPECT_EQ(calls[0].r_expand, 0.0);
    EXPECT_EQ(calls[0].occupation, 0.5);
    EXPECT_EQ(calls[0].n_linkers, 6);
    EXPECT_EQ(calls[0].cage_sew, 3) << "the cage of kind_linker_model: 1 builds its linkers";
    EXPECT_EQ(calls[0].lines_read, 6) << "the scan reads on after the R_expand line";
    EXPECT_EQ(calls[0].next_line, "FACES_SEQUENCES:");
    EXPECT_EQ(stored, 77.5) << "the scan's size goes into the ring";
  }
  double stored = -1.0;
  EXPECT_TRUE(scan_calls("Geometries:\nnumber: 4\nlen_linkers: 6\nR_expand: 0\nkind_linker_model: 1\n", stored)
                  .empty());
  EXPECT_EQ(stored, 0.0);
  EXPECT_TRUE(scan_calls(four + "R_expand: 150\n", stored).empty());
  EXPECT_EQ(stored, 150.0);
}

TEST(ModelSection, TheScanIsGivenTheSewModeOfTheCageTheRunBuilds) {
  // The scan checks the linker templates of the cage built at the size it
  // finds before its first trial: kind_linker_model: 1 builds the linkers
  // (sew mode 3, from DNA_SS_DB_Z.pdb), 2 copies linker_input.pdb (sew mode
  // 4). A bead run builds no cage: the scan's trial cages copy
  // linker_input.pdb, and that is all it needs.
  const auto section = [](const char* kind) {
    return std::string("Geometries:\nnumber: 4\nlen_linkers: 6\nkind_linker_model: ") + kind + "\nelec_dens: 1.0\n" +
           "R_expand: 0\n";
  };
  const struct {
    std::string text;
    int32_t cage_sew;
  } cases[] = {
      {section("1"), 3},
      {section("2"), 4},
      {section("1") + "tip_modelage: 1\n", 3},
      {section("1") + "tip_modelage: 4\nInput_Model\nfile_in: beads.pdb\n", 4},
  };
  for (const auto& c : cases) {
    double stored = 0.0;
    const auto calls = scan_calls(c.text, stored);
    ASSERT_EQ(calls.size(), 1u) << c.text;
    EXPECT_EQ(calls[0].cage_sew, c.cage_sew) << c.text;
  }
}

TEST(ModelSection, AValueNotReadableAsWrittenStopsBeforeTheSizeScan) {
  // "R_expand: 0" on the sixth line asks for the scan, which runs once the
  // five lines are read: a value of a later line that cannot be read as
  // written stops the run first. The same lines with the value readable
  // reach the scan.
  const std::string head = "tip_modelage: 2\nfile: cage\nGeometries:\nnumber: 4\n";
  const struct {
    std::string text, refused, readable, name;
  } cases[] = {
      {head + "occupation: 0.5\nR_expand: 0\nlen_linkers: 6.0\nkind_linker_model: 1\n", "6.0", "6",
       lineat(7) + "len_linkers: 6.0 is not a whole number"},
      {head + "len_linkers: 6\nR_expand: 0\nkind_linker_model: 1\noccupation: 0,5\n", "0,5", "0.5",
       lineat(8) + "occupation: 0,5 is not a number"},
  };
  const auto read = [](const std::string& text) {
    InDir d;
    d.configure(text);
    return kvtest::run_child([] {
      cmodelage2::cagesizescan() = [](int32_t, double& r, kit::MatrixR8&, double, int32_t, int32_t,
                                      cmodelage2::tconfigurefile&) {
        std::printf("scan\n");
        r = 77.5;
      };
      auto shelf = std::make_unique<tmodelsimu>();
      cinterface::readinfileparametersatom(*shelf);
    });
  };
  for (const auto& c : cases) {
    const auto refused = read(c.text);
    EXPECT_EQ(refused.out, drvtest::stopframe(c.name)) << c.text;
    EXPECT_EQ(refused.status, 1) << c.text;
    std::string readable = c.text;
    readable.replace(readable.find(c.refused), c.refused.size(), c.readable);
    const auto scanned = read(readable);
    EXPECT_EQ(scanned.out, "scan\n") << readable;
    EXPECT_EQ(scanned.status, 0) << readable;
  }
}

TEST(ModelSection, SectionKeysOutsideTheReadLinesStop) {
  // A section runs from its header to the next section header or the end of
  // the file. A key outside was passed over with a warning, and the run went
  // on without it; inside, any line holds any key of the section (five fixed
  // lines left room for one optional key).
  const std::string section = drvtest::geometries();  // the header and five key lines
  const std::string faces = "FACES_SEQUENCES:\nseq_automatic:    1\nn_sequences:    0\n";
  struct Case {
    const char* what;
    std::string text;
    std::string out;
  };
  const Case cases[] = {
      {"a sixth key line before the face part", "file: cage\n" + section + "min_dist_steric: 2.0\n" + faces, ""},
      {"a key after the face part's header", section + faces + "min_dist_steric: 2.0\n",
       notread(10, "min_dist_steric:", "2 to 6")},
      {"a key before the section", "occupation: 0.5\n" + section, notread(1, "occupation:", "3 to 7")},
      {"the first of several misplaced keys",
       "elec_dens: 2\ntip_modelage: 2\n" + section + "occupation: 0.5\n\nmin_dist_steric: 2.0\n",
       notread(1, "elec_dens:", "4 to 11")},
      // Its keys would be read in run mode 3 only: the stop says so.
      {"a second section", section + "Geometries:\nnumber: 6\nelec_dens: 2.0\nlen_linkers: 4\nkind_linker_model: 2\n",
       drvtest::stopframe("configure.dat line 8: number: stands outside the lines read after Geometries: (2 to 6); "
                          "the Geometries: sections after the first (the further dimensions of an analytic body) "
                          "are read in run mode 3 only, and this run is in run mode 2 (tip_modelage: is missing; an "
                          "analytic body needs tip_modelage: 3)")},
      {"a sixth key line at the end of the file",
       "Geometries:\nnumber: 4\nelec_dens: 1\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 40\noccupation: 0.2\n", ""},
      {"a blank-first-column line among the keys",
       "Geometries:\nnumber: 4\n\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 60.0\nmin_dist_steric: 3\n", ""},
      {"a key with nothing after it", section + "occupation:\n", ""},
      // A second header ends the section, and its keys stand in none.
      {"a header after four keys",
       "Geometries:\nnumber: 4\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 60.0\nGeometries:\nnumber: 5\n",
       drvtest::stopframe("configure.dat line 7: number: stands outside the lines read after Geometries: (2 to 5); "
                          "the Geometries: sections after the first (the further dimensions of an analytic body) "
                          "are read in run mode 3 only, and this run is in run mode 2 (tip_modelage: is missing; an "
                          "analytic body needs tip_modelage: 3)")},
      // Lines not shaped like a key pass: a general key, a comment. The
      // general key, which a cage run without make_all_models: 1 does not
      // use, is named as such.
      {"lines that are no key of the section",
       "tip_modelage: 2\n" + section + "number_shapes: 3\n#min_dist_steric: 2.0\n" + faces,
       " Notice: configure.dat line 8: number_shapes: 3 is not used in run mode 2, which builds a DNA cage and makes "
       "size groups of its model only with make_all_models: 1; the run goes on without it.\n"},
      // A key without its colon was one of them: the clash distance stood
      // for nothing, and the run went on with its default.
      {"a key without its colon", "tip_modelage: 2\n" + section + "number_shapes: 3\nmin_dist_steric 2.0\n" + faces,
       drvtest::stopframe("configure.dat line 9: min_dist_steric is min_dist_steric: written without its colon, which "
                          "a key line needs")},
      // Where the section gives the key its own line, such a line is prose.
      {"a note that names a key the section gives", "tip_modelage: 2\n" + section + "R_expand 40 was too small\n" + faces,
       ""},
  };
  for (const Case& c : cases) {
    const auto r = drvtest::readrun(c.text);
    EXPECT_EQ(r.out, c.out) << c.what;
    const bool stops = c.out.find("ERROR: variable definition") != std::string::npos;
    EXPECT_EQ(r.status, stops ? 1 : 0) << c.what << "\n" << r.out << r.err;
  }
}

TEST(ModelSection, AnalyticRunStopsOnKeysOutsideEverySection) {
  // Two sections of the core-shell sphere; a steric distance inside the first
  // one is read like any of its keys, and named as one an analytic body does
  // not use.
  const std::string first =
      "Geometries:\nnumber: 118\nmin_dist_steric: 1.5\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 30.0\n";
  const std::string second =
      "Geometries:\nnumber: 118\nelec_dens: 2.0\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 50.0\n";
  const std::string intensity = "Input_Intensity\nscale_factor: 1.0\nq_max: 0.5\n";
  const std::string unused = " Notice: configure.dat line 4: min_dist_steric: 1.5 is not used in run mode 3, which "
                             "computes the intensity of an analytic body; the run goes on without it.";
  struct Case {
    const char* what;
    std::string text;
    std::string out;
  };
  const Case cases[] = {
      {"keys inside the sections", "tip_modelage: 3\n" + first + second + intensity,
       join({unused, "sections 2 steric 1.5"})},
      {"a line between the sections that is no key", "tip_modelage: 3\n" + first + "comment\n" + second,
       join({unused, "sections 2 steric 1.5"})},
      {"before the sections", "tip_modelage: 3\noccupation: 0.5\n" + first + second + intensity,
       notread(2, "occupation:", "4 to 8, 10 to 14")},
      // A section runs to the next header: a key between the sections is
      // the first section's.
      {"between the sections", "tip_modelage: 3\n" + first + "occupation: 0.9\n" + second + intensity,
       join({unused,
             " Notice: configure.dat line 8: occupation: 0.9 is not used in run mode 3, which computes the intensity "
             "of an analytic body; the run goes on without it.",
             "sections 2 steric 1.5"})},
      {"after the sections", "tip_modelage: 3\n" + first + second + intensity + "elec_dens: 3.0\n",
       notread(17, "elec_dens:", "3 to 7, 9 to 13")},
  };
  for (const Case& c : cases) {
    InDir d;
    d.configure(c.text);
    const auto r = kvtest::run_child([] {
      auto shelf = std::make_unique<tmodelsimu>();
      cinterface::readinfileparametersatom(*shelf);
      const cmodelage2::tmodel& m = shelf->o_model;
      std::printf("sections %d steric %.1f\n", m.number_dimensions, static_cast<double>(m.min_dist_steric));
    });
    EXPECT_EQ(r.out, c.out) << c.what;
  }
}

TEST(ModelSection, CommittedExamplesReadWithoutWarnings) {
  for (const char* example : {"default", "beads", "analytic-core-shell"}) {
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/examples/" + example + "/configure.dat");
    std::stringstream text;
    text << in.rdbuf();
    ASSERT_FALSE(text.str().empty()) << example;
    InDir d;
    d.configure(text.str());
    const auto r = kvtest::run_child([] {
      auto shelf = std::make_unique<tmodelsimu>();
      cinterface::readinfileparametersatom(*shelf);
    });
    EXPECT_EQ(r.status, 0) << example << "\n" << r.out << r.err;
    EXPECT_EQ(r.out.find("Warning"), std::string::npos) << example << "\n" << r.out;
  }
}

}  // namespace
