// Edits of PDB text for the tests of the readers that must refuse them.
#pragma once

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

}  // namespace kvtest
