// Key lines of the files a user writes: the shape of a key line, the
// judgement against the keys a reader knows with the nearest key named, the
// strict value, tabs and the byte-order mark.
#include <array>
#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/files.hpp"
#include "keylines/keyline.hpp"
#include "support/subprocess.hpp"

namespace {

const std::string kMark = "\xEF\xBB\xBF";

TEST(KeyShape, LinesShapedLikeAKey) {
  const struct {
    std::string line;
    size_t indent;
    std::string word;
    bool gap, joined;
    std::string written;
  } cases[] = {
      {"q_max: 0.6", 0, "q_max", false, false, "q_max:"},
      {"q_max:", 0, "q_max", false, false, "q_max:"},
      {"q_max:\t0.6", 0, "q_max", false, false, "q_max:"},
      {"  q_max: 0.6", 2, "q_max", false, false, "  q_max:"},
      {"\tq_max: 0.6", 1, "q_max", false, false, " q_max:"},
      {"scale_factor : 1", 0, "scale_factor", true, false, "scale_factor :"},
      {"scale_factor\t: 1", 0, "scale_factor", true, false, "scale_factor :"},
      {"calcule_int:1", 0, "calcule_int", false, true, "calcule_int:1"},
      {"calcule_int:1.0 # on", 0, "calcule_int", false, true, "calcule_int:1.0"},
      {"Geometries:", 0, "Geometries", false, false, "Geometries:"},
      {"face:    1: /ACGT/", 0, "face", false, false, "face:"},
      {"d2_max9: 4", 0, "d2_max9", false, false, "d2_max9:"},
  };
  for (const auto& c : cases) {
    const auto s = keylines::key_shape(c.line);
    ASSERT_TRUE(s) << c.line;
    EXPECT_EQ(s->indent, c.indent) << c.line;
    EXPECT_EQ(s->word, c.word) << c.line;
    EXPECT_EQ(s->gap, c.gap) << c.line;
    EXPECT_EQ(s->joined, c.joined) << c.line;
    EXPECT_EQ(s->written, c.written) << c.line;
  }
  // No word of letters, digits and underscores that starts with a letter,
  // or no colon right after it and its blanks.
  for (const std::string& line : std::vector<std::string>{"", "   ", "Input_Intensity", "file_in sphere.dat", "# note: the core", "1: /ACGT/", "30.0 T R_expand",
        "  2      T F F F ", "a b: c", ":x", "_x: 1", "q-max: 1", "rotate 0: 90",
                                                          kMark + "q_max: 0.6"})
    EXPECT_FALSE(keylines::key_shape(line)) << line;
}

TEST(KnownKeys, TheNearestKeyHasTheFewestEdits) {
  // Levenshtein distances, counted by hand.
  const struct {
    std::string a, b;
    size_t d;
  } distances[] = {
      {"", "", 0},           {"abc", "", 3},        {"", "ab", 2},          {"kitten", "sitting", 3},
      {"flaw", "lawn", 2},   {"Scale_factor:", "scale_factor:", 0},       {"scale_factr:", "scale_factor:", 1},
      {"Q_MAX:", "q_max:", 0}, {"temp_mn:", "temp_max:", 2},
  };
  for (const auto& c : distances) {
    EXPECT_EQ(keylines::edit_distance_ignoring_case(c.a, c.b), c.d) << c.a << " / " << c.b;
    EXPECT_EQ(keylines::edit_distance_ignoring_case(c.b, c.a), c.d) << c.b << " / " << c.a;
  }
  const std::array<keylines::KnownKey, 4> known = {{{"ac:"}, {"ad:"}, {"temp_min:"}, {"temp_max:"}}};
  EXPECT_EQ(keylines::nearest_key("ab:", known), "ac:") << "the first of equals";
  EXPECT_EQ(keylines::nearest_key("temp_mn:", known), "temp_min:");
  EXPECT_EQ(keylines::nearest_key("TEMP_MAX:", known), "temp_max:");
}

TEST(KnownKeys, EachLineIsJudged) {
  const std::array<keylines::KnownKey, 4> known = {{{"q_max:"},
                                               {"scale_factor:"},
                                               {"Input_Intensity"},
                                               {"seq_automatic:", keylines::KeyForm::anywhere}}};
  const size_t none = keylines::KeyLineVerdict::kNone;
  const std::string no = " is not a key of f.dat";
  const struct {
    std::string line;
    size_t known;
    std::string refusal;  // "" none
  } cases[] = {
      {"q_max: 0.6", 0, ""},
      {"q_max:", 0, ""},
      {"q_max:\t0.6", 0, ""},
      {"scale_factor: 1 # a comment", 1, ""},
      {"seq_automatic:    0", 3, ""},
      {"  seq_automatic:    0", 3, ""},
      {"\tseq_automatic:1", 3, ""},
      // Lines not shaped like a key pass without a key.
      {"", none, ""},
      {"Input_Intensity", none, ""},
      {"the core of the shell", none, ""},
      // Another case, a blank before the colon, a typo: unknown keys.
      {"Scale_factor: 1", none, "f.dat line 7: Scale_factor:" + no + "; the nearest key is scale_factor:"},
      {"scale_factor : 1", none, "f.dat line 7: scale_factor :" + no + "; the nearest key is scale_factor:"},
      {"scale_factr: 1", none, "f.dat line 7: scale_factr:" + no + "; the nearest key is scale_factor:"},
      {"seq_automatic : 0", none, "f.dat line 7: seq_automatic :" + no + "; the nearest key is seq_automatic:"},
      {"Input_Intensity:", none, "f.dat line 7: Input_Intensity:" + no + "; the nearest key is Input_Intensity"},
      // A key of column 1 written indented, or with its value joined to it.
      {"  q_max: 0.6", none, "f.dat line 7:   q_max:" + no + " (a key starts in column 1); the nearest key is q_max:"},
      {"\tq_max: 0.6", none, "f.dat line 7:  q_max:" + no + " (a key starts in column 1); the nearest key is q_max:"},
      {"q_max:0.6", none, "f.dat line 7: q_max:0.6" + no + " (a blank or a tab follows a key); the nearest key is q_max:"},
      // Lines not shaped like a key give no key and are not refused here,
      // however near a key they come: whether such a line names a key its
      // reader would leave at its default is judged once the reader knows
      // which keys it left so (names_test.cpp).
      {"q_max 0.6", none, ""},
      {"Q_max 0.6", none, ""},
      {"\tseq_automatic 1", none, ""},
      {"q_max=0.6", none, ""},
      {"\xE2\x80\x8Bq_max: 0.6", none, ""},
      {"\xC2\xA0scale_factor: 1", none, ""},
      {"\xEF\xBB\xBFq_max: 0.6", none, ""},
      {"scale-factor: 1", none, ""},
      {"q.max: 0.6", none, ""},
      {"\xC2\xA0the cage", none, ""},
      {"x-ray: source", none, ""},
  };
  for (const auto& c : cases) {
    const keylines::KeyLineVerdict v = keylines::judge_key_line("f.dat", 7, c.line, known);
    EXPECT_EQ(v.known, c.known) << c.line;
    EXPECT_EQ(v.refusal.value_or(""), c.refusal) << c.line;
  }
}

TEST(KeyValues, AWordIsReadWholeOrRefused) {
  int32_t i = 7;
  EXPECT_FALSE(keylines::read_key_word("k:", "-12", i));
  EXPECT_EQ(i, -12);
  double d = 0.0;
  EXPECT_FALSE(keylines::read_key_word("k:", "6.0d1", d));
  EXPECT_EQ(d, 60.0);
  int64_t w = 0;
  EXPECT_FALSE(keylines::read_key_word("k:", "9223372036854775807", w));
  EXPECT_EQ(w, 9223372036854775807);
  const struct {
    std::string word;
    int kind;  // 0 32-bit integer, 1 64-bit integer, 2 real
    std::string refusal;
  } refused[] = {
      {"3.0", 0, "k: 3.0 is not a whole number"},
      {"1e3", 0, "k: 1e3 is not a whole number"},
      {"5,", 0, "k: 5, is not a whole number"},
      // Beyond its type a whole number names the key alone.
      {"2147483648", 0, "k: 2147483648 lies beyond the whole numbers the key holds, -2147483648 to 2147483647"},
      {"9223372036854775808", 1,
       "k: 9223372036854775808 lies beyond the whole numbers the key holds, -9223372036854775808 to "
       "9223372036854775807"},
      {"0,5", 2, "k: 0,5 is not a number"},
      {"95%", 2, "k: 95% is not a number"},
      {"abc", 2, "k: abc is not a number"},
  };
  // A reader that reads less than the word of the line quotes the word.
  double r = 5.0;
  EXPECT_EQ(keylines::read_key_word("k:", "0.5,", r, "0.5,,").value_or(""), "k: 0.5,, is not a number");
  int32_t n = 5;
  EXPECT_EQ(keylines::read_key_word("k:", "2147483648", n, "2147483648,").value_or(""),
            "k: 2147483648, lies beyond the whole numbers the key holds, -2147483648 to 2147483647");
  EXPECT_TRUE(r == 5.0 && n == 5);
  for (const auto& c : refused) {
    int32_t a = 5;
    int64_t b = 5;
    double r = 5.0;
    const std::optional<std::string> got = c.kind == 0   ? keylines::read_key_word("k:", c.word, a)
                                           : c.kind == 1 ? keylines::read_key_word("k:", c.word, b)
                                                         : keylines::read_key_word("k:", c.word, r);
    EXPECT_EQ(got.value_or(""), c.refusal) << c.word;
    EXPECT_TRUE(a == 5 && b == 5 && r == 5.0) << c.word << ": the value is left as it was";
  }
}

TEST(KeyValues, ARealIsAPlainOrAnExponentFormOfTheLetterEOrD) {
  // The word is the whole value: a sign, digits with or without a point,
  // and an exponent of E or D in either case. A sign alone was read as an
  // exponent ("29-31" as 2.9e-30) and Q as an exponent letter: a key line
  // refuses both, and names the key and the word.
  const std::pair<std::string, double> taken[] = {
      {"60", 60.0},      {"60.0", 60.0},    {"6e1", 60.0},   {"6.0d1", 60.0},  {"6.0D+01", 60.0},
      {"6E1", 60.0},     {"+60.", 60.0},    {"-.5", -0.5},   {".5e-1", 0.05},  {"60.e0", 60.0},
      {"0.5d-1", 0.05},  {"1E-3", 0.001},   {"007", 7.0},    {"-0", 0.0},      {"2.5e+000", 2.5},
  };
  for (const auto& [word, want] : taken) {
    double d = -1.0;
    float f = -1.0f;
    EXPECT_FALSE(keylines::read_key_word("q_max:", word, d)) << word;
    EXPECT_FALSE(keylines::read_key_word("q_max:", word, f)) << word;
    EXPECT_EQ(d, want) << word;
    EXPECT_EQ(f, static_cast<float>(want)) << word;
  }
  // NaN and the infinities are read as spelled: their readers stop on them
  // as no finite number, naming the key.
  double spelled = 0.0;
  EXPECT_FALSE(keylines::read_key_word("q_max:", "nan", spelled));
  EXPECT_TRUE(std::isnan(spelled));
  EXPECT_FALSE(keylines::read_key_word("q_max:", "-Infinity", spelled));
  EXPECT_EQ(spelled, -std::numeric_limits<double>::infinity());
  const std::string refused[] = {
      // Ranges and a sign for an exponent: 2.9e-30, 3.0, 0.001, 30, 0.05,
      // 0.3 and 0 as the data files' reader takes them.
      "29-31", "30-1", "1-3", "3+1", "0.5-1", "3-1", "0-90", "1.5+3", "1.5e-3-1",
      // Q and other letters for the exponent.
      "3q1", "3Q1", "3.0q-1", "3f1", "3x1", "0x10",
      // An exponent without digits, a mantissa without digits, two points
      // or two exponents, a sign doubled.
      "6e", "6e+", "6d-", "e5", "d5", ".", ".e1", "-", "+", "1.2.3", "6e1.5", "6e1e1", "6d1d", "--1", "+-1",
      // A comma, a percent sign, a unit joined to it.
      "1,5", "95%", "60A", "60.0nm"};
  for (const std::string& word : refused) {
    double d = 5.0;
    float f = 5.0f;
    EXPECT_EQ(keylines::read_key_word("R_expand:", word, d).value_or(""), "R_expand: " + word + " is not a number") << word;
    EXPECT_EQ(keylines::read_key_word("min_dist_steric:", word, f).value_or(""),
              "min_dist_steric: " + word + " is not a number")
        << word;
    EXPECT_TRUE(d == 5.0 && f == 5.0f) << word << ": the value is left as it was";
  }
  // A whole number is an optional sign and digits, no range and no
  // exponent.
  for (const std::string word : {"118-74", "3+1", "3q1", "1e2", "1d0", "12.", "+", "1-"}) {
    int32_t n = 5;
    EXPECT_EQ(keylines::read_key_word("number:", word, n).value_or(""), "number: " + word + " is not a whole number")
        << word;
    EXPECT_EQ(n, 5) << word;
  }
}

TEST(KeyValues, ACommentEndsTheValue) {
  // A word that starts with # or ! opens a comment: the rest of the line
  // is no value, and a value that is only a comment is none.
  const struct {
    std::string rest, before;
  } cases[] = {
      {"0.5", "0.5"},
      {"0.5 # the largest q", "0.5 "},
      {"# the largest q", ""},
      {"  ! all", "  "},
      {"0 90\t#5", "0 90\t"},
      {"0.5#x 1", "0.5#x 1"},  // a # inside a word opens nothing
      {"60 A (#1)", "60 A (#1)"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(keylines::before_comment(c.rest), c.before) << c.rest;
  EXPECT_TRUE(keylines::opens_comment("#"));
  EXPECT_TRUE(keylines::opens_comment("!all"));
  EXPECT_FALSE(keylines::opens_comment("a#"));
  EXPECT_FALSE(keylines::opens_comment(""));
}

TEST(KeyValues, TabsPartWordsAsBlanksDo) {
  EXPECT_EQ(kit::tabs_as_blanks("a\tb \t"), "a b  ");
  const keylines::KeyAndRest k = keylines::split_key_and_rest("kind_Min:\t3\t# comment");
  EXPECT_EQ(k.key, "kind_Min:");
  EXPECT_EQ(k.rest, "3\t# comment");
  EXPECT_EQ(keylines::split_key_and_rest(" 3").key, "");
  EXPECT_EQ(keylines::split_key_and_rest("kind_Min:").rest, "");
  const kit::WordSpan w = kit::word_from(" \t 0.5\tA", 0);
  EXPECT_EQ(w.start, 3u);
  EXPECT_EQ(w.size, 3u);
  EXPECT_EQ(kit::word_from(" \t ", 0).size, 0u);
}

TEST(KeyValues, ASecondValueOfAKeyIsRefused) {
  keylines::GivenValues given("f.dat");
  const struct {
    const char* key;
    size_t line;
    const char* value;
    const char* refusal;  // "" when taken
  } steps[] = {
      {"a:", 1, "1", ""},
      {"b:", 2, "0 90 5", ""},
      {"a:", 3, "", ""},   // nothing after the key asks for nothing
      {"a:", 4, "1", ""},  // the same value again
      {"b:", 5, "0 90 10",
       "f.dat line 5: b: 0 90 10 gives b: a second value, after b: 0 90 5 on line 2; the run would take one and "
       "pass over the other"},
      // The values are compared as read: the same number in another
      // spelling, and a missing number read as 0, are the same value.
      {"a:", 6, "1.0", ""},
      {"a:", 7, "+1e0", ""},
      {"b:", 8, "0 90.0 5 0", ""},
      {"a:", 9, "1.01",
       "f.dat line 9: a: 1.01 gives a: a second value, after a: 1 on line 1; the run would take one and pass over "
       "the other"},
      {"c:", 10, "out.dat", ""},
      {"c:", 11, "out.DAT",
       "f.dat line 11: c: out.DAT gives c: a second value, after c: out.dat on line 10; the run would take one and "
       "pass over the other"},
      {"b:", 12, "0 90 5 1",
       "f.dat line 12: b: 0 90 5 1 gives b: a second value, after b: 0 90 5 on line 2; the run would take one and "
       "pass over the other"},
  };
  for (const auto& s : steps)
    EXPECT_EQ(given.take(s.key, s.line, s.value).value_or(""), s.refusal) << s.key << " line " << s.line;
}

TEST(ByteOrderMark, IsNoPartOfTheFirstLine) {
  EXPECT_EQ(kit::without_byte_order_mark(kMark + "tip_modelage: 4"), "tip_modelage: 4");
  EXPECT_EQ(kit::without_byte_order_mark("tip_modelage: 4"), "tip_modelage: 4");
  EXPECT_EQ(kit::without_byte_order_mark("\xEF\xBBtip"), "\xEF\xBBtip") << "half a mark is text";
  kvtest::TempDir d;
  d.write("a", kMark + "tip_modelage: 4\r\nq_max: 1\n");
  EXPECT_EQ(*kit::read_lines(d.file("a")), (std::vector<std::string>{"tip_modelage: 4", "q_max: 1"}));
  // The raw lines keep every byte, for a writer that keeps the file's start.
  const auto raw = kit::read_raw_lines(d.file("a"));
  ASSERT_TRUE(raw);
  EXPECT_EQ((*raw)[0].text, kMark + "tip_modelage: 4");
  EXPECT_TRUE(kit::starts_with_byte_order_mark(d.file("a")));
  d.write("b", "tip_modelage: 4\n" + kMark);
  EXPECT_FALSE(kit::starts_with_byte_order_mark(d.file("b")));
  EXPECT_EQ(kit::read_lines(d.file("b"))->back(), kMark) << "only at the start of the file";
  EXPECT_FALSE(kit::starts_with_byte_order_mark(d.file("missing")));
}

}  // namespace
