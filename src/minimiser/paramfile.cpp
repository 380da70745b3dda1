// Reader of the parameter-adjustment file (the writer is paramfile_write.cpp).
#include "minimiser/paramfile.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "angles/degrees.hpp"
#include "keylines/after_number.hpp"
#include "keylines/file.hpp"
#include "keylines/fold.hpp"
#include "keylines/keyline.hpp"
#include "keylines/names.hpp"
#include "keylines/value.hpp"
#include "runtime/console.hpp"
#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/read.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"
#include "util/allocation.hpp"
#include "util/errormensagens.hpp"

namespace nrecipes01 {

namespace {

constexpr size_t kLineLen = 300;  // characters of a line the reader sees
constexpr int32_t kMaxRows = 999;  // the widest row count the writer's I3 holds
constexpr int32_t kColumns = 4;    // a row: three angles and a shift
// The staged annealing starts each stage at level 1 and tries its
// neighbours from level 2 on: fewer levels anneal nothing.
constexpr int32_t kFewestAnnealingLevels = 2;
constexpr int32_t kAnnealingKind = 2;  // kind_Min: of the simulated annealing, the default
// What a fit takes without the line of n_interactions4temp: (trials at each
// temperature level) and of precision:.
constexpr int32_t kDefaultTrials = 100;
constexpr int32_t kDefaultPrecision = 6;
// The file a fit writes for the next to read: it carries one level on
// purpose, the fitted matrix read back without annealing again.
constexpr std::string_view kRunsOwnFile = "parm_modelage.temp";

[[noreturn]] void bad_definition(const std::string& name) {
  genericfunctions::errormensagens(4, name);
  kit::check_failed("code 4 returned");
}

// The six matrices of a file, in the order the key table names them.
enum Block { kParams, kRestMin, kRestMax, kMask, kTempMin, kTempMax, kBlocks };
constexpr std::array<std::string_view, kBlocks> kBlockKeys = {"parameters:", "restriction_min:", "restriction_max:",
                                                              "maska:",      "temp_min:",        "temp_max:"};

// Whether `key` heads a block: its line holds no value of its own.
bool isblockkey(std::string_view key) {
  return std::find(kBlockKeys.begin(), kBlockKeys.end(), key) != kBlockKeys.end();
}
// The keys of single values, in the order the reader tests them.
constexpr std::string_view kKindKey = "kind_Min:";
constexpr std::string_view kLevelsKey = "n_interactions:";
constexpr std::string_view kTrialsKey = "n_interactions4temp:";
constexpr std::string_view kThresholdKey = "fit_restriction:";
constexpr std::string_view kPrecisionKey = "precision:";
constexpr std::string_view kAutomaticKey = "opt_automatic:";
constexpr std::string_view kRowsKey = "n_parameters:";
constexpr std::string_view kColumnsKey = "n_dimensions:";
constexpr std::array<std::string_view, 8> kSettingKeys = {kKindKey,      kLevelsKey,    kTrialsKey, kThresholdKey,
                                                          kPrecisionKey, kAutomaticKey, kRowsKey,   kColumnsKey};

// Every key of the file: its settings, each of one number (a whole number
// but for the threshold), then its blocks, whose header line holds no value.
const std::vector<keylines::KnownKey>& paramkeys() {
  static const std::vector<keylines::KnownKey> keys = [] {
    std::vector<keylines::KnownKey> k;
    for (std::string_view key : kSettingKeys)
      k.push_back({key, keylines::KeyForm::column_one, keylines::KeyValue::numbers, 1, key != kThresholdKey});
    for (std::string_view key : kBlockKeys) k.push_back({key, keylines::KeyForm::column_one, keylines::KeyValue::none});
    return k;
  }();
  return keys;
}

// The lines of a file and the next to read, by its name for the messages.
struct FileReader {
  const std::vector<std::string>& lines;
  std::string file;
  size_t next = 0;

