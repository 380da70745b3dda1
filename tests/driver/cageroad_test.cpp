// The default job end to end: the example cube cage, the tetrahedron with
// generated sequences, the size-scan road, the missing parameter file and the
// road each run mode takes. Expected lines, counts and layouts come from the
// job's description, never from a run's output.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "cage/tpolyhedra.hpp"
#include "cageroad_support.hpp"
#include "support/linker_geometry.hpp"
#include "support/std_regex.hpp"
#include "support/subprocess.hpp"

namespace {

using CageRun = cagetest::Run;
using kvtest::lines_of;

const std::string R38 = " " + std::string(38, '-');
const std::string kStopNormal = "STOP -------------------------------------\n";
const std::string kThreeLineParm = "n_interactions: 50\nfit_restriction: 0.0\nopt_automatic: 1\n";

const CageRun& example() { return cagetest::kept_run("example", cagetest::example_files()); }

// The example with "R_expand: 0" on line 6 ("Geometries:" on line 1), the
// run mode after the section and the example's face-sequence part.
std::string scan_configure() {
  const std::string conf = cagetest::example_files().at("configure.dat");
  return "Geometries:\nnumber: 1\nelec_dens: 1.0\nlen_linkers: 5\nkind_linker_model: 1\nR_expand: 0\n"
         "tip_modelage: 2\n" +
         conf.substr(conf.find("FACES_SEQUENCES:"));
}

size_t count_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
  size_t n = 0;
  for (const auto& l : lines) n += l.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

std::string i3(int k) {
  char b[8];
  std::snprintf(b, sizeof b, "%3d", k);
  return b;
}

// ---- the cage file -----------------------------------------------------------------

struct Atom {
  std::string name, res_name;
  int serial = 0, res = 0;
  double x = 0, y = 0, z = 0;
};

struct Pdb {
  std::vector<Atom> atoms;
  std::map<int, std::vector<size_t>> by_res;  // residue -> atom indexes
  std::vector<std::string> lines;
};

Pdb readpdb(const std::string& text) {
  Pdb p;
  p.lines = lines_of(text);
  for (const auto& l : p.lines) {
    if (l.rfind("ATOM  ", 0) != 0) continue;
    Atom a;
    a.serial = std::stoi(l.substr(6, 5));
    a.name = l.substr(12, 4);
    a.name.erase(0, a.name.find_first_not_of(' '));
    a.name.erase(a.name.find_last_not_of(' ') + 1);
    a.res_name = l.substr(17, 3);
    a.res_name.erase(0, a.res_name.find_first_not_of(' '));
    a.res_name.erase(a.res_name.find_last_not_of(' ') + 1);
    a.res = std::stoi(l.substr(22, 4));
    a.x = std::stod(l.substr(30, 8));
    a.y = std::stod(l.substr(38, 8));
    a.z = std::stod(l.substr(46, 8));
    p.by_res[a.res].push_back(p.atoms.size());
    p.atoms.push_back(a);
  }
  return p;
}

const Atom* find_atom(const Pdb& p, int res, const std::string& name) {
  const auto it = p.by_res.find(res);
  if (it == p.by_res.end()) return nullptr;
  for (size_t i : it->second)
    if (p.atoms[i].name == name) return &p.atoms[i];
  return nullptr;
}

// O3' of residue r to P of residue s; NaN when either is missing.
double bond(const Pdb& p, int r, int s) {
  const Atom* o = find_atom(p, r, "O3'");
  const Atom* ph = find_atom(p, s, "P");
  if (o == nullptr || ph == nullptr) return std::nan("");
  return std::sqrt((o->x - ph->x) * (o->x - ph->x) + (o->y - ph->y) * (o->y - ph->y) +
                   (o->z - ph->z) * (o->z - ph->z));
}

// ---- the face-sequence part ------------------------------------------------------

struct Segment {
  std::string kind;  // "DS" or "SS"
  std::string id;    // edge or linker number
  char side = ' ';   // 'A', 'B' or 'L'
  int a = 0, b = 0;
  std::string letters;  // from the face line, in residue order
};

struct Design {
  std::vector<std::vector<Segment>> faces;  // stencil order
};

Design readdesign(const std::string& configure) {
  Design d;
  std::map<int, std::string> letters;
  const std::regex face_line(R"(face:\s*(\d+): /(.*)/)");
  const std::regex seg(R"((DS|SS)(\d{3})([ABL]):\s*(\d+)-\s*(\d+))");
  std::smatch m;
  for (const auto& l : lines_of(configure)) {
    if (std::regex_match(l, m, face_line)) letters[std::stoi(m[1])] = m[2];
    if (l.find(" DNA /") == std::string::npos) continue;
    const int f = std::stoi(l.substr(5, 5));
    std::vector<Segment> segs;
    int first = 0;
    for (auto it = std::sregex_iterator(l.begin(), l.end(), seg); it != std::sregex_iterator(); ++it) {
      Segment s{(*it)[1], (*it)[2], std::string((*it)[3])[0], std::stoi((*it)[4]), std::stoi((*it)[5]), ""};
      if (segs.empty()) first = s.a;
      s.letters = letters[f].substr(static_cast<size_t>(s.a - first), static_cast<size_t>(s.b - s.a + 1));
      segs.push_back(s);
    }
    d.faces.push_back(segs);
  }
  return d;
}

// Slot k (1 to n) of a segment as the design makes it: its residue name and
// the atoms the templates give it.
struct Slot {
  std::string name;
  size_t atoms = 0;
};

Slot design_slot(const Segment& s, int k) {
  static const std::map<std::string, size_t> template_atoms = {{"DA", 21}, {"DT", 20}, {"DC", 19}, {"DG", 22}};
  const int n = s.b - s.a + 1;
  // B sides are built antiparallel: slot k carries letter n - k + 1.
  const size_t at = static_cast<size_t>(s.side == 'B' ? n - k : k - 1);
  const char letter = s.letters[at];
  // Every residue of a nucleotide holds all of its atoms, wherever it stands.
  return Slot{std::string("D") + letter, template_atoms.at(std::string("D") + letter)};
}

// The atoms of the whole cage the design makes, each residue counted once.
size_t design_atoms(const Design& d) {
  std::map<int, size_t> by_residue;
  for (const auto& face : d.faces)
    for (const Segment& s : face)
      for (int k = 1; k <= s.b - s.a + 1; ++k) by_residue[s.a + k - 1] = design_slot(s, k).atoms;
  size_t total = 0;
  for (const auto& [residue, atoms] : by_residue) total += atoms;
  return total;
}

using kvtest::backbone_lines;

// ---- what the run reports of its linkers against the written cage ------------------

// The O3'-P links of every linker of a written cage, read from the file: its
// first junction (from the strand before it), those between its residues and
// its last junction (to the strand after it).
struct LinkerLinks {
  int measured = 0;
  std::set<int> broken;  // linker numbers with a link outside 1.54-1.78 A
  double shortest = 1e9, longest = 0.0;
};

LinkerLinks linker_links(const Pdb& p, const Design& d) {
  LinkerLinks links;
  for (const auto& face : d.faces) {
    for (size_t i = 0; i < face.size(); ++i) {
      const Segment& s = face[i];
      if (s.kind != "SS") continue;
      std::vector<std::pair<int, int>> pairs{{face[(i + face.size() - 1) % face.size()].b, s.a},
                                             {s.b, face[(i + 1) % face.size()].a}};
      for (int r = s.a; r < s.b; ++r) pairs.push_back({r, r + 1});
      for (auto [from, to] : pairs) {
        const double b = bond(p, from, to);
        ++links.measured;
        links.shortest = std::min(links.shortest, b);
        links.longest = std::max(links.longest, b);
        if (!(b >= 1.54 && b <= 1.78)) links.broken.insert(std::stoi(s.id));
      }
    }
  }
  return links;
}

// The report of open linkers on a run's console: "Linkers not closed: N of M"
// and the numbers of the linkers it lists (" Linker" I4 " (edges" ...).
struct OpenReport {
  int n = -1, m = -1;
  std::set<int> listed;
  size_t lines = 0;
};

OpenReport open_report(const std::string& out) {
  OpenReport r;
  const std::regex count(R"( Linkers not closed: (\d+) of (\d+))");
  const std::regex listed(
      R"( Linker([ \d]{4}) \(edges[ \d]{4} and[ \d]{4}\) not closed: target[ .\d]{9} A, reached[ .\d]{9} A)");
  std::smatch m;
  for (const auto& l : lines_of(out)) {
    if (std::regex_match(l, m, count)) r.n = std::stoi(m[1]), r.m = std::stoi(m[2]);
    if (std::regex_match(l, m, listed)) r.listed.insert(std::stoi(m[1])), ++r.lines;
  }
  return r;
}

// The run's report of open linkers against the written cage: it counts the
// design's linkers and lists, once each, exactly the linkers the file shows
// open (a link outside 1.54-1.78 A). Returns those linkers.
std::set<int> expect_report_as_written(const std::string& out, const LinkerLinks& links, int n_linkers) {
  const OpenReport report = open_report(out);
  EXPECT_EQ(report.m, n_linkers);
  EXPECT_EQ(report.listed, links.broken) << "links from " << links.shortest << " to " << links.longest << " A";
  EXPECT_EQ(report.lines, report.listed.size()) << "each listed once";
  EXPECT_EQ(static_cast<size_t>(report.n), links.broken.size());
  return links.broken;
}

// Residue names, atom counts, filled edges and the bonds along the strands
// and linkers, checked against the design of "configure.dat"; the linkers
// the run left open are the same three ways: by their backbone lines, by the
// run's report, and as the written file shows them.
void check_cage(const CageRun& run, const std::string& pdb_name, int n_residues) {
  const Pdb p = readpdb(run.read(pdb_name));
  const Design d = readdesign(run.read("configure.dat"));
  for (int r = 1; r <= n_residues; ++r) EXPECT_TRUE(p.by_res.count(r)) << "residue " << r << " holds atoms";
  EXPECT_EQ(static_cast<int>(p.by_res.size()), n_residues);
  // The gap each linker's backbone line reports, by linker number.
  const std::map<int, kvtest::BackboneLine> backbone = backbone_lines(run.result.out);
  std::set<int> open_linkers;
  int n_linkers = 0;
  for (const auto& face : d.faces) {
    ASSERT_GE(face.size(), 2u);
    for (size_t i = 0; i < face.size(); ++i) {
      const Segment& s = face[i];
      const int n = s.b - s.a + 1;
      for (int k = 1; k <= n; ++k) {
        const int r = s.a + k - 1;
        const Slot slot = design_slot(s, k);
        const auto it = p.by_res.find(r);
        if (it == p.by_res.end()) continue;
        EXPECT_EQ(p.atoms[it->second.front()].res_name, slot.name) << "residue " << r;
        EXPECT_EQ(it->second.size(), slot.atoms) << "residue " << r << " " << slot.name;
      }
      const auto c = backbone.find(std::stoi(s.id));
      const bool closed = s.kind == "SS" && c != backbone.end() && c->second.gap <= 0.06;
      if (s.kind == "SS") ++n_linkers;
      if (s.kind == "SS" && !closed) open_linkers.insert(std::stoi(s.id));
      for (int r = s.a; r < s.b; ++r) {
        const double b = bond(p, r, r + 1);
        if (s.kind == "DS") {
          EXPECT_TRUE(b >= 1.50 && b <= 1.80) << "strand bond " << r << " " << b;
        } else if (closed) {
          EXPECT_NEAR(b, 1.611, 0.002) << "linker bond " << r;
        }
      }
      if (s.kind != "SS") continue;
      const int res_prev = face[(i + face.size() - 1) % face.size()].b;
      const int res_next = face[(i + 1) % face.size()].a;
      EXPECT_NEAR(bond(p, res_prev, s.a), 1.6002, 0.002) << "linker start " << s.a;
      if (closed) { EXPECT_NEAR(bond(p, s.b, res_next), 1.611, 0.07) << "linker end " << s.b; }
    }
  }
  // Linkers whose torsion search does not close the gap (their own bonds are
  // not held to the ideal length above): exactly those the report lists and
  // the file shows open. Listed for the record too.
  const std::set<int> written_open = expect_report_as_written(run.result.out, linker_links(p, d), n_linkers);
  EXPECT_EQ(open_linkers, written_open) << "the linkers whose backbone line leaves a gap above 0.06 A";
  std::string open;
  for (int linker : open_linkers) open += " " + std::to_string(linker);
  ::testing::Test::RecordProperty("open_linkers", open);
}

// ---- the example -----------------------------------------------------------------

TEST(CageRoad, ExampleConsoleEndsWithTheCageFileAndTheNormalStop) {
  const CageRun& run = example();
  EXPECT_EQ(run.result.status, 0);
  EXPECT_EQ(run.result.err, kStopNormal);
  const auto lines = lines_of(run.result.out);
  ASSERT_GE(lines.size(), 7u);
  const std::vector<std::string> tail(lines.end() - 6, lines.end());
  EXPECT_EQ(tail, (std::vector<std::string>{R38, " output file: cube_atomistic.pdb" + std::string(32, ' '), R38,
                                            " END -  Atomistic program.", R38, "  "}));
  EXPECT_EQ(tail[1].size(), 64u);
  // Before them: the whole-model check, whose progress marks the report
  // ends (the example's cage is clean, so no clash block follows them: one
  // mark per 17 of the 431 residues compared, 25 in all), the count of
  // linkers left open, one line for each of them, the count of the pairs
  // closer than min_dist_steric: (none) and a line of two blanks.
  EXPECT_EQ(lines[lines.size() - 7], "  ");
  const auto summary = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
    return l.rfind(" Linkers not closed: ", 0) == 0;
  });
  ASSERT_NE(summary, lines.end());
  ASSERT_NE(summary, lines.begin());
  std::string marks;
  for (int k = 0; k < 25; ++k) marks += " >";
  EXPECT_EQ(*(summary - 1), marks);
  const auto check = std::find(lines.begin(), lines.end(), " Checking Sterical Clashes - all residues.");
  ASSERT_LT(check, summary) << "the count follows the whole-model check";
  std::smatch m;
  ASSERT_TRUE(std::regex_match(*summary, m, std::regex(R"( Linkers not closed: (\d+) of 24)"))) << *summary;
  const size_t n_open = std::stoul(m[1]);
  EXPECT_EQ(static_cast<size_t>(lines.end() - summary), n_open + 9) << "nothing else between the report and the end";
  EXPECT_EQ(lines[lines.size() - 8], " Close pairs below min_dist_steric: 0, listed in steric_clashes.out");
  // The open linkers as their backbone lines show them: a gap above 0.06 A
  // left at the outgoing junction; the report gives the distance reached.
  const auto backbone = backbone_lines(run.result.out);
  ASSERT_EQ(backbone.size(), 24u) << "one backbone line per linker";
  std::vector<std::pair<int, double>> open;
  for (const auto& [linker, b] : backbone)
    if (b.gap > 0.06) open.emplace_back(linker, b.reached);
  ASSERT_EQ(open.size(), n_open);
  const std::regex report(
      R"( Linker([ \d]{4}) \(edges([ \d]{4}) and([ \d]{4})\) not closed: target([ .\d]{9}) A, reached([ .\d]{9}) A)");
  for (size_t k = 0; k < n_open; ++k) {
    const std::string& l = *(summary + 1 + static_cast<std::ptrdiff_t>(k));
    ASSERT_TRUE(std::regex_match(l, m, report)) << l;
    EXPECT_EQ(std::stoi(m[1]), open[k].first) << l;
    EXPECT_NEAR(std::stod(m[5]), open[k].second, 0.0005) << l;
  }

  EXPECT_EQ(count_prefix(lines, "--------------- Minimization Start:"), 5u);
  size_t closing = 0;
  for (const auto& l : lines) {
    const std::string end = " n interations :  50(";
    closing += l.size() >= end.size() && l.compare(l.size() - end.size(), end.size(), end) == 0 ? 1 : 0;
  }
  EXPECT_EQ(closing, 1u) << "one closing report";
  std::vector<std::string> linkers;
  // A linker's line follows the marks of the previous linker's clash
  // search on the same console line.
  for (const auto& l : lines)
    if (const auto at = l.find(" linker: "); at != std::string::npos) linkers.push_back(l.substr(at));
  ASSERT_EQ(linkers.size(), 24u);
  for (int k = 1; k <= 24; ++k)
    EXPECT_EQ(linkers[static_cast<size_t>(k - 1)].rfind(" linker: " + i3(k) + " connected to edges: ", 0), 0u) << k;
  EXPECT_NE(linkers[0].find("  1 -  2"), std::string::npos) << linkers[0];
  EXPECT_NE(linkers[3].find("  4 -  1"), std::string::npos) << linkers[3];
  EXPECT_EQ(count_prefix(lines, " Checking Sterical Clashes - all residues."), 1u);
}

