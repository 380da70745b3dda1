#include "keylines/after_number.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "keylines/fold.hpp"
#include "runtime/text.hpp"

namespace keylines {

namespace {

// What each kind of piece that carries a number on is called in a refusal.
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
constexpr std::string_view kJoiningWord = "a word that scales the number or joins a second to it";
constexpr std::string_view kLoneSymbol = "a sign or symbol with nothing after it";

struct Character {
  char32_t code = 0;
  size_t size = 0;  // 0 at the text's end
};

// The character at byte `at`. A byte that is no part of UTF-8 text is read
// as the Latin-1 character it stands for in a file saved so ("\xC5" is Å,
// a letter; "\xD7" is ×, a multiplication sign).
Character character_at(std::string_view text, size_t at) {
  if (at >= text.size()) return {};
  char32_t code = 0;
  const size_t size = kit::utf8_sequence(text.substr(at), code);
  if (size == 0) return {static_cast<unsigned char>(text[at]), 1};
  return {code, size};
}

int8_t category(char32_t c) { return u_charType(static_cast<UChar32>(c)); }

// A blank, a tab, or a character that shows as nothing or as a blank (a
// no-break or zero-width space): none of them is a piece of its own.
bool is_gap(char32_t c) { return c == ' ' || c == '\t' || shows_as_nothing_or_blank(c); }

size_t past_gaps(std::string_view text, size_t at) {
  for (Character c = character_at(text, at); c.size > 0 && is_gap(c.code); c = character_at(text, at)) at += c.size;
  return at;
}

// The end of the word that holds byte `at`: words are parted by blanks and
// tabs, as the readers part them and a refusal quotes them.
size_t word_end(std::string_view text, size_t at) {
  while (at < text.size() && !kit::is_blank_or_tab(text[at])) ++at;
  return at;
}

// The end of the piece that starts at byte `at`: pieces are parted by gaps,
// so that a no-break space parts two pieces as a blank does ("or 2" with a
// no-break space).
size_t piece_end(std::string_view text, size_t at) {
  for (Character c = character_at(text, at); c.size > 0 && !is_gap(c.code); c = character_at(text, at)) at += c.size;
  return at;
}

// A letter of any script; modifier letters stand for marks (a length mark,
// a turned comma).
bool is_letter(char32_t c) {
  switch (category(c)) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_OTHER_LETTER: return true;
    default: return false;
  }
}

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

bool is_one_of(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// A plus or minus sign in a form a keyboard, a paper or a superscript gives
// it.
bool is_plus_or_minus(char32_t c) {
  return is_one_of(c, U"+-\u2212\uFF0B\uFF0D\uFE62\uFE63\u207A\u207B\u208A\u208B");
}

// A sign an exponent may be written with: a plus or minus sign, or any dash
// ("E –1").
bool is_sign(char32_t c) { return is_plus_or_minus(c) || category(c) == U_DASH_PUNCTUATION; }

// A digit, or a decimal point before one: the first character of a number.
bool opens_as_number(std::string_view text, size_t at) {
  const Character c = character_at(text, at);
  if (c.size == 0) return false;
  if (is_digit_like(c.code)) return true;
  return is_one_of(c.code, U".\uFF0E") && is_decimal_digit(character_at(text, at + c.size).code);
}

// Where a piece that opens as a number starts past the gaps at `at`, a sign
// before it in any spacing ("E -1", "e − 1"), or a sign with nothing after
// it ("E-"); not a sign before a word ("x-ray"). npos where none does.
size_t number_or_sign_follows(std::string_view text, size_t at) {
  at = past_gaps(text, at);
  if (opens_as_number(text, at)) return at;
  const Character c = character_at(text, at);
  if (c.size == 0 || !is_sign(c.code)) return std::string_view::npos;
  const size_t after = past_gaps(text, at + c.size);
  if (after >= text.size()) return at;
  return opens_as_number(text, after) ? after : std::string_view::npos;
}

// The multiplication signs of papers, keyboards and word processors: the
// multiplication sign and the cross, the asterisks, the dots and bullets.
bool is_times_sign(char32_t c) {
  return is_one_of(c, U"\u00D7\u2A2F\u2715\u2716*\uFF0A\u2217\u204E\u00B7\u22C5\u2219\u2022\u30FB\uFF65\u22C6\u2297");
}

bool is_slash(char32_t c) { return is_one_of(c, U"/\u2215\u2044\uFF0F"); }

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
  switch (category(c)) {
    case U_START_PUNCTUATION:
    case U_INITIAL_PUNCTUATION:
    case U_FINAL_PUNCTUATION: return true;
    default: return is_one_of(c, U"\"'`\uFF02\uFF07");
  }
}

// The word at `at` read as plain small Latin letters ("Percent", "ｐｃｔ",
// "х" are "percent", "pct", "x"), up to its first character that folds to
// none; `whole` tells whether the letters make the whole word, a closing
// full stop aside ("pct.").
struct FoldedWord {
  std::string letters;
  bool whole = false;
};

FoldedWord folded_word(std::string_view word) {
  const std::string text = folded_line(word).text;
  FoldedWord f;
  size_t i = 0;
  while (i < text.size() && text[i] >= 'a' && text[i] <= 'z') f.letters += text[i++];
  f.whole = i == text.size() || (i + 1 == text.size() && text[i] == '.');
  return f;
}

// The letter `c` is read as, where it looks like one plain small Latin
// letter ("E", "ｅ", Cyrillic "е" are "e"); '\0' otherwise.
char plain_letter(std::string_view text, size_t at, size_t size) {
  const std::string folded = folded_line(text.substr(at, size)).text;
  return folded.size() == 1 ? folded[0] : '\0';
}

std::optional<AfterNumber> refused(std::string_view text, size_t at, std::string_view what, bool carries_on = true) {
  return AfterNumber{word_end(text, at), what, carries_on};
}

// The words that write a percent or a per mille: "percent", "pct",
// "permille", and "per" before "cent" or "mille".
std::optional<AfterNumber> percent_word(std::string_view text, size_t at) {
  const size_t end = piece_end(text, at);
  const FoldedWord word = folded_word(text.substr(at, end - at));
  if (!word.whole) return std::nullopt;
  constexpr std::string_view kWords[] = {"percent", "pct", "permille"};
  if (std::find(std::begin(kWords), std::end(kWords), word.letters) != std::end(kWords))
    return refused(text, at, kPercentWord);
  if (word.letters != "per") return std::nullopt;
  const size_t next = past_gaps(text, end);
  const FoldedWord second = folded_word(text.substr(next, piece_end(text, next) - next));
  if (second.whole && (second.letters == "cent" || second.letters == "mille")) return refused(text, next, kPercentWord);
  return std::nullopt;
}

// A word that opens with a letter: a note, unless it writes a percent, or
// writes an exponent, a product, a quotient or a second number of the value
// before a piece that opens as a number or a sign.
std::optional<AfterNumber> judge_word(std::string_view text, size_t at) {
  if (std::optional<AfterNumber> percent = percent_word(text, at)) return percent;
  const Character first = character_at(text, at);
  const char letter = plain_letter(text, at, first.size);
  const std::string_view lone_letter_is = letter == 'e' || letter == 'd' ? kExponentApart
                                          : letter == 'x'                ? kPowerOrFactor
                                                                         : std::string_view();
  if (!lone_letter_is.empty()) {
    const size_t number = number_or_sign_follows(text, at + first.size);
    if (number != std::string_view::npos) return refused(text, number, lone_letter_is);
  }
  const size_t end = piece_end(text, at);
  const FoldedWord word = folded_word(text.substr(at, end - at));
  constexpr std::string_view kJoining[] = {"times", "over", "to", "or"};
  if (word.whole && std::find(std::begin(kJoining), std::end(kJoining), word.letters) != std::end(kJoining)) {
    const size_t number = number_or_sign_follows(text, end);
    if (number != std::string_view::npos) return refused(text, number, kJoiningWord);
  }
  return std::nullopt;
}

// "\times" or "\cdot", as TeX writes a product, before a number.
std::optional<AfterNumber> tex_product(std::string_view text, size_t at) {
  for (std::string_view command : {std::string_view("\\times"), std::string_view("\\cdot")}) {
    if (!text.substr(at).starts_with(command)) continue;
    const size_t number = number_or_sign_follows(text, at + command.size());
    if (number != std::string_view::npos) return refused(text, number, kPowerOrFactor);
  }
  return std::nullopt;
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
    const Character e = character_at(text, k);
    return e.size == 1 && std::string_view("eEdD").find(static_cast<char>(e.code)) != std::string_view::npos &&
           (opens_as_number(text, k + 1) || is_sign(character_at(text, k + 1).code));
  };
  if (t.starts_with("10")) {
    const size_t k = at + 2;
    const Character c = character_at(text, k);
    return c.code == '^' || text.substr(k).starts_with("**") || is_superscript_power(c.code) || exponent_at(k);
  }
  return t.starts_with('1') && exponent_at(at + 1);
}

