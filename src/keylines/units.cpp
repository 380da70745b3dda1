#include "keylines/units.hpp"

#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <string>

#include "keylines/fold.hpp"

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

// ---- Symbols ---------------------------------------------------------------------

constexpr double kDegreesPerRadian = 180.0 / std::numbers::pi;
constexpr char32_t kDegreeSign = U'\u00B0';

// A symbol a unit is made of, as written in small letters, and its size in
// angstrom, electrons and degrees.
struct Symbol {
  std::u32string_view spelling;
  Dimension dimension;
  double size = 1.0;
  bool any_case = true;  // false for a letter whose capital is another unit or a prefix ("M", "E")
};

constexpr Dimension kLength{.length = 1};
constexpr Dimension kCharge{.charge = 1};
constexpr Dimension kAngle{.angle = 1};

// The angstrom in every form a file gives it (the letter, the word, the A
// with a ring or a degree sign after it, as people type the ring), the
// lengths of the metric system, the electron, the degree and the radian.
constexpr Symbol kSymbols[] = {
    {U"a", kLength},
    {U"\u00E5", kLength},
    {U"a\u00B0", kLength},
    {U"\u00E5\u00B0", kLength},
    {U"ang", kLength},
    {U"angstrom", kLength},
    {U"angstroms", kLength},
    {U"\u00E5ngstr\u00F6m", kLength},
    {U"\u00E5ngstr\u00F6ms", kLength},
    {U"nm", kLength, 10.0},
    {U"pm", kLength, 0.01},
    {U"m", kLength, 1e10, false},
    {U"cm", kLength, 1e8},
    {U"mm", kLength, 1e7},
    {U"\u03BCm", kLength, 1e4},  // the micro sign reads as the Greek mu
    {U"um", kLength, 1e4},
    {U"e", kCharge, 1.0, false},
    {U"el", kCharge},
    {U"electron", kCharge},
    {U"electrons", kCharge},
    {U"\u00B0", kAngle},
    {U"deg", kAngle},
    {U"degs", kAngle},
    {U"degree", kAngle},
    {U"degrees", kAngle},
    {U"rad", kAngle, kDegreesPerRadian},
    {U"mrad", kAngle, kDegreesPerRadian / 1000.0},
};

// What keyboards and word processors give for the degree sign: the ring
// above, the masculine ordinal, the ring operator, the modifier small o.
constexpr std::u32string_view kDegreeLookAlikes = U"\u02DA\u00BA\u2218\u1D52";

char32_t as_degree_sign(char32_t c) {
  return kDegreeLookAlikes.find(c) != std::u32string_view::npos ? kDegreeSign : c;
}

// A character as symbols are compared: its compatibility form (a
// full-width letter is the plain one, the angstrom sign Å, the micro sign
// mu), decomposed (Å as an A and a combining ring), in small letters where
// `small` asks for them.
void append_folded(std::u32string& out, char32_t c, bool small = true) {
  for (const char32_t form : compatibility_form(as_degree_sign(c)))
    for (const char32_t part : decomposed_form(form))
      out += small ? static_cast<char32_t>(u_tolower(static_cast<UChar32>(part))) : part;
}

std::u32string folded(std::u32string_view spelling) {
  std::u32string out;
  for (const char32_t c : spelling) append_folded(out, c);
  return out;
}

const Symbol* symbol_named(std::u32string_view written_folded) {
  static const std::array<std::u32string, std::size(kSymbols)> kFolded = [] {
    std::array<std::u32string, std::size(kSymbols)> f;
    for (size_t i = 0; i < f.size(); ++i) f[i] = folded(kSymbols[i].spelling);
    return f;
  }();
  for (size_t i = 0; i < kFolded.size(); ++i)
    if (kFolded[i] == written_folded) return &kSymbols[i];
  return nullptr;
}

// ---- Characters ------------------------------------------------------------------

int8_t category(char32_t c) { return u_charType(static_cast<UChar32>(c)); }

bool is_one_of(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// A character a symbol is written with: a letter of any script, an accent
// on it, the degree sign in any of its forms.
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
    default: return as_degree_sign(c) == kDegreeSign;
  }
}

// The multiplications that join two symbols: the asterisk, the middle dot,
// the dot operator.
bool is_times_join(char32_t c) { return is_one_of(c, U"*\u00B7\u22C5"); }

bool opens_bracket(char32_t c) {
  const int8_t type = category(c);
  return type == U_START_PUNCTUATION || type == U_INITIAL_PUNCTUATION || c == '"' || c == '\'';
}