TEST(CageRoad, ExampleLeavesItsFiles) {
  const CageRun& run = example();
  const auto example_files = cagetest::example_files();
  EXPECT_TRUE(run.exists("cube_atomistic.pdb"));
  EXPECT_EQ(run.read("configure.dat"), example_files.at("configure.dat")) << "the design comes back byte for byte";
  EXPECT_TRUE(run.exists("steric_clashes.out"));
  // The example tests clashes at 2.0 A and its cage keeps every atom pair at
  // least that far apart, bonded residues' pairs included, but those of an
  // O3'-P bond's own neighbourhood: nothing to report, and no linker warns.
  EXPECT_EQ(run.read("steric_clashes.out"), "");
  EXPECT_EQ(run.result.out.find("structures has steric clashes"), std::string::npos);
  EXPECT_FALSE(run.exists("dna_db_0.pdb"));
  EXPECT_FALSE(run.exists("parm_modelage.temp"));

  const auto parm = lines_of(run.read("parm_modelage.in"));
  ASSERT_EQ(parm.size(), 67u);
  EXPECT_EQ(parm[0], "n_interactions:           50    # number of interaction (n>0) to start model minimization");
  EXPECT_EQ(parm[1], "fit_restriction:      0.000    # Value to restrict the fit minimization");
  const std::set<std::string> all(parm.begin(), parm.end());
  EXPECT_TRUE(all.count(
      "n_parameters:  12            # number of parameters (same number of edge by geometry) to minimize"));
  for (int k = 1; k <= 12; ++k) EXPECT_TRUE(all.count(i3(k) + "      T T T T ")) << "mask row " << k;
  EXPECT_TRUE(all.count("  1       1.0000000E-001  1.0000000E-002  1.0000000E-001  1.0000000E+000 "));
}

