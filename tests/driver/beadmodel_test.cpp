// Run mode 4 from the outside (the "Input_Model" lines, the ready model and
// its Shape file, every refused model), and the model step of run mode 5.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "driver/inputmodel.hpp"
#include "driver/modelstep.hpp"
#include "driver/readinfileparametersatom.hpp"
#include "driver_support.hpp"
#include "runtime/files.hpp"
#include "support/generator_start.hpp"
#include "support/wide_text.hpp"

namespace {

using drvtest::join;
using drvtest::R70;
using kvtest::kUtf16leMark;
using kvtest::utf16le;

const std::string kProgram = std::string(KV_BINARY_DIR) + "/KaviterAtom";

std::string job(const std::string& model_lines, const std::string& mode = "4") {
  return "tip_modelage: " + mode +
         "\nfile: pair\nGeometries:\nnumber: 1\nkind_linker_model: 1\nlen_linkers: 5\nR_expand: 20\n" + model_lines;
}

std::string pdbrecord(int n, const std::string& xyz, const std::string& occupancy) {
  const std::string s = std::to_string(n);
  return "ATOM  " + std::string(5 - s.size(), ' ') + s + "  P    DA A" + std::string(4 - s.size(), ' ') + s +
         "    " + xyz + occupancy + "  1.00           P\n";
}

// Why an atom record whose name is cut is refused, after its name.
const std::string kPassedOver =
    ", and this line would be passed over as a record of no atom; the record name stands from column 1, and every "
    "field of the record in its fixed columns counted from there";

// The rule a number breaks whose decimal point stands off its field's column.
const std::string kPointRule = " as the format writes it: a number off its columns reads as other numbers";

const std::string kPairPdb = pdbrecord(1, "   0.000   0.000   0.000", "  1.00") +
                             pdbrecord(2, "   0.000   0.000  10.000", "  1.00");

const std::string kRecord1 = "ATOM      1  P    DA A   1       0.000   0.000   0.000  1.00  1.00           P";
const std::string kRecord2 = "ATOM      2  P    DA A   2       0.000   0.000   0.000  1.00  1.00           P";

TEST(ReadyModelRun, PdbAndDatGiveTheSameShuffledShapeFile) {
  kvtest::TempDir dir;
  dir.write("configure.dat", job("Input_Model\nfile_in: pair.pdb\nrotate: 0 0 0\n"));
  dir.write("pair.pdb", kPairPdb);
  const auto first = kvtest::run_program({kProgram}, dir.path());
  EXPECT_EQ(first.status, 0) << first.out << first.err;
  const std::string shape = dir.read("Shape_pair001.pdb");
  // Two records of 78 characters, numbered 1 and 2, in either order of the
  // beads (0, 0, 0) and (0, 0, 10), then "TER ".
  const std::string near = "       0.000   0.000   0.000  1.00  1.00           P";
  const std::string far = "       0.000   0.000  10.000  1.00  1.00           P";
  const std::string a = "ATOM      1  P    DA A   1", b = "ATOM      2  P    DA A   2";
  EXPECT_TRUE(shape == join({a + near, b + far, "TER "}) || shape == join({a + far, b + near, "TER "})) << shape;

  const auto second = kvtest::run_program({kProgram}, dir.path());
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(dir.read("Shape_pair001.pdb"), shape) << "two runs give the same bytes";

  std::filesystem::remove(dir.file("Shape_pair001.pdb"));
  dir.write("configure.dat", job("Input_Model\nrotate: 0 0 0\nfile_in: pair.dat\n"));
  dir.write("pair.dat", "0 0 0 1\n0 0 10 1\n");
  const auto dat = kvtest::run_program({kProgram}, dir.path());
  EXPECT_EQ(dat.status, 0) << dat.out << dat.err;
  EXPECT_EQ(dir.read("Shape_pair001.pdb"), shape);

  // A name with dots before its kind: the kind is what follows the last.
  for (const std::string model : {"my.pair.pdb", "my.pair.dat"}) {
    std::filesystem::remove(dir.file("Shape_pair001.pdb"));
    dir.write("configure.dat", job("Input_Model\nfile_in: " + model + "\n"));
    dir.write(model, model == "my.pair.pdb" ? kPairPdb : std::string("0 0 0 1\n0 0 10 1\n"));
    const auto dotted = kvtest::run_program({kProgram}, dir.path());
    EXPECT_EQ(dotted.status, 0) << model << dotted.out << dotted.err;
    EXPECT_EQ(dir.read("Shape_pair001.pdb"), shape) << model;
  }

  // The lines a careful user's PDB file holds around its records, some of
  // them naming ATOM or starting after blanks, open no bead record: the
  // model is the same two beads.
  {
    std::filesystem::remove(dir.file("Shape_pair001.pdb"));
    dir.write("configure.dat", job("Input_Model\nfile_in: pair.pdb\n"));
    dir.write("pair.pdb", "HEADER    TWO BEADS\nTITLE     ATOM BY ATOM\nREMARK   1 ATOM 1 AND ATOM 2 ARE BEADS\n"
                          "REMARK 465   ATOM\n\n   \nMODEL        1\n" + kPairPdb.substr(0, kPairPdb.find('\n') + 1) +
                          "ANISOU    1  P    DA A   1     100    100    100      0      0      0       P\n" +
                          kPairPdb.substr(kPairPdb.find('\n') + 1) + "TER       3\nENDMDL\nCONECT    1    2\nEND\n");
    const auto careful = kvtest::run_program({kProgram}, dir.path());
    EXPECT_EQ(careful.status, 0) << careful.out << careful.err;
    EXPECT_EQ(dir.read("Shape_pair001.pdb"), shape);
  }

  // A temperature factor that fills its columns right after the occupancy,
  // or none at all: the same two beads.
  for (const std::string& after_occupancy : {std::string("100.00           P"), std::string()}) {
    std::filesystem::remove(dir.file("Shape_pair001.pdb"));
    dir.write("configure.dat", job("Input_Model\nfile_in: pair.pdb\n"));
    std::string beads = kPairPdb;
    for (size_t at = 0; at < beads.size(); at = beads.find('\n', at) + 1)
      beads.replace(at + 60, beads.find('\n', at) - at - 60, after_occupancy);
    dir.write("pair.pdb", beads);
    const auto filled = kvtest::run_program({kProgram}, dir.path());
    EXPECT_EQ(filled.status, 0) << after_occupancy << filled.out << filled.err;
    EXPECT_EQ(dir.read("Shape_pair001.pdb"), shape) << after_occupancy;
  }

  // A byte-order mark before the first bead: the PDB model lost its first
  // record, the table was refused.
  for (const std::string model : {"pair.pdb", "pair.dat"}) {
    std::filesystem::remove(dir.file("Shape_pair001.pdb"));
    dir.write("configure.dat", job("Input_Model\nfile_in: " + model + "\n"));
    dir.write(model, "\xEF\xBB\xBF" + (model == "pair.pdb" ? kPairPdb : std::string("0 0 0 1\n0 0 10 1\n")));
    const auto marked = kvtest::run_program({kProgram}, dir.path());
    EXPECT_EQ(marked.status, 0) << model << marked.out << marked.err;
    EXPECT_EQ(dir.read("Shape_pair001.pdb"), shape) << model;
  }
}

TEST(ReadyModelRun, RefusedModelsStopWithTheirNames) {
  struct Case {
    const char* name;
    std::string configure;
    std::vector<std::pair<std::string, std::string>> files;
    std::vector<std::string> before;  // lines before the frame
    std::string named;
  };
  const std::string pdb = "Input_Model\nfile_in: pair.pdb\nrotate: 0 0 0\n";
  const std::string dat = "Input_Model\nfile_in: pair.dat\n";
  const std::string kBeadFileName = " is no bead file name: a name ending in .pdb or .dat, in lower case";
  // A stop of the file_in: line of job()'s model lines names it: line 9,
  // after job()'s seven lines and Input_Model. A fault of the model file
  // names that file's line, not configure.dat's.
  const std::string file_in_line = "configure.dat line 9: ";
  // The model: three beads before a fourth at fault.
  const std::string three_beads = pdbrecord(1, "   0.000   0.000   0.000", "  1.00") +
                                  pdbrecord(2, "   1.000   0.000   0.000", "  1.00") +
                                  pdbrecord(3, "   0.000   1.000   0.000", "  1.00");
  const std::vector<Case> cases = {
      {"no Input_Model", job(""), {{"pair.pdb", kPairPdb}}, {},
       "file_in: has no Input_Model section to stand in, and run mode 4 reads the bead model it names"},
      {"no file_in", job("Input_Model\nrotate: 0 0 0\n"), {}, {},
       "file_in: is missing from the Input_Model section, and run mode 4 reads the bead model it names"},
      {"upper-case extension", job("Input_Model\nfile_in: pair.PDB\n"), {{"pair.PDB", kPairPdb}}, {},
       file_in_line + "file_in: pair.PDB" + kBeadFileName},
      {"no extension", job("Input_Model\nfile_in: pair\n"), {{"pair", kPairPdb}}, {},
       file_in_line + "file_in: pair" + kBeadFileName},
      // The kind is what follows the last dot.
      {"a copy's extension after the kind", job("Input_Model\nfile_in: pair.pdb.bak\n"),
       {{"pair.pdb.bak", kPairPdb}}, {}, file_in_line + "file_in: pair.pdb.bak" + kBeadFileName},
      // "file_in: " leaves 41 of the section's 50 columns, the last for the
      // name's closing blank: a name of 41 characters would be read from its
      // first letter, one after two blanks likewise.
      {"41 characters", job("Input_Model\nfile_in: " + std::string(37, 'p') + ".pdb\n"),
       {{std::string(37, 'p') + ".pdb", kPairPdb}}, {},
       file_in_line + "file_in: " + std::string(37, 'p') +
           ".pdb takes a name of at most 40 characters, one blank after the key"},
      {"two blanks", job("Input_Model\nfile_in:  pair.pdb\n"), {{"pair.pdb", kPairPdb}}, {},
       file_in_line + "file_in:  pair.pdb takes a name of at most 40 characters, one blank after the key"},
      {"missing file", job(pdb), {}, // The status as a free-format integer: a blank and eleven columns.
       {" File, pair.pdb" + std::string(42, ' ') + ", with problems:  " + " " + std::string(10, ' ') + "2"},
       "file_in: pair.pdb cannot be opened: no such file or directory"},
      {"unreadable field", job(pdb),
       {{"pair.pdb", "REMARK\n" + pdbrecord(1, "   0.000   0.000   0.000", "  1.00") +
                         pdbrecord(2, "     abc   0.000   0.000", "  1.00")}},
       {}, "file_in: pair.pdb line 3: x (columns 31-38) '     abc' is not a number"},
      // A record that ends inside its coordinates, or leaves one blank, has
      // no bead; an occupancy written but unreadable is no ratio.
      {"record ending before z", job(pdb),
       {{"pair.pdb", pdbrecord(1, "   0.000   0.000   0.000", "  1.00") +
                         pdbrecord(2, "   0.000   0.000   0.000", "").substr(0, 46) + "\n"}},
       {}, "file_in: pair.pdb line 2: the record holds no z (columns 47-54)"},
      {"blank y", job(pdb),
       {{"pair.pdb", pdbrecord(1, "   0.000           0.000", "  1.00") +
                         pdbrecord(2, "   0.000   0.000   0.000", "  1.00")}},
       {}, "file_in: pair.pdb line 1: the record holds no y (columns 39-46)"},
      {"unreadable occupancy", job(pdb),
       {{"pair.pdb", pdbrecord(1, "   0.000   0.000   0.000", "  1.00") +
                         pdbrecord(2, "   0.000   0.000  10.000", "   one")}},
       {}, "file_in: pair.pdb line 2: occupancy (columns 55-60) '   one' is not a number"},
      // A value one column too wide shifts every field after it: the issue's
      // bead at (6.657, -1.843, 7.156) written with x as 6.6577 leaves
      // "7  -1.84" in the columns of y, which is not read as its 7.
      {"x one column too wide", job(pdb),
       {{"pair.pdb", pdbrecord(1, "   0.000   0.000   0.000", "  1.00") +
                         pdbrecord(2, "   6.6577  -1.843   7.156", "  1.00")}},
       {}, "file_in: pair.pdb line 2: y (columns 39-46) '7  -1.84' is not one number"},
      {"z one column too wide", job(pdb),
       {{"pair.pdb", pdbrecord(1, "   0.000   0.000   0.000", "  1.00") +
                         pdbrecord(2, "   0.000   0.000  10.0000", "  1.00")}},
       {}, "file_in: pair.pdb line 2: occupancy (columns 55-60) '0  1.0' is not one number"},
      // The occupancy 1.25 written a column to the right: its columns hold
      // 1.2, which was read as the bead's ratio, its 5 the temperature
      // factor's first column; its point stands a column late.
      {"occupancy a column to the right", job(pdb),
       {{"pair.pdb", pdbrecord(1, "   0.000   0.000   0.000", "  1.00") +
                         pdbrecord(2, "   0.000   0.000  10.000", "  1.25").insert(54, " ")}},
       {}, "file_in: pair.pdb line 2: occupancy (columns 55-60) '   1.2' has its decimal point in column 59, not in "
           "column 58" + kPointRule},
      // The bead: y 1000.000 written a column to the right over the
      // sign of z -999.999. Each field then held one number, y 1000.00 and
      // z 999.999, and the bead was read at z +999.999; y's point stands a
      // column late.
      {"y a column to the right over z's sign", job(pdb),
       {{"pair.pdb", pdbrecord(1, "   0.000   0.000   0.000", "  1.00") +
                         "ATOM  99999  C   BEA A1234    1234.567 1000.000999.999100.00100.00           C\n"}},
       {}, "file_in: pair.pdb line 2: y (columns 39-46) ' 1000.00' has its decimal point in column 44, not in column "
           "43" + kPointRule},
      // The third of three beads one blank off column 1: read by its
      // columns it would be another bead, and it was passed over as no
      // record (two beads in the Shape file).
      {"a record one blank off column 1", job(pdb),
       {{"pair.pdb", pdbrecord(1, "   0.000   0.000   0.000", "  1.00") +
                         pdbrecord(2, "   7.000   0.000   0.000", "  1.00") + " " +
                         pdbrecord(3, "   0.000   7.000   0.000", "  1.00")}},
       {}, "file_in: pair.pdb line 3: the ATOM record starts in column 2, after a blank, not in column 1; the fields "
           "of a record are read from fixed columns counted from column 1"},
      // The third bead's record cut by its first two columns, a column to
      // the left or with its fields in place, and a HETATM record cut by its
      // first column: each was passed over as a record of no bead.
      {"a record two columns to the left", job(pdb),
       {{"pair.pdb", pdbrecord(1, "   0.000   0.000   0.000", "  1.00") +
                         pdbrecord(2, "   7.000   0.000   0.000", "  1.00") +
                         pdbrecord(3, "   0.000   7.000   0.000", "  1.00").substr(2)}},
       {}, "file_in: pair.pdb line 3: columns 1-6 hold 'OM    ', the record name ATOM without its first 2 letters" +
               kPassedOver},
      {"a record without its first two columns, its fields in place", job(pdb),
       {{"pair.pdb", pdbrecord(1, "   0.000   0.000   0.000", "  1.00") +
                         pdbrecord(2, "   7.000   0.000   0.000", "  1.00") + "OM    " +
                         pdbrecord(3, "   0.000   7.000   0.000", "  1.00").substr(6)}},
       {}, "file_in: pair.pdb line 3: columns 1-6 hold 'OM    ', the record name ATOM without its first 2 letters" +
               kPassedOver},
      {"a HETATM record without its first column", job(pdb),
       {{"pair.pdb", kPairPdb + "ETATM " + pdbrecord(3, "   0.000   7.000   0.000", "  1.00").substr(6)}},
       {}, "file_in: pair.pdb line 3: columns 1-6 hold 'ETATM ', the record name HETATM without its first letter" +
               kPassedOver},
      {"a HETATM record after a tab", job(pdb),
       {{"pair.pdb", "REMARK   beads\n\tHETATM    1  P    DA A   1       0.000   0.000   0.000  1.00  1.00\n" +
                         kPairPdb}},
       {}, "file_in: pair.pdb line 2: the HETATM record starts after a tab, not in column 1; the fields of a record "
           "are read from fixed columns counted from column 1"},
      // The fourth bead, x -100.000 written with two blanks before
      // it, not three: x's columns hold "100.000 ", one number, and its sign
      // stands in column 30, which no field reads; the bead was read at
      // x 100. The same bead with a tab for the two blanks after ATOM.
      {"x of -100.000 a column to the left", job(pdb),
       {{"pair.pdb", three_beads + "ATOM      4  C   BEA A   1   -100.000   2.000   1.000  1.00  0.00           C\n"}},
       {}, "file_in: pair.pdb line 4: column 30, which the format leaves blank before x (columns 31-38), holds '-', "
           "which no field reads: a field written a column off its place leaves a character there and is read "
           "without it"},
      {"a tab for the two blanks after ATOM", job(pdb),
       {{"pair.pdb", three_beads + "ATOM\t    4  C   BEA A   1    -100.000   2.000   1.000  1.00  0.00           C\n"}},
       {}, "file_in: pair.pdb line 4: the ATOM record holds a tab (column 5); the fields of a record are read from "
           "fixed columns, one character each, so a tab in place of blanks moves every field after it: write "
           "blanks"},
      // A record that ends after z, its z 10.000 written a column to the
      // right: z's columns hold 10.00, and its last 0 stood in the
      // occupancy's first column, read as the bead's ratio 0. z's point
      // stands a column late.
      {"z a column to the right in a record ending after z", job(pdb),
       {{"pair.pdb", pdbrecord(1, "   0.000   0.000   0.000", "  1.00") +
                         "ATOM      2  P    DA A   2       0.000   0.000   10.000\n"}},
       {}, "file_in: pair.pdb line 2: z (columns 47-54) '   10.00' has its decimal point in column 52, not in column "
           "51" + kPointRule},
      {"short dat line", job(dat), {{"pair.dat", "0 0 0 1\n1 2 3\n4 5 6 1\n"}}, {},
       "file_in: pair.dat line 2: not four numbers"},
      // An empty field between commas read as 0 in its place.
      {"empty dat field", job(dat), {{"pair.dat", "0 0 0 1\n-9, -4, , 3\n"}}, {},
       "file_in: pair.dat line 2: a field is empty (a comma with no number before it)"},
      {"two commas in a dat line", job(dat), {{"pair.dat", "0 0 0 1\n1 2 3,,4\n"}}, {},
       "file_in: pair.dat line 2: a field is empty (a comma with no number before it)"},
      {"dat line opening with a comma", job(dat), {{"pair.dat", "0 0 0 1\n, 1 2 3\n"}}, {},
       "file_in: pair.dat line 2: a field is empty (a comma with no number before it)"},
      {"no bead", job(pdb), {{"pair.pdb", "REMARK 1\nREMARK 2\n"}}, {}, "file_in: pair.pdb holds no bead"},
      // A model saved as UTF-16 held no bead record, or no line of four
      // numbers; a compressed one the same. Each is named for what it is.
      {"a table saved as UTF-16", job(dat), {{"pair.dat", utf16le("0 0 0 1\n0 0 10 1\n")}}, {},
       "file_in: pair.dat is a UTF-16 text (line 1 holds NUL bytes), and the program reads plain text: save it as "
       "ASCII or UTF-8"},
      {"a PDB file saved as UTF-16", job(pdb), {{"pair.pdb", kUtf16leMark + utf16le(kPairPdb)}}, {},
       "file_in: pair.pdb is a UTF-16 text (it opens with a UTF-16 byte-order mark), and the program reads plain "
       "text: save it as ASCII or UTF-8"},
      {"a table saved as UTF-32", job(dat), {{"pair.dat", kvtest::kUtf32beMark + kvtest::utf32be("0 0 0 1\n0 0 10 1\n")}},
       {},
       "file_in: pair.dat is a UTF-32 text (it opens with a UTF-32 byte-order mark), and the program reads plain "
       "text: save it as ASCII or UTF-8"},
      {"a compressed PDB file", job(pdb), {{"pair.pdb", std::string("\x1F\x8B\x08\0\0\0\0\0\x02\x03\n", 11)}}, {},
       "file_in: pair.pdb is not text: line 1 holds a NUL byte, which no text holds, and the program reads plain "
       "text (ASCII or UTF-8)"},
      {"ratios sum to 0", job(pdb),
       {{"pair.pdb", pdbrecord(1, "   0.000   0.000   0.000", "  1.00") +
                         pdbrecord(2, "   0.000   0.000  10.000", " -1.00")}},
       {}, "file_in: pair.pdb: the density ratios of its 2 beads sum to 0, so the intensity at q = 0 is 0 and the "
           "curve, normalised to its value there, is undefined"},
      {"run mode 6", job("", "6"), {}, {},
       "configure.dat line 1: tip_modelage: 6 is no run mode: 2 (or -1, 0, 1) builds a DNA cage, 3 the intensity of an "
       "analytic body, 4 that of a bead model"},
      // A Shape file holds coordinates from -999.999 to 9999.999 A and
      // ratios (its occupancy) from -99.99 to 999.99.
      {"bead below the PDB range", job(dat), {{"pair.dat", "1000 0 0 1\n-1000 0 0 1\n"}}, {},
       "file_in: pair.dat: a bead at -1000.000, 0.000, 0.000 (after rotate:) lies outside the coordinates of a "
       "PDB file (-999.999 to 9999.999 A)"},
      // A coordinate field of a PDB file holds no bead beyond the range:
      // 10000.0 in z's columns has its point two columns late.
      {"bead above the PDB range", job(pdb),
       {{"pair.pdb", pdbrecord(1, "   0.000   0.000   0.000", "  1.00") +
                         pdbrecord(2, "   0.000   0.000   0.000", "  1.00").replace(46, 8, " 10000.0")}},
       {}, "file_in: pair.pdb line 2: z (columns 47-54) ' 10000.0' has its decimal point in column 53, not in column "
           "51" + kPointRule},
      {"ratio beyond the occupancy", job(dat), {{"pair.dat", "0 0 0 1000\n0 0 10 1000\n"}}, {},
       "file_in: pair.dat: the ratio 1000.000 of a bead does not fit the occupancy of a PDB file (-99.99 to "
       "999.99)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    kvtest::TempDir dir;
    dir.write("configure.dat", c.configure);
    for (const auto& [name, text] : c.files) dir.write(name, text);
    const auto r = kvtest::run_program({kProgram}, dir.path());
    std::vector<std::string> out = c.before;
    for (const std::string& l : {R70, std::string(" "), " ******* ERROR: variable definition. *** Name: " + c.named,
                                 std::string(" ")})
      out.push_back(l);
    EXPECT_EQ(r.out, join(out));
    EXPECT_EQ(r.err, drvtest::kBadVariableStop);
    EXPECT_EQ(r.status, 1);
    // Nothing written: the directory holds the files as they were.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
      names.push_back(entry.path().filename().string());
    std::vector<std::string> given{"configure.dat"};
    for (const auto& [name, text] : c.files) given.push_back(name);
    std::sort(names.begin(), names.end());
    std::sort(given.begin(), given.end());
    EXPECT_EQ(names, given);
    EXPECT_EQ(dir.read("configure.dat"), c.configure);
    for (const auto& [name, text] : c.files) EXPECT_EQ(dir.read(name), text) << name;
  }
}

// The beads of a Shape file: its atom records' coordinates (columns
// 31-54), sorted.
std::vector<std::string> shapebeads(const std::string& shape) {
  std::vector<std::string> beads;
  for (const std::string& line : kit::split_lines(shape))
    if (line.rfind("ATOM", 0) == 0) beads.push_back(line.substr(30, 24));
  std::sort(beads.begin(), beads.end());
  return beads;
}

TEST(ReadyModelRun, BlankLinesOfADatModelArePassedOver) {
  // An empty line at the end, one of blanks and tabs between beads, a
  // Windows line end: the beads of "0 0 0 1" and "0 0 10 1".
  for (const std::string& text : {std::string("0 0 0 1\n0 0 10 1\n\n"), std::string("\n0 0 0 1\n  \t \n0 0 10 1\n"),
                                 std::string("0 0 0 1\r\n\r\n0 0 10 1\r\n")}) {
    SCOPED_TRACE(text);
    kvtest::TempDir dir;
    dir.write("configure.dat", job("Input_Model\nfile_in: pair.dat\n"));
    dir.write("pair.dat", text);
    const auto r = kvtest::run_program({kProgram}, dir.path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(shapebeads(dir.read("Shape_pair001.pdb")),
              (std::vector<std::string>{"   0.000   0.000   0.000", "   0.000   0.000  10.000"}));
  }
}

TEST(ReadyModelRun, FirstModelAndFirstLocationAreReadAndSaid) {
  const std::string a = pdbrecord(1, "   0.000   0.000   0.000", "  1.00");
  const std::string b = pdbrecord(2, "   0.000   0.000  10.000", "  1.00");
  const std::string c = pdbrecord(3, "   5.000   5.000   5.000", "  1.00");
  const std::string d = pdbrecord(4, "   6.000   6.000   6.000", "  1.00");
  // Atom 1 at its locations A and B (column 17).
  std::string a1 = a, a2 = pdbrecord(1, "   0.000   0.000   1.000", "  1.00");
  a1[16] = 'A';
  a2[16] = 'B';
  const std::string models = "Warning: file_in: pair.pdb holds 2 models (MODEL records); the beads of the first are "
                             "read; bead records of the others passed over: ";
  const std::string locations = "Warning: file_in: pair.pdb: the first alternate location of each atom is read; "
                                "records of further locations passed over: ";
  struct Case {
    const char* name;
    std::string pdb;
    std::string said;  // the warning line, or empty
  } const cases[] = {
      {"two models", "MODEL        1\n" + a + b + "ENDMDL\nMODEL        2\n" + c + d + a + "ENDMDL\nEND\n", models + "3"},
      {"a model without ENDMDL", "MODEL        1\n" + a + b + "MODEL        2\n" + c + "END\n", models + "1"},
      {"one model", "MODEL        1\n" + a + b + "ENDMDL\n", ""},
      {"two locations", a1 + a2 + b, locations + "1"},
      // The first record of an atom gives its location, a blank one too.
      {"no location, then location B", a + a2 + b, locations + "1"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    kvtest::TempDir dir;
    dir.write("configure.dat", job("Input_Model\nfile_in: pair.pdb\n"));
    dir.write("pair.pdb", k.pdb);
    const auto r = kvtest::run_program({kProgram}, dir.path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(shapebeads(dir.read("Shape_pair001.pdb")),
              (std::vector<std::string>{"   0.000   0.000   0.000", "   0.000   0.000  10.000"}));
    if (k.said.empty()) {
      EXPECT_EQ(r.out.find("Warning"), std::string::npos) << r.out;
    } else {
      const std::vector<std::string> lines = kit::split_lines(r.out);
      EXPECT_NE(std::find(lines.begin(), lines.end(), " " + k.said), lines.end()) << r.out;
    }
  }
}

TEST(ReadyModelRun, AMissingOrBlankOccupancyIsTheRatioOne) {
  // Some tools end an ATOM record after z (column 54), or leave columns
  // 55-60 blank: such a bead has the ratio 1.0, and the Shape file is that
  // of the model with "  1.00" written there. One notice line gives the
  // count of such records; a model that has them all says nothing.
  const std::string a = pdbrecord(1, "   0.000   0.000   0.000", "  1.00");
  const std::string b = pdbrecord(2, "   0.000   0.000  10.000", "  0.50");
  const std::string c = pdbrecord(3, "   0.000  10.000   0.000", "  1.00");
  std::string cut = a.substr(0, 54) + "\n";
  std::string blank = c;
  blank.replace(54, 6, std::string(6, ' '));
  const std::string notice = " Notice: file_in: pair.pdb: bead records without an occupancy (columns 55-60) read with "
                             "the ratio 1.0: 2";
  std::string shapes[2];
  for (int k = 0; k < 2; ++k) {
    kvtest::TempDir dir;
    dir.write("configure.dat", job("Input_Model\nfile_in: pair.pdb\n"));
    dir.write("pair.pdb", k == 0 ? a + b + c : cut + b + blank);
    const auto r = kvtest::run_program({kProgram}, dir.path());
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<std::string> lines = kit::split_lines(r.out);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), notice), k == 0 ? 0 : 1) << r.out;
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("Notice") != std::string::npos; }),
              k)
        << "no other notice" << r.out;
    shapes[k] = dir.read("Shape_pair001.pdb");
  }
  EXPECT_EQ(shapes[1], shapes[0]);
  EXPECT_NE(shapes[0].find("  0.50  1.00           P"), std::string::npos) << shapes[0];
}

