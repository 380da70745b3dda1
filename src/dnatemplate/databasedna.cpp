#include "dnatemplate/databasedna.hpp"

#include "cage/pdb_files.hpp"
#include "runtime/files.hpp"

namespace databasedna {

void writednadb(const std::string& path) {
  std::string text;
  for (std::string_view line : template_lines()) {
    text += line;
    text += '\n';
  }
  kit::rewrite_file(path, text);
}

void printdnadb_0() { writednadb(std::string(kTemplateFile)); }

void readdnadb(polyhedra::tlistresatom& model) {
  // No user made this file: a message about it says whose it is.
  constexpr std::string_view kWhat = "the run's own copy of the built-in DNA template";
  const kit::ScratchDirectory scratch("dnatemplate", kTemplateFile, kWhat);
  const std::string file = scratch.file(kTemplateFile);
  writednadb(file);
  polyhedra::readpdbatom(model, file, 10);
}

}  // namespace databasedna
