#pragma once
// Line-oriented text files.
//
// Lines are read without their line ends: an LF, a CR and LF (a file written
// on Windows) or a CR alone (a file of an old Mac) ends a line, and a last
// line without a line end counts. Every file the run
// writes from its start (rewrite_file, OutFile) goes to a temporary file in
// the same directory that is renamed over the original when complete, so a
// failed or killed write never leaves half a file (a device or a pipe is
// written in place). While a WriteSet is open the renames wait for its
// commit, so that the files a road writes land together or not at all. A
// file the run cannot write stops it.
//
// The writing rules of every file the run writes: a symbolic link is written
// through (the file it points to is rewritten, the link stays), and a regular
// file whose mode gives no one write permission is never written or
// replaced, whoever runs the program (root included): it stops the run
// ("permission denied") as it would stop anyone else.
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/text.hpp"

namespace kit {

// One line as it stands in the file: its text, without the line end (the
// first line with the byte-order mark the file may start with), and the
// line end it had: "\n", "\r\n", "\r", or "" for a last line without one.
// text + end gives the line's bytes back.
struct RawLine {
  std::string text;
  std::string end;
};

// Splits a text into raw lines: the one splitting rule of every line reader.
// A text that ends with a line end has no empty line after it.
std::vector<RawLine> split_raw_lines(std::string_view text);

// The line end a file's rewritten lines take: that of its first line that
// has one ("\r\n" for a file written on Windows, "\r" for one of an old
// Mac), "\n" when no line has.
std::string_view line_end_of(const std::vector<RawLine>& lines);

// The file's bytes; nullopt when it cannot be opened or is no regular file
// (opens_as_file).
std::optional<std::string> read_whole(const std::string& path);

// Every raw line of the file; nullopt when it cannot be opened or is a
// directory.
std::optional<std::vector<RawLine>> read_raw_lines(const std::string& path);

// Every line of the file (texts only); nullopt as for read_raw_lines. A
// byte-order mark at the start of the file is no part of the first line.
std::optional<std::vector<std::string>> read_lines(const std::string& path);

// Splits a text into lines by the same rules, the byte-order mark left out.
std::vector<std::string> split_lines(std::string_view text);

// Whether the file starts with a byte-order mark (false when it cannot be
// read): a file rewritten whole keeps the mark its writer gave it.
bool starts_with_byte_order_mark(const std::string& path);

// Why a file whose lines were read as `lines` (read_lines) is no plain text
// the readers can read, said of the file: a text saved as UTF-16 or UTF-32,
// which holds NUL bytes beside every Latin letter so that none of its lines
// reads as written, "is a UTF-16 text (it opens with a UTF-16 byte-order
// mark), and the program reads plain text: save it as ASCII or UTF-8"
// ("(line N holds NUL bytes)" for one without the mark: UTF-32 when the
// file reads whole as units of four bytes, each a character of one byte
// order, UTF-16 when its NUL bytes fall as UTF-16 puts them, at even offsets
// only, or at odd ones only, and at no fewer than half of them); any other
// file with a NUL byte (a program, an image, a compressed file saved under
// the name) "is not text: line N holds a NUL byte, which no text holds, and
// the program reads plain text (ASCII or UTF-8)". nullopt for a text. The
// file is read again from `path` only for lines that hold a NUL byte or the
// mark.
std::optional<std::string> not_plain_text(const std::string& path, const std::vector<std::string>& lines);

// The configuration file of the run, in the working directory.
inline constexpr std::string_view kConfigureFile = "configure.dat";

// "configure.dat line 5: ", the lead of every stop that line `number` (from
// 1) of the file causes, before the rest of its message; "" for 0, a key no
// line gives (a stop of a missing key names what it can without it).
std::string configure_line_lead(size_t number);

// The lines of "configure.dat", which is created empty when it is missing;
// nullopt when it cannot be opened (a directory of that name included). The
// main program never meets a missing file here: requireconfigure stops it
// first. Each reader that opens it reads its lines in the file's encoding,
// a ReadingEncoding of the file's name and file_encoding_of(lines) held
// over their reading, as the reader of every file a user writes does.
std::optional<std::vector<std::string>> openconfigure();
// The same as raw lines, for code that rewrites part of the file and keeps
// the rest byte for byte.
std::optional<std::vector<RawLine>> openconfigure_raw();

// Ends the run after an unopenable "configure.dat" has been reported,
// saying why it cannot be read (unreadable_text) before the stop.
[[noreturn]] void stopconfigureunopenable();

// Stops the run (stop_saying: "ERROR: <name> is missing from the working
// directory.", exit status 1) when the working directory holds no file
// `name`, creating nothing; a symbolic link `name` that leads to no file is
// named as such ("... is a symbolic link that points at nothing: no file is
// found at <target>."). An empty file is no error.
void requireinworkingdirectory(std::string_view name);
// The same for "configure.dat".
void requireconfigure();

// A write that failed: the system's error number, and whether the file never
// got in place at all (it could not be opened, read back, or renamed over the
// old one) rather than failing while it was written or closed.
struct WriteFailure {
  int status = 0;
  bool not_in_place = true;
};

// A writer's own report of a file it could not write, given before the run
// stops (an open-failure line, ...). A writer that has none gives none: the
// stop names the file and why it is not written.
using WriteFailureReport = std::function<void(const WriteFailure&)>;

// Whether the readers may open `path`: a regular file, a link to one, or
// nothing (its open then fails and says why). A pipe, a socket or a device
// is never opened: its open, or its read, could wait without end.
bool opens_as_file(const std::string& path);

// The status read_status gives a path that is no regular file and no
// directory; no system error number is negative.
inline constexpr int kNotARegularFile = -1;

// The reason stop_unwritten gives for a system error number: the system's
// text with a small first letter ("is a directory"), or "is not a regular
// file (a pipe, a socket or a device)" for kNotARegularFile.
std::string system_reason(int status);

// Why the file `path` cannot be opened for reading: EISDIR for a directory,
// kNotARegularFile for a pipe, socket or device, else the system's error
// number of the attempt (EIO when it opens).
int read_status(const std::string& path);

// Why the file `path` cannot be read, in the words of a reader's stop:
// "ERROR: File, <path>, with problems to be read: <reason>.", the reason the
// system's (system_reason of read_status: "no such file or directory", "is
// a directory", "permission denied", ...). A reader that cannot read a file
// it needs reports the file (code 1 of its reporter) and then says this.
std::string unreadable_text(const std::string& path);

// A file the writer must read before it rewrites it (to keep its other
// lines) cannot be read: `report` (when given) reports it and the run stops
// (stop_unwritten, naming `path` and the system's reason of read_status).
[[noreturn]] void stop_unreadable(const std::string& path, const WriteFailureReport& report = {});

// Why `path` cannot be written by rewrite_file or OutFile, as a system error
// number, or 0 when it can: EISDIR for a directory, EACCES for a file without
// write permission for anyone (or one the system does not let the run
// write), ELOOP for a circle of links, and the system's reason when the
// directory that holds the file (or would hold it) cannot take a new one.
int write_status(const std::string& path);

// Stops the run (stop_unwritten, naming `path` and the reason of
// write_status) when `path` cannot be written: the check a road makes of
// every file it will write or replace before it writes the first.
void require_writable(const std::string& path);

// Writes `content` to `path` through a temporary file and a rename (into the
// file a symbolic link points to, the link left as it is; the rename waits
// for the commit of an open WriteSet). When that fails the old file stays as
// it was, `report` (when given) reports it and the run stops
// (stop_unwritten, naming `path` and the system's reason). A regular file
// that holds `content` already is left as it is: nothing is written or
// renamed, so a file the run may not write (one whose mode gives no one
// write permission included) passes when its text does not change, and the
// open WriteSet lets go of a text it held for it (the file is no part of its
// commit).
void rewrite_file(const std::string& path, std::string_view content, const WriteFailureReport& report = {});

// The encoding of a file whose raw lines are `lines` (encoding_of).
TextEncoding encoding_of(const std::vector<RawLine>& lines);

// The text of a file a user writes, read in `encoding`, as a writer that
// rewrites some of its lines (its own lines in ASCII, the others kept byte
// for byte) writes it back, so that it reads as it read: `text` itself,
// unless the file was read as Windows-1252 and the lines the writer
// replaced held its last bytes outside UTF-8 while bytes beyond ASCII
// remain, which would then read as UTF-8 ("\xC5\xB3" as "ų", no longer
// "Å³"). `text` then ends with `kWindows1252Line`, a comment line that
// holds bytes outside UTF-8, each line ended by `line_end`: the file still
// reads as Windows-1252, and the next rewrite keeps that line as one of
// the file's own.
std::string kept_in_encoding(std::string text, TextEncoding encoding, std::string_view line_end);

// That comment line, in Windows-1252 (a comment in "configure.dat" and
// "parm_modelage.in" alike).
inline constexpr std::string_view kWindows1252Line =
    "# Windows-1252 text (\xE9, \xC5, \xB0): this line keeps the file read as such.";

// Removes the temporary files of replacements not yet complete (those the
// open WriteSet holds among them) and the scratch directories of the run,
// once it has ended the programs the run waits for (run_program), on the
// way to the end of the process: a stop calls it, so that a run
// stopped in the middle of a write leaves the old file and nothing beside
// it, and so does the end by a signal (watch_interrupts, and standard output
// or standard error closed: console_write_failed). It waits for a write or a
// commit in progress in another thread to end (a commit's renames all
// complete, so that no set lands by half), then keeps the kit's lock for
// good, so that no temporary file or scratch directory is begun after it.
// Of two ends that meet (a stop and a signal), the second waits there for
// the first to end the process, with nothing left. A stop raised by the
// thread that holds the lock (a failed check in the kit's own bookkeeping)
// removes nothing.
void discard_unfinished_files();

// Whether the calling thread holds the kit's lock over those files: a stop
// raised there must not wait for another thread to remove them.
bool unfinished_files_locked_here();

// The files a road writes, landing as one. While a set is open, every file
// rewrite_file and OutFile (Mode::replace) complete is left whole in its
// temporary file beside its target (synced, with the mode it will have)
// instead of being renamed over it; a file written again replaces its
// pending text. commit() then renames every one into place, in the order
// they were last written (the file written last, the cage file or the run
// report with its time line, lands last), and removes those that
// remove_on_commit names. A set left without commit (a stop, or the end of
// the opener's scope) removes every temporary file it holds: nothing of the
// road lands, every file stays as it was.
//
// Files inside a ScratchDirectory of the run, and files appended to or
// written in place (a device, a pipe), are written at once. While a file is
// held, the readers (read_whole, read_lines, read_raw_lines, replace_last_line
// and file_exists) see its pending text.
//
// One set is open in a process at a time: a WriteSet made while one is open
// joins it, and the commit of either lands every file of the set. A rename
// that fails during the commit puts back every file renamed before it (the
// old file, kept under a second name until the commit ends, or no file where
// there was none) and stops the run naming the file (stop_unwritten; the
// writer's own report is not given then). Commit once every file of the set
// is closed.
class WriteSet {
 public:
  WriteSet();
  WriteSet(const WriteSet&) = delete;
  WriteSet& operator=(const WriteSet&) = delete;
  ~WriteSet();

