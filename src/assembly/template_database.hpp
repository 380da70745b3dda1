#pragma once
// Offline builders of PDB template databases. Each reads a fixed input file,
// brings its residues into the common frame of the templates and appends
// one entry to its database file (the files grow by one entry per run).
//
// makedatabasednads: the ten base pairs of "B-DNA_G.pdb" (chains A and B)
// with their axis on z through the origin and the first phosphorus of
// strand A at z = 0, appended to "DNA_DS_DB_G.pdb".
//
// makedatabasednass: residues 1, 21, 41 and 61 of chain A of
// "DNA_SS_SS.pdb", each with its P at the origin and its P->O3' line on +z,
// residues 2 to 4 turned about z until their OP1 lies within 2.39 degrees of
// residue 1's as seen from residue 1's P, appended to "DNA_SS_DB_001.pdb".
//
// A missing input stops the run (code 1 frame); an input too short for the
// residues taken stops it (code 4) naming the file.

namespace polyhedra {

void makedatabasednads();
void makedatabasednass();

}  // namespace polyhedra
