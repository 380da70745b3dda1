/*
 * Runs the program under test in scratch directories and hands its output, exit status and files
 * to the tests. A kept run is shared: the first test process to need it does the work and saves
 * the results on disk, and later ones load them while a stamp of the program and inputs still
 * matches. A fresh run always executes again in a directory of its own. Both fill the directory
 * with the given name-to-text map before starting the program.
 */
#include "cageroad_support.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include <gtest/gtest.h>

namespace cagetest {

namespace fs = std::filesystem;

namespace {

// A file that can't be opened yields an empty string, so a missing stamp in kept_run simply fails
// to match.
std::string slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void put(const std::string& path, const std::string& text) {
  std::ofstream o(path, std::ios::binary);
  o << text;
}

std::string base() {
  // One place per build: the kept runs of two builds never mix.
  const char* t = std::getenv("KV_TEST_TMP");
  // An empty KV_TEST_TMP counts as unset.
  const std::string b = t != nullptr && *t != '\0'
                            ? std::string(t) + "/cage-road"
                            : "/tmp/cage-road-" + std::to_string(std::hash<std::string>{}(KV_BINARY_DIR));
  fs::create_directories(b);
  return b;
}

// What the kept result depends on: the program's build and the inputs.
std::string stamp(const std::map<std::string, std::string>& files) {
  std::string s = std::to_string(fs::last_write_time(program()).time_since_epoch().count()) + "\n";
  // The map iterates in name order, so equal inputs give equal stamps.
  for (const auto& [name, text] : files) s += name + " " + std::to_string(std::hash<std::string>{}(text)) + "\n";
  return s;
}

void populate(const std::string& dir, const std::map<std::string, std::string>& files) {
  std::error_code ec;
  fs::remove_all(dir, ec);
  fs::create_directories(dir);
  for (const auto& [name, text] : files) put(dir + "/" + name, text);
}

kvtest::ChildResult run_in(const std::string& dir) { return kvtest::run_program({program()}, dir); }

}  // namespace

std::string program() { return std::string(KV_BINARY_DIR) + "/KaviterAtom"; }

std::map<std::string, std::string> files_in(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) files[e.path().filename().string()] = slurp(e.path().string());
  return files;
}

void expect_files_as_they_were(const std::string& dir, const std::map<std::string, std::string>& before) {
  // Both maps are sorted by name, so the order in which the directory lists its entries does not
  // matter.
  const std::map<std::string, std::string> now = files_in(dir);
  std::vector<std::string> names_before, names_now;
  for (const auto& [name, text] : before) names_before.push_back(name);
  for (const auto& [name, text] : now) names_now.push_back(name);
  EXPECT_EQ(names_now, names_before) << "the directory holds other files";
  for (const auto& [name, text] : before)
    EXPECT_TRUE(now.count(name) == 1 && now.at(name) == text) << name << " was rewritten or removed";
}

std::map<std::string, std::string> example_files(const std::string& road) {
  return files_in(std::string(KV_SOURCE_DIR) + "/examples/" + road);
}

std::string Run::read(const std::string& name) const { return slurp(file(name)); }
bool Run::exists(const std::string& name) const { return fs::exists(file(name)); }

// Within a process the key alone picks the run, so a key must always go with the same files. The
// returned reference stays valid because std::map does not move its elements on insertion.
const Run& kept_run(const std::string& key, const std::map<std::string, std::string>& files) {
  static std::map<std::string, Run> runs;
  const auto it = runs.find(key);
  if (it != runs.end()) return it->second;

  const std::string root = base() + "/" + key;
  fs::create_directories(root);
  const int lock = ::open((root + "/lock").c_str(), O_CREAT | O_RDWR, 0644);
  // Blocks while another process holds the lock for this key; the stamp is read only afterwards,
  // so that process's finished run can be reused.
  if (lock >= 0) ::flock(lock, LOCK_EX);
  Run run;
  run.dir = root + "/work";
  const std::string want = stamp(files);
  if (slurp(root + "/stamp") == want && fs::exists(root + "/status")) {
    run.result.out = slurp(root + "/stdout");
    run.result.err = slurp(root + "/stderr");
    run.result.status = std::atoi(slurp(root + "/status").c_str());
  } else {
    std::error_code ec;
    // The stamp goes first and comes back last, so a run cut short is not taken for a complete
    // one.
    fs::remove(root + "/stamp", ec);
    populate(run.dir, files);
    run.result = run_in(run.dir);
    put(root + "/stdout", run.result.out);
    put(root + "/stderr", run.result.err);
    put(root + "/status", std::to_string(run.result.status));
    put(root + "/stamp", want);
  }
  if (lock >= 0) {
    ::flock(lock, LOCK_UN);
    ::close(lock);
  }
  return runs.emplace(key, std::move(run)).first->second;
}

Run fresh_run(const std::string& key, const std::map<std::string, std::string>& files) {
  Run run;
  // The process id keeps parallel test processes apart; repeating a key within one process wipes
  // the earlier directory.
  run.dir = base() + "/" + key + "-fresh-" + std::to_string(::getpid());
  populate(run.dir, files);
  run.result = run_in(run.dir);
  return run;
}

}  // namespace cagetest
