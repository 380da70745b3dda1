// Shape 116: the hull of "positions.dat". Point files are written into a
// fresh folder and loaded in a child; expected meshes are worked out by hand
// or taken from the qconvex program of the Debian package qhull-bin.
#include <math.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "geometry/orientation.hpp"
#include "mesh/fixtures.hpp"
#include "mesh/shape.hpp"
#include "support/catalogue_validator.h"
#include "support/subprocess.hpp"
#include "support/wide_text.hpp"

namespace {

using cshape::tshape;
using kvtest::kUtf16leMark;
using kvtest::utf16le;
using meshtest::rule;
using P3 = std::array<double, 3>;

std::string report4(const std::string& name) {
  return rule() + "\n \n ******* ERROR: variable definition. *** Name: " + name + "\n \n";
}
const std::string kStop4 = "STOP -------------- ERROR: bad variable definition. ---------------------\n";

std::string g17(double v) {
  char b[64];
  std::snprintf(b, sizeof b, "%.17g", v);
  return b;
}

std::string point_file(const std::vector<P3>& pts) {
  std::string s;
  for (const auto& p : pts) s += g17(p[0]) + ", " + g17(p[1]) + ", " + g17(p[2]) + "\n";
  return s;
}

std::vector<P3> cube_corners(double scale = 1.0) {
  std::vector<P3> c;
  for (int z = 0; z < 2; ++z)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 2; ++x) c.push_back({x * scale, y * scale, z * scale});
  return c;
}

// What a loaded (and, when asked, completed) hull looks like, written by the
// child as text: counts, then one line per face with its corners.
struct HullSummary {
  int v = 0, e = 0, f = 0, s = 0;
  std::vector<std::vector<P3>> faces;  // corners by position
  std::set<P3> used;                   // vertices in some edge
  std::vector<P3> normals;
  bool both_faces = true;
};

std::string describe(tshape& s) {
  std::ostringstream o;
  o.precision(17);
  int32_t ne = 0;
  cshape::get_info_num_edges(s, ne);
  o << s.n_vertexs << " " << ne << " " << s.n_faces << " " << s.n_maxvertex_infaces << "\n";
  for (int32_t i = 1; i <= s.n_faces; ++i) {
    kit::ArrayI4 v;
    cshape::get_list_vertices_face(s, i, v);
    cshape::Position nrm{};
    cshape::get_normal_face(s, i, nrm);
    o << v.length() << " " << nrm[0] << " " << nrm[1] << " " << nrm[2];
    for (int32_t k = 1; k <= v.length(); ++k) {
      const auto p = cshape::get_position_vertex(s, v(k));
      o << " " << p[0] << " " << p[1] << " " << p[2];
    }
    o << "\n";
  }
  for (int32_t i = 1; i <= ne; ++i) {
    cshape::Position a{}, b{};
    double len = 0;
    int32_t f1 = 0, f2 = 0, v1 = 0, v2 = 0;
    cshape::get_info_edge(s, i, a, b, len, &v1, &v2, &f1, &f2);
    o << "E " << a[0] << " " << a[1] << " " << a[2] << " " << b[0] << " " << b[1] << " " << b[2] << " " << f1 << " "
      << f2 << "\n";
  }
  return o.str();
}

HullSummary parse(const std::string& text) {
  HullSummary h;
  std::istringstream in(text);
  in >> h.v >> h.e >> h.f >> h.s;
  for (int i = 0; i < h.f; ++i) {
    int n = 0;
    P3 nrm{};
    in >> n >> nrm[0] >> nrm[1] >> nrm[2];
    h.normals.push_back(nrm);
    std::vector<P3> c(static_cast<size_t>(n));
    for (auto& p : c) in >> p[0] >> p[1] >> p[2];
    h.faces.push_back(c);
  }
  for (int i = 0; i < h.e; ++i) {
    std::string tag;
    P3 a{}, b{};
    int f1 = 0, f2 = 0;
    in >> tag >> a[0] >> a[1] >> a[2] >> b[0] >> b[1] >> b[2] >> f1 >> f2;
    h.used.insert(a);
    h.used.insert(b);
    if (f1 == 0 || f2 == 0) h.both_faces = false;
  }
  return h;
}

// Loads the hull of `file_text` in a child (and completes it when `complete`).
kvtest::ChildResult run_hull(const std::string& file_text, bool complete, std::string* summary = nullptr) {
  kvtest::TempDir dir;
  dir.write("positions.dat", file_text);
  const std::string out = dir.file("summary.txt");
  auto r = kvtest::run_child(
      [&] {
        tshape s;
        int32_t n = 116;
        cshape::load_shape(s, n);
        if (complete) cshape::make_shape(s);
        const std::string d = describe(s);
        FILE* f = std::fopen(out.c_str(), "w");
        std::fputs(d.c_str(), f);
        std::fclose(f);
      },
      "", dir.path());
  if (summary != nullptr) {
    std::ifstream in(out);
    std::stringstream ss;
    ss << in.rdbuf();
    *summary = ss.str();
  }
  return r;
}

HullSummary hull_of(const std::string& file_text, bool complete) {
  std::string text;
  const auto r = run_hull(file_text, complete, &text);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.out, "");
  return parse(text);
}

// The shared validator on the completed hull of `file_text`: its export as
// the arrays of a catalogue row, and a fresh load through the mesh. Returns
// the failures as text (empty when there are none).
std::string validate_hull(const std::string& file_text) {
  kvtest::TempDir dir;
  dir.write("positions.dat", file_text);
  const std::string out = dir.file("failures.txt");
  const auto r = kvtest::run_child(
      [&] {
        auto load = [](tshape& s) {
          int32_t n = 116;
          cshape::load_shape(s, n);
          cshape::make_shape(s);
        };
        tshape s;
        load(s);
        catalogue_check::SolidArrays solid;
        int32_t num = 0, V = 0, E = 0, F = 0, S = 0;
        cshape::loadvariablesgiftwrapshape(s, num, V, E, F, S, solid.poli_name, solid.list_faces,
                                           solid.matrix_vertexs);
        const catalogue_check::CatalogueEntry entry{116, "random_positions", nullptr, V, F, S, E};
        catalogue_check::ValidatorOptions opt;
        opt.zyx_order = true;
        opt.any_precision = true;
        opt.unused_vertices = true;
        auto fails = catalogue_check::validate_solid(entry, solid, opt);
        const auto more = catalogue_check::validate_mesh(entry, solid, load);
        fails.insert(fails.end(), more.begin(), more.end());
        FILE* f = std::fopen(out.c_str(), "w");
        std::fputs(catalogue_check::to_string(fails).c_str(), f);
        std::fclose(f);
      },
      "", dir.path());
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  return dir.read("failures.txt");
}

std::string qconvex_path();
std::vector<std::string> qconvex(const std::vector<P3>& pts, const std::string& opts);

// Faces as sets of coordinate triples: ours, and those of `qconvex Qt i`.
std::set<std::set<P3>> triangles(const HullSummary& h) {
  std::set<std::set<P3>> out;
  for (const auto& f : h.faces) out.insert(std::set<P3>(f.begin(), f.end()));
  return out;
}
std::set<std::set<P3>> qconvex_triangles(const std::vector<P3>& pts) {
  std::set<std::set<P3>> out;
  const auto ti = qconvex(pts, "Qt i");
  for (size_t i = 1; i < ti.size(); ++i) {
    std::istringstream l(ti[i]);
    std::set<P3> t;
    for (int a = 0; l >> a;) t.insert(pts[static_cast<size_t>(a)]);
    out.insert(t);
  }
  return out;
}

// ---- The point file ---------------------------------------------------------------