  // The next line, cut to the characters the reader sees; false at the end.
  bool line(std::string_view& out) {
    if (next >= lines.size()) return false;
    out = std::string_view(lines[next++]);
    if (out.size() > kLineLen) out = out.substr(0, kLineLen);
    return true;
  }
  // The number of the line read last, from 1.
  size_t number() const { return next; }
  // Whether the line read last went on past the characters the reader sees.
  bool cut() const { return next > 0 && lines[next - 1].size() > kLineLen; }
};

bool istemperaturekey(std::string_view key) {
  return key == kBlockKeys[kTempMin] || key == kBlockKeys[kTempMax];
}

// The rows a block holds, for a message: a temperature block one, for every
// edge; the others n_parameters: rows, one an edge.
std::string block_rows(std::string_view key, int32_t n_rows) {
  if (istemperaturekey(key)) return "1 row, for every edge";
  return std::to_string(n_rows) + (n_rows == 1 ? " row" : " rows") + " (n_parameters: " + std::to_string(n_rows) +
         ")";
}

// The characters of a row's value in column j (1-based): 10-24, 26-40,
// 42-56, 58-72.
constexpr size_t value_from(int32_t j) { return 10 + 16 * static_cast<size_t>(j - 1); }
constexpr size_t kValueWidth = 15;
// The character of a mask row's letter in column j: 10, 12, 14, 16.
constexpr size_t mask_at(int32_t j) { return 10 + 2 * static_cast<size_t>(j - 1); }

// A block whose row i of n_rows is missing: the file ends inside it.
std::string missing_row(const FileReader& in, std::string_view key, int32_t i, int32_t n_rows) {
  return in.file + ": the file ends before row " + std::to_string(i) + " of the " + std::string(key) +
         " block, which holds " + block_rows(key, n_rows);
}

// "parm_modelage.in line 9: " for line `number` (from 1) of `file`, the
// lead of every stop that line causes; "" for 0, a value no line gives.
std::string line_lead(std::string_view file, size_t number) {
  return number == 0 ? std::string() : std::string(file) + " line " + std::to_string(number) + ": ";
}

std::string at_line(const FileReader& in, size_t number) { return line_lead(in.file, number); }

// The rule a block's rows keep, for a message: each opens with its number,
// its label, and they stand in the order of their labels.
std::string row_numbering(int32_t n_rows) {
  return "each row starts with its number, and " +
         (n_rows == 1 ? std::string("the one row of the block is numbered 1")
                      : "the rows of a block are numbered 1 to " + std::to_string(n_rows) + " in order");
}

// The characters where a row's label starts: those before its first value.
constexpr size_t kLabelWidth = value_from(1) - 1;

// The label of row i, the line read last: the line's first word, starting
// in characters 1 to 9, must be the whole number i (an optional sign and
// digits). A row read by the place it stands and not by its label would give
// one edge's values to another. The label is taken by row_labelled, which
// the rewrite shares; the rest says why a row fails it.
void check_label(const FileReader& in, std::string_view key, std::string_view line, int32_t i, int32_t n_rows) {
  if (row_labelled(line, i)) return;
  const std::string where = at_line(in, in.number()) + std::string(key) + " ";
  const kit::WordSpan w = kit::word_from(line, 0);
  if (w.size == 0 || w.start >= kLabelWidth)
    bad_definition(where + "row " + std::to_string(i) + " has no number in characters 1 to " +
                   std::to_string(kLabelWidth) + "; " + row_numbering(n_rows));
  const std::string_view word = line.substr(w.start, w.size);
  int32_t label = 0;
  const bool read = kit::parse_i4(word, label);
  const bool whole = read || kit::integer_beyond(word, std::numeric_limits<int32_t>::min(),
                                                 std::numeric_limits<int32_t>::max());
  if (!whole)
    bad_definition(where + "row " + std::to_string(i) + " is labelled " + kit::visible(word) +
                   ", which is not a whole number; " + row_numbering(n_rows));
  bad_definition(where + "the row labelled " + kit::visible(word) + " stands where row " + std::to_string(i) +
                 " belongs; " + row_numbering(n_rows));
}

// A block that ends before its row i: the file ends, or a key line follows
// the comment and blank lines after row i - 1. The stop names the line after
// that row, where the block ends.
[[noreturn]] void block_ends_short(const FileReader& in, std::string_view key, int32_t i, int32_t n_rows,
                                   size_t after_last_row) {
  if (after_last_row >= in.lines.size()) bad_definition(missing_row(in, key, i, n_rows));
  const int32_t rows_read = i - 1;
  const std::string ends = rows_read == 0 ? std::string("the block ends here without a row")
                                          : "the block ends here after " + std::to_string(rows_read) +
                                                (rows_read == 1 ? " row" : " rows");
  const std::string asks = istemperaturekey(key) ? "the block holds 1 row, for every edge"
                                                 : "n_parameters: " + std::to_string(n_rows) + " asks for " +
                                                       std::to_string(n_rows);
  bad_definition(at_line(in, after_last_row + 1) + std::string(key) + " row " + std::to_string(i) +
                 " is missing: " + ends + ", and " + asks);
}

// The line of row i, rows 1 to i - 1 read: comment and blank lines before
// it are passed over, and its label must be i.
std::string_view row_line(FileReader& in, std::string_view key, int32_t i, int32_t n_rows) {
  const size_t after_last_row = in.next;  // from 0
  std::string_view line;
  do {
    if (in.next >= in.lines.size() || keylines::key_shape(in.lines[in.next]))
      block_ends_short(in, key, i, n_rows, after_last_row);
    in.line(line);
  } while (passed_over_in_block(line));
  check_label(in, key, line, i, n_rows);
  return line;
}

// Whether a line holds a row of a block of values: a number in the
// characters of its first value.
bool holds_value_row(std::string_view line) {
  const size_t first = value_from(1) - 1;  // 0-based
  if (line.size() <= first) return false;
  const std::string_view field = line.substr(first, kValueWidth);
  const kit::WordSpan w = kit::word_from(field, 0);
  double v = 0.0;
  return w.size > 0 && kit::parse_r8(field.substr(w.start, w.size), v);
}

bool ismaskletter(char c) { return c == 'T' || c == 't' || c == 'F' || c == 'f'; }

// Whether a line holds a row of the mask: letters where its first two
// columns stand.
bool holds_mask_row(std::string_view line) {
  return line.size() >= mask_at(2) && ismaskletter(line[mask_at(1) - 1]) && ismaskletter(line[mask_at(2) - 1]);
}

// The line that closes a block after its n_rows rows, a blank or comment
// line; a file may end without it. Any other line is left for the key
// lines, which judge it as every other line of the file (a block header
// mistyped right after the rows is refused there, not taken for the closing
// line). A row in its place, one more than the block holds, would be passed
// over unread: it stops the run, naming its line. So does a row after the
// comment and blank lines that follow the last row, which a reader takes for
// one of the block's, as such lines are passed over inside a block.
void close_block(FileReader& in, std::string_view key, int32_t n_rows, bool (*holds_row)(std::string_view)) {
  if (in.next >= in.lines.size() || keylines::key_shape(in.lines[in.next])) return;
  const size_t last_row = in.number();
  const std::string more =
      "' is a row more than the " + std::string(key) + " block holds, " + block_rows(key, n_rows);
  const std::string_view after_rows = in.lines[in.next];
  if (holds_row(after_rows))
    bad_definition(at_line(in, in.number() + 1) + "'" + std::string(kit::trim_trailing(after_rows)) + more +
                   "; the line after its last row closes it and is not read");
  if (!passed_over_in_block(after_rows)) return;
  std::string_view line;
  in.line(line);
  for (size_t k = in.next; k < in.lines.size() && !keylines::key_shape(in.lines[k]); ++k) {
    const std::string_view later = in.lines[k];
    if (passed_over_in_block(later)) continue;
    if (holds_row(later))
      bad_definition(at_line(in, k + 1) + "'" + std::string(kit::trim_trailing(later)) + more +
                     ", after the comment and blank lines that follow its last row on line " +
                     std::to_string(last_row));
    return;
  }
}

// The byte of `line` where its character `column` (from 1) starts, in the
// encoding the file is read in; the line's size where it ends before.
size_t byte_of_character(std::string_view line, size_t column) {
  size_t at = 0;
  for (size_t c = 1; c < column && at < line.size(); ++c) at += keylines::character_at(line, at).size;
  return at;
}

// The characters of `line` before byte `at`.
size_t characters_before(std::string_view line, size_t at) {
  size_t characters = 0;
  for (size_t k = 0; k < at && k < line.size(); k += keylines::character_at(line, k).size) ++characters;
  return characters;
}

// A field of a row line: characters from..to (1-based).
struct RowField {
  std::string line;  // "parm_modelage.in line 9: ", where the row stands
  std::string_view key;
  int32_t row = 0;
  int32_t column = 0;
  size_t from = 0;
  size_t to = 0;

