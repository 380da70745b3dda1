// The two line rules of the face-sequence section: key lines with their
// eight-character value window, and the split of a stencil line into
// segments.
#include <gtest/gtest.h>

#include "assembly/facesequence_lines.hpp"

namespace {

TEST(FaceSequenceLines, KeyAndValueWindow) {
  const struct {
    const char* line;
    const char* key;
    int32_t start;
    int32_t want;
  } cases[] = {
      {"seq_automatic:    1", "seq_automatic:", 7, 1},
      {"   seq_automatic: 1", "seq_automatic:", 7, 1},  // leading blanks
      {"n_sequences:   1", "n_sequences:", 7, 1},
      {"n_sequences:  -2 #", "n_sequences:", 7, -2},
      {"n_sequences: 1,x", "n_sequences:", 7, 1},
      {"n_sequences:       /", "n_sequences:", 7, 7},     // a slash reads nothing
      {"n_sequences:        ", "n_sequences:", 7, 7},     // eight blanks
      {"n_sequences:", "n_sequences:", 7, 7},             // nothing after the colon
      {"n_sequences: 1.0", "n_sequences:", 7, 7},         // not an integer
      {"n_sequences:  1abc", "n_sequences:", 7, 7},
      {"n_sequences:" "        " "1", "n_sequences:", 7, 7},  // the ninth character is not read
      {"n_sequences:" "       " "1", "n_sequences:", 7, 1},   // the eighth is
      {"seq_automatic : 1", "seq_automatic :", 7, 1},     // not the key "seq_automatic:"
      {"face:    1: /ACG/", "face:", 7, 7},               // "1:" is no integer
      {"FACES_SEQUENCES:   ", "FACES_SEQUENCES:", 7, 7},
      {"no colon here", "", 7, 7},
  };
  for (const auto& c : cases) {
    const auto k = polyhedra::splitfacesequencekey(c.line);
    EXPECT_EQ(k.key, c.key) << c.line;
    int32_t v = c.start;
    if (!k.key.empty()) polyhedra::readfacesequencevalue(k.value, v);
    EXPECT_EQ(v, c.want) << c.line;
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
    EXPECT_EQ(segs[j].res_0, want[j].a) << j;
    EXPECT_EQ(segs[j].res_end, want[j].b) << j;
  }
  EXPECT_EQ(segs[0].length(), 3);

  // Numbers, sides and the text before the first '/' are not read; the kind
  // stands 6 and 5 places before the colon whatever the segment holds.
  ASSERT_TRUE(polyhedra::splitstencilline("x/ DS777B:    1-    3, SS555Q:4-5/ tail, 9", segs));
  ASSERT_EQ(segs.size(), 2u);
  EXPECT_EQ(segs[0].kind, "DS");
  EXPECT_EQ(segs[1].kind, "SS");
  EXPECT_EQ(segs[1].res_0, 4);
  EXPECT_EQ(segs[1].res_end, 5);

  // Broken ranges: no '-', an unreadable number, no colon.
  ASSERT_TRUE(polyhedra::splitstencilline("/ DS001A:    1    3, SS001L:    x-    5, DS002A    6-    8/", segs));
  ASSERT_EQ(segs.size(), 3u);
  for (const auto& s : segs) EXPECT_FALSE(s.has_range);
  EXPECT_EQ(segs[2].kind, "");

  // Fewer than two '/'.
  EXPECT_FALSE(polyhedra::splitstencilline("face:    1 DNA / DS001A:    1-    3 ", segs));
  EXPECT_TRUE(segs.empty());
  EXPECT_FALSE(polyhedra::splitstencilline("", segs));
}

}  // namespace
