#include "keylines/units.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <span>
#include <string>
#include <vector>

#include "keylines/fold.hpp"
#include "keylines/latex.hpp"
#include "runtime/text.hpp"

namespace keylines {

std::string_view unit_name(Unit unit) {
  switch (unit) {
    case Unit::angstrom: return "angstrom";
    case Unit::size: return "angstrom (for number: 116, as a factor of the hull's coordinates)";
    case Unit::per_angstrom: return "1/angstrom";
    case Unit::degrees: return "degrees";
    case Unit::size_dispersion: return "units of 1/200 of the size (neither a length nor a percent)";
    case Unit::electron_density: return "e/angstrom^3";
    case Unit::none: break;
  }
  return "";
}

std::string_view unit_symbol(Unit unit) {
  switch (unit) {
    case Unit::angstrom:
    case Unit::size: return "\u00C5";
    case Unit::per_angstrom: return "1/\u00C5";
    case Unit::degrees: return "\u00B0";
    case Unit::electron_density: return "e/\u00C5\u00B3";
    case Unit::size_dispersion:
    case Unit::none: break;
  }
  return "";
}

Dimension dimension_of(Unit unit) {
  switch (unit) {
    case Unit::angstrom:
    case Unit::size: return {.length = 1};
    case Unit::per_angstrom: return {.length = -1};
    case Unit::degrees: return {.angle = 1};
    case Unit::electron_density: return {.length = -3, .charge = 1};
    case Unit::size_dispersion:
    case Unit::none: break;
  }
  return {};
}

bool takes_a_unit(Unit unit) { return dimension_of(unit) != Dimension{}; }

std::string quantity_name(Dimension d) {
  struct Named {
    Dimension dimension;
    std::string_view name;
  };
  static constexpr Named kNamed[] = {
      {{.length = 1}, "a length"},
      {{.length = 2}, "an area"},
      {{.length = 3}, "a volume"},
      {{.length = -1}, "an inverse length"},
      {{.length = -2}, "an inverse area"},
      {{.length = -3}, "a number density"},
      {{.length = -3, .charge = 1}, "an electron density"},
      {{.charge = 1}, "a charge"},
      {{.angle = 1}, "an angle"},
      {{}, "a pure number"},
  };
  for (const Named& n : kNamed)
    if (n.dimension == d) return std::string(n.name);
  return "a quantity no key is read in";
}

namespace {

// ---- Symbols and the words that build a unit -------------------------------------

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr double kDegreesPerArcMinute = 1.0 / 60.0;
constexpr double kDegreesPerArcSecond = 1.0 / 3600.0;
constexpr char32_t kDegreeSign = U'\u00B0';

constexpr Dimension kLength{.length = 1};
constexpr Dimension kCharge{.charge = 1};
constexpr Dimension kAngle{.angle = 1};

// A symbol or name a unit is made of, as written in small letters, its
// size in angstrom, electrons and degrees, and how it is spelled.
struct Symbol {
  std::u32string spelling;
  Dimension dimension;
  double size = 1.0;
  Spelling spelled = Spelling::symbol;
  bool any_case = true;  // false for a letter whose capital is another unit or a prefix ("M", "E")
};

// The lengths of the metric system by their prefixes, in angstrom, as the
// names are built from them ("nanometre", "micrometers").
struct Prefix {
  std::u32string_view name;
  double angstrom_per_metre_multiple;
};
constexpr Prefix kMetrePrefixes[] = {
    {U"", 1e10}, {U"centi", 1e8}, {U"milli", 1e7}, {U"micro", 1e4}, {U"nano", 10.0}, {U"pico", 0.01},
};

// Every symbol and English name but the angstrom's (angstrom_spelling): the
// lengths of the metric system, the electron, the degree, the minute and
// second of arc, and the radian. Names are read in any letter case,
// singular or plural, "-re" or "-er"; "m" and "e" in small letters only.
const std::vector<Symbol>& symbols() {
  static const std::vector<Symbol> kSymbols = [] {
    constexpr double kMilliradian = kDegreesPerRadian / 1000.0;
    constexpr double kMicroradian = kDegreesPerRadian / 1e6;
    constexpr Spelling kWord = Spelling::word, kName = Spelling::name;
    std::vector<Symbol> s = {
        {U"nm", kLength, 10.0},
        {U"pm", kLength, 0.01, kWord},
        {U"am", kLength, 1e-8, kWord},  // the attometre
        {U"m", kLength, 1e10, kWord, false},
        {U"cm", kLength, 1e8},
        {U"mm", kLength, 1e7, kWord},
        {U"\u03BCm", kLength, 1e4},  // the micro sign reads as the Greek mu
        {U"um", kLength, 1e4, kWord},
        {U"micron", kLength, 1e4, kName},
        {U"e", kCharge, 1.0, kWord, false},
        {U"el", kCharge, 1.0, kWord},
        {U"electron", kCharge, 1.0, kName},
        {U"\u00B0", kAngle},
        {U"deg", kAngle},
        {U"degs", kAngle},
        {U"degree", kAngle, 1.0, kName},
        {U"arcmin", kAngle, kDegreesPerArcMinute},
        {U"arcminute", kAngle, kDegreesPerArcMinute, kName},
        {U"arcsec", kAngle, kDegreesPerArcSecond},
        {U"arcsecond", kAngle, kDegreesPerArcSecond, kName},
        {U"rad", kAngle, kDegreesPerRadian, kWord},
        {U"radian", kAngle, kDegreesPerRadian, kName},
        {U"mrad", kAngle, kMilliradian},
        {U"milliradian", kAngle, kMilliradian, kName},
        {U"\u03BCrad", kAngle, kMicroradian},
        {U"urad", kAngle, kMicroradian},
        {U"microradian", kAngle, kMicroradian, kName},
    };
    for (const Prefix& p : kMetrePrefixes)
      for (const std::u32string_view base : {U"metre", U"meter"})
        s.push_back({std::u32string(p.name) + std::u32string(base), kLength, p.angstrom_per_metre_multiple, kName});
    return s;
  }();
  return kSymbols;
}

// The words that raise what follows them to a power ("inverse angstrom",
// "cubic nm"), that raise what stands before them ("nm squared"), and that
// divide by what follows ("per").
struct PowerWord {
  std::u32string_view spelling;
  int32_t power;
};
constexpr PowerWord kPowersBefore[] = {{U"inverse", -1}, {U"reciprocal", -1}, {U"square", 2}, {U"cubic", 3}};
constexpr PowerWord kPowersAfter[] = {{U"squared", 2}, {U"cubed", 3}};
constexpr std::u32string_view kPer = U"per";

std::optional<int32_t> power_of(std::u32string_view word, std::span<const PowerWord> words) {
  for (const PowerWord& w : words)
    if (w.spelling == word) return w.power;
  return std::nullopt;
}

// What keyboards and word processors give for the degree sign: the ring
// above, the masculine ordinal, the ring operator, the modifier small o.
constexpr std::u32string_view kDegreeLookAlikes = U"\u02DA\u00BA\u2218\u1D52";

char32_t as_degree_sign(char32_t c) {
  return kDegreeLookAlikes.find(c) != std::u32string_view::npos ? kDegreeSign : c;
}

// A character as names are compared: its compatibility form (a full-width
// letter is the plain one, the angstrom sign Å, the micro sign mu),
// decomposed (Å as an A and a combining ring, so that a ring typed apart
// reads alike), in small letters where `small` asks for them. An accent
// stays: "à", "é" and "dég" are no symbol.
void append_folded(std::u32string& out, char32_t c, bool small) {
  for (const char32_t form : compatibility_form(as_degree_sign(c)))
    for (const char32_t part : decomposed_form(form))
      out += small ? static_cast<char32_t>(u_tolower(static_cast<UChar32>(part))) : part;
}

std::u32string folded(std::u32string_view spelling, bool small = true) {
  std::u32string out;
  for (const char32_t c : spelling) append_folded(out, c, small);
  return out;
}

// The ångström, spelled by its letters: "angstrom" with the ring over the A
// or without it, the o plain, with its diaeresis, written "oe" or "ø", in any
// letter case, singular or plural ("Ångström", "Angstroem", "ÅNGSTRÖMS");
// any other accent makes another word ("àngström", "Ängström"). `small` is
// the word folded in small letters, its accents apart.
bool names_angstrom(std::u32string_view small) {
  const auto take = [&small](std::u32string_view part) {
    if (!small.starts_with(part)) return false;
    small.remove_prefix(part.size());
    return true;
  };
  constexpr std::u32string_view kRingedA = U"a\u030A";
  if (!take(kRingedA) && !take(U"a")) return false;
  if (!take(U"ngstr")) return false;
  if (!take(U"o\u0308") && !take(U"oe") && !take(U"\u00F8") && !take(U"o")) return false;
  if (!take(U"m")) return false;
  take(U"s");
  return small.empty();
}

// The ångström in every other form a file gives it, and how it is spelled:
// the letter with its ring or without, in any case, the angstrom sign, the
// ring typed as a degree sign ("A°"), the short names "ang" and "angs";
// and, in their own case, the ring written as plain text writes it ("AA",
// "Ao"). The A alone and "ang" are words too.
std::optional<Spelling> angstrom_spelling(std::u32string_view small, std::u32string_view in_its_case) {
  constexpr std::u32string_view kWords[] = {U"a", U"ang"};
  constexpr std::u32string_view kSymbols[] = {U"a\u030A", U"a\u00B0", U"a\u030A\u00B0", U"angs"};
  constexpr std::u32string_view kPlainTextRings[] = {U"AA", U"Ao"};
  const auto among = [](std::u32string_view word, auto& list) {
    return std::find(std::begin(list), std::end(list), word) != std::end(list);
  };
  if (among(small, kWords)) return Spelling::word;
  if (among(small, kSymbols) || among(in_its_case, kPlainTextRings)) return Spelling::symbol;
  if (names_angstrom(small)) return Spelling::name;
  return std::nullopt;
}

std::optional<Symbol> symbol_named(std::u32string_view small, std::u32string_view in_its_case) {
  if (const std::optional<Spelling> spelled = angstrom_spelling(small, in_its_case))
    return Symbol{U"\u00C5", kLength, 1.0, *spelled};
  static const std::vector<std::u32string> kFolded = [] {
    std::vector<std::u32string> f;
    for (const Symbol& s : symbols()) f.push_back(folded(s.spelling));
    return f;
  }();
  // A name is read in the plural too ("radians", "nanometres").
  const std::u32string_view singular = small.ends_with(U's') ? small.substr(0, small.size() - 1) : small;
  for (size_t i = 0; i < kFolded.size(); ++i) {
    const Symbol& s = symbols()[i];
    const bool named = kFolded[i] == small || (s.spelled == Spelling::name && kFolded[i] == singular);
    if (named && (s.any_case || in_its_case == s.spelling)) return s;
  }
  return std::nullopt;
}

// ---- Characters ------------------------------------------------------------------

// A character a symbol is written with: a letter of any script, an accent
// on it, the degree sign in any of its forms, a sign whose compatibility
// form is letters ("㎚" is "nm", "㎭" "rad").
bool in_symbol(char32_t c) {
  switch (category(c)) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
    case U_NON_SPACING_MARK:
    case U_ENCLOSING_MARK:
    case U_COMBINING_SPACING_MARK: return true;
    default: return as_degree_sign(c) == kDegreeSign || is_letter_in_compatibility_form(c);
  }
}

// The multiplications that join two symbols: the asterisk, the middle dot,
// the dot operator, a full stop between two symbols ("e.Å-3").
bool is_times_join(char32_t c) { return is_one_of(c, U"*\u00B7\u22C5."); }

bool closes_bracket(char32_t c) {
  const int8_t type = category(c);
  return type == U_END_PUNCTUATION || type == U_FINAL_PUNCTUATION || c == '"' || c == '\'';
}

// A mark that may close a unit glued to it: a closing bracket or quote, the
// punctuation that ends a phrase ("1/A,", "°.", "Å)"), or a footnote mark
// ("Å*", "Å†").
bool closes_unit(char32_t c) {
  return closes_bracket(c) ||
         is_one_of(c, U".,;:!?*\u2020\u2021\u2026\u3002\u3001\uFF0C\uFF0E\uFF1A\uFF1B\uFF01\uFF1F");
}

bool is_minus(char32_t c) { return c == '-' || c == U'\u2212'; }

// The superscript digits, from 0 to 9.
constexpr std::u32string_view kSuperscriptDigits = U"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079";

bool is_superscript_digit(char32_t c) { return kSuperscriptDigits.find(c) != std::u32string_view::npos; }
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// ---- The expression --------------------------------------------------------------

// A unit read so far: where it ends, what it measures, its size and how it
// is spelled (a symbol raised to a power or joined to another is a symbol).
struct Reading {
  size_t end = 0;
  Dimension dimension;
  double size = 1.0;
  Spelling spelling = Spelling::symbol;
};

Reading raised(const Reading& r, int32_t power) {
  return {r.end,
          {r.dimension.length * power, r.dimension.charge * power, r.dimension.angle * power},
          std::pow(r.size, power),
          power == 1 ? r.spelling : Spelling::symbol};
}

Reading joined(const Reading& so_far, const Reading& factor, int32_t power) {
  const Reading f = raised(factor, power);
  return {f.end,
          {so_far.dimension.length + f.dimension.length, so_far.dimension.charge + f.dimension.charge,
           so_far.dimension.angle + f.dimension.angle},
          so_far.size * f.size};
}

// How many primes a mark stands for: a prime or any single quote mark one,
// a double prime or a double quote mark two, a triple prime three; 0 for
// any other character.
int prime_marks(char32_t c) {
  if (is_one_of(c, U"\u2032'\u00B4\u2019\u2018\u201B\u2035\uFF07")) return 1;
  if (is_one_of(c, U"\u2033\"\u201C\u201D\u201E\u201F\u2036\uFF02")) return 2;
  return is_one_of(c, U"\u2034\u2037") ? 3 : 0;
}

// What must close an expression: nothing but a place where a unit may end
// (a blank or the limit), any closing bracket or quote (a unit written in
// brackets), or one character (the ")" of "e/(Å³)", the "}" of
// "\mathrm{nm}").
constexpr char32_t kEndOfUnit = 0;
constexpr char32_t kAnyClosingBracket = U'\uFFFF';

// The most factors one unit is read with: "e/A/A/A" holds four; a line of
// words that each spell a symbol is no unit past these.
constexpr int kMostFactors = 8;

// A word of a unit: a run of letters, folded in small letters and in its
// own case.
struct Word {
  std::u32string small;
  std::u32string in_its_case;
  size_t end = 0;
};

// Reads a unit from a text, up to `limit`: each factor a symbol, a name or
// a bracketed unit with an optional whole exponent (the electron with its
// charge sign), the factors joined by a slash, "per", a times sign, a dot
// or blanks, a "1/", "/" or "per" before the first, "inverse", "square" or
// "cubic" before a factor and "squared" or "cubed" after it. It reads
// plain text: a unit written in LaTeX is typeset first (latex.hpp). Every
// reading that may end is given, so that the one a key is read in can be
// chosen.
class UnitReader {
 public:
  // `ascii_marks_only`: only ASCII marks may close a unit ("Å," but not
  // "Å…"), as a word read in Windows-1252 is judged.
  UnitReader(std::string_view text, size_t limit, bool ascii_marks_only = false)
      : text_(text), limit_(std::min(limit, text.size())), ascii_marks_only_(ascii_marks_only) {}

