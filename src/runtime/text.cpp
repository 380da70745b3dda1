/*
 * Cuts, pads and joins text, decodes UTF-8, and makes characters a reader could not see visible in
 * messages. A file's lines are classed as UTF-8 or Windows-1252, and a ReadingEncoding object then
 * holds that choice for its thread while it lives. next_unseen(), in_reading_encoding() and
 * encoding_note() consult that thread state, so their results depend on which object is in force
 * when they are called.
 */
#include "runtime/text.hpp"

#include <unicode/uchar.h>
#include <unicode/ucnv.h>

#include <algorithm>
#include <array>
#include <iterator>

#include "runtime/stop.hpp"

namespace kit {

std::string_view without_byte_order_mark(std::string_view text) {
  if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
  return text;
}

std::string tabs_as_blanks(std::string_view line) {
  std::string s(line);
  std::replace(s.begin(), s.end(), '\t', ' ');
  return s;
}

WordSpan word_from(std::string_view text, size_t from) {
  WordSpan w;
  w.start = from;
  while (w.start < text.size() && is_blank_or_tab(text[w.start])) ++w.start;
  while (w.end() < text.size() && !is_blank_or_tab(text[w.end()])) ++w.size;
  return w;
}

// n counts bytes, not characters: "abc" becomes "ab" for n = 2 and gains two blanks for n = 5.
std::string fixed(std::string_view s, size_t n) {
  std::string r(s.substr(0, n));
  r.resize(n, ' ');
  return r;
}

// Taking the larger length means a long name is kept whole and a shorter one is padded.
std::string fixed_file_name(std::string_view name) { return fixed(name, std::max(name.size(), kFileNameLen)); }

std::string joined(const std::vector<std::string>& parts) {
  // The last part is left out of the search, and an empty list subtracts 0 because stepping back
  // from its end would be invalid. An inner "and" puts a comma before the final one: "a and b"
  // with "c" gives "a and b, and c", while a, b, c gives "a, b and c".
  const bool inner_and = std::any_of(parts.begin(), parts.end() - (parts.empty() ? 0 : 1),
                                     [](const std::string& p) { return p.find(" and ") != std::string::npos; });
  std::string s;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) s += i + 1 < parts.size() ? ", " : inner_and ? ", and " : " and ";
    s += parts[i];
  }
  return s;
}

std::string_view upto_first_blank(std::string_view s) {
  const size_t p = s.find(' ');
  return p == std::string_view::npos ? s : s.substr(0, p);
}

// Strips blanks alone, so a trailing tab stays; a text of nothing but blanks gives an empty view.
std::string_view trim_trailing(std::string_view s) {
  const size_t p = s.find_last_not_of(' ');
  return p == std::string_view::npos ? std::string_view() : s.substr(0, p + 1);
}

std::string_view without_closing_comma(std::string_view word) {
  // A word that is just a comma is kept, so the result is not empty unless the word was.
  if (word.size() > 1 && word.back() == ',') word.remove_suffix(1);
  return word;
}

std::string code_point(char32_t code) {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::string digits;
  // Digits go in from the lowest up, and zeros follow until there are four: 0xA0 gives U+00A0.
  for (char32_t c = code; c != 0 || digits.size() < 4; c >>= 4) digits.insert(digits.begin(), kHex[c & 0xFu]);
  return "U+" + digits;
}