  void commit();

 private:
  uint64_t opened_ = 0;  // the set this object opened, 0 when it joined one
};

// Whether `path` names a file: one the open WriteSet holds, or one on disk.
bool file_exists(const std::string& path);

// Removes the regular file `path` (a directory or a symbolic link of that
// name stays) when the open WriteSet commits, or at once when none is open.
void remove_on_commit(const std::string& path);

// The file that holds the text of `path` as the run has written it: the
// temporary file of its pending text while the open WriteSet holds it, else
// `path` itself.
std::string current_text_path(const std::string& path);

// A directory of the run's own in the system's temporary directory (named
// `stem` and six random characters), for scratch files no user file may
// stand in for. The destructor removes it with everything in it, and so does
// a stop that comes first, or a signal that ends the run (watch_interrupts).
// One that cannot be made stops the run (stop_unwritten, naming it, or the
// file `for_file` the run would have written in it). `what`, when given,
// says what that file is, a file of the run's own that stands for no file of
// the user's ("the run's own copy of the built-in DNA template"): a message
// about it, the directory not made or the file not written, names it by its
// path and what it is (shown_file_name).
class ScratchDirectory {
 public:
  explicit ScratchDirectory(std::string_view stem, std::string_view for_file = {}, std::string_view what = {});
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  ~ScratchDirectory();