  // An angle written as primes or quote marks alone, closed by `closer`:
  // n primes (prime_marks) are 60^-n degrees, a minute, a second or a third
  // of arc.
  void primes(size_t at, char32_t closer, std::vector<Reading>& out) const {
    constexpr double kPrimesPerDegree = 60.0;
    int marks = 0;
    for (int m = prime_marks(char_at(at).code); m > 0; m = prime_marks(char_at(at).code)) {
      marks += m;
      at += char_at(at).size;
    }
    if (marks == 0) return;
    if (const size_t end = end_at(at, closer); end != std::string_view::npos)
      out.push_back({end, kAngle, std::pow(kPrimesPerDegree, -marks), Spelling::primes});
  }

  // Every reading of the expression at `at` closed by `closer`.
  void expression(size_t at, char32_t closer, std::vector<Reading>& out) const {
    int32_t power = 1;
    if (at < limit_ && text_[at] == '1') {
      const size_t slash = past_gaps(at + 1);
      if (!is_slash(char_at(slash).code)) return;
      at = past_gaps(slash + char_at(slash).size);
      power = -1;
    } else if (is_slash(char_at(at).code)) {
      at = past_gaps(at + char_at(at).size);
      power = -1;
    } else if (const Word w = word_at(at); w.small == kPer) {
      at = past_gaps(w.end);
      power = -1;
    }
    for (const Reading& t : terms(at)) {
      Reading first = joined(Reading{}, t, power);
      if (power == 1) first.spelling = t.spelling;
      go_on(first, closer, 1, out);
    }
  }

