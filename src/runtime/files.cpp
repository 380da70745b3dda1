#include "runtime/files.hpp"

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "runtime/console.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"

namespace kit {

std::vector<RawLine> split_raw_lines(std::string_view text) {
  std::vector<RawLine> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t stop = text.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) {
      lines.push_back(RawLine{std::string(text.substr(start)), ""});
      break;
    }
    // A CR directly before an LF is one line end with it.
    const bool crlf = text[stop] == '\r' && stop + 1 < text.size() && text[stop + 1] == '\n';
    const size_t end_size = crlf ? 2 : 1;
    lines.push_back(RawLine{std::string(text.substr(start, stop - start)), std::string(text.substr(stop, end_size))});
    start = stop + end_size;
  }
  return lines;
}

std::string_view line_end_of(const std::vector<RawLine>& lines) {
  for (const RawLine& l : lines) {
    if (l.end == "\r\n") return "\r\n";
    if (l.end == "\r") return "\r";
    if (l.end == "\n") return "\n";
  }
  return "\n";
}

std::vector<std::string> split_lines(std::string_view text) {
  std::vector<std::string> lines;
  for (auto& l : split_raw_lines(without_byte_order_mark(text))) lines.push_back(std::move(l.text));
  return lines;
}

std::optional<std::string> read_whole(const std::string& path) {
  // A file the open write set holds is read as the run wrote it.
  const std::string source = current_text_path(path);
  if (!opens_as_file(source)) return std::nullopt;
  std::ifstream in(source, std::ios::binary);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return text;
}

namespace {

void create_configure_when_missing() {
  const std::string name(kConfigureFile);
  std::error_code ec;
  if (!std::filesystem::exists(name, ec) && !ec) {
    std::ofstream create(name, std::ios::binary);
  }
}

}  // namespace

bool starts_with_byte_order_mark(const std::string& path) {
  const std::string source = current_text_path(path);
  if (!opens_as_file(source)) return false;
  std::ifstream in(source, std::ios::binary);
  std::string start(kByteOrderMark.size(), '\0');
  return in.read(start.data(), static_cast<std::streamsize>(start.size())) && start == kByteOrderMark;
}

TextEncoding encoding_of(const std::vector<RawLine>& lines) {
  for (const RawLine& l : lines)
    if (encoding_of(std::string_view(l.text)) == TextEncoding::windows_1252) return TextEncoding::windows_1252;
  return TextEncoding::utf8;
}

std::string kept_in_encoding(std::string text, TextEncoding encoding, std::string_view line_end) {
  if (encoding != TextEncoding::windows_1252) return text;
  const std::string_view body = without_byte_order_mark(text);
  if (is_ascii(body) || encoding_of(body) == TextEncoding::windows_1252) return text;
  if (!text.empty() && text.back() != '\n' && text.back() != '\r') text += line_end;
  text += kWindows1252Line;
  text += line_end;
  return text;
}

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

namespace {

// Whether NUL bytes fall as in a UTF-16 text of mostly Latin letters: each
// character two bytes, one of them 0, so every NUL stands at even offsets
// only (big-endian) or at odd ones only (little-endian), and at no fewer than
// half of them. Other bytes that hold NULs scatter them over both.
bool utf16pattern(std::string_view bytes) {
  std::array<size_t, 2> nuls{}, places{};
  for (size_t i = 0; i < bytes.size(); ++i) {
    ++places[i % 2];
    if (bytes[i] == '\0') ++nuls[i % 2];
  }
  for (size_t parity = 0; parity < 2; ++parity)
    if (nuls[parity] > 0 && nuls[1 - parity] == 0 && 2 * nuls[parity] >= places[parity]) return true;
  return false;
}

// Whether the bytes read whole as UTF-32 of one byte order: units of four
// bytes, each a character other than NUL, no larger than U+10FFFF, the
// largest there is. A UTF-16 text of letters fails it: each pair of its
// characters makes a unit larger than that.
bool utf32pattern(std::string_view bytes) {
  constexpr size_t kUnit = 4;
  constexpr uint32_t kLargestCharacter = 0x10FFFF;
  if (bytes.empty() || bytes.size() % kUnit != 0) return false;
  const auto every_unit_a_character = [bytes](bool little_endian) {
    for (size_t at = 0; at < bytes.size(); at += kUnit) {
      uint32_t code = 0;
      for (size_t k = 0; k < kUnit; ++k) {
        const size_t byte = little_endian ? kUnit - 1 - k : k;
        code = (code << 8) | static_cast<unsigned char>(bytes[at + byte]);
      }
      if (code == 0 || code > kLargestCharacter) return false;
    }
    return true;
  };
  return every_unit_a_character(true) || every_unit_a_character(false);
}

// The byte-order marks of the wide encodings, little- and big-endian: the
// little-endian UTF-32 mark opens with the bytes of the little-endian UTF-16
// one, and is looked for first.
struct WideMark {
  std::string_view bytes;
  std::string_view encoding;
};
constexpr WideMark kWideMarks[] = {
    {{"\xFF\xFE\0\0", 4}, "UTF-32"},
    {{"\0\0\xFE\xFF", 4}, "UTF-32"},
    {"\xFF\xFE", "UTF-16"},
    {"\xFE\xFF", "UTF-16"},
};

// The wide encoding a file without a mark is saved in, its bytes read
// whole from `path`; "" for none, or a file that cannot be read.
std::string_view unmarked_encoding(const std::string& path) {
  const std::optional<std::string> bytes = read_whole(path);
  if (!bytes) return {};
  if (utf32pattern(*bytes)) return "UTF-32";
  if (utf16pattern(*bytes)) return "UTF-16";
  return {};
}

// The wide encoding whose mark opens the first line; "" for none.
std::string_view marked_encoding(std::string_view first_line) {
  for (const WideMark& m : kWideMarks)
    if (first_line.starts_with(m.bytes)) return m.encoding;
  return {};
}

}  // namespace

