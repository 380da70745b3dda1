// The Johnson solids J1 to J45 (shapes 27 to 68, and J23 to J25, which no
// shape number reaches): hand-copied corners and rows, names, the stored
// oddities, metrics and volumes at the stored scale, ortho and gyro
// positions, the hand of the chiral bicupolas, the three closed-up solids of
// shapes 48, 49 and 60, the open rows of J23 to J25 and the writer's array
// sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "catalogue/johnson.hpp"
#include "mesh/shape.hpp"
#include "johnson_support.hpp"
#include "support/catalogue_validator.h"
#include "support/subprocess.hpp"

namespace catalogue_check {
namespace {

using vec::cross;
using vec::dot;
using vec::norm;
using vec::sub;
using namespace johnson;

// The entry of a Johnson procedure by its name: its dispatch row, or for the
// three without one, the counts of their own tables.
CatalogueEntry johnson_entry(std::string_view name) {
  // Shapes 27 to 48 hold J1 to J22 and shapes 49 to 68 hold J26 to J45, so the J number is the
  // shape less 26 in the first run and less 23 in the second. Names are compared whole, so a
  // caller has to spell one exactly as its procedure does.
  for (int shape = 27; shape <= 68; ++shape)
    if (catalogue_entry(shape).procedure == name) return catalogue_entry(shape);
  // With no dispatch row to copy, the entry is put together here, with -1 for the shape. The
  // counts are vertices, stored rows, corners of the largest face, and last vertices + rows - 2,
  // here 20 + 18 - 2 = 36. The 18 rows leave out 8 of the 26 hull faces.
  if (name == "gyroelongatedsquarecupola") return {-1, name, &database::gyroelongatedsquarecupola, 20, 18, 8, 36};
  if (name == "gyroelongatedpentagonalcupola")
    return {-1, name, &database::gyroelongatedpentagonalcupola, 25, 22, 10, 45};
  if (name == "gyroelongatedpentagonalrotunda")
    return {-1, name, &database::gyroelongatedpentagonalrotunda, 30, 27, 10, 55};
  // ADD_FAILURE marks the test as failed and carries on. A fatal FAIL would not compile here,
  // because it returns nothing and this function returns an entry.
  ADD_FAILURE() << "no Johnson procedure " << name;
  return {};
}

// Vertex 1, vertex V, face row 1 and face row F with its zeros, as printed
// (rows 1 and F of the three closed-up solids as they are stored now).
struct HandRows {
  const char* name;
  // The coordinates stay decimal text, so the table holds the digits themselves and not a value
  // that has already been rounded.
  std::array<const char*, 3> first, last;
  // Both rows have the full stored width, one column more than the largest face has corners. A
  // triangle of the square cupola, whose largest face is an octagon, is therefore 3 numbers and 6
  // zeros.
  Row row1, row_f;
};

// The rows stand in the order J1 to J45, so the position in the table is the J number. J23 to J25
// sit among the others, since the lookup goes by name and needs no shape number.
const HandRows kHandRows[] = {
    {"squarepyramid", {"-2.7360394", "-1.0257834", "-0.46012273"}, {"-1.69245", "-1.7440169", "-1.0886621"},
     {5, 2, 1, 4, 0}, {5, 4, 3, 0, 0}},
    {"pentagonalpyramid", {"-0.8091079", "-3.9217517", "-0.62031114"}, {"0.5752221", "-4.2703085", "-1.3820018"},
     {1, 4, 6, 5, 2, 0}, {1, 2, 3, 0, 0, 0}},
    {"triangularcupola", {"0.61801976", "3.9966283", "-0.83103514"}, {"2.4599476", "3.5078819", "-1.4380186"},
     {1, 4, 8, 9, 6, 2, 0}, {3, 1, 2, 0, 0, 0, 0}},
    {"squarecupola", {"0.69895464", "-1.1723881", "-2.5384328"}, {"2.4542508", "-2.1191225", "-0.8499258"},
     {5, 9, 11, 12, 10, 6, 2, 1, 0}, {3, 5, 1, 0, 0, 0, 0, 0, 0}},
    {"pentagonalcupola", {"0.9596129", "-1.1909244", "-2.7390957"}, {"3.8894393", "-1.5372447", "-1.4093155"},
     {3, 7, 12, 14, 15, 13, 10, 6, 2, 1, 0}, {4, 3, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"pentagonalrotunda", {"3.8476136", "3.7389514", "-4.321365"}, {"6.9339757", "4.295994", "-3.5237381"},
     {3, 1, 4, 9, 15, 19, 20, 18, 14, 8, 0}, {11, 8, 14, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"elongatedtriangularpyramid", {"-2.245782", "1.2350442", "-0.9743558"}, {"-1", "1.8330061", "-0.67357534"},
     {1, 3, 5, 0, 0}, {6, 7, 4, 0, 0}},
    {"elongatedsquarepyramid", {"-1.7761424", "3.5887766", "-0.09204746"}, {"1.2e-15", "4.092725", "-0.16666667"},
     {2, 4, 3, 1, 0}, {9, 7, 8, 0, 0}},
    {"elongatedpentagonalpyramid", {"-2.808741", "2.4220638", "2.9610054"}, {"-1.0118027", "3.0160322", "3.1513953"},
     {9, 4, 1, 3, 8, 0}, {7, 5, 2, 0, 0, 0}},
    {"gyroelongatedsquarepyramid", {"3.0404081", "-0.18623476", "-0.11054892"}, {"4.442025", "-0.22799422", "-0.2941952"},
     {5, 8, 9, 0, 0}, {2, 7, 8, 3, 0}},
    {"gyroelongatedpentagonalpyramid", {"4.6322236", "0.25852004", "-0.8928084"}, {"6.155739", "0.64193547", "-1.280013"},
     {7, 3, 9, 0, 0, 0}, {2, 4, 5, 3, 1, 0}},
    {"triangulardipyramid", {"0.57735026", "-2", "-3.2e-15"}, {"1.5396007", "-2", "-0.27216554"},
     {2, 4, 1, 0}, {3, 5, 2, 0}},
    {"pentagonaldipyramid", {"1.1347629", "-0.4801167", "-1.896232"}, {"2.7252264", "-0.66148555", "-2.1319542"},
     {4, 3, 1, 0}, {5, 6, 7, 0}},
    {"elongatedtriangulardipyramid", {"2.0857863", "1.2426407", "-1.5811388"}, {"4.0857863", "0.24264069", "-1.5811388"},
     {8, 5, 4, 6, 0}, {1, 6, 2, 0, 0}},
    {"elongatedsquaredipyramid", {"3.8670068", "0.8989795", "-5.2326226"}, {"5.867007", "-0.101020515", "-3.6514838"},
     {10, 9, 6, 7, 0}, {2, 7, 3, 0, 0}},
    {"elongatedpentagonaldipyramid", {"5.5188193", "-0.6015435", "-7.7860475"}, {"8.44587", "-1.2925265", "-7.7860475"},
     {11, 12, 10, 8, 0}, {2, 8, 4, 0, 0}},
    {"gyroelongatedsquaredipyramid", {"3.0902176", "0.10325745", "-0.6855568"}, {"4.45385", "0.056247097", "-1.0574411"},
     {7, 9, 10, 0}, {9, 3, 6, 0}},
    {"elongatedtriangularcupola", {"-1.3951808", "3.670299", "-1.9274206"}, {"0.70647883", "4.053654", "-2.5877733"},
     {15, 11, 6, 4, 8, 14, 0}, {5, 2, 9, 0, 0, 0, 0}},
    {"elongatedsquarecupola", {"-2.415044", "3.9155812", "-3.843688"}, {"0.28205982", "3.9315104", "-3.0995076"},
     {19, 15, 10, 5, 7, 12, 18, 20, 0}, {6, 4, 13, 0, 0, 0, 0, 0, 0}},
    {"elongatedpentagonalcupola", {"-3.9766548", "4.0313683", "-4.763141"}, {"-0.7363148", "3.2303298", "-4.188102"},
     {23, 18, 12, 6, 5, 9, 15, 20, 24, 25, 0}, {10, 8, 14, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"elongatedpentagonalrotunds", {"0.3956038", "-1.0370215", "-5.4976788"}, {"3.8814538", "-1.1528779", "-5.403521"},
     {25, 18, 13, 8, 10, 17, 23, 28, 30, 29, 0}, {19, 23, 17, 12, 0, 0, 0, 0, 0, 0, 0}},
    {"gyroelongatedtriangularcupola", {"0.61801976", "3.5739787", "-1.8189965"}, {"2.6557229", "4.0255327", "-2.1475794"},
     {12, 6, 2, 5, 11, 15, 0}, {1, 5, 2, 0, 0, 0, 0}},
    {"gyroelongatedsquarecupola", {"1.1029574", "4.1517396", "-4.1670074"}, {"3.7154465", "4.1971116", "-4.1313844"},
     {11, 5, 1, 4, 10, 16, 20, 17, 0}, {8, 3, 9, 0, 0, 0, 0, 0, 0}},
    {"gyroelongatedpentagonalcupola", {"-0.23895857", "3.9140446", "-4.789524"}, {"2.9784544", "3.5898597", "-4.913191"},
     {21, 15, 9, 4, 1, 5, 11, 17, 22, 25, 0}, {10, 6, 13, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"gyroelongatedpentagonalrotunda", {"3.8476136", "2.6716714", "-6.3129854"}, {"7.1239", "3.1122687", "-6.4902277"},
     {29, 24, 17, 10, 5, 6, 11, 18, 25, 30, 0}, {15, 12, 20, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"gyrobifastigium", {"2.8660254", "1.8660254", "-2"}, {"3.8660254", "2.8660254", "-2"},
     {4, 7, 8, 5, 0}, {1, 3, 8, 6, 0}},
    {"triangularorthobicupola", {"-1.8741109", "0.29936516", "-5.568223"}, {"0.064608745", "-0.17793745", "-5.684619"},
     {3, 6, 9, 0, 0}, {7, 11, 5, 0, 0}},
    {"squareorthobicupola", {"0.28399107", "0.48741463", "-5.9946475"}, {"2.7397494", "-0.40571335", "-5.9943933"},
     {6, 4, 10, 12, 0}, {5, 3, 1, 0, 0}},
    {"squaregyrobicupola", {"0.11493263", "1.017873", "-6.296796"}, {"2.6860988", "1.198141", "-5.866638"},
     {8, 5, 11, 13, 0}, {6, 7, 2, 0, 0}},
    {"pentagonalorthobicupola", {"0.8938841", "0.49433154", "-5.6548824"}, {"4.1141434", "0.8137747", "-5.650144"},
     {8, 5, 11, 17, 14, 0}, {4, 2, 1, 0, 0, 0}},
    {"pentagonalgyrobicupola", {"0.60013944", "0.6409228", "-5.8395853"}, {"3.672461", "1.5914695", "-5.479812"},
     {8, 5, 9, 15, 14, 0}, {7, 4, 2, 0, 0, 0}},
    {"pentagonalorthocupolarontunda", {"0.655984", "-2.7578487", "-8.006374"}, {"3.621687", "-3.3856597", "-7.474777"},
     {6, 4, 10, 16, 13, 0}, {14, 7, 15, 0, 0, 0}},
    {"pentagonalgyrocupolarotunda", {"-0.8682437", "-5.183672", "-7.9106946"}, {"1.6355861", "-5.675013", "-7.867325"},
     {1, 6, 10, 9, 4, 0}, {13, 5, 8, 0, 0, 0}},
    {"pentagonalorthobirotunda", {"6.1149383", "4.2851005", "0.67898774"}, {"9.198982", "3.7994444", "0.71564275"},
     {16, 15, 22, 28, 24, 0}, {1, 2, 4, 0, 0, 0}},
    {"elongatedtriangularorthobicupola", {"-3.2002473", "2.596707", "-7.9658575"}, {"-0.9712558", "2.7533164", "-8.04994"},
     {10, 17, 13, 0, 0}, {16, 12, 5, 8, 0}},
    {"elongatedtriangulargyrobicupola", {"-3.0147157", "2.7689488", "-8.262532"}, {"-0.9882887", "3.2529101", "-7.4505134"},
     {4, 12, 10, 0, 0}, {14, 16, 8, 6, 0}},
    {"elongatedsquaregyrobicupola", {"-4.0226774", "-3.7945616", "-9.4356785"}, {"-1.3399082", "-3.176307", "-8.936743"},
     {13, 18, 22, 16, 0}, {23, 19, 14, 17, 0}},
    {"elongatedpentagonalorthobicupola", {"-3.8026788", "-7.3818502", "-9.175375"}, {"-0.4874568", "-6.923815", "-8.654181"},
     {13, 18, 25, 24, 16, 0}, {29, 26, 21, 23, 0, 0}},
    {"elongatedpentagonalgyrobicupola", {"-3.522349", "-6.9057937", "-9.323831"}, {"-0.33586213", "-7.5932565", "-8.4041395"},
     {7, 12, 20, 21, 13, 0}, {29, 30, 26, 25, 0, 0}},
    {"elongatedpentagonalorthocupolarotunda", {"-5.4820533", "-6.922981", "-13.806999"}, {"-2.0633807", "-6.820217", "-13.117393"},
     {5, 7, 15, 19, 12, 0}, {28, 34, 32, 27, 0, 0}},
    {"elongatedpentagonalgyrocupolarotunda", {"-5.7997856", "-6.13413", "-13.296455"}, {"-2.425276", "-6.115341", "-13.587087"},
     {6, 10, 19, 21, 13, 0}, {31, 35, 30, 26, 0, 0}},
    {"elongatedpentagonalorthobirotunda", {"3.7369714", "-13.588825", "4.140589"}, {"7.7578225", "-13.40363", "4.847505"},
     {1, 5, 9, 7, 3, 0}, {26, 34, 32, 24, 0, 0}},
    {"elongatedpentagonalgyrobirotunda", {"4.201157", "-14.566158", "4.456022"}, {"8.272236", "-13.934157", "4.5235353"},
     {1, 2, 6, 7, 4, 0}, {23, 31, 33, 25, 0, 0}},
    {"gyroelongatedtriangularbicupola", {"-2.037357", "5.8508167", "-6.528801"}, {"-0.053103935", "5.6312284", "-6.4082985"},
     {12, 15, 7, 0, 0}, {5, 8, 2, 0, 0}},
    {"gyroelongatedsquarebicupola", {"-4.77446", "-2.257524", "-7.3188505"}, {"-2.1054645", "-2.0947444", "-7.7171106"},
     {6, 14, 10, 3, 0}, {13, 20, 12, 0, 0}},
};

TEST(JohnsonTables, HandCopiedCornersAndRows) {
  for (const HandRows& h : kHandRows) {
    // The trace adds the solid's name to each failure below, which would otherwise show only a
    // line shared by all 45 solids.
    SCOPED_TRACE(h.name);
    expect_hand_rows(johnson_entry(h.name), h.first, h.last, h.row1, h.row_f);
  }
}

TEST(JohnsonTables, NamesPaddedTo45) {
  // The blanks are written out for each name and not computed as 45 less the length, so a wrong
  // rule in the writer cannot be repeated by the test. For squarecupola it is 12 letters and 33
  // blanks, for elongatedpentagonalorthocupolarotunda 37 and 8.
  const struct {
    const char* name;
    size_t blanks;
  } cases[] = {{"squarecupola", 33},
               {"elongatedtriangularpyramid", 19},
               {"triangulardipyramid", 26},
               {"gyroelongatedpentagonalpyramid", 15},
               {"gyrobifastigium", 30},
               {"elongatedpentagonalrotunds", 19},
               {"pentagonalorthocupolarontunda", 16},
               {"elongatedsquaregyrobicupola", 18},
               {"elongatedpentagonalorthocupolarotunda", 8},
               {"elongatedpentagonalgyrocupolarotunda", 9},
               {"gyroelongatedsquarecupola", 20}};
  for (const auto& c : cases) {
    const SolidArrays s = call(johnson_entry(c.name));
    // The comparison covers the whole string, so a changed letter fails as surely as a wrong
    // number of blanks.
    EXPECT_EQ(s.poli_name, std::string(c.name) + std::string(c.blanks, ' '));
  }
}

// These values look like candidates for tidying: a coordinate that is almost zero, and vertices
// that tie or nearly tie in x. The test holds them as stored, because the vertex numbers follow
// from them and the face rows refer to those numbers.
TEST(JohnsonTables, StoredOdditiesAreKept) {
  const SolidArrays j8 = call(catalogue_entry(34));
  // Coordinates are single-precision values widened to double. The expected value has to go
  // through float too, as the double 1.2e-15 is a slightly different number.
  EXPECT_EQ(j8.matrix_vertexs(9, 1), static_cast<double>(1.2e-15f));
  EXPECT_NE(j8.matrix_vertexs(9, 1), 0.0);
  // Vertices 1 to 8 come in four pairs with equal x: 1 and 2, 3 and 4, 5 and 6, 7 and 8. Within
  // each pair the smaller y comes first, so y settles the order when x ties.
  for (int32_t i : {1, 3, 5, 7}) {
    EXPECT_EQ(j8.matrix_vertexs(i, 1), j8.matrix_vertexs(i + 1, 1)) << i;
    EXPECT_LT(j8.matrix_vertexs(i, 2), j8.matrix_vertexs(i + 1, 2)) << i;
  }
  const SolidArrays j12 = call(catalogue_entry(38));
  EXPECT_EQ(j12.matrix_vertexs(1, 3), static_cast<double>(-3.2e-15f));
  EXPECT_EQ(j12.matrix_vertexs(2, 1), j12.matrix_vertexs(3, 1));
  const SolidArrays j15 = call(catalogue_entry(41));
  // Here x and y both tie and z decides the order, the third step of the same numbering rule.
  EXPECT_EQ(j15.matrix_vertexs(1, 1), j15.matrix_vertexs(2, 1));
  EXPECT_EQ(j15.matrix_vertexs(1, 2), j15.matrix_vertexs(2, 2));
  EXPECT_LT(j15.matrix_vertexs(1, 3), j15.matrix_vertexs(2, 3));
  const SolidArrays j35 = call(catalogue_entry(58));
  // The two x values differ by about 6e-7, only a few steps of single precision at this size. They
  // are close but not a tie, so vertex 13 comes before 14 by x alone.
  EXPECT_EQ(j35.matrix_vertexs(13, 1), f32("-1.4878211"));
  EXPECT_EQ(j35.matrix_vertexs(14, 1), f32("-1.4878205"));
}

// Counts faces by their number of corners. The rows must come without their closing zeros, as
// sorted_rows and hull_planes give them; rows at the stored width would all have the same size and
// fall under one key.
std::map<size_t, int> kinds_of(const std::vector<Row>& faces) {
  std::map<size_t, int> k;
  for (const Row& f : faces) ++k[f.size()];
  return k;
}

// The parameter is a shape number. Range(27, 107) leaves out its end, so the tests run for shapes
// 27 to 106, 80 solids in all.
class JohnsonMetrics : public ::testing::TestWithParam<int> {};

TEST_P(JohnsonMetrics, UnitEdgesRegularFacesAndHullFaces) {
  const int shape = GetParam();
  const SolidArrays s = call(catalogue_entry(shape));
  // The elongated dipyramids J14 to J16 and the biaugmented triangular prism
  // are stored at edge sqrt(2.5). The spread of the edges of the constructed
  // solids, by the rounding of their coordinates to single precision: 4e-7
  // for the augmented prisms and two of the diminished
  // rhombicosidodecahedra, 5e-7 and 8e-7 for some others, 1e-6 for the rest.
  const double edge = (shape >= 40 && shape <= 42) || shape == 73 ? 1.5811388 : 1.0;
  // The default holds for shapes 27 to 68 and for whatever the conditions below do not name. Their
  // ranges do not overlap, so the order of the three conditions does not matter.
  double tol = 1e-6;
  if ((shape >= 72 && shape <= 80) || shape == 103 || shape == 104) tol = 4e-7;
  if (shape >= 96 && shape <= 98) tol = 8e-7;
  if (shape == 99 || shape == 100) tol = 5e-7;
  // Each fault becomes a failure of its own and the loop goes on, so one run lists every bad edge
  // of the solid and not just the first.
  for (const auto& fault : edges_off_length(s, edge, tol)) ADD_FAILURE() << fault;
  for (const auto& fault : irregular_corners(s)) ADD_FAILURE() << fault;
  // The hull faces do not depend on the stored rows: for J23 they number 26 against 18 rows.
  // Equality therefore works both ways, as a row that is no hull face and a hull face without a
  // row both make the lists differ.
  EXPECT_EQ(sorted_rows(s), hull_planes(s));
  // The constructed solids stand in general position.
  if (shape >= 69) {
    for (const auto& fault : general_position_faults(s)) ADD_FAILURE() << fault;
  }
}

// J1 to J45 as tabulated, J46 to J83 as constructed.
INSTANTIATE_TEST_SUITE_P(Johnson, JohnsonMetrics, ::testing::Range(27, 107),
                         [](const auto& info) { return shape_test_name(info.param); });

// The parameterised tests above are registered with the prefix Johnson/, so this plain test can
// use the same suite name without a clash.
TEST(JohnsonMetrics, Volumes) {
  // Shapes 65 and 66 have the same volume, 21.52973, as do any two solids that differ only by a
  // turn of one cap. Volume cannot tell ortho from gyro; the position tests below do that.
  const struct {
    int shape;
    double volume;
  } cases[] = {{27, 0.235702}, {32, 6.917762}, {39, 0.603006}, {47, 14.61197}, {48, 3.51605},
               {49, 0.866025}, {50, 2.35702},  {51, 3.88562},  {57, 13.83553}, {60, 8.714045},
               {64, 16.93602}, {65, 21.52973}, {66, 21.52973}, {67, 4.69456},  {68, 8.15357}};
  for (const auto& c : cases) {
    const double v = signed_volume(call(catalogue_entry(c.shape)));
    // Dividing first makes the tolerance relative: 1e-5 allows about 2.4e-6 on shape 27 and 2.2e-4
    // on shape 65. The volume keeps its sign, so a solid whose faces all wind the other way gives
    // a ratio near -1 and fails.
    EXPECT_NEAR(v / c.volume, 1.0, 1e-5) << "shape " << c.shape << " volume " << v;
  }
}

// Ortho against gyro: how many edges join two triangles, two squares, two
// pentagons (-1: not counted).
TEST(JohnsonPositions, EdgesByTheKindsOfTheirFaces) {
  // In a square bicupola each top square has 4 square neighbours, which makes 8 square pairs. The
  // 8 edges of the waist add 4 square pairs and 4 triangle pairs in the ortho position, giving 12
  // and 4 for shape 51. In the gyro position each waist edge joins a triangle to a square, giving
  // 8 and 0 for shape 52.
  const struct {
    int shape;
    int tri_tri, sq_sq, pent_pent;
  } cases[] = {{50, 3, 3, -1}, {51, 4, 12, -1}, {52, 0, 8, -1}, {53, 5, 5, -1},
               {54, 0, 0, -1}, {56, 5, -1, -1}, {57, -1, -1, 5}};
  for (const auto& c : cases) {
    const SolidArrays s = call(catalogue_entry(c.shape));
    // Keyed by the side count that the two faces have in common; edges between faces of different
    // kinds are not counted.
    std::map<int32_t, int> same;
    for (const auto& [edge, fs] : faces_of_edges(s)) {
      // This has to stop the test and not merely record a failure, because the next line reads
      // fs[1], which does not exist for an open edge.
      ASSERT_EQ(fs.size(), 2u);
      if (sides(s, fs[0]) == sides(s, fs[1])) ++same[sides(s, fs[0])];
    }
    // The index operator puts a 0 under a key that is not there yet. A solid with no triangle
    // pairs therefore compares 0 with 0, as shapes 52 and 54 expect.
    if (c.tri_tri >= 0) { EXPECT_EQ(same[3], c.tri_tri) << "shape " << c.shape; }
    if (c.sq_sq >= 0) { EXPECT_EQ(same[4], c.sq_sq) << "shape " << c.shape; }
    if (c.pent_pent >= 0) { EXPECT_EQ(same[5], c.pent_pent) << "shape " << c.shape; }
  }
}

// The two cap faces on the rim edges of band square j (the faces across its
// edges that are not band squares).
std::vector<int32_t> rim_neighbours(const SolidArrays& s, const EdgeFaces& m, int32_t j, int32_t band_from,
                                    int32_t band_to) {
  // The walk goes round the edges of the square, the last corner joining the first again, and
  // drops the neighbours that lie in the band, whose two bounds are inclusive. A square in a
  // closed band has two band neighbours, so two cap faces remain. They come in the order of the
  // row's corners, so callers have to sort or normalise them.
  std::vector<int32_t> out;
  const auto cs = corners(s, j);
  for (size_t k = 0; k < cs.size(); ++k) {
    const int32_t f = across(m, cs[k], cs[(k + 1) % cs.size()], j);
    if (f < band_from || f > band_to) out.push_back(f);
  }
  return out;
}

TEST(JohnsonPositions, CapFacesAcrossEachBandSquare) {
  using Kinds = std::set<std::pair<int32_t, int32_t>>;  // side counts of the two faces, smaller first
  // Whole sets are compared, so each listed kind must turn up somewhere round the band and no
  // other kind may. The band is 6, 8 or 10 squares long according to the cap, for example rows 15
  // to 20 for shape 58.
  const struct {
    int shape;
    int32_t band_from, band_to;
    Kinds kinds;
  } cases[] = {
      {58, 15, 20, {{3, 3}, {4, 4}}}, {61, 23, 32, {{3, 3}, {4, 4}}},  // the same kind on both sides
      {59, 15, 20, {{3, 4}}},         {62, 23, 32, {{3, 4}}},          // a triangle and a square
      {60, 19, 26, {{3, 4}}},
      {63, 28, 37, {{3, 4}, {3, 5}}},  // cupola square and rotunda triangle, cupola triangle and side pentagon
      {64, 28, 37, {{4, 5}, {3, 3}}},  // cupola square and side pentagon, triangle and triangle
      {65, 33, 42, {{3, 3}, {5, 5}}},  // pentagon and pentagon, triangle and triangle
      {66, 33, 42, {{3, 5}}},          // pentagon and triangle
  };
  for (const auto& c : cases) {
    const SolidArrays s = call(catalogue_entry(c.shape));
    const EdgeFaces m = faces_of_edges(s);
    Kinds seen;
    for (int32_t j = c.band_from; j <= c.band_to; ++j) {
      // Guards the row numbers of the table: a band range that is off by one would run into a cap
      // or past the band.
      ASSERT_EQ(sides(s, j), 4) << "shape " << c.shape << " row " << j;
      const auto nb = rim_neighbours(s, m, j, c.band_from, c.band_to);
      // Stops the test before nb[0] and nb[1] are read, in case the band does not close on both
      // sides of this square.
      ASSERT_EQ(nb.size(), 2u) << "shape " << c.shape << " row " << j;
      const int32_t a = sides(s, nb[0]), b = sides(s, nb[1]);
      // The smaller side count goes first, so a square above a triangle and a triangle above a
      // square count as one kind.
      seen.insert({std::min(a, b), std::max(a, b)});
    }
    EXPECT_EQ(seen, c.kinds) << "shape " << c.shape;
  }
}

TEST(JohnsonPositions, NamedFacesAcrossBandSquares) {
  // This ties the kinds found above to actual row numbers. In shape 58 band square 15 lies between
  // squares 6 and 11, while in shape 59 it lies between square 6 and triangle 12: the first cap
  // keeps its place and the second is turned by one step.
  const struct {
    int shape;
    int32_t band_from, band_to, face;
    int32_t a, a_sides, b, b_sides;
  } cases[] = {
      {58, 15, 20, 15, 6, 4, 11, 4},  {58, 15, 20, 16, 7, 3, 10, 3},  {59, 15, 20, 15, 6, 4, 12, 3},
      {59, 15, 20, 16, 7, 3, 11, 4},  {61, 23, 32, 23, 8, 4, 17, 4},  {61, 23, 32, 24, 9, 3, 16, 3},
      {62, 23, 32, 23, 8, 4, 18, 3},  {62, 23, 32, 24, 9, 3, 17, 4},  {63, 28, 37, 28, 8, 4, 21, 3},
      {63, 28, 37, 29, 9, 3, 19, 5},  {66, 33, 42, 33, 11, 5, 26, 3}, {60, 19, 26, 19, 7, 3, 13, 4},
      {60, 19, 26, 20, 8, 4, 12, 3},
  };
  for (const auto& c : cases) {
    const SolidArrays s = call(catalogue_entry(c.shape));
    auto nb = rim_neighbours(s, faces_of_edges(s), c.face, c.band_from, c.band_to);
    std::sort(nb.begin(), nb.end());
    // Comparing with a list of two also checks that there are exactly two cap faces. Neither a and
    // b in the table nor the neighbours come in a fixed order, so both sides are sorted.
    EXPECT_EQ(nb, (Row{std::min(c.a, c.b), std::max(c.a, c.b)})) << "shape " << c.shape << " face " << c.face;
    EXPECT_EQ(sides(s, c.a), c.a_sides) << "shape " << c.shape;
    EXPECT_EQ(sides(s, c.b), c.b_sides) << "shape " << c.shape;
  }
}

// The hand of a gyroelongated bicupola. A band triangle that shares its edge
// a->b (in its own cyclic order (a, b, w)) with a square of one cupola meets
// across w-a a band triangle that shares an edge with a square of the other
// cupola. Returns the pairs found; `holds` is false when a pair breaks it.
std::set<std::pair<int32_t, int32_t>> hand_pairs(const SolidArrays& s, int32_t band_from, int32_t band_to,
                                                 int32_t cap2_from, bool& holds) {
  const EdgeFaces m = faces_of_edges(s);
  // Gives 1 or 2 for a square of the first or second cupola and 0 for any other face. It relies on
  // the row order: the first cupola's faces, then the second's from cap2_from on, then the band.
  auto square_cap = [&](int32_t f) { return sides(s, f) == 4 && f < band_from ? (f < cap2_from ? 1 : 2) : 0; };
  auto touches_square_of = [&](int32_t t, int cap) {
    const auto cs = corners(s, t);
    for (size_t k = 0; k < cs.size(); ++k)
      if (square_cap(across(m, cs[k], cs[(k + 1) % cs.size()], t)) == cap) return true;
    return false;
  };
  std::set<std::pair<int32_t, int32_t>> pairs;
  holds = true;
  for (int32_t t = band_from; t <= band_to; ++t) {
    const auto cs = corners(s, t);
    for (size_t k = 0; k < 3; ++k) {
      // Trying all three rotations finds the edge on a cupola wherever the row starts, and keeps
      // the cyclic order (a, b, w). That order carries the hand: reversed, the step across w-a
      // would lead to the triangle on the other side.
      const int32_t a = cs[k], b = cs[(k + 1) % 3], w = cs[(k + 2) % 3];
      const int cap = square_cap(across(m, a, b, t));
      if (cap == 0) continue;
      const int32_t u = across(m, w, a, t);
      // When the rule holds, a pair is reached from both of its triangles, and the smaller number
      // first makes the two finds one entry. Shape 67 has six band triangles on squares, three for
      // each cupola, and so three pairs.
      pairs.insert({std::min(t, u), std::max(t, u)});
      // 3 - cap turns 1 into 2 and 2 into 1, naming the other cupola. The range check comes first,
      // so a neighbour outside the band fails without a look at its edges.
      if (u < band_from || u > band_to || !touches_square_of(u, 3 - cap)) holds = false;
    }
  }
  return pairs;
}

// Both solids exist in two mirrored forms with equal edges, faces and volume, so no metric test
// can tell them apart. The test asks for the rule on the stored solid and for its failure on the
// mirror image, which shows that the rule does depend on the hand.
TEST(JohnsonPositions, HandOfTheGyroelongatedBicupolas) {
  const struct {
    int shape;
    int32_t band_from, band_to, cap2_from;
    std::set<std::pair<int32_t, int32_t>> pairs;
  } cases[] = {
      {67, 15, 26, 8, {{17, 18}, {21, 22}, {25, 26}}},
      {68, 19, 34, 10, {{19, 20}, {23, 24}, {27, 28}, {31, 32}}},
  };
  for (const auto& c : cases) {
    // Not const, because the mirror image below is made in place.
    SolidArrays s = call(catalogue_entry(c.shape));
    bool holds = false;
    EXPECT_EQ(hand_pairs(s, c.band_from, c.band_to, c.cap2_from, holds), c.pairs) << "shape " << c.shape;
    EXPECT_TRUE(holds) << "shape " << c.shape;
    // The mirror image: x negated, every row reversed.
    for (int32_t i = 1; i <= s.matrix_vertexs.rows(); ++i) s.matrix_vertexs(i, 1) = -s.matrix_vertexs(i, 1);
    // Negating x alone would leave every face winding inward. Reversing the rows turns them
    // outward again and also gives hand_pairs the mirrored corner order, which is where it reads
    // the hand.
    for (int32_t j = 1; j <= s.list_faces.rows(); ++j) {
      auto cs = corners(s, j);
      std::reverse(cs.begin(), cs.end());
      // A reversed row has as many corners as before, so the zeros behind them can stay where they
      // are.
      for (size_t k = 0; k < cs.size(); ++k) s.list_faces(j, static_cast<int32_t>(k + 1)) = cs[k];
    }
    // Only the flag matters here and the pairs are dropped. hand_pairs sets it to true at the
    // start, so the result of the first call does not carry over.
    hand_pairs(s, c.band_from, c.band_to, c.cap2_from, holds);
    EXPECT_FALSE(holds) << "mirrored shape " << c.shape;
  }
}

// Counts the edges through the mesh code instead of the test's own helpers, which gives a second,
// independent count. The calls go in a fixed order: load, make, ask, destroy, with the mesh
// destroyed only after the number has been read into e.
int32_t mesh_edges(int shape) {
  cshape::tshape mesh;
  int32_t n = shape, e = 0;
  cshape::load_shape(mesh, n);
  cshape::make_shape(mesh);
  cshape::get_info_num_edges(mesh, e);
  cshape::destroyshape(mesh);
  return e;
}

TEST(JohnsonMends, GyroelongatedTriangularCupolaGetsItsSixBandTriangles) {
  const SolidArrays s = call(catalogue_entry(48));
  // Euler's rule gives the same number for the closed solid: 15 vertices + 20 faces - 2 = 33.
  EXPECT_EQ(mesh_edges(48), 33);
  int unit_pairs = 0;
  for (int32_t i = 1; i <= 15; ++i)
    for (int32_t k = i + 1; k <= 15; ++k)
      if (std::fabs(distance(vertex(s, i), vertex(s, k)) - 1.0) < 1e-6) ++unit_pairs;
  // Of the 105 pairs of vertices exactly 33 are one unit apart, as many as there are edges. This
  // count uses the coordinates alone, so it does not lean on any face row.
  EXPECT_EQ(unit_pairs, 33);
  const auto hull = hull_planes(s);
  EXPECT_EQ(hull.size(), 20u);
  // The kinds agree with the edge count: 16 x 3 + 3 x 4 + 6 = 66 sides, two to each of the 33
  // edges.
  EXPECT_EQ(kinds_of(hull), (std::map<size_t, int>{{3, 16}, {4, 3}, {6, 1}}));
  const std::vector<Row> tabulated = {{12, 6, 2, 5, 11, 15}, {1, 2, 3},    {3, 2, 6},      {3, 6, 9},
                                      {9, 6, 12},            {9, 12, 14},  {14, 12, 15},   {4, 10, 8},
                                      {10, 4, 3, 9},         {10, 9, 14},  {8, 10, 14, 13}, {8, 13, 7},
                                      {4, 8, 7, 1},          {4, 1, 3}};
  // The six triangles form a strip, each sharing an edge with the next: 13-15, then 13-11, 11-7,
  // 7-5 and 5-1. They are rows 15 to 20, behind the tabulated ones, so the first 14 rows keep
  // their numbers.
  const std::vector<Row> added = {{14, 15, 13}, {13, 15, 11}, {13, 11, 7}, {7, 11, 5}, {7, 5, 1}, {1, 5, 2}};
  // Compares corner by corner, so the starting corner and the winding count as well, which the
  // sorted comparison with the hull does not pin down.
  for (int32_t j = 1; j <= 14; ++j) EXPECT_EQ(corners(s, j), tabulated[static_cast<size_t>(j - 1)]) << j;
  for (int32_t j = 15; j <= 20; ++j) EXPECT_EQ(corners(s, j), added[static_cast<size_t>(j - 15)]) << j;
}

TEST(JohnsonMends, GyrobifastigiumClosesWithTheMirroredRidge) {
  const SolidArrays s = call(catalogue_entry(49));
  // 8 vertices + 8 faces - 2 = 14.
  EXPECT_EQ(mesh_edges(49), 14);
  const auto hull = hull_planes(s);
  EXPECT_EQ(hull, sorted_rows(s));
  EXPECT_EQ(kinds_of(hull), (std::map<size_t, int>{{3, 4}, {4, 4}}));
  // Six vertices keep their printed values. They form one triangular prism that runs along x, with
  // the triangle 1, 2, 3 at x = 2.8660254 and the triangle 6, 7, 8 at x = 3.8660254.
  const std::map<int32_t, std::array<const char*, 3>> kept = {
      {1, {"2.8660254", "1.8660254", "-2"}},         {2, {"2.8660254", "2.3660254", "-1.1339746"}},
      {3, {"2.8660254", "2.8660254", "-2"}},         {6, {"3.8660254", "1.8660254", "-2"}},
      {7, {"3.8660254", "2.3660254", "-1.1339746"}}, {8, {"3.8660254", "2.8660254", "-2"}}};
  for (const auto& [i, p] : kept) expect_vertex(s, i, p);
  // The ridge 4-5 of the second prism lies at a single x, halfway between the two triangles, while
  // the edges of the first prism run along x. The two prisms therefore stand at right angles
  // across their common square 2, 3, 8, 7. These points are computed and not printed, hence the
  // tolerance of 1e-6.
  const double moved[2][3] = {{3.3660254, 3.1160254, -0.7009619}, {3.3660254, 3.6160254, -1.5669873}};
  for (int32_t i = 4; i <= 5; ++i)
    for (int32_t k = 1; k <= 3; ++k)
      EXPECT_NEAR(s.matrix_vertexs(i, k), moved[i - 4][k - 1], 1e-6) << "vertex " << i << " coordinate " << k;
}

// 20 vertices keep their place and 4 are turned, which accounts for all 24. The turned ones, 3, 4,
// 10 and 11, are the top square of the second cupola.
TEST(JohnsonMends, ElongatedSquareGyrobicupolaTurnsItsSecondCupola) {
  const SolidArrays s = call(catalogue_entry(60));
  // The vertices that keep their place, under their new numbers, as printed.
  const std::map<int32_t, std::array<const char*, 3>> kept = {
      {1, {"-4.0226774", "-3.7945616", "-9.4356785"}},  {2, {"-3.9182575", "-2.831963", "-9.1856785"}},
      {5, {"-3.5299308", "-3.6262836", "-10.289425"}},  {6, {"-3.4856548", "-4.6253653", "-9.289487"}},
      {7, {"-3.425511", "-2.6636848", "-10.039425"}},   {8, {"-3.2335627", "-2.3014464", "-8.685933"}},
      {9, {"-2.992908", "-4.457087", "-10.143234"}},    {12, {"-2.7408159", "-2.1331685", "-9.53968"}},
      {13, {"-2.6973538", "-3.1321611", "-10.5397415"}}, {14, {"-2.62177", "-4.8377004", "-8.832742"}},
      {15, {"-2.3696778", "-2.5137815", "-8.229187"}},  {16, {"-2.160331", "-3.9629648", "-10.393551"}},
      {17, {"-2.129023", "-4.669422", "-9.686488"}},    {18, {"-2.0126588", "-2.6016445", "-10.039997"}},
      {19, {"-1.9370749", "-4.3071837", "-8.332996"}},  {20, {"-1.876931", "-2.3455033", "-9.082933"}},
      {21, {"-1.832655", "-3.3445852", "-8.082996"}},   {22, {"-1.475636", "-3.4324484", "-9.8938055"}},
      {23, {"-1.4443282", "-4.138906", "-9.186743"}},   {24, {"-1.3399082", "-3.176307", "-8.936743"}}};
  for (const auto& [i, p] : kept) expect_vertex(s, i, p);
  const std::map<int32_t, Vec3> turned = {{3, {-3.7602434, -4.063696, -8.509021}},
                                          {4, {-3.6558232, -3.101097, -8.25902}},
                                          {10, {-2.8963585, -4.276031, -8.052275}},
                                          {11, {-2.7919383, -3.3134322, -7.802274}}};
  for (const auto& [i, p] : turned) {
    EXPECT_NEAR(s.matrix_vertexs(i, 1), p.x, 1e-6) << "vertex " << i;
    EXPECT_NEAR(s.matrix_vertexs(i, 2), p.y, 1e-6) << "vertex " << i;
    EXPECT_NEAR(s.matrix_vertexs(i, 3), p.z, 1e-6) << "vertex " << i;
  }
  // Rows 10 to 18 are the second cupola: its top square, then squares and triangles in turn round
  // it. Rows 1 and 19, the other top square and a band square, show that the rest of the table
  // uses the new vertex numbers too.
  const std::map<int32_t, Row> rows = {{10, {4, 3, 10, 11}}, {11, {3, 4, 2, 1}},    {12, {3, 1, 6}},
                                       {13, {10, 3, 6, 14}}, {14, {10, 14, 19}},    {15, {11, 10, 19, 21}},
                                       {16, {11, 21, 15}},   {17, {4, 11, 15, 8}},  {18, {4, 8, 2}},
                                       {1, {13, 18, 22, 16}}, {19, {17, 14, 6, 9}}};
  for (const auto& [j, r] : rows) EXPECT_EQ(corners(s, j), r) << "row " << j;
  // Only the two top squares have four square neighbours.
  const EdgeFaces m = faces_of_edges(s);
  // With the cupola in the other position, four of the band squares would also have squares on all
  // four sides. Here each band square has a triangle on one side, so only the top squares 1 and 10
  // remain. Triangles have three edges and can never reach four.
  std::vector<int32_t> all_square_round;
  for (int32_t j = 1; j <= 26; ++j) {
    const auto cs = corners(s, j);
    int squares = 0;
    // The comparison yields 0 or 1, so the sum counts the square neighbours.
    for (size_t k = 0; k < cs.size(); ++k) squares += sides(s, across(m, cs[k], cs[(k + 1) % cs.size()], j)) == 4;
    if (squares == 4) all_square_round.push_back(j);
  }
  EXPECT_EQ(all_square_round, (std::vector<int32_t>{1, 10}));
}

// J23 to J25 keep their half band: only the closed-surface rule fails, along
// exactly the open edges, and every stored row is a face of the hull.
TEST(JohnsonOpenRows, SolidsWithoutAShapeNumber) {
  // Each set of open edges is one closed ring, for the first solid 1-2-6-12-18-19-20-16-10-4 and
  // back to 1. A strip of n triangles has n + 2 outer edges: the 8 triangles between the 26 hull
  // faces and the 18 rows give 10, and the 10 triangles of each of the other two give 12.
  const struct {
    const char* name;
    std::set<std::pair<int32_t, int32_t>> open;
    size_t hull_faces;
    std::map<size_t, int> hull_kinds;
  } cases[] = {
      {"gyroelongatedsquarecupola",
       {{1, 2}, {1, 4}, {2, 6}, {4, 10}, {6, 12}, {10, 16}, {12, 18}, {16, 20}, {18, 19}, {19, 20}},
       26,
       {{3, 20}, {4, 5}, {8, 1}}},
      {"gyroelongatedpentagonalcupola",
       {{1, 4}, {1, 5}, {2, 3}, {2, 4}, {3, 8}, {5, 11}, {8, 14}, {11, 17}, {14, 20}, {17, 22}, {20, 24}, {22, 24}},
       32,
       {{3, 25}, {4, 5}, {5, 1}, {10, 1}}},
      {"gyroelongatedpentagonalrotunda",
       {{1, 3}, {1, 4}, {3, 10}, {4, 13}, {5, 6}, {5, 10}, {6, 11}, {11, 18}, {13, 21}, {18, 25}, {21, 27}, {25, 27}},
       37,
       {{3, 30}, {5, 6}, {10, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const CatalogueEntry e = johnson_entry(c.name);
    const SolidArrays s = call(e);
    const auto failures = validate_solid(e, s);
    // Without this the loop below would pass on an empty list, and a solid reported as closed
    // would go unnoticed.
    EXPECT_FALSE(failures.empty());
    for (const Failure& f : failures) EXPECT_EQ(f.rule, Rule::closed_surface) << to_string(f);
    std::set<std::pair<int32_t, int32_t>> open;
    for (const auto& [edge, fs] : faces_of_edges(s))
      if (fs.size() == 1) open.insert(edge);
    EXPECT_EQ(open, c.open);
    const auto hull = hull_planes(s);
    EXPECT_EQ(hull.size(), c.hull_faces);
    EXPECT_EQ(kinds_of(hull), c.hull_kinds);
    // The binary search needs the hull faces in sorted order and both lists in the same normal
    // form, the one in which the metrics test compares them directly.
    for (const Row& r : sorted_rows(s)) EXPECT_TRUE(std::binary_search(hull.begin(), hull.end(), r));
    // Even the largest face ends with a 0: the octagon of the first solid fills columns 1 to 8 and
    // column 9 stays 0.
    for (int32_t j = 1; j <= e.f; ++j) EXPECT_EQ(s.list_faces(j, e.s + 1), 0) << "row " << j;
  }
}

TEST(JohnsonArrays, LargerArraysKeepTheirOtherCells) {
  const CatalogueEntry e = catalogue_entry(27);  // 5 vertices, 5 rows of 5 columns
  const SolidArrays exact = call(e);
  // One row and one column more than needed on both arrays. A procedure that sized its work by the
  // array, or cleared all of it, would touch the extra cells.
  SolidArrays big;
  big.matrix_vertexs.allocate(e.v + 1, 4);
  // No coordinate comes near 1e30, so a cell that still holds it was not written.
  big.matrix_vertexs.fill(1e30);
  big.list_faces.allocate(e.f + 1, e.s + 2);
  big.list_faces.fill(kSentinelEntry);
  // Filled with # and not with blanks, so that padding left unwritten would show.
  big.poli_name = std::string(45, '#');
  e.fill(big.list_faces, big.matrix_vertexs, big.poli_name);
  EXPECT_EQ(big.poli_name, exact.poli_name);
  for (int32_t i = 1; i <= e.v + 1; ++i)
    for (int32_t k = 1; k <= 4; ++k) {
      const bool inside = i <= e.v && k <= 3;
      EXPECT_EQ(big.matrix_vertexs(i, k), inside ? exact.matrix_vertexs(i, k) : 1e30) << i << "," << k;
    }
  for (int32_t j = 1; j <= e.f + 1; ++j)
    for (int32_t k = 1; k <= e.s + 2; ++k) {
      // The closing zero column, e.s + 1, counts as inside: the procedure has to write it, and
      // only the column after it must keep the sentinel.
      const bool inside = j <= e.f && k <= e.s + 1;
      EXPECT_EQ(big.list_faces(j, k), inside ? exact.list_faces(j, k) : kSentinelEntry) << j << "," << k;
    }
}

TEST(JohnsonArrays, ArrayOneRowShortFailsTheCheck) {
  // Shape 27 needs 5 face rows of 5 columns and 5 vertex rows; the last size gives it only 4
  // vertex rows. The result carries a status and an error text that the test can read, here status
  // 2.
  const auto r = call_with_sizes(&database::squarepyramid, 5, 5, 4);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("matrix_vertexs"), std::string::npos) << r.err;  // the short argument is named
}

}  // namespace
}  // namespace catalogue_check
