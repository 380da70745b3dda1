// Key lines of the files a user writes: the shape of a key line, the
// judgement against the keys a reader knows with the nearest key named, the
// strict value, tabs and the byte-order mark.
#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/files.hpp"
#include "runtime/keyline.hpp"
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
    const auto s = kit::key_shape(c.line);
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
    EXPECT_FALSE(kit::key_shape(line)) << line;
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
    EXPECT_EQ(kit::edit_distance_ignoring_case(c.a, c.b), c.d) << c.a << " / " << c.b;
    EXPECT_EQ(kit::edit_distance_ignoring_case(c.b, c.a), c.d) << c.b << " / " << c.a;
  }
  const std::array<kit::KnownKey, 4> known = {{{"ac:"}, {"ad:"}, {"temp_min:"}, {"temp_max:"}}};
  EXPECT_EQ(kit::nearest_key("ab:", known), "ac:") << "the first of equals";
  EXPECT_EQ(kit::nearest_key("temp_mn:", known), "temp_min:");
  EXPECT_EQ(kit::nearest_key("TEMP_MAX:", known), "temp_max:");
}

TEST(KnownKeys, EachLineIsJudged) {
  const std::array<kit::KnownKey, 4> known = {{{"q_max:"},
                                               {"scale_factor:"},
                                               {"Input_Intensity"},
                                               {"seq_automatic:", kit::KeyForm::anywhere}}};
  const size_t none = kit::KeyLineVerdict::kNone;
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
      // A known key without its colon as the line's first word would be
      // read as free text, in its letter case or another; free text that
      // only starts like a key is text.
      {"q_max 0.6", none, "f.dat line 7: q_max is q_max: written without its colon, which a key line needs"},
      {"Q_max 0.6", none,
       "f.dat line 7: Q_max is q_max: written in another letter case and without its colon, which a key line needs"},
      {"\tseq_automatic 1", none,
       "f.dat line 7: seq_automatic is seq_automatic: written without its colon, which a key line needs"},
      {"scale_factor", none, "f.dat line 7: scale_factor is scale_factor: written without its colon, which a key line needs"},
      {"q_maximum 0.6", none, ""},
      {"scale_factor of the curve", none, ""},
      {"the q_max 0.6", none, ""},
      // An equals sign for the colon was free text too.
      {"q_max=0.6", none, "f.dat line 7: q_max= is q_max: written with an equals sign for its colon, which a key line "
                          "needs"},
      // A key behind a character that shows as nothing or as a blank, or
      // spelled with a hyphen or a dot for its underscore, would be free
      // text and its setting lost; other such words stay text.
      {"\xE2\x80\x8Bq_max: 0.6", none,
       "f.dat line 7: an invisible character (U+200B, a zero-width space) stands before q_max:, which hides the key"},
      {"\xC2\xA0scale_factor: 1", none,
       "f.dat line 7: an invisible character (U+00A0, a no-break space) stands before scale_factor:, which hides "
       "the key"},
      {"\xEF\xBB\xBFq_max: 0.6", none,
       "f.dat line 7: an invisible character (U+FEFF, a byte-order mark) stands before q_max:, which hides the key"},
      {"scale-factor: 1", none, "f.dat line 7: scale-factor: is not a key of f.dat; the nearest key is scale_factor:"},
      {"q.max: 0.6", none, "f.dat line 7: q.max: is not a key of f.dat; the nearest key is q_max:"},
      {"\xC2\xA0the cage", none, ""},
      {"x-ray: source", none, ""},
  };
  for (const auto& c : cases) {
    const kit::KeyLineVerdict v = kit::judge_key_line("f.dat", 7, c.line, known);
    EXPECT_EQ(v.known, c.known) << c.line;
    EXPECT_EQ(v.refusal.value_or(""), c.refusal) << c.line;
  }
}

