// The five regular solids, shape numbers 0 to 4, every edge of length 1.
// These procedures check the name field and every store (see store.hpp).
#include "catalogue/solids.hpp"
#include "catalogue/store.hpp"

namespace database {
namespace {

// Vertex k at (-a/18, -b/(18 sqrt 3), -c sqrt(2/3)/9) with (a, b, c) =
// (24, 24, 12), (15, 33, 3), (9, 9, 9), (8, 38, 13); no edge and no face
// normal parallel to an axis.
constexpr float kTetraXyz[4][3] = {
    {-1.3333334f, -0.76980036f, -1.0886621f},
    {-0.8333333f, -1.0584755f, -0.27216554f},
    {-0.5f, -0.28867513f, -0.8164966f},
    {-0.44444445f, -1.2188506f, -1.179384f},
};
// Each edge is listed once in each direction, as a closed surface needs: 2 to 4 in row 1, 4 to 2
// in row 3. Reversing a single row breaks this pairing and turns that face inward.
constexpr int32_t kTetraRows[4][4] = {
    {2, 4, 3, 0},
    {1, 2, 3, 0},
    {2, 1, 4, 0},
    {3, 4, 1, 0},
};

// Vertex 1 + 4a + 2b + c at (-3.5 + a, -1.5 + b, -2 + c).
constexpr float kCubeXyz[8][3] = {
    {-3.5f, -1.5f, -2.0f}, {-3.5f, -1.5f, -1.0f}, {-3.5f, -0.5f, -2.0f}, {-3.5f, -0.5f, -1.0f},
    {-2.5f, -1.5f, -2.0f}, {-2.5f, -1.5f, -1.0f}, {-2.5f, -0.5f, -2.0f}, {-2.5f, -0.5f, -1.0f},
};
// Vertex numbers count from 1, so number 6 is kCubeXyz[5]. Row 1 (2, 1, 5, 6) is the face y =
// -1.5: stepping down z and then along +x gives a normal along -y, away from the solid.
constexpr int32_t kCubeRows[6][5] = {
    {2, 1, 5, 6, 0}, {4, 2, 6, 8, 0}, {4, 3, 1, 2, 0}, {1, 3, 7, 5, 0}, {6, 5, 7, 8, 0}, {8, 7, 3, 4, 0},
};

// Resting on a face: upper triangle 2, 3, 6 and lower triangle 1, 4, 5. The x
// of vertex 3 is the single-precision value of -2e-16, not 0.
constexpr float kOctaXyz[6][3] = {
    {-0.28867513f, 2.5f, -1.6329932f}, {0.0f, 2.0f, -0.8164966f},       {-2e-16f, 3.0f, -0.8164966f},
    {0.57735026f, 2.0f, -1.6329932f},  {0.57735026f, 3.0f, -1.6329932f}, {0.8660254f, 2.5f, -0.8164966f},
};
// Opposite vertices have numbers adding to 7 (1 and 6, 2 and 5, 3 and 4). Each row takes one
// vertex from each pair, which gives the 2 x 2 x 2 = 8 faces; row 8 is the upper triangle and row
// 3 the lower.
constexpr int32_t kOctaRows[8][4] = {
    {3, 6, 5, 0}, {3, 5, 1, 0}, {1, 5, 4, 0}, {5, 6, 4, 0}, {3, 1, 2, 0}, {1, 4, 2, 0}, {2, 4, 6, 0}, {2, 6, 3, 0},
};

// Sorted by rising x, with vertex 21 - k opposite vertex k. The face rows refer to these
// positions, so reordering the vertices means renumbering kDodecaRows.
constexpr float kDodecaXyz[20][3] = {
    {-5.4026556f, -4.643236f, -3.8549182f},  {-5.1853395f, -3.7236397f, -4.1822047f},
    {-5.044497f, -5.3000684f, -4.5184646f},  {-4.921963f, -4.7848783f, -2.989544f},
    {-4.6928725f, -3.8121302f, -5.0480256f}, {-4.6058273f, -4.7864165f, -5.2558455f},
    {-4.5703387f, -3.29694f, -3.519105f},    {-4.407563f, -3.9528215f, -2.782f},
    {-4.3424506f, -5.847655f, -4.0631847f},  {-4.266721f, -5.52925f, -3.11826f},
    {-3.7735107f, -3.4401207f, -4.9200325f}, {-3.6977806f, -3.1217155f, -3.9751074f},
    {-3.6326678f, -5.016549f, -5.2562923f},  {-3.4698923f, -5.6724305f, -4.5191875f},
    {-3.4344041f, -4.182954f, -2.7824466f},  {-3.3473585f, -5.1572404f, -2.9902666f},
    {-3.118268f, -4.1844926f, -5.0487485f},  {-2.9957342f, -3.6693022f, -3.5198276f},
    {-2.8548915f, -5.245731f, -3.8560874f},  {-2.6375759f, -4.3261347f, -4.183374f},
};
// Rows 2 to 6 border row 1, and rows 7 to 11 border row 12, the face opposite it. Under k to 21 -
// k, the vertices 3, 1, 2, 5, 6 of row 1 become 18, 20, 19, 16, 15, those of row 12.
constexpr int32_t kDodecaRows[12][6] = {
    {3, 1, 2, 5, 6, 0},      {12, 11, 5, 2, 7, 0},    {17, 13, 6, 5, 11, 0},   {14, 9, 3, 6, 13, 0},
    {10, 4, 1, 3, 9, 0},     {8, 7, 2, 1, 4, 0},      {4, 10, 16, 15, 8, 0},   {9, 14, 19, 16, 10, 0},
    {13, 17, 20, 19, 14, 0}, {11, 12, 18, 20, 17, 0}, {7, 8, 15, 18, 12, 0},   {18, 15, 16, 19, 20, 0},
};

// Also sorted by rising x; here vertex 13 - k is opposite vertex k.
constexpr float kIcosaXyz[12][3] = {
    {4.5347304f, 0.45086652f, -2.7105927f}, {4.86996f, -0.13351919f, -3.4495885f},
    {4.9390373f, -0.43917146f, -2.4999545f}, {5.046478f, 0.85054314f, -3.4711015f},
    {5.1582475f, 0.35598734f, -1.9345613f}, {5.224649f, 1.1530749f, -2.534763f},
    {5.7006598f, -0.58956856f, -3.1302814f}, {5.767061f, 0.2075189f, -3.7304835f},
    {5.878831f, -0.2870369f, -2.193943f},   {5.9862714f, 1.0026777f, -3.1650903f},
    {6.055349f, 0.6970254f, -2.2154562f},   {6.390578f, 0.11263974f, -2.9544518f},
};
// Five faces meet at each vertex: 20 x 3 corners over 12 vertices. Vertex 1 has neighbours 2 to 6,
// and vertex 12 has 7 to 11.
constexpr int32_t kIcosaRows[20][4] = {
    {10, 11, 12, 0}, {11, 5, 9, 0}, {10, 12, 8, 0}, {12, 9, 7, 0},  {10, 8, 4, 0},
    {8, 7, 2, 0},    {10, 4, 6, 0}, {4, 2, 1, 0},   {10, 6, 11, 0}, {6, 1, 5, 0},
    {9, 12, 11, 0},  {3, 9, 5, 0},  {7, 8, 12, 0},  {3, 7, 9, 0},   {2, 4, 8, 0},
    {3, 2, 7, 0},    {1, 6, 4, 0},  {3, 1, 2, 0},   {5, 11, 6, 0},  {3, 5, 1, 0},
};

}  // namespace

// Bundles the name and both tables with make_solid, then lets store_checked fill the caller's
// arguments.
void tetrahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name) {
  detail::store_checked(detail::make_solid("tetrahedron", kTetraXyz, kTetraRows), list_faces, matrix_vertexs, poli_name);
}

// The name goes out with 41 blanks after its 4 letters, so comparing it directly with "cube"
// fails.
void cube(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name) {
  detail::store_checked(detail::make_solid("cube", kCubeXyz, kCubeRows), list_faces, matrix_vertexs, poli_name);
}

// The tiny negative x of vertex 3 reaches the caller as stored; an exact test against 0 does not
// match it.
void octahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name) {
  detail::store_checked(detail::make_solid("octahedron", kOctaXyz, kOctaRows), list_faces, matrix_vertexs, poli_name);
}

// The only one of the five with pentagons, so its face table is the widest, at 6 columns.
void dodecahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name) {
  detail::store_checked(detail::make_solid("dodecahedron", kDodecaXyz, kDodecaRows), list_faces, matrix_vertexs, poli_name);
}

// Twelve vertices and twenty faces, the reverse of the dodecahedron's counts, so the two cannot
// share arrays.
void icosahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name) {
  detail::store_checked(detail::make_solid("icosahedron", kIcosaXyz, kIcosaRows), list_faces, matrix_vertexs, poli_name);
}

}  // namespace database
