#pragma once
// A line of a file a user writes, folded for the comparison with a key's
// name (names.hpp): each character as the plain letter, digit or
// mark a reader takes it for, whatever keyboard, script or word processor
// wrote it.
//
// - Each character is taken in its compatibility form (Unicode's NFKC): a
//   full-width letter, digit or colon is the plain one, a ligature its
//   letters, a symbol whose form is letters (a circled letter) those
//   letters where SymbolForms::letters asks for it.
// - A letter of the Latin script is its small letter without its accents
//   ("é", "Ŕ", the dotless "ı" are "e", "r", "i"): a dead key struck before
//   it, or a layout that types it, leaves the letter a reader sees.
// - A letter of another script that looks like a Latin one (Cyrillic "е"
//   and "і", Greek "ο" and "ν": ICU's confusable skeleton) is that letter,
//   marked as one of another script; every other letter of another script
//   is kOtherLetter, marked so too.
// - A digit of any script is its digit.
// - A character that shows as nothing (a control, a format character such
//   as a zero-width space, an accent typed as a character of its own) is
//   left out; a space of any kind is a blank; every other character
//   (punctuation and symbols of any script, private-use bullets, modifier
//   letters such as the triangular colon U+02D0) is a mark: its own byte
//   where its form is one ASCII mark (the full-width full stop is "."),
//   kOtherMark otherwise.
//
// Each character is read in the encoding of the file being read
// (character_at): in a file read as Windows-1252 the byte "\xE9" is "é",
// which folds to "e", and "\xA0" a no-break space, a blank.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text.hpp"

namespace keylines {

// The bytes of a folded line that stand for a character beyond ASCII with
// no plain form: a letter or digit, or a mark.
inline constexpr char kOtherLetter = '\x01';
inline constexpr char kOtherMark = '\x02';

// A line folded for the comparison: small letters a-z, digits, ASCII marks,
// blanks, and kOtherLetter or kOtherMark, each byte with the place of its
// character in the line and whether it is a letter of a script other than
// the Latin one.
struct FoldedLine {
  std::string text;
  std::vector<size_t> from;  // from[i]: the line's byte where text[i]'s character starts; from[text.size()] is its end
  std::vector<bool>
      other_script;  // other_script[i]: text[i] is a letter of another script (a look-alike, or kOtherLetter)
};

// How a mark whose compatibility form holds letters or digits is folded
// ("Ⓣ", "⁵", "№", "™"): as a mark, so that a name glued to it is still a
// word, or as those letters, so that a name written in them reads.
enum class SymbolForms { marks, letters };
FoldedLine folded_line(std::string_view line, SymbolForms symbols = SymbolForms::marks);

// A character in its compatibility form (Unicode's NFKC: a full-width
// letter is the plain one, a ligature its letters) and in its decomposed
// form (NFD: a letter and its accents apart, the angstrom sign an A and a
// combining ring); the character itself where ICU cannot give the form.
std::u32string compatibility_form(char32_t c);
std::u32string decomposed_form(char32_t c);

// Whether a character is a letter or a digit of any script (an accent
// standing on a letter counts with it); punctuation, symbols, modifier
// letters, spaces, controls and private-use characters are not.
bool is_letter_or_digit_character(char32_t c);

// Whether a character is a letter as a reader judges it, in its
// compatibility form (Unicode's NFKC): a letter of any script, or a sign
// whose form holds one ("㎚" is "nm", "㎭" "rad", "™" "TM", "㍍" "メートル",
// a modifier letter "ᵏ" a "k"); a mark whose form holds no letter (the
// triangular colon U+02D0, "…", "½") is none.
bool is_letter_in_compatibility_form(char32_t c);

// Whether a character shows as nothing or as a blank (a control, a format
// character, an accent typed apart, a space of any kind).
bool shows_as_nothing_or_blank(char32_t c);

// Whether a character is an accent (a combining mark) that belongs to the
// letter before it.
bool is_accent(char32_t c);

// Whether a character parts two words of a value as a blank does: a blank
// or a tab, a space of any kind (a no-break, thin or ideographic space), or
// a character that shows as nothing (a zero-width space, a word joiner, a
// byte-order mark, a control). An accent typed as a character of its own
// parts nothing: it belongs to the letter it stands on; nor does a soft
// hyphen, which belongs to its word as a hyphen does.
bool parts_words(char32_t c);

// A letter of a script written without blanks between its words (Han,
// kana, Thai): one such letter may be a word of its own ("殻", the shell),
// and a word of such a script may stand among other letters.
bool is_word_on_its_own(char32_t c);

// The character's general category (ICU's u_charType), and whether it is
// one of `set`.
int8_t category(char32_t c);
inline bool is_one_of(char32_t c, std::u32string_view set) { return set.find(c) != std::u32string_view::npos; }

// The byte past the characters that part words (parts_words) from byte
// `at` of `text`.
size_t past_gaps(std::string_view text, size_t at);

// A typewriter quote at byte `at` that opens a quoted note: the same quote
// closes it before `limit`, with something between ("1.0\"run\"",
// "Å'fit'"). A quote alone is a mark of its own (30" for seconds of arc).
bool opens_quoted_note(std::string_view text, size_t at, size_t limit = std::string_view::npos);

// An opening bracket or quote of any script ("(", "（", "「", "«", "„"):
// Unicode's opening and initial punctuation.
bool opens_bracket(char32_t c);

// The ideographic comma and full stop and the full-width comma, semicolon
// and colon, after which Chinese and Japanese text goes on without a blank.
bool parts_as_a_blank(char32_t c);

// A slash of any form: the solidus, the division slash, the fraction slash,
// the full-width solidus.
bool is_slash(char32_t c);

// A character of a text a user wrote and the bytes it takes, in the
// encoding of the file being read (kit::reading_encoding). In a file read
// as Windows-1252 every byte is the character it stands for in that code
// page (kit::windows_1252_character: "\xC5" is Å, "\xB0" the degree sign,
// "\x96" the en dash, "\x89" the per-mille sign), the Latin-1 character
// where the code page has none, and "\xC5\xB3" is "Å³"; in a UTF-8 text a
// byte that is no part of UTF-8 (which no file read as UTF-8 holds) is
// read so too. Every reader of a user's characters reads them here.
struct TextCharacter {
  char32_t code = 0;
  size_t size = 0;  // 0 at the text's end
};
TextCharacter character_at(std::string_view text, size_t at);

// Whether a line holds a letter or a digit of any script
// (is_letter_or_digit_character): a line of blanks, of marks only ("***",
// "<!-- -->", "═══") or of characters that show as nothing (a no-break or
// zero-width space) holds none.
bool holds_letter_or_digit(std::string_view line);

}  // namespace keylines
