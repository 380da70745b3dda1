// Differential test of the kit's free-format input against Fortran
// list-directed READ: a small Fortran program (read_oracle.f90) reads a table
// of texts, as internal reads of one text and as reads from a file, and prints
// how each read ended and every item's value after it; the kit reads the same
// texts into the same items and must give the same.
//
// Where the kit follows its own rules instead of the Fortran run time, the
// case says so and the expected difference is stated in the table.
#include <bit>
#include <cinttypes>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "runtime/read.hpp"
#include "support/subprocess.hpp"

namespace {

using kit::ListReader;
using kit::ReadStatus;

struct Case {
  std::string items;   // one letter per item: i j d r l c
  std::string items2;  // a second read from the same file, or "-"
  char mode;           // 'I' internal read of lines[0], 'F' read from a file
  std::vector<std::string> lines;
  // The kit's own result where its rules differ from the Fortran run time's,
  // with the reason; empty when both read alike.
  std::string kit_differs = {};
  const char* why = "";
};

std::string status_word(bool ok, ReadStatus st) {
  if (ok) return "ok";
  return st == ReadStatus::end ? "end" : "error";
}

std::string trim_right(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// The kit's read of `items` from `r`, written as the reference reader writes it.
std::string kit_read(ListReader& r, const std::string& items) {
  std::vector<int32_t> i4;
  std::vector<int64_t> i8;
  std::vector<double> r8;
  std::vector<float> r4;
  std::vector<bool> lg;
  std::vector<std::string> tx;
  for (char t : items) {
    if (t == 'i') i4.push_back(-77);
    if (t == 'j') i8.push_back(-77);
    if (t == 'd') r8.push_back(-77.0);
    if (t == 'r') r4.push_back(-77.0f);
    if (t == 'l') lg.push_back(false);
    if (t == 'c') tx.push_back("zz");
  }
  bool ok = true;
  size_t ni = 0, nj = 0, nd = 0, nr = 0, nl = 0, nc = 0;
  for (char t : items) {
    if (!ok) break;
    if (t == 'i') ok = r.get(i4[ni++]);
    if (t == 'j') ok = r.get(i8[nj++]);
    if (t == 'd') ok = r.get(r8[nd++]);
    if (t == 'r') ok = r.get(r4[nr++]);
    if (t == 'l') {
      bool b = lg[nl];
      ok = r.get(b);
      lg[nl++] = b;
    }
    if (t == 'c') ok = r.get(tx[nc++]);
  }
  std::string out = status_word(ok, r.status());
  ni = nj = nd = nr = nl = nc = 0;
  char buf[32];
  for (char t : items) {
    if (t == 'i') out += " " + std::to_string(i4[ni++]);
    if (t == 'j') out += " " + std::to_string(i8[nj++]);
    if (t == 'd') {
      std::snprintf(buf, sizeof buf, " %016" PRIX64, std::bit_cast<uint64_t>(r8[nd++]));
      out += buf;
    }
    if (t == 'r') {
      std::snprintf(buf, sizeof buf, " %08" PRIX32, std::bit_cast<uint32_t>(r4[nr++]));
      out += buf;
    }
    if (t == 'l') out += lg[nl++] ? " T" : " F";
    if (t == 'c') out += " [" + trim_right(tx[nc++]) + "]";
  }
  return out;
}

std::string kit_case(const Case& c) {
  if (c.mode == 'I') {
    ListReader r(c.lines[0]);
    return kit_read(r, c.items);
  }
  std::string text;
  for (const auto& l : c.lines) text += l + "\n";
  std::istringstream in(text);
  std::string out;
  {
    ListReader r(in);
    out = kit_read(r, c.items);
  }
  if (c.items2 != "-") {
    ListReader r(in);
    out += " ;" + kit_read(r, c.items2);
  }
  return out;
}

// The table: every form the configuration readers meet, and the edges.
const std::vector<Case>& cases() {
  static const std::vector<Case> t = {
      // Real forms.
      {"d", "-", 'I', {"1.5D3"}},
      {"d", "-", 'I', {"1.5d3"}},
      {"d", "-", 'I', {"1.5e+3"}},
      {"d", "-", 'I', {"1.5E-3"}},
      {"d", "-", 'I', {"1.5+3"}},
      {"d", "-", 'I', {"1.5-3"}},
      {"d", "-", 'I', {".5"}},
      {"d", "-", 'I', {"5."}},
      {"d", "-", 'I', {"-.5e-2"}},
      {"d", "-", 'I', {"+7"}},
      {"d", "-", 'I', {"5"}},
      {"d", "-", 'I', {"-0"}},
      {"d", "-", 'I', {"-0.0"}},
      {"d", "-", 'I', {"0.1"}},
      {"d", "-", 'I', {"123456789012345678901234567890"}},
      {"d", "-", 'I', {"2.2250738585072011e-308"}},
      {"d", "-", 'I', {"4.9e-324"}},
      {"ddd", "-", 'I', {"inf nan -Infinity"}},
      {"dd", "-", 'I', {"+inf INF"}},
      {"d", "-", 'I', {"1.0d"}},
      {"d", "-", 'I', {"1e"}},
      {"d", "-", 'I', {"e5"}},
      {"d", "-", 'I', {"."}, "error C053400000000000", "a value that cannot be read leaves its item unchanged"},
      {"d", "-", 'I', {"1.5e3.0"}},
      {"d", "-", 'I', {"1+"}},
      {"d", "-", 'I', {"3abc"}},
      {"d", "-", 'I', {"1.2.3"}},
      {"d", "-", 'I', {"--1"}},
      {"d", "-", 'I', {"+"}},
      {"ddd", "-", 'I', {"1.5D+03 1.5d-3 1e03"}},
      {"d", "-", 'I', {"1e+"}},
      {"d", "-", 'I', {".e5"}, "error C053400000000000", "a value that cannot be read leaves its item unchanged"},
      {"d", "-", 'I', {"0x1p3"}},
      {"d", "-", 'I', {"infinit"}},
      {"d", "-", 'I', {"infx"}},
      {"d", "-", 'I', {"nan(abc)"}},
      {"d", "-", 'I', {"'1.5'"}},
      {"d", "-", 'I', {"0.1000000000000000055511151231257827021181583404541015625"}},
      {"d", "-", 'I', {"0.1000000000000000055511151231257827021181583404541015626"}},
      {"dd", "-", 'I', {"1.5 e3"}},
      {"d", "-", 'I', {"T"}},
      {"ddd", "-", 'I', {"NAN Infinity nan()"}},
      {"d", "-", 'I', {"1e400"}},
      {"d", "-", 'I', {"-1e400"}},
      {"d", "-", 'I', {"1e-400"}},
      {"r", "-", 'I', {"3.5e38"}},
      {"r", "-", 'I', {"1e-50"}},
      {"r", "-", 'I', {"0.1"}},
      {"r", "-", 'I', {"0.949999988"}},
      {"r", "-", 'I', {"1.00000006"}},
      {"r", "-", 'I', {"1e-46"}},
      {"rr", "-", 'I', {"1.5d3 -2.5E-3"}},
      // Integers.
      {"i", "-", 'I', {"+7"}},
      {"i", "-", 'I', {"-12"}},
      {"i", "-", 'I', {"3.0"}},
      {"i", "-", 'I', {"3abc"}},
      {"i", "-", 'I', {"1e2"}},
      {"i", "-", 'I', {"2147483647"}},
      {"i", "-", 'I', {"-2147483648"}},
      {"i", "-", 'I', {"2147483648"}},
      {"j", "-", 'I', {"9223372036854775807"}},
      {"j", "-", 'I', {"-9223372036854775808"}},
      {"j", "-", 'I', {"9223372036854775808"}},
      // 2^64 and 10 x 2^63: past the 64-bit range in their last digit.
      {"j", "-", 'I', {"18446744073709551616"}},
      {"j", "-", 'I', {"-92233720368547758080"}},
      {"i", "-", 'I', {"18446744073709551617"}},
      {"ii", "-", 'I', {"1\t2"}},
      // Separators, null values and the slash.
      {"iii", "-", 'I', {"2,3/"}},
      {"iii", "-", 'I', {"2,3/ 9"}},
      {"iii", "-", 'I', {" , ,4"}},
      {"iii", "-", 'I', {"4,,6"}},
      {"iii", "-", 'I', {"4 , , 6"}},
      {"iii", "-", 'I', {"1,2,3,"}},
      {"iii", "-", 'I', {"/"}},
      {"ii", "-", 'I', {"4,"}},
      {"iii", "-", 'I', {"4,,"}},
      {"ii", "-", 'I', {"1;2"}, "error -77 -77", "values are separated by blanks or a comma only"},
      {"ii", "-", 'I', {"2*5"}, "error -77 -77", "no repeat counts"},
      {"iii", "-", 'I', {"2* 4"}, "error -77 -77 -77", "no repeat counts"},
      // Texts.
      {"cc", "-", 'I', {"'a b' c"}},
      {"cc", "-", 'I', {"\"a,b\" 'c'"}},
      {"c", "-", 'I', {"name/rest"}},
      {"c", "-", 'I', {"abc,def"}},
      {"c", "-", 'I', {"'it''s'"}},
      {"c", "-", 'I', {"12abc"}},
      {"c", "-", 'I', {"'a/b'"}},
      {"cc", "-", 'I', {",x"}},
      {"cc", "-", 'I', {"ab'c d"}},
      {"c", "-", 'I', {"'abc"}},
      {"cc", "-", 'I', {"'' x"}},
      {"cc", "-", 'I', {"a\tb"}},
      {"i", "-", 'I', {"'5'"}},
      {"cc", "-", 'I', {"a.dat b.dat"}},
      {"ic", "-", 'I', {"7 file.dat"}},
      {"ci", "-", 'I', {"Geometries: 3"}},
      {"idc", "-", 'I', {"7 .5 abc"}},
      // Logicals.
      {"llll", "-", 'I', {"T .true. F .F."}},
      {"ll", "-", 'I', {"t f"}},
      {"l", "-", 'I', {"1"}},
      {"lll", "-", 'I', {".true tru .x"}},
      {"dl", "-", 'I', {"2.5 T"}},
      // A text running out of values: the values read before stand.
      {"iii", "-", 'I', {"1 2"}},
      {"i", "-", 'I', {""}},
      {"d", "-", 'I', {"   "}},
      // Files: a read goes on to the next lines and passes over the rest of
      // the last line it used; blank lines are passed over.
      {"iii", "i", 'F', {"1 2", "3 4 5", "6"}},
      {"ii", "i", 'F', {"1 2 3 4", "5"}},
      {"d", "d", 'F', {"", "", "2.5", "", "3.5"}},
      {"iii", "-", 'F', {"1 2"}},
      {"iii", "i", 'F', {"1,", "2 /", "9"}},
      {"ddd", "-", 'F', {"1.0", "2.0", "3.0"}},
      {"ic", "i", 'F', {"3", "name.dat 7", "8"}},
      {"i", "i", 'F', {"3.0", "4"}},
      {"ii", "-", 'F', {"1 x"}},
      {"i", "-", 'F', {}},
      {"ii", "-", 'F', {"4,", "5"}},
      {"iii", "-", 'F', {"1,,", "5"}},
      {"iii", "-", 'F', {"1", "/", "5"}},
      {"ii", "-", 'F', {"  2  ", "  3  "}},
      {"ll", "-", 'F', {"T,", "F/"}},
      {"ii", "-", 'F', {"5\r", "6\r"}},
      {"i", "-", 'I', {"5\r"}},
  };
  return t;
}

TEST(ReadAgainstFortran, ListDirectedTable) {
  std::string input;
  for (const auto& c : cases()) {
    input += "C " + c.items + " " + c.items2 + " " + c.mode + " " + std::to_string(c.lines.size()) + "\n";
    for (const auto& l : c.lines) input += l + "\n";
  }
  const auto res = kvtest::run_program({KV_READ_ORACLE}, "", input);
  ASSERT_EQ(res.status, 0) << res.err;
  const auto got = kvtest::lines_of(res.out);
  ASSERT_EQ(got.size(), cases().size());
  for (size_t k = 0; k < got.size(); ++k) {
    const Case& c = cases()[k];
    std::string fortran = got[k];
    // An internal read that runs out of values is an end of file for the
    // Fortran run time; for the kit it is a read error (earlier values stand).
    if (c.mode == 'I' && fortran.rfind("end", 0) == 0) fortran = "error" + fortran.substr(3);
    std::string text;
    for (const auto& l : c.lines) text += "\"" + l + "\" ";
    const std::string where = "items " + c.items + " " + c.items2 + " mode " + c.mode + " from " + text;
    if (c.kit_differs.empty()) {
      EXPECT_EQ(kit_case(c), fortran) << where;
    } else {
      EXPECT_EQ(kit_case(c), c.kit_differs) << where << "(" << c.why << ")";
      EXPECT_NE(fortran, c.kit_differs) << where << "is no longer a difference";
    }
  }
}

}  // namespace