std::optional<std::string> not_plain_text(const std::string& path, const std::vector<std::string>& lines) {
  if (lines.empty()) return std::nullopt;
  const std::string_view marked = marked_encoding(lines.front());
  size_t nul_line = 0;
  for (size_t i = 0; i < lines.size() && nul_line == 0; ++i)
    if (lines[i].find('\0') != std::string::npos) nul_line = i + 1;
  if (marked.empty() && nul_line == 0) return std::nullopt;
  const std::string encoding(marked.empty() ? unmarked_encoding(path) : marked);
  if (!encoding.empty())
    return "is a " + encoding + " text (" +
           (!marked.empty() ? "it opens with a " + encoding + " byte-order mark"
                            : "line " + std::to_string(nul_line) + " holds NUL bytes") +
           "), and the program reads plain text: save it as ASCII or UTF-8";
  return "is not text: line " + std::to_string(nul_line) +
         " holds a NUL byte, which no text holds, and the program reads plain text (ASCII or UTF-8)";
}

std::string configure_line_lead(size_t number) {
  if (number == 0) return "";
  return std::string(kConfigureFile) + " line " + std::to_string(number) + ": ";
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
  out(" " + unreadable_text(std::string(kConfigureFile)));
  stop("-------------- ERROR: configure.dat cannot be opened. ---------------------");
}

void requireinworkingdirectory(std::string_view name) {
  const std::string path(name);
  std::error_code ec;
  // A file the system cannot even look for is left to the opening, which
  // reports it as unopenable.
  if (std::filesystem::exists(path, ec) || ec) return;
  // A symbolic link is there, but nothing is where it points.
  if (std::filesystem::is_symlink(std::filesystem::symlink_status(path, ec)) && !ec) {
    const std::filesystem::path target = std::filesystem::read_symlink(path, ec);
    stop_saying("ERROR: " + path + " is a symbolic link that points at nothing: no file is found at " +
                (ec ? std::string("its target") : visible(target.string())) + ".");
  }
  stop_saying("ERROR: " + path + " is missing from the working directory.");
}

void requireconfigure() { requireinworkingdirectory(kConfigureFile); }

bool opens_as_file(const std::string& path) {
  std::error_code ec;
  const std::filesystem::file_status st = std::filesystem::status(path, ec);
  return !std::filesystem::exists(st) || std::filesystem::is_regular_file(st);
}

std::string system_reason(int status) {
  if (status == kNotARegularFile) return "is not a regular file (a pipe, a socket or a device)";
  std::string text = std::strerror(status);
  if (!text.empty() && text[0] >= 'A' && text[0] <= 'Z' && !(text.size() > 1 && text[1] >= 'A' && text[1] <= 'Z'))
    text[0] = static_cast<char>(text[0] - 'A' + 'a');
  return text;
}

namespace {

[[noreturn]] void fail_write(const std::string& path, const WriteFailureReport& report, WriteFailure failure) {
  if (report) report(failure);
  stop_unwritten(path, system_reason(failure.status));
}

// The error number of the last failed call, EIO when it left none.
int last_status() { return errno != 0 ? errno : EIO; }

// Writes all of `text` to `fd`; the error number of a failure, or 0.
int write_all(int fd, std::string_view text) {
  const char* p = text.data();
  size_t left = text.size();
  while (left > 0) {
    errno = 0;
    const ssize_t w = ::write(fd, p, left);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) return last_status();
    p += w;
    left -= static_cast<size_t>(w);
  }
  return 0;
}

