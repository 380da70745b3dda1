// Whole runs on copies of the examples whose key lines ("configure.dat",
// "parm_modelage.in") are written in another form: each either reads as
// meant, giving the example's files, or stops while reading, exit status 1,
// naming the line, the key and why, with every file left as it was.
#include <algorithm>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cageroad_support.hpp"
#include "driver_support.hpp"

namespace {

using Files = std::map<std::string, std::string>;

const std::string kMark = "\xEF\xBB\xBF";
const std::string kNamePrefix = " ******* ERROR: variable definition. *** Name: ";

// `text` with its first line `from` replaced by `to` (a line that is not
// there fails the test).
std::string replaced(const std::string& text, const std::string& from, const std::string& to) {
  std::vector<std::string> lines = kvtest::lines_of(text);
  for (std::string& l : lines) {
    if (l != from) continue;
    l = to;
    return drvtest::join(lines);
  }
  ADD_FAILURE() << "no line " << from;
  return text;
}

// `text` with `end` in place of every LF.
std::string withlineend(const std::string& text, const std::string& end) {
  std::string out;
  for (const char c : text) out += c == '\n' ? end : std::string(1, c);
  return out;
}

// `text` with each line `from` of `changes` replaced by its `to`.
std::string replacedlines(const std::string& text, const std::vector<std::pair<std::string, std::string>>& changes) {
  std::string t = text;
  for (const auto& [from, to] : changes) t = replaced(t, from, to);
  return t;
}

// The example of `road` with its files changed by `change`.
Files changedexample(const std::string& road, const std::function<void(Files&)>& change) {
  Files files = cagetest::example_files(road);
  change(files);
  return files;
}

// The run of `files` stops while reading with the code-4 report naming
// `name`, and leaves every file as it was.
void expectrefused(const std::string& what, const Files& files, const std::string& name) {
  const cagetest::Run run = cagetest::fresh_run("keylines-refused", files);
  EXPECT_EQ(run.result.status, 1) << what;
  EXPECT_EQ(run.result.err, drvtest::kBadVariableStop) << what;
  const std::vector<std::string> out = kvtest::lines_of(run.result.out);
  ASSERT_GE(out.size(), 2u) << what;
  EXPECT_EQ(out[out.size() - 2], kNamePrefix + name) << what;
  cagetest::expect_files_as_they_were(run.dir, files);
}

// The files a run wrote, the time line of a run report left out.
Files written(const cagetest::Run& run, const Files& inputs) {
  Files files = cagetest::files_in(run.dir);
  for (const auto& [name, text] : inputs)
    if (files.count(name) != 0 && files[name] == text) files.erase(name);
  for (auto& [name, text] : files) {
    if (name.rfind("parameters_", 0) != 0) continue;
    const size_t at = text.find(" Simulation time:");
    if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
  }
  return files;
}

TEST(KeyLineRuns, LinesNoReaderKnowsStopTheBeadAndCageExamples) {
  // Each left scale_factor: at 0 (an intensity of zeros), calcule_int: at 0
  // (no intensity), or the cage without its clash test.
  const std::string no = " is not a key of configure.dat";
  const struct {
    std::string road, from, to, name;
  } cases[] = {
      {"beads", "scale_factor: 1", "Scale_factor: 1",
       "configure.dat line 16: Scale_factor:" + no + "; the nearest key is scale_factor:"},
      {"beads", "scale_factor: 1", "scale_factor : 1",
       "configure.dat line 16: scale_factor :" + no + "; the nearest key is scale_factor:"},
      {"beads", "calcule_int: 1", "calcule_int:1",
       "configure.dat line 2: calcule_int:1" + no + " (a blank or a tab follows a key); the nearest key is calcule_int:"},
      {"beads", "q_max: 0.6", "  q_max: 0.6",
       "configure.dat line 14:   q_max:" + no + " (a key starts in column 1); the nearest key is q_max:"},
      {"default", "min_dist_steric: 2.0", "min_dist_sterics: 2.0",
       "configure.dat line 5: min_dist_sterics:" + no + "; the nearest key is min_dist_steric:"},
      // A known key without its colon was free text: the core-shell body ran
      // as a uniform sphere, the cage without its clash test, the self pairs
      // were counted.
      {"analytic-core-shell", "elec_dens: 0.5", "elec_dens 0.5",
       "configure.dat line 6: elec_dens is elec_dens: written without its colon, which a key line needs"},
      {"default", "min_dist_steric: 2.0", "min_dist_steric 2.0",
       "configure.dat line 5: min_dist_steric is min_dist_steric: written without its colon, which a key line needs"},
      {"beads", "fi: 1", "fi 1", "configure.dat line 18: fi is fi: written without its colon, which a key line needs"},
  };
  for (const auto& c : cases) {
    expectrefused(c.to, changedexample(c.road, [&c](Files& f) {
                    f["configure.dat"] = replaced(f["configure.dat"], c.from, c.to);
                  }),
                  c.name);
  }
}

TEST(KeyLineRuns, KeysHiddenFromTheReaderStopTheExamples) {
  // Each line was passed over as free text and its key kept its default:
  // the core density became 1.0 (the curve changed), the clash test of the
  // cage was off, the save range of the bead images was the default. A
  // required key hidden so was named missing from its section, the line
  // that hid it unnamed; a header out of its form, or a second one, left
  // the keys of its section to be named outside it. A byte \xA0 makes the
  // file one read as Windows-1252, where it is a no-break space, and the
  // stop says why the file is read so.
  const std::string hides = ", which hides the key";
  const std::string no = " is not a key of configure.dat";
  const struct {
    std::string road, from, to, name;
  } cases[] = {
      {"analytic-core-shell", "elec_dens: 0.5", "\xA0" "elec_dens: 0.5",
       "configure.dat line 6: an invisible character (U+00A0, a no-break space) stands before elec_dens:" + hides +
           drvtest::windows1252note("configure.dat", 6, "\\xA0")},
      {"analytic-core-shell", "elec_dens: 0.5", "elec_d\xE2\x80\x8B" "ens: 0.5",
       "configure.dat line 6: an invisible character (U+200B, a zero-width space) stands in elec_dens:" + hides},
      {"analytic-core-shell", "R_expand: 30.0", "\xA0R_expand: 30.0",
       "configure.dat line 9: an invisible character (U+00A0, a no-break space) stands before R_expand:" + hides +
           drvtest::windows1252note("configure.dat", 9, "\\xA0")},
      {"default", "min_dist_steric: 2.0", "min_$ist_steric: 2.0",
       "configure.dat line 5: min_$ist_steric:" + no + "; the nearest key is min_dist_steric:"},
      {"beads", "range_save_data_degree: 90 90", "range_save_data_degree\x1A 90 90",
       "configure.dat line 23: a control character (\\x1A) stands where the colon of range_save_data_degree: should "
       "be" + hides},
      {"beads", "scale_factor: 1", "scale factor: 1",
       "configure.dat line 16: scale factor:" + no + "; the nearest key is scale_factor:"},
      {"analytic-core-shell", "Input_Intensity", "  Input_Intensity",
       "configure.dat line 16:   Input_Intensity" + no + " (a key starts in column 1); the nearest key is "
       "Input_Intensity"},
      {"analytic-core-shell", "Input_Intensity", "input_intensity",
       "configure.dat line 16: input_intensity" + no + "; the nearest key is Input_Intensity"},
      {"beads", "Input_Model", "Input_Intensity\nq_0: 0\nInput_Model",
       "configure.dat line 15: Input_Intensity starts a second Input_Intensity section, and the run reads only the "
       "one of line 10 (11 to 11)"},
  };
  for (const auto& c : cases) {
    expectrefused(c.to, changedexample(c.road, [&c](Files& f) {
                    f["configure.dat"] = replaced(f["configure.dat"], c.from, c.to);
                  }),
                  c.name);
  }
}

TEST(KeyLineRuns, KeysWithTheirColonMistypedStopTheExamples) {
  // Each line was passed over as free text, exit 0 and no word, and its key
  // kept its default: the core-shell body ran as a uniform sphere, the cage
  // without its clash test, the bead model unturned, every orientation
  // saved. A required key written so was named missing, its line unnamed.
  const std::string needs = " for its colon, which a key line needs";
  const std::string no = " is not a key of configure.dat; the nearest key is ";
  const struct {
    std::string road, file, from, to, name;
  } cases[] = {
      {"analytic-core-shell", "configure.dat", "elec_dens: 0.5", "elec_dens; 0.5",
       "configure.dat line 6: elec_dens; is elec_dens: written with a semicolon" + needs},
      {"default", "configure.dat", "min_dist_steric: 2.0", "min_dist_steric; 2.0",
       "configure.dat line 5: min_dist_steric; is min_dist_steric: written with a semicolon" + needs},
      {"beads", "configure.dat", "rotate: 0 0 0", "rotate=0 0 90",
       "configure.dat line 12: rotate= is rotate: written with an equals sign" + needs},
      {"analytic-core-shell", "configure.dat", "file: cs118", "file: cs118\ntip_poly=2",
       "configure.dat line 4: tip_poly= is tip_poly: written with an equals sign" + needs},
      {"beads", "configure.dat", "fi: 1", "fi=2", "configure.dat line 18: fi= is fi: written with an equals sign" + needs},
      {"beads", "configure.dat", "rotate: 0 0 0", "rotate. 0 0 90",
       "configure.dat line 12: rotate. is rotate: written with a full stop" + needs},
      {"beads", "configure.dat", "rotate: 0 0 0", "rotate, 0 0 90",
       "configure.dat line 12: rotate, is rotate: written with a comma" + needs},
      {"analytic-core-shell", "configure.dat", "q_max: 0.5", "q_max\xEF\xBC\x9A 0.5",
       "configure.dat line 18: q_max\xEF\xBC\x9A is q_max: written with a full-width colon (U+FF1A)" + needs},
      {"beads", "configure.dat", "im_angle: 0 90 5", "im_angle\xCB\x90 0 90 5",
       "configure.dat line 21: im_angle\xCB\x90 is im_angle: written with a triangular colon (U+02D0)" + needs},
      {"default", "configure.dat", "min_dist_steric: 2.0", "min dist steric: 2.0",
       "configure.dat line 5: min dist steric:" + no + "min_dist_steric:"},
      {"beads", "configure.dat", "range_save_data_degree: 90 90", "range save data degree: 90 90",
       "configure.dat line 23: range save data degree:" + no + "range_save_data_degree:"},
      // Required keys, the line named and not the key missing.
      {"default", "configure.dat", "R_expand: 60.0", "R_expand; 60.0",
       "configure.dat line 8: R_expand; is R_expand: written with a semicolon" + needs},
      {"default", "parm_modelage.in", "n_interactions: 50", "n_interactions; 50",
       "parm_modelage.in line 1: n_interactions; is n_interactions: written with a semicolon" + needs},
      {"default", "parm_modelage.in", "opt_automatic: 1", "opt_automatic: 1\nkind_Min; 1",
       "parm_modelage.in line 4: kind_Min; is kind_Min: written with a semicolon" + needs},
  };
  for (const auto& c : cases) {
    expectrefused(c.to, changedexample(c.road, [&c](Files& f) { f[c.file] = replaced(f[c.file], c.from, c.to); }),
                  c.name);
  }
}

TEST(KeyLineRuns, KeysWrittenOtherwiseAtTheLinesStartStopTheExamples) {
  // Each line was passed over as free text, exit 0 and no word: the
  // core-shell body ran as a uniform sphere, the cage without its clash test
  // (no close pair named), the bead run named every result outputfile and
  // left a stale I-sphere.dat looking current, a header of the face part or
  // of a parameter block made the run stop at a later line.
  const std::string needs = ", which a key line needs";
  const std::string takes = ", which a key line does not take";
  const std::string stale = "stale curve of an earlier run\n";
  const struct {
    std::string road, file, from, to, name;
  } cases[] = {
      {"analytic-core-shell", "configure.dat", "elec_dens: 0.5", "elec_dens\xEF\xBC\x9B 0.5",
       "configure.dat line 6: elec_dens\xEF\xBC\x9B is elec_dens: written with a full-width semicolon (U+FF1B) for its "
       "colon" + needs},
      {"analytic-core-shell", "configure.dat", "elec_dens: 0.5", "Elec_dens 0.5",
       "configure.dat line 6: Elec_dens is elec_dens: written in another letter case and without its colon" + needs},
      {"analytic-core-shell", "configure.dat", "elec_dens: 0.5", "* elec_dens: 0.5",
       "configure.dat line 6: * elec_dens: is elec_dens: written behind a list mark" + takes},
      {"analytic-core-shell", "configure.dat", "elec_dens: 0.5", "| elec_dens: | 0.5 |",
       "configure.dat line 6: | elec_dens: | is elec_dens: written behind a table's bar" + takes},
      {"analytic-core-shell", "configure.dat", "elec_dens: 0.5", "elec_densl 0.5",
       "configure.dat line 6: elec_densl is elec_dens: written with 'l' for its colon" + needs},
      {"default", "configure.dat", "min_dist_steric: 2.0", "MIN_DIST_STERIC=2.0",
       "configure.dat line 5: MIN_DIST_STERIC= is min_dist_steric: written in another letter case and with an equals "
       "sign for its colon" + needs},
      {"default", "configure.dat", "min_dist_steric: 2.0", "- min_dist_steric: 2.0",
       "configure.dat line 5: - min_dist_steric: is min_dist_steric: written behind a list mark" + takes},
      {"default", "configure.dat", "min_dist_steric: 2.0", "min_dist_steric.. 2.0",
       "configure.dat line 5: min_dist_steric.. is min_dist_steric: written with '..' for its colon" + needs},
      {"beads", "configure.dat", "fi: 1", "Fi 1 in the notes",
       "configure.dat line 18: Fi is fi: written in another letter case and without its colon" + needs},
      // A key of a name takes one word.
      {"beads", "configure.dat", "file: sphere", "file. sphere",
       "configure.dat line 3: file. is file: written with a full stop for its colon" + needs},
      {"beads", "configure.dat", "file: sphere", "file.sphere",
       "configure.dat line 3: file. is file: written with a full stop for its colon" + needs},
      {"beads", "configure.dat", "file: sphere", "file, sphere",
       "configure.dat line 3: file, is file: written with a comma for its colon" + needs},
      // The face part and its headers.
      {"default", "configure.dat", "FACES_SEQUENCES:", "**FACES_SEQUENCES:**",
       "configure.dat line 9: **FACES_SEQUENCES:** is FACES_SEQUENCES: written behind markup" + takes},
      {"default", "configure.dat", "max_residues:   72", "Max_residues   72",
       "configure.dat line 12: Max_residues is max_residues: written in another letter case and without its colon" +
           needs},
      {"default", "configure.dat", "FACES_STENCIL_SEQUENCES:", "faces stencil sequences",
       "configure.dat line 20: faces stencil sequences is FACES_STENCIL_SEQUENCES: written in another letter case, "
       "with blanks for underscores and without its colon" + needs},
      // The parameter file.
      {"default", "parm_modelage.in", "opt_automatic: 1", "Opt_automatic 1",
       "parm_modelage.in line 3: Opt_automatic is opt_automatic: written in another letter case and without its "
       "colon" + needs},
      {"default", "parm_modelage.in", "n_interactions: 50", "- n_interactions: 50",
       "parm_modelage.in line 1: - n_interactions: is n_interactions: written behind a list mark" + takes},
  };
  for (const auto& c : cases) {
    expectrefused(c.to, changedexample(c.road, [&](Files& f) {
                    f[c.file] = replaced(f[c.file], c.from, c.to);
                    if (c.road == "beads") f["I-sphere.dat"] = stale;
                  }),
                  c.name);
  }
}

TEST(KeyLineRuns, BlockHeadersOfAFittedParameterFileWrittenOtherwiseStop) {
  // The parameter file a fit writes back heads its blocks with a comment
  // after the key: a header written otherwise was free text, and the run
  // stopped at its rows.
  const std::string fitted = cagetest::kept_run("example", cagetest::example_files()).read("parm_modelage.in");
  const std::vector<std::string> lines = kvtest::lines_of(fitted);
  ASSERT_GE(lines.size(), 6u);
  ASSERT_TRUE(lines[5].starts_with("parameters:  #")) << lines[5];
  const struct {
    std::string key, written, name;
  } cases[] = {
      {"parameters:", "Parameters",
       "parm_modelage.in line 6: Parameters is parameters: written in another letter case and without its colon, "
       "which a key line needs"},
      {"parameters:", "parameters.",
       "parm_modelage.in line 6: parameters. is parameters: written with a full stop for its colon, which a key line "
       "needs"},
      {"parameters:", "- parameters:",
       "parm_modelage.in line 6: - parameters: is parameters: written behind a list mark, which a key line does not "
       "take"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> changed = lines;
    changed[5] = c.written + changed[5].substr(c.key.size());
    expectrefused(c.written, changedexample("default", [&](Files& f) { f["parm_modelage.in"] = drvtest::join(changed); }),
                  c.name);
  }
}

// A line of an example's configure.dat written otherwise: the line `from`
// of the example of `road` written as `to` stops the run naming `name`.
struct LineWritten {
  std::string road, from, to, name;
};

void expectlinesrefused(std::span<const LineWritten> cases) {
  for (const LineWritten& c : cases) {
    expectrefused(c.to, changedexample(c.road, [&c](Files& f) {
                    f["configure.dat"] = replaced(f["configure.dat"], c.from, c.to);
                  }),
                  c.name);
  }
}

TEST(KeyLineRuns, ALineThatNamesAKeyAtItsDefaultStopsTheRun) {
  // Each line ran with exit 0 and no word, the key at its default: the
  // core-shell body as a uniform sphere, every result named outputfile. The
  // marks, counters and colons are drawn from whole classes (other scripts'
  // punctuation, symbols, private-use bullets, full-width forms), which no
  // list of spellings holds.
  const std::string at_default =
      ", while elec_dens: would take its default 1 in the Geometries: section of line 4; write it as a key line: "
      "elec_dens: 0.5, from column 1";
  const LineWritten cases[] = {
      {"analytic-core-shell", "elec_dens: 0.5", "- [x] elec_dens: 0.5",
       "configure.dat line 6: '- [x] elec_dens: 0.5' names elec_dens: with the value 0.5" + at_default},
      {"analytic-core-shell", "elec_dens: 0.5", "\xE2\x9C\x93 elec_dens: 0.5",
       "configure.dat line 6: '\xE2\x9C\x93 elec_dens: 0.5' names elec_dens: with the value 0.5" + at_default},
      {"analytic-core-shell", "elec_dens: 0.5", "IV. elec_dens: 0.5",
       "configure.dat line 6: 'IV. elec_dens: 0.5' names elec_dens: with the value 0.5" + at_default},
      {"analytic-core-shell", "elec_dens: 0.5", "\xEF\x82\xB7 elec_dens: 0.5",
       "configure.dat line 6: '\xEF\x82\xB7 elec_dens: 0.5' names elec_dens: with the value 0.5" + at_default},
      {"analytic-core-shell", "elec_dens: 0.5", "<b>elec_dens</b>: 0.5",
       "configure.dat line 6: '<b>elec_dens</b>: 0.5' names elec_dens: with the value 0.5" + at_default},
      {"analytic-core-shell", "elec_dens: 0.5",
       "\xEF\xBD\x85\xEF\xBD\x8C\xEF\xBD\x85\xEF\xBD\x83\xEF\xBC\xBF\xEF\xBD\x84\xEF\xBD\x85\xEF\xBD\x8E\xEF\xBD\x93"
       "\xEF\xBC\x9A\xEF\xBC\x90\xEF\xBC\x8E\xEF\xBC\x95",
       "configure.dat line 6: '\xEF\xBD\x85\xEF\xBD\x8C\xEF\xBD\x85\xEF\xBD\x83\xEF\xBC\xBF\xEF\xBD\x84\xEF\xBD\x85"
       "\xEF\xBD\x8E\xEF\xBD\x93\xEF\xBC\x9A\xEF\xBC\x90\xEF\xBC\x8E\xEF\xBC\x95' names elec_dens: with the value "
       "0.5" + at_default},
      {"analytic-core-shell", "elec_dens: 0.5", "elec_dens\xD8\x9B" "0.5",
       "configure.dat line 6: elec_dens\xD8\x9B is elec_dens: written with '\xD8\x9B' (U+061B) for its colon, which a "
       "key line needs"},
      {"analytic-core-shell", "elec_dens: 0.5", "elec_dnes 0.5",
       "configure.dat line 6: 'elec_dnes 0.5' names elec_dens: with the value 0.5" + at_default},
      {"analytic-core-shell", "file: cs118", "\xE2\x9C\x93 file: cs118",
       "configure.dat line 3: '\xE2\x9C\x93 file: cs118' names file: with the value cs118, while file: would take its "
       "default outputfile; write it as a key line: file: cs118, from column 1"},
      // The Greek question mark, which shows as a semicolon, is named by its
      // code point.
      {"beads", "fi: 1", "fi\xCD\xBE 1",
       "configure.dat line 18: fi\xCD\xBE is fi: written with '\xCD\xBE' (U+037E) for its colon, which a key line "
       "needs"},
      {"beads", "fi: 1", "\xE2\x9C\x93 fi: 1",
       "configure.dat line 18: '\xE2\x9C\x93 fi: 1' names fi: with the value 1, while fi: would take its default 0 "
       "in the Input_Intensity section of line 13; write it as a key line: fi: 1, from column 1"},
  };
  expectlinesrefused(cases);
}

TEST(KeyLineRuns, ANameWrittenWithASlipStopsTheRunNamingItsLine) {
  // Each line ran with exit 0 and the key at its default (or stopped on it
  // as missing, naming no line): a mark or a blank struck inside the name,
  // a look-alike letter of another script, letters added, a note in
  // brackets before the colon, the value wrapped onto the next line.
  const std::string elec_default = ", while elec_dens: would take its default 1 in the Geometries: section of line 4";
  const LineWritten cases[] = {
      {"analytic-core-shell", "elec_dens: 0.5", "elec_de.ns: 0.5",
       "configure.dat line 6: elec_de.ns: is not a key of configure.dat; the nearest key is elec_dens:"},
      {"analytic-core-shell", "elec_dens: 0.5", "\xD0\xB5le\xD1\x81_dens: 0.5",
       "configure.dat line 6: '\xD0\xB5le\xD1\x81_dens: 0.5' names elec_dens: with the value 0.5" + elec_default +
           "; write it as a key line: elec_dens: 0.5, from column 1"},
      {"analytic-core-shell", "elec_dens: 0.5", "elec_density 0.5",
       "configure.dat line 6: 'elec_density 0.5' names elec_dens: with the value 0.5" + elec_default +
           "; write it as a key line: elec_dens: 0.5, from column 1"},
      {"analytic-core-shell", "elec_dens: 0.5", "elec_dens (core): 0.5",
       "configure.dat line 6: 'elec_dens (core): 0.5' names elec_dens: with the value 0.5" + elec_default +
           "; write it as a key line: elec_dens: 0.5, from column 1"},
      {"analytic-core-shell", "elec_dens: 0.5", "elec_dens:\n0.5",
       "configure.dat line 6: 'elec_dens:' names elec_dens:, and line 7 holds its value 0.5 alone" + elec_default +
           "; write them as one key line: elec_dens: 0.5, from column 1"},
      {"analytic-core-shell", "elec_dens: 0.5", "elec_dens\r: 0.5",
       "configure.dat line 6: 'elec_dens' names elec_dens:, and line 7 holds its value 0.5 alone" + elec_default +
           "; write them as one key line: elec_dens: 0.5, from column 1"},
      {"analytic-core-shell", "file: cs118", "f\xD1\x96l\xD0\xB5: cs118",
       "configure.dat line 3: 'f\xD1\x96l\xD0\xB5: cs118' names file: with the value cs118, while file: would take "
       "its default outputfile; write it as a key line: file: cs118, from column 1"},
      // A required key: it stopped the run as missing, naming no line.
      {"analytic-core-shell", "R_expand: 30.0", "R_ex\xE6\xB6\x85pand: 30.0",
       "configure.dat line 9: R_ex\xE6\xB6\x85pand: is not a key of configure.dat; the nearest key is R_expand:"},
      {"beads", "background: 0 1e-6", "background (cm-1): 0.01 0",
       "configure.dat line 17: 'background (cm-1): 0.01 0' names background: with the value 0.01 0, while "
       "background: would take its default 0 0 in the Input_Intensity section of line 13; write it as a key line: "
       "background: 0.01 0, from column 1"},
      {"default", "min_dist_steric: 2.0", "min_dist_steric:\n2.0",
       "configure.dat line 5: 'min_dist_steric:' names min_dist_steric:, and line 6 holds its value 2.0 alone, "
       "while min_dist_steric: would take its default 0 in the Geometries: section of line 3; write them as one key "
       "line: min_dist_steric: 2.0, from column 1"},
  };
  expectlinesrefused(cases);
  const auto withparm = [](const std::string& added) {
    return changedexample("default", [&added](Files& f) { f["parm_modelage.in"] += added; });
  };
  expectrefused("kind_Min with a note", withparm("kind_Min (no fit): 1\n"),
                "parm_modelage.in line 4: 'kind_Min (no fit): 1' names kind_Min: with the value 1, while kind_Min: "
                "would take its default 2; write it as a key line: kind_Min: 1, from column 1");
  expectrefused("kind_Min wrapped", withparm("kind_Min:\n1\n"),
                "parm_modelage.in line 4: 'kind_Min:' names kind_Min:, and line 5 holds its value 1 alone, while "
                "kind_Min: would take its default 2; write them as one key line: kind_Min: 1, from column 1");
}

TEST(KeyLineRuns, NotesThatHoldAKeysNameInAWordOrItsDefaultRunWithThePlainBytes) {
  // A key's name inside a file's name, or glued to a number in a sentence,
  // names no key; a note that names a key with the value it takes without
  // its line loses nothing. Each stands where its key is at stake: the
  // intensity section of the analytic example gives no background:, its
  // shell section no elec_dens: (its 1.0 is the default), and no line
  // gives im_angle: or, in the bead example, num_processors: (both at their
  // defaults).
  const struct {
    std::string road, line, notes;  // the notes stand in place of `line`
  } cases[] = {
      {"analytic-core-shell", "Input_Intensity", "Input_Intensity\ndata/run3/background_0.01.dat"},
      {"analytic-core-shell", "elec_dens: 1.0",
       "see cs_elec_dens_0.7.dat\nrun-elec-dens-0.5\nthe elec_dens0.5 file\ncs_elec_dens_0.5.dat"},
      {"analytic-core-shell", "tip_modelage: 3", "The in-plane angle: im_angle 0\ntip_modelage: 3"},
      {"beads", "num_processors: 0", "num_processors 0"},
  };
  for (const auto& c : cases) {
    const Files example = cagetest::example_files(c.road);
    const cagetest::Run plain = cagetest::fresh_run("keylines-notes-plain", example);
    ASSERT_EQ(plain.result.status, 0) << plain.result.out << plain.result.err;
    Files files = example;
    files["configure.dat"] = replaced(files["configure.dat"], c.line, c.notes);
    const cagetest::Run run = cagetest::fresh_run("keylines-notes", files);
    EXPECT_EQ(run.result.status, 0) << c.notes << "\n" << run.result.out;
    EXPECT_EQ(written(run, files), written(plain, example)) << c.notes;
  }
}

TEST(KeyLineRuns, ALineThatNamesAKeyWithItsVeryDefaultRunsAsTheKeyLineWould) {
  // A line that names a key with the value the key takes without its line
  // loses nothing and runs; that holds only if the default the rule holds
  // for the key is the one its reader really takes. So each such run must
  // give the files of the run whose key line is written at that default.
  // The defaults are the documented ones: elec_dens: 1.0, file: outputfile,
  // fi: 0, max_subunits: 0, range_save_data_degree: 0 0.
  const struct {
    std::string road, line, key_line, naming_line;
  } cases[] = {
      {"analytic-core-shell", "elec_dens: 0.5", "elec_dens: 1", "- elec_dens: 1"},
      {"analytic-core-shell", "file: cs118", "file: outputfile", "\xE2\x9C\x93 file: outputfile"},
      {"beads", "fi: 1", "fi: 0", "- [x] fi: 0"},
      {"beads", "max_subunits: 5000", "max_subunits: 0", "* max_subunits: 0"},
      {"beads", "range_save_data_degree: 90 90", "range_save_data_degree: 0 0", "1) range_save_data_degree: 0 0"},
  };
  for (const auto& c : cases) {
    const auto with_line = [&c](const std::string& to) {
      return changedexample(c.road, [&](Files& f) { f["configure.dat"] = replaced(f["configure.dat"], c.line, to); });
    };
    const Files keyed = with_line(c.key_line);
    const cagetest::Run by_key_line = cagetest::fresh_run("keylines-default-key", keyed);
    ASSERT_EQ(by_key_line.result.status, 0) << c.key_line << "\n" << by_key_line.result.out;
    const Files named = with_line(c.naming_line);
    const cagetest::Run by_naming = cagetest::fresh_run("keylines-default-named", named);
    EXPECT_EQ(by_naming.result.status, 0) << c.naming_line << "\n" << by_naming.result.out;
    EXPECT_EQ(written(by_naming, named), written(by_key_line, keyed)) << c.naming_line;
  }
}

TEST(KeyLineRuns, AKeyOrHeaderTheRunWouldStopOnAsMissingIsNamedAtItsLine) {
  // A required key behind a mark stopped the run as missing, naming no line;
  // the run mode behind a mark ran a cage from a bead file; a header written
  // otherwise left its keys outside every section.
  const LineWritten cases[] = {
      {"analytic-core-shell", "number: 118", "\xE2\x9C\x93 number: 118",
       "configure.dat line 5: '\xE2\x9C\x93 number: 118' names number: with the value 118, while number: is missing "
       "from the Geometries: section of line 4, and the run cannot go on without it; write it as a key line: number: "
       "118, from column 1"},
      {"beads", "tip_modelage: 4", "\xE2\x9C\x93 tip_modelage: 4",
       "configure.dat line 1: '\xE2\x9C\x93 tip_modelage: 4' names tip_modelage: with the value 4, while "
       "tip_modelage: would take its default 2; write it as a key line: tip_modelage: 4, from column 1"},
      {"beads", "Input_Intensity", "Input_Itensity",
       "configure.dat line 13: 'Input_Itensity' names the header Input_Intensity, while configure.dat has no "
       "Input_Intensity line, and this run reads that section; write it as Input_Intensity from column 1"},
      {"beads", "Input_Intensity", "nput_Intensity",
       "configure.dat line 13: 'nput_Intensity' names the header Input_Intensity, while configure.dat has no "
       "Input_Intensity line, and this run reads that section; write it as Input_Intensity from column 1"},
      {"beads", "Input_Intensity", "Input intensity",
       "configure.dat line 13: Input intensity is Input_Intensity written in another letter case and with a blank "
       "for an underscore, which a key line does not take"},
      // The core's section of the core-shell body: its keys stood before any
      // section.
      {"analytic-core-shell", "Geometries:", "[x] Geometries:",
       "configure.dat line 4: '[x] Geometries:' names the header Geometries:, while the key lines after it, from "
       "line 5 on, need it to open their section; write it as Geometries: from column 1"},
  };
  expectlinesrefused(cases);
  // The shell's section: its keys fell into the core's as second values.
  expectrefused("the second Geometries: header", changedexample("analytic-core-shell", [](Files& f) {
                  std::vector<std::string> lines = kvtest::lines_of(f["configure.dat"]);
                  ASSERT_EQ(lines[9], "Geometries:");
                  lines[9] = "\xE2\x80\xBA Geometries";
                  f["configure.dat"] = drvtest::join(lines);
                }),
                "configure.dat line 10: '\xE2\x80\xBA Geometries' names the header Geometries:, while the key lines "
                "after it, from line 11 on, need it to open their section; write it as Geometries: from column 1");
}

TEST(KeyLineRuns, TheWordsAfterAKeyLineAndAMissingSectionsKeysAreJudgedToo) {
  // A second key written after a key line's value, or after a header, was
  // never read; a required key whose section header is gone stopped the run
  // naming the section, not the line that holds the key.
  const std::string named = " names elec_dens: with the value 0.5, while elec_dens: would take its default 1 in the "
                            "Geometries: section of line 4; write it as a key line: elec_dens: 0.5, from column 1";
  expectrefused("a key after a key line's value", changedexample("analytic-core-shell", [](Files& f) {
                  f["configure.dat"] = replacedlines(f["configure.dat"], {{"elec_dens: 0.5", ""},
                                                                          {"number: 118", "number: 118 elec_dens: 0.5"}});
                }),
                "configure.dat line 5: 'number: 118 elec_dens: 0.5'" + named);
  expectrefused("a key after the header", changedexample("analytic-core-shell", [](Files& f) {
                  f["configure.dat"] = replacedlines(f["configure.dat"], {{"elec_dens: 0.5", ""},
                                                                          {"Geometries:", "Geometries: elec_dens: 0.5"}});
                }),
                "configure.dat line 4: 'Geometries: elec_dens: 0.5'" + named);
  expectrefused("the bead model's name without its section", changedexample("beads", [](Files& f) {
                  f["configure.dat"] = replacedlines(f["configure.dat"], {{"Input_Model", ""},
                                                                          {"file_in: sphere.dat", "\xE2\x9C\x93 file_in: sphere.dat"}});
                }),
                "configure.dat line 11: '\xE2\x9C\x93 file_in: sphere.dat' names file_in: with the value sphere.dat, "
                "while file_in: is missing: configure.dat has no Input_Model section to read it in; write it as a key "
                "line: file_in: sphere.dat, from column 1");
}

TEST(KeyLineRuns, NotesAndHeadingsThatNameAKeyGivenElsewhereRunWithThePlainBytes) {
  // Prose a careful user writes names keys with numbers; where the key is
  // not at stake (its section gives it its own line, or the run reads no
  // such key there) the run is the plain run, byte for byte. Headings named
  // after tags the run never reads are words.
  const std::vector<std::string> notes = {
      "Number 3 shows the fit", "Face 2 is the top face", "Rotate 90 degrees about z to match the paper",
      "Background 1e-6 was too high", "Scale factor 1 means absolute units", "Numbers 3 and 4 show the fit",
      "Parameters", "Data", "Fit", "Intensity", "Histogram", "Modelage",
      "Changed q_max, 0.4 to 0.5 on Tuesday", "Set R_expand = 30 for the core",
      // Headings that name a header the file gives, and words a letter off
      // a short key's name.
      "[Geometries]", "[Input_Model]", "== Input_Intensity ==", "Std 0.02", "Max 3 iterations",
      // Words one letter off a key inside a sentence, symbols' digits.
      "Change in angle 10\xC2\xB0", "R std 5 \xC3\x85", "Background\xC2\xB2 subtracted",
      "\xE2\x91\xA0 background, \xE2\x91\xA1 im angle"};
  const struct {
    std::string road, after;  // the notes stand after the line `after` ("" at the top)
  } places[] = {
      {"beads", ""}, {"beads", "Geometries:"}, {"beads", "Input_Model"}, {"beads", "Input_Intensity"},
      {"analytic-core-shell", ""},
  };
  for (const auto& p : places) {
    const Files example = cagetest::example_files(p.road);
    const cagetest::Run plain = cagetest::fresh_run("keylines-notes-plain", example);
    ASSERT_EQ(plain.result.status, 0) << plain.result.out << plain.result.err;
    const Files want = written(plain, example);
    std::string notes_text;
    for (const std::string& n : notes) notes_text += n + "\n";
    Files files = example;
    files["configure.dat"] = p.after.empty() ? notes_text + files["configure.dat"]
                                             : replaced(files["configure.dat"], p.after, p.after + "\n" + notes_text);
    // The notes of the Input_Intensity section hold no number a key of that
    // section would take without its own line.
    const cagetest::Run run = cagetest::fresh_run("keylines-notes", files);
    EXPECT_EQ(run.result.status, 0) << p.road << " after '" << p.after << "'\n" << run.result.out;
    EXPECT_EQ(written(run, files), want) << p.road << " after '" << p.after << "'";
  }
}

TEST(KeyLineRuns, HeadingsAndNotesAroundTheFacePartOfACageRunWithThePlainBytes) {
  // The face part gives its stencil header and every face and stencil
  // line: a heading that names the header, and a note after the design that
  // names a face, are notes.
  const Files example = cagetest::example_files("default");
  const cagetest::Run plain = cagetest::kept_run("example", example);
  ASSERT_EQ(plain.result.status, 0) << plain.result.out << plain.result.err;
  const Files want = written(plain, example);
  const struct {
    const char* what;
    std::function<std::string(const std::string&)> configure;
  } cases[] = {
      {"a heading at the top", [](const std::string& c) { return "[FACES_STENCIL_SEQUENCES]\n" + c; }},
      {"a note after the design", [](const std::string& c) { return c + "Face 2 is the top face\n"; }},
  };
  for (const auto& c : cases) {
    Files files = example;
    files["configure.dat"] = c.configure(files["configure.dat"]);
    const cagetest::Run run = cagetest::fresh_run("keylines-faces", files);
    EXPECT_EQ(run.result.status, 0) << c.what << "\n" << run.result.out;
    Files got = written(run, files);
    EXPECT_EQ(got, want) << c.what;
  }
}

TEST(KeyLineRuns, SectionKeysOutsideTheirSectionStop) {
  // elec_dens: of the bead example after Input_Model stands in no
  // Geometries: section (lines 5 to 9).
  expectrefused("elec_dens: after Input_Model", changedexample("beads", [](Files& f) {
                  f["configure.dat"] = replaced(replaced(f["configure.dat"], "elec_dens: 1.0", "#"), "rotate: 0 0 0",
                                                "rotate: 0 0 0\nelec_dens: 1.0");
                }),
                "configure.dat line 13: elec_dens: stands outside the lines read after Geometries: (5 to 9)");
}

TEST(KeyLineRuns, TabsAndAByteOrderMarkReadAsMeant) {
  const Files example = cagetest::example_files("beads");
  const cagetest::Run plain = cagetest::fresh_run("keylines-beads", example);
  ASSERT_EQ(plain.result.status, 0) << plain.result.out << plain.result.err;
  const Files want = written(plain, example);
  ASSERT_EQ(want.count("I-sphere.dat"), 1u);
  const struct {
    const char* what;
    std::function<std::string(const std::string&)> configure;
  } cases[] = {
      {"tabs for the keys' blanks",
       [](const std::string& c) {
         return replaced(replaced(c, "scale_factor: 1", "scale_factor:\t1"), "im_angle: 0 90 5", "im_angle:\t0\t90\t5");
       }},
      // Behind a mark tip_modelage: 4 was no key: run mode 2 then asked for
      // a parameter file.
      {"a byte-order mark", [](const std::string& c) { return kMark + c; }},
      // A section's key on any line of its section: scale_factor: as the
      // 20th line after Input_Intensity was refused.
      {"a section key far below its header",
       [](const std::string& c) { return replaced(c, "scale_factor: 1", "") + "\n\n\n\n\n\n\n\nscale_factor: 1\n"; }},
      // The same value twice, spelled otherwise, is one value.
      {"values repeated in other spellings",
       [](const std::string& c) {
         return replaced(replaced(replaced(c, "q_max: 0.6", "q_max: 0.6\nq_max: 0.60"), "im_angle: 0 90 5",
                                  "im_angle: 0 90 5\nim_angle: 0, 90, 5.0"),
                         "scale_factor: 1", "scale_factor: 1.0\nscale_factor: 1");
       }},
      // Line ends of Windows, and of an old Mac: a CR alone stood inside
      // the one line of the file, and the stop printed it.
      {"CRLF line ends", [](const std::string& c) { return withlineend(c, "\r\n"); }},
      {"CR line ends", [](const std::string& c) { return withlineend(c, "\r"); }},
      {"CR line ends behind a byte-order mark", [](const std::string& c) { return kMark + withlineend(c, "\r"); }},
      // Free text whose first word only starts like a key is text.
      {"free text", [](const std::string& c) {
         return "files of this run: sphere\nnumber of beads 4169\n" +
                replaced(c, "fi: 1", "fi: 1\nfit of the sphere, q_maximum 0.6");
       }},
      // Comments and prose that name keys, a word near one, or characters
      // that are not text stay free text.
      {"free text near keys", [](const std::string& c) {
         return "# q_max: 0.9 was tried\n#scale_factor: 2\n! R_expand: 12 for the larger sphere\n"
                "number of beads: 4169\nThe sphere: q max 0.6 is the largest q\nf(q): the form factor\n"
                "\xA0the bead model of a sphere, \xC5 for angstrom\n" +
                replaced(c, "Input_Intensity", "Input_Intensity  # the scattering\nthe Input_Intensity section");
       }},
      // Comment lines that switch a key off, sentences and titles that open
      // with a key and go on with words, in other languages too.
      {"notes that name keys", [](const std::string& c) {
         return "# elec_dens: 0.7\n! q_max: 0.6\n// R_expand: 40\n% file: x\n-- q_max: 1\n;; elec_dens: 2\n"
                "The value of q_max: below is in 1/\xC3\x85\nChanged q_max, 0.4 to 0.5 on Tuesday\n"
                "Set R_expand = 30 for the core\nR_expand, the radius of each part\nq_max.\n"
                "scale_factor. It is 1 for absolute units\nnumber of beads 4169\n"
                "R\xC3\xA9sum\xC3\xA9 : sph\xC3\xA8re c\xC5\x93ur-coquille, R_expand : 30 \xC3\x85\n"
                "\xE8\xA9\xA6\xE6\x96\x99\xEF\xBC\x9A\xE3\x82\xB3\xE3\x82\xA2\xE3\x82\xB7\xE3\x82\xA7\xE3\x83\xAB"
                "\xE7\x90\x83\xE3\x80\x81q_max\xEF\xBC\x9A" "0.5\n"
                "\xD0\x9E\xD0\xB1\xD1\x80\xD0\xB0\xD0\xB7\xD0\xB5\xD1\x86: \xD1\x81\xD1\x84\xD0\xB5\xD1\x80\xD0\xB0, "
                "q_max. 0.5\n## Sample 7\nSample 7, buffer 2. Measured 12.3.2026.\n" +
                c;
       }},
      // Prose that opens with a key and a comma or a full stop, or closes
      // with one; other marks after a key in comments; titles in other
      // scripts with a full-width colon that name no key, in UTF-8,
      // Latin-1 and Windows-1252.
      {"free text with marks after keys", [](const std::string& c) {
         return "R_expand, the radius of the sphere\nq_max. The largest q\nThe largest q is set in q_max.\n"
                "q_max, i.e. the largest q\nsphere.dat holds the beads\n# q_max; 0.9 was tried\n! fi=0 before\n"
                "\xE7\x90\x83\xEF\xBC\x9A\xE3\x83\x93\xE3\x83\xBC\xE3\x82\xBA\xE3\x83\xA2\xE3\x83\x87\xE3\x83\xAB\n"
                "\xD0\xA0\xD0\xB0\xD0\xB4\xD0\xB8\xD1\x83\xD1\x81: 11 \xC3\x85\nGr\xF6\xDF" "e: 11 \xC5\n"
                "R\x92s notes \x96 the sphere\nI max: 1 at q = 0\n" +
                replaced(c, "q_max: 0.6", "q_max: 0.6\nR_expand. The radius above\nfile_in, the beads");
       }},
  };
  for (const auto& c : cases) {
    const Files files = changedexample("beads", [&c](Files& f) { f["configure.dat"] = c.configure(f["configure.dat"]); });
    const cagetest::Run run = cagetest::fresh_run("keylines-beads", files);
    EXPECT_EQ(run.result.status, 0) << c.what << run.result.out << run.result.err;
    EXPECT_EQ(written(run, files), want) << c.what;
  }
}

TEST(KeyLineRuns, WordsAfterValuesLeaveTheBeadExampleAsItWas) {
  // A unit or a comment after a value is not read: the example's files
  // stand, and standard error stays empty while the pictures are drawn
  // (gnuplot warned there once for each picture about its 'unknown'
  // terminal).
  const Files example = cagetest::example_files("beads");
  const cagetest::Run plain = cagetest::fresh_run("keylines-beads", example);
  ASSERT_EQ(plain.result.status, 0) << plain.result.out << plain.result.err;
  EXPECT_EQ(plain.result.err, "");
  const Files want = written(plain, example);
  const struct {
    const char* what;
    std::function<std::string(const std::string&)> configure;
  } cases[] = {
      {"the keys' own units, comments and closing commas",
       [](const std::string& c) {
         return replacedlines(c, {
             {"file: sphere", "file: sphere  # the bead example"},
             {"R_expand: 11", "R_expand: 11 A"},
             {"file_in: sphere.dat", "file_in: sphere.dat ! 4169 beads"},
             {"rotate: 0 0 0", "rotate: 0 0 0 deg"},
             {"q_max: 0.6", "q_max: 0.6 1/A"},
             {"step_histogram: 0.05 0 0.05", "step_histogram: 0.05 0 0.05 # angstrom"},
             {"im_angle: 0 90 5", "im_angle: 0, 90, 5,"},
             {"plane_angle: 0 90 45", "plane_angle: 0 90 45 degrees"},
             {"range_save_data_degree: 90 90", "range_save_data_degree: 90, 90 , # every plane"},
         });
       }},
      // A comma closing the number of a key of one, as one may close each
      // number of a key of several, was refused as "not a number".
      {"commas closing the numbers of keys of one",
       [](const std::string& c) {
         return replacedlines(c, {
             {"number: 1", "number: 1,"},
             {"R_expand: 11", "R_expand: 11,"},
             {"elec_dens: 1.0", "elec_dens: 1.0,"},
             {"q_max: 0.6", "q_max: 0.6, 1/A"},
             {"points_profile: 60", "points_profile: 60,"},
             {"max_subunits: 5000", "max_subunits: 5000 ,"},
             {"num_processors: 0", "num_processors: 0,"},
         });
       }},
      // Free text after a key of one number without a unit, and comments:
      // no word of it is a number, or one that is none stands first.
      {"free text and comments after keys of one number",
       [](const std::string& c) {
         return replacedlines(c, {
             {"tip_modelage: 4", "tip_modelage: 4 (a bead model)"},
             {"points_profile: 60", "points_profile: 60 (q points)"},
             {"fi: 1", "fi: 1 (self pairs)"},
             {"max_subunits: 5000", "max_subunits: 5000 beads a chunk"},
             {"scale_factor: 1", "scale_factor: 1 # 2 for the dimer"},
             {"q_max: 0.6", "q_max: 0.6 ! 0.5 before"},
         });
       }},
      // The key's unit in the forms people write it: in a note of its own,
      // glued to each number, in LaTeX, the electron against the length, the
      // ångström by its letters, a note glued after it.
      {"the keys' units as people write them",
       [](const std::string& c) {
         return replacedlines(c, {
             {"R_expand: 11", "R_expand: 11 (in \xC3\x85)"},
             {"elec_dens: 1.0", "elec_dens: 1.0 e\xC3\x85\xE2\x81\xBB\xC2\xB3"},
             {"rotate: 0 0 0", "rotate: 0\xC2\xB0 0\xC2\xB0 0\xC2\xB0"},
             {"q_max: 0.6", "q_max: 0.6 $\\AA^{-1}$"},
             {"step_histogram: 0.05 0 0.05", "step_histogram: 0.05 0 0.05 \xC3\x85ngstrom"},
             {"im_angle: 0 90 5", "im_angle: 0 90 5 \\textdegree"},
             {"plane_angle: 0 90 45", "plane_angle: 0 90 45 ^{\\circ}\xEF\xBC\x88\xE5\x81\xB4\xE9\x9D\xA2\xEF\xBC\x89"},
         });
       }},
      // Forms beside those the README lists, each of which stopped: LaTeX's
      // spacing glued to the number, a command's one-token argument,
      // siunitx's words outside \si{}, the electron's charge in LaTeX, the
      // unit in a note "in units of" it, a note glued by an em dash.
      {"the keys' units in forms beside those listed",
       [](const std::string& c) {
         return replacedlines(c, {
             {"R_expand: 11", "R_expand: 11\\ \\AA"},
             {"elec_dens: 1.0", "elec_dens: 1.0 e$^-$\\AA$^{-3}$"},
             {"rotate: 0 0 0", "rotate: 0 0 0 $^o$"},
             {"q_max: 0.6", "q_max: 0.6 \\AA\\textsuperscript{-1}"},
             {"step_histogram: 0.05 0 0.05", "step_histogram: 0.05 0 0.05 (in units of \xC3\x85)"},
             {"im_angle: 0 90 5", "im_angle: 0 90 5\\quad \\degree"},
             {"plane_angle: 0 90 45", "plane_angle: 0 90 45 \xC2\xB0\xE2\x80\x94the side view"},
         });
       }},
      {"a quote glued after the unit, a full-width unit, siunitx's words",
       [](const std::string& c) {
         return replacedlines(c, {
             {"R_expand: 11", "R_expand: 11 \xC3\x85\"the core\""},
             {"q_max: 0.6", "q_max: 0.6 \xEF\xBC\x91/\xC3\x85"},
             {"elec_dens: 1.0", "elec_dens: 1.0 e\\per\\cubic\\angstrom"},
             {"step_histogram: 0.05 0 0.05", "step_histogram: 0.05 0 0.05 \\r A"},
         });
       }},
      // A word after the unit of a file saved as Latin-1.
      {"a Latin-1 word after the unit of q",
       [](const std::string& c) { return replaced(c, "q_max: 0.6", "q_max: 0.6 1/A gr\xF6\xDFte"); }},
      // The key's unit with the marks that close it, a Latin-1 unit, the
      // degree sign as keyboards type it, notes and lone marks after values:
      // each was refused as a piece that opens as a number, or as a sign or
      // symbol with nothing after it.
      {"units with what closes them, and notes",
       [](const std::string& c) {
         return replacedlines(c, {
             {"tip_modelage: 4", "tip_modelage: 4 :)"},
             {"rotate: 0 0 0", "rotate: 0 0 0 \xCB\x9A"},
             {"points_profile: 60", "points_profile: 60 <--"},
             {"scale_factor: 1", "scale_factor: 1 (was larger)"},
             {"q_max: 0.6", "q_max: 0.6 1/A, the largest q"},
             {"step_histogram: 0.05 0 0.05", "step_histogram: 0.05 0 0.05 \xC3\x85;"},
             {"im_angle: 0 90 5", "im_angle: 0 90 5 \xE1\xB5\x92"},
             {"plane_angle: 0 90 45", "plane_angle: 0 90 45 \xC2\xB0, the side view"},
             {"range_save_data_degree: 90 90", "range_save_data_degree: 90 90 \xE2\x88\x98."},
             {"max_subunits: 5000", "max_subunits: 5000 ?"},
             {"fi: 1", "fi: 1 \xE2\x9C\x93"},
         });
       }},
      // Units written in any notation of the key's own, and notes in
      // brackets glued to the value as CJK text writes them: each was
      // refused as a lone letter, a piece that opens as a number or no
      // number.
      {"the keys' units in other notations, and notes glued to the value",
       [](const std::string& c) {
         return replacedlines(c, {
             {"R_expand: 11", "R_expand: 11 A\xC2\xB0"},
             {"elec_dens: 1.0", "elec_dens: 1.0 e \xC3\x85\xE2\x81\xBB\xC2\xB3"},
             {"q_max: 0.6", "q_max: 0.6 \xC3\x85^{-1}"},
             {"step_histogram: 0.05 0 0.05", "step_histogram: 0.05 0 0.05(A)"},
             {"points_profile: 60", "points_profile: 60\xEF\xBC\x88\xE7\x82\xB9\xEF\xBC\x89"},
             {"scale_factor: 1", "scale_factor: 1(core)"},
             {"max_subunits: 5000", "max_subunits: 5000 \xE2\x80\x94 a chunk"},
         });
       }},
      {"units of a file saved as Latin-1",
       [](const std::string& c) {
         return replacedlines(c, {{"q_max: 0.6", "q_max: 0.6 1/\xC5"}, {"plane_angle: 0 90 45", "plane_angle: 0 90 45 \xB0"}});
       }},
      {"a no-break space glued to the value",
       [](const std::string& c) {
         return replacedlines(c, {{"points_profile: 60", "points_profile: 60\xC2\xA0"},
                                  {"fi: 1", "fi: 1\xE3\x80\x80\xE6\xB3\xA8"}});
       }},
      // The units as papers, LaTeX and hurried hands write them, a note
      // after the unit, and words that spell a symbol opening a note after
      // a key without a unit.
      {"units in the forms papers and LaTeX give them, and notes after them",
       [](const std::string& c) {
         return replacedlines(c, {
             {"elec_dens: 1.0", "elec_dens: 1.0 e\xE2\x81\xBB/\xC3\x85\xC2\xB3"},
             {"R_expand: 11", "R_expand: 11 \xC3\x85 el radio"},
             {"rotate: 0 0 0", "rotate: 0 0 0 degrees, as in the paper"},
             {"q_max: 0.6", "q_max: 0.6 $\\AA^{-1}$"},
             {"step_histogram: 0.05 0 0.05", "step_histogram: 0.05 0 0.05 \xC3\x85*"},
             {"im_angle: 0 90 5", "im_angle: 0 90 5 \\si{\\degree}"},
             {"points_profile: 60", "points_profile: 60 um die Kurve"},
             {"fi: 1", "fi: 1 el ajuste"},
         });
       }},
      // A note in quotes of a file saved as Windows-1252, and a quote glued
      // to the value of a key without a unit.
      {"quotes of Windows-1252 and a quote glued to a value",
       [](const std::string& c) {
         return replacedlines(c, {{"scale_factor: 1", "scale_factor: 1\"run\""},
                                  {"max_subunits: 5000", "max_subunits: 5000 \x93" "chunk\x94"}});
       }},
      {"a no-break space after q",
       [](const std::string& c) { return replaced(c, "q_max: 0.6", "q_max: 0.6 \xC2\xA0"); }},
  };
  for (const auto& c : cases) {
    const Files files =
        changedexample("beads", [&c](Files& f) { f["configure.dat"] = c.configure(f["configure.dat"]); });
    const cagetest::Run run = cagetest::fresh_run("keylines-beads", files);
    EXPECT_EQ(run.result.status, 0) << c.what << run.result.out << run.result.err;
    EXPECT_EQ(written(run, files), want) << c.what;
    EXPECT_EQ(run.result.err, "") << c.what;
  }
}

// The standard output of a run without the line of its time.
std::string untimed(const std::string& out) {
  std::string kept;
  for (const std::string& line : kvtest::lines_of(out))
    if (line.find("Simulation time:") == std::string::npos) kept += line + "\n";
  return kept;
}

TEST(KeyLineRuns, AValueThatIsOnlyACommentIsAKeyWithNothingAfterIt) {
  // "# the largest q" was the value of q_max:, refused as no number after a
  // notice that took # for the value; rotate:, fi:, max_subunits: and
  // file: stopped likewise. Each run now ends as the run whose line holds
  // the key alone: with its default (file: the name outputfile), or
  // stopping on a required key.
  // A key the run cannot go without, left with no value, stops naming its
  // line.
  const std::string cannot = ", and the run cannot go on without it";
  const struct {
    std::string road, file, from, comment, bare;
    std::string named;  // what the stop names, "" for a run that ends normally
  } cases[] = {
      {"beads", "configure.dat", "q_max: 0.6", "q_max: # the largest q", "q_max:",
       "configure.dat line 14: q_max: gives no value, while q_max: is missing from the Input_Intensity section of "
       "line 13" + cannot},
      {"beads", "configure.dat", "rotate: 0 0 0", "rotate: # no turn", "rotate:", ""},
      {"beads", "configure.dat", "fi: 1", "fi: # self pairs", "fi:", ""},
      {"beads", "configure.dat", "max_subunits: 5000", "max_subunits: ! all", "max_subunits:", ""},
      {"beads", "configure.dat", "file: sphere", "file: # a comment", "file:", ""},
      {"analytic-core-shell", "configure.dat", "elec_dens: 0.5", "elec_dens: ! half", "elec_dens:", ""},
      {"default", "configure.dat", "R_expand: 60.0", "R_expand: # the cube", "R_expand:",
       "configure.dat line 8: R_expand: gives no value, while R_expand: is missing from the Geometries: section of "
       "line 3" + cannot},
      {"default", "configure.dat", "n_sequences:    6", "n_sequences:    # six faces", "n_sequences:",
       "configure.dat line 11: n_sequences: gives no value, while n_sequences: is missing from the face-sequence "
       "part of line 9 (FACES_SEQUENCES:)" + cannot},
      {"default", "parm_modelage.in", "n_interactions: 50", "n_interactions: # fifty", "n_interactions:",
       "parm_modelage.in line 1: n_interactions: gives no value; it gives the temperature levels of each stage of "
       "the fit (n_interactions: 50, say)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comment);
    const auto run = [&c](const std::string& line) {
      const Files files = changedexample(c.road, [&](Files& f) { f[c.file] = replaced(f[c.file], c.from, line); });
      return cagetest::fresh_run("keylines-comment", files);
    };
    const cagetest::Run comment = run(c.comment), bare = run(c.bare);
    EXPECT_EQ(comment.result.status, c.named.empty() ? 0 : 1) << comment.result.out;
    if (!c.named.empty()) {
      EXPECT_NE(comment.result.out.find(kNamePrefix + c.named + "\n"), std::string::npos) << comment.result.out;
    }
    EXPECT_EQ(comment.result.status, bare.result.status);
    EXPECT_EQ(untimed(comment.result.out), untimed(bare.result.out));
    EXPECT_EQ(comment.result.err, bare.result.err);
    Files made = written(comment, {}), want = written(bare, {});
    for (Files* files : {&made, &want}) {
      files->erase(c.file);
      std::erase_if(*files, [](const auto& file) { return file.first.ends_with(".png"); });  // gnuplot's pictures
    }
    EXPECT_EQ(made, want);
    if (c.from == "file: sphere") {
      EXPECT_EQ(made.count("I-outputfile.dat"), 1u);
    }
  }
}

// The letters of the third face line of the cage example.
const std::string kFace3 = "CCCTCTTCCATTGTGTACATCGATCGGGTTTATCAATTCCGCTCCTTAACGTAGGCTCTCTTCACCGACTGA";

TEST(KeyLineRuns, AValueWrappedWithItsWordsOrPastABlankLineStopsNamingBothLines) {
  // Each ran with exit 0, the key at its default or its missing numbers at
  // 0: a line break struck inside the key line took the value's unit or
  // note down with it, or a blank or comment line stood between.
  const std::string over = ", which the run would pass over; write them as one key line";
  const LineWritten cases[] = {
      {"beads", "rotate: 0 0 0", "rotate: 30 0\n45 deg",
       "configure.dat line 12: rotate: 30 0 gives 2 of the 3 numbers rotate: takes, and line 13 opens with 45 ('45 "
       "deg')" + over + ": rotate: 30 0 45"},
      {"beads", "rotate: 0 0 0", "rotate: 0 0\n\n90",
       "configure.dat line 12: rotate: 0 0 gives 2 of the 3 numbers rotate: takes, and line 14 holds 90 alone" + over +
           ": rotate: 0 0 90"},
      // A name that opens its line with fewer numbers than its key takes.
      {"beads", "rotate: 0 0 0", "rotate 0 0\n90 degrees",
       "configure.dat line 12: 'rotate 0 0' names rotate: with 0 0, and line 13 opens with 90 ('90 degrees'), while "
       "rotate: would take its default 0 0 0 in the Input_Model section of line 10; write them as one key line: "
       "rotate: 0 0 90, from column 1"},
      {"analytic-core-shell", "elec_dens: 0.5", "elec_dens\n0.3 e/A3",
       "configure.dat line 6: 'elec_dens' names elec_dens:, and line 7 opens with its value 0.3 ('0.3 e/A3'), while "
       "elec_dens: would take its default 1 in the Geometries: section of line 4; write them as one key line: "
       "elec_dens: 0.3, from column 1"},
      {"analytic-core-shell", "elec_dens: 0.5", "elec_dens:\n# e/A3\n0.5",
       "configure.dat line 6: 'elec_dens:' names elec_dens:, and line 8 holds its value 0.5 alone, while elec_dens: "
       "would take its default 1 in the Geometries: section of line 4; write them as one key line: elec_dens: 0.5, "
       "from column 1"},
      // Words after a name may be the name's own: no line is proposed.
      {"analytic-core-shell", "file: cs118", "file:\ncs118 (core-shell)",
       "configure.dat line 3: 'file:' names file:, and line 4 opens with its value cs118 ('cs118 (core-shell)'), "
       "while file: would take its default outputfile; write them as one key line"},
      // A face line's words are the design's: none is proposed either.
      {"default", "face:    3: /" + kFace3 + "/", "face:\n\n3: /" + kFace3 + "/",
       "configure.dat line 15: face: gives no value, and line 17 opens with 3 ('3: /" + kFace3 + "/')" + over},
      // 1e-6 broken by the line's end: joining 0.01 and -6 would make another
      // number, so no line is proposed.
      {"beads", "background: 0 1e-6", "background: 0.01 1e\n-6",
       "configure.dat line 17: background: 0.01 1e gives 1 of the 2 numbers background: takes, and line 18 holds -6 "
       "alone" + over},
  };
  expectlinesrefused(cases);
  expectrefused("kind_Min: over 1 (no fit)", changedexample("default", [](Files& f) {
                  f["parm_modelage.in"] = replaced(f["parm_modelage.in"], "opt_automatic: 1",
                                                   "opt_automatic: 1\nkind_Min:\n1 (no fit)");
                }),
                "parm_modelage.in line 4: 'kind_Min:' names kind_Min:, and line 5 opens with its value 1 ('1 (no "
                "fit)'), while kind_Min: would take its default 2; write them as one key line: kind_Min: 1, from "
                "column 1");
}

TEST(KeyLineRuns, AValueWrappedPastALineOfMarksOrOfInvisibleCharactersStopsNamingBothLines) {
  // Each ran with exit 0, or stopped naming no line: the line of marks or
  // of characters that show as nothing was taken for the wrapped line, and
  // the value below it was passed over. The core density ran at 1.0, the
  // model unturned about its last axis, the results were named outputfile,
  // R_expand: was missing.
  const LineWritten cases[] = {
      {"analytic-core-shell", "elec_dens: 0.5", "elec_dens:\n***\n0.5",
       "configure.dat line 6: 'elec_dens:' names elec_dens:, and line 8 holds its value 0.5 alone, while elec_dens: "
       "would take its default 1 in the Geometries: section of line 4; write them as one key line: elec_dens: 0.5, "
       "from column 1"},
      // A no-break space alone on its line.
      {"beads", "rotate: 0 0 0", "rotate: 0 0\n\xC2\xA0\n90",
       "configure.dat line 12: rotate: 0 0 gives 2 of the 3 numbers rotate: takes, and line 14 holds 90 alone, which "
       "the run would pass over; write them as one key line: rotate: 0 0 90"},
      // An ideographic space, then a blank line.
      {"analytic-core-shell", "file: cs118", "file\n\xE3\x80\x80\n\ncs118",
       "configure.dat line 3: 'file' names file:, and line 6 holds its value cs118 alone, while file: would take its "
       "default outputfile; write them as one key line: file: cs118, from column 1"},
      // A byte-order mark inside the file, then a blank line.
      {"beads", "R_expand: 11", "R_expand\n\xEF\xBB\xBF\n\n11",
       "configure.dat line 8: 'R_expand' names R_expand:, and line 11 holds its value 11 alone, while R_expand: is "
       "missing from the Geometries: section of line 4, and the run cannot go on without it; write them as one key "
       "line: R_expand: 11, from column 1"},
      {"default", "min_dist_steric: 2.0", "min_dist_steric:\n<!-- -->\n2.0",
       "configure.dat line 5: 'min_dist_steric:' names min_dist_steric:, and line 7 holds its value 2.0 alone, while "
       "min_dist_steric: would take its default 0 in the Geometries: section of line 3; write them as one key line: "
       "min_dist_steric: 2.0, from column 1"},
  };
  expectlinesrefused(cases);
  expectrefused("n_interactions: over a zero-width space", changedexample("default", [](Files& f) {
                  f["parm_modelage.in"] = replaced(f["parm_modelage.in"], "n_interactions: 50",
                                                   "n_interactions:\n\xE2\x80\x8B\n40");
                }),
                "parm_modelage.in line 1: 'n_interactions:' names n_interactions:, and line 3 holds its value 40 "
                "alone, while n_interactions: is missing from parm_modelage.in, and the fit cannot go without it; "
                "write them as one key line: n_interactions: 40, from column 1");
}

TEST(KeyLineRuns, ALineThatMayContinueAWholeValueStopsNamingBothLines) {
  // Each ran with exit 0 on the value its key line gives: 1 point of the
  // profile for 100, beads in a sphere of 3 angstrom for 3 nm, faces of 7
  // residues for 72, 5 temperature levels for 50.
  const std::string over =
      " and which the run would pass over; write the value on one line, or the line behind a comment mark (# or !)";
  const LineWritten cases[] = {
      {"beads", "points_profile: 60", "points_profile: 1\n00",
       "configure.dat line 15: points_profile: 1 gives its value, and line 16 holds 00 alone, which may continue it "
       "(points_profile: 100, or points_profile: 1 00)" + over},
      {"beads", "R_expand: 11", "R_expand: 3\nnm",
       "configure.dat line 8: R_expand: 3 gives its value, and line 9 holds nm alone, which may continue it (R_expand: "
       "3 nm)" + over},
      {"beads", "rotate: 0 0 0", "rotate: 0 0 30\n\n***\n5 deg",
       "configure.dat line 12: rotate: 0 0 30 gives its value, and line 15 holds 5 deg alone, which may continue it "
       "(rotate: 0 0 305 deg, or rotate: 0 0 30 5 deg)" + over},
      {"default", "max_residues:   72", "max_residues: 7\n2",
       "configure.dat line 12: max_residues: 7 gives its value, and line 13 holds 2 alone, which may continue it "
       "(max_residues: 72, or max_residues: 7 2)" + over},
  };
  expectlinesrefused(cases);
  expectrefused("n_interactions: 5 over 0", changedexample("default", [](Files& f) {
                  f["parm_modelage.in"] = replaced(f["parm_modelage.in"], "n_interactions: 50", "n_interactions: 5\n0");
                }),
                "parm_modelage.in line 1: n_interactions: 5 gives its value, and line 2 holds 0 alone, which may "
                "continue it (n_interactions: 50, or n_interactions: 5 0)" + over);
}

TEST(KeyLineRuns, AKeyLineWhoseValueEndsInAUnitOrANoteRunsAsWritten) {
  // A unit or a note after the numbers ends the value: the lines below are
  // free text, and the run gives the example's files. The rows of a fitted
  // parameter file's blocks are lines of numbers below their header.
  const Files beads = cagetest::example_files("beads");
  const cagetest::Run plain = cagetest::fresh_run("keylines-beads", beads);
  ASSERT_EQ(plain.result.status, 0) << plain.result.out << plain.result.err;
  const Files want = written(plain, beads);
  Files noted = beads;
  noted["configure.dat"] = replacedlines(beads.at("configure.dat"), {{"R_expand: 11", "R_expand: 11 \xC3\x85\nnm"},
                                                                     {"points_profile: 60", "points_profile: 60 # q\n00"}});
  const cagetest::Run run = cagetest::fresh_run("keylines-beads", noted);
  ASSERT_EQ(run.result.status, 0) << run.result.out << run.result.err;
  EXPECT_EQ(written(run, noted), want);

  Files refit = cagetest::example_files();
  refit["parm_modelage.in"] = cagetest::kept_run("example", cagetest::example_files()).read("parm_modelage.in");
  ASSERT_NE(refit["parm_modelage.in"].find("\nparameters:"), std::string::npos);
  const cagetest::Run& fitted = cagetest::kept_run("refit", refit);
  EXPECT_EQ(fitted.result.status, 0) << fitted.result.out << fitted.result.err;
}

TEST(KeyLineRuns, ANoteBelowAKeyLineStopsWithoutProposingALineTheRunWouldNotRead) {
  // Each stopped proposing a key line the reader would refuse or read
  // otherwise: "points_profile: 2026-12-03" for a date, "rotate: 0 0 0 30
  // 90" for five numbers. The stop names both lines and proposes none.
  const LineWritten cases[] = {
      {"analytic-core-shell", "points_profile: 100", "points_profile:\n2026-12-03 first run",
       "configure.dat line 19: 'points_profile:' names points_profile:, and line 20 opens with its value 2026-12-03 "
       "('2026-12-03 first run'), while points_profile: is missing from the Input_Intensity section of line 16, and "
       "the run cannot go on without it; write them as one key line"},
      {"beads", "rotate: 0 0 0", "rotate: 0 0\n0 30 90 turns it",
       "configure.dat line 12: rotate: 0 0 gives 2 of the 3 numbers rotate: takes, and line 13 opens with 0 30 90 "
       "('0 30 90 turns it'), which the run would pass over; write them as one key line"},
  };
  expectlinesrefused(cases);
}

// The end of a stop on what carries a number on, and of one on a note the
// run cannot tell from the value.
const std::string kCarriedForm =
    ", which the run would not read; write each number as one word in a plain or exponent form (60, 60.0, 6e1, "
    "6.0d1)";
const std::string kNoteForm =
    ", which the run cannot tell from a part of the value; write each number as one word in a plain or exponent "
    "form (60, 60.0, 6e1, 6.0d1): a note that holds a number, or a letter standing alone, goes behind a comment "
    "mark (# or !)";

// elec_dens: on line 6 and scale_factor: on line 17 of the core-shell
// example, written `value`; the stop quotes it and says `why`.
LineWritten density(const std::string& value, const std::string& why) {
  return LineWritten{"analytic-core-shell", "elec_dens: 0.5", "elec_dens: " + value,
                     "configure.dat line 6: elec_dens: " + value + " " + why};
}
LineWritten scale(const std::string& value, const std::string& why) {
  return LineWritten{"analytic-core-shell", "scale_factor: 1.0", "scale_factor: " + value,
                     "configure.dat line 17: scale_factor: " + value + " " + why};
}

TEST(KeyLineRuns, ANumberCarriedOnAsAPaperWritesItStopsNamingItsLine) {
  // Each ran on the number's first part: a factor, an exponent standing
  // apart, a slash and a number, or a percent sign after a key's last
  // number was passed over as a word.
  const std::string& form = kCarriedForm;
  const LineWritten cases[] = {
      {"beads", "background: 0 1e-6", "background: 0 1 x 10^-6",
       "configure.dat line 17: background: 0 1 x 10^-6 carries 1 on with x 10^-6, a power of ten or a factor" + form},
      {"beads", "background: 0 1e-6", "background: 0 1 e-6",
       "configure.dat line 17: background: 0 1 e-6 carries 1 on with e-6, an exponent standing apart" + form},
      {"analytic-core-shell", "elec_dens: 0.5", "elec_dens: 1 / 2",
       "configure.dat line 6: elec_dens: 1 / 2 carries 1 on with / 2, a slash and a number" + form},
      {"analytic-core-shell", "elec_dens: 0.5", "elec_dens: 50 %",
       "configure.dat line 6: elec_dens: 50 % carries 50 on with %, a percent sign" + form},
      {"analytic-core-shell", "R_expand: 30.0", "R_expand: 3 x 10^1",
       "configure.dat line 9: R_expand: 3 x 10^1 carries 3 on with x 10^1, a power of ten or a factor" + form},
      // The face part reads its keys as the rest of the file does.
      {"default", "n_sequences:    6", "n_sequences:    6 x 10^0",
       "configure.dat line 11: n_sequences: 6 x 10^0 carries 6 on with x 10^0, a power of ten or a factor" + form},
  };
  expectlinesrefused(cases);
  // The parameter file: a blank struck inside 50, and an exponent apart.
  for (const auto& [line, name] : std::vector<std::pair<std::string, std::string>>{
           {"n_interactions: 5 0", "parm_modelage.in line 1: n_interactions: 5 0 gives 2 numbers, and n_interactions: "
                                   "takes 1"},
           {"n_interactions: 5 e1", "parm_modelage.in line 1: n_interactions: 5 e1 carries 5 on with e1, an exponent "
                                    "standing apart" + form}}) {
    expectrefused(line, changedexample("default", [&line](Files& f) {
                    f["parm_modelage.in"] = replaced(f["parm_modelage.in"], "n_interactions: 50", line);
                  }),
                  name);
  }
}

TEST(KeyLineRuns, WhatMayNotFollowANumberStopsNamingItsLine) {
  // Each ran on the number's first part, with exit 0 and no word: an
  // exponent apart with its own blanks or a printed minus, a power of ten
  // whose times sign was lost, a product, a quotient, a percent or a range
  // written with a sign or a word of any script. After a number stand only
  // a comment, a closing comma, the key's unit and a note.
  const std::string& form = kCarriedForm;
  const std::string exponent = ", an exponent standing apart" + form;
  const std::string factor = ", a power of ten or a factor" + form;
  const std::string apart =
      ", a piece that opens as a number (a power of ten whose times sign was lost, a second number, or a unit the "
      "number is not read in)" + form;
  const std::string sign =
      ", a sign or symbol and a number (a range, an uncertainty or an operation is no one value)" + form;
  const std::string slash = ", a slash and a number" + form;
  const LineWritten cases[] = {
      // Exponents apart.
      density("5 E -1", "carries 5 on with E -1" + exponent),
      density("5 e - 1", "carries 5 on with e - 1" + exponent),
      density("5 E\xE2\x88\x92" "1", "carries 5 on with E\xE2\x88\x92" "1" + exponent),
      density("0.05 E 1", "carries 0.05 on with E 1" + exponent),
      // Powers of ten without a times sign.
      scale("2.5 10^-3", "carries 2.5 on with 10^-3" + apart),
      scale("2.5 10\xE2\x81\xBB\xC2\xB3", "carries 2.5 on with 10\xE2\x81\xBB\xC2\xB3" + apart),
      scale("2.5 (10^-3)", "has (10^-3) after 2.5, a power of ten or a factor" + kNoteForm),
      // Products of every script: a bullet operator, a bullet, a cross
      // product, a Cyrillic and a full-width x, TeX, a factor in brackets.
      density("5 \xE2\x88\x99 10^-1", "carries 5 on with \xE2\x88\x99 10^-1" + factor),
      density("5 \xE2\x80\xA2 10^-1", "carries 5 on with \xE2\x80\xA2 10^-1" + factor),
      density("5 \xE2\xA8\xAF 10^-1", "carries 5 on with \xE2\xA8\xAF 10^-1" + factor),
      density("5 \xD1\x85 10^-1", "carries 5 on with \xD1\x85 10^-1" + factor),
      density("5 \xEF\xBD\x98 10^-1", "carries 5 on with \xEF\xBD\x98 10^-1" + factor),
      density("5 \\times 10^{-1}", "carries 5 on with \\times 10^{-1}" + factor),
      density("5 (\xC3\x97" "10\xE2\x81\xBB\xC2\xB9)",
              "has (\xC3\x97" "10\xE2\x81\xBB\xC2\xB9) after 5, a power of ten or a factor" + kNoteForm),
      // Percents and quotients.
      density("50 \xEF\xBC\x85", "carries 50 on with \xEF\xBC\x85, a percent sign" + form),
      density("50 \xD9\xAA", "carries 50 on with \xD9\xAA, a percent sign" + form),
      density("500 \xE2\x80\xB0", "carries 500 on with \xE2\x80\xB0, a per-mille sign" + form),
      density("25 percent", "carries 25 on with percent, a word for a percent or a per mille" + form),
      density("1 \xC3\xB7 2", "carries 1 on with \xC3\xB7 2" + sign),
      density("1 \xE2\x88\x95 2", "carries 1 on with \xE2\x88\x95 2" + slash),
      density("1 \xE2\x81\x84 2", "carries 1 on with \xE2\x81\x84 2" + slash),
      density("1 : 2", "carries 1 on with : 2" + sign),
      // Ranges and uncertainties.
      density("0.4 - 0.6", "carries 0.4 on with - 0.6" + sign),
      density("0.4 to 0.6", "has to 0.6 after 0.4, a note that holds a number" + kNoteForm),
      density("0.5 \xC2\xB1 0.1", "carries 0.5 on with \xC2\xB1 0.1" + sign),
      {"analytic-core-shell", "points_profile: 100", "points_profile: 80 \xE2\x80\x93 96",
       "configure.dat line 19: points_profile: 80 \xE2\x80\x93 96 carries 80 on with \xE2\x80\x93 96" + sign},
      // The face part reads its keys as the rest of the file does.
      {"default", "max_residues:   72", "max_residues:   72 \xE2\x80\x93 80",
       "configure.dat line 12: max_residues: 72 \xE2\x80\x93 80 carries 72 on with \xE2\x80\x93 80" + sign},
  };
  expectlinesrefused(cases);
  expectrefused("n_interactions: 5 E 1", changedexample("default", [](Files& f) {
                  f["parm_modelage.in"] =
                      replaced(f["parm_modelage.in"], "n_interactions: 50", "n_interactions: 5 E 1");
                }),
                "parm_modelage.in line 1: n_interactions: 5 E 1 carries 5 on with E 1" + exponent);
}

TEST(KeyLineRuns, ANoteThatHoldsANumberOrALetterStandingAloneStopsNamingItsLine) {
  // Each ran with exit 0 on the first number: a word of any language or a
  // letter of any script carried it on where no list named them, and a
  // note in brackets scaled it or made it a percent.
  const std::string& form = kCarriedForm;
  const std::string& note_form = kNoteForm;
  const std::string in_note = ", a note that holds a number" + note_form;
  const std::string letter =
      ", a letter standing alone before a number (an exponent or a factor written with a letter)" + form;
  const std::string factor = ", a power of ten or a factor" + form;
  const std::string in_factor = ", a power of ten or a factor" + note_form;
  const LineWritten cases[] = {
      // Words of any language before a second number or a power of ten.
      density("0.25 and 0.3", "has and 0.3 after 0.25" + in_note),
      density("0.4 bis 0.6", "has bis 0.6 after 0.4" + in_note),
      density("0.4 \xD0\xB4\xD0\xBE 0.6", "has \xD0\xB4\xD0\xBE 0.6 after 0.4" + in_note),
      density("0.8 thru 0.96", "has thru 0.96 after 0.8" + in_note),
      density("5 mal 10^-1", "carries 5 on with mal 10^-1" + factor),
      density("5 $\\times$ 10^{-1}", "carries 5 on with $\\times$ 10^{-1}" + factor),
      // Letters standing alone: the Greek chi and epsilon of the X and E
      // keys of a Greek keyboard, a small capital E, the k of kilo.
      density("2.5 \xCF\x87 10^-1", "carries 2.5 on with \xCF\x87 10^-1" + letter),
      density("2.5 \xCE\xB5-1", "carries 2.5 on with \xCE\xB5-1" + letter),
      density("2.5 \xE1\xB4\x87-1", "carries 2.5 on with \xE1\xB4\x87-1" + letter),
      {"analytic-core-shell", "points_profile: 100", "points_profile: 1 k",
       "configure.dat line 19: points_profile: 1 k has k after 1, a letter standing alone, no unit the number is "
       "read in (a prefix, an exponent or a factor without its number)" + note_form},
      {"beads", "plane_angle: 0 90 45", "plane_angle: 0 90 3 \xCF\x87 10^1",
       "configure.dat line 22: plane_angle: 0 90 3 \xCF\x87 10^1 carries 3 on with \xCF\x87 10^1" + letter},
      {"beads", "background: 0 1e-6", "background: 0.01 1 \xE1\xB4\x87-5",
       "configure.dat line 17: background: 0.01 1 \xE1\xB4\x87-5 carries 1 on with \xE1\xB4\x87-5" + letter},
      // Notes in brackets that scale the number or make it a percent, and
      // words for a percent or a per mille.
      scale("50 (%)", "carries 50 on with (%), a percent sign" + form),
      scale("50 [%]", "carries 50 on with [%], a percent sign" + form),
      scale("50 (in %)", "carries 50 on with (in %), a percent sign" + form),
      scale("2.5 (in 10^-3)", "has (in 10^-3) after 2.5" + in_factor),
      scale("2.5 (times 10^-3)", "has (times 10^-3) after 2.5" + in_factor),
      scale("5 (E-1)", "has (E-1) after 5" + in_factor),
      scale("5 (\xC3\xB7" "10)", "has (\xC3\xB7" "10) after 5" + in_factor),
      scale("50 per-cent", "carries 50 on with per-cent, a word for a percent or a per mille" + form),
      scale("50 percents", "carries 50 on with percents, a word for a percent or a per mille" + form),
      scale("50 Prozent", "carries 50 on with Prozent, a word for a percent or a per mille" + form),
      scale("500 per mil", "carries 500 on with per mil, a word for a percent or a per mille" + form),
      scale("2.5 mille", "carries 2.5 on with mille, a word for a percent or a per mille" + form),
      scale("50 Proz.", "carries 50 on with Proz., a word for a percent or a per mille" + form),
      scale("5 Tsd.", "carries 5 on with Tsd., a word for a scale (a thousand, a million, milli, ...)" + form),
      // A number in a note however it is written: glued to a LaTeX command,
      // a word or a CJK character, in brackets beside words, as a numeral;
      // a number alone in brackets glued to the value; a letter alone in
      // brackets.
      density("5 \\ast10^{-1}", "has \\ast10^{-1} after 5" + in_note),
      scale("2.5 x1e-3", "has x1e-3 after 2.5" + in_note),
      density("0.25 \xE8\x87\xB3" "0.3", "has \xE8\x87\xB3" "0.3 after 0.25" + in_note),
      {"analytic-core-shell", "scale_factor: 1.0", "scale_factor: 2.5 (in 10-3 e/\xC3\x85\xC2\xB3)",
       "configure.dat line 17: scale_factor: 2.5 (in 10-3 has (in 10-3 after 2.5" + in_note},
      scale("2.5 (1:1000)", "has (1:1000) after 2.5" + in_note),
      {"analytic-core-shell", "points_profile: 100", "points_profile: 5 \xE4\xB8\x87",
       "configure.dat line 19: points_profile: 5 \xE4\xB8\x87 has \xE4\xB8\x87 after 5" + in_note},
      density("0.50(2)",
              "has (2) after 0.50, a number alone in brackets or quotes (an uncertainty or a second value)" + note_form),
      scale("2.5 (k)",
            "has (k) after 2.5, a letter standing alone, no unit the number is read in (a prefix, an exponent or a "
            "factor without its number)" + note_form),
      // A dash alone stands for a number that was lost.
      density("0.5 \xE2\x80\x94", "has \xE2\x80\x94 after 0.5, a sign or operator with nothing after it, which stands "
                                  "for a part of the value that was lost; write each number as one word in a plain "
                                  "or exponent form (60, 60.0, 6e1, 6.0d1): a note that holds a number, or a letter "
                                  "standing alone, goes behind a comment mark (# or !)"),
  };
  expectlinesrefused(cases);
  expectrefused("n_interactions: 5 \xCF\x87 10", changedexample("default", [](Files& f) {
                  f["parm_modelage.in"] =
                      replaced(f["parm_modelage.in"], "n_interactions: 50", "n_interactions: 5 \xCF\x87 10");
                }),
                "parm_modelage.in line 1: n_interactions: 5 \xCF\x87 10 carries 5 on with \xCF\x87 10" + letter);
}

TEST(KeyLineRuns, AUnitTheValueIsNotReadInStopsNamingItsLine) {
  // A unit of the key's quantity at another scale ran on the number as if
  // written in the key's unit, with a notice at most: q in 1/nm and lengths
  // in nm ten times off, angles in radians 57 times off. A unit of another
  // quantity, and one after a value that takes none, stop too.
  const LineWritten cases[] = {
      {"beads", "q_max: 0.6", "q_max: 0.6 nm^-1",
       "configure.dat line 14: q_max: 0.6 nm^-1 has nm^-1 after 0.6, which measures an inverse length in another "
       "unit than the value is read in, 1/angstrom: 0.6 nm^-1 is 0.06 1/angstrom; write the value in 1/angstrom"},
      {"beads", "q_max: 0.6", "q_max: 0.6 /nm",
       "configure.dat line 14: q_max: 0.6 /nm has /nm after 0.6, which measures an inverse length in another unit "
       "than the value is read in, 1/angstrom: 0.6 /nm is 0.06 1/angstrom; write the value in 1/angstrom"},
      {"default", "R_expand: 60.0", "R_expand: 6 nm",
       "configure.dat line 8: R_expand: 6 nm has nm after 6, which measures a length in another unit than the value "
       "is read in, angstrom: 6 nm is 60 angstrom; write the value in angstrom"},
      {"beads", "plane_angle: 0 90 45", "plane_angle: 0 1.57 0.785 rad",
       "configure.dat line 22: plane_angle: 0 1.57 0.785 rad has rad after 0.785, which measures an angle in another "
       "unit than the value is read in, degrees: 0 1.57 0.785 rad is 0 89.9544 44.9772 degrees; write the value in "
       "degrees"},
      {"analytic-core-shell", "elec_dens: 0.5", "elec_dens: 0.5 e/nm3",
       "configure.dat line 6: elec_dens: 0.5 e/nm3 has e/nm3 after 0.5, which measures an electron density in "
       "another unit than the value is read in, e/angstrom^3: 0.5 e/nm3 is 5e-04 e/angstrom^3; write the value in "
       "e/angstrom^3"},
      {"analytic-core-shell", "elec_dens: 0.5", "elec_dens: 0.5 e",
       "configure.dat line 6: elec_dens: 0.5 e has e after 0.5, which measures a charge, and the value is an "
       "electron density read in e/angstrom^3; write it in e/angstrom^3, with that unit after it or none"},
      {"beads", "q_max: 0.6", "q_max: 0.6 \xC3\x85",
       "configure.dat line 14: q_max: 0.6 \xC3\x85 has \xC3\x85 after 0.6, which measures a length, and the value is "
       "an inverse length read in 1/angstrom; write it in 1/angstrom, with that unit after it or none"},
      {"analytic-core-shell", "points_profile: 100", "points_profile: 100 nm",
       "configure.dat line 19: points_profile: 100 nm has nm after 100, which measures a length, and the value "
       "takes no unit (a count, a switch, a ratio, a name or a coordinate); write the value alone"},
      // A sign that stands for a unit, and a prime after an angle: a minute
      // of arc ran as a degree.
      {"default", "R_expand: 60.0", "R_expand: 6.0 \xE3\x8E\x9A",
       "configure.dat line 8: R_expand: 6.0 \xE3\x8E\x9A has \xE3\x8E\x9A after 6.0, which measures a length in "
       "another unit than the value is read in, angstrom: 6.0 \xE3\x8E\x9A is 60 angstrom; write the value in angstrom"},
      {"beads", "rotate: 0 0 0", "rotate: 0 0 60\xE2\x80\xB2",
       "configure.dat line 12: rotate: 0 0 60\xE2\x80\xB2 has \xE2\x80\xB2 after 60, which measures an angle in "
       "another unit than the value is read in, degrees: 0 0 60 \xE2\x80\xB2 is 0 0 1 degrees; write the value in "
       "degrees"},
      // A unit named in words at another scale.
      {"default", "R_expand: 60.0", "R_expand: 6 nanometres",
       "configure.dat line 8: R_expand: 6 nanometres has nanometres after 6, which measures a length in another unit "
       "than the value is read in, angstrom: 6 nanometres is 60 angstrom; write the value in angstrom"},
      {"beads", "plane_angle: 0 90 45", "plane_angle: 0 1.5708 0.7854 radians",
       "configure.dat line 22: plane_angle: 0 1.5708 0.7854 radians has radians after 0.7854, which measures an "
       "angle in another unit than the value is read in, degrees: 0 1.5708 0.7854 radians is 0 90.0002 45.0001 "
       "degrees; write the value in degrees"},
  };
  expectlinesrefused(cases);
}

TEST(KeyLineRuns, WhatFollowsANumberIsReadAlikeForEveryKeyAndStopsNamingItsLine) {
  // Each ran on the number as written: after a key without a unit, a
  // percent or a scale in LaTeX or with a note glued to its word, and a
  // unit in a note of its own; after a key of a unit, quote marks for
  // primes, a Han numeral whose first byte reads as the angstrom in
  // Windows-1252, the 1 of 1/Å glued to the number. And the messages of a
  // unit at another scale after each number, which said "is not a number"
  // or converted the numbers by the last unit.
  const std::string numbers_how = "write each number as one word in a plain or exponent form (60, 60.0, 6e1, 6.0d1)";
  const std::string another = ", which measures an angle in another unit than the value is read in, degrees: ";
  const LineWritten cases[] = {
      {"beads", "scale_factor: 1", "scale_factor: 50 \\si{\\percent}",
       "configure.dat line 16: scale_factor: 50 \\si{\\percent} carries 50 on with \\si{\\percent}, a percent sign, "
       "which the run would not read; " + numbers_how},
      {"beads", "points_profile: 60", "points_profile: 2 thousand(approx)",
       "configure.dat line 15: points_profile: 2 thousand(approx) carries 2 on with thousand(approx), a word for a "
       "scale (a thousand, a million, milli, ...), which the run would not read; " + numbers_how},
      {"beads", "R_expand: 11", "R_expand: 11 \\si{\\milli}",
       "configure.dat line 8: R_expand: 11 \\si{\\milli} carries 11 on with \\si{\\milli}, a word for a scale (a "
       "thousand, a million, milli, ...), which the run would not read; " + numbers_how},
      {"default", "len_linkers: 5", "len_linkers: 4 (in nm)",
       "configure.dat line 6: len_linkers: 4 (in nm) has (in nm) after 4, which measures a length, and the value "
       "takes no unit (a count, a switch, a ratio, a name or a coordinate); write the value alone"},
      {"beads", "points_profile: 60", "points_profile: 100 am",
       "configure.dat line 15: points_profile: 100 am has am after 100, which measures a length, and the value "
       "takes no unit (a count, a switch, a ratio, a name or a coordinate); write the value alone"},
      {"beads", "rotate: 0 0 0", "rotate: 0 0 3600 \xE2\x80\x9D",
       "configure.dat line 12: rotate: 0 0 3600 \xE2\x80\x9D has \xE2\x80\x9D after 3600" + another +
           "0 0 3600 \xE2\x80\x9D is 0 0 1 degrees; write the value in degrees"},
      {"beads", "q_max: 0.6", "q_max: 0.61/\xC3\x85",
       "configure.dat line 14: q_max: 0.61/\xC3\x85 has /\xC3\x85 glued to 0.61, a unit glued to the number that "
       "opens with a slash or per, where the run cannot tell the number's last digit from the unit's; write a blank "
       "between them (0.6 1/\xC3\x85 or 0.61 /\xC3\x85)"},
      {"beads", "R_expand: 11", "R_expand: 3.0 \xE5\x8D\x83",
       "configure.dat line 8: R_expand: 3.0 \xE5\x8D\x83 has \xE5\x8D\x83 after 3.0, a note that holds a number, "
       "which the run cannot tell from a part of the value; " + numbers_how +
           ": a note that holds a number, or a letter standing alone, goes behind a comment mark (# or !)"},
      {"beads", "plane_angle: 0 90 45", "plane_angle: 0\xC2\xB0 60\xC2\xB0 30 rad",
       "configure.dat line 22: plane_angle: 0\xC2\xB0 60\xC2\xB0 30 rad has rad after 30" + another +
           "0\xC2\xB0 60\xC2\xB0 30 rad is 0 60 1718.87 degrees; write the value in degrees"},
      {"beads", "rotate: 0 0 0", "rotate: 0\xE3\x8E\xAD 0\xE3\x8E\xAD 0.5\xE3\x8E\xAD",
       "configure.dat line 12: rotate: 0\xE3\x8E\xAD 0\xE3\x8E\xAD 0.5\xE3\x8E\xAD has \xE3\x8E\xAD after 0.5" +
           another + "0\xE3\x8E\xAD 0\xE3\x8E\xAD 0.5 \xE3\x8E\xAD is 0 0 28.6479 degrees; write the value in degrees"},
      {"beads", "rotate: 0 0 0", "rotate: 0 \xE3\x8E\xAD 60 30",
       "configure.dat line 12: rotate: 0 \xE3\x8E\xAD 60 30 has \xE3\x8E\xAD after 0" + another +
           "0 \xE3\x8E\xAD 60 30 is 0 60 30 degrees; write the value in degrees"},
      {"beads", "step_histogram: 0.05 0 0.05", "step_histogram: 0.05 pm 0 pm 0.05 pm",
       "configure.dat line 19: step_histogram: 0.05 pm 0 pm 0.05 pm has pm after 0.05, which measures a length in "
       "another unit than the value is read in, angstrom: 0.05 pm 0 pm 0.05 pm is 5e-04 0 5e-04 angstrom; write the "
       "value in angstrom"},
      {"beads", "elec_dens: 1.0", "elec_dens: 1.0 e/\xE3\x8E\xA4",
       "configure.dat line 9: elec_dens: 1.0 e/\xE3\x8E\xA4 has e/\xE3\x8E\xA4 after 1.0, which measures an electron "
       "density in another unit than the value is read in, e/angstrom^3: 1.0 e/\xE3\x8E\xA4 is 1e-24 e/angstrom^3; "
       "write the value in e/angstrom^3"},
  };
  expectlinesrefused(cases);
}

TEST(KeyLineRuns, AWordInPlaceOfTheUnitStopsNamingItsLine) {
  // Each ran on the value as if written in the key's unit, with a notice
  // naming the word at most: a unit in another script, a note in brackets
  // glued to the value, a word of a file saved as Latin-1, a dash typed as
  // a minus in a file saved as Windows-1252 (read as a control character
  // that shows as nothing), a soft hyphen there (read as a blank). A file
  // read as Windows-1252 is told its unit as the file would hold it, as a
  // message quotes the file's own bytes, and the stop says why the file is
  // read so.
  const std::string only = " a word where only the value's unit or a comment may stand: the value is read in ";
  const LineWritten cases[] = {
      {"beads", "q_max: 0.6", "q_max: 0.6 gr\xF6\xDFte",
       "configure.dat line 14: q_max: 0.6 gr\\xF6\\xDFte has gr\\xF6\\xDFte after 0.6," + only +
           "1/angstrom, and a note goes after its unit, 1/\\xC5, or behind a comment mark (# or !)" +
           drvtest::windows1252note("configure.dat", 14, "\\xF6")},
      {"beads", "R_expand: 11", "R_expand: 1.1 \xD0\xBD\xD0\xBC",
       "configure.dat line 8: R_expand: 1.1 \xD0\xBD\xD0\xBC has \xD0\xBD\xD0\xBC after 1.1," + only +
           "angstrom, and a note goes after its unit, \xC3\x85, or behind a comment mark (# or !)"},
      {"analytic-core-shell", "elec_dens: 0.5", "elec_dens: 1.0\xEF\xBC\x88\xE3\x82\xB3\xE3\x82\xA2\xEF\xBC\x89",
       "configure.dat line 6: elec_dens: 1.0\xEF\xBC\x88\xE3\x82\xB3\xE3\x82\xA2\xEF\xBC\x89 has "
       "\xEF\xBC\x88\xE3\x82\xB3\xE3\x82\xA2\xEF\xBC\x89 after 1.0, a note in brackets or quotes where only the "
       "value's unit or a comment may stand: the value is read in e/angstrom^3, and a note goes after its unit, "
       "e/\xC3\x85\xC2\xB3, or behind a comment mark (# or !)"},
      {"analytic-core-shell", "elec_dens: 0.5", "elec_dens: \x96" "0.2",
       "configure.dat line 6: elec_dens: \\x96" "0.2 is not a number" + drvtest::windows1252note("configure.dat", 6, "\\x96")},
      {"beads", "rotate: 0 0 0", "rotate: 0 0 \x96" "60",
       "configure.dat line 12: rotate: \\x96" "60 is not a number" + drvtest::windows1252note("configure.dat", 12, "\\x96")},
      {"analytic-core-shell", "elec_dens: 0.5", "elec_dens: \xAD" "0.2",
       "configure.dat line 6: elec_dens: \\xAD" "0.2 is not a number" + drvtest::windows1252note("configure.dat", 6, "\\xAD")},
  };
  expectlinesrefused(cases);
}

TEST(KeyLineRuns, AStopOfAKeyLineNamesItsLine) {
  // A required key left empty stopped as missing, a second run mode on
  // another line for another reason, an emptied opt_automatic: on the
  // blocks it left unread: none named the line.
  const std::string cannot = ", and the run cannot go on without it";
  const LineWritten cases[] = {
      {"analytic-core-shell", "q_max: 0.5", "q_max:",
       "configure.dat line 18: q_max: gives no value, while q_max: is missing from the Input_Intensity section of "
       "line 16" + cannot},
      {"analytic-core-shell", "number: 118", "number: #118",
       "configure.dat line 5: number: gives no value, while number: is missing from the Geometries: section of line "
       "4" + cannot},
      {"beads", "file_in: sphere.dat", "file_in:",
       "configure.dat line 11: file_in: gives no value, while file_in: is missing from the Input_Model section of "
       "line 10" + cannot},
      {"analytic-core-shell", "calcule_int: 1", "calcule_int: 1\ntip_modelage: 4",
       "configure.dat line 3: tip_modelage: 4 gives tip_modelage: a second value, after tip_modelage: 3 on line 1; "
       "the run would take one and pass over the other"},
  };
  expectlinesrefused(cases);
  expectrefused("opt_automatic: emptied", changedexample("default", [](Files& f) {
                  f["parm_modelage.in"] = replaced(f["parm_modelage.in"], "opt_automatic: 1", "opt_automatic:");
                }),
                "parm_modelage.in line 3: opt_automatic: gives no value, and the parameters: block is missing; with "
                "opt_automatic: 0 the file gives all six blocks, parameters:, restriction_min:, restriction_max:, "
                "maska:, temp_min: and temp_max: (opt_automatic: 1 builds them)");
}

TEST(KeyLineRuns, AnEmptyMaxResiduesLineKeepsTheWidth) {
  // Above the line that gives the width it stopped naming no line; between
  // it and the face lines it stood where the first face line belongs. It
  // now changes nothing: the cage is the example's, and the rewrite writes
  // the design without it.
  const Files example = cagetest::example_files("default");
  const cagetest::Run plain = cagetest::fresh_run("keylines-maxres-plain", example);
  ASSERT_EQ(plain.result.status, 0) << plain.result.out;
  for (const std::string lines : {"max_residues:\nmax_residues:   72", "max_residues:   72\nmax_residues:"}) {
    Files files = example;
    files["configure.dat"] = replaced(files["configure.dat"], "max_residues:   72", lines);
    const cagetest::Run run = cagetest::fresh_run("keylines-maxres", files);
    EXPECT_EQ(run.result.status, 0) << lines << "\n" << run.result.out;
    EXPECT_EQ(cagetest::files_in(run.dir), cagetest::files_in(plain.dir)) << lines;
  }
}

TEST(KeyLineRuns, ACageRunNamesTheIntensityItDoesNotCompute) {
  // One file for a cage and a bead run: the cage run names what it does
  // not use and builds the example's cage. It does not read the section
  // either: a value there it could not read stopped it after the notice.
  const cagetest::Run& plain = cagetest::kept_run("example", cagetest::example_files());
  const Files files = changedexample("default", [](Files& f) {
    f["configure.dat"] = replaced("calcule_int: 1\n" + f["configure.dat"], "FACES_SEQUENCES:",
                                  "Input_Model\nfile_in: sphere.dat\nrotate: 0 0 0\nInput_Intensity\nq_max: 0.6\n"
                                  "scale_factor: 1\npoints_profile: many\nFACES_SEQUENCES:");
  });
  const cagetest::Run run = cagetest::fresh_run("keylines-cage", files);
  ASSERT_EQ(run.result.status, 0) << run.result.err;
  const std::string unused = " is not used in run mode 2, which builds a DNA cage; the run goes on without it.";
  const std::vector<std::string> out = kvtest::lines_of(run.result.out);
  ASSERT_GE(out.size(), 3u);
  EXPECT_EQ(std::vector<std::string>(out.begin(), out.begin() + 3),
            (std::vector<std::string>{" Notice: configure.dat line 1: calcule_int: 1" + unused,
                                      " Notice: configure.dat line 10: Input_Model" + unused,
                                      " Notice: configure.dat line 13: Input_Intensity" + unused}));
  for (const std::string name : {"cube_atomistic.pdb", "steric_clashes.out", "parm_modelage.in"})
    EXPECT_EQ(run.read(name), plain.read(name)) << name;

  // Without the section: the run names calcule_int: 1 and goes on, as it
  // says (it stopped asking for the section).
  const Files bare = changedexample("default", [](Files& f) { f["configure.dat"] = "calcule_int: 1\n" + f["configure.dat"]; });
  const cagetest::Run sectionless = cagetest::fresh_run("keylines-cage-bare", bare);
  ASSERT_EQ(sectionless.result.status, 0) << sectionless.result.out << sectionless.result.err;
  EXPECT_EQ(kvtest::lines_of(sectionless.result.out).front(), " Notice: configure.dat line 1: calcule_int: 1" + unused);
  for (const std::string name : {"cube_atomistic.pdb", "steric_clashes.out", "parm_modelage.in"})
    EXPECT_EQ(sectionless.read(name), plain.read(name)) << name;
}

TEST(KeyLineRuns, ParameterFileLinesReadAsWrittenOrRefused) {
  const auto withparm = [](const std::function<std::string(const std::string&)>& parm) {
    return changedexample("default", [&parm](Files& f) { f["parm_modelage.in"] = parm(f["parm_modelage.in"]); });
  };
  // kind_Min: 1.0 ran the five-stage fit of kind 2; one level annealed
  // nothing, yet the cage and the file were written as fitted. Each stop
  // names its line: the example's three lines are n_interactions:,
  // fit_restriction: and opt_automatic:, and a line put after them is the
  // fourth.
  expectrefused("kind_Min: 1.0", withparm([](const std::string& p) { return p + "kind_Min: 1.0\n"; }),
                "parm_modelage.in line 4: kind_Min: 1.0 is not a whole number");
  expectrefused("n_interactions: 1",
                withparm([](const std::string& p) { return replaced(p, "n_interactions: 50", "n_interactions: 1"); }),
                "parm_modelage.in line 1: n_interactions: 1 is below 2, the fewest temperature levels that anneal "
                "(the first level only starts the fit)");
  // A sign is no exponent without its letter, nor Q an exponent letter: the
  // threshold 0.5-1 was read as 0.05, the count 5q1 refused as no whole
  // number only because of its letter.
  expectrefused("fit_restriction: 0.5-1", withparm([](const std::string& p) {
                  return replaced(p, "fit_restriction: 0.0", "fit_restriction: 0.5-1");
                }),
                "parm_modelage.in line 2: fit_restriction: 0.5-1 is not a number");
  expectrefused("fit_restriction: 3q1", withparm([](const std::string& p) {
                  return replaced(p, "fit_restriction: 0.0", "fit_restriction: 3q1");
                }),
                "parm_modelage.in line 2: fit_restriction: 3q1 is not a number");
  expectrefused("n_interactions: 50-1", withparm([](const std::string& p) {
                  return replaced(p, "n_interactions: 50", "n_interactions: 50-1");
                }),
                "parm_modelage.in line 1: n_interactions: 50-1 is not a whole number");
  expectrefused("Kind_Min: 1", withparm([](const std::string& p) { return p + "Kind_Min: 1\n"; }),
                "parm_modelage.in line 4: Kind_Min: is not a key of parm_modelage.in; the nearest key is kind_Min:");
  expectrefused("kind_Min 1", withparm([](const std::string& p) { return p + "kind_Min 1\n"; }),
                "parm_modelage.in line 4: kind_Min is kind_Min: written without its colon, which a key line needs");
  // Behind a Latin-1 no-break space the key was free text: the byte makes
  // the file one read as Windows-1252, where it is a no-break space.
  expectrefused("a Latin-1 byte before fit_restriction:", withparm([](const std::string& p) {
                  return replaced(p, "fit_restriction: 0.0", "\xA0" "fit_restriction: 0.1");
                }),
                "parm_modelage.in line 2: an invisible character (U+00A0, a no-break space) stands before "
                "fit_restriction:, which hides the key" + drvtest::windows1252note("parm_modelage.in", 2, "\\xA0"));

  // A comma closing a setting's value, as one closes a value of
  // configure.dat, was refused as no whole number: the cage is the example's.
  const cagetest::Run& example = cagetest::kept_run("example", cagetest::example_files());
  const cagetest::Run commas = cagetest::fresh_run("keylines-commas", withparm([](const std::string& p) {
    return replacedlines(p, {{"n_interactions: 50", "n_interactions: 50,"}, {"fit_restriction: 0.0", "fit_restriction: 0.0,"}});
  }));
  ASSERT_EQ(commas.result.status, 0) << commas.result.out << commas.result.err;
  EXPECT_EQ(commas.read("cube_atomistic.pdb"), example.read("cube_atomistic.pdb"));

  // kind_Min: 1 after the first eleven lines was dropped, and then deleted
  // by the rewrite: now no fit runs and the file stays as written.
  const Files late = withparm([](const std::string& p) { return p + "\n\n\n\n\n\n\n\n\n\nkind_Min: 1\n"; });
  const cagetest::Run nofit = cagetest::fresh_run("keylines-nofit", late);
  ASSERT_EQ(nofit.result.status, 0) << nofit.result.err;
  EXPECT_EQ(nofit.read("parm_modelage.in"), late.at("parm_modelage.in"));
  EXPECT_TRUE(nofit.exists("cube_atomistic.pdb"));
  EXPECT_EQ(nofit.result.out.find("Minimization Start:"), std::string::npos);
}

TEST(KeyLineRuns, RewrittenFilesKeepTheirByteOrderMark) {
  // The fitted parameter file and the generated face part are written as
  // without the mark, behind it.
  const cagetest::Run& plain = cagetest::kept_run("example", cagetest::example_files());
  const Files marked = changedexample("default", [](Files& f) { f["parm_modelage.in"] = kMark + f["parm_modelage.in"]; });
  const cagetest::Run run = cagetest::fresh_run("keylines-mark", marked);
  ASSERT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_EQ(run.read("parm_modelage.in"), kMark + plain.read("parm_modelage.in"));
  EXPECT_EQ(run.read("cube_atomistic.pdb"), plain.read("cube_atomistic.pdb"));

  const auto generating = [](const std::string& start) {
    return changedexample("default", [&start](Files& f) {
      f["configure.dat"] = start + replaced(f["configure.dat"], "seq_automatic:    0", "seq_automatic:    1");
    });
  };
  const cagetest::Run bare = cagetest::fresh_run("keylines-design", generating(""));
  const cagetest::Run behind = cagetest::fresh_run("keylines-design-mark", generating(kMark));
  ASSERT_EQ(bare.result.status, 0) << bare.result.err;
  ASSERT_EQ(behind.result.status, 0) << behind.result.err;
  EXPECT_NE(bare.read("configure.dat").find("seq_automatic:    0"), std::string::npos) << "the design is written";
  EXPECT_EQ(behind.read("configure.dat"), kMark + bare.read("configure.dat"));

  // A file of an old Mac gets its design with a CR alone after each line.
  const Files cr = changedexample("default", [](Files& f) {
    f["configure.dat"] = withlineend(replaced(f["configure.dat"], "seq_automatic:    0", "seq_automatic:    1"), "\r");
  });
  const cagetest::Run mac = cagetest::fresh_run("keylines-design-cr", cr);
  ASSERT_EQ(mac.result.status, 0) << mac.result.out << mac.result.err;
  EXPECT_EQ(mac.read("configure.dat"), withlineend(bare.read("configure.dat"), "\r"));
  EXPECT_EQ(mac.read("cube_atomistic.pdb"), bare.read("cube_atomistic.pdb"));
}

// A key a run mode does not use is named and passed over unread: the
// analytic run went on after its notice, then stopped on a value of the
// pair histograms it does not make. Its files are those of the example; a
// bead run still refuses such a value (stopcauses_test).
TEST(KeyLineRuns, AnAnalyticRunPassesOverTheKeysOfPairHistograms) {
  const Files example = cagetest::example_files("analytic-core-shell");
  const cagetest::Run plain = cagetest::fresh_run("keylines-analytic", example);
  ASSERT_EQ(plain.result.status, 0) << plain.result.out << plain.result.err;
  Files want = written(plain, example);
  want.erase("cs118.png");  // gnuplot's picture: not ours to compare
  const std::string save = "range_save_data_degree: 0 0";
  const struct {
    std::string line;  // in place of the example's save line (line 21)
    std::string key;
  } cases[] = {
      {"range_save_data_degree: a b", "range_save_data_degree:"},
      {"range_save_data_degree: -90 500", "range_save_data_degree:"},
      {"range_save_data_degree: 90 90", "range_save_data_degree:"},
      {"fi: a", "fi:"},
      {"step_histogram: 0.05 x", "step_histogram:"},
      {"max_subunits: many", "max_subunits:"},
      {"num_processors: all", "num_processors:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const Files files =
        changedexample("analytic-core-shell", [&c, &save](Files& f) { f["configure.dat"] = replaced(f["configure.dat"], save, c.line); });
    const cagetest::Run run = cagetest::fresh_run("keylines-analytic", files);
    ASSERT_EQ(run.result.status, 0) << run.result.out << run.result.err;
    const std::vector<std::string> out = kvtest::lines_of(run.result.out);
    const std::string notice = " Notice: configure.dat line 21: " + c.key + " ";
    const std::string unused = " is not used in run mode 3, which computes the intensity of an analytic body; the "
                               "run goes on without it.";
    EXPECT_EQ(std::count_if(out.begin(), out.end(),
                            [&](const std::string& l) { return l.starts_with(notice) && l.ends_with(unused); }),
              1)
        << run.result.out;
    Files got = written(run, files);
    got.erase("cs118.png");
    EXPECT_EQ(got, want);
  }
}

}  // namespace