TEST(CageRoad, ExampleCageFileLayout) {
  const CageRun& run = example();
  const Pdb p = readpdb(run.read("cube_atomistic.pdb"));
  int expected_serial = 1, last_res = 0;
  size_t ters = 0, conects = 0;
  bool after_last_ter = false;
  std::set<int> serials;
  const std::vector<std::string> ter_res = {"  72", " 144", " 216", " 288", " 360", " 432"};
  // Each face ends with a built-in linker whose letters are the face's own:
  // the last letters of the six face lines of the example's configure.dat.
  const std::vector<std::string> ter_names = {"DA ", "DT ", "DA ", "DT ", "DT ", "DG "};
  std::string last_atom;
  for (const auto& l : p.lines) {
    if (l.rfind("ATOM  ", 0) == 0) {
      last_atom = l;
      EXPECT_FALSE(after_last_ter && ters == 6) << "an atom after the last TER";
      EXPECT_EQ(l.size(), 100u);
      EXPECT_EQ(l[21], 'A');
      const int serial = std::stoi(l.substr(6, 5));
      EXPECT_EQ(serial, expected_serial);
      expected_serial = serial + 1;
      serials.insert(serial);
      const int res = std::stoi(l.substr(22, 4));
      EXPECT_GE(res, last_res) << "residues rise";
      last_res = res;
      // Face k holds residues 72k - 71 to 72k.
      EXPECT_EQ((res - 1) / 72, static_cast<int>(ters)) << "residue " << res;
    } else if (l.rfind("TER", 0) == 0) {
      ASSERT_LT(ters, 6u);
      // The TER names the residue it closes: name (columns 18-20) and chain
      // (22) of the ATOM record before it, the face's last residue.
      char head[32];
      std::snprintf(head, sizeof head, "TER   %5d      ", expected_serial);
      EXPECT_EQ(last_atom.substr(17, 3), ter_names[ters]);
      std::string want = std::string(head) + last_atom.substr(17, 5) + ter_res[ters];
      want.resize(100, ' ');
      EXPECT_EQ(l, want);
      ++expected_serial;
      ++ters;
      after_last_ter = ters == 6;
    } else {
      EXPECT_TRUE(after_last_ter) << l;
      ASSERT_EQ(l.rfind("CONECT", 0), 0u) << l;
      EXPECT_EQ(l.size(), 16u);
      const int a = std::stoi(l.substr(6, 5)), b = std::stoi(l.substr(11, 5));
      EXPECT_TRUE(serials.count(a) && serials.count(b)) << l;
      ++conects;
    }
  }
  EXPECT_EQ(ters, 6u);
  EXPECT_EQ(last_res, 432);
  EXPECT_EQ(conects, 96u);
  // Each CONECT pairs an O3' with a P.
  std::map<int, std::string> name_of;
  for (const auto& a : p.atoms) name_of[a.serial] = a.name;
  for (const auto& l : p.lines) {
    if (l.rfind("CONECT", 0) != 0) continue;
    const std::set<std::string> pair = {name_of[std::stoi(l.substr(6, 5))], name_of[std::stoi(l.substr(11, 5))]};
    EXPECT_EQ(pair, (std::set<std::string>{"O3'", "P"})) << l;
  }
}

TEST(CageRoad, ExampleResiduesFollowTheDesign) { check_cage(example(), "cube_atomistic.pdb", 432); }

math::Vec3d xyz(const Atom& a) { return {a.x, a.y, a.z}; }
double angle_at(const Atom& a, const Atom& b, const Atom& c) { return kvtest::degrees_at(xyz(a), xyz(b), xyz(c)); }

