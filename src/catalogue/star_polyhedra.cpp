// The four regular star polyhedra, stored as the star forms themselves: the
// faces pass through each other and no vertex is stored where they cross.
// Every edge has length 1; each solid stands in a position of its own. Each
// face row winds counter-clockwise seen from outside, and each procedure
// checks its name field and every store (see store.hpp).
#include "catalogue/star_solids.hpp"
#include "catalogue/store.hpp"

namespace database {
namespace {

// Great icosahedron: the vertices of an icosahedron of edge 0.618034, faces
// the equilateral triangles of its second-nearest neighbours. Rows 1, 3, 5,
// 7, 9 are the faces at vertex 2, rows 12 to 20 (even) those at vertex 11.
// Great stellated dodecahedron: the vertices of a dodecahedron of edge
// 0.381966, faces pentagrams; rows 2 to 6 cross the sides of row 1 in order.
// Great dodecahedron: an icosahedron's vertices, face k the pentagon of the
// five neighbours of one vertex. Small stellated dodecahedron: the same
// rings traced as pentagrams. In both, rows 2 to 6 cross the sides of row 1
// and rows 8 to 12 those of row 7.
constexpr float kGreatIcosaXyz[12][3] = {
    {4.7485766f, -2.4812732f, 3.0771182f},
    {4.8853545f, -2.6327646f, 2.493759f},
    {4.9422174f, -3.0527878f, 2.9435513f},
    {5.061415f, -2.0853498f, 2.720267f},
    {5.153421f, -2.7649617f, 3.4480462f},
    {5.2270894f, -2.1670523f, 3.310049f},
    {5.374733f, -3.01008f, 2.504151f},
    {5.448401f, -2.4121706f, 2.366154f},
    {5.540407f, -3.0917823f, 3.093933f},
    {5.6596045f, -2.1243443f, 2.8706489f},
    {5.7164674f, -2.5443676f, 3.3204412f},
    {5.8532457f, -2.6958592f, 2.737082f},
};
constexpr int32_t kGreatIcosaRows[20][4] = {
    {2, 9, 6, 0},
    {9, 1, 8, 0},
    {2, 6, 12, 0},
    {6, 8, 3, 0},
    {2, 12, 5, 0},
    {12, 3, 4, 0},
    {2, 5, 10, 0},
    {5, 4, 7, 0},
    {2, 10, 9, 0},
    {10, 7, 1, 0},
    {8, 6, 9, 0},
    {11, 8, 1, 0},
    {3, 12, 6, 0},
    {11, 3, 8, 0},
    {4, 5, 12, 0},
    {11, 4, 3, 0},
    {7, 10, 5, 0},
    {11, 7, 4, 0},
    {1, 9, 10, 0},
    {11, 1, 7, 0},
};

constexpr float kGreatStellatedXyz[20][3] = {
    {-2.1419008f, -0.69150984f, -0.72392106f},
    {-2.099812f, -0.47057074f, -1.0326482f},
    {-2.0403326f, -1.0473237f, -0.8186757f},
    {-1.9722316f, -0.68983674f, -1.3182068f},
    {-1.9354713f, -1.0462897f, -1.1859645f},
    {-1.899896f, -0.5671042f, -0.4558633f},
    {-1.831795f, -0.20961726f, -0.95539445f},
    {-1.7355553f, -1.1428231f, -0.6091795f},
    {-1.70824f, -0.2692782f, -0.5989217f},
    {-1.6487607f, -0.8460311f, -0.38494915f},
    {-1.6253655f, -0.5643971f, -1.4174379f},
    {-1.565886f, -1.14115f, -1.2034652f},
    {-1.5385709f, -0.26760513f, -1.1932075f},
    {-1.4423311f, -1.200811f, -0.84699255f},
    {-1.37423f, -0.843324f, -1.3465236f},
    {-1.3386548f, -0.36413857f, -0.61642253f},
    {-1.3018945f, -0.7205915f, -0.48418018f},
    {-1.2337935f, -0.36310455f, -0.9837113f},
    {-1.174314f, -0.9398575f, -0.76973873f},
    {-1.1322253f, -0.7189184f, -1.0784659f},
};
constexpr int32_t kGreatStellatedRows[12][6] = {
    {14, 13, 10, 15, 9, 0},
    {13, 14, 2, 20, 3, 0},
    {10, 13, 3, 16, 4, 0},
    {15, 10, 4, 19, 1, 0},
    {9, 15, 1, 18, 5, 0},
    {14, 9, 5, 17, 2, 0},
    {16, 3, 20, 6, 12, 0},
    {7, 8, 18, 1, 19, 0},
    {8, 11, 17, 5, 18, 0},
    {6, 20, 2, 17, 11, 0},
    {12, 6, 11, 8, 7, 0},
    {16, 12, 7, 19, 4, 0},
};

constexpr float kGreatDodecaXyz[12][3] = {
    {1.1381853f, -2.2090766f, -0.8698961f},
    {1.4112341f, -2.332189f, -1.823986f},
    {1.4295989f, -1.4210767f, -1.4122374f},
    {1.7049899f, -2.9904876f, -1.1309127f},
    {1.7347047f, -1.5162767f, -0.46468928f},
    {1.9049058f, -2.4862258f, -0.29082105f},
    {2.1765072f, -1.7154768f, -2.0084393f},
    {2.3467083f, -2.685426f, -1.834571f},
    {2.3764231f, -1.2112151f, -1.1683476f},
    {2.651814f, -2.7806258f, -0.8870229f},
    {2.670179f, -1.8695135f, -0.47527424f},
    {2.9432278f, -1.992626f, -1.4293642f},
};
constexpr int32_t kGreatDodecaRows[12][6] = {
    {3, 9, 12, 8, 2, 0},
    {9, 3, 1, 6, 11, 0},
    {12, 9, 5, 6, 10, 0},
    {8, 12, 11, 6, 4, 0},
    {2, 8, 10, 6, 1, 0},
    {3, 2, 4, 6, 5, 0},
    {10, 11, 5, 1, 4, 0},
    {11, 10, 8, 7, 9, 0},
    {5, 11, 12, 7, 3, 0},
    {1, 5, 9, 7, 2, 0},
    {4, 1, 3, 7, 8, 0},
    {10, 4, 2, 7, 12, 0},
};

constexpr float kSmallStellatedXyz[12][3] = {
    {-0.7657712f, -0.75831354f, -1.9000351f},
    {-0.73997754f, -0.3878259f, -2.394039f},
    {-0.6362368f, -0.9938767f, -2.4565394f},
    {-0.49188295f, -0.20587671f, -1.8580261f},
    {-0.3240269f, -1.1864874f, -1.959154f},
    {-0.28229186f, -0.58702594f, -2.7584689f},
    {-0.23481132f, -0.6994767f, -1.5892526f},
    {-0.19307625f, -0.10001513f, -2.3885672f},
    {-0.025220226f, -1.0806259f, -2.489695f},
    {0.119133644f, -0.2926259f, -1.8911821f},
    {0.22287437f, -0.8986767f, -1.9536825f},
    {0.24866807f, -0.52818906f, -2.4476862f},
};
constexpr int32_t kSmallStellatedRows[12][6] = {
    {3, 8, 9, 2, 12, 0},
    {8, 3, 4, 6, 1, 0},
    {9, 8, 11, 6, 10, 0},
    {2, 9, 1, 6, 5, 0},
    {12, 2, 10, 6, 4, 0},
    {3, 12, 5, 6, 11, 0},
    {10, 1, 11, 4, 5, 0},
    {1, 10, 2, 7, 8, 0},
    {11, 1, 9, 7, 3, 0},
    {4, 11, 8, 7, 12, 0},
    {5, 4, 3, 7, 2, 0},
    {10, 5, 12, 7, 9, 0},
};
}  // namespace

void greaticosahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name) {
  detail::store_checked(detail::make_solid("greaticosahedron", kGreatIcosaXyz, kGreatIcosaRows), list_faces,
                        matrix_vertexs, poli_name);
}

void greatstellateddodecahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name) {
  detail::store_checked(detail::make_solid("greatstellateddodecahedron", kGreatStellatedXyz, kGreatStellatedRows),
                        list_faces, matrix_vertexs, poli_name);
}

void greatdodecahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name) {
  detail::store_checked(detail::make_solid("greatdodecahedron", kGreatDodecaXyz, kGreatDodecaRows), list_faces,
                        matrix_vertexs, poli_name);
}

void smallstellateddodecahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name) {
  detail::store_checked(detail::make_solid("smallstellateddodecahedron", kSmallStellatedXyz, kSmallStellatedRows),
                        list_faces, matrix_vertexs, poli_name);
}

}  // namespace database
