// A stop names its cause, not only the place where the run found it: each
// case changes one example as a user might, and the whole program ends with
// exit status 1, the code-4 report whose text says why, and the directory as
// it was. The expected texts are worked out by hand in each case.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cageroad_support.hpp"
#include "driver_support.hpp"
#include "support/std_regex.hpp"
#include "support/wide_text.hpp"

namespace {

using drvtest::replaced;
using kvtest::kUtf16leMark;
using kvtest::kUtf32beMark;
using kvtest::kUtf32leMark;
using kvtest::utf16be;
using kvtest::utf16le;
using kvtest::utf32be;
using kvtest::utf32le;

using Files = std::map<std::string, std::string>;

// The first bytes of a program (an x86-64 ELF header) and a line end: NULs
// at even and at odd places, as no UTF-16 text holds them.
const std::string kProgramBytes("\x7f" "ELF\x02\x01\x01\0\0\0\0\0\0\0\0\0\x02\0>\0\x01\0\0\0\n", 25);

struct StopCase {
  std::string what;
  std::string example;
  std::function<void(Files&)> change;
  std::string named;  // the text after "*** Name: "
};

const std::string kAnalyticSections =
    "configure.dat line 10: number: stands outside the lines read after Geometries: (4 to 8); the Geometries: "
    "sections after the first (the further dimensions of an analytic body) are read in run mode 3 only, and this "
    "run is in run mode 2 ";

std::vector<StopCase> cases() {
  return {
      // The analytic example's second section starts on line 9 (once the
      // first line is gone); the first section's five lines are 4 to 8.
      {"an analytic file without tip_modelage:", "analytic-core-shell",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "tip_modelage: 3\n", ""); },
       kAnalyticSections + "(tip_modelage: is missing; an analytic body needs tip_modelage: 3)"},
      {"an analytic file in run mode 2", "analytic-core-shell",
       [](Files& f) {
         f["configure.dat"] = replaced(f.at("configure.dat"), "tip_modelage: 3\n", "") + "tip_modelage: 2\n";
       },
       kAnalyticSections + "(tip_modelage: 2)"},
      // R_expand: 0 as the sixth line: the Geometries: section moved to the
      // top, R_expand: last of its five lines.
      {"a bead run with R_expand: 0 on the sixth line", "beads",
       [](Files& f) {
         std::string c = replaced(f.at("configure.dat"),
                                  "Geometries:\nnumber: 1\nkind_linker_model: 1\nlen_linkers: 5\nR_expand: 11\n"
                                  "elec_dens: 1.0\n",
                                  "");
         f["configure.dat"] =
             "Geometries:\nnumber: 1\nkind_linker_model: 1\nlen_linkers: 5\nelec_dens: 1.0\nR_expand: 0\n" + c;
       },
       "FACES_STENCIL_SEQUENCES: is missing, and the size scan of R_expand: 0 sizes the cage from its stencil lines; "
       "R_expand: 0 on the sixth line of configure.dat starts the size scan of a DNA cage's radius, whatever "
       "tip_modelage: says (a bead run measures its model's largest distance from R_expand: 0 on any other line)"},
      // The cube's edge is 2R / sqrt(3): 34.641 A at 30. Its 13 base pairs
      // take 13 x 3.38 = 43.940 A, which an edge reaches at R = 43.94 x
      // sqrt(3) / 2 = 38.053: 38.1 one decimal up.
      {"double strands longer than the edges", "default",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "R_expand: 60.0", "R_expand: 30.0"); },
       "configure.dat line 8: R_expand is very small. DNA ds is bigger that lenght of edge.  Please increase value of R_expand. Edge 1 "
       "holds 13 base pairs, 43.940 A at 3.38 A each, and is 34.641 A long at R_expand: 30.000; the smallest "
       "R_expand: that holds every double strand of the design is 38.1."},
      // R_expand: 0 on the eighth line is a radius of 0, every edge of no
      // length: the radius named is the one above, measured on the cube
      // itself, not 0 x anything.
      {"R_expand: 0 on the eighth line of a cage's file", "default",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "R_expand: 60.0", "R_expand: 0"); },
       "configure.dat line 8: R_expand is very small. DNA ds is bigger that lenght of edge.  Please increase value of R_expand. Edge 1 "
       "holds 13 base pairs, 43.940 A at 3.38 A each, and is 0.000 A long at R_expand: 0.000; the smallest "
       "R_expand: that holds every double strand of the design is 38.1 (R_expand: 0 starts the size scan of the "
       "cage's radius only as the sixth line of configure.dat; on any other line it is a radius of 0)."},
      // The copied linkers of kind_linker_model: 2 take linker_input.pdb,
      // whose fifth residue is gone: len_linkers: 5 on line 6 asks for five.
      {"a linker template shorter than len_linkers:", "default",
       [](Files& f) {
         f["configure.dat"] = replaced(f.at("configure.dat"), "kind_linker_model: 1", "kind_linker_model: 2");
         std::string kept;
         for (const std::string& line : kvtest::lines_of(f.at("linker_input.pdb")))
           if (!(line.rfind("ATOM", 0) == 0 && line.substr(22, 4) == "   5")) kept += line + "\n";
         f["linker_input.pdb"] = kept;
       },
       "configure.dat line 6: Value of 'len_linkers:' is incompatible with the number of residues in file: "
       "'linker_input.pdb'. len_linkers: 5, the file's residues of chain A: 4."},
      // A shape number below the catalogue's, which starts at 0.
      {"a negative shape number in a cage run", "default",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "number: 1\n", "number: -1\n"); },
       "configure.dat line 4: number: -1 is no shape: the shapes are numbered 0 to 116, the catalogue's solids 0 to "
       "115 and the hull of positions.dat 116"},
      // Shape 116 on the corners of a cube at +-0.5, the last one written
      // with a blank after a point: read up to the blank, its z would be 0
      // and the hull another solid.
      {"a number broken by a blank in positions.dat", "default",
       [](Files& f) {
         f["configure.dat"] = replaced(f.at("configure.dat"), "number: 1\n", "number: 116\n");
         f["positions.dat"] =
             "-0.5, -0.5, -0.5\n0.5, -0.5, -0.5\n-0.5, 0.5, -0.5\n0.5, 0.5, -0.5\n"
             "-0.5, -0.5, 0.5\n0.5, -0.5, 0.5\n-0.5, 0.5, 0.5\n0.5, 0.5, 0. 5\n";
       },
       "positions.dat line 8: z is written \"0. 5\": a number broken by a blank, or a second number where one goes; "
       "x, y and z are one number each, parted by commas"},
      {"make_all_models: 1 in a bead run", "beads",
       [](Files& f) { f["configure.dat"] = "make_all_models: 1\n" + f.at("configure.dat"); },
       "configure.dat line 1: polidispersity definition: make_all_models: 1 makes the size groups of a DNA cage (run "
       "mode 2, or -1, 0, 1) only, and this run is in run mode 4; number_shapes:, dispersion_radius: and n_std: "
       "average an analytic body's intensity without it"},
      {"configure.dat saved as UTF-16", "beads",
       [](Files& f) { f["configure.dat"] = kUtf16leMark + utf16le(f.at("configure.dat")); },
       "configure.dat is a UTF-16 text (it opens with a UTF-16 byte-order mark), and the program reads plain text: "
       "save it as ASCII or UTF-8"},
      {"configure.dat saved as UTF-16 without its mark", "analytic-core-shell",
       [](Files& f) { f["configure.dat"] = utf16le(f.at("configure.dat")); },
       "configure.dat is a UTF-16 text (line 1 holds NUL bytes), and the program reads plain text: save it as ASCII "
       "or UTF-8"},
      {"configure.dat saved as big-endian UTF-16 without its mark", "default",
       [](Files& f) { f["configure.dat"] = utf16be(f.at("configure.dat")); },
       "configure.dat is a UTF-16 text (line 1 holds NUL bytes), and the program reads plain text: save it as ASCII "
       "or UTF-8"},
      // UTF-32 was named UTF-16 behind its little-endian mark, which opens
      // with the UTF-16 one, and no text at all without it.
      {"configure.dat saved as UTF-32", "beads",
       [](Files& f) { f["configure.dat"] = kUtf32leMark + utf32le(f.at("configure.dat")); },
       "configure.dat is a UTF-32 text (it opens with a UTF-32 byte-order mark), and the program reads plain text: "
       "save it as ASCII or UTF-8"},
      {"configure.dat saved as big-endian UTF-32 without its mark", "analytic-core-shell",
       [](Files& f) { f["configure.dat"] = utf32be(f.at("configure.dat")); },
       "configure.dat is a UTF-32 text (line 1 holds NUL bytes), and the program reads plain text: save it as ASCII "
       "or UTF-8"},
      {"a program saved as configure.dat", "beads",
       [](Files& f) { f["configure.dat"] = kProgramBytes; },
       "configure.dat is not text: line 1 holds a NUL byte, which no text holds, and the program reads plain text "
       "(ASCII or UTF-8)"},
      // A text with a NUL byte on its third line: one NUL is no UTF-16.
      {"a NUL byte in a text", "analytic-core-shell",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "file: cs118\n", std::string("file: cs\0\n", 10)); },
       "configure.dat is not text: line 3 holds a NUL byte, which no text holds, and the program reads plain text "
       "(ASCII or UTF-8)"},
      // The parameter file of the fit: its reader found no line of a key and
      // said that n_interactions: was missing.
      {"parm_modelage.in saved as UTF-16", "default",
       [](Files& f) { f["parm_modelage.in"] = kUtf16leMark + utf16le(f.at("parm_modelage.in")); },
       "parm_modelage.in is a UTF-16 text (it opens with a UTF-16 byte-order mark), and the program reads plain "
       "text: save it as ASCII or UTF-8"},
      {"parm_modelage.in saved as big-endian UTF-16 without its mark", "default",
       [](Files& f) { f["parm_modelage.in"] = utf16be(f.at("parm_modelage.in")); },
       "parm_modelage.in is a UTF-16 text (line 1 holds NUL bytes), and the program reads plain text: save it as "
       "ASCII or UTF-8"},
      {"parm_modelage.in saved as big-endian UTF-32", "default",
       [](Files& f) { f["parm_modelage.in"] = kUtf32beMark + utf32be(f.at("parm_modelage.in")); },
       "parm_modelage.in is a UTF-32 text (it opens with a UTF-32 byte-order mark), and the program reads plain "
       "text: save it as ASCII or UTF-8"},
      {"parm_modelage.in saved as UTF-32 without its mark", "default",
       [](Files& f) { f["parm_modelage.in"] = utf32le(f.at("parm_modelage.in")); },
       "parm_modelage.in is a UTF-32 text (line 1 holds NUL bytes), and the program reads plain text: save it as "
       "ASCII or UTF-8"},
      {"a program saved as parm_modelage.in", "default",
       [](Files& f) { f["parm_modelage.in"] = kProgramBytes; },
       "parm_modelage.in is not text: line 1 holds a NUL byte, which no text holds, and the program reads plain "
       "text (ASCII or UTF-8)"},
      // A value too small for a double reads as 0: the message shows both,
      // after the line it stands on.
      {"q_max: 1e-400", "analytic-core-shell",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "q_max: 0.5", "q_max: 1e-400"); },
       "configure.dat line 18: q_max: 1e-400 (read as 0) is not above 0: it is the largest q of the grid (the key "
       "is missing, or at or below 0)"},
      {"q_max: 1e-400 in a bead run", "beads",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "q_max: 0.6", "q_max: 1e-400"); },
       "configure.dat line 14: q_max: 1e-400 (read as 0) is not above 0: it is the largest q of the grid (the key "
       "is missing, or at or below 0)"},
      // The double nearest 99.999999999999999999 is 100.
      {"q_max rounded onto its bound", "beads",
       [](Files& f) {
         f["configure.dat"] = replaced(f.at("configure.dat"), "q_max: 0.6", "q_max: 99.999999999999999999");
       },
       "configure.dat line 14: q_max: 99.999999999999999999 (read as 100) must be below 100 1/A (2 pi / q_max below "
       "0.063 A lies inside an atom)"},
      {"q_max: 0 as written", "beads",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "q_max: 0.6", "q_max: 0.0e0"); },
       "configure.dat line 14: q_max: 0.0e0 is not above 0: it is the largest q of the grid (the key is missing, or at "
       "or below 0)"},
      {"scale_factor: 1e-400", "analytic-core-shell",
       [](Files& f) {
         f["configure.dat"] = replaced(f.at("configure.dat"), "scale_factor: 1.0", "scale_factor: 1e-400");
       },
       "configure.dat line 17: scale_factor: 1e-400 (read as 0) leaves every curve at its background: it multiplies "
       "the intensity, 1 for the intensity as computed (the key is missing, or 0)"},
      {"an image background of 1e-400", "beads",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "background: 0 1e-6", "background: 0 1e-400"); },
       "configure.dat line 17: background: 0 1e-400: the image background 1e-400 (read as 0) is not above 0, and the "
       "images are drawn on a log scale"},
      {"a bin width of 1e-400", "beads",
       [](Files& f) {
         f["configure.dat"] = replaced(f.at("configure.dat"), "step_histogram: 0.05 0 0.05", "step_histogram: 1e-400");
       },
       "configure.dat line 19: step_histogram: 1e-400 0 0: the bin width 1e-400 (read as 0) is not above 0 (the key is "
       "missing, or at or below 0)"},
      {"a bead radius of 1e-400", "beads",
       [](Files& f) { f["configure.dat"] = "radius_subunit: 1e-400\n" + f.at("configure.dat"); },
       "configure.dat line 1: radius_subunit: 1e-400 (read as 0) is not above 0: it is the radius of a bead"},
      {"an occupation of 1e-400", "default",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "R_expand: 60.0\n", "R_expand: 60.0\noccupation: 1e-400\n"); },
       "configure.dat line 9: occupation: 1e-400 (read as 0) lies outside (0, 1]: it is the fraction of an edge the "
       "DNA fills, 0.95 for 95 %"},
      {"a shell radius of 1e-400", "analytic-core-shell",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "R_expand: 50.0", "R_expand: 1e-400"); },
       "configure.dat line 15: R_expand: 1e-400 (read as 0) is no dimension of a body, which lies above 0"},
      {"radii that rise by less than a double holds", "analytic-core-shell",
       [](Files& f) {
         f["configure.dat"] = replaced(f.at("configure.dat"), "R_expand: 50.0", "R_expand: 30.000000000000000001");
       },
       "configure.dat line 15: R_expand: 30.000000000000000001 (read as 30) after 30.0: the radii of body 118 rise "
       "from section to section, the core's first"},
      // The analytic example's second section has its header on line 10.
      {"a key missing from the second Geometries: section", "analytic-core-shell",
       [](Files& f) {
         f["configure.dat"] = replaced(f.at("configure.dat"), "elec_dens: 1.0\nlen_linkers: 5\n", "elec_dens: 1.0\n");
       },
       "len_linkers: is missing from the Geometries: section of line 10, and has no default"},
      {"a key missing from the first Geometries: section", "analytic-core-shell",
       [](Files& f) {
         f["configure.dat"] = replaced(f.at("configure.dat"), "number: 118\nelec_dens: 0.5\n", "elec_dens: 0.5\n");
       },
       "number: is missing from the Geometries: section of line 4, and has no default"},
      {"a range_save_data_degree: that is no number in a bead run", "beads",
       [](Files& f) {
         f["configure.dat"] =
             replaced(f.at("configure.dat"), "range_save_data_degree: 90 90", "range_save_data_degree: a b");
       },
       "configure.dat line 23: range_save_data_degree: a is not a number"},
      // A number is a plain or an exponent form of the letter E or D. A sign
      // was read as an exponent without its letter, and Q as an exponent
      // letter, each run going on with exit status 0: a core of 2.9e-30 A,
      // a cube of R_expand: 3.0, 0.001, 30 and 30, a q grid ending at 0.05,
      // the clash distance 0.3 (no close pair listed), every orientation
      // saved. Each stops at its line now. The analytic example's sections
      // start on lines 4 and 10, its q_max: on 18; the cage example's
      // min_dist_steric: stands on line 5 and R_expand: on 8; the bead
      // example's save range on 23.
      {"a range for a core radius", "analytic-core-shell",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "R_expand: 30.0", "R_expand: 29-31"); },
       "configure.dat line 9: R_expand: 29-31 is not a number"},
      {"a radius less one", "default",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "R_expand: 60.0", "R_expand: 30-1"); },
       "configure.dat line 8: R_expand: 30-1 is not a number"},
      {"a radius from 1 to 3", "default",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "R_expand: 60.0", "R_expand: 1-3"); },
       "configure.dat line 8: R_expand: 1-3 is not a number"},
      {"a radius plus one", "default",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "R_expand: 60.0", "R_expand: 3+1"); },
       "configure.dat line 8: R_expand: 3+1 is not a number"},
      {"an exponent of the letter Q", "default",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "R_expand: 60.0", "R_expand: 3q1"); },
       "configure.dat line 8: R_expand: 3q1 is not a number"},
      {"a q_max less one", "analytic-core-shell",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "q_max: 0.5", "q_max: 0.5-1"); },
       "configure.dat line 18: q_max: 0.5-1 is not a number"},
      {"a clash distance less one", "default",
       [](Files& f) {
         f["configure.dat"] = replaced(f.at("configure.dat"), "min_dist_steric: 2.0", "min_dist_steric: 3-1");
       },
       "configure.dat line 5: min_dist_steric: 3-1 is not a number"},
      {"a save range from 0 to 90", "beads",
       [](Files& f) {
         f["configure.dat"] =
             replaced(f.at("configure.dat"), "range_save_data_degree: 90 90", "range_save_data_degree: 0-90");
       },
       "configure.dat line 23: range_save_data_degree: 0-90 is not a number"},
      // Every stop a line causes names the line, whichever section holds
      // it: the same key in the first and in the second section.
      {"a shape number that is a range", "analytic-core-shell",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "number: 118", "number: 118-74"); },
       "configure.dat line 5: number: 118-74 is not a whole number"},
      {"a decimal comma in the core's density", "analytic-core-shell",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "elec_dens: 0.5", "elec_dens: 0,7"); },
       "configure.dat line 6: elec_dens: 0,7 is not a number"},
      {"a decimal comma in the shell's density", "analytic-core-shell",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "elec_dens: 1.0", "elec_dens: 0,7"); },
       "configure.dat line 12: elec_dens: 0,7 is not a number"},
      {"a count of q points that is no whole number", "analytic-core-shell",
       [](Files& f) {
         f["configure.dat"] = replaced(f.at("configure.dat"), "points_profile: 100", "points_profile: 120.5");
       },
       "configure.dat line 19: points_profile: 120.5 is not a whole number"},
      // A check against the run mode names the line of the value it refuses.
      {"calcule_int: 0 in an analytic run", "analytic-core-shell",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "calcule_int: 1", "calcule_int: 0"); },
       "configure.dat line 2: calcule_int: is not 1, and run mode 3 computes nothing but the intensity of its body "
       "from the Input_Intensity section"},
      // Without the key no line is named.
      {"calcule_int: missing in an analytic run", "analytic-core-shell",
       [](Files& f) { f["configure.dat"] = replaced(f.at("configure.dat"), "calcule_int: 1\n", ""); },
       "calcule_int: is not 1, and run mode 3 computes nothing but the intensity of its body from the "
       "Input_Intensity section"},
  };
}

