#pragma once
// Whole runs of the cage road for the driver tests. A run takes tens of
// seconds, so each working directory's run is made once per build of the
// program and kept on disk: every test process that asks for the same
// inputs reads the kept result (a lock lets one process run it while the
// others wait).
#include <map>
#include <string>

#include "support/subprocess.hpp"

namespace cagetest {

// The program under test.
std::string program();

// Every file of a directory, by name, with its content.
std::map<std::string, std::string> files_in(const std::string& dir);

// Expects `dir` to hold exactly the files of `before`, each with its content
// unchanged; a failure names the files, never prints their contents.
void expect_files_as_they_were(const std::string& dir, const std::map<std::string, std::string>& before);

// An example working directory (examples/<road>, the cage example by
// default) as a file map.
std::map<std::string, std::string> example_files(const std::string& road = "default");

struct Run {
  std::string dir;  // the working directory after the run
  kvtest::ChildResult result;
  std::string file(const std::string& name) const { return dir + "/" + name; }
  std::string read(const std::string& name) const;
  bool exists(const std::string& name) const;
};

// The run of the program in a fresh directory holding `files`, kept under
// `key` (a different input set under the same key runs afresh).
const Run& kept_run(const std::string& key, const std::map<std::string, std::string>& files);

// A run made now in a fresh directory of its own (for comparisons).
Run fresh_run(const std::string& key, const std::map<std::string, std::string>& files);

}  // namespace cagetest