 private:
  TextCharacter char_at(size_t at) const { return at < limit_ ? character_at(text_, at) : TextCharacter{}; }

  bool text_at(size_t at, std::string_view s) const {
    return at + s.size() <= limit_ && text_.substr(at, s.size()) == s;
  }

  size_t past_gaps(size_t at) const { return std::min(keylines::past_gaps(text_, at), std::max(at, limit_)); }

  // The word at `at`: a run of the characters symbols are written with.
  Word word_at(size_t at) const {
    Word w;
    w.end = at;
    for (TextCharacter c = char_at(w.end); c.size > 0 && in_symbol(c.code); c = char_at(w.end)) {
      append_folded(w.small, c.code, true);
      append_folded(w.in_its_case, c.code, false);
      w.end += c.size;
    }
    return w;
  }

  // The reading so far, joined to each term that follows it, and itself
  // where it may end.
  void go_on(const Reading& so_far, char32_t closer, int factors, std::vector<Reading>& out) const {
    if (factors < kMostFactors) {
      if (const std::optional<std::pair<int32_t, size_t>> join = join_at(so_far.end))
        for (const Reading& t : terms(join->second)) go_on(joined(so_far, t, join->first), closer, factors + 1, out);
      // The electron with its charge sign written against the ångström, as
      // crystallographers write it ("e⁻Å⁻³", "e-A-3").
      if (so_far.dimension == kCharge)
        if (const std::optional<Reading> length = length_after_electron(so_far.end))
          if (const std::optional<Reading> r = with_exponent(*length)) go_on(joined(so_far, *r, 1), closer, factors + 1, out);
    }
    if (const size_t end = end_at(so_far.end, closer); end != std::string_view::npos) {
      Reading r = so_far;
      r.end = end;
      out.push_back(r);
    }
  }