TEST(PointFile, LinesGivePointsOrStop) {
  const std::string utf16 =
      "positions.dat is a UTF-16 text (%), and the program reads plain text: save it as ASCII or UTF-8";
  const auto withwhy = [](std::string text, const std::string& why) { return text.replace(text.find('%'), 1, why); };
  const auto broken = [](const std::string& line_and_field) {
    return "positions.dat line " + line_and_field +
           ": a number broken by a blank, or a second number where one goes; x, y and z are one number each, parted "
           "by commas";
  };
  // What stands after a coordinate's number and may not: the run would read
  // the number's first part alone.
  const auto carried = [](const std::string& line_and_field, const std::string& rule) {
    return "positions.dat line " + line_and_field + ": it " + rule +
           "; x, y and z are one number each, parted by commas";
  };
  const std::string form =
      ", which the run would not read; write each number as one word in a plain or exponent form (60, 60.0, 6e1, "
      "6.0d1)";
  const struct {
    std::string text;
    std::vector<P3> rows;
    std::string stop;
  } cases[] = {
      {"1.0, 2.0, 3.0\n", {{1, 2, 3}}, ""},
      // A decimal comma parts the fields: the fourth is passed over.
      {"1,0, -1.0, 1.0\n", {{1, 0, -1}}, ""},
      {"1 \xE2\x86\x92 the corner, 2, 3\n", {{1, 2, 3}}, ""},
      {"1, 2, 2.5 x 10^-1\n", {},
       carried("1: z is written \"2.5 x 10^-1\"", "carries 2.5 on with x 10^-1, a power of ten or a factor" + form)},
      {"2.5 \xC3\x97 10\xE2\x81\xBB\xC2\xB9, 2, 3\n", {},
       carried("1: x is written \"2.5 \xC3\x97 10\xE2\x81\xBB\xC2\xB9\"",
               "carries 2.5 on with \xC3\x97 10\xE2\x81\xBB\xC2\xB9, a power of ten or a factor" + form)},
      {"1, 2.5 \xE2\x88\x99 10^-1, 3\n", {},
       carried("1: y is written \"2.5 \xE2\x88\x99 10^-1\"",
               "carries 2.5 on with \xE2\x88\x99 10^-1, a power of ten or a factor" + form)},
      {"1/4, 2, 3\n", {}, carried("1: x is written \"1/4\"", "carries 1 on with /4, a slash and a number" + form)},
      {"1, 2, 25 %\n", {}, carried("1: z is written \"25 %\"", "carries 25 on with %, a percent sign" + form)},
      {"1, 2, 3 -\n", {},
       carried("1: z is written \"3 -\"",
               "has - after 3, a sign or operator with nothing after it, which stands for a part of the value that "
               "was lost; write each number as one word in a plain or exponent form (60, 60.0, 6e1, 6.0d1): a note "
               "that holds a number, or a letter standing alone, goes behind a comment mark (/, # or !)")},
      // A coordinate has no unit: the hull is scaled by R_expand:, and a
      // note that holds a number could be a second coordinate.
      {"1.0 nm, 2, 3\n", {},
       carried("1: x is written \"1.0 nm\"",
               "has nm after 1.0, which measures a length, and the value takes no unit (a count, a switch, a "
               "ratio, a name or a coordinate); write the value alone")},
      {"1, 2, 3 (corner 2)\n", {},
       carried("1: z is written \"3 (corner 2)\"",
               "has (corner 2) after 3, a note that holds a number, which the run cannot tell from a part of the "
               "value; write each number as one word in a plain or exponent form (60, 60.0, 6e1, 6.0d1): a note "
               "that holds a number, or a letter standing alone, goes behind a comment mark (/, # or !)")},
      // A letter standing alone before a number, of any script: the Greek
      // chi a Greek keyboard types for x.
      {"0.1991, 0.5361, 3.0440 \xCF\x87 10^-1\n", {},
       carried("1: z is written \"3.0440 \xCF\x87 10^-1\"",
               "carries 3.0440 on with \xCF\x87 10^-1, a letter standing alone before a number (an exponent or a "
               "factor written with a letter)" + form)},
      // "#" and "!" open a comment as "/" does, whatever follows them; a
      // character that shows as a blank or as nothing glued to a number
      // parts it as a blank does, after it and before it (a no-break space,
      // a zero-width space, a byte-order mark inside the file, and "\xA0" of
      // a file read as Windows-1252; "\xC2\xA0" is "Â" and a no-break space
      // there, and "Â" no number).
      {"1.0, -1.0, 1.0 # 2nd try\n", {{1, -1, 1}}, ""},
      {"1.0, -1.0, 1.0 ! 3rd corner\n", {{1, -1, 1}}, ""},
      {"1.0\xC2\xA0, -1.0, 1.0\xE2\x80\x8B\n", {{1, -1, 1}}, ""},
      {"\xC2\xA0" "1.0, \xE2\x80\x8B" "-1.0,\xEF\xBB\xBF" "1.0\n", {{1, -1, 1}}, ""},
      {"\xA0" "1.0, -1.0, 1.0\n", {{1, -1, 1}}, ""},
      {"\xC2\xA0" "1.0, -1.0, 1.0 # c\x9Cur\n", {},
       "positions.dat line 1: three numbers x, y, z separated by commas expected; positions.dat is read as "
       "Windows-1252 throughout, since its line 1 holds \\x9C, which no UTF-8 text holds"},
      {"1.0,2.0,3.0\n", {{1, 2, 3}}, ""},
      {"1,2,3,4\n", {{1, 2, 3}}, ""},
      // A word, a note in brackets (glued to the number or not) or a "/"
      // comment after a coordinate is passed over with the rest of its
      // field, and so are the fields after a third comma.
      {"1.0(core), 2.0 east, 3.0 (corner)\n", {{1, 2, 3}}, ""},
      // A whole number parts from a bracket or a quote glued to it as a real
      // one does, and the note is read as every note is.
      {"1(core), 1, 1\n", {{1, 1, 1}}, ""},
      {"1, 2\xE3\x80\x8C" "corner\xE3\x80\x8D, -3[edge]\n", {{1, 2, -3}}, ""},
      {"1, 2, 3(corner 2)\n", {},
       carried("1: z is written \"3(corner 2)\"",
               "has (corner 2) after 3, a note that holds a number, which the run cannot tell from a part of the "
               "value; write each number as one word in a plain or exponent form (60, 60.0, 6e1, 6.0d1): a note "
               "that holds a number, or a letter standing alone, goes behind a comment mark (/, # or !)")},
      {"1, 2, 3 / the corner 4 5\n", {{1, 2, 3}}, ""},
      {"1, 2, 3, 4 5\n", {{1, 2, 3}}, ""},
      {" 1d0 , -2.5E1, +.5\n", {{1, -25, 0.5}}, ""},
      {"1.0, 2.0, 3.0\r\n", {{1, 2, 3}}, ""},
      {"1,1,1\n2,2,2\n\n3,3,3\n4,4,4", {{1, 1, 1}, {2, 2, 2}, {3, 3, 3}, {4, 4, 4}}, ""},
      {"1,1,1\n   \n2,2,2\n", {{1, 1, 1}, {2, 2, 2}}, ""},
      // A byte-order mark at the start of the file hid the first x; inside
      // the file it stopped the run as no number.
      {"\xEF\xBB\xBF" "1,2,3\n4,5,6\n", {{1, 2, 3}, {4, 5, 6}}, ""},
      {"1,2,3\n\xEF\xBB\xBF" "4,5,6\n", {{1, 2, 3}, {4, 5, 6}}, ""},
      // 130 characters; the digits of z run from column 99 to 130.
      {"1,2," + std::string(94, ' ') + "3.141592653589793238462643383279\n", {{1, 2, 3.141592653589793}}, ""},
      {"0,0,0\n1 2 3\n", {}, "positions.dat line 2: three numbers x, y, z separated by commas expected"},
      {"1,,3\n", {}, "positions.dat line 1: three numbers x, y, z separated by commas expected"},
      {"\n1,2\n", {}, "positions.dat line 2: three numbers x, y, z separated by commas expected"},
      {"one, 2, 3\n", {}, "positions.dat line 1: three numbers x, y, z separated by commas expected"},
      {"nan, 0, 0\n", {}, "positions.dat line 1: a coordinate is not a finite number"},
      {"0, 0, 1e999\n", {}, "positions.dat line 1: a coordinate is not a finite number"},
      // A number, or the start of one, after a coordinate past a blank: a
      // number broken by a blank or two numbers in one field, whose first
      // alone would be another point.
      {"1, 0, 0\n0.500, 0.866, 0. 8\n", {}, broken("2: z is written \"0. 8\"")},
      {"1.5 7, 2, 3\n", {}, broken("1: x is written \"1.5 7\"")},
      {"1 .5, 2, 3\n", {}, broken("1: x is written \"1 .5\"")},
      {"1,  1 e-6 , 3\n", {}, broken("1: y is written \"1 e-6\"")},
      {"1, 2, 1e -6\n", {}, broken("1: z is written \"1e -6\"")},
      {"1, 2, -3 +4D2 nm, 5\n", {}, broken("1: z is written \"-3 +4D2 nm\"")},
      {"1,\t2\t5\t, 3\n", {}, broken("1: y is written \"2\\x095\"")},
      {"0.5 0.866 0. 8\n", {}, "positions.dat line 1: three numbers x, y, z separated by commas expected"},
      // Saved as UTF-16, or no text: named so, not by a line of no numbers.
      {utf16le("1,2,3\n4,5,6\n"), {}, withwhy(utf16, "line 1 holds NUL bytes")},
      {kUtf16leMark + utf16le("1,2,3\n"), {}, withwhy(utf16, "it opens with a UTF-16 byte-order mark")},
      {kvtest::utf32be("1,2,3\n"), {},
       "positions.dat is a UTF-32 text (line 1 holds NUL bytes), and the program reads plain text: save it as ASCII "
       "or UTF-8"},
      {std::string("1,2,3\n4,\0,6\n", 12), {},
       "positions.dat is not text: line 2 holds a NUL byte, which no text holds, and the program reads plain text "
       "(ASCII or UTF-8)"},
  };
  for (const auto& c : cases) {
    kvtest::TempDir dir;
    dir.write("positions.dat", c.text);
    const std::string out = dir.file("rows.txt");
    const auto r = kvtest::run_child(
        [&] {
          kit::MatrixR8 m;
          cshape::read_position3d(m);
          FILE* f = std::fopen(out.c_str(), "w");
          for (int32_t i = 1; i <= m.rows(); ++i) std::fprintf(f, "%a %a %a\n", m(i, 1), m(i, 2), m(i, 3));
          std::fclose(f);
        },
        "", dir.path());
    if (!c.stop.empty()) {
      EXPECT_EQ(r.status, 1) << c.text;
      EXPECT_EQ(r.out, report4(c.stop)) << c.text;
      EXPECT_EQ(r.err, kStop4) << c.text;
      continue;
    }
    ASSERT_EQ(r.status, 0) << c.text << r.out << r.err;
    std::string expect;
    char b[128];
    for (const auto& p : c.rows) {
      std::snprintf(b, sizeof b, "%a %a %a\n", p[0], p[1], p[2]);
      expect += b;
    }
    EXPECT_EQ(dir.read("rows.txt"), expect) << c.text;
  }
}

