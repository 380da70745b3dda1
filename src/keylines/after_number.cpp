#include "keylines/after_number.hpp"

#include <unicode/uchar.h>
#include <unicode/uscript.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "keylines/fold.hpp"
#include "keylines/latex.hpp"
#include "keylines/scale_words.hpp"
#include "runtime/read.hpp"
#include "runtime/text.hpp"

namespace keylines {

namespace {

// What each kind of piece that keeps the value from being read is called in
// a refusal.
constexpr std::string_view kPowerOrFactor = "a power of ten or a factor";
constexpr std::string_view kExponentApart = "an exponent standing apart";
constexpr std::string_view kSlashAndNumber = "a slash and a number";
constexpr std::string_view kPercentSign = "a percent sign";
constexpr std::string_view kPerMilleSign = "a per-mille sign";
constexpr std::string_view kPerTenThousandSign = "a per-ten-thousand sign";
constexpr std::string_view kPercentWord = "a word for a percent or a per mille";
constexpr std::string_view kNumberApart =
    "a piece that opens as a number (a power of ten whose times sign was lost, a second number, or a unit the "
    "number is not read in)";
constexpr std::string_view kSignAndNumber =
    "a sign or symbol and a number (a range, an uncertainty or an operation is no one value)";
constexpr std::string_view kLetterAndNumber =
    "a letter standing alone before a number (an exponent or a factor written with a letter)";
constexpr std::string_view kLoneLetter =
    "a letter standing alone, no unit the number is read in (a prefix, an exponent or a factor without its number)";
constexpr std::string_view kNumberInNote = "a note that holds a number";
constexpr std::string_view kScaleWord = "a word for a scale (a thousand, a million, milli, ...)";
constexpr std::string_view kNumberAloneInNote =
    "a number alone in brackets or quotes (an uncertainty or a second value)";
constexpr std::string_view kLoneSign = "a sign or operator with nothing after it";
constexpr std::string_view kUnitScale = "a unit of the key's quantity at another scale";
constexpr std::string_view kUnitQuantity = "a unit of another quantity";
constexpr std::string_view kUnitNotTaken = "a unit after a value that takes none";
constexpr std::string_view kUnitGluedDivision = "a unit glued to the number that opens with a slash or per";
constexpr std::string_view kWordForTheUnit = "a word where only the value's unit or a comment may stand";
constexpr std::string_view kNoteForTheUnit =
    "a note in brackets or quotes where only the value's unit or a comment may stand";

bool is_among(std::u32string_view word, std::initializer_list<std::u32string_view> words) {
  return std::find(words.begin(), words.end(), word) != words.end();
}

// ---- Characters ----------------------------------------------------------------

// A blank, a tab, or a character that shows as nothing or as a blank (a
// no-break or zero-width space): none of them is a piece of its own.
bool is_gap(char32_t c) { return parts_words(c); }

// The end of the piece that starts at byte `at`: pieces are parted by gaps,
// so that a no-break space parts two pieces as a blank does.
size_t piece_end(std::string_view text, size_t at) {
  for (TextCharacter c = character_at(text, at); c.size > 0 && !is_gap(c.code); c = character_at(text, at))
    at += c.size;
  return at;
}

// The end of the word that holds byte `at`: words are parted by blanks and
// tabs, as the readers part them and a refusal quotes them.
size_t word_end(std::string_view text, size_t at) {
  while (at < text.size() && !kit::is_blank_or_tab(text[at])) ++at;
  return at;
}

// A letter of any script, in its compatibility form ("㎚" is "nm"); a
// modifier letter that has no letter for a form stands for a mark (a length
// mark, a turned comma).
bool is_letter(char32_t c) { return is_letter_in_compatibility_form(c); }

// A digit of any script, a superscript or a fraction ("3", "٣", "³", "½").
bool is_digit_like(char32_t c) {
  switch (category(c)) {
    case U_DECIMAL_DIGIT_NUMBER:
    case U_LETTER_NUMBER:
    case U_OTHER_NUMBER: return true;
    default: return false;
  }
}

bool is_decimal_digit(char32_t c) { return category(c) == U_DECIMAL_DIGIT_NUMBER; }

// A plus or minus sign in a form a keyboard, a paper or a superscript gives
// it.
bool is_plus_or_minus(char32_t c) {
  return is_one_of(c, U"+-\u2212\uFF0B\uFF0D\uFE62\uFE63\u207A\u207B\u208A\u208B");
}

// A sign a number or an exponent may be written with: a plus or minus sign,
// or any dash ("E –1").
bool is_sign(char32_t c) { return is_plus_or_minus(c) || category(c) == U_DASH_PUNCTUATION; }

// A digit, or a decimal point before one: the first character of a number.
bool opens_as_number(std::string_view text, size_t at) {
  const TextCharacter c = character_at(text, at);
  if (c.size == 0) return false;
  if (is_digit_like(c.code)) return true;
  return is_one_of(c.code, U".\uFF0E") && is_decimal_digit(character_at(text, at + c.size).code);
}

// The multiplication signs of papers, keyboards and word processors: the
// multiplication sign and the cross, the asterisks, the dots and bullets.
bool is_times_sign(char32_t c) {
  return is_one_of(c, U"\u00D7\u2A2F\u2715\u2716*\uFF0A\u2217\u204E\u00B7\u22C5\u2219\u2022\u30FB\uFF65\u22C6\u2297");
}

bool is_division_sign(char32_t c) { return is_one_of(c, U"\u00F7\u2797") || is_slash(c); }

// An arrow of any of Unicode's blocks of arrows ("←", "⇒", "⟶"), which
// points at a note, not at a number.
bool is_arrow(char32_t c) {
  switch (ublock_getCode(static_cast<UChar32>(c))) {
    case UBLOCK_ARROWS:
    case UBLOCK_SUPPLEMENTAL_ARROWS_A:
    case UBLOCK_SUPPLEMENTAL_ARROWS_B:
    case UBLOCK_SUPPLEMENTAL_ARROWS_C:
    case UBLOCK_MISCELLANEOUS_SYMBOLS_AND_ARROWS: return true;
    default: return false;
  }
}

// A sign that stands for an operation on a number, which a value that ends
// with it has lost: a plus, minus or plus-minus sign, any dash, a times or
// division sign, a slash, a caret, an equals, tilde or comparison sign, any
// mathematical operator or other mathematical symbol but an arrow. Other
// marks alone ("*", "?", "…", "←", "✓") are a note.
bool is_operator_sign(char32_t c) {
  constexpr char32_t kMathematicalOperators = 0x2200, kMathematicalOperatorsEnd = 0x22FF;
  constexpr char32_t kSupplementalOperators = 0x2A00, kSupplementalOperatorsEnd = 0x2AFF;
  if ((c >= kMathematicalOperators && c <= kMathematicalOperatorsEnd) ||
      (c >= kSupplementalOperators && c <= kSupplementalOperatorsEnd))
    return true;
  if (category(c) == U_MATH_SYMBOL && !is_arrow(c)) return true;
  return is_sign(c) || is_division_sign(c) ||
         is_one_of(c, U"\u00B1\u00D7\u2715\u2716^\uFF3E=\uFF1D~\uFF5E<>\uFF1C\uFF1E");
}

// A character with a numeric value: a digit of any script, a superscript,
// a fraction, a circled or Roman numeral, or a letter that is a numeral
// ("万", "十").
bool has_numeric_value(char32_t c) { return u_getNumericValue(static_cast<UChar32>(c)) != U_NO_NUMERIC_VALUE; }

// What a percent or per-mille sign of any width or script is called; "" for
// any other character.
std::string_view percent_sign(char32_t c) {
  if (is_one_of(c, U"%\uFF05\uFE6A\u066A")) return kPercentSign;
  if (is_one_of(c, U"\u2030\u0609")) return kPerMilleSign;
  if (is_one_of(c, U"\u2031\u060A")) return kPerTenThousandSign;
  return {};
}

// A bracket or quote that opens a note: those of every script (Unicode's
// opening and quoting punctuation) and the typewriter's quotes.
bool opens_note(char32_t c) {
  return opens_bracket(c) || category(c) == U_FINAL_PUNCTUATION || is_one_of(c, U"\"'`\uFF02\uFF07");
}

// ---- Pieces --------------------------------------------------------------------

// A run of characters between gaps, bytes [start, end) of the text.
struct Piece {
  size_t start = 0;
  size_t end = 0;
  bool empty() const { return end <= start; }
};

// What a piece is made of.
struct PieceShape {
  size_t number_at = std::string_view::npos;  // where it opens as a number, past the marks before it
  size_t letters = 0;                         // letters of scripts written with blanks between words
  bool word_letter = false;                   // a letter that may be a word on its own
  size_t first_letter = 0;                    // the byte of its first letter
  size_t letter_end = 0;                      // the byte after its first letter and the accents on it

