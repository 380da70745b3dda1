// Lines that are no key line but name a key with a value: the folding of a
// line, where a key's name stands in it and what value follows, and the
// refusal of such a line where its key is at stake, with the account of the
// slip where one fits.
#include <algorithm>
#include <array>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "keylines/keyline.hpp"
#include "keylines/names.hpp"

namespace {

// The refusal of line 7 of "f.dat", every key of `known` at stake at its
// default; "" when the line names none of them.
std::string refused(const std::string& line, std::span<const keylines::KnownKey> known) {
  std::vector<keylines::KeyAtStake> at_stake;
  for (const keylines::KnownKey& k : known) at_stake.push_back({&k, "would take its default 0", ""});
  return keylines::refuse_named_key("f.dat", 7, line, at_stake).value_or("");
}

TEST(NamedKeys, AKeyHiddenFromTheReaderIsNamed) {
  // A line read as free text lost its key's setting without a word: the key
  // behind a byte that is no part of UTF-8 text, a control character or an
  // invisible one, or missed by one character before the colon. The refusal
  // says so; messages show such characters as \xHH.
  const std::array<keylines::KnownKey, 8> known = {{{"q_max:"},
                                               {"elec_dens:"},
                                               {"min_dist_steric:"},
                                               {"range_save_data_degree:"},
                                               {"scale_factor:"},
                                               {"Input_Intensity", keylines::KeyForm::column_one, keylines::KeyValue::none},
                                               {"fi:"},
                                               {"seq_automatic:", keylines::KeyForm::anywhere}}};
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
      {"  q_max$: 0.6", "  q_max$:" + no + "q_max:"},
      {"\xA0scale_factr: 1", "\\xA0scale_factr:" + no + "scale_factor:"},
      {"Q-MAX: 0.6", "Q-MAX:" + no + "q_max:"},
      // Free text stays free: comments, prose, words far from every key, and
      // a short name met only in part. (The header as its reader reads it,
      // "Input_Intensity" from column 1, is a key line: its readers never
      // judge it here.)
      {"# q_max: 0.9 was tried", ""},
      {"#q_max: 0.9", ""},
      {"!elec_dens: 0.4", ""},
      {"\xA0# min_dist_steric: 2", ""},
      {"number of beads: 4169", ""},
      {"f(q): the form factor", ""},
      {"f): the sixth point", ""},
      {"the Input_Intensity section follows", ""},
      {"Input_Intensity_2 was the first try", ""},
      {"\xA0the core of the shell", ""},
      {"\xA0Title: the cube", ""},
      {"\xE2\x80\x8B", ""},
      // A digit glued before a name that opens the line is a slip of it.
      {"1q_max: 0.6", "1q_max:" + no + "q_max:"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refused(c.line, known), c.refusal.empty() ? "" : at + c.refusal) << c.line;
  }
}

TEST(NamedKeys, AKeyWithItsColonMistypedIsNamed) {
  // Each line was passed over as free text and its key kept its default:
  // the colon typed as the semicolon on its key, an equals sign, a full stop
  // or a comma, or a colon of another keyboard; a key's name with its
  // underscores written as blanks, hyphens or dots.
  const std::array<keylines::KnownKey, 10> known = {{{"q_max:"},
                                                {"elec_dens:"},
                                                {"min_dist_steric:"},
                                                {"range_save_data_degree:"},
                                                {"rotate:"},
                                                {"tip_poly:"},
                                                {"fi:"},
                                                {"file_in:", keylines::KeyForm::column_one, keylines::KeyValue::name},
                                                {"R_expand:"},
                                                {"seq_automatic:", keylines::KeyForm::anywhere}}};
  const std::string needs = " for its colon, which a key line needs";
  const std::string no = " is not a key of f.dat; the nearest key is ";
  const struct {
    std::string line, refusal;  // "" the line passes, giving no key
  } cases[] = {
      {"elec_dens; 0.5", "elec_dens; is elec_dens: written with a semicolon" + needs},
      {"elec_dens;0.5", "elec_dens; is elec_dens: written with a semicolon" + needs},
      {"  seq_automatic;\t1", "seq_automatic; is seq_automatic: written with a semicolon" + needs},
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
      {"R_expand is the radius of each part", ""},
      {"\xE7\xAB\x8B\xE6\x96\xB9\xE4\xBD\x93\xEF\xBC\x9A\xE3\x82\xB1\xE3\x83\xBC\xE3\x82\xB8", ""},
      {"min dist: 2.0 in the old runs", ""},
      // A blank struck inside a short name is a slip of it.
      {"f i: 1", "'f i: 1' names fi: with the value 1, while fi: would take its default 0; write it as a key line: "
                 "fi: 1, from column 1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(refused(c.line, known), c.refusal.empty() ? "" : "f.dat line 7: " + c.refusal) << c.line;
  }
}

// The keys of the slip tests: keys of numbers, of a name and headers, a
// name of fewer than four characters, keys of any column.
constexpr keylines::KeyForm kAnywhere = keylines::KeyForm::anywhere;
constexpr keylines::KeyForm kColumnOne = keylines::KeyForm::column_one;
const std::array<keylines::KnownKey, 16> kSlipKeys = {{{"elec_dens:"},
                                                  {"min_dist_steric:"},
                                                  {"number:"},
                                                  {"number_shapes:"},
                                                  {"q_max:"},
                                                  {"R_expand:"},
                                                  {"scale_factor:"},
                                                  {"fi:"},
                                                  {"file:", kColumnOne, keylines::KeyValue::name},
                                                  {"file_in:", kColumnOne, keylines::KeyValue::name},
                                                  {"Geometries:", kColumnOne, keylines::KeyValue::none},
                                                  {"Input_Intensity", kColumnOne, keylines::KeyValue::none},
                                                  {"parameters:", kColumnOne, keylines::KeyValue::none},
                                                  {"FIT:", kAnywhere, keylines::KeyValue::none},
                                                  {"seq_automatic:", kAnywhere},
                                                  {"face:", kAnywhere}}};

TEST(NamedKeys, AKeyWrittenOtherwiseAtTheLinesStartIsNamedWithHowItWasWritten) {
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
      {"elec_dens\xC3\xB6 0.5", "elec_dens\xC3\xB6 is elec_dens: written with '\xC3\xB6' (U+00F6) for its colon" + needs},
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
    EXPECT_EQ(refused(c.line, kSlipKeys), "f.dat line 7: " + c.refusal) << c.line;
  }
}

