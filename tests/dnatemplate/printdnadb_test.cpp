// Writing the template file and reading it back as the cage builder does.
#include <filesystem>
#include <cstdlib>

#include <gtest/gtest.h>

#include "cage/pdb_files.hpp"
#include "dnatemplate/databasedna.hpp"
#include "support/subprocess.hpp"

namespace {

std::string template_text() {
  std::string t;
  for (auto l : databasedna::template_lines()) {
    t += l;
    t += '\n';
  }
  return t;
}

TEST(PrintDnaDb, WritesExactlyTheTemplateOverOlderContent) {
  kvtest::TempDir dir;
  dir.write("dna_db_0.pdb", std::string(300000, 'x'));
  auto first = kvtest::run_child([] { databasedna::printdnadb_0(); }, "", dir.path());
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.out, "");
  const std::string once = dir.read("dna_db_0.pdb");
  EXPECT_EQ(once.size(), 167256u);
  EXPECT_EQ(once, template_text());
  kvtest::run_child([] { databasedna::printdnadb_0(); }, "", dir.path());
  EXPECT_EQ(dir.read("dna_db_0.pdb"), once);
}

TEST(PrintDnaDb, UnwritableFileStopsTheRun) {
  // The run reads the template back from the file: an older file must not
  // stand in for it, so a file that cannot be written ends the run.
  kvtest::TempDir dir;
  std::filesystem::create_directory(dir.file("dna_db_0.pdb"));
  auto r = kvtest::run_child([] { databasedna::printdnadb_0(); }, "", dir.path());
  const std::string stop = "ERROR: File, dna_db_0.pdb, not written: is a directory.";
  EXPECT_EQ(r.out, " " + stop + "\n");
  EXPECT_EQ(r.err, "STOP " + stop + "\n");
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(std::filesystem::is_directory(dir.file("dna_db_0.pdb")));
}

int count_atoms(const polyhedra::tatom& head) {
  int n = 0;
  for (const polyhedra::tatom* p = head.next; p != nullptr; p = p->next) ++n;
  return n;
}

bool has_atom(const polyhedra::tatom& head, const std::string& name) {
  for (const polyhedra::tatom* p = head.next; p != nullptr; p = p->next)
    if (p->atom_name == name) return true;
  return false;
}

TEST(PrintDnaDb, ReadBackWithStepTenGivesTheNucleotideLibrary) {
  kvtest::TempDir dir;
  databasedna::writednadb(dir.file("dna_db_0.pdb"));
  polyhedra::tlistresatom m;
  polyhedra::readpdbatom(m, dir.file("dna_db_0.pdb"), 10);
  EXPECT_EQ(m.n_ares, 40);
  EXPECT_EQ(m.n_bres, 40);
  EXPECT_EQ(m.n_total_atoms, 1640);
  const std::map<std::string, int> size{{"DA ", 21}, {"DT ", 20}, {"DC ", 19}, {"DG ", 22}};
  const char* strand_a[4] = {"DA ", "DT ", "DC ", "DG "};
  const char* strand_b[4] = {"DT ", "DA ", "DG ", "DC "};
  for (int i = 1; i <= 40; ++i) {
    const int block = (i - 1) / 10;
    const auto& a = m.res_aid(i);
    const auto& b = m.res_bid(i);
    EXPECT_EQ(a.next->res_name, strand_a[block]) << i;
    EXPECT_EQ(b.next->res_name, strand_b[block]) << i;
    EXPECT_EQ(m.n_atoms_in_ares(i), size.at(strand_a[block])) << i;
    EXPECT_EQ(count_atoms(a), size.at(strand_a[block])) << i;
    EXPECT_EQ(m.n_atoms_in_bres(i), size.at(strand_b[block])) << i;
    EXPECT_EQ(count_atoms(b), size.at(strand_b[block])) << i;
    EXPECT_EQ(a.next->chain_iden, "A");
    EXPECT_EQ(b.next->chain_iden, "B");
  }
  // The last guanine of the C/G block keeps its O6 like every other.
  EXPECT_TRUE(has_atom(m.res_bid(30), " O6 "));
  EXPECT_TRUE(has_atom(m.res_bid(29), " O6 "));
  // The chain of a residue runs backwards through the file: it starts with
  // the residue's last atom.
  EXPECT_EQ(m.res_aid(1).next->atom_name, " C4 ");
  EXPECT_EQ(m.res_aid(1).next->serial_number, 21);
}

// The cage builder's reading: the template through a temporary directory of
// its own under TMPDIR, removed again; the working directory, a user's own
// "dna_db_0.pdb" in it included, is left as it was.
TEST(PrintDnaDb, ReadThroughATemporaryDirectoryLeavesTheWorkingDirectory) {
  kvtest::TempDir work, tmp;
  work.write("dna_db_0.pdb", "a user's own template\n");
  const auto r = kvtest::run_child(
      [&tmp] {
        ::setenv("TMPDIR", tmp.path().c_str(), 1);
        polyhedra::tlistresatom m;
        databasedna::readdnadb(m);
        if (m.n_ares != 40 || m.n_bres != 40 || m.n_total_atoms != 1640) std::exit(3);
        if (m.res_aid(1).next->atom_name != " C4 " || m.n_atoms_in_bres(30) != 22) std::exit(4);
      },
      "", work.path());
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  EXPECT_EQ(work.read("dna_db_0.pdb"), "a user's own template\n");
  size_t entries = 0;
  for ([[maybe_unused]] auto& e : std::filesystem::directory_iterator(work.path())) ++entries;
  EXPECT_EQ(entries, 1u) << "nothing else is written in the working directory";
  EXPECT_TRUE(std::filesystem::is_empty(tmp.path())) << "the temporary directory is removed";

  // A temporary place that takes no directory stops the run, naming the file
  // it could not write by its path, the directory's pattern, and as the run's
  // own copy: no file of the user's.
  const auto refused = kvtest::run_child(
      [] {
        ::setenv("TMPDIR", "/proc", 1);
        polyhedra::tlistresatom m;
        databasedna::readdnadb(m);
      },
      "", work.path());
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "STOP ERROR: File, /proc/dnatemplateXXXXXX/dna_db_0.pdb, the run's own copy of the built-in DNA template "
            "in the temporary directory ($TMPDIR, else /tmp), not written: no such file or directory.\n");
}

}  // namespace