TEST(ReadyModelRun, DensityReachesTheIntensityRecord) {
  kvtest::start_generator();
  drvtest::InDir here;
  here.configure(job("Input_Model\nfile_in: pair.pdb\n"));
  here.dir().write("pair.pdb", pdbrecord(1, "   0.000   0.000   0.000", "  1.00") +
                                   pdbrecord(2, "   1.000   0.000   0.000", "  0.50") +
                                   pdbrecord(3, "   2.000   0.000   0.000", "  1.00") +
                                   pdbrecord(4, "   3.000   0.000   0.000", "  0.50"));
  auto shelf = std::make_unique<cinterface::tmodelsimu>();
  cinterface::readinfileparametersatom(*shelf);
  cinterface::makemodelstep(*shelf);
  EXPECT_EQ(shelf->o_intensity.elect_normal, 0.75) << "the mean ratio (1.0 + 0.5 + 1.0 + 0.5) / 4";
  EXPECT_EQ(shelf->max_distance, 20.0) << "R_expand: is the model's size";
  EXPECT_EQ(shelf->table_positions.rows(), 4);
}

TEST(DenseDistributionStep, OneZeroRowAndTheModelSettings) {
  // A run stops on run mode 5 while reading configure.dat: the record is read
  // as run mode 1, which reads the same model section and builds a model of
  // beads as 5 would, then given run mode 5.
  drvtest::InDir here;
  here.configure(job("", "1"));
  auto shelf = std::make_unique<cinterface::tmodelsimu>();
  cinterface::readinfileparametersatom(*shelf);
  shelf->tip_modelage = 5;
  cinterface::makemodelstep(*shelf);
  const kit::MatrixR8& g = shelf->shape_total_balls;
  const kit::MatrixR8& t = shelf->table_positions;
  ASSERT_EQ(g.rows(), 1);
  ASSERT_EQ(g.cols(), 3);
  EXPECT_EQ(g(1, 1), 0.0);
  EXPECT_EQ(g(1, 2), 1.0);
  EXPECT_EQ(g(1, 3), 0.0010000000474974513);
  ASSERT_EQ(t.rows(), 1);
  ASSERT_EQ(t.cols(), 4);
  for (int32_t c = 1; c <= 4; ++c) EXPECT_EQ(t(1, c), 0.0);
  EXPECT_EQ(shelf->max_distance, 20.0);
  EXPECT_EQ(shelf->o_intensity.elect_normal, 1.0);
}

