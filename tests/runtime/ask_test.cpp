// Answers on standard input: free-format and fixed-field readers.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "runtime/ask.hpp"
#include "runtime/console.hpp"
#include "support/subprocess.hpp"

namespace {

// Drives the readers of answers from standard input through a table of cases. Each case feeds its
// input to a child process, where the body calls one reader and prints the value; output, exit
// status and error text are then compared. An unreadable answer or the end of the input ends the
// child with status 2 and a message naming the question.
struct Case {
  const char* what;
  std::string input;
  std::function<void()> body;  // prints what it read
  std::string out;
  int status;
  std::string err;
};

void print_int(int32_t v) { std::printf("%d\n", v); }
// Seventeen significant digits identify a double uniquely, so rounding errors show in the text.
void print_real(double v) { std::printf("%.17g\n", v); }

TEST(Answers, Readers) {
  auto field_int = [](int w) {
    // The width is captured by value because the inner function runs after the outer one has
    // returned.
    return [w] {
      // Starts at -1 so that a reader leaving the variable alone could not pass for the 0 of an
      // empty field.
      int32_t v = -1;
      kit::ask_integer_field(v, w, "phase");
      print_int(v);
    };
  };
  auto field_real = [] {
    double v = -1.0;
    // Fifteen characters wide with 8 implied decimals: digits without a point are divided by 10^8,
    // so 75000000 reads as 0.75, while 0.5 keeps its own point.
    kit::ask_real_field(v, 15, 8, "order parameter");
    print_real(v);
  };
  auto word = [] {
    std::string v;
    kit::ask_word(v, "data range");
    // The brackets make trailing blanks visible.
    std::printf("[%s]\n", v.c_str());
  };
  auto logical = [] {
    bool v = false;
    kit::ask_logical(v, "free or fixed");
    std::printf("%d\n", v ? 1 : 0);
  };
  auto real4 = [] {
    float v = 0.0f;
    kit::ask_real(v, "initial value");
    // Widening shows the float nearest 0.01 exactly as it was stored.
    print_real(static_cast<double>(v));
  };
  const std::vector<Case> cases = {
      {"integer field", "3\n", field_int(2), "3\n", 0, ""},
      {"only the field's width counts", "123\n", field_int(2), "12\n", 0, ""},
      {"blanks are ignored", " 1 2\n", field_int(4), "12\n", 0, ""},
      {"an empty field is 0", "\n", field_int(2), "0\n", 0, ""},
      {"a field that is no integer", "ab\n", field_int(2), "", 2,
       "input error: no integer answer to the phase question\n"},
      {"real field with a point", "0.5\n", field_real, "0.5\n", 0, ""},
      {"eight implied decimals", "75000000\n", field_real, "0.75\n", 0, ""},
      {"one digit is 1e-8", "1\n", field_real, "1e-08\n", 0, ""},
      {"a sign before the implied point", "-25\n", field_real, "-2.4999999999999999e-07\n", 0, ""},
      {"the end of the input", "", field_real, "", 2, "input error: no real answer to the order parameter question\n"},
      {"a word keeps three characters", "yellow\n", word, "[yel]\n", 0, ""},
      {"a short word is blank-padded", "Y\n", word, "[Y  ]\n", 0, ""},
      {"a logical as .true.", ".true.\n", logical, "1\n", 0, ""},
      {"a logical that is none", "x\n", logical, "", 2, "input error: no logical answer to the free or fixed question\n"},
      {"a single-precision real", "0.01\n", real4, "0.0099999997764825821\n", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const kvtest::ChildResult r = kvtest::run_child(
        [&] {
          c.body();
          // Pushes out what printf has buffered before the child ends, or the captured output
          // could be missing.
          std::fflush(stdout);
        },
        c.input);
    // Failing cases expect no output, because the reader ends the process before the body prints.
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
