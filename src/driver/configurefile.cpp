#include "driver/configurefile.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "driver/errormensagensinterface.hpp"
#include "runtime/files.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"

namespace cinterface {

tkeyline splitkeyline(std::string_view line, size_t width) {
  const std::string l = kit::fixed(line, width);
  tkeyline k;
  if (l.empty() || l[0] == ' ') return k;
  const size_t blank = l.find(' ');
  if (blank == std::string::npos) {
    k.key = l;
    return k;
  }
  k.key = l.substr(0, blank);
  k.rest = l.substr(blank + 1);
  const size_t start = blank + 1;
  if (start >= width) return k;
  const size_t next_blank = l.find(' ', start);
  if (next_blank == std::string::npos) {
    k.value = l.substr(start, 1);
  } else {
    // The column after the closing blank, but never beyond the line.
    const size_t end = std::min(next_blank + 1, width - 1);
    k.value = l.substr(start, end - start + 1);
  }
  return k;
}

bool safebasename(std::string_view name) {
  for (char c : kit::trim_trailing(name)) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '+' || c == '-';
    if (!ok) return false;
  }
  return true;
}

void refusenonfinite(std::string_view key, double value) {
  if (!std::isfinite(value)) errormensagensinterface(4, key);
}

void refuseintegerbeyondrange(std::string_view key, std::string_view text, int64_t low, int64_t high) {
  std::string word;
  if (readvalue(text, word) && kit::integer_beyond(word, low, high)) errormensagensinterface(4, key);
}

std::string readkeyname(const tkeyline& k) {
  const std::string_view rest = k.rest;
  if (kit::trim_trailing(rest).empty()) return "";
  const std::string_view name = kit::upto_first_blank(rest);
  // The name must close with a blank inside the line, and fit its field.
  const size_t longest = std::min(kit::kFileNameLen, rest.size() - 1);
  if (name.empty() || name.size() > longest)
    errormensagensinterface(4, k.key + " takes a name of at most " + std::to_string(longest) +
                                   " characters, one blank after the key");
  return std::string(name);
}

int32_t readkeynumbers(const tkeyline& k, double* buf, int32_t n) {
  const std::string_view text = k.rest;
  const size_t p = text.find_first_not_of(' ');
  if (p == std::string_view::npos || text[p] == '/') return 0;
  kit::ListReader reader(text);
  int32_t got = 0;
  while (got < n && reader.get(buf[got])) {
    refusenonfinite(k.key, buf[got]);
    ++got;
  }
  return got;
}

}  // namespace cinterface
