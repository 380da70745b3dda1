#pragma once
// Fixed-length, blank-padded texts (file names of 50 characters, polyhedron
// names of 45, ...) and the two ways the program shortens them.
#include <cstddef>
#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>
#include <vector>

namespace kit {

inline constexpr size_t kFileNameLen = 50;

// A UTF-8 byte-order mark, which is no part of a text file's first line.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The text after a byte-order mark it starts with; the text itself without
// one.
std::string_view without_byte_order_mark(std::string_view text);

inline bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

// The line with a blank for every tab.
std::string tabs_as_blanks(std::string_view line);

// Where a word of `text` stands: its first character and its length (0 when
// the text holds no word at or after `from`).
struct WordSpan {
  size_t start = 0;
  size_t size = 0;
  size_t end() const { return start + size; }
};
WordSpan word_from(std::string_view text, size_t from);

// `s` cut or blank-padded to exactly n characters.
std::string fixed(std::string_view s, size_t n);

// A file name in its field: blank-padded to kFileNameLen characters, whole
// when longer, since a file name is never cut.
std::string fixed_file_name(std::string_view name);

// Whether every byte of `text` is ASCII (below 0x80).
inline bool is_ascii(std::string_view text) {
  for (const char c : text)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// The small letter of an ASCII capital; any other byte as it is.
inline char small_letter(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The parts as a list in a sentence: "a, b and c"; "a and b, and c" where a
// part before the last holds an "and" of its own.
std::string joined(const std::vector<std::string>& parts);

// The text up to (not including) its first blank; all of it when it has none.
std::string_view upto_first_blank(std::string_view s);

// The text without its trailing blanks.
std::string_view trim_trailing(std::string_view s);

// A word of a key's value without the one comma that closes it: "0.5," of
// "q_max: 0.5," and each number of "0, 90, 5" read so. A comma inside a word
// ("0,5", "6,,") stays, for the reader to refuse, and so does a lone ",".
std::string_view without_closing_comma(std::string_view word);

// The text without its leading blanks (a number printed right-aligned in its
// field, for a message).
inline std::string_view trim_leading(std::string_view s) {
  const size_t p = s.find_first_not_of(' ');
  return p == std::string_view::npos ? std::string_view() : s.substr(p);
}

// `text` as a message shows it to a reader: every byte that is no part of
// valid UTF-8 (a Latin-1 A-ring, 0xC5), every control character and every
// character that shows as a blank or as nothing without being a blank (a
// no-break space, a zero-width space, a byte-order mark, ...) written as
// \xHH for each of its bytes ("\xC5", "\xC2\xA0"); every other character,
// valid UTF-8 such as "Å" included, as it is. In a text read as
// Windows-1252 (reading_encoding) every byte beyond ASCII is written so
// ("\xC5\xB3" of the "Å³" such a file holds), so that a message never shows
// its bytes as the UTF-8 character they would make ("ų"). A message that
// quotes what a user wrote quotes it so, and never hands a terminal raw
// bytes.
std::string visible(std::string_view text);

// "U+200B": a code point as a message names it, at least four hexadecimal
// digits.
std::string code_point(char32_t code);

// The length of the valid UTF-8 sequence at the start of `s` and the code
// point it encodes; 0 when `s` starts with no valid sequence (a stray or
// missing continuation byte, an overlong form, a surrogate, a code point
// beyond U+10FFFF).
size_t utf8_sequence(std::string_view s, char32_t& code);

// The encoding a file a user writes is read in, chosen once for the whole
// file where it is read: UTF-8 where every byte of it is UTF-8, otherwise
// Windows-1252 throughout (a file saved by a Western editor: "\xC5" is Å,
// and "\xC5\xB3" is "Å³", not the UTF-8 "ų").
enum class TextEncoding : uint8_t { utf8, windows_1252 };

// The encoding of a file whose bytes are `text`, or whose lines are `lines`
// (the line ends and a byte-order mark, which are UTF-8, change nothing).
TextEncoding encoding_of(std::string_view text);
TextEncoding encoding_of(const std::vector<std::string>& lines);

// The encoding of a file whose lines are `lines`, and what chose it: in a
// file read as Windows-1252, the first line (from 1) that holds a byte no
// UTF-8 text holds, and that byte (the "\xE9" of a comment "# caf\xE9" a
// Western editor saved); line 0 in a file of UTF-8.
struct FileEncoding {
  TextEncoding encoding = TextEncoding::utf8;
  size_t line = 0;
  unsigned char byte = 0;
};
FileEncoding file_encoding_of(const std::vector<std::string>& lines);

// The character a byte stands for in Windows-1252, the Western code page of
// Windows, as ICU's converter reads it: ASCII as it is, the Latin-1
// character from 0xA0 on, and between them the dashes, quotes and signs a
// word processor typed ("\x96" the en dash, "\x89" the per-mille sign,
// "\x93" a quote). A byte the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D), or every byte where ICU has no converter, is the Latin-1
// control it is.
char32_t windows_1252_character(unsigned char byte);

// The program's own text (UTF-8) as a text in the encoding being read
// (reading_encoding) holds it: itself, or in Windows-1252 each character
// the code page has as its byte ("\xC5" of "Å"). A message that tells a
// user what to write in a file so names it as it quotes the file's own
// text: "1/\xC5" for a file read as Windows-1252, as visible() shows the
// "1/Å" written there.
std::string in_reading_encoding(std::string_view text);

// The encoding the texts being read on this thread are in: UTF-8 (a byte
// outside it read as its Windows-1252 character) unless a ReadingEncoding
// lives.
TextEncoding reading_encoding();

// While it lives, the texts read on this thread are read in `encoding`: the
// reader of a file holds one over everything that reads and judges its
// lines, the messages of the stops they cause included. One made while
// another lives puts the outer one back when it ends.
class ReadingEncoding {
 public:
  // A piece of text read in `encoding` (the key-line code reads one both
  // ways): a stop made meanwhile is still one of the file being read, and
  // its encoding_note is that file's.
  explicit ReadingEncoding(TextEncoding encoding);
  // The reading of the file named `file`, in the encoding its lines chose
  // (file_encoding_of): the file whose encoding_note the stops made
  // meanwhile carry, until the reading of another file nested in it.
  ReadingEncoding(std::string_view file, const FileEncoding& encoding);
  ~ReadingEncoding();
  ReadingEncoding(const ReadingEncoding&) = delete;
  ReadingEncoding& operator=(const ReadingEncoding&) = delete;

 private:
  friend std::string encoding_note();
  TextEncoding outer_;
  const ReadingEncoding* outer_file_;  // the reading of a file this one replaces as the file being read
  std::string file_;                   // "" for a piece of text
  FileEncoding file_encoding_;
};

// The sentence that ends a stop refusing a line of the file being read
// (the innermost ReadingEncoding of a file) when it is read as
// Windows-1252, so that a user whose line looks right in their editor
// learns why its bytes read otherwise: "; configure.dat is read as
// Windows-1252 throughout, since its line 3 holds \xE9, which no UTF-8
// text holds". "" while the file being read is UTF-8, or no file is.
std::string encoding_note();

// A character of a text that visible() writes as \xHH: where it stands, its
// length in bytes (0 when there is none) and what it is.
struct UnseenCharacter {
  enum class Kind : uint8_t {
    not_text,   // a byte that is no part of valid UTF-8 (a Latin-1 no-break space, 0xA0)
    control,    // a control character (0x1A, a tab, U+0085)
    invisible,  // one that shows as a blank or as nothing without being a blank (U+00A0, U+200B)
    // A character beyond ASCII of a text read as Windows-1252 that shows
    // ("\xE9", é): written as its byte all the same.
    windows_1252,
  };
  size_t start = 0;
  size_t size = 0;
  Kind kind = Kind::not_text;
  char32_t code = 0;  // the code point of a control, invisible or Windows-1252 character
};

// The first such character of `text` at or after byte `from`, in the
// encoding being read (reading_encoding): in a text read as Windows-1252,
// each byte beyond ASCII is one, a control, an invisible character (0xA0,
// the no-break space) or a Windows-1252 one. Size 0 when there is none.
UnseenCharacter next_unseen(std::string_view text, size_t from = 0);

// The 1-based substring s(from:to), checked: 1 <= from, to <= len(s); an
// empty substring (to < from) is always allowed.
std::string_view substr(std::string_view s, int64_t from, int64_t to,
                        std::source_location loc = std::source_location::current());

}  // namespace kit
