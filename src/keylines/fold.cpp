#include "keylines/fold.hpp"

#include <unicode/uchar.h>
#include <unicode/unorm2.h>
#include <unicode/uscript.h>
#include <unicode/uspoof.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <array>

#include "runtime/text.hpp"

namespace keylines {

namespace {

// What a character is to the comparison.
enum class Kind { left_out, blank, letter_or_digit, mark };

// The general categories of letters: of each case and the other letters,
// not the modifier letters.
constexpr uint32_t kLetters = U_GC_LU_MASK | U_GC_LL_MASK | U_GC_LT_MASK | U_GC_LO_MASK;

bool is_of(char32_t c, uint32_t categories) { return (U_GET_GC_MASK(static_cast<UChar32>(c)) & categories) != 0; }

Kind kind_of(char32_t c) {
  const auto code = static_cast<UChar32>(c);
  // What shows as nothing: joiners, fillers, variation selectors, the soft
  // hyphen, a zero-width space.
  if (c != '\t' && u_hasBinaryProperty(code, UCHAR_DEFAULT_IGNORABLE_CODE_POINT)) return Kind::left_out;
  // An accent typed as a character of its own belongs to the letter it
  // stands on: "e" and U+0301 are "é", which reads as "e".
  if (is_accent(c)) return Kind::left_out;
  if (is_of(c, U_GC_CC_MASK)) return c == '\t' ? Kind::blank : Kind::left_out;
  if (is_of(c, U_GC_CF_MASK)) return Kind::left_out;
  if (is_of(c, U_GC_Z_MASK)) return Kind::blank;
  if (is_of(c, kLetters | U_GC_ND_MASK | U_GC_NL_MASK)) return Kind::letter_or_digit;
  // Punctuation, symbols, other numbers, private use, unassigned, and the
  // modifier letters, which stand for marks (the triangular colon U+02D0,
  // a length or stress mark, a turned comma).
  return Kind::mark;
}

// The most UTF-16 units the normal or skeleton form of one character holds
// (U+FDFA holds 18 in its compatibility form).
constexpr int32_t kLongestForm = 32;

// The form of one character that an ICU function (a normalizer, the
// confusable checker) writes as UTF-16; the character itself where it fails.
template <class Form>
std::u32string form_of(char32_t c, Form form) {
  std::array<UChar, 2> in{};
  int32_t in_size = 0;
  U16_APPEND_UNSAFE(in.data(), in_size, static_cast<UChar32>(c));
  std::array<UChar, kLongestForm> out{};
  UErrorCode status = U_ZERO_ERROR;
  const int32_t size = form(in.data(), in_size, out.data(), &status);
  if (U_FAILURE(status)) return std::u32string(1, c);
  std::u32string code_points;
  for (int32_t i = 0; i < size;) {
    UChar32 code = 0;
    U16_NEXT_UNSAFE(out.data(), i, code);
    code_points += static_cast<char32_t>(code);
  }
  return code_points;
}

// The form of one character under the normalizer `instance` gives (NFKC,
// NFD); the character itself where ICU cannot give the normalizer.
std::u32string normal_form(const UNormalizer2* (*instance)(UErrorCode*), char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const UNormalizer2* normalizer = instance(&status);
  if (U_FAILURE(status)) return std::u32string(1, c);
  return form_of(c, [normalizer](const UChar* in, int32_t size, UChar* out, UErrorCode* failed) {
    return unorm2_normalize(normalizer, in, size, out, kLongestForm, failed);
  });
}

// The Latin letter another script's letter is mistaken for, as ICU's
// confusable data has it (Cyrillic "е" for "e"); the letter itself where
// the checker cannot be opened.
std::u32string confusable_skeleton(char32_t c) {
  static USpoofChecker* const checker = [] {
    UErrorCode status = U_ZERO_ERROR;
    USpoofChecker* opened = uspoof_open(&status);
    return U_FAILURE(status) ? nullptr : opened;
  }();
  if (checker == nullptr) return std::u32string(1, c);
  return form_of(c, [](const UChar* in, int32_t size, UChar* out, UErrorCode* failed) {
    return uspoof_getSkeleton(checker, 0, in, size, out, kLongestForm, failed);
  });
}

bool is_ascii_letter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_ascii_digit(char32_t c) { return c >= '0' && c <= '9'; }

// The plain small letters of a form with its accents left out ("e" of "e"
// and U+0301); "" when anything else remains.
std::string plain_letters(const std::u32string& form) {
  std::string letters;
  for (const char32_t part : form) {
    if (kind_of(part) == Kind::left_out) continue;
    if (!is_ascii_letter(part)) return {};
    letters += kit::small_letter(static_cast<char>(part));
  }
  return letters;
}

class Folder {
 public:
  Folder(FoldedLine& folded, SymbolForms symbols) : folded_(folded), symbols_(symbols) {}

