// "configure.dat" missing, empty or unopenable: a run without it stops and
// creates nothing, an empty one leaves every default, an unopenable one is
// reported once by the reader that meets it and the run stopped.
#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "driver/kaviteratom.hpp"
#include "driver/readinfileintenstiy.hpp"
#include "driver/readinfilemodelageatom.hpp"
#include "driver/readinfileparametersatom.hpp"
#include "cageroad_support.hpp"
#include "driver_support.hpp"

namespace {

using drvtest::join;
using drvtest::R70;

const std::string kName50 = "configure.dat" + std::string(37, ' ');
const std::string kUnopenableStop =
    "STOP -------------- ERROR: configure.dat cannot be opened. ---------------------\n";

TEST(ConfigureFile, MissingFileStopsTheRunAndNothingIsCreated) {
  const std::string reason = "ERROR: configure.dat is missing from the working directory.";
  // In the program's own process, and as the program run from outside with
  // another file beside the missing one.
  kvtest::TempDir dir;
  const auto r = kvtest::run_child([] { cinterface::kaviteratom(); }, "", dir.path());
  EXPECT_EQ(r.out, " " + reason + "\n");
  EXPECT_EQ(r.err, "STOP " + reason + "\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));

  kvtest::TempDir other;
  other.write("parm_modelage.in", "kept\n");
  const auto program = kvtest::run_program({cagetest::program()}, other.path());
  EXPECT_EQ(program.out, " " + reason + "\n");
  EXPECT_EQ(program.err, "STOP " + reason + "\n");
  EXPECT_EQ(program.status, 1);
  EXPECT_EQ(cagetest::files_in(other.path()), (std::map<std::string, std::string>{{"parm_modelage.in", "kept\n"}}));
}

TEST(ConfigureFile, LinkToNoFileIsNamedAsSuchAndNothingIsCreated) {
  // A link to a file that is not there, and a chain of two links ending at
  // one that is not there: the run names the link and where it points,
  // creates no file through it, and exits 1. A link to a file is read.
  struct tcase {
    const char* what;
    std::vector<std::pair<std::string, std::string>> links;  // link, target
    std::string reason;
  };
  const tcase cases[] = {
      {"dangling link",
       {{"configure.dat", "gone.dat"}},
       "ERROR: configure.dat is a symbolic link that points at nothing: no file is found at gone.dat."},
      {"chain of links",
       {{"configure.dat", "middle.dat"}, {"middle.dat", "sub/gone.dat"}},
       "ERROR: configure.dat is a symbolic link that points at nothing: no file is found at middle.dat."},
  };
  for (const tcase& c : cases) {
    kvtest::TempDir dir;
    for (const auto& [link, target] : c.links) std::filesystem::create_symlink(target, dir.file(link));
    const auto program = kvtest::run_program({cagetest::program()}, dir.path());
    EXPECT_EQ(program.out, " " + c.reason + "\n") << c.what;
    EXPECT_EQ(program.err, "STOP " + c.reason + "\n") << c.what;
    EXPECT_EQ(program.status, 1) << c.what;
    size_t entries = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) {
      EXPECT_TRUE(e.is_symlink()) << c.what << ": " << e.path();
      ++entries;
    }
    EXPECT_EQ(entries, c.links.size()) << c.what;
  }

  kvtest::TempDir linked;
  linked.write("real.dat", "");
  std::filesystem::create_symlink("real.dat", linked.file("configure.dat"));
  const auto read = kvtest::run_program({cagetest::program()}, linked.path());
  EXPECT_EQ(read.out.find("points at nothing"), std::string::npos);
  EXPECT_NE(read.out.find("number: is missing: configure.dat holds no Geometries: section"), std::string::npos);
  EXPECT_EQ(read.status, 1);
}

TEST(ConfigureFile, EmptyFileLeavesTheDefaultsAndTheModelKeysAreMissing) {
  kvtest::TempDir dir;
  dir.write("configure.dat", "");
  const auto r = kvtest::run_child([] { cinterface::kaviteratom(); }, "", dir.path());
  const std::string problems = "  Problems for read modelage parameters in file configure.dat ";
  ASSERT_EQ(problems.size(), 62u);
  EXPECT_EQ(r.out, join({problems, R70, " ",
                         " ******* ERROR: variable definition. *** Name: number: is missing: configure.dat holds "
                         "no Geometries: section, and the key has no default",
                         " "}));
  EXPECT_EQ(r.err, drvtest::kBadVariableStop);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(cagetest::files_in(dir.path()), (std::map<std::string, std::string>{{"configure.dat", ""}}));
}

TEST(ConfigureFile, DirectoryIsReportedOnceThenTheRunStops) {
  kvtest::TempDir dir;
  std::filesystem::create_directory(dir.file("configure.dat"));
  const std::string message = " *** ERROR: File, " + kName50 + ", with problems to be read.";
  ASSERT_EQ(message.size(), 95u);
  const std::string cause = " ERROR: File, configure.dat, with problems to be read: is a directory.";

  const auto general = kvtest::run_child([] { cinterface::kaviteratom(); }, "", dir.path());
  EXPECT_EQ(general.out, join({R70, " ", message, " ", R70, cause}));
  EXPECT_EQ(general.err, kUnopenableStop);
  EXPECT_EQ(general.status, 1);

  // The model section reader reports with the model builder's reporter.
  const auto model = kvtest::run_child(
      [] {
        cmodelage2::tmodel m;
        double normal = 0.0;
        cmodelage2::readinfilemodelageatom(m, {1.0, 0.0, 0.0}, 1.0, "outputfile", false, 0, 2, normal);
      },
      "", dir.path());
  EXPECT_EQ(model.out, join({R70, " ", message, " ", R70, cause}));
  EXPECT_EQ(model.err, kUnopenableStop);
  EXPECT_EQ(model.status, 1);

  // The intensity section reader writes its "File, " line with the status.
  const auto inten = kvtest::run_child(
      [] {
        intensity::tintensity t;
        intensity::readinfileintenstiy(t, {1.0, 0.0, 0.0}, 1.0, 1.0, 0);
      },
      "", dir.path());
  const std::string head = " File, " + kName50 + ", with problems:   ";
  EXPECT_EQ(inten.out.substr(0, head.size()), head);
  EXPECT_EQ(kvtest::lines_of(inten.out).size(), 2u);
  EXPECT_EQ(kvtest::lines_of(inten.out).back(), cause);
  EXPECT_EQ(inten.err, kUnopenableStop);
  EXPECT_EQ(inten.status, 1);
}

}  // namespace
