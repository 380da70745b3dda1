// The user's files, from the outside: a cage run keeps a "dna_db_0.pdb" of
// the user's and writes "configure.dat" and "parm_modelage.in" through their
// symbolic links; a cage its PDB file cannot hold stops the run with every
// file as it was; a ready model that is a file the run writes stops the run
// before anything is written; a picture gnuplot did not draw is said on
// standard output, and no older picture stands in for it; a run interrupted
// by a signal, or whose standard output's reader is gone, leaves its files
// as they were and no scratch; a signal during the final renames leaves
// the whole new set and no scratch.
#include <fcntl.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cageroad_support.hpp"
#include "driver_support.hpp"
#include "support/std_regex.hpp"

namespace {

namespace fs = std::filesystem;

void writeall(const kvtest::TempDir& dir, const std::map<std::string, std::string>& files) {
  for (const auto& [name, text] : files) dir.write(name, text);
}

// `text` with the line `was` (with its line end) in place of `now`.
std::string withline(const std::string& text, const std::string& was, const std::string& now) {
  const size_t at = text.find(was + "\n");
  EXPECT_NE(at, std::string::npos) << was;
  return at == std::string::npos ? text : text.substr(0, at) + now + text.substr(at + was.size());
}

// The program run with `environment` ("NAME=value" words) in `dir`.
kvtest::ChildResult runwith(const std::vector<std::string>& environment, const std::string& dir) {
  std::vector<std::string> argv{"/usr/bin/env"};
  argv.insert(argv.end(), environment.begin(), environment.end());
  argv.push_back(cagetest::program());
  return kvtest::run_program(argv, dir);
}

// The cage of the example, run with configure.dat and parm_modelage.in as
// links into a folder of the user's and a dna_db_0.pdb of the user's beside
// them, is the cage of the plain example: the linked files get what the
// plain run writes, the links stay links, the user's template file stands,
// and the run's temporary directory (for the built-in template) is gone.
TEST(KeptFiles, TheCageRoadKeepsTheUsersTemplateAndWritesThroughLinks) {
  const auto files = cagetest::example_files();
  const cagetest::Run& plain = cagetest::kept_run("example", files);
  ASSERT_EQ(plain.result.status, 0) << plain.result.out << plain.result.err;
  ASSERT_NE(plain.read("parm_modelage.in"), files.at("parm_modelage.in")) << "the fit rewrites the parameter file";

  kvtest::TempDir dir, tmp;
  writeall(dir, files);
  fs::create_directory(dir.file("mine"));
  for (const char* linked : {"configure.dat", "parm_modelage.in"}) {
    fs::rename(dir.file(linked), dir.file(std::string("mine/") + linked));
    fs::create_symlink(std::string("mine/") + linked, dir.file(linked));
  }
  const std::string template_of_mine = "REMARK the coarse template of the user's\n";
  dir.write("dna_db_0.pdb", template_of_mine);

  const auto r = runwith({"TMPDIR=" + tmp.path()}, dir.path());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(dir.read("dna_db_0.pdb"), template_of_mine);
  for (const char* linked : {"configure.dat", "parm_modelage.in"}) {
    SCOPED_TRACE(linked);
    EXPECT_TRUE(fs::is_symlink(dir.file(linked)));
    EXPECT_EQ(dir.read(std::string("mine/") + linked), plain.read(linked));
  }
  for (const char* written : {"cube_atomistic.pdb", "steric_clashes.out"})
    EXPECT_EQ(dir.read(written), plain.read(written)) << written;
  EXPECT_TRUE(fs::is_empty(tmp.path())) << "the template's temporary directory is removed";
}

// parm_modelage.in for the cube whose fit may shift each edge only 960 to
// 990 A towards -x (the automatic bounds keep it within 10 A): four
// columns, the shift last, in the layout the fit writes.
std::string farshiftparameters() {
  auto block = [](const char* header, const std::array<double, 4>& row) {
    std::string b = std::string(header) + "\n";
    char line[128];
    for (int edge = 1; edge <= 12; ++edge) {
      std::snprintf(line, sizeof line, "%3d      %15.7E %15.7E %15.7E %15.7E \n", edge, row[0], row[1], row[2], row[3]);
      b += line;
    }
    return b + " \n";
  };
  std::string mask = "maska:\n";
  for (int edge = 1; edge <= 12; ++edge) mask += (edge < 10 ? "  " : " ") + std::to_string(edge) + "      T T T T \n";
  return "n_interactions: 2\nfit_restriction: 0.0\nopt_automatic: 0\nn_parameters: 12\n\n" +
         block("parameters:", {0.0, 0.0, 0.0, -970.0}) + block("restriction_min:", {-90.0, -11.0, -11.0, -990.0}) +
         block("restriction_max:", {90.0, 11.0, 11.0, -960.0}) + mask + " \n" +
         "temp_min:\n  1       1.0000000E-001  1.0000000E-002  1.0000000E-001  1.0000000E+000 \n \n" +
         "temp_max:\n  1       1.0000000E+000  1.0000000E-001  1.0000000E+000  1.0000000E+001 \n";
}

// The example cube at R_expand: 1300 with strands the fit shifts some 970 A:
// its PDB file holds no coordinate below -999.999 A, and the cage, known
// only once it is fitted and placed, has atoms below that. The run stops
// naming the first such coordinate, and every file stands as it was: the
// fit's parm_modelage.in, the clash check's steric_clashes.out (one of an
// earlier run kept) and configure.dat (a design generated at the fit's
// start too, and no notice of its rewrite said) are handed on only once the
// cage fits its file.
TEST(KeptFiles, ACageItsPdbFileCannotHoldStopsWithEveryFileAsItWas) {
  const std::regex unfit(R"(STOP ERROR: File, cube_atomistic\.pdb, not written: the coordinate (-\d+\.\d{3}) does not )"
                         R"(fit its PDB field \(-999\.999 to 9999\.999\)\.\n)");
  for (const bool generated : {false, true}) {
    SCOPED_TRACE(generated ? "a generated design" : "the example's design");
    std::map<std::string, std::string> files = cagetest::example_files();
    files["configure.dat"] = withline(files.at("configure.dat"), "R_expand: 60.0", "R_expand: 1300.0");
    if (generated)
      files["configure.dat"] = withline(files.at("configure.dat"), "seq_automatic:    0", "seq_automatic:    1");
    files["parm_modelage.in"] = farshiftparameters();
    files["steric_clashes.out"] = "the clash report of an earlier run\n";
    const cagetest::Run run = cagetest::fresh_run("unfit-cage", files);
    EXPECT_EQ(run.result.status, 1) << run.result.out;
    std::smatch m;
    ASSERT_TRUE(std::regex_match(run.result.err, m, unfit)) << run.result.err;
    EXPECT_LT(std::stod(m[1]), -999.9995);
    EXPECT_NE(run.result.out.find("YES Minimized:"), std::string::npos) << "the stop comes after the fit";
    // The generated design replaced no face line in the file, and the run
    // says no such thing.
    EXPECT_EQ(run.result.out.find("rewrite replaced"), std::string::npos) << run.result.out;
    cagetest::expect_files_as_they_were(run.dir, files);
    fs::remove_all(run.dir);
  }
}

// The cage example interrupted during its fit, by SIGINT (Ctrl-C), SIGTERM,
// SIGHUP (a closed terminal) or SIGQUIT (Ctrl-\, no core file made), with
// its scratch directories in a directory of the test's own: the run ends by
// that signal, as its caller sees, with no scratch directory left and every
// file of its working directory as it was. The fit is made long (2000
// loops), and the signal sent once it has started.
TEST(KeptFiles, AnInterruptedRunLeavesNoScratchAndEveryFileAsItWas) {
  auto files = cagetest::example_files();
  files["parm_modelage.in"] = withline(files.at("parm_modelage.in"), "n_interactions: 50", "n_interactions: 2000");
  files["steric_clashes.out"] = "the clash report of an earlier run\n";
  const struct Signal {
    const char* name;
    int number;
  } signals[] = {{"INT", SIGINT}, {"TERM", SIGTERM}, {"HUP", SIGHUP}, {"QUIT", SIGQUIT}};
  for (const Signal& signal : signals) {
    SCOPED_TRACE(signal.name);
    kvtest::TempDir dir, tmp, io;
    writeall(dir, files);
    // Job control on, so that the run in the background keeps SIGINT as a
    // run started from a terminal has it; its output read for the start of
    // the fit.
    const std::string out = io.file("out");
    const std::string run = "set -m\nulimit -c 0\nTMPDIR='" + tmp.path() + "' '" + cagetest::program() + "' > '" + out +
                            "' &\npid=$!\n"
                            "for i in $(seq 1200); do grep -q 'Minimization Start' '" + out +
                            "' && break; sleep 0.05; done\n"
                            "kill -" + signal.name + " $pid\nwait $pid\necho \"status $?\"\n";
    const auto r = kvtest::run_program({"/bin/bash", "-c", run}, dir.path());
    EXPECT_NE(io.read("out").find("Minimization Start"), std::string::npos) << "the fit had started";
    EXPECT_EQ(r.out, "status " + std::to_string(128 + signal.number) + "\n") << "the run ends by the signal";
    EXPECT_TRUE(fs::is_empty(tmp.path())) << "no scratch directory is left";
    cagetest::expect_files_as_they_were(dir.path(), files);
  }
}

// The cage example, and its rerun (the folder as the example's run left it,
// the fit's parameter file at opt_automatic: 0), piped into `head -n 3`:
// standard output's reader is gone after three lines, and the run ends as
// by SIGTERM, by SIGPIPE (the shell sees 141), with no scratch directory
// left in $TMPDIR (the fit's copy of parm_modelage.in among them) and every
// file of its working directory as it was. The shell is started with
// SIGPIPE at its default action, as from a terminal.
TEST(KeptFiles, ARunWhoseOutputIsCutLeavesNoScratchAndEveryFileAsItWas) {
  const auto example = cagetest::example_files();
  const cagetest::Run& plain = cagetest::kept_run("example", example);
  ASSERT_EQ(plain.result.status, 0) << plain.result.out << plain.result.err;
  const struct {
    const char* label;
    std::map<std::string, std::string> files;
  } cases[] = {{"the example", example}, {"its rerun", cagetest::files_in(plain.dir)}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    kvtest::TempDir dir, tmp;
    writeall(dir, c.files);
    const std::string run = "TMPDIR='" + tmp.path() + "' '" + cagetest::program() +
                            "' | head -n 3\necho \"status ${PIPESTATUS[0]}\"\n";
    const auto r = kvtest::run_child(
        [&] {
          ::signal(SIGPIPE, SIG_DFL);
          ::execl("/bin/bash", "bash", "-c", run.c_str(), static_cast<char*>(nullptr));
          std::_Exit(127);
        },
        "", dir.path());
    const std::vector<std::string> lines = kvtest::lines_of(r.out);
    ASSERT_EQ(lines.size(), 4u) << r.out << r.err;
    EXPECT_EQ(lines.back(), "status 141") << "the run ends by SIGPIPE";
    EXPECT_TRUE(fs::is_empty(tmp.path())) << "no scratch directory is left";
    cagetest::expect_files_as_they_were(dir.path(), c.files);
  }
}

// The rerun of the cage example (the folder as the example's run left it)
// sent SIGTERM or SIGHUP as soon as the first of its files is renamed into
// place (inotify): the signal lands during the final renames, or just
// after them. The run ends by the signal or with status 0, and either way
// the whole new set stands (every file as the rerun writes it, no
// temporary file) and no scratch directory is left in $TMPDIR.
TEST(KeptFiles, ASignalDuringTheFinalRenamesLeavesNoScratch) {
  const auto example = cagetest::example_files();
  const cagetest::Run& plain = cagetest::kept_run("example", example);
  ASSERT_EQ(plain.result.status, 0) << plain.result.out << plain.result.err;
  const auto seed = cagetest::files_in(plain.dir);
  const cagetest::Run& rerun = cagetest::kept_run("example-rerun", seed);
  ASSERT_EQ(rerun.result.status, 0) << rerun.result.out << rerun.result.err;
  const auto landed = cagetest::files_in(rerun.dir);
  ASSERT_NE(landed, seed) << "the rerun writes new files";
  for (const int signal : {SIGTERM, SIGHUP}) {
    for (int round = 0; round < 3; ++round) {
      SCOPED_TRACE(std::to_string(signal) + " round " + std::to_string(round));
      kvtest::TempDir dir, tmp, io;
      writeall(dir, seed);
      const int watch = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
      ASSERT_GE(watch, 0);
      ASSERT_GE(::inotify_add_watch(watch, dir.path().c_str(), IN_MOVED_TO), 0);
      const pid_t pid = ::fork();
      if (pid == 0) {
        if (::chdir(dir.path().c_str()) != 0) std::_Exit(125);
        const int out = ::open(io.file("out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(out, STDERR_FILENO);
        ::setenv("TMPDIR", tmp.path().c_str(), 1);
        ::execl(cagetest::program().c_str(), "KaviterAtom", static_cast<char*>(nullptr));
        std::_Exit(127);
      }
      // The first file renamed into place: a name that is no temporary one.
      bool sent = false;
      int status = 0;
      bool ended = false;
      while (!sent && !ended) {
        pollfd p{watch, POLLIN, 0};
        if (::poll(&p, 1, 100) > 0) {
          alignas(inotify_event) char events[4096];
          const ssize_t size = ::read(watch, events, sizeof events);
          for (ssize_t at = 0; at < size && !sent;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events + at);
            if (e->len > 0 && std::string(e->name).find(".tmp") == std::string::npos) {
              ::kill(pid, signal);
              sent = true;
            }
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
          }
        } else {
          ended = ::waitpid(pid, &status, WNOHANG) == pid;
        }
      }
      ::close(watch);
      if (!ended) ::waitpid(pid, &status, 0);
      EXPECT_TRUE(sent) << "a file was renamed into place";
      EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == signal) || (WIFEXITED(status) && WEXITSTATUS(status) == 0))
          << "status " << status;
      EXPECT_TRUE(fs::is_empty(tmp.path())) << "no scratch directory is left";
      cagetest::expect_files_as_they_were(dir.path(), landed);
    }
  }
}

