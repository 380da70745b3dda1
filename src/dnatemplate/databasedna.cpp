#include "dnatemplate/databasedna.hpp"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "cage/pdb_files.hpp"
#include "runtime/files.hpp"
#include "runtime/stop.hpp"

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
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::path temporary = fs::temp_directory_path(ec);
  std::string directory = ((ec ? fs::path("/tmp") : temporary) / "dnatemplateXXXXXX").string();
  errno = 0;
  if (::mkdtemp(directory.data()) == nullptr)
    kit::stop_unwritten(directory + "/" + std::string(kTemplateFile), kit::system_reason(errno != 0 ? errno : EIO));
  const std::string file = directory + "/" + std::string(kTemplateFile);
  writednadb(file);
  polyhedra::readpdbatom(model, file, 10);
  fs::remove_all(directory, ec);
}

}  // namespace databasedna
