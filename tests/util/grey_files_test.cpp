// Grey-level files, the image readers and the gnuplot command files.
#include "util/grey_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "support/matrices.hpp"
#include "support/subprocess.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/gnuplot_files.hpp"

namespace {

using kvtest::matrix_of;

struct GreyCase {
  const char* name;
  std::optional<int32_t> contrast;
  std::optional<double> background;
  const char* file;
  const char* max_line;
};

TEST(GreyFiles, LevelsLayoutAndMaxLine) {
  // Rows (-2, -1, 0) and (-0.5, -2, 1): default background -2 gives the
  // factor 511/2 = 255.5; a background of -4 gives 127.75.
  const GreyCase cases[] = {
      {"default", std::nullopt, std::nullopt, "  0 256 511 \n384   0 766 \n",
       " MAX_VALUE         766           0\n"},
      {"background -4", std::nullopt, -4.0, "256 384 511 \n448 256 638 \n", " MAX_VALUE         638         256\n"},
  };
  for (const GreyCase& c : cases) {
    SCOPED_TRACE(c.name);
    kvtest::InDir dir;
    const auto r = kvtest::run_child([&] {
      genericfunctions::writematrixinfile_gray_r8(matrix_of(2, 3, {-2, -1, 0, -0.5, -2, 1}), "g.dat", c.contrast,
                                                  c.background);
    });
    ASSERT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.max_line);
    EXPECT_EQ(dir.dir().read("g.dat"), c.file);
  }
}

TEST(GreyFiles, MatricesTheUnitRuleCannotDrawTakeTheirOwnRange) {
  // Levels c - trunc((top - v) c / (top - least)): the least finite value
  // gets 0, the largest (top) gets c; NaN and -Infinity get 0. Never "***".
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    int32_t rows, cols;
    std::vector<double> values;  // row by row
    std::optional<int32_t> contrast;
    std::optional<double> background;
    const char* file;
    const char* max_line;
  };
  const Case cases[] = {
      // Logarithms of an image scaled far above 1: background 60 would turn
      // the picture over; 65 gets 511 - trunc(5 * 51.1) = 256.
      {"all above 0", 1, 3, {60, 65, 70}, std::nullopt, std::nullopt, "  0 256 511 \n",
       " MAX_VALUE         511           0\n"},
      // The unit rule gives 511 + 511 for 1; the range -1 to 1 gives
      // 511 - trunc(255.5) = 256 for 0.
      {"a level above 999", 1, 3, {-1, 0, 1}, std::nullopt, std::nullopt, "  0 256 511 \n",
       " MAX_VALUE         511           0\n"},
      // A zero pixel (log 0) and a NaN: the finite range is -2 to 0.
      {"not finite", 1, 4, {-inf, -2, 0, nan}, std::nullopt, std::nullopt, "  0   0 511   0 \n",
       " MAX_VALUE         511           0\n"},
      {"background 0", 1, 2, {0, 1}, std::nullopt, 0.0, "  0 511 \n", " MAX_VALUE         511           0\n"},
      {"one value", 1, 2, {3, 3}, std::nullopt, std::nullopt, "  0   0 \n", " MAX_VALUE           0           0\n"},
      // Contrast 2000 with background -2: the unit rule gives 3000 for 1; the
      // range -2 to 1 gives 2000 - trunc(2 * 2000 / 3) = 667 for -1 and
      // 2000 - trunc(2000 / 3) = 1334 for 0, written in full after a blank.
      {"contrast wider than the field", 2, 3, {-2, -1, 0, -0.5, -2, 1}, 2000, std::nullopt,
       "  0 667  1334 \n 1000   0  2000 \n", " MAX_VALUE        2000           0\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvtest::InDir dir;
    const auto r = kvtest::run_child([&] {
      genericfunctions::writematrixinfile_gray_r8(matrix_of(c.rows, c.cols, c.values), "g.dat", c.contrast,
                                                  c.background);
    });
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(dir.dir().read("g.dat"), c.file);
    EXPECT_EQ(r.out, c.max_line);
  }
}

