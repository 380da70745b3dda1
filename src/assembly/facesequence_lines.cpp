#include "assembly/facesequence_lines.hpp"

#include "runtime/read.hpp"

namespace polyhedra {

tfacesequencekey splitfacesequencekey(std::string_view line) {
  tfacesequencekey k;
  const size_t colon = line.find(':');
  if (colon == std::string_view::npos) return k;
  const size_t first = line.find_first_not_of(" \t");
  k.key = line.substr(first, colon + 1 - first);
  k.value = line.substr(colon + 1, 8);
  return k;
}

void readfacesequencevalue(std::string_view value, int32_t& v) {
  // A '/' or a null value reads nothing and leaves `got` as it was; a read
  // error or a window of blanks keeps v.
  kit::ListReader reader(value);
  int32_t got = v;
  if (reader.get(got)) v = got;
}

bool readfreeinteger(std::string_view text, int32_t& v) {
  const size_t p = text.find_first_not_of(' ');
  if (p == std::string_view::npos || text[p] == '/' || text[p] == ',') return false;
  kit::ListReader reader(text);
  int32_t got = 0;
  if (!reader.get(got)) return false;
  v = got;
  return true;
}

namespace {

tstencilsegment splitsegment(std::string_view seg) {
  tstencilsegment s;
  const size_t colon = seg.find(':');
  if (colon == std::string_view::npos) return s;
  if (colon >= 6) s.kind = std::string(seg.substr(colon - 6, 2));
  else if (colon >= 5) s.kind = std::string(seg.substr(colon - 5, 1));
  const size_t dash = seg.find('-', colon + 1);
  if (dash == std::string_view::npos) return s;
  int32_t a = 0, b = 0;
  if (!readfreeinteger(seg.substr(colon + 1, dash - colon - 1), a)) return s;
  if (!readfreeinteger(seg.substr(dash + 1), b)) return s;
  s.res_0 = a;
  s.res_end = b;
  s.has_range = true;
  return s;
}

}  // namespace

bool splitstencilline(std::string_view line, std::vector<tstencilsegment>& segments) {
  segments.clear();
  const size_t p0 = line.find('/');
  const size_t pe = line.rfind('/');
  if (p0 == std::string_view::npos || pe == p0) return false;
  size_t start = p0;
  for (;;) {
    const size_t comma = line.find(',', start + 1);
    const size_t end = (comma == std::string_view::npos || comma > pe) ? pe : comma;
    segments.push_back(splitsegment(line.substr(start, end - start)));
    if (end == pe) break;
    start = end;
  }
  return true;
}

}  // namespace polyhedra