  std::string where() const {
    return line + std::string(key) + " row " + std::to_string(row) + " column " + std::to_string(column) + ":";
  }
  std::string characters(size_t a, size_t b) const {
    return "characters " + std::to_string(a) + " to " + std::to_string(b);
  }
};

// A character that shows as a blank or as nothing but is no blank (a
// no-break space, a control) glued before the number at byte `number_at`,
// in the word the line's bytes [start, end) make: it parts the number from
// the label or the number before it as a blank would, but a reader that
// parts a row at its blanks and tabs reads one word there.
void refuse_glued_unseen(std::string_view line, const RowField& f, size_t start, size_t number_at, size_t end) {
  const std::string_view before = line.substr(0, number_at);
  for (kit::UnseenCharacter c = kit::next_unseen(before, start); c.size > 0;
       c = kit::next_unseen(before, c.start + c.size)) {
    if (c.kind == kit::UnseenCharacter::Kind::windows_1252) continue;  // a character that shows
    const size_t at = characters_before(line, c.start) + 1;
    const std::string in_label =
        at <= kLabelWidth ? ", in the row's label (characters 1 to " + std::to_string(kLabelWidth) + ")," : "";
    bad_definition(f.where() + " character " + std::to_string(at) + in_label + " holds " +
                   std::string(line.substr(c.start, c.size)) +
                   ", a character that shows as a blank or as nothing but is no blank, glued to " +
                   std::string(line.substr(number_at, end - number_at)) +
                   "; a blank parts a row's label and its numbers");
  }
}

// The number of a field, standing whole in it (a blank or the line's end on
// either side, one word inside) and read in full as a finite number; the
// word as written into `written`. Anything else stops the run naming the
// field and what it holds. A comma closing the row's last number is no
// part of it, as a comma closing a key's number is not: it may stand in
// the column after the field. After the row's last number, the shift, its
// angstrom may stand inside the field as past it ("5.934 Å" in the field's
// columns): what follows that number is judged whole by refuse_after_row,
// and only a second number inside its field is refused here.
double field_number(std::string_view line, const RowField& f, std::string_view& written, bool last) {
  const size_t first = byte_of_character(line, f.from);
  const std::string_view field = line.substr(first, byte_of_character(line, f.to + 1) - first);
  // The shift, the row's last number, is read in angstrom: a prime glued to
  // it is a unit of another quantity, not part of it.
  const keylines::Unit unit = last ? keylines::Unit::angstrom : keylines::Unit::none;
  const kit::WordSpan w = keylines::value_word_from(field, 0, unit);
  if (w.size == 0) bad_definition(f.where() + " " + f.characters(f.from, f.to) + " hold no number");
  // The whole word the field's word belongs to, in the line, up to a blank
  // or a character that shows as one (a no-break space glued to it).
  size_t start = first + w.start;
  while (start > 0 && !kit::is_blank_or_tab(line[start - 1])) --start;
  const auto without_closing_comma = [&line, last, start](size_t word_end) {
    return last && word_end > start + 1 && line[word_end - 1] == ',' ? word_end - 1 : word_end;
  };
  const size_t end = without_closing_comma(keylines::value_word_from(line, first + w.start, unit).end());
  written = line.substr(start, end - start);
  refuse_glued_unseen(line, f, start, first + w.start, end);
  if (start != first + w.start || end != without_closing_comma(first + w.end()))
    bad_definition(f.where() + " " + std::string(written) + " stands in " +
                   f.characters(characters_before(line, start) + 1, characters_before(line, end)) + ", not wholly in " +
                   f.characters(f.from, f.to));
  const std::string_view in_field_after = field.substr(w.end());
  // An angle's column takes no unit: what is glued to its number keeps it
  // from being one ("71.3°").
  if (const kit::WordSpan glued = keylines::value_word_from(in_field_after, 0); !last && glued.size > 0 &&
                                                                                  glued.start == 0) {
    const std::string_view whole = field.substr(w.start, w.size + glued.size);
    double ignored = 0.0;
    if (const std::optional<std::string> refusal = keylines::read_key_word(f.where(), whole, ignored))
      bad_definition(*refusal);
  }
  if (last ? keylines::leading_numbers(in_field_after).numbers > 0
           : keylines::value_word_from(in_field_after, 0).size != 0)
    bad_definition(f.where() + " " + f.characters(f.from, f.to) + " hold more than one number: " +
                   std::string(kit::trim_trailing(kit::trim_leading(field))));
  double v = 0.0;
  if (const std::optional<std::string> refusal = keylines::read_key_word(f.where(), written, v))
    bad_definition(*refusal);
  if (!std::isfinite(v)) bad_definition(f.where() + " " + std::string(written) + " is not a finite number");
  return v;
}

// What stands after a row's last number, `written`, the word of field f:
// nothing that carries it on, nor a fifth number, nor a unit other than the
// shift's angstrom (keylines::refuse_after_number); a comment, a note of
// words or "Å" may stand there. The run would read the row's four numbers
// and pass over the rest.
void refuse_after_row(std::string_view line, const RowField& f, std::string_view written) {
  std::string_view after = line.substr(static_cast<size_t>(written.data() + written.size() - line.data()));
  // A comma closing the last number is shown with it.
  std::string shown(written);
  if (after.starts_with(',')) {
    after.remove_prefix(1);
    shown += ',';
  }
  if (keylines::leading_numbers(after).numbers > 0) {
    kit::WordSpan fifth = keylines::value_word_from(after, 0);
    if (after.substr(fifth.start, fifth.size) == ",") fifth = keylines::value_word_from(after, fifth.end());
    bad_definition(f.where() + " " + shown + " is followed by " + std::string(after.substr(fifth.start, fifth.size)) +
                   ", a fifth number, and a row holds " + std::to_string(kColumns) +
                   ": three angles in degrees and a shift in angstroms");
  }
  // The fourth column is a shift in angstrom, which may follow it ("A", "Å.").
  if (const std::optional<keylines::NumbersPast> past =
          keylines::past_last_number(written, after, {.unit = keylines::Unit::angstrom}))
    bad_definition(f.where() + " " + shown + " " + past->with + " " + past->rule);
}

// n_rows row lines of four value fields and the closing line; columns 1 to 3
// are angles in degrees, turned into radians as product first, then the
// division. With `positive`, a value at or below 0 stops the run. The line
// of each row (from 1) goes into row_lines when it is given.
void readmatrix(FileReader& in, std::string_view key, kit::MatrixR8& m, int32_t n_rows, int32_t n_dim,
                bool positive = false, std::vector<size_t>* row_lines = nullptr) {
  genericfunctions::allocatematrix(m, n_rows, n_dim);
  if (row_lines != nullptr) row_lines->clear();
  for (int32_t i = 1; i <= n_rows; ++i) {
    const std::string_view line = row_line(in, key, i, n_rows);
    if (row_lines != nullptr) row_lines->push_back(in.number());
    for (int32_t j = 1; j <= n_dim; ++j) {
      const size_t from = value_from(j);
      const RowField f{at_line(in, in.number()), key, i, j, from, from + kValueWidth - 1};
      std::string_view written;
      const double v = field_number(line, f, written, j == n_dim);
      if (positive && !(v > 0.0))
        bad_definition(f.where() + " " + kit::fmt::as_written(written, v) +
                       " is not above 0, as a temperature must be");
      m(i, j) = j <= 3 ? math::degree2radr8(v) : v;
      if (j == n_dim) refuse_after_row(line, f, written);
    }
  }
  close_block(in, key, n_rows, holds_value_row);
}

// The rule of a mask entry, for a message.
constexpr std::string_view kMaskEntry = "a mask entry is T (the fit moves it) or F (it keeps it)";

// What stands after the last letter of mask row i, the line read last:
// nothing that the run would pass over as part of the row. A letter glued
// to the last entry makes a word of it ("Fé"), where only T or F may
// stand; after it stands neither a fifth entry (a letter T or F standing
// alone, or a number), nor any other letter standing alone, which is no
// entry and no note of words, nor what may not follow a value without a
// unit (keylines::past_last_number: a note that holds a number, a percent
// sign, a sign whose number was lost); a comment, marks or a note of words
// may stand there.
void refuse_after_mask_row(const FileReader& in, std::string_view key, std::string_view line, int32_t i,
                           int32_t n_dim) {
  const size_t last_at = mask_at(n_dim);  // 1-based: the line's bytes after it follow the row
  if (line.size() <= last_at) return;
  const std::string_view last = line.substr(last_at - 1, 1);
  const std::string_view after = line.substr(last_at);
  const std::string column =
      at_line(in, in.number()) + std::string(key) + " row " + std::to_string(i) + " column " + std::to_string(n_dim);
  const std::string where = column + ": " + std::string(last);
  if (keylines::is_letter_in_compatibility_form(keylines::character_at(after, 0).code))
    bad_definition(column + " (character " + std::to_string(last_at) + ") holds " +
                   std::string(line.substr(last_at - 1, kit::word_from(line, last_at - 1).size)) +
                   ", a word where only a letter T or F may stand; " + std::string(kMaskEntry));
  kit::WordSpan next = keylines::value_word_from(after, 0);
  if (after.substr(next.start, next.size) == ",") next = keylines::value_word_from(after, next.end());
  const std::string_view word = after.substr(next.start, next.size);
  const std::string_view entry = kit::without_closing_comma(word);
  if ((entry.size() == 1 && ismaskletter(entry[0])) || keylines::leading_numbers(after).numbers > 0)
    bad_definition(where + " is followed by " + std::string(word) + ", a fifth entry, and a row holds " +
                   std::to_string(kColumns) +
                   ": T (the fit moves it) or F (it keeps it) for each of the three angles and the shift");
  if (keylines::is_lone_letter(entry))
    bad_definition(where + " is followed by " + std::string(word) +
                   ", a letter standing alone where, after a row's entries, only a comment, marks or a note of "
                   "words may stand; " + std::string(kMaskEntry));
  if (const std::optional<keylines::NumbersPast> past = keylines::past_last_number(last, after, {}))
    bad_definition(where + " " + past->with + " " + past->rule);
}

void readlmatrix(FileReader& in, std::string_view key, kit::MatrixL& m, int32_t n_rows, int32_t n_dim) {
  genericfunctions::allocatelmatrix(m, n_rows, n_dim);
  for (int32_t i = 1; i <= n_rows; ++i) {
    const std::string_view line = row_line(in, key, i, n_rows);
    for (int32_t j = 1; j <= n_dim; ++j) {
      const size_t at = mask_at(j);
      const char c = line.size() >= at ? line[at - 1] : ' ';
      if (c == 'T' || c == 't') {
        m(i, j) = true;
      } else if (c == 'F' || c == 'f') {
        m(i, j) = false;
      } else {
        bad_definition(at_line(in, in.number()) + std::string(key) + " row " + std::to_string(i) + " column " +
                       std::to_string(j) + " (character " + std::to_string(at) + ") holds " +
                       (c == ' ' ? std::string("a blank") : "'" + std::string(1, c) + "'") + "; " +
                       std::string(kMaskEntry));
      }
    }
    refuse_after_mask_row(in, key, line, i, n_dim);
  }
  close_block(in, key, n_rows, holds_mask_row);
}

// One row in degrees, every value above 0, copied to every edge: all four
// columns converted, the length column by one product with the radians per
// degree.
void readtemperature(FileReader& in, std::string_view key, kit::MatrixR8& m, int32_t n_rows, int32_t n_dim) {
  kit::MatrixR8 row;
  readmatrix(in, key, row, 1, n_dim, true);
  genericfunctions::allocatematrix(m, n_rows, n_dim);
  for (int32_t i = 1; i <= n_rows; ++i) {
    for (int32_t j = 1; j <= n_dim; ++j) m(i, j) = j <= 3 ? row(1, j) : math::degree2radr8_factor(row(1, j));
  }
}

// creatematrix / createlmatrix: every row equal to `values`.
void creatematrix(kit::MatrixR8& m, int32_t n_rows, const std::array<double, 4>& values) {
  genericfunctions::allocatematrix(m, n_rows, 4);
  for (int32_t i = 1; i <= n_rows; ++i)
    for (int32_t j = 1; j <= 4; ++j) m(i, j) = values[static_cast<size_t>(j - 1)];
}
void createlmatrix(kit::MatrixL& m, int32_t n_rows, const std::array<bool, 4>& values) {
  genericfunctions::allocatelmatrix(m, n_rows, 4);
  for (int32_t i = 1; i <= n_rows; ++i)
    for (int32_t j = 1; j <= 4; ++j) m(i, j) = values[static_cast<size_t>(j - 1)];
}

double rad_r4(float degrees) { return static_cast<double>(math::degree2radr4(degrees)); }

void automatic_setup(tparamadjust& r, int32_t n_rows, kit::MatrixR8& params, kit::MatrixR8& rmin,
                     kit::MatrixR8& rmax, kit::MatrixL& mask, kit::MatrixR8& tmin, kit::MatrixR8& tmax) {
  r.kind_auto = 1;
  r.step_auto = 1;
  r.n_dim = kColumns;
  r.n_params = n_rows;
  automaticparammatrices(n_rows, params, rmin, rmax, mask, tmin, tmax);
}

bool fits_field(const std::string& s) { return s.find('*') == std::string::npos; }

// The file's own name, for the messages.
std::string file_name(std::string_view title) {
  return std::filesystem::path(std::string(kit::trim_trailing(title))).filename().string();
}

// The lines of the parameter file. A file that cannot be opened stops the
// run, and so does one saved as UTF-16 or that is no text
// (kit::not_plain_text): none of its lines would read as a key.
std::vector<std::string> param_file_lines(std::string_view title) {
  const std::string name(kit::trim_trailing(title));
  auto lines = kit::read_lines(name);
  if (!lines) {
    genericfunctions::errormensagens(1, kit::fixed(title, kit::kFileNameLen));
    kit::out(" " + kit::unreadable_text(name));
    kit::stop("-------------- ERROR: " + name + " cannot be opened. ---------------------");
  }
  if (const std::optional<std::string> why = kit::not_plain_text(name, *lines))
    bad_definition(file_name(title) + " " + *why);
  return std::move(*lines);
}

// The value of a key line, the line read last: the first word after the
// key's blank or tab, wherever it starts; "" when the rest of the line is
// blank or a comment. A word that runs to the last character seen of a line
// that goes on past it may be cut, and stops the run naming the line.
std::string_view value_word(const FileReader& in, std::string_view line) {
  const keylines::KeyWords k = keylines::key_words(line);
  if (!k.value.empty() && k.value.data() + k.value.size() == k.rest.data() + k.rest.size() && in.cut())
    bad_definition(at_line(in, in.number()) + std::string(k.key) + " " + std::string(k.value) + " runs to column " +
                   std::to_string(kLineLen) + ", the last column read");
  return k.value;
}

// A key line's key, its value word and the words after the key up to its
// comment, and the lead of every stop it causes ("parm_modelage.in line 3: ").
struct SettingLine {
  std::string_view key;
  std::string_view word;
  std::string_view rest;
  std::string lead;
  size_t number = 0;  // from 1

