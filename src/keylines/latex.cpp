// LaTeX typeset as plain text: a reader of groups and commands over the
// source, writing what each typesets with where it was written.
#include "keylines/latex.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include <unicode/utf8.h>

#include "keylines/fold.hpp"
#include "runtime/text.hpp"

namespace keylines {
namespace {

// What a command typesets as.
enum class Kind : uint8_t {
  blank,        // a blank
  nothing,      // nothing
  wrapper,      // the contents of the group after it
  units,        // the contents of the group after it, a product of units
  quantity,     // a number's group, a blank, and a product of units' group
  superscript,  // "^" and the group after it, in its braces
  unit,         // its text, a unit of a product
  sign,         // its text, a sign or a word standing for a number
  word,         // its text, a word of a product, set apart from the letters and units around it
  prefix,       // its letter(s), glued to the unit after it; its name where no unit follows
  micro_sign,   // "µ", glued to the unit after it
};

struct Command {
  std::string_view name;
  Kind kind;
  std::string_view text = "";
  char argument = '\0';  // the one-character argument it takes to typeset as `text` ("A" of "\r A"); none where '\0'
};

constexpr std::string_view kDegree = "\xC2\xB0";
constexpr std::string_view kAngstrom = "\xC3\x85";
constexpr std::string_view kMicro = "\xC2\xB5";
constexpr std::string_view kPerMille = "\xE2\x80\xB0";        // U+2030
constexpr std::string_view kPerTenThousand = "\xE2\x80\xB1";  // U+2031

constexpr Command kCommands[] = {
    {",", Kind::blank}, {";", Kind::blank}, {":", Kind::blank}, {" ", Kind::blank}, {"quad", Kind::blank},
    {"!", Kind::nothing},
    {"mathrm", Kind::wrapper}, {"text", Kind::wrapper}, {"textrm", Kind::wrapper}, {"textup", Kind::wrapper},
    {"mathit", Kind::wrapper}, {"rm", Kind::wrapper}, {"mbox", Kind::wrapper}, {"ensuremath", Kind::wrapper},
    {"num", Kind::wrapper},
    {"si", Kind::units}, {"unit", Kind::units},
    {"SI", Kind::quantity}, {"qty", Kind::quantity},
    {"textsuperscript", Kind::superscript},
    {"circ", Kind::unit, kDegree}, {"textdegree", Kind::unit, kDegree}, {"degree", Kind::unit, kDegree},
    {"AA", Kind::unit, kAngstrom}, {"angstrom", Kind::unit, kAngstrom},
    {"r", Kind::unit, kAngstrom, 'A'}, {"mathring", Kind::unit, kAngstrom, 'A'},
    {"elementarycharge", Kind::unit, "e"}, {"metre", Kind::unit, "m"}, {"meter", Kind::unit, "m"},
    {"radian", Kind::unit, "rad"},
    {"percent", Kind::sign, "%"}, {"textpercent", Kind::sign, "%"}, {"%", Kind::sign, "%"},
    {"perthousand", Kind::sign, kPerMille}, {"textperthousand", Kind::sign, kPerMille},
    {"permille", Kind::sign, kPerMille},
    {"pertenthousand", Kind::sign, kPerTenThousand}, {"textpertenthousand", Kind::sign, kPerTenThousand},
    {"ppm", Kind::sign, "ppm"}, {"ppb", Kind::sign, "ppb"},
    {"pm", Kind::sign, "\xC2\xB1"}, {"times", Kind::sign, "\xC3\x97"}, {"cdot", Kind::sign, "\xC2\xB7"},
    {"per", Kind::word, "per"}, {"cubic", Kind::word, "cubic"}, {"square", Kind::word, "square"},
    {"squared", Kind::word, "squared"}, {"cubed", Kind::word, "cubed"},
    {"mu", Kind::micro_sign, kMicro}, {"textmu", Kind::micro_sign, kMicro},
    {"yocto", Kind::prefix, "y"}, {"zepto", Kind::prefix, "z"}, {"atto", Kind::prefix, "a"},
    {"femto", Kind::prefix, "f"}, {"pico", Kind::prefix, "p"}, {"nano", Kind::prefix, "n"},
    {"micro", Kind::prefix, kMicro}, {"milli", Kind::prefix, "m"}, {"centi", Kind::prefix, "c"},
    {"deci", Kind::prefix, "d"}, {"deca", Kind::prefix, "da"}, {"deka", Kind::prefix, "da"},
    {"hecto", Kind::prefix, "h"}, {"kilo", Kind::prefix, "k"}, {"mega", Kind::prefix, "M"},
    {"giga", Kind::prefix, "G"}, {"tera", Kind::prefix, "T"}, {"peta", Kind::prefix, "P"},
    {"exa", Kind::prefix, "E"}, {"zetta", Kind::prefix, "Z"}, {"yotta", Kind::prefix, "Y"},
};

// The spellings of the degree sign as an exponent.
constexpr std::string_view kDegreeExponents[] = {"^\\circ", "^{\\circ}", "^o", "^{o}"};

bool is_ascii_letter(char b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }

// The signs that typeset as their compatibility form: the full-width
// forms of ASCII and the squares of CJK text ("％", "㎚").
bool typesets_in_compatibility_form(char32_t c) {
  return (c >= U'\uFF01' && c <= U'\uFF5E') || (c >= U'\u3300' && c <= U'\u33FF');
}

constexpr size_t kNone = std::string_view::npos;

// What the typeset text ends in, for what is set apart from it or glued to
// it.
enum class Ending : uint8_t {
  text,              // what was written, or nothing yet
  letter_or_symbol,  // a letter, or the text of a unit's or a sign's command
  word,              // one of siunitx's words
  prefix,            // a prefix glued to the unit after it
};

class Typesetter {
 public:
  Typesetter(std::string_view source, size_t at) : source_(source) { out_.ends.push_back(at); }