// A ready model named by file_in: that is a file the run writes (by its
// name, or through a link) would be replaced: by its own shuffled copy (the
// Shape file, refused while configure.dat is read) or by a table, the report
// or the image commands. The run stops before anything is written, naming
// file_in:, the file and why, and every file stays as it was.
TEST(KeptFiles, AModelFileThatTheRunWritesStopsTheRun) {
  const struct Case {
    const char* file_in;
    const char* holder;  // the file that holds the model: file_in: or the one it links to
    const char* why;
  } cases[] = {
      {"Shape_sphere001.pdb", "Shape_sphere001.pdb",
       "file_in: Shape_sphere001.pdb is the Shape file this run writes the shuffled model to with file: sphere; "
       "the model would be overwritten"},
      {"model.pdb", "Shape_sphere001.pdb",
       "file_in: model.pdb (the same file as Shape_sphere001.pdb) is the Shape file this run writes the shuffled "
       "model to with file: sphere; the model would be overwritten"},
      {"I-sphere.dat", "I-sphere.dat", "file_in: I-sphere.dat is one of the files this run writes; the model would "
                                       "be overwritten"},
      {"H-sphere.dat", "H-sphere.dat", "file_in: H-sphere.dat is one of the files this run writes; the model would "
                                       "be overwritten"},
      {"parameters_sphere.dat", "parameters_sphere.dat",
       "file_in: parameters_sphere.dat is one of the files this run writes; the model would be overwritten"},
      {"plotIGNU.dat", "plotIGNU.dat",
       "file_in: plotIGNU.dat is one of the files this run writes; the model would be overwritten"},
      {"I-Image2D-sphere0045_log.dat", "I-Image2D-sphere0045_log.dat",
       "file_in: I-Image2D-sphere0045_log.dat is one of the files this run writes; the model would be overwritten"},
      {"model.dat", "I-sphere.dat",
       "file_in: model.dat (the same file as I-sphere.dat) is one of the files this run writes; the model would be "
       "overwritten"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file_in);
    kvtest::TempDir dir;
    auto files = cagetest::example_files("beads");
    const std::string model = files.at("sphere.dat");
    files["configure.dat"] =
        withline(files.at("configure.dat"), "file_in: sphere.dat", std::string("file_in: ") + c.file_in);
    files.erase("sphere.dat");
    writeall(dir, files);
    dir.write(c.holder, model);
    if (std::string(c.file_in) != c.holder) fs::create_symlink(c.holder, dir.file(c.file_in));
    const auto before = cagetest::files_in(dir.path());
    const auto r = kvtest::run_program({cagetest::program()}, dir.path());
    EXPECT_EQ(r.status, 1);
    // Named by the file_in: line of the bead example, its eleventh.
    EXPECT_TRUE(r.out.ends_with(drvtest::stopframe("configure.dat line 11: " + std::string(c.why)))) << r.out;
    EXPECT_EQ(r.err, drvtest::kBadVariableStop);
    cagetest::expect_files_as_they_were(dir.path(), before);
  }
}