  const std::string& path() const { return path_; }
  // The path of `name` inside it.
  std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }
  // The path of `name` inside it, for a file that stands in for the user's
  // file `name` until the run hands it on: a write of it that fails names
  // `name` (stop_unwritten), not the scratch path.
  std::string stand_in(std::string_view name) const;
  // Makes the folders on the way to `name` inside it; false when one could
  // not be made.
  bool make_folders_for(std::string_view name) const;
  // Puts a symbolic link to `target` at `name` inside it, with the folders on
  // its way; false when one could not be made.
  //
  // Both are made under the kit's lock, which the end of the run holds while
  // it removes the directory: nothing is added to it during the removal,
  // which would leave the directory behind.
  bool link(std::string_view name, const std::filesystem::path& target) const;

 private:
  std::string path_;
  pid_t owner_ = 0;  // the process that made it: a forked child leaves it to its parent
};

// How a program the run started and waited for ended: `start_status` 0, or
// the system's error number of its start or of the wait; `wait_status` as
// waitpid gives it.
struct ProgramRun {
  int start_status = 0;
  int wait_status = 0;
};

// Starts a program through `start` (which starts it, puts its process id
// into its argument and gives 0, or gives the system's error number) and
// waits for it to end. While it runs, a stop or a signal that ends the run
// ends it (SIGKILL) and waits until it has ended before it removes the
// run's temporary files and scratch directories (discard_unfinished_files):
// a program that works in a scratch directory never writes into it while
// it is removed, and none goes on after the run. `start` is called with the
// kit's lock held: it starts the program and does nothing else.
ProgramRun run_program(const std::function<int(pid_t&)>& start);

