// The files a run leaves, from the outside: a file the run cannot write ends
// it, before it writes any, with exit status 1 and the file named on standard
// output, and one that fails on the way leaves every file as it was; no
// number in any file it writes is a field of asterisks; a value
// that would make the result meaningless stops the run before the work,
// naming its key.
#include <filesystem>
#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "cageroad_support.hpp"
#include "driver_support.hpp"

namespace {

namespace fs = std::filesystem;
using drvtest::R70;

// Lines of configure.dat: the line as the example has it, and the line put
// in its place.
using tsettings = std::vector<std::pair<std::string, std::string>>;

// A scratch copy of examples/<name> with `settings` put into its
// configure.dat.
void copyexample(const std::string& name, const kvtest::TempDir& dir, const tsettings& settings = {}) {
  const auto files = cagetest::example_files(name);
  for (const auto& [file, text] : files) dir.write(file, text);
  std::string configure;
  size_t replaced = 0;
  for (const std::string& line : kvtest::lines_of(files.at("configure.dat"))) {
    std::string kept = line;
    for (const auto& [was, now] : settings)
      if (line == was) {
        kept = now;
        ++replaced;
      }
    configure += kept + "\n";
  }
  ASSERT_EQ(replaced, settings.size()) << "every setting names a line of examples/" << name;
  dir.write("configure.dat", configure);
}

// Every road checks the files it will write or replace before it writes
// the first: one that cannot be written (a directory of that name, a file
// whose mode gives no one write permission, whoever runs the program) stops
// the run with exit status 1, the file named as not written with the reason
// on standard output, and every file of the directory as it was. (A
// configure.dat whose design is generated is rewritten whatever it holds;
// one whose design is written back as it stands is no refusal: see below.)
TEST(ResultFiles, AResultFileThatCannotBeWrittenStopsTheRunBeforeAnyIsWritten) {
  enum class Block { directory, read_only };
  struct Case {
    const char* example;
    std::string file;
    Block block;
    tsettings settings = {};
  };
  const Case cases[] = {
      {"default", "cube_atomistic.pdb", Block::directory},
      {"default", "steric_clashes.out", Block::directory},
      {"default", "cube_atomistic.pdb", Block::read_only},
      {"default", "steric_clashes.out", Block::read_only},
      {"default", "parm_modelage.in", Block::read_only},
      {"default", "configure.dat", Block::read_only, {{"seq_automatic:    0", "seq_automatic:    1"}}},
      {"beads", "Shape_sphere001.pdb", Block::directory},
      {"beads", "parameters_sphere.dat", Block::directory},
      {"beads", "I-sphere.dat", Block::directory},
      {"beads", "H-sphere.dat", Block::read_only},
      {"beads", "I-Image2D-sphere0045_.dat", Block::directory},
      {"beads", "I-Image2D-sphere0090_log.dat", Block::read_only},
      {"beads", "I-Image2D-sphere0000_log.png", Block::read_only},
      {"beads", "plotIGNU.dat", Block::directory},
      {"analytic-core-shell", "parameters_cs118.dat", Block::read_only},
      {"analytic-core-shell", "I-cs118.dat", Block::directory},
      {"analytic-core-shell", "Gauss_expan-cs118.dat", Block::directory},
      {"analytic-core-shell", "plotIGNU.dat", Block::read_only},
      {"analytic-core-shell", "I-cs118.png", Block::read_only},
  };
  for (const Case& c : cases) {
    const bool directory = c.block == Block::directory;
    SCOPED_TRACE(c.file + (directory ? " as a directory" : " read-only"));
    kvtest::TempDir dir;
    copyexample(c.example, dir, c.settings);
    if (directory) {
      fs::remove(dir.file(c.file));
      fs::create_directory(dir.file(c.file));
    } else {
      if (!fs::exists(dir.file(c.file))) dir.write(c.file, "a file of the user's\n");
      fs::permissions(dir.file(c.file), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
    const auto before = cagetest::files_in(dir.path());
    const auto r = kvtest::run_program({cagetest::program()}, dir.path());
    const std::string stop =
        "ERROR: File, " + c.file + ", not written: " + (directory ? "is a directory" : "permission denied") + ".";
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.ends_with(" " + stop + "\n"))
        << r.out.substr(r.out.size() - std::min<size_t>(600, r.out.size()));
    EXPECT_EQ(r.out.find("with problems"), std::string::npos) << "told as not written, not as a file not read";
    EXPECT_EQ(r.err, "STOP " + stop + "\n");
    cagetest::expect_files_as_they_were(dir.path(), before);
    if (!directory) {
      EXPECT_EQ(fs::status(dir.file(c.file)).permissions(),
                fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    }
  }

  // The fit's parameter file is read before it is rewritten: in its place a
  // directory stops the run at the reading, naming it, with every file as it
  // was.
  {
    kvtest::TempDir dir;
    copyexample("default", dir);
    fs::remove(dir.file("parm_modelage.in"));
    fs::create_directory(dir.file("parm_modelage.in"));
    const auto before = cagetest::files_in(dir.path());
    const auto r = kvtest::run_program({cagetest::program()}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find(" *** ERROR: File, parm_modelage.in" + std::string(34, ' ') + ", with problems to be read.\n"),
              std::string::npos);
    cagetest::expect_files_as_they_were(dir.path(), before);
  }

  // A file the run does not write is not refused: without a fit
  // ("kind_Min: 1") the parameter file is only read, so a read-only one is
  // kept as it is and the cage is written.
  {
    kvtest::TempDir dir;
    copyexample("default", dir);
    const std::string parm = "kind_Min: 1\n" + dir.read("parm_modelage.in");
    dir.write("parm_modelage.in", parm);
    fs::permissions(dir.file("parm_modelage.in"), fs::perms::owner_read);
    const auto r = kvtest::run_program({cagetest::program()}, dir.path());
    EXPECT_EQ(r.status, 0) << r.out.substr(r.out.size() - std::min<size_t>(600, r.out.size())) << r.err;
    EXPECT_EQ(dir.read("parm_modelage.in"), parm);
    EXPECT_TRUE(fs::exists(dir.file("cube_atomistic.pdb")));
  }

  // The size scan ("R_expand: 0" on line 6) checks them before it scans:
  // not a radius is annealed. (A "parm_modelage.temp" of the user's is none
  // of its files: it keeps its candidates in a directory of its own.)
  kvtest::TempDir dir;
  copyexample("default", dir);
  const std::string conf = dir.read("configure.dat");
  dir.write("configure.dat", "Geometries:\nnumber: 1\nelec_dens: 1.0\nlen_linkers: 5\nkind_linker_model: 1\n"
                             "R_expand: 0\ntip_modelage: 2\n" + conf.substr(conf.find("FACES_SEQUENCES:")));
  dir.write("parm_modelage.temp", "a file of the user's\n");
  fs::permissions(dir.file("parm_modelage.temp"), fs::perms::owner_read);
  dir.write("steric_clashes.out", "");
  fs::permissions(dir.file("steric_clashes.out"), fs::perms::owner_read);
  const auto before = cagetest::files_in(dir.path());
  const auto r = kvtest::run_program({cagetest::program()}, dir.path());
  const std::string stop = "ERROR: File, steric_clashes.out, not written: permission denied.";
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.out.ends_with(" " + stop + "\n")) << r.out;
  EXPECT_EQ(r.out.find("Minimization Start:"), std::string::npos) << "nothing is annealed";
  cagetest::expect_files_as_they_were(dir.path(), before);
}

// The cage road writes its design back into configure.dat: byte for byte
// the file's own when the design is read as written and stands as the
// rewrite writes it, as the example's does. A read-only configure.dat is
// then left as it is, and the run writes what the plain example writes. One
// whose design stands otherwise (a blank less before a value) would be
// changed: the run stops at the rewrite, after the fit, naming the file,
// with every file as it was.
TEST(ResultFiles, AReadOnlyConfigurationRunsWhenItsRewriteChangesNothing) {
  const auto example = cagetest::example_files();
  const cagetest::Run& plain = cagetest::kept_run("example", example);
  ASSERT_EQ(plain.result.status, 0) << plain.result.out << plain.result.err;
  ASSERT_EQ(plain.read("configure.dat"), example.at("configure.dat")) << "the example's design is written back as it is";
  const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  {
    kvtest::TempDir dir;
    copyexample("default", dir);
    fs::permissions(dir.file("configure.dat"), read_only);
    const auto r = kvtest::run_program({cagetest::program()}, dir.path());
    EXPECT_EQ(r.status, 0) << r.out.substr(r.out.size() - std::min<size_t>(600, r.out.size())) << r.err;
    EXPECT_EQ(fs::status(dir.file("configure.dat")).permissions(), read_only);
    cagetest::expect_files_as_they_were(dir.path(), cagetest::files_in(plain.dir));
  }
  {
    kvtest::TempDir dir;
    copyexample("default", dir, {{"seq_automatic:    0", "seq_automatic: 0"}});
    fs::permissions(dir.file("configure.dat"), read_only);
    const auto before = cagetest::files_in(dir.path());
    const auto r = kvtest::run_program({cagetest::program()}, dir.path());
    const std::string stop = "ERROR: File, configure.dat, not written: permission denied.";
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.ends_with(" " + stop + "\n")) << r.out.substr(r.out.size() - std::min<size_t>(600, r.out.size()));
    EXPECT_EQ(r.err, "STOP " + stop + "\n");
    EXPECT_NE(r.out.find("YES Minimized:"), std::string::npos) << "the stop comes after the fit";
    cagetest::expect_files_as_they_were(dir.path(), before);
  }
}

// The check before the first write asks every result file for write
// permission, whatever text the run would give it: a read-only result file
// that holds the very text the run writes stops the run there, every file
// as it was, so no long run fails at its end. Each example runs first to
// give its results; a run from its inputs beside them writes them again
// byte for byte (the cage fit starts again from the example's
// parm_modelage.in), which is what makes each a file whose text would not
// change.
TEST(ResultFiles, AReadOnlyResultFileStopsTheRunEvenWhenItsTextWouldNotChange) {
  if (!fs::exists("/usr/bin/gnuplot")) GTEST_SKIP() << "gnuplot (Debian package gnuplot-nox) draws I-cs118.png";
  const struct {
    const char* example;
    std::vector<std::string> files;
  } cases[] = {
      {"default", {"cube_atomistic.pdb", "steric_clashes.out"}},
      {"analytic-core-shell", {"parameters_cs118.dat", "Gauss_expan-cs118.dat", "I-cs118.png"}},
      {"beads", {"Shape_sphere001.pdb"}},
  };
  const fs::perms read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.example);
    std::map<std::string, std::string> inputs = cagetest::example_files(c.example);
    {
      kvtest::TempDir first;
      copyexample(c.example, first);
      const auto r = kvtest::run_program({cagetest::program()}, first.path());
      ASSERT_EQ(r.status, 0) << r.err;
      for (const std::string& file : c.files) inputs[file] = first.read(file);
    }
    {
      kvtest::TempDir again;
      for (const auto& [name, text] : inputs) again.write(name, text);
      ASSERT_EQ(kvtest::run_program({cagetest::program()}, again.path()).status, 0);
      for (const std::string& file : c.files)
        ASSERT_EQ(again.read(file), inputs.at(file)) << file << ": the run writes the same text again";
    }
    for (const std::string& file : c.files) {
      SCOPED_TRACE(file + " read-only");
      kvtest::TempDir dir;
      for (const auto& [name, text] : inputs) dir.write(name, text);
      fs::permissions(dir.file(file), read_only);
      const auto before = cagetest::files_in(dir.path());
      const auto r = kvtest::run_program({cagetest::program()}, dir.path());
      const std::string stop = "ERROR: File, " + file + ", not written: permission denied.";
      EXPECT_EQ(r.status, 1);
      EXPECT_TRUE(r.out.ends_with(" " + stop + "\n")) << r.out.substr(r.out.size() - std::min<size_t>(600, r.out.size()));
      EXPECT_EQ(r.err, "STOP " + stop + "\n");
      EXPECT_EQ(r.out.find("YES Minimized:"), std::string::npos) << "the stop comes before the fit";
      cagetest::expect_files_as_they_were(dir.path(), before);
      EXPECT_EQ(fs::status(dir.file(file)).permissions(), read_only);
    }
  }
}