TEST(GreyFiles, IndexFilesOfOneElement) {
  kvtest::InDir dir;
  // Contrast 5 and background 0.5: f = -5 / 0.5 = -10, so the element 1
  // gets -10 + 5 = -5 and the zeros get 5.
  kit::BlocR8 b8;
  b8.allocate(1, 2, 3);
  kit::BlocR4 b4;
  b4.allocate(1, 2, 3);
  b8(1, 2, 3) = 1.0;
  b4(1, 2, 3) = 1.0f;
  const auto r = kvtest::run_child([&] {
    genericfunctions::writematrix3dindexininfile_gray_r8(b8, "i8.dat", 5, 0.5);
    genericfunctions::writematrix3dindexininfile_gray_r4(b4, "i4.dat", 5, 0.5);
  });
  ASSERT_EQ(r.status, 0);
  const std::string f8 = dir.dir().read("i8.dat"), f4 = dir.dir().read("i4.dat");
  // Element (1, 2, 3) is the last of six lines.
  EXPECT_NE(f8.find("   1   2   3 -5 \n"), std::string::npos);
  EXPECT_NE(f4.find("   1    2    3   -5 \n"), std::string::npos);
  EXPECT_EQ(std::string("   1   2   3 -5 ").size(), 16u);
  EXPECT_EQ(std::string("   1    2    3   -5 ").size(), 20u);
  // The other elements are 0: level 5, a field of three in both.
  EXPECT_EQ(f4.substr(0, 20), "   1    1    1   5 \n");
  EXPECT_EQ(f8.substr(0, 17), "   1   1   1  5 \n");
}