  // The join after a factor ending at `at`, as the power the next factor is
  // taken to (-1 after a slash or "per") and where it starts; nullopt where
  // nothing joins.
  std::optional<std::pair<int32_t, size_t>> join_at(size_t at) const {
    const size_t next = past_gaps(at);
    const TextCharacter c = char_at(next);
    if (c.size == 0) return std::nullopt;
    if (is_slash(c.code)) return std::pair{-1, past_gaps(next + c.size)};
    if (is_times_join(c.code)) return std::pair{1, past_gaps(next + c.size)};
    if (const Word w = word_at(next); w.small == kPer) return std::pair{-1, past_gaps(w.end)};
    if (next > at) return std::pair{1, next};
    return std::nullopt;
  }

  // Where the unit may end, past what closes it; npos where it may not. At
  // the end of the unit: a blank, a character that shows as one, the limit,
  // a note's opening bracket or quote ("Å(core)", "Å\"core\"") or an em dash
  // ("Å—the core") follows the marks that close it, or the last of them is
  // the punctuation of Chinese and Japanese, which parts the unit from what
  // follows as a blank does ("Å（コア）", "Å、コアの半径"). Inside brackets
  // or braces: the character that closes them.
  size_t end_at(size_t at, char32_t closer) const {
    if (closer != kEndOfUnit) {
      at = past_gaps(at);
      const TextCharacter c = char_at(at);
      const bool closes = closer == kAnyClosingBracket ? closes_bracket(c.code) : c.code == closer;
      if (c.size == 0 || !closes) return std::string_view::npos;
      at += c.size;
      if (closer != kAnyClosingBracket) return at;
    }
    bool parted = false;
    for (TextCharacter c = char_at(at); c.size > 0 && closes_unit(c.code) && !opens_quoted_note(text_, at, limit_) &&
                                        (c.code < 0x80 || !ascii_marks_only_);
         c = char_at(at)) {
      parted = parts_as_a_blank(c.code);
      at += c.size;
    }
    const char32_t next = char_at(at).code;
    const bool note_glued = opens_bracket(next) || opens_quoted_note(text_, at, limit_) || next == U'\u2014';
    return at >= limit_ || parted || parts_words(next) || note_glued ? at : std::string_view::npos;
  }

