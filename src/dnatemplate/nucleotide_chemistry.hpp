#pragma once
// The geometry real nucleotides hold: the mean bond lengths and bond angles
// of the heavy atoms of the four deoxynucleotides in crystal structures of
// nucleic acids and of their bases, nucleosides and nucleotides, as the
// surveys of those structures give them (the standard geometry nucleic-acid
// structures are refined with). A linker template's nucleotide is judged
// against these, or against the built-in template's own geometry, which
// departs from them in places (its cytosine holds C4-N3 at 1.149 A and
// N3-C2 at 1.512 A, where real cytosines hold both near 1.34 A).
#include <optional>
#include <string_view>

namespace databasedna {

// The mean length, in angstrom, of the bond between the atoms named `first`
// and `second` (PDB columns 13-16 or trimmed, " C1'" or "C1'"; in either
// order) of the nucleotide res_name ("DA", "DT", "DC" or "DG"); none where
// the two are not bonded in it, or for any other name.
std::optional<double> standardbondlength(std::string_view res_name, std::string_view first, std::string_view second);

// The mean bond angle, in degrees, at the atom `vertex` between its bonds to
// `first` and `second` (in either order) of the nucleotide res_name; none
// where those are not two bonds of `vertex` in it, or for any other name.
std::optional<double> standardbondangle(std::string_view res_name, std::string_view first, std::string_view vertex,
                                        std::string_view second);

}  // namespace databasedna
