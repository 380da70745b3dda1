// The linker templates read and checked before anything is built from them:
// the templates make_linker_templates writes pass and give the reach a
// linker built from them has (summed here from their coordinates), and so
// do nucleotides of other conformations; each fault a hand-edited file may
// hold stops the run with the message derived here from the fault.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "assembly/template_checks.hpp"
#include "assembly_fixtures.hpp"
#include "cage/residue_geometry.hpp"
#include "cage/residue_model.hpp"
#include "dnatemplate/linker_templates.hpp"
#include "dnatemplate/nucleotide_atoms.hpp"
#include "geometry/vec3d.hpp"
#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "support/pdb_text.hpp"
#include "support/std_regex.hpp"
#include "support/subprocess.hpp"
#include "support/wide_text.hpp"
#include "util/hybrid36.hpp"

namespace {

// An ATOM or HETATM line of a template as the file holds it.
struct Line {
  std::string text;
  bool atom() const { return text.rfind("ATOM  ", 0) == 0; }
  int residue() const { return std::stoi(text.substr(22, 4)); }
  std::string name() const { return text.substr(12, 4); }
  double coord(int k) const { return std::stod(text.substr(30 + 8 * static_cast<size_t>(k), 8)); }
};

std::vector<Line> lines_of_file(const kvtest::InDir& d, const std::string& file) {
  std::vector<Line> out;
  for (const auto& l : kvtest::lines_of(d.dir().read(file))) out.push_back({l});
  return out;
}

std::string text_of(const std::vector<Line>& lines) {
  std::string s;
  for (const auto& l : lines) s += l.text + "\n";
  return s;
}

double distance(const Line& a, const Line& b) {
  double s = 0.0;
  for (int k = 0; k < 3; ++k) s += (a.coord(k) - b.coord(k)) * (a.coord(k) - b.coord(k));
  return std::sqrt(s);
}

const Line& find(const std::vector<Line>& lines, int residue, const std::string& name) {
  for (const auto& l : lines)
    if (l.atom() && l.residue() == residue && l.name() == name) return l;
  ADD_FAILURE() << "no atom " << name << " in residue " << residue;
  return lines.front();
}

// The nucleotides of residues 1 to 4 of DNA_SS_DB_Z.pdb, by residue number.
const std::string kResidueNames[] = {"", "DA", "DT", "DC", "DG"};

void prepare(const kvtest::InDir& d) { ASSERT_EQ(databasedna::make_linker_templates(d.dir().path(), 5), ""); }

TEST(LinkerTemplates, SoundTemplatesPassAndGiveTheirReach) {
  kvtest::InDir d;
  prepare(d);
  const std::vector<Line> z = lines_of_file(d, "DNA_SS_DB_Z.pdb");
  const std::vector<Line> strand = lines_of_file(d, "linker_input.pdb");

  // Built-in linker "AGT": the P-O3' distances of residues 1 (A), 4 (G) and
  // 2 (T) of DNA_SS_DB_Z.pdb and two bonds of 1.611 A; a letter that selects
  // no nucleotide repeats the one before ("AXT" counts A twice).
  auto span = [&](int r) { return distance(find(z, r, " P  "), find(z, r, " O3'")); };
  polyhedra::tlistresatom templ;
  polyhedra::readlinkertemplate(3, 5, templ);
  EXPECT_NEAR(polyhedra::linkerreach(3, templ, asmtest::letters("AGT"), 3), span(1) + span(4) + span(2) + 2 * 1.611,
              1e-4);
  EXPECT_NEAR(polyhedra::linkerreach(3, templ, asmtest::letters("AXT"), 3), 2 * span(1) + span(2) + 2 * 1.611, 1e-4);

  // Copied linker: its five residues' P-O3' distances and its four links.
  polyhedra::tlistresatom copied;
  polyhedra::readlinkertemplate(4, 5, copied);
  double want = 0.0;
  for (int r = 1; r <= 5; ++r) {
    want += distance(find(strand, r, " P  "), find(strand, r, " O3'"));
    if (r < 5) want += distance(find(strand, r, " O3'"), find(strand, r + 1, " P  "));
  }
  EXPECT_NEAR(polyhedra::linkerreach(4, copied, asmtest::letters("TTTTT"), 5), want, 1e-4);
}

// The occupancy and temperature factor of a template are only copied into
// the cage: left blank, or cut off with the record after z, they are read as
// the whole atom and no temperature factor given, 1.00 and 0.00, the values
// every record of the sound templates holds; a serial past 99999 is read in
// hybrid-36. Each template so edited reads as the sound one does.
TEST(LinkerTemplates, BlankCopiedFieldsAndHybrid36SerialsAreReadAsTheSoundOnes) {
  // Every fourth record of each kind: occupancy blank, temperature factor
  // blank, the record ending after z, and the serials running on from 99990
  // past 99999 into hybrid-36 ("A0000" on the tenth record).
  const auto edited = [](const std::vector<Line>& lines) {
    std::string s;
    int k = 0;
    for (auto l : lines) {
      if (l.atom()) {
        ++k;
        l.text.replace(6, 5, genericfunctions::hybrid36(99990 + k, 5));
        if (k % 4 == 0) l.text.replace(54, 6, "      ");
        if (k % 4 == 1) l.text.replace(60, 6, "      ");
        if (k % 4 == 2) l.text.resize(54);
      }
      s += l.text + "\n";
    }
    return s;
  };
  struct Atom {
    std::string name;
    std::array<float, 3> position;
    float occupancy, temp_factor;
  };
  const auto atoms = [](const polyhedra::tlistresatom& t) {
    std::vector<Atom> out;
    for (int32_t r = 1; r <= t.n_ares; ++r)
      polyhedra::for_each_atom(t.res_aid(r), t.n_atoms_in_ares(r), [&](const polyhedra::tatom& a) {
        out.push_back({a.atom_name, a.position, a.occupancy, a.temp_factor});
      });
    return out;
  };
  for (const int sew : {3, 4}) {
    SCOPED_TRACE(sew);
    kvtest::InDir d;
    prepare(d);
    const std::string file(polyhedra::linkertemplatefile(sew));
    polyhedra::tlistresatom sound;
    polyhedra::readlinkertemplate(sew, 5, sound);
    const std::vector<Line> lines = lines_of_file(d, file);
    ASSERT_GE(lines.size(), 10u);
    for (const Line& l : lines) ASSERT_EQ(l.text.substr(54, 12), "  1.00  0.00") << "the sound template's values";
    d.dir().write(file, edited(lines));
    ASSERT_NE(d.dir().read(file).find("ATOM  A0000"), std::string::npos);
    const auto r = kvtest::run_child([&] {
      polyhedra::tlistresatom read;
      polyhedra::readlinkertemplate(sew, 5, read);
      const std::vector<Atom> want = atoms(sound), got = atoms(read);
      if (got.size() != want.size()) kit::stop_saying("atoms: " + std::to_string(got.size()));
      for (size_t i = 0; i < got.size(); ++i)
        if (got[i].name != want[i].name || got[i].position != want[i].position || got[i].occupancy != 1.0f ||
            got[i].temp_factor != 0.0f)
          kit::stop_saying("atom " + std::to_string(i) + " " + got[i].name);
      kit::say("TEMPLATE ACCEPTED");
    });
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, " TEMPLATE ACCEPTED\n");
  }
}