TEST(PointFile, MissingFileAndDirectory) {
  kvtest::TempDir dir;
  auto r = kvtest::run_child(
      [] {
        tshape s;
        int32_t n = 116;
        cshape::load_shape(s, n);
      },
      "", dir.path());
  // A missing file stops the run at once and is not created.
  EXPECT_FALSE(std::filesystem::exists(dir.file("positions.dat")));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, " ERROR: positions.dat is missing from the working directory.\n");
  EXPECT_EQ(r.err, "STOP ERROR: positions.dat is missing from the working directory.\n");

  // A link to no file is named as one, and nothing is made through it.
  kvtest::TempDir linked;
  std::filesystem::create_symlink("points/gone.dat", linked.file("positions.dat"));
  r = kvtest::run_child(
      [] {
        tshape s;
        int32_t n = 116;
        cshape::load_shape(s, n);
      },
      "", linked.path());
  const std::string dangling =
      "ERROR: positions.dat is a symbolic link that points at nothing: no file is found at points/gone.dat.";
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, " " + dangling + "\n");
  EXPECT_EQ(r.err, "STOP " + dangling + "\n");
  EXPECT_FALSE(std::filesystem::exists(linked.file("points")));

  // An empty file holds no point: the hull stops for want of them.
  kvtest::TempDir empty;
  empty.write("positions.dat", "");
  r = kvtest::run_child(
      [] {
        tshape s;
        int32_t n = 116;
        cshape::load_shape(s, n);
      },
      "", empty.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, report4("positions.dat: 0 different points; the hull needs at least 4 not in one plane"));
  EXPECT_EQ(r.err, kStop4);

  kvtest::TempDir d2;
  std::filesystem::create_directory(d2.file("positions.dat"));
  r = kvtest::run_child(
      [] {
        kit::MatrixR8 m;
        cshape::read_position3d(m);
      },
      "", d2.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, rule() + "\n \n *** ERROR: File, positions.dat, with problems to be read.\n \n" + rule() +
                       "\n ERROR: File, positions.dat, with problems to be read: is a directory.\n");
  EXPECT_EQ(r.err, "STOP -------------- ERROR: positions.dat cannot be opened. ---------------------\n");
}

TEST(PointFile, MoreThanAMillionPoints) {
  kvtest::TempDir dir;
  {
    std::ofstream f(dir.file("positions.dat"));
    for (int i = 0; i < 1000001; ++i) f << "0,0,0\n";
  }
  const auto r = kvtest::run_child(
      [] {
        kit::MatrixR8 m;
        cshape::read_position3d(m);
      },
      "", dir.path());
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, report4("positions.dat: more than 1000000 points"));
  EXPECT_EQ(r.err, kStop4);
}

TEST(PointSort, ByZThenYThenXAndStable) {
  auto sorted = [](std::vector<P3> rows, int32_t p, int32_t r) {
    kit::MatrixR8 m;
    m.allocate(static_cast<int32_t>(rows.size()), 3);
    for (size_t i = 0; i < rows.size(); ++i)
      for (int k = 0; k < 3; ++k) m(static_cast<int32_t>(i + 1), k + 1) = rows[i][static_cast<size_t>(k)];
    cshape::mergesort(p, r, m);
    for (size_t i = 0; i < rows.size(); ++i)
      for (int k = 0; k < 3; ++k) rows[i][static_cast<size_t>(k)] = m(static_cast<int32_t>(i + 1), k + 1);
    return rows;
  };
  EXPECT_EQ(sorted({{0, 0, 1}, {5, 5, 0}, {1, 0, 0}, {0, 1, 0}}, 1, 5),
            (std::vector<P3>{{1, 0, 0}, {0, 1, 0}, {5, 5, 0}, {0, 0, 1}}));
  const auto z = sorted({{1, 0, 0}, {-0.0, 0, 0}, {0.0, 0, 0}}, 1, 4);
  EXPECT_TRUE(std::signbit(z[0][0]));
  EXPECT_FALSE(std::signbit(z[1][0]));
  EXPECT_EQ(z[2][0], 1.0);
  EXPECT_EQ(sorted({{3, 2, 1}}, 1, 2), (std::vector<P3>{{3, 2, 1}}));
  EXPECT_EQ(sorted({{0, 0, 2}, {0, 0, 1}}, 2, 3), (std::vector<P3>{{0, 0, 2}, {0, 0, 1}}));
}

// ---- The queue of faces ---------------------------------------------------------------