  // The readings of a term at `at`: a factor, raised by the words before it
  // ("inverse", "cubic") and, where one follows, by the word after it
  // ("squared").
  std::vector<Reading> terms(size_t at) const {
    int32_t power = 1;
    for (int words = 0; words < 2; ++words) {
      const Word w = word_at(at);
      const std::optional<int32_t> p = power_of(w.small, kPowersBefore);
      if (!p) break;
      const size_t next = past_gaps(w.end);
      if (next == w.end) break;
      power *= *p;
      at = next;
    }
    std::vector<Reading> out;
    const std::optional<Reading> f = factor(at);
    if (!f) return out;
    out.push_back(raised(*f, power));
    const size_t next = past_gaps(f->end);
    const Word w = word_at(next);
    if (next > f->end)
      if (const std::optional<int32_t> p = power_of(w.small, kPowersAfter)) {
        Reading r = raised(*f, power * *p);
        r.end = w.end;
        out.push_back(r);
      }
    return out;
  }

  // A factor and its exponent at `at`: a symbol or a name, or a unit in
  // brackets ("e/(Å³)"); the electron
  // written against a length, as crystallographers write it ("eÅ⁻³",
  // "eA-3"), the exponent raising the length alone.
  std::optional<Reading> factor(size_t at) const {
    std::optional<Reading> base;
    bool electron_before = false;
    if (char_at(at).code == '(') {
      base = inside(at + 1, U')');
    } else {
      base = symbol_at(at);
      if (!base && char_at(at).code == 'e') {
        base = length_after_electron(at + 1);
        electron_before = base.has_value();
      }
    }
    if (!base) return std::nullopt;
    std::optional<Reading> r = with_exponent(*base);
    if (r && electron_before) r = joined(Reading{r->end, kCharge, 1.0}, *r, 1);
    return r;
  }

