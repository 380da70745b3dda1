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

namespace keylines {
namespace {

// What a command typesets as.
enum class Kind : uint8_t {
  blank,    // a blank
  nothing,  // nothing
  wrapper,  // the contents of the group after it
  units,    // the contents of the group after it, a product of units
  symbol,   // its text, a unit or word of a product
  prefix,   // its text, glued to the unit after it
};

struct Command {
  std::string_view name;
  Kind kind;
  std::string_view text = "";
  std::string_view argument = "";  // the argument the name takes to typeset as `text` ("{A}" of "\r{A}")
};

constexpr std::string_view kDegree = "\xC2\xB0";
constexpr std::string_view kAngstrom = "\xC3\x85";
constexpr std::string_view kMicro = "\xC2\xB5";

constexpr Command kCommands[] = {
    {",", Kind::blank},
    {";", Kind::blank},
    {":", Kind::blank},
    {" ", Kind::blank},
    {"quad", Kind::blank},
    {"!", Kind::nothing},
    {"mathrm", Kind::wrapper},
    {"text", Kind::wrapper},
    {"textrm", Kind::wrapper},
    {"textup", Kind::wrapper},
    {"mathit", Kind::wrapper},
    {"rm", Kind::wrapper},
    {"mbox", Kind::wrapper},
    {"ensuremath", Kind::wrapper},
    {"si", Kind::units},
    {"unit", Kind::units},
    {"circ", Kind::symbol, kDegree},
    {"textdegree", Kind::symbol, kDegree},
    {"degree", Kind::symbol, kDegree},
    {"AA", Kind::symbol, kAngstrom},
    {"r", Kind::symbol, kAngstrom, "{A}"},
    {"mathring", Kind::symbol, kAngstrom, "{A}"},
    {"angstrom", Kind::symbol, kAngstrom},
    {"mu", Kind::prefix, kMicro},
    {"textmu", Kind::prefix, kMicro},
    {"cdot", Kind::symbol, "\xC2\xB7"},
    {"elementarycharge", Kind::symbol, "e"},
    {"metre", Kind::symbol, "m"},
    {"meter", Kind::symbol, "m"},
    {"radian", Kind::symbol, "rad"},
    {"per", Kind::symbol, "per"},
    {"cubic", Kind::symbol, "cubic"},
    {"square", Kind::symbol, "square"},
    {"squared", Kind::symbol, "squared"},
    {"cubed", Kind::symbol, "cubed"},
    {"nano", Kind::prefix, "n"},
    {"pico", Kind::prefix, "p"},
    {"micro", Kind::prefix, kMicro},
    {"milli", Kind::prefix, "m"},
    {"centi", Kind::prefix, "c"},
};

// The spellings of the degree sign as an exponent.
constexpr std::string_view kDegreeExponents[] = {"^\\circ", "^{\\circ}"};

bool is_ascii_letter(char b) { return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z'); }

constexpr size_t kNone = std::string_view::npos;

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

  // The end of `spelling` where the source spells it from `at`, a command's
  // name ending there; kNone where it does not.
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
    glued_ = false;
  }

  // Source [start, end) that typesets as nothing and closes what came
  // before it.
  void close(size_t start, size_t end) {
    if (out_.ends.back() == start) out_.ends.back() = end;
  }

  // The character at `at` as it is, in UTF-8.
  size_t pass(size_t at) {
    const TextCharacter c = character_at(source_, at);
    std::array<char, U8_MAX_LENGTH> bytes{};
    size_t size = 0;
    U8_APPEND_UNSAFE(bytes.data(), size, static_cast<UChar32>(c.code));
    write(std::string_view(bytes.data(), size), at, at + c.size);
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
        if (units_from_ != kNone || (glued_ && (is_ascii_letter(byte(at + 1)) || byte(at + 1) == '\\'))) return at + 1;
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
    if (byte(at + 1) == '{' && byte(at + 2) != '}') return group(at + 1, true);
    return at + 1;
  }

  // The command whose backslash stands at `at`.
  size_t command(size_t at) {
    size_t end = at + 1;
    while (is_ascii_letter(byte(end))) ++end;
    if (end == at + 1) end += character_at(source_, end).size;
    const std::string_view name = source_.substr(at + 1, end - at - 1);
    const auto known = std::find_if(std::begin(kCommands), std::end(kCommands), [&](const Command& c) {
      return c.name == name && source_.substr(end, c.argument.size()) == c.argument;
    });
    if (known == std::end(kCommands)) {
      while (at < end) at = pass(at);
      return end;
    }
    end += known->argument.size();
    switch (known->kind) {
      case Kind::blank:
        write(" ", at, end);
        break;
      case Kind::nothing:
        break;
      case Kind::wrapper:
      case Kind::units:
        return byte(end) == '{' ? wrapped(end, known->kind == Kind::units) : end;
      case Kind::symbol:
      case Kind::prefix:
        set_apart(at);
        write(known->text, at, end);
        glued_ = known->kind == Kind::prefix;
        break;
    }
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

  // One blank before the unit or word whose command stands at `at`, where
  // it follows another in a product.
  void set_apart(size_t at) {
    if (units_from_ == kNone || out_.text.size() == units_from_ || out_.text.back() == ' ' || glued_) return;
    write(" ", at, at);
  }

  std::string_view source_;
  TypesetText out_;
  size_t units_from_ = kNone;  // where the text of the innermost product of units starts; kNone outside one
  bool glued_ = false;         // the text ends in a prefix
};

}  // namespace

TypesetText typeset(std::string_view source, size_t at, size_t limit) {
  source = source.substr(0, std::min(limit, source.size()));
  return Typesetter(source, at).run(at);
}

}  // namespace keylines
