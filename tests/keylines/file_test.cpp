// A file's lines judged whole: the wrapped line of a key line is the first
// after it that holds a letter or a digit and is no comment line, whatever
// lines of blanks, of marks or of characters that show as nothing stand
// between; a key line short of its value, a key line that ends on its last
// number, and a key's name written without its colon, are judged with it
// alike.
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "keylines/file.hpp"
#include "keylines/keyline.hpp"

namespace {

const keylines::KnownKey kRotate{"rotate:", keylines::KeyForm::column_one, keylines::KeyValue::numbers, 3};
const keylines::KnownKey kElecDens{"elec_dens:"};

// The lines of "f.dat": `lines`, line 1 a key line of `key` whose value
// starts after its colon where `key` is given (a line that is no key line
// otherwise).
keylines::KeyLineFile file_of(const std::vector<std::string>& lines, const keylines::KnownKey* key) {
  std::vector<keylines::FileLine> judged(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) judged[i].text = lines[i];
  if (key != nullptr) {
    judged[0].key = key;
    judged[0].key_end = key->key.size();
    judged[0].words_taken = key->numbers;
  }
  return keylines::KeyLineFile("f.dat", std::move(judged));
}

struct GapLine {
  const char* what;
  std::string text;
};

// Lines of no letter or digit: a rule of marks, what shows as nothing, the
// dashes of a file saved as Windows-1252, and a comment behind a no-break
// space.
const GapLine kGapLines[] = {
    {"blank", ""},
    {"asterisks", "***"},
    {"asterisks apart", "* * *"},
    {"equals signs", "==="},
    {"underscores", "___"},
    {"tildes", "~~~"},
    {"dots", "..."},
    {"quotes", "\"\"\""},
    {"plus signs", "+++"},
    {"an empty markup comment", "<!-- -->"},
    {"em dashes", "\xE2\x80\x94\xE2\x80\x94\xE2\x80\x94"},
    {"box-drawing double lines", "\xE2\x95\x90\xE2\x95\x90\xE2\x95\x90"},
    {"an ellipsis", "\xE2\x80\xA6"},
    {"a no-break space", "\xC2\xA0"},
    {"a narrow no-break space", "\xE2\x80\xAF"},
    {"an ideographic space", "\xE3\x80\x80"},
    {"a zero-width space", "\xE2\x80\x8B"},
    {"a word joiner", "\xE2\x81\xA0"},
    {"a byte-order mark inside the file", "\xEF\xBB\xBF"},
    {"tabs and a no-break space", "\t\t\xC2\xA0"},
    {"em dashes and a no-break space of Windows-1252", "\x97\x97\xA0"},
    {"a comment behind a no-break space", "\xC2\xA0# was 45"},
};

TEST(KeyLineFile, AValueWrappedPastLinesOfNoLetterOrDigitIsRefusedNamingBothLines) {
  // Each ran with the key line as it stood: the line of marks or of
  // invisible characters was taken for the wrapped line, and the value
  // below it was passed over as text.
  for (const GapLine& gap : kGapLines) {
    EXPECT_EQ(file_of({"rotate: 0 0", gap.text, "", "90"}, &kRotate).wraps_a_value(0).value_or(""),
              "f.dat line 1: rotate: 0 0 gives 2 of the 3 numbers rotate: takes, and line 4 holds 90 alone, which "
              "the run would pass over; write them as one key line: rotate: 0 0 90")
        << gap.what;
    const keylines::KeyAtStake stake{&kElecDens, "would take its default 1", "1"};
    EXPECT_EQ(file_of({"elec_dens", gap.text, "0.5"}, nullptr).names_a_key(0, std::span(&stake, 1)).value_or(""),
              "f.dat line 1: 'elec_dens' names elec_dens:, and line 3 holds its value 0.5 alone, while elec_dens: "
              "would take its default 1; write them as one key line: elec_dens: 0.5, from column 1")
        << gap.what;
  }
}

TEST(KeyLineFile, ALineWithALetterOrADigitIsTheWrappedLineAndEndsTheSearch) {
  // A line that holds a letter or a digit of any script is the wrapped
  // line: where it opens with no value, the key line stands as written,
  // and the value further down is free text.
  const GapLine notes[] = {
      {"a word", "the turn"},
      {"a letter among marks", "*** a ***"},
      {"a Greek letter", "\xCE\xB1"},
      {"a Cyrillic letter among dashes", "\xE2\x80\x94 \xD0\x96 \xE2\x80\x94"},
      {"a markup comment with words", "<!-- was 45 -->"},
  };
  for (const GapLine& note : notes)
    EXPECT_EQ(file_of({"rotate: 0 0", "***", note.text, "90"}, &kRotate).wraps_a_value(0), std::nullopt)
        << note.what;
  // A digit of another script is a digit: the line is the wrapped line,
  // and it opens with a value (the Arabic-Indic 9 and 0, "90").
  EXPECT_EQ(file_of({"rotate: 0 0", "***", "\xD9\xA9\xD9\xA0"}, &kRotate).wraps_a_value(0).value_or(""),
            "f.dat line 1: rotate: 0 0 gives 2 of the 3 numbers rotate: takes, and line 3 holds 90 alone, which the "
            "run would pass over; write them as one key line: rotate: 0 0 90");
  // A key line ends the search too.
  std::vector<keylines::FileLine> lines(3);
  lines[0] = {"rotate: 0 0", &kRotate, 7, 3};
  lines[1] = {"***", nullptr, 0, 1};
  lines[2] = {"elec_dens: 0.5", &kElecDens, 10, 1};
  EXPECT_EQ(keylines::KeyLineFile("f.dat", std::move(lines)).wraps_a_value(0), std::nullopt);
  // So does the file's end after a gap.
  EXPECT_EQ(file_of({"rotate: 0 0", "***", "\xC2\xA0"}, &kRotate).wraps_a_value(0), std::nullopt);
}

TEST(KeyLineFile, ALineOfNumbersOrAUnitUnderAKeyLineThatEndsOnItsNumbersIsRefusedNamingBothLines) {
  // Each ran with the value as its key line gives it, the line below passed
  // over as free text: 1 point for 100, 3 angstrom for 3 nm.
  const keylines::KnownKey points{"points_profile:", keylines::KeyForm::column_one, keylines::KeyValue::numbers, 1,
                                  true};
  const keylines::KnownKey radius{"R_expand:", keylines::KeyForm::column_one, keylines::KeyValue::numbers, 1, false,
                                  keylines::Unit::size};
  const keylines::KnownKey file{"file:", keylines::KeyForm::column_one, keylines::KeyValue::name};
  const std::string over =
      " and which the run would pass over; write the value on one line, or the line behind a comment mark (# or !)";
  const struct {
    const char* what;
    const keylines::KnownKey* key;
    std::vector<std::string> lines;
    std::string refusal;  // "" where the key line stands as written
  } cases[] = {
      {"a line of numbers", &points, {"points_profile: 1", "00"},
       "f.dat line 1: points_profile: 1 gives its value, and line 2 holds 00 alone, which may continue it "
       "(points_profile: 100, or points_profile: 1 00)" + over},
      {"a unit past a blank line and a line of marks", &radius, {"R_expand: 3", "", "***", "nm"},
       "f.dat line 1: R_expand: 3 gives its value, and line 4 holds nm alone, which may continue it (R_expand: 3 nm)" +
           over},
      {"a number and a unit past a no-break space", &kRotate, {"rotate: 0 0 30", "\xC2\xA0", "5 deg  # the step"},
       "f.dat line 1: rotate: 0 0 30 gives its value, and line 3 holds 5 deg alone, which may continue it (rotate: 0 "
       "0 305 deg, or rotate: 0 0 30 5 deg)" + over},
      {"after a closing comma", &points, {"points_profile: 1,", "00"},
       "f.dat line 1: points_profile: 1, gives its value, and line 2 holds 00 alone, which may continue it "
       "(points_profile: 1, 00)" + over},
      // A unit, a note or a comment after the numbers ends the value.
      {"after a unit", &radius, {"R_expand: 3 \xC3\x85", "nm"}, ""},
      {"after a unit glued to the number", &radius, {"R_expand: 3nm", "0"}, ""},
      {"after a comment", &points, {"points_profile: 100 # q", "00"}, ""},
      {"after a note", &points, {"points_profile: 100 points", "00"}, ""},
      // A key of a name, and a line of words before the numbers.
      {"after a name", &file, {"file: sphere", "00"}, ""},
      {"past a line of words", &points, {"points_profile: 1", "the profile", "00"}, ""},
  };
  for (const auto& c : cases) {
    std::vector<keylines::FileLine> lines(c.lines.size());
    for (size_t i = 0; i < lines.size(); ++i) lines[i].text = c.lines[i];
    lines[0].key = c.key;
    lines[0].key_end = c.key->key.size();
    lines[0].words_taken = c.key->numbers;
    EXPECT_EQ(keylines::KeyLineFile("f.dat", std::move(lines)).wraps_a_value(0).value_or(""), c.refusal) << c.what;
  }
}

TEST(KeyLineFile, ABlockRowOrAFaceLineIsNeverTakenForAContinuedValue) {
  // The rows of a block of "parm_modelage.in" are lines of numbers by
  // design: its header line comes between them and the setting above.
  const keylines::KnownKey rows{"n_parameters:", keylines::KeyForm::column_one, keylines::KeyValue::numbers, 1, true};
  const keylines::KnownKey block{"parameters:", keylines::KeyForm::column_one, keylines::KeyValue::none};
  std::vector<keylines::FileLine> parameters(5);
  parameters[0] = {"n_parameters:   2", &rows, 13, 1};
  parameters[1] = {"", nullptr, 0, 1};
  parameters[2] = {"parameters:  # columns 1 to 3 in degrees", &block, 11, 1};
  parameters[3] = {"  1       1.2000000E+001  0.0000000E+000  0.0000000E+000  1.5000000E+000", nullptr, 0, 1};
  parameters[4] = {"  2      -8.0000000E+000  3.0000000E+000  0.0000000E+000 -5.0000000E-001", nullptr, 0, 1};
  const keylines::KeyLineFile file("parm_modelage.in", std::move(parameters));
  for (size_t i = 0; i < file.size(); ++i) EXPECT_EQ(file.wraps_a_value(i), std::nullopt) << "line " << i + 1;
  // A face line takes every word of its line.
  const keylines::KnownKey face{"face:", keylines::KeyForm::column_one, keylines::KeyValue::numbers};
  std::vector<keylines::FileLine> design(2);
  design[0] = {"face:    1", &face, 5, keylines::FileLine::kEveryWord};
  design[1] = {"2", nullptr, 0, 1};
  EXPECT_EQ(keylines::KeyLineFile("f.dat", std::move(design)).wraps_a_value(0), std::nullopt);
}

}  // namespace
