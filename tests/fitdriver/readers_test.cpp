// The sectioned form of "configure.dat" and the measured curve.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "fitdriver/readers.hpp"
#include "fitdriver/support.hpp"
#include "runtime/text.hpp"
#include "support/subprocess.hpp"

namespace {

using fitdata::tallparams;
using fitdata::tdata;
using fittest::captured;
using kvtest::join_lines;

// Value, mask letter and name, separated by single blanks; a second blank would make the line set
// nothing.
const std::string kParameterLines[5] = {"30.0 T R_expand", "2.5 F atom_radius", "0.001 T background",
                                        "1.2 F scale_factor", "0.95 T occupation"};

// The length of head decides where the parameter lines fall: two lines put them on 3 to 7, four on
// 5 to 9. Both vectors are taken by value, so head can be extended and returned.
std::vector<std::string> with_parameters(std::vector<std::string> head, std::vector<std::string> tail = {}) {
  for (const std::string& p : kParameterLines) head.push_back(p);
  for (const std::string& t : tail) head.push_back(t);
  return head;
}

// Indents the tagged lines inside a block by 8 or 10 blanks; the block headers themselves start in
// the first column.
std::string blanks(size_t n) { return std::string(n, ' '); }

// One configuration with its expectations; lines holds the text without line ends, which
// join_lines adds when the file is written.
struct ParamCase {
  const char* what;
  std::vector<std::string> lines;
  // Runs on the record after reading, and covers only the fields that its case is about.
  std::function<void(const tallparams&)> check;
  std::string out;  // expected standard output
};

void expect_five(const tallparams& p) {
  // Values are read in single precision and then widened, so 0.001 is expected as the double of
  // 0.001f. 30.0 and 2.5 are exact either way.
  const double values[5] = {30.0, 2.5, static_cast<double>(0.001f), static_cast<double>(1.2f),
                            static_cast<double>(0.95f)};
  const bool masks[5] = {true, false, true, false, true};
  const char* names[5] = {"R_expand", "atom_radius", "background", "scale_factor", "occupation"};
  for (int32_t k = 1; k <= 5; ++k) {
    EXPECT_EQ(p.params(k).value, values[k - 1]) << k;
    EXPECT_EQ(p.params(k).mask, masks[k - 1]) << k;
    // Names are stored padded with blanks to 30 characters, so the expected text is padded in the
    // same way.
    EXPECT_EQ(p.params(k).cname, kit::fixed(names[k - 1], 30)) << k;
  }
  // Counts the free parameters, that is the true masks at 1, 3 and 5, and not the five lines read.
  EXPECT_EQ(p.n_parameters, 3);
}

TEST(ReadParameters, SectionedConfiguration) {
  // Longer than the 30 characters of a parameter name, so a file name cut to that width would be
  // noticed.
  const std::string name40 = "a_forty_character_file_name_for_fitting_";  // 40 characters
  ASSERT_EQ(name40.size(), 40u);
  const std::vector<ParamCase> cases = {
      {"five parameter lines on lines 3 to 7", with_parameters({"title", "comment"}), expect_five, ""},
      {"model block",
       with_parameters({"title", "comment"}, {"MODELAGE:", "2", blanks(10) + "MODELAGE: model.pdb"}),
       [](const tallparams& p) {
         // The block after the parameters must not disturb them, so all five are checked again.
         expect_five(p);
         EXPECT_EQ(p.sew, 2);
         EXPECT_EQ(p.file_modelage, "model.pdb");
       },
       ""},
      {"intensity block with debye 2",
       with_parameters({"t", "c"}, {"INTENSITY:", blanks(8) + "INTENSITY: T", "2", "0.01 0.5 100",
                                    blanks(10) + "INTENSITY: I-out.dat", blanks(10) + "HISTOGRAM: h.dat"}),
       [](const tallparams& p) {
         EXPECT_TRUE(p.intensity);
         EXPECT_EQ(p.debye, 2);
         EXPECT_EQ(p.q_0, 0.01);
         EXPECT_EQ(p.q_max, 0.5);
         EXPECT_EQ(p.n_points_profile, 100);
         EXPECT_EQ(p.file_intensity, "I-out.dat");
         // The histogram line is in the file, but with debye 2 it is not taken; the next case has
         // the same lines with debye 1 and does get the name.
         EXPECT_EQ(p.file_histogram, "");
       },
       ""},
      {"intensity block with debye 1 reads the histogram line",
       with_parameters({"t", "c"}, {"INTENSITY:", blanks(8) + "INTENSITY: T", "1", "0.01 0.5 100",
                                    blanks(10) + "INTENSITY: I-out.dat", blanks(10) + "HISTOGRAM: h.dat"}),
       [](const tallparams& p) {
         EXPECT_EQ(p.debye, 1);
         EXPECT_EQ(p.file_histogram, "h.dat");
       },
       ""},
      {"intensity header followed by a line without the tag",
       with_parameters({"t", "c"}, {"INTENSITY:", "2", "0.01 0.5 100"}),
       [](const tallparams& p) {
         // The line after the header lacks the indented tag, so the block is dropped and the 2
         // does not end up in debye.
         EXPECT_FALSE(p.intensity);
         EXPECT_EQ(p.debye, 0);
         EXPECT_EQ(p.n_points_profile, 0);
       },
       ""},
      {"fit block with F reads one line",
       with_parameters({"t", "c"}, {"FIT:", blanks(8) + "FIT: F", "3", blanks(10) + "DATA: d.dat"}),
       [](const tallparams& p) {
         EXPECT_FALSE(p.fit);
         // With F the block ends after its first line: neither the 3 nor the data file name below
         // it is used.
         EXPECT_EQ(p.n_fits, 0);
         EXPECT_EQ(p.file_data, "");
       },
       ""},
      {"fit block with T reads five",
       with_parameters({"t", "c"}, {"FIT:", blanks(8) + "FIT: T", "3", blanks(10) + "DATA: d.dat",
                                    blanks(10) + "PARAMETERS: par.txt", blanks(10) + "FIT: fit.dat"}),
       [](const tallparams& p) {
         // With T the tag line is followed by the number of fits and three file names, each found
         // behind its own tag.
         EXPECT_TRUE(p.fit);
         EXPECT_EQ(p.n_fits, 3);
         EXPECT_EQ(p.file_data, "d.dat");
         EXPECT_EQ(p.file_parameters, "par.txt");
         EXPECT_EQ(p.file_fit_data, "fit.dat");
       },
       ""},
      {"a first line MODELAGE: moves the parameter lines to 5 to 9",
       with_parameters({"MODELAGE:", "4", blanks(10) + "MODELAGE: m.pdb", "title"}),
       [](const tallparams& p) {
         // The model block takes three lines and the title one, which moves the first parameter
         // line from 3 to 5.
         expect_five(p);
         EXPECT_EQ(p.sew, 4);
         EXPECT_EQ(p.file_modelage, "m.pdb");
       },
       ""},
      {"two blanks after the value, or a leading blank, set nothing",
       {"t", "c", "30.0  T R_expand", " 2.5 F atom_radius"},
       [](const tallparams& p) {
         // Layout is strict here: these lines are passed over without a message, unlike the
         // unreadable number in the next case.
         EXPECT_EQ(p.params(1).value, 0.0);
         EXPECT_EQ(p.params(2).value, 0.0);
         EXPECT_EQ(p.params(1).cname, "");
         EXPECT_EQ(p.n_parameters, 0);
       },
       ""},
      {"a value that does not read leaves the parameter and is reported",
       {"t", "c", "2.5 T atom_radius", "3O.0 T R_expand"},
       [](const tallparams& p) {
         EXPECT_EQ(p.params(2).value, 2.5);
         // "3O.0" has the letter O in it. Value and mask are set together or not at all, so the T
         // on that line does not make the parameter free, and only atom_radius is counted.
         EXPECT_EQ(p.params(1).value, 0.0);
         EXPECT_FALSE(p.params(1).mask);
         EXPECT_EQ(p.n_parameters, 1);
       },
       fittest::variable_frame("R_expand: value or mask not read - readParameters")},
      {"an unquoted name with a slash ends at it; a long file name is kept whole",
       {"MODELAGE:", "1", blanks(10) + "MODELAGE: " + name40, "t", "1.0 T R_expand/x", "2.0 T 'atom_radius'"},
       [name40](const tallparams& p) {
         EXPECT_EQ(p.file_modelage, name40);
         EXPECT_EQ(p.params(1).value, 1.0);
         // The slash ends the unquoted name, so "R_expand/x" still finds its parameter; quotes
         // around a name are removed.
         EXPECT_EQ(p.params(1).cname, kit::fixed("R_expand", 30));
         EXPECT_EQ(p.params(2).value, 2.0);
         EXPECT_EQ(p.n_parameters, 2);
       },
       ""},
  };
  for (const ParamCase& c : cases) {
    // Each case works in a directory of its own, so no configure.dat is left over for the next
    // one.
    kvtest::InDir dir;
    dir.configure(join_lines(c.lines));
    tallparams p;
    // Output is captured for every case, and an empty expectation means the reader must stay
    // silent.
    const std::string out = captured([&] { fitdata::readparameters(p); });
    SCOPED_TRACE(c.what);
    c.check(p);
    EXPECT_EQ(out, c.out);
  }
}

TEST(ReadParameters, EmptyOrMissingFileChangesOnlyTheCount) {
  for (bool missing : {false, true}) {
    kvtest::InDir dir;
    if (!missing) dir.configure("");
    tallparams p;
    // Two masks are set beforehand: with no lines to read, the count is still worked out anew from
    // the masks in the record and gives 2.
    p.params(2).mask = true;
    p.params(4).mask = true;
    p.params(1).value = 7.0;
    p.sew = 3;
    p.file_data = "keep.dat";
    fitdata::readparameters(p);
    EXPECT_EQ(p.n_parameters, 2);
    EXPECT_EQ(p.params(1).value, 7.0);
    EXPECT_EQ(p.sew, 3);
    EXPECT_EQ(p.file_data, "keep.dat");
    EXPECT_TRUE(std::filesystem::exists("configure.dat")) << "a missing file is created empty";
  }
}

TEST(ReadData, PointsFromEveryLine) {
  struct Case {
    const char* what;
    std::string text;
    // Expected points, used for both the fitted set and the second set, which must start out
    // alike.
    std::vector<double> x, y, std;
  };
  // Text that is not a number counts as 0, so a title line adds the point 0, 0, 0. In "1  2 3" the
  // second blank closes an empty field: y becomes 0, the 2 lands in std and the 3 is left over.
  const std::vector<Case> cases = {
      {"three points", "1 2 3\n2 4 6\n3 6 9\n", {1, 2, 3}, {2, 4, 6}, {3, 6, 9}},
      {"a title line is a point of zeros", "x y err\n1 2 3\n", {0, 1}, {0, 2}, {0, 3}},
      {"two blanks move the measured value into the uncertainty", "1  2 3\n", {1}, {0}, {2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvtest::InDir dir;
    dir.dir().write("curve.dat", c.text);
    tdata d;
    // The name is passed padded to 30 characters, so the reader has to drop the trailing blanks to
    // find the file.
    fitdata::readdata(d, kit::fixed("curve.dat", 30));
    const int32_t n = static_cast<int32_t>(c.x.size());
    // Asserted rather than expected, because the loop below indexes the arrays up to n.
    ASSERT_EQ(d.n_data, n);
    ASSERT_EQ(d.n_data_s, n);
    ASSERT_EQ(d.ymod.length(), n);
    for (int32_t i = 1; i <= n; ++i) {
      EXPECT_EQ(d.x(i), c.x[i - 1]);
      EXPECT_EQ(d.y(i), c.y[i - 1]);
      EXPECT_EQ(d.std(i), c.std[i - 1]);
      EXPECT_EQ(d.x_s(i), c.x[i - 1]);
      EXPECT_EQ(d.y_s(i), c.y[i - 1]);
      EXPECT_EQ(d.std_s(i), c.std[i - 1]);
      // The model curve is made ready with one zero for each point.
      EXPECT_EQ(d.ymod(i), 0.0);
    }
  }
}

TEST(ReadData, MissingAndUnreadableFiles) {
  {
    kvtest::InDir dir;
    tdata d;
    const std::string out = captured([&] { fitdata::readdata(d, "absent.dat"); });
    EXPECT_EQ(out, "");
    EXPECT_EQ(d.n_data, 0);
    EXPECT_EQ(d.n_data_s, 0);
    // A missing file still leaves allocated arrays of length 0, so code that asks for their length
    // works on the empty curve.
    EXPECT_TRUE(d.x.allocated());
    EXPECT_EQ(d.x_s.length(), 0);
    EXPECT_FALSE(std::filesystem::exists("absent.dat")) << "a missing curve is not created";
  }
  {
    kvtest::InDir dir;
    // A directory of that name exists but cannot be read as a file; this is reported, whereas a
    // missing file passes silently.
    std::filesystem::create_directory("curve.dat");
    tdata d;
    const std::string out = captured([&] { fitdata::readdata(d, "curve.dat"); });
    // The message shows the name in its 30-character field: 9 characters and 21 blanks.
    EXPECT_EQ(out, fittest::file_frame("curve.dat" + std::string(21, ' ')));
    EXPECT_EQ(d.n_data, 0);
  }
}

// The reader takes an empty record only: reading a second curve into the
// first one's arrays is a failed run-time check, whose one line on standard
// error, after the place in the source, says what the reader needs.
TEST(ReadData, RecordStillHoldingACurveIsRefused) {
  kvtest::TempDir dir;
  dir.write("curve.dat", "1 2 3\n");
  // The failed check ends the process, so both reads run in a child that works in the prepared
  // directory.
  const kvtest::ChildResult r = kvtest::run_child(
      [] {
        tdata d;
        // Must succeed and leave one point in the record; the refusal belongs to the second call,
        // even though the file is the same.
        fitdata::readdata(d, "curve.dat");
        fitdata::readdata(d, "curve.dat");
      },
      "", dir.path());
  EXPECT_EQ(r.status, 2);
  // Only the end is compared, as the line starts with a source position that moves with any edit
  // of the reader.
  EXPECT_TRUE(r.err.ends_with(": run-time check failed: readdata needs an emptied curve\n")) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.out, "");
}

}  // namespace

namespace {

TEST(ReadParameters, UnopenableConfigurationIsReportedOnceAndStops) {
  kvtest::TempDir dir;
  std::filesystem::create_directory(dir.file("configure.dat"));
  // Unlike an unreadable curve, an unreadable configuration stops the program, with status 1 and
  // not the 2 of a failed run-time check.
  const kvtest::ChildResult r = kvtest::run_child(
      [] {
        fitdata::tallparams p;
        fitdata::readparameters(p);
      },
      "", dir.path());
  EXPECT_EQ(r.status, 1);
  // rfind from position 0 returns 0 only if the output starts with the framed message; the name
  // fills 30 characters, 13 and 17 blanks.
  EXPECT_EQ(r.out.rfind(fittest::file_frame("configure.dat" + std::string(17, ' ')), 0), 0u) << r.out;
  // The inner search finds the first frame and the outer one goes on a character later, so npos
  // means there is no second frame.
  EXPECT_EQ(r.out.find("*** ERROR: File,", r.out.find("*** ERROR: File,") + 1), std::string::npos) << "reported once";
  // The closing line has no "***" in front, so it does not count as a second frame.
  EXPECT_TRUE(r.out.ends_with(" ERROR: File, configure.dat, with problems to be read: is a directory.\n")) << r.out;
}

}  // namespace
