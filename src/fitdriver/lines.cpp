/*
 * Cuts a configuration or data line into pieces and converts them. The callers take a token, read
 * it with readitem and drop it with removefirsttoken, which exposes the next one at column 1;
 * tagat joins columns and readitem for keys at fixed positions.
 */
#include "fitdriver/lines.hpp"

#include "runtime/read.hpp"
#include "runtime/text.hpp"

namespace fitdata {

std::string linebuffer(std::string_view line) { return kit::fixed(line, kLineWidth); }

std::string_view firsttoken(std::string_view buffer) {
  const size_t blank = buffer.find(' ');
  if (blank == std::string_view::npos) return {};
  // The blank counts as part of the token: "12 abc" gives "12 ", size 3, so removing it puts "abc"
  // at column 1.
  return buffer.substr(0, blank + 1);
}

void removefirsttoken(std::string& buffer) {
  const size_t n = firsttoken(buffer).size();
  buffer.erase(0, n);
  // Refilling with as many blanks as were erased keeps the buffer length, on which column
  // positions rely.
  buffer.append(n, ' ');
}

namespace {

template <class T>
bool item(std::string_view piece, T& v) {
  if (piece.find_first_not_of(' ') == std::string_view::npos) return false;
  kit::ListReader reader(piece);
  // The item lands in a copy first, so a failed conversion cannot disturb v.
  T got = v;
  if (!reader.get(got)) return false;
  v = got;
  return true;
}

}  // namespace

bool readitem(std::string_view piece, int32_t& v) { return item(piece, v); }
bool readitem(std::string_view piece, float& v) { return item(piece, v); }
bool readitem(std::string_view piece, double& v) { return item(piece, v); }
bool readitem(std::string_view piece, bool& v) { return item(piece, v); }
bool readitem(std::string_view piece, std::string& v) { return item(piece, v); }

std::string_view columns(std::string_view buffer, size_t from, size_t to) {
  if (from > buffer.size() || to < from) return {};
  if (to > buffer.size()) to = buffer.size();
  // Needs from to be at least 1: columns 11 to 19 become offset 10, length 9.
  return buffer.substr(from - 1, to - from + 1);
}

bool tagat(std::string_view buffer, size_t from, size_t to, std::string_view tag, bool& read_ok) {
  std::string got;
  read_ok = readitem(columns(buffer, from, to), got);
  return read_ok && kit::trim_trailing(got) == kit::trim_trailing(tag);
}

std::string name30(std::string_view name) {
  return name.size() >= 30 ? std::string(name) : kit::fixed(name, 30);
}

}  // namespace fitdata
