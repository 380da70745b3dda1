// The linker templates read and checked before anything is built from them:
// the templates make_linker_templates writes pass and give the reach a
// linker built from them has (summed here from their coordinates), and each
// fault a hand-edited file may hold stops the run with the message derived
// here from the fault.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "assembly/template_checks.hpp"
#include "assembly_fixtures.hpp"
#include "cage/residue_geometry.hpp"
#include "cage/residue_model.hpp"
#include "dnatemplate/linker_templates.hpp"
#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"
#include "support/pdb_text.hpp"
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
// run naming the residue and how far its P (or O3') is off, worked out here
// from the coordinates as written. A nucleotide turned about z keeps its
// frame and is taken.
TEST(LinkerTemplates, NucleotideOutOfItsFrameStopsNamingItAndHowFar) {
  const auto three = [](double v) { return kit::fmt::F_in_sentence(v, 3); };
  const std::string rule =
      "; each nucleotide of this file has its P at the origin and its O3' on the +z axis, within 0.010 A, as "
      "make_linker_templates writes it.";
  const std::string names[] = {"", "DA", "DT", "DC", "DG"};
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
    const std::string how_far = c.atom == " P  " ? "its P stands " + three(from_origin(named)) + " A from the origin"
                                                 : "its O3' stands " + three(off_plus_z(named)) + " A off the +z axis";
    const std::string message = "Linker template DNA_SS_DB_Z.pdb: residue " + std::to_string(c.named) + " (" +
                                names[c.named] + ") stands out of the frame the linker builder lays it from: " +
                                how_far + rule;
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(asmtest::has_line(r.out, asmtest::code4(message))) << r.out;
    EXPECT_EQ(r.out.find("TEMPLATE ACCEPTED"), std::string::npos);
    EXPECT_EQ(r.err, asmtest::kBadVariableStop);
  }
}

// ---- A nucleotide that keeps its chemistry -----------------------------------

