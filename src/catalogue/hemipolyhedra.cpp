// The octahemioctahedron and the tetrahemihexahedron. The faces away from the
// centre (the cuboctahedron's 8 triangles, 4 of the octahedron's) are stored
// as they are; each face through the centre (4 hexagons, 3 squares) is split
// into triangles at the added centre vertex (7, and 4), one per edge of the
// face, running along that edge against the triangle that shares it. So
// every spoke from the centre is listed twice in each direction and the
// tables are not closed surfaces.
#include "catalogue/star_solids.hpp"
#include "catalogue/store.hpp"

namespace database {
namespace {

// Octahemioctahedron: 12 vertices at distance 1 from the centre, triangles
// at rows 1, 5, 10, 15, 17, 21, 26, 31, the other rows pieces of the
// hexagons. Tetrahemihexahedron: four groups of a triangle and one piece of
// each square, the centre in column 2 of every piece. The y of its vertex 3
// is the single-precision value of 1.9801e-12, not 0.
constexpr float kOctahemiXyz[13][3] = {
    {-1.8124523f, 3.7178419f, -0.6883162f},
    {-1.5331504f, 2.7602992f, -0.75974876f},
    {-1.3879998f, 3.7742333f, 0.21537623f},
    {-1.2759995f, 3.41079f, -1.4744062f},
    {-1.130849f, 4.424724f, -0.49928126f},
    {-1.1086979f, 2.816691f, 0.14394367f},
    {-0.851547f, 3.4671814f, -0.5707138f},
    {-0.5943962f, 4.1176724f, -1.2853713f},
    {-0.57224506f, 2.509639f, -0.64214635f},
    {-0.42709446f, 3.5235732f, 0.3329786f},
    {-0.31509423f, 3.1601295f, -1.3568039f},
    {-0.1699436f, 4.1740637f, -0.38167885f},
    {0.10935833f, 3.2165213f, -0.4531114f},
};
constexpr int32_t kOctahemiRows[32][4] = {
    {6, 2, 9, 0},
    {6, 3, 7, 0},
    {3, 1, 7, 0},
    {7, 1, 2, 0},
    {1, 4, 2, 0},
    {7, 2, 6, 0},
    {9, 13, 7, 0},
    {13, 10, 7, 0},
    {7, 10, 6, 0},
    {10, 3, 6, 0},
    {7, 6, 9, 0},
    {2, 4, 7, 0},
    {4, 11, 7, 0},
    {7, 11, 9, 0},
    {11, 13, 9, 0},
    {7, 9, 2, 0},
    {8, 5, 12, 0},
    {8, 4, 7, 0},
    {4, 1, 7, 0},
    {7, 1, 5, 0},
    {1, 3, 5, 0},
    {7, 5, 8, 0},
    {12, 13, 7, 0},
    {13, 11, 7, 0},
    {7, 11, 8, 0},
    {11, 4, 8, 0},
    {7, 8, 12, 0},
    {5, 3, 7, 0},
    {3, 10, 7, 0},
    {7, 10, 12, 0},
    {10, 13, 12, 0},
    {7, 12, 5, 0},
};

constexpr float kTetrahemiXyz[7][3] = {
    {1.9940169f, -0.35566244f, 1.8455787f},
    {2.1316414f, -0.93427706f, 1.0416728f},
    {2.4880338f, 1.9801e-12f, 1.0521989f},
    {2.555751f, -0.56572294f, 1.4709731f},
    {2.6234684f, -1.1314459f, 1.8897475f},
    {2.9798608f, -0.19716878f, 1.9002736f},
    {3.1174853f, -0.7757834f, 1.0963677f},
};
constexpr int32_t kTetrahemiRows[16][4] = {
    {6, 5, 7, 0},
    {1, 4, 6, 0},
    {6, 4, 5, 0},
    {5, 4, 1, 0},
    {2, 5, 1, 0},
    {7, 4, 2, 0},
    {2, 4, 5, 0},
    {5, 4, 7, 0},
    {6, 3, 1, 0},
    {7, 4, 6, 0},
    {6, 4, 3, 0},
    {3, 4, 7, 0},
    {2, 3, 7, 0},
    {1, 4, 2, 0},
    {2, 4, 3, 0},
    {3, 4, 1, 0},
};
}  // namespace

void octahemioctahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name) {
  detail::store_unchecked(detail::make_solid("octahemioctahedron", kOctahemiXyz, kOctahemiRows), list_faces,
                          matrix_vertexs, poli_name);
}

void tetrahemihexahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name) {
  detail::store_unchecked(detail::make_solid("tetrahemihexahedron", kTetrahemiXyz, kTetrahemiRows), list_faces,
                          matrix_vertexs, poli_name);
}

}  // namespace database
