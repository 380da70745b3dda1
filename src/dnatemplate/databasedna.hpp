#pragma once
// The built-in DNA template: four ten-base-pair double strands (A/T, T/A,
// C/G and G/C, in this order) as 1655 PDB lines of 100 characters, each block
// two SEQRES lines, the ATOM lines of chain A and then chain B, one TER and
// one END line. The cage builder writes it to "dna_db_0.pdb" and reads it
// back as its nucleotide library.
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace databasedna {

inline constexpr size_t kTemplateLines = 1655;

// The template text, line by line, without line ends.
const std::array<std::string_view, kTemplateLines>& template_lines();

// Writes the template to "dna_db_0.pdb" in the working directory, replacing
// any older content. The run reads the template back from it, so a file that
// cannot be written stops the run (after one unframed line), rather than let
// an older file stand in for the template.
void printdnadb_0();

// The same for another path (the messages show that name).
void writednadb(const std::string& path);

}  // namespace databasedna
