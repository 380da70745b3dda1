// The face-sequence part of the example's configure.dat in whole runs: a
// value or line the part cannot take as written stops the run before
// anything is written, naming it; every line outside the design survives
// the rewrite, in a run that ends well and in one that stops after it.
// Expected messages come from the part's rules, never from a run's output.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cageroad_support.hpp"
#include "support/subprocess.hpp"

namespace {

using kvtest::join_lines;
using kvtest::lines_of;

const std::string kBadVariableStop = "STOP -------------- ERROR: bad variable definition. ---------------------\n";
const std::string kStopNormal = "STOP -------------------------------------\n";

// The example's configure.dat as lines. Line 9 (index 8) is the header
// FACES_SEQUENCES:, lines 10 to 12 its keys, 13 to 18 the face lines, 19 the
// blank line, 20 FACES_STENCIL_SEQUENCES: and 21 to 26 the stencil lines.
std::vector<std::string> example_lines() { return lines_of(cagetest::example_files().at("configure.dat")); }

std::map<std::string, std::string> example_with(const std::string& configure) {
  auto files = cagetest::example_files();
  files["configure.dat"] = configure;
  return files;
}

// The whole standard output of a run that stops with a code-4 report of the
// cage reporter, which writes an empty line before its frame.
std::string code4_report(const std::string& name) {
  return join_lines({" ", kvtest::rule70(), " ", " ******* ERROR: variable definition. *** Name: " + name, " "});
}

TEST(FaceSequencePart, ValuesAndLinesItCannotTakeStopTheRun) {
  const std::vector<std::string> ex = example_lines();
  ASSERT_EQ(ex.size(), 26u);
  ASSERT_EQ(ex[8], "FACES_SEQUENCES:");
  ASSERT_EQ(ex[19], "FACES_STENCIL_SEQUENCES:");
  const auto changed = [&](const std::map<size_t, std::string>& replaced, std::vector<size_t> removed = {}) {
    std::vector<std::string> lines = ex;
    for (const auto& [i, text] : replaced) lines[i] = text;
    for (auto it = removed.rbegin(); it != removed.rend(); ++it) lines.erase(lines.begin() + *it);
    return join_lines(lines);
  };
  std::string face2_blank = ex[13];
  face2_blank[13 + 9] = ' ';  // its tenth letter
  const struct {
    const char* what;
    std::string configure;
    std::string name;    // the code-4 report's name
    std::string notice = "";  // what the run says before it stops
  } cases[] = {
      // A key line's stop names its line.
      {"seq_automatic: 1.0", changed({{9, "seq_automatic:    1.0"}}),
       "configure.dat line 10: seq_automatic: 1.0 is not a whole number"},
      {"n_sequences: 6-1", changed({{10, "n_sequences:    6-1"}}),
       "configure.dat line 11: n_sequences: 6-1 is not a whole number"},
      {"max_residues: 7e1", changed({{11, "max_residues:   7e1"}}),
       "configure.dat line 12: max_residues: 7e1 is not a whole number"},
      // A face count other than the cube's six names the line that gives it.
      {"n_sequences: 5", changed({{10, "n_sequences:    5"}}),
       "configure.dat line 11: Wrong number of sequence. Please check  value of 'n_sequences:' and number of faces "
       "('face:') "},
      {"a face number 2.5", changed({{13, "face:  2.5" + ex[13].substr(10)}}),
       "Face line 2 in 'configure.dat' (line 14): face: 2.5 is not a whole number."},
      {"a residue range 1-13.0",
       changed({{20, "face:    1 DNA / DS001A:    1- 13.0" + ex[20].substr(35)}}),
       "Stencil line 1 in 'configure.dat' (line 21): segment 1, 'DS001A:    1- 13.0': its last residue '13.0' is not "
       "a whole number."},
      {"a face line with a letter more than its stencil line, within max_residues:",
       changed({{11, "max_residues:   73"}, {12, ex[12].substr(0, ex[12].size() - 1) + "A/"}}),
       "Face line 1 in 'configure.dat' (line 13) has 73 letters, more than the 72 residues its stencil line (line 21) "
       "gives, 1 to 72."},
      {"no FACES_STENCIL_SEQUENCES: line", changed({}, {19}),
       "FACES_STENCIL_SEQUENCES: is missing from 'configure.dat': the 6 face lines (lines 13 to 18) have no stencil "
       "lines."},
      {"the last stencil line missing", changed({}, {25}),
       "Stencil line 6 in 'configure.dat' is missing: the file ends at line 25, and n_sequences: 6 asks for 6 stencil "
       "lines after FACES_STENCIL_SEQUENCES:."},
      {"the last stencil line missing before a section", changed({{25, "Input_Intensity"}}),
       "Stencil line 6 in 'configure.dat' (line 26) is missing: that line, 'Input_Intensity', is no stencil line "
       "(face:, the face number, ' DNA /', the segments, '/').",
       // A cage run computes no intensity, and says so of the section's header.
       " Notice: configure.dat line 26: Input_Intensity is not used in run mode 2, which builds a DNA cage; the run "
       "goes on without it.\n"},
      {"a blank inside a face sequence", changed({{13, face2_blank}}),
       "Face line 2 in 'configure.dat' (line 14): a blank inside the sequence of face 2, at position 10."},
      {"a general key inside the part", changed({{18, "file: cube_cage"}}),
       "configure.dat line 19: 'file: cube_cage' stands inside the face-sequence part, between FACES_SEQUENCES: on "
       "line 9 and its line 20, 'FACES_STENCIL_SEQUENCES:'; the run rewrites that part, so no other line may stand "
       "there."},
      // The blank line ends the stencil lines: the rewrite would keep the six after it.
      {"a blank line after FACES_STENCIL_SEQUENCES:", changed({{19, "FACES_STENCIL_SEQUENCES:\n"}}),
       "configure.dat line 21 is blank and stands inside the face-sequence part, between FACES_SEQUENCES: on line 9 "
       "and its line 22, '" + ex[20] + "'; the stencil lines follow FACES_STENCIL_SEQUENCES: one after another, "
       "with no blank line among them."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto files = example_with(c.configure);
    const cagetest::Run run = cagetest::fresh_run("face-part-stop", files);
    EXPECT_EQ(run.result.status, 1);
    EXPECT_EQ(run.result.out, c.notice + code4_report(c.name));
    EXPECT_EQ(run.result.err, kBadVariableStop);
    cagetest::expect_files_as_they_were(run.dir, files);
    std::filesystem::remove_all(run.dir);
  }
}

// The example with its general key "file:" moved after the design and a
// scattering section after it: the design read from the file is rewritten
// as it stood, so the file keeps every byte, and the cage is the example's.
TEST(FaceSequencePart, LinesAfterADesignReadFromTheFileAreKept) {
  std::vector<std::string> lines = example_lines();
  ASSERT_EQ(lines[1], "file: cube_cage");
  lines.erase(lines.begin() + 1);
  for (const char* l : {"", "file: cube_cage", "Input_Intensity", "q_0: 0.01", "q_max: 0.3"}) lines.push_back(l);
  const std::string configure = join_lines(lines);
  const cagetest::Run& run = cagetest::kept_run("face-part-lines-after", example_with(configure));
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  EXPECT_EQ(run.result.err, kStopNormal);
  EXPECT_EQ(run.read("configure.dat"), configure);
  const cagetest::Run& example = cagetest::kept_run("example", cagetest::example_files());
  ASSERT_EQ(example.result.status, 0);
  EXPECT_EQ(run.read("cube_atomistic.pdb"), example.read("cube_atomistic.pdb"));
  EXPECT_EQ(run.read("parm_modelage.in"), example.read("parm_modelage.in"));
}

// A design generated for the cube: the header and every line before it stay,
// the generated section stands where "seq_automatic: 1" stood, and the lines
// after it follow as they were. A second run reads that design and keeps
// the file byte for byte.
TEST(FaceSequencePart, AGeneratedDesignKeepsTheLinesAroundIt) {
  const std::vector<std::string> ex = example_lines();
  const std::string before = join_lines(std::vector<std::string>(ex.begin(), ex.begin() + 9));  // to the header
  const std::string after = "\nInput_Intensity\r\nq_0: 0.01\nfile: cube_cage";  // no line end at the end
  const std::string configure = before + "seq_automatic: 1\n" + after;
  const cagetest::Run& run = cagetest::kept_run("face-part-generated", example_with(configure));
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  const std::string written = run.read("configure.dat");
  ASSERT_GT(written.size(), before.size() + after.size());
  EXPECT_EQ(written.substr(0, before.size()), before);
  EXPECT_EQ(written.substr(written.size() - after.size()), after);
  // Between them the generated section of the cube's six faces: three key
  // lines, six face lines, the blank line, the stencil header and six
  // stencil lines of eight segments.
  const std::vector<std::string> section =
      lines_of(written.substr(before.size(), written.size() - before.size() - after.size()));
  ASSERT_EQ(section.size(), 3u + 6u + 1u + 1u + 6u);
  EXPECT_EQ(section[0], "seq_automatic:    0");
  EXPECT_EQ(section[1], "n_sequences:    6");
  EXPECT_EQ(section[2].rfind("max_residues:", 0), 0u);
  for (size_t i = 3; i < 9; ++i) EXPECT_EQ(section[i].rfind("face:    " + std::to_string(i - 2) + ": /", 0), 0u);
  EXPECT_EQ(section[9], " ");
  EXPECT_EQ(section[10], "FACES_STENCIL_SEQUENCES:");
  for (size_t i = 11; i < 17; ++i) EXPECT_EQ(section[i].size(), 17u + 20u * 8u) << section[i];

  auto again = example_with(written);
  again["parm_modelage.in"] = cagetest::example_files().at("parm_modelage.in");
  const cagetest::Run& second = cagetest::kept_run("face-part-generated-again", again);
  ASSERT_EQ(second.result.status, 0) << second.result.out;
  EXPECT_EQ(second.read("configure.dat"), written);
}

// The example's design of letters with "seq_automatic:    1" on line 10:
// the generated design replaces its six face lines, and the notice says so
// when configure.dat is rewritten, at the end of the cage step, once the
// cage fits its PDB file: after the fit's closing counts, before the lines
// that name the cage file. It is said once.
TEST(FaceSequencePart, TheNoticeOfFaceLinesReplacedComesWithTheRewrite) {
  std::vector<std::string> lines = example_lines();
  ASSERT_EQ(lines[9], "seq_automatic:    0");
  lines[9] = "seq_automatic:    1";
  const cagetest::Run& run = cagetest::kept_run("face-part-generated-over-letters", example_with(join_lines(lines)));
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  EXPECT_NE(run.read("configure.dat"), join_lines(lines)) << "the design is rewritten";
  const std::string notice =
      " Notice: configure.dat line 10: seq_automatic: 1 generated the design, and its rewrite replaced the 6 face "
      "lines of letters that configure.dat held.";
  const std::vector<std::string> out = lines_of(run.result.out);
  std::vector<size_t> at;
  size_t counts = out.size(), cage_file = out.size();
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] == notice) at.push_back(i);
    if (out[i].rfind(" Close pairs below min_dist_steric:", 0) == 0) counts = i;
    if (out[i].rfind(" output file: cube_atomistic.pdb", 0) == 0) cage_file = i;
  }
  ASSERT_EQ(at.size(), 1u) << run.result.out;
  EXPECT_GT(at[0], counts) << "the notice comes after the fit";
  EXPECT_LT(at[0], cage_file) << "and before the closing lines";
}

// A run that stops after the design is generated (its linker template is
// missing) keeps the lines before and after the design all the same.
TEST(FaceSequencePart, ARunThatStopsKeepsTheLinesAroundTheDesign) {
  const std::vector<std::string> ex = example_lines();
  const std::string before = join_lines(std::vector<std::string>(ex.begin(), ex.begin() + 9));
  const std::string after = "\nInput_Intensity\nq_0: 0.01\n";
  auto files = example_with(before + "seq_automatic: 1\n" + after);
  files.erase("DNA_SS_DB_Z.pdb");
  const cagetest::Run run = cagetest::fresh_run("face-part-generated-stop", files);
  EXPECT_EQ(run.result.status, 1);
  const std::string written = run.read("configure.dat");
  ASSERT_GE(written.size(), before.size() + after.size());
  EXPECT_EQ(written.substr(0, before.size()), before);
  EXPECT_EQ(written.substr(written.size() - after.size()), after);
  std::filesystem::remove_all(run.dir);
}

}  // namespace
