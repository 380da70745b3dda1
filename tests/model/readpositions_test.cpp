// Reading a ready bead model from a PDB file or a four-column text table.
#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/positions.hpp"
#include "model/readpositions.hpp"
#include "model/shapes.hpp"
#include "runtime/console.hpp"
#include "runtime/format.hpp"
#include "runtime/text.hpp"
#include "support/generator_start.hpp"
#include "support/pdb_text.hpp"
#include "support/subprocess.hpp"
#include "util/random_positions.hpp"

namespace {

using kvtest::InDir;
using Row = std::array<double, 4>;

const std::string kFixture = std::string(KV_SOURCE_DIR) + "/tests/model/data/beads.pdb";

// A model as the configuration leaves it: one shape of size e, base name
// "beads", the ready model named `name`.
void model(cmodelage2::tmodel& m, double e, const std::string& name) {
  m.n_shapes_poly = 1;
  m.file_modelage = kit::fixed("beads", kit::kFileNameLen);
  m.file_modeled_in = kit::fixed(name, kit::kFileNameLen);
  cmodelage2::tshape s;
  s.num_shape = 1;
  s.expansion_factor = e;
  cmodelage2::insertshapesatom(s, m, 7);
  m.number_dimensions = 1;
  cmodelage2::makeindexshapes(m);
}

std::vector<Row> sorted_rows(const kit::MatrixR8& t) {
  std::vector<Row> out;
  for (int32_t i = 1; i <= t.rows(); ++i) out.push_back({t(i, 1), t(i, 2), t(i, 3), t(i, 4)});
  std::sort(out.begin(), out.end());
  return out;
}

struct Result {
  kit::MatrixR8 table, groups;
  double max_distance = -1.0, density = -1.0;
};

void read(cmodelage2::tmodel& m, Result& r) {
  cmodelage2::readpositions(m, r.table, r.groups, 1, r.max_distance, r.density);
}

TEST(ReadyModel, PdbRecordsGiveBeadsGroupTableAndDensity) {
  kvtest::start_generator();
  InDir here;
  std::filesystem::copy_file(kFixture, "beads.pdb");
  cmodelage2::tmodel m;
  model(m, 25.0, "beads.pdb");
  Result r;
  read(m, r);
  EXPECT_EQ(sorted_rows(r.table),
            (std::vector<Row>{{0, 0, 0, 1.0}, {6, 0, -1, 0.5}, {6, 1, 0, 1.0}, {12, 0, 0, 0.5}}));
  ASSERT_EQ(r.groups.rows(), 1);
  EXPECT_EQ(r.groups(1, 1), 4.0);
  EXPECT_EQ(r.groups(1, 2), 1.0);
  EXPECT_EQ(r.groups(1, 3), 4.0);
  EXPECT_EQ(m.elect_normal, 0.75) << "the mean ratio (1.0 + 0.5 + 1.0 + 0.5) / 4";
  EXPECT_EQ(r.density, 0.75);
  EXPECT_EQ(r.max_distance, 25.0) << "a positive size is the model's size";
  EXPECT_EQ(m.shapes.next->expansion_factor, 25.0);
  EXPECT_EQ(m.list_model_positions->next, nullptr) << "the bead list is handed over whole";

  // The Shape file holds the table in its shuffled order, numbered from 1.
  std::vector<std::string> expected;
  for (int32_t i = 1; i <= 4; ++i) {
    const std::string n = kit::fmt::I(i, 4);
    expected.push_back("ATOM   " + n + "  P    DA A" + n + "    " + kit::fmt::F(r.table(i, 1), 8, 3) +
                       kit::fmt::F(r.table(i, 2), 8, 3) + kit::fmt::F(r.table(i, 3), 8, 3) +
                       kit::fmt::F(r.table(i, 4), 6, 2) + "  1.00           P");
  }
  expected.push_back("TER ");
  EXPECT_EQ(here.dir().read("Shape_beads001.pdb"), kvtest::join_lines(expected));
}

TEST(ReadyModel, LargestDistanceMeasuredOnlyWithoutAPositiveSize) {
  kvtest::start_generator();
  InDir here;
  std::filesystem::copy_file(kFixture, "beads.pdb");
  // e = 25: no measure, so nothing on the console; e = 0: the farthest pair
  // (0, 0, 0)-(12, 0, 0), and e becomes half of it.
  const auto sized = kvtest::run_child([] {
    cmodelage2::tmodel m;
    model(m, 25.0, "beads.pdb");
    Result r;
    read(m, r);
  });
  EXPECT_EQ(sized.status, 0);
  EXPECT_EQ(sized.out, "");
  cmodelage2::tmodel m;
  model(m, 0.0, "beads.pdb");
  Result r;
  read(m, r);
  EXPECT_EQ(r.max_distance, 12.0);
  EXPECT_EQ(m.shapes.next->expansion_factor, 6.0);
}

TEST(ReadyModel, TextTableAndTurn) {
  kvtest::start_generator();
  InDir here;
  here.dir().write("beads.dat", "0 0 0 1\n1 0 0 1\n0 2 0 2");  // the last line without its line end
  cmodelage2::tmodel m;
  model(m, 10.0, "beads.dat");
  Result r;
  read(m, r);
  EXPECT_EQ(sorted_rows(r.table), (std::vector<Row>{{0, 0, 0, 1}, {0, 2, 0, 2}, {1, 0, 0, 1}}));
  EXPECT_EQ(r.groups(1, 1), 3.0);
  EXPECT_EQ(m.elect_normal, 4.0 / 3.0) << "the mean ratio (1 + 1 + 2) / 3";

  // 0.05 degrees (8.7e-4 rad) is below the turn threshold: bit-identical;
  // 90 degrees about x turns (0, 1, 0) into (0, 0, 1).
  here.dir().write("beads.dat", "0.1 1 0.3 1\n");
  m.angle_rotate = {0.05 * 3.14159274 / 180.0, 0.0, 0.0};
  read(m, r);
  EXPECT_EQ(sorted_rows(r.table), (std::vector<Row>{{0.1, 1, 0.3, 1}}));
  here.dir().write("beads.dat", "0 1 0 1\n");
  m.angle_rotate = {1.5707963705062866, 0.0, 0.0};
  read(m, r);
  EXPECT_NEAR(r.table(1, 1), 0.0, 1e-7);
  EXPECT_NEAR(r.table(1, 2), 0.0, 1e-7);
  EXPECT_NEAR(r.table(1, 3), 1.0, 1e-7);
}

TEST(ReadyModel, TheTurnedModelMustFitTheShapeFile) {
  kvtest::start_generator();
  // (0, 5000, 0) fits a PDB file; turned by -90 degrees about x it stands at
  // (0, 0, -5000), below the lowest coordinate of -999.999 A.
  InDir here;
  here.dir().write("turn.dat", "0 0 0 1\n0 5000 0 1\n");
  {
    cmodelage2::tmodel m;
    model(m, 10.0, "turn.dat");
    Result r;
    read(m, r);
    EXPECT_EQ(sorted_rows(r.table), (std::vector<Row>{{0, 0, 0, 1}, {0, 5000, 0, 1}}));
  }
  std::filesystem::remove("Shape_beads001.pdb");
  const auto turned = kvtest::run_child([] {
    cmodelage2::tmodel m;
    model(m, 10.0, "turn.dat");
    m.angle_rotate = {-1.5707963705062866, 0.0, 0.0};
    Result r;
    read(m, r);
  });
  EXPECT_EQ(turned.status, 1);
  EXPECT_NE(turned.out.find("*** Name: file_in: turn.dat: a bead at 0.000, "), std::string::npos) << turned.out;
  EXPECT_NE(turned.out.find(", -5000.000 (after rotate:) lies outside the coordinates of a PDB file (-999.999 to "
                            "9999.999 A)\n"),
            std::string::npos)
      << turned.out;
  EXPECT_FALSE(std::filesystem::exists("Shape_beads001.pdb"));
}

// A model of ratios of any sign is read while they do not sum to 0: its
// normalising density is the magnitude of their mean, |sum| / N. Ratios that
// sum to 0, within 2^-23 of the sum of their magnitudes, leave the curve
// divided by its value at q = 0 undefined: the run stops, naming the file,
// and writes nothing.
TEST(ReadyModel, RatiosOfEitherSignAreReadUnlessTheySumToZero) {
  auto lines = [](const std::vector<double>& ratios) {
    std::string text;
    for (size_t i = 0; i < ratios.size(); ++i)
      text += std::to_string(i) + " 0 0 " + kit::fmt::shortest(ratios[i]) + "\n";
    return text;
  };
  std::vector<double> alternating;  // 1000 at +1 and 999 at -1
  for (int i = 0; i < 1999; ++i) alternating.push_back(i % 2 == 0 ? 1.0 : -1.0);
  const std::string undefined = ", so the intensity at q = 0 is 0 and the curve, normalised to its value there, is "
                                "undefined";
  struct Case {
    const char* name;
    std::vector<double> ratios;
    double mean;          // the normalising density of a model read
    std::string refusal;  // the text after "file_in: beads.dat: ", or empty
  } const cases[] = {
      {"one ratio", {2.5, 2.5, 2.5, 2.5}, 2.5, ""},
      {"+1 shell about a -1 core", {-1, 1, 1, 1, 1, 1, 1}, 5.0 / 7.0, ""},
      {"+1 and -1 alternating, one more +1", alternating, 1.0 / 1999.0, ""},
      {"-1 core outweighing its +1 shell", {-1, -1, -1, 1}, 0.5, ""},
      // 3 x 0.333333 - 1 = -1e-6, 5e-7 of the magnitudes 2: above 2^-23.
      {"a third written to six digits", {0.333333, 0.333333, 0.333333, -1}, 1e-6 / 4.0, ""},
      {"a third at 1.0, the rest at -0.5", {1.0, -0.5, -0.5, 1.0, -0.5, -0.5}, 0.0,
       "the density ratios of its 6 beads sum to 0" + undefined},
      {"+1 and -1 in equal numbers", {1, -1, -1, 1}, 0.0, "the density ratios of its 4 beads sum to 0" + undefined},
      // 3 x 0.3333333 - 1 = -1e-7, 5e-8 of the magnitudes 1.9999999.
      {"a third written to seven digits", {0.3333333, 0.3333333, 0.3333333, -1}, 0.0,
       "the density ratios of its 4 beads sum to 0 to rounding: their sum, -1.00E-07, is within 2^-23 of the sum "
       "of their magnitudes, 2.00E+00" + undefined},
      {"every ratio 0", {0.0, -0.0}, 0.0, "every density ratio of its 2 beads is 0" + undefined},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InDir here;
    here.dir().write("beads.dat", lines(c.ratios));
    const auto child = kvtest::run_child([] {
      kvtest::start_generator();
      cmodelage2::tmodel m;
      model(m, 5000.0, "beads.dat");
      Result r;
      read(m, r);
      kit::say(kit::fmt::list_r8(m.elect_normal), kit::fmt::list_r8(r.density));
    });
    if (c.refusal.empty()) {
      EXPECT_EQ(child.status, 0) << child.out;
      const std::vector<std::string> out = kvtest::lines_of(child.out);
      ASSERT_FALSE(out.empty());
      std::istringstream said(out.back());
      double normal = 0.0, density = 0.0;
      said >> normal >> density;
      EXPECT_NEAR(normal, c.mean, 1e-9 * c.mean) << "the sum of a few ratios read, to its rounding";
      EXPECT_EQ(density, normal);
      EXPECT_TRUE(std::filesystem::exists("Shape_beads001.pdb"));
    } else {
      EXPECT_EQ(child.status, 1);
      EXPECT_NE(child.out.find("*** Name: file_in: beads.dat: " + c.refusal + "\n"), std::string::npos)
          << child.out;
      EXPECT_FALSE(std::filesystem::exists("Shape_beads001.pdb"));
    }
  }
}

// Each bead record of the fixture cut by its first 1 to 6 columns, its
// fields shifted with it, stops the run naming its line, and no Shape file
// is written: a record cut by five columns (ATOM and the blank after it,
// the line opening with the blanks before its serial) was once passed over
// and its bead lost. The message quotes the columns 1-6 the cut leaves and
// what they show of the cut.
TEST(ReadyModel, ABeadRecordCutByItsFirstColumnsStopsNamingItsLine) {
  std::vector<std::string> fixture;
  std::ifstream in(kFixture);
  for (std::string l; std::getline(in, l);) fixture.push_back(l);
  ASSERT_FALSE(fixture.empty());
  for (size_t line = 1; line <= fixture.size(); ++line) {
    const std::string& record = fixture[line - 1];
    if (!record.starts_with("ATOM  ") && !record.starts_with("HETATM")) continue;
    for (size_t cut = 1; cut <= 6; ++cut) {
      SCOPED_TRACE("line " + std::to_string(line) + " cut by " + std::to_string(cut));
      std::vector<std::string> lines = fixture;
      lines[line - 1].erase(0, cut);
      InDir here;
      here.dir().write("beads.pdb", kvtest::join_lines(lines));
      const auto child = kvtest::run_child([] {
        kvtest::start_generator();
        cmodelage2::tmodel m;
        model(m, 25.0, "beads.pdb");
        Result r;
        read(m, r);
      });
      EXPECT_EQ(child.status, 1);
      EXPECT_NE(child.out.find("*** Name: file_in: beads.pdb line " + std::to_string(line) + ": columns 1-6 hold '" +
                               record.substr(cut, 6) + "', " + kvtest::cutrecordwords(record.substr(0, 6), cut) +
                               "\n"),
                std::string::npos)
          << child.out;
      EXPECT_FALSE(std::filesystem::exists("Shape_beads001.pdb"));
    }
  }
}

// A line that opens with ATOM or HETATM run into other characters is no
// record: text ("ATOMS: 298 beads") is passed over, the model read as
// without it; a whole bead record under such a word, its x, y and z in
// their columns, stops the run naming its line before anything is written
// (it was read as a bead, or passed over as text and its bead lost).
TEST(ReadyModel, ALineOpeningWithARecordNameRunIntoOtherCharacters) {
  std::vector<std::string> fixture;
  std::ifstream in(kFixture);
  for (std::string l; std::getline(in, l);) fixture.push_back(l);
  ASSERT_EQ(fixture.at(2).substr(0, 6), "ATOM  ");  // the bead at 12, 0, 0
  ASSERT_EQ(fixture.at(4).substr(0, 6), "HETATM");  // the bead at 6, 0, -1
  // The fixture with line `line` (from 1) opened by `opening`, or with the
  // text `opening` put before its first line where `line` is 0.
  const auto edited = [&fixture](size_t line, const std::string& opening) {
    std::vector<std::string> lines = fixture;
    if (line == 0)
      lines.insert(lines.begin(), opening);
    else
      lines[line - 1].replace(0, opening.size(), opening);
    return kvtest::join_lines(lines);
  };
  const std::string named = "*** Name: file_in: beads.pdb line ";
  const struct {
    const char* what;
    std::string pdb;
    std::string message;  // "" where the beads of the fixture are read
  } cases[] = {
      {"ATOMS: 298 beads first", edited(0, "ATOMS: 298 beads"), ""},
      {"ATOM1 text first", edited(0, "ATOM1 is the first bead"), ""},
      {"HETATMS text first", edited(0, "HETATMS: one"), ""},
      {"a bead record under ATOMS", edited(3, "ATOMS "),
       named + "3: columns 1-6 hold 'ATOMS ', " + kvtest::runintorecordwords("ATOM", "S")},
      {"a bead record under ATOM1", edited(3, "ATOM1 "),
       named + "3: columns 1-6 hold 'ATOM1 ', " + kvtest::runintorecordwords("ATOM", "1")},
      {"a bead record under HETATMS", edited(5, "HETATMS"),
       named + "5: columns 1-6 hold 'HETATM', " + kvtest::runintorecordwords("HETATM", "S")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    InDir here;
    here.dir().write("beads.pdb", c.pdb);
    const auto child = kvtest::run_child([] {
      kvtest::start_generator();
      cmodelage2::tmodel m;
      model(m, 25.0, "beads.pdb");
      Result r;
      read(m, r);
      const bool fixture_beads =
          sorted_rows(r.table) == std::vector<Row>{{0, 0, 0, 1.0}, {6, 0, -1, 0.5}, {6, 1, 0, 1.0}, {12, 0, 0, 0.5}};
      kit::say(fixture_beads ? "THE FIXTURE'S BEADS" : "OTHER BEADS");
    });
    if (c.message.empty()) {
      EXPECT_EQ(child.status, 0) << child.out;
      EXPECT_EQ(child.out, " THE FIXTURE'S BEADS\n");
      continue;
    }
    EXPECT_EQ(child.status, 1);
    EXPECT_NE(child.out.find(c.message + "\n"), std::string::npos) << child.out;
    EXPECT_EQ(child.out.find("BEADS"), std::string::npos) << child.out;
    EXPECT_FALSE(std::filesystem::exists("Shape_beads001.pdb"));
  }
}

TEST(ReadyModel, OtherNamesChangeNothingAndPrintNothing) {
  InDir here;
  std::filesystem::copy_file(kFixture, "beads.pdb");
  for (const std::string name : {"beads.PDB", "beads.pdb2", "beads.pdb.x", "beads", "", "./beads"}) {
    SCOPED_TRACE(name);
    const auto child = kvtest::run_child([&] {
      cmodelage2::tmodel m;
      model(m, 25.0, name);
      Result r;
      r.table.allocate(2, 4);
      r.table(1, 1) = 7.0;
      read(m, r);
      kit::flush_out();
      if (r.table.rows() == 2 && r.table(1, 1) == 7.0 && !r.groups.allocated() && r.max_distance == -1.0 &&
          r.density == -1.0 && m.list_model_positions == nullptr)
        std::_Exit(0);
      std::_Exit(3);
    });
    EXPECT_EQ(child.status, 0);
    EXPECT_EQ(child.out, "");
    EXPECT_FALSE(std::filesystem::exists("Shape_beads001.pdb"));
  }
}

TEST(ReadyModel, TheKindOfAFileFollowsItsLastDot) {
  // Dots before the kind ("my.beads.pdb", a path "./beads.pdb") left the
  // model unread.
  InDir here;
  std::filesystem::copy_file(kFixture, "beads.x.pdb");
  for (const std::string name : {"beads.x.pdb", "./beads.x.pdb"}) {
    kvtest::start_generator();
    cmodelage2::tmodel m;
    model(m, 25.0, name);
    Result r;
    read(m, r);
    EXPECT_EQ(sorted_rows(r.table),
              (std::vector<Row>{{0, 0, 0, 1.0}, {6, 0, -1, 0.5}, {6, 1, 0, 1.0}, {12, 0, 0, 0.5}}))
        << name;
  }
  EXPECT_EQ(cmodelage2::beadfileextension("my.beads.dat"), ".dat");
  EXPECT_EQ(cmodelage2::beadfileextension("../models/beads.pdb"), ".pdb");
  EXPECT_EQ(cmodelage2::beadfileextension("beads.pdb.x"), ".x");
  EXPECT_EQ(cmodelage2::beadfileextension("models.v2/beads"), ".v2/beads");
  EXPECT_EQ(cmodelage2::beadfileextension("beads"), "");
}

TEST(ReadyModel, TableIsTheFileOrderShuffledFiveTimesOnTheProgramGenerator) {
  InDir here;
  here.dir().write("beads.dat", "1 0 0 1\n2 0 0 1\n3 0 0 1\n4 0 0 1\n5 0 0 1\n6 0 0 1\n7 0 0 1\n");
  // Both children start from the generator's first draw.
  auto print = [](const kit::MatrixR8& t) {
    for (int32_t i = 1; i <= t.rows(); ++i) kit::say(t(i, 1));
  };
  const auto readchild = kvtest::run_child([&] {
    kvtest::start_generator();
    cmodelage2::tmodel m;
    model(m, 10.0, "beads.dat");
    Result r;
    read(m, r);
    print(r.table);
  });
  const auto manual = kvtest::run_child([&] {
    kvtest::start_generator();
    kit::MatrixR8 t;
    t.allocate(7, 4);
    for (int32_t i = 1; i <= 7; ++i) {
      t(i, 1) = i;
      t(i, 4) = 1.0;
    }
    for (int k = 0; k < 5; ++k) genericfunctions::makerandominmatrix(t);
    print(t);
  });
  EXPECT_EQ(readchild.status, 0);
  EXPECT_EQ(readchild.out, manual.out);
  EXPECT_EQ(kvtest::lines_of(manual.out).size(), 7u);
}

}  // namespace