  // Stops the run naming the line: its lead and `text`.
  [[noreturn]] void refuse(const std::string& text) const { bad_definition(lead + text); }
};

// The value of the setting line s read whole into v; false (v unchanged)
// when the value is blank. A word that is no such value, a second number
// after it and words that carry it on (keylines::numbers_past) stop the run
// naming the line.
template <class T>
bool read_word(const SettingLine& s, T& v) {
  if (s.word.empty()) return false;
  if (const std::optional<std::string> refusal = keylines::read_one_number(s.key, s.word, s.rest, v))
    s.refuse(*refusal);
  return true;
}

// What the key lines give beside the record's scalars: the six matrices and
// which of them stand, the precision, the automatic flag and whether the
// interaction count was given.
struct ParamFileContents {
  tparamadjust& r;
  std::string file;                     // the file's name, for the messages
  std::optional<int32_t> n_parameters;  // the caller's edge count, for the automatic set-up
  bool runs_own_file = false;           // written by a fit for the next, not by the user
  int32_t precision = kDefaultPrecision;
  kit::MatrixR8 params, rmin, rmax, tmin, tmax;
  kit::MatrixL mask;
  std::array<bool, kBlocks> have{};
  std::array<size_t, kBlocks> block_line{};  // where each block read stands, from 1; 0 for none
  std::vector<size_t> rmin_row_lines;        // where each row of restriction_min: stands, from 1
  size_t levels_line = 0, trials_line = 0;   // where n_interactions: and n_interactions4temp: stand
  // Where n_interactions: and opt_automatic: stand with no value, from 1;
  // 0 for none. A stop for what such a key would have given names it.
  size_t levels_empty_line = 0, automatic_empty_line = 0;
  int32_t automatic = 0;
  bool have_inter = false;
  bool have_rows = false;  // n_parameters: read