// Both links of every linker of the example's cube, read from the file: a
// bond of 1.55-1.70 A, B-DNA angles at O3' (110-130 degrees) and at P
// (O3'-P-O5' within 100-112, O3'-P-OP1 and O3'-P-OP2 within 100-115), and
// no atom of the one residue within 2.0 A of an atom of the other but the
// two of the bond (the linkers' own clash checks do not compare bonded
// residues; the whole-model check would list such an overlap).
TEST(CageRoad, ExampleLinkerJunctionsAreSound) {
  const CageRun& run = example();
  const Pdb p = readpdb(run.read("cube_atomistic.pdb"));
  const Design d = readdesign(run.read("configure.dat"));
  int junctions = 0;
  for (const auto& face : d.faces) {
    for (size_t i = 0; i < face.size(); ++i) {
      const Segment& s = face[i];
      if (s.kind != "SS") continue;
      const int res_prev = face[(i + face.size() - 1) % face.size()].b;
      const int res_next = face[(i + 1) % face.size()].a;
      for (auto [ro, rp] : {std::pair{res_prev, s.a}, std::pair{s.b, res_next}}) {
        const std::string where = std::to_string(ro) + "->" + std::to_string(rp);
        const Atom* c3 = find_atom(p, ro, "C3'");
        const Atom* o3 = find_atom(p, ro, "O3'");
        const Atom* ph = find_atom(p, rp, "P");
        const Atom* o5 = find_atom(p, rp, "O5'");
        const Atom* op1 = find_atom(p, rp, "OP1");
        const Atom* op2 = find_atom(p, rp, "OP2");
        ASSERT_TRUE(c3 && o3 && ph && o5 && op1 && op2) << where;
        ++junctions;
        const double b = bond(p, ro, rp);
        EXPECT_TRUE(b >= 1.55 && b <= 1.70) << where << " O3'-P " << b;
        const double at_o3 = angle_at(*c3, *o3, *ph), at_o5 = angle_at(*o3, *ph, *o5);
        const double at_op1 = angle_at(*o3, *ph, *op1), at_op2 = angle_at(*o3, *ph, *op2);
        EXPECT_TRUE(at_o3 >= 110.0 && at_o3 <= 130.0) << where << " C3'-O3'-P " << at_o3;
        EXPECT_TRUE(at_o5 >= 100.0 && at_o5 <= 112.0) << where << " O3'-P-O5' " << at_o5;
        EXPECT_TRUE(at_op1 >= 100.0 && at_op1 <= 115.0) << where << " O3'-P-OP1 " << at_op1;
        EXPECT_TRUE(at_op2 >= 100.0 && at_op2 <= 115.0) << where << " O3'-P-OP2 " << at_op2;
        for (size_t u : p.by_res.at(ro))
          for (size_t v : p.by_res.at(rp)) {
            const Atom &x = p.atoms[u], &y = p.atoms[v];
            if (&x == o3 && &y == ph) continue;
            const double dx = x.x - y.x, dy = x.y - y.y, dz = x.z - y.z;
            EXPECT_GE(std::sqrt(dx * dx + dy * dy + dz * dz), 2.0) << where << " " << x.name << " - " << y.name;
          }
      }
    }
  }
  EXPECT_EQ(junctions, 48);
}

TEST(CageRoad, ExampleCageFileReadsInAPdbReader) {
  if (std::system("/usr/bin/python3 -c 'import gemmi' 2>/dev/null") != 0)
    GTEST_FAIL() << "the PDB reader check needs Debian's python3-gemmi (scripts/install-deps.sh)";
  const CageRun& run = example();
  const Pdb p = readpdb(run.read("cube_atomistic.pdb"));
  kvtest::TempDir dir;
  dir.write("check.py",
            "import gemmi, sys\n"
            "s = gemmi.read_structure(sys.argv[1])\n"
            "chains = {ch.name for m in s for ch in m}\n"
            "res = sum(len(ch) for ch in s[0])\n"
            "atoms = sum(len(r) for ch in s[0] for r in ch)\n"
            "print(sorted(chains), res, atoms)\n");
  const auto r = kvtest::run_program({"/usr/bin/python3", dir.file("check.py"), run.file("cube_atomistic.pdb")},
                                     dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "['A'] 432 " + std::to_string(p.atoms.size()) + "\n");
}

TEST(CageRoad, TwoRunsGiveTheSameFiles) {
  const CageRun& first = example();
  const CageRun second = cagetest::fresh_run("example", cagetest::example_files());
  EXPECT_EQ(second.result.out, first.result.out);
  EXPECT_EQ(second.result.err, first.result.err);
  for (const char* f : {"cube_atomistic.pdb", "configure.dat", "parm_modelage.in"})
    EXPECT_EQ(second.read(f), first.read(f)) << f;
  std::filesystem::remove_all(second.dir);
}

// The example's files with the parameter file its own run fitted, `line5` on
// that file's empty fifth line.
std::map<std::string, std::string> fitted_example(const std::string& line5) {
  auto files = cagetest::example_files();
  auto parm = lines_of(example().read("parm_modelage.in"));
  EXPECT_GE(parm.size(), 6u);
  if (parm.size() < 6u) return files;
  EXPECT_EQ(parm[4].find_first_not_of(' '), std::string::npos) << "the fifth line is free: " << parm[4];
  parm[4] = line5;
  files["parm_modelage.in"] = kvtest::join_lines(parm);
  return files;
}

// The fitted file of the example run again, with a comment between rows 5
// and 6 of its parameters: block and an empty line between rows 6 and 7 of
// its mask: both are passed over, so the run gives the cube, the report and
// the rewritten file of the same file without them, the two lines kept
// where they stood and the rows around them refitted.
TEST(CageRoad, LinesBetweenABlocksRowsChangeNothingAndStayWhereTheyStand) {
  auto files = cagetest::example_files();
  files["parm_modelage.in"] = example().read("parm_modelage.in");
  const std::vector<std::string> fitted = lines_of(files.at("parm_modelage.in"));
  ASSERT_EQ(fitted.size(), 67u) << "twelve rows in each of four blocks";
  ASSERT_EQ(fitted[5].rfind("parameters:", 0), 0u);  // rows 1 to 12 on lines 7 to 18
  ASSERT_EQ(fitted[47].rfind("maska:", 0), 0u);      // rows 1 to 12 on lines 49 to 60
  const CageRun& plain = cagetest::kept_run("refit", files);
  ASSERT_EQ(plain.result.status, 0) << plain.result.err;

  // The lines at their places: before row 6 of the parameters (line 12)
  // and, one line further down, before row 7 of the mask (line 56).
  auto with_lines = [](std::vector<std::string> l) {
    l.insert(l.begin() + 11, "# edges 6 to 12");
    l.insert(l.begin() + 55, "");
    return kvtest::join_lines(l);
  };
  auto commented = files;
  commented["parm_modelage.in"] = with_lines(fitted);
  const CageRun run = cagetest::fresh_run("refit-commented", commented);
  ASSERT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_EQ(run.result.out, plain.result.out);
  EXPECT_EQ(run.read("cube_atomistic.pdb"), plain.read("cube_atomistic.pdb"));
  const std::vector<std::string> refitted = lines_of(plain.read("parm_modelage.in"));
  EXPECT_NE(refitted[6], fitted[6]) << "the second fit moves the first edge";
  EXPECT_EQ(run.read("parm_modelage.in"), with_lines(refitted));
  std::filesystem::remove_all(run.dir);
}

// Without a fit (kind_Min 1 and 3) the cage is built from the fitted matrix as
// read: every O3'-P link of every linker, read from the written file, is a
// bond, the parameter file is not rewritten, and the run's report says the
// same: no linker left open.
TEST(CageRoad, WithoutAFitTheCageIsBuiltFromTheMatrixAsRead) {
  for (const char* kind : {"1", "3"}) {
    SCOPED_TRACE(std::string("kind_Min: ") + kind);
    const auto files = fitted_example(std::string("kind_Min: ") + kind);
    const CageRun& run = cagetest::kept_run(std::string("kind-min-") + kind, files);
    EXPECT_EQ(run.result.status, 0) << run.result.err;
    EXPECT_EQ(run.result.err, kStopNormal);
    EXPECT_EQ(run.read("parm_modelage.in"), files.at("parm_modelage.in"));
    const LinkerLinks links =
        linker_links(readpdb(run.read("cube_atomistic.pdb")), readdesign(run.read("configure.dat")));
    EXPECT_EQ(links.measured, 24 * (5 + 1)) << "two junctions and four inner links per linker";
    EXPECT_TRUE(links.broken.empty()) << links.broken.size() << " linkers, links " << links.shortest << " to "
                                      << links.longest << " A";
    const OpenReport report = open_report(run.result.out);
    EXPECT_EQ(report.n, 0);
    EXPECT_EQ(report.m, 24);
    EXPECT_EQ(report.lines, 0u);
  }
}