TEST(KnownKeys, AKeyHiddenFromTheReaderIsFound) {
  // A line read as free text lost its key's setting without a word: the key
  // behind a byte that is no part of UTF-8 text, a control character or an
  // invisible one, or missed by one character before the colon. Messages
  // show such characters as \xHH.
  const std::array<kit::KnownKey, 8> known = {{{"q_max:"},
                                               {"elec_dens:"},
                                               {"min_dist_steric:"},
                                               {"range_save_data_degree:"},
                                               {"scale_factor:"},
                                               {"Input_Intensity"},
                                               {"fi:"},
                                               {"seq_automatic:", kit::KeyForm::anywhere}}};
  const std::string at = "f.dat line 7: ";
  const std::string hides = ", which hides the key";
  const std::string no = " is not a key of f.dat; the nearest key is ";
  const std::string latin1 = "a byte that is no part of UTF-8 text (\\xA0) stands ";
  const struct {
    std::string line, refusal;  // "" the line passes, giving no key
  } cases[] = {
      // Set aside, what is left is a key line.
      {"\xA0" "elec_dens: 0.5", latin1 + "before elec_dens:" + hides},
      {"  \xA0" "elec_dens: 0.5", latin1 + "before elec_dens:" + hides},
      {"\xA0\xA0seq_automatic: 1", latin1 + "before seq_automatic:" + hides},
      {"elec_d\xE2\x80\x8B" "ens: 0.5", "an invisible character (U+200B, a zero-width space) stands in elec_dens:" + hides},
      {"elec_dens\xE2\x81\xA0: 0.5", "an invisible character (U+2060, a word joiner) stands in elec_dens:" + hides},
      {"\xE2\x80\x89q_max: 0.6", "an invisible character (U+2009) stands before q_max:" + hides},
      {"q_max\x7F: 0.6", "a control character (\\x7F) stands in q_max:" + hides},
      {"range_save_data_degree\x1A: 90 90", "a control character (\\x1A) stands in range_save_data_degree:" + hides},
      // Set aside, what is left is a key without its colon.
      {"range_save_data_degree\x1A 90 90",
       "a control character (\\x1A) stands where the colon of range_save_data_degree: should be" + hides},
      {"\xA0q_max 0.6", latin1 + "before q_max:" + hides},
      // A header without a colon, as its reader does not read it.
      {"  Input_Intensity", "  Input_Intensity is not a key of f.dat (a key starts in column 1); the nearest key is "
                            "Input_Intensity"},
      {"\tInput_Intensity", " Input_Intensity is not a key of f.dat (a key starts in column 1); the nearest key is "
                            "Input_Intensity"},
      {"input_intensity", "input_intensity" + no + "Input_Intensity"},
      {"INPUT_INTENSITY  # the scattering", "INPUT_INTENSITY" + no + "Input_Intensity"},
      {"Input_Intensity,", "Input_Intensity, is not a key of f.dat (a blank or a tab follows a key); the nearest key "
                           "is Input_Intensity"},
      {"\xA0Input_Intensity", latin1 + "before Input_Intensity" + hides},
      {"Input_Intensity\xC2\xA0",
       "an invisible character (U+00A0, a no-break space) stands after Input_Intensity" + hides},
      {"Input_Intensity\x1A", "a control character (\\x1A) stands after Input_Intensity" + hides},
      // The words before the colon one character off a key's name: a
      // corrupted byte, a blank, a character before the name.
      {"min_$ist_steric: 2.0", "min_$ist_steric:" + no + "min_dist_steric:"},
      {"min_dist_st\xC3\xA9ric: 2.0", "min_dist_st\xC3\xA9ric:" + no + "min_dist_steric:"},
      {"elec dens: 0.5", "elec dens:" + no + "elec_dens:"},
      {"1q_max: 0.6", "1q_max:" + no + "q_max:"},
      {"  q_max$: 0.6", "  q_max$:" + no + "q_max:"},
      {"\xA0scale_factr: 1", "\\xA0scale_factr:" + no + "scale_factor:"},
      {"Q-MAX: 0.6", "Q-MAX:" + no + "q_max:"},
      // Free text stays free: comments, prose, words far from every key, and
      // a short name met only in part.
      {"Input_Intensity", ""},
      {"Input_Intensity # the scattering", ""},
      {"Input_Intensity\tsection", ""},
      {"# q_max: 0.9 was tried", ""},
      {"#q_max: 0.9", ""},
      {"!elec_dens: 0.4", ""},
      {"\xA0# min_dist_steric: 2", ""},
      {"number of beads: 4169", ""},
      {"The core: elec dens 0.5 is the core density", ""},
      {"f(q): the form factor", ""},
      {"f): the sixth point", ""},
      {"the Input_Intensity section follows", ""},
      {"Input_Intensity_2 was the first try", ""},
      {"\xA0the core of the shell", ""},
      {"\xA0Title: the cube", ""},
      {"\xE2\x80\x8B", ""},
  };
  for (const auto& c : cases) {
    const kit::KeyLineVerdict v = kit::judge_key_line("f.dat", 7, c.line, known);
    EXPECT_EQ(v.known, kit::KeyLineVerdict::kNone) << c.line;
    EXPECT_EQ(v.refusal.value_or(""), c.refusal.empty() ? "" : at + c.refusal) << c.line;
  }
}

