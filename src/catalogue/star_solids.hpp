#pragma once
// Catalogue procedures of nine star and non-convex solids that have no shape
// number: the four regular star polyhedra (faces that pass through each
// other, stored as the star forms themselves), two hemipolyhedra (their faces
// through the centre split into triangles at an added centre vertex) and the
// outer surfaces of the small ditrigonal icosidodecahedron, the
// dodecadodecahedron and the echidnahedron (closed surfaces with vertices
// where the solids' edges cross). Same arguments and order of writing as the
// numbered solids. The four star polyhedra check the name field and every
// store; the five others check their arguments' sizes once, before writing.
#include "catalogue/catalogue.hpp"

namespace database {

void greaticosahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);
void greatstellateddodecahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);
void greatdodecahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);
void smallstellateddodecahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);
void octahemioctahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);
void tetrahemihexahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);
void smallditrigonalicosidodecahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs,
                                      std::string& poli_name);
void dodecadodecahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);
void echidnahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);

}  // namespace database