TEST(GreyFiles, ReadersOnAMissingFileCreateNothing) {
  kvtest::InDir dir;
  const auto r = kvtest::run_child([] {
    kit::MatrixR8 m;
    genericfunctions::readfileimage_es15(m, "nothing.dat");
    if (m.allocated()) std::exit(3);
    genericfunctions::readfilematrixselec_es15(m, "nothing.dat", kit::ArrayR8::of({1.0}), 10.0);
    if (m.allocated()) std::exit(4);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_FALSE(std::filesystem::exists(dir.dir().file("nothing.dat")));
  EXPECT_NE(r.out.find(" File, nothing.dat"), std::string::npos);
}

TEST(GreyFiles, ReadersOfImagesAndSelectedColumns) {
  kvtest::InDir dir;
  dir.dir().write("img.dat", " 1 2 3\n 4 5 6\n 7 8 9\n");
  dir.dir().write("tab.dat", " 0.0 10.0 20.0 30.0\n 1 2 3 4\n");
  kit::MatrixR8 m;
  genericfunctions::readfileimage_es15(m, "img.dat");
  ASSERT_EQ(m.rows(), 3);
  EXPECT_EQ(m(2, 3), 6.0);
  EXPECT_EQ(m(3, 1), 7.0);
  genericfunctions::readfilematrixselec_es15(m, "tab.dat", kit::ArrayR8::of({30.0, 10.0}), 10.0);
  ASSERT_EQ(m.cols(), 3);
  // Column 1, the column keyed 10 (met first) unscaled, the one keyed 30
  // times 10.
  EXPECT_EQ(m(2, 1), 1.0);
  EXPECT_EQ(m(1, 2), 10.0);
  EXPECT_EQ(m(2, 2), 2.0);
  EXPECT_EQ(m(1, 3), 300.0);
  EXPECT_EQ(m(2, 3), 40.0);
}

TEST(GreyFiles, RadialCutsStartAtTheCentreElement) {
  kvtest::InDir dir;
  kit::MatrixR8 img;
  img.allocate(5, 5);
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 5; ++j) img(i, j) = 10 * i + j;
  genericfunctions::printcuts2dimage("cuts.dat", img, 90);
  // n_rows 3, a 4 x 4 table; column 1 is angle 0: elements (3,3), (4,3), (5,3).
  const std::string text = dir.dir().read("cuts.dat");
  const std::string first_col = text.substr(0, 16);
  EXPECT_EQ(first_col, "0.00000000E+000 ");
  const size_t line2 = text.find('\n') + 1;
  EXPECT_EQ(text.substr(line2, 16), "3.30000000E+001 ");
}

// ---- gnuplot command files ---------------------------------------------------

std::string commands(const std::function<void()>& write) {
  kvtest::InDir dir;
  write();
  return dir.dir().read("plotIGNU.dat");
}

TEST(GnuplotFiles, ImageCommandsOfADetectorPlane) {
  const std::string expected =
      "  set autoscale \n  set palette gray\n  unset key \n  set xrange [0:  20]\n  set yrange [0:  20]\n \n"
      "  plot  'I-Image2D-pair0090_log.dat' matrix with image  \n  set terminal png \n"
      "  set output 'I-Image2D-pair0090_log.png' \n  replot \n  \n";
  EXPECT_EQ(commands([] { genericfunctions::writecomandsgnuimagelinux("I-Image2D-pair0090_log.dat", true, 2, 20); }),
            expected);
}

TEST(GnuplotFiles, EdgeCasesOfTheImageCommands) {
  // An 18-character name keeps its first 14 before ".png".
  std::string f = commands([] {
    genericfunctions::writecomandsgnuimagelinux(kit::fixed("abcdefghijklmn.dat", 50), false);
  });
  EXPECT_NE(f.find("  plot  'abcdefghijklmn.dat' matrix with image  \n"), std::string::npos);
  EXPECT_NE(f.find("  set output 'abcdefghijklmn.png' \n"), std::string::npos);
  EXPECT_EQ(f.find("\n \n"), std::string::npos);  // no log line
  f = commands([] { genericfunctions::writecomandsgnuimagelinux("abcd                ", false); });
  EXPECT_NE(f.find("  set output '.png' \n"), std::string::npos);
  f = commands([] { genericfunctions::writecomandsgnuimagelinux("a.dat", false, 2, 100); });
  EXPECT_NE(f.find("  set xrange [0: 100]\n"), std::string::npos);
  f = commands([] { genericfunctions::writecomandsgnuimagelinux("a.dat", false, 2, 10000); });
  EXPECT_NE(f.find("  set yrange [0: 10000]\n"), std::string::npos);
  for (int color : {0, 3}) {
    f = commands([&] { genericfunctions::writecomandsgnuimagelinux("a.dat", false, 2, std::nullopt, color); });
    EXPECT_EQ(f, "  set autoscale \n  plot  'a.dat' matrix with image  \n  set terminal png \n"
                 "  set output 'a.png' \n  replot \n  \n");
  }
  f = commands([] { genericfunctions::writecomandsgnuimagelinux("a.dat", false, 2, std::nullopt, 2); });
  EXPECT_NE(f.find("  set palette gray negative\n"), std::string::npos);
}

TEST(GnuplotFiles, OtherCommandFiles) {
  EXPECT_EQ(commands([] { genericfunctions::writecomandsgnuimagewin("m.dat", true, 2, 64); }),
            "   set autoscale\n   set pm3d map \n   set palette gray\n unset key \n set xrange [0:  64]\n"
            " set yrange [0:  64]\n  set term png \n  set output 'm.png' \n \n  splot  'm.dat' matrix\n  \n");
  EXPECT_EQ(commands([] { genericfunctions::writecomandsgnuvolume("v.dat", false); }),
            "  set title 'GNUFOR plot' \n  set autoscale \n   set palette gray\n  plot  'v.dat' matrix with image  \n"
            "  set terminal png \n  set output 'v.png' \n  replot \n  \n");
  const std::string plot = "  plot for [col=2:  5]  'I-x.dat' using 1:col\n";
  EXPECT_EQ(commands([] { genericfunctions::writecomandsgnumultplot("I-x.dat", true, 5); }),
            "  set title 'GRAPH' \n  set xlabel 'q' \n  set ylabel 'Intensity'\n  set autoscale \n"
            "  set key outside\n  set logscale \n" +
                plot + "  \n  set terminal png size 1280, 480 font 'Helvetica,1' \n  set output 'I-x.png' \n" + plot);
}

TEST(GnuplotFiles, UnopenableCommandFileIsReportedAndStopsTheRun) {
  kvtest::InDir dir;
  std::filesystem::create_directory(dir.dir().file("plotIGNU.dat"));
  const auto r = kvtest::run_child([] {
    genericfunctions::writecomandsgnuimagelinux("a.dat", true);
    kit::say("after");
  });
  const std::string stop = "ERROR: File, plotIGNU.dat, not written: is a directory.";
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, " File, plotIGNU.dat                  , with problems:  " + std::string(10, ' ') + "21\n " + stop +
                       "\n");
  EXPECT_EQ(r.err, "STOP " + stop + "\n");
}

// A fake gnuplot first on PATH records its arguments and standard input.
class FakeGnuplot : public ::testing::Test {
 protected:
  void SetUp() override {
    bin_ = dir_.file("bin");
    std::filesystem::create_directory(bin_);
    dir_.write("bin/gnuplot", "#!/bin/sh\nprintf '%s|' \"$0\" \"$@\" > args.txt\ncat > stdin.txt\nsleep 0.2\n"
                              "echo done > finished.txt\n");
    ::chmod(dir_.file("bin/gnuplot").c_str(), 0755);
  }
  kvtest::TempDir dir_;
  std::string bin_;
};

