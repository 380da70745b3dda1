#include "dnatemplate/linker_templates.hpp"

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

#include "cage/pdb_files.hpp"
#include "cage/residue_model.hpp"
#include "dnatemplate/databasedna.hpp"
#include "runtime/read.hpp"

namespace databasedna {

namespace {

namespace fs = std::filesystem;
using polyhedra::tatom;
using polyhedra::tlistresatom;

// Strand-A residues of the template model: the first nucleotide of each block.
constexpr std::array<int32_t, 4> kNucleotideResidues{1, 11, 21, 31};  // DA, DT, DC, DG
constexpr int32_t kTBlockFirst = 11;                                  // template residues 11..20
constexpr float kTurnRise = 33.8f;                                    // ten base pairs of 3.38

// The template read back as a residue model, through a temporary directory
// that is removed again.
std::string read_template(tlistresatom& model) {
  std::error_code ec;
  std::string tmpl = (fs::temp_directory_path(ec) / "dnatemplateXXXXXX").string();
  if (ec || ::mkdtemp(tmpl.data()) == nullptr) return "cannot make a temporary directory";
  const std::string file = tmpl + "/dna_db_0.pdb";
  const bool written = writednadb(file);
  if (written) polyhedra::readpdbatom(model, file, 10);
  fs::remove_all(tmpl, ec);
  return written ? "" : "cannot write the built-in template";
}

double round3(double v) {
  const double r = std::round(v * 1000.0) / 1000.0;
  return r == 0.0 ? 0.0 : r;  // never "-0.000"
}

// Moves a residue so that its P atom is at the origin and turns it about the
// origin, by the smallest turn, so that P->O3' points along +z; coordinates
// rounded to three decimals.
void pose_on_z(tatom& head, int32_t n_atoms) {
  std::array<float, 3> p{}, o3{};
  polyhedra::getposatoms(head, n_atoms, 3, " P  ", p);
  polyhedra::getposatoms(head, n_atoms, 3, " O3'", o3);
  double u[3] = {double(o3[0]) - p[0], double(o3[1]) - p[1], double(o3[2]) - p[2]};
  const double len = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (double& c : u) c /= len;
  // Axis k = u x z (normalised), angle t with cos t = u.z.
  double k[3] = {u[1], -u[0], 0.0};
  const double s = std::sqrt(k[0] * k[0] + k[1] * k[1]);
  const double c = u[2];
  if (s > 0.0) {
    k[0] /= s;
    k[1] /= s;
  }
  int32_t i = 0;
  for (tatom* a = head.next; a != nullptr && i < n_atoms; a = a->next, ++i) {
    const double v[3] = {double(a->position[0]) - p[0], double(a->position[1]) - p[1],
                         double(a->position[2]) - p[2]};
    double w[3] = {v[0], v[1], v[2]};
    if (s > 0.0) {
      // Rodrigues: v cos t + (k x v) sin t + k (k.v)(1 - cos t)
      const double kxv[3] = {k[1] * v[2] - k[2] * v[1], k[2] * v[0] - k[0] * v[2], k[0] * v[1] - k[1] * v[0]};
      const double kv = k[0] * v[0] + k[1] * v[1] + k[2] * v[2];
      for (int d = 0; d < 3; ++d) w[d] = v[d] * c + kxv[d] * s + k[d] * kv * (1.0 - c);
    }
    for (int d = 0; d < 3; ++d) a->position[static_cast<size_t>(d)] = static_cast<float>(round3(w[d]));
  }
}

bool write_file(tlistresatom& model, const std::string& path) {
  polyhedra::printpdbatom(model, path, nullptr, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

}  // namespace

std::string make_linker_templates(const std::string& directory, int32_t linker_length) {
  tlistresatom templ;
  if (std::string problem = read_template(templ); !problem.empty()) return problem;
  const std::array<float, 4> no_shift{0.0f, 0.0f, 0.0f, 0.0f};

  // The four nucleotides; the copy puts each chain back in file order.
  tlistresatom nucleotides;
  polyhedra::initlistresatom(nucleotides, 4);
  for (int32_t k = 1; k <= 4; ++k) {
    polyhedra::copy1res(templ, kNucleotideResidues[static_cast<size_t>(k - 1)], 'A', nucleotides, k, 'A', no_shift);
    pose_on_z(nucleotides.res_aid(k), nucleotides.n_atoms_in_ares(k));
  }

  // The linker: strand A of the T block, one helical turn higher every ten.
  tlistresatom linker;
  polyhedra::initlistresatom(linker, linker_length);
  for (int32_t k = 1; k <= linker_length; ++k) {
    const float lift = static_cast<float>((k - 1) / 10) * kTurnRise;
    polyhedra::copy1res(templ, kTBlockFirst + (k - 1) % 10, 'A', linker, k, 'A', {0.0f, 0.0f, 0.0f, lift});
  }

  if (!write_file(nucleotides, directory + "/DNA_SS_DB_Z.pdb")) return "cannot write DNA_SS_DB_Z.pdb";
  if (!write_file(linker, directory + "/linker_input.pdb")) return "cannot write linker_input.pdb";
  return "";
}

int make_linker_templates_main(const std::vector<std::string>& args) {
  int32_t length = kDefaultLinkerLength;
  std::vector<std::string> directories;
  auto fail = [](const std::string& why) {
    std::cerr << "make_linker_templates: " << why << '\n';
    return 1;
  };
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--linker-length") {
      if (i + 1 >= args.size()) return fail("--linker-length needs a number of residues");
      const std::string& v = args[++i];
      int32_t n = 0;
      if (!kit::parse_i4(v, n) || n < 1 || n > 999)
        return fail("the linker length must be an integer from 1 to 999, not '" + v + "'");
      length = n;
    } else if (!a.empty() && a[0] == '-') {
      return fail("unknown option '" + a + "'");
    } else if (!directories.empty()) {
      return fail("more than one directory given: '" + a + "'");
    } else {
      directories.push_back(a);
    }
  }
  const std::string directory = directories.empty() ? std::string(".") : directories.front();
  std::error_code ec;
  if (!fs::is_directory(directory, ec)) return fail("no such directory '" + directory + "'");
  if (std::string problem = make_linker_templates(directory, length); !problem.empty()) return fail(problem);
  return 0;
}

}  // namespace databasedna
