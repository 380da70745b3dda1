#include "dnatemplate/databasedna.hpp"

#include "runtime/files.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"

namespace databasedna {

void writednadb(const std::string& path) {
  std::string text;
  for (std::string_view line : template_lines()) {
    text += line;
    text += '\n';
  }
  kit::rewrite_file(path, text, [&path](const kit::WriteFailure&) {
    const std::string name = path.size() < kit::kFileNameLen ? kit::fixed(path, kit::kFileNameLen) : path;
    kit::say("*** ERROR: File, ", name, ", with problems to be read.");
  });
}

void printdnadb_0() { writednadb("dna_db_0.pdb"); }

}  // namespace databasedna