  bool opens_as_number() const { return number_at != std::string_view::npos; }
  // A letter standing alone: one letter, marks and accents aside, and no
  // number before it ("k", "E-", "<x", "ε-1"; not "x-ray", "殻").
  bool lone_letter() const { return letters == 1 && !word_letter && !opens_as_number(); }
  bool marks_only() const { return letters == 0 && !word_letter && !opens_as_number(); }
};

// The shape of a piece: where it opens as a number, past any signs or
// symbols before it ("0.6", "-1", "→0.6", "×10"), and the letters it holds.
PieceShape shape_of(std::string_view text, const Piece& p) {
  PieceShape s;
  size_t at = p.start;
  while (at < p.end) {
    if (opens_as_number(text, at)) {
      s.number_at = at;
      break;
    }
    const TextCharacter c = character_at(text, at);
    if (is_letter(c.code) || is_digit_like(c.code)) break;
    at += c.size;
  }
  for (at = p.start; at < p.end;) {
    const TextCharacter c = character_at(text, at);
    at += c.size;
    if (!is_letter(c.code)) continue;
    if (is_word_on_its_own(c.code)) {
      s.word_letter = true;
      continue;
    }
    if (s.letters++ > 0) continue;
    s.first_letter = at - c.size;
    while (at < p.end && is_accent(character_at(text, at).code)) at += character_at(text, at).size;
    s.letter_end = at;
  }
  return s;
}

Piece piece_at(std::string_view text, size_t at, size_t end) { return {at, std::min(piece_end(text, at), end)}; }

// Where a number, or a sign before one in any spacing ("E -1", "e − 1"), or
// a sign with nothing after it ("E-"), starts at or past the gaps at `at`;
// not a sign before a word ("x-ray"). npos where none does.
size_t number_or_sign_follows(std::string_view text, size_t at, size_t end) {
  at = past_gaps(text, at);
  if (at >= end) return std::string_view::npos;
  if (opens_as_number(text, at)) return at;
  const TextCharacter c = character_at(text, at);
  if (!is_sign(c.code)) return std::string_view::npos;
  const size_t after = past_gaps(text, at + c.size);
  if (after >= end) return at;
  return opens_as_number(text, after) ? after : std::string_view::npos;
}

// The plain small Latin letter the letter at `at` is read as ("E", "ｅ",
// Cyrillic "е" are "e"); '\0' where it looks like none, or bears an accent
// ("é" is another letter, no exponent).
char plain_letter(std::string_view text, const PieceShape& s) {
  const TextCharacter letter = character_at(text, s.first_letter);
  if (s.first_letter + letter.size < s.letter_end || decomposed_form(letter.code).size() > 1) return '\0';
  const std::string folded = folded_line(text.substr(s.first_letter, s.letter_end - s.first_letter)).text;
  return folded.size() == 1 ? folded[0] : '\0';
}

// A superscript digit or sign, as a power of ten is printed ("10⁻³").
bool is_superscript_power(char32_t c) {
  return is_one_of(c, U"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079\u207A\u207B");
}

// Whether a power of ten opens the text at `at`: 10 with a caret, two
// asterisks, a superscript or an exponent ("10^-3", "10**-3", "10⁻³",
// "10e-3"), or 1 with an exponent ("1e-3").
bool power_of_ten(std::string_view text, size_t at) {
  const std::string_view t = text.substr(at);
  const auto exponent_at = [&text](size_t k) {
    const TextCharacter e = character_at(text, k);
    return e.size == 1 && std::string_view("eEdD").find(static_cast<char>(e.code)) != std::string_view::npos &&
           (opens_as_number(text, k + 1) || is_sign(character_at(text, k + 1).code));
  };
  if (t.starts_with("10")) {
    const size_t k = at + 2;
    const TextCharacter c = character_at(text, k);
    return c.code == '^' || text.substr(k).starts_with("**") || is_superscript_power(c.code) || exponent_at(k);
  }
  return t.starts_with('1') && exponent_at(at + 1);
}

// ---- The reading ---------------------------------------------------------------

// Where the comment of the text after a number starts: the first piece
// from byte `at` that opens with one of `marks`, except a slash right after
// the number before a number or a sign ("1/4", "1 / 2": a division, where
// "/" opens comments).
size_t comment_start(std::string_view text, size_t at, std::string_view marks) {
  for (size_t k = at; k < text.size(); k = past_gaps(text, piece_end(text, k))) {
    const TextCharacter c = character_at(text, k);
    if (c.code >= 0x80 || marks.find(static_cast<char>(c.code)) == std::string_view::npos) continue;
    const bool division =
        k == at && is_slash(c.code) && number_or_sign_follows(text, k + c.size, text.size()) != std::string_view::npos;
    if (!division) return k;
  }
  return text.size();
}

// The text after a number as it is read, whatever the key: up to its
// comment, past a comma closing the numbers, typeset from LaTeX into plain
// UTF-8 (latex.hpp), with the source byte each plain byte came from. Every
// piece is read in the plain text; a refusal quotes the source.
struct PlainAfterNumber {
  PlainAfterNumber(std::string_view source, std::string_view comment_marks) : source(source) {
    size_t from = past_gaps(source, 0);
    // A comma closing the numbers parts them from what follows.
    if (from < source.size() && source[from] == ',') from = past_gaps(source, from + 1);
    typeset_text = typeset(source, from, comment_start(source, from, comment_marks));
    glued = from == 0;
    western = kit::reading_encoding() == kit::TextEncoding::windows_1252;
  }

