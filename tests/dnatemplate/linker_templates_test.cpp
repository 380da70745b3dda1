// The linker templates tool: what the two files hold, measured against the
// built-in template, its command line (also through the built tool), and the
// committed example files.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "cage/pdb_files.hpp"
#include "dnatemplate/databasedna.hpp"
#include "dnatemplate/linker_templates.hpp"
#include "support/linker_geometry.hpp"
#include "support/subprocess.hpp"

namespace {

using kvtest::degrees_at;
using Xyz = std::array<double, 3>;

// The longest a child that runs the tool may take: the tool takes well under
// a second.
constexpr unsigned kChildSeconds = 30;

double dist(const Xyz& a, const Xyz& b) {
  return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

Xyz xyz_of(const std::string& l) {
  return {std::stod(l.substr(30, 8)), std::stod(l.substr(38, 8)), std::stod(l.substr(46, 8))};
}

// Atoms of one residue as (name -> position), in file order, from PDB text.
struct Residue {
  std::string res_name;
  std::vector<std::string> names;
  std::map<std::string, Xyz> at;
};

// Residues of chain `chain` of the lines [from, to) keyed by residue number.
std::map<int, Residue> residues_of(const std::vector<std::string>& lines, char chain) {
  std::map<int, Residue> r;
  for (const auto& l : lines) {
    if (l.rfind("ATOM  ", 0) != 0 || l[21] != chain) continue;
    Residue& res = r[std::stoi(l.substr(22, 4))];
    res.res_name = l.substr(17, 3);
    res.names.push_back(l.substr(12, 4));
    res.at[l.substr(12, 4)] = xyz_of(l);
  }
  return r;
}

// Chain-A residue 1 of block b (0..3) of the built-in template: the nucleotides
// for A, T, C and G.
Residue template_nucleotide(int b) {
  const int start[4] = {0, 414, 828, 1241};
  std::vector<std::string> lines;
  for (int n = start[b]; n < start[b] + 300; ++n)
    lines.emplace_back(databasedna::template_lines()[static_cast<size_t>(n)]);
  return residues_of(lines, 'A').at(1);
}

struct ToolRun {
  kvtest::TempDir dir;
  kvtest::TempDir tmp;  // the tool's temporary files go here
  kvtest::ChildResult result;
  explicit ToolRun(std::vector<std::string> args) {
    args.push_back(dir.path());
    result = kvtest::run_child([&] {
      setenv("TMPDIR", tmp.path().c_str(), 1);
      std::exit(databasedna::make_linker_templates_main(args));
    });
  }
  std::vector<std::string> lines(const std::string& f) const { return kvtest::lines_of(dir.read(f)); }
};

TEST(LinkerTemplates, NucleotideFileHoldsTheFourLettersOnZ) {
  ToolRun run({});
  ASSERT_EQ(run.result.status, 0) << run.result.err;
  EXPECT_EQ(run.result.out, "");
  EXPECT_EQ(run.result.err, "");
  EXPECT_TRUE(std::filesystem::is_empty(run.tmp.path()));
  EXPECT_FALSE(std::filesystem::exists(run.dir.file("dna_db_0.pdb")));

  polyhedra::tlistresatom m;
  polyhedra::readpdbatom(m, run.dir.file("DNA_SS_DB_Z.pdb"), 1);
  EXPECT_EQ(m.n_ares, 4);
  EXPECT_EQ(m.n_bres, 0);
  const char* names[4] = {"DA ", "DT ", "DC ", "DG "};
  const int sizes[4] = {21, 20, 19, 22};
  for (int k = 1; k <= 4; ++k) {
    EXPECT_EQ(m.n_atoms_in_ares(k), sizes[k - 1]) << k;
    EXPECT_EQ(m.res_aid(k).next->res_name, names[k - 1]) << k;
    for (const char* a : {" P  ", " OP1", " OP2", " O5'", " C3'", " O3'"}) {
      std::array<float, 3> p{};
      EXPECT_TRUE(polyhedra::getposatoms(m.res_aid(k), m.n_atoms_in_ares(k), 3, a, p)) << k << a;
    }
  }
  // The letters of a sequence select their nucleotides in this file; any
  // other letter selects none.
  for (const char letter : {'A', 'T', 'C', 'G'}) {
    const int32_t k = databasedna::nucleotide_residue(letter);
    ASSERT_TRUE(k >= 1 && k <= 4) << letter;
    EXPECT_EQ(m.res_aid(k).next->res_name, std::string("D") + letter + " ") << letter;
  }
  for (const char other : {'N', 'U', 'a', ' '}) EXPECT_EQ(databasedna::nucleotide_residue(other), 0) << other;

  const auto lines = run.lines("DNA_SS_DB_Z.pdb");
  const auto residues = residues_of(lines, 'A');
  ASSERT_EQ(residues.size(), 4u);
  for (const auto& l : lines) {
    EXPECT_EQ(l.size(), 100u);
    EXPECT_EQ(l.find("-0.000"), std::string::npos) << l;
    if (l.substr(12, 4) == " P  ") { EXPECT_EQ(l.substr(30, 24), "   0.000   0.000   0.000") << l; }
    if (l.substr(12, 4) == " O3'") { EXPECT_EQ(l.substr(30, 16), "   0.000   0.000") << l; }
  }
  for (int k = 1; k <= 4; ++k) {
    const Residue& got = residues.at(k);
    const Residue want = template_nucleotide(k - 1);
    EXPECT_EQ(got.names, want.names) << k;  // the template's atom order
    EXPECT_NEAR(got.at.at(" O3'")[2], dist(want.at.at(" P  "), want.at.at(" O3'")), 0.002) << k;
    for (const auto& a : want.names)
      for (const auto& b : want.names)
        EXPECT_NEAR(dist(got.at.at(a), got.at.at(b)), dist(want.at.at(a), want.at.at(b)), 0.002) << k << a << b;
  }
  // The eleven sugar-phosphate atoms coincide in all four nucleotides.
  for (const char* a : {" P  ", " OP1", " OP2", " O5'", " C5'", " C4'", " O4'", " C3'", " O3'", " C2'", " C1'"})
    for (int k = 2; k <= 4; ++k) EXPECT_LE(dist(residues.at(1).at.at(a), residues.at(k).at.at(a)), 0.003) << a << k;
}

TEST(LinkerTemplates, LinkerFileIsAStrandOfTheRequestedLength) {
  ToolRun five({});
  ASSERT_EQ(five.result.status, 0) << five.result.err;
  auto res = residues_of(five.lines("linker_input.pdb"), 'A');
  ASSERT_EQ(res.size(), 5u);
  int k = 0;
  for (const auto& [number, r] : res) {
    EXPECT_EQ(number, ++k);
    EXPECT_EQ(r.res_name, "DT ");
  }
  for (int i = 1; i < 5; ++i) EXPECT_NEAR(dist(res.at(i).at.at(" O3'"), res.at(i + 1).at.at(" P  ")), 1.5946, 0.002);
  polyhedra::tlistresatom m;
  polyhedra::readpdbatom(m, five.dir.file("linker_input.pdb"), 1);
  EXPECT_EQ(m.n_ares, 5);  // what the sew-mode-4 records compare with "len_linkers:"

  // Past ten residues the strand goes on along the helix of the T block (ten
  // base pairs of 36 deg and 3.38 A per turn): every O3'-P link, across the
  // seams after residues 10, 20 and 30 too, keeps the block's 1.60 A and its
  // O3'-P-O5' angle, and each ten residues lie one turn (33.8 A) further on.
  ToolRun long_one({"--linker-length", "32"});
  ASSERT_EQ(long_one.result.status, 0) << long_one.result.err;
  res = residues_of(long_one.lines("linker_input.pdb"), 'A');
  ASSERT_EQ(res.size(), 32u);
  const double block_angle =
      degrees_at(res.at(1).at.at(" O3'"), res.at(2).at.at(" P  "), res.at(2).at.at(" O5'"));
  for (int i = 1; i < 32; ++i) {
    EXPECT_NEAR(dist(res.at(i).at.at(" O3'"), res.at(i + 1).at.at(" P  ")), 1.60, 0.02) << i;
    EXPECT_NEAR(degrees_at(res.at(i).at.at(" O3'"), res.at(i + 1).at.at(" P  "), res.at(i + 1).at.at(" O5'")),
                block_angle, 0.5)
        << i;
  }
  for (int i = 1; i <= 22; ++i) {
    EXPECT_NEAR(dist(res.at(i).at.at(" P  "), res.at(i + 10).at.at(" P  ")), 33.8, 0.01) << i;
    // Same residue, moved rigidly.
    EXPECT_EQ(res.at(i + 10).names, res.at(i).names) << i;
    for (const auto& a : res.at(i).names)
      EXPECT_NEAR(dist(res.at(i + 10).at.at(a), res.at(i + 10).at.at(" P  ")),
                  dist(res.at(i).at.at(a), res.at(i).at.at(" P  ")), 0.002)
          << i << a;
  }
}

TEST(LinkerTemplates, TheLongestLinkerHasANumberInEveryField) {
  // 999 residues rise 99.9 turns of 33.8 A, about 3380 A along the helix
  // axis: well inside the coordinates of a PDB file (up to 9999.999 A).
  ToolRun longest({"--linker-length", "999"});
  ASSERT_EQ(longest.result.status, 0) << longest.result.err;
  const std::string text = longest.dir.read("linker_input.pdb");
  EXPECT_EQ(text.find('*'), std::string::npos);
  const auto res = residues_of(kvtest::lines_of(text), 'A');
  ASSERT_EQ(res.size(), 999u);
  EXPECT_NEAR(dist(res.at(1).at.at(" P  "), res.at(991).at.at(" P  ")), 99 * 33.8, 1.0);
}

TEST(LinkerTemplates, BadArgumentsWriteNothing) {
  const std::vector<std::vector<std::string>> cases = {
      {"--linker-length", "0"}, {"--linker-length", "x"}, {"--linker-length", "1000"},
      {"--linker-length", "2.5"}, {"--linker-length"}, {"--verbose"}, {"/no/such/directory/anywhere"},
  };
  for (const auto& args : cases) {
    kvtest::TempDir dir;
    auto r = kvtest::run_child(
        [&] {
          std::vector<std::string> a = args;
          if (a.size() != 1 || a[0][0] != '/') a.push_back(dir.path());
          std::exit(databasedna::make_linker_templates_main(a));
        },
        "", dir.path());
    EXPECT_EQ(r.status, 1) << args[0];
    EXPECT_EQ(kvtest::lines_of(r.err).size(), 1u) << args[0];
    EXPECT_TRUE(std::filesystem::is_empty(dir.path())) << args[0];
  }
  // Without DIRECTORY the files go to the current directory.
  kvtest::TempDir here;
  auto r = kvtest::run_child([] { std::exit(databasedna::make_linker_templates_main({})); }, "", here.path());
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(std::filesystem::exists(here.file("DNA_SS_DB_Z.pdb")));
  EXPECT_TRUE(std::filesystem::exists(here.file("linker_input.pdb")));
}

// A template file already in the directory: one with the bytes the tool
// would write is left alone (its inode and time stay); one that differs (a
// user's edit, another linker length) stops the tool, naming it, and neither
// file is written.
TEST(LinkerTemplates, AFileThatDiffersIsNeverReplaced) {
  ToolRun first({});
  ASSERT_EQ(first.result.status, 0);
  const std::string nucleotides = first.dir.read("DNA_SS_DB_Z.pdb");
  const std::string linker = first.dir.read("linker_input.pdb");

  const struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string edited_linker;  // "" keeps the tool's own file
    const char* named;          // the file the refusal names; nullptr when the run succeeds
  } cases[] = {
      {"the same files again", {}, "", nullptr},
      {"an edited linker", {}, linker + "REMARK mine\n", "linker_input.pdb"},
      {"another linker length", {"--linker-length", "7"}, "", "linker_input.pdb"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kvtest::TempDir dir;
    const std::string kept_linker = c.edited_linker.empty() ? linker : c.edited_linker;
    dir.write("DNA_SS_DB_Z.pdb", nucleotides);
    dir.write("linker_input.pdb", kept_linker);
    struct stat before {};
    ::stat(dir.file("linker_input.pdb").c_str(), &before);
    std::vector<std::string> args = c.args;
    args.push_back(dir.path());
    const auto r = kvtest::run_child([&] { std::exit(databasedna::make_linker_templates_main(args)); });
    EXPECT_EQ(dir.read("DNA_SS_DB_Z.pdb"), nucleotides);
    EXPECT_EQ(dir.read("linker_input.pdb"), kept_linker);
    struct stat after {};
    ::stat(dir.file("linker_input.pdb").c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino) << "the file is not written again";
    if (c.named == nullptr) {
      EXPECT_EQ(r.status, 0) << r.err;
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "make_linker_templates: " + dir.file(c.named) +
                         " differs from the template this would write; it is left as it is (move it away to "
                         "write a new one)\n");
  }
}

// Something of a template's name that is no regular file: the tool never
// opens or replaces it. A directory aborted the tool on an uncaught read
// error, and a pipe held it waiting for a writer without end; each now
// stops it naming the path and what is there, and neither file is written.
TEST(LinkerTemplates, NoRegularFileWhereATemplateGoesStopsTheTool) {
  const struct Case {
    const char* name;
    bool pipe;  // a named pipe, else a directory
    const char* what;
  } cases[] = {
      {"DNA_SS_DB_Z.pdb", false, "is a directory"},
      {"linker_input.pdb", false, "is a directory"},
      {"linker_input.pdb", true, "is not a regular file (a pipe, a socket or a device)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.pipe ? " as a pipe" : " as a directory"));
    kvtest::TempDir dir;
    const std::string path = dir.file(c.name);
    if (c.pipe)
      ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0);
    else
      ASSERT_TRUE(std::filesystem::create_directory(path));
    const auto r = kvtest::run_child([&] {
      // A wait on the pipe ends the child here rather than the test.
      ::alarm(kChildSeconds);
      std::exit(databasedna::make_linker_templates_main({dir.path()}));
    });
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "make_linker_templates: " + path + " " + c.what +
                         "; it is left as it is (move it away to write a new one)\n");
    std::vector<std::string> left;
    for (const auto& e : std::filesystem::directory_iterator(dir.path())) left.push_back(e.path().filename());
    EXPECT_EQ(left, std::vector<std::string>{c.name}) << "neither file is written";
    EXPECT_EQ(std::filesystem::is_fifo(path), c.pipe);
    EXPECT_EQ(std::filesystem::is_directory(path), !c.pipe);
  }
}

// The built tool from the outside: --help and -h answer with the usage on
// standard output and exit 0, wherever they stand, and write no file; an
// unknown option still stops with status 1 and no usage on standard output.
TEST(LinkerTemplatesTool, HelpGivesTheUsageAndWritesNothing) {
  const std::string tool = std::string(KV_BINARY_DIR) + "/tools/make_linker_templates/make_linker_templates";
  const std::vector<std::vector<std::string>> asks = {{"--help"}, {"-h"}, {"--linker-length", "7", "--help"}};
  for (const auto& ask : asks) {
    SCOPED_TRACE(ask.back() + " after " + std::to_string(ask.size() - 1) + " arguments");
    kvtest::TempDir dir;
    std::vector<std::string> argv = {tool};
    argv.insert(argv.end(), ask.begin(), ask.end());
    argv.push_back(dir.path());
    const auto r = kvtest::run_program(argv, dir.path());
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    const auto lines = kvtest::lines_of(r.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "usage: make_linker_templates [--linker-length N] [DIRECTORY]");
    for (const char* option : {"--linker-length N", "-h, --help"})
      EXPECT_NE(r.out.find(option), std::string::npos) << option << " is not explained";
    EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
  }
  kvtest::TempDir dir;
  const auto r = kvtest::run_program({tool, "--verbose", dir.path()}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(r.err, "make_linker_templates: unknown option '--verbose'\n");
  EXPECT_TRUE(std::filesystem::is_empty(dir.path()));
}

TEST(LinkerTemplates, CommittedExampleFilesAreAFreshRun) {
  ToolRun run({});
  ASSERT_EQ(run.result.status, 0);
  const std::string examples = std::string(KV_SOURCE_DIR) + "/examples/default/";
  for (const char* f : {"DNA_SS_DB_Z.pdb", "linker_input.pdb"}) {
    std::ifstream in(examples + f, std::ios::binary);
    ASSERT_TRUE(in.good()) << f;
    const std::string committed((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(committed, run.dir.read(f)) << f;
  }
}

}  // namespace
