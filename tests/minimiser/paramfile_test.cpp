// The parameter-adjustment file: reading the keys and blocks, the stops on
// files that cannot give a whole record, and the writer's exact layout.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "minimiser/paramfile.hpp"
#include "minimiser/support.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"
#include "support/subprocess.hpp"

namespace {

using namespace nrecipes01;

const std::string kName = kit::fixed("parm_modelage.in", kit::kFileNameLen);

std::vector<std::string> two_edge_lines() { return kvtest::lines_of(mintest::fixture("two_edges.in")); }

// The end of a stop in a parameter file read as Windows-1252, whose first
// byte outside UTF-8 is `byte` on line `line`.
std::string windows1252_note(int line, const std::string& byte) {
  return "; parm_modelage.in is read as Windows-1252 throughout, since its line " + std::to_string(line) + " holds " +
         byte + ", which no UTF-8 text holds";
}

// Reads `text` as "parm_modelage.in" in a scratch directory.
tparamadjust read_text(const std::string& text, int32_t edges = 2) {
  kvtest::TempDir dir;
  dir.write("parm_modelage.in", text);
  tparamadjust r;
  readparamminfile(r, dir.file("parm_modelage.in"), edges);
  return r;
}

// Every member of a record, to 17 digits: two readings are the same record
// when their descriptions are equal.
std::string describe(const tparamadjust& r) {
  char buf[64];
  std::string s;
  auto num = [&](double v) {
    std::snprintf(buf, sizeof buf, "%.17g ", v);
    s += buf;
  };
  for (int32_t v : {r.n_params, r.n_dim, r.n_bits_total, r.precision_, r.kind_min, r.n_inter, r.n_inter4temp,
                    r.step_auto, r.kind_auto})
    s += std::to_string(v) + " ";
  num(r.fit_rest);
  for (const kit::MatrixR8* m : {&r.params_ref_r8, &r.params_ref_0_r8, &r.rest_min, &r.rest_max, &r.temp_min,
                                 &r.temp_max}) {
    s += "| ";
    for (int64_t k = 0; k < m->size(); ++k) num(m->data()[k]);
  }
  s += "| ";
  for (int64_t k = 0; k < r.mask.size(); ++k) s += r.mask.data()[k] ? "T" : "F";
  return s;
}

TEST(Reader, TheTwoEdgeFile) {
  const std::string text = mintest::fixture("two_edges.in");
  const tparamadjust r = read_text(text);
  EXPECT_EQ(r.n_inter, 50);
  EXPECT_EQ(r.fit_rest, 0.5);
  EXPECT_EQ(r.kind_auto, 0);
  EXPECT_EQ(r.n_params, 2);
  EXPECT_EQ(r.n_dim, 4);
  EXPECT_EQ(r.kind_min, 2);
  EXPECT_EQ(r.n_inter4temp, 100);
  EXPECT_EQ(r.precision_, 6);
  EXPECT_EQ(r.step_auto, 5);
  // 12 degrees as (12 pi) / 180 with the single pi; the length unchanged.
  EXPECT_EQ(r.params_ref_r8(1, 1), 0.20943951606750488);
  EXPECT_EQ(r.params_ref_r8(1, 2), 0.0);
  EXPECT_EQ(r.params_ref_r8(1, 3), 0.0);
  EXPECT_EQ(r.params_ref_r8(1, 4), 1.5);
  EXPECT_EQ(r.params_ref_0_r8(1, 1), 0.20943951606750488);
  EXPECT_EQ(r.params_ref_r8(2, 4), -0.5);
  for (int32_t i = 1; i <= 2; ++i) {
    EXPECT_EQ(r.rest_min(i, 1), -1.5707963705062866);
    EXPECT_EQ(r.rest_min(i, 2), -0.19198622306187949);
    EXPECT_EQ(r.rest_min(i, 3), -0.19198622306187949);
    EXPECT_EQ(r.rest_min(i, 4), -10.0);
    EXPECT_TRUE(r.mask(i, 1));
    EXPECT_FALSE(r.mask(i, 2) || r.mask(i, 3) || r.mask(i, 4));
    // Ten degrees: the angle columns by the row rule, the length column by
    // the one double quotient pi / 180.
    EXPECT_EQ(r.temp_min(i, 1), 0.17453293005625406);
    EXPECT_EQ(r.temp_min(i, 2), 0.17453293005625406);
    EXPECT_EQ(r.temp_min(i, 3), 0.17453293005625406);
    EXPECT_EQ(r.temp_min(i, 4), 0.1745329300562541);
  }
  EXPECT_EQ(describe(read_text(mintest::crlf(text))), describe(r)) << "CRLF reads like LF";
  std::string cr = text;
  std::replace(cr.begin(), cr.end(), '\n', '\r');
  EXPECT_EQ(describe(read_text(cr)), describe(r)) << "a CR alone, as an old Mac ends a line, reads like LF";
}

// A file written by hand may give its mask in lower case: t and f read as T
// and F, and the fit writes the letters back as capitals.
TEST(Reader, ALowerCaseMaskLetterReadsAsItsCapital) {
  auto lower = two_edge_lines(), upper = two_edge_lines();
  lower[18] = "  1      t f f f ";
  lower[19] = "  2      f T t F ";
  upper[18] = "  1      T F F F ";
  upper[19] = "  2      F T T F ";
  const tparamadjust r = read_text(kvtest::join_lines(lower));
  const bool second_row[] = {false, true, true, false};
  for (int32_t j = 1; j <= 4; ++j) {
    EXPECT_EQ(r.mask(1, j), j == 1) << j;
    EXPECT_EQ(r.mask(2, j), second_row[j - 1]) << j;
  }
  EXPECT_EQ(describe(r), describe(read_text(kvtest::join_lines(upper))));
  kvtest::TempDir dir;
  dir.write("parm_modelage.in", kvtest::join_lines(lower));
  writeparamminfile(r, dir.file("parm_modelage.in"));
  EXPECT_EQ(dir.read("parm_modelage.in"), kvtest::join_lines(upper));
}

TEST(Reader, TheThreeLineAutomaticFile) {
  const std::string text = "n_interactions: 50\nfit_restriction: 0.0\nopt_automatic: 1\n";
  const tparamadjust r = read_text(text, 6);
  EXPECT_EQ(r.n_inter, 50);
  EXPECT_EQ(r.fit_rest, 0.0);
  EXPECT_EQ(r.kind_auto, 1);
  EXPECT_EQ(r.step_auto, 1);
  EXPECT_EQ(r.kind_min, 2);
  EXPECT_EQ(r.n_inter4temp, 100);
  ASSERT_EQ(r.n_params, 6);
  EXPECT_EQ(r.n_dim, 4);
  for (int32_t i = 1; i <= 6; ++i) {
    // Degrees through the single-precision conversion.
    EXPECT_EQ(r.rest_min(i, 1), -1.5707963705062866);
    EXPECT_EQ(r.rest_max(i, 1), 1.5707963705062866);
    EXPECT_EQ(r.rest_min(i, 2), -0.19198623299598694);
    EXPECT_EQ(r.rest_max(i, 3), 0.19198623299598694);
    EXPECT_EQ(r.rest_min(i, 4), -10.0);
    EXPECT_EQ(r.rest_max(i, 4), 10.0);
    for (int32_t j = 1; j <= 4; ++j) {
      EXPECT_EQ(r.temp_min(i, j), 0.1745329350233078);
      EXPECT_EQ(r.temp_max(i, j), 1.7453292608261108);
      EXPECT_EQ(r.params_ref_r8(i, j), 0.0);
      EXPECT_EQ(r.mask(i, j), j == 1);
    }
  }
  EXPECT_EQ(r.n_bits_total, 6 * 85);
  EXPECT_EQ(describe(read_text(mintest::crlf(text), 6)), describe(r));
}

TEST(Reader, KeyLines) {
  auto with_line5 = [](const std::string& line) {
    auto l = two_edge_lines();
    l[4] = line;
    return kvtest::join_lines(l);
  };
  const std::string whole = mintest::fixture("two_edges.in");
  const struct {
    const char* what;
    std::string text;
    int32_t kind_min;
    int32_t n_params;
  } cases[] = {
      {"a comment after the value", with_line5("kind_Min: 3   # comment"), 3, 2},
      {"a tab for the key's blank", with_line5("kind_Min:\t3"), 3, 2},
      {"a tab before the comment", with_line5("kind_Min: 3\t# comment"), 3, 2},
      {"blanks before the value", with_line5("n_parameters:" + std::string(20, ' ') + "2"), 2, 2},
      {"a line not shaped like a key", with_line5("# my cage"), 2, 2},
      // Every key line is read, the last of the file too.
      {"a key after the last block", whole + "kind_Min: 1\n", 1, 2},
      {"a key after twenty lines", with_line5("\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\n\nkind_Min: 3"), 3, 2},
      // A key line with no value changes nothing.
      {"no value after a value", with_line5("kind_Min: 3\nkind_Min:"), 3, 2},
      {"only a comment after a value", with_line5("kind_Min: 3\nkind_Min: # was 1"), 3, 2},
      {"no value over a comment line", with_line5("kind_Min: 3\nkind_Min:\n# 1"), 3, 2},
      {"no row count after the count", with_line5("n_parameters:"), 2, 2},
      // A comma closing the value, as in configure.dat, was refused as no
      // whole number.
      {"a comma closing the value", with_line5("kind_Min: 3,"), 3, 2},
  };
  for (const auto& c : cases) {
    const tparamadjust r = read_text(c.text);
    EXPECT_EQ(r.kind_min, c.kind_min) << c.what;
    EXPECT_EQ(r.n_params, c.n_params) << c.what;
    EXPECT_EQ(describe(read_text(mintest::crlf(c.text))), describe(r)) << c.what << " (CRLF)";
  }

  // Commas closing the values of the example's lines read as the lines
  // without them.
  auto l = two_edge_lines();
  l[0] = "n_interactions: 50,";
  l[1] = "fit_restriction: 0.500, # the threshold";
  EXPECT_EQ(describe(read_text(kvtest::join_lines(l))), describe(read_text(whole))) << "closing commas";

  // A block's closing line that is missing, or a comment line between the
  // blocks, leaves every block read as written.
  l = two_edge_lines();
  l.erase(l.begin() + 8);
  EXPECT_EQ(describe(read_text(kvtest::join_lines(l))), describe(read_text(whole))) << "no closing line";
  l = two_edge_lines();
  l.insert(l.begin() + 21, "# the temperatures");
  EXPECT_EQ(describe(read_text(kvtest::join_lines(l))), describe(read_text(whole))) << "a comment line";
  // Closing lines of words, rules or comments are no rows: none is read.
  for (const std::string closing : {"", "end", "  ---------------------------------", "# end of the block"}) {
    l = two_edge_lines();
    for (const size_t at : {8, 12, 16, 20, 23, 26}) l[at] = closing;
    EXPECT_EQ(describe(read_text(kvtest::join_lines(l))), describe(read_text(whole))) << "closing '" << closing << "'";
  }

  // The writer's layout with the flag 1: the counts and blocks are passed
  // over and the automatic matrices stand with the caller's edge count.
  l = two_edge_lines();
  l[2] = "opt_automatic:   1                # flag to automatically start minimization procedure ";
  const tparamadjust a = read_text(kvtest::join_lines(l), 6);
  EXPECT_EQ(a.n_params, 6);
  EXPECT_EQ(a.step_auto, 1);
  EXPECT_EQ(a.n_inter, 50);
  EXPECT_EQ(a.fit_rest, 0.5);
  EXPECT_EQ(a.params_ref_r8(1, 1), 0.0) << "not the file's 12 degrees";
  EXPECT_EQ(a.rest_min(6, 2), -0.19198623299598694);
}

TEST(Reader, AByteOrderMarkIsNoPartOfTheFirstKey) {
  const std::string text = mintest::fixture("two_edges.in");
  EXPECT_EQ(describe(read_text("\xEF\xBB\xBF" + text)), describe(read_text(text)));
  const std::string automatic = "n_interactions: 30\nfit_restriction: 0.0\nopt_automatic: 1\n";
  EXPECT_EQ(read_text("\xEF\xBB\xBF" + automatic, 6).n_inter, 30);
}

TEST(Reader, OneLevelWhereNoAnnealingTakesIt) {
  // A fit leaves its matrix for the next in "parm_modelage.temp" with one
  // level, to be read back without annealing again.
  kvtest::TempDir dir;
  dir.write("parm_modelage.temp", "n_interactions: 1\nfit_restriction: 0.0\nopt_automatic: 1\n");
  tparamadjust r;
  readparamminfile(r, dir.file("parm_modelage.temp"), 6);
  EXPECT_EQ(r.n_inter, 1);
  // No fit (kind 1), or one generation of the genetic search (kind 3).
  for (int32_t kind : {1, 3}) {
    const tparamadjust k = read_text("n_interactions: 1\nopt_automatic: 1\nkind_Min: " + std::to_string(kind) + "\n", 6);
    EXPECT_EQ(k.n_inter, 1) << kind;
    EXPECT_EQ(k.kind_min, kind);
  }
}

// The frame of a code-4 stop naming `name`.
void expect_bad_definition(const kvtest::ChildResult& r, const std::string& name, const std::string& what) {
  EXPECT_EQ(r.out, kvtest::join_lines({kvtest::rule70(), " ",
                                       " ******* ERROR: variable definition. *** Name: " + name, " "}))
      << what;
  EXPECT_EQ(r.err, "STOP -------------- ERROR: bad variable definition. ---------------------\n") << what;
  EXPECT_EQ(r.status, 1) << what;
  EXPECT_EQ(r.signal, 0) << what;
}

kvtest::ChildResult read_in_child(const std::string& text) {
  kvtest::TempDir dir;
  dir.write("parm_modelage.in", text);
  return kvtest::run_child(
      [] {
        tparamadjust r;
        readparamminfile(r, kName, 2);
      },
      "", dir.path());
}

TEST(ReaderErrors, MissingFileStopsBeforeAnyFit) {
  kvtest::TempDir dir;
  const auto r = kvtest::run_child(
      [] {
        tparamadjust rec;
        readparamminfile(rec, kName, 6);
        kit::say("fitted anyway");
      },
      "", dir.path());
  const std::string message = " *** ERROR: File, parm_modelage.in" + std::string(34, ' ') + ", with problems to be read.";
  EXPECT_EQ(message.size(), 95u);
  EXPECT_EQ(r.out, kvtest::join_lines({kvtest::rule70(), " ", message, " ", kvtest::rule70(),
                                       " ERROR: File, parm_modelage.in, with problems to be read: no such file or "
                                       "directory."}));
  EXPECT_EQ(r.err, "STOP -------------- ERROR: parm_modelage.in cannot be opened. ---------------------\n");
  EXPECT_EQ(r.status, 1);
}

// The short automatic form with a line of the long form before its first
// lines, where the reader still reads and checks it.
TEST(ReaderErrors, ALongFormLineBeforeTheAutomaticFlagIsChecked) {
  const std::string automatic = "n_interactions: 50\nfit_restriction: 0.0\nopt_automatic: 1\n";
  expect_bad_definition(read_in_child("n_dimensions: 5\n" + automatic),
                        "parm_modelage.in line 1: n_dimensions: 5 is not 4: every row of a block holds the three "
                        "angles and the shift of one edge",
                        "n_dimensions: 5 first");
  expect_bad_definition(read_in_child("n_parameters: 1000\n" + automatic),
                        "parm_modelage.in line 1: n_parameters: 1000 lies outside 0 to 999: the fit writes the row "
                        "count back in 3 columns",
                        "n_parameters: 1000 first");
  // Correct lines there pass, and the edge count then gives the rows.
  for (const std::string first : {"n_dimensions: 4\n", "n_parameters: 3\n", "# my cage\n", "\n"}) {
    const tparamadjust r = read_text(first + automatic, 12);
    EXPECT_EQ(r.n_params, 12) << first;
    EXPECT_EQ(r.n_dim, 4) << first;
  }
  // After the flag they are passed over unread.
  EXPECT_EQ(read_text(automatic + "n_dimensions: 5\n", 12).n_dim, 4);
}

TEST(ReaderErrors, NoReadableLoopCount) {
  const std::string missing =
      "parm_modelage.in: n_interactions: is missing; it gives the temperature levels of each stage of the fit "
      "(n_interactions: 50, say)";
  auto l = two_edge_lines();
  l.erase(l.begin());
  expect_bad_definition(read_in_child(kvtest::join_lines(l)), missing, "no line at all");
  // A key line that gives no value is where the count went: the stop names it.
  l.insert(l.begin(), "n_interactions:");
  expect_bad_definition(read_in_child(kvtest::join_lines(l)),
                        "parm_modelage.in line 1: n_interactions: gives no value; it gives the temperature levels of "
                        "each stage of the fit (n_interactions: 50, say)",
                        "nothing after the key");
}

// Each case puts `line` in place of line `at` (0-based) of the two-edge file.
struct LineCase {
  const char* what;
  size_t at;
  std::string line;
  std::string name;
};

void expect_refused_lines(const std::vector<LineCase>& cases) {
  for (const auto& c : cases) {
    auto l = two_edge_lines();
    l[c.at] = c.line;
    expect_bad_definition(read_in_child(kvtest::join_lines(l)), c.name, c.what);
  }
}

TEST(ReaderErrors, LinesShapedLikeKeysThatNoKeyTakes) {
  const std::string nokey = " is not a key of parm_modelage.in";
  const std::string cut = "kind_Min: " + std::string(289, ' ') + "45";  // character 300 is the 4
  ASSERT_EQ(cut.size(), 301u);
  expect_refused_lines({
      {"another case", 4, "Kind_Min: 1", "parm_modelage.in line 5: Kind_Min:" + nokey + "; the nearest key is kind_Min:"},
      {"a small letter", 4, "kind_min: 1", "parm_modelage.in line 5: kind_min:" + nokey + "; the nearest key is kind_Min:"},
      {"a blank before the colon", 4, "kind_Min : 1",
       "parm_modelage.in line 5: kind_Min :" + nokey + "; the nearest key is kind_Min:"},
      {"a letter missing", 4, "n_interaction: 40",
       "parm_modelage.in line 5: n_interaction:" + nokey + "; the nearest key is n_interactions:"},
      {"a block header mistyped", 21, "temp_mn:   # final temperature",
       "parm_modelage.in line 22: temp_mn:" + nokey + "; the nearest key is temp_min:"},
      {"an indented key", 4, "  kind_Min: 1",
       "parm_modelage.in line 5:   kind_Min:" + nokey + " (a key starts in column 1); the nearest key is kind_Min:"},
      {"no blank after the colon", 4, "kind_Min:1",
       "parm_modelage.in line 5: kind_Min:1" + nokey + " (a blank or a tab follows a key); the nearest key is kind_Min:"},
      {"a value the line's 300 characters may cut", 4, cut,
       "parm_modelage.in line 5: kind_Min: 4 runs to column 300, the last column read"},
  });
}

TEST(ReaderErrors, AValueWrappedOntoTheNextLine) {
  // The key line read as no value, the key kept the value of line 1 to 3,
  // and its value on the next line was passed over as text.
  const std::string passed = " alone, which the run would pass over; write them as one key line: ";
  expect_refused_lines({
      {"the threshold", 4, "fit_restriction:\n0.25",
       "parm_modelage.in line 5: fit_restriction: gives no value, and line 6 holds 0.25" + passed +
           "fit_restriction: 0.25"},
      {"a comment for the value", 4, "n_interactions: # was 50\n40",
       "parm_modelage.in line 5: n_interactions: gives no value, and line 6 holds 40" + passed + "n_interactions: 40"},
      {"the value the key has", 4, "opt_automatic:\n0",
       "parm_modelage.in line 5: opt_automatic: gives no value, and line 6 holds 0" + passed + "opt_automatic: 0"},
  });
}

TEST(ReaderErrors, ValuesNotReadableAsWritten) {
  // Each was read another way, or kept its default: 0,5 ran as 0, 1.0 kept
  // the fit of kind 2, 1e3 and 4.0 kept 100 and 6, and 50.0 was "missing";
  // a sign for an exponent without its letter, or Q for its letter, gave
  // the threshold 0.05 or 1500 and 30. Each stop names its line.
  expect_refused_lines({
      {"a decimal comma", 1, "fit_restriction: 0,5", "parm_modelage.in line 2: fit_restriction: 0,5 is not a number"},
      {"a decimal comma after 30", 1, "fit_restriction: 30,5",
       "parm_modelage.in line 2: fit_restriction: 30,5 is not a number"},
      {"a threshold as a range", 1, "fit_restriction: 0.5-1",
       "parm_modelage.in line 2: fit_restriction: 0.5-1 is not a number"},
      {"an exponent by its sign", 1, "fit_restriction: 1.5+3",
       "parm_modelage.in line 2: fit_restriction: 1.5+3 is not a number"},
      {"an exponent letter Q", 1, "fit_restriction: 3q1",
       "parm_modelage.in line 2: fit_restriction: 3q1 is not a number"},
      {"kind 1.0", 4, "kind_Min: 1.0", "parm_modelage.in line 5: kind_Min: 1.0 is not a whole number"},
      {"trials 1e3", 4, "n_interactions4temp: 1e3",
       "parm_modelage.in line 5: n_interactions4temp: 1e3 is not a whole number"},
      {"precision 4.0", 4, "precision: 4.0", "parm_modelage.in line 5: precision: 4.0 is not a whole number"},
      {"levels 50.0", 0, "n_interactions: 50.0", "parm_modelage.in line 1: n_interactions: 50.0 is not a whole number"},
      {"levels 40.5", 0, "n_interactions: 40.5", "parm_modelage.in line 1: n_interactions: 40.5 is not a whole number"},
      {"levels 50-1", 0, "n_interactions: 50-1", "parm_modelage.in line 1: n_interactions: 50-1 is not a whole number"},
      {"the flag 0.0", 2, "opt_automatic: 0.0", "parm_modelage.in line 3: opt_automatic: 0.0 is not a whole number"},
      {"rows 2.0", 3, "n_parameters: 2.0", "parm_modelage.in line 4: n_parameters: 2.0 is not a whole number"},
      {"rows of a word", 3, "n_parameters: two", "parm_modelage.in line 4: n_parameters: two is not a whole number"},
      {"beyond a 32-bit integer", 4, "kind_Min: 2147483648",
       "parm_modelage.in line 5: kind_Min: 2147483648 lies beyond the whole numbers the key holds, -2147483648 to "
       "2147483647"},
  });
}

TEST(ReaderErrors, WhatFollowsARowsLastNumberIsNoPartOfIt) {
  // After a row's fourth number, "x 10", "%" or a fifth number was passed
  // over: the row read 1.5 and the file ran. A comment, marks or the
  // shift's unit, and a note after it, may stand there. So after a mask
  // row's fourth letter: a fifth entry or a note with a number was passed
  // over.
  const std::string form =
      ", which the run would not read; write each number as one word in a plain or exponent form (60, 60.0, 6e1, "
      "6.0d1)";
  const std::string row1 = two_edge_lines()[6];        // parameters: row 1, its last number 1.5000000E+000
  const std::string temp_row = two_edge_lines()[22];   // temp_min:, its last number 1.0000000E+001
  const std::string shift = "parm_modelage.in line 7: parameters: row 1 column 4: 1.5000000E+000 ";
  // Row 1 with the blank after its last number, in column 73, left out, and
  // with a comma there instead.
  const std::string without_blank_row1 = row1.substr(0, row1.size() - 1);
  const std::string comma_row1 = without_blank_row1 + ",";
  // Row 1 up to its fourth field, characters 58 to 72, where the shift 1.5
  // is written short, with room for what follows it inside the field.
  const std::string before_shift = row1.substr(0, 57);
  expect_refused_lines({
      {"a factor", 6, row1 + "x 10",
       shift + "x 10 carries 1.5000000E+000 on with x 10, a power of ten or a factor" + form},
      {"a percent sign", 6, row1 + " %", shift + "% carries 1.5000000E+000 on with %, a percent sign" + form},
      {"a range", 6, row1 + "\xE2\x80\x93 2",
       shift + "\xE2\x80\x93 2 carries 1.5000000E+000 on with \xE2\x80\x93 2, a sign or symbol and a number (a range, "
               "an uncertainty or an operation is no one value)" + form},
      {"a fifth number", 6, row1 + "5.0",
       shift + "is followed by 5.0, a fifth number, and a row holds 4: three angles in degrees and a shift in "
               "angstroms"},
      {"a fifth number of a temperature", 22, temp_row + " 2",
       "parm_modelage.in line 23: temp_min: row 1 column 4: 1.0000000E+001 is followed by 2, a fifth number, and a "
       "row holds 4: three angles in degrees and a shift in angstroms"},
      // The comma closing the fourth number, in the column after its field,
      // is shown with it.
      {"a fifth number after a closing comma", 6, comma_row1 + " 5.0",
       "parm_modelage.in line 7: parameters: row 1 column 4: 1.5000000E+000, is followed by 5.0, a fifth number, "
       "and a row holds 4: three angles in degrees and a shift in angstroms"},
      {"a note that holds a number", 6, row1 + "(edge 2)",
       shift + "(edge 2) has (edge 2) after 1.5000000E+000, a note that holds a number, which the run cannot tell "
               "from a part of the value; write each number as one word in a plain or exponent form (60, 60.0, "
               "6e1, 6.0d1): a note that holds a number, or a letter standing alone, goes behind a comment mark (# "
               "or !)"},
      // The shift is in angstrom: another length would be read as angstrom,
      // and so would a word or a note in place of its unit.
      {"a shift in nm", 6, row1 + "nm",
       shift + "nm has nm after 1.5000000E+000, which measures a length in another unit than the value is read "
               "in, angstrom: 1.5000000E+000 nm is 15 angstrom; write the value in angstrom"},
      {"a word in place of the unit", 6, row1 + "edge one",
       shift + "edge has edge after 1.5000000E+000, a word where only the value's unit or a comment may stand: the "
               "value is read in angstrom, and a note goes after its unit, \xC3\x85, or behind a comment mark (# "
               "or !)"},
      {"a note in brackets in place of the unit", 6, comma_row1 + " (first edge)",
       "parm_modelage.in line 7: parameters: row 1 column 4: 1.5000000E+000, (first edge) has (first edge) after "
       "1.5000000E+000, a note in brackets or quotes where only the value's unit or a comment may stand: the value "
       "is read in angstrom, and a note goes after its unit, \xC3\x85, or behind a comment mark (# or !)"},
      {"a shift in nm inside its field", 6, before_shift + "       1.5 nm",
       "parm_modelage.in line 7: parameters: row 1 column 4: 1.5 nm has nm after 1.5, which measures a length in "
       "another unit than the value is read in, angstrom: 1.5 nm is 15 angstrom; write the value in angstrom"},
      {"a fifth mask entry", 18, "  1      T F F F T",
       "parm_modelage.in line 19: maska: row 1 column 4: F is followed by T, a fifth entry, and a row holds 4: T (the "
       "fit moves it) or F (it keeps it) for each of the three angles and the shift"},
      {"a note that holds a number after a mask row", 18, "  1      T F F F (edge 2)",
       "parm_modelage.in line 19: maska: row 1 column 4: F (edge 2) has (edge 2) after F, a note that holds a number, "
       "which the run cannot tell from a part of the value; write each number as one word in a plain or exponent "
       "form (60, 60.0, 6e1, 6.0d1): a note that holds a number, or a letter standing alone, goes behind a comment "
       "mark (# or !)"},
      // A letter after a mask row's last entry is no exponent: glued to
      // the entry it makes a word of it, and standing alone it is neither
      // an entry nor a note of words, in UTF-8 as in Windows-1252.
      {"a letter glued to the last mask entry", 18, "  1      T F F F\xC3\xA9",
       "parm_modelage.in line 19: maska: row 1 column 4 (character 16) holds F\xC3\xA9, a word where only a letter "
       "T or F may stand; a mask entry is T (the fit moves it) or F (it keeps it)"},
      {"a Windows-1252 letter glued to the last mask entry", 18, "  1      T F F F\xE9 the first edge",
       "parm_modelage.in line 19: maska: row 1 column 4 (character 16) holds F\\xE9, a word where only a letter T "
       "or F may stand; a mask entry is T (the fit moves it) or F (it keeps it)" + windows1252_note(19, "\\xE9")},
      {"a letter standing alone after a mask row", 18, "  1      T F F F \xC3\xA9",
       "parm_modelage.in line 19: maska: row 1 column 4: F is followed by \xC3\xA9, a letter standing alone where, "
       "after a row's entries, only a comment, marks or a note of words may stand; a mask entry is T (the fit moves "
       "it) or F (it keeps it)"},
      {"a Windows-1252 letter standing alone after a mask row", 18, "  1      T F F F \xE9",
       "parm_modelage.in line 19: maska: row 1 column 4: F is followed by \\xE9, a letter standing alone where, "
       "after a row's entries, only a comment, marks or a note of words may stand; a mask entry is T (the fit moves "
       "it) or F (it keeps it)" + windows1252_note(19, "\\xE9")},
  });
  const std::string plain = describe(read_text(kvtest::join_lines(two_edge_lines())));
  for (const std::string& written :
       {row1 + "# edge 1", row1 + "\xE2\x86\x92 # the first edge", comma_row1, row1 + "\xC3\x85 the first edge",
        without_blank_row1 + "\xC2\xA0" "\xC3\x85", row1 + "\xC3\x85", row1 + "A. the shift", comma_row1 + " A",
        // The shift's unit inside the field's characters.
        before_shift + "       1.5 \xC3\x85", before_shift + "        1.5 A.", before_shift + "      1.5, \xC3\x85",
        before_shift + "    1.5 \xC3\x85 the shift of the first edge",
        // ... and glued to its number, the field counted in characters.
        before_shift + "           1.5\xC3\x85"}) {
    auto l = two_edge_lines();
    l[6] = written;
    EXPECT_EQ(describe(read_text(kvtest::join_lines(l))), plain) << written;
  }
  // A mask row's comment and note of words.
  auto notes = two_edge_lines();
  notes[18] += "# the first edge";
  notes[19] += "the second edge";
  EXPECT_EQ(describe(read_text(kvtest::join_lines(notes))), plain);
}

TEST(ReaderErrors, RowNumbersStandWholeInTheirFields) {
  // Shifted one character right, 12 degrees lost its last exponent digit to
  // the next field and read as 1.2; shifted left, -8 lost its sign.
  const std::string row1 = two_edge_lines()[6];
  const std::string row2 = two_edge_lines()[7];
  std::string two_numbers = row1, word = row1, nan = row1, blank = row1, range = row1, q_letter = row1;
  two_numbers.replace(9, 15, "    1.0 2.0    ");
  word.replace(9, 15, "            abc");
  range.replace(9, 15, "          12-14");
  q_letter.replace(9, 15, "        1.2q+01");
  nan.replace(9, 15, "            nan");
  std::string degrees = row1;
  degrees.replace(9, 15, "        12.000\xC2\xB0");  // 15 characters
  blank.replace(25, 15, std::string(15, ' '));
  // A no-break space in place of the blank before a number: in character
  // 10, before 12 degrees in characters 11 to 24; in character 9, the
  // label's last, before 12 degrees moved to characters 10 to 23; in
  // character 26, before the second number, in characters 27 to 40.
  const std::string glued = " a character that shows as a blank or as nothing but is no blank, glued to ";
  const std::string parts = "; a blank parts a row's label and its numbers";
  const std::string before_first = row1.substr(0, 9) + "\xC2\xA0" + row1.substr(10);
  const std::string in_label = row1.substr(0, 8) + "\xC2\xA0" + row1.substr(10, 14) + " " + row1.substr(24);
  const std::string before_second = row1.substr(0, 25) + "\xC2\xA0" + row1.substr(26);
  expect_refused_lines({
      {"shifted right", 6, " " + row1,
       "parm_modelage.in line 7: parameters: row 1 column 1: 1.2000000E+001 stands in characters 12 to 25, not wholly in "
       "characters 10 to 24"},
      {"shifted left", 7, row2.substr(1),
       "parm_modelage.in line 8: parameters: row 2 column 1: -8.0000000E+000 stands in characters 9 to 23, not wholly in "
       "characters 10 to 24"},
      {"two numbers in a field", 6, two_numbers,
       "parm_modelage.in line 7: parameters: row 1 column 1: characters 10 to 24 hold more than one number: 1.0 2.0"},
      {"two numbers in the shift's field", 6, row1.substr(0, 57) + "     1.5 2.0",
       "parm_modelage.in line 7: parameters: row 1 column 4: characters 58 to 72 hold more than one number: 1.5 2.0"},
      {"a word", 6, word, "parm_modelage.in line 7: parameters: row 1 column 1: abc is not a number"},
      // 1.2e-13 and 12 as a data file's reader takes them.
      {"a range", 6, range, "parm_modelage.in line 7: parameters: row 1 column 1: 12-14 is not a number"},
      {"an exponent letter Q", 6, q_letter,
       "parm_modelage.in line 7: parameters: row 1 column 1: 1.2q+01 is not a number"},
      {"no finite number", 6, nan, "parm_modelage.in line 7: parameters: row 1 column 1: nan is not a finite number"},
      {"a blank field", 6, blank,
       "parm_modelage.in line 7: parameters: row 1 column 2: characters 26 to 40 hold no number"},
      // Fields are counted in characters: a word that fills the shift's
      // field with a two-byte character in it stands in it, and is read.
      {"a word past ASCII", 6, row1.substr(0, 57) + "          1.5\xC3\x85x",
       "parm_modelage.in line 7: parameters: row 1 column 4: 1.5\xC3\x85x is not a number"},
      // An angle's column takes no unit after its number.
      {"a unit glued to an angle", 6, degrees, "parm_modelage.in line 7: parameters: row 1 column 1: 12.000\xC2\xB0 is not a number"},
      // A character that shows as a blank but is none, glued to a number,
      // named where it stands: no number "stands in characters 10 to 24,
      // not wholly in characters 10 to 24".
      {"a no-break space before the first number", 6, before_first,
       "parm_modelage.in line 7: parameters: row 1 column 1: character 10 holds \\xC2\\xA0," + glued +
           "1.2000000E+001" + parts},
      {"a no-break space in the label", 6, in_label,
       "parm_modelage.in line 7: parameters: row 1 column 1: character 9, in the row's label (characters 1 to 9), "
       "holds \\xC2\\xA0," + glued + "1.2000000E+001" + parts},
      {"a no-break space before the second number", 6, before_second,
       "parm_modelage.in line 7: parameters: row 1 column 2: character 26 holds \\xC2\\xA0," + glued +
           "0.0000000E+000" + parts},
      {"a Windows-1252 no-break space", 6, row1.substr(0, 9) + "\xA0" + row1.substr(10),
       "parm_modelage.in line 7: parameters: row 1 column 1: character 10 holds \\xA0," + glued + "1.2000000E+001" +
           parts + windows1252_note(7, "\\xA0")},
  });
}

TEST(ReaderErrors, SettingsAFitCannotUse) {
  const std::string fewest = " is below 2, the fewest temperature levels that anneal (the first level only starts the fit)";
  std::string cold = two_edge_lines()[22], negative = two_edge_lines()[25];
  cold.replace(25, 15, "            0.0");
  negative.replace(57, 15, "-1.0000000E+002");
  std::string low_length = two_edge_lines()[11], low_angle = two_edge_lines()[10];
  low_length.replace(57, 15, " 2.0000000E+001");  // 20 A above the upper 10 A
  low_angle.replace(25, 15, " 1.2000000E+001");   // 12 degrees above the upper 11
  const std::string pins = "; a lower bound above its upper bound pins the parameter";
  // Each stop names the line of the value it refuses: the count's, the
  // temperature's row, the row of restriction_min: whose bound stands above
  // its upper one.
  expect_refused_lines({
      {"one level", 0, "n_interactions: 1", "parm_modelage.in line 1: n_interactions: 1" + fewest},
      {"no level", 0, "n_interactions: 0", "parm_modelage.in line 1: n_interactions: 0" + fewest},
      {"fewer than none", 0, "n_interactions: -5", "parm_modelage.in line 1: n_interactions: -5" + fewest},
      {"no trial", 4, "n_interactions4temp: 0",
       "parm_modelage.in line 5: n_interactions4temp: 0 is below 1: a temperature level without trials anneals "
       "nothing"},
      {"a final temperature of 0", 22, cold,
       "parm_modelage.in line 23: temp_min: row 1 column 2: 0.0 is not above 0, as a temperature must be"},
      {"a start temperature below 0", 25, negative,
       "parm_modelage.in line 26: temp_max: row 1 column 4: -1.0000000E+002 is not above 0, as a temperature must be"},
      {"a length bound", 11, low_length,
       "parm_modelage.in line 12: restriction_min: row 2 column 4 (20.000) is above restriction_max: (10.000)" + pins},
      {"an angle bound", 10, low_angle,
       "parm_modelage.in line 11: restriction_min: row 1 column 2 (12.000) is above restriction_max: (11.000)" + pins},
  });
  // Equal bounds hold the parameter where they stand, as meant.
  auto l = two_edge_lines();
  l[11].replace(57, 15, " 1.0000000E+001");
  EXPECT_EQ(read_text(kvtest::join_lines(l)).rest_min(2, 4), 10.0);
}

TEST(ReaderErrors, AKeyGivenTwice) {
  // Every line is read, so the later of two lines gave the value and the
  // earlier was passed over without a word; the same value twice is one.
  const std::string again = "; the run would take one and pass over the other";
  expect_refused_lines({
      {"a threshold twice", 4, "fit_restriction: 5.0",
       "parm_modelage.in line 5: fit_restriction: 5.0 gives fit_restriction: a second value, after "
       "fit_restriction: 0.500 on line 2" + again},
      {"the level count twice", 4, "n_interactions: 40",
       "parm_modelage.in line 5: n_interactions: 40 gives n_interactions: a second value, after n_interactions: 50 "
       "on line 1" + again},
  });
  auto same = two_edge_lines();
  same[4] = "fit_restriction: 0.500";
  EXPECT_EQ(read_text(kvtest::join_lines(same)).fit_rest, 0.5);
  // So is the same number spelled otherwise, or closed by a comma.
  same[4] = "fit_restriction: 5e-1";
  EXPECT_EQ(read_text(kvtest::join_lines(same)).fit_rest, 0.5);
  same[4] = "n_interactions: 50,";
  EXPECT_EQ(read_text(kvtest::join_lines(same)).n_inter, 50);
  // A block a second time replaced the first.
  auto twice = two_edge_lines();
  const size_t header = twice.size() + 1;
  twice.push_back("parameters:  # again");
  for (const char* row : {"  1       1.0E+000  0.0E+000  0.0E+000  0.0E+000",
                          "  2       1.0E+000  0.0E+000  0.0E+000  0.0E+000"})
    twice.push_back(row);
  expect_bad_definition(read_in_child(kvtest::join_lines(twice)),
                        "parm_modelage.in line " + std::to_string(header) +
                            ": parameters: stands a second time, after its block on line 6" + again,
                        "a block twice");
}

TEST(ReaderErrors, BrokenManualFiles) {
  const auto base = two_edge_lines();
  auto edit = [&](const std::function<void(std::vector<std::string>&)>& f) {
    auto l = base;
    f(l);
    return kvtest::join_lines(l);
  };
  // Line numbers are those of the two-edge file: the maska: rows on lines 19
  // and 20, the temp_max: header on line 25.
  const std::string missing =
      " block is missing; with opt_automatic: 0 the file gives all six blocks, parameters:, restriction_min:, "
      "restriction_max:, maska:, temp_min: and temp_max: (opt_automatic: 1 builds them)";
  const std::string mask_rule = "; a mask entry is T (the fit moves it) or F (it keeps it)";
  // The threshold is written back as F10.3: -99999.999 to 999999.999.
  const std::string kFieldRange =
      " does not fit the 10 columns with 3 decimals the fit writes it back in (-99999.999 to 999999.999)";
  const std::string kNotFinite = " is not a finite number";
  const struct {
    const char* what;
    std::string text;
    std::string name;
  } cases[] = {
      {"a block missing", edit([](auto& l) { l.erase(l.begin() + 13, l.begin() + 17); }),
       "parm_modelage.in: the restriction_max:" + missing},
      {"a mask letter X", edit([](auto& l) { l[19] = "  2      T X F F "; }),
       "parm_modelage.in line 20: maska: row 2 column 2 (character 12) holds 'X'" + mask_rule},
      {"a blank mask letter", edit([](auto& l) { l[19] = "  2      T F F"; }),
       "parm_modelage.in line 20: maska: row 2 column 4 (character 16) holds a blank" + mask_rule},
      {"opt_automatic: 2", edit([](auto& l) { l[2] = "opt_automatic: 2"; }),
       "parm_modelage.in line 3: opt_automatic: 2 is neither 0 nor 1: 1 builds every block from the automatic "
       "defaults, 0 reads the blocks from the file"},
      {"n_dimensions: 3", edit([](auto& l) { l[4] = "n_dimensions: 3"; }),
       "parm_modelage.in line 5: n_dimensions: 3 is not 4: every row of a block holds the three angles and the shift "
       "of one edge"},
      {"a block before n_parameters:", edit([](auto& l) { l[3] = ""; }),
       "parm_modelage.in line 6: the parameters: block stands before any value of n_parameters:, which gives its rows "
       "(one for each edge of the cage): write n_parameters: above the blocks"},
      {"a block after n_parameters: without its value", edit([](auto& l) { l[3] = "n_parameters:"; }),
       "parm_modelage.in line 6: the parameters: block stands before any value of n_parameters:, which gives its rows "
       "(one for each edge of the cage): write n_parameters: above the blocks"},
      {"a block after n_parameters: 0", edit([](auto& l) { l[3] = "n_parameters: 0"; }),
       "parm_modelage.in line 6: the parameters: block follows n_parameters: 0, and a block holds one row for each "
       "edge of the cage, 1 to 999"},
      {"the file ends inside a block", edit([](auto& l) { l.resize(19); }),
       "parm_modelage.in: the file ends before row 2 of the maska: block, which holds 2 rows (n_parameters: 2)"},
      {"the file ends at a temperature block's header", edit([](auto& l) { l.resize(25); }),
       "parm_modelage.in: the file ends before row 1 of the temp_max: block, which holds 1 row, for every edge"},
      // A row past a block's rows stands where its closing line stands,
      // which is not read: the row was passed over.
      {"a third row of two", edit([](auto& l) { l[8] = "  3       1.0000000E+001  0.0000000E+000  0.0000000E+000  0.0000000E+000 "; }),
       "parm_modelage.in line 9: '  3       1.0000000E+001  0.0000000E+000  0.0000000E+000  0.0000000E+000' is a row "
       "more than the parameters: block holds, 2 rows (n_parameters: 2); the line after its last row closes it and is "
       "not read"},
      {"a third mask row", edit([](auto& l) { l[20] = "  3      F F F F "; }),
       "parm_modelage.in line 21: '  3      F F F F' is a row more than the maska: block holds, 2 rows (n_parameters: "
       "2); the line after its last row closes it and is not read"},
      {"a second temperature row", edit([](auto& l) { l[23] = "  2       5.0000000E+000  1.0000000E+001  1.0000000E+001  1.0000000E+001"; }),
       "parm_modelage.in line 24: '  2       5.0000000E+000  1.0000000E+001  1.0000000E+001  1.0000000E+001' is a row "
       "more than the temp_min: block holds, 1 row, for every edge; the line after its last row closes it and is not "
       "read"},
      // The threshold stands on line 2, the row count on line 4.
      {"a threshold of one million", edit([](auto& l) { l[1] = "fit_restriction: 1000000"; }),
       "parm_modelage.in line 2: fit_restriction: 1000000" + kFieldRange},
      {"a threshold of minus 100000", edit([](auto& l) { l[1] = "fit_restriction: -100000"; }),
       "parm_modelage.in line 2: fit_restriction: -100000" + kFieldRange},
      // No finite threshold: NaN never ends an annealing early, infinity
      // ends it at its first step.
      {"a threshold NaN", edit([](auto& l) { l[1] = "fit_restriction: NaN"; }),
       "parm_modelage.in line 2: fit_restriction: NaN" + kNotFinite},
      {"a threshold inf", edit([](auto& l) { l[1] = "fit_restriction: inf"; }),
       "parm_modelage.in line 2: fit_restriction: inf" + kNotFinite},
      {"a threshold 1e400", edit([](auto& l) { l[1] = "fit_restriction: 1e400"; }),
       "parm_modelage.in line 2: fit_restriction: 1e400" + kNotFinite},
      {"a row count above 999", edit([](auto& l) { l[3] = "n_parameters: 1000"; }),
       "parm_modelage.in line 4: n_parameters: 1000 lies outside 0 to 999: the fit writes the row count back in 3 "
       "columns"},
      {"a row count below 0", edit([](auto& l) { l[3] = "n_parameters: -1"; }),
       "parm_modelage.in line 4: n_parameters: -1 lies outside 0 to 999: the fit writes the row count back in 3 "
       "columns"},
      // The temperature as written; what it reads as where that is 0.
      {"a temperature too small for a double", edit([](auto& l) { l[22].replace(l[22].find("1.0000000E+001"), 14, std::string(8, ' ') + "1e-400"); }),
       "parm_modelage.in line 23: temp_min: row 1 column 1: 1e-400 (read as 0) is not above 0, as a temperature must "
       "be"},
  };
  for (const auto& c : cases) expect_bad_definition(read_in_child(c.text), c.name, c.what);

  // The widest threshold the writer's field holds is still taken.
  EXPECT_EQ(read_text(edit([](auto& l) { l[1] = "fit_restriction: 999999.999"; })).fit_rest, 999999.999);
}

// A file in the writer's layout for the twelve edges of a cube, the
// two-edge file's headers and settings with n_parameters: 12. Row k of
// parameters: holds k, -k/10 and k/10 degrees and k/2 angstrom; the bounds,
// mask and temperatures are those of the two-edge file. Its lines (from 1):
// the parameters: header on 6, its rows 7 to 18, its closing line 19;
// restriction_min: 20 (rows 21-32), restriction_max: 34 (35-46), maska: 48
// (49-60), temp_min: 62 (63), temp_max: 65 (66), the last closing line 67.
std::string parameter_row(int k) {
  char row[96];
  std::snprintf(row, sizeof row, "%3d      %15.7E %15.7E %15.7E %15.7E ", k, 1.0 * k, -0.1 * k, 0.1 * k, 0.5 * k);
  return row;
}

std::vector<std::string> twelve_edge_lines() {
  const auto two = two_edge_lines();
  std::vector<std::string> l(two.begin(), two.begin() + 5);
  l[3] = "n_parameters:  12            # number of parameters (same number of edge by geometry) to minimize";
  auto relabelled = [](const std::string& row1, int k) {
    char label[16];  // room for any int, as the compiler counts it
    std::snprintf(label, sizeof label, "%3d", k);
    return label + row1.substr(3);
  };
  l.push_back(two[5]);
  for (int k = 1; k <= 12; ++k) l.push_back(parameter_row(k));
  for (const size_t header : {9, 13, 17}) {  // the bounds and the mask
    l.push_back(two[header - 1]);            // the closing line before it
    l.push_back(two[header]);
    for (int k = 1; k <= 12; ++k) l.push_back(relabelled(two[header + 1], k));
  }
  l.insert(l.end(), two.begin() + 20, two.end());  // closing line, temp_min:, temp_max:
  return l;
}

TEST(BlockRows, TheTwelveEdgeFileIsReadRowByRow) {
  const auto l = twelve_edge_lines();
  ASSERT_EQ(l.size(), 67u);  // 4 n + 19
  ASSERT_EQ(l[47].substr(0, 6), "maska:");
  const tparamadjust r = read_text(kvtest::join_lines(l), 12);
  ASSERT_EQ(r.n_params, 12);
  for (int32_t k = 1; k <= 12; ++k) EXPECT_EQ(r.params_ref_r8(k, 4), 0.5 * k) << "row " << k;
  EXPECT_EQ(r.mask(12, 1), true);
}

// Lines a block passes over: the record read is that of the file without
// them.
TEST(BlockRows, CommentAndBlankLinesBetweenRowsArePassedOver) {
  const auto plain = twelve_edge_lines();
  const std::string expected = describe(read_text(kvtest::join_lines(plain), 12));
  const struct {
    const char* what;
    size_t before;  // the index of the line it goes before
    std::vector<std::string> added;
  } cases[] = {
      {"a comment between rows 5 and 6", 11, {"# edges 6 to 12"}},
      {"a comment after blanks, opening with !", 11, {"   ! edges 6 to 12"}},
      // The other openings of a comment line of the file.
      {"a comment opening with //", 11, {"// edges 6 to 12"}},
      {"a comment opening with %", 11, {"% edges 6 to 12"}},
      {"a comment opening with ;", 11, {"; edges 6 to 12"}},
      {"a comment opening with --", 11, {"-- edges 6 to 12"}},
      {"an empty line", 11, {""}},
      {"a line of one blank", 11, {" "}},
      {"a line of a tab", 11, {"\t"}},
      {"comment and blank lines after the header", 6, {"# edge 1 first", "", "  "}},
      {"a blank line before the last row", 17, {" "}},
      {"a comment between the mask's rows 11 and 12", 59, {"# the last edge"}},
      {"a comment between a temperature block's header and its row", 62, {"# all edges alike"}},
  };
  for (const auto& c : cases) {
    auto l = plain;
    l.insert(l.begin() + static_cast<std::ptrdiff_t>(c.before), c.added.begin(), c.added.end());
    EXPECT_EQ(describe(read_text(kvtest::join_lines(l), 12)), expected) << c.what;
    EXPECT_EQ(describe(read_text(mintest::crlf(kvtest::join_lines(l)), 12)), expected) << c.what << " (CRLF)";
  }
}

kvtest::ChildResult read_twelve_in_child(const std::vector<std::string>& lines) {
  kvtest::TempDir dir;
  dir.write("parm_modelage.in", kvtest::join_lines(lines));
  return kvtest::run_child(
      [] {
        tparamadjust r;
        readparamminfile(r, kName, 12);
      },
      "", dir.path());
}

// Each case edits the twelve-edge file; line numbers are those the edited
// file gives (see twelve_edge_lines).
TEST(BlockRows, RowsOutOfTheirPlaceOrMissingStopNamingTheLine) {
  const std::string order = "; each row starts with its number, and the rows of a block are numbered 1 to 12 in order";
  const std::string one = "; each row starts with its number, and the one row of the block is numbered 1";
  const std::string row13 = parameter_row(13);
  using Lines = std::vector<std::string>;
  auto relabel = [](Lines& l, size_t at, const std::string& label) { l[at].replace(0, 3, label); };
  const struct {
    const char* what;
    std::function<void(Lines&)> edit;
    std::string name;
  } cases[] = {
      {"rows 2 and 3 swapped", [](Lines& l) { std::swap(l[7], l[8]); },
       "parm_modelage.in line 8: parameters: the row labelled 3 stands where row 2 belongs" + order},
      {"the rows listed 12 down to 1", [](Lines& l) { std::reverse(l.begin() + 6, l.begin() + 18); },
       "parm_modelage.in line 7: parameters: the row labelled 12 stands where row 1 belongs" + order},
      {"the rows numbered 0 to 11",
       [&](Lines& l) {
         for (int k = 0; k < 12; ++k) relabel(l, 6 + static_cast<size_t>(k), (k < 10 ? "  " : " ") + std::to_string(k));
       },
       "parm_modelage.in line 7: parameters: the row labelled 0 stands where row 1 belongs" + order},
      {"a middle row left out", [](Lines& l) { l.erase(l.begin() + 12); },
       "parm_modelage.in line 13: parameters: the row labelled 8 stands where row 7 belongs" + order},
      {"a label written twice", [&](Lines& l) { relabel(l, 8, "  2"); },
       "parm_modelage.in line 9: parameters: the row labelled 2 stands where row 3 belongs" + order},
      {"a mask row swapped", [](Lines& l) { std::swap(l[51], l[52]); },
       "parm_modelage.in line 52: maska: the row labelled 5 stands where row 4 belongs" + order},
      {"a temperature row labelled 2", [&](Lines& l) { relabel(l, 62, "  2"); },
       "parm_modelage.in line 63: temp_min: the row labelled 2 stands where row 1 belongs" + one},
      {"a label 1.0", [&](Lines& l) { l[6].replace(0, 4, "1.0 "); },
       "parm_modelage.in line 7: parameters: row 1 is labelled 1.0, which is not a whole number" + order},
      {"a label a", [&](Lines& l) { relabel(l, 20, "  a"); },
       "parm_modelage.in line 21: restriction_min: row 1 is labelled a, which is not a whole number" + order},
      {"no label", [&](Lines& l) { relabel(l, 34, "   "); },
       "parm_modelage.in line 35: restriction_max: row 1 has no number in characters 1 to 9" + order},
      {"a note between rows 5 and 6 without the # of a comment",
       [](Lines& l) { l.insert(l.begin() + 11, "  edges 6 to 12"); },
       "parm_modelage.in line 12: parameters: row 6 is labelled edges, which is not a whole number" + order},
      // The last row left out: its closing line takes its place.
      {"the last row left out", [](Lines& l) { l.erase(l.begin() + 17); },
       "parm_modelage.in line 18: parameters: row 12 is missing: the block ends here after 11 rows, and "
       "n_parameters: 12 asks for 12"},
      {"the last row left out after a comment between rows 5 and 6",
       [](Lines& l) {
         l.erase(l.begin() + 17);
         l.insert(l.begin() + 11, "# edges 6 to 12");
       },
       "parm_modelage.in line 19: parameters: row 12 is missing: the block ends here after 11 rows, and "
       "n_parameters: 12 asks for 12"},
      // Without the closing line the next block's header ends it.
      {"the mask's last row and closing line left out", [](Lines& l) { l.erase(l.begin() + 59, l.begin() + 61); },
       "parm_modelage.in line 60: maska: row 12 is missing: the block ends here after 11 rows, and n_parameters: "
       "12 asks for 12"},
      {"a temperature block without its row", [](Lines& l) { l.erase(l.begin() + 62); },
       "parm_modelage.in line 63: temp_min: row 1 is missing: the block ends here without a row, and the block "
       "holds 1 row, for every edge"},
      {"rows running out at the file's end after blank lines",
       [](Lines& l) {
         l.resize(17);
         l.push_back(" ");
         l.push_back("");
       },
       "parm_modelage.in line 18: parameters: row 12 is missing: the block ends here after 11 rows, and "
       "n_parameters: 12 asks for 12"},
      // A header mistyped right after the last row, where the closing line
      // was left out, is judged as every key line, not taken for the
      // closing line and passed over.
      {"the next header mistyped in place of the closing line",
       [](Lines& l) {
         l.erase(l.begin() + 18);
         l[18] = "restriction_min;  # the lower bounds";
       },
       "parm_modelage.in line 19: restriction_min; is restriction_min: written with a semicolon for its colon, "
       "which a key line needs"},
      // Too few numbers: the row's third field is blank.
      {"a row with a label and two numbers", [](Lines& l) { l[8].resize(40); },
       "parm_modelage.in line 9: parameters: row 3 column 3: characters 42 to 56 hold no number"},
      {"a thirteenth row after a comment below the twelfth",
       [&](Lines& l) {
         l.insert(l.begin() + 18, "# one more");
         l.insert(l.begin() + 19, row13);
       },
       "parm_modelage.in line 20: '" + std::string(kit::trim_trailing(row13)) +
           "' is a row more than the parameters: block holds, 12 rows (n_parameters: 12), after the comment and "
           "blank lines that follow its last row on line 18"},
  };
  for (const auto& c : cases) {
    auto l = twelve_edge_lines();
    c.edit(l);
    expect_bad_definition(read_twelve_in_child(l), c.name, c.what);
  }
}

TEST(Writer, TheTwoEdgeFileByteForByte) {
  const std::string text = mintest::fixture("two_edges.in");
  const tparamadjust r = read_text(text);
  kvtest::TempDir dir;
  writeparamminfile(r, dir.file("out.in"));
  EXPECT_EQ(dir.read("out.in"), text);
  const auto lines = kvtest::lines_of(text);
  ASSERT_EQ(lines.size(), 27u);  // 4 n + 19
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[26], "    ");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no stray file";
}

