// Every error stop a configure.dat or an input file can provoke says its
// reason on standard output: the whole program run on a changed example
// ends with exit status 1, a line on standard output that says why, and the
// stop text ("STOP " and the text) unchanged on standard error.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "cageroad_support.hpp"
#include "driver_support.hpp"

namespace {

using drvtest::replaced;

using Files = std::map<std::string, std::string>;

// The code-1 line of the numbered reporters for a file name written in 50
// columns: "*** ERROR: File, " + the name and its blanks + ", with problems
// to be read.", as a free-format line (one blank first).
std::string fileproblem50(const std::string& name) {
  return " *** ERROR: File, " + name + std::string(50 - name.size(), ' ') + ", with problems to be read.";
}

struct StopCase {
  std::string what;
  std::string road;                     // the example the case starts from
  std::function<void(Files&)> change;   // what the case changes in it
  std::string reason;                   // a whole line of standard output
  std::string stop;                     // the stop text, after "STOP "
};

// Led by the line of the R_expand: 0 it refuses: the example's section moved
// to the top, its R_expand: line the sixth.
const std::string kAutomaticNeedsSize =
    "configure.dat line 6: Bad parameter definition. If 'seq_automatic: 1', is necessary that 'R_expand:' > 4.0.";

std::vector<StopCase> cases() {
  return {
      // "R_expand: 0" on the sixth line starts the size scan; a design the
      // program generates itself cannot size it. Nothing but the stop text
      // says so: it is the reason.
      {"seq_automatic: 1 with the size scan", "default",
       [](Files& f) {
         std::string c = f.at("configure.dat");
         c = replaced(c, "tip_modelage: 2\nfile: cube_cage\n", "");
         c = replaced(c, "R_expand: 60.0\n", "R_expand: 0\ntip_modelage: 2\nfile: cube_cage\n");
         f["configure.dat"] = replaced(c, "seq_automatic:    0", "seq_automatic:    1");
       },
       " " + kAutomaticNeedsSize, kAutomaticNeedsSize},
      {"no parm_modelage.in", "default", [](Files& f) { f.erase("parm_modelage.in"); },
       fileproblem50("parm_modelage.in"),
       "-------------- ERROR: parm_modelage.in cannot be opened. ---------------------"},
      {"no DNA template", "default", [](Files& f) { f.erase("DNA_SS_DB_Z.pdb"); }, fileproblem50("DNA_SS_DB_Z.pdb"),
       "ERROR: File, DNA_SS_DB_Z.pdb, with problems to be read: no such file or directory."},
      // Face 3's letters 37 to 49 (residues 181-193, DS001B) pair letter by
      // letter with face 1's 1 to 13 (DS001A, AAGGCGAGGAATT): a G in place
      // of the T that pairs with the first A breaks edge 1. The lines before
      // the stop say so; its text is empty.
      {"strands of an edge that do not pair", "default",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "TTTATCAATTCCGCT", "TTTATCAAGTCCGCT"); },
       " Problems in configuration of the complemetary sequences in edge:            1", ""},
  };
}

TEST(StopReasons, EveryErrorStopSaysWhyOnStandardOutput) {
  for (const StopCase& c : cases()) {
    Files files = cagetest::example_files(c.road);
    c.change(files);
    kvtest::TempDir dir;
    for (const auto& [name, text] : files) dir.write(name, text);
    const auto r = kvtest::run_program({cagetest::program()}, dir.path());
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_EQ(r.err, "STOP " + c.stop + "\n") << c.what;
    const std::vector<std::string> out = kvtest::lines_of(r.out);
    EXPECT_NE(std::find(out.begin(), out.end(), c.reason), out.end()) << c.what << "\n" << r.out;
  }
}

TEST(StopReasons, AHullWithoutItsPointFileStopsAndCreatesNothing) {
  // Shape 116 is the hull of positions.dat; without the file the run says
  // so at once and leaves the directory as it was.
  Files files = cagetest::example_files("default");
  files["configure.dat"] = replaced(files.at("configure.dat"), "number: 1\n", "number: 116\n");
  kvtest::TempDir dir;
  for (const auto& [name, text] : files) dir.write(name, text);
  const auto r = kvtest::run_program({cagetest::program()}, dir.path());
  const std::string reason = "ERROR: positions.dat is missing from the working directory.";
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "STOP " + reason + "\n");
  const std::vector<std::string> out = kvtest::lines_of(r.out);
  EXPECT_NE(std::find(out.begin(), out.end(), " " + reason), out.end()) << r.out;
  cagetest::expect_files_as_they_were(dir.path(), files);
}

