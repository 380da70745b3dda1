// A file a user writes is read in one encoding, chosen from all its bytes:
// UTF-8 where every byte is UTF-8, otherwise Windows-1252 throughout.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "assembly/facesequence.hpp"
#include "cageroad_support.hpp"
#include "driver/readinfileparametersatom.hpp"
#include "driver_support.hpp"
#include "minimiser/paramfile.hpp"

namespace {

// A section of an analytic sphere (shape 117) up to its density.
const std::string kSphere =
    "tip_modelage: 3\nGeometries:\nnumber: 117\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 50\n";
// A parameter file in its short form, which sets the fit up itself.
const std::string kShortParm = "n_interactions: 5\nkind_Min: 2\nfit_restriction: 0.0\nopt_automatic: 1\n";

// How each file is read: by the reader of the whole of "configure.dat",
// the reader of its face part, and the fit's reader of "parm_modelage.in".
const std::function<void()> kConfigure = [] {
  auto shelf = std::make_unique<cinterface::tmodelsimu>();
  cinterface::readinfileparametersatom(*shelf);
};
const std::function<void()> kFacePart = [] { (void)polyhedra::facesequencesgenerated(); };
const std::function<void()> kParm = [] {
  nrecipes01::tparamadjust r;
  nrecipes01::readparamminfile(r, "parm_modelage.in", 2);
};

TEST(FileEncoding, AFileIsReadInOneEncodingChosenFromAllItsBytes) {
  // "\xC5\xB3" is the UTF-8 "ų", and "Å³" in Windows-1252: a stray "\x9C"
  // ("œ" of "cœur") anywhere in the file makes every byte of it a
  // Windows-1252 character, and its messages quote each byte beyond ASCII
  // as \xHH. Each stopped, or ran on "ų", while each character was read
  // alone.
  const struct {
    const char* what;
    std::string file, text;
    const std::function<void()>* reader;
    std::string refusal;  // "" where the file reads
  } cases[] = {
      {"e/\xC3\x85\xC2\xB3 in UTF-8", "configure.dat", kSphere + "elec_dens: 0.5 e/\xC3\x85\xC2\xB3\n", &kConfigure,
       ""},
      {"e/\xC5\xB3 in Windows-1252", "configure.dat", kSphere + "elec_dens: 0.5 e/\xC5\xB3 (c\x9Cur)\n", &kConfigure,
       ""},
      {"a word of UTF-8", "configure.dat", "tip_modelage: 3\nGeometries:\nnumber: \xC5\xB3\n", &kConfigure,
       "configure.dat line 3: number: \xC5\xB3 is not a whole number"},
      {"a word of Windows-1252", "configure.dat", "tip_modelage: 3\nGeometries:\nnumber: \xC5\xB3 c\x9Cur\n",
       &kConfigure,
       "configure.dat line 3: number: \\xC5\\xB3 is not a whole number" + drvtest::windows1252note("configure.dat", 3, "\\x9C")},
      {"a word of the face part in Windows-1252", "configure.dat",
       "# c\x9Cur\nFACES_SEQUENCES:\nseq_automatic: \xC5\xB3\n", &kFacePart,
       "configure.dat line 3: seq_automatic: \\xC5\\xB3 is not a whole number" +
           drvtest::windows1252note("configure.dat", 1, "\\x9C")},
      {"a word of parm_modelage.in in Windows-1252", "parm_modelage.in",
       "# c\x9Cur\nn_interactions: \xC5\xB3\n" + kShortParm.substr(kShortParm.find('\n') + 1), &kParm,
       "parm_modelage.in line 2: n_interactions: \\xC5\\xB3 is not a whole number" +
           drvtest::windows1252note("parm_modelage.in", 1, "\\x9C")},
  };
  for (const auto& c : cases) {
    kvtest::InDir d;
    d.dir().write(c.file, c.text);
    const auto r = kvtest::run_child(*c.reader);
    if (c.refusal.empty()) {
      EXPECT_EQ(r.status, 0) << c.what << "\n" << r.out;
      EXPECT_EQ(r.out, "") << c.what;
      continue;
    }
    // The reporter of the face part opens its frame with a blank line.
    EXPECT_TRUE(r.out.ends_with(drvtest::stopframe(c.refusal))) << c.what << "\n" << r.out;
    EXPECT_EQ(r.status, 1) << c.what;
  }
}

TEST(FileEncoding, EveryByteBeyondAsciiOfAWindows1252FileIsNamedWhereItPartsTwoNumbers) {
  // The five bytes Windows-1252 leaves undefined read as the Latin-1
  // controls, and its no-break space: each parts two numbers as a blank
  // does, and the message showed it as one ("0.5 1 gives 2 numbers"), so
  // that no one could see what stood there. A no-break space of a UTF-8
  // file is named so too.
  const struct {
    std::string parting, shown;
    const char* cp1252_mark;  // a comment line that makes the file one read as Windows-1252
  } cases[] = {
      {"\x81", "\\x81", "# c\x9Cur\n"}, {"\x8D", "\\x8D", "# c\x9Cur\n"}, {"\x8F", "\\x8F", "# c\x9Cur\n"},
      {"\x90", "\\x90", "# c\x9Cur\n"}, {"\x9D", "\\x9D", "# c\x9Cur\n"}, {"\xA0", "\\xA0", "# c\x9Cur\n"},
      {"\xC2\xA0", "\\xC2\\xA0", ""},
  };
  for (const auto& c : cases) {
    kvtest::InDir d;
    d.dir().write("configure.dat", kSphere + "elec_dens: 0.5" + c.parting + "1\n" + c.cp1252_mark);
    const auto r = kvtest::run_child(kConfigure);
    // The parting byte is the file's first outside UTF-8, which its stop
    // names as the reason it is read as Windows-1252.
    const std::string note = *c.cp1252_mark == '\0' ? "" : drvtest::windows1252note("configure.dat", 7, c.shown);
    const std::string refusal =
        "configure.dat line 7: elec_dens: 0.5" + c.shown + "1 gives 2 numbers, and elec_dens: takes 1" + note;
    EXPECT_TRUE(r.out.ends_with(drvtest::stopframe(refusal))) << c.shown << "\n" << r.out;
    EXPECT_EQ(r.status, 1) << c.shown;
  }
}

TEST(FileEncoding, WhatFollowsANumberInAFileOfTwoEncodingsIsReadBothWays) {
  // A file of UTF-8 with one stray byte (a comment "caf\xE9" a Western
  // editor saved) is read as Windows-1252, where "\xC3\x85" is "\xC3" and
  // "\x85", no angstrom: the key's unit found in either reading stands, and
  // a percent or a scale written in UTF-8 stops as it does in a file of
  // UTF-8, where Windows-1252 reads letters ("\xD9\xAA", ٪, is "\xD9" and
  // "\xAA").
  const std::string cafe = "# caf\xE9\n";
  const std::string numbers_how = "write each number as one word in a plain or exponent form (60, 60.0, 6e1, 6.0d1)";
  const std::string note = drvtest::windows1252note("configure.dat", 1, "\\xE9");
  const struct {
    std::string line, refusal;  // "" where the file reads
  } cases[] = {
      {"R_expand: 50 \xC3\x85", ""},
      {"R_expand: 50 \xC3\x85 (c\x9Cur)", ""},
      {"len_linkers: 5 \xD9\xAA",
       "configure.dat line 5: len_linkers: 5 \\xD9\\xAA carries 5 on with \\xD9\\xAA, a percent sign, which the run "
       "would not read; " + numbers_how + note},
      {"len_linkers: 5 \xD1\x82\xD1\x8B\xD1\x81.",
       "configure.dat line 5: len_linkers: 5 \\xD1\\x82\\xD1\\x8B\\xD1\\x81. carries 5 on with "
       "\\xD1\\x82\\xD1\\x8B\\xD1\\x81., a word for a scale (a thousand, a million, milli, ...), which the run would "
       "not read; " + numbers_how + note},
  };
  for (const auto& c : cases) {
    const std::string key = c.line.substr(0, c.line.find(' '));
    std::string text = cafe + kSphere + "elec_dens: 0.5\n";
    const size_t at = text.find(key);
    text.replace(at, text.find('\n', at) - at, c.line);
    kvtest::InDir d;
    d.dir().write("configure.dat", text);
    const auto r = kvtest::run_child(kConfigure);
    if (c.refusal.empty()) {
      EXPECT_EQ(r.status, 0) << c.line << "\n" << r.out;
      continue;
    }
    EXPECT_TRUE(r.out.ends_with(drvtest::stopframe(c.refusal))) << c.line << "\n" << r.out;
    EXPECT_EQ(r.status, 1) << c.line;
  }
}

// The message line of the code-4 stop a whole run of `files` ends with
// (after "Name: "), the run's status checked.
std::string refusedline(const std::string& what, const std::map<std::string, std::string>& files) {
  const cagetest::Run run = cagetest::fresh_run("file-encoding", files);
  EXPECT_EQ(run.result.status, 1) << what << "\n" << run.result.out;
  EXPECT_EQ(run.result.err, drvtest::kBadVariableStop) << what;
  const std::vector<std::string> out = kvtest::lines_of(run.result.out);
  const std::string prefix = " ******* ERROR: variable definition. *** Name: ";
  if (out.size() < 2 || !out[out.size() - 2].starts_with(prefix)) {
    ADD_FAILURE() << what << ": no stop of a refused value\n" << run.result.out;
    return "";
  }
  return out[out.size() - 2].substr(prefix.size());
}

TEST(FileEncoding, AStopInAFileReadAsWindows1252SaysSoNamingTheLineThatMadeItSo) {
  // The bead example with a comment a Western editor saved ("caf\xE9") as
  // its line 5 and a word after R_expand:'s value on line 9: the comment
  // makes the file one read as Windows-1252, and the stop says so at its
  // end; in UTF-8 ("caf\xC3\xA9") the same stop ends without it.
  std::map<std::string, std::string> beads = cagetest::example_files("beads");
  const std::string badvalue = drvtest::replaced(beads["configure.dat"], "R_expand: 11\n", "R_expand: 60.0 radius\n");
  const std::string lead = "configure.dat line 9: R_expand: 60.0 radius ";
  beads["configure.dat"] = drvtest::replaced(badvalue, "Geometries:\n", "Geometries:\n# caf\xE9\n");
  const std::string western = refusedline("Windows-1252", beads);
  EXPECT_TRUE(western.starts_with(lead)) << western;
  const std::string note = drvtest::windows1252note("configure.dat", 5, "\\xE9");
  EXPECT_TRUE(western.ends_with(note)) << western;
  EXPECT_EQ(western.find("Windows-1252"), western.rfind("Windows-1252")) << "the note stands once";
  beads["configure.dat"] = drvtest::replaced(badvalue, "Geometries:\n", "Geometries:\n# caf\xC3\xA9\n");
  const std::string utf8 = refusedline("UTF-8", beads);
  EXPECT_TRUE(utf8.starts_with(lead)) << utf8;
  EXPECT_EQ(utf8.find("Windows-1252"), std::string::npos) << utf8;

  // The cage example's parm_modelage.in with such a comment as its line 1
  // and a count that is no whole number: the stop names that file's line;
  // one of UTF-8 stops as before, though configure.dat is read as
  // Windows-1252 (a note is the file's own).
  std::map<std::string, std::string> cage = cagetest::example_files("default");
  const std::string parm = cage["parm_modelage.in"] + "kind_Min: 1.0\n";
  cage["parm_modelage.in"] = "# caf\xE9\n" + parm;
  EXPECT_EQ(refusedline("parm_modelage.in in Windows-1252", cage),
            "parm_modelage.in line 5: kind_Min: 1.0 is not a whole number" +
                drvtest::windows1252note("parm_modelage.in", 1, "\\xE9"));
  cage["parm_modelage.in"] = "# caf\xC3\xA9\n" + parm;
  cage["configure.dat"] = "# caf\xE9\n" + cage["configure.dat"];
  EXPECT_EQ(refusedline("parm_modelage.in in UTF-8", cage), "parm_modelage.in line 5: kind_Min: 1.0 is not a whole number");
}

}  // namespace