TEST_F(FakeGnuplot, RunsDirectlyWithEmptyInputAndWaits) {
  // The command file the writers write starts on the text terminal writing
  // to the null device; a file of other origin starts as gnuplot starts.
  struct Case {
    int tip;
    const char* args;
  } const cases[] = {{1, "-e|set terminal dumb; set output '/dev/null'|plotIGNU.dat"},
                     {0, "comandsGNU.dat"},
                     {2, "comandsGNU.dat"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tip);
    kvtest::InDir work;
    const std::string path = bin_ + ":" + std::getenv("PATH");
    const auto r = kvtest::run_child(
        [&] {
          ::setenv("PATH", path.c_str(), 1);
          genericfunctions::gnuplot(c.tip);
          // Waited for: the fake's last file is there when the call returns.
          if (!std::filesystem::exists("finished.txt")) std::exit(3);
        },
        "text that must not reach gnuplot\n");
    EXPECT_EQ(r.status, 0);
    const std::string args = work.dir().read("args.txt");
    EXPECT_EQ(args.substr(args.find("gnuplot|")), std::string("gnuplot|") + c.args + "|");
    EXPECT_EQ(work.dir().read("stdin.txt"), "");
  }
}

// The shell commands that write `what` and then the chunk that ends every
// PNG file (an empty IEND chunk) into I-x.png.
std::string pngcommands(const std::string& what) {
  return "{ " + what + "; printf '\\0\\0\\0\\0IEND\\256\\102\\140\\202'; } > I-x.png";
}
const std::string kPngEnd("\0\0\0\0IEND\xAE\x42\x60\x82", 12);

// A picture drawn for "I-x.dat" is "I-x.png". A picture that stands after
// the run is this run's: when gnuplot failed, drew none or one cut short
// (gnuplot leaves one it could not write whole so, and ends well), the
// older one is removed and one line says so and why.
TEST(Gnuplot, APictureNotDrawnIsSaidAndNoOlderOneStands) {
  const std::string drawn = pngcommands("echo new");
  const struct Case {
    const char* name;
    std::optional<std::string> script;  // the fake gnuplot's commands; none: none on PATH
    const char* warning;  // "" when the picture is drawn
  } cases[] = {
      {"drawn", drawn, ""},
      {"exit status", "exit 1", " Warning: picture I-x.png not drawn: gnuplot ended with exit status 1.\n"},
      {"no file", "exit 0", " Warning: picture I-x.png not drawn: gnuplot wrote no file.\n"},
      {"cut short", "printf '\\211PNG' > I-x.png",
       " Warning: picture I-x.png not drawn: gnuplot wrote it incomplete.\n"},
      {"failed after writing", drawn + "; exit 2",
       " Warning: picture I-x.png not drawn: gnuplot ended with exit status 2.\n"},
      {"signal", "kill -9 $$", " Warning: picture I-x.png not drawn: gnuplot was ended by signal 9.\n"},
      {"missing", std::nullopt, " Warning: picture I-x.png not drawn: gnuplot was not found.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvtest::TempDir bin;
    if (c.script) {
      bin.write("gnuplot", "#!/bin/sh\n" + *c.script + "\n");
      ::chmod(bin.file("gnuplot").c_str(), 0755);
    }
    kvtest::InDir work;
    work.dir().write("I-x.png", "older picture");
    const auto r = kvtest::run_child([&bin] {
      ::setenv("PATH", bin.path().c_str(), 1);
      genericfunctions::drawpicture("I-x.dat");
    });
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, c.warning);
    // No picture stands unless it was drawn, neither the older one nor what a
    // failing gnuplot left.
    if (*c.warning == '\0')
      EXPECT_EQ(work.dir().read("I-x.png"), "new\n" + kPngEnd);
    else
      EXPECT_FALSE(std::filesystem::exists(work.dir().file("I-x.png")));
  }
  // Only a regular file is removed: a directory of that name stays, and no
  // picture is drawn.
  kvtest::InDir work;
  std::filesystem::create_directory(work.dir().file("I-x.png"));
  const auto r = kvtest::run_child([] {
    ::setenv("PATH", "/nonexistent-dir", 1);
    genericfunctions::drawpicture("I-x.dat");
  });
  EXPECT_EQ(r.out, " Warning: picture I-x.png not drawn: gnuplot was not found.\n");
  EXPECT_TRUE(std::filesystem::is_directory(work.dir().file("I-x.png")));
}