  ParamFileContents(tparamadjust& record, std::string name, std::optional<int32_t> edges)
      : r(record), file(std::move(name)), n_parameters(edges), runs_own_file(file == kRunsOwnFile) {}

  // The keys honoured in every file; false for any other key. A value a
  // setting cannot take stops the run naming its line.
  bool take_setting(const SettingLine& s) {
    const std::string_view key = s.key, word = s.word;
    if (key == kKindKey) {
      read_word(s, r.kind_min);
    } else if (key == kLevelsKey) {
      if (read_word(s, r.n_inter)) {
        have_inter = true;
        levels_line = s.number;
      } else {
        levels_empty_line = s.number;
      }
    } else if (key == kTrialsKey) {
      if (read_word(s, r.n_inter4temp)) trials_line = s.number;
    } else if (key == kThresholdKey) {
      double v = r.fit_rest;
      read_word(s, v);
      // A threshold that is no finite number ends no annealing as meant, and
      // the writer's F10.3 field must be able to give it back.
      if (!std::isfinite(v)) s.refuse("fit_restriction: " + std::string(word) + " is not a finite number");
      if (!fits_field(kit::fmt::F(v, 10, 3)))
        s.refuse("fit_restriction: " + std::string(word) +
                 " does not fit the 10 columns with 3 decimals the fit writes it back in (-99999.999 to "
                 "999999.999)");
      r.fit_rest = v;
    } else if (key == kPrecisionKey) {
      read_word(s, precision);
    } else if (key == kAutomaticKey) {
      take_automatic(s);
    } else {
      return false;
    }
    return true;
  }

