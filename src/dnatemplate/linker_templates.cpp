#include "dnatemplate/linker_templates.hpp"

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <utility>
#include <string_view>
#include <system_error>
#include <vector>

#include "cage/moves.hpp"
#include "cage/pdb_files.hpp"
#include "cage/residue_geometry.hpp"
#include "cage/residue_model.hpp"
#include "dnatemplate/backbone_link.hpp"
#include "dnatemplate/databasedna.hpp"
#include "geometry/angles.hpp"
#include "geometry/frames.hpp"
#include "geometry/rotations.hpp"
#include "geometry/vec3d.hpp"
#include "geometry/vector.hpp"
#include "runtime/files.hpp"
#include "runtime/read.hpp"

namespace databasedna {

namespace {

namespace fs = std::filesystem;
using math::Vec3d;
using polyhedra::tatom;
using polyhedra::tlistresatom;

// Strand-A residues of the template model: the first nucleotide of each block.
constexpr std::array<int32_t, 4> kNucleotideResidues{1, 11, 21, 31};  // DA, DT, DC, DG
constexpr int32_t kTBlockFirst = 11;                                  // template residues 11..20

double round3(double v) {
  const double r = std::round(v * 1000.0) / 1000.0;
  return r == 0.0 ? 0.0 : r;  // never "-0.000"
}

// Moves a residue so that its P atom is at the origin and turns it about the
// origin, by the smallest turn, so that P->O3' points along +z, then by `spin`
// (radians) about +z; coordinates rounded to three decimals.
void pose_on_z(tatom& head, int32_t n_atoms, double spin) {
  std::array<float, 3> p{}, o3{};
  polyhedra::getposatoms(head, n_atoms, 3, " P  ", p);
  polyhedra::getposatoms(head, n_atoms, 3, " O3'", o3);
  const Vec3d origin = math::widen(p);
  const Vec3d u = math::unit(math::sub(math::widen(o3), origin));
  // The smallest turn is about u x z, by the angle whose cosine is u . z and
  // whose sine is |u x z|; none when u lies along z.
  const Vec3d across = math::cross(u, {0.0, 0.0, 1.0});
  const double s = math::norm(across), c = u[2];
  const Vec3d axis = math::unit(across);
  const double cs = std::cos(spin), ss = std::sin(spin);
  int32_t i = 0;
  for (tatom* a = head.next; a != nullptr && i < n_atoms; a = a->next, ++i) {
    const Vec3d v = math::sub(math::widen(a->position), origin);
    const Vec3d w = math::turn_about_z(s > 0.0 ? math::rodrigues_turn(v, axis, c, s) : v, cs, ss);
    for (size_t d = 0; d < 3; ++d) a->position[d] = static_cast<float>(round3(w[d]));
  }
}

// The four nucleotides of the template (A, T, C, G) as residues 1 to 4 of
// `poses`, each posed on z with `spin` degrees about +z.
void pose_nucleotides(const tlistresatom& templ, int32_t spin, tlistresatom& poses) {
  for (int32_t k = 1; k <= 4; ++k) {
    polyhedra::copy1res(templ, kNucleotideResidues[static_cast<size_t>(k - 1)], 'A', poses, k, 'A',
                        {0.0f, 0.0f, 0.0f, 0.0f});
    pose_on_z(poses.res_aid(k), poses.n_atoms_in_ares(k), math::radians(spin));
  }
}

// ---- The junctions of a kind-1 linker ----------------------------------------
//
// The kind-1 linker builder lays nucleotide after nucleotide from these
// poses, each junction as backbone_link.hpp describes it (both cones at
// azimuth 0 of the axis frame), and then moves the whole chain so that the
// new P is at the origin with its P->O3' on +z. The torsion closure that
// follows turns only about O3'-P bonds, which leaves every angle at a
// junction as laid. The spin of the poses about +z is the one free choice
// that decides where the incoming O3' lands on the next phosphate; it is
// chosen here so that O3' takes the free tetrahedral site of that phosphate.

using Vec3 = std::array<float, 3>;

// The letters of the probe chain: every ordered pair of A, C, G and T once.
constexpr std::string_view kProbeLetters = "AACAGATCCGCTGGTTA";

// Chord directions of the probe chains: the 26 neighbours of a cube cell
// (axes, face and body diagonals) and two oblique ones.
std::vector<Vec3> probe_directions() {
  std::vector<Vec3> d;
  for (int x = -1; x <= 1; ++x)
    for (int y = -1; y <= 1; ++y)
      for (int z = -1; z <= 1; ++z)
        if (x != 0 || y != 0 || z != 0) d.push_back({float(x), float(y), float(z)});
  d.push_back({0.3f, -0.7f, 0.9f});
  d.push_back({-2.0f, 1.0f, 0.25f});
  return d;
}

// The point at `distance` from `base` on the cone of half-angle `cone` about
// from->to, at azimuth 0 of the axis frame of from->to.
Vec3 cone_point(const Vec3& from, const Vec3& to, float cone, float distance, const Vec3& base) {
  Vec3 v{0.0f, 0.0f, distance};
  class_geometrictransf::rotaround1cartaxis_r4(v, cone, 'y');
  Vec3 a{};
  class_geometrictransf::calculeanglerot2z_r4(math::calculeversor_r4(from, to), a);
  class_geometrictransf::rot2zscaletrans_r4(v, {-a[0], -a[1], -a[2]});
  return {base[0] + v[0], base[1] + v[1], base[2] + v[2]};
}

// Lays the probe letters from `poses` (residues 1 to 4: A, T, C, G) into
// `chain` as the kind-1 builder does for a chord along `direction`.
void lay_chain(const tlistresatom& poses, const Vec3& direction, tlistresatom& chain) {
  const float to_p = math::degree2radr4(kConeAtO3R4);
  const float to_o5 = math::degree2radr4(kConeAtPR4);
  const float turn = math::degree2radr4(kTurnAboutO5R4);
  const auto at = [&](int32_t r, std::string_view name) {
    return polyhedra::requireposatom(chain, r, name, "linker templates");
  };
  const int32_t n = static_cast<int32_t>(kProbeLetters.size());
  Vec3 p1{0.0f, 0.0f, 0.0f};
  Vec3 p2 = direction;
  for (int32_t k = 1; k <= n; ++k) {
    if (k > 1) {
      p1 = at(k - 1, " C3'");
      p2 = at(k - 1, " O3'");
    }
    const Vec3 c1 = cone_point(p1, p2, to_p, kBondO3PR4, p2);
    polyhedra::copy1res(poses, nucleotide_residue(kProbeLetters[static_cast<size_t>(k - 1)]), 'A', chain, k, 'A',
                        {0.0f, 0.0f, 0.0f, 0.0f});
    polyhedra::translatemodelres(chain, c1, k, k);
    const Vec3 o3 = k == 1 ? p2 : at(k - 1, " O3'");
    const Vec3 p = at(k, " P  ");
    const Vec3 c2 = cone_point(o3, p, to_o5, kBondO3PR4, p);
    polyhedra::allign2atomsres2axis(chain, k, " P  ", k, " O5'", {c2[0] - p[0], c2[1] - p[1], c2[2] - p[2]});
    Vec3 axis{};
    polyhedra::calculeversoratomsresa(axis, chain, k, " P  ", k, " O5'");
    polyhedra::rotresaroundaxis(chain.res_aid(k), chain.n_atoms_in_ares(k), axis, turn, c1);
    polyhedra::translatemodelres2position(chain, k, " P  ", 1, k, {0.0f, 0.0f, 0.0f});
    Vec3 along{};
    polyhedra::calculeversoratomsresa(along, chain, k, " P  ", k, " O3'");
    polyhedra::allignres2axis(chain, 1, k, along, {0.0f, 0.0f, 1.0f});
  }
}

// The bond angle a-b-c and the torsion a-b-c-d of atoms, in degrees.
double degrees_at(const Vec3& a, const Vec3& b, const Vec3& c) {
  return math::degrees(math::bond_angle(math::widen(a), math::widen(b), math::widen(c)));
}
double torsion(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  return math::degrees(math::torsion(math::widen(a), math::widen(b), math::widen(c), math::widen(d)));
}

// Whether every junction of `chain` puts the incoming O3' in the free
// tetrahedral site of the phosphate it joins: O3'-P-OP1 and O3'-P-OP2 of
// 100 to 115 deg, O3' at least 2.35 A from OP1 and OP2, and the backbone
// torsions alpha (O3'-P-O5'-C5') of -80 to -30 deg and epsilon
// (C4'-C3'-O3'-P) of -200 to -150 deg, as in B-DNA.
bool junctions_sound(const tlistresatom& chain) {
  const auto at = [&](int32_t r, std::string_view name) {
    return polyhedra::requireposatom(chain, r, name, "linker templates");
  };
  for (int32_t k = 2; k <= chain.n_ares; ++k) {
    const Vec3 o3 = at(k - 1, " O3'"), p = at(k, " P  ");
    for (std::string_view op : {" OP1", " OP2"}) {
      const Vec3 o = at(k, op);
      const double angle = degrees_at(o3, p, o);
      if (angle < 100.0 || angle > 115.0 || math::calculedistance3dr4(o3, o) < 2.35f) return false;
    }
    const double alpha = torsion(o3, p, at(k, " O5'"), at(k, " C5'"));
    double epsilon = torsion(at(k - 1, " C4'"), at(k - 1, " C3'"), o3, p);
    if (epsilon > 0.0) epsilon -= 360.0;
    if (alpha < -80.0 || alpha > -30.0 || epsilon < -200.0 || epsilon > -150.0) return false;
  }
  return true;
}

// The spin about +z, in whole degrees, at the middle of the widest run of
// spins whose probe chains have sound junctions along every probe direction;
// -1 when no spin has.
int32_t junction_spin(const tlistresatom& templ) {
  const std::vector<Vec3> directions = probe_directions();
  std::array<bool, 360> sound{};
  tlistresatom poses, chain;
  polyhedra::initlistresatom(poses, 4);
  polyhedra::initlistresatom(chain, static_cast<int32_t>(kProbeLetters.size()));
  for (int32_t spin = 0; spin < 360; ++spin) {
    pose_nucleotides(templ, spin, poses);
    bool ok = true;
    for (size_t d = 0; ok && d < directions.size(); ++d) {
      lay_chain(poses, directions[d], chain);
      ok = junctions_sound(chain);
    }
    sound[static_cast<size_t>(spin)] = ok;
  }
  polyhedra::destroylistresatom(chain);
  polyhedra::destroylistresatom(poses);
  // Widest run on the circle of spins.
  int32_t best_start = -1, best_length = 0;
  for (int32_t start = 0; start < 360; ++start) {
    if (!sound[static_cast<size_t>(start)] || sound[static_cast<size_t>((start + 359) % 360)]) continue;
    int32_t length = 0;
    while (length < 360 && sound[static_cast<size_t>((start + length) % 360)]) ++length;
    if (length > best_length) {
      best_start = start;
      best_length = length;
    }
  }
  if (best_length == 0 && sound[0]) return 0;  // every spin is sound
  if (best_length == 0) return -1;
  return (best_start + (best_length - 1) / 2) % 360;
}

// A strand-A residue's frame: origin at its P, first axis along P->O3',
// second toward C1', third square to both.
struct Frame {
  Vec3d origin, e1, e2, e3;
};

Frame residue_frame(const tlistresatom& m, int32_t res) {
  constexpr std::string_view who = "linker templates";
  const Vec3d p = math::widen(polyhedra::requireposatom(m, res, " P  ", who));
  const Vec3d o3 = math::widen(polyhedra::requireposatom(m, res, " O3'", who));
  const Vec3d to_c1 = math::sub(math::widen(polyhedra::requireposatom(m, res, " C1'", who)), p);
  const Vec3d e1 = math::unit(math::sub(o3, p));
  const Vec3d e2 = math::unit(math::sub(to_c1, math::scale(e1, math::dot(e1, to_c1))));
  return {p, e1, e2, math::cross(e1, e2)};
}

// The rigid move that lays strand-A residue a of the template onto residue b
// of the same letter, frame onto frame. Within a block the residues are one
// helical screw apart, so the move from a residue to the next is one step of
// the helix.
math::Rigid move_onto(const tlistresatom& m, int32_t a, int32_t b) {
  const Frame fa = residue_frame(m, a), fb = residue_frame(m, b);
  math::Rigid turn;
  for (size_t i = 0; i < 3; ++i)
    for (size_t j = 0; j < 3; ++j)
      turn.r[3 * i + j] = fb.e1[i] * fa.e1[j] + fb.e2[i] * fa.e2[j] + fb.e3[i] * fa.e3[j];
  // x -> r (x - a's P) + b's P.
  math::Rigid move = turn;
  move.t = math::sub(fb.origin, turn(fa.origin));
  return move;
}

bool write_file(tlistresatom& model, const std::string& path) {
  polyhedra::printpdbatom(model, path, nullptr, std::nullopt, std::nullopt, std::nullopt, std::nullopt, false);
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

// The longest linker the tool writes, in residues: 999 residues rise about
// 3380 A along the helix axis, well inside the coordinates of a PDB file.
constexpr int32_t kLongestLinker = 999;

constexpr const char* kNucleotideFile = "DNA_SS_DB_Z.pdb";
constexpr const char* kLinkerFile = "linker_input.pdb";

// Why the tool leaves `target` as it is and writes neither template: a file
// there that differs from `text`, or something there that is no regular
// file it can read (a directory, a pipe), which it never opens or replaces.
// "" when nothing is there or the file holds `text`.
std::string keptfilefault(const std::string& target, const std::string& text) {
  const std::string left = "; it is left as it is (move it away to write a new one)";
  if (const std::optional<std::string> old = kit::read_whole(target))
    return *old == text ? "" : target + " differs from the template this would write" + left;
  std::error_code ec;
  if (!fs::exists(target, ec)) return "";
  return target + " " + kit::system_reason(kit::read_status(target)) + left;
}

std::string toolusage() {
  return "usage: make_linker_templates [--linker-length N] [DIRECTORY]\n"
         "Writes the two linker templates of the atomistic cage, DNA_SS_DB_Z.pdb and\n"
         "linker_input.pdb, into DIRECTORY (default: the current directory).\n"
         "  --linker-length N  residues of the linker, 1 to " +
         std::to_string(kLongestLinker) + " (default " + std::to_string(kDefaultLinkerLength) +
         "); N must equal\n"
         "                     the run's \"len_linkers:\"\n"
         "  -h, --help         this text\n";
}

}  // namespace

std::string make_linker_templates(const std::string& directory, int32_t linker_length) {
  tlistresatom templ;
  readdnadb(templ);
  const std::array<float, 4> no_shift{0.0f, 0.0f, 0.0f, 0.0f};

  // The four nucleotides; the copy puts each chain back in file order.
  const int32_t spin = junction_spin(templ);
  if (spin < 0) return "no spin of the nucleotides gives sound linker junctions";
  tlistresatom nucleotides;
  polyhedra::initlistresatom(nucleotides, 4);
  pose_nucleotides(templ, spin, nucleotides);

  // The linker: strand A of the T block, continued one helical turn further
  // every ten residues.
  const math::Rigid nine_steps = move_onto(templ, kTBlockFirst, kTBlockFirst + 9);
  const math::Rigid one_step = move_onto(templ, kTBlockFirst + 8, kTBlockFirst + 9);
  tlistresatom linker;
  polyhedra::initlistresatom(linker, linker_length);
  for (int32_t k = 1; k <= linker_length; ++k) {
    polyhedra::copy1res(templ, kTBlockFirst + (k - 1) % 10, 'A', linker, k, 'A', no_shift);
    if (k <= 10) continue;
    tatom& head = linker.res_aid(k);
    const int32_t n_atoms = linker.n_atoms_in_ares(k);
    std::vector<Vec3d> x;
    int32_t i = 0;
    for (tatom* a = head.next; a != nullptr && i < n_atoms; a = a->next, ++i) x.push_back(math::widen(a->position));
    for (int32_t turn = 1; turn <= (k - 1) / 10; ++turn)
      for (Vec3d& v : x) v = one_step(nine_steps(v));
    i = 0;
    for (tatom* a = head.next; a != nullptr && i < n_atoms; a = a->next, ++i) {
      const auto& v = x[static_cast<size_t>(i)];
      for (size_t d = 0; d < 3; ++d) a->position[d] = static_cast<float>(round3(v[d]));
    }
  }

  // Both files are made aside first: a file of that name in the directory
  // that differs from its template (one the user edited, or made for another
  // linker length) stops the tool before either is written.
  kit::ScratchDirectory scratch("linkertemplates");
  const std::array<std::pair<const char*, tlistresatom*>, 2> files{{{kNucleotideFile, &nucleotides},
                                                                     {kLinkerFile, &linker}}};
  std::array<std::string, 2> texts;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string made = scratch.file(files[i].first);
    if (!write_file(*files[i].second, made)) return std::string("cannot write ") + files[i].first;
    texts[i] = kit::read_whole(made).value_or("");
  }
  for (size_t i = 0; i < files.size(); ++i)
    if (std::string fault = keptfilefault(directory + "/" + files[i].first, texts[i]); !fault.empty()) return fault;
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string target = directory + "/" + files[i].first;
    // An identical file is left alone.
    if (kit::read_whole(target) != texts[i]) kit::rewrite_file(target, texts[i]);
  }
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
    if (a == "--help" || a == "-h") {
      std::cout << toolusage();
      return 0;
    }
    if (a == "--linker-length") {
      if (i + 1 >= args.size()) return fail("--linker-length needs a number of residues");
      const std::string& v = args[++i];
      int32_t n = 0;
      if (!kit::parse_i4(v, n) || n < 1 || n > kLongestLinker)
        return fail("the linker length must be an integer from 1 to " + std::to_string(kLongestLinker) + ", not '" +
                    v + "'");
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
