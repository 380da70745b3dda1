// Offline generator of the prism and antiprism tables (shapes 5 to 14).
// Not part of the program or of the tests. Build and run by hand:
//   g++ -std=c++20 -O2 -ffp-contract=off gen_prisms.cpp -o gen_prisms
//   ./gen_prisms prisms > ../../src/catalogue/prisms.cpp
//   ./gen_prisms antiprisms > ../../src/catalogue/antiprisms.cpp
// Positions are computed in double from the exact rules with pi =
// std::numbers::pi, rounded once to single precision, numbered by ascending
// x, then y, then z, and printed as float literals. The few stored exceptions
// replace the rule's zeros. Diagnostics go to standard error.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

namespace {

using Vec = std::array<double, 3>;
constexpr double kPi = std::numbers::pi;
double rad(double deg) { return deg * kPi / 180.0; }
double sind(double deg) { return std::sin(rad(deg)); }
double cosd(double deg) { return std::cos(rad(deg)); }
double tand(double deg) { return std::tan(rad(deg)); }

std::string flit(float f) {
  char buf[64];
  auto r = std::to_chars(buf, buf + sizeof buf, f);
  std::string s(buf, r.ptr);
  if (s.find_first_of(".e") == std::string::npos) s += ".0";
  return s + "f";
}

struct Solid {
  std::string proc;
  int n = 0;
  int s = 0;
  std::vector<std::array<float, 3>> xyz;  // by final number - 1
  std::vector<int> bnum, tnum;            // number of B_k, T_k
  std::vector<std::vector<int>> rows;
};

// Rounds the rule's positions (B_0..B_(n-1), T_0..T_(n-1)) and numbers them.
void number(Solid& s, const std::vector<Vec>& pos, const std::vector<std::array<float, 3>>& stored) {
  const int n = s.n;
  std::vector<int> order(2 * n);
  for (int i = 0; i < 2 * n; ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](int a, int b) { return stored[a] < stored[b]; });
  s.xyz.resize(2 * n);
  s.bnum.assign(n, 0);
  s.tnum.assign(n, 0);
  for (int r = 0; r < 2 * n; ++r) {
    const int id = order[r];
    s.xyz[r] = stored[id];
    if (id < n) s.bnum[id] = r + 1;
    else s.tnum[id - n] = r + 1;
  }
  for (int i = 0; i < 2 * n; ++i)
    for (int k = 0; k < 3; ++k)
      if (std::fabs(pos[i][k]) < 1e-9)
        std::fprintf(stderr, "%s: %s_%d component %d is %.3g by the rule, stored %.9g\n", s.proc.c_str(),
                     i < n ? "B" : "T", i % n, k + 1, pos[i][k], static_cast<double>(stored[i][k]));
}

std::array<float, 3> round3(const Vec& p) {
  return {static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2])};
}

Solid prism(int n, const std::string& proc, const Vec& c) {
  Solid s;
  s.proc = proc;
  s.n = n;
  s.s = std::max(4, n);
  const double psi = (n == 3 || n == 5) ? 0.0 : 360.0 / n;
  const Vec u{cosd(psi), 0.0, sind(psi)}, w{0.0, 1.0, 0.0}, a{-sind(psi), 0.0, cosd(psi)};
  const double big_r = 1.0 / (2.0 * sind(180.0 / n));
  std::vector<Vec> pos(2 * n);
  for (int k = 0; k < n; ++k) {
    const double th = 270.0 + 180.0 / n + k * 360.0 / n;
    for (int d = 0; d < 3; ++d) {
      const double base = c[d] + big_r * cosd(th) * u[d] + big_r * sind(th) * w[d];
      pos[k][d] = base - a[d] / 2.0;
      pos[n + k][d] = base + a[d] / 2.0;
    }
  }
  std::vector<std::array<float, 3>> stored(2 * n);
  for (int i = 0; i < 2 * n; ++i) stored[i] = round3(pos[i]);
  if (n == 3) {  // the stored x of B_0 and T_0
    stored[0][0] = -1e-16f;
    stored[n][0] = -1e-16f;
  }
  number(s, pos, stored);
  auto B = [&](int k) { return s.bnum[((k % n) + n) % n]; };
  auto T = [&](int k) { return s.tnum[((k % n) + n) % n]; };
  std::vector<int> r1{B(0)}, r2{T(n - 1)};
  for (int k = n - 1; k >= 1; --k) r1.push_back(B(k));
  for (int k = 0; k <= n - 2; ++k) r2.push_back(T(k));
  s.rows.push_back(r1);
  s.rows.push_back(r2);
  for (int i = 0; i < n; ++i) {
    const int j = n / 2 + i;
    s.rows.push_back({T(j), B(j), B(j + 1), T(j + 1)});
  }
  return s;
}

