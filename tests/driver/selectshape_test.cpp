// The shape menu and its question, checked against a golden copy of the menu
// typed from the shape table; the shape-number check of a model shape.
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cage/verifynumpolyhedron.hpp"
#include "driver_support.hpp"
#include "mesh/selectshape.hpp"

namespace {

using drvtest::join;

// Reads the file through stream-buffer iterators, which skip no whitespace, so the blanks that pad
// each menu line survive for the exact comparisons below. A file that does not open gives an empty
// text, which the size check of GoldenLayout catches.
std::vector<std::string> golden_menu() {
  std::ifstream in(std::string(KV_SOURCE_DIR) + "/tests/driver/data/shape_menu.txt");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return kvtest::lines_of(text);
}

// The blank at the end is part of the prompt, since the tests compare whole lines.
const std::string kPrompt = " Choose other number of shape list: ";

// Runs selectshape on `number` with `input` on standard input; the child then
// writes "result N".
kvtest::ChildResult menu(int32_t number, const std::string& input, std::optional<bool> analitic = std::nullopt) {
  // A child process is needed because selectshape reads standard input and can end the process, as
  // the status 2 cases show.
  return kvtest::run_child(
      [=] {
        // The captured number is const inside the lambda; selectshape writes its answer into this
        // copy.
        int32_t n = number;
        cshape::selectshape(n, analitic);
        std::printf("result %d\n", n);
      },
      input);
}

TEST(ShapeMenu, GoldenLayout) {
  const auto golden = golden_menu();
  // One heading, 117 shapes numbered 0 to 116 and the closing warning make 119 lines, so shape n
  // stands at index n + 1. The assertion stops the test before the indexing below could run past
  // the end.
  ASSERT_EQ(golden.size(), 119u);
  EXPECT_EQ(golden[0], " choose the number of the shape ");
  EXPECT_EQ(golden[0].size(), 32u);
  EXPECT_EQ(golden[1], "   0  - tetrahedron" + std::string(40, ' '));
  // 19 characters of text and 40 blanks. The padding does not shrink for longer numbers: shape 10
  // takes 60 characters and shape 100 takes 61.
  EXPECT_EQ(golden[1].size(), 59u);
  EXPECT_EQ(golden[11].size(), 60u);
  EXPECT_EQ(golden[101].size(), 61u);
  EXPECT_EQ(golden[117], "   116  - Random spatial coordenates, file: positions.dat   ");
  EXPECT_EQ(golden[118], " ATTENTION SOFTWARE DOES NOT WORK FOR NON CONVEX SHAPES.");
  EXPECT_EQ(golden[118].size(), 56u);
  EXPECT_EQ(kPrompt.size(), 36u);

  const auto r = menu(117, "5\n");
  std::vector<std::string> expected = golden;
  expected.push_back(kPrompt);
  expected.push_back(" ");
  expected.push_back("result 5");
  EXPECT_EQ(r.out, join(expected));
  EXPECT_EQ(r.status, 0);
}

TEST(ShapeMenu, PromptTable) {
  struct Case {
    int32_t number;
    std::string input;
    int prompts;
    int32_t result;
  };
  // Only a number above 116 is asked about, and an answer above it is asked about again: 300, then
  // 200, gives two prompts before 116 is taken. Empty lines bring no new prompt, "7 9" gives its
  // first number, and a lone "/" or "," repeats the question. Negative numbers pass, both at the
  // start and as answers.
  const Case cases[] = {
      {300, "200\n116\n", 2, 116}, {117, "118\n3\n", 2, 3}, {117, "\n\n7 9\n", 1, 7}, {117, "/\n4\n", 2, 4},
      {117, ",\n6\n", 2, 6},      {142, "0\n", 1, 0},        {117, "-3\n", 1, -3},  {116, "", 0, 116},
      {-5, "", 0, -5},
  };
  const auto golden = golden_menu();
  for (const Case& c : cases) {
    const auto r = menu(c.number, c.input);
    std::vector<std::string> expected = golden;
    for (int i = 0; i < c.prompts; ++i) expected.push_back(kPrompt);
    // This line follows the menu even when nothing was asked.
    expected.push_back(" ");
    expected.push_back("result " + std::to_string(c.result));
    EXPECT_EQ(r.out, join(expected)) << c.number << " with '" << c.input << "'";
    EXPECT_EQ(r.status, 0);
  }
}

TEST(ShapeMenu, AnalyticBodiesAreListedOnlyWithTheFlag) {
  const auto golden = golden_menu();
  // The flag lengthens the list but leaves the limit at 116: 118 is refused as the starting number
  // and again as an answer, hence two prompts.
  const auto r = menu(118, "118\n2\n", true);
  // The closing warning is held back here, because the analytic bodies go between shape 116 and
  // it.
  std::vector<std::string> expected(golden.begin(), golden.end() - 1);
  // Each entry is a leading blank and a text padded to its own width: Sphere has 14 characters and
  // 42 blanks, 56 in all.
  const std::vector<std::string> analytic = {
      " " + std::string("  117 - Sphere") + std::string(56 - 14, ' '),
      " " + std::string("  118 - Shell-Spheric") + std::string(63 - 21, ' '),
      " " + std::string("  119  - Core Spherical and Shell") + std::string(68 - 33, ' '),
      " " + std::string("  120  - Cylinder") + std::string(60 - 17, ' '),
      " " + std::string("  121  - Elipsoid") + std::string(59 - 17, ' '),
      " " + std::string("  122  - Cube/Paralelpiped") + std::string(61 - 26, ' '),
  };
  expected.insert(expected.end(), analytic.begin(), analytic.end());
  expected.push_back(golden.back());
  expected.push_back(kPrompt);
  expected.push_back(kPrompt);
  expected.push_back(" ");
  expected.push_back("result 2");
  EXPECT_EQ(r.out, join(expected));

  EXPECT_EQ(menu(117, "3\n", false).out, menu(117, "3\n").out) << "a false flag lists no analytic body";
}

TEST(ShapeMenu, NoIntegerAnswerExitsWithStatusTwo) {
  // Input that ends at once, a word, a decimal number, and empty lines that run into the end of
  // the input.
  for (const char* input : {"", "abc\n", "5.0\n", "\n\n\n"}) {
    const auto r = menu(117, input);
    EXPECT_EQ(r.err, "input error: no integer answer to the shape-number question\n") << "'" << input << "'";
    EXPECT_EQ(r.status, 2) << "'" << input << "'";
    // The prompt is the last line written, so the child ended inside selectshape and printed no
    // result.
    EXPECT_EQ(kvtest::lines_of(r.out).back(), kPrompt);
  }
}

TEST(ShapeNumberCheck, AsksOnlyAboveTheCatalogue) {
  const auto quiet = kvtest::run_child([] {
    int32_t n = 116;
    polyhedra::verifynumpolyhedron(n);
    std::printf("result %d\n", n);
  });
  // The result is the whole output: unlike selectshape, this check prints no menu for a number it
  // accepts.
  EXPECT_EQ(quiet.out, "result 116\n");

  const auto negative = kvtest::run_child([] {
    int32_t n = -7;
    polyhedra::verifynumpolyhedron(n);
    std::printf("result %d\n", n);
  });
  EXPECT_EQ(negative.out, "result -7\n");

  const auto asked = kvtest::run_child(
      [] {
        // The first number above the limit brings the same menu and question as selectshape
        // without the flag.
        int32_t n = 117;
        polyhedra::verifynumpolyhedron(n);
        std::printf("result %d\n", n);
      },
      "9\n");
  std::vector<std::string> expected = golden_menu();
  expected.push_back(kPrompt);
  expected.push_back(" ");
  expected.push_back("result 9");
  EXPECT_EQ(asked.out, join(expected));
}

}  // namespace