// The file a write of `path` lands in: `path`, or the file its chain of
// symbolic links ends at.
struct WriteTarget {
  std::string path;
  int status = 0;  // ELOOP for a chain that does not end
};

// Links followed before a chain counts as a circle (the system's own limit
// on Linux).
constexpr int kMostLinks = 40;

WriteTarget write_target(const std::string& path) {
  namespace fs = std::filesystem;
  fs::path p(path);
  for (int hops = 0;; ++hops) {
    std::error_code ec;
    if (!fs::is_symlink(fs::symlink_status(p, ec))) return {p.string(), 0};
    if (hops == kMostLinks) return {path, ELOOP};
    const fs::path to = fs::read_symlink(p, ec);
    if (ec) return {path, ec.value()};
    p = to.is_absolute() ? to : p.parent_path() / to;
  }
}

// A regular file whose mode gives no one write permission: the run never
// writes it, even where the system would let it (as root).
bool write_protected(const struct stat& st) {
  return S_ISREG(st.st_mode) && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// The status of write_status for the target of a write.
int target_write_status(const std::string& target) {
  struct stat st {};
  errno = 0;
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return EISDIR;
    if (write_protected(st)) return EACCES;
    errno = 0;
    if (::access(target.c_str(), W_OK) != 0) return last_status();
  } else if (errno != ENOENT) {
    return last_status();
  }
  // The rewrite makes its temporary file beside the target.
  const std::string dir = std::filesystem::path(target).parent_path().string();
  errno = 0;
  if (::access(dir.empty() ? "." : dir.c_str(), W_OK | X_OK) != 0) return last_status();
  return 0;
}


// ---- the run's unfinished files -----------------------------------------------

// A file the open write set holds: its text complete in `temporary`, renamed
// over `target` at the commit; a removal has no temporary file.
struct PendingFile {
  std::string named;      // the path as its writer named it, for a message
  std::string target;     // the file it lands in (through links)
  std::string key;        // `target` absolute and normal, to find it again
  std::string temporary;  // "" for a removal
};

// The open write set: id 0 when none is open.
struct OpenSet {
  uint64_t id = 0;
  pid_t owner = 0;  // the process that opened it: a forked child writes at once
  std::vector<PendingFile> files;
};

// The kit's lock over the run's unfinished files: a mutex that knows the
// thread holding it, so that a stop raised by that thread in the middle of
// the kit's own bookkeeping (a failed check) does not wait for itself.
class KitLock {
 public:
  void lock() {
    mutex_.lock();
    holder_.store(std::this_thread::get_id());
  }
  void unlock() {
    holder_.store(std::thread::id());
    mutex_.unlock();
  }
  bool held_here() const { return holder_.load() == std::this_thread::get_id(); }

 private:
  std::mutex mutex_;
  std::atomic<std::thread::id> holder_{};
};

// A program the run has started and not yet seen end (run_program), and
// the process that started it: a forked child leaves its parent's alone.
struct RunningProgram {
  pid_t pid = 0;
  pid_t owner = 0;
  bool operator==(const RunningProgram&) const = default;
};

// The temporary files being written or held at this moment and the scratch
// directories of the run, removed by a stop (or a signal that ends the run)
// that comes before they are complete or removed, once the programs the run
// is waiting for are ended; the names messages give the scratch files that
// stand in for a user's file or say what they are; the open write set.
struct Unfinished {
  KitLock lock;
  std::vector<std::string> paths;
  std::vector<pid_t> owners;  // the process that made each: a forked child leaves its parent's alone
  std::vector<std::string> scratch_directories;
  std::vector<RunningProgram> programs;
  std::vector<std::pair<std::string, std::string>> shown_names;  // a scratch file, its name in messages
  OpenSet set;
  uint64_t sets_opened = 0;
};
// Never destroyed: a signal that ends the run while main returns (exit and
// its destructors) still finds it whole.
Unfinished& unfinished() {
  static Unfinished& u = *new Unfinished;
  return u;
}

// The helpers below that take an Unfinished are called with its lock held.

void note_unfinished(Unfinished& u, const std::string& path) {
  u.paths.push_back(path);
  u.owners.push_back(::getpid());
}