TEST(FaceQueue, FirstInFirstOutAndTheUncalledSearch) {
  cshape::tqueue q;
  int32_t out = -1;
  cshape::popqueue(q, out);
  EXPECT_EQ(out, 0);
  cshape::pushqueue(q, 1, 1, 2, 3);
  cshape::pushqueue(q, 2, 4, 5, 6);
  cshape::pushqueue(q, 3, 7, 8, 9);
  // (5, 4, x) matches node 2 by p1 = p2 and p2 = p1: pattern A, after one
  // trace line for node 1 and one for node 2.
  const std::string text = meshtest::stdout_of([&] { cshape::searchqueue(q, 5, 4, 0, out); });
  EXPECT_EQ(out, 2);
  EXPECT_EQ(text,
            "           5           4           0 ///           1           2           3\n"
            "           5           4           0 ///           4           5           6\n"
            " A\n");
  meshtest::stdout_of([&] { cshape::searchqueue(q, 0, 8, 9, out); });  // pattern B on node 3
  EXPECT_EQ(out, 3);
  meshtest::stdout_of([&] { cshape::searchqueue(q, 0, 0, 0, out); });
  EXPECT_EQ(out, 0);
  for (int32_t want : {1, 2, 3, 0}) {
    cshape::popqueue(q, out);
    EXPECT_EQ(out, want);
  }
  cshape::pushqueue(q, 4, 1, 1, 1);  // the emptied queue takes a new first node
  cshape::popqueue(q, out);
  EXPECT_EQ(out, 4);
  const auto v = cshape::find_versor({1, 1, 1}, {1, 4, 5});
  EXPECT_EQ(v, (cshape::Position{0.0, 0.6, 0.8}));
}

// ---- Exact orientation -------------------------------------------------------------------

TEST(ExactOrientation, AgreesWithIntegerArithmeticNearDegeneracy) {
  // 0.5 + i 2^-52: every coordinate an integer multiple of 2^-53.
  const double u = std::ldexp(1.0, -52);
  auto exact = [](const P3& a, const P3& b, const P3& d, const P3& c) {
    // Scaled by 2^53 the coordinates are integers below 2^53; the
    // differences are small, so long double products of them are exact.
    auto I = [](double v) { return static_cast<long long>(std::ldexp(v, 53)); };
    const long long ux = I(b[0]) - I(a[0]), uy = I(b[1]) - I(a[1]), uz = I(b[2]) - I(a[2]);
    const long long vx = I(d[0]) - I(a[0]), vy = I(d[1]) - I(a[1]), vz = I(d[2]) - I(a[2]);
    const long long wx = I(c[0]) - I(a[0]), wy = I(c[1]) - I(a[1]), wz = I(c[2]) - I(a[2]);
    const __int128 det = static_cast<__int128>(wx) * (uy * vz - uz * vy) + static_cast<__int128>(wy) * (uz * vx - ux * vz) +
                         static_cast<__int128>(wz) * (ux * vy - uy * vx);
    return det > 0 ? 1 : (det < 0 ? -1 : 0);
  };
  int naive_wrong = 0;
  std::mt19937 gen(7);
  std::uniform_int_distribution<int> step(0, 15);
  for (int t = 0; t < 2000; ++t) {
    std::array<P3, 4> q{};
    for (auto& p : q)
      for (auto& x : p) x = 0.5 + step(gen) * u;
    // Far points along a line through the cluster make the rounding bite.
    q[1] = {q[1][0] + 12.0, q[1][1] + 12.0, q[1][2] + 12.0};
    const int want = exact(q[0], q[1], q[2], q[3]);
    EXPECT_EQ(math::orientation_sign(q[0], q[1], q[2], q[3]), want) << t;
    const double ux = q[1][0] - q[0][0], uy = q[1][1] - q[0][1], uz = q[1][2] - q[0][2];
    const double vx = q[2][0] - q[0][0], vy = q[2][1] - q[0][1], vz = q[2][2] - q[0][2];
    const double wx = q[3][0] - q[0][0], wy = q[3][1] - q[0][1], wz = q[3][2] - q[0][2];
    const double naive = wx * (uy * vz - uz * vy) + wy * (uz * vx - ux * vz) + wz * (ux * vy - uy * vx);
    if ((naive > 0) - (naive < 0) != want) ++naive_wrong;
  }
  EXPECT_GT(naive_wrong, 0);  // the fixture really is near-degenerate
  EXPECT_EQ(math::orientation_sign({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0.25, 0.75, 0}), 0);
  EXPECT_EQ(math::orientation_sign({0.1, 0.2, 0.3}, {1.1, 0.2, 0.3}, {0.1, 1.2, 0.3}, {0.1, 0.2, 1.3}), 1);
  EXPECT_EQ(math::orientation_sign_2d({0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 2), 1);
  EXPECT_EQ(math::orientation_sign_2d({0, 0, 0}, {1, 1, 1}, {3, 3, 3}, 0), 0);
}

// ---- The hull ---------------------------------------------------------------------------

TEST(GiftWrap, UnitCubeBeforeAndAfterTheMerge) {
  const auto c = cube_corners();
  for (const std::vector<int>& order : {std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}, {7, 2, 5, 0, 3, 6, 1, 4}}) {
    std::vector<P3> pts;
    for (int i : order) pts.push_back(c[static_cast<size_t>(i)]);
    kvtest::TempDir dir;
    dir.write("positions.dat", point_file(pts));
    const auto r = kvtest::run_child(
        [&] {
          tshape s;
          int32_t n = 116;
          cshape::load_shape(s, n);
          int32_t ne = 0;
          cshape::get_info_num_edges(s, ne);
          if (s.n_vertexs != 8 || s.n_faces != 12 || ne != 18) std::exit(10);
          if (s.poli_name != "random_positions" + std::string(29, ' ')) std::exit(11);
          kit::ArrayI4 v;
          cshape::get_list_vertices_face(s, 1, v);
          if (v.length() != 3 || v(1) != 1 || v(2) != 3 || v(3) != 2) std::exit(12);
          cshape::Position nrm{};
          cshape::get_normal_face(s, 1, nrm);
          if (nrm != cshape::Position{0, 0, -1}) std::exit(13);
          for (int32_t i = 1; i <= s.n_faces; ++i) {  // outward: away from (0.5, 0.5, 0.5)
            cshape::get_list_vertices_face(s, i, v);
            cshape::get_normal_face(s, i, nrm);
            const auto p = cshape::get_position_vertex(s, v(1));
            if ((p[0] - 0.5) * nrm[0] + (p[1] - 0.5) * nrm[1] + (p[2] - 0.5) * nrm[2] <= 0) std::exit(14);
          }
          cshape::make_shape(s);
          cshape::get_info_num_edges(s, ne);
          if (s.n_faces != 6 || ne != 12 || s.n_maxvertex_infaces != 4 || s.factor_expansion != 1.0) std::exit(15);
          for (int32_t i = 1; i <= 6; ++i) {
            int32_t nb = 0, fe = 0, ref = 0;
            cshape::get_info_face(s, i, nb, fe, nrm, ref);
            if (nb != 4) std::exit(16);
          }
          kit::MatrixI4 rows;
          kit::MatrixR8 verts;
          int32_t num = 0, V = 0, E = 0, F = 0, S = 0;
          std::string name;
          cshape::loadvariablesgiftwrapshape(s, num, V, E, F, S, name, rows, verts);
          if (num != 116 || rows.rows() != 6 || rows.cols() != 5 || verts.rows() != 8 || S != 4) std::exit(17);
          for (int32_t i = 1; i <= 6; ++i)
            if (rows(i, 5) != 0) std::exit(18);
        },
        "", dir.path());
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(validate_hull(point_file(pts)), "");
  }
  // A point inside is a vertex in no row.
  auto inner = c;
  inner.push_back({0.5, 0.5, 0.5});
  EXPECT_EQ(validate_hull(point_file(inner)), "");
}

TEST(GiftWrap, MenuAnswer116LoadsTheHull) {
  kvtest::TempDir dir;
  dir.write("positions.dat", point_file(cube_corners()));
  const auto r = kvtest::run_child(
      [] {
        tshape s;
        int32_t n = 300;
        cshape::load_shape(s, n);
        if (n != 116 || s.iindex != 116 || s.n_faces != 12 || s.n_vertexs != 8) std::exit(3);
      },
      "116\n", dir.path());
  EXPECT_EQ(r.status, 0) << r.err;
}