// Each case edits one template of a sound pair; the run stops with code 4
// naming the file and the fault, and builds nothing.
TEST(LinkerTemplates, EveryFaultStopsNamingTheFileAndTheFault) {
  using Edit = std::function<std::string(const std::vector<Line>&)>;
  const std::string z = "Linker template DNA_SS_DB_Z.pdb: ";
  const std::string strand = "Linker template linker_input.pdb: ";
  const std::string hetatm = "line 1 is a HETATM record; a template's atoms are read from ATOM records only.";
  const std::string chain_a_only = " A template's nucleotides are read from chain A (column 22) only";
  auto without = [](int residue, const std::string& name) -> Edit {
    return [=](const std::vector<Line>& lines) {
      std::vector<Line> kept;
      for (const auto& l : lines)
        if (!(l.atom() && l.residue() == residue && (name.empty() || l.name() == name))) kept.push_back(l);
      return text_of(kept);
    };
  };
  // The file cut after the O3' line of residue 4: the atoms after it in the
  // nucleotide (C2', C1' and the base) are gone, C2' the first of them.
  const Edit truncated = [](const std::vector<Line>& lines) {
    std::string s;
    for (const auto& l : lines) {
      s += l.text + "\n";
      if (l.atom() && l.residue() == 4 && l.name() == " O3'") break;
    }
    return s;
  };
  const Edit as_hetatm = [](const std::vector<Line>& lines) {
    std::string s;
    for (const auto& l : lines) s += (l.atom() ? "HETATM" + l.text.substr(6) : l.text) + "\n";
    return s;
  };
  auto renamed = [](int residue, const std::string& name) -> Edit {
    return [=](const std::vector<Line>& lines) {
      std::string s;
      for (auto l : lines) {
        if (l.atom() && l.residue() == residue) l.text.replace(17, 3, name);
        s += l.text + "\n";
      }
      return s;
    };
  };
  // Hydrogens H5' and H5'' after the C5' line of every residue (or of one),
  // 1 A beyond it along x: the first atom beyond its nucleotide is named.
  auto with_hydrogens = [](int only_residue) -> Edit {
    return [=](const std::vector<Line>& lines) {
      std::string s;
      for (const auto& l : lines) {
        s += l.text + "\n";
        if (!l.atom() || l.name() != " C5'" || (only_residue != 0 && l.residue() != only_residue)) continue;
        char x[16];
        std::snprintf(x, sizeof x, "%8.3f", l.coord(0) + 1.0);
        for (const char* h : {" H5'", "H5''"})
          s += l.text.substr(0, 12) + h + l.text.substr(16, 14) + x + l.text.substr(38, 38) + " H\n";
      }
      return s;
    };
  };
  // Residue 3 of linker_input.pdb moved 3 A along x: the links to residues 2
  // and 4 stretch; the first named is that of residues 2 and 3, whose length
  // the case works out from the file.
  std::string moved_link;
  const Edit moved = [&moved_link](const std::vector<Line>& lines) {
    std::vector<Line> out = lines;
    for (auto& l : out) {
      if (!l.atom() || l.residue() != 3) continue;
      char x[16];
      std::snprintf(x, sizeof x, "%8.3f", l.coord(0) + 3.0);
      l.text.replace(30, 8, x);
    }
    char len[32];
    std::snprintf(len, sizeof len, "%.3f", distance(find(out, 2, " O3'"), find(out, 3, " P  ")));
    moved_link = len;
    return text_of(out);
  };
  // Line 44 with its x written one digit too long (a 7 after it): y, and
  // every field after it, starts a column late. Its columns 39-46 then hold
  // the 7 and the first seven columns of y, which start with a blank in
  // either template (|y| < 100 A), so they hold two words.
  const auto shifted = [](const std::vector<Line>& lines) {
    std::vector<Line> out = lines;
    out.at(43).text.insert(38, "7");
    return text_of(out);
  };
  auto shiftedfault = [](const std::string& file, const std::vector<Line>& lines) {
    const std::string y = lines.at(43).text.substr(38, 8);
    EXPECT_EQ(y[0], ' ') << y;
    return file + " line 44: y (columns 39-46) '7" + y.substr(0, 7) + "' is not one number";
  };
  // Atoms of a residue given the name DU (columns 18-20): the k-th atoms
  // (1-based, in file order) of residue `residue`.
  auto renamedatoms = [](int residue, std::vector<int> atoms) -> Edit {
    return [=](const std::vector<Line>& lines) {
      std::string s;
      int k = 0;
      for (auto l : lines) {
        if (l.atom() && l.residue() == residue && std::find(atoms.begin(), atoms.end(), ++k) != atoms.end())
          l.text.replace(17, 3, "DU ");
        s += l.text + "\n";
      }
      return s;
    };
  };
  // The k-th atom of a residue (1-based, in file order): its atom name and
  // its residue name, without their blanks.
  auto atomof = [](const std::vector<Line>& lines, int residue, int k) {
    const auto unpadded = [](const std::string& t) {
      std::string out;
      for (const char c : t)
        if (c != ' ') out += c;
      return out;
    };
    for (const auto& l : lines)
      if (l.atom() && l.residue() == residue && --k == 0)
        return std::make_pair(unpadded(l.name()), unpadded(l.text.substr(17, 3)));
    ADD_FAILURE() << "residue " << residue << " has no atom " << k;
    return std::make_pair(std::string(), std::string());
  };
  const std::string one_name = "; the atoms of a residue carry one residue name.";
  // A line moved off column 1 by what leads it.
  auto led = [](size_t line, const std::string& lead) -> Edit {
    return [=](const std::vector<Line>& lines) {
      std::vector<Line> out = lines;
      out.at(line - 1).text.insert(0, lead);
      return text_of(out);
    };
  };
  const std::string off_column_one =
      ", not in column 1; the fields of a record are read from fixed columns counted from column 1";
  // The records of residue `residue` (every record when 0) with a tab for
  // each run of blanks between their fields.
  auto tabbed = [](int residue) -> Edit {
    return [=](const std::vector<Line>& lines) {
      std::string s;
      for (const auto& l : lines) {
        if (!l.atom() || (residue != 0 && l.residue() != residue)) {
          s += l.text + "\n";
          continue;
        }
        s += kvtest::blanks_as_tabs(l.text) + "\n";
      }
      return s;
    };
  };
  const std::string tab_fault = ": the ATOM record holds a tab (column 5); the fields of a record are read from fixed "
                                "columns, one character each, so a tab in place of blanks moves every field after "
                                "it: write blanks";
  // The line of the first record of residue 5 of linker_input.pdb.
  size_t residue5_line = 0;
  {
    kvtest::InDir d;
    prepare(d);
    const std::vector<Line> sl = lines_of_file(d, "linker_input.pdb");
    for (size_t i = 0; i < sl.size() && residue5_line == 0; ++i)
      if (sl[i].atom() && sl[i].residue() == 5) residue5_line = i + 1;
  }
  std::string z_shifted, strand_shifted, z_p_renamed, strand_p_renamed, strand_two_renamed;
  {
    kvtest::InDir d;
    prepare(d);
    (void)moved(lines_of_file(d, "linker_input.pdb"));  // the link's length, for the message
    const std::vector<Line> zl = lines_of_file(d, "DNA_SS_DB_Z.pdb"), sl = lines_of_file(d, "linker_input.pdb");
    z_shifted = shiftedfault("DNA_SS_DB_Z.pdb", zl);
    strand_shifted = shiftedfault("linker_input.pdb", sl);
    // The P, the first atom of residue 1, renamed: the residue is DU at it
    // and keeps its own name at the atom after it.
    ASSERT_EQ(atomof(zl, 1, 1).first, "P");
    z_p_renamed = z + "residue 1 is DU at atom P but " + atomof(zl, 1, 2).second + " at atom " +
                  atomof(zl, 1, 2).first + one_name;
    ASSERT_EQ(atomof(sl, 1, 1).first, "P");
    strand_p_renamed = strand + "residue 1 is DU at atom P but " + atomof(sl, 1, 2).second + " at atom " +
                       atomof(sl, 1, 2).first + one_name;
    // The fourth and the sixth atom of residue 2 renamed: the first atom
    // keeps the residue's name, and of the two renamed the fourth is named.
    strand_two_renamed = strand + "residue 2 is " + atomof(sl, 2, 1).second + " at atom " +
                         atomof(sl, 2, 1).first + " but DU at atom " + atomof(sl, 2, 4).first + one_name;
  }
  // The files saved as UTF-16 (with the mark, or big-endian without it) or
  // as bytes that are no text, as every other input file is named.
  const auto as_utf16_marked = [](const std::vector<Line>& lines) {
    return kvtest::kUtf16leMark + kvtest::utf16le(text_of(lines));
  };
  const auto as_utf16_be = [](const std::vector<Line>& lines) { return kvtest::utf16be(text_of(lines)); };
  const auto as_utf32_le = [](const std::vector<Line>& lines) { return kvtest::utf32le(text_of(lines)); };
  const auto as_gzip = [](const std::vector<Line>&) {
    return std::string("\x1F\x8B\x08\0\0\0\0\0\x02\x03\n", 11);
  };
  const std::string utf16_save = "and the program reads plain text: save it as ASCII or UTF-8";
  const struct {
    const char* what;
    int sew;
    std::string file;
    Edit edit;
    std::function<std::string()> message;
  } cases[] = {
      {"an atom left out", 3, "DNA_SS_DB_Z.pdb", without(3, " C3'"), [&] { return z + "residue 3 has no atom C3'."; }},
      {"a base atom left out", 3, "DNA_SS_DB_Z.pdb", without(1, " N6 "), [&] { return z + "residue 1 has no atom N6."; }},
      {"a residue left out", 3, "DNA_SS_DB_Z.pdb", without(4, ""),
       [&] { return z + "it holds 3 residues of chain A; the letters A, T, C and G take residues 1 to 4."; }},
      {"a truncated file", 3, "DNA_SS_DB_Z.pdb", truncated, [&] { return z + "residue 4 has no atom C2'."; }},
      {"an empty file", 3, "DNA_SS_DB_Z.pdb", [](const std::vector<Line>&) { return std::string(); },
       [&] { return z + "it holds no ATOM record of chain A." + chain_a_only + "."; }},
      // The nucleotides written in chain B (column 22): the file is sound
      // but for its chain, which the message names.
      {"every record in chain B", 3, "DNA_SS_DB_Z.pdb",
       [](const std::vector<Line>& lines) {
         std::string s;
         for (auto l : lines) {
           if (l.atom()) l.text[21] = 'B';
           s += l.text + "\n";
         }
         return s;
       },
       [&] { return z + "it holds no ATOM record of chain A." + chain_a_only + "; this file's records are of chain B."; }},
      {"linker_input.pdb without a chain", 4, "linker_input.pdb",
       [](const std::vector<Line>& lines) {
         std::string s;
         for (auto l : lines) {
           if (l.atom()) l.text[21] = ' ';
           s += l.text + "\n";
         }
         return s;
       },
       [&] { return strand + "it holds no ATOM record of chain A." + chain_a_only + "."; }},
      {"atoms written as HETATM", 3, "DNA_SS_DB_Z.pdb", as_hetatm,
       [&] { return z + hetatm; }},
      {"one residue written as HETATM", 3, "DNA_SS_DB_Z.pdb",
       [](const std::vector<Line>& lines) {
         std::string s;
         for (const auto& l : lines) s += (l.atom() && l.residue() == 2 ? "HETATM" + l.text.substr(6) : l.text) + "\n";
         return s;
       },
       [&] { return z + "line 22 is a HETATM record; a template's atoms are read from ATOM records only."; }},
      {"hydrogens in every residue", 3, "DNA_SS_DB_Z.pdb", with_hydrogens(0),
       [&] { return z + "residue 1 holds atom H5', which is no atom of DA; a template holds its nucleotides' atoms only."; }},
      {"hydrogens in residue 4 alone", 3, "DNA_SS_DB_Z.pdb", with_hydrogens(4),
       [&] { return z + "residue 4 holds atom H5', which is no atom of DG; a template holds its nucleotides' atoms only."; }},
      {"residues in another order", 3, "DNA_SS_DB_Z.pdb", renamed(2, "DA "),
       [&] { return z + "residue 2 is DA, not DT, the nucleotide of letter T."; }},
      {"an O3' left out", 4, "linker_input.pdb", without(2, " O3'"),
       [&] { return strand + "residue 2 has no atom O3'."; }},
      {"a residue moved 3 A", 4, "linker_input.pdb", moved,
       [&] {
         return strand + "the O3'-P link of residues 2 and 3 is " + moved_link +
                " A, outside the bond range of 1.54 to 1.78 A.";
       }},
      {"hydrogens in residue 3 of the copied linker", 4, "linker_input.pdb", with_hydrogens(3),
       [&] { return strand + "residue 3 holds atom H5', which is no atom of DT; a template holds its nucleotides' atoms only."; }},
      {"no DNA nucleotide", 4, "linker_input.pdb", renamed(1, " DU"),
       [&] { return strand + "residue 1 is DU, which is none of the nucleotides DA, DT, DC and DG."; }},
      {"one residue too many", 4, "linker_input.pdb",
       [](const std::vector<Line>& lines) {
         // Residue 5 once more as residue 6.
         std::string s = text_of(lines);
         for (const auto& l : lines)
           if (l.atom() && l.residue() == 5) s += l.text.substr(0, 22) + "   6" + l.text.substr(26) + "\n";
         return s;
       },
       [] {
         return std::string(
             "Value of 'len_linkers:' is incompatible with the number of residues in file: 'linker_input.pdb'. "
             "len_linkers: 5, the file's residues of chain A: 6.");
       }},
      {"linker_input.pdb as HETATM", 4, "linker_input.pdb", as_hetatm,
       [&] { return strand + hetatm; }},
      // A field holding more than its number stops the read naming the
      // file, the line and the field.
      {"DNA_SS_DB_Z.pdb shifted by a column on line 44", 3, "DNA_SS_DB_Z.pdb", shifted, [&] { return z_shifted; }},
      {"linker_input.pdb shifted by a column on line 44", 4, "linker_input.pdb", shifted,
       [&] { return strand_shifted; }},
      // A record moved off column 1 by a blank or a tab, or with tabs
      // between its fields, is named at its line: its atom was passed over,
      // and the residue then lacked it.
      {"DNA_SS_DB_Z.pdb line 41 after a blank", 3, "DNA_SS_DB_Z.pdb", led(41, " "),
       [&] { return "DNA_SS_DB_Z.pdb line 41: the ATOM record starts in column 2, after a blank" + off_column_one; }},
      {"linker_input.pdb line 41 after a tab", 4, "linker_input.pdb", led(41, "\t"),
       [&] { return "linker_input.pdb line 41: the ATOM record starts after a tab" + off_column_one; }},
      {"a HETATM record of DNA_SS_DB_Z.pdb after blanks", 3, "DNA_SS_DB_Z.pdb",
       [](const std::vector<Line>& lines) {
         std::vector<Line> out = lines;
         out.at(6).text = "   HETATM" + out.at(6).text.substr(6);
         return text_of(out);
       },
       [&] { return "DNA_SS_DB_Z.pdb line 7: the HETATM record starts in column 4, after 3 blanks" + off_column_one; }},
      {"DNA_SS_DB_Z.pdb with tabs between its fields", 3, "DNA_SS_DB_Z.pdb", tabbed(0),
       [&] { return "DNA_SS_DB_Z.pdb line 1" + tab_fault; }},
      {"linker_input.pdb with tabs in residue 5", 4, "linker_input.pdb", tabbed(5),
       [&] { return "linker_input.pdb line " + std::to_string(residue5_line) + tab_fault; }},
      // A residue whose atoms carry two names stops as one renamed whole does.
      {"the P of residue 1 renamed DU", 3, "DNA_SS_DB_Z.pdb", renamedatoms(1, {1}), [&] { return z_p_renamed; }},
      {"the P of residue 1 of the copied linker renamed DU", 4, "linker_input.pdb", renamedatoms(1, {1}),
       [&] { return strand_p_renamed; }},
      {"two atoms of residue 2 renamed DU", 4, "linker_input.pdb", renamedatoms(2, {4, 6}),
       [&] { return strand_two_renamed; }},
      {"DNA_SS_DB_Z.pdb saved as UTF-16", 3, "DNA_SS_DB_Z.pdb", as_utf16_marked,
       [&] { return "DNA_SS_DB_Z.pdb is a UTF-16 text (it opens with a UTF-16 byte-order mark), " + utf16_save; }},
      {"linker_input.pdb saved as UTF-16 without its mark", 4, "linker_input.pdb", as_utf16_be,
       [&] { return "linker_input.pdb is a UTF-16 text (line 1 holds NUL bytes), " + utf16_save; }},
      {"linker_input.pdb saved as UTF-32 without its mark", 4, "linker_input.pdb", as_utf32_le,
       [&] { return "linker_input.pdb is a UTF-32 text (line 1 holds NUL bytes), " + utf16_save; }},
      {"DNA_SS_DB_Z.pdb compressed", 3, "DNA_SS_DB_Z.pdb", as_gzip,
       [] {
         return std::string("DNA_SS_DB_Z.pdb is not text: line 1 holds a NUL byte, which no text holds, and the "
                            "program reads plain text (ASCII or UTF-8)");
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = kvtest::run_child([&] {
      kvtest::InDir d;
      prepare(d);
      d.dir().write(c.file, c.edit(lines_of_file(d, c.file)));
      polyhedra::tlistresatom templ;
      polyhedra::readlinkertemplate(c.sew, 5, templ);
      kit::say("TEMPLATE ACCEPTED");
    });
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(asmtest::has_line(r.out, asmtest::code4(c.message()))) << r.out;
    EXPECT_EQ(r.out.find("TEMPLATE ACCEPTED"), std::string::npos);
    EXPECT_EQ(r.err, asmtest::kBadVariableStop);
  }
}

// ---- Each atom once, each record whole ------------------------------------

// The line (from 1) of the record of atom `name` of residue `residue`, and
// the line of the last record of that residue.
size_t lineof(const std::vector<Line>& lines, int residue, const std::string& name) {
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].atom() && lines[i].residue() == residue && lines[i].name() == name) return i + 1;
  ADD_FAILURE() << "no atom " << name << " in residue " << residue;
  return 0;
}
size_t lastlineof(const std::vector<Line>& lines, int residue) {
  size_t last = 0;
  for (size_t i = 0; i < lines.size(); ++i)
    if (lines[i].atom() && lines[i].residue() == residue) last = i + 1;
  return last;
}