  TypesetText run(size_t at) && {
    contents(at, false);
    out_.from.push_back(source_.size());
    return std::move(out_);
  }

 private:
  char byte(size_t at) const { return at < source_.size() ? source_[at] : '\0'; }

  size_t past_blanks(size_t at) const {
    while (kit::is_blank_or_tab(byte(at))) ++at;
    return at;
  }

  bool in_product() const { return units_from_ != kNone; }

  // The end of `spelling` where the source spells it from `at`, a command's
  // name or a letter ending there; kNone where it does not.
  size_t spelled(size_t at, std::string_view spelling) const {
    if (source_.substr(at, spelling.size()) != spelling) return kNone;
    const size_t end = at + spelling.size();
    return is_ascii_letter(spelling.back()) && is_ascii_letter(byte(end)) ? kNone : end;
  }

  // `text`, typeset from the source's bytes [start, end).
  void write(std::string_view text, size_t start, size_t end) {
    out_.text += text;
    out_.from.insert(out_.from.end(), text.size(), start);
    out_.ends.insert(out_.ends.end(), text.size(), end);
    ending_ = Ending::text;
  }

  // Source [start, end) that typesets as nothing and closes what came
  // before it.
  void close(size_t start, size_t end) {
    if (out_.ends.back() == start) out_.ends.back() = end;
  }

  // The character at `at` in UTF-8, in its compatibility form where it
  // typesets so.
  size_t pass(size_t at) {
    const TextCharacter c = character_at(source_, at);
    const bool letter = is_letter_in_compatibility_form(c.code);
    if (letter && ending_ == Ending::word && !in_product()) write(" ", at, at);
    const bool in_form = typesets_in_compatibility_form(c.code);
    for (const char32_t code : in_form ? compatibility_form(c.code) : std::u32string(1, c.code)) {
      std::array<char, U8_MAX_LENGTH> bytes{};
      size_t size = 0;
      U8_APPEND_UNSAFE(bytes.data(), size, static_cast<UChar32>(code));
      write(std::string_view(bytes.data(), size), at, at + c.size);
    }
    if (letter) ending_ = Ending::letter_or_symbol;
    return at + c.size;
  }

  // The source from `at` up to the "}" that closes the group it stands in
  // (where `in_group`) or its end; where it stopped.
  size_t contents(size_t at, bool in_group) {
    while (at < source_.size() && !(in_group && source_[at] == '}')) at = piece(at);
    return at;
  }

  // The piece of the source at `at`; where it ends.
  size_t piece(size_t at) {
    switch (source_[at]) {
      case '$':
        close(at, at + 1);
        return at + 1;
      case '{':
        if (byte(at + 1) == '}') {
          close(at, at + 2);
          return at + 2;
        }
        return group(at, false);
      case '\\':
        return command(at);
      case '^':
      case '_':
        return script(at);
      case '~':
        if (byte(at + 1) == '\\' || byte(at + 1) == '$') {
          write(" ", at, at + 1);
          return at + 1;
        }
        break;
      case ' ':
      case '\t':
        // A blank after a prefix goes, as LaTeX eats one after a command's
        // name: "\mu m" is "µm".
        if (in_product() || (ending_ == Ending::prefix && unit_follows(at))) return at + 1;
        break;
    }
    return pass(at);
  }

  // The group opening at `at`: its contents, within its braces where
  // `braces` asks for them.
  size_t group(size_t at, bool braces) {
    if (braces) write("{", at, at + 1);
    const size_t end = contents(at + 1, true);
    if (end == source_.size()) return end;
    if (braces)
      write("}", end, end + 1);
    else
      close(end, end + 1);
    return end + 1;
  }

  // A "^" or "_" at `at` and the exponent or index after it.
  size_t script(size_t at) {
    for (const std::string_view degree : kDegreeExponents)
      if (const size_t end = spelled(at, degree); end != kNone) {
        write(kDegree, at, end);
        return end;
      }
    pass(at);
    return exponent(at + 1);
  }

