#pragma once
// Template files of the coarse cage and of the DNA template models, written
// into a test directory: the built-in template as "dna_db_0.pdb", an
// all-atom duplex "model_dna.pdb" and a single strand "dna_ss_db.pdb", both
// made from the first block of the built-in template (the poly-A strand,
// 210 atoms, and its poly-T partner, 200 atoms).
#include <array>
#include <string>
#include <vector>

#include "dnatemplate/databasedna.hpp"
#include "support/subprocess.hpp"

namespace coarsetest {

// Template lines of the first block: 1-2 SEQRES, 3-212 chain A, 213-412
// chain B, 413 TER, 414 END (0-based indices one less).
inline constexpr size_t kChainAFirst = 2, kChainBFirst = 212, kChainBEnd = 412, kBlockEnd = 414;

// The lines [from, to) of the built-in template.
inline std::vector<std::string> template_range(size_t from, size_t to) {
  const auto& t = databasedna::template_lines();
  return {t.begin() + static_cast<std::ptrdiff_t>(from), t.begin() + static_cast<std::ptrdiff_t>(to)};
}

// x, y, z of a PDB line (columns 31-38, 39-46, 47-54).
inline std::array<double, 3> line_position(const std::string& line) {
  return {std::stod(line.substr(30, 8)), std::stod(line.substr(38, 8)), std::stod(line.substr(46, 8))};
}

// The whole built-in template as "dna_db_0.pdb".
inline void write_dna_db(const kvtest::TempDir& dir) { databasedna::writednadb(dir.file("dna_db_0.pdb")); }

// "model_dna.pdb": a header line, chain A, TER, chain B, TER, END, and a
// stray atom line after the second TER that must not be read.
inline std::vector<std::string> model_dna_lines() {
  std::vector<std::string> lines{"HEADER    DNA DUPLEX OF TEN BASE PAIRS"};
  for (const auto& l : template_range(kChainAFirst, kChainBFirst)) lines.push_back(l);
  lines.push_back("TER     211      DA  A  10");
  for (const auto& l : template_range(kChainBFirst, kChainBEnd)) lines.push_back(l);
  lines.push_back("TER     412      DT  B  10");
  lines.push_back("END");
  lines.push_back("ATOM    999  C1' DA  C   1      99.000  99.000 -99.000  1.00  0.00           C");
  return lines;
}
inline void write_model_dna(const kvtest::TempDir& dir) {
  dir.write("model_dna.pdb", kvtest::join_lines(model_dna_lines()));
}

// "dna_ss_db.pdb": a HETATM line, chain A, TER and END.
inline std::vector<std::string> linker_lines() {
  std::vector<std::string> lines{"HETATM    1  O   HOH W   1      50.000  50.000 -50.000  1.00  0.00           O"};
  for (const auto& l : template_range(kChainAFirst, kChainBFirst)) lines.push_back(l);
  lines.push_back("TER     211      DA  A  10");
  lines.push_back("END");
  return lines;
}
inline void write_dna_ss_db(const kvtest::TempDir& dir) {
  dir.write("dna_ss_db.pdb", kvtest::join_lines(linker_lines()));
}

// "data_geometry.dat" of the coarse cage T on the tetrahedron, the two
// sequence blocks alone: edge 1 "ACOGT" (a filler inside), edges 2 to 6
// "ACGTA"; linker rows 1 to 3 "TTTTT", "CCCCCCC", "GGGGGG", rows 4 to 12
// "TTTTT". The DS row count and width can be changed for the faulty files.
inline std::vector<std::string> geometry_blocks_t(int ds_rows = 6, int ds_width = 5) {
  auto i3 = [](int v) {
    std::string s = std::to_string(v);
    return std::string(s.size() < 3 ? 3 - s.size() : 0, ' ') + s;
  };
  std::vector<std::string> lines{"DS_SEQUENCES:", "n_sequences_ds:" + i3(ds_rows), "len_res_ds:  1",
                                 "max_residues_ds:" + i3(ds_width)};
  for (int e = 1; e <= ds_rows; ++e)
    lines.push_back(e == 1 ? "edge:    1 DNA A(   5) /ACOGT/ DNA B(   5) /TGOCA/"
                           : "edge:    " + std::to_string(e) + " DNA A(   5) /ACGTA/ DNA B(   5) /TGCAT/");
  lines.insert(lines.end(), {" ", "SS_SEQUENCES:", "n_sequences_ss: 12", "len_res_ss:  1", "max_residues_ss:  7",
                             "linker:    1 DNA A(   5) /TTTTT/", "linker:    2 DNA A(   7) /CCCCCCC/",
                             "linker:    3 DNA A(   6) /GGGGGG/"});
  for (int k = 4; k <= 12; ++k)
    lines.push_back("linker:" + std::string(k < 10 ? "    " : "   ") + std::to_string(k) + " DNA A(   5) /TTTTT/");
  return lines;
}
inline void write_geometry_data_t(const kvtest::TempDir& dir, int ds_rows = 6, int ds_width = 5) {
  dir.write("data_geometry.dat", kvtest::join_lines(geometry_blocks_t(ds_rows, ds_width)));
}

// What a code-4 stop of the cage reporter writes on standard output, and the
// code-1 frame of a template that cannot be read (its name padded to 50).
inline std::string code4_out(const std::string& name) {
  return " \n" + kvtest::rule70() + "\n \n ******* ERROR: variable definition. *** Name: " + name + "\n \n";
}
inline const char* const kCode4Err = "STOP -------------- ERROR: bad variable definition. ---------------------\n";
inline std::string missing_out(const std::string& file) {
  return " \n" + kvtest::rule70() + "\n \n *** ERROR: File, " + file + std::string(50 - file.size(), ' ') +
         ", with problems to be read.\n \n" + kvtest::rule70() + "\n \n";
}
// A template that is missing: the report, then the line that names the
// cause, which is also the stop text.
inline std::string missing_template_out(const std::string& file) {
  return missing_out(file) + " ERROR: File, " + file + ", with problems to be read: no such file or directory.\n";
}
inline std::string missing_err(const std::string& file) {
  return "STOP ERROR: File, " + file + ", with problems to be read: no such file or directory.\n";
}

}  // namespace coarsetest
