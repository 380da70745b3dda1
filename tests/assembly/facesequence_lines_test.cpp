// The line rules of the face-sequence section: key lines and their whole
// numbers, the face number of face and stencil lines, the split of a stencil
// line into segments, and where the design stands in the file.
#include <gtest/gtest.h>

#include "assembly/facesequence_lines.hpp"
#include "support/subprocess.hpp"

namespace {

// A value is the first word after the colon, read in full as a whole number;
// the reason names the key, the word and the rule. A blank value keeps the
// setting (7 here).
TEST(FaceSequenceLines, KeyValuesAreWholeNumbersReadInFull) {
  const std::string beyond = " is beyond the range of a whole number, -2147483648 to 2147483647";
  const std::string neither = " is neither 0 (the design read from the file) nor 1 (a design generated)";
  const struct {
    std::string line;
    const char* key;
    int32_t want;
    std::string why;
  } cases[] = {
      // The writer's layout and its variants.
      {"seq_automatic:    1", "seq_automatic:", 1, ""},
      {"seq_automatic:    0", "seq_automatic:", 0, ""},
      {"   seq_automatic: 1", "seq_automatic:", 1, ""},  // leading blanks
      {"n_sequences:    6", "n_sequences:", 6, ""},
      {"n_sequences:  +6", "n_sequences:", 6, ""},
      {"n_sequences:  -2 # a comment", "n_sequences:", -2, ""},  // a word after the value is not read
      {"n_sequences:\t6", "n_sequences:", 6, ""},                // a tab parts words
      {"n_sequences:" + std::string(20, ' ') + "6", "n_sequences:", 6, ""},  // however far right
      {"max_residues: -2147483648", "max_residues:", -2147483648, ""},
      {"max_residues: 2147483647", "max_residues:", 2147483647, ""},
      {"n_sequences:        ", "n_sequences:", 7, ""},  // blank: the setting is kept
      {"n_sequences:", "n_sequences:", 7, ""},
      // A value that is only a comment is none: "#" was refused as no whole
      // number.
      {"n_sequences:    # six faces", "n_sequences:", 7, ""},
      {"max_residues:!72", "max_residues:", 7, ""},
      // One comma may close the value, as in the rest of configure.dat.
      {"n_sequences: 6,", "n_sequences:", 6, ""},
      {"max_residues:   72,  # the widest face", "max_residues:", 72, ""},
      {"seq_automatic: 1,", "seq_automatic:", 1, ""},
      // Refused: no whole number, or one no 32-bit integer holds.
      {"seq_automatic:    1.0", "seq_automatic:", 7, "seq_automatic: 1.0 is not a whole number"},
      {"n_sequences:  1abc", "n_sequences:", 7, "n_sequences: 1abc is not a whole number"},
      {"n_sequences: 1,x", "n_sequences:", 7, "n_sequences: 1,x is not a whole number"},
      // More than one closing comma, or a comma alone, quoted as written.
      {"n_sequences: 6,,", "n_sequences:", 7, "n_sequences: 6,, is not a whole number"},
      {"n_sequences:    ,", "n_sequences:", 7, "n_sequences: , is not a whole number"},
      {"max_residues: 2147483648,", "max_residues:", 7, "max_residues: 2147483648," + beyond},
      {"n_sequences:       /", "n_sequences:", 7, "n_sequences: / is not a whole number"},
      {"n_sequences: 6e0", "n_sequences:", 7, "n_sequences: 6e0 is not a whole number"},
      {"max_residues: 2147483648", "max_residues:", 7, "max_residues: 2147483648" + beyond},
      {"max_residues: -99999999999", "max_residues:", 7, "max_residues: -99999999999" + beyond},
      // seq_automatic: is a switch.
      {"seq_automatic: 2", "seq_automatic:", 7, "seq_automatic: 2" + neither},
      {"seq_automatic: -1", "seq_automatic:", 7, "seq_automatic: -1" + neither},
      {"seq_automatic: 2,", "seq_automatic:", 7, "seq_automatic: 2," + neither},
      // Not the keys.
      {"seq_automatic : 1", "seq_automatic :", 7, ""},
      {"no colon here", "", 7, ""},
  };
  for (const auto& c : cases) {
    const auto k = polyhedra::splitfacesequencekey(c.line);
    EXPECT_EQ(k.key, c.key) << c.line;
    int32_t v = 7;
    std::string why;
    if (k.key == "seq_automatic:") why = polyhedra::readseqautomatic(k, v);
    else if (k.key == "n_sequences:" || k.key == "max_residues:") why = polyhedra::readfacesequencevalue(k, v);
    EXPECT_EQ(why, c.why) << c.line;
    EXPECT_EQ(v, c.want) << c.line;
  }
}

TEST(FaceSequenceLines, FaceNumbers) {
  const struct {
    const char* line;
    int32_t want;
    const char* why;
  } cases[] = {
      {"face:    1: /ACG/", 1, ""},
      {"face:    2 DNA / DS004A:   16-   18, SS004L:   19-   20 /", 2, ""},
      {"  face:12:/A/", 12, ""},
      {"face:   -3: /A/", -3, ""},
      {"face:  1.0: /ACG/", 7, "face: 1.0 is not a whole number"},
      {"face:   1x DNA / DS001A:    1-    3 /", 7, "face: 1x is not a whole number"},
      {"face: : /ACG/", 7, "face: is followed by no face number"},
      {"face:", 7, "face: is followed by no face number"},
      {"Face: 1: /ACG/", 7, "it does not begin with 'face:'"},
      {" ", 7, "it does not begin with 'face:'"},
  };
  for (const auto& c : cases) {
    int32_t face = 7;
    EXPECT_EQ(polyhedra::readfacenumber(c.line, face), c.why) << c.line;
    EXPECT_EQ(face, c.want) << c.line;
  }
}

TEST(FaceSequenceLines, StencilSegments) {
  using polyhedra::tstencilsegment;
  std::vector<tstencilsegment> segs;
  // A triangle's line as the writer makes it.
  ASSERT_TRUE(polyhedra::splitstencilline(
      "face:    2 DNA / DS004A:   16-   18, SS004L:   19-   20, DS003B:   21-   23, SS005L:   24-   25, "
      "DS005A:   26-   28, SS006L:   29-   30 /",
      segs));
  ASSERT_EQ(segs.size(), 6u);
  const struct {
    const char* kind;
    int32_t a, b;
  } want[] = {{"DS", 16, 18}, {"SS", 19, 20}, {"DS", 21, 23}, {"SS", 24, 25}, {"DS", 26, 28}, {"SS", 29, 30}};
  for (size_t j = 0; j < 6; ++j) {
    EXPECT_EQ(segs[j].kind, want[j].kind) << j;
    EXPECT_TRUE(segs[j].has_range) << j;
    EXPECT_EQ(segs[j].fault, "") << j;
    EXPECT_EQ(segs[j].res_0, want[j].a) << j;
    EXPECT_EQ(segs[j].res_end, want[j].b) << j;
  }
  EXPECT_EQ(segs[0].length(), 3);
  EXPECT_EQ(segs[0].text, "DS004A:   16-   18");
  EXPECT_EQ(segs[5].text, "SS006L:   29-   30");

  // Numbers, sides and the text before the first '/' are not read; the kind
  // stands 6 and 5 places before the colon whatever the segment holds; a
  // sign may stand before a residue number.
  ASSERT_TRUE(polyhedra::splitstencilline("x/ DS777B:    1-    3, SS555Q:+4-5/ tail, 9", segs));
  ASSERT_EQ(segs.size(), 2u);
  EXPECT_EQ(segs[0].kind, "DS");
  EXPECT_EQ(segs[1].kind, "SS");
  EXPECT_EQ(segs[1].res_0, 4);
  EXPECT_EQ(segs[1].res_end, 5);

  // Ranges that are not read as written.
  const struct {
    const char* segment;
    const char* fault;
  } broken[] = {
      {"DS001A:    1    3", "it has no '-' after its ':'"},
      {"DS001A     1-    3", "it has no ':'"},
      {"DS001A:     -    3", "its first residue is blank"},
      {"DS001A:    1-     ", "its last residue is blank"},
      {"DS001A:    x-    3", "its first residue 'x' is not a whole number"},
      {"DS001A:  1.0-    3", "its first residue '1.0' is not a whole number"},
      {"DS001A:    1-   3a", "its last residue '3a' is not a whole number"},
      {"DS001A:    1-  3 4", "its last residue '3 4' is not a whole number"},
      {"DS001A:    1- 99999999999", "its last residue '99999999999' is beyond the range of a whole number, "
                                    "-2147483648 to 2147483647"},
  };
  for (const auto& b : broken) {
    ASSERT_TRUE(polyhedra::splitstencilline(std::string("face:    1 DNA / ") + b.segment + ", SS001L:    4-    5 /",
                                            segs));
    ASSERT_EQ(segs.size(), 2u) << b.segment;
    EXPECT_FALSE(segs[0].has_range) << b.segment;
    EXPECT_EQ(segs[0].fault, b.fault) << b.segment;
    const std::string written = b.segment;
    EXPECT_EQ(segs[0].text, written.substr(0, written.find_last_not_of(' ') + 1))
        << "as written, without blanks around";
    EXPECT_TRUE(segs[1].has_range) << b.segment;
  }

  // Fewer than two '/'.
  EXPECT_FALSE(polyhedra::splitstencilline("face:    1 DNA / DS001A:    1-    3 ", segs));
  EXPECT_TRUE(segs.empty());
  EXPECT_FALSE(polyhedra::splitstencilline("", segs));
}

// The design runs from its header through its stencil lines (or, before it
// is generated, through its last line that is not blank); a line of any
// other kind ends it, and so do the stencil lines.
TEST(FaceSequenceLines, WhereTheDesignStands) {
  const std::vector<std::string> design = {"FACES_SEQUENCES:",       "seq_automatic:    0", "n_sequences:    2",
                                           "max_residues:    3",     "face:    1: /ACG/",   "face:    2: /CGT/",
                                           " ",                      "FACES_STENCIL_SEQUENCES:",
                                           "face:    1 DNA / x /",   "face:    2 DNA / y /"};
  const auto with = [&](std::vector<std::string> before, std::vector<std::string> after) {
    before.insert(before.end(), design.begin(), design.end());
    before.insert(before.end(), after.begin(), after.end());
    return before;
  };
  const struct {
    const char* what;
    std::vector<std::string> lines;
    bool found;
    size_t header, end;
    bool closed;  // by its stencil lines
  } cases[] = {
      {"the design alone", design, true, 0, 10, true},
      {"lines before and after it", with({"tip_modelage: 2", "R_expand: 60.0"}, {"", "Input_Intensity", "q_min: 0.01"}),
       true, 2, 12, true},
      {"a key of the part after its stencil lines",
       with({}, {"FACES_STENCIL_SEQUENCES:", "face:    1 DNA / z /"}), true, 0, 10, true},
      {"a line of another kind inside it",
       {"FACES_SEQUENCES:", "seq_automatic: 0", "tip_modelage: 2", "n_sequences: 2"}, true, 0, 2, false},
      {"a design to generate, blank lines and a section after it",
       {"x: 1", "FACES_SEQUENCES:", "", "seq_automatic: 1", " ", "", "Input_Intensity"}, true, 1, 4, false},
      {"a header at the end", {"x: 1", "FACES_SEQUENCES:"}, true, 1, 2, false},
      {"a header after blanks", {"  FACES_SEQUENCES:  ", "seq_automatic: 1"}, true, 0, 2, false},
      {"a stencil header without stencil lines", {"FACES_SEQUENCES:", "FACES_STENCIL_SEQUENCES:", "face"}, true, 0,
       2, true},
      {"no header", {"seq_automatic: 1", "face:    1: /ACG/"}, false, 0, 0, false},
  };
  for (const auto& c : cases) {
    const polyhedra::tdesignlines d = polyhedra::finddesign(c.lines);
    EXPECT_EQ(d.found, c.found) << c.what;
    if (!c.found) continue;
    EXPECT_EQ(d.header, c.header) << c.what;
    EXPECT_EQ(d.end, c.end) << c.what;
    EXPECT_EQ(d.closed, c.closed) << c.what;
  }
}

}  // namespace