  // The symbol `base` raised by the exponent that follows it, if one does;
  // nullopt where what follows opens an exponent that is none ("A^x").
  std::optional<Reading> with_exponent(const Reading& base) const {
    const size_t after = base.end;
    if (const std::optional<std::pair<int32_t, size_t>> e = exponent(after)) {
      Reading r = raised(base, e->first);
      r.end = e->second;
      r.spelling = Spelling::symbol;
      return r;
    }
    if (exponent_opens(after)) return std::nullopt;
    return base;
  }

  // The ångström glued after an electron's "e" at `at`, its A a capital
  // ("eÅ", "eA"; "ea" is a word).
  std::optional<Reading> length_after_electron(size_t at) const {
    const std::optional<Reading> length = symbol_at(at);
    if (!length || length->dimension != kLength || length->size != 1.0 || word_at(at).in_its_case.front() != U'A')
      return std::nullopt;
    return length;
  }

  // The unit inside brackets or braces that `closer` closes, from `at`.
  std::optional<Reading> inside(size_t at, char32_t closer) const {
    std::vector<Reading> readings;
    expression(past_gaps(at), closer, readings);
    if (readings.empty()) return std::nullopt;
    return readings.front();
  }

  // A symbol or a name at `at`; the electron with its charge sign ("e-",
  // "e⁻", "e^-", "e^{-}").
  std::optional<Reading> symbol_at(size_t at) const {
    const Word w = word_at(at);
    if (w.small.empty()) return std::nullopt;
    const std::optional<Symbol> symbol = symbol_named(w.small, w.in_its_case);
    if (!symbol) return std::nullopt;
    size_t end = w.end;
    if (symbol->dimension == kCharge) end = past_charge_sign(end);
    return Reading{end, symbol->dimension, symbol->size, end == w.end ? symbol->spelled : Spelling::symbol};
  }

  // The byte after the charge sign of an electron at `at`, a minus that no
  // digit follows; `at` itself where none stands there.
  size_t past_charge_sign(size_t at) const {
    size_t p = at;
    bool braced = false;
    if (char_at(p).code == '^') {
      ++p;
      if (char_at(p).code == '{') {
        ++p;
        braced = true;
      }
    }
    const TextCharacter sign = char_at(p);
    if (!is_minus(sign.code) && sign.code != U'\u207B') return at;
    p += sign.size;
    if (braced) {
      if (char_at(p).code != '}') return at;
      ++p;
    }
    const char32_t next = char_at(p).code;
    if (is_ascii_digit(next) || is_superscript_digit(next)) return at;
    return p;
  }