Solid antiprism(int n, const std::string& proc, const Vec& c) {
  Solid s;
  s.proc = proc;
  s.n = n;
  s.s = n;
  const double big_r = 1.0 / (2.0 * sind(180.0 / n));
  const double h = std::sqrt(1.0 - 1.0 / (4.0 * cosd(90.0 / n) * cosd(90.0 / n)));
  std::vector<Vec> pos(2 * n);
  for (int k = 0; k < n; ++k) {
    const double tb = 270.0 + k * 360.0 / n;
    const double tt = 270.0 + 180.0 / n + k * 360.0 / n;
    pos[k] = {c[0] + big_r * cosd(tb), c[1] + big_r * sind(tb), c[2] - h / 2.0};
    pos[n + k] = {c[0] + big_r * cosd(tt), c[1] + big_r * sind(tt), c[2] + h / 2.0};
  }
  std::vector<std::array<float, 3>> stored(2 * n);
  for (int i = 0; i < 2 * n; ++i) stored[i] = round3(pos[i]);
  number(s, pos, stored);
  if (n == 5) {  // the stored z of ring T, by vertex number
    for (int k = 0; k < n; ++k) {
      float z = 0.0f;
      switch (s.tnum[k]) {
        case 2: z = 9.696e-13f; break;
        case 3: case 7: z = 1.0337e-12f; break;
        case 6: z = 9.302e-13f; break;
        case 10: z = 9.697e-13f; break;
        default: std::fprintf(stderr, "unexpected ring T number %d\n", s.tnum[k]); std::exit(1);
      }
      s.xyz[s.tnum[k] - 1][2] = z;
    }
  }
  auto B = [&](int k) { return s.bnum[((k % n) + n) % n]; };
  auto T = [&](int k) { return s.tnum[((k % n) + n) % n]; };
  std::vector<int> r1;
  if (n == 5) r1 = {B(1), B(0), B(4), B(3), B(2)};
  else {
    r1.push_back(B(0));
    for (int k = n - 1; k >= 1; --k) r1.push_back(B(k));
  }
  std::vector<int> r2{T(n - 1)};
  for (int k = 0; k <= n - 2; ++k) r2.push_back(T(k));
  s.rows.push_back(r1);
  s.rows.push_back(r2);
  for (int i = 0; i < n; ++i) {
    const int j = (n - 1) / 2 + i;
    s.rows.push_back({T(j), B(j + 1), T(j + 1)});
    s.rows.push_back({T(j + 1), B(j + 1), B(j + 2)});
  }
  return s;
}

void print_solid(const Solid& s, const std::string& tag) {
  const int v = 2 * s.n;
  std::printf("// n = %d. Ring B (face row 1): B_0..B_%d = vertices", s.n, s.n - 1);
  for (int k = 0; k < s.n; ++k) std::printf(" %d", s.bnum[k]);
  std::printf(";\n// ring T (face row 2): T_0..T_%d = vertices", s.n - 1);
  for (int k = 0; k < s.n; ++k) std::printf(" %d", s.tnum[k]);
  std::printf(".\n");
  std::printf("constexpr float k%sXyz[%d][3] = {\n", tag.c_str(), v);
  for (int i = 0; i < v; ++i)
    std::printf("    {%s, %s, %s},\n", flit(s.xyz[i][0]).c_str(), flit(s.xyz[i][1]).c_str(),
                flit(s.xyz[i][2]).c_str());
  std::printf("};\n");
  std::printf("constexpr int32_t k%sRows[%zu][%d] = {\n", tag.c_str(), s.rows.size(), s.s + 1);
  for (const auto& r : s.rows) {
    std::printf("    {");
    for (int k = 0; k <= s.s; ++k)
      std::printf("%s%d", k ? ", " : "", k < static_cast<int>(r.size()) ? r[k] : 0);
    std::printf("},\n");
  }
  std::printf("};\n\n");
}