  // The source's byte where the plain byte `at` was written, and the plain
  // byte where the source's byte `source_at` is read from.
  size_t source_at(size_t at) const { return typeset_text.from[std::min(at, typeset_text.text.size())]; }
  size_t plain_at(size_t source_at) const {
    const auto& from = typeset_text.from;
    return static_cast<size_t>(std::lower_bound(from.begin(), from.end() - 1, source_at) - from.begin());
  }

  std::string_view source;
  TypesetText typeset_text;
  bool glued = false;    // the text follows the number without a blank ("30Å", "0.51/Å")
  bool western = false;  // the source is read as Windows-1252
};

// A unit that stands first after the value (bare, glued, in a note of its
// own: "(in Å)"), and where it starts in the plain text.
struct StandingUnit {
  size_t start = 0;
  WrittenUnit unit;
};

// Judges the text after a number, from its first piece to its comment: the
// unit that stands first, then the note piece by piece, by the rules of the
// key's unit (`rules.unit`) or of a key without one.
class NoteJudge {
 public:
  NoteJudge(std::string_view text, AfterNumberRules rules)
      : plain_(text, rules.comment_marks), text_(plain_.typeset_text.text), rules_(rules), end_(text_.size()) {}

  // The source byte after the key's unit at its scale that stands first;
  // nullopt where none does.
  std::optional<size_t> keys_unit_end() const {
    const kit::ReadingEncoding utf8(kit::TextEncoding::utf8);
    const std::optional<StandingUnit> unit = unit_standing_at(past_gaps(text_, 0));
    if (!unit || fit_of(unit->unit, rules_.unit) != UnitFit::same) return std::nullopt;
    return plain_.typeset_text.source_end(unit->unit.end);
  }

  // The refusal of what stands after the number, judged from its start, or
  // from past the key's unit where `unit_end` (a source byte) says it ends.
  std::optional<AfterNumber> judge(std::optional<size_t> unit_end = std::nullopt) {
    const kit::ReadingEncoding utf8(kit::TextEncoding::utf8);
    size_t at = past_gaps(text_, 0);
    if (at >= end_) return std::nullopt;
    // "E -1" and "x 10" carry the value on before "e" may be read as the
    // electron.
    if (std::optional<AfterNumber> letter = exponent_or_factor(at)) return letter;
    stage_ = takes_a_unit(rules_.unit) ? Stage::only_the_unit : Stage::note;
    if (unit_end) {
      stage_ = Stage::after_the_unit;
      at = past_gaps(text_, plain_.plain_at(*unit_end));
    } else if (const std::optional<StandingUnit> unit = unit_standing_at(at)) {
      if (std::optional<AfterNumber> fault = judge_unit(*unit)) return fault;
      stage_ = Stage::after_the_unit;
      at = past_gaps(text_, unit->unit.end);
    }
    for (bool first = true; at < end_; first = false) {
      const std::optional<AfterNumber> fault = judge_piece(at, first);
      if (fault) return fault;
      at = next_;
    }
    // A word where the unit may stand is refused once the whole is judged,
    // so that a number or a scale further on is named for what it is ("0.4
    // to 0.6", "5 mal 10^-1").
    return in_place_of_unit_;
  }