TEST(GiftWrap, StartFaceOffTheHull) {
  const auto h = hull_of("0,0,0\n0,1,0\n1,0,1\n3,1,2\n0,4,2\n", false);
  EXPECT_EQ(h.f, 6);
  EXPECT_EQ(h.e, 9);
  EXPECT_TRUE(h.both_faces);
  // Face 1 = vertices (1, 5, 2) of the sorted order.
  ASSERT_FALSE(h.faces.empty());
  EXPECT_EQ(h.faces[0], (std::vector<P3>{{0, 0, 0}, {0, 4, 2}, {0, 1, 0}}));
  if (qconvex_path().empty()) GTEST_SKIP() << "qconvex not found: install the Debian package qhull-bin";
  EXPECT_EQ(triangles(h), qconvex_triangles({{0, 0, 0}, {0, 1, 0}, {1, 0, 1}, {3, 1, 2}, {0, 4, 2}}));
}

TEST(GiftWrap, DegenerateButValidSets) {
  const auto c = cube_corners();
  auto plus = [&](std::vector<P3> extra) {
    auto p = c;
    p.insert(p.end(), extra.begin(), extra.end());
    return p;
  };
  std::vector<P3> lattice;
  for (int z = 0; z < 3; ++z)
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 3; ++x) lattice.push_back({x * 0.5, y * 0.5, z * 0.5});
  const std::vector<std::vector<P3>> cubes = {plus({{0.5, 0.5, 1}}), plus({{0.5, 0, 1}}), plus({{0, 0, 0}}),
                                              plus({{0.5, 0.5, 0.5}}), lattice};
  for (size_t k = 0; k < cubes.size(); ++k) {
    const auto before = hull_of(point_file(cubes[k]), false);
    EXPECT_EQ(before.f, 12) << k;
    EXPECT_EQ(before.e, 18) << k;
    EXPECT_TRUE(before.both_faces) << k;
    EXPECT_EQ(before.used.size(), 8u) << k;
    const auto after = hull_of(point_file(cubes[k]), true);
    EXPECT_EQ(after.f, 6) << k;
  }
  const auto t = hull_of("0,0,0\n1,0,0\n2,0,0\n0,1,0\n0,0,1\n", false);
  EXPECT_EQ(t.f, 4);
  EXPECT_EQ(t.e, 6);
  EXPECT_EQ(t.used.count(P3{1, 0, 0}), 0u);
}

TEST(GiftWrap, RefusedSets) {
  std::string grid, tilted, line;
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) {
      grid += std::to_string(x) + "," + std::to_string(y) + ",0\n";
      tilted += std::to_string(x) + "," + std::to_string(y) + "," + g17(0.1 * x + 0.2 * y) + "\n";
    }
  for (int i = 0; i < 5; ++i) line += std::to_string(i) + "," + std::to_string(2 * i) + "," + std::to_string(-i) + "\n";
  const std::string few = "positions.dat: 3 different points; the hull needs at least 4 not in one plane";
  const std::string spread = "positions.dat: the points spread over less than 1e-6 or more than 1e6";
  const struct {
    std::string text, stop;
  } cases[] = {
      {"0,0,0\n1,0,0\n0,1,0\n", few},
      {"0,0,0\n1,0,0\n0,1,0\n1,0,0\n0,0,0\n", few},
      {grid, "positions.dat: all points lie in one plane"},
      {tilted, "positions.dat: all points lie in one plane"},
      {line, "positions.dat: all points lie on one line"},
      {point_file(cube_corners(1e7)), spread},
      {point_file(cube_corners(1e-7)), spread},
  };
  for (const auto& c : cases) {
    const auto r = run_hull(c.text, false);
    EXPECT_EQ(r.status, 1) << c.text;
    EXPECT_EQ(r.out, report4(c.stop)) << c.text;
    EXPECT_EQ(r.err, kStop4) << c.text;
  }
}

TEST(GiftWrap, TurnedCube) {
  // Rodrigues' formula: 0.5 rad about (1, 2, 3).
  const double th = 0.5, n = std::sqrt(14.0);
  const double k[3] = {1 / n, 2 / n, 3 / n};
  std::vector<P3> pts;
  for (const auto& p : cube_corners()) {
    const double kv[3] = {k[1] * p[2] - k[2] * p[1], k[2] * p[0] - k[0] * p[2], k[0] * p[1] - k[1] * p[0]};
    const double kd = k[0] * p[0] + k[1] * p[1] + k[2] * p[2];
    P3 q{};
    for (int i = 0; i < 3; ++i)
      q[static_cast<size_t>(i)] = p[static_cast<size_t>(i)] * std::cos(th) + kv[i] * std::sin(th) + k[i] * kd * (1 - std::cos(th));
    pts.push_back(q);
  }
  EXPECT_EQ(point_file({pts[4]}), "0.28249603787013322, -0.075667248519194874, 0.95627948638941884\n");
  const auto before = hull_of(point_file(pts), false);
  EXPECT_EQ(before.f, 12);
  EXPECT_EQ(before.e, 18);
  const auto after = hull_of(point_file(pts), true);
  EXPECT_EQ(after.f, 6);
  EXPECT_EQ(after.e, 12);
  EXPECT_EQ(validate_hull(point_file(pts)), "");
}

// ---- Against qconvex -----------------------------------------------------------------

// The full path of qconvex on PATH ("" when there is none): the child is
// started with execv, which searches no PATH.
std::string qconvex_path() {
  const char* path = std::getenv("PATH");
  std::istringstream dirs(path != nullptr ? path : "/usr/bin");
  for (std::string d; std::getline(dirs, d, ':');) {
    const std::string f = (d.empty() ? "." : d) + "/qconvex";
    if (access(f.c_str(), X_OK) == 0) return f;
  }
  return "";
}

std::vector<std::string> qconvex(const std::vector<P3>& pts, const std::string& opts) {
  std::string in = "3\n" + std::to_string(pts.size()) + "\n";
  for (const auto& p : pts) in += g17(p[0]) + " " + g17(p[1]) + " " + g17(p[2]) + "\n";
  std::vector<std::string> argv{qconvex_path()};
  std::istringstream o(opts);
  for (std::string w; o >> w;) argv.push_back(w);
  kvtest::TempDir dir;
  const auto r = kvtest::run_program(argv, dir.path(), in);
  EXPECT_EQ(r.status, 0) << r.err;
  return kvtest::lines_of(r.out);
}

double area_volume(const HullSummary& h, double& volume) {
  double area = 0;
  volume = 0;
  for (const auto& f : h.faces) {
    for (size_t i = 1; i + 1 < f.size(); ++i) {
      const P3 &a = f[0], &b = f[i], &c = f[i + 1];
      const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      const double x[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
      area += 0.5 * std::sqrt(x[0] * x[0] + x[1] * x[1] + x[2] * x[2]);
      volume += (a[0] * x[0] + a[1] * x[1] + a[2] * x[2]) / 6.0;
    }
  }
  return area;
}

// `n` points on the sphere of radius 10 or in the cube [-1, 1]^3.
std::vector<P3> random_points(std::mt19937& gen, int n, bool sphere) {
  std::uniform_real_distribution<double> unit(-1.0, 1.0);
  std::vector<P3> pts;
  for (int i = 0; i < n; ++i) {
    P3 p{};
    for (auto& x : p) x = unit(gen);
    if (sphere) {
      const double r = std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]);
      for (auto& x : p) x = 10 * x / r;
    }
    pts.push_back(p);
  }
  return pts;
}

// Twenty sets of 8 to 200 points on a sphere and in a cube, then twenty
// random subsets of the lattice {0, 1, 2, 3}^3 with repeats.
std::vector<std::vector<P3>> test_sets() {
  std::mt19937 gen(11);
  std::uniform_int_distribution<int> cell(0, 3);
  std::vector<std::vector<P3>> sets;
  for (int set = 0; set < 20; ++set) sets.push_back(random_points(gen, 8 + (set * 192) / 19, set % 2 == 0));
  for (int set = 20; set < 40; ++set) {
    std::vector<P3> pts(static_cast<size_t>(20 + set));
    for (auto& p : pts)
      for (auto& x : p) x = cell(gen);
    sets.push_back(pts);
  }
  return sets;
}