  // Whether what follows a symbol begins as an exponent would: a digit, a
  // sign, a caret, an asterisk pair before a number or a sign, a
  // superscript.
  bool exponent_opens(size_t at) const {
    const char32_t c = char_at(at).code;
    if (text_at(at, "**")) {
      const char32_t next = char_at(at + 2).code;
      return is_ascii_digit(next) || next == '-' || next == '+' || next == U'\u2212' || next == '(' || next == '{';
    }
    return is_ascii_digit(c) || c == '^' || c == '-' || c == '+' || c == U'\u2212' || c == U'\u207B' ||
           c == U'\u207A' || is_superscript_digit(c);
  }

  // A whole exponent after a symbol, and the byte after it: "3", "-1",
  // "^3", "^-1", "^{-1}", "^(-1)", "**-1", "³", "⁻¹", with a printed minus
  // too, in LaTeX's dollars or not. An exponent of 0 is none a unit is
  // written with, nor one of 1 glued to the symbol ("Å1", a number in a
  // note); "Å^1" is Å.
  std::optional<std::pair<int32_t, size_t>> exponent(size_t at) const {
    if (const std::optional<std::pair<int32_t, size_t>> sup = superscript_exponent(at)) return usable(*sup, false);
    bool written_out = false;
    if (char_at(at).code == '^') {
      at += 1;
      written_out = true;
    } else if (text_at(at, "**")) {
      at += 2;
      written_out = true;
    }
    char32_t close = 0;
    if (written_out && (char_at(at).code == '{' || char_at(at).code == '(')) {
      close = char_at(at).code == '{' ? U'}' : U')';
      at += 1;
    }
    int32_t sign = 1;
    const TextCharacter s = char_at(at);
    if (is_minus(s.code)) {
      sign = -1;
      at += s.size;
    } else if (s.code == '+' && written_out) {
      at += 1;
    }
    size_t digits = 0;
    int32_t value = 0;
    for (; is_ascii_digit(char_at(at).code) && digits < 3; ++digits, ++at)
      value = value * 10 + static_cast<int32_t>(char_at(at).code - '0');
    if (digits == 0 || digits > 2) return std::nullopt;
    if (close != 0) {
      if (char_at(at).code != close) return std::nullopt;
      at += 1;
    }
    return usable({sign * value, at}, written_out);
  }

  std::optional<std::pair<int32_t, size_t>> superscript_exponent(size_t at) const {
    int32_t sign = 1;
    const TextCharacter s = char_at(at);
    if (s.code == U'\u207B' || s.code == U'\u207A') {
      sign = s.code == U'\u207B' ? -1 : 1;
      at += s.size;
    }
    size_t digits = 0;
    int32_t value = 0;
    for (TextCharacter d = char_at(at); d.size > 0 && digits < 3; d = char_at(at)) {
      const size_t k = kSuperscriptDigits.find(d.code);
      if (k == std::u32string_view::npos) break;
      value = value * 10 + static_cast<int32_t>(k);
      ++digits;
      at += d.size;
    }
    if (digits == 0 || digits > 2) return std::nullopt;
    return std::pair<int32_t, size_t>{sign * value, at};
  }

  static std::optional<std::pair<int32_t, size_t>> usable(std::pair<int32_t, size_t> e, bool written_out) {
    if (e.first == 0 || (e.first == 1 && !written_out)) return std::nullopt;
    return e;
  }

  std::string_view text_;
  size_t limit_ = 0;
  bool ascii_marks_only_ = false;
};

// How well a reading stands to the key's unit: the key's quantity at its
// scale first, then its quantity at another scale, then anything else.
int rank_for(const WrittenUnit& written, Unit unit) {
  switch (fit_of(written, unit)) {
    case UnitFit::same: return 2;
    case UnitFit::other_scale: return 1;
    default: return 0;
  }
}

}  // namespace

