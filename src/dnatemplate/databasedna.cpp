#include "dnatemplate/databasedna.hpp"

#include <filesystem>
#include <fstream>
#include <system_error>

#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "runtime/text.hpp"

namespace databasedna {

bool writednadb(const std::string& path) {
  std::error_code ec;
  std::ofstream out;
  if (!std::filesystem::is_directory(path, ec)) out.open(path, std::ios::out | std::ios::trunc | std::ios::binary);
  if (!out.is_open()) {
    const std::string name = path.size() < kit::kFileNameLen ? kit::fixed(path, kit::kFileNameLen) : path;
    kit::say("*** ERROR: File, ", name, ", with problems to be read.");
    return false;
  }
  for (std::string_view line : template_lines()) out << line << '\n';
  out.close();
  if (out.fail()) kit::fail_line("printdnadb_0: writing " + path + " failed", kit::kExitStop);
  return true;
}

bool printdnadb_0() { return writednadb("dna_db_0.pdb"); }

}  // namespace databasedna
