// The ring of model shapes: ordering, occupation rule, model codes, numbering
// of composite bodies, semi-axes, the analytic dimension table and the
// normalising electron density.
#include <array>
#include <cmath>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "model/electdensity.hpp"
#include "model/model.hpp"
#include "model/shapes.hpp"

namespace {

using cmodelage2::tmodel;
using cmodelage2::tshape;

// Builds a loose shape for insertion. The default occupation of 0.5 lies inside the accepted
// range, so insertion keeps it, and the fixed linker count of 7 gives the copy test a value to
// find again. Tests pass the factor to choose where the entry lands in the ring.
tshape shape(int32_t num, double factor, double density = 1.0, double occupation = 0.5) {
  tshape s;
  s.num_shape = num;
  s.expansion_factor = factor;
  s.elect_density = density;
  s.occupation = occupation;
  s.n_linkers = 7;
  return s;
}

// The entries of the ring from the first, by shape number.
std::vector<int32_t> ring_numbers(const tmodel& m) {
  std::vector<int32_t> out;
  // The header's next pointer leads to the first entry and is null while the ring is empty, so an
  // empty ring yields an empty list.
  const tshape* first = m.shapes.next;
  if (first == nullptr) return out;
  const tshape* p = first;
  // The first entry is both the start and the stop mark, so its number must be stored before the
  // comparison is made. The cap of 100 ends the walk if a damaged ring does not lead back to the
  // start.
  do {
    out.push_back(p->num_shape);
    // At the last entry p->next is the first one, so this also checks the link that closes the
    // ring.
    EXPECT_EQ(p->next->prev, p) << "broken back link";
    p = p->next;
  } while (p != first && out.size() < 100);
  return out;
}

// Positions count from 1. The ring must hold an entry, because the header pointer is followed
// without a null check, and a position past the end wraps round to the front.
const tshape& entry(const tmodel& m, int i) {
  const tshape* p = m.shapes.next;
  for (int k = 1; k < i; ++k) p = p->next;
  return *p;
}

TEST(ModelShapeRing, KeepsAscendingFactorsAndTheFirstInsertedEntryUnderPrev) {
  tmodel m;
  m.n_shapes_poly = 1;
  cmodelage2::initshapes(m);
  EXPECT_EQ(m.shapes.next, nullptr);
  cmodelage2::insertshapesatom(shape(10, 1.0), m, 7);
  ASSERT_NE(m.shapes.next, nullptr);
  EXPECT_EQ(m.shapes.next->next, m.shapes.next) << "a lone entry is its own neighbour";
  EXPECT_EQ(m.shapes.next->prev, m.shapes.next);
  cmodelage2::insertshapesatom(shape(30, 3.0), m, 7);
  // Inserting 20 after 30 makes the ring place an entry between two others; inputs already in
  // ascending order would pass with plain appending.
  cmodelage2::insertshapesatom(shape(20, 2.0), m, 7);
  EXPECT_EQ(ring_numbers(m), (std::vector<int32_t>{10, 20, 30}));
  int32_t last = 0;
  cmodelage2::getinfolastshapes(m, last);
  EXPECT_EQ(last, 30);
  // The header's prev is not the tail. It still names the entry that went into the empty ring, 10,
  // while getinfolastshapes reports 30.
  EXPECT_EQ(m.shapes.prev->num_shape, 10);
}

// Equal factors keep their insertion order, which decides which entry of a composite body comes
// first. Shape 3 with factor 0.5 moves to the front, shape 4 with 2.0 goes behind 1 and 2, and
// shape 5 with 9.0 ends the ring.
TEST(ModelShapeRing, TiesGoAfterEqualFactorsAndASmallerFactorBecomesFirst) {
  tmodel m;
  m.n_shapes_poly = 1;
  cmodelage2::insertshapesatom(shape(1, 2.0), m, 7);
  cmodelage2::insertshapesatom(shape(2, 2.0), m, 7);
  cmodelage2::insertshapesatom(shape(3, 0.5), m, 7);
  cmodelage2::insertshapesatom(shape(4, 2.0), m, 7);
  cmodelage2::insertshapesatom(shape(5, 9.0), m, 7);
  EXPECT_EQ(ring_numbers(m), (std::vector<int32_t>{3, 1, 2, 4, 5}));
  // Shape 1 is now second in the ring, yet the header's prev still points to it: a new first entry
  // changes next and leaves prev alone.
  EXPECT_EQ(m.shapes.prev->num_shape, 1);
  int32_t last = 0;
  cmodelage2::getinfolastshapes(m, last);
  EXPECT_EQ(last, 5);
}

TEST(ModelShapeRing, TwoDimensionalInsertionAppendsLast) {
  tmodel m;
  m.n_shapes_poly = 1;
  // The factors 5.0, 1.0 and 3.0 are out of order on purpose. Sorting by factor would give 2, 3,
  // 1, whereas this insertion keeps the order of the calls.
  cmodelage2::insertshapessas2d(shape(1, 5.0), m, 3);
  cmodelage2::insertshapessas2d(shape(2, 1.0), m, 3);
  cmodelage2::insertshapessas2d(shape(3, 3.0), m, 3);
  EXPECT_EQ(ring_numbers(m), (std::vector<int32_t>{1, 2, 3}));
}

// An occupation that is zero, negative or above one is replaced by 1.0 in both insertions. Their
// lower bounds differ, however, so each case carries one expected result per insertion.
TEST(ModelShapeRing, OccupationOutsideTheUnitIntervalBecomesOne) {
  struct Case {
    double in;
    double atom;   // after insertshapesatom
    double sas2d;  // after insertshapessas2d
  };
  // Widening the single-precision 0.01 gives a double slightly below 0.01. The atom insertion
  // keeps that value, while the 2-D insertion replaces it by 1.0, although it keeps 0.02.
  const double f001 = static_cast<double>(0.01f);  // 0.009999999776482582
  const Case cases[] = {{0.0, 1.0, 1.0},   {-0.5, 1.0, 1.0}, {1.2, 1.0, 1.0},  {1.0, 1.0, 1.0},
                        {0.3, 0.3, 0.3},   {f001, f001, 1.0}, {0.02, 0.02, 0.02}};
  for (const Case& c : cases) {
    tmodel a, b;
    cmodelage2::insertshapesatom(shape(4, 1.0, 1.0, c.in), a, 7);
    cmodelage2::insertshapessas2d(shape(4, 1.0, 1.0, c.in), b, 1);
    EXPECT_EQ(a.shapes.next->occupation, c.atom) << "occupation " << c.in;
    EXPECT_EQ(b.shapes.next->occupation, c.sas2d) << "occupation " << c.in;
  }
}

// A model code is split into a sew mode and two filling flags. Both insertions agree that 3 fills
// the interior, 4 the exterior and 5 both, but they give these codes different sew modes.
TEST(ModelShapeRing, ModelCodesSetSewModeAndFillingFlags) {
  struct Case {
    int32_t code;
    int32_t sew;
    bool interior;
    bool exterior;
  };
  // Codes 3 to 5 keep sew mode 1 here, so filling comes on top of it. Codes 7 and 8 map to modes 3
  // and 4, and code 9 falls back to mode 0 without filling.
  const Case atom[] = {{0, 0, false, false}, {1, 1, false, false}, {2, 2, false, false}, {3, 1, true, false},
                       {4, 1, false, true},  {5, 1, true, true},    {6, 1, false, false}, {7, 3, false, false},
                       {8, 4, false, false}, {9, 0, false, false}};
  for (const Case& c : atom) {
    tmodel m;
    cmodelage2::insertshapesatom(shape(4, 1.0), m, c.code);
    const tshape& e = *m.shapes.next;
    EXPECT_EQ(e.sew, c.sew) << "code " << c.code;
    EXPECT_EQ(e.make_interior, c.interior) << "code " << c.code;
    EXPECT_EQ(e.make_exterior, c.exterior) << "code " << c.code;
  }
  // In two dimensions codes 3 to 5 fill with sew mode 0, and code 7 gives mode 0 instead of 3. The
  // two tables therefore cannot be merged.
  const Case sas2d[] = {{0, 0, false, false}, {1, 1, false, false}, {2, 2, false, false}, {3, 0, true, false},
                        {4, 0, false, true},  {5, 0, true, true},    {6, 1, false, false}, {7, 0, false, false}};
  for (const Case& c : sas2d) {
    tmodel m;
    cmodelage2::insertshapessas2d(shape(4, 1.0), m, c.code);
    const tshape& e = *m.shapes.next;
    EXPECT_EQ(e.sew, c.sew) << "2-D code " << c.code;
    EXPECT_EQ(e.make_interior, c.interior) << "2-D code " << c.code;
    EXPECT_EQ(e.make_exterior, c.exterior) << "2-D code " << c.code;
  }
}

TEST(ModelShapeRing, InsertionCopiesTheShapeAndSizesItsSizeGroupTable) {
  tmodel m;
  // The size group count must be set before insertion, because the entry's table gets its row
  // count from it at that moment: three groups give a 3 x 2 table.
  m.n_shapes_poly = 3;
  cmodelage2::insertshapesatom(shape(12, 40.5, -2.5, 0.6), m, 8);
  const tshape& e = *m.shapes.next;
  EXPECT_EQ(e.num_shape, 12);
  EXPECT_EQ(e.expansion_factor, 40.5);
  EXPECT_EQ(e.elect_density, -2.5);
  EXPECT_EQ(e.occupation, 0.6);
  EXPECT_EQ(e.n_linkers, 7);
  ASSERT_TRUE(e.expansion_gauss.allocated());
  EXPECT_EQ(e.expansion_gauss.rows(), 3);
  EXPECT_EQ(e.expansion_gauss.cols(), 2);
  // The sizes in column 1 start at zero; a later step has to fill them in.
  for (int32_t i = 1; i <= 3; ++i) EXPECT_EQ(e.expansion_gauss(i, 1), 0.0);

  tmodel n;
  // A negative group count is treated as zero rows. The table still counts as allocated, so code
  // that tests allocation must also look at the row count.
  n.n_shapes_poly = -4;
  cmodelage2::insertshapesatom(shape(12, 1.0), n, 7);
  EXPECT_TRUE(n.shapes.next->expansion_gauss.allocated());
  EXPECT_EQ(n.shapes.next->expansion_gauss.rows(), 0);
}

// A composite body takes several neighbouring entries, two for 120 and three for 121, and these
// share one compose index. The plain index still counts entries, so entry 5 has index 5 but
// compose index 2.
TEST(ModelShapeRing, CompositeBodiesShareOneComposeIndex) {
  tmodel m;
  m.n_shapes_poly = 1;
  const int32_t nums[] = {120, 120, 121, 121, 121, 5};
  // The factors 1.0 to 6.0 rise with i, so the ring keeps the order of the list and the parts of a
  // body stay next to each other.
  for (int i = 0; i < 6; ++i) cmodelage2::insertshapesatom(shape(nums[i], i + 1.0), m, 7);
  m.number_dimensions = 6;
  cmodelage2::makeindexshapes(m);
  const int32_t compose[] = {1, 1, 2, 2, 2, 3};
  for (int i = 1; i <= 6; ++i) {
    EXPECT_EQ(entry(m, i).iindex, i);
    EXPECT_EQ(entry(m, i).iindex_shapes_compose, compose[i - 1]) << "entry " << i;
  }
}

TEST(ModelShapeRing, NumberingWalksExactlyNumberDimensionsEntries) {
  tmodel m;
  m.n_shapes_poly = 1;
  cmodelage2::insertshapesatom(shape(5, 1.0), m, 7);
  cmodelage2::insertshapesatom(shape(6, 2.0), m, 7);
  cmodelage2::insertshapesatom(shape(7, 3.0), m, 7);
  // The numbering takes its length from this field and not from the ring, so it must be set before
  // makeindexshapes runs.
  m.number_dimensions = 2;
  cmodelage2::makeindexshapes(m);
  EXPECT_EQ(entry(m, 1).iindex, 1);
  EXPECT_EQ(entry(m, 2).iindex, 2);
  EXPECT_EQ(entry(m, 3).iindex, 0) << "the third entry is not visited";

  // More dimensions than entries: the walk goes round the ring again.
  tmodel one;
  one.n_shapes_poly = 1;
  cmodelage2::insertshapesatom(shape(5, 1.0), one, 7);
  // The lone entry is visited three times and renumbered on each pass, so both of its indices end
  // at 3 rather than 1.
  one.number_dimensions = 3;
  cmodelage2::makeindexshapes(one);
  EXPECT_EQ(one.shapes.next->iindex, 3);
  EXPECT_EQ(one.shapes.next->iindex_shapes_compose, 3);
}

// A ring of the given shape numbers with the given expansion values in
// column 1 of each size-group table (one size group), numbered.
void build(tmodel& m, const std::vector<int32_t>& nums, const std::vector<double>& e) {
  m.n_shapes_poly = 1;
  for (size_t i = 0; i < nums.size(); ++i) {
    // The rising factor makes the new entry the last one, so the i steps from the first entry
    // below reach exactly the one just inserted. The vector e must be at least as long as nums.
    cmodelage2::insertshapesatom(shape(nums[i], static_cast<double>(i) + 1.0), m, 7);
    tshape* p = m.shapes.next;
    for (size_t k = 0; k < i; ++k) p = p->next;
    p->expansion_gauss(1, 1) = e[i];
  }
  m.number_dimensions = static_cast<int32_t>(nums.size());
  cmodelage2::makeindexshapes(m);
}

// Column 1 holds one length per entry, and the shape number decides how lengths become semi-axes:
// some are halved, some lose their sign, and composite bodies collect theirs from neighbouring
// entries. Asking through any tested entry of a body gives the same axes.
TEST(ModelShapeRing, SemiAxesFollowTheShapeKind) {
  using A = std::array<double, 3>;
  struct Case {
    const char* what;
    std::vector<int32_t> nums;
    std::vector<double> e;
    int entry;
    A axes;
  };
  // For the cylinder {3.0, 10.0} the first entry is the radius and half the second is the third
  // axis, giving 3, 3, 5. A lone cylinder is its own neighbour, so its 3.0 serves twice and gives
  // 3, 3, 1.5. The box sides 2, -4, 6 are halved by magnitude to 1, 2, 3, while the ellipsoid
  // takes magnitudes without halving.
  const Case cases[] = {
      {"lone 1 is halved by magnitude", {1}, {-4.0}, 1, {2.0, 2.0, 2.0}},
      {"lone 5 keeps the sign", {5}, {-2.0}, 1, {-2.0, -2.0, -2.0}},
      {"117 keeps the value", {117}, {-3.0}, 1, {-3.0, -3.0, -3.0}},
      {"negative shape number keeps the value", {-3}, {6.0}, 1, {6.0, 6.0, 6.0}},
      {"lone cylinder", {120}, {3.0}, 1, {3.0, 3.0, 1.5}},
      {"cylinder first entry", {120, 120, 5}, {3.0, 10.0, 7.0}, 1, {3.0, 3.0, 5.0}},
      {"cylinder second entry", {120, 120, 5}, {3.0, 10.0, 7.0}, 2, {3.0, 3.0, 5.0}},
      {"ellipsoid first", {121, 121, 121}, {1.0, -2.0, 3.0}, 1, {1.0, 2.0, 3.0}},
      {"ellipsoid middle", {121, 121, 121, 5}, {1.0, -2.0, 3.0, 9.0}, 2, {1.0, 2.0, 3.0}},
      {"ellipsoid last", {5, 121, 121, 121}, {9.0, 1.0, -2.0, 3.0}, 4, {1.0, 2.0, 3.0}},
      {"box last, halved", {5, 122, 122, 122}, {9.0, 2.0, -4.0, 6.0}, 4, {1.0, 2.0, 3.0}},
      {"a box without its other entries sets nothing", {5, 122}, {9.0, 4.0}, 2, {0.0, 0.0, 0.0}},
      {"118 sets nothing", {118}, {4.0}, 1, {0.0, 0.0, 0.0}},
      {"119 sets nothing", {119}, {4.0}, 1, {0.0, 0.0, 0.0}},
      {"123 sets nothing", {123}, {4.0}, 1, {0.0, 0.0, 0.0}},
  };
  for (const Case& c : cases) {
    tmodel m;
    build(m, c.nums, c.e);
    EXPECT_EQ(cmodelage2::get_axis_shape(entry(m, c.entry), 1), c.axes) << c.what;
  }
}

// The two groups hold different sizes so that the result shows which row was read: 8.0 would give
// 4.0, and 10.0 gives the expected 5.0. The lone box is its own neighbour, so one entry supplies
// all three sides.
TEST(ModelShapeRing, LastShapeAxesUseItsLastSizeGroup) {
  tmodel m;
  m.n_shapes_poly = 2;
  cmodelage2::insertshapesatom(shape(122, 2.0), m, 7);
  tshape& box = *m.shapes.next;
  box.expansion_gauss(1, 1) = 8.0;
  box.expansion_gauss(2, 1) = 10.0;
  m.number_dimensions = 1;
  cmodelage2::makeindexshapes(m);
  int32_t last = 0;
  std::array<double, 3> axes{};
  cmodelage2::getinfolastshapes(m, last, &axes);
  EXPECT_EQ(last, 122);
  EXPECT_EQ(axes, (std::array<double, 3>{5.0, 5.0, 5.0}));
}

TEST(ModelShapeRing, ShapeInfoWalkStopsAtTheEntryUnderPrev) {
  // Built as the readers build it: the entry under prev is the first, so no
  // entry is visited.
  tmodel m;
  build(m, {5, 6}, {1.0, 2.0});
  // The negative start values act as markers: if the walk visits nothing, the outputs must come
  // back untouched, so a caller cannot rely on them being set.
  int32_t compose = -7;
  std::array<double, 3> axes{-1.0, -1.0, -1.0};
  double dens = -9.0;
  cmodelage2::getinfoshapes(m, compose, axes, dens);
  EXPECT_EQ(compose, -7);
  EXPECT_EQ(dens, -9.0);
  EXPECT_EQ(axes, (std::array<double, 3>{-1.0, -1.0, -1.0}));

  // A smaller factor moved the first entry: the walk visits it and stops at
  // the entry that went into the empty ring.
  tmodel n;
  n.n_shapes_poly = 1;
  cmodelage2::insertshapesatom(shape(6, 2.0, 4.0), n, 7);
  // Shape 5 goes in front of shape 6, which stays under the header's prev. The walk therefore
  // reports shape 5, with density 3.0 and axes 7.0, and ends before shape 6 with its 4.0.
  cmodelage2::insertshapesatom(shape(5, 1.0, 3.0), n, 7);
  n.shapes.next->expansion_gauss(1, 1) = 7.0;
  n.number_dimensions = 2;
  cmodelage2::makeindexshapes(n);
  cmodelage2::getinfoshapes(n, compose, axes, dens);
  EXPECT_EQ(compose, 1);
  EXPECT_EQ(dens, 3.0);
  EXPECT_EQ(axes, (std::array<double, 3>{7.0, 7.0, 7.0}));
}

TEST(ModelShapeRing, AnalyticDimensionsCopyColumnOneOfTheSizeGroups) {
  tmodel m;
  m.n_shapes_poly = 3;
  cmodelage2::insertshapesatom(shape(117, 50.0, 2.5), m, 7);
  tshape& s = *m.shapes.next;
  s.expansion_gauss(1, 1) = 45.0;
  s.expansion_gauss(2, 1) = 50.0;
  s.expansion_gauss(3, 1) = 55.0;
  // This weight sits in column 2 and must not show up in the dimensions, which are read from
  // column 1.
  s.expansion_gauss(2, 2) = 0.5;
  m.number_dimensions = 1;
  m.elect_normal = 2.0;
  kit::MatrixR8 dims;
  kit::ArrayR8 dens;
  int32_t geometry = 0;
  cmodelage2::copyanaliticdimensions(m, dims, dens, geometry);
  EXPECT_EQ(geometry, 117);
  ASSERT_EQ(dims.rows(), 1);
  // The result is turned round: one row per dimension and one column per size group, so group 3
  // lands in dims(1, 3).
  ASSERT_EQ(dims.cols(), 3);
  EXPECT_EQ(dims(1, 1), 45.0);
  EXPECT_EQ(dims(1, 2), 50.0);
  EXPECT_EQ(dims(1, 3), 55.0);
  ASSERT_EQ(dens.length(), 1);
  // The density is stored relative to the normalising one: 2.5 / 2.0 = 1.25.
  EXPECT_EQ(dens(1), 1.25);

  // A normalising density of 0 gives the ratio 0, not NaN.
  m.elect_normal = 0.0;
  cmodelage2::copyanaliticdimensions(m, dims, dens, geometry);
  EXPECT_EQ(dens(1), 0.0);
}

TEST(ModelShapeRing, NormalisingDensitySumsDistinctMagnitudes) {
  struct Case {
    std::vector<double> dens;
    int32_t dims;
    double expected;
  };
  // Values are compared with their sign but summed by magnitude, so -1.0 and 1.0 count as two and
  // give 2.0, while 1.0, 1.0, 2.0 gives 3.0. The dimension count limits the walk: two of 1.0, 2.0,
  // 3.0 give 3.0, and a lone 2.0 met three times still counts once.
  const Case cases[] = {
      {{-1.5}, 1, 1.5},
      {{1.0, 1.0, 2.0}, 3, 3.0},
      {{-1.0, 1.0}, 2, 2.0},
      {{0.0}, 1, 0.0},
      {{0.0, -0.0, 4.0}, 3, 4.0},
      {{2.0}, 3, 2.0},
      {{1.0, 2.0, 3.0}, 2, 3.0},
  };
  for (const Case& c : cases) {
    tmodel m;
    m.n_shapes_poly = 1;
    for (size_t i = 0; i < c.dens.size(); ++i)
      cmodelage2::insertshapesatom(shape(5, static_cast<double>(i) + 1.0, c.dens[i]), m, 7);
    m.number_dimensions = c.dims;
    // No expected result is negative, so a leftover -1.0 would show that the output was not
    // written.
    double normal = -1.0;
    cmodelage2::calculedenselectnormal(m, normal);
    EXPECT_EQ(normal, c.expected) << "first density " << c.dens[0] << ", " << c.dims << " dimensions";
  }
}

}  // namespace