TEST(NamedKeys, CommentsTitlesAndSentencesNameNoKey) {
  // A comment line switches a key off; a sentence or a title that opens
  // with a key goes on with words, not a value; a word that only starts
  // with a key's name is another word; a short name is met letter for
  // letter ("Fig. 3" is no fi:); a header has nothing but marks and a
  // list's counters around it.
  const std::vector<std::string> lines = {
      "# elec_dens: 0.7",
      "! q_max: 0.6",
      "// R_expand: 40",
      "% file: x",
      "-- q_max: 1",
      ";; elec_dens: 2",
      ";q_max: 0.6",
      "  # q_max: 0.9",
      "\xA0# min_dist_steric: 2",
      "\xE2\x80\x8B// R_expand: 40",
      "The value of q_max: below is in 1/\xC3\x85",
      "R_expand, the radius of each part",
      "q_max.",
      "q_max;",
      "scale_factor. It is 1 for absolute units",
      "number of beads 4169",
      "## Sample 7",
      "Sample 7, buffer 2. Measured 12.3.2026.",
      "Fig. 3 shows the fit",
      "Figure 3 shows the fit",
      "numbering 3 of the shapes",
      "Numbers are in angstrom",
      "Output filenames",
      "parameters of the fit",
      "Fit of the cube",
      "the Geometries: below",
      "Input_Intensity_2 was the first try",
      "q_max.dat holds the curve",
      "- the cage of the paper",
      "1. Sample 7",
      "Intensity",
      "Modelage",
      // A letter dropped must leave the name whole at its ends: "max" is no
      // q_max:, "std" no n_std:, "expand" no R_expand:; a letter alone
      // between underscores is kept ("R std" is no n_std:, "I max" no
      // q_max:); a name one letter off counts only where it opens the line
      // ("in angle" in a sentence is no im_angle:).
      "Max 3 iterations",
      "expand 20 times",
      "R std 5 \xC3\x85",
      "I max: 1.2e5 counts",
      "the file is cs118",
      "Change in angle 10\xC2\xB0",
      // A symbol's digit is a footnote, an exponent or a counter, no value.
      "Background\xC2\xB2 subtracted",
      "See background\xC2\xB9 below",
      "\xE2\x91\xA0 background, \xE2\x91\xA1 im angle",
      "- elec_dens: \xE2\x81\xB0.\xE2\x81\xB5",
  };
  for (const std::string& line : lines) EXPECT_EQ(refused(line, kSlipKeys), "") << line;
  const keylines::KnownKey n_std{"n_std:"}, n_dimensions{"n_dimensions:"}, im_angle{"im_angle:"};
  EXPECT_FALSE(keylines::names_key("Change in angle 10", im_angle));
  EXPECT_TRUE(keylines::names_key("in angle 10", im_angle)) << "one letter off where it opens the line";
  EXPECT_FALSE(keylines::names_key("Std 0.02", n_std)) << "Std 0.02";
  EXPECT_FALSE(keylines::names_key("Dimensions 4", n_dimensions)) << "Dimensions 4";
}

TEST(NamedKeys, ProseThatNamesAKeyWithAValueIsRefusedOnlyWhereTheKeyIsAtStake) {
  // Each line names a key and a value. Where the key has its own line, its
  // reader leaves it out of the keys at stake and the line is prose; where
  // the key would take its default, it stops the run.
  const struct {
    std::string line;
    std::string_view key;
    std::string value;
  } cases[] = {
      {"Changed q_max, 0.4 to 0.5 on Tuesday", "q_max:", "0.4"},
      {"Set R_expand = 30 for the core", "R_expand:", "30"},
      {"Radius R_expand: 30", "R_expand:", "30"},
      {"R\xC3\xA9sum\xC3\xA9 : sph\xC3\xA8re c\xC5\x93ur-coquille, R_expand : 30 \xC3\x85", "R_expand:", "30"},
      {"\xE8\xA9\xA6\xE6\x96\x99\xEF\xBC\x9A\xE3\x82\xB3\xE3\x82\xA2\xE3\x82\xB7\xE3\x82\xA7\xE3\x83\xAB\xE7\x90\x83"
       "\xE3\x80\x81q_max\xEF\xBC\x9A" "0.5",
       "q_max:", "0.5"},
      {"\xD0\x9E\xD0\xB1\xD1\x80\xD0\xB0\xD0\xB7\xD0\xB5\xD1\x86: \xD1\x81\xD1\x84\xD0\xB5\xD1\x80\xD0\xB0, q_max. 0.5",
       "q_max:", "0.5"},
      {"The core: elec dens 0.5 is the core density", "elec_dens:", "0.5"},
      {"Number 3 shows the fit", "number:", "3"},
      {"Numbers 3 and 4 show the fit", "number:", "3"},
      {"file_inputs.dat", "file:", "inputs.dat"},
      {"Scale factor 1 means absolute units", "scale_factor:", "1"},
  };
  for (const auto& c : cases) {
    const auto key = std::find_if(kSlipKeys.begin(), kSlipKeys.end(), [&c](const keylines::KnownKey& k) { return k.key == c.key; });
    ASSERT_NE(key, kSlipKeys.end()) << c.key;
    const std::optional<keylines::KeyNaming> n = keylines::names_key(c.line, *key);
    ASSERT_TRUE(n.has_value()) << c.line;
    EXPECT_EQ(n->value, c.value) << c.line;
    const std::vector<keylines::KeyAtStake> at_stake = {{&*key, "would take its default 0", ""}};
    EXPECT_NE(keylines::refuse_named_key("f.dat", 7, c.line, at_stake), std::nullopt) << c.line;
    std::vector<keylines::KeyAtStake> others;
    for (const keylines::KnownKey& k : kSlipKeys)
      if (&k != &*key) others.push_back({&k, "would take its default 0", ""});
    EXPECT_EQ(keylines::refuse_named_key("f.dat", 7, c.line, others), std::nullopt) << c.line;
  }
}