// The whole program on the case's changed example: exit status 1, the
// code-4 report naming c.named, the directory as it was. Returns what the
// run wrote on standard output.
std::string expectstop(const StopCase& c) {
  Files files = cagetest::example_files(c.example);
  c.change(files);
  kvtest::TempDir dir;
  for (const auto& [name, text] : files) dir.write(name, text);
  const auto r = kvtest::run_program({cagetest::program()}, dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, drvtest::kBadVariableStop);
  const std::vector<std::string> out = kvtest::lines_of(r.out);
  EXPECT_NE(std::find(out.begin(), out.end(), " ******* ERROR: variable definition. *** Name: " + c.named), out.end())
      << r.out;
  cagetest::expect_files_as_they_were(dir.path(), files);
  return r.out;
}

TEST(StopCauses, EveryStopNamesWhy) {
  for (const StopCase& c : cases()) {
    SCOPED_TRACE(c.what);
    expectstop(c);
  }
}

// The stops a linker template or the parameter file of the fit can bring
// speak of the file, its line and what is wrong there, in the user's words:
// the whole program on the cage example, each text worked out by hand from
// the example's files, and no reporter line naming a function of the
// program (a word such as readPDBAtom, or "<name> - " before the message).
std::string functionnamein(const std::string& out) {
  static const std::regex camel(R"(\b[a-z]+[A-Z][A-Za-z0-9_]*\b)");
  static const std::regex dashed(R"(\b[A-Za-z]+[A-Z_][A-Za-z0-9_]* - )");
  std::smatch m;
  for (const std::string& line : kvtest::lines_of(out))
    if (std::regex_search(line, m, camel) || std::regex_search(line, m, dashed)) return m.str();
  return "";
}