TEST(KnownKeys, AKeyWithItsColonMistypedIsFound) {
  // Each line was passed over as free text and its key kept its default:
  // the colon typed as the semicolon on its key, an equals sign, a full stop
  // or a comma, or a colon of another keyboard; a key's name with its
  // underscores written as blanks, hyphens or dots.
  const std::array<kit::KnownKey, 10> known = {{{"q_max:"},
                                                {"elec_dens:"},
                                                {"min_dist_steric:"},
                                                {"range_save_data_degree:"},
                                                {"rotate:"},
                                                {"tip_poly:"},
                                                {"fi:"},
                                                {"file_in:"},
                                                {"R_expand:"},
                                                {"seq_automatic:", kit::KeyForm::anywhere}}};
  const std::string needs = " for its colon, which a key line needs";
  const std::string no = " is not a key of f.dat; the nearest key is ";
  const struct {
    std::string line, refusal;  // "" the line passes, giving no key
  } cases[] = {
      {"elec_dens; 0.5", "elec_dens; is elec_dens: written with a semicolon" + needs},
      {"elec_dens;0.5", "elec_dens; is elec_dens: written with a semicolon" + needs},
      {"  seq_automatic;\t1", "seq_automatic; is seq_automatic: written with a semicolon" + needs},
      {"q_max;", "q_max; is q_max: written with a semicolon" + needs},
      {"rotate=0 0 90", "rotate= is rotate: written with an equals sign" + needs},
      {"tip_poly=2", "tip_poly= is tip_poly: written with an equals sign" + needs},
      {"fi=0", "fi= is fi: written with an equals sign" + needs},
      {"rotate. 0 0 90", "rotate. is rotate: written with a full stop" + needs},
      {"rotate, 0 0 90", "rotate, is rotate: written with a comma" + needs},
      {"rotate,0,0,90", "rotate, is rotate: written with a comma" + needs},
      {"R_expand. -1.5", "R_expand. is R_expand: written with a full stop" + needs},
      {"file_in, sphere.dat", "file_in, is file_in: written with a comma" + needs},
      {"q_max\xEF\xBC\x9A 0.5", "q_max\xEF\xBC\x9A is q_max: written with a full-width colon (U+FF1A)" + needs},
      {"q_max\xEF\xBC\x9A" "0.5", "q_max\xEF\xBC\x9A is q_max: written with a full-width colon (U+FF1A)" + needs},
      {"q_max\xEF\xB9\x95 0.5", "q_max\xEF\xB9\x95 is q_max: written with a small colon (U+FE55)" + needs},
      {"q_max\xE2\x88\xB6 0.5", "q_max\xE2\x88\xB6 is q_max: written with a ratio sign (U+2236)" + needs},
      {"q_max\xEA\x9E\x89 0.5", "q_max\xEA\x9E\x89 is q_max: written with a modifier letter colon (U+A789)" + needs},
      {"q_max\xCB\x90 0.5", "q_max\xCB\x90 is q_max: written with a triangular colon (U+02D0)" + needs},
      // A character set aside before the key is named as it is elsewhere.
      {"\xA0" "elec_dens; 0.5",
       "a byte that is no part of UTF-8 text (\\xA0) stands before elec_dens:, which hides the key"},
      // Every underscore as a blank (blanks and tabs in a run count as one),
      // a hyphen or a dot, in any letter case.
      {"min dist steric: 2.0", "min dist steric:" + no + "min_dist_steric:"},
      {"range save data degree: 90 90", "range save data degree:" + no + "range_save_data_degree:"},
      {"Range save-data.degree: 90 90", "Range save-data.degree:" + no + "range_save_data_degree:"},
      {"\tmin  dist \tsteric:\t2.0", " min  dist  steric:" + no + "min_dist_steric:"},
      // In another letter case as well.
      {"Elec_dens; 0.5",
       "Elec_dens; is elec_dens: written in another letter case and with a semicolon" + needs},
      // Free text stays free: a key closing a sentence, a clause after a
      // key and a comma or a full stop, a file name, prose that names keys,
      // titles with a full-width colon that name none, words that are no
      // key's name.
      {"The value is set in q_max.", ""},
      {"q_max.", ""},
      {"q_max. # the largest q", ""},
      {"R_expand, the radius of each part", ""},
      {"R_expand. The radius of each part", ""},
      {"R_expand, q_max and elec_dens are in angstrom", ""},
      {"q_max, i.e. the largest q", ""},
      {"q_max... as before", ""},
      {"q_max.dat holds the curve", ""},
      {"R_expand, Gr\xC3\xB6\xC3\x9F" "e der Teile", ""},
      {"R_expand\xE3\x80\x81\xE5\x8D\x8A\xE5\xBE\x84", ""},
      {"The value of q_max: below is in 1/\xC3\x85", ""},
      {"see q_max: below", ""},
      {"Radius R_expand: 30", ""},
      {"R_expand is the radius of each part", ""},
      {"\xE7\xAB\x8B\xE6\x96\xB9\xE4\xBD\x93\xEF\xBC\x9A\xE3\x82\xB1\xE3\x83\xBC\xE3\x82\xB8", ""},
      {"I max: 1.2e5 counts", ""},
      {"min dist: 2.0 in the old runs", ""},
      {"f i: 1", ""},
      {"the file is cs118", ""},
  };
  for (const auto& c : cases) {
    const kit::KeyLineVerdict v = kit::judge_key_line("f.dat", 7, c.line, known);
    EXPECT_EQ(v.known, kit::KeyLineVerdict::kNone) << c.line;
    EXPECT_EQ(v.refusal.value_or(""), c.refusal.empty() ? "" : "f.dat line 7: " + c.refusal) << c.line;
  }
}

