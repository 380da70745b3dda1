#include "util/pdb_fields.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <type_traits>

#include "runtime/format.hpp"
#include "runtime/read.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/hybrid36.hpp"

namespace genericfunctions {

namespace {

// The numbers a hybrid-36 field holds, for a message: "-999 to 2436111 in
// hybrid-36" for the residue number.
std::string integerrange(const tpdbintegerfield& f) {
  return std::to_string(hybrid36lowest(f.width)) + " to " + std::to_string(hybrid36highest(f.width)) +
         " in hybrid-36";
}

[[noreturn]] void stopunfit(std::string_view file, std::string_view what, const std::string& value,
                            const std::string& range) {
  kit::stop_unwritten(file, "the " + std::string(what) + " " + value + " does not fit its PDB field (" + range + ")");
}

}  // namespace

bool pdbfieldfits(double value, const tpdbrealfield& field) {
  // Within the field's least and greatest printed values no rounding can
  // leave the field; only just outside them does the rounding decide.
  if (value >= pdbfieldlowest(field) && value <= pdbfieldhighest(field)) return true;
  return pdbfieldtext(value, field).has_value();
}

std::optional<std::string> pdbfieldtext(double value, const tpdbrealfield& field) {
  if (!std::isfinite(value)) return std::nullopt;
  std::string text = kit::fmt::F(value, field.width, field.decimals);
  if (text.find('*') != std::string::npos) return std::nullopt;
  return text;
}

std::optional<std::string> pdbfieldtext(int64_t value, const tpdbintegerfield& field) {
  std::string text = hybrid36(value, field.width);
  if (text.find('*') != std::string::npos) return std::nullopt;
  return text;
}

std::string pdbfieldtext(double value, const tpdbrealfield& field, std::string_view file) {
  std::optional<std::string> text = pdbfieldtext(value, field);
  if (!text) stopunfit(file, field.what, pdbvaluetext(value), pdbfieldrange(field));
  return *text;
}

std::string pdbfieldtext(int64_t value, const tpdbintegerfield& field, std::string_view file) {
  std::optional<std::string> text = pdbfieldtext(value, field);
  if (!text) stopunfit(file, field.what, std::to_string(value), integerrange(field));
  return *text;
}

std::string pdbfieldrange(const tpdbrealfield& field) {
  const auto bound = [&field](double v) { return kit::fmt::F_in_sentence(v, field.decimals); };
  return bound(pdbfieldlowest(field)) + " to " + bound(pdbfieldhighest(field));
}

std::string pdbvaluetext(double value) {
  constexpr int kWidest = 20;
  std::string text(kit::trim_leading(kit::fmt::F(value, kWidest, 3)));
  if (text.find('*') != std::string::npos || !std::isfinite(value))
    text = kit::trim_leading(kit::fmt::ES(value, kWidest, 6));
  return text;
}

std::string_view pdbcolumnstext(std::string_view line, const tpdbcolumns& columns) {
  if (line.size() < columns.first) return {};
  return line.substr(columns.first - 1, columns.last - columns.first + 1);
}

namespace {

// Whether a character continues a number written in a field: a digit or a
// decimal point, as the last one of a number pushed a column to the right.
bool continuesnumber(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0 || c == '.'; }

// Whether the number of a field `open_after` goes on into the column after
// it: the field's last column and that column both hold its characters.
bool runsonpastfield(std::string_view line, const tpdbcolumns& columns) {
  return columns.open_after && line.size() > columns.last && line[columns.last - 1] != ' ' &&
         continuesnumber(line[columns.last]);
}

// Whether the word of a field `joined_before` starts in its first column
// against a character of the column before and stops short of the field's
// last column (or the line ends before it): a right-aligned number that
// starts in the first column fills the field.
bool runsinfrombefore(std::string_view line, const tpdbcolumns& columns) {
  if (!columns.joined_before || line.size() < columns.first) return false;
  const bool joined = line[columns.first - 2] != ' ' && line[columns.first - 1] != ' ';
  const bool short_of_last = line.size() < columns.last || line[columns.last - 1] == ' ';
  return joined && short_of_last;
}

// The word a field holds between its blanks, or what else it holds.
tpdbfieldcontent fieldword(std::string_view line, const tpdbcolumns& columns, std::string_view& word) {
  const std::string_view text = pdbcolumnstext(line, columns);
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return tpdbfieldcontent::blank;
  const size_t end = text.find(' ', first);
  if (end != std::string_view::npos && text.find_first_not_of(' ', end) != std::string_view::npos)
    return tpdbfieldcontent::not_one_number;
  word = text.substr(first, end == std::string_view::npos ? std::string_view::npos : end - first);
  if (runsonpastfield(line, columns)) return tpdbfieldcontent::runs_on;
  if (runsinfrombefore(line, columns)) return tpdbfieldcontent::runs_in;
  return tpdbfieldcontent::number;
}

// The column of the decimal point a field holds, 0 for none.
size_t pointcolumn(std::string_view line, const tpdbcolumns& columns) {
  const size_t point = pdbcolumnstext(line, columns).find('.');
  return point == std::string_view::npos ? 0 : columns.first + point;
}

// The field through one of the kit's strict conversions of a whole word; a
// value that is not finite (nan, inf) is no number a field holds, nor is one
// of a fixed-point field whose point stands off the field's point column.
template <class T, class Parse>
tpdbfieldcontent readword(std::string_view line, const tpdbcolumns& columns, T& value, Parse parse) {
  std::string_view word;
  const tpdbfieldcontent content = fieldword(line, columns, word);
  if (content != tpdbfieldcontent::number) return content;
  T read{};
  if (!parse(word, read)) return tpdbfieldcontent::not_a_number;
  if constexpr (std::is_floating_point_v<T>) {
    if (!std::isfinite(read)) return tpdbfieldcontent::not_a_number;
  }
  if (columns.point != 0 && pointcolumn(line, columns) != columns.point) return tpdbfieldcontent::point_off;
  value = read;
  return tpdbfieldcontent::number;
}

}  // namespace

tpdbfieldcontent readpdbfield(std::string_view line, const tpdbcolumns& columns, double& value) {
  return readword(line, columns, value, [](std::string_view w, double& v) { return kit::parse_r8(w, v); });
}

tpdbfieldcontent readpdbfield(std::string_view line, const tpdbcolumns& columns, float& value) {
  return readword(line, columns, value, [](std::string_view w, float& v) { return kit::parse_r4(w, v); });
}

tpdbfieldcontent readpdbfield(std::string_view line, const tpdbcolumns& columns, int32_t& value) {
  // Past its decimals a number fills its field with the letter forms of
  // hybrid-36, so a word that holds letters is read so only when it fills
  // the field.
  const size_t width = columns.last - columns.first + 1;
  return readword(line, columns, value, [width](std::string_view w, int32_t& v) {
    if (kit::parse_i4(w, v)) return true;
    const std::optional<int64_t> past_decimals = w.size() == width ? hybrid36letters(w) : std::nullopt;
    if (!past_decimals || *past_decimals > std::numeric_limits<int32_t>::max()) return false;
    v = static_cast<int32_t>(*past_decimals);
    return true;
  });
}

namespace {

// Where a fixed-point field's number has its point against where the format
// puts it.
std::string pointfaultwords(std::string_view line, const tpdbcolumns& columns) {
  const std::string format_column = std::to_string(columns.point);
  const size_t found = pointcolumn(line, columns);
  if (found == 0)
    return " has no decimal point, which the format writes in column " + format_column +
           ": the number reads as another";
  return " has its decimal point in column " + std::to_string(found) + ", not in column " + format_column +
         " as the format writes it: a number off its columns reads as other numbers";
}

}  // namespace

std::string pdbfieldfault(std::string_view line, const tpdbcolumns& columns, tpdbfieldcontent content) {
  const std::string name(columns.name);
  const std::string where = " (columns " + std::to_string(columns.first) + "-" + std::to_string(columns.last) + ")";
  const std::string quoted = " '" + std::string(pdbcolumnstext(line, columns)) + "'";
  switch (content) {
    case tpdbfieldcontent::blank:
      return "the record holds no " + name + where;
    case tpdbfieldcontent::not_one_number:
      return name + where + quoted + " is not one number";
    case tpdbfieldcontent::not_a_number:
      return name + where + quoted + " is not a number";
    case tpdbfieldcontent::runs_on:
      return name + where + quoted + " runs on into column " + std::to_string(columns.last + 1) + " ('" +
             std::string(1, line[columns.last]) +
             "'), which no number field takes: the record stands a column to the right of its fields";
    case tpdbfieldcontent::runs_in:
      return name + where + quoted + " runs in from column " + std::to_string(columns.first - 1) + " ('" +
             std::string(1, line[columns.first - 2]) + "') and stops short of column " + std::to_string(columns.last) +
             ": a number stands at the right of its field, so the digits of two fields run together here: the "
             "record is shifted by a column";
    case tpdbfieldcontent::point_off:
      return name + where + quoted + pointfaultwords(line, columns);
    case tpdbfieldcontent::number:
      break;
  }
  kit::check_failed("pdbfieldfault: the field " + name + " holds its number");
}

namespace {

constexpr std::string_view kAtomRecord = "ATOM", kHetatmRecord = "HETATM";

// Whether `rest`, what follows a record name within its word, is a serial
// number written directly after it: decimal digits, or a serial of the
// field's width in the letter forms of hybrid-36.
bool serialafterrecordname(std::string_view rest) {
  if (rest.empty()) return false;
  if (rest.find_first_not_of("0123456789") == std::string_view::npos) return true;
  return rest.size() == static_cast<size_t>(kPdbSerial.width) && hybrid36letters(rest).has_value();
}

bool samelettersignoringcase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// The word of a line from column `first` + 1 up to a blank or a tab.
std::string_view wordfrom(std::string_view line, size_t first) {
  const size_t end = line.find_first_of(" \t", first);
  return line.substr(first, end == std::string_view::npos ? std::string_view::npos : end - first);
}

enum class tletters { as_written, any_case };

// Whether `word` begins with `name`, its letters as written or in either
// case.
bool beginswith(std::string_view word, std::string_view name, tletters letters) {
  if (word.size() < name.size()) return false;
  const std::string_view head = word.substr(0, name.size());
  return letters == tletters::as_written ? head == name : samelettersignoringcase(head, name);
}

// Whether `word`, a line's first word, opens a record named `name`: the name
// alone or followed directly by a serial number ("HETATM10000"), its letters
// as written or in either case.
bool opensrecord(std::string_view word, std::string_view name, tletters letters) {
  const std::string_view rest = word.substr(std::min(word.size(), name.size()));
  return beginswith(word, name, letters) && (rest.empty() || serialafterrecordname(rest));
}

// Whether `word`, a line's first word, is the atom record name `name` as
// the format writes it: ATOM alone, the blanks of columns 5-6 after it, and
// HETATM alone or followed directly by its serial number, which takes the
// columns after it (7-11). ATOM run into other characters ("ATOMS",
// "ATOM1") is no record name.
bool namesatomrecord(std::string_view word, std::string_view name, tletters letters) {
  if (name == kAtomRecord) return word.size() == name.size() && beginswith(word, name, letters);
  return opensrecord(word, name, letters);
}

// "a blank", "3 blanks", "a tab", "2 blanks and a tab": what leads a line.
std::string indentwords(std::string_view indent) {
  const auto count = [](size_t n, const std::string& what) {
    return n == 1 ? "a " + what : std::to_string(n) + " " + what + "s";
  };
  const size_t tabs = static_cast<size_t>(std::count(indent.begin(), indent.end(), '\t'));
  const size_t blanks = indent.size() - tabs;
  if (tabs == 0) return count(blanks, "blank");
  if (blanks == 0) return count(tabs, "tab");
  return count(blanks, "blank") + " and " + count(tabs, "tab");
}

}  // namespace

std::string_view pdbatomrecordname(std::string_view line) {
  const size_t first = line.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::string_view word = wordfrom(line, first);
  for (const std::string_view name : {kHetatmRecord, kAtomRecord})
    if (namesatomrecord(word, name, tletters::as_written)) return name;
  return {};
}

std::optional<std::string> pdbindentedrecordfault(std::string_view line) {
  const std::string_view name = pdbatomrecordname(line);
  const size_t first = line.find_first_not_of(" \t");
  if (name.empty() || first == 0) return std::nullopt;
  const std::string_view indent = line.substr(0, first);
  const std::string where = indent.find('\t') == std::string_view::npos
                                ? "starts in column " + std::to_string(first + 1) + ", after " + indentwords(indent)
                                : "starts after " + indentwords(indent);
  return "the " + std::string(name) + " record " + where +
         ", not in column 1; the fields of a record are read from fixed columns counted from column 1";
}

namespace {

// A tab among the columns a record's fields are read from.
std::optional<std::string> tabfault(std::string_view line, std::string_view name) {
  const size_t tab = line.substr(0, kPdbLastFieldColumn).find('\t');
  if (tab == std::string_view::npos) return std::nullopt;
  return "the " + std::string(name) + " record holds a tab (column " + std::to_string(tab + 1) +
         "); the fields of a record are read from fixed columns, one character each, so a tab in place of blanks "
         "moves every field after it: write blanks";
}

// An ATOM record whose name is not followed by the blanks of columns 5-6: a
// serial read from columns 7-11 would be read cut.
std::optional<std::string> recordnamefault(std::string_view line, std::string_view name) {
  constexpr std::string_view kAtomAndBlanks = "ATOM  ";
  if (name != kAtomRecord || line.substr(0, kAtomAndBlanks.size()) == kAtomAndBlanks) return std::nullopt;
  return "columns 1-6 hold '" + std::string(line.substr(0, kAtomAndBlanks.size())) +
         "', not the record name ATOM and two blanks; the fields of a record are read from fixed columns, the serial "
         "number from 7-11";
}

// A character in the columns the format leaves blank before x.
std::optional<std::string> blankbeforexfault(std::string_view line) {
  for (size_t column = kPdbBlankBeforeXFirst; column <= kPdbBlankBeforeXLast && column <= line.size(); ++column) {
    const char c = line[column - 1];
    if (c == ' ') continue;
    return "column " + std::to_string(column) + ", which the format leaves blank before x (columns " +
           std::to_string(kPdbXColumns.first) + "-" + std::to_string(kPdbXColumns.last) + "), holds '" +
           std::string(1, c) +
           "', which no field reads: a field written a column off its place leaves a character there and is read "
           "without it";
  }
  return std::nullopt;
}

// Whether `line` holds x, y and z as an atom record does, each one number in
// its columns.
bool holdscoordinates(std::string_view line) {
  double value = 0.0;
  for (const tpdbcolumns& columns : {kPdbXColumns, kPdbYColumns, kPdbZColumns})
    if (readpdbfield(line, columns, value) != tpdbfieldcontent::number) return false;
  return true;
}

// The most columns a record can lose from its start and still hold x, y
// and z: every column before x (columns 1-30).
constexpr size_t kMostColumnsCut = kPdbXColumns.first - 1;

// Whether the decimal points of x, y and z stand where a record cut by its
// first `cut` columns leaves them: a quick sieve before the fields are read.
bool pointsstandcut(std::string_view line, size_t cut) {
  for (const tpdbcolumns& columns : {kPdbXColumns, kPdbYColumns, kPdbZColumns}) {
    const size_t point = columns.point - cut;  // 1-based
    if (line.size() < point || line[point - 1] != '.') return false;
  }
  return true;
}

// How many columns the line lacks before x, y and z where it holds them as
// an atom record does: 0 with the three in their own columns, `cut` with
// them standing that many columns to the left, as a record cut by its first
// `cut` columns leaves them (its columns made whole again by as many
// blanks). Nothing for a line that holds no coordinates in either way.
std::optional<size_t> columnscut(std::string_view line) {
  for (size_t cut = 0; cut <= kMostColumnsCut; ++cut) {
    if (!pointsstandcut(line, cut)) continue;
    if (holdscoordinates(std::string(cut, ' ') + std::string(line))) return cut;
  }
  return std::nullopt;
}

// Whether a line's first word is what a record whose name is cut off whole
// opens with: nothing (the blanks before its serial) or the serial's
// digits. A word of letters alone (OMEGA, ETATM) is no such line, though it
// may read as a serial in hybrid-36.
bool servesasserial(std::string_view word) { return word.find_first_not_of("0123456789") == std::string_view::npos; }

// How a record name cut by its first `cut` letters reads in a message.
std::string cutwords(std::string_view name, size_t cut) {
  if (cut == name.size()) return "the record name " + std::string(name) + " cut off whole";
  return "the record name " + std::string(name) + " without its first " +
         (cut == 1 ? std::string("letter") : std::to_string(cut) + " letters");
}

// Whether a line's first word is what `name` cut by its first `cut`
// letters leaves: the rest of the name, alone or followed directly by a
// serial, or (the name cut whole) the serial's digits or the blanks before
// them.
bool showsnamecut(std::string_view word, std::string_view name, size_t cut) {
  if (cut < name.size()) return opensrecord(word, name.substr(cut), tletters::as_written);
  return cut == name.size() && servesasserial(word);
}

// The record name a line's first word shows cut by `cut` columns, ATOM
// tried first, in words.
std::optional<std::string> cutnamewords(std::string_view word, size_t cut) {
  for (const std::string_view name : {kAtomRecord, kHetatmRecord})
    if (showsnamecut(word, name, cut)) return cutwords(name, cut);
  return std::nullopt;
}

// A record cut by `cut` columns that its first word does not show as a
// name cut: "an atom record (ATOM or HETATM) without its first 5 columns,
// its x, y and z in columns 26-49".
std::string cutcolumnswords(size_t cut) {
  return "an atom record (ATOM or HETATM) without its first " + std::to_string(cut) + " columns, its x, y and z in " +
         "columns " + std::to_string(kPdbXColumns.first - cut) + "-" + std::to_string(kPdbZColumns.last - cut);
}

constexpr std::string_view kPassedOver =
    ", and this line would be passed over as a record of no atom; the record name stands from column 1, and every "
    "field of the record in its fixed columns counted from there";

// A line that holds x, y and z in their own columns under a first word
// that is an atom record name run into other characters ("ATOMS",
// "ATOM1234567", "HETATMX"): no record name, and the line would be passed
// over as text. `word` begins with `name` (in either case) and is not that
// name as the format writes it.
std::string runintofault(const std::string& columns, std::string_view word, std::string_view name) {
  const std::string after = name == kAtomRecord ? "stands in columns 1-4, the blanks of columns 5-6 after it"
                                                : "stands in columns 1-6, the serial number in columns 7-11 after it";
  return "columns 1-6 hold '" + columns + "', the record name " + std::string(name) + " run into '" +
         std::string(word.substr(name.size())) +
         "', and this line would be passed over as a record of no atom, though it holds x, y and z in the columns "
         "of one; the record name " + std::string(name) + " " + after;
}

// A line that holds x, y and z in their own columns under a name the
// format gives no record, the name of an atom record mangled: written in
// small letters ("atom", "Hetatm"), run into other characters
// (runintofault), or cut by its first letters with the fields left in
// place ("OM  " typed over "ATOM", "TOM", ..., "ETATM" to "M", or blanks or
// the serial's digits where the name was cut whole).
// Another record that holds numbers in those columns under a name of its
// own (SIGATM) stays free.
std::optional<std::string> mangledinplacefault(std::string_view line, std::string_view word) {
  const std::string columns(line.substr(0, 6));
  for (const std::string_view name : {kAtomRecord, kHetatmRecord}) {
    if (namesatomrecord(word, name, tletters::any_case))
      return "columns 1-6 hold '" + columns + "', the record name " + std::string(name) +
             " in other letters; the format's record names are capitals, and this line would be passed over as a "
             "record of no atom: write " + std::string(name);
    if (beginswith(word, name, tletters::any_case)) return runintofault(columns, word, name);
    for (size_t cut = 1; cut <= name.size(); ++cut)
      if (showsnamecut(word, name, cut))
        return "columns 1-6 hold '" + columns + "', " + cutwords(name, cut) + std::string(kPassedOver);
  }
  return std::nullopt;
}

// What a line that holds an atom's x, y and z may open with. A line whose
// columns hold them as an atom record does, in the record's own columns or
// as many columns to the left as a record cut by its first columns leaves
// them (1 to 30: the record name, its serial, and on up to x), is an atom
// record, and opens with its record name, ATOM or HETATM, from column 1
// (the reader then judges every field in its columns). With the three in
// their own columns the line may also open with the name of another record
// that holds numbers there (SIGATM), but not with an atom record's name
// mangled (mangledinplacefault). Any other line that holds them is an atom
// record whose name, and whatever the cut took, is lost: it would be passed
// over as a record of no atom, its atom lost without a word, and it stops
// the run naming its line and what its first word shows of the cut, or how
// far x, y and z stand off their columns. A line that holds no coordinates
// (text, other records) is free.
std::optional<std::string> recordopeningfault(std::string_view line) {
  const std::string_view word = wordfrom(line, 0);
  for (const std::string_view name : {kAtomRecord, kHetatmRecord})
    if (namesatomrecord(word, name, tletters::as_written)) return std::nullopt;
  const std::optional<size_t> cut = columnscut(line);
  if (!cut) return std::nullopt;
  if (*cut == 0) return mangledinplacefault(line, word);
  const std::optional<std::string> name_cut = cutnamewords(word, *cut);
  return "columns 1-6 hold '" + std::string(line.substr(0, 6)) + "', " + name_cut.value_or(cutcolumnswords(*cut)) +
         std::string(kPassedOver);
}

}  // namespace

std::optional<std::string> pdbrecordlayoutfault(std::string_view line, tpdbserialuse serial) {
  if (std::optional<std::string> indented = pdbindentedrecordfault(line)) return indented;
  if (std::optional<std::string> opening = recordopeningfault(line)) return opening;
  const std::string_view name = pdbatomrecordname(line);
  if (name.empty()) return std::nullopt;
  if (std::optional<std::string> tab = tabfault(line, name)) return tab;
  if (serial == tpdbserialuse::read) {
    if (std::optional<std::string> unnamed = recordnamefault(line, name)) return unnamed;
  }
  return blankbeforexfault(line);
}

std::string pdbpointrecord(int64_t n, std::string_view residue, double x, double y, double z,
                           std::string_view file) {
  std::string line = "ATOM  ";
  line += pdbfieldtext(n, kPdbSerial, file);
  line += "  P   ";
  line += residue;
  line += " A";
  line += pdbfieldtext(n, kPdbResidue, file);
  line += "    ";
  for (double c : {x, y, z}) line += pdbfieldtext(c, kPdbCoordinate, file);
  return line;
}

std::string pdbbeadline(int64_t n, double x, double y, double z, double occupancy, std::string_view file) {
  return pdbpointrecord(n, " DA", x, y, z, file) + pdbfieldtext(occupancy, kPdbOccupancy, file) +
         "  1.00           P";
}

}  // namespace genericfunctions
