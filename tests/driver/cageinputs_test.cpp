// Whole runs of the cage job on copies of the example: what the run reads
// and judges before the fit. A linker template at fault (a nucleotide of
// the built-in one out of its frame among them), or a linker the fit
// cannot close, stops the run before any file is written (configure.dat and
// parm_modelage.in byte for byte as they were); a cage of copied linkers
// reports its open linkers; a cage built at a size group's radius names it
// in its closing lines. Expected texts come from the job's description and
// numbers from the templates' and the design's own values.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cageroad_support.hpp"
#include "support/pdb_text.hpp"
#include "support/std_regex.hpp"
#include "support/subprocess.hpp"
#include "util/hybrid36.hpp"

namespace {

using Files = std::map<std::string, std::string>;
using kvtest::lines_of;

const std::string kName = " ******* ERROR: variable definition. *** Name: ";
const std::string kBadVariableStop = "STOP -------------- ERROR: bad variable definition. ---------------------\n";

// The example's files with edits: configure.dat's lines replaced (each pair
// old, new) and any file replaced by an edit of its text.
Files example_with(const std::vector<std::pair<std::string, std::string>>& configure_lines,
                   const std::map<std::string, std::function<std::string(const std::string&)>>& edits = {}) {
  Files files = cagetest::example_files();
  for (const auto& [from, to] : configure_lines) {
    std::string& c = files.at("configure.dat");
    const size_t at = c.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) c.replace(at, from.size(), to);
  }
  for (const auto& [name, edit] : edits) files[name] = edit(files.at(name));
  return files;
}

// The lines of a PDB text without those of residue `residue` whose atom
// (columns 13-16) is `atom`.
std::string without_atom(const std::string& pdb, int residue, const std::string& atom) {
  std::string out;
  for (const auto& l : lines_of(pdb)) {
    const bool drop = l.rfind("ATOM  ", 0) == 0 && std::stoi(l.substr(22, 4)) == residue && l.substr(12, 4) == atom;
    if (!drop) out += l + "\n";
  }
  return out;
}

// A PDB text with `lead` put before line `line` (from 1).
std::string led(const std::string& pdb, size_t line, const std::string& lead) {
  std::vector<std::string> lines = lines_of(pdb);
  lines.at(line - 1).insert(0, lead);
  return kvtest::join_lines(lines);
}

// A PDB text whose line `line` (from 1) is edited by `edit`.
std::string with_line(const std::string& pdb, size_t line, const std::function<void(std::string&)>& edit) {
  std::vector<std::string> lines = lines_of(pdb);
  edit(lines.at(line - 1));
  return kvtest::join_lines(lines);
}

// A PDB text whose ATOM records of residue `residue` have a tab for each run
// of blanks between their fields.
std::string tabbed(const std::string& pdb, int residue) {
  std::string out;
  for (const auto& l : lines_of(pdb)) {
    if (l.rfind("ATOM  ", 0) != 0 || std::stoi(l.substr(22, 4)) != residue) {
      out += l + "\n";
      continue;
    }
    out += kvtest::blanks_as_tabs(l) + "\n";
  }
  return out;
}

// A PDB text with every atom moved `dx` A along x (and `dy` along y), or
// those of residue `residue` alone where it is not 0.
std::string moved_by(const std::string& pdb, double dx, int residue = 0, double dy = 0.0) {
  std::string out;
  for (const auto& l : lines_of(pdb)) {
    std::string line = l;
    if (l.rfind("ATOM  ", 0) == 0 && (residue == 0 || std::stoi(l.substr(22, 4)) == residue)) {
      char xy[24];
      std::snprintf(xy, sizeof xy, "%8.3f%8.3f", std::stod(l.substr(30, 8)) + dx, std::stod(l.substr(38, 8)) + dy);
      line.replace(30, 16, xy);
    }
    out += line + "\n";
  }
  return out;
}

const std::string kOffColumnOne =
    ", not in column 1; the fields of a record are read from fixed columns counted from column 1";
const std::string kPassedOver =
    ", and this line would be passed over as a record of no atom; the record name stands from column 1, and every "
    "field of the record in its fixed columns counted from there";