// A run that ends well but whose standard output (here a full device) took
// none of its messages writes every result file as the plain run does and
// exits 1, saying so on standard error. (The bead example's run report
// holds the run's time, so the cage and analytic examples show it.)
TEST(ResultFiles, ANormalEndWhoseMessagesStandardOutputRefusedWritesEveryFileAndExits1) {
  if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  for (const std::string example : {"default", "analytic-core-shell"}) {
    SCOPED_TRACE(example);
    kvtest::TempDir plain, full;
    copyexample(example, plain);
    copyexample(example, full);
    ASSERT_EQ(kvtest::run_program({cagetest::program()}, plain.path()).status, 0);
    const auto r = kvtest::run_program({"/bin/sh", "-c", "exec '" + cagetest::program() + "' > /dev/full"},
                                       full.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with("STOP ERROR: standard output not written whole: ")) << r.err;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_TRUE(r.err.ends_with("\n"));
    cagetest::expect_files_as_they_were(full.path(), cagetest::files_in(plain.path()));
  }
}

// How the program is started under a file-size limit: with SIGXFSZ ignored,
// or at its default action, as a shell leaves it.
enum class tfilesizesignal { ignored, at_default };

// The program in `dir`, allowed to write files of at most `kib` KiB: a full
// disk's stand-in, the limit set in the shell of the child alone, so that a
// write past it fails ("file too large"). Its standard output goes through a
// pipe, which the limit does not cut. Its scratch directories go to `tmp`.
kvtest::ChildResult runlimited(const std::string& dir, int kib, const std::string& tmp,
                               tfilesizesignal signal = tfilesizesignal::ignored) {
  const std::string trap = signal == tfilesizesignal::ignored ? "trap '' XFSZ" : "trap - XFSZ";
  const std::string limited = "set -o pipefail; (ulimit -f " + std::to_string(kib) + "; " + trap + "; TMPDIR='" +
                              tmp + "' exec '" + cagetest::program() + "') | cat";
  return kvtest::run_program({"/bin/bash", "-c", limited}, dir);
}