  // The automatic flag; 1 builds every matrix from the automatic defaults
  // with the caller's edge count as rows.
  void take_automatic(const SettingLine& s) {
    if (!read_word(s, automatic)) automatic_empty_line = s.number;
    r.kind_auto = automatic;
    if (automatic != 0 && automatic != 1)
      s.refuse("opt_automatic: " + std::string(s.word) +
               " is neither 0 nor 1: 1 builds every block from the automatic defaults, 0 reads the blocks from the "
               "file");
    if (automatic != 1) return;
    kit::check(n_parameters.has_value(), "readParamMinFile: the automatic set-up needs the edge count");
    if (*n_parameters < 1 || *n_parameters > kMaxRows)
      s.refuse("n_parameters: opt_automatic: 1 makes a row for each of the cage's " + std::to_string(*n_parameters) +
               " edges, and a block holds 1 to " + std::to_string(kMaxRows) + " rows");
    automatic_setup(r, *n_parameters, params, rmin, rmax, mask, tmin, tmax);
    have.fill(true);
  }

  // The row count or the column count.
  void take_count(const SettingLine& s) {
    const bool rows = s.key == kRowsKey;
    if (read_word(s, rows ? r.n_params : r.n_dim) && rows) have_rows = true;
    if (!rows && r.n_dim != kColumns)
      s.refuse("n_dimensions: " + std::string(s.word) + " is not " + std::to_string(kColumns) +
               ": every row of a block holds the three angles and the shift of one edge");
    if (rows && (r.n_params < 0 || r.n_params > kMaxRows))
      s.refuse("n_parameters: " + std::string(s.word) + " lies outside 0 to " + std::to_string(kMaxRows) +
               ": the fit writes the row count back in 3 columns");
  }

  // The block the key names, read from the lines that follow it. A second
  // block of one key would replace the first without a word: it stops the
  // run.
  void take_block(FileReader& in, std::string_view key) {
    for (int b = 0; b < kBlocks; ++b) {
      if (key != kBlockKeys[static_cast<size_t>(b)]) continue;
      size_t& first_line = block_line[static_cast<size_t>(b)];
      if (first_line != 0)
        bad_definition(at_line(in, in.number()) + std::string(key) + " stands a second time, after its block on line " +
                       std::to_string(first_line) + "; the run would take one and pass over the other");
      first_line = in.number();
      if (r.n_params < 1) refuse_rows_before(in, key);
      switch (b) {
        case kParams: readmatrix(in, key, params, r.n_params, r.n_dim); break;
        case kRestMin:
          readmatrix(in, key, rmin, r.n_params, r.n_dim, false, &rmin_row_lines);
          break;
        case kRestMax: readmatrix(in, key, rmax, r.n_params, r.n_dim); break;
        case kMask: readlmatrix(in, key, mask, r.n_params, r.n_dim); break;
        case kTempMin: readtemperature(in, key, tmin, r.n_params, r.n_dim); break;
        case kTempMax: readtemperature(in, key, tmax, r.n_params, r.n_dim); break;
        default: break;
      }
      have[static_cast<size_t>(b)] = true;
      return;
    }
  }

  // A block needs its row count: n_parameters:, above it and above 0.
  [[noreturn]] void refuse_rows_before(const FileReader& in, std::string_view key) const {
    const std::string where = at_line(in, in.number()) + "the " + std::string(key) + " block ";
    if (!have_rows)
      bad_definition(where + "stands before any value of n_parameters:, which gives its rows (one for each edge of "
                             "the cage): write n_parameters: above the blocks");
    bad_definition(where + "follows n_parameters: " + std::to_string(r.n_params) +
                   ", and a block holds one row for each edge of the cage, 1 to " + std::to_string(kMaxRows));
  }

  // A cage never annealed must not be written as if it had been fitted: the
  // interaction count and every block must stand, all blocks with one row
  // count.
  void check_complete() const {
    const std::string levels = "it gives the temperature levels of each stage of the fit (n_interactions: 50, say)";
    if (!have_inter && levels_empty_line != 0)
      bad_definition(line_lead(file, levels_empty_line) + "n_interactions: gives no value; " + levels);
    if (!have_inter) bad_definition(file + ": n_interactions: is missing; " + levels);
    for (int b = 0; b < kBlocks; ++b) {
      if (have[static_cast<size_t>(b)]) continue;
      // An opt_automatic: line with no value leaves the fit at 0, which
      // reads the blocks from the file: the stop names that line.
      const std::string missing = "the " + std::string(kBlockKeys[static_cast<size_t>(b)]) +
                                  " block is missing; with opt_automatic: 0 the file gives all six blocks, " +
                                  allblocks() + " (opt_automatic: 1 builds them)";
      if (automatic_empty_line != 0 && automatic == 0)
        bad_definition(line_lead(file, automatic_empty_line) + "opt_automatic: gives no value, and " + missing);
      bad_definition(file + ": " + missing);
    }
    for (const kit::MatrixR8* m : {&params, &rmin, &rmax, &tmin, &tmax}) {
      if (m->rows() != mask.rows())
        bad_definition(file + ": the blocks hold different numbers of rows, as n_parameters: changed between them");
    }
  }

