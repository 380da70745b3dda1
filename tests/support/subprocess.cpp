/*
 * Runs a function or a program in a forked child whose standard streams are files in a temporary
 * directory, then waits and reads them back with the way the child ended. Both runners share one
 * fork routine and differ only in what the child does once redirected. Output goes to files, not
 * pipes, so a child can write a lot without blocking on a parent that is still waiting.
 */
#include "support/subprocess.hpp"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <iostream>
#include <sstream>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvtest {

namespace {

std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string temp_base() {
  const char* t = std::getenv("KV_TEST_TMP");
  // An empty KV_TEST_TMP counts as unset.
  std::string base = (t && *t) ? t : std::filesystem::temp_directory_path().string();
  std::filesystem::create_directories(base);
  return base;
}

template <class ChildFn>
ChildResult fork_capture(const std::string& stdin_text, ChildFn&& child) {
  TempDir io;
  const std::string in_path = io.file("stdin"), out_path = io.file("stdout"), err_path = io.file("stderr");
  io.write("stdin", stdin_text);
  // Text still buffered here would be copied by the fork and flushed again by the child into its
  // captured output.
  std::fflush(stdout);
  std::fflush(stderr);
  pid_t pid = fork();
  if (pid == 0) {
    int in = open(in_path.c_str(), O_RDONLY);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(in, 0);
    dup2(out, 1);
    dup2(err, 2);
    close(in);
    close(out);
    close(err);
    child();
    std::fflush(stdout);
    // Leaving this way skips destructors, so the child's copy of io does not delete the files the
    // parent is about to read. It flushes no stdio either, hence the call above.
    std::_Exit(0);
  }
  ChildResult r;
  int st = 0;
  waitpid(pid, &st, 0);
  if (WIFEXITED(st)) r.status = WEXITSTATUS(st);
  if (WIFSIGNALED(st)) r.signal = WTERMSIG(st);
  r.out = slurp(out_path);
  r.err = slurp(err_path);
  return r;
}

}  // namespace

ChildResult run_child(const std::function<void()>& body, const std::string& stdin_text, const std::string& workdir) {
  return fork_capture(stdin_text, [&] {
    if (!workdir.empty() && chdir(workdir.c_str()) != 0) std::_Exit(125);
    // The child starts with fresh C++ streams on the redirected descriptors.
    std::cin.clear();
    body();
  });
}

ChildResult run_program(const std::vector<std::string>& argv, const std::string& workdir,
                        const std::string& stdin_text) {
  return fork_capture(stdin_text, [&] {
    if (!workdir.empty() && chdir(workdir.c_str()) != 0) std::_Exit(125);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    // No PATH search is done, so argv[0] must be a path. A return means the start failed, which
    // status 127 reports.
    execv(args[0], args.data());
    std::_Exit(127);
  });
}

TempDir::TempDir() {
  std::string tmpl = temp_base() + "/kvtestXXXXXX";
  // mkdtemp fills in the X's in place and so needs a writable buffer.
  char* p = mkdtemp(tmpl.data());
  if (p == nullptr) std::abort();
  path_ = p;
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

void TempDir::write(const std::string& name, const std::string& content) const {
  std::ofstream o(file(name), std::ios::binary);
  o << content;
}

std::string TempDir::read(const std::string& name) const { return slurp(file(name)); }

std::string join_lines(const std::vector<std::string>& lines) {
  std::string s;
  for (const auto& l : lines) s += l + "\n";
  return s;
}

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::string cur;
  for (char c : text) {
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(c);
    }
  }
  // Only an unfinished last line is added here: "a\n\nb" gives "a", "", "b", while "a\n" gives
  // just "a".
  if (!cur.empty()) lines.push_back(cur);
  return lines;
}

std::string rule70() { return " " + std::string(70, '-'); }

}  // namespace kvtest
