// The point file "positions.dat" of shape 116 and the sort of its points by
// z, then y, then x.
#include <math.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "keylines/fold.hpp"
#include "keylines/value.hpp"
#include "mesh/errormensagensshape.hpp"
#include "mesh/shape.hpp"
#include "runtime/console.hpp"
#include "runtime/files.hpp"
#include "runtime/read.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"

namespace cshape {

namespace {

constexpr int64_t kMaxPoints = 1000000;

// The comment marks of a coordinate's field: a comment runs to the field's
// end. A "/" also ends the number before it: a comment, or a slash that
// carries it on ("1/4").
constexpr std::string_view kCommentMarks = "/#!";

// The first two pieces of `field` before any "/" (empty where there are
// fewer): the words of a value (keylines::value_word_from), parted by
// blanks, tabs and the characters that show as one or as nothing (a
// no-break space, a zero-width space, a byte-order mark inside the file),
// before the first piece as after it, and by an opening bracket or quote
// glued to the number ("1(core)", "1.0(core)").
std::array<std::string_view, 2> first_pieces(std::string_view field) {
  field = field.substr(0, field.find('/'));
  const kit::WordSpan first = keylines::value_word_from(field, 0);
  const kit::WordSpan second = keylines::value_word_from(field, first.end());
  return {field.substr(first.start, first.size), field.substr(second.start, second.size)};
}

// Whether `piece` begins as a number or an exponent does: a digit, a sign
// or a point before one, or both ("8", ".5", "-6", "+.5"), or the letter E
// or D in either case before a digit or a signed one ("e-6", "D2").
bool begins_as_number(std::string_view piece) {
  const auto at = [piece](size_t k) { return k < piece.size() ? piece[k] : '\0'; };
  const char first = kit::small_letter(at(0));
  const bool exponent = first == 'e' || first == 'd';
  size_t i = exponent ? 1 : 0;
  if (at(i) == '+' || at(i) == '-') ++i;
  if (!exponent && at(i) == '.') ++i;
  return at(i) >= '0' && at(i) <= '9';
}

[[noreturn]] void bad_line(int64_t j, const std::string& what) {
  errormensagensshape(4, "positions.dat line " + std::to_string(j) + ": " + what);
  kit::check_failed("code 4 returned");  // not reached: code 4 ends the run
}

// The text of a field as a message quotes it: without the blanks around it.
std::string_view trimmed_field(std::string_view field) {
  const size_t first = field.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return field.substr(first, field.find_last_not_of(" \t") - first + 1);
}

// The coordinate `axis` of line j from its field, the text between its
// commas: the field's first number. A piece after it past a blank that
// begins as a number or an exponent does stops the run: a blank has broken
// the number ("0. 8", "1 e-6") or two numbers stand where one goes. So does
// anything else after it that may not follow a number
// (keylines::refuse_after_number: "2.5 x 10^-1", "1/4", "25 %"), where "/",
// "#" and "!" open a comment: a note or a comment after it is passed over. Reading
// the first part alone would build another point.
double coordinate(int64_t j, char axis, std::string_view field) {
  const std::array<std::string_view, 2> pieces = first_pieces(field);
  const std::string written = std::string(1, axis) + " is written \"" + std::string(trimmed_field(field)) + "\"";
  constexpr std::string_view kOneNumberEach = "x, y and z are one number each, parted by commas";
  if (begins_as_number(pieces[0]) && begins_as_number(pieces[1]))
    bad_line(j, written + ": a number broken by a blank, or a second number where one goes; " +
                    std::string(kOneNumberEach));
  double v = 0.0;
  if (!kit::parse_r8(pieces[0], v)) bad_line(j, "three numbers x, y, z separated by commas expected");
  const size_t number_end = static_cast<size_t>(pieces[0].data() + pieces[0].size() - field.data());
  if (const std::optional<keylines::NumbersPast> past =
          keylines::past_last_number(pieces[0], field.substr(number_end), {.comment_marks = kCommentMarks}))
    bad_line(j, written + ": it " + past->rule + "; " + std::string(kOneNumberEach));
  return v;
}

}  // namespace

void read_position3d(kit::MatrixR8& vertexs) {
  const std::string name = kPointFile;
  kit::requireinworkingdirectory(name);
  std::ifstream in;
  if (kit::opens_as_file(name)) in.open(name, std::ios::binary);
  if (!in.is_open()) {
    errormensagensshape(1, name);
    kit::out(" " + kit::unreadable_text(name));
    kit::stop("-------------- ERROR: positions.dat cannot be opened. ---------------------");
  }
  // A file saved as UTF-16, or no text, holds no line of three numbers: it
  // is named for what it is, not by its first line. The file is read in one
  // encoding, chosen from all its bytes.
  const std::optional<std::vector<std::string>> lines = kit::read_lines(name);
  if (lines)
    if (const std::optional<std::string> why = kit::not_plain_text(name, *lines))
      errormensagensshape(4, name + " " + *why);
  const kit::ReadingEncoding reading(name, lines ? kit::file_encoding_of(*lines) : kit::FileEncoding{});
  std::vector<double> xyz;
  std::string line;
  int64_t j = 0;
  while (std::getline(in, line)) {
    ++j;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (j == 1) line.erase(0, line.size() - kit::without_byte_order_mark(line).size());
    if (line.find_first_not_of(" \t") == std::string::npos) continue;  // blank lines hold no point
    // x before the first comma, y between it and the second, z after the
    // second up to any third; more fields are passed over.
    const size_t c1 = line.find(',');
    const size_t c2 = c1 == std::string::npos ? std::string::npos : line.find(',', c1 + 1);
    if (c2 == std::string::npos) bad_line(j, "three numbers x, y, z separated by commas expected");
    const std::string_view text(line);
    const size_t c3 = line.find(',', c2 + 1);
    const double p[3] = {coordinate(j, 'x', text.substr(0, c1)), coordinate(j, 'y', text.substr(c1 + 1, c2 - c1 - 1)),
                         coordinate(j, 'z', text.substr(c2 + 1, c3 == std::string::npos ? c3 : c3 - c2 - 1))};
    if (!isfinite(p[0]) || !isfinite(p[1]) || !isfinite(p[2])) bad_line(j, "a coordinate is not a finite number");
    if (static_cast<int64_t>(xyz.size() / 3) == kMaxPoints)
      errormensagensshape(4, "positions.dat: more than 1000000 points");
    xyz.insert(xyz.end(), {p[0], p[1], p[2]});
  }
  const auto n = static_cast<int32_t>(xyz.size() / 3);
  if (!vertexs.try_allocate({n, 3})) errormensagensshape(2, "read_position3D ");
  for (int32_t i = 1; i <= n; ++i)
    for (int32_t k = 1; k <= 3; ++k) vertexs(i, k) = xyz[static_cast<size_t>(3 * (i - 1) + (k - 1))];
}

namespace {

// True when row i of `a` goes before (or with) row j of `b`: ascending z,
// then y, then x; equal rows keep their order.
inline bool goes_first(const double* zi, const double* zj) {
  // zi, zj point at (x, y, z) of the two rows.
  if (zj[2] > zi[2]) return true;
  if (zi[2] == zj[2]) {
    if (zj[1] > zi[1]) return true;
    if (zi[1] == zj[1]) return zj[0] >= zi[0];
    return false;
  }
  return false;
}

void merge_rows(int32_t p, int32_t q, int32_t r, kit::MatrixR8& in_array, std::vector<double>& aux) {
  const int32_t n = r - p;
  aux.assign(static_cast<size_t>(3 * n), 0.0);
  auto row = [&](int32_t i) {
    return std::array<double, 3>{in_array(i, 1), in_array(i, 2), in_array(i, 3)};
  };
  int32_t i = p, j = q, k = 0;
  auto put = [&](const std::array<double, 3>& v) {
    for (int c = 0; c < 3; ++c) aux[static_cast<size_t>(3 * k + c)] = v[static_cast<size_t>(c)];
    ++k;
  };
  while (i < q && j < r) {
    const auto ri = row(i);
    const auto rj = row(j);
    if (goes_first(ri.data(), rj.data())) {
      put(ri);
      ++i;
    } else {
      put(rj);
      ++j;
    }
  }
  while (i < q) put(row(i++));
  while (j < r) put(row(j++));
  for (int32_t m = 0; m < n; ++m)
    for (int32_t c = 1; c <= 3; ++c) in_array(p + m, c) = aux[static_cast<size_t>(3 * m + c - 1)];
}

void sort_range(int32_t p, int32_t r, kit::MatrixR8& in_array, std::vector<double>& aux) {
  if (p < r - 1) {
    const int32_t q = (p + r) / 2;
    sort_range(p, q, in_array, aux);
    sort_range(q, r, in_array, aux);
    merge_rows(p, q, r, in_array, aux);
  }
}

}  // namespace

void merge_zyx(int32_t p, int32_t q, int32_t r, kit::MatrixR8& in_array) {
  std::vector<double> aux;
  merge_rows(p, q, r, in_array, aux);
}

void mergesort(int32_t p, int32_t r, kit::MatrixR8& in_array) {
  std::vector<double> aux;  // one scratch buffer for every merge
  aux.reserve(r > p ? static_cast<size_t>(3 * (r - p)) : 0);
  sort_range(p, r, in_array, aux);
}

}  // namespace cshape