struct Xyz {
  double x, y, z;
};
Xyz atom_at(const std::string& pdb, int residue, const std::string& atom) {
  for (const auto& l : lines_of(pdb))
    if (l.rfind("ATOM  ", 0) == 0 && std::stoi(l.substr(22, 4)) == residue && l.substr(12, 4) == atom)
      return {std::stod(l.substr(30, 8)), std::stod(l.substr(38, 8)), std::stod(l.substr(46, 8))};
  ADD_FAILURE() << "no " << atom << " in residue " << residue;
  return {0, 0, 0};
}
double dist(const Xyz& a, const Xyz& b) {
  return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

// A refused run: exit status 1, the message framed by the reporter (the
// cage module's writes an empty line before its rule), the stop text, and
// the working directory as it was.
void expect_refused(const cagetest::Run& run, const Files& files, const std::string& message, bool cage_frame) {
  EXPECT_EQ(run.result.status, 1);
  std::vector<std::string> frame{kvtest::rule70(), " ", kName + message, " "};
  if (cage_frame) frame.insert(frame.begin(), " ");
  EXPECT_EQ(run.result.out, kvtest::join_lines(frame));
  EXPECT_EQ(run.result.err, kBadVariableStop);
  cagetest::expect_files_as_they_were(run.dir, files);
}

// The rule of a template's residue numbers, and the words of a residue that
// comes again.
const std::string kResidueRule = "; a residue starts where the residue number changes, and the residues of a chain "
                                 "are numbered 1, 2, 3, ... in the order of the file";
const std::string kTogether = ", and the records of a residue stand together" + kResidueRule;

// A PDB text whose lines `a` and `b` (from 1) change places.
std::string swapped(const std::string& pdb, size_t a, size_t b) {
  std::vector<std::string> lines = lines_of(pdb);
  std::swap(lines.at(a - 1), lines.at(b - 1));
  return kvtest::join_lines(lines);
}

// The residue number of an ATOM line.
int residue_of(const std::string& line) { return std::stoi(line.substr(22, 4)); }

const std::string kBuiltTemplate = "Linker template DNA_SS_DB_Z.pdb: ";
const std::string kCopiedTemplate = "Linker template linker_input.pdb: ";
const std::string kPointRule = " as the format writes it: a number off its columns reads as other numbers";
// The stop of an atom out of place by a bond: the atom, its line, how far
// it stands from the atom at the bond's other end, and the bond's mean
// length in real nucleotides and its length in the built-in template (its
// first residue of each nucleotide: O5'-C5' of DC 1.4500 A, C5-C7 of DT
// 1.4986).
std::string bond_off(const std::string& residue, const std::string& atom, size_t line, const std::string& apart,
                     const std::string& other, size_t other_line, const std::string& mean,
                     const std::string& built_in) {
  return "residue " + residue + ": its " + atom + " (line " + std::to_string(line) + ") is out of place: it stands " +
         apart + " A from " + other + " (line " + std::to_string(other_line) +
         "), where real nucleotides hold their bond at " + mean + " A and the built-in template at " + built_in +
         " A; a template's nucleotide keeps each bond within 0.15 A of its length in the one or the other, as the "
         "nucleotides of real structures do.";
}
const std::string kFrameRule =
    "; each nucleotide of this file has its P at the origin and its O3' on the +z axis, within 0.010 A, as "
    "make_linker_templates writes it.";

TEST(CageInputs, ALinkerTemplateAtFaultStopsBeforeTheFit) {
  // Residue 3 of linker_input.pdb moved 3 A along x: its link from residue
  // 2 then measures as worked out here.
  const std::string moved = moved_by(cagetest::example_files().at("linker_input.pdb"), 3.0, 3);
  char link[32];
  std::snprintf(link, sizeof link, "%.3f", dist(atom_at(moved, 2, " O3'"), atom_at(moved, 3, " P  ")));
  const std::string kind2 = "kind_linker_model: 2";
  // A digit of a coordinate mistyped (x, y or z: axis 0, 1 or 2): the O5'
  // of the built-in template's cytosine (line 45) at x -5.591 for -0.591,
  // the C7 of the copied linker's first thymine (line 20) at x -8.430 for
  // -3.430. Their distances from the atoms they are bonded to as worked out
  // here.
  const auto mistyped = [](const std::string& pdb, size_t line, int axis, const std::string& was,
                           const std::string& typed) {
    return with_line(pdb, line, [&](std::string& l) {
      const size_t column = 30 + 8 * static_cast<size_t>(axis);
      EXPECT_EQ(l.substr(column, 8), was);
      l.replace(column, 8, typed);
    });
  };
  const auto apart = [](const std::string& pdb, int residue, const std::string& a, const std::string& b) {
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", dist(atom_at(pdb, residue, a), atom_at(pdb, residue, b)));
    return std::string(text);
  };
  const std::string built_in = cagetest::example_files().at("DNA_SS_DB_Z.pdb");
  const std::string copied = cagetest::example_files().at("linker_input.pdb");
  // A record moved past the next residue's first (line `line`, of residue
  // `residue`, after line + 1, of `next`).
  const auto moved_past = [](size_t line, int residue, int next) {
    return [=](const std::string& t) {
      EXPECT_EQ(residue_of(lines_of(t).at(line - 1)), residue);
      EXPECT_EQ(residue_of(lines_of(t).at(line)), next);
      return swapped(t, line, line + 1);
    };
  };
  // Residue 5's records (lines 81-100 of linker_input.pdb) before residue
  // 4's (61-80).
  const auto fifth_before_fourth = [](const std::string& t) {
    std::vector<std::string> lines = lines_of(t);
    std::rotate(lines.begin() + 60, lines.begin() + 80, lines.begin() + 100);
    return kvtest::join_lines(lines);
  };
  const std::string torn_o5 = mistyped(built_in, 45, 0, "  -0.591", "  -5.591");
  const std::string torn_c7 = mistyped(copied, 20, 0, "  -3.430", "  -8.430");
  const struct {
    const char* what;
    Files files;
    std::string message;
  } cases[] = {
      {"a nucleotide without its O3'",
       example_with({}, {{"DNA_SS_DB_Z.pdb", [](const std::string& t) { return without_atom(t, 2, " O3'"); }}}),
       kBuiltTemplate + "residue 2 has no atom O3'."},
      {"atoms written as HETATM records",
       example_with({}, {{"DNA_SS_DB_Z.pdb",
                          [](const std::string& t) { return std::regex_replace(t, std::regex("(^|\n)ATOM  "), "$1HETATM"); }}}),
       kBuiltTemplate + "line 1 is a HETATM record; a template's atoms are read from ATOM records only."},
      {"a generated design and a truncated template",
       example_with({{"seq_automatic:    0", "seq_automatic:    1"}},
                    {{"DNA_SS_DB_Z.pdb", [](const std::string& t) { return t.substr(0, t.find("ATOM     71")); }}}),
       kBuiltTemplate + "residue 4 has no atom C1'."},
      // The builder lays each nucleotide of DNA_SS_DB_Z.pdb from its frame,
      // P at the origin: one moved off it stops the run before the fit,
      // however far (10 A would leave every linker open, +9980 A would fit
      // for minutes).
      {"the built-in template moved 10 A along x",
       example_with({}, {{"DNA_SS_DB_Z.pdb", [](const std::string& t) { return moved_by(t, 10.0); }}}),
       kBuiltTemplate + "residue 1 (DA) stands out of the frame the linker builder lays it from: its P (line 1) "
                        "stands 10.000 A from the origin" + kFrameRule},
      {"the built-in template moved to +9980 A along x",
       example_with({}, {{"DNA_SS_DB_Z.pdb", [](const std::string& t) { return moved_by(t, 9980.0); }}}),
       kBuiltTemplate + "residue 1 (DA) stands out of the frame the linker builder lays it from: its P (line 1) "
                        "stands 9980.000 A from the origin" + kFrameRule},
      {"a copied linker's residue without its O3'",
       example_with({{"kind_linker_model: 1", kind2}},
                    {{"linker_input.pdb", [](const std::string& t) { return without_atom(t, 2, " O3'"); }}}),
       kCopiedTemplate + "residue 2 has no atom O3'."},
      {"a copied linker's residue moved 3 A",
       example_with({{"kind_linker_model: 1", kind2}},
                    {{"linker_input.pdb", [&](const std::string&) { return moved; }}}),
       kCopiedTemplate + "the O3'-P link of residues 2 and 3 is " + link +
           " A, outside the bond range of 1.54 to 1.78 A."},
      // A record moved off column 1 (line 41, the C7 of the template's
      // thymine), whose atom was passed over without a word, and records
      // with tabs between their fields (those of residue 5 of the copied
      // linker, a thymine from line 81), whose atoms were passed over, are
      // named at their lines.
      {"DNA_SS_DB_Z.pdb line 41 one blank off column 1",
       example_with({}, {{"DNA_SS_DB_Z.pdb", [](const std::string& t) { return led(t, 41, " "); }}}),
       "DNA_SS_DB_Z.pdb line 41: the ATOM record starts in column 2, after a blank" + kOffColumnOne},
      {"linker_input.pdb line 41 one blank off column 1",
       example_with({{"kind_linker_model: 1", kind2}},
                    {{"linker_input.pdb", [](const std::string& t) { return led(t, 41, " "); }}}),
       "linker_input.pdb line 41: the ATOM record starts in column 2, after a blank" + kOffColumnOne},
      // Line 41 cut by its first two columns, with its fields in place or
      // a column to the left: its atom was passed over as a record of no
      // atom.
      {"DNA_SS_DB_Z.pdb line 41 without its first two columns",
       example_with({}, {{"DNA_SS_DB_Z.pdb",
                          [](const std::string& t) {
                            return with_line(t, 41, [](std::string& l) { l.replace(0, 6, "OM    "); });
                          }}}),
       "DNA_SS_DB_Z.pdb line 41: columns 1-6 hold 'OM    ', the record name ATOM without its first 2 letters" +
           kPassedOver},
      {"linker_input.pdb line 41 two columns to the left",
       example_with({{"kind_linker_model: 1", kind2}},
                    {{"linker_input.pdb",
                      [](const std::string& t) { return with_line(t, 41, [](std::string& l) { l.erase(0, 2); }); }}}),
       "linker_input.pdb line 41: columns 1-6 hold 'OM    ', the record name ATOM without its first 2 letters" +
           kPassedOver},
      // Line 27 (the O4' of residue 2) three and four columns to the left
      // (ATOM keeps its M, or no letter): its atom was passed over, and the
      // run stopped naming the residue that lacked it, not the line.
      {"linker_input.pdb line 27 three columns to the left",
       example_with({{"kind_linker_model: 1", kind2}},
                    {{"linker_input.pdb",
                      [](const std::string& t) { return with_line(t, 27, [](std::string& l) { l.erase(0, 3); }); }}}),
       "linker_input.pdb line 27: columns 1-6 hold 'M     ', the record name ATOM without its first 3 letters" +
           kPassedOver},
      {"linker_input.pdb line 27 four columns to the left",
       example_with({{"kind_linker_model: 1", kind2}},
                    {{"linker_input.pdb",
                      [](const std::string& t) { return with_line(t, 27, [](std::string& l) { l.erase(0, 4); }); }}}),
       "linker_input.pdb line 27: columns 1-6 hold '     2', the record name ATOM cut off whole" + kPassedOver},
      {"linker_input.pdb with tabs between the fields of residue 5",
       example_with({{"kind_linker_model: 1", kind2}},
                    {{"linker_input.pdb", [](const std::string& t) { return tabbed(t, 5); }}}),
       "linker_input.pdb line 81: the ATOM record holds a tab (column 5); the fields of a record are read from "
       "fixed columns, one character each, so a tab in place of blanks moves every field after it: write blanks"},
      // The copied linker moved by -105 A along x, where each x fills its
      // columns, and line 20 (the C7 of residue 1, x -108.430) written with
      // one blank short before x: x's columns held 108.430, and the run
      // went on with its linkers closed and 941 close pairs.
      {"linker_input.pdb line 20 a column to the left",
       example_with({{"kind_linker_model: 1", kind2}},
                    {{"linker_input.pdb",
                      [](const std::string& t) {
                        return with_line(moved_by(t, -105.0), 20, [](std::string& l) {
                          EXPECT_EQ(l.substr(27, 11), "   -108.430");
                          l.erase(29, 1);
                        });
                      }}}),
       "linker_input.pdb line 20: column 30, which the format leaves blank before x (columns 31-38), holds '-', "
       "which no field reads: a field written a column off its place leaves a character there and is read without "
       "it"},
      // Line 41 (z -0.301) cut after z and z written a column to the right:
      // its columns held -0.30, and the occupancy its 1 (the reader pads a
      // line with blanks to 100 columns); z's point stands a column late.
      {"DNA_SS_DB_Z.pdb line 41 z a column to the right, ending after z",
       example_with({}, {{"DNA_SS_DB_Z.pdb",
                          [](const std::string& t) {
                            return with_line(t, 41, [](std::string& l) {
                              EXPECT_EQ(l.substr(46, 8), "  -0.301");
                              l.resize(54);
                              l.insert(46, " ");
                            });
                          }}}),
       "DNA_SS_DB_Z.pdb line 41: z (columns 47-54) '   -0.30' has its decimal point in column 52, not in column 51" +
           kPointRule},
      // The copied linker moved by -105 A along x and y, where each x and y
      // fills its columns, and line 20 (the C7 of residue 1, x -108.430)
      // written a column to the right over y's sign: x's columns held
      // -108.43 and y's 0109.311, and the run went on with no linker closed
      // and atoms up to 218.6 A from their place.
      {"linker_input.pdb line 20 x a column to the right over y's sign",
       example_with({{"kind_linker_model: 1", kind2}},
                    {{"linker_input.pdb",
                      [](const std::string& t) {
                        return with_line(moved_by(t, -105.0, 0, -105.0), 20, [](std::string& l) {
                          EXPECT_EQ(l.substr(30, 16), "-108.430-109.311");
                          l.replace(30, 16, " -108.430109.311");
                        });
                      }}}),
       "linker_input.pdb line 20: x (columns 31-38) ' -108.43' has its decimal point in column 36, not in column 35" +
           kPointRule},
      // Line 45 (the O5' of the cytosine, x -0.591) with the point of x
      // deleted, the rest of the line a column to the left: x read -591,
      // and every DC of the linkers had its O5' 591 A from its P.
      {"DNA_SS_DB_Z.pdb line 45 with the point of x deleted",
       example_with({}, {{"DNA_SS_DB_Z.pdb",
                          [](const std::string& t) {
                            return with_line(t, 45, [](std::string& l) {
                              EXPECT_EQ(l.substr(30, 8), "  -0.591");
                              l.erase(34, 1);
                            });
                          }}}),
       "DNA_SS_DB_Z.pdb line 45: x (columns 31-38) '  -0591 ' has no decimal point, which the format writes in "
       "column 35: the number reads as another"},
      // A digit mistyped, the point in its column: the O5' of the cytosine
      // at x -5.591 for -0.591 stands apart from the atoms it is bonded to,
      // farthest from C5' (5.933 A, P 5.599 A), and the C7 of the copied
      // linker's first thymine at x -8.430 for -3.430 from its C5.
      {"DNA_SS_DB_Z.pdb line 45 with a digit of x mistyped",
       example_with({}, {{"DNA_SS_DB_Z.pdb", [&](const std::string&) { return torn_o5; }}}),
       kBuiltTemplate + bond_off("3 (DC)", "O5'", 45, apart(torn_o5, 3, " O5'", " C5'"), "C5'", 46, "1.440", "1.450")},
      {"linker_input.pdb line 20 with a digit of x mistyped",
       example_with({{"kind_linker_model: 1", kind2}},
                    {{"linker_input.pdb", [&](const std::string&) { return torn_c7; }}}),
       kCopiedTemplate + bond_off("1 (DT)", "C7", 20, apart(torn_c7, 1, " C5 ", " C7 "), "C5", 14, "1.496", "1.499")},
      // A residue number that goes back counted as a residue of its own: the
      // copied linker's template was refused as a len_linkers: fault naming
      // configure.dat, which a changed len_linkers: only moved on to the
      // next fault. In the example's linker_input.pdb residue k (a DT of 20
      // atoms) stands on lines 20k - 19 to 20k; in its DNA_SS_DB_Z.pdb
      // residue 1 (DA) on lines 1-21. The C7 of residue 1 (line 20) written
      // after the P of residue 2, residue 5 before residue 4, and the
      // built-in template's last DA atom (line 21) after the first DT atom:
      // its reader is the same.
      {"linker_input.pdb with an atom moved past the next residue's first",
       example_with({{"kind_linker_model: 1", kind2}}, {{"linker_input.pdb", moved_past(20, 1, 2)}}),
       "linker_input.pdb line 21: residue number 1 (columns 23-26) comes again after residue 2 of chain A (line 20); "
       "residue 1 ended at line 19" + kTogether},
      {"linker_input.pdb with residue 5 before residue 4",
       example_with({{"kind_linker_model: 1", kind2}}, {{"linker_input.pdb", fifth_before_fourth}}),
       "linker_input.pdb line 81: residue number 4 (columns 23-26) goes back after residue 5 of chain A (line 80)" +
           kResidueRule},
      {"DNA_SS_DB_Z.pdb with an atom moved past the next residue's first",
       example_with({}, {{"DNA_SS_DB_Z.pdb", moved_past(21, 1, 2)}}),
       "DNA_SS_DB_Z.pdb line 22: residue number 1 (columns 23-26) comes again after residue 2 of chain A (line 21); "
       "residue 1 ended at line 20" + kTogether},
      // Residue 3 of the built-in template with an insertion code on its O5':
      // the cage would carry it on its residue numbers.
      {"DNA_SS_DB_Z.pdb line 45 with an insertion code",
       example_with({}, {{"DNA_SS_DB_Z.pdb",
                          [](const std::string& t) {
                            return with_line(t, 45, [](std::string& l) {
                              EXPECT_EQ(l.substr(22, 5), "   3 ");
                              l[26] = 'B';
                            });
                          }}}),
       "DNA_SS_DB_Z.pdb line 45: column 27 holds the insertion code 'B' of residue 3; a template's residues are told "
       "apart by their residue numbers (columns 23-26) alone, and the cage numbers its residues itself: leave column "
       "27 blank"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const cagetest::Run run = cagetest::fresh_run("template-fault", c.files);
    expect_refused(run, c.files, c.message, true);
    std::filesystem::remove_all(run.dir);
  }
}

// The size scan copies linker_input.pdb into its trial cages, and the cage
// built after it lays its linkers from DNA_SS_DB_Z.pdb (kind_linker_model:
// 1): a fault in either stops the run before the scan's first line, not
// after the scan.
TEST(CageInputs, ALinkerTemplateAtFaultStopsBeforeTheSizeScan) {
  Files scan = cagetest::example_files();
  const std::string conf = scan.at("configure.dat");
  scan["configure.dat"] = "Geometries:\nnumber: 1\nelec_dens: 1.0\nlen_linkers: 5\nkind_linker_model: 1\n"
                          "R_expand: 0\ntip_modelage: 2\n" + conf.substr(conf.find("FACES_SEQUENCES:"));
  const struct {
    const char* what;
    const char* file;
    std::function<std::string(const std::string&)> edit;
    std::string message;
  } cases[] = {
      {"a copied linker's residue without its C3'", "linker_input.pdb",
       [](const std::string& t) { return without_atom(t, 4, " C3'"); }, kCopiedTemplate + "residue 4 has no atom C3'."},
      {"linker_input.pdb line 41 after a tab", "linker_input.pdb",
       [](const std::string& t) { return led(t, 41, "\t"); },
       "linker_input.pdb line 41: the ATOM record starts after a tab" + kOffColumnOne},
      {"the built-in template moved 10 A along x", "DNA_SS_DB_Z.pdb",
       [](const std::string& t) { return moved_by(t, 10.0); },
       kBuiltTemplate + "residue 1 (DA) stands out of the frame the linker builder lays it from: its P (line 1) "
                        "stands 10.000 A from the origin" + kFrameRule},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Files files = scan;
    files[c.file] = c.edit(files.at(c.file));
    const cagetest::Run run = cagetest::fresh_run("template-fault-scan", files);
    expect_refused(run, files, c.message, true);
    std::filesystem::remove_all(run.dir);
  }
}

// Open Babel's -h adds the hydrogens after every heavy atom of the file,
// numbered with their residues 1 to 5 again. Worked out from the file it
// writes: the first hydrogen's line, the residue of the record before it,
// and the line of residue 1's last heavy atom.
TEST(CageInputs, ACopiedLinkerWithHydrogensAddedByOpenBabelStopsAtTheFirstHydrogen) {
  if (std::system("/usr/bin/python3 -c 'from openbabel import openbabel' 2>/dev/null") != 0)
    GTEST_FAIL() << "this check needs Debian's python3-openbabel (scripts/install-deps.sh)";
  Files files = example_with({{"kind_linker_model: 1", "kind_linker_model: 2"}});
  kvtest::TempDir scratch;
  scratch.write("linker_input.pdb", files.at("linker_input.pdb"));
  const auto wrote = kvtest::run_program(
      {"/usr/bin/python3", "-c",
       "from openbabel import openbabel as ob\n"
       "c = ob.OBConversion(); c.SetInAndOutFormats('pdb', 'pdb'); m = ob.OBMol()\n"
       "c.ReadFile(m, 'linker_input.pdb'); m.AddHydrogens(); c.WriteFile(m, 'with_h.pdb')\n"},
      scratch.path());
  ASSERT_EQ(wrote.status, 0) << wrote.err;
  files["linker_input.pdb"] = scratch.read("with_h.pdb");
  const std::vector<std::string> lines = lines_of(files.at("linker_input.pdb"));
  size_t first_h = 0, before_h = 0, residue1_end = 0;
  for (size_t i = 0; i < lines.size() && first_h == 0; ++i) {
    if (lines[i].rfind("ATOM  ", 0) != 0) continue;
    if (lines[i].substr(76, 2) == " H") first_h = i + 1;
    else before_h = i + 1;
    if (first_h == 0 && residue_of(lines[i]) == 1) residue1_end = i + 1;
  }
  ASSERT_GT(first_h, 0u) << "no hydrogen written";
  ASSERT_EQ(residue_of(lines.at(first_h - 1)), 1) << "the first hydrogen is residue 1's";
  ASSERT_EQ(residue_of(lines.at(before_h - 1)), 5) << "after the heavy atoms of residue 5";
  ASSERT_EQ(before_h + 1, first_h);
  const std::string message = "linker_input.pdb line " + std::to_string(first_h) +
                              ": residue number 1 (columns 23-26) comes again after residue 5 of chain A (line " +
                              std::to_string(before_h) + "); residue 1 ended at line " +
                              std::to_string(residue1_end) + kTogether;
  const cagetest::Run run = cagetest::fresh_run("open-babel-hydrogens", files);
  expect_refused(run, files, message, true);
  std::filesystem::remove_all(run.dir);
}

// The atoms gemmi reads from two PDB files (argv 1 and 2), each with its
// name, element, coordinates, occupancy and temperature factor, compared.
constexpr const char* kGemmiAtoms =
    "import gemmi, sys\n"
    "def atoms(p):\n"
    "    s = gemmi.read_structure(p)\n"
    "    return [(r.seqid.num, a.name, a.element.name, a.pos.x, a.pos.y, a.pos.z, a.occ, a.b_iso)\n"
    "            for ch in s[0] for r in ch for a in r]\n"
    "a, b = atoms(sys.argv[1]), atoms(sys.argv[2])\n"
    "print(len(a), 'atoms read alike' if a == b else 'atoms read apart')\n";

// The occupancy and temperature factor of a template are only copied into
// the cage: as PDB writers leave them, blank or cut off with a record that
// ends after z, and with serials past 99999 in hybrid-36, the templates give
// the cage of the shipped ones. A blank is written as the value the shipped
// templates hold, the whole atom (1.00) and no temperature factor given
// (0.00), so that every PDB reader reads the cage alike; a record that ends
// after z leaves the element of its atom (columns 77-78) blank, as written.
TEST(CageInputs, TemplatesWithBlankCopiedFieldsGiveTheShippedCage) {
  if (std::system("/usr/bin/python3 -c 'import gemmi' 2>/dev/null") != 0)
    GTEST_FAIL() << "the PDB reader check needs Debian's python3-gemmi (scripts/install-deps.sh)";
  // Every fourth record of each kind: occupancy blank, temperature factor
  // blank, the record ending after z; the serials from 99951 on.
  const auto edited = [](const std::string& pdb) {
    std::string out;
    int k = 0;
    for (std::string l : lines_of(pdb)) {
      if (l.rfind("ATOM  ", 0) == 0) {
        ++k;
        l.replace(6, 5, genericfunctions::hybrid36(99950 + k, 5));
        if (k % 4 == 0) l.replace(54, 6, std::string(6, ' '));
        if (k % 4 == 1) l.replace(60, 6, std::string(6, ' '));
        if (k % 4 == 2) l.resize(54);
      }
      out += l + "\n";
    }
    return out;
  };
  const std::string kind2 = "kind_linker_model: 2";
  const struct {
    const char* what;
    const char* shipped_key;  // the kept run of the shipped templates
    Files shipped, edited;
  } cases[] = {
      {"built linkers", "example", cagetest::example_files(), example_with({}, {{"DNA_SS_DB_Z.pdb", edited}})},
      {"copied linkers", "copied-linkers", example_with({{"kind_linker_model: 1", kind2}}),
       example_with({{"kind_linker_model: 1", kind2}}, {{"DNA_SS_DB_Z.pdb", edited}, {"linker_input.pdb", edited}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* file : {"DNA_SS_DB_Z.pdb", "linker_input.pdb"})
      for (const std::string& l : lines_of(c.shipped.at(file)))
        ASSERT_EQ(l.substr(54, 12), "  1.00  0.00") << "the shipped templates' values";
    ASSERT_NE(c.edited.at("DNA_SS_DB_Z.pdb").find("\nATOM  A0000"), std::string::npos);
    const cagetest::Run& shipped = cagetest::kept_run(c.shipped_key, c.shipped);
    const cagetest::Run run = cagetest::fresh_run("blank-copied-fields", c.edited);
    ASSERT_EQ(run.result.status, 0) << run.result.out.substr(0, 2000);
    EXPECT_EQ(run.result.out, shipped.result.out);
    for (const char* f : {"configure.dat", "parm_modelage.in", "steric_clashes.out"})
      EXPECT_EQ(run.read(f), shipped.read(f)) << f;
    const std::vector<std::string> cage = lines_of(run.read("cube_atomistic.pdb")),
                                   want = lines_of(shipped.read("cube_atomistic.pdb"));
    ASSERT_EQ(cage.size(), want.size());
    size_t without_element = 0;
    for (size_t i = 0; i < cage.size(); ++i) {
      if (cage[i] == want[i]) continue;
      ++without_element;
      EXPECT_EQ(cage[i], std::string(want[i]).replace(76, 2, "  ")) << "line " << i + 1;
    }
    EXPECT_GT(without_element, 0u) << "the linkers' atoms of records cut after z";
    // A PDB reader takes the element of such an atom from its name: it
    // reads the same atoms from both cage files.
    const auto r = kvtest::run_program({"/usr/bin/python3", "-c", kGemmiAtoms, run.file("cube_atomistic.pdb"),
                                        shipped.file("cube_atomistic.pdb")},
                                       run.dir);
    EXPECT_EQ(r.status, 0) << r.err;
    const auto atom_records =
        std::count_if(want.begin(), want.end(), [](const std::string& l) { return l.rfind("ATOM  ", 0) == 0; });
    EXPECT_EQ(r.out, std::to_string(atom_records) + " atoms read alike\n");
    std::filesystem::remove_all(run.dir);
  }
}

// A template whose P, OP1 and O3' of every nucleotide stand at two
// alternate locations, A first (B moved along x: the P and the O3' 0.008 A,
// within the frame the builder lays them from, OP1 0.05 A), gives the cage
// of the template without its B records, every file byte for byte, the
// run's report too but for the one warning line that counts the 12 records
// passed over. The builders once laid the linkers on the B atoms.
TEST(CageInputs, ATemplateAtTwoLocationsGivesTheCageOfItsFirst) {
  const auto located = [](bool with_b) {
    return [with_b](const std::string& pdb) {
      std::string out;
      for (std::string l : lines_of(pdb)) {
        const std::string name = l.substr(12, 4);
        const double shift = name == " OP1" ? 0.05 : 0.008;
        if (l.rfind("ATOM  ", 0) != 0 || (name != " P  " && name != " OP1" && name != " O3'")) {
          out += l + "\n";
          continue;
        }
        l[16] = 'A';
        out += l + "\n";
        if (!with_b) continue;
        char x[16];
        std::snprintf(x, sizeof x, "%8.3f", std::stod(l.substr(30, 8)) + shift);
        l[16] = 'B';
        out += l.replace(30, 8, x) + "\n";
      }
      return out;
    };
  };
  const cagetest::Run first_only =
      cagetest::fresh_run("first-location-only", example_with({}, {{"DNA_SS_DB_Z.pdb", located(false)}}));
  const cagetest::Run both =
      cagetest::fresh_run("two-locations", example_with({}, {{"DNA_SS_DB_Z.pdb", located(true)}}));
  ASSERT_EQ(first_only.result.status, 0) << first_only.result.out.substr(0, 2000);
  ASSERT_EQ(both.result.status, 0) << both.result.out.substr(0, 2000);
  const std::string warning =
      " Warning: DNA_SS_DB_Z.pdb: the first alternate location of each atom is read; records of further locations "
      "passed over: 12";
  std::vector<std::string> said = lines_of(both.result.out);
  EXPECT_EQ(std::count(said.begin(), said.end(), warning), 1) << both.result.out.substr(0, 2000);
  said.erase(std::remove(said.begin(), said.end(), warning), said.end());
  EXPECT_EQ(said, lines_of(first_only.result.out));
  for (const char* f : {"cube_atomistic.pdb", "configure.dat", "parm_modelage.in", "steric_clashes.out"})
    EXPECT_EQ(both.read(f), first_only.read(f)) << f;
  std::filesystem::remove_all(first_only.dir);
  std::filesystem::remove_all(both.dir);
}

// A PDB library's rewrite of a template (argv 1, the library: gemmi, bio or
// babel; argv 2 and 3, the file read and the file written), every atom
// first moved by a rigid motion (argv 4: none; moved, by 12.345, -6.789 and
// 3.21 A; x90, turned 90 degrees about x; z90, turned 90 degrees about z and
// moved as above; z30, turned 30 degrees about z; tilt, turned 40 degrees
// about (1, 2, 2) and moved as above). The turns by 90 degrees map
// coordinates of three decimals onto such coordinates exactly; the others
// round them anew.
constexpr const char* kRewrite =
    "import math, sys\n"
    "lib, src, dst, motion = sys.argv[1:5]\n"
    "def moved(x, y, z):\n"
    "    if motion == 'z30':\n"
    "        c, s = math.cos(math.radians(30)), math.sin(math.radians(30))\n"
    "        return c * x - s * y, s * x + c * y, z\n"
    "    if motion == 'tilt':\n"
    "        u, a = (1 / 3, 2 / 3, 2 / 3), math.radians(40)\n"
    "        c, s, d = math.cos(a), math.sin(a), (x * u[0] + y * u[1] + z * u[2]) * (1 - math.cos(a))\n"
    "        w = (u[1] * z - u[2] * y, u[2] * x - u[0] * z, u[0] * y - u[1] * x)\n"
    "        return tuple(p * c + q * s + r * d + t for p, q, r, t in zip((x, y, z), w, u, (12.345, -6.789, 3.21)))\n"
    "    if motion == 'x90': return x, -z, y\n"
    "    if motion == 'z90': x, y = -y, x\n"
    "    if motion in ('moved', 'z90'): return x + 12.345, y - 6.789, z + 3.21\n"
    "    return x, y, z\n"
    "if lib == 'gemmi':\n"
    "    import gemmi\n"
    "    st = gemmi.read_structure(src)\n"
    "    for a in (a for m in st for ch in m for r in ch for a in r):\n"
    "        a.pos = gemmi.Position(*moved(a.pos.x, a.pos.y, a.pos.z))\n"
    "    st.write_pdb(dst)\n"
    "elif lib == 'bio':\n"
    "    from Bio.PDB import PDBParser, PDBIO\n"
    "    st = PDBParser(QUIET=True).get_structure('s', src)\n"
    "    for a in st.get_atoms(): a.set_coord(moved(*(float(c) for c in a.get_coord())))\n"
    "    io = PDBIO(); io.set_structure(st); io.save(dst)\n"
    "else:\n"
    "    from openbabel import openbabel as ob\n"
    "    c = ob.OBConversion(); c.SetInAndOutFormats('pdb', 'pdb'); m = ob.OBMol(); c.ReadFile(m, src)\n"
    "    for a in ob.OBMolAtomIter(m): a.SetVector(*moved(a.GetX(), a.GetY(), a.GetZ()))\n"
    "    c.WriteFile(m, dst)\n";

// A template read and written again by gemmi, Biopython or Open Babel keeps
// its chemistry to the rounding (its bonds, bond angles and base as the
// built-in template holds them) and its cage: DNA_SS_DB_Z.pdb as it stands (its frame is
// fixed), linker_input.pdb also moved or turned whole, which it may be. The
// cage of a rewritten or moved template holds every atom where the shipped
// one's does, within the last digit; a turned linker_input.pdb leaves the
// fit and the double strands as they were and rolls each copied linker
// about its chord by up to 0.09 A (the turn it takes from the file's
// orientation, then the steps of 0.01 rad from it).
TEST(CageInputs, TemplatesRewrittenByPdbLibrariesKeepTheirCage) {
  for (const char* module : {"gemmi", "Bio.PDB", "openbabel"})
    if (std::system(("/usr/bin/python3 -c 'import " + std::string(module) + "' 2>/dev/null").c_str()) != 0)
      GTEST_FAIL() << "this check needs Debian's python3-gemmi, python3-biopython and python3-openbabel "
                      "(scripts/install-deps.sh)";
  const std::string kind2 = "kind_linker_model: 2";
  const struct {
    const char* lib;
    const char* file;
    const char* motion;
    double linker_off;  // how far a linker atom may stand from the shipped cage's, in A
  } cases[] = {
      {"gemmi", "DNA_SS_DB_Z.pdb", "none", 0.0015},      {"bio", "DNA_SS_DB_Z.pdb", "none", 0.0015},
      {"babel", "DNA_SS_DB_Z.pdb", "none", 0.0015},      {"gemmi", "linker_input.pdb", "moved", 0.0015},
      {"bio", "linker_input.pdb", "x90", 0.1},           {"babel", "linker_input.pdb", "z90", 0.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.lib) + " " + c.file + " " + c.motion);
    const bool copied = std::string(c.file) == "linker_input.pdb";
    const Files shipped = copied ? example_with({{"kind_linker_model: 1", kind2}}) : cagetest::example_files();
    kvtest::TempDir scratch;
    scratch.write("in.pdb", shipped.at(c.file));
    const auto wrote = kvtest::run_program(
        {"/usr/bin/python3", "-c", kRewrite, c.lib, scratch.file("in.pdb"), scratch.file("out.pdb"), c.motion},
        scratch.path());
    ASSERT_EQ(wrote.status, 0) << wrote.err;
    Files files = shipped;
    files[c.file] = scratch.read("out.pdb");
    ASSERT_NE(files[c.file], shipped.at(c.file));
    const cagetest::Run& was = cagetest::kept_run(copied ? "copied-linkers" : "example", shipped);
    const cagetest::Run run = cagetest::fresh_run("rewritten-template", files);
    ASSERT_EQ(run.result.status, 0) << run.result.out.substr(0, 2000);
    EXPECT_NE(run.result.out.find(" Linkers not closed: 0 of 24\n"), std::string::npos);
    EXPECT_EQ(run.read("parm_modelage.in"), was.read("parm_modelage.in")) << "the fit";
    // Every atom by its serial, name and residue (the libraries write a
    // residue name against column 20, which the cage copies); linker k's
    // residues are 18k - 4 to 18k, 5 after each 13-base-pair strand.
    const std::vector<std::string> cage = lines_of(run.read("cube_atomistic.pdb")),
                                   want = lines_of(was.read("cube_atomistic.pdb"));
    ASSERT_EQ(cage.size(), want.size());
    double strand_off = 0.0, linker_off = 0.0;
    for (size_t i = 0; i < cage.size(); ++i) {
      if (want[i].rfind("ATOM  ", 0) != 0) continue;
      ASSERT_EQ(cage[i].substr(0, 16) + cage[i].substr(21, 5), want[i].substr(0, 16) + want[i].substr(21, 5));
      const Xyz a{std::stod(cage[i].substr(30, 8)), std::stod(cage[i].substr(38, 8)), std::stod(cage[i].substr(46, 8))};
      const Xyz b{std::stod(want[i].substr(30, 8)), std::stod(want[i].substr(38, 8)), std::stod(want[i].substr(46, 8))};
      const bool in_linker = std::stoi(want[i].substr(22, 4)) % 18 >= 14 || std::stoi(want[i].substr(22, 4)) % 18 == 0;
      double& off = in_linker ? linker_off : strand_off;
      off = std::max(off, dist(a, b));
    }
    EXPECT_LE(strand_off, 0.0015);
    EXPECT_LE(linker_off, c.linker_off);
    std::filesystem::remove_all(run.dir);
  }
}

// The pairs inside the nucleotides of a written cage that the independent
// checker (tests/support/cage_check.py) finds below min_dist_steric:, with
// its verdict on the run's clash list and closing lines (its other checks
// that need no template also judged): -1 when the checker fails the cage.
int checked_pairs_inside(const cagetest::Run& run) {
  {
    std::ofstream out(run.file("run-stdout.txt"));
    out << run.result.out;
  }
  const auto judged = kvtest::run_program(
      {"/usr/bin/python3", std::string(KV_SOURCE_DIR) + "/tests/support/cage_check.py", "cube_atomistic.pdb",
       "--configure", "configure.dat", "--clashes", "steric_clashes.out", "--stdout", "run-stdout.txt"},
      run.dir);
  EXPECT_EQ(judged.status, 0) << judged.err;
  const std::string key = "\ninside_pairs_below_steric";
  const size_t at = judged.out.find(key);
  if (judged.status != 0 || at == std::string::npos) return -1;
  return std::stoi(judged.out.substr(at + key.size()));
}

// The linker residues of the example cube's cage file (linker k's are 18k -
// 4 to 18k, after each 13-base-pair strand) whose residue name is one of
// `names`.
int linker_residues_named(const std::string& pdb, const std::set<std::string>& names) {
  std::set<int> found;
  for (const auto& l : lines_of(pdb)) {
    if (l.rfind("ATOM  ", 0) != 0) continue;
    const int residue = std::stoi(l.substr(22, 4));
    if ((residue % 18 >= 14 || residue % 18 == 0) && names.count(l.substr(17, 3)) > 0) found.insert(residue);
  }
  return static_cast<int>(found.size());
}

// Nucleotides cut from other structures and templates turned whole build
// their cage: DNA_SS_DB_Z.pdb holding the four nucleotides with their
// sugars C3'-endo or C2'-endo, or their bases syn (the fixtures of
// tests/assembly/data, made from the example's template by
// make_nucleotide_conformers.py there), or taken from an X-ray structure of
// a B-DNA dodecamer, as is linker_input.pdb (five of its residues, made by
// make_real_nucleotides.py there), or turned 30 degrees about z by
// gemmi and by Biopython (its frame kept); linker_input.pdb turned 40
// degrees about (1, 2, 2) and moved by Open Babel. Each coordinate is
// rounded anew, and each run ends well with its cage written and its
// linkers counted.
//
// A syn base stands over its sugar, where the turns of the linker builder
// about P-O5' can swing a phosphate oxygen onto it: the cage's pairs inside
// a nucleotide must be counted and listed like any others, and the backbone
// search keeps the phosphate off the base. The search turns a phosphate
// against the rest of its nucleotide alone, so the pairs its template holds
// elsewhere stay: the syn pyrimidines of syn_nucleotides.pdb hold O5' 1.948
// A (T) and 1.923 A (C) from O2, one such pair in every linker T and C of
// the cage, and no other pair inside a nucleotide is left below 2.0 A. The
// syn guanine of syn_guanine_nucleotides.pdb, its backbone turned off its
// base, holds none, and the cage none either.
TEST(CageInputs, NucleotidesOfOtherConformationsAndTemplatesTurnedWholeBuildTheirCage) {
  for (const char* module : {"gemmi", "Bio.PDB", "openbabel"})
    if (std::system(("/usr/bin/python3 -c 'import " + std::string(module) + "' 2>/dev/null").c_str()) != 0)
      GTEST_FAIL() << "this check needs Debian's python3-gemmi, python3-biopython and python3-openbabel "
                      "(scripts/install-deps.sh)";
  const auto fixture = [](const std::string& name) {
    std::ifstream in(std::string(KV_SOURCE_DIR) + "/tests/assembly/data/" + name);
    EXPECT_TRUE(in) << name;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const auto rewritten = [](const char* lib, const std::string& text, const char* motion) {
    kvtest::TempDir scratch;
    scratch.write("in.pdb", text);
    const auto wrote = kvtest::run_program(
        {"/usr/bin/python3", "-c", kRewrite, lib, scratch.file("in.pdb"), scratch.file("out.pdb"), motion},
        scratch.path());
    EXPECT_EQ(wrote.status, 0) << wrote.err;
    return scratch.read("out.pdb");
  };
  const Files example = cagetest::example_files();
  const struct {
    const char* what;
    bool copied;  // kind_linker_model: 2
    const char* file;
    std::string text;
    // Whether the checker judges the cage, and the linker residue names
    // that each hold one pair inside the nucleotide below 2.0 A there.
    bool judged = false;
    std::set<std::string> inside = {};
  } cases[] = {
      {"C3'-endo sugars", false, "DNA_SS_DB_Z.pdb", fixture("c3endo_nucleotides.pdb")},
      {"C2'-endo sugars", false, "DNA_SS_DB_Z.pdb", fixture("c2endo_nucleotides.pdb")},
      {"syn bases", false, "DNA_SS_DB_Z.pdb", fixture("syn_nucleotides.pdb"), true, {"DT ", "DC "}},
      {"a syn guanine", false, "DNA_SS_DB_Z.pdb", fixture("syn_guanine_nucleotides.pdb"), true},
      {"nucleotides of a B-DNA crystal structure", false, "DNA_SS_DB_Z.pdb", fixture("real_nucleotides_a.pdb"), true},
      {"five residues of a B-DNA crystal structure", true, "linker_input.pdb", fixture("real_linker.pdb")},
      {"DNA_SS_DB_Z.pdb turned 30 degrees about z by gemmi", false, "DNA_SS_DB_Z.pdb",
       rewritten("gemmi", example.at("DNA_SS_DB_Z.pdb"), "z30")},
      {"DNA_SS_DB_Z.pdb turned 30 degrees about z by Biopython", false, "DNA_SS_DB_Z.pdb",
       rewritten("bio", example.at("DNA_SS_DB_Z.pdb"), "z30")},
      {"linker_input.pdb turned about (1, 2, 2) by Open Babel", true, "linker_input.pdb",
       rewritten("babel", example.at("linker_input.pdb"), "tilt")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Files files = c.copied ? example_with({{"kind_linker_model: 1", "kind_linker_model: 2"}}) : example;
    ASSERT_NE(c.text, files.at(c.file));
    files[c.file] = c.text;
    const cagetest::Run run = cagetest::fresh_run("other-conformations", files);
    EXPECT_EQ(run.result.status, 0) << run.result.out.substr(0, 2000);
    EXPECT_NE(run.result.out.find(" Linkers not closed: "), std::string::npos);
    EXPECT_TRUE(run.exists("cube_atomistic.pdb"));
    if (c.judged && run.exists("cube_atomistic.pdb")) {
      const int inside = linker_residues_named(run.read("cube_atomistic.pdb"), c.inside);
      EXPECT_EQ(checked_pairs_inside(run), inside);
      EXPECT_EQ(run.result.out.find(" Close pairs below min_dist_steric: 0,") == std::string::npos, inside > 0);
    }
    std::filesystem::remove_all(run.dir);
  }
}

// A nucleotide with an atom moved 0.5 A or more, by a digit of a coordinate
// mistyped, stops the run before the fit, naming the file, the residue, the
// atom and its line, every file as it was: the N6 of the adenine (line 17
// of DNA_SS_DB_Z.pdb, z 1.665 typed 3.665) swung 2 A across N1, its bond
// to C6 kept; the O5' of the adenine (line 4, y 0.666 typed 0.166), its N9
// (line 12, y 1.691 typed 2.691) and the OP1 of the copied linker's first
// thymine (line 2, z 0.202 typed 1.202), each of which gave a cage with
// every linker closed and the nucleotides of its base 0.5 or 1 A out of
// shape; the P of the copied linker's fourth residue (line 61) moved 0.5 A
// along z.
TEST(CageInputs, ANucleotideOutOfShapeStopsBeforeTheFit) {
  const Files example = cagetest::example_files();
  const struct {
    const char* what;
    bool copied;
    const char* file;
    size_t line;
    int axis;
    double by;  // the move along the axis, in A
    std::string residue, atom;
  } cases[] = {
      {"N6 of DA swung across N1", false, "DNA_SS_DB_Z.pdb", 17, 2, 2.0, "1 (DA)", "N6"},
      {"O5' of DA with a digit of y mistyped", false, "DNA_SS_DB_Z.pdb", 4, 1, -0.5, "1 (DA)", "O5'"},
      {"N9 of DA with a digit of y mistyped", false, "DNA_SS_DB_Z.pdb", 12, 1, 1.0, "1 (DA)", "N9"},
      {"OP1 of the copied linker with a digit of z mistyped", true, "linker_input.pdb", 2, 2, 1.0, "1 (DT)", "OP1"},
      {"P of the copied linker moved 0.5 A", true, "linker_input.pdb", 61, 2, 0.5, "4 (DT)", "P"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Files files = c.copied ? example_with({{"kind_linker_model: 1", "kind_linker_model: 2"}}) : example;
    files[c.file] = with_line(files.at(c.file), c.line, [&](std::string& l) {
      const size_t column = 30 + 8 * static_cast<size_t>(c.axis);
      char moved[16];
      std::snprintf(moved, sizeof moved, "%8.3f", std::stod(l.substr(column, 8)) + c.by);
      l.replace(column, 8, moved);
    });
    const cagetest::Run run = cagetest::fresh_run("template-shape", files);
    EXPECT_EQ(run.result.status, 1);
    EXPECT_EQ(run.result.err, kBadVariableStop);
    // The line opens naming the atom and closes with the rule's last words;
    // what shows it out of place stands between.
    const std::string opening = kName + "Linker template " + c.file + ": residue " + c.residue + ": its " + c.atom +
                                " (line " + std::to_string(c.line) + ") is out of place: ";
    const std::string closing = ", as the nucleotides of real structures do.";
    const std::vector<std::string> lines = lines_of(run.result.out);
    const auto named = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
      return l.size() > opening.size() + closing.size() && l.rfind(opening, 0) == 0 &&
             l.compare(l.size() - closing.size(), closing.size(), closing) == 0;
    });
    EXPECT_NE(named, lines.end()) << run.result.out;
    cagetest::expect_files_as_they_were(run.dir, files);
    std::filesystem::remove_all(run.dir);
  }
}

// The refusal of a linker out of reach, read: the linker, its edges and the
// distances, and the range named. It opens with the line of the example's
// R_expand:, its eighth.
struct OutOfReach {
  int linker = 0, edge_prev = 0, edge_next = 0;
  double reach = 0, ends = 0, moves = 0, lowest = 0, highest = 0;
};

OutOfReach read_refusal(const std::string& out, const std::string& r_expand) {
  const std::regex message("configure\\.dat line 8: R_expand: " + r_expand +
                           R"( leaves linker (\d+) of the cube cage out of reach: its 5 nucleotides bridge at most )"
                           R"(([\d.]+) A, while the strand ends it joins \(edges (\d+) and (\d+)\) stand ([\d.]+) A )"
                           R"(apart and the fit can bring them at most ([\d.]+) A closer; R_expand: from ([\d.]+) to )"
                           R"(([\d.]+) keeps every linker within reach)");
  OutOfReach r;
  const std::vector<std::string> lines = lines_of(out);
  std::smatch m;
  const std::string text = lines.size() == 4 && lines[2].rfind(kName, 0) == 0 ? lines[2].substr(kName.size()) : "";
  if (!std::regex_match(text, m, message)) {
    ADD_FAILURE() << out;
    return r;
  }
  r = {std::stoi(m[1]), std::stoi(m[3]), std::stoi(m[4]), std::stod(m[2]), std::stod(m[5]),
       std::stod(m[6]),  std::stod(m[7]), std::stod(m[8])};
  return r;
}

std::string one_decimal(double v) {
  char b[32];
  std::snprintf(b, sizeof b, "%.1f", v);
  return b;
}

// The example at R_expand: 600: the cube's edge is 2 x 600 / sqrt(3) =
// 692.8 A, its 13-base-pair strands (43.9 A) keep some (692.8 - 43.9) / 2 =
// 324.4 A from each corner, so the ends a linker joins on two edges at
// right angles stand some 324.4 x sqrt(2) = 458.8 A apart (the duplexes'
// width moves that by some 10 A). The run stops before the fit, naming a
// range whose lowest value is the radius at which the strands just fill the
// cube's edges, 13 x 3.38 x sqrt(3) / 2 = 38.05, shown 38.1, and whose
// highest value the fit can still take: at it the run is not refused, two
// decimals above it it is.
TEST(CageInputs, ALinkerOutOfReachStopsBeforeTheFitNamingTheRange) {
  const Files files = example_with({{"R_expand: 60.0", "R_expand: 600"}});
  const cagetest::Run run = cagetest::fresh_run("out-of-reach", files);
  EXPECT_EQ(run.result.status, 1);
  EXPECT_EQ(run.result.err, kBadVariableStop);
  cagetest::expect_files_as_they_were(run.dir, files);
  const OutOfReach r = read_refusal(run.result.out, "600.000");
  std::filesystem::remove_all(run.dir);

  // Its reach: the P-O3' distances of its five nucleotides in
  // DNA_SS_DB_Z.pdb (residues 1 to 4 for A, T, C and G) and four bonds of
  // 1.611 A: between five times the shortest and five times the longest.
  const std::string z = files.at("DNA_SS_DB_Z.pdb");
  double shortest = 1e9, longest = 0.0;
  for (int res = 1; res <= 4; ++res) {
    const double d = dist(atom_at(z, res, " P  "), atom_at(z, res, " O3'"));
    shortest = std::min(shortest, d);
    longest = std::max(longest, d);
  }
  EXPECT_GE(r.reach, 5 * shortest + 4 * 1.611 - 0.001);
  EXPECT_LE(r.reach, 5 * longest + 4 * 1.611 + 0.001);
  EXPECT_NEAR(r.ends, 458.8, 15.0);
  EXPECT_GT(r.ends - r.moves - r.reach, 0.06) << "out of reach by more than a closed linker's gap";
  EXPECT_EQ(one_decimal(r.lowest), "38.1");
  ASSERT_GT(r.highest, 60.0);
  ASSERT_LT(r.highest, 600.0);

  const cagetest::Run at = cagetest::fresh_run("out-of-reach-highest",
                                               example_with({{"R_expand: 60.0", "R_expand: " + one_decimal(r.highest)}}));
  EXPECT_EQ(at.result.status, 0) << at.result.out.substr(0, 2000);
  std::filesystem::remove_all(at.dir);
  const Files above = example_with({{"R_expand: 60.0", "R_expand: " + one_decimal(r.highest + 0.2)}});
  const cagetest::Run beyond = cagetest::fresh_run("out-of-reach-above", above);
  EXPECT_EQ(beyond.result.status, 1) << beyond.result.out.substr(0, 2000);
  cagetest::expect_files_as_they_were(beyond.dir, above);
  std::filesystem::remove_all(beyond.dir);
}

// Without a fit ("kind_Min: 1") the strands stay as laid: the ends of the
// example's cube at R_expand: 70 stand some (80.8 - 43.9) / 2 x sqrt(2) =
// 26 A apart and more (the duplexes' width), beyond five nucleotides' 33.7
// A for some linker, and no move brings them closer.
TEST(CageInputs, WithoutAFitTheStrandsAsLaidDecide) {
  const auto no_fit = [](const std::string& parm) { return "kind_Min: 1\n" + parm; };
  const Files files = example_with({{"R_expand: 60.0", "R_expand: 70"}}, {{"parm_modelage.in", no_fit}});
  const cagetest::Run run = cagetest::fresh_run("out-of-reach-no-fit", files);
  EXPECT_EQ(run.result.err, kBadVariableStop);
  cagetest::expect_files_as_they_were(run.dir, files);
  const OutOfReach r = read_refusal(run.result.out, "70.000");
  EXPECT_EQ(r.moves, 0.0);
  EXPECT_GT(r.ends - r.reach, 0.06);
  EXPECT_EQ(one_decimal(r.lowest), "38.1");
  std::filesystem::remove_all(run.dir);

  // The highest value named builds its cage; two decimals above it is refused.
  const Files at = example_with({{"R_expand: 60.0", "R_expand: " + one_decimal(r.highest)}},
                                {{"parm_modelage.in", no_fit}});
  const cagetest::Run built = cagetest::fresh_run("out-of-reach-no-fit-highest", at);
  EXPECT_EQ(built.result.status, 0) << built.result.out.substr(0, 2000);
  std::filesystem::remove_all(built.dir);
  const Files above = example_with({{"R_expand: 60.0", "R_expand: " + one_decimal(r.highest + 0.2)}},
                                   {{"parm_modelage.in", no_fit}});
  const cagetest::Run refused = cagetest::fresh_run("out-of-reach-no-fit-above", above);
  EXPECT_EQ(refused.result.status, 1);
  std::filesystem::remove_all(refused.dir);
}

// The example with copied linkers: the run's report counts its 24 linkers
// and names those the written cage shows open, an O3'-P link of their own
// (into the linker, between its residues, out of it) outside the bond range
// 1.54-1.78 A, each with the bond of 1.611 A as target; a copied linker keeps
// its template's length, so its last O3' need not stand on the point fixed
// for it, and a linker whose links are bonds is closed. The close-pair line
// counts the pairs steric_clashes.out lists.
TEST(CageInputs, ACopiedLinkerCageReportsItsOpenLinkers) {
  const Files files = example_with({{"kind_linker_model: 1", "kind_linker_model: 2"}});
  const cagetest::Run& run = cagetest::kept_run("copied-linkers", files);
  ASSERT_EQ(run.result.status, 0) << run.result.out.substr(0, 2000);
  const std::regex count(R"( Linkers not closed: (\d+) of 24)");
  const std::regex listed(R"( Linker([ \d]{4}) \(edges[ \d]{4} and[ \d]{4}\) not closed: target([ .\d]{9}) A, )"
                          R"(reached([ .\d]{9}) A)");
  const std::regex pairs(R"( Close pairs below min_dist_steric: (\d+), listed in steric_clashes\.out)");
  int n = -1, n_pairs = -1;
  std::set<int> open;
  std::smatch m;
  for (const auto& l : lines_of(run.result.out)) {
    if (std::regex_match(l, m, count)) n = std::stoi(m[1]);
    if (std::regex_match(l, m, pairs)) n_pairs = std::stoi(m[1]);
    if (std::regex_match(l, m, listed)) {
      open.insert(std::stoi(m[1]));
      EXPECT_EQ(m[2].str(), "    1.611") << l;
    }
  }
  ASSERT_GE(n, 0) << "no report";
  EXPECT_EQ(static_cast<size_t>(n), open.size());
  // Linker k's residues: 5 after each 13-base-pair strand, the next strand
  // right after them (the face's first strand after its last linker).
  const std::string cage = run.read("cube_atomistic.pdb");
  std::set<int> broken;
  for (int k = 1; k <= 24; ++k) {
    const int first = 18 * k - 4, last = 18 * k, next = k % 4 == 0 ? 18 * k - 71 : 18 * k + 1;
    std::vector<int> chain{first - 1};
    for (int r = first; r <= last; ++r) chain.push_back(r);
    chain.push_back(next);
    for (size_t j = 0; j + 1 < chain.size(); ++j) {
      const double link = dist(atom_at(cage, chain[j], " O3'"), atom_at(cage, chain[j + 1], " P  "));
      if (!(link >= 1.54 && link <= 1.78)) broken.insert(k);
    }
  }
  EXPECT_EQ(open, broken);
  size_t blocks = 0;
  for (const auto& l : lines_of(run.read("steric_clashes.out"))) blocks += l.rfind("Distance: ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(n_pairs, static_cast<int>(blocks));
}

// make_all_models: 1 with three size groups of 10% two standard deviations
// wide builds the example's cube at 60 x (1 - 0.1 x (1 - 1/3)) = 56: its
// closing lines say so after the cage file's name.
TEST(CageInputs, ACageOfASizeGroupNamesItsRadius) {
  Files files = cagetest::example_files();
  files["configure.dat"] =
      "make_all_models: 1\nnumber_shapes: 3\ndispersion_radius: 10\nn_std: 2\n" + files.at("configure.dat");
  const cagetest::Run& run = cagetest::kept_run("size-group", files);
  ASSERT_EQ(run.result.status, 0) << run.result.out.substr(0, 2000);
  const auto lines = lines_of(run.result.out);
  ASSERT_GE(lines.size(), 7u);
  const std::vector<std::string> tail(lines.end() - 7, lines.end());
  const std::string rule = " " + std::string(38, '-');
  EXPECT_EQ(tail, (std::vector<std::string>{rule, " output file: cube_atomistic.pdb" + std::string(32, ' '),
                                            " The cage is built at R_expand: 56.000, the smallest of the 3 size "
                                            "groups that make_all_models: 1 makes about R_expand: 60.000",
                                            rule, " END -  Atomistic program.", rule, "  "}));
}

}  // namespace