// A write that fails on the way, past every check before the first (a disk
// that fills during the writes), leaves every file as it was: each road
// lands its files together only once the last is written. Each case holds
// an earlier run's result files; the run stops with exit status 1 naming
// the file as the user knows it (the clash list, written aside during the
// fit, is named steric_clashes.out), and no file is rewritten: not the
// fitted parameter file, the clash list or the generated design of a cage
// never written, not the table and report of images never written, not the
// analytic report beside no curve. No scratch directory is left.
TEST(ResultFiles, AWriteThatFailsOnTheWayLeavesEveryFileAsItWas) {
  const std::vector<std::string> cagefiles{"cube_atomistic.pdb", "steric_clashes.out"};
  std::vector<std::string> beadfiles{"Shape_sphere001.pdb", "H-sphere.dat", "I-sphere.dat", "parameters_sphere.dat",
                                     "plotIGNU.dat"};
  for (const char* plane : {"0000", "0045", "0090"})
    for (const char* file : {"_.dat", "_log.dat", "_log.png"})
      beadfiles.push_back(std::string("I-Image2D-sphere") + plane + file);
  const std::vector<std::string> analyticfiles{"parameters_cs118.dat", "I-cs118.dat", "I-cs118.png", "plotIGNU.dat",
                                               "Gauss_expan-cs118.dat"};
  const struct Case {
    const char* label;
    const char* example;
    tsettings settings;
    std::vector<std::string> earlier;  // the result files of an earlier run
    int kib;                           // the largest file the run may write
    const char* named;                 // the file the stop names
  } cases[] = {
      // The cage file is some 900 KiB; the fit's files are written first.
      {"the cage", "default", {}, cagefiles, 200, "cube_atomistic.pdb"},
      {"the cage of a generated design", "default", {{"seq_automatic:    0", "seq_automatic:    1"}}, cagefiles,
       200, "cube_atomistic.pdb"},
      // At 5 A the clash list runs past 1 MiB.
      {"the clash list", "default", {{"min_dist_steric: 2.0", "min_dist_steric: 5.0"}}, cagefiles, 1000,
       "steric_clashes.out"},
      // 100 q points make each image table some 640 KiB, written after the
      // model, the histogram, the curve and the report.
      {"an image", "beads", {{"points_profile: 60", "points_profile: 100"}}, beadfiles, 400,
       "I-Image2D-sphere0000_.dat"},
      // The curve, 3366 bytes, is written after the report's model part.
      {"the analytic curve", "analytic-core-shell", {}, analyticfiles, 3, "I-cs118.dat"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    kvtest::TempDir dir, tmp;
    copyexample(c.example, dir, c.settings);
    for (const std::string& file : c.earlier) dir.write(file, "the " + file + " of an earlier run\n");
    const auto before = cagetest::files_in(dir.path());
    const auto r = runlimited(dir.path(), c.kib, tmp.path());
    const std::string stop = "ERROR: File, " + std::string(c.named) + ", not written: file too large.";
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.ends_with(" " + stop + "\n")) << r.out.substr(r.out.size() - std::min<size_t>(600, r.out.size()));
    EXPECT_EQ(r.err, "STOP " + stop + "\n");
    cagetest::expect_files_as_they_were(dir.path(), before);
    EXPECT_TRUE(fs::is_empty(tmp.path()));
  }
}

