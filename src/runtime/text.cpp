#include "runtime/text.hpp"

#include "runtime/stop.hpp"

namespace kit {

std::string fixed(std::string_view s, size_t n) {
  std::string r(s.substr(0, n));
  r.resize(n, ' ');
  return r;
}

std::string_view upto_first_blank(std::string_view s) {
  const size_t p = s.find(' ');
  return p == std::string_view::npos ? s : s.substr(0, p);
}

std::string_view trim_trailing(std::string_view s) {
  const size_t p = s.find_last_not_of(' ');
  return p == std::string_view::npos ? std::string_view() : s.substr(0, p + 1);
}

std::string_view substr(std::string_view s, int64_t from, int64_t to, std::source_location loc) {
  if (to < from) return {};
  if (from < 1 || to > static_cast<int64_t>(s.size()))
    check_failed("substring (" + std::to_string(from) + ":" + std::to_string(to) + ") of a text of length " +
                     std::to_string(s.size()),
                 loc);
  return s.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

}  // namespace kit
