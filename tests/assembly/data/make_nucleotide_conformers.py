#!/usr/bin/python3
"""The nucleotides of the example's DNA_SS_DB_Z.pdb in two other conformations.

usage: make_nucleotide_conformers.py TEMPLATE OUT_C3ENDO OUT_C2ENDO OUT_SYN OUT_SYN_G

TEMPLATE is examples/default/DNA_SS_DB_Z.pdb: DA, DT, DC and DG in the
B-DNA geometry of the built-in template, each sugar C3'-exo (pseudorotation
phase about 192 degrees) and each base anti (chi about -98 degrees). Three
files are written from it, each with the four nucleotides in the frame the
kind-1 linker builder lays them from (P at the origin, O3' on the +z axis),
coordinates to three decimals (four files; the nucleotides the fourth does not
change are the template's as they stand):

  OUT_C3ENDO  each sugar re-puckered C3'-endo, the pucker of A-DNA: the five
              ring atoms are moved, by least squares, to the ring torsions of
              the pseudorotation phase P = 18 degrees and amplitude 38 degrees
              (nu_j = 38 cos(P + 144 (j - 2)), Altona and Sundaralingam),
              keeping the ring's bond lengths and, as far as the new torsions
              allow, its bond angles; every atom off the ring (the phosphate
              with C5' and O5', O3', the base) goes with the ring atom it is
              bonded to, turned with the best fit of that atom and its two
              ring neighbours, so that its torsions about the ring keep their
              values;
  OUT_C2ENDO  the same at P = 162 degrees, C2'-endo, the pucker of B-DNA in
              crystals;
  OUT_SYN     each base turned 180 degrees about its glycosidic bond (C1'-N9
              of a purine, C1'-N1 of a pyrimidine), from anti to syn;
  OUT_SYN_G   the guanine alone turned syn so, its backbone then turned -30
              degrees about C4'-C5' (O5' and the phosphate moving), -30
              degrees about C5'-O5' (the phosphate moving) and -30 degrees
              about O5'-P (OP1 and OP2 moving): no two of its atoms more
              than three bonds apart stand within 2.5 A (N3 and O5' come
              2.15 A apart in its OUT_SYN nucleotide, N2 and OP2 2.23 A
              apart after the first two turns), yet a linker builder that
              turns the phosphate about P-O5' can lay an oxygen of it onto
              the base.

Each nucleotide is then moved whole into the frame: P to the origin, then
turned by the smallest turn that lays its P->O3' on +z. Needs python3-numpy
and python3-scipy.
"""
import sys

import numpy as np
from scipy.optimize import least_squares

RING = ["C4'", "O4'", "C1'", "C2'", "C3'"]
# The ring torsions nu0..nu4 by their four atoms.
NU = [("C4'", "O4'", "C1'", "C2'"), ("O4'", "C1'", "C2'", "C3'"), ("C1'", "C2'", "C3'", "C4'"),
      ("C2'", "C3'", "C4'", "O4'"), ("C3'", "C4'", "O4'", "C1'")]
AMPLITUDE = np.radians(38.0)
SUGAR_PHOSPHATE = {"P", "OP1", "OP2", "O5'", "C5'", "C4'", "O4'", "C3'", "O3'", "C2'", "C1'"}


def read(path):
    """[(residue number, residue name, [[atom name, xyz, record], ...]), ...] in file order."""
    residues = []
    for line in open(path):
        if not line.startswith("ATOM  "):
            continue
        number = int(line[22:26])
        if not residues or residues[-1][0] != number:
            residues.append((number, line[17:20].strip(), []))
        xyz = np.array([float(line[30:38]), float(line[38:46]), float(line[46:54])])
        residues[-1][2].append([line[12:16].strip(), xyz, line.rstrip("\n")])
    return residues


def torsion(a, b, c, d):
    b1, b2, b3 = b - a, c - b, d - c
    n1, n2 = np.cross(b1, b2), np.cross(b2, b3)
    return np.arctan2(np.dot(np.cross(n1, n2), b2 / np.linalg.norm(b2)), np.dot(n1, n2))


def angle(a, b, c):
    u, v = a - b, c - b
    return np.arccos(np.dot(u, v) / np.linalg.norm(u) / np.linalg.norm(v))


def best_fit(moving, fixed):
    """Rotation r and shift t with r @ moving + t nearest fixed (rows are points)."""
    mc, fc = moving.mean(0), fixed.mean(0)
    u, _, vt = np.linalg.svd((moving - mc).T @ (fixed - fc))
    d = np.sign(np.linalg.det(vt.T @ u.T))
    r = vt.T @ np.diag([1.0, 1.0, d]) @ u.T
    return r, fc - r @ mc


