// Edits of PDB text for the tests of the readers that must refuse them.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kvtest {

// `record` as a careless editor leaves it: cut after its last non-blank
// character, each run of blanks between its fields one tab.
inline std::string blanks_as_tabs(std::string_view record) {
  const size_t last = record.find_last_not_of(' ');
  std::string tabbed;
  if (last == std::string_view::npos) return tabbed;
  for (const char c : record.substr(0, last + 1)) {
    if (c != ' ')
      tabbed += c;
    else if (tabbed.empty() || tabbed.back() != '\t')
      tabbed += '\t';
  }
  return tabbed;
}

// What a reader's stop says of an ATOM or HETATM record (`name`) cut by its
// first `cut` columns, 1 to 6, its fields shifted with it, after "columns
// 1-6 hold '<what the cut left>', ": the record name without its first
// letters, the name cut off whole (six columns are all of HETATM, and of
// ATOM with its two blanks), or, for ATOM and the blank after it, the
// columns the record lacks with where x, y and z then stand; and the words
// that close every such stop.
inline std::string cutrecordwords(std::string_view name, size_t cut) {
  static const std::array<std::string, 7> atom = {
      "",
      "the record name ATOM without its first letter",
      "the record name ATOM without its first 2 letters",
      "the record name ATOM without its first 3 letters",
      "the record name ATOM cut off whole",
      "an atom record (ATOM or HETATM) without its first 5 columns, its x, y and z in columns 26-49",
      "the record name HETATM cut off whole",
  };
  static const std::array<std::string, 7> hetatm = {
      "",
      "the record name HETATM without its first letter",
      "the record name HETATM without its first 2 letters",
      "the record name HETATM without its first 3 letters",
      "the record name HETATM without its first 4 letters",
      "the record name HETATM without its first 5 letters",
      "the record name HETATM cut off whole",
  };
  return (name == "HETATM" ? hetatm : atom).at(cut) +
         ", and this line would be passed over as a record of no atom; the record name stands from column 1, and "
         "every field of the record in its fixed columns counted from there";
}

// What a reader's stop says, after "columns 1-6 hold '<columns 1-6>', ", of
// a line that holds x, y and z in the columns of an atom record under a
// first word that is the record name `name` (ATOM or HETATM) run into other
// characters, `rest` ("ATOMS": ATOM run into "S").
inline std::string runintorecordwords(std::string_view name, std::string_view rest) {
  const std::string after = name == "ATOM" ? "stands in columns 1-4, the blanks of columns 5-6 after it"
                                           : "stands in columns 1-6, the serial number in columns 7-11 after it";
  return "the record name " + std::string(name) + " run into '" + std::string(rest) +
         "', and this line would be passed over as a record of no atom, though it holds x, y and z in the columns of "
         "one; the record name " + std::string(name) + " " + after;
}

}  // namespace kvtest