// A bead run, then the same folder rerun without the intensity
// (calcule_int: 0): the rerun computes no intensity, so it writes no table,
// report, image or command file, and the first run's files stand as they
// were. A report that is a link stays a link through a run that writes it.
TEST(KeptFiles, ARerunWithoutTheIntensityKeepsTheLastRunsFiles) {
  kvtest::TempDir dir;
  writeall(dir, cagetest::example_files("beads"));
  // The report a link into a folder of the user's.
  fs::create_directory(dir.file("mine"));
  dir.write("mine/report.dat", "an older report\n");
  fs::create_symlink("mine/report.dat", dir.file("parameters_sphere.dat"));
  const auto first = runwith({"PATH=/nonexistent-dir"}, dir.path());
  ASSERT_EQ(first.status, 0) << first.out << first.err;
  EXPECT_TRUE(fs::is_symlink(dir.file("parameters_sphere.dat")));
  EXPECT_NE(dir.read("mine/report.dat").find("INTENSITY PARAMETERS"), std::string::npos);
  EXPECT_EQ(dir.read("mine/report.dat").find("an older report"), std::string::npos) << "the report starts afresh";
  ASSERT_TRUE(fs::exists(dir.file("I-Image2D-sphere0045_log.dat")));

  dir.write("configure.dat", withline(dir.read("configure.dat"), "calcule_int: 1", "calcule_int: 0"));
  const auto before = cagetest::files_in(dir.path());
  const std::string report = dir.read("mine/report.dat");
  const auto rerun = runwith({"PATH=/nonexistent-dir"}, dir.path());
  EXPECT_EQ(rerun.status, 0) << rerun.out << rerun.err;
  cagetest::expect_files_as_they_were(dir.path(), before);
  EXPECT_EQ(dir.read("mine/report.dat"), report);
}

