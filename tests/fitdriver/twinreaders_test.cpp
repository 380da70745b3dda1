// The two configuration readers of the fit driver.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "fitdriver/support.hpp"
#include "fitdriver/twinreaders.hpp"
#include "runtime/text.hpp"
#include "support/subprocess.hpp"

namespace {

using cinterface::tmodelsimu;

// Compared with whole output lines, so the two leading blanks, the trailing blank and the spelling
// must stay exactly as the readers print them.
const std::string kNoModel = "  Problems for read modelage parameters in file configure.dat ";
const std::string kNoIntensity = "  Problems for read intesity parameters in file configure.dat ";

using Reader = void (*)(tmodelsimu&);

bool has_line(const std::string& out, const std::string& line) {
  for (const std::string& l : kvtest::lines_of(out))
    if (l == line) return true;
  return false;
}

// Both readers must give the same results for each text. The texts hold only single settings and
// no model section, so both notices are expected while the reader still returns with its settings
// made.
TEST(TwinReaders, RunSettingsAndTheBaseName) {
  struct Case {
    const char* what;
    std::string text;
    std::string base;
  };
  const std::vector<Case> cases = {
      {"one file_out: line", "file_out: result\n", "result"},
      {"the later file_out: wins; file: and tip_modelage: are ignored",
       "tip_modelage: 2\nfile: other\nfile_out: first\nfile_out: second\n", "second"},
      {"a value with a slash ends at it", "file_out: run/x\n", "run"},
      {"two blanks after the key leave the name", "file_out:  late\n", "kept"},
  };
  for (Reader read : {&cinterface::readinfileparametersfit, &cinterface::readinfileparameterssas2d}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      kvtest::InDir dir;
      dir.configure(c.text);
      auto s = std::make_unique<tmodelsimu>();
      // Preset values show what the reader does itself: the name survives only where no file_out:
      // value is taken, and the two flags must be switched off.
      s->file_pattern_out = kit::fixed("kept", 50);
      s->make_theorical = true;
      s->make_deterministic = true;
      const std::string out = fittest::captured([&] { read(*s); });
      EXPECT_EQ(s->file_pattern_out, kit::fixed(c.base, 50));
      // Stays 4 even for the text that says tip_modelage: 2.
      EXPECT_EQ(s->tip_modelage, 4);
      EXPECT_TRUE(s->make_intensity);
      EXPECT_TRUE(s->make_mc);
      EXPECT_FALSE(s->make_theorical);
      EXPECT_FALSE(s->make_deterministic);
      EXPECT_EQ(s->radius_physical, 1.0);
      EXPECT_EQ(s->tip_polydispersion, 1);
      EXPECT_EQ(s->n_shapes, 1);
      EXPECT_EQ(s->std, 0.0);
      EXPECT_EQ(s->std_shapes, 0);
      EXPECT_TRUE(has_line(out, kNoModel)) << out;
      EXPECT_TRUE(has_line(out, kNoIntensity)) << out;
    }
  }
}

TEST(TwinReaders, ModelSectionAndMissingFile) {
  for (Reader read : {&cinterface::readinfileparametersfit, &cinterface::readinfileparameterssas2d}) {
    {
      kvtest::InDir dir;
      // No beads.pdb is written here; the section alone is enough to get a shape.
      dir.configure("file_out: beads\nInput_Model\nfile_in: beads.pdb\nrotate: 90 0 0\nd_max: 40\n");
      auto s = std::make_unique<tmodelsimu>();
      const std::string out = fittest::captured([&] { read(*s); });
      EXPECT_FALSE(has_line(out, kNoModel)) << out;
      // The first shape hangs on the next link of shapes. The list is a ring, so a single shape is
      // its own successor.
      const cmodelage2::tshape* first = s->o_model.shapes.next;
      ASSERT_NE(first, nullptr);
      EXPECT_EQ(first->next, first) << "one shape";
      EXPECT_EQ(first->num_shape, 200);
      EXPECT_EQ(first->expansion_factor, 20.0);
    }
    {
      kvtest::InDir dir;
      auto s = std::make_unique<tmodelsimu>();
      const std::string out = fittest::captured([&] { read(*s); });
      // A missing configure.dat does not stop the reader: it leaves an empty one behind and prints
      // both notices.
      EXPECT_TRUE(std::filesystem::exists("configure.dat"));
      EXPECT_EQ(std::filesystem::file_size("configure.dat"), 0u);
      EXPECT_TRUE(has_line(out, kNoModel));
      EXPECT_TRUE(has_line(out, kNoIntensity));
    }
  }
}

// A semicolon in the base name ends the run with status 1 instead of returning, so each reader
// runs in a child process. The message names the key file_out:, not the rejected value.
TEST(TwinReaders, UnsafeBaseNameStops) {
  for (Reader read : {&cinterface::readinfileparametersfit, &cinterface::readinfileparameterssas2d}) {
    kvtest::TempDir dir;
    dir.write("configure.dat", "file_out: a;b\n");
    const kvtest::ChildResult r = kvtest::run_child(
        [read] {
          auto s = std::make_unique<tmodelsimu>();
          read(*s);
        },
        "", dir.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("******* ERROR: variable definition. *** Name: file_out:"), std::string::npos) << r.out;
  }
}

}  // namespace