// The keys of the slip tests: keys of numbers, of a name and headers, a
// name of fewer than four characters, keys of any column.
constexpr kit::KeyForm kAnywhere = kit::KeyForm::anywhere;
constexpr kit::KeyForm kColumnOne = kit::KeyForm::column_one;
const std::array<kit::KnownKey, 16> kSlipKeys = {{{"elec_dens:"},
                                                  {"min_dist_steric:"},
                                                  {"number:"},
                                                  {"number_shapes:"},
                                                  {"q_max:"},
                                                  {"R_expand:"},
                                                  {"scale_factor:"},
                                                  {"fi:"},
                                                  {"file:", kColumnOne, kit::KeyValue::name},
                                                  {"file_in:", kColumnOne, kit::KeyValue::name},
                                                  {"Geometries:", kColumnOne, kit::KeyValue::none},
                                                  {"Input_Intensity", kColumnOne, kit::KeyValue::none},
                                                  {"parameters:", kColumnOne, kit::KeyValue::none},
                                                  {"FIT:", kAnywhere, kit::KeyValue::none},
                                                  {"seq_automatic:", kAnywhere},
                                                  {"face:", kAnywhere}}};

TEST(KnownKeys, AKeyWrittenOtherwiseAtTheLinesStartIsFound) {
  // Each line was passed over as free text and its key kept its default:
  // the name in any letter case, its underscores as blanks, hyphens, dots
  // or nothing, behind decoration, followed by anything but its colon, and
  // a value after it (for a name one word, for a header nothing).
  const std::string needs = ", which a key line needs";
  const std::string takes = ", which a key line does not take";
  const struct {
    std::string line, refusal;  // the refusal after "f.dat line 7: "
  } cases[] = {
      // The other keys of a CJK input method in full-width mode, and the
      // colons of other scripts.
      {"elec_dens\xEF\xBC\x9B 0.5",
       "elec_dens\xEF\xBC\x9B is elec_dens: written with a full-width semicolon (U+FF1B) for its colon" + needs},
      {"elec_dens\xEF\xBC\x8C" "0.5",
       "elec_dens\xEF\xBC\x8C is elec_dens: written with a full-width comma (U+FF0C) for its colon" + needs},
      {"elec_dens\xEF\xBC\x9D" "0.5",
       "elec_dens\xEF\xBC\x9D is elec_dens: written with a full-width equals sign (U+FF1D) for its colon" + needs},
      {"elec_dens\xE3\x80\x82" "0.5",
       "elec_dens\xE3\x80\x82 is elec_dens: written with an ideographic full stop (U+3002) for its colon" + needs},
      {"elec_dens\xEF\xB8\x93 0.5",
       "elec_dens\xEF\xB8\x93 is elec_dens: written with a vertical colon (U+FE13) for its colon" + needs},
      {"elec_dens\xE2\x81\x9A 0.5",
       "elec_dens\xE2\x81\x9A is elec_dens: written with a two-dot punctuation (U+205A) for its colon" + needs},
      {"elec_dens\xE2\x89\x94 0.5",
       "elec_dens\xE2\x89\x94 is elec_dens: written with a colon-equals sign (U+2254) for its colon" + needs},
      {"elec_dens\xD6\x89 0.5",
       "elec_dens\xD6\x89 is elec_dens: written with an Armenian full stop (U+0589) for its colon" + needs},
      {"elec_dens\xD7\x83 0.5",
       "elec_dens\xD7\x83 is elec_dens: written with a Hebrew sof pasuq (U+05C3) for its colon" + needs},
      // The colon's neighbours on the keyboard, glued, after a blank or
      // struck twice, and other characters glued to the name.
      {"min_dist_steric\" 2.0", "min_dist_steric\" is min_dist_steric: written with '\"' for its colon" + needs},
      {"min_dist_steric' 2.0", "min_dist_steric' is min_dist_steric: written with \"'\" for its colon" + needs},
      {"min_dist_steric? 2.0", "min_dist_steric? is min_dist_steric: written with '?' for its colon" + needs},
      {"min_dist_steric/ 2.0", "min_dist_steric/ is min_dist_steric: written with '/' for its colon" + needs},
      {"min_dist_stericl 2.0", "min_dist_stericl is min_dist_steric: written with 'l' for its colon" + needs},
      {"min_dist_stericL 2.0", "min_dist_stericL is min_dist_steric: written with 'L' for its colon" + needs},
      {"min_dist_steric! 2.0", "min_dist_steric! is min_dist_steric: written with '!' for its colon" + needs},
      {"min_dist_steric- 2.0", "min_dist_steric- is min_dist_steric: written with '-' for its colon" + needs},
      {"elec_dens* 0.5", "elec_dens* is elec_dens: written with '*' for its colon" + needs},
      {"elec_dens~ 0.5", "elec_dens~ is elec_dens: written with '~' for its colon" + needs},
      {"elec_dens\xC3\xB6 0.5", "elec_dens\xC3\xB6 is elec_dens: written with '\xC3\xB6' for its colon" + needs},
      {"elec_dens l 0.5", "elec_dens l is elec_dens: written with 'l' for its colon" + needs},
      {"Elec_dens ? 0.5", "Elec_dens ? is elec_dens: written in another letter case and with '?' for its colon" +
                             needs},
      {"elec_densll 0.5", "elec_densll is elec_dens: written with 'll' for its colon" + needs},
      {"elec_dens0.5", "elec_dens is elec_dens: written without its colon" + needs},
      // Two slips at once.
      {"Min_dist_steric; 2.0",
       "Min_dist_steric; is min_dist_steric: written in another letter case and with a semicolon for its colon" +
           needs},
      {"MIN_DIST_STERIC=2.0",
       "MIN_DIST_STERIC= is min_dist_steric: written in another letter case and with an equals sign for its colon" +
           needs},
      {"Elec_dens, 0.5", "Elec_dens, is elec_dens: written in another letter case and with a comma for its colon" + needs},
      {"Elec_dens 0.5", "Elec_dens is elec_dens: written in another letter case and without its colon" + needs},
      {"ELEC_DENS 0.5", "ELEC_DENS is elec_dens: written in another letter case and without its colon" + needs},
      {"Elec_dens = 0.5",
       "Elec_dens = is elec_dens: written in another letter case and with an equals sign for its colon" + needs},
      {"elec-dens = 0.5",
       "elec-dens = is elec_dens: written with a hyphen for an underscore and with an equals sign for its colon" +
           needs},
      {"elec dens= 0.5",
       "elec dens= is elec_dens: written with a blank for an underscore and with an equals sign for its colon" + needs},
      {"elecdens = 0.5",
       "elecdens = is elec_dens: written without an underscore and with an equals sign for its colon" + needs},
      {"min.dist.steric 2.0",
       "min.dist.steric is min_dist_steric: written with dots for underscores and without its colon" + needs},
      // Doubled punctuation.
      {"min_dist_steric.. 2.0", "min_dist_steric.. is min_dist_steric: written with '..' for its colon" + needs},
      {"elec_dens,, 0.5", "elec_dens,, is elec_dens: written with ',,' for its colon" + needs},
      // Behind list marks, quotes, markup and a table's bar.
      {"- min_dist_steric: 2.0", "- min_dist_steric: is min_dist_steric: written behind a list mark" + takes},
      {"* elec_dens: 0.5", "* elec_dens: is elec_dens: written behind a list mark" + takes},
      {"1. elec_dens: 0.5", "1. elec_dens: is elec_dens: written behind a list mark" + takes},
      {"2) elec_dens: 0.5", "2) elec_dens: is elec_dens: written behind a list mark" + takes},
      {"> elec_dens: 0.5", "> elec_dens: is elec_dens: written behind markup" + takes},
      {"| elec_dens: | 0.5 |", "| elec_dens: | is elec_dens: written behind a table's bar" + takes},
      {"**elec_dens:** 0.5", "**elec_dens:** is elec_dens: written behind markup" + takes},
      {"\"elec_dens\": 0.5", "\"elec_dens\": is elec_dens: written behind a quote" + takes},
      {"'elec_dens': 0.5", "'elec_dens': is elec_dens: written behind a quote" + takes},
      {"- **Elec_dens** 0.5",
       "- **Elec_dens** is elec_dens: written behind a list mark and markup, in another letter case, and without "
       "its colon" + needs},
      {"  - seq_automatic: 1", "- seq_automatic: is seq_automatic: written behind a list mark" + takes},
      // A key of a name: one word after it.
      {"file. sphere", "file. is file: written with a full stop for its colon" + needs},
      {"file.sphere", "file. is file: written with a full stop for its colon" + needs},
      {"file, sphere", "file, is file: written with a comma for its colon" + needs},
      {"File sphere # the bead model", "File is file: written in another letter case and without its colon" + needs},
      {"File in, sphere.dat",
       "File in, is file_in: written in another letter case, with a blank for an underscore and with a comma for its "
       "colon" + needs},
      // A header: nothing after it but marks or a comment.
      {"parameters.  # the values", "parameters. is parameters: written with a full stop for its colon" + needs},
      {"Parameters  # the values", "Parameters is parameters: written in another letter case and without its colon" +
                                       needs},
      {"- Geometries:", "- Geometries: is Geometries: written behind a list mark" + takes},
      {"geometries", "geometries is Geometries: written in another letter case and without its colon" + needs},
      {"Input Intensity", "Input Intensity is Input_Intensity written with a blank for an underscore" + takes},
      {"| Input_Intensity |", "| Input_Intensity | is Input_Intensity written behind a table's bar" + takes},
      // The longest name: number_shapes, not number.
      {"number shapes 3",
       "number shapes is number_shapes: written with a blank for an underscore and without its colon" + needs},
      // A name of fewer than four characters: a letter beside the colon.
      {"fil 1", "fil is fi: written with 'l' for its colon" + needs},
      {"Fi 1", "Fi is fi: written in another letter case and without its colon" + needs},
      {"Face    1: /ACGT/", "Face is face: written in another letter case and without its colon" + needs},
      // Behind a character set aside, the key is hidden.
      {"\xA0- elec_dens: 0.5",
       "a byte that is no part of UTF-8 text (\\xA0) stands before elec_dens:, which hides the key"},
  };
  for (const auto& c : cases) {
    const kit::KeyLineVerdict v = kit::judge_key_line("f.dat", 7, c.line, kSlipKeys);
    EXPECT_EQ(v.known, kit::KeyLineVerdict::kNone) << c.line;
    EXPECT_EQ(v.refusal.value_or(""), "f.dat line 7: " + c.refusal) << c.line;
  }
}

