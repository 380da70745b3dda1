// The Catalan solids (shapes 15 to 26): edge and radius classes, midsphere,
// face planes, centroids and volumes at the stored scale, the order and hand
// of the face rows, and the icosahedral frame rule of shapes 24 to 26.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "support/catalogue_validator.h"

namespace catalogue_check {
namespace {

CatalogueEntry entry(int shape) { return catalogue_entry(shape); }

Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 add(const Vec3& a, const Vec3& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
Vec3 mul(const Vec3& a, double s) { return {a.x * s, a.y * s, a.z * s}; }
double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(const Vec3& a, const Vec3& b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double norm(const Vec3& a) { return std::sqrt(dot(a, a)); }
// The vector must not have zero length: 1 / 0 would turn the components into NaN, which then fails
// the comparisons that use them.
Vec3 unit(const Vec3& a) { return mul(a, 1 / norm(a)); }

// An expected value together with the exact number of measured values that must match it.
struct Class {
  int count;
  double value;
};

// Expected measurements of one solid. The midsphere is the distance of the edge lines from the
// centroid, and face_planes that of the face planes. The centroid is kept as text because its
// number of printed decimals sets its tolerance.
struct MetricCase {
  int shape;
  std::vector<Class> edge_lengths;
  std::vector<Class> radii;
  double midsphere;
  double face_planes;
  std::array<const char*, 3> centroid;  // as printed: checked to one unit of the last digit
};
// GoogleTest finds this overload through the type's namespace and uses it to describe a failing
// parameter by its catalogue entry.
void PrintTo(const MetricCase& c, std::ostream* os) { catalogue_check::PrintTo(catalogue_entry(c.shape), os); }

constexpr double kMetricTol = 1e-6;

// How many of `values` fall within 1e-6 of each class; all must fall in one.
void expect_classes(const std::vector<double>& values, const std::vector<Class>& classes, const char* what,
                    double tol) {
  // The counts are checked class by class and then in sum. A stray value leaves the sum short of
  // values.size() even when each class has its full count. The classes must lie further apart than
  // twice the tolerance, or a value could be counted twice.
  size_t total = 0;
  for (const Class& c : classes) {
    const auto n = std::count_if(values.begin(), values.end(), [&](double v) { return std::fabs(v - c.value) <= tol; });
    EXPECT_EQ(n, c.count) << what << " of " << c.value;
    total += static_cast<size_t>(n);
  }
  EXPECT_EQ(total, values.size()) << what << ": some fall in no class";
}

// Turns a printed number into the size of its last decimal place. For "5.714912" the length is 8
// and the point is at 1, giving 8 - 1 - 1 = 6 decimals and 1e-6; "-14.07833" gives 1e-5. Without a
// point the result is 1.
double last_digit(const char* printed) {
  const std::string s(printed);
  const auto dot_at = s.find('.');
  const size_t decimals = dot_at == std::string::npos ? 0 : s.size() - dot_at - 1;
  return std::pow(10.0, -static_cast<double>(decimals));
}

class Metrics : public ::testing::TestWithParam<MetricCase> {};

// Everything is measured from the computed centroid, not from the origin, because the stored
// solids are not centred there.
TEST_P(Metrics, AtTheStoredScale) {
  const MetricCase& m = GetParam();
  const SolidArrays s = call(entry(m.shape));
  const Vec3 c = centroid(s);
  const double want_c[3] = {std::stod(m.centroid[0]), std::stod(m.centroid[1]), std::stod(m.centroid[2])};
  const double got_c[3] = {c.x, c.y, c.z};
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(got_c[k], want_c[k], last_digit(m.centroid[static_cast<size_t>(k)])) << "centroid " << k;

  std::vector<double> lengths, radii;
  for (const auto& [a, b] : edges(s)) {
    const Vec3 pa = vertex(s, a), pb = vertex(s, b);
    lengths.push_back(distance(pa, pb));
    // Distance of the edge line from the centroid.
    const Vec3 d = unit(sub(pb, pa));
    // Subtracting the part of w that runs along the edge leaves the perpendicular from the edge
    // line to the centroid, and its length is the distance wanted.
    const Vec3 w = sub(c, pa);
    EXPECT_NEAR(norm(sub(w, mul(d, dot(w, d)))), m.midsphere, kMetricTol) << "edge " << a << "-" << b;
  }
  // Vertex and face numbers start at 1, so the loops include rows().
  for (int32_t i = 1; i <= s.matrix_vertexs.rows(); ++i) radii.push_back(distance(vertex(s, i), c));
  expect_classes(lengths, m.edge_lengths, "edges", kMetricTol);
  expect_classes(radii, m.radii, "vertex distances", kMetricTol);
  for (int32_t j = 1; j <= s.list_faces.rows(); ++j) {
    const auto cs = corners(s, j);
    Vec3 nn, fc;
    for (size_t k = 0; k < cs.size(); ++k) {
      const Vec3 p = vertex(s, cs[k]);
      // The cross products of successive corners, summed round the closed face, give a normal for
      // any number of corners. The position of the origin cancels out, and the modulo joins the
      // last corner to the first.
      nn = add(nn, cross(p, vertex(s, cs[(k + 1) % cs.size()])));
      fc = add(fc, mul(p, 1.0 / static_cast<double>(cs.size())));
    }
    // The sign is kept on purpose. With corners counter-clockwise as seen from outside, the normal
    // points away from the centroid and the distance is positive; a reversed row would give the
    // negative value and fail.
    EXPECT_NEAR(dot(sub(fc, c), unit(nn)), m.face_planes, kMetricTol) << "face " << j;
  }
}

// At the stored scale each solid here has one edge class of length 1. The class counts add up to
// the whole solid: shape 20 has 36 + 24 = 60 edges and 6 + 32 = 38 vertices, which with its 24
// faces gives 38 - 60 + 24 = 2.
INSTANTIATE_TEST_SUITE_P(
    Catalan, Metrics,
    ::testing::Values(
        MetricCase{15, {{24, 1}}, {{8, 1}, {6, 1.1547005}}, 0.9428090, 0.8164966, {"5.714912", "0.08030063", "-0.8164966"}},
        MetricCase{16, {{12, 1}, {24, 0.5857864}}, {{8, 0.5073059}, {6, 0.7071068}}, 0.5, 0.4798415,
                   {"-3.069031", "1.324382", "-1.454463"}},
        MetricCase{17, {{12, 1}, {24, 0.75}}, {{6, 0.75}, {8, 0.8660254}}, 0.7071068, 0.6708204,
                   {"2.878930", "-3.449885", "-1.934219"}},
        MetricCase{18, {{24, 1}, {24, 0.7734591}}, {{18, 1.3065630}, {8, 1.2376941}}, 1.2071068, 1.1273760,
                   {"5.284780", "-4.459619", "-4.911003"}},
        MetricCase{19, {{24, 0.7475469}, {24, 1}, {24, 1.2189514}}, {{12, 1.1962292}, {8, 1.2627909}, {6, 1.3792639}},
                   1.1666667, 1.1391928, {"3.858611", "-4.492244", "-6.972939"}},
        MetricCase{20, {{36, 1}, {24, 1.4196434}}, {{6, 2.2940011}, {32, 2.1602539}}, 2.1015939, 1.9506813,
                   {"-1.684993", "0.2868670", "-14.07833"}},
        MetricCase{21, {{60, 1}}, {{20, 1.4733704}, {12, 1.6180340}}, 1.4472136, 1.3763819,
                   {"-3.714199", "-6.261350", "-1.392808"}},
        MetricCase{22, {{30, 1}, {60, 0.5801787}}, {{20, 0.8129804}, {12, 0.9510565}}, 0.8090170, 0.7974658,
                   {"5.065520", "-2.214345", "-3.418006"}},
        MetricCase{23, {{30, 1}, {60, 0.8870580}}, {{12, 1.3650419}, {20, 1.4012585}}, 1.3090170, 1.2820932,
                   {"-1.975334", "-6.941538", "-7.966609"}},
        MetricCase{24, {{60, 1}, {60, 0.6496271}}, {{12, 1.8512296}, {30, 1.8045029}, {20, 1.7718884}}, 1.7562306,
                   1.7116360, {"-0.1411729", "-5.299372", "-14.30856"}},
        MetricCase{25, {{60, 0.6366100}, {60, 1}, {60, 1.1759547}}, {{30, 1.7363837}, {20, 1.7683447}, {12, 1.8853045}},
                   1.7210397, 1.7060953, {"-12.748622", "-3.856062", "5.063985"}},
        MetricCase{26, {{90, 1}, {60, 1.7498526}}, {{80, 3.6322038}, {12, 3.8085477}}, 3.5976248, 3.4995278,
                   {"7.645068", "-4.984203", "-8.154687"}}),
    [](const auto& info) { return shape_test_name(info.param.shape); });

TEST(Catalan, SignedVolumesOfShapes15To20) {
  const double volume[6] = {3.0792014, 0.5857864, 1.5, 6.9006240, 6.8046782, 35.630202};
  for (int shape = 15; shape <= 20; ++shape) {
    const double want = volume[shape - 15];
    // The tolerance is relative, so shape 20 with a volume of 35.63 is allowed about 3.6e-5. The
    // array starts at shape 15, hence the offset in the index.
    EXPECT_NEAR(signed_volume(call(entry(shape))), want, want * 1e-6) << "shape " << shape;
  }
}

std::set<int32_t> set_of(std::initializer_list<int32_t> v) { return v; }
bool in(const std::set<int32_t>& s, int32_t v) { return s.count(v) != 0; }

TEST(Catalan, RhombicDodecahedronZValuesAndTies) {
  const SolidArrays s = call(entry(15));
  for (int32_t i = 1; i <= 14; ++i) {
    // The two levels are compared with float literals widened to double, because the stored
    // coordinates are single-precision values and the double literal -1.6329932 would not be
    // equal. The third level must be a tiny residue and not an exact zero.
    const double z = s.matrix_vertexs(i, 3);
    EXPECT_TRUE(z == static_cast<double>(-1.6329932f) || z == static_cast<double>(-0.8164966f) ||
                (z != 0 && std::fabs(z) < 1e-11))
        << "vertex " << i << " z " << z;
  }
  // Rows 6 and 12 are opposite faces, both at constant z. Their distance of 1.6329932 is twice the
  // face-plane distance of 0.8164966 that Metrics expects.
  for (int32_t v : corners(s, 6)) EXPECT_EQ(s.matrix_vertexs(v, 3), static_cast<double>(-1.6329932f));
  for (int32_t v : corners(s, 12)) EXPECT_LT(std::fabs(s.matrix_vertexs(v, 3)), 1e-11);
  // In these pairs x and y are identical, so z settles the numbering: the lower vertex comes
  // first.
  for (int32_t a : {2, 6, 8, 12}) {
    EXPECT_EQ(s.matrix_vertexs(a, 1), s.matrix_vertexs(a + 1, 1));
    EXPECT_EQ(s.matrix_vertexs(a, 2), s.matrix_vertexs(a + 1, 2));
    EXPECT_LT(s.matrix_vertexs(a, 3), s.matrix_vertexs(a + 1, 3));
  }
}

// The vertices of one valence, each with `k` neighbours of that valence at distance 1.
void expect_unit_frame(const SolidArrays& s, int valence, size_t members, int k) {
  // The result is indexed by vertex number, so slot 0 is passed over and the loop starts at 1.
  const auto val = valences(s);
  std::vector<int32_t> vs;
  for (int32_t i = 1; i < static_cast<int32_t>(val.size()); ++i)
    if (val[static_cast<size_t>(i)] == valence) vs.push_back(i);
  ASSERT_EQ(vs.size(), members);
  for (int32_t a : vs) {
    // Counts edges of the solid, not merely close pairs: the other end must have the same valence
    // and lie at distance 1.
    int unit_edges = 0;
    for (const auto& [p, q] : edges(s))
      if ((p == a || q == a) && val[static_cast<size_t>(p == a ? q : p)] == valence &&
          std::fabs(distance(vertex(s, p), vertex(s, q)) - 1) < 1e-6)
        ++unit_edges;
    EXPECT_EQ(unit_edges, k) << "vertex " << a;
    for (int32_t b : vs)
      if (b != a) {
        // No pair may be closer than 1, so the unit edges are also the shortest distances in the
        // frame and its vertices cannot coincide.
        const double d = distance(vertex(s, a), vertex(s, b));
        EXPECT_TRUE(d > 1 - 1e-6) << a << "-" << b << " " << d;
      }
  }
}

TEST(Catalan, FramesOfUnitEdge) {
  // The arguments are the valence, the number of vertices and the unit edges at each. They agree
  // with the edge classes in Metrics: 6 * 4 / 2 = 12 unit edges for shape 16, and 12 * 5 / 2 = 30
  // for shape 22.
  expect_unit_frame(call(entry(16)), 8, 6, 4);    // regular octahedron
  expect_unit_frame(call(entry(17)), 6, 8, 3);    // cube
  expect_unit_frame(call(entry(22)), 10, 12, 5);  // icosahedron
  const auto v22 = valences(call(entry(22)));
  // The frame test does not depend on numbering, so the numbers of the valence-10 vertices are
  // pinned separately.
  for (int32_t i : {2, 3, 4, 12, 15, 16, 17, 18, 21, 29, 30, 31}) EXPECT_EQ(v22[static_cast<size_t>(i)], 10) << i;
  expect_unit_frame(call(entry(23)), 6, 20, 3);   // dodecahedron
}

// One rule for the corner order of a shape's face rows. An empty set or a zero switches off the
// check it belongs to, so a rule can name vertices by number, by valence, or constrain the first
// corner alone.
struct RowRule {
  int shape;
  std::set<int32_t> first;   // allowed first corners (empty: any)
  int place;                 // 1-based place of a corner taken from `member`
  std::set<int32_t> member;  // the class that stands at `place`
  int valence_at_place;      // or a valence there (0: none)
};

TEST(Catalan, CornerOrderOfEveryRow) {
  const RowRule rules[] = {
      {18, set_of({3, 6, 12, 15, 21, 24}), 3, {}, 3},
      {19, {}, 2, {}, 8},
      {20, {}, 3, set_of({6, 9, 10, 13, 26, 29, 30, 33}), 0},
      {21, set_of({1, 4, 6, 10, 13, 15, 18, 20, 23, 27, 29, 32}), 0, {}, 0},
      {24, set_of({1, 14, 15, 17, 20, 21, 42, 43, 46, 48, 49, 62}), 3, {}, 3},
      {25, {}, 2, set_of({1, 13, 14, 17, 20, 23, 40, 43, 46, 49, 50, 62}), 10},
      {26, set_of({1, 19, 21, 26, 29, 34, 60, 64, 67, 71, 74, 92}), 4,
       set_of({4, 7, 10, 16, 17, 28, 31, 37, 43, 48, 49, 50, 57, 61, 65, 76, 78, 83, 85, 89}), 0},
  };
  for (const auto& r : rules) {
    const SolidArrays s = call(entry(r.shape));
    const auto val = valences(s);
    for (int32_t j = 1; j <= s.list_faces.rows(); ++j) {
      const auto cs = corners(s, j);
      if (!r.first.empty()) {
        EXPECT_TRUE(in(r.first, cs[0])) << "shape " << r.shape << " row " << j;
      }
      // This must come before the lookup: place 0 would become index -1, which wraps to a huge
      // size_t. Shape 21 takes this way out, as its rule covers the first corner only.
      if (r.place == 0) continue;
      const int32_t v = cs[static_cast<size_t>(r.place - 1)];
      if (!r.member.empty()) {
        EXPECT_TRUE(in(r.member, v)) << "shape " << r.shape << " row " << j;
      }
      if (r.valence_at_place) {
        EXPECT_EQ(val[static_cast<size_t>(v)], r.valence_at_place) << "shape " << r.shape << " row " << j;
      }
    }
  }
  // Shape 20: the first corner has valence 4.
  const SolidArrays p20 = call(entry(20));
  const auto v20 = valences(p20);
  // The table can fix a first corner only by its number, so this rule by valence is checked apart
  // from it, over the 24 rows.
  for (int32_t j = 1; j <= 24; ++j) EXPECT_EQ(v20[static_cast<size_t>(corners(p20, j)[0])], 4) << j;
}

TEST(Catalan, RhombicTriacontahedronAxisEnds) {
  const SolidArrays s = call(entry(21));
  // If the midpoint of two vertices is the centroid, they are opposite ends of an axis through the
  // centre.
  const Vec3 c = centroid(s), mid = mul(add(vertex(s, 15), vertex(s, 18)), 0.5);
  EXPECT_LT(distance(mid, c), 1e-6);
}

TEST(Catalan, TrapezoidalHexecontahedronClassesAndGaps) {
  const SolidArrays s = call(entry(24));
  const auto val = valences(s);
  const std::set<int32_t> v5 = set_of({1, 14, 15, 17, 20, 21, 42, 43, 46, 48, 49, 62});
  const std::set<int32_t> v3 = set_of({5, 6, 9, 10, 11, 22, 23, 24, 27, 30, 33, 36, 39, 40, 41, 52, 53, 54, 57, 58});
  // The valences split the vertices as 12 + 20 + 30 = 62; a vertex in neither list must have
  // valence 4.
  for (int32_t i = 1; i <= 62; ++i) EXPECT_EQ(val[static_cast<size_t>(i)], in(v5, i) ? 5 : in(v3, i) ? 3 : 4) << i;
  // Vertices are numbered by ascending x. The margin of 0.0038 is far above the metric tolerance
  // of 1e-6, so rounding cannot change the order.
  for (int32_t i = 1; i < 62; ++i) EXPECT_GT(s.matrix_vertexs(i + 1, 1) - s.matrix_vertexs(i, 1), 0.0038) << i;
}

// Both ends of the range are included, and rows count from 1.
std::vector<std::vector<int32_t>> rows_of(const SolidArrays& s, int32_t from, int32_t to) {
  std::vector<std::vector<int32_t>> r;
  for (int32_t j = from; j <= to; ++j) r.push_back(corners(s, j));
  return r;
}

// Finds the smallest step in x between neighbouring vertex numbers and stores the lower number of
// that pair in *at. On a tie the earlier pair stays. A vertex out of order would give a negative
// result, so a positive one proves that x rises throughout. With fewer than two vertices *at is
// not written.
double smallest_gap(const SolidArrays& s, int32_t* at) {
  double g = 1e9;
  for (int32_t i = 1; i < s.matrix_vertexs.rows(); ++i) {
    const double d = s.matrix_vertexs(i + 1, 1) - s.matrix_vertexs(i, 1);
    if (d < g) {
      g = d;
      *at = i;
    }
  }
  return g;
}

// The angle is taken at the first point, between the directions to the other two, which must both
// differ from it.
double angle_deg(const Vec3& at, const Vec3& a, const Vec3& b) {
  return std::acos(dot(unit(sub(a, at)), unit(sub(b, at)))) * 180 / 3.14159265358979323846;
}

// The rows come in 12 groups of ten triangles, each group circling a valence-10 vertex that stands
// second in its rows. Group 1 is spelled out in full; the others are held by their first row and
// by the link from row to row.
TEST(Catalan, HexakisIcosahedronGroups) {
  const SolidArrays s = call(entry(25));
  const auto val = valences(s);
  EXPECT_EQ(rows_of(s, 1, 10), (std::vector<std::vector<int32_t>>{{35, 17, 30}, {38, 17, 35}, {29, 17, 38},
                                                                  {22, 17, 29}, {15, 17, 22}, {5, 17, 15},
                                                                  {6, 17, 5}, {11, 17, 6}, {19, 17, 11},
                                                                  {30, 17, 19}}));
  const std::vector<std::vector<int32_t>> first{{35, 17, 30}, {35, 49, 38}, {29, 43, 22}, {15, 13, 5},
                                                {6, 1, 11},   {19, 23, 30}, {48, 50, 41}, {34, 20, 25},
                                                {28, 14, 33}, {44, 40, 52}, {57, 62, 58}, {48, 46, 58}};
  for (int g = 0; g < 12; ++g) {
    EXPECT_EQ(corners(s, 10 * g + 1), first[static_cast<size_t>(g)]) << "group " << g + 1;
    for (int i = 0; i < 10; ++i) {
      const auto row = corners(s, 10 * g + 1 + i);
      // The index wraps, so the row before the first is the tenth. In group 1, row 1 is {35, 17,
      // 30} and row 10 is {30, 17, 19}: the third corner of one is the first corner of the other,
      // which closes the ring.
      const auto before = corners(s, 10 * g + 1 + (i + 9) % 10);
      EXPECT_EQ(row[2], before[0]) << "group " << g + 1 << " row " << i + 1;
      EXPECT_EQ(row[1], first[static_cast<size_t>(g)][1]);
      // Valences 4 and 6 alternate round the ring, with 4 first, so v4 and v6 below swap places
      // between corners 1 and 3 from row to row.
      EXPECT_EQ(val[static_cast<size_t>(row[0])], i % 2 == 0 ? 4 : 6) << "group " << g + 1 << " row " << i + 1;
      EXPECT_EQ(val[static_cast<size_t>(row[1])], 10);
      // Angles at the valence-4, valence-6 and valence-10 corners.
      const int32_t v4 = i % 2 == 0 ? row[0] : row[2], v6 = i % 2 == 0 ? row[2] : row[0];
      const Vec3 p4 = vertex(s, v4), p6 = vertex(s, v6), p10 = vertex(s, row[1]);
      // The three expected angles add up to 180 degrees: 88.99 + 58.24 + 32.77.
      EXPECT_NEAR(angle_deg(p4, p6, p10), 88.99, 0.01);
      EXPECT_NEAR(angle_deg(p6, p4, p10), 58.24, 0.01);
      EXPECT_NEAR(angle_deg(p10, p4, p6), 32.77, 0.01);
    }
  }
  EXPECT_LT(distance(mul(add(vertex(s, 1), vertex(s, 62)), 0.5), centroid(s)), 1e-6);
  int32_t at = 0;
  // The allowance is half a unit of the last digit given. The narrowest step lies between vertices
  // 12 and 13 and is positive, so the order by x is strict.
  EXPECT_NEAR(smallest_gap(s, &at), 0.0005121, 5e-8);
  EXPECT_EQ(at, 12);
}

TEST(Catalan, PentagonalHexecontahedronGroupsAndHand) {
  const SolidArrays s = call(entry(26));
  // Here the rows come in 12 groups of five pentagons round a shared vertex, which stands first.
  // In group 1 that is vertex 64.
  EXPECT_EQ(rows_of(s, 1, 5), (std::vector<std::vector<int32_t>>{{64, 79, 84, 76, 68}, {64, 68, 59, 48, 46},
                                                                 {64, 46, 32, 31, 41}, {64, 41, 44, 57, 66},
                                                                 {64, 66, 73, 83, 79}}));
  const std::vector<std::vector<int32_t>> first{
      {64, 79, 84, 76, 68}, {60, 75, 82, 78, 69}, {19, 36, 38, 28, 20}, {26, 23, 14, 7, 11},
      {71, 58, 45, 43, 55}, {92, 90, 86, 89, 91}, {29, 40, 54, 61, 52}, {74, 70, 77, 85, 88},
      {34, 51, 63, 65, 53}, {1, 12, 18, 16, 9},   {21, 6, 2, 4, 13},    {67, 47, 39, 50, 62}};
  const std::set<int32_t> three =
      set_of({4, 7, 10, 16, 17, 28, 31, 37, 43, 48, 49, 50, 57, 61, 65, 76, 78, 83, 85, 89});
  for (int g = 0; g < 12; ++g) {
    EXPECT_EQ(corners(s, 5 * g + 1), first[static_cast<size_t>(g)]) << "group " << g + 1;
    for (int i = 0; i < 5; ++i) {
      const auto row = corners(s, 5 * g + 1 + i);
      const auto next = corners(s, 5 * g + 1 + (i + 1) % 5);
      // Neighbouring pentagons of a group share an edge from the common vertex, so the last corner
      // of one is the second of the next. Row 1 ends in 68 and row 2 continues {64, 68, ...}; row
      // 5 ends in 79, the second corner of row 1.
      EXPECT_EQ(row[4], next[1]) << "group " << g + 1 << " row " << i + 1;
      EXPECT_TRUE(in(three, row[3])) << "group " << g + 1 << " row " << i + 1;
      // Sides long, short, short, short, long.
      const double want[5] = {1.7498526, 1, 1, 1, 1.7498526};
      for (size_t k = 0; k < 5; ++k)
        EXPECT_NEAR(distance(vertex(s, row[k]), vertex(s, row[(k + 1) % 5])), want[k], 1e-6);
      // In the mirror image (rows reversed, read from the valence-5 vertex) it stands third.
      const std::vector<int32_t> mirrored{row[0], row[4], row[3], row[2], row[1]};
      // This tells the two hands apart. Row {64, 79, 84, 76, 68} reversed is {64, 68, 76, 84, 79}:
      // vertex 76 moves from fourth place to third, while 84, now fourth, is not in the set. Side
      // lengths cannot show this, as they read the same both ways.
      EXPECT_TRUE(in(three, mirrored[2]));
      EXPECT_FALSE(in(three, mirrored[3]));
    }
  }
  EXPECT_LT(distance(mul(add(vertex(s, 1), vertex(s, 92)), 0.5), centroid(s)), 1e-6);
  int32_t at = 0;
  EXPECT_NEAR(smallest_gap(s, &at), 0.0002570, 5e-8);
  EXPECT_EQ(at, 21);
}

// ---- The icosahedral frame rule, rebuilt from the tabulated rows. ----

using Row = std::array<float, 3>;

// The table must hold all the fivefold vertices, and vertex 2 for shape 26, because the test
// fetches them with at(), which throws on a missing key. The class lists must be in ascending
// order, since sorted points are matched to them one by one.
struct FrameCase {
  int shape;
  std::map<int32_t, Row> tabulated;    // as printed, as single-precision literals
  std::vector<int32_t> fivefold;       // numbers of the fivefold-axis vertices
  std::vector<int32_t> twofold_class;  // numbers the rule's twofold vertices must take (empty: none)
  std::vector<int32_t> threefold_class;
  double d2, d3;                       // class distances (0: none)
};

Vec3 of(const Row& r) { return {r[0], r[1], r[2]}; }

// Builds an icosahedron from the twelve fivefold vertices, derives the remaining vertices from it,
// and compares them with the stored ones. That covers 12 + 30 + 20 = 62 vertices for shapes 24 and
// 25, and 12 + 20 + 60 = 92 for shape 26.
TEST(FrameRule, StoredVerticesLieOnTheRule) {
  // Used for the exact class distances. For shape 24, sqrt((45 + 9 * s5) / 20) = sqrt(65.1246 /
  // 20) = 1.8045029, the radius Metrics expects for its 30 vertices.
  const double s5 = std::sqrt(5.0);
  const FrameCase cases[] = {
      {24,
       {{1, {-1.9726968f, -5.0369267f, -14.369339f}},  {2, {-1.7957515f, -6.0195003f, -14.31242f}},
        {3, {-1.7248418f, -5.3235044f, -13.443898f}},  {4, {-1.6788293f, -5.419568f, -15.2452545f}},
        {5, {-1.6750197f, -5.926279f, -13.680955f}},   {6, {-1.6427767f, -5.993595f, -14.943248f}},
        {7, {-1.5640953f, -4.2934227f, -13.839956f}},  {8, {-1.535658f, -4.3527937f, -14.953256f}},
        {14, {-1.1974776f, -6.8186975f, -14.2545185f}}, {15, {-1.073715f, -5.6039367f, -12.738638f}},
        {17, {-0.99340695f, -5.7716017f, -15.882647f}}, {20, {-0.793155f, -3.8060775f, -13.4299f}},
        {21, {-0.74352187f, -3.9097004f, -15.373005f}}, {42, {0.4611761f, -6.6890426f, -13.244117f}},
        {43, {0.51080924f, -6.7926655f, -15.187221f}},  {46, {0.7110612f, -4.8271413f, -12.734474f}},
        {48, {0.79136926f, -4.9948063f, -15.878483f}},  {49, {0.91513175f, -3.7800457f, -14.362602f}},
        {62, {1.690351f, -5.561816f, -14.247782f}}},
       {1, 14, 15, 17, 20, 21, 42, 43, 46, 48, 49, 62},
       {2, 3, 4, 7, 8, 12, 13, 16, 18, 19, 25, 26, 28, 29, 31, 32, 34, 35, 37, 38, 44, 45, 47, 50, 51, 55, 56, 59, 60, 61},
       {5, 6, 9, 10, 11, 22, 23, 24, 27, 30, 33, 36, 39, 40, 41, 52, 53, 54, 57, 58},
       std::sqrt((45 + 9 * s5) / 20), std::sqrt((3915 + 1647 * s5) / 2420)},
      {25,
       {{1, {-14.587326f, -4.1864367f, 4.810223f}},   {2, {-14.370331f, -3.7252917f, 5.670606f}},
        {3, {-14.352774f, -3.1718357f, 5.356519f}},   {4, {-14.32951f, -3.2242334f, 4.722496f}},
        {5, {-14.230152f, -4.291467f, 5.925689f}},    {6, {-14.160791f, -4.7647705f, 5.5056353f}},
        {7, {-14.152481f, -3.3380864f, 4.1216874f}},  {8, {-14.094743f, -3.9540412f, 3.9715612f}},
        {13, {-13.9055605f, -3.2841268f, 6.4383054f}}, {14, {-13.830156f, -2.358565f, 4.6869435f}},
        {17, {-13.518497f, -5.2042665f, 6.1335697f}},  {20, {-13.39649f, -3.7066762f, 3.2998068f}},
        {23, {-13.203875f, -5.4654164f, 4.193871f}},   {40, {-12.293371f, -2.2467082f, 5.934099f}},
        {43, {-12.100755f, -4.0054483f, 6.828163f}},   {46, {-11.978747f, -2.507858f, 3.9944003f}},
        {49, {-11.6670885f, -5.3535595f, 5.4410267f}}, {50, {-11.591684f, -4.4279976f, 3.6896648f}},
        {62, {-10.909919f, -3.525688f, 5.3177466f}}},
       {1, 13, 14, 17, 20, 23, 40, 43, 46, 49, 50, 62},
       {2, 4, 6, 8, 9, 10, 15, 16, 19, 21, 24, 26, 27, 28, 29, 34, 35, 36, 37, 39, 42, 44, 47, 48, 53, 54, 55, 57, 59, 61},
       {3, 5, 7, 11, 12, 18, 22, 25, 30, 31, 32, 33, 38, 41, 45, 51, 52, 56, 58, 60},
       std::sqrt((25 + 5 * s5) / 12), std::sqrt(325 - 95 * s5) / 6},
      {26,
       {{1, {3.9249809f, -5.132157f, -8.957242f}},   {2, {4.197258f, -3.929192f, -7.715983f}},
        {3, {4.2014723f, -5.843527f, -7.3826027f}},  {4, {4.364537f, -4.24484f, -6.7819676f}},
        {5, {4.3667054f, -5.23001f, -6.610401f}},    {6, {4.577587f, -3.0460298f, -7.9905267f}},
        {7, {4.5857763f, -6.7658715f, -7.342719f}},  {8, {4.591927f, -3.6464846f, -9.597511f}},
        {19, {5.311877f, -5.8314447f, -5.266187f}},  {21, {5.4979854f, -2.1408176f, -6.8092384f}},
        {26, {6.051019f, -8.442653f, -8.210951f}},   {29, {6.3521495f, -2.4710927f, -10.707661f}},
        {34, {6.693943f, -6.365841f, -11.573967f}},  {60, {8.596193f, -3.6025646f, -4.7354074f}},
        {64, {8.937987f, -7.497313f, -5.6017137f}},  {67, {9.239118f, -1.5257528f, -8.098423f}},
        {71, {9.792151f, -7.827588f, -9.500135f}},   {74, {9.97826f, -4.136961f, -11.043187f}},
        {92, {11.365156f, -4.836249f, -7.352132f}}},
       {1, 19, 21, 26, 29, 34, 60, 64, 67, 71, 74, 92},
       {},
       {4, 7, 10, 16, 17, 28, 31, 37, 43, 48, 49, 50, 57, 61, 65, 76, 78, 83, 85, 89},
       0, 3.6322038},
  };
  for (const auto& fc : cases) {
    SCOPED_TRACE("shape " + std::to_string(fc.shape));
    const SolidArrays s = call(entry(fc.shape));
    // Tabulated rows are stored bit for bit.
    for (const auto& [k, r] : fc.tabulated)
      for (int32_t d = 1; d <= 3; ++d) EXPECT_EQ(s.matrix_vertexs(k, d), static_cast<double>(r[static_cast<size_t>(d - 1)])) << "vertex " << k;
    // Frame: centre, edges (mutual five nearest), triangles.
    std::map<int32_t, Vec3> five;
    Vec3 c;
    for (int32_t k : fc.fivefold) {
      five[k] = of(fc.tabulated.at(k));
      // The centre is the mean of the twelve fivefold vertices, so it does not depend on the
      // vertices under test.
      c = add(c, mul(five[k], 1.0 / 12));
    }
    std::map<int32_t, std::set<int32_t>> near;
    for (const auto& [a, pa] : five) {
      // Pairs sort by distance first, so the first five entries are the nearest neighbours; the
      // vertex itself is left out because its distance of 0 would win.
      std::vector<std::pair<double, int32_t>> d;
      for (const auto& [b, pb] : five)
        if (b != a) d.push_back({distance(pa, pb), b});
      std::sort(d.begin(), d.end());
      for (int i = 0; i < 5; ++i) near[a].insert(d[static_cast<size_t>(i)].second);
    }
    std::vector<std::pair<int32_t, int32_t>> fedges;
    for (const auto& [a, ns] : near)
      for (int32_t b : ns)
        if (a < b && near[b].count(a)) fedges.push_back({a, b});
    // Taking a < b lists an edge once: 12 vertices with 5 neighbours give 12 * 5 / 2 = 30. Any
    // other number means the frame is no icosahedron, and the steps below would have no meaning.
    ASSERT_EQ(fedges.size(), 30u);
    std::vector<std::array<int32_t, 3>> tris;
    for (const auto& [a, b] : fedges)
      for (int32_t d : near[a])
        if (d > b && near[b].count(d)) tris.push_back({a, b, d});
    // A triangle needs three mutual neighbours and is listed once, in the order a < b < d.
    ASSERT_EQ(tris.size(), 20u);
    // Keeps only the direction from the centre to p and sets the length to dist, so an edge
    // midpoint or a triangle centre serves as p without scaling.
    auto ray = [&](const Vec3& p, double dist) { return add(c, mul(unit(sub(p, c)), dist)); };
    // Each class of rule vertices, sorted by x, takes the class's numbers in order.
    auto expect_class = [&](std::vector<Vec3> pts, const std::vector<int32_t>& numbers, const char* what) {
      // A fatal assertion inside a lambda leaves the lambda and not the test, so a wrong count
      // skips this class while the later checks still run.
      ASSERT_EQ(pts.size(), numbers.size()) << what;
      // Matching by x works because vertex numbers rise with x. The narrowest step in the three
      // shapes, 0.000257, is over a hundred times the tolerance below, so rounding cannot swap two
      // points.
      std::sort(pts.begin(), pts.end(), [](const Vec3& a, const Vec3& b) { return a.x < b.x; });
      for (size_t i = 0; i < pts.size(); ++i)
        EXPECT_LT(distance(vertex(s, numbers[i]), pts[i]), 1.5e-6) << what << " vertex " << numbers[i];
    };
    if (fc.d2 > 0) {
      std::vector<Vec3> pts;
      // The twofold axes pass through the 30 edge midpoints. Shape 26 has no vertices there, and
      // its d2 of 0 skips this block.
      for (const auto& [a, b] : fedges) pts.push_back(ray(mul(add(five[a], five[b]), 0.5), fc.d2));
      expect_class(pts, fc.twofold_class, "twofold");
    }
    std::vector<Vec3> pts3;
    // The threefold axes pass through the centres of the 20 triangles.
    for (const auto& t : tris) pts3.push_back(ray(mul(add(add(five[t[0]], five[t[1]]), five[t[2]]), 1.0 / 3), fc.d3));
    expect_class(pts3, fc.threefold_class, "threefold");
    if (fc.shape == 26) {
      // The 60 images of vertex 2 under the rotations that map the frame onto itself.
      auto basis = [&](int32_t a, int32_t b) {
        const Vec3 e1 = unit(sub(five[a], c));
        const Vec3 w = sub(five[b], c);
        // Removing the part of w along e1 leaves a direction at right angles to it, and the cross
        // product completes a right-handed set. Going from one such basis to another is therefore
        // a rotation and never a reflection, which keeps the hand of the solid.
        const Vec3 e2 = unit(sub(w, mul(e1, dot(w, e1))));
        return std::array<Vec3, 3>{e1, e2, cross(e1, e2)};
      };
      const auto src = basis(1, *near[1].begin());
      const Vec3 q = sub(of(fc.tabulated.at(2)), c);
      // The coordinates of vertex 2 in the source basis; placing the same three numbers in another
      // basis gives its rotated image.
      const double qs[3] = {dot(q, src[0]), dot(q, src[1]), dot(q, src[2])};
      std::vector<Vec3> images;
      for (const auto& [a, ns] : near)
        for (int32_t b : ns) {
          const auto dst = basis(a, b);
          // The 12 choices of a with 5 neighbours b each give 60 ordered pairs and so 60
          // rotations. The pair used for src is among them and returns vertex 2 itself.
          images.push_back(add(c, add(add(mul(dst[0], qs[0]), mul(dst[1], qs[1])), mul(dst[2], qs[2]))));
        }
      std::vector<int32_t> others;
      std::set<int32_t> taken(fc.fivefold.begin(), fc.fivefold.end());
      taken.insert(fc.threefold_class.begin(), fc.threefold_class.end());
      // What remains after the fivefold and threefold vertices is 92 - 12 - 20 = 60 numbers,
      // collected in ascending order as expect_class requires.
      for (int32_t i = 1; i <= 92; ++i)
        if (!taken.count(i)) others.push_back(i);
      expect_class(images, others, "no axis");
    }
  }
}

}  // namespace
}  // namespace catalogue_check
