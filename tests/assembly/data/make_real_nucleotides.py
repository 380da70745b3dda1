#!/usr/bin/python3
"""Linker templates whose nucleotides come from a real structure.

usage: make_real_nucleotides.py SOURCE TEMPLATE OUT_A OUT_B OUT_LINKER

SOURCE is the PDB entry 1BNA, an X-ray structure of the B-DNA dodecamer
CGCGAATTCGCG at 1.9 A (Drew et al., 1981): chain A holds residues 1-12,
chain B residues 13-24, each residue but the first of a chain with its 5'
phosphate. TEMPLATE is examples/default/DNA_SS_DB_Z.pdb, whose records
(names, columns 55 on) and atom order the files written keep. Written:

  OUT_A       DA, DT, DC and DG as residues 1-4 (a DNA_SS_DB_Z.pdb), taken
              from residues 5, 7, 3 and 4 of chain A;
  OUT_B       the same from residues 17, 19, 15 and 16 of chain B;
  OUT_LINKER  residues 3-7 of chain A (DC, DG, DA, DA, DT) as residues 1-5
              of a linker_input.pdb, where the source holds them, each
              O3'-P link as the structure has it.

Each nucleotide of OUT_A and OUT_B is laid in the frame the kind-1 linker
builder lays it from: P at the origin, O3' on the +z axis, then turned
about z to lie as the template's nucleotide does (the least-squares turn of
their atoms seen along z), so that its junctions take the phosphates as the
template's do. Coordinates to three decimals. Needs python3-numpy.
"""
import sys

import numpy as np


def read_source(path):
    """{(chain, residue number): {atom name: xyz}} and the residue names."""
    atoms, names = {}, {}
    for line in open(path):
        if not line.startswith("ATOM  "):
            continue
        key = (line[21], int(line[22:26]))
        atoms.setdefault(key, {})[line[12:16].strip()] = np.array(
            [float(line[30:38]), float(line[38:46]), float(line[46:54])])
        names[key] = line[17:20].strip()
    return atoms, names


def read_template(path):
    """{residue name: [record, ...]} of the template, in its order."""
    records = {}
    for line in open(path):
        if line.startswith("ATOM  "):
            records.setdefault(line[17:20].strip(), []).append(line.rstrip("\n"))
    return records


def in_frame(at, model):
    """The atoms with P at the origin, O3' on +z, turned about z onto the model's atoms."""
    z = at["O3'"] - at["P"]
    z /= np.linalg.norm(z)
    a = np.array([1.0, 0.0, 0.0]) if abs(z[0]) < 0.9 else np.array([0.0, 1.0, 0.0])
    x = a - z * np.dot(a, z)
    x /= np.linalg.norm(x)
    axes = np.array([x, np.cross(z, x), z])
    framed = {n: axes @ (xyz - at["P"]) for n, xyz in at.items()}
    # The turn about z that lays the atoms' xy on the model's: the angle of
    # the summed cross and dot products of the paired points.
    cross = sum(framed[n][0] * model[n][1] - framed[n][1] * model[n][0] for n in model)
    dot = sum(framed[n][0] * model[n][0] + framed[n][1] * model[n][1] for n in model)
    turn = np.arctan2(cross, dot)
    c, s = np.cos(turn), np.sin(turn)
    about_z = np.array([[c, -s, 0.0], [s, c, 0.0], [0.0, 0.0, 1.0]])
    return {n: about_z @ xyz for n, xyz in framed.items()}


def xyz_of(record):
    return np.array([float(record[30:38]), float(record[38:46]), float(record[46:54])])


def coordinates(xyz):
    return "%8.3f%8.3f%8.3f" % tuple(0.0 if abs(c) < 0.0005 else c for c in xyz)  # no "-0.000"


def write_framed(path, source, names, chain, picks, template):
    lines = []
    for name, number in zip(("DA", "DT", "DC", "DG"), picks):
        assert names[(chain, number)] == name, (chain, number, names[(chain, number)])
        model = {r[12:16].strip(): xyz_of(r) for r in template[name]}
        framed = in_frame(source[(chain, number)], model)
        for record in template[name]:
            lines.append(record[:30] + coordinates(framed[record[12:16].strip()]) + record[54:])
    open(path, "w").write("\n".join(lines) + "\n")


def write_strand(path, source, names, chain, numbers, template):
    lines = []
    for residue, number in enumerate(numbers, start=1):
        for record in template[names[(chain, number)]]:
            serial = len(lines) + 1
            at = source[(chain, number)][record[12:16].strip()]
            lines.append("ATOM  %5d" % serial + record[11:22] + "%4d" % residue + record[26:30] + coordinates(at) +
                         record[54:])
    open(path, "w").write("\n".join(lines) + "\n")


def main():
    source_path, template_path, out_a, out_b, out_linker = sys.argv[1:6]
    source, names = read_source(source_path)
    template = read_template(template_path)
    write_framed(out_a, source, names, "A", (5, 7, 3, 4), template)
    write_framed(out_b, source, names, "B", (17, 19, 15, 16), template)
    write_strand(out_linker, source, names, "A", range(3, 8), template)


if __name__ == "__main__":
    main()
