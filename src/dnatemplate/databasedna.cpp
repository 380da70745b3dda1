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
  const kit::ScratchDirectory scratch("dnatemplate", kTemplateFile);
  const std::string file = scratch.file(kTemplateFile);
  writednadb(file);
  polyhedra::readpdbatom(model, file, 10);
}

}  // namespace databasedna