// ---- the tetrahedron with generated sequences --------------------------------------

std::map<std::string, std::string> tetrahedron_files() {
  auto files = cagetest::example_files();
  files["configure.dat"] =
      "tip_modelage: 2\nfile: cube_cage\nGeometries:\nnumber: 0\nelec_dens: 1.0\nlen_linkers: 5\n"
      "kind_linker_model: 1\nR_expand: 60.0\nFACES_SEQUENCES:\nseq_automatic: 1\n";
  return files;
}

TEST(CageRoad, TetrahedronWithGeneratedSequences) {
  const CageRun& run = cagetest::kept_run("tetrahedron", tetrahedron_files());
  EXPECT_EQ(run.result.status, 0);
  EXPECT_EQ(run.result.err, kStopNormal);
  EXPECT_TRUE(run.exists("tetrahedron_atomistic.pdb"));
  const auto out = lines_of(run.result.out);
  EXPECT_EQ(count_prefix(out, " output file: tetrahedron_atomistic.pdb" + std::string(25, ' ')), 1u);

  const auto conf = lines_of(run.read("configure.dat"));
  ASSERT_EQ(conf.size(), 8u + 1 + 3 + 4 + 2 + 4);
  EXPECT_EQ(conf[8], "FACES_SEQUENCES:");
  EXPECT_EQ(conf[9], "seq_automatic:    0");
  EXPECT_EQ(conf[10], "n_sequences:    4");
  EXPECT_EQ(conf[11], "max_residues:   78");
  for (int k = 12; k < 16; ++k) EXPECT_EQ(conf[static_cast<size_t>(k)].size(), 92u) << conf[static_cast<size_t>(k)];
  EXPECT_EQ(conf[16], " ");
  EXPECT_EQ(conf[17], "FACES_STENCIL_SEQUENCES:");
  for (int k = 18; k < 22; ++k) EXPECT_EQ(conf[static_cast<size_t>(k)].size(), 137u);
  const Design d = readdesign(run.read("configure.dat"));
  ASSERT_EQ(d.faces.size(), 4u);
  std::map<std::string, std::string> side_a, side_b;
  for (const auto& face : d.faces) {
    ASSERT_EQ(face.size(), 6u);
    for (const auto& s : face) {
      EXPECT_EQ(s.b - s.a + 1, s.kind == "DS" ? 21 : 5);
      if (s.kind == "DS") (s.side == 'A' ? side_a : side_b)[s.id] = s.letters;
    }
  }
  ASSERT_EQ(side_a.size(), 6u);
  for (const auto& [id, a] : side_a) {
    // Base by base: A with T, C with G.
    std::string c = a;
    for (char& x : c) x = "TAGC"[std::string_view("ATCG").find(x) % 4];
    EXPECT_EQ(side_b[id], c) << "edge " << id << ": the two strands pair base by base";
  }

  const auto parm = lines_of(run.read("parm_modelage.in"));
  EXPECT_EQ(parm.size(), 43u);
  EXPECT_EQ(std::set<std::string>(parm.begin(), parm.end())
                .count("n_parameters:   6            # number of parameters (same number of edge by geometry) to "
                       "minimize"),
            1u);
  std::vector<std::string> ters;
  for (const auto& l : lines_of(run.read("tetrahedron_atomistic.pdb")))
    if (l.rfind("TER", 0) == 0) ters.push_back(l.substr(22, 4));
  EXPECT_EQ(ters, (std::vector<std::string>{"  78", " 156", " 234", " 312"}));
  check_cage(run, "tetrahedron_atomistic.pdb", 312);

  // A second run on the written design changes nothing in it.
  auto again = cagetest::example_files();
  again["configure.dat"] = run.read("configure.dat");
  again["parm_modelage.in"] = kThreeLineParm;
  const CageRun& second = cagetest::kept_run("tetrahedron-again", again);
  EXPECT_EQ(second.result.status, 0);
  EXPECT_EQ(second.read("configure.dat"), run.read("configure.dat"));
}

// ---- the hull of a cube with a point over its top ------------------------------------

// The example with "number: 116" and a generated design, in a directory whose
// positions.dat holds the corners of a cube at +-1 and a ninth point
// (0, 0, apex_z) over the middle of its top.
std::map<std::string, std::string> capped_hull_files(const std::string& apex_z) {
  auto files = cagetest::example_files();
  std::string conf = std::regex_replace(files.at("configure.dat"), std::regex("\nnumber: 1\n"), "\nnumber: 116\n");
  files["configure.dat"] = std::regex_replace(conf, std::regex("\nseq_automatic: +0\n"), "\nseq_automatic: 1\n");
  std::string points;
  for (const char* z : {"-1", "1"})
    for (const char* y : {"-1", "1"})
      for (const char* x : {"-1", "1"}) points += std::string(x) + ", " + y + ", " + z + "\n";
  files["positions.dat"] = points + "0, 0, " + apex_z + "\n";
  return files;
}

TEST(CageRoad, AHullCappedALittleIsAPlainCubeAndOneCappedMoreNamesItsBentFace) {
  // 0.0227 over the top is a cap whose slopes rise 1.3 degrees: taken flat,
  // the cage is a cube. 0.0524 is 3.0 degrees: three of the cap's triangles
  // make one face, bent by the angle between two opposite ones, 2 atan(0.0524)
  // = 5.9977 degrees; the fourth stays a face of its own, seven faces.
  struct Case {
    std::string apex_z;
    size_t faces;
    bool notice;
  };
  for (const Case& c : {Case{"1.0227", 6, false}, Case{"1.0524", 7, true}}) {
    SCOPED_TRACE(c.apex_z);
    const CageRun& run = cagetest::kept_run("capped-hull-" + c.apex_z, capped_hull_files(c.apex_z));
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    EXPECT_EQ(run.result.err, kStopNormal);
    const Design d = readdesign(run.read("configure.dat"));
    EXPECT_EQ(d.faces.size(), c.faces);
    std::vector<std::string> notices;
    for (const auto& l : lines_of(run.result.out))
      if (l.rfind(" Notice: positions.dat:", 0) == 0) notices.push_back(l);
    ASSERT_EQ(notices.size(), c.notice ? 1u : 0u) << run.result.out;
    if (!c.notice) continue;
    const std::string& n = notices[0];
    EXPECT_NE(n.find(" of the hull is bent by 6.00 degrees (the largest angle between the normals of the 3 hull "
                     "triangles merged into it), its corners off one plane: "),
              std::string::npos)
        << n;
    for (const char* corner : {"(-1, -1, 1)", "(1, -1, 1)", "(-1, 1, 1)", "(1, 1, 1)", "(0, 0, 1.0524)"})
      EXPECT_NE(n.find(corner), std::string::npos) << corner << " in " << n;
    EXPECT_EQ(n.find("-1)"), std::string::npos) << "no corner of the bottom in " << n;
  }
}

// ---- the size-scan road -------------------------------------------------------------

std::vector<double> numbers(const std::string& line) {
  std::vector<double> v;
  std::istringstream in(line);
  std::string w;
  while (in >> w) {
    try {
      v.push_back(std::stod(w));
    } catch (const std::exception&) {
    }
  }
  return v;
}

