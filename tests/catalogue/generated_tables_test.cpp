// The committed tables of the constructed Johnson solids are what their
// generator writes, and the generator's checks refuse broken solids.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/subprocess.hpp"

namespace {

const std::string kPython = "/usr/bin/python3";
const std::string kGenerator = std::string(KV_SOURCE_DIR) + "/tools/catalogue-gen/gen_johnson.py";

TEST(GeneratedJohnsonTables, CommittedFilesAreTheGeneratorsOwn) {
  if (!std::filesystem::exists(kPython)) GTEST_SKIP() << "needs /usr/bin/python3 (Debian package python3)";
  kvtest::TempDir dir;
  const auto r = kvtest::run_program({kPython, kGenerator, "--check"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
}

TEST(GeneratedJohnsonTables, ChecksRefuseBrokenSolids) {
  if (!std::filesystem::exists(kPython)) GTEST_SKIP() << "needs /usr/bin/python3 (Debian package python3)";
  kvtest::TempDir dir;
  const auto r = kvtest::run_program({kPython, kGenerator, "--selftest"}, dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  // A reversed row, J46 mirrored, J68's cupola turned into coplanar faces,
  // J77 with its turned cupola meta to the decagon, J73 with a top turned
  // by 18 degrees.
  for (const char* refusal : {"a reversed row refused: ", "J46 mirrored refused: hand -0.7333",
                              "J68 with its cupola turned by 36 degrees refused: ",
                              "J77 with its gyrated cupola meta to the decagon refused: changed positions not para",
                              "J73 with one top turned by 18 degrees refused: "})
    EXPECT_NE(r.err.find(refusal), std::string::npos) << refusal << "\n" << r.err;
  EXPECT_NE(r.err.find("selftest: every broken solid refused\n"), std::string::npos) << r.err;
}

TEST(GeneratedJohnsonTables, AFailedCheckWritesNothing) {
  if (!std::filesystem::exists(kPython)) GTEST_SKIP() << "needs /usr/bin/python3 (Debian package python3)";
  // A copy of the generator in a tree whose dispatch table gives shape 72
  // one vertex too many: the run names the shape and writes no file.
  namespace fs = std::filesystem;
  kvtest::TempDir dir;
  const fs::path root(dir.path());
  fs::create_directories(root / "tools" / "catalogue-gen");
  fs::create_directories(root / "src" / "mesh");
  fs::create_directories(root / "src" / "catalogue");
  fs::create_directories(root / "docs");
  for (const char* f : {"gen_johnson.py", "catgen.py"})
    fs::copy_file(fs::path(KV_SOURCE_DIR) / "tools" / "catalogue-gen" / f, root / "tools" / "catalogue-gen" / f);
  fs::copy_file(fs::path(KV_SOURCE_DIR) / "docs" / "catalogue-numbering.md", root / "docs" / "catalogue-numbering.md");
  const std::string table = dir.read("docs/catalogue-numbering.md");
  {
    std::ifstream in(fs::path(KV_SOURCE_DIR) / "src" / "mesh" / "dispatch.cpp");
    std::stringstream text;
    text << in.rdbuf();
    std::string d = text.str();
    const std::string row = "{7, 8, 4, \"augmentedtriangularprism\"";
    ASSERT_NE(d.find(row), std::string::npos);
    d.replace(d.find(row), row.size(), "{8, 8, 4, \"augmentedtriangularprism\"");
    std::ofstream(root / "src" / "mesh" / "dispatch.cpp") << d;
  }
  const auto r = kvtest::run_program(
      {kPython, (root / "tools" / "catalogue-gen" / "gen_johnson.py").string(), "--out-dir", (root / "src" / "catalogue").string()},
      dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "check failed: shape 72 (augmentedtriangularprism): V, F, S are 7, 8, 4, the dispatch row 8, 8, 4\n");
  EXPECT_TRUE(fs::is_empty(root / "src" / "catalogue"));
  EXPECT_EQ(dir.read("docs/catalogue-numbering.md"), table);
}

}  // namespace
