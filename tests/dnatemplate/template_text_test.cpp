// The committed template text: its record layout line by line, and every
// coordinate against the helix rule recomputed here from the nucleotide tables.
#include <cmath>
#include <map>
#include <set>

#include <gtest/gtest.h>

#include "dnatemplate/databasedna.hpp"

namespace {

using databasedna::template_lines;

// The fill count is unsigned, so s must be at most 100 characters; a longer one would wrap to a
// huge count and throw.
std::string pad100(const std::string& s) { return s + std::string(100 - s.size(), ' '); }

// First line (1-based) of each block.
constexpr int kBlockStart[4] = {1, 415, 829, 1243};
// Last line of each block, inclusive. A block is 414 lines: two SEQRES, 410 ATOM (41 per base
// pair, ten pairs), TER and END.
constexpr int kBlockEnd[4] = {414, 828, 1242, 1656};

// Takes the same 1-based numbers as the block tables, so n must be at least 1: zero would wrap in
// the unsigned index.
std::string line(int n) { return std::string(template_lines()[static_cast<size_t>(n - 1)]); }

TEST(TemplateText, SizeAndRecordPositions) {
  size_t bytes = 0;
  for (auto l : template_lines()) {
    EXPECT_EQ(l.size(), 100u);
    bytes += l.size() + 1;
  }
  // Each line counts one more byte for its newline: 1656 lines x 101 = 167256.
  EXPECT_EQ(bytes, 167256u);

  // Indexed by block, then chain; the chain B letter is the pairing partner of the chain A one.
  const char* letters[4][2] = {{"DA", "DT"}, {"DT", "DA"}, {"DC", "DG"}, {"DG", "DC"}};
  // TER takes the serial after the last atom's 412 and names the last residue of chain B.
  const char* ter[4] = {"TER     413      DT  B  10", "TER     413      DA  B  10", "TER     413      DG  B  10",
                        "TER     413      DC  B  10"};
  for (int b = 0; b < 4; ++b) {
    std::string seq_a = "SEQRES   1 A   10  ", seq_b = "SEQRES   1 B   10  ";
    for (int k = 0; k < 10; ++k) {
      seq_a += std::string(" ") + letters[b][0] + (k < 9 ? " " : "");
      seq_b += std::string(" ") + letters[b][1] + (k < 9 ? " " : "");
    }
    EXPECT_EQ(line(kBlockStart[b]), pad100(seq_a)) << b;
    EXPECT_EQ(line(kBlockStart[b] + 1), pad100(seq_b)) << b;
    EXPECT_EQ(line(kBlockEnd[b] - 1), pad100(ter[b])) << b;
    EXPECT_EQ(line(kBlockEnd[b]), pad100("END")) << b;
    // the first ATOM line of every block: P of chain A residue 1 at z = 0
    EXPECT_EQ(line(kBlockStart[b] + 2).substr(46, 8), "   0.000") << b;
    for (int n = kBlockStart[b] + 2; n <= kBlockEnd[b] - 2; ++n) EXPECT_EQ(line(n).substr(0, 6), "ATOM  ") << n;
  }
  // Spelled out in full, so that a slip in how the loop above builds its expected text cannot go
  // unnoticed.
  EXPECT_EQ(line(1), pad100("SEQRES   1 A   10   DA  DA  DA  DA  DA  DA  DA  DA  DA  DA"));

  const std::set<std::string> examples{
      pad100("ATOM      1  P   DA  A   1      -1.546  -8.765   0.000  1.00  0.00           P"),
      pad100("ATOM     23  P   DA  A   2       3.807  -7.598   3.426  1.00  0.00           P"),
      pad100("ATOM    202  P   DA  B   1       3.648   7.510  34.860  1.00  0.00           P"),
      pad100("ATOM    412  O6  DG  B  10      -2.496   1.005   2.356  1.00  0.00           O"),
      pad100("ATOM    412  O2  DC  B  10       1.582   2.925   2.457  1.00  0.00           O"),
  };
  EXPECT_EQ(examples.count(line(3)), 1u);
  EXPECT_EQ(line(1654), pad100("ATOM    412  O2  DC  B  10       1.582   2.925   2.457  1.00  0.00           O"));
  EXPECT_EQ(line(1239), pad100("ATOM    411  C6  DG  B  10      -1.410   1.583   2.390  1.00  0.00           C"));
  EXPECT_EQ(line(1240), pad100("ATOM    412  O6  DG  B  10      -2.496   1.005   2.356  1.00  0.00           O"));
  size_t found = 0;
  for (auto l : template_lines()) found += examples.count(std::string(l));
  EXPECT_EQ(found, 5u);

  // A coordinate that rounds to zero from below must lose its sign. By the rule below, the first P
  // of block 1 comes to about -0.000006 in z, which plain formatting would print as -0.000.
  for (auto l : template_lines()) EXPECT_EQ(std::string(l).find("-0.000"), std::string::npos) << l;
}

TEST(TemplateText, SerialNumbersLeaveOneOutAfterResidueOne) {
  // The numbers skipped after residue 1 of chain A and of chain B. In block 1 the first DA takes 1
  // to 21, so 22 is left out; chain A then ends at 211, the first DT of chain B takes 212 to 231,
  // and 232 is left out.
  const int missing[4][2] = {{22, 232}, {21, 223}, {20, 214}, {23, 241}};
  // 410 atoms plus the two skipped numbers.
  const int last[4] = {412, 412, 412, 412};
  for (int b = 0; b < 4; ++b) {
    std::vector<int> serials;
    for (int n = kBlockStart[b] + 2; n <= kBlockEnd[b] - 2; ++n) serials.push_back(std::stoi(line(n).substr(6, 5)));
    std::vector<int> expect;
    for (int s = 1; s <= last[b]; ++s)
      if (s != missing[b][0] && s != missing[b][1]) expect.push_back(s);
    EXPECT_EQ(serials, expect) << "block " << b + 1;
  }
}

// --- The rule, recomputed from the nucleotide tables ---

struct Row {
  const char* name;
  // Cylindrical coordinates about the helix axis, phi in degrees, for the chain A strand at the
  // first base pair.
  double r, phi, z;
};

// The eleven atoms shared by all four nucleotides. Their order is the file's order, since the rule
// test walks rows and lines in step.
const std::vector<Row> kBackbone = {
    {"P", 8.91, -95.2, -2.08},  {"OP1", 10.20, -91.1, -1.86}, {"OP2", 8.82, -103.3, -1.29},
    {"O5'", 7.73, -88.0, -1.83}, {"C5'", 7.70, -79.8, -2.77},  {"C4'", 7.59, -69.9, -2.04},
    {"O4'", 6.22, -66.0, -1.83}, {"C3'", 8.20, -69.9, -0.64},  {"O3'", 8.75, -61.4, -0.25},
    {"C2'", 7.04, -73.2, 0.24},  {"C1'", 5.86, -67.4, -0.47}};

// The base atoms that follow the backbone, again in file order: 10, 9, 8 and 11 rows give residues
// of 21, 20, 19 and 22 atoms.
const std::map<std::string, std::vector<Row>> kBases = {
    {"DA",
     {{"N9", 4.63, -76.6, -0.42}, {"C8", 4.84, -93.0, -0.50}, {"N7", 3.95, -105.4, -0.43}, {"C5", 2.74, -94.0, -0.28},
      {"C6", 1.41, -107.2, -0.15}, {"N6", 1.81, -154.0, -0.14}, {"N1", 0.86, -40.1, -0.03}, {"C2", 2.17, -30.6, -0.04},
      {"N3", 3.24, -47.0, -0.16}, {"C4", 3.33, -70.5, -0.28}}},
    {"DT",
     {{"N1", 4.63, -76.6, -0.42}, {"C6", 5.01, -92.3, -0.52}, {"C5", 4.38, -106.9, -0.47}, {"C4", 2.98, -111.9, -0.32},
      {"N3", 2.36, -85.2, -0.23}, {"C2", 3.42, -67.3, -0.27}, {"O2", 3.64, -47.8, -0.18}, {"O4", 2.82, -136.3, -0.27},
      {"C7", 5.40, -119.8, -0.58}}},
    {"DC",
     {{"N1", 4.63, -76.6, -0.42}, {"C6", 4.99, -92.2, -0.52}, {"C5", 4.35, -107.0, -0.47}, {"C4", 2.94, -110.0, -0.32},
      {"N4", 2.76, -136.6, -0.27}, {"N3", 2.31, -88.9, -0.22}, {"C2", 3.40, -67.4, -0.27}, {"O2", 3.69, -47.9, -0.18}}},
    {"DG",
     {{"N9", 4.63, -76.6, -0.42}, {"C8", 4.82, -93.2, -0.50}, {"N7", 3.92, -105.7, -0.42}, {"C5", 2.70, -94.0, -0.28},
      {"C4", 3.33, -70.3, -0.28}, {"N3", 3.29, -46.7, -0.16}, {"C2", 2.28, -28.7, -0.03}, {"N2", 3.01, -4.2, 0.10},
      {"N1", 0.92, -37.9, -0.03}, {"C6", 1.39, -109.3, -0.15}, {"O6", 1.71, -154.6, -0.13}}},
};

// A slight tilt, applied to the helix coordinates before the block's shift. It makes z depend a
// little on x and y, so the phosphorus heights do not rise in equal steps.
const double kM[3][3] = {{0.999987, 0.000002, -0.005079}, {-0.000082, 0.999878, -0.015596},
                         {0.005079, 0.015596, 0.999865}};
const double kShift[4][3] = {
    {-0.7486, 0.0747, 2.2222}, {-0.7489, 0.3654, 2.2222}, {-0.9504, 0.2738, 2.2222}, {-0.8909, 0.1903, 2.2222}};

// k is the base pair's place along the helix, 1 to 10, not the residue number. Chain B mirrors phi
// and z, but both strands turn 36 degrees and rise 3.38 per pair.
std::array<double, 3> by_rule(const Row& row, bool chain_a, int k, int block) {
  const double pi = std::acos(-1.0);
  const double az = (chain_a ? row.phi : -row.phi) + 36.0 * (k - 1);
  const double h = (chain_a ? row.z : -row.z) + 3.38 * (k - 1);
  // Helix coordinates are rounded to three decimals before the tilt and shift. Leaving this out
  // could move a result by about 0.0005, too much for the test's tolerance. For the first P of
  // block 1, (-0.808, -8.873, -2.08) becomes x = -1.546 and y = -8.765, as in the text.
  auto r3 = [](double v) { return std::round(v * 1000.0) / 1000.0; };
  const double hx[3] = {r3(row.r * std::cos(az * pi / 180.0)), r3(row.r * std::sin(az * pi / 180.0)), r3(h)};
  std::array<double, 3> out{};
  for (int i = 0; i < 3; ++i) out[i] = kM[i][0] * hx[0] + kM[i][1] * hx[1] + kM[i][2] * hx[2] + kShift[block][i];
  return out;
}

TEST(TemplateText, EveryAtomFollowsTheHelixRule) {
  const char* letters[4][2] = {{"DA", "DT"}, {"DT", "DA"}, {"DC", "DG"}, {"DG", "DC"}};
  double worst = 0.0;
  for (int b = 0; b < 4; ++b) {
    int n = kBlockStart[b] + 2;
    double zmin = 1e9, zmax = -1e9;
    for (int chain = 0; chain < 2; ++chain) {
      const std::string letter = letters[b][chain];
      for (int j = 1; j <= 10; ++j) {
        // The strands run antiparallel: residue 1 of chain B pairs with residue 10 of chain A, so
        // j = 1 gives k = 10.
        const int k = chain == 0 ? j : 11 - j;
        std::vector<Row> rows = kBackbone;
        for (const Row& r : kBases.at(letter)) rows.push_back(r);
        for (const Row& row : rows) {
          const std::string l = line(n++);
          const std::string name = std::string(" ") + row.name;
          // These checks assert because a line out of step would make each later comparison
          // meaningless. Names start one column in: P becomes " P  ".
          ASSERT_EQ(l.substr(12, 4), name + std::string(4 - name.size(), ' ')) << "line " << n - 1;
          ASSERT_EQ(l.substr(17, 3), letter + " ") << "line " << n - 1;
          ASSERT_EQ(l[21], chain == 0 ? 'A' : 'B') << "line " << n - 1;
          ASSERT_EQ(std::stoi(l.substr(22, 4)), j) << "line " << n - 1;
          EXPECT_EQ(l.substr(54, 12), "  1.00  0.00") << "line " << n - 1;
          EXPECT_EQ(l.substr(76, 2), std::string(" ") + row.name[0]) << "line " << n - 1;
          const auto want = by_rule(row, chain == 0, k, b);
          for (int c = 0; c < 3; ++c) {
            const double got = std::stod(l.substr(30 + 8 * c, 8));
            worst = std::max(worst, std::fabs(got - want[c]));
            // Printing to three decimals accounts for up to 0.0005 of the difference, which leaves
            // 0.0001 to spare.
            EXPECT_NEAR(got, want[c], 0.0006) << "line " << n - 1 << " coordinate " << c;
          }
          const double z = std::stod(l.substr(46, 8));
          zmin = std::min(zmin, z);
          zmax = std::max(zmax, z);
        }
      }
    }
    EXPECT_EQ(n, kBlockEnd[b] - 1) << "block " << b + 1 << " has no further ATOM line";
    // Both extremes are C5' atoms, at the first pair on chain A and the tenth on chain B. Backbone
    // and z shift are common to the blocks, so the range is too.
    EXPECT_DOUBLE_EQ(zmin, -0.659) << b;
    EXPECT_DOUBLE_EQ(zmax, 35.519) << b;
  }
  EXPECT_LE(worst, 0.0006);
}

TEST(TemplateText, PhosphorusHeights) {
  // Compared as text, so the column width and the unsigned zero are checked as well. Chain B
  // descends because its residues are numbered from the far end.
  const std::vector<std::string> heights_a{"   0.000", "   3.426", "   6.888", "  10.356", "  13.795",
                                           "  17.183", "  20.516", "  23.812", "  27.104", "  30.424"};
  const std::vector<std::string> heights_b{"  34.860", "  31.435", "  27.972", "  24.504", "  21.065",
                                           "  17.678", "  14.344", "  11.048", "   7.756", "   4.436"};
  for (int b = 0; b < 4; ++b) {
    std::vector<std::string> a, bb;
    for (int n = kBlockStart[b]; n <= kBlockEnd[b]; ++n) {
      const std::string l = line(n);
      if (l.substr(0, 6) != "ATOM  " || l.substr(12, 4) != " P  ") continue;
      (l[21] == 'A' ? a : bb).push_back(l.substr(46, 8));
    }
    EXPECT_EQ(a, heights_a) << b;
    EXPECT_EQ(bb, heights_b) << b;
  }
}

}  // namespace