def repuckered(atoms, phase_degrees):
    """The nucleotide with its ring at the torsions of the phase, the rest carried along."""
    at = {name: xyz for name, xyz, _ in atoms}
    old = np.array([at[n] for n in RING])
    index = {n: i for i, n in enumerate(RING)}
    ring_bonds = [(RING[i], RING[(i + 1) % 5]) for i in range(5)]
    ring_angles = [(RING[i - 1], RING[i], RING[(i + 1) % 5]) for i in range(5)]
    phase = np.radians(phase_degrees)
    targets = [AMPLITUDE * np.cos(phase + np.radians(144.0) * (j - 2)) for j in range(5)]

    def residuals(flat):
        x = flat.reshape(5, 3)
        p = lambda n: x[index[n]]
        q = lambda n: old[index[n]]
        out = [10.0 * (np.linalg.norm(p(a) - p(b)) - np.linalg.norm(q(a) - q(b))) for a, b in ring_bonds]
        out += [angle(p(a), p(b), p(c)) - angle(q(a), q(b), q(c)) for a, b, c in ring_angles]
        out += [torsion(*(p(n) for n in t)) - nu for t, nu in zip(NU, targets)]
        out += list(0.01 * (x.mean(0) - old.mean(0)))  # keeps the ring where it stood
        return np.array(out)

    new = least_squares(residuals, old.ravel(), xtol=1e-14, ftol=1e-14, gtol=1e-14).x.reshape(5, 3)
    moved = dict(zip(RING, new))
    neighbours = {"C4'": ("C3'", "O4'"), "C3'": ("C2'", "C4'"), "C1'": ("O4'", "C2'")}
    # Each atom off the ring by the ring atom it hangs from.
    branch = {"C4'": {"P", "OP1", "OP2", "O5'", "C5'"}, "C3'": {"O3'"}}
    out = []
    for name, xyz, record in atoms:
        if name in moved:
            out.append([name, moved[name], record])
            continue
        root = next((r for r, names in branch.items() if name in names), "C1'")
        group = [root, *neighbours[root]]
        r, t = best_fit(np.array([at[n] for n in group]), np.array([moved[n] for n in group]))
        out.append([name, r @ xyz + t, record])
    return out


def turned_syn(atoms):
    at = {name: xyz for name, xyz, _ in atoms}
    glycosidic = "N9" if "N9" in at else "N1"
    origin, axis = at["C1'"], at[glycosidic] - at["C1'"]
    axis /= np.linalg.norm(axis)
    half_turn = 2.0 * np.outer(axis, axis) - np.eye(3)  # 180 degrees about the axis
    return [[n, xyz if n in SUGAR_PHOSPHATE else origin + half_turn @ (xyz - origin), rec] for n, xyz, rec in atoms]


def turned_about(atoms, first, second, moving, degrees):
    """The atoms `moving` turned by `degrees` (right-handed) about the axis from atom `first` to `second`."""
    at = {name: xyz for name, xyz, _ in atoms}
    origin, axis = at[first], (at[second] - at[first]) / np.linalg.norm(at[second] - at[first])
    a = np.radians(degrees)
    k = np.array([[0, -axis[2], axis[1]], [axis[2], 0, -axis[0]], [-axis[1], axis[0], 0]])
    r = np.eye(3) + np.sin(a) * k + (1.0 - np.cos(a)) * k @ k
    return [[n, origin + r @ (xyz - origin) if n in moving else xyz, rec] for n, xyz, rec in atoms]


def syn_guanine(atoms):
    """The guanine turned syn with its backbone turned off its base (OUT_SYN_G)."""
    turned = turned_about(turned_syn(atoms), "C4'", "C5'", {"O5'", "P", "OP1", "OP2"}, -30.0)
    turned = turned_about(turned, "C5'", "O5'", {"P", "OP1", "OP2"}, -30.0)
    return turned_about(turned, "O5'", "P", {"OP1", "OP2"}, -30.0)


def in_frame(atoms):
    at = {name: xyz for name, xyz, _ in atoms}
    p = at["P"]
    u = (at["O3'"] - p) / np.linalg.norm(at["O3'"] - p)
    z = np.array([0.0, 0.0, 1.0])
    v, c = np.cross(u, z), np.dot(u, z)
    k = np.array([[0, -v[2], v[1]], [v[2], 0, -v[0]], [-v[1], v[0], 0]])
    r = np.eye(3) + k + k @ k / (1.0 + c)  # the smallest turn taking u onto z
    return [[n, r @ (xyz - p), rec] for n, xyz, rec in atoms]


def write(path, residues):
    with open(path, "w") as f:
        for _, _, atoms in residues:
            for _, xyz, record in atoms:
                x, y, zc = (0.0 if abs(c) < 0.0005 else c for c in xyz)  # no "-0.000"
                f.write("%s%8.3f%8.3f%8.3f%s\n" % (record[:30], x, y, zc, record[54:]))


def main():
    template, out_c3endo, out_c2endo, out_syn, out_syn_g = sys.argv[1:6]
    residues = read(template)
    write(out_c3endo, [(n, name, in_frame(repuckered(atoms, 18.0))) for n, name, atoms in residues])
    write(out_c2endo, [(n, name, in_frame(repuckered(atoms, 162.0))) for n, name, atoms in residues])
    write(out_syn, [(n, name, in_frame(turned_syn(atoms))) for n, name, atoms in residues])
    write(out_syn_g, [(n, name, in_frame(syn_guanine(atoms)) if name == "DG" else atoms)
                      for n, name, atoms in residues])


if __name__ == "__main__":
    main()