void forget_unfinished(Unfinished& u, const std::string& path) {
  for (size_t i = u.paths.size(); i-- > 0;) {
    if (u.paths[i] != path) continue;
    u.paths.erase(u.paths.begin() + static_cast<std::ptrdiff_t>(i));
    u.owners.erase(u.owners.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

void forget_unfinished(const std::string& path) {
  Unfinished& u = unfinished();
  std::lock_guard<KitLock> hold(u.lock);
  forget_unfinished(u, path);
}

// Waits, without reaping it, until the program `pid` has ended: until its
// parent reaps it, its process id stays its own, and a signal sent to it
// reaches no other process. 0, or the system's error number.
int wait_unreaped(pid_t pid) {
  siginfo_t info{};
  while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) != 0)
    if (errno != EINTR) return errno;
  return 0;
}

// Ends every program this process is waiting for (SIGKILL) and waits until
// each has ended: a program that works in a scratch directory (gnuplot
// draws in one) then writes nothing more into it while it is removed, and
// none goes on after the run.
void end_programs(Unfinished& u) {
  const pid_t self = ::getpid();
  for (const RunningProgram& p : u.programs) {
    if (p.owner != self) continue;
    ::kill(p.pid, SIGKILL);
    wait_unreaped(p.pid);
  }
  u.programs.clear();
}

// The passes that remove a tree, at most. With the kit's lock held no file
// is begun in a scratch directory (a temporary file, a link, a program's
// work), but another thread may still rename a complete temporary file over
// its target there, or remove a file of its own: a pass that meets such a
// change fails, and the next removes what it left. Each write or removal in
// flight changes the tree once, so a few passes end it; the bound keeps an
// entry that cannot be removed from holding up the end of the run.
constexpr int kRemovalPasses = 8;

// Removes `path` with everything in it, as far as it can.
void remove_tree(const std::string& path) {
  namespace fs = std::filesystem;
  for (int pass = 0; pass < kRemovalPasses; ++pass) {
    std::error_code ec;
    fs::remove_all(path, ec);
    if (!ec) return;
    std::error_code gone;
    if (!fs::exists(fs::symlink_status(path, gone))) return;
  }
}

// Removes every path this process noted, and forgets them all, once the
// programs it waits for have ended.
void remove_unfinished(Unfinished& u) {
  end_programs(u);
  const pid_t self = ::getpid();
  for (size_t i = 0; i < u.paths.size(); ++i) {
    if (u.owners[i] != self) continue;
    remove_tree(u.paths[i]);
  }
  u.paths.clear();
  u.owners.clear();
  u.set = OpenSet{};
}

bool set_open_here(const Unfinished& u) { return u.set.id != 0 && u.set.owner == ::getpid(); }

// `path` absolute and normal: the key a held file is found by, and the form
// in which a scratch directory is known.
std::string file_key(const std::string& path) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
  return (ec ? std::filesystem::path(path) : absolute).lexically_normal().string();
}

bool in_scratch_directory(const Unfinished& u, const std::string& path) {
  const std::string key = file_key(path);
  for (const std::string& dir : u.scratch_directories)
    if (key.starts_with(dir + "/")) return true;
  return false;
}

// The held file of `key`, or nullptr.
const PendingFile* find_pending(const Unfinished& u, const std::string& key) {
  for (const PendingFile& f : u.set.files)
    if (f.key == key) return &f;
  return nullptr;
}

// Lets go of the held file of `key`, removing its temporary file: a file
// written again, or removed, replaces what the set held of it.
void drop_pending(Unfinished& u, const std::string& key) {
  for (size_t i = u.set.files.size(); i-- > 0;) {
    const PendingFile& f = u.set.files[i];
    if (f.key != key) continue;
    if (!f.temporary.empty()) {
      ::unlink(f.temporary.c_str());
      forget_unfinished(u, f.temporary);
    }
    u.set.files.erase(u.set.files.begin() + static_cast<std::ptrdiff_t>(i));
  }
}

// Lets go of every held file, removing their temporary files: the set ends
// without landing anything.
void discard_set(Unfinished& u) {
  for (const PendingFile& f : u.set.files) {
    if (f.temporary.empty()) continue;
    ::unlink(f.temporary.c_str());
    forget_unfinished(u, f.temporary);
  }
  u.set = OpenSet{};
}

// ---- the commit of a write set --------------------------------------------------

// What a commit keeps of a file's old state until it ends: the old file under
// a second name beside it (a hard link for a replacement, the file itself,
// moved, for a removal), and whether there was an old file at all.
struct KeptOld {
  std::string backup;  // "" when none could be made
  bool existed = false;
};