TEST(StopReasons, AnUnopenableConfigurationIsReported) {
  // A directory in place of configure.dat.
  kvtest::TempDir dir;
  std::filesystem::create_directory(dir.file("configure.dat"));
  const auto r = kvtest::run_program({cagetest::program()}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "STOP -------------- ERROR: configure.dat cannot be opened. ---------------------\n");
  EXPECT_EQ(r.out, drvtest::join({drvtest::R70, " ", fileproblem50("configure.dat"), " ", drvtest::R70,
                                  " ERROR: File, configure.dat, with problems to be read: is a directory."}));
}

// A file the run reads that is missing, a directory, a link that leads round
// in a circle (which stops root too), a pipe or, for a user other than root, a file
// without read permission: after the report of the file, the line that
// names it says why, and nothing is written.
TEST(StopReasons, AFileThatCannotBeReadIsNamedWithItsCause) {
  namespace fs = std::filesystem;
  const std::string template_stop = "ERROR: File, DNA_SS_DB_Z.pdb, with problems to be read: ";
  const std::string linker_stop = "ERROR: File, linker_input.pdb, with problems to be read: ";
  const std::string parm_stop = "-------------- ERROR: parm_modelage.in cannot be opened. ---------------------";
  const std::string configure_stop = "-------------- ERROR: configure.dat cannot be opened. ---------------------";
  struct Case {
    std::string what;
    std::string file;                                  // the file made unreadable
    std::function<void(const std::string&)> unreadable;  // makes it so, given its path
    bool kind2;                                        // the example with kind_linker_model: 2
    std::string reason;                                // the system's words
    std::string stop;                                  // the stop text; "" for the reason line itself
  };
  const auto directory = [](const std::string& path) { fs::create_directory(path); };
  const auto circle = [](const std::string& path) { fs::create_symlink(path, path); };
  const auto nowhere = [](const std::string& path) { fs::create_symlink(path + ".gone", path); };
  const auto pipe = [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); };
  const std::string not_regular = "is not a regular file (a pipe, a socket or a device)";
  const auto closed = [](const std::string& path) {
    std::ofstream(path) << "ATOM\n";
    fs::permissions(path, fs::perms::none);
  };
  std::vector<Case> cases = {
      {"the DNA template a directory", "DNA_SS_DB_Z.pdb", directory, false, "is a directory", ""},
      {"the DNA template a link in a circle", "DNA_SS_DB_Z.pdb", circle, false, "too many levels of symbolic links",
       ""},
      {"the DNA template a link to nothing", "DNA_SS_DB_Z.pdb", nowhere, false, "no such file or directory", ""},
      {"the linker template a directory", "linker_input.pdb", directory, true, "is a directory", ""},
      {"the linker template a link in a circle", "linker_input.pdb", circle, true,
       "too many levels of symbolic links", ""},
      {"parm_modelage.in a directory", "parm_modelage.in", directory, false, "is a directory", parm_stop},
      {"configure.dat a link in a circle", "configure.dat", circle, false, "too many levels of symbolic links",
       configure_stop},
      // A pipe would hold the run at its open until some writer came.
      {"the DNA template a pipe", "DNA_SS_DB_Z.pdb", pipe, false, not_regular, ""},
      {"parm_modelage.in a pipe", "parm_modelage.in", pipe, false, not_regular, parm_stop},
      {"configure.dat a pipe", "configure.dat", pipe, false, not_regular, configure_stop},
  };
  if (::geteuid() != 0) {
    cases.push_back({"the DNA template unreadable", "DNA_SS_DB_Z.pdb", closed, false, "permission denied", ""});
    cases.push_back({"configure.dat unreadable", "configure.dat", closed, false, "permission denied", configure_stop});
  } else {
    std::cout << "[ NOTE ] run as root, whom file modes do not stop: a file without read permission is not tried\n";
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Files files = cagetest::example_files("default");
    if (c.kind2)
      files["configure.dat"] = replaced(files.at("configure.dat"), "kind_linker_model: 1", "kind_linker_model: 2");
    files.erase(c.file);
    kvtest::TempDir dir;
    for (const auto& [name, text] : files) dir.write(name, text);
    c.unreadable(dir.file(c.file));
    const auto r = kvtest::run_program({cagetest::program()}, dir.path());
    const std::string reason = "ERROR: File, " + c.file + ", with problems to be read: " + c.reason + ".";
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "STOP " + (c.stop.empty() ? reason : c.stop) + "\n");
    const std::vector<std::string> out = kvtest::lines_of(r.out);
    const auto report = std::find(out.begin(), out.end(), fileproblem50(c.file));
    ASSERT_NE(report, out.end()) << r.out;
    EXPECT_NE(std::find(report, out.end(), " " + reason), out.end()) << r.out;
    // The unreadable entry aside, the directory is as it was.
    fs::remove(dir.file(c.file));
    cagetest::expect_files_as_they_were(dir.path(), files);
  }
}

}  // namespace