// Returns the byte length of the character at the start of s, or 0 when no valid one stands there.
// s must not be empty, since its first byte is read unchecked. On 0, code may hold a partial value
// and must not be used.
size_t utf8_sequence(std::string_view s, char32_t& code) {
  const auto byte = [&s](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char lead = byte(0);
  size_t n = 0;
  char32_t lowest = 0;
  if (lead < 0x80) {
    code = lead;
    return 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    // lowest is the smallest code that needs n bytes; the check at the end uses it to refuse
    // overlong forms.
    n = 2, code = lead & 0x1Fu, lowest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    n = 3, code = lead & 0x0Fu, lowest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    n = 4, code = lead & 0x07u, lowest = 0x10000;
  } else {
    return 0;
  }
  if (s.size() < n) return 0;
  for (size_t i = 1; i < n; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    // Each following byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
    code = (code << 6) | (byte(i) & 0x3Fu);
  }
  const bool surrogate = code >= 0xD800 && code <= 0xDFFF;
  // The lead byte alone does not rule these out: E0 80 80 decodes to 0, below 0x800, and F4 90 80
  // 80 to 0x110000.
  return code < lowest || surrogate || code > 0x10FFFF ? 0 : n;
}

namespace {

// Control characters, and characters that show as a blank or as nothing
// without being a blank: spaces of other widths, joiners, direction marks,
// the byte-order mark, and every other character Unicode holds ignorable in
// display (fillers, variation selectors, the combining grapheme joiner).
bool unseen(char32_t c) {
  // Tab and line ends fall below 0x20, so they count as unseen too; the plain blank does not.
  return c < 0x20 || (c >= 0x7F && c <= 0xA0) || c == 0xAD || c == 0x1680 || c == 0x180E ||
         (c >= 0x2000 && c <= 0x200F) || (c >= 0x2028 && c <= 0x202F) || (c >= 0x205F && c <= 0x206F) ||
         c == 0x3000 || c == 0xFEFF || u_hasBinaryProperty(static_cast<UChar32>(c), UCHAR_DEFAULT_IGNORABLE_CODE_POINT);
}

void append_escaped(std::string& out, std::string_view bytes) {
  constexpr char kHex[] = "0123456789ABCDEF";
  for (const char b : bytes) {
    // Without the unsigned cast, a byte from 0x80 up could be negative and index outside kHex.
    const auto u = static_cast<unsigned char>(b);
    out += "\\x";
    out += kHex[u >> 4];
    out += kHex[u & 0x0Fu];
  }
}

}  // namespace

namespace {
// Each thread starts at UTF-8, and a ReadingEncoding made on one thread does not affect another.
thread_local TextEncoding t_reading_encoding = TextEncoding::utf8;
// The reading of the file whose stops carry its encoding_note.
thread_local const ReadingEncoding* t_file_reading = nullptr;

// Where the first byte of `text` that no UTF-8 text holds stands; npos
// where every byte is UTF-8.
size_t first_byte_outside_utf8(std::string_view text) {
  for (size_t at = 0; at < text.size();) {
    char32_t code = 0;
    const size_t size = utf8_sequence(text.substr(at), code);
    if (size == 0) return at;
    at += size;
  }
  return std::string_view::npos;
}

}  // namespace

TextEncoding encoding_of(std::string_view text) {
  return first_byte_outside_utf8(text) == std::string_view::npos ? TextEncoding::utf8 : TextEncoding::windows_1252;
}

TextEncoding encoding_of(const std::vector<std::string>& lines) { return file_encoding_of(lines).encoding; }

// The first offending byte settles the encoding for all the lines; its line is counted from 1 and
// kept with the byte for encoding_note().
FileEncoding file_encoding_of(const std::vector<std::string>& lines) {
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t at = first_byte_outside_utf8(lines[i]);
    if (at != std::string_view::npos)
      return {TextEncoding::windows_1252, i + 1, static_cast<unsigned char>(lines[i][at])};
  }
  return {};
}

char32_t windows_1252_character(unsigned char byte) {
  // Built once, on first use. Entries start as their own byte number, which is right for ASCII and
  // is what remains if the converter cannot be opened.
  static const std::array<char32_t, 256> kCharacters = [] {
    std::array<char32_t, 256> characters{};
    for (size_t b = 0; b < characters.size(); ++b) characters[b] = static_cast<char32_t>(b);
    UErrorCode status = U_ZERO_ERROR;
    UConverter* converter = ucnv_open("windows-1252", &status);
    if (U_FAILURE(status)) return characters;
    // What the converter gives for a byte the code page leaves undefined.
    constexpr UChar kSubstitutes[] = {0xFFFD, 0x1A};
    for (size_t b = 0x80; b < characters.size(); ++b) {
      const char in = static_cast<char>(b);
      std::array<UChar, 2> out{};
      status = U_ZERO_ERROR;
      ucnv_reset(converter);
      const int32_t size = ucnv_toUChars(converter, out.data(), static_cast<int32_t>(out.size()), &in, 1, &status);
      const bool undefined =
          std::find(std::begin(kSubstitutes), std::end(kSubstitutes), out[0]) != std::end(kSubstitutes);
      // 0x80 becomes U+20AC; a byte without a usable result keeps its own number.
      if (U_SUCCESS(status) && size == 1 && !undefined) characters[b] = out[0];
    }
    ucnv_close(converter);
    return characters;
  }();
  return kCharacters[byte];
}

namespace {

// The byte of a character beyond ASCII in Windows-1252; 0 where the code
// page has none.
unsigned char windows_1252_byte(char32_t code) {
  // The search starts at 0x80, which leaves 0 free to mean that no byte was found.
  for (unsigned b = 0x80; b <= 0xFF; ++b)
    if (windows_1252_character(static_cast<unsigned char>(b)) == code) return static_cast<unsigned char>(b);
  return 0;
}

}  // namespace

