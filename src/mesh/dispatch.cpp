/*
 * Turns a catalogue number into the raw data of a solid: its counts, its corner list by face and
 * its vertex coordinates. A fixed table holds one row per number, with the counts and a pointer to
 * the procedure that writes that solid's data. The reader checks the number, copies the counts out
 * of the row, allocates both arrays to the sizes those counts give and then calls the row's
 * procedure on them. The counts are thus settled before the procedure runs, and each row must
 * agree with what its procedure writes. The table is constant and is the only state that calls
 * share.
 */
#include "mesh/dispatch.hpp"

#include "catalogue/johnson.hpp"
#include "catalogue/solids.hpp"
#include "runtime/format.hpp"
#include "runtime/stop.hpp"

namespace cshape {

// A row's position is its number: the reader indexes by position, and the numbers in the trailing
// comments are for the eye alone. A row inserted or moved in the middle would therefore renumber
// every solid after it. V, F and S size the arrays that the row's procedure fills, so a changed
// procedure needs its row changed with it. For a convex solid the edges come to V + F - 2, a quick
// test of a row: the cube gives 8 + 6 - 2 = 12, and entry 48 gives 15 + 20 - 2 = 33. The table is
// built once, on the first call, even if threads make that call together.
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
      {30, 42, 5, "gyroelongatedpentagonalbicupola", &database::gyroelongatedpentagonalbicupola},  // 69
      {35, 47, 5, "gyroelongatedpentagonalcupolarotunda", &database::gyroelongatedpentagonalcupolarotunda},  // 70
      {40, 52, 5, "gyroelongatedpentagonalbirotunda", &database::gyroelongatedpentagonalbirotunda},  // 71
      {7, 8, 4, "augmentedtriangularprism", &database::augmentedtriangularprism},  // 72
      {8, 11, 4, "biaugmentedtriangularprism", &database::biaugmentedtriangularprism},  // 73
      {9, 14, 3, "triaugmentedtriangularprism", &database::triaugmentedtriangularprism},  // 74
      {11, 10, 5, "augmentedpentagonalprism", &database::augmentedpentagonalprism},  // 75
      {12, 13, 5, "biaugmentedpentagonalprism", &database::biaugmentedpentagonalprism},  // 76
      {13, 11, 6, "augmentedhexagonalprism", &database::augmentedhexagonalprism},  // 77
      {14, 14, 6, "parabiaugmentedhexagonalprism", &database::parabiaugmentedhexagonalprism},  // 78
      {14, 14, 6, "metabiaugmentedhexagonalprism", &database::metabiaugmentedhexagonalprism},  // 79
      {15, 17, 6, "triaugmentedhexagonalprism", &database::triaugmentedhexagonalprism},  // 80
      {21, 16, 5, "augmenteddodecahedron", &database::augmenteddodecahedron},  // 81
      {22, 20, 5, "parabiaugmenteddodecahedron", &database::parabiaugmenteddodecahedron},  // 82
      {22, 20, 5, "metabiaugmenteddodecahedron", &database::metabiaugmenteddodecahedron},  // 83
      {23, 24, 5, "triaugmenteddodecahedron", &database::triaugmenteddodecahedron},  // 84
      {10, 12, 5, "metabidiminishedicosahedron", &database::metabidiminishedicosahedron},  // 85
      {9, 8, 5, "tridiminishedicosahedron", &database::tridiminishedicosahedron},  // 86
      {10, 10, 5, "augmentedtridiminishedicosahedron", &database::augmentedtridiminishedicosahedron},  // 87
      {15, 14, 6, "augmentedtruncatedtetrahedron", &database::augmentedtruncatedtetrahedron},  // 88
      {28, 22, 8, "augmentedtruncatedcube", &database::augmentedtruncatedcube},  // 89
      {32, 30, 8, "biaugmentedtruncatedcube", &database::biaugmentedtruncatedcube},  // 90
      {65, 42, 10, "augmentedtruncateddodecahedron", &database::augmentedtruncateddodecahedron},  // 91
      {70, 52, 10, "parabiaugmentedtruncateddodecahedron", &database::parabiaugmentedtruncateddodecahedron},  // 92
      {70, 52, 10, "metabiaugmentedtruncateddodecahedron", &database::metabiaugmentedtruncateddodecahedron},  // 93
      {75, 62, 10, "triaugmentedtruncateddodecahedron", &database::triaugmentedtruncateddodecahedron},  // 94
      {60, 62, 5, "gyraterhombicosidodecahedron", &database::gyraterhombicosidodecahedron},  // 95
      {60, 62, 5, "parabigyraterhombicosidodecahedron", &database::parabigyraterhombicosidodecahedron},  // 96
      {60, 62, 5, "metabigyraterhombicosidodecahedron", &database::metabigyraterhombicosidodecahedron},  // 97
      {60, 62, 5, "trigyraterhombicosidodecahedron", &database::trigyraterhombicosidodecahedron},  // 98
      {55, 52, 10, "diminishedrhombicosidodecahedron", &database::diminishedrhombicosidodecahedron},  // 99
      {55, 52, 10, "paragyratediminishedrhombicosidodecahedron", &database::paragyratediminishedrhombicosidodecahedron},  // 100
      {55, 52, 10, "metagyratediminishedrhombicosidodecahedron", &database::metagyratediminishedrhombicosidodecahedron},  // 101
      {55, 52, 10, "bigyratediminishedrhombicosidodecahedron", &database::bigyratediminishedrhombicosidodecahedron},  // 102
      {50, 42, 10, "parabidiminishedrhombicosidodecahedron", &database::parabidiminishedrhombicosidodecahedron},  // 103
      {50, 42, 10, "metabidiminishedrhombicosidodecahedron", &database::metabidiminishedrhombicosidodecahedron},  // 104
      {50, 42, 10, "gyratebidiminishedrhombicosidodecahedron", &database::gyratebidiminishedrhombicosidodecahedron},  // 105
      {45, 32, 10, "tridiminishedrhombicosidodecahedron", &database::tridiminishedrhombicosidodecahedron},  // 106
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
  // The table has static storage, so the reference stays good after the return and callers may
  // keep references to single rows; nothing is copied.
  return table;
}

