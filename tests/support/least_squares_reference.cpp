/*
 * Gives tests one map of named number lists, built on the first call and kept until the process
 * ends. A values file at least as new as the script is parsed as it stands; otherwise the script
 * runs first. A failed run is remembered as an empty map, so later calls do not try again.
 */
#include "support/least_squares_reference.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "support/subprocess.hpp"

namespace kvtest {

namespace {

namespace fs = std::filesystem;

const fs::path kScript = fs::path(KV_SOURCE_DIR) / "tests/minimiser/least_squares_reference.py";
const fs::path kValues = fs::path(KV_BINARY_DIR) / "test-data/least_squares_reference.txt";

bool up_to_date() {
  std::error_code ec;
  const auto made = fs::last_write_time(kValues, ec);
  // Equal times count as current. Only a missing values file is caught through ec; the script's
  // time comes from the overload that throws.
  return !ec && made >= fs::last_write_time(kScript);
}

// Runs the script into a file of this process beside the kept one and
// renames it over that: test programs running at once never read a file
// half-written.
bool write_values() {
  fs::create_directories(kValues.parent_path());
  // Being in the same folder keeps the rename within one file system, where it replaces the old
  // file in one step.
  const fs::path mine = kValues.string() + "." + std::to_string(::getpid());
  TempDir work;
  const ChildResult r = run_program({"/usr/bin/python3", kScript.string(), mine.string()}, work.path());
  if (r.status != 0) {
    ADD_FAILURE() << kScript << " failed (it needs python3-numpy and python3-scipy): " << r.err;
    std::error_code ec;
    fs::remove(mine, ec);
    return false;
  }
  fs::rename(mine, kValues);
  return true;
}

std::map<std::string, std::vector<double>> read_values() {
  std::map<std::string, std::vector<double>> all;
  std::ifstream in(kValues);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream s(line);
    std::string name;
    size_t n = 0;
    s >> name >> n;
    std::vector<double>& values = all[name];
    values.resize(n);
    // The count sizes the vector first: "a 2 1.5 3" gives all["a"] = {1.5, 3}.
    for (double& x : values) s >> x;
  }
  return all;
}

}  // namespace

const std::map<std::string, std::vector<double>>& least_squares_reference() {
  static const std::map<std::string, std::vector<double>> values = [] {
    if (!up_to_date() && !write_values()) return std::map<std::string, std::vector<double>>();
    return read_values();
  }();
  return values;
}

}  // namespace kvtest