void print_file(const std::vector<Solid>& solids, const std::vector<std::string>& tags, const char* head) {
  std::printf("%s", head);
  std::printf("#include \"catalogue/solids.hpp\"\n#include \"catalogue/store.hpp\"\n\n");
  std::printf("namespace database {\nnamespace {\n\n");
  for (size_t i = 0; i < solids.size(); ++i) print_solid(solids[i], tags[i]);
  std::printf("}  // namespace\n\n");
  for (size_t i = 0; i < solids.size(); ++i) {
    const auto& p = solids[i].proc;
    std::printf(
        "void %s(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name) {\n"
        "  detail::store_unchecked(detail::make_solid(\"%s\", k%sXyz, k%sRows), list_faces, matrix_vertexs,\n"
        "                          poli_name);\n}\n\n",
        p.c_str(), p.c_str(), tags[i].c_str(), tags[i].c_str());
  }
  std::printf("}  // namespace database\n");
}

}  // namespace

int main(int argc, char** argv) {
  const std::string what = argc > 1 ? argv[1] : "";
  const double s3 = std::sqrt(3.0), s2 = std::sqrt(2.0), s5 = std::sqrt(5.0);
  if (what == "prisms") {
    auto r = [](int n) { return 1.0 / (2.0 * tand(180.0 / n)); };
    std::vector<Solid> v{
        prism(3, "triangularprism", {-0.5, 0.5 + r(3), -(1.0 + s3) / 2.0}),
        prism(5, "pentagonalprism", {-(1.0 + s5) / 2.0, 0.5 + r(5), -(0.5 + 2.0 * sind(36.0))}),
        prism(6, "hexagonalprism", {-(9.0 - s3) / 4.0, 0.5 + r(6), -(1.0 + 7.0 * s3) / 4.0}),
        prism(8, "octagonalprism", {-(0.5 + 2.0 * s2), 0.5 + r(8), -5.0 * s2 / 2.0}),
        prism(10, "decagonalprism",
              {-0.5 - 5.5 * cosd(36.0) + 0.5 * sind(36.0), 0.5 + r(10), -5.5 * sind(36.0) - 0.5 * cosd(36.0)}),
    };
    print_file(v, {"Tri", "Penta", "Hexa", "Octa", "Deca"},
               "// Generated by tools/catalogue-gen/gen_prisms.cpp (\"prisms\"); do not edit by hand.\n"
               "// The right prisms over the regular n-gon with every edge of length 1,\n"
               "// shape numbers 5 to 9: positions from the exact rule rounded once to\n"
               "// single precision, numbered by ascending x, then y, then z. Row 1 is\n"
               "// the bottom n-gon, row 2 the top one, rows 3 to n + 2 the squares.\n"
               "// In the triangular prism the x of B_0 and T_0 (0 by the rule) is the\n"
               "// single-precision value of -1e-16.\n");
  } else if (what == "antiprisms") {
    const double h5 = std::sqrt(1.0 - 1.0 / (4.0 * cosd(18.0) * cosd(18.0)));
    const double h6 = std::sqrt(1.0 - 1.0 / (4.0 * cosd(15.0) * cosd(15.0)));
    const double r5 = 1.0 / (2.0 * tand(36.0));
    std::vector<Solid> v{
        antiprism(4, "squareantiprism", {-s2, 1.1268790886, -1.7936263382}),
        antiprism(5, "pentagonalantiprism", {-2.0, r5 + s3 / 6.0, -h5 / 2.0}),
        antiprism(6, "hexagonalantiprism", {-3.0 * s3 / 2.0, 5.0 / s3 - 1.5, -(0.5 + s3) * h6}),
        antiprism(8, "octagonalantiprism", {-4.0 * cosd(22.5), 1.6715746017, -1.9507538259}),
        antiprism(10, "decagonalantiprism", {-5.0 * cosd(18.0), 1.9688045708, -1.9698100388}),
    };
    print_file(v, {"Square", "Penta", "Hexa", "Octa", "Deca"},
               "// Generated by tools/catalogue-gen/gen_prisms.cpp (\"antiprisms\"); do not edit by\n"
               "// hand. The regular antiprisms over the n-gon with every edge of length 1,\n"
               "// shape numbers 10 to 14, axis along +z: positions from the exact rule\n"
               "// rounded once to single precision, numbered by ascending x, then y, then\n"
               "// z. Row 1 is the bottom n-gon, row 2 the top one, then the triangles in\n"
               "// pairs around the band. In the pentagonal antiprism the z of ring T (0 by\n"
               "// the rule) holds small values of the order of 1e-12, and row 1 starts at B_1.\n");
  } else {
    std::fprintf(stderr, "usage: gen_prisms prisms|antiprisms\n");
    return 1;
  }
  return 0;
}