TEST(CageRoad, SizeScanRoadFindsACleanSizeAroundTheBestScannedOne) {
  auto files = cagetest::example_files();
  files["configure.dat"] = scan_configure();
  // The scan keeps its candidates in a scratch file of its own, never in a
  // file of the user's that has the same name.
  const std::string users_temp = "a file of the user's\n";
  files["parm_modelage.temp"] = users_temp;
  const CageRun& run = cagetest::kept_run("scan", files);
  EXPECT_EQ(run.result.status, 0);
  EXPECT_EQ(run.result.err, kStopNormal);
  const auto lines = lines_of(run.result.out);
  ASSERT_GT(lines.size(), 40u);
  EXPECT_EQ(lines[0], " >>> ***  0.94999998807907104                5");

  // The configuration's table: 35 rows between two rules, then the best.
  const std::string rule = " " + std::string(53, '-');
  size_t first_rule = 0;
  while (first_rule < lines.size() && lines[first_rule] != rule) ++first_rule;
  ASSERT_LT(first_rule + 37, lines.size());
  ASSERT_EQ(lines[first_rule + 36], rule);
  std::vector<std::array<double, 2>> rows;
  for (size_t k = first_rule + 1; k <= first_rule + 35; ++k) {
    const auto v = numbers(lines[k]);
    ASSERT_EQ(v.size(), 2u) << lines[k];
    rows.push_back({v[0], v[1]});
  }
  polyhedra::tpolyhedra cube;
  polyhedra::newpolyhedra(cube, 1, 76.0, 1.0, 4);
  double edge76 = 0.0;
  polyhedra::getmaxlenedges(cube, edge76);
  const double r = 76.0 / (edge76 * 0.949999988079071) * 66.80000305175781;
  EXPECT_NEAR(r, 60.8953, 1e-3);
  EXPECT_NEAR(rows[0][0], r * 0.8999999761581421, 1e-9 * r);
  const double step = rows[1][0] - rows[0][0];
  for (size_t k = 1; k < 35; ++k) EXPECT_NEAR(rows[k][0] - rows[k - 1][0], step, 1e-9) << k;
  EXPECT_NEAR(rows[34][0] + step, r * 1.2999999523162842, 1e-9 * r);
  size_t p = 0;
  for (size_t k = 1; k < 35; ++k)
    if (rows[k][1] < rows[p][1]) p = k;
  const auto final_line = numbers(lines[first_rule + 37]);
  ASSERT_EQ(lines[first_rule + 37].rfind(" final: ", 0), 0u);
  ASSERT_EQ(final_line.size(), 2u);
  EXPECT_EQ(final_line[0], rows[p][1]);
  EXPECT_EQ(final_line[1], rows[p][0]);

  // The probe radii around the best row: a(0) = s1 x 0.99f, a(36) = s35 x 1.05f.
  const auto a = [&](size_t i) {
    if (i == 0) return rows[0][0] * static_cast<double>(0.99f);
    if (i == 36) return rows[34][0] * static_cast<double>(1.05f);
    return rows[i - 1][0];
  };
  const size_t q = p + 1;
  const double h = std::fabs(a(q + 1) - a(q - 1)) / 4.0;
  const double lo = a(q) - h, hi = a(q) + h;
  const double probe_step = std::fabs(hi - lo) / 5.0;
  std::vector<double> probes;
  double x = lo - probe_step;
  for (int k = 0; k < 5; ++k) probes.push_back(x = x + probe_step);
  std::vector<std::string> tests;
  for (const auto& l : lines)
    if (l.rfind("    Polyhedron Radius Test: ", 0) == 0) tests.push_back(l);
  ASSERT_EQ(tests.size(), 1u) << "the first size tried is clean";
  const double tried = numbers(tests[0]).at(0);
  EXPECT_NE(std::find(probes.begin(), probes.end(), tried), probes.end()) << tests[0];
  size_t final_size = 0;
  for (const auto& l : lines) {
    const size_t at = l.find(" The cage final size (radius) is:");
    if (at == std::string::npos) continue;
    ++final_size;
    EXPECT_EQ(numbers(l.substr(at + 33)), std::vector<double>{tried}) << l;
  }
  EXPECT_EQ(final_size, 1u);

  // A header may follow the progress marks of a clash check on their line.
  size_t headers = 0;
  for (const auto& l : lines) headers += l.find("--------------- Minimization Start:") != std::string::npos ? 1 : 0;
  EXPECT_EQ(headers, 35u + 5 + 5 + 1);
  EXPECT_EQ(run.read("parm_modelage.temp"), users_temp);
  const auto parm = lines_of(run.read("parm_modelage.in"));
  ASSERT_GE(parm.size(), 2u);
  EXPECT_EQ(parm[0].substr(0, 28), "n_interactions:           50");
  EXPECT_EQ(parm[1].substr(0, 27), "fit_restriction:      0.000");
  EXPECT_TRUE(run.exists("cube_atomistic.pdb"));
}

// ---- errors and the road of each run mode ------------------------------------------

TEST(CageRoad, MissingParameterFileStopsBeforeAnyCage) {
  const std::string frame_line =
      " *** ERROR: File, parm_modelage.in" + std::string(34, ' ') + ", with problems to be read.";
  const std::string stop = "STOP -------------- ERROR: parm_modelage.in cannot be opened. ---------------------\n";
  auto files = cagetest::example_files();
  files.erase("parm_modelage.in");
  const CageRun run = cagetest::fresh_run("no-parm", files);
  EXPECT_EQ(run.result.status, 1);
  EXPECT_EQ(run.result.err, stop);
  EXPECT_EQ(run.result.out, kvtest::join_lines({kvtest::rule70(), " ", frame_line, " ", kvtest::rule70(),
                                                " ERROR: File, parm_modelage.in, with problems to be read: no such "
                                                "file or directory."}));
  EXPECT_FALSE(run.exists("cube_atomistic.pdb"));
  std::filesystem::remove_all(run.dir);

  // On the scan road the same stop follows the trial cage's line.
  auto scan = files;
  scan["configure.dat"] = scan_configure();
  const CageRun s = cagetest::fresh_run("no-parm-scan", scan);
  EXPECT_EQ(s.result.status, 1);
  EXPECT_EQ(s.result.err, stop);
  EXPECT_EQ(s.result.out, kvtest::join_lines({" >>> ***  0.94999998807907104                5", kvtest::rule70(), " ",
                                              frame_line, " ", kvtest::rule70(),
                                              " ERROR: File, parm_modelage.in, with problems to be read: no such "
                                              "file or directory."}));
  std::filesystem::remove_all(s.dir);
}

// The example's files with its "R_expand: 60.0" line replaced.
std::map<std::string, std::string> example_at(const std::string& r_expand) {
  auto files = cagetest::example_files();
  files["configure.dat"] =
      std::regex_replace(files.at("configure.dat"), std::regex("R_expand: 60\\.0"), "R_expand: " + r_expand);
  return files;
}

// Nothing written: the working directory holds the run's input files as they
// were ("configure.dat" and "parm_modelage.in" among them), and nothing else.
void expect_nothing_written(const CageRun& run, const std::map<std::string, std::string>& files) {
  cagetest::expect_files_as_they_were(run.dir, files);
}

// The cube's vertices stand at (+-1, +-1, +-1) R / sqrt(3); with 5-nucleotide
// linkers its atoms may stand 40 + 5 x 7 = 75 A beyond them, so the largest
// R_expand: whose cage stays above -999.999 A is (999.999 - 75) x sqrt(3) =
// 1602.13, shown one decimal down.
const std::string kOutsidePdb =
    " would put atoms of the cube cage outside the coordinates of a PDB file (-999.999 to 9999.999 A); the largest "
    "R_expand: that fits this shape with len_linkers: 5 is 1602.1";