TEST(GiftWrap, AgreesWithQconvex) {
  if (qconvex_path().empty()) GTEST_SKIP() << "qconvex not found: install the Debian package qhull-bin";
  const auto sets = test_sets();
  for (int set = 0; set < 40; ++set) {
    const std::vector<P3>& pts = sets[static_cast<size_t>(set)];
    const auto h = hull_of(point_file(pts), false);
    EXPECT_TRUE(h.both_faces) << set;
    // Vertices in edges against qconvex Fx.
    const auto fx = qconvex(pts, "Fx");
    std::set<P3> q;
    for (size_t i = 1; i < fx.size(); ++i) q.insert(pts[static_cast<size_t>(std::stoi(fx[i]))]);
    EXPECT_EQ(h.used, q) << set;
    // Triangles as sets of coordinate triples (points in general position).
    if (set < 20) { EXPECT_EQ(triangles(h), qconvex_triangles(pts)) << set; }
    const auto fs = qconvex(pts, "FS");
    ASSERT_GE(fs.size(), 2u);
    std::istringstream l(fs[1]);
    int two = 0;
    double qa = 0, qv = 0, v = 0;
    l >> two >> qa >> qv;
    const double a = area_volume(h, v);
    EXPECT_NEAR(a, qa, 1e-9 * qa) << set;
    EXPECT_NEAR(v, qv, 1e-9 * qv) << set;
  }
}

TEST(GiftWrap, CatalogueRowsAsPointFiles) {
  const bool have_q = !qconvex_path().empty();
  for (int shape = 0; shape <= 26; ++shape) {
    const auto entry = catalogue_check::catalogue_entry(shape);
    const auto solid = catalogue_check::call(entry);
    std::vector<P3> pts;
    for (int32_t i = 1; i <= entry.v; ++i)
      pts.push_back({solid.matrix_vertexs(i, 1), solid.matrix_vertexs(i, 2), solid.matrix_vertexs(i, 3)});
    std::vector<P3> shuffled = pts;
    std::reverse(shuffled.begin(), shuffled.end());
    std::rotate(shuffled.begin(), shuffled.begin() + static_cast<long>(shuffled.size() / 3), shuffled.end());
    const auto h = hull_of(point_file(shuffled), true);
    EXPECT_EQ(h.v, entry.v) << shape;
    EXPECT_EQ(h.f, entry.f) << shape;
    EXPECT_EQ(h.e, entry.e) << shape;
    EXPECT_EQ(h.s, entry.s) << shape;
    // Each face, by catalogue number, is a row of the catalogue up to rotation
    // (the hull is centred: compare after moving the catalogue the same way).
    P3 cm{0, 0, 0};
    for (const auto& p : pts)
      for (int k = 0; k < 3; ++k) cm[static_cast<size_t>(k)] += p[static_cast<size_t>(k)] / static_cast<double>(pts.size());
    auto number = [&](const P3& p) {
      for (size_t i = 0; i < pts.size(); ++i)
        if (std::fabs(pts[i][0] - cm[0] - p[0]) < 1e-12 && std::fabs(pts[i][1] - cm[1] - p[1]) < 1e-12 &&
            std::fabs(pts[i][2] - cm[2] - p[2]) < 1e-12)
          return static_cast<int32_t>(i + 1);
      return 0;
    };
    std::set<std::vector<int32_t>> rows;
    auto canonical = [](std::vector<int32_t> r) {
      std::rotate(r.begin(), std::min_element(r.begin(), r.end()), r.end());
      return r;
    };
    for (int32_t j = 1; j <= entry.f; ++j) rows.insert(canonical(catalogue_check::corners(solid, j)));
    for (const auto& f : h.faces) {
      std::vector<int32_t> r;
      for (const auto& p : f) r.push_back(number(p));
      EXPECT_EQ(rows.count(canonical(r)), 1u) << shape;
    }
    EXPECT_EQ(validate_hull(point_file(shuffled)), "") << shape;
    if (shape == 3) {  // the dodecahedron: 36 triangles become 12 pentagons
      const auto tri = hull_of(point_file(shuffled), false);
      EXPECT_EQ(tri.f, 36);
      EXPECT_EQ(h.s, 5);
    }
    if (have_q) {
      const auto merged = qconvex(pts, "A-0.9968 i");
      ASSERT_FALSE(merged.empty());
      EXPECT_EQ(std::stoi(merged[0]), entry.f) << shape;
    }
  }
}

// The indexed search builds, face for face and edge for edge, what the plain
// search builds: the same rows in the same order, the same edge numbers.
TEST(GiftWrap, IndexedSearchEqualsPlainSearch) {
  auto sets = test_sets();
  std::mt19937 gen(5);
  sets.push_back(random_points(gen, 2000, true));
  for (size_t k = 0; k < sets.size(); ++k) {
    std::string text[2];
    for (int mode = 0; mode < 2; ++mode) {
      kvtest::TempDir dir;
      dir.write("positions.dat", point_file(sets[k]));
      const std::string out = dir.file("summary.txt");
      const auto r = kvtest::run_child(
          [&] {
            tshape s;
            cshape::allocate_shape(s);
            s.iindex = 116;
            cshape::giftwrap(s, mode == 0 ? cshape::WrapSearch::plain : cshape::WrapSearch::indexed);
            std::string d = describe(s);
            cshape::make_shape(s);
            d += describe(s);
            FILE* f = std::fopen(out.c_str(), "w");
            std::fputs(d.c_str(), f);
            std::fclose(f);
          },
          "", dir.path());
      ASSERT_EQ(r.status, 0) << r.out << r.err;
      text[mode] = dir.read("summary.txt");
    }
    EXPECT_FALSE(text[0].empty());
    EXPECT_EQ(text[0], text[1]) << "set " << k;
  }
}

// ---- Merge fixtures ----------------------------------------------------------------------

// The corner counts of the faces, ascending.
std::vector<int32_t> face_sizes(const tshape& s) {
  std::vector<int32_t> out;
  for (int32_t i = 1; i <= s.n_faces; ++i) {
    kit::ArrayI4 v;
    cshape::get_list_vertices_face(s, i, v);
    out.push_back(v.length());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// Triangle rows with the closing 0 of a face table.
meshtest::Rows closed(meshtest::Rows rows) {
  for (auto& r : rows) r.push_back(0);
  return rows;
}

TEST(MergeFaces, PyramidWithSplitBaseAndTheClamp) {
  // Square pyramid, apex 5, the base split into four triangles around m = 6.
  tshape s;
  meshtest::load_tables(s, 116, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}, {0.5, 0.5, 0}},
                        closed({{1, 2, 5}, {2, 3, 5}, {3, 4, 5}, {4, 1, 5}, {2, 1, 6}, {3, 2, 6}, {4, 3, 6}, {1, 4, 6}}));
  cshape::make_shape(s);
  int32_t ne = 0;
  cshape::get_info_num_edges(s, ne);
  EXPECT_EQ(s.n_faces, 5);
  EXPECT_EQ(ne, 8);
  EXPECT_EQ(face_sizes(s), (std::vector<int32_t>{3, 3, 3, 3, 4}));
  for (int32_t i = 1; i <= ne; ++i) {
    cshape::Position a{}, b{};
    double len = 0;
    int32_t v1 = 0, v2 = 0, f1 = 0, f2 = 0;
    cshape::get_info_edge(s, i, a, b, len, &v1, &v2, &f1, &f2);
    EXPECT_NE(v1, 6);
    EXPECT_NE(v2, 6);
    EXPECT_NE(f1, f2);
    int32_t pl = 0, pr = 0, nl = 0, nr = 0;
    cshape::get_info4edges(s, i, pl, pr, nl, nr);
    for (int32_t w : {pl, pr, nl, nr}) {
      EXPECT_NE(w, 0) << i;
      EXPECT_NE(w, i) << i;
    }
  }

  // The quad (1,0,0) (0,1,0) (-1,1,1) (0,0,1) as two rows whose stored normals
  // are both (1, 1, 1): unclamped, their angle is not a number.
  tshape q;
  meshtest::load_tables(q, 116, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 1, 1}, {0, 0, 1}},
                        closed({{2, 3, 5}, {5, 3, 4}, {1, 3, 2}, {1, 4, 3}, {1, 5, 4}, {1, 2, 5}}));
  cshape::make_shape(q);
  cshape::get_info_num_edges(q, ne);
  EXPECT_EQ(q.n_faces, 5);
  EXPECT_EQ(ne, 8);
  EXPECT_EQ(face_sizes(q), (std::vector<int32_t>{3, 3, 3, 3, 4}));
}