TEST(NamedKeys, ANameStandsInALineWhateverSurroundsIt) {
  // The classes of slip, each drawn from its whole class rather than a list:
  // any punctuation or symbol of any script before the key or for its
  // colon, glued or not, a private-use bullet, a list's counter, markup, the
  // name in full-width letters, one letter off, a letter for the colon.
  const keylines::KnownKey elec{"elec_dens:"};
  const struct {
    std::string line, value;
  } cases[] = {
      {"- [x] elec_dens: 0.5", "0.5"},
      {"[ ] elec_dens: 0.5", "0.5"},
      {"\xE2\x9C\x93 elec_dens: 0.5", "0.5"},                // check mark
      {"\xE2\x86\x92 elec_dens: 0.5", "0.5"},                // arrow
      {"\xE2\x96\xA0 elec_dens: 0.5", "0.5"},                // black square
      {"\xEF\x82\xB7 elec_dens: 0.5", "0.5"},                // U+F0B7, a word processor's bullet
      {"\xE2\x84\x96" "elec_dens: 0.5", "0.5"},              // numero sign, "No" in compatibility form
      {"\xE2\x93\x89 elec_dens 0.5", "0.5"},                 // circled T, "T" in compatibility form
      {"a) elec_dens: 0.5", "0.5"},
      {"(1) elec_dens: 0.5", "0.5"},
      {"IV. elec_dens: 0.5", "0.5"},
      {"\xC2\xA7 elec_dens: 0.5", "0.5"},
      {"o elec_dens: 0.5", "0.5"},
      {"<b>elec_dens</b>: 0.5", "0.5"},
      {"**Elec_Dens**=-0.5", "-0.5"},
      {"\xEF\xBD\x85\xEF\xBD\x8C\xEF\xBD\x85\xEF\xBD\x83\xEF\xBC\xBF\xEF\xBD\x84\xEF\xBD\x85\xEF\xBD\x8E\xEF\xBD\x93: 0.5",
       "0.5"},
      {"\xEF\xBD\x85\xEF\xBD\x8C\xEF\xBD\x85\xEF\xBD\x83\xEF\xBC\xBF\xEF\xBD\x84\xEF\xBD\x85\xEF\xBD\x8E\xEF\xBD\x93"
       "\xEF\xBC\x9A\xEF\xBC\x90\xEF\xBC\x8E\xEF\xBC\x95",
       "0.5"},                                                   // full-width name, colon and value
      {"elec_dens\xD8\x9B" "0.5", "0.5"},                      // Arabic semicolon
      {"elec_dens\xCE\x87" "0.5", "0.5"},                      // Greek ano teleia
      {"elec_dens\xE0\xA5\xA4" "0.5", "0.5"},                  // Devanagari danda
      {"elec_dens\xE1\x8D\xA1" "0.5", "0.5"},                  // Ethiopic wordspace
      {"elec_densl0.5", "0.5"},
      {"elec_densx0.5", "0.5"},
      {"elec_densll 0.5", "0.5"},
      {"elec_dens l 0.5", "0.5"},
      {"elec_dens0.5", "0.5"},
      {"elec_dns 0.5", "0.5"},
      {"elec_dnes 0.5", "0.5"},
      {"eelec_dens 0.5", "0.5"},
      {"ele_cdens 0.5", "0.5"},
      {"elecd_ens 0.5", "0.5"},
      {"lec_dens 0.5", "0.5"},
      {"elec_d\xE2\x80\x8B" "ens: 0.5", "0.5"},                // a zero-width space inside
      {"elec\xC2\xA0" "dens: 0.5", "0.5"},                     // a no-break space for the underscore
      {"the core's elec_dens 0.5, as measured", "0.5"},
      // An accent typed as a character of its own, a filler or a joiner
      // that shows as nothing, letters and digits written as symbols.
      {"- ele\xCC\x81" "c_dens: 0.5", "0.5"},                  // e and U+0301
      {"elec_de\xCC\xB2ns 0.5", "0.5"},                         // a combining underline
      {"\xE3\x85\xA4" "elec_dens: 0.5", "0.5"},                 // U+3164, a Hangul filler
      {"elec\xCD\x8F_dens: 0.5", "0.5"},                         // U+034F, the grapheme joiner
      {"\xE2\x93\x94\xE2\x93\x9B\xE2\x93\x94\xE2\x93\x92_\xE2\x93\x93\xE2\x93\x94\xE2\x93\x9D\xE2\x93\xA2: 0.5",
       "0.5"},                                                   // circled letters
      {"\xF0\x9D\x90\x9E\xF0\x9D\x90\xA5\xF0\x9D\x90\x9E\xF0\x9D\x90\x9C_\xF0\x9D\x90\x9D\xF0\x9D\x90\x9E"
       "\xF0\x9D\x90\xA7\xF0\x9D\x90\xAC 0.5",
       "0.5"},                                                   // mathematical bold letters
      {"\xE2\x84\xA2" "elec_dens: 0.5", "0.5"},                 // a trade mark sign glued before
      {"elec_dens\xE2\x84\xA2" "0.5", "0.5"},                   // and for the colon
  };
  for (const auto& c : cases) {
    const std::optional<keylines::KeyNaming> n = keylines::names_key(c.line, elec);
    ASSERT_TRUE(n.has_value()) << c.line;
    EXPECT_EQ(n->value, c.value) << c.line;
  }
  // A short name takes no letter off, and a letter for its colon only one
  // typed on or beside the colon's key or glued between name and digit.
  const keylines::KnownKey fi{"fi:"};
  for (const std::string line : {"fi; 1", "fi\xCD\xBE 1", "fi\xD8\x8C 1", "fi\xD8\x9B 1", "fi\xE1\x8D\xA1 1",
                                 "fi\xE0\xA5\xA4 1", "fil 1", "fi\xC3\xB6 1", "fiz1", "Fi 1"})
    EXPECT_TRUE(keylines::names_key(line, fi).has_value()) << line;
  for (const std::string line : {"Fig. 3", "fig 3", "f1 1", "if 1", "Wifi 2"})
    EXPECT_FALSE(keylines::names_key(line, fi).has_value()) << line;
}