TEST(Writer, AByteOrderMarkTheFileStartedWithStays) {
  const std::string text = mintest::fixture("two_edges.in");
  const tparamadjust r = read_text(text);
  const std::string mark = "\xEF\xBB\xBF";
  for (const std::string& start : {std::string(), mark}) {
    kvtest::TempDir dir;
    dir.write("parm_modelage.in", start + "n_interactions: 5\nfit_restriction: 0.0\nopt_automatic: 1\n");
    writeparamminfile(r, dir.file("parm_modelage.in"));
    EXPECT_EQ(dir.read("parm_modelage.in"), start + text) << start.size();
  }
}

// The rewrite replaces the lines it owns (its settings, its blocks with
// their rows and closing lines) by its layout, where the first of them
// stood, and keeps every other line byte for byte: the next run still reads
// the trials, the precision and the fit kind the user wrote. A file read as
// Windows-1252 whose only byte outside UTF-8 stood on a line the rewrite
// replaces would read as UTF-8 ("\xC5\xB3" as "ų", no longer "Å³"): a
// comment line of Windows-1252 closes it, which keeps it read as it was.
TEST(Writer, EveryLineItDoesNotOwnStays) {
  const std::string layout = mintest::fixture("two_edges.in");
  const tparamadjust r = read_text(layout);
  auto crlf = [](const std::string& t) {
    std::string out;
    for (char c : t) out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return out;
  };
  auto cr = [](std::string t) {
    std::replace(t.begin(), t.end(), '\n', '\r');
    return t;
  };
  const std::string user_keys = "n_interactions4temp: 300\nprecision: 4\n";
  const std::string short_form = "# the fit of my cage\nn_interactions: 5\nkind_Min: 2\nfit_restriction: 0.0\n"
                                 "opt_automatic: 1\n" + user_keys;
  const std::string with_note = [&] {
    std::string t = layout;
    const size_t at = t.find("restriction_min:");
    return t.insert(at, "# widened by hand\n") + "kind_Min: 2\n" + user_keys;
  }();
  const struct Case {
    const char* what;
    std::string before, after;
  } cases[] = {
      {"the short form with keys around it", short_form,
       "# the fit of my cage\n" + layout + "kind_Min: 2\n" + user_keys},
      {"a written file with a note between its blocks and keys after them", with_note,
       layout + "# widened by hand\nkind_Min: 2\n" + user_keys},
      {"a last line without its line end", layout + "precision: 4", layout + "precision: 4"},
      {"no line the writer owns", "# nothing yet", "# nothing yet\n" + layout},
      {"a file written on Windows", crlf(short_form),
       crlf("# the fit of my cage\n" + layout + "kind_Min: 2\n" + user_keys)},
      {"a file of an old Mac", cr(short_form), cr("# the fit of my cage\n" + layout + "kind_Min: 2\n" + user_keys)},
      {"Windows-1252 whose byte outside UTF-8 the rewrite replaces",
       "# e/\xC5\xB3 of the core\nn_interactions: 5 # c\x9Cur\nkind_Min: 2\nfit_restriction: 0.0\nopt_automatic: 1\n",
       "# e/\xC5\xB3 of the core\n" + layout +
           "kind_Min: 2\n# Windows-1252 text (\xE9, \xC5, \xB0): this line keeps the file read as such.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvtest::TempDir dir;
    dir.write("parm_modelage.in", c.before);
    writeparamminfile(r, dir.file("parm_modelage.in"));
    EXPECT_EQ(dir.read("parm_modelage.in"), c.after);
    writeparamminfile(r, dir.file("parm_modelage.in"));
    EXPECT_EQ(dir.read("parm_modelage.in"), c.after) << "written twice";
  }
  kvtest::TempDir dir;
  dir.write("parm_modelage.in", short_form);
  writeparamminfile(r, dir.file("parm_modelage.in"));
  tparamadjust back;
  readparamminfile(back, dir.file("parm_modelage.in"), 2);
  EXPECT_EQ(back.n_inter4temp, 300) << "not the default 100";
}

// A comment or blank line between the rows of a block, which the reader
// passes over, stays between the same rows when the file is rewritten, byte
// for byte and with its own line end, while the rows take the record's
// values.
TEST(Writer, LinesBetweenABlocksRowsStayBetweenThem) {
  auto l = two_edge_lines();
  l.insert(l.begin() + 19, "  ! the second edge keeps its turn");  // between the mask's rows
  l.insert(l.begin() + 15, "");                                   // between restriction_max:'s rows
  l.insert(l.begin() + 11, "// the second edge's lower bounds");   // between restriction_min:'s rows
  l.insert(l.begin() + 7, "# edge 2 is the long one");             // between parameters:' rows
  l.insert(l.begin() + 6, "\t");                                   // between parameters: and its first row
  const std::string before = kvtest::join_lines(l);
  tparamadjust r = read_text(before);
  r.params_ref_r8(2, 4) = 2.25;  // a length: written as it is held
  // ES15.7E3 of 2.25 in characters 58-72 of row 2.
  const std::string old_row = "  2      -8.0000000E+000  3.0000000E+000  0.0000000E+000 -5.0000000E-001 ";
  const std::string new_row = "  2      -8.0000000E+000  3.0000000E+000  0.0000000E+000  2.2500000E+000 ";
  ASSERT_EQ(l[9], old_row);
  l[9] = new_row;
  const std::string after = kvtest::join_lines(l);
  for (const bool windows : {false, true}) {
    SCOPED_TRACE(windows ? "CRLF" : "LF");
    kvtest::TempDir dir;
    dir.write("parm_modelage.in", windows ? mintest::crlf(before) : before);
    writeparamminfile(r, dir.file("parm_modelage.in"));
    EXPECT_EQ(dir.read("parm_modelage.in"), windows ? mintest::crlf(after) : after);
    writeparamminfile(r, dir.file("parm_modelage.in"));
    EXPECT_EQ(dir.read("parm_modelage.in"), windows ? mintest::crlf(after) : after) << "written twice";
  }
}

// Lines after a block's last row are none of its lines: they stay where
// they stand, after the layout, as any line between blocks.
TEST(Writer, LinesAfterABlocksRowsStayOutsideIt) {
  const std::string layout = mintest::fixture("two_edges.in");
  const tparamadjust r = read_text(layout);
  // A comment in place of the closing line, opening with #, ! or //.
  auto closing = two_edge_lines();
  closing[8] = "# end of the parameters";
  auto bang = two_edge_lines();
  bang[8] = "! end of the parameters";
  auto slashes = two_edge_lines();
  slashes[8] = "// end of the parameters";
  // Free text in its place, which the reader passes over as any line
  // between blocks.
  auto note = two_edge_lines();
  note[8] = "Fitted on Monday";
  // A block of one row that an automatic file leaves unread, its closing
  // line and a note, which is not the block's next row (labelled 2).
  const std::string unread = "opt_automatic: 1\nparameters:\n" + two_edge_lines()[6] + "\n \nFitted on Monday\n";
  const struct {
    const char* what;
    std::string before, after;
  } cases[] = {
      {"a comment closing a block", kvtest::join_lines(closing), layout + "# end of the parameters\n"},
      {"a comment with ! closing a block", kvtest::join_lines(bang), layout + "! end of the parameters\n"},
      {"a comment with // closing a block", kvtest::join_lines(slashes), layout + "// end of the parameters\n"},
      {"a note closing a block", kvtest::join_lines(note), layout + "Fitted on Monday\n"},
      {"a note after an unread block", unread, layout + "Fitted on Monday\n"},
  };
  for (const auto& c : cases) {
    kvtest::TempDir dir;
    dir.write("parm_modelage.in", c.before);
    writeparamminfile(r, dir.file("parm_modelage.in"));
    EXPECT_EQ(dir.read("parm_modelage.in"), c.after) << c.what;
  }
}

TEST(Writer, RoundTrip) {
  tparamadjust r = read_text(mintest::fixture("two_edges.in"));
  r.n_inter = 77;
  r.fit_rest = 12.34567;
  r.kind_min = 3;
  r.n_inter4temp = 20;
  r.precision_ = 4;
  r.params_ref_r8(1, 1) = 0.123456789;
  r.params_ref_r8(2, 4) = -3.14159265;
  r.temp_max(2, 1) = 9.0;  // only the first edge's temperatures are written
  kvtest::TempDir dir;
  writeparamminfile(r, dir.file("parm_modelage.in"));
  tparamadjust back;
  readparamminfile(back, dir.file("parm_modelage.in"), 2);
  EXPECT_EQ(back.n_inter, 77);
  EXPECT_EQ(back.n_params, 2);
  EXPECT_EQ(back.fit_rest, 12.346);
  EXPECT_EQ(back.kind_min, 2);
  EXPECT_EQ(back.n_inter4temp, 100);
  EXPECT_EQ(back.precision_, 6);
  EXPECT_EQ(back.kind_auto, 0);
  for (int32_t i = 1; i <= 2; ++i) {
    for (int32_t j = 1; j <= 4; ++j) {
      EXPECT_NEAR(back.params_ref_r8(i, j), r.params_ref_r8(i, j), 6e-8 * std::abs(r.params_ref_r8(i, j)));
      EXPECT_NEAR(back.rest_max(i, j), r.rest_max(i, j), 6e-8 * std::abs(r.rest_max(i, j)));
      EXPECT_NEAR(back.temp_max(i, j), r.temp_max(1, j), 6e-8 * std::abs(r.temp_max(1, j)));
      EXPECT_EQ(back.mask(i, j), r.mask(i, j));
    }
  }
}

TEST(Writer, NumberForms) {
  // The automatic record: 11 and 100 degrees as single-precision radians.
  const tparamadjust a = read_text("n_interactions: 50\nfit_restriction: 0.0\nopt_automatic: 1\n", 1);
  kvtest::TempDir dir;
  writeparamminfile(a, dir.file("a.in"));
  const auto l = kvtest::lines_of(dir.read("a.in"));
  ASSERT_EQ(l.size(), 23u);
  EXPECT_EQ(l[2], "opt_automatic:   0                # flag to automatically start minimization procedure ");
  EXPECT_EQ(l[6], "  1       0.0000000E+000  0.0000000E+000  0.0000000E+000  0.0000000E+000 ");
  EXPECT_EQ(l[9], "  1      -9.0000000E+001 -1.1000001E+001 -1.1000001E+001 -1.0000000E+001 ");
  EXPECT_EQ(l[15], "  1      T F F F ");
  EXPECT_EQ(l[21], "  1       9.9999998E+001  9.9999998E+001  9.9999998E+001  9.9999998E+001 ");

  // 90 written without exponent, and a negative zero.
  auto two = two_edge_lines();
  two[6] = "  1      90              -0.0            0.0             1.5 ";
  const tparamadjust r = read_text(kvtest::join_lines(two));
  writeparamminfile(r, dir.file("b.in"));
  EXPECT_EQ(kvtest::lines_of(dir.read("b.in"))[6],
            "  1       9.0000000E+001 -0.0000000E+000  0.0000000E+000  1.5000000E+000 ");
}

TEST(Writer, RefusedRewriteKeepsTheOldFileAndStops) {
  const tparamadjust r = read_text(mintest::fixture("two_edges.in"));
  kvtest::TempDir dir;
  const std::string old = "n_interactions: 5\nfit_restriction: 0.0\nopt_automatic: 1\n";
  dir.write("parm_modelage.in", old);
  ASSERT_EQ(::chmod(dir.path().c_str(), 0555), 0);
  const auto res = kvtest::run_child(
      [&] {
        // The directory refuses new files only to an ordinary user.
        if (::geteuid() == 0 && ::setuid(65534) != 0) std::_Exit(3);
        writeparamminfile(r, kName);
        kit::say("the run went on");
      },
      "", dir.path());
  ::chmod(dir.path().c_str(), 0755);
  // The stop that names the file as not written and the reason.
  const std::string stop = "ERROR: File, parm_modelage.in, not written: permission denied.";
  EXPECT_EQ(res.out, " " + stop + "\n");
  EXPECT_EQ(res.err, "STOP " + stop + "\n");
  EXPECT_EQ(res.status, 1);
  EXPECT_EQ(dir.read("parm_modelage.in"), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no stray file";
}

}  // namespace