TEST(MergeFaces, FoldLimit) {
  // Two triangles over the edge 1-2 folded by a given angle, closed by two
  // more faces far from their plane.
  for (const auto& [fold, faces] : {std::pair{0.0799, 3}, std::pair{0.0801, 4}}) {
    tshape s;
    const double c = std::cos(fold), sn = std::sin(fold);
    meshtest::load_tables(s, 116, {{0, 0, 0}, {1, 0, 0}, {0.5, 1, 0}, {0.5, -c, -sn}},
                          closed({{1, 2, 3}, {2, 1, 4}, {1, 3, 4}, {2, 4, 3}}));
    // The two side faces are far from the folded pair; the pair's own normals
    // are the row normals.
    cshape::make_shape(s);
    EXPECT_EQ(s.n_faces, faces) << fold;
  }
  // Removing the highest-numbered edge leaves the others' numbers.
  tshape t;
  meshtest::load_tables(t, 116, cube_corners(),
                        closed({{1, 3, 4}, {1, 4, 2}, {1, 2, 6}, {1, 6, 5}, {1, 5, 7}, {1, 7, 3}, {8, 4, 3}, {8, 3, 7},
                                {8, 7, 5}, {8, 5, 6}, {8, 6, 2}, {8, 2, 4}}));
  int32_t ne = 0;
  cshape::make_wings(t);
  cshape::get_info_num_edges(t, ne);
  ASSERT_EQ(ne, 18);
  cshape::Position a{}, b{};
  double len = 0;
  int32_t v1 = 0, v2 = 0, f1 = 0, f2 = 0;
  cshape::get_info_edge(t, 18, a, b, len, &v1, &v2, &f1, &f2);
  std::vector<std::pair<int32_t, int32_t>> before;
  for (int32_t i = 1; i <= 17; ++i) {
    int32_t x = 0, y = 0;
    cshape::get_info_edge(t, i, a, b, len, &x, &y);
    before.emplace_back(x, y);
  }
  cshape::erase_edge_mergeotheredges(t, 18, f1);
  cshape::get_info_num_edges(t, ne);
  EXPECT_EQ(ne, 17);
  for (int32_t i = 1; i <= 17; ++i) {
    int32_t x = 0, y = 0;
    cshape::get_info_edge(t, i, a, b, len, &x, &y);
    EXPECT_EQ(std::make_pair(x, y), before[static_cast<size_t>(i - 1)]) << i;
  }
}

// ---- Bent faces -------------------------------------------------------------------------

// The unit cube with its top corner (1, 1, 1) raised by `lift`, the top as
// two triangles folded along the diagonal from (1, 0, 1) to (0, 1, 1): the
// raised one's normal is (-lift, -lift, 1), at atan(sqrt(2) lift) from the
// other's. The sides through that corner stay flat. Loaded as a catalogue
// solid, so that completing it merges nothing; the merge is called here.
TEST(BentFaces, AFoldedPairMergedIsBentByItsFold) {
  struct Case {
    double lift;
    bool merged;  // the fold below the merge limit
    bool bent;    // the raised corner off the plane of the others by more than rounding
  };
  for (const Case& c : {Case{1e-8, true, false}, Case{1e-4, true, true}, Case{0.03, true, true},
                        Case{0.056, true, true}, Case{0.057, false, false}}) {
    const double fold = std::atan(std::sqrt(2.0) * c.lift);
    tshape s;
    const meshtest::Points corners{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0},
                                   {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1 + c.lift}};
    const meshtest::Rows bottom_top_sides{{1, 3, 4, 2}, {5, 6, 7},    {6, 8, 7},   {1, 2, 6, 5},
                                          {3, 7, 8, 4}, {1, 5, 7, 3}, {2, 4, 8, 6}};
    meshtest::load_tables(s, 1, corners, closed(bottom_top_sides));
    cshape::make_shape(s);
    const std::vector<cshape::MergedFace> merged = cshape::find_merge_equal_norm_faces(s, cshape::kHullMergeLimit);
    ASSERT_EQ(merged.size(), c.merged ? 1u : 0u) << c.lift;
    EXPECT_EQ(s.n_faces, c.merged ? 6 : 7) << c.lift;
    const std::vector<cshape::BentFace> bent = cshape::bent_faces(s, merged);
    ASSERT_EQ(bent.size(), c.bent ? 1u : 0u) << c.lift;
    if (!c.bent) continue;
    EXPECT_EQ(bent[0].face, merged[0].face);
    EXPECT_EQ(bent[0].parts, 2);
    EXPECT_NEAR(bent[0].bend, fold, 1e-6) << c.lift;  // the stored normals are single values
    // The top's four corners in ring order: the fold line is no side of it.
    const std::vector<int32_t>& top = bent[0].corners;
    ASSERT_EQ(top.size(), 4u);
    EXPECT_EQ(std::set<int32_t>(top.begin(), top.end()), (std::set<int32_t>{5, 6, 7, 8}));
    for (size_t k = 0; k < 4; ++k)
      EXPECT_NE((std::set<int32_t>{top[k], top[(k + 1) % 4]}), (std::set<int32_t>{6, 7})) << c.lift;
  }
}

TEST(BentFaces, AFlatFaceOfManyTrianglesIsNotBent) {
  // The square base of a pyramid split into four triangles around its middle.
  tshape s;
  const meshtest::Rows sides_base{{1, 2, 5}, {2, 3, 5}, {3, 4, 5}, {4, 1, 5},
                                  {2, 1, 6}, {3, 2, 6}, {4, 3, 6}, {1, 4, 6}};
  meshtest::load_tables(s, 1, {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}, {0.5, 0.5, 0}},
                        closed(sides_base));
  cshape::make_shape(s);
  const std::vector<cshape::MergedFace> merged = cshape::find_merge_equal_norm_faces(s, cshape::kHullMergeLimit);
  ASSERT_EQ(merged.size(), 1u);
  EXPECT_EQ(merged[0].part_normals.size(), 4u);
  EXPECT_TRUE(cshape::bent_faces(s, merged).empty());
}

// The corners of a cube of edge 10 about (10, 20, 30) and a ninth point
// `apex_z` over the middle of its top, as a user writes positions.dat. The
// cap's four triangles rise at the slope atan((apex_z - 35) / 5); opposite
// ones differ by twice the slope, neighbouring ones by about 1.4 times it.
std::string capped_cube(const std::string& apex_z) {
  std::string text;
  for (const char* z : {"25", "35"})
    for (const char* y : {"15", "25"})
      for (const char* x : {"5", "15"}) text += std::string(x) + ", " + y + ", " + z + "\n";
  return text + "10, 20, " + apex_z + "\n";
}

// The points "(x, y, z)" of a list of them parted by blanks.
std::vector<std::string> listed_points(const std::string& list) {
  std::vector<std::string> points;
  for (size_t open = list.find('('); open != std::string::npos; open = list.find('(', open + 1))
    points.push_back(list.substr(open, list.find(')', open) - open + 1));
  return points;
}

