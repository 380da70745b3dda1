// The bead model of the scattering example is the output of its generator.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "support/subprocess.hpp"

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ExampleModel, SphereFileIsTheLatticeBallOfRadiusTen) {
  ASSERT_TRUE(std::filesystem::exists("/usr/bin/python3")) << "needs /usr/bin/python3 (Debian package python3)";
  kvtest::TempDir dir;
  const std::string src = KV_SOURCE_DIR;
  const auto r = kvtest::run_program({"/usr/bin/python3", src + "/tools/beadmodels/lattice_ball.py", "10"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string committed = slurp(src + "/examples/beads/sphere.dat");
  EXPECT_EQ(r.out, committed);
  // 4169 points of the ball, lowest x first, and its centre among them.
  EXPECT_EQ(std::count(committed.begin(), committed.end(), '\n'), 4169);
  EXPECT_EQ(committed.rfind("-10 0 0 1\n", 0), 0u);
  EXPECT_NE(committed.find("\n0 0 0 1\n"), std::string::npos);
}

}  // namespace
