#pragma once
// The built-in DNA template: four ten-base-pair double strands (A/T, T/A,
// C/G and G/C, in this order) as 1656 PDB lines of 100 characters, each block
// two SEQRES lines, the ATOM lines of chain A and then chain B, one TER and
// one END line. The cage builder reads it as its nucleotide library, written
// to "dna_db_0.pdb" in a temporary directory of its own and read back.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "cage/residue_model.hpp"

namespace databasedna {

inline constexpr size_t kTemplateLines = 1656;

// The name the template is written under.
inline constexpr std::string_view kTemplateFile = "dna_db_0.pdb";

// The template text, line by line, without line ends.
const std::array<std::string_view, kTemplateLines>& template_lines();

// Writes the template to "dna_db_0.pdb" in the working directory, replacing
// any older content. The run reads the template back from it, so a file that
// cannot be written stops the run (after one unframed line), rather than let
// an older file stand in for the template.
void printdnadb_0();

// The same for another path (the messages show that name).
void writednadb(const std::string& path);

// The template as a residue model (read with a residue step of 10, so the
// blocks become residues 1-10, 11-20, 21-30 and 31-40 of both strands), by
// way of "dna_db_0.pdb" in a temporary directory made for it and removed
// again: no file of the working directory is written, read or removed, so a
// user's own "dna_db_0.pdb" there stays as it is. A temporary directory that
// cannot be made, or a copy that cannot be written there (a full disk, a
// file-size limit), stops the run naming the file by its path as the run's
// own copy of the built-in DNA template (kit::shown_file_name).
void readdnadb(polyhedra::tlistresatom& model);

}  // namespace databasedna