  // Appends the folded bytes of character `c`, which starts at byte `at`.
  void fold(char32_t c, size_t at) {
    at_ = at;
    switch (kind_of(c)) {
      case Kind::left_out: return;
      case Kind::blank: put(' '); return;
      case Kind::letter_or_digit:
        if (c < 0x80) {
          put(kit::small_letter(static_cast<char>(c)));
          return;
        }
        for (const char32_t part : compatibility_form(c)) letter_or_digit(part);
        return;
      case Kind::mark: mark(c); return;
    }
  }

 private:
  void put(char b, bool other_script = false) {
    folded_.text += b;
    folded_.from.push_back(at_);
    folded_.other_script.push_back(other_script);
  }

  // A letter or digit of a compatibility form: a digit of any script is its
  // digit ("٠٫٥" holds a number), a Latin letter its plain small letter, a
  // letter of another script the Latin letter it looks like or kOtherLetter.
  void letter_or_digit(char32_t part) {
    if (part < 0x80) {
      put(kit::small_letter(static_cast<char>(part)));
      return;
    }
    const auto code = static_cast<UChar32>(part);
    if (u_charType(code) == U_DECIMAL_DIGIT_NUMBER) {
      put(static_cast<char>('0' + u_charDigitValue(code)));
      return;
    }
    switch (kind_of(part)) {
      case Kind::left_out: return;
      case Kind::blank: put(' '); return;
      case Kind::mark: put(kOtherMark); return;
      case Kind::letter_or_digit: break;
    }
    UErrorCode status = U_ZERO_ERROR;
    const bool latin = uscript_getScript(code, &status) == USCRIPT_LATIN && U_SUCCESS(status);
    std::string letters = latin ? plain_letters(decomposed_form(part)) : std::string();
    if (letters.empty()) letters = plain_letters(confusable_skeleton(part));
    // A letter of another script stands for one Latin letter at the most:
    // "Ю" looks like no "io" but is one letter struck.
    if (!latin && letters.size() > 1) letters.clear();
    if (letters.empty()) {
      put(kOtherLetter, !latin);
      return;
    }
    for (const char c : letters) put(c, !latin);
  }

  // A mark whose compatibility form is one ASCII mark is that mark (a
  // full-width full stop is a full stop, so "０．５" reads as 0.5). A mark
  // whose form holds letters ("Ⓣ", "№", "™") is a mark, or its form's
  // letters where symbols_ asks for them; one whose form holds digits ("²",
  // "②") stays a mark: a footnote, an exponent or a counter, no value.
  void mark(char32_t c) {
    if (c < 0x80) {
      put(static_cast<char>(c));
      return;
    }
    const std::u32string form = compatibility_form(c);
    const auto letter = [](char32_t part) {
      return is_ascii_letter(part) || (part >= 0x80 && kind_of(part) == Kind::letter_or_digit);
    };
    const bool holds_letters = std::any_of(form.begin(), form.end(), letter);
    const bool holds_digits = std::any_of(form.begin(), form.end(), is_ascii_digit);
    if (holds_letters && !holds_digits && symbols_ == SymbolForms::letters) {
      for (const char32_t part : form) letter_or_digit(part);
      return;
    }
    const bool ascii_mark = form.size() == 1 && form[0] < 0x80 && form[0] > ' ' && !holds_letters && !holds_digits;
    put(ascii_mark ? static_cast<char>(form[0]) : kOtherMark);
  }