bool closes_bracket(char32_t c) {
  const int8_t type = category(c);
  return type == U_END_PUNCTUATION || type == U_FINAL_PUNCTUATION || c == '"' || c == '\'';
}

// A mark that may close a unit glued to it: a closing bracket or quote, or
// the punctuation that ends a phrase ("1/A,", "°.", "Å)").
bool closes_unit(char32_t c) {
  return closes_bracket(c) || is_one_of(c, U".,;:!?\u2026\u3002\u3001\uFF0C\uFF0E\uFF1A\uFF1B\uFF01\uFF1F");
}

// The superscript digits, from 0 to 9.
constexpr std::u32string_view kSuperscriptDigits = U"\u2070\u00B9\u00B2\u00B3\u2074\u2075\u2076\u2077\u2078\u2079";

// ---- The expression --------------------------------------------------------------

// A unit read so far: where it ends, what it measures and its size.
struct Reading {
  size_t end = 0;
  Dimension dimension;
  double size = 1.0;
};

Reading joined(const Reading& so_far, const Reading& factor, int32_t power) {
  Reading r;
  r.end = factor.end;
  r.dimension = {so_far.dimension.length + power * factor.dimension.length,
                 so_far.dimension.charge + power * factor.dimension.charge,
                 so_far.dimension.angle + power * factor.dimension.angle};
  r.size = so_far.size * std::pow(factor.size, power);
  return r;
}

// Reads a unit from a text, up to `limit`: each factor a symbol with an
// optional whole exponent, the factors joined by a slash, a times sign or
// blanks, a "1/" or "/" before the first. The longest reading that ends
// where a unit may end is taken, so "Å e.g. the radius" reads "Å".
class UnitReader {
 public:
  UnitReader(std::string_view text, size_t limit, bool in_brackets)
      : text_(text), limit_(std::min(limit, text.size())), in_brackets_(in_brackets) {}

  std::optional<Reading> expression(size_t at) const {
    int32_t power = 1;
    if (at < limit_ && text_[at] == '1') {
      const size_t slash = past_gaps(at + 1);
      if (!is_slash(char_at(slash).code)) return std::nullopt;
      at = past_gaps(slash + char_at(slash).size);
      power = -1;
    } else if (is_slash(char_at(at).code)) {
      at = past_gaps(at + char_at(at).size);
      power = -1;
    }
    const std::optional<Reading> first = factor(at);
    if (!first) return std::nullopt;
    return go_on(joined(Reading{}, *first, power));
  }

 private:
  TextCharacter char_at(size_t at) const { return at < limit_ ? character_at(text_, at) : TextCharacter{}; }

  size_t past_gaps(size_t at) const {
    for (TextCharacter c = char_at(at); c.size > 0 && parts_words(c.code); c = char_at(at)) at += c.size;
    return at;
  }

  // A unit may end where a blank, a character that shows as one, or the
  // limit follows it, past the marks that close it; inside brackets, at the
  // bracket that closes them. The byte after all of it, npos where it may not.
  size_t end_at(size_t at) const {
    if (in_brackets_) {
      at = past_gaps(at);
      if (!closes_bracket(char_at(at).code)) return std::string_view::npos;
      at += char_at(at).size;
    }
    for (TextCharacter c = char_at(at); c.size > 0 && closes_unit(c.code); c = char_at(at)) at += c.size;
    return at >= limit_ || parts_words(char_at(at).code) ? at : std::string_view::npos;
  }

  // The reading so far, joined to the factors that follow it where they
  // make a unit that may end; itself where it may end; nullopt otherwise.
  std::optional<Reading> go_on(const Reading& so_far) const {
    const size_t next = past_gaps(so_far.end);
    const TextCharacter c = char_at(next);
    const int32_t power = is_slash(c.code) ? -1 : is_times_join(c.code) ? 1 : 0;
    std::optional<Reading> f;
    if (power != 0) {
      f = factor(past_gaps(next + c.size));
    } else if (next > so_far.end) {
      f = factor(next);
    }
    if (f)
      if (std::optional<Reading> longer = go_on(joined(so_far, *f, power != 0 ? power : 1))) return longer;
    const size_t end = end_at(so_far.end);
    if (end == std::string_view::npos) return std::nullopt;
    Reading r = so_far;
    r.end = end;
    return r;
  }