// Each two atoms of a template's nucleotide that are bonded keep the length
// the built-in template gives their bond, within 0.1 A (both lengths as
// shown, to three decimals): an atom moved, or a digit of a coordinate
// mistyped, stretches or shortens its bonds. The first bond off, in the
// order of the nucleotide's atoms (P, OP1, OP2, O5', C5', C4', O4', C3',
// O3', C2', C1', then the base), stops the run naming the residue, the two
// atoms with the lines of their records, their distance worked out here from
// the coordinates as written, and the built-in length. The built-in lengths
// are those of the built-in template's first residue of each nucleotide
// (its records give P-O5' 1.5947 A, P-OP1 1.4757, C1'-N9 of DA 1.4874,
// O4'-C1' of DT 1.4140, C5-C7 1.4988, C6-O6 of DG 1.2317).
TEST(LinkerTemplates, ANucleotideWhoseBondChangesLengthStopsNamingBothLengths) {
  const std::string names[] = {"", "DA", "DT", "DC", "DG"};
  const struct {
    const char* what;
    int sew;
    std::string file;
    int residue;
    std::string moved;  // the atom moved
    // Either one coordinate field of the atom's record typed otherwise
    // (`axis` 0, 1 or 2, its text `was` as the file holds it and `typed`),
    // or, with `axis` -1, the atom moved by `by` (from `from` of the same
    // residue when that is given, else from where it stands).
    int axis;
    std::string was, typed;
    std::string from;
    std::array<double, 3> by;
    std::string first, second;  // the pair named, "" when the file is taken
    std::string built_in;       // its length in the built-in template, as named
  } cases[] = {
      // One digit mistyped, each moving its atom 0.5 or 1 A, and every
      // bond of the atom still within 2.0 A: the O5' of the adenine (line 4,
      // y 0.666 typed 0.166), its N9 (line 12, y 1.691 typed 2.691) and the
      // OP1 of the copied linker's first thymine (line 2, z 0.202 typed
      // 1.202).
      {"line 4 of DNA_SS_DB_Z.pdb with y of O5' typed 0.166", 3, "DNA_SS_DB_Z.pdb", 1, " O5'", 1, "   0.666",
       "   0.166", "", {}, " P  ", " O5'", "1.595"},
      {"line 12 of DNA_SS_DB_Z.pdb with y of N9 typed 2.691", 3, "DNA_SS_DB_Z.pdb", 1, " N9 ", 1, "   1.691",
       "   2.691", "", {}, " C1'", " N9 ", "1.487"},
      {"line 2 of linker_input.pdb with z of OP1 typed 1.202", 4, "linker_input.pdb", 1, " OP1", 2, "   0.202",
       "   1.202", "", {}, " P  ", " OP1", "1.476"},
      // The O5' of the cytosine at x -5.591 for -0.591: its bonds to P and
      // C5' torn, that to P named first.
      {"a digit of the O5' of residue 3 mistyped", 3, "DNA_SS_DB_Z.pdb", 3, " O5'", 0, "  -0.591", "  -5.591", "", {},
       " P  ", " O5'", "1.595"},
      // The C1' of the copied linker's last residue 3 A up: O4' comes
      // before C2' among the first atoms of its bonds.
      {"the C1' of residue 5 of the copied linker moved", 4, "linker_input.pdb", 5, " C1'", -1, "", "", "",
       {0.0, 0.0, 3.0}, " O4'", " C1'", "1.414"},
      // The methyl of the thymine set along x from its C5, its bond 0.100 A
      // longer or shorter than 1.499 A (kept) and 0.101 A (named).
      {"the C7 of residue 2 1.599 A from its C5", 3, "DNA_SS_DB_Z.pdb", 2, " C7 ", -1, "", "", " C5 ", {1.599, 0.0, 0.0},
       "", "", ""},
      {"the C7 of residue 2 1.600 A from its C5", 3, "DNA_SS_DB_Z.pdb", 2, " C7 ", -1, "", "", " C5 ", {1.6, 0.0, 0.0},
       " C5 ", " C7 ", "1.499"},
      {"the C7 of residue 2 1.399 A from its C5", 3, "DNA_SS_DB_Z.pdb", 2, " C7 ", -1, "", "", " C5 ", {1.399, 0.0, 0.0},
       "", "", ""},
      {"the C7 of residue 2 1.398 A from its C5", 3, "DNA_SS_DB_Z.pdb", 2, " C7 ", -1, "", "", " C5 ", {1.398, 0.0, 0.0},
       " C5 ", " C7 ", "1.499"},
      // The O6 of the guanine moved 0.3 A across its bond: C6-O6 1.314 A,
      // 0.083 A longer than in the built-in template.
      {"the O6 of residue 4 moved 0.3 A", 3, "DNA_SS_DB_Z.pdb", 4, " O6 ", -1, "", "", "", {0.0, 0.3, 0.0}, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    kvtest::InDir d;
    prepare(d);
    std::vector<Line> lines = lines_of_file(d, c.file);
    const Line from = find(lines, c.residue, c.from.empty() ? c.moved : c.from);
    for (Line& l : lines) {
      if (!l.atom() || l.residue() != c.residue || l.name() != c.moved) continue;
      if (c.axis >= 0) {
        const size_t column = 30 + 8 * static_cast<size_t>(c.axis);
        ASSERT_EQ(l.text.substr(column, 8), c.was);
        l.text.replace(column, 8, c.typed);
        continue;
      }
      char xyz[32];
      std::snprintf(xyz, sizeof xyz, "%8.3f%8.3f%8.3f", from.coord(0) + c.by[0], from.coord(1) + c.by[1],
                    from.coord(2) + c.by[2]);
      l.text.replace(30, 24, xyz);
    }
    d.dir().write(c.file, text_of(lines));
    const auto r = kvtest::run_child([&] {
      polyhedra::tlistresatom templ;
      polyhedra::readlinkertemplate(c.sew, 5, templ);
      kit::say("TEMPLATE ACCEPTED");
    });
    if (c.first.empty()) {
      EXPECT_EQ(r.status, 0) << r.out;
      EXPECT_NE(r.out.find("TEMPLATE ACCEPTED"), std::string::npos) << r.out;
      continue;
    }
    const Line& a = find(lines, c.residue, c.first);
    const Line& b = find(lines, c.residue, c.second);
    const auto named = [&lines](const Line& l) {
      std::string name;
      for (const char ch : l.name())
        if (ch != ' ') name += ch;
      return name + " (line " + std::to_string(&l - lines.data() + 1) + ")";
    };
    char apart[32];
    std::snprintf(apart, sizeof apart, "%.3f", distance(a, b));
    const std::string residue_name = c.sew == 3 ? names[c.residue] : a.text.substr(17, 2);
    const std::string message = "Linker template " + c.file + ": residue " + std::to_string(c.residue) + " (" +
                                residue_name + "): atoms " + named(a) + " and " + named(b) + " stand " + apart +
                                " A apart; the built-in template holds them bonded at " + c.built_in +
                                " A, and every nucleotide of a template keeps its bonds within 0.1 A of their "
                                "lengths: a coordinate of one of them is mistyped or moved.";
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(asmtest::has_line(r.out, asmtest::code4(message))) << r.out;
    EXPECT_EQ(r.out.find("TEMPLATE ACCEPTED"), std::string::npos);
    EXPECT_EQ(r.err, asmtest::kBadVariableStop);
  }
}

}  // namespace
