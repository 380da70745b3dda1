#pragma once
// Small helpers of the driver tests: a working directory of its own for a
// test, configuration fixtures and joined expected output.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/readinfileparametersatom.hpp"
#include "driver/tmodelsimu.hpp"
#include "support/subprocess.hpp"

namespace drvtest {

using kvtest::InDir;

// Lines joined with a line end after each.
using kvtest::join_lines;
inline std::string join(const std::vector<std::string>& lines) { return join_lines(lines); }

// A complete "Geometries:" section (header and five key lines) of shape 4.
inline std::string geometries() {
  return "Geometries:\nnumber: 4\nelec_dens: 1.0\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 60.0\n";
}

// The run record that "configure.dat" holding `text` gives, read in a
// working directory of its own.
inline std::unique_ptr<cinterface::tmodelsimu> readall(const std::string& text) {
  InDir d;
  d.configure(text);
  auto shelf = std::make_unique<cinterface::tmodelsimu>();
  cinterface::readinfileparametersatom(*shelf);
  return shelf;
}

// The general keys of "configure.dat" holding `text` read in a child
// process (the first reader, which also judges every line): how the run
// ends.
inline kvtest::ChildResult generalrun(const std::string& text) {
  InDir d;
  d.configure(text);
  return kvtest::run_child([] {
    auto shelf = std::make_unique<cinterface::tmodelsimu>();
    cinterface::readgeneralkeys(*shelf);
  });
}

// The whole of "configure.dat" holding `text` read in a child process.
inline kvtest::ChildResult readrun(const std::string& text) {
  InDir d;
  d.configure(text);
  return kvtest::run_child([] {
    auto shelf = std::make_unique<cinterface::tmodelsimu>();
    cinterface::readinfileparametersatom(*shelf);
  });
}

inline const std::string R70 = kvtest::rule70();
inline const std::string kBlankLine = " ";
inline const std::string kBadVariableStop =
    "STOP -------------- ERROR: bad variable definition. ---------------------\n";

// "configure.dat line 5: ", the lead of a stop that line `number` (from 1)
// of configure.dat causes.
inline std::string lineat(int number) { return "configure.dat line " + std::to_string(number) + ": "; }

// The standard output of a code-4 stop of the driver reporter naming `name`.
inline std::string stopframe(const std::string& name) {
  return join({R70, " ", " ******* ERROR: variable definition. *** Name: " + name, " "});
}

// The sentence a stop in `file`, read as Windows-1252 since its line `line`
// holds `byte` (as a message shows it, "\xE9"), ends with.
inline std::string windows1252note(const std::string& file, int line, const std::string& byte) {
  return "; " + file + " is read as Windows-1252 throughout, since its line " + std::to_string(line) + " holds " +
         byte + ", which no UTF-8 text holds";
}

// `text` with its first `from` replaced by `to` (the fixture must hold it).
inline std::string replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

}  // namespace drvtest