TEST(KnownKeys, CommentsTitlesAndSentencesStayFree) {
  // A comment line switches a key off; a sentence or a title that opens
  // with a key goes on with words, not a value; a word that only starts
  // with a key's name is another word.
  const std::vector<std::string> lines = {
      "# elec_dens: 0.7",
      "! q_max: 0.6",
      "// R_expand: 40",
      "% file: x",
      "-- q_max: 1",
      ";; elec_dens: 2",
      ";q_max: 0.6",
      "The value of q_max: below is in 1/\xC3\x85",
      "Changed q_max, 0.4 to 0.5 on Tuesday",
      "Set R_expand = 30 for the core",
      "R_expand, the radius of each part",
      "q_max.",
      "scale_factor. It is 1 for absolute units",
      "number of beads 4169",
      "R\xC3\xA9sum\xC3\xA9 : sph\xC3\xA8re c\xC5\x93ur-coquille, R_expand : 30 \xC3\x85",
      "\xE8\xA9\xA6\xE6\x96\x99\xEF\xBC\x9A\xE3\x82\xB3\xE3\x82\xA2\xE3\x82\xB7\xE3\x82\xA7\xE3\x83\xAB\xE7\x90\x83"
      "\xE3\x80\x81q_max\xEF\xBC\x9A" "0.5",
      "\xD0\x9E\xD0\xB1\xD1\x80\xD0\xB0\xD0\xB7\xD0\xB5\xD1\x86: \xD1\x81\xD1\x84\xD0\xB5\xD1\x80\xD0\xB0, q_max. 0.5",
      "## Sample 7",
      "Sample 7, buffer 2. Measured 12.3.2026.",
      "Fig. 3 shows the fit",
      "Figure 3 shows the fit",
      "numbering 3 of the shapes",
      "file index 3",
      "file_in, the beads",
      "File sphere.dat was measured",
      "parameters of the fit",
      "Fit of the cube",
      "Input_Intensity # the scattering",
      "Input_Intensity_2 was the first try",
      "elec_dens is 0.5 in the core",
      "q_max.dat holds the curve",
      "R_expand\xE3\x80\x81\xE5\x8D\x8A\xE5\xBE\x84 30",
      "- the cage of the paper",
      "1. Sample 7",
  };
  for (const std::string& line : lines) {
    const kit::KeyLineVerdict v = kit::judge_key_line("f.dat", 7, line, kSlipKeys);
    EXPECT_EQ(v.known, kit::KeyLineVerdict::kNone) << line;
    EXPECT_EQ(v.refusal.value_or(""), "") << line;
  }
}