// gnuplot draws from the command file and the data as the run wrote them,
// while a write set holds them still, and its picture lands with them: not
// before the commit, and not at all when the set ends without one. It runs
// with the normal signal mask, though the run blocks SIGINT, SIGTERM, SIGHUP
// and SIGQUIT in its own threads, and with SIGXFSZ and SIGPIPE at their
// default action, though the run sets them aside.
TEST(Gnuplot, APictureIsDrawnFromTheHeldDataAndLandsWithIt) {
  kvtest::TempDir bin;
  const std::string mask = bin.file("mask.txt");
  const std::string ignored = bin.file("ignored.txt");
  bin.write("gnuplot", "#!/bin/sh\ngrep SigBlk /proc/self/status > '" + mask + "'\n" +
                           "grep SigIgn /proc/self/status > '" + ignored + "'\n" +
                           pngcommands("cat plotIGNU.dat I-x.dat") + "\n");
  ::chmod(bin.file("gnuplot").c_str(), 0755);
  for (const bool committed : {true, false}) {
    SCOPED_TRACE(committed ? "committed" : "left without a commit");
    kvtest::InDir work;
    work.dir().write("I-x.dat", "older data\n");
    work.dir().write("I-x.png", "older picture");
    const std::string path = bin.path() + ":" + std::getenv("PATH");
    const auto r = kvtest::run_child([&] {
      ::setenv("PATH", path.c_str(), 1);
      ::signal(SIGXFSZ, SIG_DFL);
      ::signal(SIGPIPE, SIG_DFL);
      kit::watch_interrupts();
      kit::set_aside_file_size_signal();
      kit::set_aside_pipe_signal();
      kit::WriteSet set;
      kit::rewrite_file("I-x.dat", "new data\n");
      genericfunctions::writecommandfile("commands\n", "I-x.dat");
      genericfunctions::drawpicture("I-x.dat");
      if (std::filesystem::exists("plotIGNU.dat") || work.dir().read("I-x.png") != "older picture") std::exit(3);
      if (committed) set.commit();
    });
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(bin.read("mask.txt"), "SigBlk:\t0000000000000000\n");
    // The set of ignored signals, in hexadecimal: signal n is bit n - 1.
    const std::string ignored_line = bin.read("ignored.txt");
    ASSERT_TRUE(ignored_line.starts_with("SigIgn:\t")) << ignored_line;
    const unsigned long long ignored_signals = std::stoull(ignored_line.substr(8), nullptr, 16);
    EXPECT_EQ((ignored_signals >> (SIGXFSZ - 1)) & 1u, 0u) << "SIGXFSZ is ignored in gnuplot: " << ignored_line;
    EXPECT_EQ((ignored_signals >> (SIGPIPE - 1)) & 1u, 0u) << "SIGPIPE is ignored in gnuplot: " << ignored_line;
    if (committed) {
      EXPECT_EQ(work.dir().read("I-x.png"), "commands\nnew data\n" + kPngEnd);
      EXPECT_EQ(work.dir().read("I-x.dat"), "new data\n");
    } else {
      EXPECT_EQ(work.dir().read("I-x.png"), "older picture");
      EXPECT_EQ(work.dir().read("I-x.dat"), "older data\n");
      EXPECT_FALSE(std::filesystem::exists(work.dir().file("plotIGNU.dat")));
    }
  }
}