// Turns UTF-8 text into the bytes a Windows-1252 file would hold, so C3 A9 becomes E9; under UTF-8
// the text is returned unchanged.
std::string in_reading_encoding(std::string_view text) {
  if (reading_encoding() != TextEncoding::windows_1252) return std::string(text);
  std::string out;
  for (size_t at = 0; at < text.size();) {
    char32_t code = 0;
    // A byte that is not UTF-8 has size 0; raising it to 1 copies that byte as it is and keeps the
    // loop moving.
    const size_t size = std::max<size_t>(utf8_sequence(text.substr(at), code), 1);
    const unsigned char byte = size > 1 ? windows_1252_byte(code) : 0;
    if (byte != 0)
      out += static_cast<char>(byte);
    else
      out += text.substr(at, size);  // ASCII, or a character the code page has not
    at += size;
  }
  return out;
}

TextEncoding reading_encoding() { return t_reading_encoding; }

// The outer values are saved before the body replaces the encoding, so objects can nest. This form
// leaves t_file_reading alone, and notes still name the outer file.
ReadingEncoding::ReadingEncoding(TextEncoding encoding) : outer_(t_reading_encoding), outer_file_(t_file_reading) {
  t_reading_encoding = encoding;
}

ReadingEncoding::ReadingEncoding(std::string_view file, const FileEncoding& encoding)
    : ReadingEncoding(encoding.encoding) {
  file_ = file;
  file_encoding_ = encoding;
  // The thread keeps this object's address, so the object must stay in place until its destructor
  // runs.
  t_file_reading = this;
}

// Restores what the constructor saved, which requires nested objects to end in reverse order, on
// the thread that made them.
ReadingEncoding::~ReadingEncoding() {
  t_reading_encoding = outer_;
  t_file_reading = outer_file_;
}

std::string encoding_note() {
  const ReadingEncoding* reading = t_file_reading;
  // Callers append the note unconditionally, so it is empty when no file is in force or the file
  // is UTF-8.
  if (reading == nullptr || reading->file_encoding_.encoding != TextEncoding::windows_1252) return "";
  std::string byte;
  append_escaped(byte, std::string(1, static_cast<char>(reading->file_encoding_.byte)));
  return "; " + reading->file_ + " is read as Windows-1252 throughout, since its line " +
         std::to_string(reading->file_encoding_.line) + " holds " + byte + ", which no UTF-8 text holds";
}

namespace {

UnseenCharacter::Kind kind_of_unseen(char32_t code) {
  // 0xA0, the no-break space, lies just past the control range and is reported as invisible.
  const bool control = code < 0x20 || (code >= 0x7F && code <= 0x9F);
  return control ? UnseenCharacter::Kind::control : UnseenCharacter::Kind::invisible;
}

}  // namespace

// Finds the next character at or after from that visible() must escape. A size of 0 in the result
// means there is none.
UnseenCharacter next_unseen(std::string_view text, size_t from) {
  const bool windows_1252 = reading_encoding() == TextEncoding::windows_1252;
  for (size_t i = from; i < text.size();) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (windows_1252 && byte >= 0x80) {
      const char32_t code = windows_1252_character(byte);
      // Under Windows-1252 even a printable byte from 0x80 up is returned, with its own kind,
      // because the raw byte would not be UTF-8 in a message.
      return {i, 1, unseen(code) ? kind_of_unseen(code) : UnseenCharacter::Kind::windows_1252, code};
    }
    char32_t code = 0;
    const size_t n = utf8_sequence(text.substr(i), code);
    if (n == 0) return {i, 1, UnseenCharacter::Kind::not_text, 0};
    if (unseen(code)) return {i, n, kind_of_unseen(code), code};
    i += n;
  }
  return {text.size(), 0, UnseenCharacter::Kind::not_text, 0};
}

std::string visible(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t from = 0;
  // from moves past each escaped character, so the loop ends; a tab between a and b comes out as
  // a\x09b.
  for (UnseenCharacter c = next_unseen(text, 0); c.size > 0; c = next_unseen(text, from)) {
    out.append(text.substr(from, c.start - from));
    append_escaped(out, text.substr(c.start, c.size));
    from = c.start + c.size;
  }
  out.append(text.substr(from));
  return out;
}

std::string_view substr(std::string_view s, int64_t from, int64_t to, std::source_location loc) {
  // Bounds are counted from 1 and include both ends, so (2:3) of "abcd" is "bc". This test comes
  // first, so a reversed range is empty even when its bounds lie outside the text.
  if (to < from) return {};
  if (from < 1 || to > static_cast<int64_t>(s.size()))
    check_failed("substring (" + std::to_string(from) + ":" + std::to_string(to) + ") of a text of length " +
                     std::to_string(s.size()),
                 loc);
  return s.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

}  // namespace kit
