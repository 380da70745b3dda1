// A file's lines judged whole: the wrapped line of a key line is the first
// after it that holds a letter or a digit and is no comment line, whatever
// lines of blanks, of marks or of characters that show as nothing stand
// between; a key line short of its value, and a key's name written without
// its colon, are judged with it alike.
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

}  // namespace