  // The exponent or index whose group opens at `at`, in its braces; `at`
  // where none does.
  size_t exponent(size_t at) { return byte(at) == '{' && byte(at + 1) != '}' ? group(at, true) : at; }

  // The command whose backslash stands at `at` (nullptr for one not named
  // above), and the end of its name and of the argument it takes.
  std::pair<const Command*, size_t> command_at(size_t at) const {
    size_t end = at + 1;
    while (is_ascii_letter(byte(end))) ++end;
    if (end == at + 1) end += character_at(source_, end).size;
    const std::string_view name = source_.substr(at + 1, end - at - 1);
    for (const Command& c : kCommands)
      if (c.name == name)
        if (const size_t past = argument_end(end, c.argument); past != kNone) return {&c, past};
    return {nullptr, end};
  }

  // The end of the one-character `argument` after a command's name ending
  // at `at`, braced or not, past the blanks LaTeX skips there; kNone where
  // another stands there.
  size_t argument_end(size_t at, char argument) const {
    if (argument == '\0') return at;
    at = past_blanks(at);
    if (byte(at) == argument) return at + 1;
    return byte(at) == '{' && byte(at + 1) == argument && byte(at + 2) == '}' ? at + 3 : kNone;
  }

  // Whether a unit's letters or a unit's command follow from `at`, past the
  // blanks LaTeX eats after a command's name.
  bool unit_follows(size_t at) const {
    at = past_blanks(at);
    if (byte(at) == '\\') {
      const Command* next = command_at(at).first;
      return next != nullptr && next->kind == Kind::unit;
    }
    return is_letter_in_compatibility_form(character_at(source_, at).code);
  }

  // The command whose backslash stands at `at`.
  size_t command(size_t at) {
    const auto [known, end] = command_at(at);
    if (known == nullptr) return as_written(at, end);
    switch (known->kind) {
      case Kind::blank:
        write(" ", at, end);
        break;
      case Kind::nothing:
        break;
      case Kind::wrapper:
      case Kind::units:
        return byte(end) == '{' ? wrapped(end, known->kind == Kind::units) : end;
      case Kind::quantity:
        return quantity(end);
      case Kind::superscript:
        if (byte(end) != '{') return as_written(at, end);
        write("^", at, end);
        return exponent(end);
      case Kind::unit:
      case Kind::sign:
      case Kind::word:
      case Kind::prefix:
      case Kind::micro_sign:
        symbol(*known, at, end);
        break;
    }
    return end;
  }

  // The source [at, end) as it is written.
  size_t as_written(size_t at, size_t end) {
    while (at < end) at = pass(at);
    return end;
  }

  // The group at `at` after a wrapper, a product of units where `units`.
  size_t wrapped(size_t at, bool units) {
    const size_t outer = units_from_;
    if (units) units_from_ = out_.text.size();
    const size_t end = group(at, false);
    units_from_ = outer;
    return end;
  }

  // "\SI{<number>}{<units>}" from the number's group at `at`: the number,
  // a blank where it is not empty, and the units as "\si{<units>}".
  size_t quantity(size_t at) {
    if (byte(at) != '{') return at;
    const size_t number_from = out_.text.size();
    const size_t end = wrapped(at, false);
    if (byte(end) != '{') return end;
    if (out_.text.size() > number_from) write(" ", end, end);
    return wrapped(end, true);
  }

  // The text of the command `c` written [at, end), set apart as its kind
  // asks: a prefix's glued to the unit after it, or where none follows its
  // name (siunitx's) or its sign ("\mu").
  void symbol(const Command& c, size_t at, size_t end) {
    const bool glued = (c.kind == Kind::prefix || c.kind == Kind::micro_sign) && unit_follows(end);
    set_apart(c.kind, at);
    write(c.kind == Kind::prefix && !glued ? c.name : c.text, at, end);
    ending_ = glued ? Ending::prefix : c.kind == Kind::word ? Ending::word : Ending::letter_or_symbol;
  }

  // One blank before the text of a command of `kind` standing at `at`: in
  // a product of units, where it follows another unit or word; outside
  // one, between one of siunitx's words and a letter or a command's text.
  void set_apart(Kind kind, size_t at) {
    bool apart = false;
    if (in_product())
      apart = out_.text.size() != units_from_ && out_.text.back() != ' ' && ending_ != Ending::prefix;
    else
      apart = ending_ == Ending::word || (kind == Kind::word && ending_ == Ending::letter_or_symbol);
    if (apart) write(" ", at, at);
  }

  std::string_view source_;
  TypesetText out_;
  size_t units_from_ = kNone;     // where the text of the innermost product of units starts; kNone outside one
  Ending ending_ = Ending::text;  // what the typeset text ends in
};

}  // namespace

TypesetText typeset(std::string_view source, size_t at, size_t limit) {
  source = source.substr(0, std::min(limit, source.size()));
  return Typesetter(source, at).run(at);
}

}  // namespace keylines
