// The outer surfaces of the small ditrigonal icosidodecahedron, the
// dodecadodecahedron and the echidnahedron: every vertex row against its
// rule point (rebuilt here from the patterns, the centre and the rotation),
// the printed rows and class lists, and the face table against the face
// order of star decagons and spikes.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue/star_entries.h"

namespace catalogue_check {
namespace {

// The constants below are computed from kPhi, and objects in one file are initialised in the order
// they are written, so it has to come first.
const double kPhi = (1.0 + std::sqrt(5.0)) / 2.0;
// P4h is the fourth power of kPhi divided by 2: P2h squared is a quarter of that power, and
// doubling it gives the half.
const double Ph = kPhi / 2, P2h = kPhi * kPhi / 2, P3h = kPhi * kPhi * kPhi / 2, P4h = P2h * P2h * 2;
const double Q = 1 / (2 * kPhi), T = (kPhi + 2) / 2, IP = 1 / kPhi, P3 = kPhi * kPhi * kPhi;

Vec3 sub(const Vec3& a, const Vec3& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
Vec3 cross(const Vec3& a, const Vec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
double dot(const Vec3& a, const Vec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

// A class is given by a few patterns only; orbit spreads each of them over all its points.
struct ClassPatterns {
  std::string name;
  std::vector<Vec3> patterns;
};

struct Surface {
  const char* proc;
  std::vector<ClassPatterns> classes;
  // The centre in the stored coordinates. It moves the rule points into place, and also serves as
  // the point of reflection and as the reference for outward faces.
  Vec3 c;
  Vec3 r[3];  // images of the standard x, y and z axes
  // Row numbers in rising order. Only some classes are listed, and the numbering test compares
  // just those.
  std::map<std::string, std::vector<int32_t>> class_rows;
};

// Every sign combination and cyclic permutation of a pattern, each point once.
std::vector<Vec3> orbit(const Vec3& p) {
  // Three cyclic orders times eight sign choices give 24 candidates, fewer when a coordinate is 0
  // or all three are equal: {P2h, P2h, P2h} gives 8 points and {0, P3h, Ph} gives 12. Swapping two
  // coordinates is not among the moves, so the order inside a pattern matters.
  std::vector<Vec3> out;
  const Vec3 perms[3] = {p, {p.y, p.z, p.x}, {p.z, p.x, p.y}};
  for (const Vec3& q : perms)
    for (int sx : {1, -1})
      for (int sy : {1, -1})
        for (int sz : {1, -1}) {
          const Vec3 v{sx * q.x, sy * q.y, sz * q.z};
          // Compared by distance because the coordinates are computed, and a point whose zero has
          // changed sign must count as the same one.
          if (std::none_of(out.begin(), out.end(), [&](const Vec3& w) { return distance(v, w) < 1e-9; }))
            out.push_back(v);
        }
  return out;
}

Vec3 place(const Surface& s, const Vec3& p) {
  // The coordinates of p weigh the three image axes, and the centre is added last: a rotation,
  // then a shift.
  return {s.c.x + p.x * s.r[0].x + p.y * s.r[1].x + p.z * s.r[2].x,
          s.c.y + p.x * s.r[0].y + p.y * s.r[1].y + p.z * s.r[2].y,
          s.c.z + p.x * s.r[0].z + p.y * s.r[1].z + p.z * s.r[2].z};
}

const Surface& ditrigonal() {
  // Built on the first call, when the constants above already have their values, and kept for the
  // whole run, so the tests can hold its address. The patterns give 8 + 12 = 20 corners and 24 +
  // 24 + 12 = 60 crossings, 80 vertices in all.
  static const Surface s{"smallditrigonalicosidodecahedron",
                         {{"corner", {{P2h, P2h, P2h}, {0, P3h, Ph}}},
                          {"crossing", {{Q, P2h, P2h}, {0.5, Ph, kPhi}, {0, 0.5, T}}}},
                         {6.0557858, -0.5259765, -0.5510817},
                         {{0.1217660, -0.3818812, 0.9161549},
                          {0.9549320, -0.2066619, -0.2130628},
                          {0.2706990, 0.9008094, 0.3395062}},
                         {{"corner", {1, 2, 5, 12, 18, 19, 26, 27, 28, 31, 50, 53, 54, 55, 62, 63, 69, 76, 79, 80}}}};
  return s;
}

const Surface& dodecadodeca() {
  // 6 + 24 = 30 corners, 12 + 24 + 24 = 60 crossings and 8 + 12 = 20 inner points make 110
  // vertices.
  static const Surface s{"dodecadodecahedron",
                         {{"corner", {{0, 0, kPhi * kPhi}, {Ph, P3h, P2h}}},
                          {"crossing", {{0, kPhi, kPhi}, {0.5, P2h, T}, {Q, Ph, P3h}}},
                          {"inner", {{1, 1, 1}, {0, kPhi, IP}}}},
                         {2.9758422, 2.3941977, 2.2256239},
                         {{0.0782404, -0.4498982, -0.8896460},
                          {0.7654396, -0.5446372, 0.3427426},
                          {-0.6387336, -0.7077866, 0.3017572}},
                         {{"corner", {1, 2, 6, 7, 11, 14, 15, 23, 34, 36, 38, 40, 41, 47, 51, 60, 64, 70, 71, 73, 75,
                                      77, 88, 96, 97, 100, 104, 105, 109, 110}},
                          {"inner", {16, 19, 24, 28, 30, 35, 42, 46, 50, 55, 56, 61, 65, 69, 76, 81, 83, 87, 92, 95}}}};
  return s;
}

const Surface& echidna() {
  // 20 dodecahedron points, 12 five-fold points and 12 + 24 + 24 = 60 tips make 92 vertices.
  static const Surface s{"echidnahedron",
                         {{"dodecahedron", {{Ph, Ph, Ph}, {0, P2h, 0.5}}},
                          {"fivefold", {{0, P2h, P3h}}},
                          {"tip", {{0, P2h, P3 + 0.5}, {P2h, P3h, P3}, {Ph, P4h, P4h}}}},
                         {4.6398095, -5.1340402, 8.2657983},
                         {{0.0059450, -0.2008979, 0.9795941},
                          {-0.3726158, 0.9086178, 0.1886032},
                          {-0.9279667, -0.3661335, -0.0694560}},
                         {{"fivefold", {16, 25, 28, 31, 36, 37, 56, 57, 62, 65, 68, 77}},
                          {"dodecahedron", {29, 30, 33, 34, 35, 40, 41, 44, 45, 46, 47, 48, 49, 52, 53, 58, 59, 60,
                                            63, 64}}}};
  return s;
}

// Row i's rule point (standard frame) and class, each rule point used once.
struct Matched {
  std::vector<Vec3> std;
  std::vector<std::string> cls;
};

Matched match(const Surface& sf, const SolidArrays& s) {
  const int32_t nv = s.matrix_vertexs.rows();
  // One entry more than there are rows, so that row numbers index the lists directly; entry 0
  // stays unused.
  Matched m{std::vector<Vec3>(static_cast<size_t>(nv) + 1), std::vector<std::string>(static_cast<size_t>(nv) + 1)};
  std::vector<std::pair<std::string, Vec3>> points;
  for (const auto& c : sf.classes)
    for (const Vec3& p : c.patterns)
      for (const Vec3& q : orbit(p)) points.push_back({c.name, q});
  // Together with the checks below this proves a one-to-one match: as many points as rows, one
  // point for each row, and no point taken twice.
  EXPECT_EQ(static_cast<int32_t>(points.size()), nv) << sf.proc;
  std::vector<bool> used(points.size(), false);
  for (int32_t i = 1; i <= nv; ++i) {
    int hits = 0;
    for (size_t k = 0; k < points.size(); ++k) {
      const Vec3 w = place(sf, points[k].second);
      const Vec3 v = vertex(s, i);
      // Each coordinate has its own tolerance, which leaves room for the rounding of the stored
      // values and of the seven-digit centre and axes.
      if (std::fabs(v.x - w.x) <= 1e-6 && std::fabs(v.y - w.y) <= 1e-6 && std::fabs(v.z - w.z) <= 1e-6) {
        ++hits;
        EXPECT_FALSE(used[k]) << sf.proc << " row " << i << " shares its rule point";
        used[k] = true;
        m.std[static_cast<size_t>(i)] = points[k].second;
        m.cls[static_cast<size_t>(i)] = points[k].first;
      }
    }
    EXPECT_EQ(hits, 1) << sf.proc << " row " << i << " within 1e-6 of one rule point";
  }
  return m;
}

TEST(OuterSurfaces, VerticesFollowTheRuleAndTheNumbering) {
  for (const Surface* sf : {&ditrigonal(), &dodecadodeca(), &echidna()}) {
    const SolidArrays s = call(star_entry(sf->proc));
    const int32_t nv = s.matrix_vertexs.rows();
    const Matched m = match(*sf, s);
    for (const auto& [cls, rows] : sf->class_rows) {
      std::vector<int32_t> got;
      for (int32_t i = 1; i <= nv; ++i)
        if (m.cls[static_cast<size_t>(i)] == cls) got.push_back(i);
      EXPECT_EQ(got, rows) << sf->proc << " " << cls;
    }
    // Strictly rising x means that no two vertices tie, so x alone fixes the numbering.
    for (int32_t i = 1; i < nv; ++i) EXPECT_LT(s.matrix_vertexs(i, 1), s.matrix_vertexs(i + 1, 1)) << sf->proc << " " << i;
  }
}

TEST(OuterSurfaces, PrintedRowsStoredAsTheirFloats) {
  const struct {
    const char* proc;
    int32_t row;
    float x, y, z;
  } rows[] = {
      {"smallditrigonalicosidodecahedron", 1, 3.8142073f, -0.8170298f, -0.3744738f},
      {"smallditrigonalicosidodecahedron", 41, 6.068019f, 1.206934f, 0.1696221f},
      {"smallditrigonalicosidodecahedron", 80, 8.297364f, -0.23492327f, -0.7276896f},
      {"dodecadodecahedron", 1, 0.4552041f, 2.9852283f, 2.6144276f},
      {"dodecadodecahedron", 61, 3.1807885f, 0.69187564f, 1.9804778f},
      {"dodecadodecahedron", 93, 4.4629874f, 0.65794414f, 2.3250737f},
      {"echidnahedron", 1, -0.24286409f, -5.678677f, 8.183735f},
      {"echidnahedron", 45, 4.4612837f, -4.94271f, 9.6424055f},
      {"echidnahedron", 92, 9.522483f, -4.589403f, 8.347862f},
  };
  // The f suffix rounds each printed value to single precision, and widening it to double then
  // gives exactly what the matrix holds, so no tolerance is needed.
  for (const auto& r : rows) {
    const SolidArrays s = call(star_entry(r.proc));
    EXPECT_EQ(s.matrix_vertexs(r.row, 1), static_cast<double>(r.x)) << r.proc << " row " << r.row;
    EXPECT_EQ(s.matrix_vertexs(r.row, 2), static_cast<double>(r.y)) << r.proc << " row " << r.row;
    EXPECT_EQ(s.matrix_vertexs(r.row, 3), static_cast<double>(r.z)) << r.proc << " row " << r.row;
  }
}

// Tips of the decagon in row 6g - 5: columns 1, 3, 5, 7, 9.
std::vector<int32_t> tips(const SolidArrays& s, int g) {
  // Each decagon opens a group of six rows, so groups 1, 2 and 12 start at rows 1, 7 and 67. Its
  // corners alternate between tips and crossings, beginning with a tip, hence the odd columns.
  std::vector<int32_t> t;
  for (int32_t k = 1; k <= 9; k += 2) t.push_back(s.list_faces(6 * g - 5, k));
  return t;
}
bool holds(const std::vector<int32_t>& v, int32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }
std::set<int32_t> shared(const std::vector<std::vector<int32_t>>& groups) {
  // Starts with the first group and keeps what each further group also holds, so at least one
  // group must be given.
  std::set<int32_t> out(groups[0].begin(), groups[0].end());
  for (size_t g = 1; g < groups.size(); ++g) {
    std::set<int32_t> keep;
    for (int32_t x : out)
      if (holds(groups[g], x)) keep.insert(x);
    out = keep;
  }
  return out;
}

TEST(OuterSurfaces, StarDecagonGroupsFollowTheFaceOrder) {
  const struct {
    const Surface* sf;
    bool edge_ring;  // neighbours share a dodecahedron edge (two tips), else one tip
    std::vector<std::vector<int32_t>> first;
  } cases[] = {
      {&ditrigonal(), true,
       {{76, 74, 80, 72, 69, 64, 50, 60, 54, 66, 0}, {74, 76, 77, 0, 0, 0, 0, 0, 0, 0, 0},
        {72, 80, 73, 0, 0, 0, 0, 0, 0, 0, 0}, {64, 69, 51, 0, 0, 0, 0, 0, 0, 0, 0},
        {60, 50, 41, 0, 0, 0, 0, 0, 0, 0, 0}, {66, 54, 56, 0, 0, 0, 0, 0, 0, 0, 0}}},
      {&dodecadodeca(), false,
       {{15, 39, 41, 54, 77, 62, 73, 52, 36, 37, 0}, {9, 30, 39, 15, 0, 0, 0, 0, 0, 0, 0},
        {48, 61, 54, 41, 0, 0, 0, 0, 0, 0, 0}, {93, 76, 62, 77, 0, 0, 0, 0, 0, 0, 0},
        {80, 56, 52, 73, 0, 0, 0, 0, 0, 0, 0}, {26, 28, 37, 36, 0, 0, 0, 0, 0, 0, 0}}},
  };
  for (const auto& c : cases) {
    const char* proc = c.sf->proc;
    const SolidArrays s = call(star_entry(proc));
    for (int32_t j = 1; j <= 6; ++j)
      for (int32_t k = 1; k <= 11; ++k)
        EXPECT_EQ(s.list_faces(j, k), c.first[static_cast<size_t>(j - 1)][static_cast<size_t>(k - 1)])
            << proc << " row " << j << " column " << k;
    for (int g = 1; g <= 12; ++g) {
      const int32_t row = 6 * g - 5;
      EXPECT_EQ(corners(s, row).size(), 10u) << proc << " row " << row << " has its only 0 in column 11";
      EXPECT_EQ(s.list_faces(row, 11), 0);
    }
    // Indexed by group number from 1 to 12; entry 0 stays empty.
    std::vector<std::vector<int32_t>> t(13);
    for (int g = 1; g <= 12; ++g) t[static_cast<size_t>(g)] = tips(s, g);
    // Groups 2 to 6 around group 1, groups 8 to 12 around group 7.
    for (int base : {1, 7})
      for (int k = 1; k <= 5; ++k) {
        // The k-th neighbour touches the k-th tip of the base decagon. Where neighbours share an
        // edge it also holds the next tip, with k % 5 leading from the fifth back to the first.
        const auto& d = t[static_cast<size_t>(base)];
        const auto& next = t[static_cast<size_t>(base + k)];
        EXPECT_TRUE(holds(next, d[static_cast<size_t>(k - 1)])) << proc << " group " << base + k;
        if (c.edge_ring) {
          EXPECT_TRUE(holds(next, d[static_cast<size_t>(k % 5)])) << proc << " group " << base + k;
        }
      }
    // Group 7 opposite group 1, groups 8 to 12 opposite 4, 3, 2, 6, 5.
    const Vec3 centre = c.sf->c;
    auto reflected = [&](int32_t v) {
      const Vec3 p = vertex(s, v);
      return Vec3{2 * centre.x - p.x, 2 * centre.y - p.y, 2 * centre.z - p.z};
    };
    const int opposite[6][2] = {{7, 1}, {8, 4}, {9, 3}, {10, 2}, {11, 6}, {12, 5}};
    for (const auto& [g, o] : opposite)
      for (int32_t v : t[static_cast<size_t>(g)]) {
        bool found = false;
        // The tolerance is twice the usual one, since the stored values of two vertices and the
        // rounded centre all enter the comparison.
        for (int32_t w : t[static_cast<size_t>(o)]) found = found || distance(reflected(v), vertex(s, w)) < 2e-6;
        EXPECT_TRUE(found) << proc << " group " << g << " tip " << v << " against group " << o;
      }
    // Start tips.
    const int ring1[7] = {0, 0, 3, 4, 5, 6, 2};
    // Gives the next group in the ring round group 7, closing from 12 back to 8, as ring1 does
    // round group 1. The leading zeros are there only so that the group number can be the index.
    const int ring7[13] = {0, 0, 0, 0, 0, 0, 0, 0, 9, 10, 11, 12, 8};
    auto start = [&](std::vector<int> groups) {
      std::vector<std::vector<int32_t>> gs;
      for (int g : groups) gs.push_back(t[static_cast<size_t>(g)]);
      return shared(gs);
    };
    for (int g = 2; g <= 6; ++g) {
      // Where neighbours share edges, two neighbouring groups have two tips in common, and the
      // central group is needed to single out one. Where they share a single tip, the two groups
      // are enough.
      const auto st = c.edge_ring ? start({1, g, ring1[g]}) : start({g, ring1[g]});
      ASSERT_EQ(st.size(), 1u) << proc << " group " << g;
      EXPECT_EQ(t[static_cast<size_t>(g)][0], *st.begin()) << proc << " group " << g;
    }
    {
      const auto st = c.edge_ring ? start({7, 8, 12}) : start({7, 8});
      ASSERT_EQ(st.size(), 1u) << proc;
      // Group 1 needs no such check, as its row is compared number by number above.
      EXPECT_EQ(t[7][0], *st.begin()) << proc << " group 7";
    }
    for (int g = 8; g <= 12; ++g) {
      const auto st = c.edge_ring ? start({7, g, ring7[g]}) : start({g, ring7[g]});
      ASSERT_EQ(st.size(), 1u) << proc << " group " << g;
      EXPECT_EQ(t[static_cast<size_t>(g)][0], *st.begin()) << proc << " group " << g;
    }
    // The rows after each decagon share its edges d(2k-1) -> d(2k), reversed.
    for (int g = 1; g <= 12; ++g) {
      const auto d = corners(s, 6 * g - 5);
      for (int k = 1; k <= 5; ++k) {
        const auto r = corners(s, 6 * g - 5 + k);
        // In the first solid row 1 begins 76, 74 and row 2 begins 74, 76. In the second row 1
        // begins 15, 39 and row 2 ends 39, 15. Two faces that wind the same way run along their
        // common edge in opposite directions.
        const int32_t tip = d[static_cast<size_t>(2 * k - 2)], cross_pt = d[static_cast<size_t>(2 * k - 1)];
        if (c.edge_ring) {
          ASSERT_EQ(r.size(), 3u);
          EXPECT_EQ(r[0], cross_pt) << proc << " group " << g;
          EXPECT_EQ(r[1], tip) << proc << " group " << g;
        } else {
          ASSERT_EQ(r.size(), 4u);
          EXPECT_EQ(r[2], cross_pt) << proc << " group " << g;
          EXPECT_EQ(r[3], tip) << proc << " group " << g;
        }
      }
    }
  }
}

TEST(OuterSurfaces, ClosedOutwardSurfacesWithTheirEdgeLengths) {
  const struct {
    const char* proc;
    size_t edges;
    std::map<double, int> lengths;
  } cases[] = {
      {"smallditrigonalicosidodecahedron", 150, {{1.0, 150}}},
      {"dodecadodecahedron", 180, {{1.0, 180}}},
      {"echidnahedron", 270, {{1.0, 30}, {1.618034, 60}, {2.618034, 60}, {3.702459, 120}}},
  };
  // In the same order as the cases, since n steps through both together.
  const Vec3 centres[3] = {ditrigonal().c, dodecadodeca().c, echidna().c};
  int n = 0;
  for (const auto& c : cases) {
    const Vec3 centre = centres[n++];
    const SolidArrays s = call(star_entry(c.proc));
    const int32_t nv = s.matrix_vertexs.rows(), nf = s.list_faces.rows();
    const auto es = edges(s);
    EXPECT_EQ(es.size(), c.edges) << c.proc;
    // For the three solids 80 - 150 + 72, 110 - 180 + 72 and 92 - 270 + 180 all give 2, as a
    // closed surface without holes must.
    EXPECT_EQ(nv - static_cast<int>(es.size()) + nf, 2) << c.proc;
    std::map<double, int> counted;
    for (const auto& [a, b] : es) {
      const double d = distance(vertex(s, a), vertex(s, b));
      // An edge that fits none of the lengths is not counted, so the totals fall short and the
      // comparison below fails.
      for (const auto& [len, k] : c.lengths)
        if (std::fabs(d - len) <= 1e-6) ++counted[len];
    }
    EXPECT_EQ(counted, c.lengths) << c.proc;
    std::map<std::pair<int32_t, int32_t>, int> directed;
    for (int32_t j = 1; j <= nf; ++j) {
      const auto cs = corners(s, j);
      Vec3 sum;
      for (size_t k = 0; k < cs.size(); ++k) {
        ++directed[{cs[k], cs[(k + 1) % cs.size()]}];
        const Vec3 x = cross(sub(vertex(s, cs[k]), centre), sub(vertex(s, cs[(k + 1) % cs.size()]), centre));
        sum = {sum.x + x.x, sum.y + x.y, sum.z + x.z};
      }
      // The summed cross products point along the face normal, twice as long as the enclosed area,
      // and this holds for the star decagons too. A positive product with a corner seen from the
      // centre means that the normal points away from it.
      EXPECT_GT(dot(sum, sub(vertex(s, cs[0]), centre)), 0) << c.proc << " row " << j << " winds inward";
    }
    // Each direction once, and its reverse present as well: every edge then lies between exactly
    // two faces that wind the same way.
    for (const auto& [p, k] : directed) {
      EXPECT_EQ(k, 1) << c.proc << " " << p.first << "->" << p.second;
      EXPECT_EQ(directed.count({p.second, p.first}), 1u) << c.proc << " " << p.first << "->" << p.second;
    }
  }
}

TEST(OuterSurfaces, EchidnahedronSpikes) {
  const SolidArrays s = call(star_entry("echidnahedron"));
  // Three rows in succession form one spike: tip 66 over the vertices 65, 45 and 49, and tip 6
  // over 25, 30 and 29 at the end of the table.
  const int32_t want[6][4] = {{66, 65, 45, 0}, {66, 45, 49, 0}, {66, 49, 65, 0},
                              {6, 25, 30, 0},  {6, 30, 29, 0},  {6, 29, 25, 0}};
  const int32_t rows[6] = {1, 2, 3, 178, 179, 180};
  for (int r = 0; r < 6; ++r)
    for (int32_t k = 1; k <= 4; ++k) EXPECT_EQ(s.list_faces(rows[r], k), want[r][k - 1]) << "row " << rows[r];
  // Spike tips: every row not among the five-fold or dodecahedron vertices.
  std::set<int32_t> base;
  // The two lists hold 12 + 20 = 32 vertices, which leaves 60 tips for the 180 rows, three rows
  // for each spike.
  for (const auto& [cls, list] : echidna().class_rows) base.insert(list.begin(), list.end());
  for (int32_t j = 1; j <= 180; ++j) {
    const auto cs = corners(s, j);
    ASSERT_EQ(cs.size(), 3u);
    EXPECT_FALSE(base.count(cs[0])) << "row " << j << " begins with a spike tip";
    EXPECT_TRUE(base.count(cs[1]) && base.count(cs[2])) << "row " << j << " holds one spike tip";
  }
}

}  // namespace
}  // namespace catalogue_check