// The name a message gives the file `path`: the user's file that a stand-in
// (ScratchDirectory::stand_in) stands for; for the file of the run's own
// that a ScratchDirectory says what it is, its path and what it is, "<path>,
// <what> in the temporary directory ($TMPDIR, else /tmp)"; else `path` as it
// is.
std::string shown_file_name(std::string_view path);

// Writes `lines`, each with a line end, through rewrite_file.
void rewrite_lines(const std::string& path, const std::vector<std::string>& lines,
                   const WriteFailureReport& report = {});

// Puts `text` in place of the file's last line, keeping every line before it,
// and ends the file after it; a missing or empty file gets `text` as its first
// line. An existing file that cannot be read fails as a write does: `report`,
// then the stop.
void replace_last_line(const std::string& path, std::string_view text, const WriteFailureReport& report = {});

// A file written as a stream from its start (or appended to), for text that
// is not gathered whole first; the writes are gathered in blocks of about a
// megabyte. Written from its start, it replaces the file as rewrite_file
// does: the text goes to a temporary file beside it, renamed over the old
// file at the close (or at the commit of an open WriteSet), so a run killed
// on the way leaves the old file whole. Appended to, it is written at once.
// A file that cannot be opened, a write and a close that fail, all stop the
// run as rewrite_file does, after `report`. The destructor closes.
class OutFile {
 public:
  enum class Mode { replace, append };
  explicit OutFile(std::string path, WriteFailureReport report = {}, Mode mode = Mode::replace);
  OutFile(const OutFile&) = delete;
  OutFile& operator=(const OutFile&) = delete;
  ~OutFile();

  const std::string& path() const { return path_; }
  void write(std::string_view text);
  void write(char c);
  // Writes what is gathered and closes the file; later calls do nothing.
  void close();

 private:
  static constexpr size_t kBlock = size_t{1} << 20;  // bytes gathered before a write
  void flush();
  [[noreturn]] void fail(int status, bool not_in_place);
  std::string path_;
  WriteFailureReport report_;
  Mode mode_;
  std::string target_;     // the file the replacement lands in (through links)
  std::string temporary_;  // the replacement's temporary file, "" for none
  int fd_ = -1;
  std::string buffer_;
};

}  // namespace kit
