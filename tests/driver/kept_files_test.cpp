// The user's files, from the outside: a cage run keeps a "dna_db_0.pdb" of
// the user's and writes "configure.dat" and "parm_modelage.in" through their
// symbolic links; a ready model that is the run's own Shape file stops the
// run before anything is written; a picture gnuplot did not draw is said on
// standard output, and no older picture stands in for it.
#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cageroad_support.hpp"
#include "driver_support.hpp"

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

// A ready model named by file_in: that is the Shape file the run writes (by
// its name, or through a link) would be replaced by its own shuffled copy:
// the run stops while reading configure.dat, naming file_in:, the file and
// why, and every file stays as it was.
TEST(KeptFiles, AModelFileThatIsTheRunsShapeFileStopsTheRun) {
  const std::string model = "ATOM      1  P    DA A   1       1.000   2.000   3.000  1.00  1.00           P\n"
                            "ATOM      2  P    DA A   2      -1.000   2.000   3.000  1.00  1.00           P\n";
  const struct Case {
    const char* file_in;
    bool link;  // file_in: names a link to the Shape file
    const char* why;
  } cases[] = {
      {"Shape_sphere001.pdb", false,
       "file_in: Shape_sphere001.pdb is the Shape file this run writes the shuffled model to with file: sphere; "
       "the model would be overwritten"},
      {"model.pdb", true,
       "file_in: model.pdb (the same file as Shape_sphere001.pdb) is the Shape file this run writes the shuffled "
       "model to with file: sphere; the model would be overwritten"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file_in);
    kvtest::TempDir dir;
    auto files = cagetest::example_files("beads");
    files["configure.dat"] =
        withline(files.at("configure.dat"), "file_in: sphere.dat", std::string("file_in: ") + c.file_in);
    writeall(dir, files);
    dir.write("Shape_sphere001.pdb", model);
    if (c.link) fs::create_symlink("Shape_sphere001.pdb", dir.file(c.file_in));
    const auto before = cagetest::files_in(dir.path());
    const auto r = kvtest::run_program({cagetest::program()}, dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.out.ends_with(drvtest::stopframe(c.why))) << r.out;
    EXPECT_EQ(r.err, drvtest::kBadVariableStop);
    cagetest::expect_files_as_they_were(dir.path(), before);
  }
}

// The pictures of the analytic curve and of every detector image: an older
// picture is removed before gnuplot draws, and a picture not drawn is said,
// naming it and why; the run goes on and ends normally.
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
  EXPECT_NE(r.out.find("*** Name: scale_factor: 0 "), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(dir.file("I-cs118.dat")));
  EXPECT_EQ(dir.read("I-cs118.png"), "the picture of the run before");
}

}  // namespace