KeptOld keep_old(const PendingFile& f) {
  struct stat st {};
  if (::lstat(f.target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return {};
  if (!f.temporary.empty()) {
    // The temporary file's name is the run's own, and so is this one beside it.
    std::string backup = f.temporary + ".old";
    return {::link(f.target.c_str(), backup.c_str()) == 0 ? backup : "", true};
  }
  // A removal: the old file moves to a name made for it, which removes it
  // from its place in one step.
  std::string backup = f.target + ".tmpXXXXXX";
  const int fd = ::mkostemp(backup.data(), O_CLOEXEC);
  if (fd < 0) return {"", true};
  ::close(fd);
  if (::rename(f.target.c_str(), backup.c_str()) != 0) {
    ::unlink(backup.c_str());
    return {"", true};
  }
  return {backup, true};
}

// Puts the file in place; the system's error number of a failure, or 0.
// A removal whose old file could not be moved aside is removed outright,
// and one that fails is passed over (an old picture left is no fault of the
// run's files).
int land(const PendingFile& f, const KeptOld& old) {
  if (f.temporary.empty()) {
    if (old.existed && old.backup.empty()) ::unlink(f.target.c_str());
    return 0;
  }
  errno = 0;
  return ::rename(f.temporary.c_str(), f.target.c_str()) == 0 ? 0 : last_status();
}

// Undoes what land did: the old file back in place, or no file where there
// was none. A replacement whose old file could not be kept aside stays.
void put_back(const PendingFile& f, const KeptOld& old) {
  if (!old.backup.empty())
    ::rename(old.backup.c_str(), f.target.c_str());
  else if (!old.existed && !f.temporary.empty())
    ::unlink(f.target.c_str());
}

// A rename of the commit that failed: the file as its writer named it and
// the system's error number.
struct CommitFailure {
  std::string named;
  int status = 0;
};

// Lands every held file in order. A failure puts back the files landed
// before it, so that every file is as it was; the temporary files not
// landed stay noted, for the stop to remove.
CommitFailure land_all(Unfinished& u) {
  std::vector<KeptOld> kept;
  kept.reserve(u.set.files.size());
  for (const PendingFile& f : u.set.files) {
    kept.push_back(keep_old(f));
    if (const int status = land(f, kept.back()); status != 0) {
      if (!kept.back().backup.empty()) ::unlink(kept.back().backup.c_str());
      kept.pop_back();
      for (size_t j = kept.size(); j-- > 0;) put_back(u.set.files[j], kept[j]);
      return {f.named, status};
    }
  }
  for (size_t i = 0; i < kept.size(); ++i) {
    if (!kept[i].backup.empty()) ::unlink(kept[i].backup.c_str());
    if (!u.set.files[i].temporary.empty()) forget_unfinished(u, u.set.files[i].temporary);
  }
  return {};
}

// ---- replacing a file whole ---------------------------------------------------

// A file being replaced: its new text goes to a temporary file beside the
// file the write lands in, renamed over it once complete. A target that is
// no regular file (a device, a pipe) is written in place: a rename would put
// a plain file where it stands.
struct Replacement {
  std::string target;
  std::string temporary;  // "" when written in place
  int fd = -1;
};

// Opens the replacement of `path` (through its links); 0, or the system's
// error number of the failure (nothing is then left open or made).
int open_replacement(const std::string& path, Replacement& r) {
  const WriteTarget resolved = write_target(path);
  if (resolved.status != 0) return resolved.status;
  r.target = resolved.path;
  struct stat old {};
  const bool exists = ::stat(r.target.c_str(), &old) == 0;
  if (exists && write_protected(old)) return EACCES;
  // Nothing is written when the rename could not put the file in place.
  if (exists && S_ISDIR(old.st_mode)) return EISDIR;
  errno = 0;
  if (exists && !S_ISREG(old.st_mode)) {
    r.fd = ::open(r.target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    return r.fd < 0 ? last_status() : 0;
  }
  const std::filesystem::path target(r.target);
  std::string tmpl = (target.parent_path() / (target.filename().string() + ".tmpXXXXXX")).string();
  Unfinished& u = unfinished();
  std::lock_guard<KitLock> hold(u.lock);
  r.fd = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (r.fd < 0) return last_status();
  r.temporary = std::move(tmpl);
  note_unfinished(u, r.temporary);
  return 0;
}

// Closes and removes an unfinished replacement; the old file stays.
void abandon_replacement(Replacement& r) {
  if (r.fd >= 0) ::close(r.fd);
  r.fd = -1;
  if (r.temporary.empty()) return;
  ::unlink(r.temporary.c_str());
  forget_unfinished(r.temporary);
}

// Hands a complete replacement of `named` to the open write set, which
// renames it at its commit; false when no set of this process is open or
// the file is a scratch file of the run, which lands at once.
bool hold_in_set(const std::string& named, Replacement& r) {
  Unfinished& u = unfinished();
  std::lock_guard<KitLock> hold(u.lock);
  if (!set_open_here(u) || in_scratch_directory(u, r.target)) return false;
  const std::string key = file_key(r.target);
  drop_pending(u, key);
  u.set.files.push_back({named, r.target, key, r.temporary});
  r.temporary.clear();
  return true;
}

// Completes a replacement of `named` whose text is written: the temporary
// file, synced and given the mode of the file it replaces (a new file 0644),
// is renamed over the target, or held by the open write set. A failure
// (status 0 when none) leaves the old file.
WriteFailure finish_replacement(Replacement& r, const std::string& named) {
  namespace fs = std::filesystem;
  const int fd = r.fd;
  r.fd = -1;
  int status = 0;
  if (!r.temporary.empty() && ::fsync(fd) != 0) status = last_status();
  if (::close(fd) != 0 && status == 0) status = last_status();
  if (r.temporary.empty()) return {status, false};
  if (status != 0) {
    abandon_replacement(r);
    return {status, false};
  }
  constexpr fs::perms kNewFile =
      fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;
  std::error_code ec;
  const auto st = fs::status(r.target, ec);
  fs::permissions(r.temporary, !ec && fs::exists(st) ? st.permissions() : kNewFile, ec);
  if (hold_in_set(named, r)) return {};
  ec.clear();
  fs::rename(r.temporary, r.target, ec);
  if (ec) {
    const int renamed = ec.value() != 0 ? ec.value() : EIO;
    abandon_replacement(r);
    return {renamed, true};
  }
  forget_unfinished(r.temporary);
  r.temporary.clear();
  return {};
}

}  // namespace

void discard_unfinished_files() {
  Unfinished& u = unfinished();
  // A stop raised by the thread that holds the lock, in the middle of the
  // kit's own bookkeeping, leaves the files: they may be half noted.
  if (u.lock.held_here()) return;
  // Never unlocked: the process ends. A thread that comes second (a stop
  // while a signal ends the run, or the other way round) waits here until
  // the first has ended the process.
  u.lock.lock();
  remove_unfinished(u);
}

bool unfinished_files_locked_here() { return unfinished().lock.held_here(); }

WriteSet::WriteSet() {
  Unfinished& u = unfinished();
  std::lock_guard<KitLock> hold(u.lock);
  if (set_open_here(u)) return;
  // A set open in the process this one was forked from is not its own: its
  // files are left to that process.
  u.set = OpenSet{};
  u.set.id = opened_ = ++u.sets_opened;
  u.set.owner = ::getpid();
}

WriteSet::~WriteSet() {
  Unfinished& u = unfinished();
  std::lock_guard<KitLock> hold(u.lock);
  if (opened_ != 0 && u.set.id == opened_ && set_open_here(u)) discard_set(u);
}

void WriteSet::commit() {
  Unfinished& u = unfinished();
  std::unique_lock<KitLock> hold(u.lock);
  if (!set_open_here(u)) return;
  const CommitFailure failure = land_all(u);
  if (failure.status == 0) {
    u.set = OpenSet{};
    return;
  }
  // The files not landed are removed by the stop, which needs the lock.
  u.set = OpenSet{};
  hold.unlock();
  stop_unwritten(failure.named, system_reason(failure.status));
}

bool file_exists(const std::string& path) {
  const WriteTarget target = write_target(path);
  if (target.status == 0) {
    Unfinished& u = unfinished();
    std::lock_guard<KitLock> hold(u.lock);
    if (set_open_here(u))
      if (const PendingFile* f = find_pending(u, file_key(target.path))) return !f->temporary.empty();
  }
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

void remove_on_commit(const std::string& path) {
  Unfinished& u = unfinished();
  std::unique_lock<KitLock> hold(u.lock);
  if (set_open_here(u)) {
    const std::string key = file_key(path);
    drop_pending(u, key);
    u.set.files.push_back({path, path, key, ""});
    return;
  }
  hold.unlock();
  std::error_code ec;
  if (std::filesystem::is_regular_file(std::filesystem::symlink_status(path, ec)))
    std::filesystem::remove(path, ec);
}

std::string current_text_path(const std::string& path) {
  const WriteTarget target = write_target(path);
  if (target.status != 0) return path;
  Unfinished& u = unfinished();
  std::lock_guard<KitLock> hold(u.lock);
  if (!set_open_here(u)) return path;
  const PendingFile* f = find_pending(u, file_key(target.path));
  return f != nullptr && !f->temporary.empty() ? f->temporary : path;
}

namespace {

// What a message calls the file `path` of the run's own that is `what`.
std::string own_file_name(std::string_view path, std::string_view what) {
  return std::string(path) + ", " + std::string(what) + " in the temporary directory ($TMPDIR, else /tmp)";
}

}  // namespace

ScratchDirectory::ScratchDirectory(std::string_view stem, std::string_view for_file, std::string_view what) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path system = fs::temp_directory_path(ec);
  const std::string pattern = ((ec ? fs::path("/tmp") : system) / (std::string(stem) + "XXXXXX")).string();
  std::string directory = pattern;
  Unfinished& u = unfinished();
  std::unique_lock<KitLock> hold(u.lock);
  errno = 0;
  if (::mkdtemp(directory.data()) == nullptr) {
    const int status = last_status();
    hold.unlock();
    const std::string named = for_file.empty() ? pattern : pattern + "/" + std::string(for_file);
    stop_unwritten(what.empty() ? named : own_file_name(named, what), system_reason(status));
  }
  path_ = directory;
  owner_ = ::getpid();
  note_unfinished(u, path_);
  u.scratch_directories.push_back(file_key(path_));
  if (!what.empty()) u.shown_names.emplace_back(file(for_file), own_file_name(file(for_file), what));
}

ScratchDirectory::~ScratchDirectory() {
  if (::getpid() != owner_) return;
  Unfinished& u = unfinished();
  // Removed under the lock, as the end of the run removes it: never by two
  // threads at once, which would each leave what the other took from under
  // it.
  std::lock_guard<KitLock> hold(u.lock);
  remove_tree(path_);
  forget_unfinished(u, path_);
  std::erase(u.scratch_directories, file_key(path_));
  std::erase_if(u.shown_names, [this](const auto& s) { return s.first.starts_with(path_ + "/"); });
}

bool ScratchDirectory::make_folders_for(std::string_view name) const {
  namespace fs = std::filesystem;
  Unfinished& u = unfinished();
  std::lock_guard<KitLock> hold(u.lock);
  std::error_code ec;
  fs::create_directories(fs::path(file(name)).parent_path(), ec);
  return !ec;
}

bool ScratchDirectory::link(std::string_view name, const std::filesystem::path& target) const {
  namespace fs = std::filesystem;
  Unfinished& u = unfinished();
  std::lock_guard<KitLock> hold(u.lock);
  const fs::path at = file(name);
  std::error_code ec;
  fs::create_directories(at.parent_path(), ec);
  if (!ec) fs::create_symlink(target, at, ec);
  return !ec;
}

std::string ScratchDirectory::stand_in(std::string_view name) const {
  std::string path = file(name);
  Unfinished& u = unfinished();
  std::lock_guard<KitLock> hold(u.lock);
  u.shown_names.emplace_back(path, std::string(name));
  return path;
}

ProgramRun run_program(const std::function<int(pid_t&)>& start) {
  Unfinished& u = unfinished();
  pid_t pid = 0;
  {
    // Started and noted under the lock: an end of the run comes before the
    // start, or finds the program.
    std::lock_guard<KitLock> hold(u.lock);
    if (const int status = start(pid); status != 0) return {status, 0};
    u.programs.push_back({pid, ::getpid()});
  }
  const int waited = wait_unreaped(pid);
  {
    // Forgotten before it is reaped, while its process id is still its own.
    std::lock_guard<KitLock> hold(u.lock);
    std::erase(u.programs, RunningProgram{pid, ::getpid()});
  }
  if (waited != 0) return {waited, 0};
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return {errno, 0};
  return {0, status};
}

std::string shown_file_name(std::string_view path) {
  Unfinished& u = unfinished();
  std::lock_guard<KitLock> hold(u.lock);
  for (const auto& [scratch, shown] : u.shown_names)
    if (scratch == path) return shown;
  return std::string(path);
}

int write_status(const std::string& path) {
  const WriteTarget target = write_target(path);
  return target.status != 0 ? target.status : target_write_status(target.path);
}

void require_writable(const std::string& path) {
  if (const int status = write_status(path); status != 0) stop_unwritten(path, system_reason(status));
}

int read_status(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) return EISDIR;
  if (!opens_as_file(path)) return kNotARegularFile;
  errno = 0;
  if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
    std::fclose(f);
    return EIO;
  }
  return last_status();
}

