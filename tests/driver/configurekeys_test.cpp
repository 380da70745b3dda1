// Every key line of "configure.dat" judged before any section is read: a
// line shaped like a key that no reader of the file knows stops the run
// naming the nearest key, a section key outside its section's lines stops
// it, a key the run mode does not use gets one notice line, and a
// byte-order mark hides no key.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/configurekeys.hpp"
#include "driver/readinfileparametersatom.hpp"
#include "driver_support.hpp"
#include "model/model.hpp"

namespace {

const std::string kNoKey = " is not a key of configure.dat";

TEST(ConfigureKeys, LinesShapedLikeAKeyNoReaderKnowsStop) {
  // The nearest key is looked for among the keys of every reader of the
  // file: the general keys, the sections, the face part, the headers and
  // the keys of readers no run calls.
  const struct {
    std::string line, name;
  } cases[] = {
      {"Scale_factor: 1", "Scale_factor:" + kNoKey + "; the nearest key is scale_factor:"},
      {"scale_factor : 1", "scale_factor :" + kNoKey + "; the nearest key is scale_factor:"},
      {"scale_factr: 1", "scale_factr:" + kNoKey + "; the nearest key is scale_factor:"},
      {"min_dist_sterics: 2.0", "min_dist_sterics:" + kNoKey + "; the nearest key is min_dist_steric:"},
      {"calcule_int:1", "calcule_int:1" + kNoKey + " (a blank or a tab follows a key); the nearest key is calcule_int:"},
      {"  q_max: 0.6", "  q_max:" + kNoKey + " (a key starts in column 1); the nearest key is q_max:"},
      {"\tq_max: 0.6", " q_max:" + kNoKey + " (a key starts in column 1); the nearest key is q_max:"},
      {"Input_Model:", "Input_Model:" + kNoKey + "; the nearest key is Input_Model"},
      {"seq_automatic : 1", "seq_automatic :" + kNoKey + "; the nearest key is seq_automatic:"},
      {"n_sequence:    6", "n_sequence:" + kNoKey + "; the nearest key is n_sequences:"},
      {"file_ot: run", "file_ot:" + kNoKey + "; the nearest key is file_out:"},
      {"modelage: 2", "modelage:" + kNoKey + "; the nearest key is MODELAGE:"},
  };
  for (const auto& c : cases) {
    const auto r = drvtest::generalrun("tip_modelage: 2\n" + c.line + "\n");
    EXPECT_EQ(r.out, drvtest::stopframe("configure.dat line 2: " + c.name)) << c.line;
    EXPECT_EQ(r.status, 1) << c.line;
  }
}

TEST(ConfigureKeys, KeysHiddenFromTheReaderStopWhereTheRunWouldLoseThem) {
  // A line that gives a key once the characters a reader does not see are
  // set aside, or whose words before the colon miss a key by one character,
  // was passed over as free text. It stops the run where the key would take
  // its default or is missing in the lines where its reader reads it.
  const std::string hides = ", which hides the key";
  const std::string no = kNoKey + "; the nearest key is ";
  const std::string section = "Geometries:\nnumber: 1\nlen_linkers: 5\nkind_linker_model: 1\n";
  const std::string bead_header = "tip_modelage: 4\nGeometries:\nnumber: 1\nlen_linkers: 5\nkind_linker_model: 1\n"
                                  "R_expand: 11\n";
  const struct {
    std::string before, line, name;  // the line is the one after `before`; name "" when the line is free text
  } cases[] = {
      // The byte makes the file one read as Windows-1252: a no-break space,
      // and the stop says why the file is read so.
      {"", "\xA0tip_modelage: 4",
       "an invisible character (U+00A0, a no-break space) stands before tip_modelage:" + hides +
           drvtest::windows1252note("configure.dat", 1, "\\xA0")},
      {"tip_modelage: 2\n", "\xEF\xBB\xBF" "file: cage", "an invisible character (U+FEFF, a byte-order mark) stands before file:" + hides},
      {"FACES_SEQUENCES:\n", "n_seq\xE2\x80\x8Buences: 6",
       "an invisible character (U+200B, a zero-width space) stands in n_sequences:" + hides},
      {bead_header + "Input_Model\n", "file_in\x1A m.pdb",
       "a control character (\\x1A) stands where the colon of file_in: should be" + hides},
      {bead_header, "  Input_Model",
       "  Input_Model" + kNoKey + " (a key starts in column 1); the nearest key is Input_Model"},
      {bead_header, "input_model", "input_model" + no + "Input_Model"},
      {section, "R expand: 60", "R expand:" + no + "R_expand:"},
      // The key has its own line, or the run does not read it: the line is
      // prose and the run goes on with the same bytes.
      {"tip_modelage: 2\n", "\xA0tip_modelage: 4", ""},
      {"tip_modelage: 2\n", "\xEF\xBB\xBFq_max: 0.6", ""},
      {"", "len_re$: 5", ""},
      {"", "d-max: 4", ""},
      {"", "", ""},
      {"", "# seq_automatic: 1", ""},
      {"", "! R_expand: 50 was too small", ""},
      {"", "number of shapes: 3", ""},
      {"", "q_0 of the old runs: 0.01", ""},
      {"", "Fit of the cube, see below: none", ""},
      {"", "Cube cage, 60 A: first try", ""},
  };
  for (const auto& c : cases) {
    const auto r = drvtest::generalrun(c.before + c.line + "\n");
    const size_t line = static_cast<size_t>(std::count(c.before.begin(), c.before.end(), '\n')) + 1;
    if (c.name.empty()) {
      EXPECT_EQ(r.out, "") << c.line;
      EXPECT_EQ(r.status, 0) << c.line;
      continue;
    }
    EXPECT_EQ(r.out, drvtest::stopframe("configure.dat line " + std::to_string(line) + ": " + c.name)) << c.line;
    EXPECT_EQ(r.status, 1) << c.line;
  }
}

TEST(ConfigureKeys, ALineNamingAKeyWithTheValueItsSectionTakesWithoutItRuns) {
  // occupation: takes 0.95 without its line, 0.75 in a section that builds
  // the hull of the point file: a note that names either value where the
  // section takes it loses nothing, and the other value stops the run.
  const std::string cage = "tip_modelage: 2\nGeometries:\nnumber: 1\nlen_linkers: 5\nkind_linker_model: 1\n"
                           "R_expand: 60.0\n";
  const std::string hull = "tip_modelage: 2\nGeometries:\nnumber: 116\nlen_linkers: 5\nkind_linker_model: 1\n"
                           "R_expand: 1.0\n";
  const std::string refused = "configure.dat line 7: '%s' names occupation: with the value %s, while occupation: "
                              "would take its default 0.95 (0.75 for shape 116) in the Geometries: section of line "
                              "2; write it as a key line: occupation: %s, from column 1";
  const struct {
    std::string section, note, value;  // value "" where the note runs
  } cases[] = {
      {cage, "occupaton 0.95", ""},
      {cage, "The occupation 0.95 is the default", ""},
      {cage, "occupation\n0.95", ""},
      {hull, "occupation (fraction) 0.75", ""},
      {cage, "occupaton 0.75", "0.75"},
      {hull, "occupaton 0.95", "0.95"},
  };
  for (const auto& c : cases) {
    const auto r = drvtest::readrun(c.section + c.note + "\n");
    if (c.value.empty()) {
      EXPECT_EQ(r.out.find("occupation"), std::string::npos) << c.note << "\n" << r.out;
      EXPECT_EQ(r.status, 0) << c.note << "\n" << r.out;
      continue;
    }
    std::string name = refused;
    for (const std::string& part : {c.note, c.value, c.value}) name.replace(name.find("%s"), 2, part);
    EXPECT_EQ(r.out, drvtest::stopframe(name)) << c.note;
    EXPECT_EQ(r.status, 1) << c.note;
  }
}

TEST(ConfigureKeys, LinesOfEveryReaderPass) {
  // Blank lines, free text, the face part's own lines (indented, a value
  // joined to its colon, the face and stencil lines), the headers and the
  // older sectioned form's lines are no unknown key. Run mode 2 uses all
  // but the older form, which gets its notices.
  const std::string text =
      "tip_modelage: 2\n"
      "\n"
      "the cage of the paper, first try\n"
      "60.0 T R_expand\n"
      "Geometries: the cube\n"
      "number:\t1\n"
      "len_linkers: 5\n"
      "kind_linker_model: 1\n"
      "R_expand: 60.0\n"
      "occupation: 0.9\n"
      "FACES_SEQUENCES:\n"
      "  seq_automatic:0\n"
      "\tn_sequences:    6\n"
      "max_residues:   72\n"
      "face:    1: /ACGT/\n"
      " \n"
      "FACES_STENCIL_SEQUENCES:\n"
      "face:    1 DNA / DS001A:    1-   13, SS001L:   14-   18 /\n"
      "MODELAGE:\n"
      "          MODELAGE: model.pdb\n";
  const auto r = drvtest::generalrun(text);
  const std::string unused = " is not used in run mode 2, which builds a DNA cage; the run goes on without it.";
  EXPECT_EQ(r.out, drvtest::join({" Notice: configure.dat line 19: MODELAGE:" + unused}));
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(ConfigureKeys, SectionKeysStandAmongTheirSectionsLines) {
  // A section runs from its header to the next section header
  // ("Geometries:", "Input_Model", "Input_Intensity", "FACES_SEQUENCES:") or
  // the end of the file; a key of a section on any other line stops the run.
  // Fixed counts of lines (five, two and fifteen) refused correct files.
  const std::string geometries = drvtest::geometries();  // lines 2 to 7 after the first line
  std::string twenty;
  for (int k = 0; k < 20; ++k) twenty += "\n";
  const struct {
    const char* what;
    std::string text, name;  // "" when the lines pass
  } cases[] = {
      {"the 21st line of the intensity section", "calcule_int: 1\n" + geometries + "Input_Intensity\n" + twenty +
                                                     "scale_factor: 1\n",
       ""},
      {"before the header", "scale_factor: 1\n" + geometries + "Input_Intensity\nq_max: 0.5\n",
       "configure.dat line 1: scale_factor: stands outside the lines read after Input_Intensity (9 to 9)"},
      {"without the header", "tip_modelage: 4\n" + geometries + "q_max: 0.5\n",
       "configure.dat line 8: q_max: stands outside the lines read after Input_Intensity, and configure.dat has no "
       "Input_Intensity line"},
      {"after the next header", "tip_modelage: 4\nInput_Intensity\nq_max: 0.5\n" + geometries + "fi: 1\n",
       "configure.dat line 10: fi: stands outside the lines read after Input_Intensity (3 to 3)"},
      // The reader reads the first section of its kind alone: a second
      // header is named by its line, before any key under it.
      {"after a second header of its kind", "Input_Intensity\nq_max: 0.5\nInput_Intensity\nfi: 1\n" + geometries,
       "configure.dat line 3: Input_Intensity starts a second Input_Intensity section, and the run reads only the "
       "one of line 1 (2 to 2)"},
      {"a second header with no key under it", "tip_modelage: 4\n" + geometries + "Input_Intensity\nq_max: 0.5\n" +
                                                   "Input_Model\nfile_in: m.pdb\nInput_Intensity\n",
       "configure.dat line 12: Input_Intensity starts a second Input_Intensity section, and the run reads only the "
       "one of line 8 (9 to 9)"},
      {"a second Input_Model", "tip_modelage: 4\n" + geometries + "Input_Model\nfile_in: m.pdb\nInput_Model\n",
       "configure.dat line 10: Input_Model starts a second Input_Model section, and the run reads only the one of "
       "line 8 (9 to 9)"},
      {"Input_Model keys apart", "tip_modelage: 4\n" + geometries + "Input_Model\nfile_in: m.pdb\n\n\nrotate: 0 0 90\n", ""},
      {"an Input_Model key after the next header",
       "tip_modelage: 4\n" + geometries + "Input_Model\nfile_in: m.pdb\nInput_Intensity\nrotate: 0 0 90\n",
       "configure.dat line 11: rotate: stands outside the lines read after Input_Model (9 to 9)"},
      {"a cage's occupation and clash distance together", geometries + "occupation: 0.9\nmin_dist_steric: 2.0\n", ""},
      {"a Geometries: key after the face part's header", geometries + "FACES_SEQUENCES:\noccupation: 0.9\n",
       "configure.dat line 8: occupation: stands outside the lines read after Geometries: (2 to 6)"},
      {"analytic sections of the four required keys",
       "tip_modelage: 3\nGeometries:\nnumber: 118\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 30.0\n"
       "Geometries:\nnumber: 118\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 50.0\n",
       ""},
      {"a second Geometries: section outside run mode 3",
       "tip_modelage: 4\n" + geometries + "Geometries:\nnumber: 4\n",
       "configure.dat line 9: number: stands outside the lines read after Geometries: (3 to 7); the Geometries: "
       "sections after the first (the further dimensions of an analytic body) are read in run mode 3 only, and this "
       "run is in run mode 4 (tip_modelage: 4)"},
  };
  for (const auto& c : cases) {
    const auto r = drvtest::generalrun(c.text);
    if (c.name.empty()) {
      EXPECT_EQ(r.status, 0) << c.what << "\n" << r.out << r.err;
    } else {
      EXPECT_EQ(r.out, drvtest::stopframe(c.name)) << c.what;
      EXPECT_EQ(r.status, 1) << c.what;
    }
  }
}

TEST(ConfigureKeys, KeysTheRunModeDoesNotUseAreNamedOnce) {
  const std::string geometries = drvtest::geometries();
  const std::string intensity = "Input_Intensity\nq_max: 0.5\nfi: 1\nstep_histogram: 0.05 0 0.05\n";
  const std::string model = "Input_Model\nfile_in: m.pdb\nrotate: 0 0 90\n";
  const std::string faces = "FACES_SEQUENCES:\nseq_automatic:    1\n";
  auto notice = [](int line, const std::string& key, int mode) {
    const std::string does = mode <= 2   ? "builds a DNA cage"
                             : mode == 3 ? "computes the intensity of an analytic body"
                                         : "computes the scattering of a bead model";
    return " Notice: configure.dat line " + std::to_string(line) + ": " + key + " is not used in run mode " +
           std::to_string(mode) + ", which " + does + "; the run goes on without it.";
  };
  auto sizegroups = [](int line, const std::string& key) {
    return " Notice: configure.dat line " + std::to_string(line) + ": " + key +
           " is not used in run mode 2, which builds a DNA cage and makes size groups of its model only with "
           "make_all_models: 1; the run goes on without it.";
  };
  auto unread = [](int line) {
    return " Notice: configure.dat line " + std::to_string(line) +
           ": Input_Intensity is not read, since calcule_int: is not 1; the run computes no intensity.";
  };
  const struct {
    const char* what;
    std::string text;
    std::vector<std::string> out;
  } cases[] = {
      // A cage computes no intensity and reads no bead model: one line for
      // each section, none for its keys.
      {"the intensity and a bead model in a cage run",
       "tip_modelage: 2\ncalcule_int: 1\nradius_subunit: 2\n" + geometries + model + intensity + faces,
       {notice(2, "calcule_int: 1", 2), notice(3, "radius_subunit: 2", 2), notice(10, "Input_Model", 2),
        notice(13, "Input_Intensity", 2)}},
      {"run mode -1 is a cage run too", "tip_modelage: -1\nmake_fit: 1\n" + geometries,
       {notice(2, "make_fit: 1", -1)}},
      // Keys at their default ask for nothing.
      {"defaults are silent",
       "tip_modelage: 2\ncalcule_int: 0\nradius_subunit: 1.0\ntip_poly: 1\nmake_fit: 0\nfile: cage\ncalcule_int:\n" +
           geometries,
       {}},
      // A bead model: its own densities, no size groups, no cage design.
      {"the cage's keys in a bead run",
       "tip_modelage: 4\nnumber_shapes: 3\nn_std: 0\n" + geometries +
           "Input_Model\nfile_in: m.pdb\nInput_Intensity\nq_max: 0.5\n" + faces + "seq_automatic: 0\nn_sequences: 6\n",
       {notice(2, "number_shapes: 3", 4), notice(14, "FACES_SEQUENCES:", 4), unread(12)}},
      // Without calcule_int: 1 a bead run reads no intensity section: said
      // once, as the section that stands there is not read; with it, nothing.
      {"an intensity section a bead run does not read", "tip_modelage: 4\n" + geometries + model + intensity,
       {unread(11)}},
      {"an intensity section a bead run reads", "tip_modelage: 4\ncalcule_int: 1\n" + geometries + model + intensity,
       {}},
      {"a face key without its header", "tip_modelage: 4\n" + geometries + "n_sequences: 6\n",
       {notice(8, "n_sequences: 6", 4)}},
      // An analytic body: no pair histogram, no occupation of a cage; a key
      // written twice alike is named once, at its first line.
      {"the histogram keys of an analytic run",
       "tip_modelage: 3\n" + std::string("Geometries:\nnumber: 117\noccupation: 0.95\nlen_linkers: 5\n"
                                         "kind_linker_model: 1\nR_expand: 50\nInput_Intensity\nq_max: 0.5\nfi: 1\n"
                                         "fi: 1\nstep_histogram: 0.05 0 0.05\nrange_save_data_degree: 0, 0\n"
                                         "start_histogram: 2\n"),
       {notice(10, "fi: 1", 3), notice(12, "step_histogram: 0.05 0 0.05", 3), notice(14, "start_histogram: 2", 3)}},
      // Every number the key takes is named, as written, even where none is
      // one.
      {"save ranges of words in an analytic run",
       "tip_modelage: 3\n" + std::string("Geometries:\nnumber: 117\nlen_linkers: 5\nkind_linker_model: 1\n"
                                         "R_expand: 50\nInput_Intensity\nq_max: 0.5\n"
                                         "range_save_data_degree: a b\n"),
       {notice(9, "range_save_data_degree: a b", 3)}},
      // Run modes above 4 read no model: nothing to say.
      {"run mode 6", "tip_modelage: 6\n" + geometries + model + intensity + faces, {}},
      // A cage takes the size-average keys only for the size groups of
      // make_all_models: 1; without it they went unread in silence.
      {"the size average in a cage run without make_all_models: 1",
       "tip_modelage: 2\nnumber_shapes: 3\ndispersion_radius: 10\nn_std: 2\n" + geometries,
       {sizegroups(2, "number_shapes: 3"), sizegroups(3, "dispersion_radius: 10"), sizegroups(4, "n_std: 2")}},
      {"the size average in a cage run with make_all_models: 0",
       "make_all_models: 0\nn_std: 2\n" + geometries, {sizegroups(2, "n_std: 2")}},
      {"the size average of a cage's size groups",
       "make_all_models: 1\nnumber_shapes: 3\ndispersion_radius: 10\nn_std: 2\n" + geometries, {}},
      {"one size in a cage run", "number_shapes: 1\ndispersion_radius: 0\nn_std: 0\n" + geometries, {}},
      // A value that is only a comment asks for nothing: "fi: #" was named.
      {"comments in place of values in an analytic run",
       "tip_modelage: 3\n" + std::string("Geometries:\nnumber: 117\nlen_linkers: 5\nkind_linker_model: 1\n"
                                         "R_expand: 50\nInput_Intensity\nq_max: 0.5\nfi: # self pairs\n"
                                         "step_histogram: ! none\n"),
       {}},
  };
  for (const auto& c : cases) {
    const auto r = drvtest::generalrun(c.text);
    EXPECT_EQ(r.out, drvtest::join(c.out)) << c.what;
    EXPECT_EQ(r.status, 0) << c.what << "\n" << r.err;
  }
}

TEST(ConfigureKeys, AWordInPlaceOfTheUnitOfAKeyStops) {
  // "R_expand: 60.0 radius" ran as 60 angstrom with a notice naming the
  // word, and so did a unit of another scale written as a word, in another
  // script or in a note ("3 нм", "0.05 per nm"). After the value of a key
  // of a unit may stand its unit or a comment: a word in its place stops
  // the run naming the unit the key is read in, a unit of another scale
  // with the value converted. The key's own unit in any notation with a
  // note after it, a comment, and words after a key without a unit read on.
  const std::string cage = "tip_modelage: 2\nGeometries:\nnumber: 4\nlen_linkers: 5\nkind_linker_model: 1\n";
  const std::string beads = "tip_modelage: 4\ncalcule_int: 1\n" + drvtest::geometries() +
                            "Input_Model\nfile_in: m.pdb\nInput_Intensity\n";  // its keys from line 12
  auto word = [](int line, const std::string& written, const std::string& what, const std::string& last,
                 const std::string& unit, const std::string& symbol) {
    return drvtest::lineat(line) + written + " has " + what + " after " + last + ", a " +
           (what[0] == '(' || what[0] == '\xEF' ? "note in brackets or quotes" : "word") +
           " where only the value's unit or a comment may stand: the value is read in " + unit +
           ", and a note goes after its unit, " + symbol + ", or behind a comment mark (# or !)";
  };
  const std::string angstrom = "\xC3\x85";
  const std::string degree = "\xC2\xB0";
  const struct {
    const char* what;
    std::string text;
    std::string refusal;  // "" where the run reads on
  } cases[] = {
      {"a note without a comment mark", cage + "R_expand: 60.0 radius of the cube\n",
       word(6, "R_expand: 60.0 radius", "radius", "60.0", "angstrom", angstrom)},
      {"a word after the clash distance", cage + "R_expand: 60\nmin_dist_steric: 0.2 apart\n",
       word(7, "min_dist_steric: 0.2 apart", "apart", "0.2", "angstrom", angstrom)},
      {"a word after angles, commas closing the numbers", beads + "im_angle: 0, 1.5, 0.1, fine\n",
       word(12, "im_angle: 0, 1.5, 0.1, fine", "fine", "0.1", "degrees", degree)},
      {"a word after save ranges past a lone comma", beads + "range_save_data_degree: 90 90 , both\n",
       word(12, "range_save_data_degree: 90 90 , both", "both", "90", "degrees", degree)},
      {"a length in another script", cage + "R_expand: 60\nmin_dist_steric: 0.2 \xD0\xBD\xD0\xBC\n",
       word(7, "min_dist_steric: 0.2 \xD0\xBD\xD0\xBC", "\xD0\xBD\xD0\xBC", "0.2", "angstrom", angstrom)},
      {"a note glued to an electron density",
       "tip_modelage: 3\nGeometries:\nnumber: 117\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 50\n"
       "elec_dens: 1.0\xEF\xBC\x88\xE3\x82\xB3\xE3\x82\xA2\xEF\xBC\x89\n",
       word(7, "elec_dens: 1.0\xEF\xBC\x88\xE3\x82\xB3\xE3\x82\xA2\xEF\xBC\x89",
            "\xEF\xBC\x88\xE3\x82\xB3\xE3\x82\xA2\xEF\xBC\x89", "1.0", "e/angstrom^3", "e/\xC3\x85\xC2\xB3")},
      {"an inverse length in words at another scale", beads + "q_max: 0.05 per nm\n",
       drvtest::lineat(12) + "q_max: 0.05 per nm has per nm after 0.05, which measures an inverse length in another "
                             "unit than the value is read in, 1/angstrom: 0.05 per nm is 0.005 1/angstrom; write the "
                             "value in 1/angstrom"},
      // The key's own unit in any notation, then a note; a comment; keys
      // without a unit.
      {"lengths in angstrom",
       cage + "R_expand: 60.0 A\nmin_dist_steric: 2.0 \xC3\x85 el radio\nR_expand: 60 (A)\n"
              "min_dist_steric: 2 Angstrom, a bit larger\nR_expand: 60 A\xC2\xB0 the cube\n",
       ""},
      {"q in 1/A", beads + "q_max: 0.5 1/A\nq_max: 0.5 \\AA^{-1}\nq_max: 0.5 inverse \xC3\xA5ngstr\xC3\xB6ms\n", ""},
      {"angles in degrees", beads + "im_angle: 0 90 5 degrees\nplane_angle: 0 90 45 deg\n", ""},
      {"comments and marks", cage + "R_expand: 60.0  # the cube, 6 nm\nmin_dist_steric: 2.0 * !nm\n", ""},
      {"keys without a unit", "tip_modelage: 2 (a cage)\nn_std: 0 groups\n" + cage + "R_expand: 60\n", ""},
  };
  for (const auto& c : cases) {
    const auto r = drvtest::readrun(c.text);
    if (c.refusal.empty()) {
      EXPECT_EQ(r.status, 0) << c.what << "\n" << r.out;
      continue;
    }
    EXPECT_TRUE(r.out.ends_with(drvtest::stopframe(c.refusal))) << c.what << "\n" << r.out;
    EXPECT_EQ(r.status, 1) << c.what;
  }
}

// Reading the general keys of a file holding `text` stops the run naming
// `refusal`, or reads on (status 0) where it is "".
void expectgeneralrun(const char* what, const std::string& text, const std::string& refusal) {
  const auto r = drvtest::generalrun(text);
  if (refusal.empty()) {
    EXPECT_EQ(r.status, 0) << what << "\n" << r.out;
  } else {
    EXPECT_EQ(r.out, drvtest::stopframe(refusal)) << what;
    EXPECT_EQ(r.status, 1) << what;
  }
}

TEST(ConfigureKeys, AKeyGivenASecondValueStops) {
  // The reader took the later line and passed over the earlier in silence.
  const std::string again = "; the run would take one and pass over the other";
  const std::string geometries = drvtest::geometries();  // header on line 2, keys on 3 to 7
  const struct {
    const char* what;
    std::string text;
    std::string refusal;  // "" when the run reads on
  } cases[] = {
      {"a general key twice", "tip_modelage: 4\n" + geometries + "tip_modelage: 2\n",
       "configure.dat line 8: tip_modelage: 2 gives tip_modelage: a second value, after tip_modelage: 4 on line 1" +
           again},
      {"written alike", "tip_modelage: 2\n" + geometries + "tip_modelage: 2\n", ""},
      {"alike but for a comment, which is not read", "tip_modelage: 2 (a cage)\n" + geometries + "tip_modelage: 2\n",
       ""},
      {"a second line asking for nothing", "tip_modelage: 2\n" + geometries + "tip_modelage:\n", ""},
      {"a second line of only a comment", "tip_modelage: 2\n" + geometries + "tip_modelage: # a cage\n", ""},
      {"a key of one section twice",
       "tip_modelage: 2\nGeometries:\nnumber: 4\nlen_linkers: 5\nR_expand: 60\nkind_linker_model: 1\nR_expand: 70\n",
       "configure.dat line 7: R_expand: 70 gives R_expand: a second value, after R_expand: 60 on line 5" + again},
      {"a key of each analytic section",
       "tip_modelage: 3\nGeometries:\nnumber: 118\nelec_dens: 0.5\nlen_linkers: 5\nkind_linker_model: 1\n"
       "R_expand: 30\nGeometries:\nnumber: 118\nelec_dens: 1.0\nlen_linkers: 5\nkind_linker_model: 1\n"
       "R_expand: 50\n",
       ""},
      {"the numbers of a key, written otherwise", "tip_modelage: 4\n" + geometries +
           "Input_Intensity\nim_angle: 0 90 5\nq_max: 0.5\nim_angle: 0 90 10\n",
       "configure.dat line 11: im_angle: 0 90 10 gives im_angle: a second value, after im_angle: 0 90 5 on line 9" +
           again},
  };
  for (const auto& c : cases) expectgeneralrun(c.what, c.text, c.refusal);
}

// A bead run's file: a line of each section, a general key on line 3.
const std::string kBeadFile =
    "tip_modelage: 4\ncalcule_int: 1\nradius_subunit: 1\nGeometries:\nnumber: 1\nkind_linker_model: 1\n"
    "len_linkers: 5\nR_expand: 11\nInput_Model\nfile_in: sphere.dat\nrotate: 0 0 0\nInput_Intensity\n"
    "q_max: 0.6\npoints_profile: 60\nscale_factor: 1\nbackground: 0 1e-6\nim_angle: 0 90 5\n"
    "plane_angle: 0 90 45\n";

TEST(ConfigureKeys, AKeyLineWithNoValueChangesNothing) {
  // "background: 0.01 1e-6" followed by "background: # none" ran with the
  // backgrounds 0 0, and "rotate:" with no angle turned the model back: a
  // line that gives no value asks for nothing, and every key keeps the value
  // of the line before it, as in the file without that line.
  using treading = std::vector<double> (*)(const cinterface::tmodelsimu&);
  const struct {
    const char* what;
    std::string line, given, none;  // `given` takes the place of `line`, and `none` follows it
    treading read;
  } cases[] = {
      {"a general key", "radius_subunit: 1", "radius_subunit: 2.5", "radius_subunit:",
       [](const cinterface::tmodelsimu& s) { return std::vector<double>{s.radius_physical}; }},
      {"a key of Geometries:", "R_expand: 11", "R_expand: 40", "R_expand: # the sphere",
       [](const cinterface::tmodelsimu& s) { return std::vector<double>{s.o_model.shapes.next->expansion_factor}; }},
      {"the angles of Input_Model", "rotate: 0 0 0", "rotate: 30 0 0", "rotate: # was 45 0 0",
       [](const cinterface::tmodelsimu& s) {
         return std::vector<double>(s.o_model.angle_rotate.begin(), s.o_model.angle_rotate.end());
       }},
      {"the angles, nothing after the key", "rotate: 0 0 0", "rotate: 0 0 90", "rotate:",
       [](const cinterface::tmodelsimu& s) {
         return std::vector<double>(s.o_model.angle_rotate.begin(), s.o_model.angle_rotate.end());
       }},
      {"the backgrounds of Input_Intensity", "background: 0 1e-6", "background: 0.01 1e-6", "background: # none",
       [](const cinterface::tmodelsimu& s) {
         return std::vector<double>{s.o_intensity.background, s.o_intensity.background_img};
       }},
      {"the backgrounds, nothing after the key", "background: 0 1e-6", "background: 0.01 1e-6", "background:",
       [](const cinterface::tmodelsimu& s) {
         return std::vector<double>{s.o_intensity.background, s.o_intensity.background_img};
       }},
      {"the in-plane angles", "im_angle: 0 90 5", "im_angle: 0 90 10", "im_angle: !",
       [](const cinterface::tmodelsimu& s) {
         const intensity::tintensity& t = s.o_intensity;
         return std::vector<double>{t.alpha_0, t.alpha_end, t.alpha_step, static_cast<double>(t.n_alpha)};
       }},
  };
  for (const auto& c : cases) {
    const auto plain = drvtest::readall(kBeadFile);
    const auto given = drvtest::readall(drvtest::replaced(kBeadFile, c.line, c.given));
    const auto then_none = drvtest::readall(drvtest::replaced(kBeadFile, c.line, c.given + "\n" + c.none));
    EXPECT_NE(c.read(*given), c.read(*plain)) << c.what << ": the given value is no default";
    EXPECT_EQ(c.read(*then_none), c.read(*given)) << c.what;
  }
}

TEST(ConfigureKeys, AValueWrappedOntoTheNextLineStopsNamingBothLines) {
  // Each ran with exit 0: the key line as it stood (its missing numbers 0,
  // or the value of an earlier line), the line after it passed over as text.
  const std::string passed = " alone, which the run would pass over; write them as one key line: ";
  const std::string cage = "tip_modelage: 2\n" + drvtest::geometries() + "FACES_SEQUENCES:\nseq_automatic: 0\n";
  const struct {
    const char* what;
    std::string text;
    std::string refusal;  // "" where the run reads on
  } cases[] = {
      {"a general key given before",
       drvtest::replaced(kBeadFile, "radius_subunit: 1", "radius_subunit: 1\nradius_subunit:\n2.5"),
       "configure.dat line 4: radius_subunit: gives no value, and line 5 holds 2.5" + passed + "radius_subunit: 2.5"},
      {"a name", drvtest::replaced(kBeadFile, "radius_subunit: 1", "file: run1\nfile:\nsphere"),
       "configure.dat line 4: file: gives no value, and line 5 holds sphere" + passed + "file: sphere"},
      {"a key of Geometries:, its earlier value again",
       drvtest::replaced(kBeadFile, "R_expand: 11", "R_expand: 11\nR_expand: # the sphere\n11"),
       "configure.dat line 9: R_expand: gives no value, and line 10 holds 11" + passed + "R_expand: 11"},
      {"the angles of Input_Model, some of them", drvtest::replaced(kBeadFile, "rotate: 0 0 0", "rotate: 30 0\n45"),
       "configure.dat line 11: rotate: 30 0 gives 2 of the 3 numbers rotate: takes, and line 12 holds 45" + passed +
           "rotate: 30 0 45"},
      {"the angles of Input_Model, none of them",
       drvtest::replaced(kBeadFile, "rotate: 0 0 0", "rotate: 30 0 0\nrotate: # was 45 0 0\n45 0 0"),
       "configure.dat line 12: rotate: gives no value, and line 13 holds 45 0 0" + passed + "rotate: 45 0 0"},
      {"the backgrounds of Input_Intensity",
       drvtest::replaced(kBeadFile, "background: 0 1e-6", "background: 0.01 1e-6\nbackground:\n0.01 0"),
       "configure.dat line 17: background: gives no value, and line 18 holds 0.01 0" + passed + "background: 0.01 0"},
      {"the in-plane angles", drvtest::replaced(kBeadFile, "im_angle: 0 90 5", "im_angle: 0\n90 5"),
       "configure.dat line 17: im_angle: 0 gives 1 of the 3 numbers im_angle: takes, and line 18 holds 90 5" +
           passed + "im_angle: 0 90 5"},
      {"the plane angles, a comma and a comment",
       drvtest::replaced(kBeadFile, "plane_angle: 0 90 45", "plane_angle: 0, 90 # the planes\n45"),
       "configure.dat line 18: plane_angle: 0, 90 gives 2 of the 3 numbers plane_angle: takes, and line 19 holds 45" +
           passed + "plane_angle: 0, 90 45"},
      {"a key of the face part", cage + "n_sequences: 6\nn_sequences:\n6\n",
       "configure.dat line 11: n_sequences: gives no value, and line 12 holds 6" + passed + "n_sequences: 6"},
      // Fewer numbers over a key line or text, and no value over a comment
      // line, read as written.
      {"some angles over a key line", drvtest::replaced(kBeadFile, "rotate: 0 0 0", "rotate: 30 0"), ""},
      {"some angles over a note",
       drvtest::replaced(kBeadFile, "rotate: 0 0 0", "rotate: 30 0\nthe model turned 45 degrees"), ""},
      {"no value over a comment line",
       drvtest::replaced(kBeadFile, "background: 0 1e-6", "background: 0 1e-6\nbackground:\n# 0.01 0"), ""},
  };
  for (const auto& c : cases) expectgeneralrun(c.what, c.text, c.refusal);
}

TEST(ConfigureKeys, AByteOrderMarkHidesNoKey) {
  // Behind a mark tip_modelage: 4 was no key, and the run took mode 2.
  const auto shelf = drvtest::readall("\xEF\xBB\xBFtip_modelage: 4\ncalcule_int: 0\n" + drvtest::geometries() +
                                      "Input_Model\nfile_in: m.pdb\n");
  EXPECT_EQ(shelf->tip_modelage, 4);
  const auto header = drvtest::readall("\xEF\xBB\xBFGeometries:\nnumber: 6\nlen_linkers: 5\nkind_linker_model: 1\n"
                                       "R_expand: 40\n");
  ASSERT_NE(header->o_model.shapes.next, nullptr);
  EXPECT_EQ(header->o_model.shapes.next->num_shape, 6);
}

}  // namespace
