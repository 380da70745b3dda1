// The uniform generator: pair hash, seed table, creation and growth of the
// state, the scalar and vector streams bit for bit, the draw's edge cases
// with words set directly, saving and restoring, and the main-thread rule.
// Every expected word and deviate was computed outside this code by
// following the generator's steps in 32-bit unsigned arithmetic, with single
// precision rounding for the conversion.
#include <gtest/gtest.h>
#include <omp.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "random/nrecipes01.hpp"
#include "random/ran_state1.hpp"
#include "runtime/console.hpp"
#include "support/subprocess.hpp"

namespace {

namespace rs = ran_state1;

uint32_t bits(float x) { return std::bit_cast<uint32_t>(x); }

// Seed rows 1 to 5 for sequence number 0.
constexpr int32_t kSeeds[5][5] = {
    {1779158861, 478993772, 542857450, 1780183818, 413311483},
    {134713639, 1646430585, 1948328612, 829290871, -1017638797},
    {1204503884, 904779837, 698310041, -281605771, -581620851},
    {1307981001, 1010753528, 463542280, -923462233, -1163982435},
    {1084058158, 1168998505, 1479579200, -1794016347, -1545252148},
};

// First three deviates of vector streams 1 to 5.
constexpr uint32_t kStreams[5][3] = {
    {0x3E83435Cu, 0x3F01EA5Au, 0x3E103C7Du}, {0x3E8468AEu, 0x3EABD30Au, 0x3D1EBD71u},
    {0x3F3CFDFEu, 0x3F7FDD82u, 0x3F241FA0u}, {0x3F1E39A6u, 0x3F77EFA1u, 0x3EA570D3u},
    {0x3F03026Bu, 0x3F0960B0u, 0x3E663552u},
};

// The scalar stream: draw number and bit pattern.
constexpr struct {
  int draw;
  uint32_t bits;
} kScalar[] = {{1, 0x3DAF388Du}, {2, 0x395B73BFu}, {3, 0x3F74820Fu},
               {10, 0x3C3CA19Du}, {1000, 0x3F1DFB7Bu}, {100000, 0x3EC4B5E2u}};

float draw() {
  float x = -1.0f;
  rs::ran1_s(x);
  return x;
}

kit::ArrayR4 draw_v(int32_t n) {
  kit::ArrayR4 h;
  h.allocate(n);
  rs::ran1_v_nr(h);
  return h;
}

// Every test starts without state and with sequence number 0.
class Generator : public ::testing::Test {
 protected:
  void SetUp() override { rs::ran_seed(0); }
  void TearDown() override { rs::ran_seed(0); }
};

TEST(PairHash, ScalarAndVectorForms) {
  const struct {
    int32_t l, r, want_l, want_r;
  } cases[] = {
      {0, 0, 2115876958, -104614073},
      {0, 1, -1779158862, 1227180003},
      {123456, -7, -120386788, -674803215},
  };
  for (const auto& c : cases) {
    int32_t l = c.l, r = c.r;
    rs::ran_hash_s(l, r);
    EXPECT_EQ(l, c.want_l) << c.l << ", " << c.r;
    EXPECT_EQ(r, c.want_r) << c.l << ", " << c.r;
  }
  // The vector form on the rows of a matrix (strided), pair by pair.
  kit::MatrixI4 m;
  m.allocate(2, 3);
  for (int j = 1; j <= 3; ++j) {
    m(1, j) = cases[j - 1].l;
    m(2, j) = cases[j - 1].r;
  }
  rs::ran_hash_v(m.row(1), m.row(2));
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(m(1, j), cases[j - 1].want_l);
    EXPECT_EQ(m(2, j), cases[j - 1].want_r);
  }
}