// Under a file-size limit (ulimit -f) with SIGXFSZ at its default action, as
// a shell leaves it, a write past the limit fails as a write: the run stops
// with exit status 1 naming the file, every file as it was and nothing left
// beside them or in $TMPDIR. The bead example is run once, then with q_max:
// 0.55: its Shape file (some 320 KiB) holds the earlier run's text and is
// left as it is, the histogram, curve and report stay below 100 KiB, and
// the first image table (some 225 KiB) is the first file past it. The cage
// example's first file past 100 KiB is the run's own copy of the built-in
// template (1656 lines of 101 bytes) in $TMPDIR, named by its path and as
// such.
TEST(ResultFiles, AFileSizeLimitStopsTheRunAsAWriteThatFails) {
  const struct Case {
    const char* example;
    tsettings rerun;    // the settings of the limited run, after a plain one when given
    std::string named;  // the file the stop names, below $TMPDIR for the run's own
    bool in_tmp;
  } cases[] = {
      {"beads", {{"q_max: 0.6", "q_max: 0.55"}}, "I-Image2D-sphere0000_.dat", false},
      {"default", {}, "/dnatemplateXXXXXX/dna_db_0.pdb, the run's own copy of the built-in DNA template in the "
                      "temporary directory ($TMPDIR, else /tmp)", true},
  };
  const std::string prefix = "ERROR: File, ", suffix = ", not written: file too large.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.example);
    kvtest::TempDir dir, tmp;
    copyexample(c.example, dir);
    if (!c.rerun.empty()) {
      ASSERT_EQ(kvtest::run_program({cagetest::program()}, dir.path()).status, 0);
      copyexample(c.example, dir, c.rerun);
    }
    const auto before = cagetest::files_in(dir.path());
    const auto r = runlimited(dir.path(), 100, tmp.path(), tfilesizesignal::at_default);
    EXPECT_EQ(r.status, 1) << "the run does not end by SIGXFSZ";
    const std::vector<std::string> lines = kvtest::lines_of(r.out);
    const std::string stop = lines.empty() ? "" : lines.back().substr(1);
    EXPECT_EQ(r.err, "STOP " + stop + "\n");
    ASSERT_TRUE(stop.starts_with(prefix) && stop.ends_with(suffix)) << stop;
    std::string named = stop.substr(prefix.size(), stop.size() - prefix.size() - suffix.size());
    if (c.in_tmp) {
      ASSERT_TRUE(named.starts_with(tmp.path())) << named;
      named = named.substr(tmp.path().size());
      // The six random characters of the run's own directory.
      const size_t random = c.named.find("XXXXXX");
      ASSERT_GT(named.size(), random + 6);
      named.replace(random, 6, "XXXXXX");
    }
    EXPECT_EQ(named, c.named);
    cagetest::expect_files_as_they_were(dir.path(), before);
    EXPECT_TRUE(fs::is_empty(tmp.path()));
  }
}