 private:
  // The byte of the source after the word that holds plain byte `at`, which
  // a refusal quotes up to.
  size_t quoted_to(size_t at) const { return word_end(plain_.source, plain_.source_at(at)); }

  std::optional<AfterNumber> refused(size_t at, std::string_view what, Fault fault = Fault::carries_on) const {
    return AfterNumber{quoted_to(at), what, fault};
  }

  // A letter standing alone right after the value that reads as an exponent
  // or a factor with its number after it, or with a sign alone ("E -1",
  // "e-1", "E-", "x 10").
  std::optional<AfterNumber> exponent_or_factor(size_t at) const {
    if (opens_note(character_at(text_, at).code)) return std::nullopt;
    const Piece p = piece_at(text_, at, end_);
    const PieceShape s = shape_of(text_, p);
    if (!s.lone_letter() || number_or_sign_follows(text_, s.letter_end, end_) == std::string_view::npos)
      return std::nullopt;
    const char letter = plain_letter(text_, s);
    if (letter != 'e' && letter != 'd' && letter != 'x') return std::nullopt;
    if (letter == 'e' && is_charged_electron(at, s)) return std::nullopt;
    return lone_letter(p, s);
  }

  // Whether the "e" at `at`, after a value read in a unit, is the electron
  // with its charge sign ("e⁻", "e-"), a unit the judge of units names.
  bool is_charged_electron(size_t at, const PieceShape& s) const {
    if (!takes_a_unit(rules_.unit)) return false;
    const std::optional<WrittenUnit> unit = plain_unit_at(text_, at, end_, rules_.unit);
    return unit && unit->dimension == Dimension{.charge = 1} && unit->end > s.letter_end;
  }

  // The unit read at `at` as it would stand after a key of a unit, bare,
  // glued or in a note of its own, and judged by the key: a key without a
  // unit takes primes for marks ("60 ′"), and a symbol that is a word
  // opening a phrase ("1 el ajuste", "1 a bit") is a word after a key
  // without a unit or one whose quantity it does not measure ("60.0 el
  // radio"). A key's unit saved in Windows-1252 into a UTF-8 text is read
  // so (unit_in_windows_1252).
  std::optional<StandingUnit> unit_standing_at(size_t at) const {
    std::optional<StandingUnit> standing;
    if (const std::optional<WrittenUnit> unit = plain_unit_at(text_, at, end_, rules_.unit))
      standing = StandingUnit{at, *unit};
    else
      standing = unit_in_a_note(at);
    if ((!standing || fit_of(standing->unit, rules_.unit) != UnitFit::same) && !plain_.western)
      if (std::optional<WrittenUnit> western =
              unit_in_windows_1252(plain_.source, plain_.source_at(at), plain_.source.size(), rules_.unit)) {
        western->end = plain_.plain_at(western->end);
        return StandingUnit{at, *western};
      }
    if (!standing) return standing;
    const bool keyless = !takes_a_unit(rules_.unit);
    if (keyless && standing->unit.spelling == Spelling::primes) return std::nullopt;
    const bool a_word = opens_a_phrase(standing->unit) &&
                        (keyless || fit_of(standing->unit, rules_.unit) == UnitFit::other_quantity);
    return a_word ? std::nullopt : standing;
  }

  // Whether a unit is a word that opens a phrase of words: a symbol that is
  // also a word of a language ("el", "um", "mm", "am", "pm", "ang", "rad";
  // "mm," too), or a single letter, which is then judged as a letter
  // standing alone ("1 a bit"), with a letter after it before the comment.
  bool opens_a_phrase(const WrittenUnit& unit) const {
    if (unit.spelling != Spelling::word) return false;
    for (size_t k = unit.end; k < end_;) {
      const TextCharacter c = character_at(text_, k);
      if (is_letter(c.code)) return true;
      k += c.size;
    }
    return false;
  }

  // The unit written in a note of its own at `at`, in brackets or not: "in",
  // "unit" or "units" (a colon after them or not), "in units of", and the
  // unit ("(in Å)", "[in Å]", "in Å", "(unit: Å)", "(in units of Å)"), or in
  // brackets the unit and "units" ("(Å units)"). The rest of the note is a
  // note after the unit; the unit's place in a refusal is the note's start.
  std::optional<StandingUnit> unit_in_a_note(size_t at) const {
    const bool bracketed = opens_note(character_at(text_, at).code);
    size_t from = bracketed ? past_gaps(text_, at + character_at(text_, at).size) : at;
    bool named = false;
    for (const auto& leads : {std::initializer_list<std::u32string_view>{U"in"}, {U"unit", U"units"}, {U"of"}}) {
      const Piece lead = piece_at(text_, from, end_);
      const std::u32string word = folded_letters(text_.substr(lead.start, lead.end - lead.start));
      if (!is_among(word, leads) || (word == U"of" && !named)) continue;
      named = true;
      from = past_gaps(text_, lead.end);
    }
    if (named && from < end_ && text_[from] == ':') from = past_gaps(text_, from + 1);
    std::optional<WrittenUnit> unit = plain_unit_at(text_, from, end_, rules_.unit);
    if (!unit || (!named && !bracketed)) return std::nullopt;
    const Piece after = piece_at(text_, past_gaps(text_, unit->end), end_);
    if (!named) {
      if (!is_among(folded_letters(text_.substr(after.start, after.end - after.start)), {U"unit", U"units"}))
        return std::nullopt;
      unit->end = after.end;
    }
    return StandingUnit{at, *unit};
  }