TEST_F(Generator, FirstInitialisationWithOneRow) {
  rs::ran_init(1);
  EXPECT_EQ(rs::lenran, 1);
  ASSERT_EQ(rs::ranseeds.rows(), 1);
  ASSERT_EQ(rs::ranseeds.cols(), 5);
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(rs::ranseeds(1, j), kSeeds[0][j - 1]);
  EXPECT_EQ(rs::iran0, 1779158861);
  EXPECT_EQ(rs::jran0, 478993772);
  EXPECT_EQ(rs::kran0, 542857450);
  EXPECT_EQ(rs::mran0, 1780183818);
  EXPECT_EQ(rs::nran0, 413311483);
  EXPECT_EQ(rs::rans, 413311483);
  EXPECT_TRUE(rs::ranv.allocated());
  EXPECT_EQ(rs::ranv.length(), 0);
  EXPECT_EQ(rs::iran.length(), 0);
  EXPECT_EQ(rs::nran.base(), nullptr);
  EXPECT_EQ(std::bit_cast<uint32_t>(rs::amm), 0xAFFFFFFFu);
}

TEST_F(Generator, SeedTableAndViews) {
  rs::ran_init(5);
  ASSERT_EQ(rs::lenran, 5);
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(rs::ranseeds(i, j), kSeeds[i - 1][j - 1]) << "row " << i << " col " << j;

  rs::ran_seed(0);
  rs::ran_init(3);
  ASSERT_EQ(rs::iran.length(), 2);
  EXPECT_EQ(rs::iran(1), 134713639);
  EXPECT_EQ(rs::iran(2), 1204503884);
  EXPECT_EQ(rs::nran(1), -1017638797);
  EXPECT_EQ(rs::nran(2), -581620851);
  ASSERT_EQ(rs::ranv.length(), 2);
  EXPECT_EQ(rs::ranv(1), -1017638797);
  EXPECT_EQ(rs::ranv(2), -581620851);
  // The views address the table: a write through one shows in the table.
  rs::kran(2) = 77;
  EXPECT_EQ(rs::ranseeds(3, 3), 77);

  rs::ran_seed(7);
  rs::ran_init(1);
  const int32_t seq7[5] = {1285396610, 1341030538, 2092912017, 1419014182, 2127951896};
  for (int j = 1; j <= 5; ++j) EXPECT_EQ(rs::ranseeds(1, j), seq7[j - 1]);
}

TEST_F(Generator, GrowthKeepsOldRowsAndSeedsNewOnes) {
  // Growing from one row gives the table of a fresh three-row state and
  // leaves the scalar stream where the draws left it.
  rs::ran_seed(0);
  rs::ran_init(3);
  const kit::MatrixI4 fresh3 = rs::ranseeds;
  rs::ran_seed(0);
  rs::ran_init(1);
  draw();
  const int32_t words[6] = {rs::iran0, rs::jran0, rs::kran0, rs::mran0, rs::nran0, rs::rans};
  rs::ran_init(3);
  for (int i = 1; i <= 3; ++i)
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(rs::ranseeds(i, j), fresh3(i, j)) << "row " << i << " col " << j;
  const int32_t after[6] = {rs::iran0, rs::jran0, rs::kran0, rs::mran0, rs::nran0, rs::rans};
  for (int k = 0; k < 6; ++k) EXPECT_EQ(after[k], words[k]);

  // One vector draw of two advances rows 2 and 3; growth to five keeps them.
  draw_v(2);
  rs::ran_init(5);
  const int32_t advanced[2][5] = {{1646430585, 1948328612, 333868606, 677278017, -342619176},
                                  {904779837, 698310041, 506193843, 2085367908, 2092057727}};
  for (int j = 1; j <= 5; ++j) {
    EXPECT_EQ(rs::ranseeds(1, j), kSeeds[0][j - 1]) << "row 1 keeps the seeds";
    EXPECT_EQ(rs::ranseeds(2, j), advanced[0][j - 1]);
    EXPECT_EQ(rs::ranseeds(3, j), advanced[1][j - 1]);
    EXPECT_EQ(rs::ranseeds(4, j), kSeeds[3][j - 1]);
    EXPECT_EQ(rs::ranseeds(5, j), kSeeds[4][j - 1]);
  }
  ASSERT_EQ(rs::ranv.length(), 4);
  for (int i = 1; i <= 4; ++i) EXPECT_EQ(rs::ranv(i), rs::nran(i));

  // A smaller length changes nothing; an equal one seeds nothing but resets ranv.
  const kit::MatrixI4 before = rs::ranseeds;
  rs::ranv(1) = 12345;
  rs::ran_init(2);
  EXPECT_EQ(rs::lenran, 5);
  EXPECT_EQ(rs::ranv(1), 12345);
  rs::ran_init(5);
  EXPECT_EQ(rs::ranv(1), rs::nran(1));
  for (int i = 1; i <= 5; ++i)
    for (int j = 1; j <= 5; ++j) EXPECT_EQ(rs::ranseeds(i, j), before(i, j));
  EXPECT_EQ(rs::iran(2), before(3, 1)) << "the views follow the new table";
}