namespace {

// Every reading of the plain text `plain` from byte `at` up to `limit` as
// a unit: in brackets or quotes, or not; primes alone too. Each reading
// ends at a byte of `plain`.
std::vector<Reading> plain_readings(std::string_view plain, size_t at, size_t limit, bool ascii_marks_only = false) {
  const kit::ReadingEncoding utf8(kit::TextEncoding::utf8);
  const UnitReader reader(plain, limit, ascii_marks_only);
  std::vector<Reading> readings;
  at = past_gaps(plain, at);
  const TextCharacter first = character_at(plain, at);
  // A "(" may also open a bracketed factor of the unit ("(1/Å)" alike).
  if (opens_bracket(first.code) || first.code == '"' || first.code == '\'') {
    const size_t inner = past_gaps(plain, at + first.size);
    reader.expression(inner, kAnyClosingBracket, readings);
    reader.primes(inner, kAnyClosingBracket, readings);
  }
  reader.expression(at, kEndOfUnit, readings);
  reader.primes(at, kEndOfUnit, readings);
  return readings;
}

// The reading that stands best to the key's unit: of its quantity at its
// scale, then of its quantity, then the longest.
std::optional<WrittenUnit> best_reading(const std::vector<Reading>& readings, Unit key) {
  std::optional<WrittenUnit> best;
  int best_rank = -1;
  for (const Reading& r : readings) {
    const WrittenUnit w{r.end, r.dimension, r.size, r.spelling};
    const int rank = rank_for(w, key);
    if (rank > best_rank || (rank == best_rank && w.end > best->end)) {
      best = w;
      best_rank = rank;
    }
  }
  return best;
}

// The unit at byte `at` of `text` read up to `limit` as the plain text it
// typesets (a unit written in LaTeX reads as the same unit written plain),
// ending at a byte of `text`.
std::optional<WrittenUnit> typeset_unit_at(std::string_view text, size_t at, size_t limit, Unit key,
                                           bool ascii_marks_only = false) {
  const TypesetText plain = typeset(text, at, limit);
  std::optional<WrittenUnit> best =
      best_reading(plain_readings(plain.text, 0, plain.text.size(), ascii_marks_only), key);
  if (best) best->end = plain.source_end(best->end);
  return best;
}

bool is_undefined_in_windows_1252(char b) {
  return std::string_view("\x81\x8D\x8F\x90\x9D").find(b) != std::string_view::npos;
}

}  // namespace

std::optional<WrittenUnit> plain_unit_at(std::string_view plain, size_t at, size_t limit, Unit key) {
  limit = std::min(limit, plain.size());
  if (at >= limit) return std::nullopt;
  return best_reading(plain_readings(plain, at, limit), key);
}

std::optional<WrittenUnit> unit_in_windows_1252(std::string_view text, size_t at, size_t limit, Unit key) {
  limit = std::min(limit, text.size());
  if (at >= limit || kit::reading_encoding() != kit::TextEncoding::utf8) return std::nullopt;
  size_t word_end = at;
  for (TextCharacter c = character_at(text, at); word_end < limit && c.size > 0 && !parts_words(c.code);
       c = character_at(text, word_end))
    word_end += c.size;
  const std::string_view word = text.substr(at, word_end - at);
  if (kit::is_ascii(word) || std::any_of(word.begin(), word.end(), is_undefined_in_windows_1252) ||
      typeset_unit_at(text, at, word_end, key))
    return std::nullopt;
  const kit::ReadingEncoding western(kit::TextEncoding::windows_1252);
  std::optional<WrittenUnit> unit = typeset_unit_at(text, at, word_end, key, true);
  if (!unit || fit_of(*unit, key) != UnitFit::same || past_gaps(text, unit->end) < word_end) return std::nullopt;
  unit->end = word_end;
  return unit;
}

std::optional<WrittenUnit> unit_at(std::string_view text, size_t at, size_t limit, Unit key) {
  limit = std::min(limit, text.size());
  if (at >= limit) return std::nullopt;
  const std::optional<WrittenUnit> best = typeset_unit_at(text, at, limit, key);
  if (best && fit_of(*best, key) == UnitFit::same) return best;
  const std::optional<WrittenUnit> western = unit_in_windows_1252(text, at, limit, key);
  return western ? western : best;
}

UnitFit fit_of(const WrittenUnit& written, Unit unit) {
  const Dimension key = dimension_of(unit);
  if (key == Dimension{}) return UnitFit::none_taken;
  // Electrons per cubic angstrom may be written without the electron.
  const bool density_of_electrons =
      unit == Unit::electron_density && written.dimension == Dimension{.length = -3};
  if (written.dimension != key && !density_of_electrons) return UnitFit::other_quantity;
  // The sizes are products of powers of ten and of the radian's degrees:
  // the key's own scale is 1 to the last bits.
  constexpr double kSameScale = 1e-9;
  return std::fabs(written.size - 1.0) <= kSameScale ? UnitFit::same : UnitFit::other_scale;
}

}  // namespace keylines