  // The unit that stands first: the key's quantity at the key's scale may
  // stand there, not glued to the number where it opens with a slash or
  // "per" ("0.51/Å": the number's last digit may be the unit's); any other
  // unit stops the run.
  std::optional<AfterNumber> judge_unit(const StandingUnit& standing) const {
    // What each fit of the unit is called, as UnitFit orders them.
    static constexpr std::pair<std::string_view, Fault> kFits[] = {{kUnitGluedDivision, Fault::unit_glued},
                                                                   {kUnitScale, Fault::unit_scale},
                                                                   {kUnitQuantity, Fault::unit_quantity},
                                                                   {kUnitNotTaken, Fault::unit_not_taken}};
    const WrittenUnit& unit = standing.unit;
    const UnitFit fit = fit_of(unit, rules_.unit);
    if (fit == UnitFit::same && (!plain_.glued || standing.start != 0 || !opens_with_division(standing.start)))
      return std::nullopt;
    const auto [what, fault] = kFits[static_cast<size_t>(fit)];
    // The refusal quotes the unit up to the end of its last word.
    const size_t start = plain_.source_at(standing.start);
    const WrittenUnit in_source{plain_.typeset_text.source_end(unit.end), unit.dimension, unit.size, unit.spelling};
    return AfterNumber{word_end(plain_.source, std::max(start, in_source.end - 1)), what, fault, start, in_source};
  }

  // Whether the unit at `at` opens with a slash or "per".
  bool opens_with_division(size_t at) const {
    const Piece p = piece_at(text_, at, end_);
    return is_slash(character_at(text_, at).code) ||
           folded_letters(text_.substr(p.start, p.end - p.start)).starts_with(U"per");
  }

  // A piece of the note at `at`, `first` right after the number (and its
  // unit): there a number, a sign or symbol before one, a letter standing
  // alone or a sign with nothing after it carry the number on or stand for
  // a part of it that was lost; further on, a note holds no number. Where
  // only the value's unit may stand, it holds no word either.
  std::optional<AfterNumber> judge_piece(size_t at, bool first) {
    if (opens_note(character_at(text_, at).code)) {
      if (!first) marks_before_ = {};
      return judge_note(at, first);
    }
    const Piece p = piece_at(text_, at, end_);
    next_ = past_gaps(text_, p.end);
    if (std::optional<AfterNumber> sign = percent_sign_in(p)) return sign;
    const bool first_word = first || std::exchange(after_in_, false);
    if (std::optional<AfterNumber> word = number_word_in(p, end_, first_word)) return word;
    if (first) after_in_ = is_in(p);
    const PieceShape s = shape_of(text_, p);
    if (s.opens_as_number()) {
      const std::string_view what = first ? number_first(p, s) : number_later(s);
      return refused(p.start, what, what == kNumberInNote ? Fault::note_number : Fault::carries_on);
    }
    // After the unit, a letter is a word of the note unless a number
    // follows it ("Å a bit larger", but "Å x 2").
    const bool letter_counts = stage_ != Stage::after_the_unit ||
                               number_or_sign_follows(text_, s.letter_end, end_) != std::string_view::npos;
    if (first && s.lone_letter() && letter_counts) return lone_letter(p, s);
    if (holds_number(p)) return refused(p.start, kNumberInNote, Fault::note_number);
    if (std::optional<AfterNumber> symbol = symbol_in_note(p, end_)) return symbol;
    if (stage_ == Stage::only_the_unit && !s.marks_only()) in_place_of_the_unit(p.start, kWordForTheUnit);
    if (first || !s.marks_only()) marks_before_ = first && s.marks_only() ? p : Piece{};
    if (!first || stage_ == Stage::after_the_unit) return std::nullopt;
    if (s.marks_only() && next_ >= end_ && lone_operator(p))
      return refused(p.start, kLoneSign, Fault::lost_number);
    if (lone_modifier_letter(p)) return refused(p.start, kLoneLetter, Fault::note_number);
    return std::nullopt;
  }

  // After a value without a unit, a symbol that is no word of a language
  // anywhere in the note ("(length in nm)", "cm", "Å") is a unit: piece p
  // read whole as one, up to `limit`.
  std::optional<AfterNumber> symbol_in_note(const Piece& p, size_t limit) const {
    if (stage_ != Stage::note) return std::nullopt;
    const std::optional<WrittenUnit> unit = plain_unit_at(text_, p.start, limit, rules_.unit);
    if (!unit || unit->spelling != Spelling::symbol || unit->end < p.end) return std::nullopt;
    return judge_unit(StandingUnit{p.start, *unit});
  }

  // Notes a word or a note at byte `at` standing where only the value's
  // unit may (the first such is refused, the refusal quoting up to the word
  // that holds byte `at`).
  void in_place_of_the_unit(size_t at, std::string_view what) {
    if (!in_place_of_unit_) in_place_of_unit_ = AfterNumber{quoted_to(at), what, Fault::not_the_unit};
  }

  // A number right after the value, a sign or symbol glued before it or not.
  std::string_view number_first(const Piece& p, const PieceShape& s) const {
    if (s.number_at == p.start) return kNumberApart;
    const TextCharacter mark = character_at(text_, p.start);
    if (is_plus_or_minus(mark.code) && p.start + mark.size == s.number_at) return kNumberApart;
    return sign_before_number(mark.code);
  }

