#pragma once
// The face-sequence section of "configure.dat": its reader, which makes the
// edge, linker and face records of a cage from the section (or generates a
// random design from the mesh with "seq_automatic: 1" and writes it back),
// and its writer, which rewrites the section from the records. The layout is
// described in docs/face-sequences.md.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cage/tpolyhedra.hpp"
#include "mesh/shape.hpp"
#include "runtime/array.hpp"
#include "util/dna_masks.hpp"

namespace polyhedra {

// What a reading does with a design it generates ("seq_automatic: 1"):
// writes it back into "configure.dat" at once (writesequence, with its
// notice), or keeps it in the records alone: the readings of the cage's fit,
// whose design the cage step writes once the cage is known to fit its PDB
// file, and a look at the design before the run commits to it.
enum class tgenerateddesign { written, unwritten };

// Reads the section into the cage record, whose mesh is loaded, whose
// `num_linkers_def`, `factor_occup` and `sew` are set and whose structure
// lists are empty. in_option 0 (the default) makes the records; 1 makes none
// and gives the longest double-strand segment of the stencil lines in
// max_res2edges; any other value reads no stencil lines. Random bases come
// from `draw`, or from the program's generator when it is null. Every fault
// of the section stops the run with a message naming the value or the line,
// and so does a line the rewrite would lose (one of another kind inside the
// design, one of the section outside it); with the records made, so does a
// number the rewritten section's columns could not hold (sequencesection),
// before any fit.
void readloadsequenceface(tpolyhedra& o_polyhedra, std::optional<int32_t> in_option = std::nullopt,
                          int32_t* max_res2edges = nullptr, const genericfunctions::DeviateSource* draw = nullptr,
                          tgenerateddesign generated = tgenerateddesign::written);

// The rise per base pair, in A, that the generated design counts an edge in
// (a single-precision constant: 3.3399999141693115 as a double).
inline constexpr float kDesignRise = 3.34f;

// The base pairs of the double strand the generated design lays on an edge
// of edge_length A, at that occupation, beside linkers of linker_length
// nucleotides: floor(edge_length x occupation / 3.34 - linker_length - 1).
// The generator raises a count below 1 to 1.
double designbasepairs(double edge_length, double occupation, int32_t linker_length);

// The shortest edge on which the generated design is sound, in A: where
// designbasepairs reaches 1, edge x occupation / 3.34 = linker_length + 2.
double soundedgelength(double occupation, int32_t linker_length);

// Whether the design generated on the mesh is sound: designbasepairs gives
// every edge at least one base pair, so that no count has to be raised to 1.
// Where it does not, the linkers take the whole edge and the one base pair
// left is no double strand.
bool generateddesignsound(const cshape::tshape& o_shape, double occupation, int32_t linker_length);

// The smallest radius at which the generated design of catalogue shape
// num_shape (or the hull, 116) is sound: its shortest edge reaches
// (linker_length + 2) x 3.34 / occupation A. 0 when no radius is (an
// occupation of 0 or below).
double smallestsoundradius(int32_t num_shape, double occupation, int32_t linker_length);

// What a refusal of a cage too small for its double strands adds when the
// cage's R_expand: is 0: where 0 would have started the size scan instead.
inline constexpr std::string_view kZeroRadiusNote =
    " (R_expand: 0 starts the size scan of the cage's radius only as the sixth line of configure.dat; on any other "
    "line it is a radius of 0)";

// Whether the reading of "configure.dat" generates the design: a line
// "seq_automatic:" whose value reads 1. False when the file cannot be read;
// a value that is neither 0 nor 1 stops the run, as the reading does.
bool facesequencesgenerated();
// The lines of the section after its header, made from the cage's records.
// The section is read back by columns, so a number too wide for its column
// (a linker number above 999, a residue number above 99999, ...) is reported
// ("configure.dat not rewritten: ...") and stops the run.
std::vector<std::string> sequencesection(const tpolyhedra& in_polyhedra);

// Rewrites the design of "configure.dat" from the cage's records: the lines
// of the design after its header (finddesign) are replaced, every other
// line, the header included, stays byte for byte; a file without a header
// gets it and the section at its end. A number too wide for its column, or a
// file that cannot be read or replaced, is reported, leaves the file as it
// was and stops the run. Once the file is rewritten, a design generated
// ("seq_automatic: 1") over face lines of letters is said in a notice line
// naming the line that generated it and how many face lines it replaced.
void writesequence(const tpolyhedra& in_polyhedra);

// The letters of face iindex_face in strand order and its stencil line, as
// arrays of single characters; a face without record changes neither.
void getcharinfostruturesface(const tpolyhedra& in_polyhedra, int32_t iindex_face, kit::ArrayC& asequence,
                              kit::ArrayC& out_infos);

// The strand of edge num_edge that belongs to face in_face (strand a for the
// face that gave it, strand b for the other), allocated with the edge's base
// pairs, with its residue range and side letter "A" or "B" when asked. A face
// that is neither leaves seq allocated and unfilled and the rest unset.
void getsequencestruturesedgeface(const tpolyhedra& o_polyhedra, int32_t num_edge, int32_t in_face,
                                  kit::ArrayC& seq, int32_t* res_0 = nullptr, int32_t* res_end = nullptr,
                                  char* side_out = nullptr);

// Writes the cage's mesh dump to the file in_title (50 characters).
void writepolyhedrastructure(const tpolyhedra& in_polyhedra, std::string_view in_title);

// Does nothing.
void writemodelatom();

}  // namespace polyhedra
