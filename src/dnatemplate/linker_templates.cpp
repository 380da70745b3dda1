#include "dnatemplate/linker_templates.hpp"

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <numbers>
#include <string_view>
#include <system_error>
#include <vector>

#include "cage/moves.hpp"
#include "cage/pdb_files.hpp"
#include "cage/residue_geometry.hpp"
#include "cage/residue_model.hpp"
#include "dnatemplate/databasedna.hpp"
#include "geometry/angles.hpp"
#include "geometry/frames.hpp"
#include "geometry/rotations.hpp"
#include "geometry/vector.hpp"
#include "runtime/read.hpp"

namespace databasedna {

namespace {

namespace fs = std::filesystem;
using polyhedra::tatom;
using polyhedra::tlistresatom;

// Strand-A residues of the template model: the first nucleotide of each block.
constexpr std::array<int32_t, 4> kNucleotideResidues{1, 11, 21, 31};  // DA, DT, DC, DG
constexpr int32_t kTBlockFirst = 11;                                  // template residues 11..20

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
// origin, by the smallest turn, so that P->O3' points along +z, then by `spin`
// (radians) about +z; coordinates rounded to three decimals.
void pose_on_z(tatom& head, int32_t n_atoms, double spin) {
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
  const double cs = std::cos(spin), ss = std::sin(spin);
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
    const double x = w[0] * cs - w[1] * ss;
    const double y = w[0] * ss + w[1] * cs;
    a->position = {static_cast<float>(round3(x)), static_cast<float>(round3(y)), static_cast<float>(round3(w[2]))};
  }
}

// The four nucleotides of the template (A, T, C, G) as residues 1 to 4 of
// `poses`, each posed on z with `spin` degrees about +z.
void pose_nucleotides(const tlistresatom& templ, int32_t spin, tlistresatom& poses) {
  for (int32_t k = 1; k <= 4; ++k) {
    polyhedra::copy1res(templ, kNucleotideResidues[static_cast<size_t>(k - 1)], 'A', poses, k, 'A',
                        {0.0f, 0.0f, 0.0f, 0.0f});
    pose_on_z(poses.res_aid(k), poses.n_atoms_in_ares(k), spin * std::numbers::pi / 180.0);
  }
}

// ---- The junctions of a kind-1 linker ----------------------------------------
//
// The kind-1 linker builder lays nucleotide after nucleotide from these
// poses: the next P on the cone of 180 - 60.746 deg about the previous
// C3'->O3' at 1.611 A, the next O5' on the cone of 180 - 74.32 deg about that
// O3'->P (both cones at azimuth 0 of the axis frame), the nucleotide turned by
// 102.643 deg about its P->O5', and then the whole chain moved so that the
// new P is at the origin with its P->O3' on +z. The torsion closure that
// follows turns only about O3'-P bonds, which leaves every angle at a
// junction as laid. The spin of the poses about +z is the one free choice
// that decides where the incoming O3' lands on the next phosphate; it is
// chosen here so that O3' takes the free tetrahedral site of that phosphate.

using Vec3 = std::array<float, 3>;

constexpr float kLinkBond = 1.611f;
constexpr float kConeAtO3 = 60.746002f;  // degrees
constexpr float kConeAtP = -74.32f;      // degrees
constexpr float kTurnAboutO5 = 102.64307f;  // degrees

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

int32_t letter_residue(char c) {
  switch (c) {
    case 'A': return 1;
    case 'T': return 2;
    case 'C': return 3;
    default: return 4;  // G
  }
}

// Lays the probe letters from `poses` (residues 1 to 4: A, T, C, G) into
// `chain` as the kind-1 builder does for a chord along `direction`.
void lay_chain(const tlistresatom& poses, const Vec3& direction, tlistresatom& chain) {
  const float to_p = math::degree2radr4(kConeAtO3);
  const float to_o5 = math::degree2radr4(kConeAtP);
  const float turn = math::degree2radr4(kTurnAboutO5);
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
    const Vec3 c1 = cone_point(p1, p2, to_p, kLinkBond, p2);
    polyhedra::copy1res(poses, letter_residue(kProbeLetters[static_cast<size_t>(k - 1)]), 'A', chain, k, 'A',
                        {0.0f, 0.0f, 0.0f, 0.0f});
    polyhedra::translatemodelres(chain, c1, k, k);
    const Vec3 o3 = k == 1 ? p2 : at(k - 1, " O3'");
    const Vec3 p = at(k, " P  ");
    const Vec3 c2 = cone_point(o3, p, to_o5, kLinkBond, p);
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

double degrees(double radians) { return radians * 180.0 / std::numbers::pi; }

// Signed torsion a-b-c-d in degrees, (-180, 180].
double torsion(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
  double b0[3], b1[3], b2[3];
  for (int i = 0; i < 3; ++i) {
    b0[i] = double(a[i]) - b[i];
    b1[i] = double(c[i]) - b[i];
    b2[i] = double(d[i]) - c[i];
  }
  const double n = std::sqrt(b1[0] * b1[0] + b1[1] * b1[1] + b1[2] * b1[2]);
  for (double& x : b1) x /= n;
  const double d0 = b0[0] * b1[0] + b0[1] * b1[1] + b0[2] * b1[2];
  const double d2 = b2[0] * b1[0] + b2[1] * b1[1] + b2[2] * b1[2];
  double v[3], w[3];
  for (int i = 0; i < 3; ++i) {
    v[i] = b0[i] - d0 * b1[i];
    w[i] = b2[i] - d2 * b1[i];
  }
  const double m[3] = {b1[1] * v[2] - b1[2] * v[1], b1[2] * v[0] - b1[0] * v[2], b1[0] * v[1] - b1[1] * v[0]};
  return degrees(std::atan2(m[0] * w[0] + m[1] * w[1] + m[2] * w[2], v[0] * w[0] + v[1] * w[1] + v[2] * w[2]));
}

double degrees_at(const Vec3& a, const Vec3& b, const Vec3& c) {
  double uu = 0.0, vv = 0.0, uv = 0.0;
  for (int i = 0; i < 3; ++i) {
    const double u = double(a[i]) - b[i], v = double(c[i]) - b[i];
    uu += u * u;
    vv += v * v;
    uv += u * v;
  }
  return degrees(std::acos(uv / std::sqrt(uu * vv)));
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

// The rigid move x -> R (x - from) + to that lays one strand-A residue of the
// template onto another of the same letter, from their frames: origin at P,
// first axis along P->O3', second toward C1'. Within a block the residues are
// one helical screw apart, so the move from a residue to the next is one
// step of the helix.
struct RigidMove {
  double r[3][3]{};
  std::array<double, 3> from{}, to{};
  std::array<double, 3> apply(const std::array<double, 3>& x) const {
    const double d[3] = {x[0] - from[0], x[1] - from[1], x[2] - from[2]};
    std::array<double, 3> y{};
    for (int i = 0; i < 3; ++i) y[i] = to[i] + r[i][0] * d[0] + r[i][1] * d[1] + r[i][2] * d[2];
    return y;
  }
};

// Columns: the frame's three unit axes; `origin` its P.
void residue_frame(const tlistresatom& m, int32_t res, double e[3][3], std::array<double, 3>& origin) {
  constexpr std::string_view who = "linker templates";
  const auto p = polyhedra::requireposatom(m, res, " P  ", who);
  const auto o3 = polyhedra::requireposatom(m, res, " O3'", who);
  const auto c1 = polyhedra::requireposatom(m, res, " C1'", who);
  double u[3], v[3];
  for (int i = 0; i < 3; ++i) {
    origin[static_cast<size_t>(i)] = p[static_cast<size_t>(i)];
    u[i] = double(o3[static_cast<size_t>(i)]) - p[static_cast<size_t>(i)];
    v[i] = double(c1[static_cast<size_t>(i)]) - p[static_cast<size_t>(i)];
  }
  const double lu = std::sqrt(u[0] * u[0] + u[1] * u[1] + u[2] * u[2]);
  for (double& c : u) c /= lu;
  const double uv = u[0] * v[0] + u[1] * v[1] + u[2] * v[2];
  for (int i = 0; i < 3; ++i) v[i] -= uv * u[i];
  const double lv = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
  for (double& c : v) c /= lv;
  const double w[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
  for (int i = 0; i < 3; ++i) {
    e[i][0] = u[i];
    e[i][1] = v[i];
    e[i][2] = w[i];
  }
}

RigidMove move_onto(const tlistresatom& m, int32_t a, int32_t b) {
  double ea[3][3], eb[3][3];
  RigidMove move;
  residue_frame(m, a, ea, move.from);
  residue_frame(m, b, eb, move.to);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) move.r[i][j] = eb[i][0] * ea[j][0] + eb[i][1] * ea[j][1] + eb[i][2] * ea[j][2];
  return move;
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
  const int32_t spin = junction_spin(templ);
  if (spin < 0) return "no spin of the nucleotides gives sound linker junctions";
  tlistresatom nucleotides;
  polyhedra::initlistresatom(nucleotides, 4);
  pose_nucleotides(templ, spin, nucleotides);

  // The linker: strand A of the T block, continued one helical turn further
  // every ten residues.
  const RigidMove nine_steps = move_onto(templ, kTBlockFirst, kTBlockFirst + 9);
  const RigidMove one_step = move_onto(templ, kTBlockFirst + 8, kTBlockFirst + 9);
  tlistresatom linker;
  polyhedra::initlistresatom(linker, linker_length);
  for (int32_t k = 1; k <= linker_length; ++k) {
    polyhedra::copy1res(templ, kTBlockFirst + (k - 1) % 10, 'A', linker, k, 'A', no_shift);
    if (k <= 10) continue;
    tatom& head = linker.res_aid(k);
    const int32_t n_atoms = linker.n_atoms_in_ares(k);
    std::vector<std::array<double, 3>> x;
    int32_t i = 0;
    for (tatom* a = head.next; a != nullptr && i < n_atoms; a = a->next, ++i)
      x.push_back({double(a->position[0]), double(a->position[1]), double(a->position[2])});
    for (int32_t turn = 1; turn <= (k - 1) / 10; ++turn)
      for (auto& v : x) v = one_step.apply(nine_steps.apply(v));
    i = 0;
    for (tatom* a = head.next; a != nullptr && i < n_atoms; a = a->next, ++i) {
      const auto& v = x[static_cast<size_t>(i)];
      for (size_t d = 0; d < 3; ++d) a->position[d] = static_cast<float>(round3(v[d]));
    }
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