TEST_F(Generator, ScalarStreamBitForBit) {
  int n = 0;
  for (const auto& c : kScalar) {
    float x = 0.0f;
    while (n < c.draw) {
      x = draw();
      ++n;
    }
    EXPECT_EQ(bits(x), c.bits) << "draw " << c.draw;
  }
  EXPECT_EQ(rs::lenran, 1) << "scalar draws create no vector stream";
}

TEST_F(Generator, VectorStreamsBitForBit) {
  for (int k = 0; k < 3; ++k) {
    const kit::ArrayR4 h = draw_v(2);
    EXPECT_EQ(bits(h(1)), kStreams[0][k]) << "stream 1 deviate " << k + 1;
    EXPECT_EQ(bits(h(2)), kStreams[1][k]) << "stream 2 deviate " << k + 1;
  }
  EXPECT_EQ(rs::lenran, 3);

  // Draws of 5, 3 and 5: streams 1 to 3 are at their third deviate, 4 and 5
  // at their second.
  rs::ran_seed(0);
  draw_v(5);
  EXPECT_EQ(rs::lenran, 6);
  draw_v(3);
  EXPECT_EQ(rs::lenran, 6);
  const kit::ArrayR4 third = draw_v(5);
  for (int i = 1; i <= 5; ++i) EXPECT_EQ(bits(third(i)), kStreams[i - 1][i <= 3 ? 2 : 1]) << "element " << i;

  // A strided harvest: one row of a matrix, the other row untouched.
  rs::ran_seed(0);
  kit::MatrixR4 m;
  m.allocate(2, 3);
  m.fill(-1.0f);
  rs::ran1_v_nr(m.row(2));
  for (int j = 1; j <= 3; ++j) {
    EXPECT_EQ(bits(m(2, j)), kStreams[j - 1][0]);
    EXPECT_EQ(m(1, j), -1.0f);
  }
}

TEST_F(Generator, EmptyVectorDraw) {
  kit::ArrayR4 none;
  none.allocate(0);
  rs::ran1_v_nr(none);
  EXPECT_EQ(rs::lenran, 1) << "creates the state with the scalar row only";
  EXPECT_EQ(bits(draw()), kScalar[0].bits);
  const kit::MatrixI4 before = rs::ranseeds;
  const int32_t k0 = rs::kran0;
  rs::ran1_v_nr(none);
  EXPECT_EQ(rs::lenran, 1);
  EXPECT_EQ(rs::kran0, k0);
  EXPECT_EQ(rs::ranseeds(1, 3), before(1, 3));
}

TEST_F(Generator, StreamsDoNotDisturbEachOther) {
  // Vector draws between scalar draws leave the scalar sequence alone, and
  // vector stream 1 is not the scalar stream.
  const float a = draw();
  const kit::ArrayR4 v = draw_v(5);
  const float b = draw();
  draw_v(3);
  draw_v(7);
  const float c = draw();
  EXPECT_EQ(bits(a), kScalar[0].bits);
  EXPECT_EQ(bits(b), kScalar[1].bits);
  EXPECT_EQ(bits(c), kScalar[2].bits);
  EXPECT_EQ(bits(v(1)), kStreams[0][0]);
  EXPECT_NE(bits(v(1)), kScalar[0].bits);
}