std::string unreadable_text(const std::string& path) {
  return "ERROR: File, " + path + ", with problems to be read: " + system_reason(read_status(path)) + ".";
}

namespace {

// Whether the regular file `target` holds `content` on disk.
bool holds_on_disk(const std::string& target, std::string_view content) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (static_cast<uint64_t>(st.st_size) != content.size()) return false;
  std::ifstream in(target, std::ios::binary);
  if (!in) return false;
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return !in.bad() && text == content;
}

// Whether a rewrite of `path` with `content` would change nothing: the
// regular file it lands in holds that text already. The file is then left
// as it is (no write, no rename, so no permission is needed), and a text
// the open write set held for it is let go: the file is no part of the
// commit.
bool left_as_it_is(const std::string& path, std::string_view content) {
  const WriteTarget target = write_target(path);
  if (target.status != 0 || !holds_on_disk(target.path, content)) return false;
  Unfinished& u = unfinished();
  std::lock_guard<KitLock> hold(u.lock);
  if (set_open_here(u)) drop_pending(u, file_key(target.path));
  return true;
}

}  // namespace

void rewrite_file(const std::string& path, std::string_view content, const WriteFailureReport& report) {
  if (left_as_it_is(path, content)) return;
  Replacement r;
  if (const int opened = open_replacement(path, r); opened != 0) fail_write(path, report, {opened, true});
  if (const int status = write_all(r.fd, content); status != 0) {
    abandon_replacement(r);
    fail_write(path, report, {status, false});
  }
  if (const WriteFailure failure = finish_replacement(r, path); failure.status != 0) fail_write(path, report, failure);
}

