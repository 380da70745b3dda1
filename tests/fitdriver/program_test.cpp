// The sectioned form of "configure.dat" is the fit driver's alone: a run of
// the program names its keys as keys it does not use, and ignores them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/subprocess.hpp"

namespace {

std::map<std::string, std::string> outputs(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name == "configure.dat" || !e.is_regular_file()) continue;  // the inputs differ by the blocks
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    files[name] = s.str();
  }
  return files;
}

TEST(Program, SectionedBlocksChangeNothing) {
  const std::string program = std::string(KV_BINARY_DIR) + "/KaviterAtom";
  std::ifstream in(std::string(KV_SOURCE_DIR) + "/examples/default/configure.dat");
  std::vector<std::string> lines;
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  std::string plain, sectioned;
  for (const std::string& l : lines) {
    plain += l + "\n";
    if (l.rfind("Geometries:", 0) == 0) {
      for (const char* s : {"30.0 T R_expand", "2.5 F atom_radius", "0.001 T background", "1.2 F scale_factor",
                            "0.95 T occupation", "MODELAGE:", "2", "          MODELAGE: model.pdb", "INTENSITY:",
                            "        INTENSITY: T", "1", "0.01 0.5 100", "          INTENSITY: I-out.dat",
                            "          HISTOGRAM: h.dat", "FIT:", "        FIT: T", "2", "          DATA: d.dat",
                            "          PARAMETERS: p.txt", "          FIT: f.dat"})
        sectioned += std::string(s) + "\n";
    }
    sectioned += l + "\n";
  }
  ASSERT_NE(plain, sectioned) << "the example has a Geometries: line";
  // Both runs get the example's working directory, templates included.
  kvtest::TempDir a, b;
  for (const kvtest::TempDir* d : {&a, &b})
    for (const auto& e : std::filesystem::directory_iterator(std::string(KV_SOURCE_DIR) + "/examples/default"))
      std::filesystem::copy_file(e.path(), d->file(e.path().filename().string()));
  a.write("configure.dat", plain);
  b.write("configure.dat", sectioned);
  const kvtest::ChildResult ra = kvtest::run_program({program}, a.path());
  const kvtest::ChildResult rb = kvtest::run_program({program}, b.path());
  EXPECT_EQ(rb.status, ra.status);
  // One notice for each key of the blocks, on its first line (the blocks
  // stand on lines 3 to 22); then the run as without them.
  const std::string unused = " is not used in run mode 2, which builds a DNA cage; the run goes on without it.";
  std::vector<std::string> want = kvtest::lines_of(ra.out);
  const std::vector<std::string> notices = {
      " Notice: configure.dat line 8: MODELAGE:" + unused,
      " Notice: configure.dat line 11: INTENSITY:" + unused,
      " Notice: configure.dat line 16: HISTOGRAM: h.dat" + unused,
      " Notice: configure.dat line 17: FIT:" + unused,
      " Notice: configure.dat line 20: DATA: d.dat" + unused,
      " Notice: configure.dat line 21: PARAMETERS: p.txt" + unused};
  want.insert(want.begin(), notices.begin(), notices.end());
  EXPECT_EQ(rb.out, kvtest::join_lines(want));
  EXPECT_EQ(rb.err, ra.err);
  EXPECT_EQ(outputs(b.path()), outputs(a.path()));
}

}  // namespace