TEST_F(Generator, BothNamesDrawTheSameStreams) {
  float x = 0.0f;
  rs::ran1_s(x);
  EXPECT_EQ(bits(x), kScalar[0].bits);
  nrecipes01::ran1_s(x);
  EXPECT_EQ(bits(x), kScalar[1].bits);
  rs::ran1_s(x);
  EXPECT_EQ(bits(x), kScalar[2].bits);

  kit::ArrayR4 h;
  h.allocate(2);
  nrecipes01::ran1_v(h);
  EXPECT_EQ(bits(h(2)), kStreams[1][0]);
  rs::ran1_v_nr(h);
  EXPECT_EQ(bits(h(2)), kStreams[1][1]);
  nrecipes01::ran1_v(h.view());
  EXPECT_EQ(bits(h(1)), kStreams[0][2]);
  EXPECT_EQ(bits(h(2)), kStreams[1][2]);
}

TEST_F(Generator, DrawArithmeticEdgeCases) {
  rs::ran_init(1);
  // Lags: one correction only, with wrap-around.
  rs::iran0 = 0, rs::jran0 = 11, rs::kran0 = 2147483647;
  draw();
  EXPECT_EQ(rs::kran0, -68);
  EXPECT_EQ(rs::jran0, 2147483647);
  EXPECT_EQ(rs::iran0, 11);
  rs::iran0 = 2147483647, rs::kran0 = -68;
  draw();
  EXPECT_EQ(rs::kran0, -2);

  // Register n: a word whose three steps give 1 holds 270369; register m has
  // no such replacement.
  rs::nran0 = -222984919;
  rs::mran0 = 1351373393;
  draw();
  EXPECT_EQ(rs::nran0, 270369);
  EXPECT_EQ(rs::mran0, 1);

  // Combined words at the ends of the range: lags giving 2, register n
  // stepping to 0x12345678, register m chosen for the combined word.
  const struct {
    int32_t mran0, combined;
    uint32_t deviate;
  } ends[] = {
      {-483096470, 0, 0x2FFFFFFFu},
      {1353775800, -1, 0x2FFFFFFFu},
      {-2111537512, 2147483647, 0x3F7FFFFFu},
      {832572490, -2147483647 - 1, 0x3F7FFFFFu},
  };
  for (const auto& e : ends) {
    rs::iran0 = 5, rs::kran0 = 3, rs::nran0 = 31573461, rs::mran0 = e.mran0;
    const float x = draw();
    EXPECT_EQ(rs::rans, e.combined);
    EXPECT_EQ(bits(x), e.deviate) << "combined word " << e.combined;
  }

  // The same steps in the vector draw.
  rs::ran_init(2);
  rs::iran(1) = 5, rs::kran(1) = 3, rs::nran(1) = 31573461, rs::mran(1) = -483096470;
  const kit::ArrayR4 low = draw_v(1);
  EXPECT_EQ(rs::ranv(1), 0);
  EXPECT_EQ(bits(low(1)), 0x2FFFFFFFu);
  rs::iran(1) = 0, rs::kran(1) = 2147483647, rs::nran(1) = -222984919, rs::mran(1) = 1351373393;
  draw_v(1);
  EXPECT_EQ(rs::kran(1), -68);
  EXPECT_EQ(rs::nran(1), 270369);
  EXPECT_EQ(rs::mran(1), 1);
}

