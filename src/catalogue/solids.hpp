/*
 * Declares one procedure per solid, all with the signature of CatalogueProcedure, so a pointer of
 * that type can hold any of them. The caller sizes both matrices for the solid first, and the call
 * then fills them and the name through its references. The face table is the first argument,
 * although the vertices are written before it. The shape numbers stand only in trailing comments,
 * which the compiler does not check.
 */
#pragma once
// The catalogue procedures of shape numbers 0 to 26: Platonic solids, prisms,
// antiprisms and Catalan solids.
#include "catalogue/catalogue.hpp"

namespace database {

// Takes a 4 x 4 face table (three corners and a closing zero) and a 4 x 3 vertex matrix.
void tetrahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 0
// Face table 6 x 5, vertex matrix 8 x 3.
void cube(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 1
// Face table 8 x 4, vertex matrix 6 x 3.
void octahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 2
// Face table 12 x 6, vertex matrix 20 x 3.
void dodecahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 3
// Face table 20 x 4, vertex matrix 12 x 3.
void icosahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 4
// Numbers 5 to 9 are prisms; a square prism with equal edges is the cube, number 1.
void triangularprism(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 5
void pentagonalprism(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 6
void hexagonalprism(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 7
void octagonalprism(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 8
void decagonalprism(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 9
// Numbers 10 to 14 are antiprisms; the triangular one with equal edges is the octahedron, number
// 2.
void squareantiprism(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 10
void pentagonalantiprism(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 11
void hexagonalantiprism(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 12
void octagonalantiprism(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 13
void decagonalantiprism(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 14
// The Catalan solids run from here to number 26.
void rhombicdodecahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 15
void triakisoctahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 16
void tetrakishexahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 17
void trapezoidalicositetrahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 18
void hexakisoctahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 19
void pentagonalicositetrahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 20
void rhombictriacontahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 21
void triakisicosahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 22
void pentakisdodecahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 23
void trapezoidalhexecontahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 24
void hexakisicosahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 25
void pentagonalhexecontahedron(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name);  // 26

}  // namespace database
