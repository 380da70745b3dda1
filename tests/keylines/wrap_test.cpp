// A value wrapped off its key line: a key line short of its value, followed
// by a wrapped line that opens with a value of its key, whatever follows it,
// is refused naming both lines, and so is a key line that ends on the last
// of its numbers, followed by a line of nothing but numbers and a unit that
// may carry them on; any other line leaves the key line as it stands.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "keylines/keyline.hpp"
#include "keylines/wrap.hpp"

namespace {

// A key of three angles in degrees.
const keylines::KnownKey kAngles{"b:", keylines::KeyForm::column_one, keylines::KeyValue::numbers, 1, false,
                                 keylines::Unit::degrees};
const keylines::KnownKey kName{"c:", keylines::KeyForm::column_one, keylines::KeyValue::name};

// Line 4 of f.dat, a key line of `key` that gives `given` (`numbers` of
// the key's three numbers; none where `given` is "").
keylines::OpenKeyLine shortline(const keylines::KnownKey& key, const std::string& given = "", size_t numbers = 0) {
  keylines::OpenKeyLine line;
  line.key = &key;
  line.number = 4;
  line.given = given;
  line.numbers_given = numbers;
  line.numbers_taken = key.value == keylines::KeyValue::numbers ? 3 : 1;
  return line;
}

TEST(WrappedValue, AValueAloneOnTheNextLineIsRefusedNamingBothLines) {
  const std::string passed = " alone, which the run would pass over; write them as one key line: ";
  const struct {
    const char* what;
    keylines::OpenKeyLine line;
    std::string next;
    std::string refusal;  // "" where the key line stands as written
  } cases[] = {
      {"numbers under a line of none", shortline(kAngles), "0 90 5",
       "f.dat line 4: b: gives no value, and line 5 holds 0 90 5" + passed + "b: 0 90 5"},
      {"the rest of the numbers", shortline(kAngles, "0", 1), "90 5",
       "f.dat line 4: b: 0 gives 1 of the 3 numbers b: takes, and line 5 holds 90 5" + passed + "b: 0 90 5"},
      {"numbers and a comment", shortline(kAngles, "0 90", 2), "  5   # the step",
       "f.dat line 4: b: 0 90 gives 2 of the 3 numbers b: takes, and line 5 holds 5" + passed + "b: 0 90 5"},
      {"a name under a line of none", shortline(kName), "out.dat",
       "f.dat line 4: c: gives no value, and line 5 holds out.dat" + passed + "c: out.dat"},
      // The value went down with its unit or words.
      {"numbers and a word", shortline(kAngles, "0", 1), "90 5 degrees",
       "f.dat line 4: b: 0 gives 1 of the 3 numbers b: takes, and line 5 opens with 90 5 ('90 5 degrees'), which the "
       "run would pass over; write them as one key line: b: 0 90 5"},
      // Words after a name may be the name's own: no line is proposed.
      {"two words for a name", shortline(kName), "my body",
       "f.dat line 4: c: gives no value, and line 5 opens with my ('my body'), which the run would pass over; write "
       "them as one key line"},
      // Text, a comment line, or no line (a key line follows, or none).
      {"a sentence", shortline(kAngles, "0", 1), "Rotate 90 degrees about z", ""},
      {"a comment line", shortline(kAngles), "# 0 90 5", ""},
      {"no line to wrap onto", shortline(kAngles, "0", 1), "", ""},
      {"a word for a key of numbers", shortline(kAngles), "none", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(keylines::refuse_wrapped_value("f.dat", c.line, keylines::WrappedLine(c.next)).value_or(""), c.refusal)
        << c.what;
}

TEST(WrappedValue, TheWrappedLineIsNamedByItsNumberAndAValueBrokenAcrossTheLinesIsNotProposed) {
  // Past blank and comment lines the reader gives the wrapped line with its
  // number, which the refusal names.
  EXPECT_EQ(keylines::refuse_wrapped_value("f.dat", shortline(kAngles), keylines::WrappedLine("0 90 5", 7)).value_or(""),
            "f.dat line 4: b: gives no value, and line 7 holds 0 90 5 alone, which the run would pass over; write "
            "them as one key line: b: 0 90 5");
  // "0.01 1e" over "-6": the number 1e-6 broken by the line's end. Joining
  // "0.01" and "-6" would make another number, so no line is proposed.
  keylines::OpenKeyLine broken = shortline(kAngles, "0.01 1e", 1);
  broken.more_words = true;
  EXPECT_EQ(keylines::refuse_wrapped_value("f.dat", broken, keylines::WrappedLine("-6")).value_or(""),
            "f.dat line 4: b: 0.01 1e gives 1 of the 3 numbers b: takes, and line 5 holds -6 alone, which the run "
            "would pass over; write them as one key line");
}

TEST(WrappedValue, AJoinedLineIsProposedOnlyWhereItReadsAsTheKeyTakesIt) {
  // A note under a key line stopped the run with a proposal the reader
  // would refuse or read otherwise: "points_profile: 2026-12-03" for a
  // date, "rotate: 0 0 0 30 90" for five numbers. Such a stop names both
  // lines and proposes no line.
  const keylines::KnownKey rotate{"rotate:", keylines::KeyForm::column_one, keylines::KeyValue::numbers, 3};
  const keylines::KnownKey points{"points_profile:", keylines::KeyForm::column_one, keylines::KeyValue::numbers, 1,
                                  true};
  const keylines::KnownKey elec{"elec_dens:", keylines::KeyForm::column_one, keylines::KeyValue::numbers, 1, false,
                               keylines::Unit::electron_density};
  const auto short_of = [](const keylines::KnownKey& key, const std::string& given, size_t numbers) {
    keylines::OpenKeyLine line;
    line.key = &key;
    line.number = 4;
    line.given = given;
    line.numbers_given = numbers;
    line.numbers_taken = key.numbers;
    return line;
  };
  const std::string over = ", which the run would pass over; write them as one key line";
  const struct {
    const char* what;
    keylines::OpenKeyLine line;
    std::string next;
    std::string refusal;
  } cases[] = {
      // Read as the key takes them: the proposal stands.
      {"the last of three numbers", short_of(rotate, "0 0", 2), "90",
       "f.dat line 4: rotate: 0 0 gives 2 of the 3 numbers rotate: takes, and line 5 holds 90 alone" + over +
           ": rotate: 0 0 90"},
      {"a whole number", short_of(points, "", 0), "100",
       "f.dat line 4: points_profile: gives no value, and line 5 holds 100 alone" + over + ": points_profile: 100"},
      {"a number and its unit", short_of(elec, "", 0), "0.5 e/A3",
       "f.dat line 4: elec_dens: gives no value, and line 5 opens with 0.5 ('0.5 e/A3')" + over +
           ": elec_dens: 0.5"},
      {"a number and a comment", short_of(elec, "", 0), "0.5  # was 1",
       "f.dat line 4: elec_dens: gives no value, and line 5 holds 0.5 alone" + over + ": elec_dens: 0.5"},
      // Not so: no line is proposed.
      {"five numbers for three", short_of(rotate, "0 0", 2), "0 30 90 turns it",
       "f.dat line 4: rotate: 0 0 gives 2 of the 3 numbers rotate: takes, and line 5 opens with 0 30 90 ('0 30 90 "
       "turns it')" + over},
      {"a date", short_of(points, "", 0), "2026-12-03 first run",
       "f.dat line 4: points_profile: gives no value, and line 5 opens with 2026-12-03 ('2026-12-03 first run')" +
           over},
      {"an ordinal", short_of(points, "", 0), "1st run",
       "f.dat line 4: points_profile: gives no value, and line 5 opens with 1 ('1st run')" + over},
      {"no whole number", short_of(points, "", 0), "100.5",
       "f.dat line 4: points_profile: gives no value, and line 5 holds 100.5 alone" + over},
      {"a second number", short_of(elec, "", 0), "0.5 0.7",
       "f.dat line 4: elec_dens: gives no value, and line 5 holds 0.5 0.7 alone" + over},
      {"a number carried on", short_of(elec, "", 0), "5 x 10^-1",
       "f.dat line 4: elec_dens: gives no value, and line 5 opens with 5 ('5 x 10^-1')" + over},
      {"commas inside a word", short_of(rotate, "", 0), "0,90,5",
       "f.dat line 4: rotate: gives no value, and line 5 holds 0,90,5 alone" + over},
  };
  for (const auto& c : cases)
    EXPECT_EQ(keylines::refuse_wrapped_value("f.dat", c.line, keylines::WrappedLine(c.next)).value_or(""), c.refusal)
        << c.what;
}

TEST(WrappedValue, ALineOfNumbersOrAUnitUnderAKeyLineThatEndsOnItsNumbersIsRefusedNamingBothLines) {
  // Each ran with the value as the key line gives it: 1 point of the
  // profile for 100, 3 angstrom for 3 nm, the last angle 30 for 305.
  const keylines::KnownKey points{"points_profile:", keylines::KeyForm::column_one, keylines::KeyValue::numbers, 1,
                                  true};
  const keylines::KnownKey radius{"R_expand:", keylines::KeyForm::column_one, keylines::KeyValue::numbers, 1, false,
                                  keylines::Unit::size};
  const keylines::KnownKey rotate{"rotate:", keylines::KeyForm::column_one, keylines::KeyValue::numbers, 3, false,
                                  keylines::Unit::degrees};
  const auto whole = [](const keylines::KnownKey& key, const std::string& given) {
    keylines::OpenKeyLine line;
    line.key = &key;
    line.number = 12;
    line.given = given;
    line.numbers_given = key.numbers;
    line.numbers_taken = key.numbers;
    return line;
  };
  const std::string over =
      " and which the run would pass over; write the value on one line, or the line behind a comment mark (# or !)";
  const struct {
    const char* what;
    keylines::OpenKeyLine line;
    std::string next;
    std::string refusal;  // "" where the key line stands as written
  } cases[] = {
      {"digits", whole(points, "1"), "00",
       "f.dat line 12: points_profile: 1 gives its value, and line 13 holds 00 alone, which may continue it "
       "(points_profile: 100, or points_profile: 1 00)" + over},
      {"a unit", whole(radius, "3"), "nm",
       "f.dat line 12: R_expand: 3 gives its value, and line 13 holds nm alone, which may continue it (R_expand: 3 nm)" +
           over},
      {"a number and a unit, then a comment", whole(radius, "3"), "  0 nm   # the core",
       "f.dat line 12: R_expand: 3 gives its value, and line 13 holds 0 nm alone, which may continue it (R_expand: "
       "30 nm, or R_expand: 3 0 nm)" + over},
      {"an inverse length", whole(radius, "3"), "1/\xC3\x85",
       "f.dat line 12: R_expand: 3 gives its value, and line 13 holds 1/\xC3\x85 alone, which may continue it "
       "(R_expand: 3 1/\xC3\x85)" + over},
      {"a degree sign", whole(rotate, "0 0 30"), "\xC2\xB0",
       "f.dat line 12: rotate: 0 0 30 gives its value, and line 13 holds \xC2\xB0 alone, which may continue it "
       "(rotate: 0 0 30 \xC2\xB0)" + over},
      {"the last of three numbers", whole(rotate, "0 0 30"), "5 deg",
       "f.dat line 12: rotate: 0 0 30 gives its value, and line 13 holds 5 deg alone, which may continue it (rotate: 0 "
       "0 305 deg, or rotate: 0 0 30 5 deg)" + over},
      // A closing comma ends the number: only the next one may follow.
      {"after a closing comma", whole(rotate, "0, 0, 30,"), "5",
       "f.dat line 12: rotate: 0, 0, 30, gives its value, and line 13 holds 5 alone, which may continue it (rotate: 0, "
       "0, 30, 5)" + over},
      // Words, a date, a number glued to a word: a note, passed over.
      {"a number and a word", whole(points, "1"), "00 points", ""},
      {"a unit and a word", whole(radius, "3"), "nm of core", ""},
      {"a word", whole(points, "1"), "first run", ""},
      {"a date", whole(points, "1"), "2026-12-03", ""},
      {"an ordinal", whole(points, "1"), "2nd run", ""},
      {"a comment line", whole(points, "1"), "# 00", ""},
      {"no line to continue onto", whole(points, "1"), "", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(keylines::refuse_wrapped_value("f.dat", c.line, keylines::WrappedLine(c.next, 13)).value_or(""),
              c.refusal)
        << c.what;
}

}  // namespace