TEST_F(Generator, SeedSizeSequenceAndNoState) {
  int32_t size = -1;
  rs::ran_seed(std::nullopt, &size);
  EXPECT_EQ(size, 0);

  kit::ArrayI4 saved;
  saved.allocate(5);
  saved.fill(-9);
  rs::ran_seed(std::nullopt, nullptr, std::nullopt, saved.view());
  rs::ran_seed(std::nullopt, nullptr, saved);
  EXPECT_EQ(rs::lenran, 0) << "put and get without state do nothing";
  EXPECT_EQ(saved(1), -9);

  EXPECT_EQ(bits(draw()), kScalar[0].bits);
  rs::ran_seed(std::nullopt, &size);
  EXPECT_EQ(size, 5);

  // size and sequence together: only size acts.
  rs::ran_seed(7, &size);
  EXPECT_EQ(rs::seq, 0);
  EXPECT_EQ(rs::lenran, 1);

  rs::ran_seed(7);
  EXPECT_EQ(rs::seq, 7);
  EXPECT_EQ(rs::lenran, 0);
  EXPECT_FALSE(rs::ranseeds.allocated());
  EXPECT_EQ(std::bit_cast<uint32_t>(rs::amm), 0xAFFFFFFFu) << "amm stays";
  EXPECT_EQ(bits(draw()), 0x3DA16EA4u) << "first draw of sequence 7";
  EXPECT_EQ(rs::ranseeds(1, 1), 1285396610);
}

TEST_F(Generator, GetThenPutRestoresEveryStream) {
  for (int k = 0; k < 4; ++k) draw();
  draw_v(3);
  draw_v(3);
  int32_t size = 0;
  rs::ran_seed(std::nullopt, &size);
  ASSERT_EQ(size, 20);
  kit::ArrayI4 saved;
  saved.allocate(size);
  rs::ran_seed(std::nullopt, nullptr, std::nullopt, saved.view());
  // Saved state: the table column by column, four rows a column.
  auto at = [](int32_t row, int32_t col) { return (col - 1) * 4 + row; };
  EXPECT_EQ(saved(1), rs::iran0) << "row 1 now holds the scalar stream's words";
  EXPECT_EQ(saved(5), rs::jran0) << "column 2 starts after the four rows of column 1";
  EXPECT_EQ(saved(at(2, 5)), rs::nran(1));
  EXPECT_EQ(saved(at(4, 3)), rs::kran(3));

  std::vector<uint32_t> first;
  for (int k = 0; k < 20; ++k) first.push_back(bits(draw()));
  const kit::ArrayR4 v1 = draw_v(3);
  rs::ran_seed(std::nullopt, nullptr, saved);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(bits(draw()), first[k]) << "scalar draw " << k + 1;
  const kit::ArrayR4 v2 = draw_v(3);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(bits(v2(i)), bits(v1(i))) << "stream " << i;

  // A get shorter than the state receives its first values.
  kit::ArrayI4 part;
  part.allocate(3);
  rs::ran_seed(std::nullopt, nullptr, std::nullopt, part.view());
  EXPECT_EQ(part(1), rs::iran0);
  EXPECT_EQ(part(2), rs::iran(1));
  EXPECT_EQ(part(3), rs::iran(2));

  // A negative saved lag comes back complemented, a zero register as 1.
  rs::ran_seed(std::nullopt, nullptr, std::nullopt, saved.view());
  saved(at(1, 1)) = -5;
  saved(at(2, 3)) = -1;
  saved(at(3, 4)) = 0;
  rs::ran_seed(std::nullopt, nullptr, saved);
  EXPECT_EQ(rs::iran0, 4);
  EXPECT_EQ(rs::kran(1), 0);
  EXPECT_EQ(rs::mran(2), 1);
}