// A signal that ends the run while gnuplot draws in its scratch directory:
// gnuplot is ended before the directory is removed, so nothing of it stays
// in $TMPDIR, and the run ends by the signal with the older picture as it
// was. The fake gnuplot sends the signal to the run itself, then adds files
// to the directory it draws in as fast as it can, as gnuplot opening its
// picture does: left running, it adds them while the run removes the
// directory, which then cannot be removed whole.
TEST(Gnuplot, ASignalWhileGnuplotDrawsLeavesNoScratch) {
  constexpr int kMostFiles = 20000;  // the fake's files at most, should nothing end it: a few seconds of them
  kvtest::TempDir bin;
  bin.write("gnuplot", "#!/bin/sh\nkill -$SIGNAL $PPID\ni=0\nwhile [ $i -lt " + std::to_string(kMostFiles) +
                           " ] && : > \"drawn$i\" 2>/dev/null; do i=$((i + 1)); done\n");
  ::chmod(bin.file("gnuplot").c_str(), 0755);
  const struct {
    const char* name;  // as kill takes it
    int number;
  } signals[] = {{"INT", SIGINT}, {"TERM", SIGTERM}, {"HUP", SIGHUP}};
  for (const auto& signal : signals) {
    SCOPED_TRACE(signal.name);
    kvtest::InDir work;
    kvtest::TempDir tmp;
    work.dir().write("I-x.dat", "0 1\n");
    work.dir().write("I-x.png", "older picture");
    const auto r = kvtest::run_child([&] {
      ::setenv("PATH", bin.path().c_str(), 1);
      ::setenv("TMPDIR", tmp.path().c_str(), 1);
      ::setenv("SIGNAL", signal.name, 1);
      kit::watch_interrupts();
      genericfunctions::writecommandfile("commands\n", "I-x.dat");
      genericfunctions::drawpicture("I-x.dat");
      kit::say("the run went on");
    });
    EXPECT_EQ(r.signal, signal.number);
    EXPECT_EQ(r.out, "");
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::recursive_directory_iterator(tmp.path()))
      left.push_back(e.path().lexically_relative(tmp.path()));
    EXPECT_EQ(left.size(), 0u) << "left in $TMPDIR: " << (left.empty() ? "" : left.front()) << " and "
                               << (left.empty() ? 0 : left.size() - 1) << " more";
    EXPECT_EQ(work.dir().read("I-x.png"), "older picture");
  }
}

// The directory on PATH that holds an executable gnuplot; "" when none.
std::string gnuplotonpath() {
  const char* path = std::getenv("PATH");
  std::string dirs = path == nullptr ? "" : path;
  for (size_t start = 0; start <= dirs.size();) {
    const size_t end = std::min(dirs.find(':', start), dirs.size());
    const std::string dir = dirs.substr(start, end - start);
    if (!dir.empty() && ::access((dir + "/gnuplot").c_str(), X_OK) == 0) return dir;
    start = end + 1;
  }
  return "";
}

TEST(Gnuplot, APictureIsDrawnWithoutADisplayInSilence) {
  // Without a display gnuplot's default terminal is 'unknown': the image
  // file's first plot made it warn on standard error for every picture,
  // which was drawn all the same. The real gnuplot draws the picture from
  // the command file as written, and standard error stays empty.
  if (gnuplotonpath().empty()) GTEST_SKIP() << "gnuplot is not on PATH (Debian package gnuplot-nox)";
  kvtest::InDir work;
  work.dir().write("I-x_log.dat", "0 1 2\n3 4 5\n6 7 8\n");
  const auto r = kvtest::run_child([] {
    ::unsetenv("DISPLAY");
    ::unsetenv("GNUTERM");
    genericfunctions::writecomandsgnuimagelinux("I-x_log.dat", true, 2, 3);
    genericfunctions::drawpicture("I-x_log.dat");
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
  const std::string png = work.dir().read("I-x_log.png");
  ASSERT_GE(png.size(), 8u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(work.dir().read("plotIGNU.dat"),
            "  set autoscale \n  set palette gray\n  unset key \n  set xrange [0:   3]\n  set yrange [0:   3]\n \n"
            "  plot  'I-x_log.dat' matrix with image  \n  set terminal png \n  set output 'I-x_log.png' \n"
            "  replot \n  \n");

  // A failing command file is still reported: a missing data file ends
  // gnuplot with exit status 1 at its first plot line.
  const auto failed = kvtest::run_child([] {
    ::unsetenv("DISPLAY");
    genericfunctions::writecomandsgnuimagelinux("I-none_log.dat", true, 2, 3);
    genericfunctions::drawpicture("I-none_log.dat");
  });
  EXPECT_EQ(failed.out, " Warning: picture I-none_log.png not drawn: gnuplot ended with exit status 1.\n");
  EXPECT_FALSE(std::filesystem::exists(work.dir().file("I-none_log.png")));
}

TEST(Gnuplot, MissingProgramIsSilent) {
  kvtest::InDir work;
  const auto r = kvtest::run_child([] {
    ::setenv("PATH", "/nonexistent-dir", 1);
    genericfunctions::gnuplot(1);
  });
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "");
}

}  // namespace