TEST(InputModelLines, FileNameAndAnglesInEitherOrder) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::string file;
    std::array<double, 3> angles;
  };
  const std::vector<Case> cases = {
      {"name then angles", {"file_in: beads.pdb", "rotate: 90 0 0"}, "beads.pdb", {1.5707963705062866, 0, 0}},
      {"angles then name", {"rotate: 90", "file_in: beads.dat # more"}, "beads.dat", {1.5707963705062866, 0, 0}},
      {"three angles", {"rotate: 0 90 180", "file_in: b.pdb"}, "b.pdb", {0, 1.5707963705062866, 3.1415927410125732}},
      // A line with no angle turned the model back to 0 0 0.
      {"angles, then a line of none", {"rotate: 90", "rotate:", "file_in: b.pdb"}, "b.pdb", {1.5707963705062866, 0, 0}},
      {"angles, then a comment", {"rotate: 90", "rotate: # was 45", "file_in: b.pdb"}, "b.pdb",
       {1.5707963705062866, 0, 0}},
      {"the longest name", {"file_in: " + std::string(36, 'b') + ".dat"}, std::string(36, 'b') + ".dat", {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cmodelage2::tmodel m;
    for (const std::string& l : c.lines) cmodelage2::readinputmodelline(m, l);
    EXPECT_EQ(m.file_modeled_in, c.file + std::string(50 - c.file.size(), ' '));
    EXPECT_EQ(m.angle_rotate, c.angles);
  }
}

}  // namespace
