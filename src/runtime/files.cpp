#include "runtime/files.hpp"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <unistd.h>

#include "runtime/stop.hpp"

namespace kit {

std::vector<RawLine> split_raw_lines(std::string_view text) {
  std::vector<RawLine> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t nl = text.find('\n', start);
    if (nl == std::string_view::npos) {
      lines.push_back(RawLine{std::string(text.substr(start)), ""});
      break;
    }
    // A CR belongs to the line end only directly before the LF.
    const bool crlf = nl > start && text[nl - 1] == '\r';
    const size_t stop = crlf ? nl - 1 : nl;
    lines.push_back(RawLine{std::string(text.substr(start, stop - start)), crlf ? "\r\n" : "\n"});
    start = nl + 1;
  }
  return lines;
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  for (auto& l : split_raw_lines(text)) lines.push_back(std::move(l.text));
  return lines;
}

namespace {

std::optional<std::string> read_whole(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

void create_configure_when_missing() {
  const std::string name(kConfigureFile);
  std::error_code ec;
  if (!std::filesystem::exists(name, ec) && !ec) {
    std::ofstream create(name, std::ios::binary);
  }
}

}  // namespace

std::optional<std::vector<RawLine>> read_raw_lines(const std::string& path) {
  auto text = read_whole(path);
  if (!text) return std::nullopt;
  return split_raw_lines(*text);
}

std::optional<std::vector<std::string>> read_lines(const std::string& path) {
  auto text = read_whole(path);
  if (!text) return std::nullopt;
  return split_lines(*text);
}

std::optional<std::vector<std::string>> openconfigure() {
  create_configure_when_missing();
  return read_lines(std::string(kConfigureFile));
}

std::optional<std::vector<RawLine>> openconfigure_raw() {
  create_configure_when_missing();
  return read_raw_lines(std::string(kConfigureFile));
}

void stopconfigureunopenable() {
  stop("-------------- ERROR: configure.dat cannot be opened. ---------------------");
}

bool rewrite_file(const std::string& path, std::string_view content) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  fs::path dir = target.parent_path();
  std::string tmpl = (dir / (target.filename().string() + ".tmpXXXXXX")).string();
  int fd = ::mkstemp(tmpl.data());
  if (fd < 0) return false;
  bool ok = true;
  const char* p = content.data();
  size_t left = content.size();
  while (left > 0) {
    ssize_t w = ::write(fd, p, left);
    if (w <= 0) {
      ok = false;
      break;
    }
    p += w;
    left -= static_cast<size_t>(w);
  }
  if (::fsync(fd) != 0) ok = false;
  if (::close(fd) != 0) ok = false;
  std::error_code ec;
  if (ok) {
    // Keep the permissions of the file being replaced.
    auto st = fs::status(target, ec);
    if (!ec && fs::exists(st)) fs::permissions(tmpl, st.permissions(), ec);
    else fs::permissions(tmpl, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                   fs::perms::others_read, ec);
    ec.clear();
    fs::rename(tmpl, target, ec);
    if (ec) ok = false;
  }
  if (!ok) fs::remove(tmpl, ec);
  return ok;
}

bool rewrite_lines(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& l : lines) {
    text += l;
    text += '\n';
  }
  return rewrite_file(path, text);
}

bool write_line_as_last(const std::string& path, size_t n, std::string_view line) {
  std::vector<std::string> lines = read_lines(path).value_or(std::vector<std::string>{});
  if (n == 0) n = 1;
  lines.resize(n - 1);
  lines.emplace_back(line);
  return rewrite_lines(path, lines);
}

}  // namespace kit