// savestate / restorestate: whatever was drawn after the save (scalar and
// vector draws, the table grown by a longer vector draw) is drawn again
// after the restore, from a state never initialised (the first scalar
// deviate is then the stream's first) and from one already grown.
TEST_F(Generator, SavedStateDrawsAgainWhatFollowedIt) {
  for (const int before : {0, 3}) {
    SCOPED_TRACE(before);
    rs::ran_seed(0);
    for (int k = 0; k < before; ++k) {
      draw();
      draw_v(2);
    }
    const rs::tsavedstate saved = rs::savestate();
    std::vector<uint32_t> first;
    for (int k = 0; k < 5; ++k) first.push_back(bits(draw()));
    const kit::ArrayR4 v1 = draw_v(4);  // more rows than a saved table of 3
    rs::restorestate(saved);
    EXPECT_EQ(rs::lenran, before == 0 ? 0 : 3);
    for (int k = 0; k < 5; ++k) EXPECT_EQ(bits(draw()), first[static_cast<size_t>(k)]) << "scalar draw " << k + 1;
    const kit::ArrayR4 v2 = draw_v(4);
    for (int i = 1; i <= 4; ++i) EXPECT_EQ(bits(v2(i)), bits(v1(i))) << "stream " << i;
    if (before == 0) {
      EXPECT_EQ(first[0], kScalar[0].bits);
    }
  }
}

TEST_F(Generator, PreconditionsAreFailedChecks) {
  draw_v(1);  // two rows: a saved state of ten words
  const struct {
    const char* what;
    std::function<void()> body;
    const char* message;
  } cases[] = {
      {"short put", [] {
         kit::ArrayI4 p;
         p.allocate(9);
         rs::ran_seed(std::nullopt, nullptr, p);
       },
       "put shorter"},
      {"long get", [] {
         kit::ArrayI4 g;
         g.allocate(11);
         rs::ran_seed(std::nullopt, nullptr, std::nullopt, g.view());
       },
       "get longer"},
      {"draw in a parallel region", [] {
#pragma omp parallel num_threads(2)
         {
           float x;
           rs::ran1_s(x);
         }
       },
       "parallel region"},
      {"vector draw in a parallel region", [] {
#pragma omp parallel num_threads(2)
         {
           kit::ArrayR4 h;
           h.allocate(2);
           rs::ran1_v_nr(h);
         }
       },
       "parallel region"},
  };
  for (const auto& c : cases) {
    const auto r = kvtest::run_child(c.body);
    EXPECT_EQ(r.status, 2) << c.what;
    EXPECT_NE(r.err.find("run-time check failed"), std::string::npos) << c.what << ": " << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << c.what << ": " << r.err;
  }
}

// Run in a process of its own by the test below: the state at process start
// and the first 1000 deviates, one bit pattern a line.
TEST(GeneratorProcess, DISABLED_PrintStartAndFirstDraws) {
  char start[64];
  std::snprintf(start, sizeof start, "start %d %d %d %08X", rs::lenran, rs::seq, rs::ranseeds.allocated() ? 1 : 0,
                std::bit_cast<uint32_t>(rs::amm));
  kit::out(start);
  for (int k = 0; k < 1000; ++k) {
    char line[32];
    std::snprintf(line, sizeof line, "draw %08X", bits(draw()));
    kit::out(line);
  }
}

TEST(GeneratorProcess, TwoRunsDrawTheSameStream) {
  std::vector<std::vector<std::string>> runs;
  for (int run = 0; run < 2; ++run) {
    kvtest::TempDir dir;
    const auto r = kvtest::run_program(
        {"/proc/self/exe", "--gtest_filter=GeneratorProcess.DISABLED_PrintStartAndFirstDraws",
         "--gtest_also_run_disabled_tests"},
        dir.path());
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<std::string> mine;
    for (const std::string& l : kvtest::lines_of(r.out))
      if (l.rfind("draw ", 0) == 0 || l.rfind("start ", 0) == 0) mine.push_back(l);
    runs.push_back(mine);
  }
  ASSERT_EQ(runs[0].size(), 1001u);
  EXPECT_EQ(runs[0][0], "start 0 0 0 00000000") << "no state at process start";
  EXPECT_EQ(runs[0][1], "draw 3DAF388D");
  EXPECT_EQ(runs[0][1000], "draw 3F1DFB7B");
  EXPECT_EQ(runs[0], runs[1]);
}

}  // namespace