  FoldedLine& folded_;
  SymbolForms symbols_;
  size_t at_ = 0;
};

}  // namespace

std::u32string compatibility_form(char32_t c) { return normal_form(unorm2_getNFKCInstance, c); }
std::u32string decomposed_form(char32_t c) { return normal_form(unorm2_getNFDInstance, c); }

bool is_letter_or_digit_character(char32_t c) { return kind_of(c) == Kind::letter_or_digit; }

bool is_letter_in_compatibility_form(char32_t c) {
  const auto letter = [](char32_t part) { return is_of(part, kLetters); };
  if (letter(c)) return true;
  if (c < 0x80) return false;
  const std::u32string form = compatibility_form(c);
  return std::any_of(form.begin(), form.end(), letter);
}

bool shows_as_nothing_or_blank(char32_t c) {
  const Kind k = kind_of(c);
  return k == Kind::left_out || k == Kind::blank;
}

bool is_accent(char32_t c) { return is_of(c, U_GC_M_MASK); }

bool parts_words(char32_t c) {
  if (c == ' ' || c == '\t') return true;
  if (is_accent(c)) return false;
  // A soft hyphen shows as nothing, but before a number it stands where a
  // minus was typed or pasted: it belongs to its word as a hyphen does, so
  // that the word is no number rather than the number without its sign.
  if (c == U'\u00AD') return false;
  return kind_of(c) == Kind::left_out || kind_of(c) == Kind::blank;
}

bool is_word_on_its_own(char32_t c) {
  UErrorCode status = U_ZERO_ERROR;
  const UScriptCode script = uscript_getScript(static_cast<UChar32>(c), &status);
  return U_SUCCESS(status) && uscript_breaksBetweenLetters(script) != 0;
}

bool opens_bracket(char32_t c) { return is_of(c, U_GC_PS_MASK | U_GC_PI_MASK); }

bool parts_as_a_blank(char32_t c) {
  return c == U'\u3001' || c == U'\u3002' || c == U'\uFF0C' || c == U'\uFF1B' || c == U'\uFF1A';
}

bool is_slash(char32_t c) { return c == '/' || c == U'\u2215' || c == U'\u2044' || c == U'\uFF0F'; }

TextCharacter character_at(std::string_view text, size_t at) {
  if (at >= text.size()) return {};
  const auto byte = static_cast<unsigned char>(text[at]);
  if (byte >= 0x80 && kit::reading_encoding() == kit::TextEncoding::windows_1252)
    return {kit::windows_1252_character(byte), 1};
  char32_t code = 0;
  const size_t size = kit::utf8_sequence(text.substr(at), code);
  if (size == 0) return {kit::windows_1252_character(byte), 1};
  return {code, size};
}

int8_t category(char32_t c) { return u_charType(static_cast<UChar32>(c)); }

size_t past_gaps(std::string_view text, size_t at) {
  for (TextCharacter c = character_at(text, at); c.size > 0 && parts_words(c.code); c = character_at(text, at))
    at += c.size;
  return at;
}

bool opens_quoted_note(std::string_view text, size_t at, size_t limit) {
  if (at >= text.size() || (text[at] != '"' && text[at] != '\'')) return false;
  const size_t closing = text.find(text[at], at + 1);
  return closing != std::string_view::npos && closing > at + 1 && closing < limit;
}

bool holds_letter_or_digit(std::string_view line) {
  for (size_t at = 0; at < line.size();) {
    const TextCharacter c = character_at(line, at);
    if (is_letter_or_digit_character(c.code)) return true;
    at += c.size;
  }
  return false;
}

FoldedLine folded_line(std::string_view line, SymbolForms symbols) {
  FoldedLine folded;
  Folder folder(folded, symbols);
  for (size_t at = 0; at < line.size();) {
    const TextCharacter c = character_at(line, at);
    folder.fold(c.code, at);
    at += c.size;
  }
  folded.from.push_back(line.size());
  return folded;
}

}  // namespace keylines