TEST(KeyValues, AWordIsReadWholeOrRefused) {
  int32_t i = 7;
  EXPECT_FALSE(kit::read_key_word("k:", "-12", i));
  EXPECT_EQ(i, -12);
  double d = 0.0;
  EXPECT_FALSE(kit::read_key_word("k:", "6.0d1", d));
  EXPECT_EQ(d, 60.0);
  int64_t w = 0;
  EXPECT_FALSE(kit::read_key_word("k:", "9223372036854775807", w));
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
  EXPECT_EQ(kit::read_key_word("k:", "0.5,", r, "0.5,,").value_or(""), "k: 0.5,, is not a number");
  int32_t n = 5;
  EXPECT_EQ(kit::read_key_word("k:", "2147483648", n, "2147483648,").value_or(""),
            "k: 2147483648, lies beyond the whole numbers the key holds, -2147483648 to 2147483647");
  EXPECT_TRUE(r == 5.0 && n == 5);
  for (const auto& c : refused) {
    int32_t a = 5;
    int64_t b = 5;
    double r = 5.0;
    const std::optional<std::string> got = c.kind == 0   ? kit::read_key_word("k:", c.word, a)
                                           : c.kind == 1 ? kit::read_key_word("k:", c.word, b)
                                                         : kit::read_key_word("k:", c.word, r);
    EXPECT_EQ(got.value_or(""), c.refusal) << c.word;
    EXPECT_TRUE(a == 5 && b == 5 && r == 5.0) << c.word << ": the value is left as it was";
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
  for (const auto& c : cases) EXPECT_EQ(kit::before_comment(c.rest), c.before) << c.rest;
  EXPECT_TRUE(kit::opens_comment("#"));
  EXPECT_TRUE(kit::opens_comment("!all"));
  EXPECT_FALSE(kit::opens_comment("a#"));
  EXPECT_FALSE(kit::opens_comment(""));
}

TEST(KeyValues, TabsPartWordsAsBlanksDo) {
  EXPECT_EQ(kit::tabs_as_blanks("a\tb \t"), "a b  ");
  const kit::KeyAndRest k = kit::split_key_and_rest("kind_Min:\t3\t# comment");
  EXPECT_EQ(k.key, "kind_Min:");
  EXPECT_EQ(k.rest, "3\t# comment");
  EXPECT_EQ(kit::split_key_and_rest(" 3").key, "");
  EXPECT_EQ(kit::split_key_and_rest("kind_Min:").rest, "");
  const kit::WordSpan w = kit::word_from(" \t 0.5\tA", 0);
  EXPECT_EQ(w.start, 3u);
  EXPECT_EQ(w.size, 3u);
  EXPECT_EQ(kit::word_from(" \t ", 0).size, 0u);
}

TEST(KeyValues, ASecondValueOfAKeyIsRefused) {
  kit::GivenValues given("f.dat");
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
