#pragma once
// Runs a piece of code in a child process and captures what it writes on
// standard output and standard error and how it ends. Used to test stops,
// reporters and failed run-time checks, which end the process.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kvtest {

struct ChildResult {
  std::string out;   // standard output
  std::string err;   // standard error
  int status = -1;   // exit status; -1 when the child was killed by a signal
  int signal = 0;
};

// Runs `body` in a forked child with `stdin_text` on its standard input,
// inside `workdir` when given. A body that returns ends the child with
// status 0 after flushing standard output.
ChildResult run_child(const std::function<void()>& body, const std::string& stdin_text = "",
                      const std::string& workdir = "");

// Runs a program with arguments in `workdir` and captures the same.
ChildResult run_program(const std::vector<std::string>& argv, const std::string& workdir,
                        const std::string& stdin_text = "");

// A fresh empty directory for one test, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }
  void write(const std::string& name, const std::string& content) const;
  std::string read(const std::string& name) const;

 private:
  std::string path_;
};

// Makes a fresh directory the working directory for the object's lifetime.
class InDir {
 public:
  InDir() : old_(std::filesystem::current_path()) { std::filesystem::current_path(dir_.path()); }
  ~InDir() { std::filesystem::current_path(old_); }
  InDir(const InDir&) = delete;
  InDir& operator=(const InDir&) = delete;
  const TempDir& dir() const { return dir_; }
  void configure(const std::string& text) const { dir_.write("configure.dat", text); }

 private:
  TempDir dir_;
  std::filesystem::path old_;
};

// Lines joined with a line end after each.
std::string join_lines(const std::vector<std::string>& lines);

// Splits captured output into lines (without line ends).
std::vector<std::string> lines_of(const std::string& text);

// " " followed by 70 "-": the reporters' rule line.
std::string rule70();

}  // namespace kvtest