// `text` with `insert` put in before character `column` (from 1) of line
// `line` (from 1).
std::string insertedat(const std::string& text, size_t line, size_t column, const std::string& insert) {
  std::vector<std::string> lines = kvtest::lines_of(text);
  lines.at(line - 1).insert(column - 1, insert);
  return drvtest::join(lines);
}

TEST(StopCauses, TemplatesAndTheFitFileAreNamedInTheUsersWords) {
  const std::string kind2 = "kind_linker_model: 2";
  const std::string numbering = "; a residue starts where the residue number changes, and the residues of a chain "
                                "are numbered 1, 2, 3, ... in the order of the file";
  // The head of a file whose blocks hold the cube's 12 rows, up to the
  // header of restriction_min: on line 4, and a row of that block.
  const std::string twelve_rows = "n_interactions: 50\nopt_automatic: 0\nn_parameters: 12\nrestriction_min:\n";
  const auto bound_row = [](const std::string& label) {
    return label + "      -9.0000000E+001 -1.1000000E+001 -1.1000000E+001 -1.0000000E+001\n";
  };
  const std::vector<StopCase> cases = {
      // Line 44 of linker_input.pdb, the O5' of residue 3, with its x
      // written one digit too long (6.6577): y's columns 39-46 then hold the
      // 7 and "  -1.84" of "  -1.843". The example's kind 1 reads no
      // linker_input.pdb before its fit; kind 2 copies it.
      {"linker_input.pdb shifted by a column on line 44", "default",
       [&](Files& f) {
         f["configure.dat"] = replaced(f.at("configure.dat"), "kind_linker_model: 1", kind2);
         f["linker_input.pdb"] = insertedat(f.at("linker_input.pdb"), 44, 39, "7");
       },
       "linker_input.pdb line 44: y (columns 39-46) '7  -1.84' is not one number"},
      // Line 44 of DNA_SS_DB_Z.pdb, the OP2 of residue 3 at y -0.593.
      {"DNA_SS_DB_Z.pdb shifted by a column on line 44", "default",
       [](Files& f) { f["DNA_SS_DB_Z.pdb"] = insertedat(f.at("DNA_SS_DB_Z.pdb"), 44, 39, "7"); },
       "DNA_SS_DB_Z.pdb line 44: y (columns 39-46) '7  -0.59' is not one number"},
      // Residues 1 to 5 numbered 2 to 6: five residues, and the 6 of the
      // last (a DT of 20 atoms from line 81) is none of them.
      {"linker_input.pdb numbered from 2", "default",
       [&](Files& f) {
         f["configure.dat"] = replaced(f.at("configure.dat"), "kind_linker_model: 1", kind2);
         std::vector<std::string> lines = kvtest::lines_of(f.at("linker_input.pdb"));
         for (std::string& l : lines)
           if (l.rfind("ATOM  ", 0) == 0) {
             const std::string number = std::to_string(std::stoi(l.substr(22, 4)) + 1);
             l.replace(22, 4, std::string(4 - number.size(), ' ') + number);
           }
         f["linker_input.pdb"] = drvtest::join(lines);
       },
       "linker_input.pdb line 81: residue number 6 (columns 23-26) lies outside 1 to 5, the residues of chain A in "
       "the file" + numbering},
      {"parm_modelage.in without n_interactions:", "default",
       [](Files& f) { f["parm_modelage.in"] = "fit_restriction: 0.0\nopt_automatic: 1\n"; },
       "parm_modelage.in: n_interactions: is missing; it gives the temperature levels of each stage of the fit "
       "(n_interactions: 50, say)"},
      {"parm_modelage.in without its blocks", "default",
       [](Files& f) { f["parm_modelage.in"] = "n_interactions: 50\nopt_automatic: 0\nn_parameters: 12\n"; },
       "parm_modelage.in: the parameters: block is missing; with opt_automatic: 0 the file gives all six blocks, "
       "parameters:, restriction_min:, restriction_max:, maska:, temp_min: and temp_max: (opt_automatic: 1 builds "
       "them)"},
      {"a block on line 3 before n_parameters:", "default",
       [](Files& f) { f["parm_modelage.in"] = "n_interactions: 50\nopt_automatic: 0\nparameters:\n"; },
       "parm_modelage.in line 3: the parameters: block stands before any value of n_parameters:, which gives its rows "
       "(one for each edge of the cage): write n_parameters: above the blocks"},
      // The cube's 12 edges: a block of 12 rows, of which the file holds one.
      {"parm_modelage.in ending after a block's first row", "default",
       [&](Files& f) { f["parm_modelage.in"] = twelve_rows + bound_row("  1"); },
       "parm_modelage.in: the file ends before row 2 of the restriction_min: block, which holds 12 rows "
       "(n_parameters: 12)"},
      // Rows are read as their labels say: the second row of the block is
      // labelled 3 (as when rows 2 and 3 are swapped), on line 6.
      {"parm_modelage.in with rows 2 and 3 swapped", "default",
       [&](Files& f) { f["parm_modelage.in"] = twelve_rows + bound_row("  1") + bound_row("  3"); },
       "parm_modelage.in line 6: restriction_min: the row labelled 3 stands where row 2 belongs; each row starts "
       "with its number, and the rows of a block are numbered 1 to 12 in order"},
      // The comment after row 1 is passed over; the block ends there, the
      // next line blank and then a key.
      {"parm_modelage.in whose block ends after its first row", "default",
       [&](Files& f) {
         f["parm_modelage.in"] = twelve_rows + bound_row("  1") + "# the other edges alike\n \nrestriction_max:\n";
       },
       "parm_modelage.in line 6: restriction_min: row 2 is missing: the block ends here after 1 row, and "
       "n_parameters: 12 asks for 12"},
      // The mask letters stand at characters 10, 12, 14 and 16.
      {"a mask letter X on line 5", "default",
       [](Files& f) {
         f["parm_modelage.in"] = "n_interactions: 50\nopt_automatic: 0\nn_parameters: 12\nmaska:\n  1      T X F F\n";
       },
       "parm_modelage.in line 5: maska: row 1 column 2 (character 12) holds 'X'; a mask entry is T (the fit moves "
       "it) or F (it keeps it)"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string out = expectstop(c);
    EXPECT_EQ(functionnamein(out), "") << out;
  }
}

// The thread count the report gives: the one used, whether
// num_processors: is left out or asks for all the run time offers with 0
// (the example's line). The run time is given 3 threads through
// OMP_NUM_THREADS, whatever this process has set for itself.
TEST(RunReport, TheThreadCountUsedIsGiven) {
  const std::string expected = " Number of processors used:   3";
  for (const bool given : {true, false}) {
    SCOPED_TRACE(given ? "num_processors: 0" : "no num_processors:");
    Files files = cagetest::example_files("beads");
    if (!given) files["configure.dat"] = replaced(files.at("configure.dat"), "num_processors: 0\n", "");
    kvtest::TempDir dir;
    for (const auto& [name, text] : files) dir.write(name, text);
    const auto r = kvtest::run_program({"/usr/bin/env", "OMP_NUM_THREADS=3", cagetest::program()}, dir.path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<std::string> report = kvtest::lines_of(dir.read("parameters_sphere.dat"));
    EXPECT_NE(std::find(report.begin(), report.end(), expected), report.end()) << dir.read("parameters_sphere.dat");
  }
}

// q_0: reaches no computation: a value other than 0 is named in a notice
// line, and the run's files are those of the run without it but for the
// report, which echoes it.
TEST(UnusedKeys, QZeroIsNamedAndChangesNoResult) {
  std::map<std::string, std::string> results[2];
  for (int k = 0; k < 2; ++k) {
    Files files = cagetest::example_files("analytic-core-shell");
    if (k == 1) files["configure.dat"] = replaced(files.at("configure.dat"), "q_max: 0.5\n", "q_max: 0.5\nq_0: 0.01\n");
    kvtest::TempDir dir;
    for (const auto& [name, text] : files) dir.write(name, text);
    const auto r = kvtest::run_program({cagetest::program()}, dir.path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<std::string> out = kvtest::lines_of(r.out);
    const std::string notice = " Notice: configure.dat line 19: q_0: 0.01 is not used in run mode 3, which computes "
                               "the intensity of an analytic body; the run goes on without it.";
    EXPECT_EQ(std::count(out.begin(), out.end(), notice), k) << r.out;
    results[k] = cagetest::files_in(dir.path());
    results[k].erase("configure.dat");
    results[k].erase("parameters_cs118.dat");
    std::erase_if(results[k], [](const auto& file) { return file.first.ends_with(".png"); });  // gnuplot's picture
  }
  EXPECT_EQ(results[1], results[0]);
}

}  // namespace