void rewrite_lines(const std::string& path, const std::vector<std::string>& lines, const WriteFailureReport& report) {
  std::string text;
  for (const auto& l : lines) {
    text += l;
    text += '\n';
  }
  rewrite_file(path, text, report);
}

void stop_unreadable(const std::string& path, const WriteFailureReport& report) {
  fail_write(path, report, {read_status(path), true});
}

void replace_last_line(const std::string& path, std::string_view text, const WriteFailureReport& report) {
  std::vector<std::string> lines;
  if (file_exists(path)) {
    auto old = read_lines(path);
    if (!old) stop_unreadable(path, report);
    lines = std::move(*old);
  }
  if (!lines.empty()) lines.pop_back();
  lines.emplace_back(text);
  rewrite_lines(path, lines, report);
}

OutFile::OutFile(std::string path, WriteFailureReport report, Mode mode)
    : path_(std::move(path)), report_(std::move(report)), mode_(mode) {
  if (mode == Mode::replace) {
    Replacement r;
    if (const int opened = open_replacement(path_, r); opened != 0) fail(opened, true);
    fd_ = r.fd;
    target_ = std::move(r.target);
    temporary_ = std::move(r.temporary);
  } else {
    // Refused before the opening.
    struct stat old {};
    if (::stat(path_.c_str(), &old) == 0 && write_protected(old)) fail(EACCES, true);
    errno = 0;
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_APPEND, 0644);
    if (fd_ < 0) fail(last_status(), true);
  }
  buffer_.reserve(kBlock + kBlock / 8);
}