// The lines of the text files in `dir` that hold an asterisk, other than the
// run report's rule of 67 asterisks. Binary files (a NUL byte: the histogram
// table, the pictures) hold no text fields.
std::vector<std::string> starredlines(const kvtest::TempDir& dir) {
  std::vector<std::string> found;
  const std::string rule = " " + std::string(67, '*');
  for (const auto& e : fs::directory_iterator(dir.path())) {
    const std::string text = dir.read(e.path().filename().string());
    if (text.find('\0') != std::string::npos) continue;
    for (const std::string& line : kvtest::lines_of(text))
      if (line.find('*') != std::string::npos && line != rule)
        found.push_back(e.path().filename().string() + ": " + line.substr(0, 120));
  }
  return found;
}

TEST(ResultFiles, NoNumberIsWrittenAsAsterisks) {
  struct Case {
    const char* label;
    const char* example;
    tsettings settings;
    std::string report;  // the file the wide value is written in
    std::string line;    // a line of it, the value in full
  };
  const Case cases[] = {
      // A count the user may choose: "; n points for profile:", a blank and
      // the count as I0 writes it.
      {"points_profile 100000", "analytic-core-shell", {{"points_profile: 100", "points_profile: 100000"}},
       "parameters_cs118.dat", " q(0): 0.00; q(max): 0.50; n points for profile: 100000"},
      // The scale factor as F0.6 writes 1e30, after a blank; the images'
      // logarithms then lie far above 0 and their grey levels take their own
      // range.
      {"analytic scale_factor 1e30", "analytic-core-shell", {{"scale_factor: 1.0", "scale_factor: 1e30"}},
       "parameters_cs118.dat",
       " Intensity curve: Background =        0.000000; Scale factor =  1000000000000000019884624838656.000000"},
      {"bead scale_factor 1e30", "beads", {{"scale_factor: 1", "scale_factor: 1e30"}}, "parameters_sphere.dat",
       " Intensity curve: Background =        0.000000; Scale factor =  1000000000000000019884624838656.000000"},
      // An outer radius of 1e6 A: the line of the intensity block's
      // dimensions, 30 as F12.5, then 1000000.00000 after a blank.
      {"analytic radius 1e6", "analytic-core-shell", {{"R_expand: 50.0", "R_expand: 1e6"}}, "parameters_cs118.dat",
       "    30.00000 1000000.00000 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    kvtest::TempDir dir;
    copyexample(c.example, dir, c.settings);
    const auto r = kvtest::run_program({cagetest::program()}, dir.path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(starredlines(dir), std::vector<std::string>{});
    const std::vector<std::string> lines = kvtest::lines_of(dir.read(c.report));
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end()) << dir.read(c.report);
  }
}

TEST(ResultFiles, MeaninglessValuesStopBeforeTheWork) {
  const std::string four_beads = "-0.5 -0.5 -0.5 1\n0.5 0.5 -0.5 1\n0.5 -0.5 0.5 1\n-0.5 0.5 0.5 1\n";
  struct Case {
    const char* label;
    const char* example;
    tsettings settings;
    std::string name;      // the name of the code-4 report
    std::string stop;      // its stop text
    std::string no_file;   // a file of the work that is not written
  };
  const std::string below = " must be below 100 1/A (2 pi / q_max below 0.063 A lies inside an atom)";
  // Each names the line of the value refused: q_max: on line 18 of the
  // analytic example and 14 of the bead example, R_expand: on line 8.
  const Case cases[] = {
      {"analytic q_max 1e30", "analytic-core-shell", {{"q_max: 0.5", "q_max: 1e30"}},
       "configure.dat line 18: q_max: 1e30" + below, drvtest::kBadVariableStop, "I-cs118.dat"},
      {"analytic q_max 100", "analytic-core-shell", {{"q_max: 0.5", "q_max: 100"}},
       "configure.dat line 18: q_max: 100" + below, drvtest::kBadVariableStop, "I-cs118.dat"},
      {"bead q_max 1e30", "beads", {{"q_max: 0.6", "q_max: 1e30"}}, "configure.dat line 14: q_max: 1e30" + below,
       drvtest::kBadVariableStop, "Shape_sphere001.pdb"},
      // No two beads of a Shape file lie further apart than the diagonal of
      // the PDB coordinates, sqrt(3) * 10999.998 = 19052.555 A.
      {"bead R_expand 1e7",
       "beads",
       {{"file_in: sphere.dat", "file_in: four.dat"},
        {"R_expand: 11", "R_expand: 1e7"},
        {"step_histogram: 0.05 0 0.05", "step_histogram: 50 0 50"}},
       "configure.dat line 8: R_expand: 10000000.000 is beyond the largest distance of a bead model (19052.555 A, the "
       "diagonal of the coordinates of a PDB file)",
       drvtest::kBadVariableStop,
       "Shape_sphere001.pdb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    kvtest::TempDir dir;
    copyexample(c.example, dir, c.settings);
    dir.write("four.dat", four_beads);
    const auto r = kvtest::run_program({cagetest::program()}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.ends_with(R70 + "\n \n ******* ERROR: variable definition. *** Name: " + c.name + "\n \n"))
        << r.out;
    EXPECT_EQ(r.err, c.stop);
    EXPECT_FALSE(fs::exists(dir.file(c.no_file)));
    EXPECT_FALSE(fs::exists(dir.file("plotIGNU.dat")));
  }
  // Just below the bounds the runs go on. The four beads lie sqrt(2) A
  // apart at most: bins of 2 A keep their pairs out of the first bin (a
  // step beyond 2 sqrt(2) A would put every pair there and is refused).
  for (const auto& [example, settings] :
       {std::pair<const char*, tsettings>{"analytic-core-shell", {{"q_max: 0.5", "q_max: 99.99"}}},
        std::pair<const char*, tsettings>{"beads",
                                          {{"file_in: sphere.dat", "file_in: four.dat"},
                                           {"R_expand: 11", "R_expand: 19052"},
                                           {"step_histogram: 0.05 0 0.05", "step_histogram: 2 0 2"}}}}) {
    SCOPED_TRACE(settings.front().second);
    kvtest::TempDir dir;
    copyexample(example, dir, settings);
    dir.write("four.dat", four_beads);
    const auto r = kvtest::run_program({cagetest::program()}, dir.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(starredlines(dir), std::vector<std::string>{});
  }
}

}  // namespace