// A note in brackets or quotes, opened at `at`: it may stand, unless it
// opens with a power of ten or a multiplication ("(10^-3)", "(×10⁻³)",
// "(x10^-3)"), which scale the number.
std::optional<AfterNumber> judge_note(std::string_view text, size_t at) {
  const size_t inside = past_gaps(text, at + character_at(text, at).size);
  if (power_of_ten(text, inside)) return refused(text, inside, kPowerOrFactor);
  if (std::optional<AfterNumber> tex = tex_product(text, inside)) return tex;
  const Character first = character_at(text, inside);
  if (first.size == 0) return std::nullopt;
  const bool times =
      is_times_sign(first.code) || (is_letter(first.code) && plain_letter(text, inside, first.size) == 'x');
  if (!times) return std::nullopt;
  const size_t number = number_or_sign_follows(text, inside + first.size);
  if (number == std::string_view::npos) return std::nullopt;
  return refused(text, number, kPowerOrFactor);
}

// A run of signs and symbols from `at`: it may stand before a word or a
// note, and stops the run before a piece that opens as a number or at the
// text's end. The first of them names what it is.
std::optional<AfterNumber> judge_symbols(std::string_view text, size_t at) {
  const char32_t first = character_at(text, at).code;
  const std::string_view with_number = is_times_sign(first) ? kPowerOrFactor
                                       : is_slash(first)    ? kSlashAndNumber
                                                            : kSignAndNumber;
  size_t last = at;
  for (size_t k = at;;) {
    k = past_gaps(text, k);
    const Character c = character_at(text, k);
    if (c.size == 0) return refused(text, last, kLoneSymbol, false);
    if (opens_as_number(text, k)) return refused(text, k, with_number);
    if (is_letter(c.code) || opens_note(c.code)) return std::nullopt;
    last = k;
    k += c.size;
  }
}

}  // namespace