OutFile::~OutFile() { close(); }

void OutFile::write(std::string_view text) {
  check(fd_ >= 0, "a write to a closed output file");
  if (buffer_.size() + text.size() >= kBlock) {
    flush();
    // A block of its own goes out as it is.
    if (text.size() >= kBlock) {
      if (fd_ >= 0 && !text.empty())
        if (const int status = write_all(fd_, text); status != 0) fail(status, false);
      return;
    }
  }
  buffer_ += text;
}

void OutFile::write(char c) {
  check(fd_ >= 0, "a write to a closed output file");
  buffer_ += c;
  if (buffer_.size() >= kBlock) flush();
}

void OutFile::flush() {
  if (fd_ < 0 || buffer_.empty()) return;
  const int status = write_all(fd_, buffer_);
  buffer_.clear();
  if (status != 0) fail(status, false);
}

void OutFile::close() {
  if (fd_ < 0) return;
  flush();
  if (mode_ == Mode::replace) {
    Replacement r{target_, temporary_, fd_};
    fd_ = -1;
    temporary_.clear();
    if (const WriteFailure failure = finish_replacement(r, path_); failure.status != 0)
      fail_write(path_, report_, failure);
    return;
  }
  const int fd = fd_;
  fd_ = -1;
  errno = 0;
  if (::close(fd) != 0) fail(last_status(), false);
}

void OutFile::fail(int status, bool not_in_place) {
  // An unfinished replacement goes; the old file stays.
  if (fd_ >= 0 || !temporary_.empty()) {
    Replacement r{target_, temporary_, fd_};
    abandon_replacement(r);
    fd_ = -1;
    temporary_.clear();
  }
  fail_write(path_, report_, {status, not_in_place});
}

}  // namespace kit