  // A symbol and its exponent at `at`.
  std::optional<Reading> factor(size_t at) const {
    std::u32string name, in_its_case;
    size_t end = at;
    for (TextCharacter c = char_at(end); c.size > 0 && in_symbol(c.code); c = char_at(end)) {
      append_folded(name, c.code);
      append_folded(in_its_case, c.code, false);
      end += c.size;
    }
    const Symbol* symbol = symbol_named(name);
    if (symbol == nullptr || (!symbol->any_case && in_its_case != symbol->spelling)) return std::nullopt;
    int32_t power = 1;
    if (const std::optional<std::pair<int32_t, size_t>> e = exponent(end)) {
      power = e->first;
      end = e->second;
    } else if (exponent_opens(end)) {
      return std::nullopt;
    }
    return joined(Reading{}, Reading{end, symbol->dimension, symbol->size}, power);
  }

  // Whether what follows a symbol begins as an exponent would: a digit, a
  // sign, a caret, an asterisk pair or a superscript.
  bool exponent_opens(size_t at) const {
    const char32_t c = char_at(at).code;
    return (c >= '0' && c <= '9') || c == '^' || c == '-' || c == '+' || c == U'\u2212' || c == U'\u207B' ||
           c == U'\u207A' || kSuperscriptDigits.find(c) != std::u32string_view::npos ||
           two_asterisks(at);
  }

  bool two_asterisks(size_t at) const { return at + 2 <= limit_ && text_.substr(at, 2) == "**"; }

  // A whole exponent glued to a symbol, and the byte after it: "3", "-1",
  // "^3", "^-1", "^{-1}", "^(-1)", "**-1", "³", "⁻¹", with a printed minus
  // too. An exponent of 0, or of 1 written out ("Å1", "Å^+1"), is none a
  // unit is written with: such a text is a number in a note.
  std::optional<std::pair<int32_t, size_t>> exponent(size_t at) const {
    if (const std::optional<std::pair<int32_t, size_t>> sup = superscript_exponent(at)) return usable(*sup);
    bool signs_plus = false;
    const char32_t c = char_at(at).code;
    if (c == '^') {
      at += 1;
      signs_plus = true;
    } else if (two_asterisks(at)) {
      at += 2;
      signs_plus = true;
    }
    char32_t close = 0;
    if (signs_plus && (char_at(at).code == '{' || char_at(at).code == '(')) {
      close = char_at(at).code == '{' ? U'}' : U')';
      at += 1;
    }
    int32_t sign = 1;
    const TextCharacter s = char_at(at);
    if (s.code == '-' || s.code == U'\u2212') {
      sign = -1;
      at += s.size;
    } else if (s.code == '+' && signs_plus) {
      at += 1;
    }
    size_t digits = 0;
    int32_t value = 0;
    for (; char_at(at).code >= '0' && char_at(at).code <= '9' && digits < 3; ++digits, ++at)
      value = value * 10 + static_cast<int32_t>(char_at(at).code - '0');
    if (digits == 0 || digits > 2) return std::nullopt;
    if (close != 0) {
      if (char_at(at).code != close) return std::nullopt;
      at += 1;
    }
    return usable({sign * value, at});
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

  static std::optional<std::pair<int32_t, size_t>> usable(std::pair<int32_t, size_t> e) {
    if (e.first == 0 || e.first == 1) return std::nullopt;
    return e;
  }

  std::string_view text_;
  size_t limit_ = 0;
  bool in_brackets_ = false;
};

}  // namespace

std::optional<WrittenUnit> unit_at(std::string_view text, size_t at, size_t limit) {
  limit = std::min(limit, text.size());
  if (at >= limit) return std::nullopt;
  std::optional<Reading> r;
  const TextCharacter first = character_at(text, at);
  if (opens_bracket(first.code)) {
    const UnitReader inside(text, limit, true);
    size_t inner = at + first.size;
    for (TextCharacter c = character_at(text, inner); inner < limit && parts_words(c.code);
         c = character_at(text, inner))
      inner += c.size;
    r = inside.expression(inner);
  } else {
    r = UnitReader(text, limit, false).expression(at);
  }
  if (!r) return std::nullopt;
  return WrittenUnit{r->end, r->dimension, r->size};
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

bool names_unit(std::string_view text, Unit unit) {
  size_t at = 0;
  for (TextCharacter c = character_at(text, at); c.size > 0 && parts_words(c.code); c = character_at(text, at))
    at += c.size;
  const std::optional<WrittenUnit> written = unit_at(text, at, text.size());
  return written && fit_of(*written, unit) == UnitFit::same;
}

}  // namespace keylines