std::optional<AfterNumber> refuse_after_number(std::string_view after, AfterNumberRules rules) {
  size_t at = past_gaps(after, 0);
  // A comma closing the numbers parts them from what follows.
  if (at < after.size() && after[at] == ',') at = past_gaps(after, at + 1);
  if (at >= after.size()) return std::nullopt;
  const std::string_view word = after.substr(at, piece_end(after, at) - at);
  if (names_unit(word, rules.unit)) return std::nullopt;
  const Character c = character_at(after, at);
  if (const std::string_view percent = percent_sign(c.code); !percent.empty()) return refused(after, at, percent);
  if (is_slash(c.code)) {
    const size_t number = number_or_sign_follows(after, at + c.size);
    if (number != std::string_view::npos) return refused(after, number, kSlashAndNumber);
  }
  if (c.code < 0x80 && rules.comment_marks.find(static_cast<char>(c.code)) != std::string_view::npos)
    return std::nullopt;
  if (is_letter(c.code)) return judge_word(after, at);
  if (opens_note(c.code)) return judge_note(after, at);
  if (opens_as_number(after, at) || (is_plus_or_minus(c.code) && opens_as_number(after, at + c.size)))
    return refused(after, at, kNumberApart);
  if (std::optional<AfterNumber> tex = tex_product(after, at)) return tex;
  return judge_symbols(after, at);
}

}  // namespace keylines