  // A number past other pieces: after signs and symbols alone, what the
  // first of them is; after words, a note that holds a number, or a power
  // of ten that scales the value ("mal 10^-1").
  std::string_view number_later(const PieceShape& s) const {
    if (!marks_before_.empty()) return sign_before_number(character_at(text_, marks_before_.start).code);
    if (power_of_ten(text_, s.number_at)) return kPowerOrFactor;
    return kNumberInNote;
  }

  static std::string_view sign_before_number(char32_t mark) {
    if (is_times_sign(mark)) return kPowerOrFactor;
    if (is_slash(mark)) return kSlashAndNumber;
    return kSignAndNumber;
  }

  // A letter standing alone right after the value: an exponent, a factor or
  // a prefix, with its number glued to it or after it, or lost.
  std::optional<AfterNumber> lone_letter(const Piece& p, const PieceShape& s) const {
    const char letter = plain_letter(text_, s);
    const size_t number = number_or_sign_follows(text_, s.letter_end, end_);
    // The refusal quotes up to the number, or the letter where none follows.
    const size_t shown = number != std::string_view::npos ? number : p.start;
    if (letter == 'e' || letter == 'd') return refused(shown, kExponentApart);
    if (letter == 'x') return refused(shown, kPowerOrFactor);
    if (number != std::string_view::npos) return refused(number, kLetterAndNumber);
    return refused(p.start, kLoneLetter, Fault::note_number);
  }

  // A piece that is one operator sign ("-", "—", "×", "=", "≈").
  bool lone_operator(const Piece& p) const {
    const TextCharacter c = character_at(text_, p.start);
    return p.start + c.size == p.end && is_operator_sign(c.code);
  }

  // A piece that is one modifier letter and its accents ("ʰ", "ᵏ"): a
  // letter standing alone, set small.
  bool lone_modifier_letter(const Piece& p) const {
    const TextCharacter c = character_at(text_, p.start);
    if (category(c.code) != U_MODIFIER_LETTER) return false;
    for (size_t at = p.start + c.size; at < p.end; at += character_at(text_, at).size)
      if (!is_accent(character_at(text_, at).code)) return false;
    return true;
  }

  // Whether a piece holds a number: a character with a numeric value
  // glued to anything ("x1e-3", "H2O", "v2.1", "至0.3", "²"), or only
  // letters that are numerals ("万", "十万"), marks aside.
  bool holds_number(const Piece& p) const {
    size_t numerals = 0;
    bool other_letters = false;
    for (size_t at = p.start; at < p.end;) {
      const TextCharacter c = character_at(text_, at);
      at += c.size;
      if (is_digit_like(c.code)) return true;
      if (!is_letter(c.code)) continue;
      if (has_numeric_value(c.code)) {
        ++numerals;
      } else {
        other_letters = true;
      }
    }
    return numerals > 0 && !other_letters;
  }

  // Whether the piece is "in", after which a word still stands first after
  // the value ("(in Mio.)").
  bool is_in(const Piece& p) const { return folded_letters(text_.substr(p.start, p.end - p.start)) == U"in"; }

  // A percent or per-mille sign in the piece.
  std::optional<AfterNumber> percent_sign_in(const Piece& p) const {
    for (size_t at = p.start; at < p.end;) {
      const TextCharacter c = character_at(text_, at);
      if (const std::string_view sign = percent_sign(c.code); !sign.empty()) return refused(p.start, sign);
      at += c.size;
    }
    return std::nullopt;
  }

  // A word for a percent or a per mille, or for a scale, alone or with the
  // piece after it up to `limit` ("per cent", "vom Hundert"); `first` where
  // it stands first after the value (after "in" too: "(in Mio.)"). After
  // the value's unit, a word of the note says nothing of the value. A
  // bracket, a quote, the punctuation of Chinese and Japanese, a slash or a
  // hyphen glued after a word parts it from what follows, as it parts a
  // unit ("percent(approx.)", "thousand“approx”", "percent/approx",
  // "percent-ish"); the piece is also read whole ("Per-Cent").
  std::optional<AfterNumber> number_word_in(const Piece& p, size_t limit, bool first) const {
    if (stage_ == Stage::after_the_unit) return std::nullopt;
    const std::string_view word = text_.substr(p.start, p.end - p.start);
    for (const std::string_view w : {word, text_.substr(p.start, word_part_end(p) - p.start)})
      switch (number_word(w, first)) {
        case NumberWord::percent: return refused(p.start, kPercentWord);
        case NumberWord::scale: return refused(p.start, kScaleWord);
        case NumberWord::none: break;
      }
    const size_t next = past_gaps(text_, p.end);
    if (next >= limit || opens_note(character_at(text_, next).code)) return std::nullopt;
    const Piece second = piece_at(text_, next, limit);
    for (const size_t second_end : {second.end, word_part_end(second)})
      if (number_word(std::string(word).append(text_.substr(second.start, second_end - second.start)), first) ==
          NumberWord::percent)
        return refused(second.start, kPercentWord);
    return std::nullopt;
  }

  // The end of the word that opens piece p: the first bracket, quote, mark
  // of Chinese and Japanese punctuation, slash or hyphen after its first
  // character, or the piece's end.
  size_t word_part_end(const Piece& p) const {
    for (size_t at = p.start + character_at(text_, p.start).size; at < p.end;) {
      const char32_t c = character_at(text_, at).code;
      if (opens_note(c) || is_slash(c) || parts_as_a_blank(c) || is_one_of(c, U"-\u2010\u2011")) return at;
      at += character_at(text_, at).size;
    }
    return p.end;
  }

  // ---- Notes in brackets or quotes