TEST(CageRoad, ACageItsPdbFileCannotHoldStopsBeforeTheFit) {
  for (const std::string r_expand : {"6000.0", "99999999999"}) {
    SCOPED_TRACE(r_expand);
    const auto files = example_at(r_expand);
    const CageRun run = cagetest::fresh_run("outside-pdb", files);
    EXPECT_EQ(run.result.status, 1);
    const std::string given = r_expand == "6000.0" ? "6000.000" : "99999999999.000";
    // Named by the example's R_expand: line, its eighth.
    EXPECT_EQ(run.result.out, kvtest::join_lines({kvtest::rule70(), " ",
                                                  " ******* ERROR: variable definition. *** Name: configure.dat line "
                                                  "8: R_expand: " + given + kOutsidePdb,
                                                  " "}));
    EXPECT_EQ(run.result.err, "STOP -------------- ERROR: bad variable definition. ---------------------\n");
    expect_nothing_written(run, files);
    std::filesystem::remove_all(run.dir);
  }

  // The size scan of a stencil whose first double strand runs over 99999
  // residues: the estimate R = 76 / (0.95 L76) x (99999 + 1 + 5) 3.34 / 0.95,
  // L76 = 2 x 76 / sqrt(3) the cube's edge at radius 76, is scanned up to
  // 1.3 R and searched up to 1.05 times that.
  auto scan = cagetest::example_files();
  scan["configure.dat"] = std::regex_replace(scan_configure(), std::regex("DS001A:    1-   13"), "DS001A:    1-99999");
  const CageRun s = cagetest::fresh_run("outside-pdb-scan", scan);
  EXPECT_EQ(s.result.status, 1);
  // Named by the line of R_expand: 0, the sixth, which starts the scan.
  const std::string head = " ******* ERROR: variable definition. *** Name: configure.dat line 6: R_expand: 0 starts "
                           "the size scan, which tries cage radii up to ";
  const std::string tail = " for these stencil lines; that" + kOutsidePdb;
  const std::vector<std::string> out = lines_of(s.result.out);
  ASSERT_EQ(out.size(), 4u) << s.result.out;
  ASSERT_EQ(out[2].rfind(head, 0), 0u) << out[2];
  ASSERT_GT(out[2].size(), head.size() + tail.size());
  EXPECT_EQ(out[2].substr(out[2].size() - tail.size()), tail);
  const double tried = std::stod(out[2].substr(head.size(), out[2].size() - head.size() - tail.size()));
  const double r = 76.0 / (0.95 * 2.0 * 76.0 / std::sqrt(3.0)) * (99999 + 1 + 5) * 3.34 / 0.95;
  EXPECT_NEAR(tried, r * 1.3 * 1.05, r * 1e-5);
  EXPECT_FALSE(s.exists("cube_atomistic.pdb"));
  EXPECT_FALSE(s.exists("parm_modelage.temp"));
  std::filesystem::remove_all(s.dir);
}

// ---- a generated design whose edges hold no double strand ----------------------------

// The example's files with a design generated at `r_expand` for solid
// `number` with linkers of `linkers` nucleotides. Kind-1 linkers are built
// from DNA_SS_DB_Z.pdb, whatever their length.
std::map<std::string, std::string> generated_at(int number, const std::string& r_expand, int linkers) {
  auto files = cagetest::example_files();
  files["configure.dat"] = "tip_modelage: 2\nfile: cube_cage\nGeometries:\nnumber: " + std::to_string(number) +
                           "\nmin_dist_steric: 2.0\nlen_linkers: " + std::to_string(linkers) +
                           "\nkind_linker_model: 1\nR_expand: " + r_expand + "\nFACES_SEQUENCES:\nseq_automatic: 1\n";
  return files;
}