  // "parameters:, restriction_min:, ... and temp_max:"
  static std::string allblocks() {
    std::string text;
    for (int b = 0; b < kBlocks; ++b) {
      if (b > 0) text += b + 1 == kBlocks ? " and " : ", ";
      text += kBlockKeys[static_cast<size_t>(b)];
    }
    return text;
  }

  // Counts and bounds that would leave a fit without meaning: a user's file
  // that asks for the annealing must anneal (the fit's own file carries the
  // one level of a fit already run; other kinds take the count as
  // generations, or take none), every level must try a neighbour, and no
  // lower bound may stand above its upper bound, which pins the parameter
  // outside them. Each stop names the line of the value it refuses: the
  // count's, or the row of restriction_min: (none for the automatic bounds).
  void check_meaning() const {
    if (!runs_own_file && r.kind_min == kAnnealingKind && r.n_inter < kFewestAnnealingLevels)
      bad_definition(line_lead(file, levels_line) + "n_interactions: " + std::to_string(r.n_inter) + " is below " +
                     std::to_string(kFewestAnnealingLevels) +
                     ", the fewest temperature levels that anneal (the first level only starts the fit)");
    if (r.n_inter4temp < 1)
      bad_definition(line_lead(file, trials_line) + "n_interactions4temp: " + std::to_string(r.n_inter4temp) +
                     " is below 1: a temperature level without trials anneals nothing");
    for (int32_t i = 1; i <= rmin.rows(); ++i) {
      for (int32_t j = 1; j <= rmin.cols(); ++j) {
        if (!(rmin(i, j) > rmax(i, j))) continue;
        // Angles back in degrees, as the file gives them.
        auto shown = [j](double v) { return kit::fmt::F_in_sentence(j <= 3 ? math::rad2degreer8(v) : v, 3); };
        const size_t row = static_cast<size_t>(i - 1);
        bad_definition(line_lead(file, row < rmin_row_lines.size() ? rmin_row_lines[row] : 0) +
                       "restriction_min: row " + std::to_string(i) + " column " + std::to_string(j) + " (" +
                       shown(rmin(i, j)) + ") is above restriction_max: (" + shown(rmax(i, j)) +
                       "); a lower bound above its upper bound pins the parameter");
      }
    }
  }
};

// What the fit takes for a key no line gives: a setting's default; "" for
// a key it cannot go without (the temperature levels, and in a file that is
// not automatic the row count and the blocks).
std::string key_fallback(std::string_view key) {
  if (key == kKindKey) return std::to_string(kAnnealingKind);
  if (key == kTrialsKey) return std::to_string(kDefaultTrials);
  if (key == kThresholdKey) return "0";
  if (key == kPrecisionKey) return std::to_string(kDefaultPrecision);
  if (key == kAutomaticKey) return "0";
  if (key == kColumnsKey) return std::to_string(kColumns);
  return "";
}

// Whether the reader reads `key` in a file of this kind: one with
// opt_automatic: 1 builds its rows and blocks, and reads neither counts nor
// blocks.
bool read_in_file(std::string_view key, bool automatic) {
  return !automatic || !(isblockkey(key) || key == kRowsKey || key == kColumnsKey);
}

// What the run would do with a key no line gave, in a message's words.
std::string unread_text(std::string_view file, std::string_view key) {
  if (isblockkey(key))
    return std::string(file) + " has no " + std::string(key) +
           " block, and with opt_automatic: 0 the fit reads all six";
  const std::string fallback = key_fallback(key);
  if (!fallback.empty()) return "would take its default " + fallback;
  return "is missing from " + std::string(file) + ", and the fit cannot go without it";
}

// The lines of the file with the key each gives as a key line (judged
// again, in order, as the reader reads them): a setting takes one word.
keylines::KeyLineFile judged_lines(const std::string& file, const std::vector<std::string>& lines) {
  std::vector<keylines::FileLine> judged(lines.size());
  for (size_t i = 0; i < lines.size(); ++i) {
    judged[i].text = lines[i];
    const keylines::KeyLineVerdict v = keylines::judge_key_line(file, i + 1, lines[i], paramkeys());
    if (v.known == keylines::KeyLineVerdict::kNone) continue;
    judged[i].key = &paramkeys()[v.known];
    judged[i].key_end = keylines::key_words(lines[i]).key.size();
  }
  return keylines::KeyLineFile(file, std::move(judged));
}

// Stops the run at the first of the lines `read` (0-based, outside the
// blocks' rows) that names a key of `at_stake` with a value
// (keylines::KeyLineFile::names_a_key).
void refuse_naming_lines(const keylines::KeyLineFile& judged, const std::vector<size_t>& read,
                         std::span<const keylines::KeyAtStake> at_stake) {
  for (const size_t i : read)
    if (const auto refusal = judged.names_a_key(i, at_stake)) bad_definition(*refusal);
}

// The keys the reader would take at their default or stop on as missing:
// those it reads in this file that no key line gave.
std::vector<keylines::KeyAtStake> keys_at_stake(std::string_view file, const std::vector<bool>& given, bool automatic) {
  const std::vector<keylines::KnownKey>& keys = paramkeys();
  std::vector<keylines::KeyAtStake> at_stake;
  for (size_t k = 0; k < keys.size(); ++k)
    if (!given[k] && read_in_file(keys[k].key, automatic))
      at_stake.push_back({&keys[k], unread_text(file, keys[k].key), key_fallback(keys[k].key)});
  return at_stake;
}

// Stops the run at the first of the lines `read` that is a setting line
// giving no value whose next line holds a value of its key alone, or
// ending on its number whose next line may continue it
// (keylines::KeyLineFile::wraps_a_value). A block's rows follow its header,
// a key line, and are no setting's next line.
void refuse_wrapped_values(const keylines::KeyLineFile& judged, const std::vector<size_t>& read) {
  for (const size_t i : read)
    if (const auto refusal = judged.wraps_a_value(i)) bad_definition(*refusal);
}

// A block before any n_parameters: line stops the run; a line above it
// that names n_parameters: with a value is where the row count went.
void refuse_named_row_count(const FileReader& in, const keylines::KeyLineFile& judged, const std::vector<size_t>& read,
                            std::string_view block) {
  const std::vector<keylines::KnownKey>& keys = paramkeys();
  const auto rows =
      std::find_if(keys.begin(), keys.end(), [](const keylines::KnownKey& k) { return k.key == kRowsKey; });
  const keylines::KeyAtStake stake{&*rows,
                              "is missing above the " + std::string(block) + " block of line " +
                                  std::to_string(in.number()) + ", which takes its rows from it",
                              ""};
  refuse_naming_lines(judged, read, std::span(&stake, 1));
}

}  // namespace

bool passed_over_in_block(std::string_view line) {
  return kit::word_from(line, 0).size == 0 || keylines::opens_comment_line(line);
}

bool row_labelled(std::string_view line, int32_t row) {
  const kit::WordSpan w = kit::word_from(line, 0);
  int32_t label = 0;
  return w.size > 0 && w.start < kLabelWidth && kit::parse_i4(line.substr(w.start, w.size), label) && label == row;
}

void automaticparammatrices(int32_t n_rows, kit::MatrixR8& params, kit::MatrixR8& rmin, kit::MatrixR8& rmax,
                            kit::MatrixL& mask, kit::MatrixR8& tmin, kit::MatrixR8& tmax) {
  creatematrix(params, n_rows, {0.0, 0.0, 0.0, 0.0});
  creatematrix(rmin, n_rows, {rad_r4(-90.0f), rad_r4(-11.0f), rad_r4(-11.0f), -10.0});
  creatematrix(rmax, n_rows, {rad_r4(90.0f), rad_r4(11.0f), rad_r4(11.0f), 10.0});
  createlmatrix(mask, n_rows, {true, false, false, false});
  const double t10 = rad_r4(10.0f);
  const double t100 = rad_r4(100.0f);
  creatematrix(tmin, n_rows, {t10, t10, t10, t10});
  creatematrix(tmax, n_rows, {t100, t100, t100, t100});
}

void readparamminfile(tparamadjust& in_param_adjust, std::string_view title, std::optional<int32_t> n_parameters,
                      std::optional<int32_t> in_option) {
  (void)in_option;  // the point-file hull gets the same automatic bounds
  tparamadjust& r = in_param_adjust;
  const std::vector<std::string> lines = param_file_lines(title);
  const std::string file = file_name(title);
  const kit::ReadingEncoding reading(file, kit::file_encoding_of(lines));
  r.kind_min = kAnnealingKind;
  r.n_inter4temp = kDefaultTrials;
  r.n_dim = kColumns;
  r.step_auto = 5;

  ParamFileContents c(r, file, n_parameters);
  FileReader in{lines, file};
  keylines::GivenValues given(file);
  const keylines::KeyLineFile judged = judged_lines(file, lines);
  std::vector<bool> key_given(paramkeys().size(), false);
  std::vector<size_t> read_lines;  // 0-based: the lines outside the blocks' rows
  std::string_view line;
  while (in.line(line)) {
    const keylines::KeyLineVerdict v = keylines::judge_key_line(in.file, in.number(), line, paramkeys());
    if (v.refusal) bad_definition(*v.refusal);
    read_lines.push_back(in.number() - 1);
    if (v.known == keylines::KeyLineVerdict::kNone) continue;
    const std::string_view key = paramkeys()[v.known].key;
    const std::string_view word = value_word(in, line);
    if (isblockkey(key) || !word.empty()) key_given[v.known] = true;
    // Each value compared as it is read, a comma closing it aside ("1" and
    // "1," are one value).
    const std::string_view as_read = isblockkey(key) ? std::string_view() : kit::without_closing_comma(word);
    if (const auto refusal = given.take(key, in.number(), as_read))
      bad_definition(*refusal);
    const SettingLine setting{key, word, keylines::key_words(line).rest, at_line(in, in.number()), in.number()};
    if (c.take_setting(setting)) continue;
    if (c.automatic != 0) continue;  // count and block lines are not honoured in an automatic file
    if (key == kRowsKey || key == kColumnsKey) {
      c.take_count(setting);
    } else {
      if (!c.have_rows) refuse_named_row_count(in, judged, read_lines, key);
      c.take_block(in, key);
    }
  }
  refuse_naming_lines(judged, read_lines, keys_at_stake(in.file, key_given, c.automatic == 1));
  refuse_wrapped_values(judged, read_lines);
  c.check_complete();
  c.check_meaning();
  initparamadjust(r, c.mask, c.rmin, c.rmax, c.precision, c.tmin, c.tmax, c.params, &c.params);
}

std::optional<FitSettings> read_fit_settings(std::string_view title) {
  const auto lines = kit::read_lines(std::string(kit::trim_trailing(title)));
  if (!lines) return std::nullopt;
  const kit::ReadingEncoding reading(file_name(title), kit::file_encoding_of(*lines));
  FitSettings s;
  bool have_inter = false;
  for (const std::string& full : *lines) {
    const std::string_view line = std::string_view(full).substr(0, std::min(full.size(), kLineLen));
    const keylines::KeyAndRest k = keylines::split_key_and_rest(line);
    const kit::WordSpan w = kit::word_from(k.rest, 0);
    const std::string_view word = k.rest.substr(w.start, w.size);
    if (k.key == kLevelsKey) {
      have_inter = kit::parse_i4(word, s.n_inter) || have_inter;
    } else if (k.key == kThresholdKey) {
      kit::parse_written_r8(word, s.fit_rest);
    }
  }
  if (!have_inter) return std::nullopt;
  return s;
}

}  // namespace nrecipes01