TEST(BentFaces, ACapOverACubeIsTakenFlatMergedInPartOrKept) {
  struct Case {
    std::string apex_z;
    double slope_degrees;
    int faces;
    std::string bend;  // as the notice shows it; empty for no notice
  };
  // Up to a slope of 0.04 rad (2.29 degrees) opposite triangles lie within
  // the limit of each other and the top is taken flat; above it the first
  // triangle takes in its two neighbours but not the triangle opposite, a
  // bent face of five corners bent by twice the slope; above about 3.24
  // degrees, where neighbours differ by more than the limit, the cap stays
  // four triangles.
  for (const Case& c : {Case{"35.1135", 1.3, 6, ""}, Case{"35.1746", 2.0, 6, ""}, Case{"35.19995", 2.29, 6, ""},
                        Case{"35.20082", 2.3, 7, "4.60"}, Case{"35.2183", 2.5, 7, "5.00"},
                        Case{"35.262", 3.0, 7, "6.00"}, Case{"35.28305", 3.24, 7, "6.48"},
                        Case{"35.28392", 3.25, 9, ""}, Case{"35.3496", 4.0, 9, ""}}) {
    const double dz = std::stod(c.apex_z) - 35.0;
    ASSERT_NEAR(std::atan(dz / 5) * 180 / M_PI, c.slope_degrees, 0.0005) << c.apex_z;
    std::string summary;
    const auto r = run_hull(capped_cube(c.apex_z), true, &summary);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const HullSummary h = parse(summary);
    EXPECT_EQ(h.f, c.faces) << c.apex_z;
    if (c.bend.empty()) {
      EXPECT_EQ(r.out, "") << c.apex_z;
      continue;
    }
    // The bend, 2 atan(dz / 5): 4.59998, 4.9998, 5.9977 and 6.4801 degrees.
    EXPECT_NEAR(2 * std::atan(dz / 5) * 180 / M_PI, std::stod(c.bend), 0.005);
    const std::vector<std::string> lines = kvtest::lines_of(r.out);
    ASSERT_EQ(lines.size(), 1u) << r.out;
    const std::string& notice = lines[0];
    const std::string head = " Notice: positions.dat: face ";
    const std::string bent = " of the hull is bent by " + c.bend +
                             " degrees (the largest angle between the normals of the 3 hull triangles merged into "
                             "it), its corners off one plane: ";
    const std::string tail = "; the run goes on with it as one face.";
    ASSERT_EQ(notice.rfind(head, 0), 0u) << notice;
    const size_t number_end = notice.find(' ', head.size());
    const int face = std::stoi(notice.substr(head.size(), number_end - head.size()));
    ASSERT_EQ(notice.compare(number_end, bent.size(), bent), 0) << notice;
    ASSERT_GE(notice.size(), tail.size());
    ASSERT_EQ(notice.compare(notice.size() - tail.size(), tail.size(), tail), 0) << notice;
    // The face it names is the five-cornered one; its corners as the file
    // writes them, in the order around it: the top's corners side by side,
    // but for the two the ninth point stands between.
    ASSERT_GE(face, 1);
    ASSERT_LE(face, h.f);
    EXPECT_EQ(h.faces[static_cast<size_t>(face - 1)].size(), 5u);
    const std::vector<std::string> corners =
        listed_points(notice.substr(number_end + bent.size(), notice.size() - tail.size() - number_end - bent.size()));
    const std::string apex = "(10, 20, " + c.apex_z + ")";
    EXPECT_EQ(std::set<std::string>(corners.begin(), corners.end()),
              (std::set<std::string>{"(5, 15, 35)", "(15, 15, 35)", "(5, 25, 35)", "(15, 25, 35)", apex}))
        << notice;
    ASSERT_EQ(corners.size(), 5u);
    auto xyz = [](const std::string& point) {
      P3 p{};
      EXPECT_EQ(std::sscanf(point.c_str(), "(%lf, %lf, %lf)", &p[0], &p[1], &p[2]), 3) << point;
      return p;
    };
    for (size_t k = 0; k < 5; ++k) {
      const P3 a = xyz(corners[k]), b = xyz(corners[(k + 1) % 5]);
      if (a[2] != 35 || b[2] != 35) continue;  // the ninth point
      EXPECT_NE(a[0] == b[0], a[1] == b[1]) << corners[k] << " and " << corners[(k + 1) % 5] << ": no side of the top";
    }
  }
}

TEST(BentFaces, EachNoticeIsSaidOnceARun) {
  // The run builds the hull anew wherever it needs a fresh mesh.
  kvtest::TempDir dir;
  dir.write("positions.dat", capped_cube("35.262"));
  const auto r = kvtest::run_child(
      [] {
        for (int k = 0; k < 3; ++k) {
          tshape s;
          int32_t n = 116;
          cshape::load_shape(s, n);
          cshape::make_shape(s);
        }
      },
      "", dir.path());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  const std::vector<std::string> lines = kvtest::lines_of(r.out);
  ASSERT_EQ(lines.size(), 1u) << r.out;
  EXPECT_EQ(lines[0].rfind(" Notice: positions.dat: face ", 0), 0u) << lines[0];
}

// ---- Resize and the validator ---------------------------------------------------------

TEST(HullMesh, ResizeAndChangedFile) {
  kvtest::TempDir dir;
  dir.write("positions.dat", point_file(cube_corners()));
  auto r = kvtest::run_child(
      [&] {
        tshape s;
        int32_t n = 116;
        cshape::load_shape(s, n);
        cshape::make_shape(s);
        cshape::expand_shape(s, 10.0);
        cshape::resize_shape(s, 20.0);
        for (int32_t i = 1; i <= 8; ++i) {
          const auto p = cshape::get_position_vertex(s, i);
          for (double x : p)
            if (std::fabs(x) != 10.0) std::exit(20);
        }
        int32_t ne = 0;
        cshape::get_info_num_edges(s, ne);
        for (int32_t i = 1; i <= ne; ++i) {
          cshape::Position a{}, b{};
          double len = 0;
          cshape::get_info_edge(s, i, a, b, len);
          if (len != 20.0) std::exit(21);
        }
        for (int32_t i = 1; i <= s.n_faces; ++i) {
          cshape::Position nrm{};
          cshape::get_normal_face(s, i, nrm);
          const double l = std::sqrt(nrm[0] * nrm[0] + nrm[1] * nrm[1] + nrm[2] * nrm[2]);
          if (l != 4000.0) std::exit(22);
          kit::ArrayI4 v;
          cshape::get_list_vertices_face(s, i, v);
          const auto p = cshape::get_position_vertex(s, v(1));
          if (p[0] * nrm[0] + p[1] * nrm[1] + p[2] * nrm[2] <= 0) std::exit(23);
        }
        std::FILE* f = std::fopen("positions.dat", "a");
        std::fputs("0.5, 0.5, 3\n", f);
        std::fclose(f);
        cshape::resize_shape(s, 30.0);
      },
      "", dir.path());
  EXPECT_EQ(r.status, 1) << r.out << r.err;
  EXPECT_EQ(r.out, report4("positions.dat changed during the run: shape 116 was built from the points it held before"));
}

TEST(HullMesh, ShapeDumpTool) {
  const std::string tool = std::string(KV_BINARY_DIR) + "/tools/shapedump/shapedump";
  kvtest::TempDir dir;
  dir.write("positions.dat", point_file(cube_corners(10.0)));
  auto r = kvtest::run_program({tool, "116"}, dir.path());
  ASSERT_EQ(r.status, 0) << r.out << r.err;
  auto lines = kvtest::lines_of(dir.read("data_geometry.dat"));
  EXPECT_EQ(lines.size(), 34u);
  EXPECT_EQ(lines[0], "random_positions" + std::string(29, ' '));
  EXPECT_EQ(lines[lines.size() - 9], "  1=> -5.00000 -5.00000 -5.00000");
  int faces = 0;
  for (const auto& l : lines)
    if (l.rfind("  ", 0) == 0 && l.find(" EDGES: => ") != std::string::npos) {
      EXPECT_EQ(l.substr(3, 17), " :   4 EDGES: => ") << l;
      ++faces;
    }
  EXPECT_EQ(faces, 6);
  r = kvtest::run_program({tool, "116", "2"}, dir.path());
  lines = kvtest::lines_of(dir.read("data_geometry.dat"));
  EXPECT_EQ(lines[lines.size() - 2], "  8=> 10.00000 10.00000 10.00000");
}

}  // namespace