// A template's lines with its first record, the P of residue 1 at the
// origin, given at alternate location A and again at B, 0.3 A along x.
std::vector<Line> withtwolocations(std::vector<Line> lines) {
  Line a = lines.at(0), b = lines.at(0);
  a.text[16] = 'A';
  b.text[16] = 'B';
  b.text.replace(30, 8, "   0.300");
  lines[0] = a;
  lines.insert(lines.begin() + 1, b);
  return lines;
}

// The lines of the sound template of sew mode `sew`.
std::vector<Line> soundlines(int sew) {
  kvtest::InDir d;
  prepare(d);
  return lines_of_file(d, std::string(polyhedra::linkertemplatefile(sew)));
}

// The template of sew mode `sew` holding `lines`, read and checked in a
// child process.
kvtest::ChildResult readtemplate(int sew, const std::vector<Line>& lines) {
  return kvtest::run_child([&] {
    kvtest::InDir d;
    d.dir().write(std::string(polyhedra::linkertemplatefile(sew)), text_of(lines));
    polyhedra::tlistresatom templ;
    polyhedra::readlinkertemplate(sew, 5, templ);
    kit::say("TEMPLATE ACCEPTED");
  });
}

// A residue gives each of its atoms once: a line written twice (the issue's
// line 1 of DNA_SS_DB_Z.pdb gave every linker adenine two P atoms on one
// spot, and a clean cage), or a record of the residue copied further on,
// stops the run naming the atom, its residue with its nucleotide, and both
// lines. The atom name is compared without its blanks. Of an atom at two
// alternate locations (column 17) the first is read and the other passed
// over, and the run goes on; the first written again stops it.
TEST(LinkerTemplates, AnAtomGivenTwiceInItsResidueStopsNamingBothLines) {
  using Lines = std::vector<Line>;
  const std::string why = "; a template gives each atom of a residue once (of an atom at alternate locations, "
                          "column 17, the first is read), and one written twice would stand twice in every linker "
                          "built from it";
  // Line `line` (from 1) written again after line `after`, as `as` makes it.
  const auto again = [](size_t line, size_t after, const std::function<std::string(std::string)>& as = {}) {
    return [=](Lines lines) {
      Line copy = lines.at(line - 1);
      if (as) copy.text = as(copy.text);
      lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(after), copy);
      return lines;
    };
  };
  // The P at two locations, then location A once more.
  const auto location_a_again = [](Lines lines) {
    lines = withtwolocations(lines);
    lines.insert(lines.begin() + 2, lines.at(0));
    return lines;
  };
  const Lines z = soundlines(3), strand = soundlines(4);
  ASSERT_EQ(z.at(0).name(), " P  ");
  const size_t n4 = lineof(z, 3, " N4 "), end1 = lastlineof(z, 1), p2 = lineof(strand, 2, " P  ");
  const size_t last = strand.size();
  ASSERT_EQ(strand.back().residue(), 5);
  std::string last_name = strand.back().name();
  last_name.erase(std::remove(last_name.begin(), last_name.end(), ' '), last_name.end());
  const struct {
    const char* what;
    int sew;
    std::function<Lines(Lines)> edit;
    std::string message;  // "" where the template is taken
  } cases[] = {
      {"line 1 written twice", 3, again(1, 1), "DNA_SS_DB_Z.pdb line 2: P of residue 1 (DA) again, after line 1"},
      {"the N4 of the cytosine written twice", 3, again(n4, n4),
       "DNA_SS_DB_Z.pdb line " + std::to_string(n4 + 1) + ": N4 of residue 3 (DC) again, after line " +
           std::to_string(n4)},
      {"line 1 copied after the last record of residue 1", 3, again(1, end1),
       "DNA_SS_DB_Z.pdb line " + std::to_string(end1 + 1) + ": P of residue 1 (DA) again, after line 1"},
      {"the last line of linker_input.pdb written twice", 4, again(last, last),
       "linker_input.pdb line " + std::to_string(last + 1) + ": " + last_name + " of residue 5 (DT) again, after line " +
           std::to_string(last)},
      {"the P of residue 2 written again from column 13", 4,
       again(p2, p2, [](std::string t) { return t.replace(12, 4, "P   "); }),
       "linker_input.pdb line " + std::to_string(p2 + 1) + ": P of residue 2 (DT) again, after line " +
           std::to_string(p2)},
      {"the P at two alternate locations", 3, withtwolocations, ""},
      {"the P at location A written again after A and B", 3, location_a_again,
       "DNA_SS_DB_Z.pdb line 3: P of residue 1 (DA) again, after line 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const kvtest::ChildResult r = readtemplate(c.sew, c.edit(c.sew == 3 ? z : strand));
    if (c.message.empty()) {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(r.out, " TEMPLATE ACCEPTED\n");
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(asmtest::has_line(r.out, asmtest::code4(c.message + why))) << r.out;
    EXPECT_EQ(r.out.find("TEMPLATE ACCEPTED"), std::string::npos);
    EXPECT_EQ(r.err, asmtest::kBadVariableStop);
  }
}

// The atoms of chain A of a template as read, residue by residue in the
// order of the file: each with its name, location and position.
struct ReadAtom {
  int32_t residue;
  std::string name, location;
  std::array<float, 3> position;
  bool operator==(const ReadAtom&) const = default;
};
std::vector<ReadAtom> atomsread(const polyhedra::tlistresatom& t) {
  std::vector<ReadAtom> out;
  for (int32_t r = 1; r <= t.n_ares; ++r) {
    std::vector<ReadAtom> residue;
    polyhedra::for_each_atom(t.res_aid(r), t.n_atoms_in_ares(r), [&](const polyhedra::tatom& a) {
      residue.push_back({r, a.atom_name, a.alt_loc, a.position});
    });
    out.insert(out.end(), residue.rbegin(), residue.rend());  // the chain runs backwards through the file
  }
  return out;
}

// A template given with some of its atoms at two alternate locations, A and
// B (column 17), and the template a user would make of it by deleting the
// records of the location read, the second of each atom in the file.
struct TwoLocations {
  std::vector<Line> pair, first_only;
  int64_t second_records = 0;
};

// The atoms of `atoms` (residue, name) of a template's lines, each at A as
// the file holds it and at B moved by `shift` A along x; with `b_first` the
// B record comes first; with `seconds_at_end` the records of the second
// location stand after the last record of the file.
TwoLocations withlocations(const std::vector<Line>& lines, const std::vector<std::pair<int, std::string>>& atoms,
                           double shift, bool b_first, bool seconds_at_end) {
  TwoLocations t;
  std::vector<Line> seconds;
  for (const Line& l : lines) {
    const bool paired = l.atom() && std::find(atoms.begin(), atoms.end(), std::make_pair(l.residue(), l.name())) !=
                                        atoms.end();
    if (!paired) {
      t.pair.push_back(l);
      t.first_only.push_back(l);
      continue;
    }
    Line a = l, b = l;
    a.text[16] = 'A';
    b.text[16] = 'B';
    char x[16];
    std::snprintf(x, sizeof x, "%8.3f", l.coord(0) + shift);
    b.text.replace(30, 8, x);
    const Line& first = b_first ? b : a;
    const Line& second = b_first ? a : b;
    t.pair.push_back(first);
    t.first_only.push_back(first);
    (seconds_at_end ? seconds : t.pair).push_back(second);
    ++t.second_records;
  }
  t.pair.insert(t.pair.end(), seconds.begin(), seconds.end());
  return t;
}

// Each atom of a template is read at one location, the first the file
// gives: the template reads as the one without the records of its second
// location, for the checks, for the builders (whose lookups take the first
// atom of a name in a residue's chain, the last read: the B of an A/B pair
// before) and for the cage alike, wherever the second records stand; their
// count is returned for the warning. The B locations stand within the
// checks' bounds (the P 0.008 A off the origin of the built-in linker's
// frame, its O3' as far off +z, the other atoms 0.05 A off), so that
// either location makes a sound template.
TEST(LinkerTemplates, EachAtomIsReadAtTheFirstLocationTheFileGives) {
  const std::vector<std::pair<int, std::string>> frame_atoms = {{1, " P  "}, {2, " P  "}, {3, " O3'"}, {4, " O3'"}};
  const std::vector<std::pair<int, std::string>> phosphate = {{1, " P  "}, {1, " OP1"}, {1, " OP2"}};
  const std::vector<std::pair<int, std::string>> backbone = {{2, " OP1"}, {3, " O5'"}, {4, " OP2"}};
  const struct {
    const char* what;
    int sew;
    std::vector<std::pair<int, std::string>> atoms;
    double shift;
    bool b_first, seconds_at_end;
  } cases[] = {
      {"P and O3' of the built-in linker's nucleotides, A first", 3, frame_atoms, 0.008, false, false},
      {"P and O3' of the built-in linker's nucleotides, B first", 3, frame_atoms, 0.008, true, false},
      {"oxygens of the built-in linker's nucleotides, A first", 3, backbone, 0.05, false, false},
      {"oxygens of the built-in linker's nucleotides, B first", 3, backbone, 0.05, true, false},
      {"the B records after the last residue", 3, backbone, 0.05, false, true},
      {"the phosphate of residue 1 of the copied linker, A first", 4, phosphate, 0.05, false, false},
      {"the phosphate of residue 1 of the copied linker, B first", 4, phosphate, 0.05, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvtest::InDir d;
    prepare(d);
    const std::string file(polyhedra::linkertemplatefile(c.sew));
    const TwoLocations t = withlocations(lines_of_file(d, file), c.atoms, c.shift, c.b_first, c.seconds_at_end);
    ASSERT_EQ(t.second_records, static_cast<int64_t>(c.atoms.size()));
    d.dir().write(file, text_of(t.first_only));
    polyhedra::tlistresatom first_only;
    EXPECT_EQ(polyhedra::readlinkertemplate(c.sew, 5, first_only), 0);
    d.dir().write(file, text_of(t.pair));
    polyhedra::tlistresatom pair;
    EXPECT_EQ(polyhedra::readlinkertemplate(c.sew, 5, pair), t.second_records);
    EXPECT_EQ(atomsread(pair), atomsread(first_only));
    // What a builder finds of each atom: its first location's x.
    for (const auto& [residue, name] : c.atoms)
      EXPECT_EQ(polyhedra::requireposatom(pair, residue, name, "test")[0],
                static_cast<float>(find(t.first_only, residue, name).coord(0)))
          << name << " of residue " << residue;
  }
}

// An atom name is read without its blanks wherever a template is read: a
// template whose every name is written from column 13 ("P   ", "OP1 ")
// reads as the sound one, its atoms named as the built-in template names
// them, and a name left of its place is never taken for an atom missing.
TEST(LinkerTemplates, ANameWrittenFromColumn13IsReadAsItsAtom) {
  for (const int sew : {3, 4}) {
    SCOPED_TRACE(sew);
    kvtest::InDir d;
    prepare(d);
    const std::string file(polyhedra::linkertemplatefile(sew));
    std::vector<Line> lines = lines_of_file(d, file);
    polyhedra::tlistresatom sound;
    polyhedra::readlinkertemplate(sew, 5, sound);
    for (Line& l : lines) {
      if (!l.atom()) continue;
      std::string name = l.name();
      name.erase(0, name.find_first_not_of(' '));
      name.resize(4, ' ');
      l.text.replace(12, 4, name);
    }
    ASSERT_EQ(lines.at(0).name(), "P   ");
    d.dir().write(file, text_of(lines));
    polyhedra::tlistresatom read;
    EXPECT_EQ(polyhedra::readlinkertemplate(sew, 5, read), 0);
    EXPECT_EQ(atomsread(read), atomsread(sound));
  }
}

// A line that opens with ATOM or HETATM run into other characters is no
// record: text ("ATOMS: 298 beads", "ATOM1 ...") is passed over as any
// text is, and the template reads as without it; a whole record under
// such a word (its x, y and z in their columns) stops the run naming its
// line, where it was passed over and its atom missed.
TEST(LinkerTemplates, ALineOpeningWithARecordNameRunIntoOtherCharacters) {
  using Lines = std::vector<Line>;
  const auto text_first = [](const std::string& text) {
    return [=](Lines lines) {
      lines.insert(lines.begin(), Line{text});
      return lines;
    };
  };
  // Line `line` (from 1) with columns 1-6 overwritten by `opening`.
  const auto opened = [](size_t line, const std::string& opening) {
    return [=](Lines lines) {
      lines.at(line - 1).text.replace(0, opening.size(), opening);
      return lines;
    };
  };
  const Lines z = soundlines(3), strand = soundlines(4);
  const struct {
    const char* what;
    int sew;
    std::function<Lines(Lines)> edit;
    std::string message;  // "" where the template is taken
  } cases[] = {
      {"ATOMS: 298 beads first", 3, text_first("ATOMS: 298 beads"), ""},
      {"ATOM1 text first", 4, text_first("ATOM1 is the P of the first linker nucleotide"), ""},
      {"HETATMS text first", 3, text_first("HETATMS: none"), ""},
      {"the N7 record of residue 1 under ATOMS", 3, opened(14, "ATOMS "),
       "DNA_SS_DB_Z.pdb line 14: columns 1-6 hold 'ATOMS ', " + kvtest::runintorecordwords("ATOM", "S")},
      {"a record of linker_input.pdb under ATOM1", 4, opened(30, "ATOM1 "),
       "linker_input.pdb line 30: columns 1-6 hold 'ATOM1 ', " + kvtest::runintorecordwords("ATOM", "1")},
      {"a record under HETATMX", 3, opened(2, "HETATMX"),
       "DNA_SS_DB_Z.pdb line 2: columns 1-6 hold 'HETATM', " + kvtest::runintorecordwords("HETATM", "X")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const Lines& sound = c.sew == 3 ? z : strand;
    const kvtest::ChildResult r = kvtest::run_child([&] {
      kvtest::InDir d;
      d.dir().write(std::string(polyhedra::linkertemplatefile(c.sew)), text_of(sound));
      polyhedra::tlistresatom as_sound;
      polyhedra::readlinkertemplate(c.sew, 5, as_sound);
      d.dir().write(std::string(polyhedra::linkertemplatefile(c.sew)), text_of(c.edit(sound)));
      polyhedra::tlistresatom templ;
      polyhedra::readlinkertemplate(c.sew, 5, templ);
      kit::say(atomsread(templ) == atomsread(as_sound) ? "TEMPLATE READ AS THE SOUND ONE" : "TEMPLATE READ OTHERWISE");
    });
    if (c.message.empty()) {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_EQ(r.out, " TEMPLATE READ AS THE SOUND ONE\n");
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(asmtest::has_line(r.out, asmtest::code4(c.message))) << r.out;
    EXPECT_EQ(r.out.find("TEMPLATE READ"), std::string::npos);
    EXPECT_EQ(r.err, asmtest::kBadVariableStop);
  }
}

// A record of either template cut by its first 1 to 6 columns, its fields
// shifted with it, stops the run naming its line (a cut of five, ATOM and
// the blank after it, was once named as the atom missing from its
// residue): the columns 1-6 the cut leaves, and what they show of it.
TEST(LinkerTemplates, ARecordCutByItsFirstColumnsStopsNamingItsLine) {
  constexpr size_t kLine = 41;
  for (const int sew : {3, 4}) {
    const std::string file(polyhedra::linkertemplatefile(sew));
    const std::vector<Line> sound = soundlines(sew);
    for (size_t cut = 1; cut <= 6; ++cut) {
      SCOPED_TRACE(file + " cut by " + std::to_string(cut));
      const std::string left = sound.at(kLine - 1).text.substr(cut, 6);  // columns 1-6 of the line cut
      std::vector<Line> lines = sound;
      lines.at(kLine - 1).text.erase(0, cut);
      const kvtest::ChildResult r = readtemplate(sew, lines);
      EXPECT_EQ(r.status, 1);
      EXPECT_TRUE(asmtest::has_line(r.out, asmtest::code4(file + " line " + std::to_string(kLine) + ": columns 1-6 hold '" +
                                                           left + "', " + kvtest::cutrecordwords("ATOM", cut))))
          << r.out;
      EXPECT_EQ(r.out.find("TEMPLATE ACCEPTED"), std::string::npos);
    }
  }
}

// ---- The frame of the built-in linker's nucleotides ------------------------

// A move of a point given by its coordinates.
using Move = std::function<void(double&, double&, double&)>;

// A template's lines with the atoms of residue `residue` (every residue when
// 0), or its one atom `only` where that is not "", moved and written back to
// the three decimals of the file.
std::vector<Line> moved_atoms(std::vector<Line> lines, int residue, const std::string& only, const Move& move) {
  for (Line& l : lines) {
    if (!l.atom() || (residue != 0 && l.residue() != residue) || (!only.empty() && l.name() != only)) continue;
    double x = l.coord(0), y = l.coord(1), z = l.coord(2);
    move(x, y, z);
    char xyz[32];
    std::snprintf(xyz, sizeof xyz, "%8.3f%8.3f%8.3f", x, y, z);
    l.text.replace(30, 24, xyz);
  }
  return lines;
}

Move shifted(double dx, double dy, double dz) {
  return [=](double& x, double& y, double& z) {
    x += dx;
    y += dy;
    z += dz;
  };
}

// Turned by `degrees` about the x axis (or the z axis) through the origin.
Move turned(char axis, double degrees) {
  return [=](double& x, double& y, double& z) {
    const double c = std::cos(degrees * M_PI / 180.0), s = std::sin(degrees * M_PI / 180.0);
    double& u = axis == 'x' ? y : x;
    double& v = axis == 'x' ? z : y;
    const double nu = c * u - s * v, nv = s * u + c * v;
    u = nu;
    v = nv;
  };
}

// The distance of an atom as written from the origin, and from the half
// line of +z (from the axis above the origin, from the origin below it).
double from_origin(const Line& l) { return std::hypot(l.coord(0), l.coord(1), l.coord(2)); }
double off_plus_z(const Line& l) { return l.coord(2) >= 0.0 ? std::hypot(l.coord(0), l.coord(1)) : from_origin(l); }

// The nucleotides of DNA_SS_DB_Z.pdb stand in the frame the linker builder
// lays them from: P at the origin, O3' on the +z axis, within 0.010 A as the
// message shows the distance. Each case moves atoms of a sound file and
// writes them back to three decimals; a nucleotide off its frame stops the
// run naming the residue, its P (or O3') with the line of its record, and
// how far that atom is off, worked out here from the coordinates as
// written. A nucleotide turned about z keeps its frame and is taken.
TEST(LinkerTemplates, NucleotideOutOfItsFrameStopsNamingItAndHowFar) {
  const auto three = [](double v) { return kit::fmt::F_in_sentence(v, 3); };
  const std::string rule =
      "; each nucleotide of this file has its P at the origin and its O3' on the +z axis, within 0.010 A, as "
      "make_linker_templates writes it.";
  const struct {
    const char* what;
    int residue;       // the residue moved (0: all)
    std::string only;  // the atom moved ("": all of the residue's)
    Move move;
    int named;         // the residue the stop names (0: the file is taken)
    std::string atom;  // its atom the stop names
  } cases[] = {
      {"the file moved 10 A along x", 0, "", shifted(10.0, 0.0, 0.0), 1, " P  "},
      {"the file moved to about -980 A", 0, "", shifted(-980.0, -980.0, -980.0), 1, " P  "},
      {"the file moved to about +9980 A", 0, "", shifted(9980.0, 0.0, 0.0), 1, " P  "},
      {"residue 3 moved 0.05 A", 3, "", shifted(0.0, 0.03, 0.04), 3, " P  "},
      {"the P of residue 2 0.011 A off", 2, " P  ", shifted(0.0, 0.0, 0.011), 2, " P  "},
      {"residue 4 turned 2 degrees about x", 4, "", turned('x', 2.0), 4, " O3'"},
      {"residue 2 turned over, its O3' on -z", 2, "", turned('x', 180.0), 2, " O3'"},
      {"the O3' of residue 1 0.011 A off the axis", 1, " O3'", shifted(0.011, 0.0, 0.0), 1, " O3'"},
      // Within the tolerance, or still in the frame: taken.
      {"the P of residue 2 0.010 A off", 2, " P  ", shifted(0.006, 0.0, 0.008), 0, ""},
      {"the O3' of residue 3 0.010 A off the axis", 3, " O3'", shifted(0.0, -0.010, 0.0), 0, ""},
      {"residue 1 turned 90 degrees about z", 1, "", turned('z', 90.0), 0, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvtest::InDir d;
    prepare(d);
    const std::vector<Line> moved = moved_atoms(lines_of_file(d, "DNA_SS_DB_Z.pdb"), c.residue, c.only, c.move);
    d.dir().write("DNA_SS_DB_Z.pdb", text_of(moved));
    const auto r = kvtest::run_child([] {
      polyhedra::tlistresatom templ;
      polyhedra::readlinkertemplate(3, 5, templ);
      kit::say("TEMPLATE ACCEPTED");
    });
    if (c.named == 0) {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_NE(r.out.find("TEMPLATE ACCEPTED"), std::string::npos) << r.out;
      continue;
    }
    const Line& named = find(moved, c.named, c.atom);
    const std::string line = " (line " + std::to_string(&named - moved.data() + 1) + ")";
    const std::string how_far = c.atom == " P  "
                                    ? "its P" + line + " stands " + three(from_origin(named)) + " A from the origin"
                                    : "its O3'" + line + " stands " + three(off_plus_z(named)) + " A off the +z axis";
    const std::string message = "Linker template DNA_SS_DB_Z.pdb: residue " + std::to_string(c.named) + " (" +
                                kResidueNames[c.named] + ") stands out of the frame the linker builder lays it from: " +
                                how_far + rule;
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(asmtest::has_line(r.out, asmtest::code4(message))) << r.out;
    EXPECT_EQ(r.out.find("TEMPLATE ACCEPTED"), std::string::npos);
    EXPECT_EQ(r.err, asmtest::kBadVariableStop);
  }
}

// ---- A nucleotide that keeps its chemistry -----------------------------------

// Where an atom of a template's record is put: the coordinates written
// into its x, y and z columns, given the template's lines.
using Place = std::function<std::string(const std::vector<Line>&, const Line&)>;

std::string xyz_text(double x, double y, double z) {
  char xyz[32];
  std::snprintf(xyz, sizeof xyz, "%8.3f%8.3f%8.3f", x, y, z);
  return xyz;
}

// One coordinate field (axis 0, 1 or 2) typed otherwise: `was` as the file
// holds it, `typed` instead.
Place typed(int axis, std::string was, std::string typed) {
  return [=](const std::vector<Line>&, const Line& l) {
    const size_t column = 8 * static_cast<size_t>(axis);
    std::string xyz = l.text.substr(30, 24);
    EXPECT_EQ(xyz.substr(column, 8), was);
    return xyz.replace(column, 8, typed);
  };
}

// The atom moved by (dx, dy, dz) from where it stands.
Place moved_by(double dx, double dy, double dz) {
  return [=](const std::vector<Line>&, const Line& l) {
    return xyz_text(l.coord(0) + dx, l.coord(1) + dy, l.coord(2) + dz);
  };
}

// The atom set along its bond from atom `from` of its residue, `length` A
// from it as written to three decimals: of the points within a thousandth
// of each coordinate of the exact one, the nearest to it whose distance
// rounds to `length`.
Place along_bond(std::string from, double length) {
  return [=](const std::vector<Line>& lines, const Line& l) {
    const Line& f = find(lines, l.residue(), from);
    const double d = distance(f, l);
    double best_x = 0, best_y = 0, best_z = 0, best_off = 1e9;
    for (int i = -1; i <= 1; ++i)
      for (int j = -1; j <= 1; ++j)
        for (int k = -1; k <= 1; ++k) {
          const double exact[3] = {f.coord(0) + (l.coord(0) - f.coord(0)) * length / d,
                                   f.coord(1) + (l.coord(1) - f.coord(1)) * length / d,
                                   f.coord(2) + (l.coord(2) - f.coord(2)) * length / d};
          const double x = std::round(exact[0] * 1000 + i) / 1000, y = std::round(exact[1] * 1000 + j) / 1000,
                       z = std::round(exact[2] * 1000 + k) / 1000;
          const double apart = std::hypot(x - f.coord(0), y - f.coord(1), z - f.coord(2));
          const double off = std::hypot(x - exact[0], y - exact[1], z - exact[2]);
          if (std::round(apart * 1000) != std::round(length * 1000) || off >= best_off) continue;
          best_x = x, best_y = y, best_z = z, best_off = off;
        }
    EXPECT_LT(best_off, 1e9) << "no point rounds to " << length;
    return xyz_text(best_x, best_y, best_z);
  };
}

// The lines of a sound template of sew mode `sew` with the atom `atom` of
// residue `residue` put as `place` puts it, written in a fresh working
// directory; the line of its record (from 1).
size_t write_with_atom_put(const kvtest::InDir& d, int sew, int residue, const std::string& atom, const Place& place,
                           std::vector<Line>& lines) {
  const std::string file(polyhedra::linkertemplatefile(sew));
  lines = lines_of_file(d, file);
  const Line& l = find(lines, residue, atom);
  const size_t line = static_cast<size_t>(&l - lines.data()) + 1;
  lines[line - 1].text.replace(30, 24, place(lines, l));
  d.dir().write(file, text_of(lines));
  return line;
}

// The template of sew mode `sew` read and checked in a child process.
kvtest::ChildResult read_template(int sew) {
  return kvtest::run_child([sew] {
    polyhedra::tlistresatom templ;
    polyhedra::readlinkertemplate(sew, 5, templ);
    kit::say("TEMPLATE ACCEPTED");
  });
}

// The words that close every stop of a nucleotide's chemistry.
const std::string kAsReal = ", as the nucleotides of real structures do.";

// An atom of a template as a message names it: "N3 (line 58)".
std::string named(const std::vector<Line>& lines, const Line& l) {
  std::string name;
  for (const char ch : l.name())
    if (ch != ' ') name += ch;
  return name + " (line " + std::to_string(&l - lines.data() + 1) + ")";
}

// The opening of the stop that names atom `l` of residue `residue` out of
// place.
std::string out_of_place(int sew, int residue, const std::vector<Line>& lines, const Line& l) {
  const std::string residue_name = sew == 3 ? kResidueNames[residue] : l.text.substr(17, 2);
  return "Linker template " + std::string(polyhedra::linkertemplatefile(sew)) + ": residue " +
         std::to_string(residue) + " (" + residue_name + "): its " + named(lines, l) + " is out of place: ";
}

// Where the built-in template holds atom `atom` of nucleotide `name`.
math::Vec3d built_in_at(const std::string& name, const std::string& atom) {
  const std::vector<std::string>& names = databasedna::nucleotideatoms(name);
  return databasedna::nucleotidepositions(name).at(
      static_cast<size_t>(std::find(names.begin(), names.end(), atom) - names.begin()));
}
double built_in_length(const std::string& name, const std::string& a, const std::string& b) {
  return math::norm(math::sub(built_in_at(name, a), built_in_at(name, b)));
}
math::Vec3d at_of(const Line& l) { return {l.coord(0), l.coord(1), l.coord(2)}; }

const std::string kBondRule =
    "; a template's nucleotide keeps each bond within 0.15 A of its length in the one or the other";

// Each bond of a template's nucleotide keeps its length within 0.15 A of
// its mean in real nucleotides or of its length in the built-in template,
// the nearer judging (all three as shown, to three decimals). An atom moved
// along its bond, or far off, is named by the bond off the most of those
// it is in, with the atom at its other end and the line of each, the
// length worked out here from the coordinates as written, the mean of real
// nucleotides (C5-C7 of a thymine 1.496 A, P-O5' 1.593, O5'-C5' 1.440,
// O4'-C1' 1.420, C1'-C2' 1.521, C1'-N1 of a thymine 1.473) and the
// built-in template's length (that of its first residue of the nucleotide).
// The methyl C7 of the thymine moved along its bond from C5 (1.499 A in the
// built-in template): 0.150 A longer is taken and 0.151 A refused; shorter,
// 1.346 A is taken (0.150 A from real thymines' 1.496 A) and 1.345 A
// refused.
TEST(LinkerTemplates, ABondOutOfItsLengthStopsNamingItsLengths) {
  const struct {
    const char* what;
    int sew;
    int residue;
    std::string moved;  // the atom moved
    Place place;
    std::vector<std::pair<std::string, double>> bonds;  // the atom's bonds: the other atom, the mean length
    bool taken;
  } cases[] = {
      {"the C7 of residue 2 1.649 A from its C5", 3, 2, " C7 ", along_bond(" C5 ", 1.649), {{" C5 ", 1.496}}, true},
      {"the C7 of residue 2 1.650 A from its C5", 3, 2, " C7 ", along_bond(" C5 ", 1.65), {{" C5 ", 1.496}}, false},
      {"the C7 of residue 2 1.346 A from its C5", 3, 2, " C7 ", along_bond(" C5 ", 1.346), {{" C5 ", 1.496}}, true},
      {"the C7 of residue 2 1.345 A from its C5", 3, 2, " C7 ", along_bond(" C5 ", 1.345), {{" C5 ", 1.496}}, false},
      // The O5' of the cytosine at x -5.591 for -0.591: its bonds to P and
      // C5' torn.
      {"a digit of the O5' of residue 3 mistyped", 3, 3, " O5'", typed(0, "  -0.591", "  -5.591"),
       {{" P  ", 1.593}, {" C5'", 1.440}}, false},
      // The C1' of the copied linker's last residue, a thymine, 3 A up.
      {"the C1' of residue 5 of the copied linker moved", 4, 5, " C1'", moved_by(0.0, 0.0, 3.0),
       {{" O4'", 1.420}, {" C2'", 1.521}, {" N1 ", 1.473}}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvtest::InDir d;
    prepare(d);
    std::vector<Line> lines;
    const size_t line = write_with_atom_put(d, c.sew, c.residue, c.moved, c.place, lines);
    const auto r = read_template(c.sew);
    if (c.taken) {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_NE(r.out.find("TEMPLATE ACCEPTED"), std::string::npos) << r.out;
      continue;
    }
    const Line& moved = lines[line - 1];
    const std::string nucleotide = moved.text.substr(17, 2);
    // The bond off the most, as shown.
    const auto shown = [](double v) { return std::round(v * 1000.0) / 1000.0; };
    std::string other;
    double length = 0.0, mean = 0.0, built_in = 0.0, worst = -1.0;
    for (const auto& [atom, mean_length] : c.bonds) {
      const double apart = shown(distance(moved, find(lines, c.residue, atom)));
      const double held = shown(built_in_length(nucleotide, c.moved, atom));
      const double off = std::min(std::fabs(apart - mean_length), std::fabs(apart - held));
      if (off <= worst) continue;
      worst = off, other = atom, length = apart, mean = mean_length, built_in = held;
    }
    const auto three = [](double v) { return kit::fmt::F_in_sentence(v, 3); };
    const std::string message = out_of_place(c.sew, c.residue, lines, moved) + "it stands " + three(length) +
                                " A from " + named(lines, find(lines, c.residue, other)) +
                                ", where real nucleotides hold their bond at " + three(mean) +
                                " A and the built-in template at " + three(built_in) + " A" + kBondRule + kAsReal;
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(asmtest::has_line(r.out, asmtest::code4(message))) << r.out << "\n" << message;
    EXPECT_EQ(r.out.find("TEMPLATE ACCEPTED"), std::string::npos);
    EXPECT_EQ(r.err, asmtest::kBadVariableStop);
  }
}

// ---- An atom out of place ----------------------------------------------------

// A stop that names an atom out of place, read: the file, the residue, its
// nucleotide, the atom, its line, and what shows it out of place, in one of
// the four forms of the measures (a bond, a bond angle, where its bonded
// neighbours put it, the plane of its base).
const std::regex kOutOfPlace(
    R"(Linker template (\S+): residue (\d) \((D.)\): its (\S+) \(line (\d+)\) is out of place: )"
    R"((it stands [\d.]+ A from \S+ \(line \d+\), where real nucleotides hold their bond at [\d.]+ A and the )"
    R"(built-in template at [\d.]+ A; a template's nucleotide keeps each bond within 0\.15 A of its length in the one )"
    R"(or the other)"
    R"(|its bond angle (between \S+ \(line \d+\) and|at \S+ \(line \d+\) with) \S+ \(line \d+\) is [\d.]+ degrees, )"
    R"(where real nucleotides hold it at [\d.]+ degrees and the )"
    R"(built-in template at [\d.]+ degrees; a template's nucleotide keeps each bond angle within 10\.0 degrees of its )"
    R"(size in the one or the other)"
    R"(|it stands [\d.]+ A from where .+ put it by the geometry of real nucleotides, and [\d.]+ A by the built-in )"
    R"(template's; each atom of a template's nucleotide stands within 0\.35 A of where its bonded neighbours put it )"
    R"(by the one or the other)"
    R"(|it stands [\d.]+ A from the plane of (its base|the other atoms of its base and C1'); each atom of a )"
    R"(template's nucleotide's base, and its C1', stands within 0\.30 A of the plane of the others))"
    R"(, as the nucleotides of real structures do\.)");

// The stop of a template read in a child process (the line that opens with
// "Linker template "), or "".
std::string stop_line(const std::string& out) {
  const auto at = out.find("Linker template ");
  return at == std::string::npos ? "" : out.substr(at, out.find('\n', at) - at);
}

// Every atom of a template's nucleotide moved alone 0.5 A or more, whichever
// way, breaks its chemistry as real nucleotides and the built-in template
// hold it: each of these slips, of one digit (the first five, and the
// O5', N9 and OP1 slips, each gave a cage without a word once), an atom
// moved, or thrown onto another, stops the run naming the residue and the
// atom moved with its line.
TEST(LinkerTemplates, AnAtomMovedHalfAnAngstromOrMoreStopsNamingItsLine) {
  const struct {
    const char* what;
    int sew;
    int residue;
    std::string atom;
    Place place;
  } cases[] = {
      // The N6 of the adenine swung across N1 to 0.75 A from it, its bond to
      // C6 kept.
      {"line 17 with z of N6 typed 3.665", 3, 1, " N6 ", typed(2, "   1.665", "   3.665")},
      {"line 57 with x of N4 typed -4.676", 3, 3, " N4 ", typed(0, "  -6.676", "  -4.676")},
      {"line 40 with x of O4 typed -4.650", 3, 2, " O4 ", typed(0, "  -6.650", "  -4.650")},
      {"line 79 with y of N2 typed 3.213", 3, 4, " N2 ", typed(1, "   4.213", "   3.213")},
      {"line 41 with y of C7 typed 2.195", 3, 2, " C7 ", typed(1, "   1.195", "   2.195")},
      {"line 60 with x of O2 typed -4.902", 3, 3, " O2 ", typed(0, "  -4.402", "  -4.902")},
      {"line 18 with y of N1 typed 3.291", 3, 1, " N1 ", typed(1, "   3.791", "   3.291")},
      {"line 67 with z of O4' typed 3.339", 3, 4, " O4'", typed(2, "   3.839", "   3.339")},
      {"line 63 with y of OP2 typed -0.093", 3, 4, " OP2", typed(1, "  -0.593", "  -0.093")},
      {"line 4 with y of O5' typed 0.166", 3, 1, " O5'", typed(1, "   0.666", "   0.166")},
      {"line 12 with y of N9 typed 2.691", 3, 1, " N9 ", typed(1, "   1.691", "   2.691")},
      {"line 2 of linker_input.pdb with z of OP1 typed 1.202", 4, 1, " OP1", typed(2, "   0.202", "   1.202")},
      {"the O6 of residue 4 moved 0.5 A", 3, 4, " O6 ", moved_by(0.0, 0.5, 0.0)},
      {"line 61 of linker_input.pdb with z of P moved 0.5 A", 4, 4, " P  ", moved_by(0.0, 0.0, 0.5)},
      {"line 69 of linker_input.pdb with x of O3' moved 0.5 A", 4, 4, " O3'", moved_by(0.5, 0.0, 0.0)},
      // An atom thrown onto another: the coordinates of the adenine's C5
      // written on the line of its N6 as well.
      {"line 17 with the coordinates of C5", 3, 1, " N6 ",
       [](const std::vector<Line>& lines, const Line&) { return find(lines, 1, " C5 ").text.substr(30, 24); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvtest::InDir d;
    prepare(d);
    std::vector<Line> lines;
    const size_t line = write_with_atom_put(d, c.sew, c.residue, c.atom, c.place, lines);
    const auto r = read_template(c.sew);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, asmtest::kBadVariableStop);
    std::smatch m;
    const std::string text = stop_line(r.out);
    ASSERT_TRUE(std::regex_match(text, m, kOutOfPlace)) << r.out;
    EXPECT_EQ(m[1], std::string(polyhedra::linkertemplatefile(c.sew)));
    EXPECT_EQ(std::stoi(m[2]), c.residue);
    EXPECT_EQ(m[3], c.sew == 3 ? kResidueNames[c.residue] : lines[line - 1].text.substr(17, 2));
    EXPECT_EQ(m[4], std::regex_replace(c.atom, std::regex(" "), ""));
    EXPECT_EQ(std::stoul(m[5]), line);
  }
}

// Each measure in words, on a move of its own whose measure stands farthest
// beyond its tolerance. The P of the copied linker's fourth residue moved
// 0.4 A square to the plane of its three oxygens, towards it: named by
// where they put it, 0.400 A off by the built-in template's geometry (its
// bonds shorten and its angles open within their tolerances).
TEST(LinkerTemplates, AnAtomOffWhereItsNeighboursPutItIsNamedSo) {
  kvtest::InDir d;
  prepare(d);
  std::vector<Line> lines;
  const Place towards_oxygens = [](const std::vector<Line>& ls, const Line& p) {
    const math::Vec3d o1 = at_of(find(ls, 4, " OP1")), o2 = at_of(find(ls, 4, " OP2")),
                      o5 = at_of(find(ls, 4, " O5'"));
    math::Vec3d square = math::unit(math::cross(math::sub(o2, o1), math::sub(o5, o1)));
    if (math::dot(math::sub(at_of(p), o1), square) > 0.0) square = math::scale(square, -1.0);
    const math::Vec3d to = math::add(at_of(p), math::scale(square, 0.4));
    return xyz_text(to[0], to[1], to[2]);
  };
  const size_t line = write_with_atom_put(d, 4, 4, " P  ", towards_oxygens, lines);
  const auto r = read_template(4);
  const std::regex placement(
      R"(it stands ([\d.]+) A from where OP1 \(line (\d+)\), OP2 \(line (\d+)\) and O5' \(line (\d+)\) put it )"
      R"(by the geometry of real nucleotides, and ([\d.]+) A by the built-in template's; each atom of a template's )"
      R"(nucleotide stands within 0\.35 A of where its bonded neighbours put it by the one or the other)");
  const std::string opening = out_of_place(4, 4, lines, lines[line - 1]);
  const std::string text = stop_line(r.out);
  ASSERT_EQ(text.rfind(opening, 0), 0u) << r.out;
  ASSERT_GT(text.size(), opening.size() + kAsReal.size());
  const std::string words = text.substr(opening.size(), text.size() - opening.size() - kAsReal.size());
  std::smatch m;
  ASSERT_TRUE(std::regex_match(words, m, placement)) << words;
  EXPECT_EQ(std::stoul(m[2]), line + 1);
  EXPECT_EQ(std::stoul(m[3]), line + 2);
  EXPECT_EQ(std::stoul(m[4]), line + 3);
  EXPECT_GT(std::stod(m[1]), 0.35);
  EXPECT_NEAR(std::stod(m[5]), 0.4, 0.002);
  EXPECT_EQ(text.substr(text.size() - kAsReal.size()), kAsReal);
}

// The N6 of the adenine (residue 1 of DNA_SS_DB_Z.pdb) turned by `degrees`
// about C6, its bond kept: in its base's plane towards N1, or out of it.
Place n6_turned(double degrees, bool in_plane) {
  return [=](const std::vector<Line>& ls, const Line& n6) {
    const math::Vec3d c6 = at_of(find(ls, 1, " C6 ")), c5 = at_of(find(ls, 1, " C5 ")),
                      n1 = at_of(find(ls, 1, " N1 "));
    const math::Vec3d bond = math::sub(at_of(n6), c6);
    const math::Vec3d square = math::unit(math::cross(math::sub(n1, c6), math::sub(c5, c6)));
    // In the plane, towards N1: the direction square to the bond in the
    // plane on N1's side.
    math::Vec3d across = math::unit(math::cross(square, bond));
    if (math::dot(across, math::sub(n1, c6)) < 0.0) across = math::scale(across, -1.0);
    const math::Vec3d side = in_plane ? across : square;
    const double t = degrees * M_PI / 180.0;
    const math::Vec3d to = math::add(
        c6, math::add(math::scale(bond, std::cos(t)), math::scale(side, math::norm(bond) * std::sin(t))));
    return xyz_text(to[0], to[1], to[2]);
  };
}

// The N6 of the adenine swung 15 degrees towards N1 in its base's plane,
// about C6: named by whichever of its angles at C6 stands farther from the
// nearer of its mean in real adenines (N6-C6-N1 118.6 degrees, C5-C6-N6
// 123.7) and its size in the built-in template, worked out here from the
// coordinates as written (the atom stands 0.348 A from where C6, C5 and N1
// put it, within 0.35 A).
TEST(LinkerTemplates, AnAtomThatTurnsABondAngleIsNamedByIt) {
  kvtest::InDir d;
  prepare(d);
  std::vector<Line> lines;
  const size_t line = write_with_atom_put(d, 3, 1, " N6 ", n6_turned(15.0, true), lines);
  const Line& c5 = find(lines, 1, " C5 ");
  const Line& c6 = find(lines, 1, " C6 ");
  const Line& n6 = lines[line - 1];
  const Line& n1 = find(lines, 1, " N1 ");
  const auto degrees_of = [](const Line& a, const Line& v, const Line& b) {
    return std::round(math::bond_angle(at_of(a), at_of(v), at_of(b)) * 1800.0 / M_PI) / 10.0;
  };
  const auto built_in_degrees = [](const std::string& a, const std::string& b) {
    return std::round(math::bond_angle(built_in_at("DA", a), built_in_at("DA", " C6 "), built_in_at("DA", b)) *
                      1800.0 / M_PI) / 10.0;
  };
  const double to_c5 = degrees_of(c5, c6, n6), to_n1 = degrees_of(n6, c6, n1);
  const double held_c5 = built_in_degrees(" C5 ", " N6 "), held_n1 = built_in_degrees(" N6 ", " N1 ");
  const double off_c5 = std::min(std::fabs(to_c5 - 123.7), std::fabs(to_c5 - held_c5));
  const double off_n1 = std::min(std::fabs(to_n1 - 118.6), std::fabs(to_n1 - held_n1));
  const auto one = [](double v) { return kit::fmt::F_in_sentence(v, 1); };
  const std::string words =
      off_c5 > off_n1
          ? "its bond angle at " + named(lines, c6) + " with " + named(lines, c5) + " is " + one(to_c5) +
                " degrees, where real nucleotides hold it at 123.7 degrees and the built-in template at " +
                one(held_c5) + " degrees"
          : "its bond angle at " + named(lines, c6) + " with " + named(lines, n1) + " is " + one(to_n1) +
                " degrees, where real nucleotides hold it at 118.6 degrees and the built-in template at " +
                one(held_n1) + " degrees";
  const auto r = read_template(3);
  EXPECT_EQ(stop_line(r.out), out_of_place(3, 1, lines, n6) + words +
                                  "; a template's nucleotide keeps each bond angle within 10.0 degrees of its size "
                                  "in the one or the other" + kAsReal)
      << r.out;
}

// The N6 of the adenine turned 20 degrees out of its base's plane about C6:
// named by that plane, |C6-N6| sin 20 degrees (0.455 A) from it within the
// base's own departure from flatness and the rounding.
TEST(LinkerTemplates, AnAtomOutOfItsBasesPlaneIsNamedByIt) {
  kvtest::InDir d;
  prepare(d);
  std::vector<Line> lines;
  const size_t line = write_with_atom_put(d, 3, 1, " N6 ", n6_turned(20.0, false), lines);
  const Line& n6 = lines[line - 1];
  const auto r = read_template(3);
  const std::string opening = out_of_place(3, 1, lines, n6) + "it stands ";
  const std::string closing = " A from the plane of the other atoms of its base and C1'; each atom of a template's "
                              "nucleotide's base, and its C1', stands within 0.30 A of the plane of the others" +
                              kAsReal;
  const std::string text = stop_line(r.out);
  ASSERT_EQ(text.rfind(opening, 0), 0u) << r.out;
  ASSERT_GT(text.size(), opening.size() + closing.size());
  EXPECT_EQ(text.substr(text.size() - closing.size()), closing) << text;
  const double off = std::stod(text.substr(opening.size(), text.size() - opening.size() - closing.size()));
  EXPECT_NEAR(off, distance(n6, find(lines, 1, " C6 ")) * std::sin(20.0 * M_PI / 180.0), 0.02);
}

// A nucleotide written as its mirror image (y for -y) keeps every bond
// length and angle, its base flat, and its frame (P at the origin, O3' on
// +z), and has its sugar of the other hand, which no nucleotide of DNA has:
// refused, an atom of the sugar standing off where its neighbours put it.
TEST(LinkerTemplates, ANucleotideWrittenAsItsMirrorImageIsRefused) {
  kvtest::InDir d;
  prepare(d);
  std::vector<Line> lines = moved_atoms(lines_of_file(d, "DNA_SS_DB_Z.pdb"), 2, "",
                                        [](double&, double& y, double&) { y = -y; });
  d.dir().write("DNA_SS_DB_Z.pdb", text_of(lines));
  const auto r = read_template(3);
  EXPECT_EQ(r.status, 1);
  std::smatch m;
  const std::string text = stop_line(r.out);
  ASSERT_TRUE(std::regex_match(text, m, kOutOfPlace)) << r.out;
  EXPECT_EQ(m[2], "2");
  EXPECT_NE(text.find("put it by the geometry of real nucleotides"), std::string::npos) << text;
  EXPECT_EQ(r.out.find("TEMPLATE ACCEPTED"), std::string::npos);
}

// The pseudorotation phase of a sugar, in degrees from 0 to 360 (Altona
// and Sundaralingam: tan P = ((nu4 + nu1) - (nu3 + nu0)) / (2 nu2 (sin 36
// + sin 72)), nu0..nu4 its ring torsions from C4'-O4'-C1'-C2'), and the
// glycosidic torsion chi (O4'-C1'-N9-C4 of a purine, O4'-C1'-N1-C2 of a
// pyrimidine), in degrees, of residue `residue`.
double torsion_of(const std::vector<Line>& lines, int residue, const std::array<std::string, 4>& atoms) {
  std::array<math::Vec3d, 4> p;
  for (size_t k = 0; k < 4; ++k) {
    const Line& l = find(lines, residue, atoms[k]);
    p[k] = {l.coord(0), l.coord(1), l.coord(2)};
  }
  return math::torsion(p[0], p[1], p[2], p[3]) * 180.0 / M_PI;
}
double pucker_phase(const std::vector<Line>& lines, int residue) {
  const std::array<std::string, 5> ring = {" C4'", " O4'", " C1'", " C2'", " C3'"};
  double nu[5];
  for (size_t j = 0; j < 5; ++j)
    nu[j] = torsion_of(lines, residue, {ring[j], ring[(j + 1) % 5], ring[(j + 2) % 5], ring[(j + 3) % 5]});
  const double s = std::sin(36.0 * M_PI / 180.0) + std::sin(72.0 * M_PI / 180.0);
  const double phase = std::atan2((nu[4] + nu[1]) - (nu[3] + nu[0]), 2.0 * nu[2] * s) * 180.0 / M_PI;
  return phase < 0.0 ? phase + 360.0 : phase;
}
double glycosidic_torsion(const std::vector<Line>& lines, int residue) {
  const bool purine = std::any_of(lines.begin(), lines.end(), [&](const Line& l) {
    return l.atom() && l.residue() == residue && l.name() == " N9 ";
  });
  return purine ? torsion_of(lines, residue, {" O4'", " C1'", " N9 ", " C4 "})
                : torsion_of(lines, residue, {" O4'", " C1'", " N1 ", " C2 "});
}

// Nucleotides cut from other structures: the four of DNA_SS_DB_Z.pdb (each
// sugar C3'-exo, phase 192 degrees, each base anti, chi -98 degrees) in
// other conformations, made by tests/assembly/data/make_nucleotide_conformers.py
// from examples/default/DNA_SS_DB_Z.pdb: each sugar re-puckered to the ring
// torsions of C3'-endo (phase 18 degrees) or C2'-endo (162 degrees) by least
// squares that keep the ring's bond lengths and angles as the new torsions
// allow, the atoms off the ring carried with the ring atom they hang on; or
// each base turned 180 degrees about its glycosidic bond, to syn. Every
// nucleotide posed in the builder's frame, written to three decimals. Each
// file is taken, as are the sound templates turned whole by angles that
// round their coordinates anew: DNA_SS_DB_Z.pdb by 30 degrees about z (its
// frame kept), linker_input.pdb by 40 degrees about (1, 2, 2) and moved.
// The text of a fixture of tests/assembly/data.
std::string fixture_text(const std::string& name) {
  std::ifstream in(std::string(KV_SOURCE_DIR) + "/tests/assembly/data/" + name);
  EXPECT_TRUE(in) << name;
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LinkerTemplates, NucleotidesOfOtherConformationsAndTemplatesTurnedWholeAreTaken) {
  const struct {
    const char* what;
    std::string file;         // the fixture, "" for the sound template turned
    double phase, chi;        // the pucker phase and the glycosidic torsion the fixture holds, in degrees
  } fixtures[] = {
      {"C3'-endo", "c3endo_nucleotides.pdb", 18.0, -98.0},
      {"C2'-endo", "c2endo_nucleotides.pdb", 162.0, -98.0},
      {"syn", "syn_nucleotides.pdb", 192.0, 82.0},
  };
  for (const auto& f : fixtures) {
    SCOPED_TRACE(f.what);
    kvtest::InDir d;
    prepare(d);
    d.dir().write("DNA_SS_DB_Z.pdb", fixture_text(f.file));
    const std::vector<Line> lines = lines_of_file(d, "DNA_SS_DB_Z.pdb");
    for (int r = 1; r <= 4; ++r) {
      EXPECT_NEAR(pucker_phase(lines, r), f.phase, 3.0) << "residue " << r;
      EXPECT_NEAR(glycosidic_torsion(lines, r), f.chi, 3.0) << "residue " << r;
    }
    const auto r = read_template(3);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, " TEMPLATE ACCEPTED\n");
  }
  const auto oblique = [](double& x, double& y, double& z) {
    const math::Vec3d p = math::rigid_turn({0, 0, 0}, {1.0 / 3, 2.0 / 3, 2.0 / 3}, 40.0 * M_PI / 180.0)({x, y, z});
    x = p[0] + 12.345, y = p[1] - 6.789, z = p[2] + 3.21;
  };
  const struct {
    const char* what;
    int sew;
    Move move;
  } whole[] = {
      {"DNA_SS_DB_Z.pdb turned 30 degrees about z", 3, turned('z', 30.0)},
      {"linker_input.pdb turned 40 degrees about (1, 2, 2) and moved", 4, oblique},
  };
  for (const auto& t : whole) {
    SCOPED_TRACE(t.what);
    kvtest::InDir d;
    prepare(d);
    const std::string file(polyhedra::linkertemplatefile(t.sew));
    const std::vector<Line> sound = lines_of_file(d, file);
    const std::vector<Line> moved = moved_atoms(sound, 0, "", t.move);
    d.dir().write(file, text_of(moved));
    const auto r = read_template(t.sew);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, " TEMPLATE ACCEPTED\n");
  }
}

// Nucleotides of a real structure: the four of DNA_SS_DB_Z.pdb taken from
// chain A (residues 5, 7, 3, 4) or chain B (17, 19, 15, 16) of an X-ray
// structure of a B-DNA dodecamer at 1.9 A, laid in the builder's frame, and
// five consecutive residues of its chain A as linker_input.pdb (the
// fixtures of tests/assembly/data, made by make_real_nucleotides.py there).
// Their cytosines hold C4-N3 near the 1.335 A of real cytosines (the
// built-in template's is 1.149 A), and their sugars' angles stand up to 7.6
// degrees from the means: each file is taken. The example's templates with
// every coordinate moved by noise of 0.02 A (normal, of that standard
// deviation), three draws of each, keep their chemistry.
TEST(LinkerTemplates, NucleotidesOfARealStructureAndNoisyCoordinatesAreTaken) {
  const struct {
    const char* what;
    int sew;
    std::string file;
    int cytosine;  // the residue of a DC
  } real[] = {
      {"chain A", 3, "real_nucleotides_a.pdb", 3},
      {"chain B", 3, "real_nucleotides_b.pdb", 3},
      {"five residues of chain A", 4, "real_linker.pdb", 1},
  };
  for (const auto& c : real) {
    SCOPED_TRACE(c.what);
    kvtest::InDir d;
    prepare(d);
    const std::string file(polyhedra::linkertemplatefile(c.sew));
    d.dir().write(file, fixture_text(c.file));
    const std::vector<Line> lines = lines_of_file(d, file);
    EXPECT_NEAR(distance(find(lines, c.cytosine, " C4 "), find(lines, c.cytosine, " N3 ")), 1.335, 0.05);
    const auto r = read_template(c.sew);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out, " TEMPLATE ACCEPTED\n");
  }
  for (const int sew : {3, 4})
    for (const unsigned seed : {1u, 2u, 3u}) {
      SCOPED_TRACE("sew " + std::to_string(sew) + ", draw " + std::to_string(seed));
      kvtest::InDir d;
      prepare(d);
      const std::string file(polyhedra::linkertemplatefile(sew));
      std::mt19937 gen(seed);
      std::normal_distribution<double> noise(0.0, 0.02);
      const std::vector<Line> noisy = moved_atoms(lines_of_file(d, file), 0, "", [&](double& x, double& y, double& z) {
        x += noise(gen), y += noise(gen), z += noise(gen);
      });
      d.dir().write(file, text_of(noisy));
      const auto r = kvtest::run_child([sew] {
        polyhedra::tlistresatom templ;
        polyhedra::readlinkertemplate(sew, 5, templ);
        kit::say("TEMPLATE ACCEPTED");
      });
      // Its chemistry is judged before the frame of DNA_SS_DB_Z.pdb (P at
      // the origin within 0.01 A, which noise moves it from) and before the
      // O3'-P links of linker_input.pdb (1.54 to 1.78 A, 1.611 A in the
      // example, which noise may take out of it): either may stop the run
      // after it.
      EXPECT_EQ(r.out.find(" is out of place: "), std::string::npos) << r.out;
      if (r.status != 0) {
        EXPECT_NE(r.out.find(sew == 3 ? "stands out of the frame" : "outside the bond range"), std::string::npos)
            << r.out;
      }
    }
}

}  // namespace