// The pictures of the analytic curve and of every detector image: a picture
// not drawn is said, naming it and why, and the older picture of that name
// is removed with the run's files; the run goes on and ends normally.
TEST(KeptFiles, APictureNotDrawnIsSaidAndNoOlderOneStands) {
  kvtest::TempDir failing;
  failing.write("gnuplot", "#!/bin/sh\nexit 1\n");
  ::chmod(failing.file("gnuplot").c_str(), 0755);
  const struct Case {
    const char* label;
    const char* example;
    std::string path;  // the PATH of the run
    std::vector<std::string> pictures;
    std::string why;
  } cases[] = {
      {"a failing gnuplot", "analytic-core-shell", failing.path(), {"I-cs118.png"}, "ended with exit status 1"},
      {"no gnuplot",
       "beads",
       "/nonexistent-dir",
       {"I-Image2D-sphere0000_log.png", "I-Image2D-sphere0045_log.png", "I-Image2D-sphere0090_log.png"},
       "was not found"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    kvtest::TempDir dir;
    writeall(dir, cagetest::example_files(c.example));
    for (const std::string& picture : c.pictures) dir.write(picture, "an older picture");
    const auto r = runwith({"PATH=" + c.path}, dir.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    std::vector<std::string> said;
    for (const std::string& line : kvtest::lines_of(r.out))
      if (line.starts_with(" Warning: picture")) said.push_back(line);
    std::vector<std::string> want;
    for (const std::string& picture : c.pictures) {
      want.push_back(" Warning: picture " + picture + " not drawn: gnuplot " + c.why + ".");
      EXPECT_FALSE(fs::exists(dir.file(picture))) << picture;
    }
    EXPECT_EQ(said, want);
  }

  // The analytic example at a scale factor of 0 without background drew a
  // curve of zeros, which gnuplot could not draw on its log scale. Now the
  // run stops before it writes anything, and the picture of the run before
  // stays as it was, beside no new table.
  kvtest::TempDir dir;
  auto files = cagetest::example_files("analytic-core-shell");
  files["configure.dat"] = withline(files.at("configure.dat"), "scale_factor: 1.0", "scale_factor: 0");
  writeall(dir, files);
  dir.write("I-cs118.png", "the picture of the run before");
  const auto r = kvtest::run_program({cagetest::program()}, dir.path());
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_NE(r.out.find("*** Name: configure.dat line 17: scale_factor: 0 "), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(dir.file("I-cs118.dat")));
  EXPECT_EQ(dir.read("I-cs118.png"), "the picture of the run before");
}

}  // namespace
