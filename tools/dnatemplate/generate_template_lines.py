#!/usr/bin/env python3
"""Generates the built-in DNA template: four ten-base-pair double helices
(A/T, T/A, C/G, G/C) as 1656 PDB lines of 100 characters, written as the C++
table src/dnatemplate/template_lines.cpp.

Run once by hand; the build never runs it:
    python3 tools/dnatemplate/generate_template_lines.py > src/dnatemplate/template_lines.cpp

Geometry: every nucleotide is given in cylindrical coordinates (r, phi, z) of
one helix frame (z the helix axis, x the two-fold axis of base pair 1). Base
pair k (1..10) is chain A residue k and chain B residue 11 - k. A chain-A atom
sits at azimuth phi + 36(k-1) degrees and height z + 3.38(k-1); a chain-B atom
at -phi + 36(k-1) and -z + 3.38(k-1). The Cartesian helix-frame coordinates
are rounded to three decimals, turned by the placement matrix M, shifted by
the block's shift and rounded again; a value that rounds to zero is written
without a sign.
"""
import math
import sys

BACKBONE = [
    ("P", 8.91, -95.2, -2.08),
    ("OP1", 10.20, -91.1, -1.86),
    ("OP2", 8.82, -103.3, -1.29),
    ("O5'", 7.73, -88.0, -1.83),
    ("C5'", 7.70, -79.8, -2.77),
    ("C4'", 7.59, -69.9, -2.04),
    ("O4'", 6.22, -66.0, -1.83),
    ("C3'", 8.20, -69.9, -0.64),
    ("O3'", 8.75, -61.4, -0.25),
    ("C2'", 7.04, -73.2, 0.24),
    ("C1'", 5.86, -67.4, -0.47),
]

BASES = {
    "DA": [
        ("N9", 4.63, -76.6, -0.42), ("C8", 4.84, -93.0, -0.50), ("N7", 3.95, -105.4, -0.43),
        ("C5", 2.74, -94.0, -0.28), ("C6", 1.41, -107.2, -0.15), ("N6", 1.81, -154.0, -0.14),
        ("N1", 0.86, -40.1, -0.03), ("C2", 2.17, -30.6, -0.04), ("N3", 3.24, -47.0, -0.16),
        ("C4", 3.33, -70.5, -0.28),
    ],
    "DT": [
        ("N1", 4.63, -76.6, -0.42), ("C6", 5.01, -92.3, -0.52), ("C5", 4.38, -106.9, -0.47),
        ("C4", 2.98, -111.9, -0.32), ("N3", 2.36, -85.2, -0.23), ("C2", 3.42, -67.3, -0.27),
        ("O2", 3.64, -47.8, -0.18), ("O4", 2.82, -136.3, -0.27), ("C7", 5.40, -119.8, -0.58),
    ],
    "DC": [
        ("N1", 4.63, -76.6, -0.42), ("C6", 4.99, -92.2, -0.52), ("C5", 4.35, -107.0, -0.47),
        ("C4", 2.94, -110.0, -0.32), ("N4", 2.76, -136.6, -0.27), ("N3", 2.31, -88.9, -0.22),
        ("C2", 3.40, -67.4, -0.27), ("O2", 3.69, -47.9, -0.18),
    ],
    "DG": [
        ("N9", 4.63, -76.6, -0.42), ("C8", 4.82, -93.2, -0.50), ("N7", 3.92, -105.7, -0.42),
        ("C5", 2.70, -94.0, -0.28), ("C4", 3.33, -70.3, -0.28), ("N3", 3.29, -46.7, -0.16),
        ("C2", 2.28, -28.7, -0.03), ("N2", 3.01, -4.2, 0.10), ("N1", 0.92, -37.9, -0.03),
        ("C6", 1.39, -109.3, -0.15), ("O6", 1.71, -154.6, -0.13),
    ],
}

M = [
    [0.999987, 0.000002, -0.005079],
    [-0.000082, 0.999878, -0.015596],
    [0.005079, 0.015596, 0.999865],
]

# (chain-A letter, chain-B letter, shift)
BLOCKS = [
    ("DA", "DT", (-0.7486, 0.0747, 2.2222)),
    ("DT", "DA", (-0.7489, 0.3654, 2.2222)),
    ("DC", "DG", (-0.9504, 0.2738, 2.2222)),
    ("DG", "DC", (-0.8909, 0.1903, 2.2222)),
]


def round3(v):
    r = round(v, 3)
    return 0.0 if r == 0.0 else r  # no "-0.000"


def place(r, phi_deg, z, block_shift):
    az = math.radians(phi_deg)
    h = (round3(r * math.cos(az)), round3(r * math.sin(az)), round3(z))
    out = []
    for i in range(3):
        v = M[i][0] * h[0] + M[i][1] * h[1] + M[i][2] * h[2] + block_shift[i]
        out.append(round3(v))
    return out


def pad(s):
    assert len(s) <= 100
    return s + " " * (100 - len(s))


def seqres(chain, letter):
    return pad("SEQRES   1 %s   10  " % chain + " ".join("%3s" % letter for _ in range(10)))


def atom(serial, name, res, chain, resnum, xyz):
    atom_name = (" " + name).ljust(4)
    return pad("ATOM  %5d %-4s %-3s %s%4d    %8.3f%8.3f%8.3f  1.00  0.00          %2s"
               % (serial, atom_name, res, chain, resnum, xyz[0], xyz[1], xyz[2], name[0]))


def block_lines(a_letter, b_letter, shift):
    lines = [seqres("A", a_letter), seqres("B", b_letter)]
    serial = 0
    for chain, letter in (("A", a_letter), ("B", b_letter)):
        for j in range(1, 11):
            k = j if chain == "A" else 11 - j
            rows = BACKBONE + BASES[letter]
            for name, r, phi, z in rows:
                serial += 1
                if chain == "A":
                    xyz = place(r, phi + 36.0 * (k - 1), z + 3.38 * (k - 1), shift)
                else:
                    xyz = place(r, -phi + 36.0 * (k - 1), -z + 3.38 * (k - 1), shift)
                lines.append(atom(serial, name, letter, chain, j, xyz))
            if j == 1:
                serial += 1  # one serial number is left out after residue 1
    lines.append(pad("TER   %5d      %-3s B  10" % (serial + 1, b_letter)))
    lines.append(pad("END"))
    return lines


def all_lines():
    lines = []
    for a, b, shift in BLOCKS:
        lines += block_lines(a, b, shift)
    return lines


def main():
    lines = all_lines()
    assert len(lines) == 1656
    out = sys.stdout
    out.write("// The built-in DNA template: 1656 PDB lines of 100 characters.\n")
    out.write("// Generated by tools/dnatemplate/generate_template_lines.py; do not edit.\n")
    out.write('#include "dnatemplate/databasedna.hpp"\n\n')
    out.write("namespace databasedna {\n\n")
    out.write("const std::array<std::string_view, kTemplateLines>& template_lines() {\n")
    out.write("  static constexpr std::array<std::string_view, kTemplateLines> lines{\n")
    for l in lines:
        out.write('      "%s",\n' % l.replace("\\", "\\\\").replace('"', '\\"'))
    out.write("  };\n  return lines;\n}\n\n}  // namespace databasedna\n")


if __name__ == "__main__":
    main()