TEST(NamedKeys, AFileNameIsOneWordAndAHeaderNone) {
  const keylines::KnownKey file{"file:", keylines::KeyForm::column_one, keylines::KeyValue::name};
  const keylines::KnownKey file_in{"file_in:", keylines::KeyForm::column_one, keylines::KeyValue::name};
  const keylines::KnownKey header{"Input_Intensity", keylines::KeyForm::column_one, keylines::KeyValue::none};
  const struct {
    const keylines::KnownKey& key;
    std::string line;
    std::optional<std::string> value;  // nullopt: the line names no such key
  } cases[] = {
      {file, "\xE2\x9C\x93 file: cs118", "cs118"},
      {file, "file. sphere", "sphere"},
      {file, "| file: | sphere |", "sphere"},
      {file, "File sphere # the bead model", "sphere"},
      {file, "file sphere model", "sphere"},
      {file, "filel sphere", "sphere"},      // "l" beside the colon's key
      {file, "file \xC3\xB6 sphere", "sphere"},
      {file, "filez sphere", std::nullopt},  // a short name: any other letter makes another word
      {file_in, "file_inl sphere.dat", "sphere.dat"},
      {file_in, "File in, sphere.dat", "sphere.dat"},
      {file_in, "file_inxsphere.dat", std::nullopt},
      {header, "Input_Itensity", ""},
      {header, "nput_Intensity", ""},
      {header, "Input intensity", ""},
      {header, "**INPUT_INTENSITY**  # the scattering", ""},
      {header, "3. Input_Intensity", ""},
      {header, "Input_Intensityl", ""},
      {header, "Input_Intensity 2", std::nullopt},
      {header, "The Input_Intensity", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<keylines::KeyNaming> n = keylines::names_key(c.line, c.key);
    EXPECT_EQ(n.has_value(), c.value.has_value()) << c.line;
    if (n && c.value) {
      EXPECT_EQ(n->value, *c.value) << c.line;
    }
  }
}

TEST(NamedKeys, ARefusalWithoutAnAccountSaysWhatTheRunWouldDoAndHowToWriteIt) {
  // A line that fits no account of a mistyped key is named with the key,
  // its value, what the run would do without it and the key line that gives
  // it; a header with what the run lacks.
  const keylines::KnownKey elec{"elec_dens:"};
  const keylines::KnownKey face{"face:", keylines::KeyForm::anywhere};
  const keylines::KnownKey header{"Input_Intensity", keylines::KeyForm::column_one, keylines::KeyValue::none};
  const struct {
    keylines::KeyAtStake stake;
    std::string line, refusal;
  } cases[] = {
      {{&elec, "would take its default 1 in the Geometries: section of line 4", ""},
       "\xE2\x9C\x93 elec_dens: 0.5",
       "c.dat line 6: '\xE2\x9C\x93 elec_dens: 0.5' names elec_dens: with the value 0.5, while elec_dens: would take "
       "its default 1 in the Geometries: section of line 4; write it as a key line: elec_dens: 0.5, from column 1"},
      {{&elec, "is missing from the Geometries: section of line 4, and the run cannot go on without it", ""},
       "  Note: elec dens 0.5 ",
       "c.dat line 6: 'Note: elec dens 0.5' names elec_dens: with the value 0.5, while elec_dens: is missing from "
       "the Geometries: section of line 4, and the run cannot go on without it; write it as a key line: elec_dens: "
       "0.5, from column 1"},
      {{&elec, "would take its default 1", ""},
       "\xEF\xBD\x85\xEF\xBD\x8C\xEF\xBD\x85\xEF\xBD\x83\xEF\xBC\xBF\xEF\xBD\x84\xEF\xBD\x85\xEF\xBD\x8E\xEF\xBD\x93"
       "\xEF\xBC\x9A\xEF\xBC\x90\xEF\xBC\x8E\xEF\xBC\x95",
       "c.dat line 6: '\xEF\xBD\x85\xEF\xBD\x8C\xEF\xBD\x85\xEF\xBD\x83\xEF\xBC\xBF\xEF\xBD\x84\xEF\xBD\x85\xEF\xBD\x8E"
       "\xEF\xBD\x93\xEF\xBC\x9A\xEF\xBC\x90\xEF\xBC\x8E\xEF\xBC\x95' names elec_dens: with the value 0.5, while "
       "elec_dens: would take its default 1; write it as a key line: elec_dens: 0.5, from column 1"},
      {{&face, "stands where the face lines are read", ""},
       "\xE2\x9C\x93 face:    2: /ACGT/",
       "c.dat line 6: '\xE2\x9C\x93 face:    2: /ACGT/' names face: with 2: /ACGT/, while face: stands where the "
       "face lines are read; write face: and its value alone as a key line"},
      {{&header, "c.dat has no Input_Intensity line, and this run reads that section", ""},
       "Input_Itensity",
       "c.dat line 6: 'Input_Itensity' names the header Input_Intensity, while c.dat has no Input_Intensity line, "
       "and this run reads that section; write it as Input_Intensity from column 1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keylines::refuse_named_key("c.dat", 6, c.line, std::span(&c.stake, 1)).value_or(""), c.refusal) << c.line;
  }
}

TEST(NamedKeys, ANameIsFoundThroughTheSlipsPeopleType) {
  // Each line is a key line with one slip of its name: a blank or a mark
  // struck inside it, a letter of another layout struck into it or glued to
  // it, a digit glued before it, a letter with an accent or a look-alike of
  // another script, letters added to a long name or one struck into it, a
  // note in brackets before the colon. Each ran with the key at its default.
  const keylines::KnownKey elec{"elec_dens:"}, file{"file:", kColumnOne, keylines::KeyValue::name};
  const keylines::KnownKey calcule{"calcule_int:"}, im_angle{"im_angle:"}, range{"range_save_data_degree:"};
  const keylines::KnownKey r_expand{"R_expand:"}, number{"number:"}, interactions{"n_interactions:"};
  const keylines::KnownKey background{"background:"}, steric{"min_dist_steric:"}, kind{"kind_Min:"};
  const keylines::KnownKey parameters{"parameters:", kColumnOne, keylines::KeyValue::none};
  const struct {
    const keylines::KnownKey& key;
    std::string line, value;
  } cases[] = {
      {elec, "elec_de.ns: 0.5", "0.5"},
      {elec, "ele c_dens: 0.5", "0.5"},
      {elec, "elec_de,ns: 0.5", "0.5"},
      {elec, "el;ec_dens: 0.5", "0.5"},
      {elec, "\xD0\x96" "elec_dens: 0.5", "0.5"},             // Cyrillic zhe glued before
      {elec, "\xE4\xB8\xAD" "elec_dens: 0.5", "0.5"},         // a Chinese character glued before
      {elec, "elec_dens\xD0\x96: 0.5", "0.5"},                // and after
      {elec, "\xE0\xA7\xA7" "elec_dens: 0.5", "0.5"},         // a Bengali digit glued before
      {elec, "elec_d\xC3\xA9ns: 0.5", "0.5"},
      {elec, "\xD0\xB5le\xD1\x81_dens: 0.5", "0.5"},          // two Cyrillic look-alikes
      {elec, "elec_density 0.5", "0.5"},
      {elec, "elect_dens 0.5", "0.5"},
      {elec, "elec_dens (core): 0.5", "0.5"},
      {elec, "elec_dens [e/A3]: 0.5", "0.5"},
      {elec, "elec_dens<core> 0.5", "0.5"},
      {file, "fi\xE8\x9F\xB0" "e: cs118", "cs118"},          // a Chinese character struck inside
      {file, "fil\xD7\x95" "e: cs118", "cs118"},              // a Hebrew letter struck inside
      {file, "1file: cs118", "cs118"},
      {file, "fi.le: cs118", "cs118"},
      {file, "f ile: cs118", "cs118"},
      {file, "fil\xC3\xA9: cs118", "cs118"},
      {file, "f\xC3\xAFle: cs118", "cs118"},
      {file, "f\xC4\xB1le: cs118", "cs118"},                  // the dotless i of a Turkish layout
      {file, "fil\xD0\xB5: cs118", "cs118"},                  // Cyrillic ie
      {file, "f\xD1\x96l\xD0\xB5: cs118", "cs118"},           // Cyrillic i and ie
      {file, "fi\xD3\x80" "e: cs118", "cs118"},               // the Cyrillic palochka for the l
      {calcule, "calcule_i nt: 1", "1"},
      {im_angle, "im_ang le: 0 90 5", "0 90 5"},
      {im_angle, "im_angle (deg): 0 90 5", "0 90 5"},
      {range, "range_save_data_deg/ree: 90 90", "90 90"},
      {r_expand, "R_ex\xE6\xB6\x85pand: 30.0", "30.0"},
      {number, "numb er: 1", "1"},
      {interactions, "n_interac.tions: 50", "50"},
      {background, "background (cm-1): 0.01 0", "0.01 0"},
      {steric, "min_dist_steric [Angstrom]: 2.0", "2.0"},
      {kind, "kind_Min (no fit): 1", "1"},
      {parameters, "paramet ers:", ""},
  };
  for (const auto& c : cases) {
    const std::optional<keylines::KeyNaming> n = keylines::names_key(c.line, c.key);
    ASSERT_TRUE(n.has_value()) << c.line;
    EXPECT_EQ(n->value, c.value) << c.line;
    EXPECT_FALSE(n->on_next_line) << c.line;
  }
}

TEST(NamedKeys, ANameWithASlipIsAKeyLinesOnlyWhereItsValueEndsTheLine) {
  // A name met with a slip names its key only as a key line would stand:
  // its value, then nothing but marks or a comment. Notes a careful user
  // writes go on with words, and a long name's last word is not lengthened
  // across a blank ("file index" is no file_in:).
  const keylines::KnownKey number{"number:"}, elec{"elec_dens:"}, file_in{"file_in:", kColumnOne, keylines::KeyValue::name};
  const keylines::KnownKey geometries{"Geometries:", kColumnOne, keylines::KeyValue::none};
  const struct {
    const keylines::KnownKey& key;
    std::string line;
  } free_lines[] = {
      {number, "numbering 3 of the shapes"},
      {number, "Numbered 3 times, then fitted"},
      {elec, "elect_dens 0.5 in the old runs"},
      {elec, "elec dns 0.5 was the shell"},
      {file_in, "file index 3"},
      {file_in, "file_inputs.dat"},
      {geometries, "Geometry of the cage"},
      {geometries, "Geometries of the cage"},
  };
  for (const auto& c : free_lines) EXPECT_FALSE(keylines::names_key(c.line, c.key).has_value()) << c.line;
  // A comment opened as a comment line opens one ends the line too.
  for (const std::string line : {"elect_dens 0.5  # in the old runs", "elect_dens 0.5 // in the old runs",
                                 "elect_dens 0.5 ; in the old runs", "elect_dens 0.5 -- in the old runs",
                                 "elect_dens 0.5 % in the old runs"})
    EXPECT_TRUE(keylines::names_key(line, elec).has_value()) << line;
  EXPECT_TRUE(keylines::names_key("Numbered 3", number).has_value());
}

TEST(NamedKeys, AValueWrappedOntoTheNextLineIsTheKeys) {
  // Where nothing but marks follows a name that opens its line, the
  // wrapped line may open with its value, whatever follows it: numbers, or
  // a word for a name.
  const keylines::KnownKey elec{"elec_dens:"}, r_expand{"R_expand:"}, background{"background:"};
  const keylines::KnownKey file{"file:", kColumnOne, keylines::KeyValue::name};
  const struct {
    const keylines::KnownKey& key;
    std::string line, next;
    std::optional<std::string> value;  // nullopt: the lines name no such key
  } cases[] = {
      {elec, "elec_dens", "0.5", "0.5"},
      {elec, "elec_dens:", "0.5", "0.5"},
      {elec, "elec_dens", ": 0.5", "0.5"},  // a CR typed before the colon parts the lines
      {elec, "- elec_dens:", "  0.5  # the core", "0.5"},
      {r_expand, "R_expand =", "30", "30"},
      {background, "background:", "0.01 0", "0.01 0"},
      {file, "file:", "cs118", "cs118"},
      // Words, a unit or a note after the value went down with it.
      {elec, "elec_dens:", "0.5 was the core", "0.5"},
      {elec, "elec_dens", "0.3 e/A3", "0.3"},
      {elec, "elec_dens:", "0.3e/A3", "0.3"},
      {file, "file:", "cs118 and cs119", "cs118"},
      // The next line is a comment or opens with a word; the name's line
      // goes on with words; the name does not open its line.
      {elec, "elec_dens:", "# 0.5", std::nullopt},
      {elec, "elec_dens:", "The core is 0.5", std::nullopt},
      {elec, "elec_dens: the core", "0.5", std::nullopt},
      {elec, "The core elec_dens", "0.5", std::nullopt},
      {elec, "elec_dens:", "", std::nullopt},
  };
  for (const auto& c : cases) {
    const std::optional<keylines::KeyNaming> n = keylines::names_key(c.line, c.key, 0, keylines::WrappedLine(c.next));
    ASSERT_EQ(n.has_value(), c.value.has_value()) << c.line << " / " << c.next;
    if (!n) continue;
    EXPECT_TRUE(n->on_next_line) << c.line;
    EXPECT_EQ(n->value, *c.value) << c.line;
    EXPECT_EQ(c.next.substr(n->value_start, n->value_end - n->value_start), *c.value) << c.next;
  }
}

TEST(NamedKeys, AValueIsReadWholeAsItsKeyTakesOne) {
  // A name inside a file's name, or a value glued to a name within a
  // sentence, is no naming: the value read whole is no number. Where the
  // name opens the line, a number mistyped without letters still names it.
  const keylines::KnownKey elec{"elec_dens:"}, background{"background:"}, fi{"fi:"}, r_expand{"R_expand:"};
  const struct {
    const keylines::KnownKey& key;
    std::string line;
  } free_lines[] = {
      {background, "data/run3/background_0.01.dat"},
      {background, "background_0.01.dat"},
      {elec, "see cs_elec_dens_0.7.dat"},
      {elec, "cs_elec_dens_0.5.dat"},
      {elec, "run-elec-dens-0.5"},
      {elec, "the elec_dens0.5 file"},
      {fi, "see fig3"},
  };
  for (const auto& c : free_lines) EXPECT_FALSE(keylines::names_key(c.line, c.key).has_value()) << c.line;
  const struct {
    const keylines::KnownKey& key;
    std::string line, value;
    bool reads;
  } named[] = {
      {elec, "elec_dens 0,5", "0,5", false},
      {r_expand, "- R_expand: 29-31", "29-31", false},
      {elec, "elec_dens 6.0D-1", "6.0D-1", true},
      {elec, "Changed: elec_dens 0.5, as measured", "0.5", true},
  };
  for (const auto& c : named) {
    const std::optional<keylines::KeyNaming> n = keylines::names_key(c.line, c.key);
    ASSERT_TRUE(n.has_value()) << c.line;
    EXPECT_EQ(n->value, c.value) << c.line;
    EXPECT_EQ(n->value_reads, c.reads) << c.line;
  }
}

TEST(NamedKeys, ARefusalQuotesWhatTheUserWroteAndProposesOnlyALineThatReads) {
  const keylines::KnownKey elec{"elec_dens:"}, file{"file:", kColumnOne, keylines::KeyValue::name};
  const keylines::KnownKey im_angle{"im_angle:"};
  const struct {
    keylines::KeyAtStake stake;
    std::string line, next, refusal;
  } cases[] = {
      {{&file, "would take its default outputfile", "outputfile"},
       "\xE2\x9C\x93 file: MyCage_A",
       "",
       "c.dat line 6: '\xE2\x9C\x93 file: MyCage_A' names file: with the value MyCage_A, while file: would take its "
       "default outputfile; write it as a key line: file: MyCage_A, from column 1"},
      {{&elec, "would take its default 1", "1"},
       "\xE2\x9C\x93 elec_dens: 0,5",
       "",
       "c.dat line 6: '\xE2\x9C\x93 elec_dens: 0,5' names elec_dens: with the value 0,5, while elec_dens: would take "
       "its default 1; 0,5 is not a number in a plain or exponent form (60, 60.0, 6e1, 6.0d1)"},
      {{&elec, "would take its default 1", "1"},
       "elec_dens:",
       "0.5",
       "c.dat line 6: 'elec_dens:' names elec_dens:, and line 7 holds its value 0.5 alone, while elec_dens: would "
       "take its default 1; write them as one key line: elec_dens: 0.5, from column 1"},
      {{&im_angle, "would take its default of one in-plane angle at 0 degrees", "0 0 0"},
       "The in-plane angle: im_angle 0 90 5",
       "",
       "c.dat line 6: 'The in-plane angle: im_angle 0 90 5' names im_angle: with the value 0 90 5, while im_angle: "
       "would take its default of one in-plane angle at 0 degrees; write it as a key line: im_angle: 0 90 5, from "
       "column 1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keylines::refuse_named_key("c.dat", 6, c.line, std::span(&c.stake, 1), 0, keylines::WrappedLine(c.next)).value_or(""), c.refusal)
        << c.line;
  }
  // A value that reads as the default, in any of its forms, loses nothing.
  const keylines::KeyAtStake angle{&im_angle, "would take its default", "0 0 0"};
  EXPECT_EQ(keylines::refuse_named_key("c.dat", 6, "The in-plane angle: im_angle 0", std::span(&angle, 1)), std::nullopt);
}

TEST(NamedKeys, AValueOnTheWrappedLineIsProposedJoinedOnlyWhereTheLineReads) {
  // A name written without its colon over a note: the proposal joined the
  // name's numbers and the note's into a line the reader would refuse.
  const keylines::KnownKey rotate{"rotate:", kColumnOne, keylines::KeyValue::numbers, 3, false, keylines::Unit::degrees};
  const keylines::KnownKey points{"points_profile:", kColumnOne, keylines::KeyValue::numbers, 1, true};
  const struct {
    const keylines::KnownKey* key;
    std::string line, next, refusal;
  } cases[] = {
      {&rotate, "rotate 0 0", "90 degrees",
       "c.dat line 6: 'rotate 0 0' names rotate: with 0 0, and line 7 opens with 90 ('90 degrees'), while rotate: "
       "would take its default; write them as one key line: rotate: 0 0 90, from column 1"},
      {&rotate, "rotate 0 0", "0 30 90 turns it",
       "c.dat line 6: 'rotate 0 0' names rotate: with 0 0, and line 7 opens with 0 30 90 ('0 30 90 turns it'), "
       "while rotate: would take its default; write them as one key line"},
      {&points, "points_profile", "2026-12-03 first run",
       "c.dat line 6: 'points_profile' names points_profile:, and line 7 opens with its value 2026-12-03 "
       "('2026-12-03 first run'), while points_profile: would take its default; write them as one key line"},
  };
  for (const auto& c : cases) {
    const keylines::KeyAtStake stake{c.key, "would take its default", ""};
    EXPECT_EQ(keylines::refuse_named_key("c.dat", 6, c.line, std::span(&stake, 1), 0, keylines::WrappedLine(c.next))
                  .value_or(""),
              c.refusal)
        << c.line << " over " << c.next;
  }
}

TEST(NamedKeys, TheKeysDefaultAndTheWordsAfterAKeyLine) {
  // A line that names a key with the very value it takes without one loses
  // nothing; the words after a key line's own key and value may name
  // another, up to a comment.
  const keylines::KnownKey elec{"elec_dens:"};
  const std::vector<keylines::KeyAtStake> at_stake = {{&elec, "would take its default 1", "1"}};
  EXPECT_EQ(keylines::refuse_named_key("c.dat", 6, "- elec_dens: 1.0", at_stake), std::nullopt);
  EXPECT_NE(keylines::refuse_named_key("c.dat", 6, "- elec_dens: 0.5", at_stake), std::nullopt);
  // A later naming on the line with another value still counts.
  EXPECT_NE(keylines::refuse_named_key("c.dat", 6, "elec_dens 1 gave a poor fit, elec_dens 0.5 fits", at_stake),
            std::nullopt);
  const std::string line = "number: 118 elec_dens: 0.5";
  EXPECT_EQ(keylines::refuse_named_key("c.dat", 5, line, at_stake, 11).value_or(""),
            "c.dat line 5: 'number: 118 elec_dens: 0.5' names elec_dens: with the value 0.5, while elec_dens: would "
            "take its default 1; write it as a key line: elec_dens: 0.5, from column 1");
  EXPECT_EQ(keylines::refuse_named_key("c.dat", 5, "number: 118  # elec_dens 0.5 was tried", at_stake, 11), std::nullopt);
  // The key line's own key is no name after it.
  EXPECT_EQ(keylines::refuse_named_key("c.dat", 5, "elec_dens: 0.5", at_stake, 14), std::nullopt);
}

TEST(NamedKeys, ANameWrittenWholeThatOpensTheLineNamesItsKeyWhateverFollowsItsValue) {
  // Each line ran with its key at its default: a unit glued to the number
  // or after it, a spreadsheet's or a table's row, markup around the line,
  // a range in words, words after a file's name. Where the name opens the
  // line written whole (behind marks, markup or a counter, in any letter
  // case, with its colon, without it or with a mark for it) and its value
  // follows, the line names the key. The value is what the key would take
  // from the line's start; the rest runs to the line's end or a comment.
  const keylines::KnownKey steric{"min_dist_steric:"}, elec{"elec_dens:"}, background{"background:"}, fi{"fi:"};
  const keylines::KnownKey kind{"kind_Min:"}, tip_poly{"tip_poly:"}, im_angle{"im_angle:"}, calcule{"calcule_int:"};
  const keylines::KnownKey r_expand{"R_expand:"}, q_max{"q_max:"}, rotate{"rotate:"};
  const keylines::KnownKey file{"file:", kColumnOne, keylines::KeyValue::name};
  const keylines::KnownKey file_in{"file_in:", kColumnOne, keylines::KeyValue::name};
  const struct {
    const keylines::KnownKey& key;
    std::string line, value, rest;
    bool more;  // words, a unit or a cell follow the value
  } cases[] = {
      {steric, "min_dist_steric 2.0\xC3\x85", "2.0", "2.0\xC3\x85", true},
      {elec, "elec_dens 0.5e/A3", "0.5", "0.5e/A3", true},
      {background, "background 0.01cm-1", "0.01", "0.01cm-1", true},
      {fi, "fi\t1e/A3", "1", "1e/A3", true},
      {elec, "eLeC_dEnS=0.5cm-1", "0.5", "0.5cm-1", true},
      {kind, "kind_Min 1st", "1", "1st", true},
      {elec, "elec_dens,0.5,e/A3", "0.5", "0.5,e/A3", true},
      {elec, "elec_dens;0,5;e/A3", "0", "0,5;e/A3", true},
      {tip_poly, "tip_poly,2,Gaussian", "2", "2,Gaussian", true},
      {fi, "fi,1,Angstrom", "1", "1,Angstrom", true},
      {im_angle, "im_angle;0;90;5;nm", "0", "0;90;5;nm", true},
      {im_angle, "im_angle | 0 | 90 | 5 | a.u.", "0", "0 | 90 | 5 | a.u.", true},
      {kind, "kind_Min,1,no fit", "1", "1,no fit", true},
      {r_expand, "R_expand,30,A", "30", "30,A", true},
      {q_max, "q_max,0.5,1/A", "0.5", "0.5,1/A", true},
      {im_angle, "im_angle 0 to 90 step 5", "0", "0 to 90 step 5", true},
      {im_angle, "im_angle 0 - 90 - 5", "0", "0 - 90 - 5", true},
      {im_angle, "im_angle = 0 - 90 in steps of 5", "0", "0 - 90 in steps of 5", true},
      {rotate, "rotate 0 0 90deg", "0 0", "0 0 90deg", true},
      {r_expand, "R_expand 30\xC3\x85 was the first try", "30", "30\xC3\x85 was the first try", true},
      {r_expand, "R_expand 30  # the core", "30", "30", false},
      // One word may stand between the name and its number: a setting, or a
      // range, written as words. Two make a sentence (below).
      {im_angle, "im_angle from 0 to 90 step 5", "0", "0 to 90 step 5", true},
      {elec, "elec_dens is 0.5 in the core", "0.5", "0.5 in the core", true},
      {r_expand, "R_expand\xE3\x80\x81\xE5\x8D\x8A\xE5\xBE\x84 30", "30", "30", false},
      {background, "background (cm-1): 0.01 0", "0.01 0", "0.01 0", false},
      // Markup around the line closes it; it adds nothing to the value.
      {elec, "<p>elec_dens: 0.5</p>", "0.5", "0.5", false},
      {elec, "<code>elec_dens: 0.5</code>", "0.5", "0.5", false},
      {calcule, "<li>calcule_int 1</li>", "1", "1", false},
      {r_expand, "<b>R_expand 30.0</b>", "30.0", "30.0", false},
      {r_expand, "| R_expand | 30 |", "30", "30", false},
      // A key of a name: its first word, and words after it.
      {file, "file cs118 (core-shell)", "cs118", "cs118 (core-shell)", true},
      {file, "file cs118, core-shell", "cs118", "cs118, core-shell", true},
      {file, "file = cs118 the core-shell body", "cs118", "cs118 the core-shell body", true},
      {file, "file=cs118 nm", "cs118", "cs118 nm", true},
      {file, "File | cs118 | a.u.", "cs118", "cs118 | a.u.", true},
      {file, "file\tcs118\tAngstrom", "cs118", "cs118\tAngstrom", true},
      {file, "File sphere.dat was measured", "sphere.dat", "sphere.dat was measured", true},
      {file, "file index 3", "index", "index 3", true},
      {file_in, "file_in sphere.dat (bead model)", "sphere.dat", "sphere.dat (bead model)", true},
      {file_in, "file_in, the beads", "the", "the beads", true},
  };
  for (const auto& c : cases) {
    const std::optional<keylines::KeyNaming> n = keylines::names_key(c.line, c.key);
    ASSERT_TRUE(n.has_value()) << c.line;
    EXPECT_EQ(n->value, c.value) << c.line;
    EXPECT_EQ(n->rest, c.rest) << c.line;
    EXPECT_EQ(n->more_than_value, c.more) << c.line;
  }
  // The name must stand whole and go on with its value: a longer name
  // glued to it by "_" is another key, a word between name and number makes
  // a sentence, and a name with a slip, or one within the line, keeps the
  // stricter rule (its value ends the line; a number parted from the name).
  const struct {
    const keylines::KnownKey& key;
    std::string line;
  } free_lines[] = {
      {file, "file_in sphere.dat (bead model)"},
      {keylines::KnownKey{"number:"}, "number_shapes 3 (three sizes)"},
      {elec, "elec_dens of the core 0.5"},
      {keylines::KnownKey{"number:"}, "number of beads 4169"},
      {keylines::KnownKey{"scale_factor:"}, "scale_factor. It is 1 for absolute units"},
      {fi, "Fig. 3 shows the fit"},
      {elec, "elect_dens 0.5e/A3"},
      {elec, "The core: elec_dens 0.5e/A3"},
      {background, "background 0.01.dat"},  // a file's name, no number glued to a unit
      {background, "background 1.dat"},
      {r_expand, "Set R_expand 30\xC3\x85 for the core"},
  };
  for (const auto& c : free_lines) EXPECT_FALSE(keylines::names_key(c.line, c.key).has_value()) << c.line;
}

TEST(NamedKeys, ALineReadsAsTheDefaultOnlyWhereAllAfterTheNameDoes) {
  // Where a name written whole opens the line, only everything after it, up
  // to the line's end or a comment, decides whether the line gives the very
  // value the key takes without it. Within a line, a note's words after the
  // value are its own ("The occupation 0.95 is the default").
  const keylines::KnownKey im_angle{"im_angle:"}, rotate{"rotate:"}, processors{"num_processors:"};
  const keylines::KnownKey file{"file:", kColumnOne, keylines::KeyValue::name};
  const struct {
    keylines::KeyAtStake stake;
    std::string line;
    bool refused;
  } cases[] = {
      {{&im_angle, "would take its default", "0 0 0"}, "im_angle 0 to 90 step 5", true},
      {{&im_angle, "would take its default", "0 0 0"}, "im_angle 0 ... 90, step 5", true},
      {{&im_angle, "would take its default", "0 0 0"}, "im_angle = 0 - 90 in steps of 5", true},
      {{&im_angle, "would take its default", "0 0 0"}, "im_angle 0", false},
      {{&im_angle, "would take its default", "0 0 0"}, "im_angle: 0  # one angle", false},
      {{&im_angle, "would take its default", "0 0 0"}, "The in-plane angle: im_angle 0", false},
      {{&rotate, "would take its default", "0 0 0"}, "rotate 0 0 90deg", true},
      {{&rotate, "would take its default", "0 0 0"}, "rotate: 0, 0, 0", false},
      {{&processors, "would take its default", "0"}, "num_processors 0", false},
      {{&file, "would take its default outputfile", "outputfile"}, "file outputfile", false},
      {{&file, "would take its default outputfile", "outputfile"}, "file outputfile (the old run)", true},
      {{&processors, "would take its default", "0"}, "Threads: num_processors 0 uses every core", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keylines::refuse_named_key("c.dat", 6, c.line, std::span(&c.stake, 1)).has_value(), c.refused) << c.line;
  }
}

TEST(NamedKeys, ARefusalOfAValueWithMoreAfterItQuotesAllOfIt) {
  // Where words follow the value, the refusal quotes them with it and
  // proposes no line: which of them the user meant is not the run's guess.
  const keylines::KnownKey elec{"elec_dens:"}, im_angle{"im_angle:"};
  const keylines::KnownKey file{"file:", kColumnOne, keylines::KeyValue::name};
  const struct {
    keylines::KeyAtStake stake;
    std::string line, refusal;
  } cases[] = {
      {{&im_angle, "would take its default of one in-plane angle at 0 degrees", "0 0 0"},
       "\xE2\x9C\x93 im_angle: 0 to 90 step 5",
       "c.dat line 6: '\xE2\x9C\x93 im_angle: 0 to 90 step 5' names im_angle: with 0 to 90 step 5, while im_angle: "
       "would take its default of one in-plane angle at 0 degrees; write im_angle: and its value alone as a key "
       "line, from column 1"},
      {{&file, "would take its default outputfile", "outputfile"},
       "\xE2\x9C\x93 file: cs118 (core-shell)",
       "c.dat line 6: '\xE2\x9C\x93 file: cs118 (core-shell)' names file: with cs118 (core-shell), while file: would "
       "take its default outputfile; write file: and its value alone as a key line, from column 1"},
      // Markup around a line is no part of its value.
      {{&elec, "would take its default 1 in the Geometries: section of line 4", "1"},
       "<p>elec_dens: 0.5</p>",
       "c.dat line 6: '<p>elec_dens: 0.5</p>' names elec_dens: with the value 0.5, while elec_dens: would take its "
       "default 1 in the Geometries: section of line 4; write it as a key line: elec_dens: 0.5, from column 1"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(keylines::refuse_named_key("c.dat", 6, c.line, std::span(&c.stake, 1)).value_or(""), c.refusal) << c.line;
  }
}

}  // namespace