// The generated design gives an edge of length L floor(L x 0.95 / 3.34 -
// linkers - 1) base pairs, raised to 1 when that is less: the linkers then
// take the whole edge. Such a design stops before the fit. An edge needs
// (linkers + 2) x 3.34 / 0.95 A for one base pair: 77.347 A with 20
// nucleotides, 147.663 A with 40. The cube's edge is 2R / sqrt(3) (69.282 A
// at 60, 77.249 A at 66.9), so the smallest radius is 22 x 3.34 x sqrt(3) /
// (2 x 0.95) = 66.985 with 20 nucleotides and 127.880 with 40; the
// tetrahedron's edge is R sqrt(8/3) (48.990 A at 30), its smallest radius
// 22 x 3.34 / (0.95 sqrt(8/3)) = 47.365. Shown one decimal up.
TEST(CageRoad, AGeneratedDesignWithoutDoubleStrandsStopsBeforeTheFit) {
  const struct {
    int number;
    std::string r_expand;
    int linkers;
    std::string message;
    std::string occupation = "";  // in place of the min_dist_steric: line, when given
  } cases[] = {
      {1, "60.0", 20,
       "R_expand: 60.000 with len_linkers: 20 and occupation: 0.95 is too small for the design that seq_automatic: 1 generates: the "
       "shortest edge of the cube cage, 69.282 A, is below the 77.347 A an edge needs for one base pair beside its "
       "linkers; the smallest R_expand: that gives every edge a double strand is 67.0"},
      {1, "66.9", 20,
       "R_expand: 66.900 with len_linkers: 20 and occupation: 0.95 is too small for the design that seq_automatic: 1 generates: the "
       "shortest edge of the cube cage, 77.249 A, is below the 77.347 A an edge needs for one base pair beside its "
       "linkers; the smallest R_expand: that gives every edge a double strand is 67.0"},
      {1, "60.0", 40,
       "R_expand: 60.000 with len_linkers: 40 and occupation: 0.95 is too small for the design that seq_automatic: 1 generates: the "
       "shortest edge of the cube cage, 69.282 A, is below the 147.663 A an edge needs for one base pair beside its "
       "linkers; the smallest R_expand: that gives every edge a double strand is 127.9"},
      {0, "30.0", 20,
       "R_expand: 30.000 with len_linkers: 20 and occupation: 0.95 is too small for the design that seq_automatic: 1 generates: the "
       "shortest edge of the tetrahedron cage, 48.990 A, is below the 77.347 A an edge needs for one base pair "
       "beside its linkers; the smallest R_expand: that gives every edge a double strand is 47.4"},
      // 120 nucleotides: atoms may stand 40 + 120 x 7 = 880 A beyond the
      // vertices, so no R_expand: above (999.999 - 880) x sqrt(3) = 207.8
      // fits a PDB file; the sound design needs 122 x 3.34 x sqrt(3) / (2 x
      // 0.95) = 371.461, an edge of 122 x 3.34 / 0.95 = 428.926 A.
      {1, "100.0", 120,
       "R_expand: 100.000 with len_linkers: 120 and occupation: 0.95 is too small for the design that seq_automatic: 1 generates: the "
       "shortest edge of the cube cage, 115.470 A, is below the 428.926 A an edge needs for one base pair beside its "
       "linkers; the smallest R_expand: that gives every edge a double strand is 371.5, which puts atoms outside the "
       "coordinates of a PDB file"},
      // R_expand: 0 on the eighth line is a radius of 0, not the size scan:
      // with 5 nucleotides an edge needs 7 x 3.34 / 0.95 = 24.611 A, the
      // cube's radius 7 x 3.34 x sqrt(3) / (2 x 0.95) = 21.313.
      {1, "0", 5,
       "R_expand: 0.000 with len_linkers: 5 and occupation: 0.95 is too small for the design that seq_automatic: 1 "
       "generates: the shortest edge of the cube cage, 0.000 A, is below the 24.611 A an edge needs for one base "
       "pair beside its linkers; the smallest R_expand: that gives every edge a double strand is 21.4 (R_expand: 0 "
       "starts the size scan of the cage's radius only as the sixth line of configure.dat; on any other line it is "
       "a radius of 0)"},
      // occupation: 0.3 with 5 nucleotides: an edge needs 7 x 3.34 / 0.3 =
      // 77.933 A, the cube's radius 7 x 3.34 x sqrt(3) / (2 x 0.3) = 67.492;
      // the occupation is named beside the two keys.
      {1, "60.0", 5,
       "R_expand: 60.000 with len_linkers: 5 and occupation: 0.3 is too small for the design that seq_automatic: 1 "
       "generates: the shortest edge of the cube cage, 69.282 A, is below the 77.933 A an edge needs for one base "
       "pair beside its linkers; the smallest R_expand: that gives every edge a double strand is 67.5",
       "0.3"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    auto files = generated_at(c.number, c.r_expand, c.linkers);
    if (!c.occupation.empty()) {
      std::string& configure = files["configure.dat"];
      configure.replace(configure.find("min_dist_steric: 2.0"), 20, "occupation: " + c.occupation);
    }
    const CageRun run = cagetest::fresh_run("design-without-strands", files);
    EXPECT_EQ(run.result.status, 1);
    // Named by the line of R_expand:, the eighth of generated_at's file.
    EXPECT_EQ(run.result.out,
              kvtest::join_lines({kvtest::rule70(), " ",
                                  " ******* ERROR: variable definition. *** Name: configure.dat line 8: " + c.message,
                                  " "}));
    EXPECT_EQ(run.result.err, "STOP -------------- ERROR: bad variable definition. ---------------------\n");
    expect_nothing_written(run, files);
    std::filesystem::remove_all(run.dir);
  }
}

// Just above the bound every edge of the cube holds one base pair (its
// 77.365 A at 67.0 give floor(22.005 - 21) = 1): a strand whose one residue
// is both of its ends. Every linker starts bonded to the O3' of the strand
// it continues.
TEST(CageRoad, AGeneratedDesignJustAboveTheBoundIsBuilt) {
  const CageRun& run = cagetest::kept_run("design-at-bound", generated_at(1, "67.0", 20));
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  EXPECT_EQ(run.result.err, kStopNormal);
  const Design d = readdesign(run.read("configure.dat"));
  ASSERT_EQ(d.faces.size(), 6u);
  for (const auto& face : d.faces) {
    ASSERT_EQ(face.size(), 8u);
    for (const auto& s : face) EXPECT_EQ(s.b - s.a + 1, s.kind == "DS" ? 1 : 20) << s.kind << s.id;
  }
  check_cage(run, "cube_atomistic.pdb", 6 * 4 * 21);
}

// A built cage read link by link: the report of open linkers is the written
// file's. The linkers it lists are exactly those with an O3'-P link outside
// 1.54-1.78 A in the file, each on one line, and its count is theirs.
// Two cages: the one-base-pair strands of the design at the bound leave
// every linker room to close, so none is open. At R_expand: 120 the example
// cube's edge is 2 x 120 / sqrt(3) = 138.6 A, while its 13-base-pair strands
// keep their 13 x 3.34 = 43.4 A about each edge's middle: a strand end stands
// some (138.6 - 43.4) / 2 = 47.6 A from its corner, and the two ends a
// linker joins, on two edges at right angles, some 47.6 x sqrt(2) = 67 A
// apart (the duplexes' width and the fit move that by a few A): far beyond
// the about 32 A five nucleotides span at full stretch. Every one of the 24
// linkers is open.
TEST(CageRoad, TheOpenLinkersReportedAreThoseOfTheWrittenCage) {
  const struct {
    std::string key;
    std::map<std::string, std::string> files;
    int links_per_linker;  // its two junctions and the links between its residues
    int open;
  } cases[] = {
      {"design-at-bound", generated_at(1, "67.0", 20), 20 + 1, 0},
      {"beyond-reach", example_at("120"), 5 + 1, 24},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    const CageRun& run = cagetest::kept_run(c.key, c.files);
    ASSERT_EQ(run.result.status, 0) << run.result.out;
    const LinkerLinks links =
        linker_links(readpdb(run.read("cube_atomistic.pdb")), readdesign(run.read("configure.dat")));
    EXPECT_EQ(links.measured, 24 * c.links_per_linker);
    EXPECT_EQ(expect_report_as_written(run.result.out, links, 24).size(), static_cast<size_t>(c.open));
  }
}

// The example at R_expand: 120, whose every linker is open (above): the
// cage still follows its design, and its backbone lines, its report and its
// file name the same 24 open linkers.
TEST(CageRoad, ACageWithEveryLinkerOpenFollowsItsDesign) {
  const CageRun& run = cagetest::kept_run("beyond-reach", example_at("120"));
  ASSERT_EQ(run.result.status, 0) << run.result.out;
  check_cage(run, "cube_atomistic.pdb", 432);
}

// At the largest R_expand: that fits the cube's PDB file, 1602.1, the
// example's fixed design leaves its linkers out of reach (its strands stand
// hundreds of A from the corners) and is refused before the fit; the design
// generated there lays its strands along the whole edges, and is built.
TEST(CageRoad, TheLargestRadiusThatFitsWritesANumberInEveryField) {
  const CageRun& run = cagetest::kept_run("largest-fitting", generated_at(1, "1602.1", 5));
  ASSERT_EQ(run.result.status, 0) << run.result.err;
  const std::string text = run.read("cube_atomistic.pdb");
  EXPECT_EQ(text.find('*'), std::string::npos);
  // A coordinate takes F8.3, columns 31-38, 39-46 and 47-54, whose lowest
  // value is -999.999: a lower one needs a ninth column and pushes every
  // field after it out of place. So each field must hold its own value
  // printed in F8.3, eight columns wide.
  size_t atoms = 0, misplaced = 0;
  std::string first_misplaced;
  double lowest = 0.0;
  for (const auto& l : lines_of(text)) {
    if (l.rfind("ATOM  ", 0) != 0) continue;
    ++atoms;
    for (size_t column : {30u, 38u, 46u}) {
      const std::string field = l.substr(column, 8);
      const double value = std::stod(field);
      char f8_3[32];
      std::snprintf(f8_3, sizeof f8_3, "%8.3f", value);
      if (field != f8_3 && misplaced++ == 0) first_misplaced = l;
      lowest = std::min(lowest, value);
    }
  }
  EXPECT_EQ(misplaced, 0u) << "first: " << first_misplaced;
  // Every atom the generated design makes: the radius moves atoms, it
  // drops none.
  EXPECT_EQ(atoms, design_atoms(readdesign(run.read("configure.dat"))));
  // The cube's lowest vertex stands at -1602.1 / sqrt(3) = -924.97 A.
  EXPECT_LT(lowest, -924.97);
}

TEST(CageRoad, RunModesChooseTheirRoad) {
  for (const int mode : {-1, 0, 1, 2}) {
    // Without its parameter file the cage road stops at its first fit.
    auto files = cagetest::example_files();
    files.erase("parm_modelage.in");
    files["configure.dat"] = std::regex_replace(files.at("configure.dat"), std::regex("tip_modelage: 2"),
                                                "tip_modelage: " + std::to_string(mode));
    const CageRun run = cagetest::fresh_run("mode", files);
    EXPECT_EQ(run.result.err, "STOP -------------- ERROR: parm_modelage.in cannot be opened. ---------------------\n")
        << mode;
    std::filesystem::remove_all(run.dir);
  }
  for (const int mode : {4, 5, 6}) {
    auto files = cagetest::example_files();
    files["configure.dat"] = std::regex_replace(files.at("configure.dat"), std::regex("tip_modelage: 2"),
                                                "tip_modelage: " + std::to_string(mode));
    const CageRun run = cagetest::fresh_run("mode", files);
    EXPECT_FALSE(run.exists("cube_atomistic.pdb")) << mode;
    EXPECT_EQ(run.result.out.find("Minimization Start:"), std::string::npos) << mode;
    EXPECT_EQ(run.read("parm_modelage.in"), files.at("parm_modelage.in")) << mode;
    std::filesystem::remove_all(run.dir);
  }
}

}  // namespace