  // A note in brackets or quotes: what it holds, bytes [inside, content_end),
  // and the byte after the bracket or quote that closes it (the end of what
  // is read where none does).
  struct Note {
    size_t inside = 0;
    size_t content_end = 0;
    size_t after = 0;
  };

  Note note_at(size_t open) const {
    const TextCharacter opener = character_at(text_, open);
    const auto code = static_cast<UChar32>(opener.code);
    const bool bracket = u_getIntPropertyValue(code, UCHAR_BIDI_PAIRED_BRACKET_TYPE) == U_BPT_OPEN;
    const char32_t closer = bracket ? static_cast<char32_t>(u_getBidiPairedBracket(code)) : opener.code;
    const size_t inside = open + opener.size;
    int depth = 0;
    for (size_t at = inside; at < end_;) {
      const TextCharacter c = character_at(text_, at);
      const bool closes = bracket ? c.code == closer && depth-- == 0 : closes_quote(c.code, closer);
      if (bracket && c.code == opener.code) ++depth;
      if (closes) return {inside, at, at + c.size};
      at += c.size;
    }
    return {inside, end_, end_};
  }

  // A quote closes at its own mark again, or at any closing bracket or
  // quote ("„vom Betreuer“", "«ancien»").
  static bool closes_quote(char32_t c, char32_t opener) {
    switch (category(c)) {
      case U_INITIAL_PUNCTUATION:
      case U_FINAL_PUNCTUATION:
      case U_END_PUNCTUATION: return true;
      default: return c == opener;
    }
  }

  // A note in brackets or quotes opened at `open`: it holds no percent, no
  // word for a scale, no power of ten, exponent, multiplication or
  // division, no number; `first` right after the value, no letter alone.
  // Where only the value's unit may stand, it holds no letter either.
  std::optional<AfterNumber> judge_note(size_t open, bool first) {
    const Note note = note_at(open);
    next_ = past_gaps(text_, note.after);
    size_t pieces = 0;
    bool letters = false;
    std::optional<AfterNumber> number, symbol;
    after_in_ = false;
    for (size_t at = past_gaps(text_, note.inside); at < note.content_end;
         at = past_gaps(text_, piece_end(text_, at)), ++pieces) {
      const Piece p = piece_at(text_, at, note.content_end);
      if (std::optional<AfterNumber> sign = percent_sign_in(p)) return sign;
      const bool first_word = first && (pieces == 0 || after_in_);
      if (std::optional<AfterNumber> word = number_word_in(p, note.content_end, first_word)) return word;
      after_in_ = first_word && is_in(p);
      // A power of ten or a factor in brackets is a note that holds a
      // number ("(was 1e-5)", "(x 2)"): it goes behind a comment mark.
      if (const size_t scaling = scales(p, note.content_end); scaling != std::string_view::npos)
        return refused(scaling, kPowerOrFactor, Fault::note_number);
      if (!number && holds_number(p)) number = refused(p.start, kNumberInNote, Fault::note_number);
      if (!symbol) symbol = symbol_in_note(p, note.content_end);
      letters = letters || !shape_of(text_, p).marks_only();
    }
    if (const size_t alone = number_alone(note); alone != std::string_view::npos)
      return refused(alone, kNumberAloneInNote, Fault::note_number);
    if (number) return number;
    if (symbol) return symbol;
    if (stage_ == Stage::after_the_unit) return std::nullopt;
    if (first && pieces == 1) {
      const Piece p = piece_at(text_, past_gaps(text_, note.inside), note.content_end);
      if (shape_of(text_, p).lone_letter()) return refused(p.start, kLoneLetter, Fault::note_number);
    }
    // The refusal quotes the note up to the word that closes it.
    if (stage_ == Stage::only_the_unit && letters)
      in_place_of_the_unit(note.after > open ? note.after - 1 : open, kNoteForTheUnit);
    return std::nullopt;
  }

  // Where the piece of a note scales a number: a power of ten ("10^-3"), a
  // letter standing alone glued to a signed number or before one ("E-1",
  // "E -1"), an x before a number ("x 2", "x2"), a times or division sign
  // before one ("×10", "÷ 10"), "times" before one. npos where it does not.
  size_t scales(const Piece& p, size_t content_end) const {
    const PieceShape s = shape_of(text_, p);
    if (s.opens_as_number() && power_of_ten(text_, s.number_at)) return s.number_at;
    if (s.lone_letter()) {
      const size_t number = number_or_sign_follows(text_, s.letter_end, content_end);
      if (number == std::string_view::npos) return number;
      const bool signed_number = is_sign(character_at(text_, past_gaps(text_, s.letter_end)).code);
      return signed_number || plain_letter(text_, s) == 'x' ? number : std::string_view::npos;
    }
    const TextCharacter first = character_at(text_, p.start);
    const bool operation = is_times_sign(first.code) || is_division_sign(first.code) ||
                           folded_letters(text_.substr(p.start, p.end - p.start)) == U"times";
    if (!operation) return std::string_view::npos;
    const size_t after = s.opens_as_number() ? s.number_at : past_gaps(text_, p.end);
    return after < content_end && opens_as_number(text_, after) ? after : std::string_view::npos;
  }

  // Where the one number a note holds starts, when it holds nothing else
  // but signs before it ("(2)", "(±0.1)", "( -3 )"); npos otherwise.
  size_t number_alone(const Note& note) const {
    size_t at = past_gaps(text_, note.inside);
    while (at < note.content_end && !opens_as_number(text_, at) && is_operator_sign(character_at(text_, at).code))
      at += character_at(text_, at).size;
    if (at >= note.content_end || !opens_as_number(text_, at)) return std::string_view::npos;
    const size_t number_end = std::min(piece_end(text_, at), note.content_end);
    if (past_gaps(text_, number_end) < note.content_end) return std::string_view::npos;
    double value = 0.0;
    const std::string_view word = kit::without_closing_comma(text_.substr(at, number_end - at));
    return kit::parse_written_r8(word, value) ? at : std::string_view::npos;
  }

