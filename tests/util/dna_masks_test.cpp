// Character masks, complementary strands and random sequences from a
// scripted generator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/subprocess.hpp"
#include "util/dna_masks.hpp"

namespace {

using namespace genericfunctions;

// Arrays count from 1 and strings from 0, hence the shift. An empty string gives an allocated
// array of length 0.
kit::ArrayC seq(const std::string& letters) {
  kit::ArrayC a;
  a.allocate(static_cast<int32_t>(letters.size()));
  for (size_t i = 0; i < letters.size(); ++i) a(static_cast<int32_t>(i + 1)) = letters[i];
  return a;
}

std::string text(const kit::ArrayC& a) {
  std::string s;
  for (int i = 1; i <= a.length(); ++i) s.push_back(a(i));
  return s;
}

TEST(Masks, FirstLastCountAndPositions) {
  // Positions count from 1, so 0 in first and last means that the mask was not found. Only the
  // first n characters are searched: with n = 3 the second '/' of "a/b/c", at 4, is out of reach.
  // An n of 0 or below searches nothing and is no error.
  const struct {
    std::string text;
    int32_t n;
    char mask;
    int32_t first, last, count;
    std::vector<int32_t> positions;
  } cases[] = {
      {"a/b/c", 5, '/', 2, 4, 2, {2, 4}},
      {"a/b/c", 3, '/', 2, 2, 1, {2}},
      {"a/b/c", 5, ',', 0, 0, 0, {}},
      {"a/b/c", 0, '/', 0, 0, 0, {}},
      {"a/b/c", -4, '/', 0, 0, 0, {}},
      {"aAaA", 4, 'A', 2, 4, 2, {2, 4}},  // case-sensitive
  };
  for (const auto& c : cases) {
    // Starting from -1 shows that the zeros of a search without a match are really written.
    int32_t first = -1, last = -1, count = -1;
    numeratemask_c(c.text, c.n, c.mask, first, &last, &count);
    EXPECT_EQ(first, c.first) << c.text << " " << c.n;
    EXPECT_EQ(last, c.last) << c.text << " " << c.n;
    EXPECT_EQ(count, c.count) << c.text << " " << c.n;

    kit::ArrayI4 pos;
    first = last = -1;
    numeratemask_c2arr(c.text, c.n, c.mask, first, &last, &pos);
    EXPECT_EQ(first, c.first);
    EXPECT_EQ(last, c.last);
    // Without a match the positions are still allocated, with length 0, so a caller can loop over
    // them unconditionally.
    ASSERT_TRUE(pos.allocated());
    std::vector<int32_t> got;
    for (int i = 1; i <= pos.length(); ++i) got.push_back(pos(i));
    EXPECT_EQ(got, c.positions);
  }
  int32_t first = -1;
  numeratemask_c("x,y", 3, ',', first);  // the optional outputs may be absent
  EXPECT_EQ(first, 2);

  int32_t last = -1, count = -1;
  // This variant takes no count and searches the whole array: 'O' stands at 2, 4 and 5.
  numeratemask_1c(seq("AOTOO"), 'O', first, &last, &count);
  EXPECT_EQ(first, 2);
  EXPECT_EQ(last, 5);
  EXPECT_EQ(count, 3);

  // Too large an n is refused, whereas a negative one is taken as nothing to search.
  const kvtest::ChildResult r = kvtest::run_child([] {
    int32_t f = 0;
    numeratemask_c("abc", 4, 'a', f);
  });
  EXPECT_EQ(r.status, 2) << "more characters than the text holds";
}

TEST(Dna, ComplementAndVerification) {
  kit::ArrayC b;
  createcomplementaryseq(seq("ATCG"), b);
  EXPECT_EQ(text(b), "TAGC");
  // 'O' has no partner and is its own complement.
  createcomplementaryseq(seq("AOG"), b);
  EXPECT_EQ(text(b), "TOC");
  createcomplementaryseq(kit::ArrayC::of({}), b);
  EXPECT_TRUE(b.allocated());
  EXPECT_EQ(b.length(), 0);

  // Each element of seq_b is complemented and compared with seq_a, and diff is true where they
  // differ. For "ATCG" and "TAGG" the complement is "ATCC", which differs at the fourth place
  // only. The length of diff is that of seq_a.
  const struct {
    std::string a, b;
    bool equal;
    std::vector<bool> diff;
  } cases[] = {
      {"ATCGO", "TAGCO", true, {false, false, false, false, false}},
      {"ATCG", "TAGG", false, {false, false, false, true}},
      {"AT", "TAGC", true, {false, false}},  // elements of seq_b beyond seq_a are not compared
      {"AO", "TA", false, {false, true}},    // 'O' against 'A': the complement 'T' differs
      {"AA", "TO", false, {false, true}},    // seq_b's 'O' stays 'O', unlike seq_a's 'A'
  };
  for (const auto& c : cases) {
    // Starting from the opposite answer makes a result that was never written fail.
    bool equal = !c.equal;
    kit::ArrayL diff;
    verifycomplementaryseq(seq(c.a), seq(c.b), equal, diff);
    EXPECT_EQ(equal, c.equal) << c.a << "/" << c.b;
    std::vector<bool> got;
    for (int i = 1; i <= diff.length(); ++i) got.push_back(diff(i));
    EXPECT_EQ(got, c.diff) << c.a << "/" << c.b;
  }
}

TEST(Dna, RandomSequenceFromScriptedDeviates) {
  // The deviates sit on the edges of four equal quarters for A, T, C and G. An edge belongs to the
  // upper quarter: 0.25 gives T while the float just below it still gives A. The last value is the
  // largest float below 1 and must stay within G.
  const std::vector<float> script = {0.1f, 0.24999999f, 0.25f, 0.5f, 0.75f, 0.99999994f};
  size_t draws = 0;
  // The at() throws on a seventh draw, so drawing more than one deviate per element cannot go
  // unnoticed.
  const DeviateSource fake = [&](float& harvest) { harvest = script.at(draws++); };
  kit::ArrayC s;
  s.allocate(6);
  createrandomsequence(s, fake);
  EXPECT_EQ(text(s), "AATCGG");
  EXPECT_EQ(draws, 6u);

  kit::ArrayC empty;
  empty.allocate(0);
  createrandomsequence(empty, fake);
  EXPECT_EQ(draws, 6u) << "length 0 draws nothing";
}

}  // namespace
