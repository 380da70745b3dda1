#include "mesh/dispatch.hpp"

#include "catalogue/johnson.hpp"
#include "catalogue/solids.hpp"
#include "mesh/errormensagensshape.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace cshape {

namespace {
// The two arrays go straight to the run time, not through the reporting
// allocation family: exhausted memory ends the run with the run time's line.
constexpr std::string_view kNoMemory = "Allocation would exceed memory limit";
}  // namespace

const std::array<shape_entry, kCatalogueSolids>& shape_table() {
  // V, F, S, procedure. Entry 48 carries the counts of the gyroelongated
  // triangular cupola itself (15 vertices, 20 faces, 33 edges).
  static const std::array<shape_entry, kCatalogueSolids> table{{
      {4, 4, 3, "tetrahedron", &database::tetrahedron},  // 0
      {8, 6, 4, "cube", &database::cube},  // 1
      {6, 8, 3, "octahedron", &database::octahedron},  // 2
      {20, 12, 5, "dodecahedron", &database::dodecahedron},  // 3
      {12, 20, 3, "icosahedron", &database::icosahedron},  // 4
      {6, 5, 4, "triangularprism", &database::triangularprism},  // 5
      {10, 7, 5, "pentagonalprism", &database::pentagonalprism},  // 6
      {12, 8, 6, "hexagonalprism", &database::hexagonalprism},  // 7
      {16, 10, 8, "octagonalprism", &database::octagonalprism},  // 8
      {20, 12, 10, "decagonalprism", &database::decagonalprism},  // 9
      {8, 10, 4, "squareantiprism", &database::squareantiprism},  // 10
      {10, 12, 5, "pentagonalantiprism", &database::pentagonalantiprism},  // 11
      {12, 14, 6, "hexagonalantiprism", &database::hexagonalantiprism},  // 12
      {16, 18, 8, "octagonalantiprism", &database::octagonalantiprism},  // 13
      {20, 22, 10, "decagonalantiprism", &database::decagonalantiprism},  // 14
      {14, 12, 4, "rhombicdodecahedron", &database::rhombicdodecahedron},  // 15
      {14, 24, 3, "triakisoctahedron", &database::triakisoctahedron},  // 16
      {14, 24, 3, "tetrakishexahedron", &database::tetrakishexahedron},  // 17
      {26, 24, 4, "trapezoidalicositetrahedron", &database::trapezoidalicositetrahedron},  // 18
      {26, 48, 3, "hexakisoctahedron", &database::hexakisoctahedron},  // 19
      {38, 24, 5, "pentagonalicositetrahedron", &database::pentagonalicositetrahedron},  // 20
      {32, 30, 4, "rhombictriacontahedron", &database::rhombictriacontahedron},  // 21
      {32, 60, 3, "triakisicosahedron", &database::triakisicosahedron},  // 22
      {32, 60, 3, "pentakisdodecahedron", &database::pentakisdodecahedron},  // 23
      {62, 60, 4, "trapezoidalhexecontahedron", &database::trapezoidalhexecontahedron},  // 24
      {62, 120, 3, "hexakisicosahedron", &database::hexakisicosahedron},  // 25
      {92, 60, 5, "pentagonalhexecontahedron", &database::pentagonalhexecontahedron},  // 26
      {5, 5, 4, "squarepyramid", &database::squarepyramid},  // 27
      {6, 6, 5, "pentagonalpyramid", &database::pentagonalpyramid},  // 28
      {9, 8, 6, "triangularcupola", &database::triangularcupola},  // 29
      {12, 10, 8, "squarecupola", &database::squarecupola},  // 30
      {15, 12, 10, "pentagonalcupola", &database::pentagonalcupola},  // 31
      {20, 17, 10, "pentagonalrotunda", &database::pentagonalrotunda},  // 32
      {7, 7, 4, "elongatedtriangularpyramid", &database::elongatedtriangularpyramid},  // 33
      {9, 9, 4, "elongatedsquarepyramid", &database::elongatedsquarepyramid},  // 34
      {11, 11, 5, "elongatedpentagonalpyramid", &database::elongatedpentagonalpyramid},  // 35
      {9, 13, 4, "gyroelongatedsquarepyramid", &database::gyroelongatedsquarepyramid},  // 36
      {11, 16, 5, "gyroelongatedpentagonalpyramid", &database::gyroelongatedpentagonalpyramid},  // 37
      {5, 6, 3, "triangulardipyramid", &database::triangulardipyramid},  // 38
      {7, 10, 3, "pentagonaldipyramid", &database::pentagonaldipyramid},  // 39
      {8, 9, 4, "elongatedtriangulardipyramid", &database::elongatedtriangulardipyramid},  // 40
      {10, 12, 4, "elongatedsquaredipyramid", &database::elongatedsquaredipyramid},  // 41
      {12, 15, 4, "elongatedpentagonaldipyramid", &database::elongatedpentagonaldipyramid},  // 42
      {10, 16, 3, "gyroelongatedsquaredipyramid", &database::gyroelongatedsquaredipyramid},  // 43
      {15, 14, 6, "elongatedtriangularcupola", &database::elongatedtriangularcupola},  // 44
      {20, 18, 8, "elongatedsquarecupola", &database::elongatedsquarecupola},  // 45
      {25, 22, 10, "elongatedpentagonalcupola", &database::elongatedpentagonalcupola},  // 46
      {30, 27, 10, "elongatedpentagonalrotunds", &database::elongatedpentagonalrotunds},  // 47
      {15, 20, 6, "gyroelongatedtriangularcupola", &database::gyroelongatedtriangularcupola},  // 48
      {8, 8, 4, "gyrobifastigium", &database::gyrobifastigium},  // 49
      {12, 14, 4, "triangularorthobicupola", &database::triangularorthobicupola},  // 50
      {16, 18, 4, "squareorthobicupola", &database::squareorthobicupola},  // 51
      {16, 18, 4, "squaregyrobicupola", &database::squaregyrobicupola},  // 52
      {20, 22, 5, "pentagonalorthobicupola", &database::pentagonalorthobicupola},  // 53
      {20, 22, 5, "pentagonalgyrobicupola", &database::pentagonalgyrobicupola},  // 54
      {25, 27, 5, "pentagonalorthocupolarontunda", &database::pentagonalorthocupolarontunda},  // 55
      {25, 27, 5, "pentagonalgyrocupolarotunda", &database::pentagonalgyrocupolarotunda},  // 56
      {30, 32, 5, "pentagonalorthobirotunda", &database::pentagonalorthobirotunda},  // 57
      {18, 20, 4, "elongatedtriangularorthobicupola", &database::elongatedtriangularorthobicupola},  // 58
      {18, 20, 4, "elongatedtriangulargyrobicupola", &database::elongatedtriangulargyrobicupola},  // 59
      {24, 26, 4, "elongatedsquaregyrobicupola", &database::elongatedsquaregyrobicupola},  // 60
      {30, 32, 5, "elongatedpentagonalorthobicupola", &database::elongatedpentagonalorthobicupola},  // 61
      {30, 32, 5, "elongatedpentagonalgyrobicupola", &database::elongatedpentagonalgyrobicupola},  // 62
      {35, 37, 5, "elongatedpentagonalorthocupolarotunda", &database::elongatedpentagonalorthocupolarotunda},  // 63
      {35, 37, 5, "elongatedpentagonalgyrocupolarotunda", &database::elongatedpentagonalgyrocupolarotunda},  // 64
      {40, 42, 5, "elongatedpentagonalorthobirotunda", &database::elongatedpentagonalorthobirotunda},  // 65
      {40, 42, 5, "elongatedpentagonalgyrobirotunda", &database::elongatedpentagonalgyrobirotunda},  // 66
      {18, 26, 4, "gyroelongatedtriangularbicupola", &database::gyroelongatedtriangularbicupola},  // 67
      {24, 34, 4, "gyroelongatedsquarebicupola", &database::gyroelongatedsquarebicupola},  // 68
      {30, 42, 5, "gyroelongatedpentagonalbicupola", nullptr},  // 69
      {35, 47, 5, "gyroelongatedpentagonalcupolarotunda", nullptr},  // 70
      {40, 52, 5, "gyroelongatedpentagonalbirotunda", nullptr},  // 71
      {7, 8, 4, "augmentedtriangularprism", nullptr},  // 72
      {8, 11, 4, "biaugmentedtriangularprism", nullptr},  // 73
      {9, 14, 3, "triaugmentedtriangularprism", nullptr},  // 74
      {11, 10, 5, "augmentedpentagonalprism", nullptr},  // 75
      {12, 13, 5, "biaugmentedpentagonalprism", nullptr},  // 76
      {13, 11, 6, "augmentedhexagonalprism", nullptr},  // 77
      {14, 14, 6, "parabiaugmentedhexagonalprism", nullptr},  // 78
      {14, 14, 6, "metabiaugmentedhexagonalprism", nullptr},  // 79
      {15, 17, 6, "triaugmentedhexagonalprism", nullptr},  // 80
      {21, 16, 5, "augmenteddodecahedron", nullptr},  // 81
      {22, 20, 5, "parabiaugmenteddodecahedron", nullptr},  // 82
      {22, 20, 5, "metabiaugmenteddodecahedron", nullptr},  // 83
      {23, 24, 5, "triaugmenteddodecahedron", nullptr},  // 84
      {10, 12, 5, "metabidiminishedicosahedron", nullptr},  // 85
      {9, 8, 5, "tridiminishedicosahedron", nullptr},  // 86
      {10, 10, 5, "augmentedtridiminishedicosahedron", nullptr},  // 87
      {15, 14, 6, "augmentedtruncatedtetrahedron", nullptr},  // 88
      {28, 22, 8, "augmentedtruncatedcube", nullptr},  // 89
      {32, 30, 8, "biaugmentedtruncatedcube", nullptr},  // 90
      {65, 42, 10, "augmentedtruncateddodecahedron", nullptr},  // 91
      {70, 52, 10, "parabiaugmentedtruncateddodecahedron", nullptr},  // 92
      {70, 52, 10, "metabiaugmentedtruncateddodecahedron", nullptr},  // 93
      {75, 62, 10, "triaugmentedtruncateddodecahedron", nullptr},  // 94
      {60, 62, 5, "gyraterhombicosidodecahedron", nullptr},  // 95
      {60, 62, 5, "parabigyraterhombicosidodecahedron", nullptr},  // 96
      {60, 62, 5, "metabigyraterhombicosidodecahedron", nullptr},  // 97
      {60, 62, 5, "trigyraterhombicosidodecahedron", nullptr},  // 98
      {55, 52, 10, "diminishedrhombicosidodecahedron", nullptr},  // 99
      {55, 52, 10, "paragyratediminishedrhombicosidodecahedron", nullptr},  // 100
      {55, 52, 10, "metagyratediminishedrhombicosidodecahedron", nullptr},  // 101
      {55, 52, 10, "bigyratediminishedrhombicosidodecahedron", nullptr},  // 102
      {50, 42, 10, "parabidiminishedrhombicosidodecahedron", nullptr},  // 103
      {50, 42, 10, "metabidiminishedrhombicosidodecahedron", nullptr},  // 104
      {50, 42, 10, "gyratebidiminishedrhombicosidodecahedron", nullptr},  // 105
      {45, 32, 10, "tridiminishedrhombicosidodecahedron", nullptr},  // 106
      {8, 12, 3, "snubdisphenoid", &database::snubdisphenoid},  // 107
      {16, 26, 4, "snubsquareantiprism", &database::snubsquareantiprism},  // 108
      {10, 14, 4, "sphenocorona", &database::sphenocorona},  // 109
      {11, 17, 4, "augmentedsphenocorona", &database::augmentedsphenocorona},  // 110
      {12, 18, 4, "sphenomegacorona", &database::sphenomegacorona},  // 111
      {14, 21, 4, "hebesphenomegacorona", &database::hebesphenomegacorona},  // 112
      {16, 24, 4, "disphenocingulum", &database::disphenocingulum},  // 113
      {14, 14, 5, "bilunabirotunda", &database::bilunabirotunda},  // 114
      {18, 20, 6, "triangularhebesphenorotunda", &database::triangularhebesphenorotunda},  // 115
  }};
  return table;
}