  // What may stand where the judge stands: a note after a value without a
  // unit; after a value of a unit, its unit (or marks without a letter),
  // and after the unit a note that holds no number.
  enum class Stage : uint8_t { note, only_the_unit, after_the_unit };

  PlainAfterNumber plain_;
  std::string_view text_;  // the plain text judged, up to the comment
  AfterNumberRules rules_;
  size_t end_ = 0;         // the plain text's end
  size_t next_ = 0;       // the first piece after the one judged
  Piece marks_before_{};  // the first of the pieces of signs and symbols alone that open the note
  Stage stage_ = Stage::note;
  bool after_in_ = false;  // the piece judged last is "in", right after the value ("(in Mio.)")
  std::optional<AfterNumber> in_place_of_unit_;  // the first word or note where only the unit may stand
};

// Whether `text` holds a character of several bytes written in UTF-8.
bool holds_utf8_character(std::string_view text) {
  char32_t code = 0;
  for (size_t at = 0; at < text.size(); ++at)
    if (static_cast<unsigned char>(text[at]) >= 0x80 && kit::utf8_sequence(text.substr(at), code) > 1) return true;
  return false;
}

// ---- The word of a number ------------------------------------------------------

// The last character of a number as written: a digit, its point, or the
// comma that closes it.
bool ends_number(char32_t c) { return (c >= '0' && c <= '9') || c == '.' || c == ','; }

// Whether what is glued after a number opens as its exponent would, with
// the digits lost ("1.5e", "1e-", "2d+"): it is no unit, not the electron.
bool opens_exponent(std::string_view glued) {
  if (glued.empty() || std::string_view("eEdD").find(glued[0]) == std::string_view::npos) return false;
  const char next = glued.size() > 1 ? glued[1] : '\0';
  return next == '\0' || next == '+' || next == '-' || (next >= '0' && next <= '9');
}

// Whether what is glued after a number from byte `at` to `end` parts it as
// a blank does: a unit (a prime only after a key of a unit, `key`), or
// LaTeX's spacing alone ("\quad", "\,"); not what opens as the number's
// exponent.
bool parts_number_glued(std::string_view text, size_t at, size_t end, Unit key) {
  if (opens_exponent(text.substr(at, end - at))) return false;
  if (typeset(text, at, end).text.find_first_not_of(' ') == std::string::npos) return true;
  const std::optional<WrittenUnit> unit = unit_at(text, at, end, key);
  return unit && (takes_a_unit(key) || unit->spelling != Spelling::primes);
}

// Where the number of the word [start, end) of `text` ends when a unit is
// glued to it: the end of the longest number it opens with whose rest parts
// it (parts_number_glued); `end` where the word is a number, or no such
// number opens it.
size_t end_of_number_before_unit(std::string_view text, size_t start, size_t end, Unit key) {
  if (!opens_as_number(text, start) && !is_sign(character_at(text, start).code)) return end;
  // A word that is a number, or a unit ("1/Å"), is whole.
  if (reads_as_number(text.substr(start, end - start)) || unit_at(text, start, end, key)) return end;
  for (size_t split = end - 1; split > start; --split)
    if (ends_number(static_cast<unsigned char>(text[split - 1])) &&
        reads_as_number(text.substr(start, split - start)))
      return parts_number_glued(text, split, end, key) ? split : end;
  return end;
}

}  // namespace

bool is_lone_letter(std::string_view piece) { return shape_of(piece, {0, piece.size()}).lone_letter(); }

bool reads_as_number(std::string_view word) {
  double ignored = 0.0;
  return kit::parse_written_r8(kit::without_closing_comma(word), ignored);
}

kit::WordSpan value_word_from(std::string_view text, size_t from, Unit key) {
  size_t at = from;
  for (TextCharacter c = character_at(text, at); c.size > 0 && parts_words(c.code); c = character_at(text, at))
    at += c.size;
  const size_t start = at;
  char32_t previous = 0;
  // LaTeX's control space ("30.0\ \AA") holds its blank.
  for (TextCharacter c = character_at(text, at); c.size > 0 && (!parts_words(c.code) || previous == '\\');
       c = character_at(text, at)) {
    // A note in brackets or quotes glued to a number opens a word of its
    // own ("1.0（コア）", "0.50(2)", "1.0\"run\"").
    const bool opens_note = opens_bracket(c.code) || opens_quoted_note(text, at);
    if (at > start && opens_note && ends_number(previous)) break;
    previous = c.code;
    at += c.size;
  }
  return {start, end_of_number_before_unit(text, start, at, key) - start};
}

std::optional<AfterNumber> refuse_after_number(std::string_view after, AfterNumberRules rules) {
  // A text read as Windows-1252 that holds characters written in UTF-8 (a
  // file of UTF-8 with one stray byte elsewhere) is read both ways: the
  // key's unit found in either reading stands, and what follows it is
  // refused where either reading refuses it.
  if (kit::reading_encoding() != kit::TextEncoding::windows_1252 || !holds_utf8_character(after))
    return NoteJudge(after, rules).judge();
  NoteJudge western(after, rules);
  const kit::ReadingEncoding as_utf8(kit::TextEncoding::utf8);
  NoteJudge utf8(after, rules);
  std::optional<size_t> unit_end = western.keys_unit_end();
  if (!unit_end) unit_end = utf8.keys_unit_end();
  if (std::optional<AfterNumber> refused = utf8.judge(unit_end)) return refused;
  return western.judge(unit_end);
}

}  // namespace keylines