// Gives false, with a message and every output argument left as it came, when the number is
// outside the catalogue; the caller decides whether the run goes on. Otherwise it sets the three
// counts, allocates both arrays, has them filled and gives true. Both arrays must come in
// unallocated, so a caller that reads a second solid has to release them or pass fresh ones. They
// belong to the caller afterwards.
bool readvariablesshape(int32_t num_shape, int32_t& n_vertexs, int32_t& n_faces, int32_t& n_maxvertex_infaces,
                        std::string& poli_name, kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs) {
  // Both ends are tested before the number is used: the index operator of std::array checks
  // nothing, and a negative number cast to size_t becomes a huge index (-1 the largest there is).
  // The upper bound is exclusive, as rows count from 0.
  if (num_shape < 0 || num_shape >= kCatalogueSolids) {
    kit::say("ERROR: wrong number of geometry. Please see geometries list.");
    return false;
  }
  // A reference is enough, since the row outlives the call. The cast cannot change the value here,
  // as negative numbers have already been turned away.
  const shape_entry& e = shape_table()[static_cast<size_t>(num_shape)];
  // The counts are written before either array is checked or allocated. They repeat the row's
  // figures and are not counted from the data, so they are right only as far as the row is. For
  // number 1 they become 8, 6 and 4.
  n_vertexs = e.n_vertexs;
  n_faces = e.n_faces;
  n_maxvertex_infaces = e.n_maxvertex_infaces;
  // The two arrays go straight to the run time, not through the reporting
  // allocation family: exhausted memory ends the run with the run time's line.
  kit::check(!matrix_vertexs.allocated(), "matrix_vertexs already allocated (readvariablesshape)");
  // One row per vertex and three columns for its coordinates: 8 by 3 for number 1, 62 by 3 for
  // number 25. This must come before the procedure is called, which is handed the array and not
  // its size.
  if (!matrix_vertexs.try_allocate({e.n_vertexs, 3})) kit::stop_out_of_memory(kit::kAllocationExceedsMemory);
  // Each array is checked just before its own allocation, so by this point the vertex array is
  // already allocated.
  kit::check(!list_faces.allocated(), "list_faces already allocated (readvariablesshape)");
  // One row per face, as wide as S plus one more column: 6 by 5 for number 1, where S is 4, and
  // 120 by 4 for number 25, where S is 3. The width is the same for all faces of a solid, so S has
  // to be that of its widest face; too small an S would leave that face without room for all its
  // corners.
  if (!list_faces.try_allocate({e.n_faces, e.n_maxvertex_infaces + 1}))
    kit::stop_out_of_memory(kit::kAllocationExceedsMemory);
  // The procedure takes the faces first, then the vertices, then the name, which is not the order
  // of this function's own parameters. The name reaches the caller through this call alone: the
  // name held in the table row is not copied to poli_name here. A new solid's procedure must
  // therefore take the same three arguments and set the name itself.
  e.fill(list_faces, matrix_vertexs, poli_name);
  // Reached only once the procedure has returned. Its outcome is not tested, so true says that the
  // number was in range and the arrays were allocated and handed over, not that their contents
  // were checked.
  return true;
}

}  // namespace cshape