bool readvariablesshape(int32_t num_shape, int32_t& n_vertexs, int32_t& n_faces, int32_t& n_maxvertex_infaces,
                        std::string& poli_name, kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs) {
  if (num_shape < 0 || num_shape >= kCatalogueSolids) {
    kit::say("ERROR: wrong number of geometry. Please see geometries list.");
    return false;
  }
  const shape_entry& e = shape_table()[static_cast<size_t>(num_shape)];
  if (e.fill == nullptr) {
    errormensagensshape(4, "shape " + std::to_string(num_shape) + " (" + std::string(e.procedure) +
                               "): solid not available yet");
  }
  n_vertexs = e.n_vertexs;
  n_faces = e.n_faces;
  n_maxvertex_infaces = e.n_maxvertex_infaces;
  kit::check(!matrix_vertexs.allocated(), "matrix_vertexs already allocated (readvariablesshape)");
  if (!matrix_vertexs.try_allocate({e.n_vertexs, 3})) kit::fail_line(kNoMemory, 1);
  kit::check(!list_faces.allocated(), "list_faces already allocated (readvariablesshape)");
  if (!list_faces.try_allocate({e.n_faces, e.n_maxvertex_infaces + 1})) kit::fail_line(kNoMemory, 1);
  e.fill(list_faces, matrix_vertexs, poli_name);
  return true;
}

}  // namespace cshape
