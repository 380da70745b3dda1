#!/usr/bin/python3
"""Tests of tests/support/cage_check.py on a hand-made two-face cage.

The sound cage: a five-atom nucleotide (P, OP1, O5', C3', O3'; a short
backbone P-O5'-C3'-O3') laid six times
around a ring in the xy plane, 60 degrees apart, at the radius that puts
every O3'(k)-P(k+1) link at 1.600 A (the sixth links back to the first).
Face 1 is that ring (residues 1-6); face 2 (residues 7-12) is the same ring
turned and moved so that OP1 of residue 7 lies 1.200 A from OP1 of residue 6
(consecutive numbers, different faces: not bonded), the only atom pair of
the two faces closer than 2.2 A. Its clash list names that pair alone.

The fixture adds three faults to it. In face 2 the linker
residue 9 is lifted 1.000 A along z, so both of its links are sqrt(1.6^2 + 1)
= 1.887 A (not bonds) and C3'(8) comes level with P(9) at sqrt(2.285^2 - 1)
= 2.055 A (2.285 A is the in-ring C3'(k)-P(k+1) distance with 1 A of height
between them). Residue 4 has its P-OP1 bond stretched by 0.050 A. OP1 of
residue 5 is turned about P (its bond kept at 1.48 A) to 1.700 A from the
bonded O3' of residue 4: a close pair of the sound link's own
neighbourhood (two bonds apart across O3'-P), which is never judged. The
turn is in
the plane of P(5), O3'(4) and z, below the ring, by the angle t of the
triangle with sides 1.6, 1.48 and 1.7: cos t = (1.6^2 + 1.48^2 - 1.7^2) /
(2 1.6 1.48).

Read as a nucleotide (DA, DT), whose chemistry puts C5' and C4' between
O5' and C3', the five-atom nucleotide holds two pairs more than three bonds
apart within 2.2 A: C3' with P (four bonds, 2.168 A) and with OP1 (five
bonds, 2.078 A), in every residue; the fixture's stretched OP1 of residue 4
stands 2.093 A from its C3', the turned one of residue 5 beyond 2.2 A. None
comes below 2.0 A.
"""
import json
import math
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

try:
    import numpy as np
    import cage_check
except ImportError as exc:
    print("cage_check_test.py needs Debian's python3-gemmi, python3-numpy and python3-scipy: %s" % exc)
    sys.exit(1)

LOCAL = {"P": (0.0, 0.0, 0.0), "OP1": (1.2, 0.866, 0.0), "O5'": (-0.3, 0.5, 1.5), "C3'": (-0.3, 1.9, 1.0),
         "O3'": (-0.3, 2.9, 0.0)}
# The radius at which |Rz(60) (R,0,0) - (R - 0.3, 2.9, 0)| = 1.6:
# R^2 - (0.3 + 2.9 sqrt 3) R + 8.5 - 2.56 = 0, the larger root.
_B = 0.3 + 2.9 * math.sqrt(3.0)
RADIUS = (_B + math.sqrt(_B * _B - 4 * 5.94)) / 2


def rz(t):
    c, s = math.cos(t), math.sin(t)
    return np.array([[c, -s, 0.0], [s, c, 0.0], [0.0, 0.0, 1.0]])


def ring():
    return [{a: rz(math.pi / 3 * k) @ (np.array(v) + np.array([RADIUS, 0.0, 0.0])) for a, v in LOCAL.items()}
            for k in range(6)]


def sound_faces(gap=1.2):
    """The two rings, OP1 of residue 7 `gap` A from OP1 of residue 6 (both on the line from the first
    ring's centre through OP1 of residue 6, face 2 turned to face it)."""
    face1 = ring()
    op6 = face1[5]["OP1"]
    rho = float(np.linalg.norm(op6))
    u = op6 / rho
    op1 = face1[0]["OP1"]
    turn = math.atan2(-u[1], -u[0]) - math.atan2(op1[1], op1[0])
    face2 = [{a: rz(turn) @ x + (2 * rho + gap) * u for a, x in res.items()} for res in ring()]
    return face1, face2


def numbered(face1, face2):
    """Twelve residues: (number, name, atoms); the linkers are residues 3, 6, 9 and 12."""
    linkers = {3, 6, 9, 12}
    return [(k + 1, "DT" if k + 1 in linkers else "DA", atoms) for k, atoms in enumerate(face1 + face2)]


def stretch_bond(face1, by=0.05):
    """P-OP1 of residue 4 made `by` A longer."""
    p, o = face1[3]["P"], face1[3]["OP1"]
    face1[3]["OP1"] = o + by * (o - p) / np.linalg.norm(o - p)


def sound_residues(gap=1.2):
    return numbered(*sound_faces(gap))


def fixture_residues():
    """The sound cage with its three faults."""
    face1, face2 = sound_faces()
    face2[2] = {a: x + np.array([0.0, 0.0, 1.0]) for a, x in face2[2].items()}
    stretch_bond(face1)
    p5, o3 = face1[4]["P"], face1[3]["O3'"]
    u = (o3 - p5) / np.linalg.norm(o3 - p5)  # in the ring's plane
    cos_t = (1.6 ** 2 + 1.48 ** 2 - 1.7 ** 2) / (2 * 1.6 * 1.48)
    face1[4]["OP1"] = p5 + 1.48 * (cos_t * u + math.sqrt(1 - cos_t ** 2) * np.array([0.0, 0.0, -1.0]))
    return numbered(face1, face2)


def atom_line(serial, name, res_name, res, x):
    shown = name if len(name) == 4 else " " + name
    return "ATOM  %5d %-4s %3s A%4d    %8.3f%8.3f%8.3f  1.00  0.00           %-2s" % (
        serial, shown, res_name, res, x[0], x[1], x[2], name[0])


# The linker junctions of the two-face cage (the linkers are residues 3, 6, 9 and 12), as (residue of the O3',
# residue of the P): into each linker from the residue before it in its face's ring, out of it to the one after.
JUNCTIONS = ((2, 3), (3, 4), (5, 6), (6, 1), (8, 9), (9, 10), (11, 12), (12, 7))
BOND = (1.54, 1.78)  # the O3'-P lengths the run counts as a bond and draws a CONECT record for


def pdb_text(residues, ter_after, junctions=JUNCTIONS):
    """The cage file as the run writes it: the residues' ATOM records, a TER record after each residue of
    ter_after, then a CONECT record each way for every junction whose O3' and P are both written a bond
    apart."""
    lines, serial, serials, positions = [], 0, {}, {}
    for res, name, atoms in residues:
        # The nucleotide's atoms in their order, then any other it holds.
        for a in [a for a in LOCAL if a in atoms] + [a for a in atoms if a not in LOCAL]:
            serial += 1
            serials[(res, a)], positions[(res, a)] = serial, atoms[a]
            lines.append(atom_line(serial, a, name, res, atoms[a]))
        if res in ter_after:
            serial += 1
            lines.append("TER   %5d      %3s A%4d" % (serial, name, res))
    for o3, p in junctions:
        ends = (o3, "O3'"), (p, "P")
        if not all(e in serials for e in ends):
            continue
        if BOND[0] <= np.linalg.norm(positions[ends[0]] - positions[ends[1]]) <= BOND[1]:
            a, b = serials[ends[0]], serials[ends[1]]
            lines += ["CONECT%5d%5d" % (a, b), "CONECT%5d%5d" % (b, a)]
    return "\n".join(lines) + "\n"


def template_text():
    """Two blocks, each closed by END: a DA and a DT with the local geometry."""
    out = []
    for name in ("DA", "DT"):
        atoms = {a: np.array(v) for a, v in LOCAL.items()}
        out.append(pdb_text([(1, name, atoms)], set(), junctions=()) + "END\n")
    return "".join(out)


CONFIGURE = """tip_modelage: 2
Geometries:
number: 1
min_dist_steric: 2.0
len_linkers: 1
kind_linker_model: 1
R_expand: 60.0
FACES_SEQUENCES:
seq_automatic:    0
n_sequences:    2
max_residues:    6
face:    1: /AATAAT/
face:    2: /AATAAT/
 
FACES_STENCIL_SEQUENCES:
face:    1 DNA / DS001A:    1-    2, SS001L:    3-    3, DS002A:    4-    5, SS002L:    6-    6 /
face:    2 DNA / DS002B:    7-    8, SS003L:    9-    9, DS001B:   10-   11, SS004L:   12-   12 /
"""

def clash_block(distance, res1, atom1, res2, atom2):
    """One block of steric_clashes.out as the program writes it."""
    return " \n------ Pay attention ----\n Steric Clashes detected.\n \nDistance: %10.5f\nResidue:%5d Atom: %-4s" \
           " and Residue:%5d Atom: %-4s\n \n" % (distance, res1, atom1, res2, atom2)


SOUND_CLASHES = clash_block(1.2, 6, " OP1", 7, " OP1")

CLASHES = """ 
------ Pay attention ----
 Steric Clashes detected.
 
Distance:    1.20000
Residue:    6 Atom:  OP1 and Residue:    7 Atom:  OP1
 
------ Pay attention ----
 Steric Clashes detected.
 
Distance:    1.88680
Residue:    9 Atom:  P   and Residue:    8 Atom:  O3'
 
------ Pay attention ----
 Steric Clashes detected.
 
Distance:    1.60000
Residue:    1 Atom:  O3' and Residue:    2 Atom:  P  
"""

STDOUT = """ linker:   1 connected to edges:   1 -  2
          3           3   6.5000000     distance:    6.5100000
 linker:   2 connected to edges:   2 -  3            6           6   6.6000000     distance:    6.6200000
 linker:   3 connected to edges:   2 -  1
 > > > > > > > > > > > > > > > > > > > > > > > > >           9           9   6.4000000     distance:    6.9000000
 ----------------------------------------------------------------------
 
   ->  Pay attention, structures has steric clashes !!!
 
 ----------------------------------------------------------------------
 linker   1 backbone: reached    6.510 A, gap    0.004 A, C3'-O3'-P 119.6, nearest atom 2.143 A
 linker   2 backbone: reached   16.620 A, gap    0.000 A, C3'-O3'-P 110.0, nearest atom 3.000 A
 linker   3 backbone: reached    6.900 A, gap    0.500 A, C3'-O3'-P  93.2, nearest atom 1.271 A
 Linkers not closed:   1 of   4
 Linker   3 (edges   2 and   1) not closed: target    1.611 A, reached    1.887 A
 Close pairs below min_dist_steric: 3, listed in steric_clashes.out
"""

# The closing lines of a run that wrote the sound cage: every linker closed and one close pair, OP1 6 - OP1 7.
SOUND_STDOUT = """ Linkers not closed: 0 of 4
 Close pairs below min_dist_steric: 1, listed in steric_clashes.out
"""

LIFTED = math.sqrt(1.6 ** 2 + 1.0)          # the two links of the lifted linker
LEVEL = math.sqrt(2.285 ** 2 - 1.0)         # C3'(8) level with P(9)


class Fixture:
    def __init__(self, residues=None, ter_after=(6, 12), configure=CONFIGURE, clashes=CLASHES, stdout=None,
                 cage=None, junctions=JUNCTIONS):
        """`cage`, when given, is the text of the cage file in place of the one the residues make."""
        self.dir = tempfile.TemporaryDirectory()
        d = self.dir.name
        self.files = {}
        cage = cage if cage is not None else pdb_text(residues or fixture_residues(), set(ter_after), junctions)
        for name, text in (("cage.pdb", cage),
                           ("configure.dat", configure), ("tmpl.pdb", template_text()),
                           ("steric_clashes.out", clashes),
                           ("stdout.txt", stdout if stdout is not None else STDOUT if residues is None else SOUND_STDOUT)):
            path = os.path.join(d, name)
            with open(path, "w") as f:
                f.write(text)
            self.files[name] = path

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.dir.cleanup()

    def check(self, threshold=2.2):
        f = self.files
        return cage_check.check_cage(f["cage.pdb"], f["configure.dat"], [f["tmpl.pdb"]], f["steric_clashes.out"],
                                     STDOUT, threshold)


class TwoFaceCage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.fx = Fixture()
        cls.c = cls.fx.check()

    @classmethod
    def tearDownClass(cls):
        cls.fx.dir.cleanup()

    def test_faces_split_at_ter(self):
        self.assertEqual([[r.seq for r in f] for f in self.c.faces], [[1, 2, 3, 4, 5, 6], [7, 8, 9, 10, 11, 12]])

    def test_links_of_each_circular_face_by_kind(self):
        got = {(l.res_from, l.res_to): (l.face, l.kind) for l in self.c.links}
        want = {(1, 2): (1, "duplex"), (2, 3): (1, "linker"), (3, 4): (1, "linker"), (4, 5): (1, "duplex"),
                (5, 6): (1, "linker"), (6, 1): (1, "linker"),
                (7, 8): (2, "duplex"), (8, 9): (2, "linker"), (9, 10): (2, "linker"), (10, 11): (2, "duplex"),
                (11, 12): (2, "linker"), (12, 7): (2, "linker")}
        self.assertEqual(got, want)  # no link from face 1's last residue to face 2's first
        for l in self.c.links:
            expected = LIFTED if (l.res_from, l.res_to) in ((8, 9), (9, 10)) else 1.6
            self.assertAlmostEqual(l.length, expected, delta=0.002, msg=(l.res_from, l.res_to))
        outside = [(l.res_from, l.res_to) for l in self.c.links_outside("linker", 1.55, 1.70)]
        self.assertEqual(outside, [(8, 9), (9, 10)])
        self.assertEqual(self.c.links_outside("duplex", 1.54, 1.75), [])

    def test_angle_at_o3_of_every_link(self):
        # O3'->C3' is (0, -1, 1) in a residue's frame. An in-ring link O3'(1) -> P(2) is
        # (0.3 - R/2, R sqrt(3)/2 - 2.9, 0) in residue 1's frame; the lifted residue adds +1 (into 9)
        # or -1 (out of 9) to its z.
        w = (0.3 - RADIUS / 2, RADIUS * math.sqrt(3) / 2 - 2.9)

        def angle(dz):
            dot = -w[1] + dz
            return math.degrees(math.acos(dot / (math.sqrt(2) * math.sqrt(w[0] ** 2 + w[1] ** 2 + dz * dz))))

        for l in self.c.links:
            dz = {(8, 9): 1.0, (9, 10): -1.0}.get((l.res_from, l.res_to), 0.0)
            self.assertAlmostEqual(l.angle, angle(dz), delta=0.2, msg=(l.res_from, l.res_to))
        self.assertAlmostEqual(angle(0.0), 98.4, delta=0.1)

    def test_open_linker_is_the_lifted_one(self):
        self.assertEqual([s.label for s in self.c.open_linkers], ["SS003L"])

    def test_bonds_against_the_template(self):
        off = self.c.bonds_off(0.01)
        self.assertEqual([(b.res, b.atoms) for b in off], [(4, ("P", "OP1"))])
        self.assertAlmostEqual(off[0].deviation, 0.05, delta=0.002)
        self.assertAlmostEqual(off[0].template, 1.48, delta=0.001)
        # Four bonds per residue (P-OP1, P-O5', O5'-C3', C3'-O3'), every residue compared.
        self.assertEqual(len(self.c.bonds), 48)
        self.assertEqual(sorted({b.res for b in self.c.bonds}), list(range(1, 13)))
        self.assertEqual(self.c.residues_without_template, [])

    def test_close_pairs_skip_bonded_residues_only(self):
        got = [(p.res1, p.atom1, p.res2, p.atom2) for p in self.c.pairs_below(2.2) if not p.inside]
        self.assertEqual(got, [(6, "OP1", 7, "OP1"), (8, "O3'", 9, "P"), (9, "O3'", 10, "P"), (8, "C3'", 9, "P")])
        d = [p.distance for p in self.c.pairs_below(2.2) if not p.inside]
        for got_d, want_d in zip(d, [1.2, LIFTED, LIFTED, LEVEL]):
            self.assertAlmostEqual(got_d, want_d, delta=0.003)
        self.assertAlmostEqual(self.c.smallest_distance(), 1.2, delta=0.002)

    def test_pairs_inside_each_nucleotide(self):
        inside = [p for p in self.c.pairs_below(2.2) if p.inside]
        got = {(p.res1, p.atom1, p.atom2): round(p.distance, 3) for p in inside}
        want = {(k, "C3'", "P"): 2.168 for k in range(1, 13)}
        want.update({(k, "C3'", "OP1"): 2.078 for k in range(1, 13) if k not in (4, 5)})
        want[(4, "C3'", "OP1")] = 2.093
        self.assertEqual(len(inside), 23)
        self.assertEqual(set(got), set(want))
        for key, distance in want.items():
            self.assertAlmostEqual(got[key], distance, delta=0.002, msg=key)
        self.assertTrue(all(p.res1 == p.res2 for p in inside))

    def test_close_pair_of_a_bond_neighbourhood_is_left_out(self):
        # O3'(4)-OP1(5), 1.7 A apart: two bonds apart across the sound link 4->5.
        self.assertEqual(self.c.bonded_pairs, [])
        self.assertNotIn((4, 5), [(p.res1, p.res2) for p in self.c.pairs])
        # Apart, it is the one pair of a bond's neighbourhood below 2.2 A but the bonds O3'-P themselves (the
        # lifted linker's links are no bonds: their C3'(8)-P(9) at 2.055 A is a judged pair).
        apart = cage_check.bond_neighbourhood_pairs(self.c.faces, self.c.links, 2.2)
        self.assertEqual([(p.res1, p.atom1, p.res2, p.atom2) for p in apart], [(4, "O3'", 5, "OP1")])
        self.assertAlmostEqual(apart[0].distance, 1.7, delta=0.002)

    def test_pairs_below_the_clash_distance_are_matched_with_the_list(self):
        listed = {(p.res1, p.res2): p.listed for p in self.c.pairs_below(2.0)}
        self.assertEqual(listed, {(6, 7): True, (8, 9): True, (9, 10): False})
        self.assertEqual([(p.res1, p.res2) for p in self.c.unlisted_below(2.0)], [(9, 10)])
        self.assertEqual(self.c.unlisted_below(1.5), [])

    def test_run_output(self):
        r = self.c.run
        self.assertEqual(r.closing, [(3, 3, 6.5, 6.51), (6, 6, 6.6, 6.62), (9, 9, 6.4, 6.9)])
        self.assertEqual(r.off_target(), [(9, 9, 6.4, 6.9)])
        self.assertEqual(r.linker_edges, [(1, 1, 2), (2, 2, 3), (3, 2, 1)])
        self.assertEqual(r.not_closed, (1, 4))
        self.assertEqual(r.backbone, {1: (6.51, 0.004, 119.6, 2.143), 2: (16.62, 0.0, 110.0, 3.0),
                                      3: (6.9, 0.5, 93.2, 1.271)})
        self.assertEqual(r.open_backbones(), [3])
        self.assertEqual(r.clash_warnings, 1)

    def test_backbone_line_whose_distances_fill_their_fields(self):
        """Distances up to the farthest two points of a PDB file lie apart (19052.6 A) fill F9.3 without a blank."""
        r = cage_check.read_run_output(" linker  12 backbone: reached19052.500 A, gap 4864.125 A, C3'-O3'-P 180.0, "
                                       "nearest atom 0.375 A\n")
        self.assertEqual(r.backbone, {12: (19052.5, 4864.125, 180.0, 0.375)})
        self.assertEqual(r.open_backbones(), [12])

    def test_no_not_closed_line_is_none(self):
        self.assertIsNone(cage_check.read_run_output(" linker:   1 connected to edges:   1 -  2\n").not_closed)


class BondNeighbourhood(unittest.TestCase):
    """Two residues of one face, O3' of residue 1 at the origin linked to P of residue 2 on the x axis (1.600 A
    apart, a bond; 1.900 A, a gap, or 1.200 A, two atoms nearly on top of each other, none), and one more atom
    pair of the two residues 1.000 A apart along z (beside the link's atom where the pair holds one, else 10 A
    from it). The pair is judged unless it is of the bond's own neighbourhood: O3' or C3' of residue 1 with P,
    OP1, OP2 or O5' of residue 2. The link itself is such a pair, judged only where it is no bond."""

    CASES = [
        # atom of residue 1, atom of residue 2, link length, the link is a bond, the pair is judged
        ("O3'", "OP1", 1.6, True, False), ("O3'", "OP2", 1.6, True, False), ("O3'", "O5'", 1.6, True, False),
        ("C3'", "P", 1.6, True, False), ("C3'", "OP1", 1.6, True, False), ("C3'", "OP2", 1.6, True, False),
        ("C3'", "O5'", 1.6, True, False),
        ("O3'", "C3'", 1.6, True, True), ("C3'", "C5'", 1.6, True, True), ("N3", "C4", 1.6, True, True),
        ("C2'", "OP1", 1.6, True, True), ("C4'", "P", 1.6, True, True),
        # the bond runs from residue 1 to residue 2 only: residue 2's O3' and C3' with residue 1's phosphate
        ("P", "O3'", 1.6, True, True), ("O5'", "C3'", 1.6, True, True),
        # the ends of the bond range, 1.54 and 1.78 A, as the file writes them
        ("C3'", "OP1", 1.54, True, False), ("O3'", "O5'", 1.779, True, False),
        # an O3'-P link outside 1.54-1.78 A is no bond: every pair is judged, the link too
        ("O3'", "OP1", 1.9, False, True), ("C3'", "O5'", 1.9, False, True),
        ("O3'", "OP1", 1.2, False, True), ("C3'", "O5'", 1.2, False, True), ("C3'", "P", 1.539, False, True),
    ]

    @staticmethod
    def faces(atom1, atom2, link):
        o3, p, z = np.zeros(3), np.array([link, 0.0, 0.0]), np.array([0.0, 0.0, 1.0])
        if atom1 == "O3'":
            x1, x2 = o3, o3 + z
        elif atom2 == "P":
            x1, x2 = p + z, p
        else:
            x1 = np.array([0.0, 10.0, 0.0])
            x2 = x1 + z
        return [[cage_check.Residue(1, "DA", {"O3'": o3, atom1: x1}), cage_check.Residue(2, "DA", {"P": p, atom2: x2})]]

    def test_pairs_judged(self):
        for atom1, atom2, link, bond, judged in self.CASES:
            with self.subTest(pair=(atom1, atom2), link=link):
                faces = self.faces(atom1, atom2, link)
                links = cage_check.face_links(faces, set())
                self.assertEqual([(l.res_from, l.res_to) for l in links], [(1, 2)])
                self.assertAlmostEqual(links[0].length, link, delta=1e-9)
                pairs = cage_check.close_pairs(faces, links, 2.2)
                got = {(p.res1, p.atom1, p.res2, p.atom2): round(p.distance, 9) for p in pairs}
                want = {(1, atom1, 2, atom2): 1.0} if judged else {}
                if not bond:
                    want[(1, "O3'", 2, "P")] = link
                self.assertEqual(got, want)
                self.assertEqual({p.across_link for p in pairs}, {bond} if pairs else set())


class InsideANucleotide(unittest.TestCase):
    """The guanine of the example's DNA_SS_DB_Z.pdb (residue 4): no two of its atoms more than three bonds
    apart stand within 2.2 A; within 3.0 A one pair does, O5' with C2' (O5'-C5'-C4'-C3'-C2', 2.893 A), while
    its many pairs one to three bonds apart stand there too (across a bond angle about 2.4 A). Its OP2 laid
    1.5 A beyond N2, along C2->N2, is a pair inside it at 1.5 A."""

    @classmethod
    def setUpClass(cls):
        path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples", "default",
                            "DNA_SS_DB_Z.pdb")
        with open(path) as f:
            records = [line for line in f if line.startswith("ATOM") and line[22:26] == "   4"]
        cls.atoms = {line[12:16].strip(): np.array([float(line[30:38]), float(line[38:46]), float(line[46:54])])
                     for line in records}

    def pairs(self, atoms, threshold, name="DG"):
        found = cage_check.inside_pairs([[cage_check.Residue(1, name, atoms)]], threshold)
        return [(p.res1, p.atom1, p.res2, p.atom2, round(p.distance, 3)) for p in found]

    def test_the_template_guanine(self):
        self.assertEqual(len(self.atoms), 22)
        self.assertEqual(self.pairs(self.atoms, 2.2), [])
        self.assertEqual(self.pairs(self.atoms, 3.0), [(1, "C2'", 1, "O5'", 2.893)])

    def test_a_phosphate_oxygen_on_the_base(self):
        atoms = dict(self.atoms)
        along = (atoms["N2"] - atoms["C2"]) / np.linalg.norm(atoms["N2"] - atoms["C2"])
        atoms["OP2"] = atoms["N2"] + 1.5 * along
        self.assertEqual(self.pairs(atoms, 2.2), [(1, "N2", 1, "OP2", 1.5)])

    def test_a_residue_that_is_no_nucleotide(self):
        self.assertEqual(self.pairs(self.atoms, 3.0, name="DU"), [])


class EdgeCases(unittest.TestCase):
    def test_face_without_closing_linker_is_an_open_strand(self):
        residues = [r for r in fixture_residues() if r[0] != 12]
        conf = CONFIGURE.replace(", SS004L:   12-   12", "").replace("face:    2: /AATAAT/", "face:    2: /AATAA/")
        with Fixture(residues, ter_after=(6, 11), configure=conf) as fx:
            c = fx.check()
        face2 = [(l.res_from, l.res_to) for l in c.links if l.face == 2]
        self.assertEqual(face2, [(7, 8), (8, 9), (9, 10), (10, 11)])

    def test_residue_name_without_template_is_reported(self):
        residues = [(k, "DG" if k == 5 else name, atoms) for k, name, atoms in fixture_residues()]
        with Fixture(residues) as fx:
            c = fx.check()
        self.assertEqual(c.residues_without_template, [5])

    def test_a_template_atom_at_alternate_locations_is_taken_at_the_first(self):
        # The run reads a template atom at the first location its records give; the B record, 1 A off along x,
        # set later in the file, must not take its place.
        records = ["ATOM      1  P  A DA A   1       0.000   0.000   0.000  0.50  0.00           P",
                   "ATOM      2  P  B DA A   1       1.000   0.000   0.000  0.50  0.00           P",
                   "ATOM      3  OP1 DA A   1       1.480   0.000   0.000  1.00  0.00           O"]
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "DNA_SS_DB_Z.pdb")
            with open(path, "w") as f:
                f.write("\n".join(records) + "\nEND\n")
            templates = cage_check.read_templates([path])
        (label, atoms), = templates["DA"]
        self.assertEqual(sorted(atoms), ["OP1", "P"])
        self.assertEqual(list(atoms["P"]), [0.0, 0.0, 0.0])

    def test_templates_of_one_file_name_in_two_folders_are_judged_apart(self):
        # Both are called tmpl.pdb: the first with its P-OP1 stretched to 1.53 A, as residue 4 has it, the second
        # sound. Each residue is judged against the one that fits it, so none is off; judged against the first
        # alone, every other residue would be off by 0.05 A.
        local = {a: np.array(v) for a, v in LOCAL.items()}
        bond = local["OP1"] - local["P"]
        stretched = dict(local, OP1=local["P"] + bond * 1.53 / np.linalg.norm(bond))
        texts = ("".join(pdb_text([(1, name, stretched)], set(), junctions=()) + "END\n" for name in ("DA", "DT")),
                 template_text())
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b, Fixture() as fx:
            paths = [os.path.join(a, "tmpl.pdb"), os.path.join(b, "tmpl.pdb")]
            for path, text in zip(paths, texts):
                with open(path, "w") as f:
                    f.write(text)
            c = cage_check.check_cage(fx.files["cage.pdb"], fx.files["configure.dat"], paths,
                                      fx.files["steric_clashes.out"], STDOUT, 2.2)
        self.assertEqual(c.bonds_off(0.01), [])
        self.assertEqual(len(c.bonds), 48)

    def test_missing_clash_file_lists_nothing(self):
        self.assertEqual(cage_check.read_clash_entries(os.path.join(tempfile.gettempdir(), "no-such-dir", "x")), {})

    def test_command_line_summary(self):
        with Fixture() as fx:
            r = run_command(fx)
        self.assertEqual(r.returncode, 1, r.stderr)
        s = json.loads(r.stdout)
        self.assertEqual(s["failed"], ["bonds", "clash list", "linker links"])
        for text in ("FAILED bonds: 1\n  residue 4 DA P-OP1 ", "FAILED clash list: 1\n  not listed: 9 O3' - 10 P ",
                     "FAILED linker links: 2\n  face 2 8->9 "):
            self.assertIn(text, r.stderr)
        self.assertEqual((s["faces"], s["residues"], s["linkers"]), (2, 12, 4))
        self.assertEqual(s["open_linkers"], ["SS003L"])
        self.assertEqual((s["linker_links_outside"], s["duplex_links_outside"], s["bonds_off"]), (2, 0, 1))
        # Below 2.2 A: four pairs of two residues and 23 inside the nucleotides (the module's notes).
        self.assertEqual((s["pairs_below_1.0"], s["pairs_below_1.5"], s["pairs_below_2.2"]), (0, 1, 27))
        self.assertEqual((s["pairs_below_steric"], s["unlisted_below_steric"]), (3, 1))
        self.assertEqual(s["inside_pairs_below_steric"], 0)
        self.assertEqual(s["bonded_pairs_below_steric"], 0)
        self.assertAlmostEqual(s["smallest_nonbonded"], 1.2, delta=0.002)
        self.assertEqual(s["not_closed_line"], "Linkers not closed:   1 of   4")


class Details(unittest.TestCase):
    """--details lists what the verdict judges, no more."""

    def test_links_are_those_the_verdict_finds(self):
        # One 12-base-pair double strand: its template blocks meet between residues 10 and 11, where a link
        # of 1.77 A is sound; the same length elsewhere is not. A linker link is judged as the run judges a
        # linker closed: 1.546 A (a copied linker's junction) is a bond, 1.79 A is none.
        design = [[cage_check.Segment("DS", "DS001A", 1, 12), cage_check.Segment("SS", "SS001L", 13, 13)]]
        links = [cage_check.Link(1, 3, 4, 1.77, "duplex"), cage_check.Link(1, 4, 5, 1.60, "duplex"),
                 cage_check.Link(1, 10, 11, 1.77, "duplex"), cage_check.Link(1, 12, 13, 1.79, "linker"),
                 cage_check.Link(1, 13, 1, 1.546, "linker")]
        faces = [[cage_check.Residue(k, "DA", {}) for k in range(1, 14)]]
        c = cage_check.CageCheck(faces, design, links, [], [], [], [], cage_check.RunReport(), read=frozenset())
        self.assertEqual(cage_check.details(c), ["link  linker face 1 12->13 1.790 A", "link  duplex face 1 3->4 1.770 A"])
        self.assertEqual(cage_check.failed_checks(c),
                         {"linker links": ["face 1 12->13 1.790 A"], "duplex links": ["face 1 3->4 1.770 A"]})

    def test_command_lists_links_bonds_and_pairs(self):
        with Fixture() as fx:
            r = run_command(fx, "--details")
        lines = [l for l in r.stdout.splitlines() if l.startswith(("link  ", "bond  ", "pair  ", "listing  "))]
        # Each line: its text with the distance read back from the cage (three decimals, so within 0.002 A of
        # the fixture's) cut out as "D".
        want = [("link  linker face 2 8->9 D A", LIFTED), ("link  linker face 2 9->10 D A", LIFTED),
                ("bond  residue 4 DA P-OP1 D A, template 1.480 A (tmpl.pdb:1:A1)", 1.53),
                ("pair  6 OP1 - 7 OP1 D A listed", 1.2), ("pair  8 O3' - 9 P D A listed", LIFTED),
                ("pair  9 O3' - 10 P D A NOT LISTED", LIFTED)]
        self.assertEqual(len(lines), len(want), r.stdout)
        for line, (text, distance) in zip(lines, want):
            m = re.search(r" (\d+\.\d{3}) A", line)
            self.assertIsNotNone(m, line)
            self.assertEqual(line[:m.start(1)] + "D" + line[m.end(1):], text)
            self.assertAlmostEqual(float(m.group(1)), distance, delta=0.003, msg=line)

    def test_a_pair_within_the_rounding_and_a_misstated_listing(self):
        with Fixture(sound_residues(1.999), clashes=clash_block(1.9, 13, " P", 2, " P")) as fx:
            r = run_command(fx, "--details")
        lines = [l for l in r.stdout.splitlines() if l.startswith(("pair  ", "listing  "))]
        self.assertEqual(lines, ["pair  6 OP1 - 7 OP1 1.999 A not listed, within the rounding",
                                 "listing  2 P - 13 P listed at 1.90000 A, the cage shows nan A"])


def run_command(fx, *extra):
    """cage_check.py as a command on a fixture's files, every input given, with --json."""
    f = fx.files
    return run_checker(fx, "--template", f["tmpl.pdb"], "--clashes", f["steric_clashes.out"], "--stdout",
                       f["stdout.txt"], *extra)


def run_without_stdout(fx, *extra):
    """run_command without the run's standard output: for cages no run wrote, whose closing lines are not
    judged."""
    f = fx.files
    return run_checker(fx, "--template", f["tmpl.pdb"], "--clashes", f["steric_clashes.out"], *extra)


def run_checker(fx, *options):
    """cage_check.py on a fixture's cage and configure.dat with --json and the options given."""
    f = fx.files
    return subprocess.run([sys.executable, cage_check.__file__, f["cage.pdb"], "--configure", f["configure.dat"],
                           "--json", *options], capture_output=True, text=True)


def stretched_residues():
    face1, face2 = sound_faces()
    stretch_bond(face1)
    return numbered(face1, face2)


class CommandVerdict(unittest.TestCase):
    """The command's exit status on the sound cage and on one fault at a time. A read-back distance
    differs from the program's by at most cage_check.ROUNDING (0.002 A), so a pair read back 0.001 A below
    the clash distance may have been measured at it and need not be listed; one 0.010 A below must be. The
    run's line counts the pairs it measured below the clash distance, and says they are listed: where the
    list is at fault, the count of a run that measured the cage so no longer matches the list."""

    CASES = [
        # what, residues, steric_clashes.out, the count K of the run's line, failed checks, a text the failure
        # names
        ("the sound cage", sound_residues(), SOUND_CLASHES, 1, [], None),
        ("its close pair left out of the list", sound_residues(), "", 1, ["clash list", "closing lines"],
         "not listed: 6 OP1 - 7 OP1 1.2"),
        ("a bond 0.05 A longer than its template", stretched_residues(), SOUND_CLASHES, 1, ["bonds"],
         "residue 4 DA P-OP1 1.5"),
        ("its close pair listed at another distance", sound_residues(), clash_block(1.5, 6, " OP1", 7, " OP1"), 1,
         ["clash list"], "6 OP1 - 7 OP1 listed at 1.50000 A, the cage shows 1.2"),
        ("a listed atom the cage does not hold", sound_residues(), SOUND_CLASHES + clash_block(1.9, 13, " P", 2, " P"),
         1, ["clash list", "closing lines"], "2 P - 13 P listed at 1.90000 A, the cage shows nan A"),
        ("an unlisted pair 0.010 A below the clash distance", sound_residues(1.99), "", 1,
         ["clash list", "closing lines"], "not listed: 6 OP1 - 7 OP1 1.99"),
        ("an unlisted pair 0.001 A below the clash distance", sound_residues(1.999), "", 0, [], None),
    ]

    def test_exit_status_and_failed_checks(self):
        for what, residues, clashes, k, failed, named in self.CASES:
            stdout = SOUND_STDOUT.replace("min_dist_steric: 1,", "min_dist_steric: %d," % k)
            with self.subTest(what), Fixture(residues, clashes=clashes, stdout=stdout) as fx:
                r = run_command(fx)
                self.assertEqual(r.returncode, 1 if failed else 0, r.stderr)
                self.assertEqual(json.loads(r.stdout)["failed"], failed)
                if named is not None:
                    self.assertIn(named, r.stderr)
                else:
                    self.assertEqual(r.stderr, "")

    def test_a_pair_within_the_rounding_is_counted_apart(self):
        with Fixture(sound_residues(1.999), clashes="") as fx:
            s = json.loads(run_command(fx).stdout)
        self.assertEqual((s["pairs_below_steric"], s["unlisted_below_steric"], s["unlisted_within_rounding"]),
                         (1, 0, 1))

    def test_bond_tolerance_option(self):
        with Fixture(stretched_residues(), clashes=SOUND_CLASHES) as fx:
            r = run_command(fx, "--bond-tolerance", "0.06")
        self.assertEqual(r.returncode, 0, r.stderr)


class TerRecords(unittest.TestCase):
    """Each TER record names the residue it closes, as the ATOM record before it names it: residue name
    (columns 18-20), chain (22), residue number (23-26) and insertion code (27). The sound cage's first face
    ends with residue 6, a DT of chain A, whose five atoms are lines 26-30: its TER record is line 31,
    "TER      31       DT A   6". Each case writes that line otherwise."""

    FIRST_TER = "TER      31       DT A   6"
    CASES = [
        # what, line 31 written as, the fault named (the TER still splits the faces after residue 6: only
        # its naming is at fault)
        ("another residue name", ["TER      31       DA A   6"],
         "line 31 names residue name ' DA' where the ATOM record before it has ' DT'"),
        ("another chain", ["TER      31       DT B   6"],
         "line 31 names chain 'B' where the ATOM record before it has 'A'"),
        ("an insertion code", ["TER      31       DT A   6B"],
         "line 31 names insertion code 'B' where the ATOM record before it has ' '"),
        # A second TER right after the first closes nothing (lines 31 and 32).
        ("a TER record twice", [FIRST_TER, "TER      32       DT A   6"],
         "line 32 closes no residue: no ATOM record stands between it and the TER record or the file's start "
         "before it"),
    ]

    def test_a_ter_record_naming_another_residue_fails(self):
        sound = pdb_text(sound_residues(), {6, 12}).split("\n")
        self.assertEqual(sound[30], self.FIRST_TER)
        for what, written, named in self.CASES:
            cage = "\n".join(sound[:30] + written + sound[31:])
            with self.subTest(what), Fixture(sound_residues(), clashes=SOUND_CLASHES, cage=cage) as fx:
                r = run_command(fx)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertEqual(json.loads(r.stdout)["failed"], ["ter records"])
                self.assertIn("FAILED ter records: 1\n  %s\n" % named, r.stderr)

    def test_a_ter_record_naming_the_residue_before_closes_the_face_where_it_stands(self):
        # Residue 5 named where residue 6 is closed: the face ends where the record stands, after residue 6, and
        # only its naming is at fault.
        sound = pdb_text(sound_residues(), {6, 12}).split("\n")
        cage = "\n".join(sound[:30] + ["TER      31       DT A   5"] + sound[31:])
        with Fixture(sound_residues(), clashes=SOUND_CLASHES, cage=cage) as fx:
            self.assertEqual([[r.seq for r in face] for face in fx.check().faces], [list(range(1, 7)), list(range(7, 13))])
            r = run_command(fx)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertEqual(json.loads(r.stdout)["failed"], ["ter records"])
        self.assertIn("line 31 names residue number '   5' where the ATOM record before it has '   6'", r.stderr)


class FaceEnds(unittest.TestCase):
    """A TER record follows the last residue of every face of the design the cage holds (residue 6 of face 1,
    residue 12 of face 2), and no other residue of the design. The sound cage's residue k of face 1 takes
    lines 5k-4 to 5k, its TER record line 31; residue k of face 2 lines 5k-3 to 5k+1."""

    CASES = [
        # what, residues followed by a TER record, the faults of "ter records"
        ("the last TER record missing", {6}, ["face 2 ends with residue 12 (line 61), and no TER record follows it"]),
        ("the first face's TER record missing", {12},
         ["face 1 ends with residue 6 (line 30), and no TER record follows it"]),
        ("a TER record inside a face", {5, 6, 12},
         ["line 26: a TER record after residue 5, which ends no face of the design"]),
    ]

    def test_a_face_without_its_ter_record_fails(self):
        for what, ter_after, faults in self.CASES:
            with self.subTest(what), Fixture(sound_residues(), ter_after, clashes=SOUND_CLASHES) as fx:
                c = fx.check()
                self.assertEqual(c.ters, faults)
                self.assertIn("ter records", cage_check.failed_checks(c))


class ConectRecords(unittest.TestCase):
    """The run draws a CONECT record each way for every linker junction that is a bond (its O3'-P link
    1.54-1.78 A) and for nothing else. In the sound cage every junction is one, 1.600 A long: residue k of face 1
    holds serials 5k-4 (P) to 5k (O3'), the TER record takes 31, residue k of face 2 holds 5k-3 (P) to 5k+1
    (O3'). Its CONECT records are lines 63 to 78."""

    SOUND = ["CONECT   10   11", "CONECT   11   10", "CONECT   15   16", "CONECT   16   15",
             "CONECT   25   26", "CONECT   26   25", "CONECT   30    1", "CONECT    1   30",
             "CONECT   41   42", "CONECT   42   41", "CONECT   46   47", "CONECT   47   46",
             "CONECT   56   57", "CONECT   57   56", "CONECT   61   32", "CONECT   32   61"]
    JUNCTION = "a linker junction of 1.600 A, is a bond"
    CASES = [
        # what, the sound cage's CONECT lines as written, the faults of "conect records"
        ("a junction's two records removed", [l for l in SOUND if l not in ("CONECT   30    1", "CONECT    1   30")],
         ["no CONECT 1 30: residue 1 P - residue 6 O3', " + JUNCTION,
          "no CONECT 30 1: residue 6 O3' - residue 1 P, " + JUNCTION]),
        ("a junction drawn one way", [l for l in SOUND if l != "CONECT   32   61"],
         ["no CONECT 32 61: residue 7 P - residue 12 O3', " + JUNCTION]),
        ("a record of two atoms of one residue added", SOUND + ["CONECT    1    2"],
         ["line 79: CONECT 1 2 bonds residue 1 P and residue 1 OP1, 1 serial apart and 1.480 A: no O3'-P junction "
          "of a linker"]),
        ("a record written twice", SOUND + ["CONECT   11   10"], ["line 79: CONECT 11 10 again, after line 64"]),
        ("a serial that is no atom", SOUND + ["CONECT   31   30"],
         ["line 79: CONECT 31 30 names serial 31, which is no atom of the cage"]),
    ]

    @staticmethod
    def cage_with(conect_lines, residues=None, ter_after=(6, 12)):
        """The cage file of the residues (the sound cage's) with its CONECT records replaced."""
        records = pdb_text(residues or sound_residues(), set(ter_after)).splitlines()
        return "\n".join([l for l in records if not l.startswith("CONECT")] + conect_lines) + "\n"

    def test_the_sound_cage_draws_every_junction_each_way(self):
        written = [l for l in pdb_text(sound_residues(), {6, 12}).splitlines() if l.startswith("CONECT")]
        self.assertEqual(written, self.SOUND)
        with Fixture(sound_residues(), clashes=SOUND_CLASHES) as fx:
            self.assertEqual(fx.check().conects, [])

    def test_records_other_than_the_junction_bonds_fail(self):
        for what, conect_lines, faults in self.CASES:
            with self.subTest(what), Fixture(sound_residues(), clashes=SOUND_CLASHES,
                                             cage=self.cage_with(conect_lines)) as fx:
                self.assertEqual(fx.check().conects, faults)
                r = run_command(fx)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertEqual(json.loads(r.stdout)["failed"], ["conect records"])

    def test_a_junction_that_is_no_bond_drawn(self):
        # The fixture's lifted linker, residue 9: its junctions are 1.887 A long and get no record.
        conect_lines = [l for l in self.SOUND if l not in ("CONECT   41   42", "CONECT   42   41", "CONECT   46   47",
                                                         "CONECT   47   46")]
        cage = self.cage_with(conect_lines + ["CONECT   41   42"], fixture_residues())
        self.assertEqual(cage, pdb_text(fixture_residues(), {6, 12}) + "CONECT   41   42\n")
        with Fixture(cage=cage) as fx:
            faults = fx.check().conects
        self.assertEqual(len(faults), 1, faults)
        self.assertRegex(faults[0], r"^line 75: CONECT 41 42 bonds residue 8 O3' and residue 9 P, 1 serial apart and "
                                    r"1\.88\d A: a linker junction outside the bond range 1\.54-1\.78 A$")

    def test_a_bond_500_serials_apart(self):
        # Seventeen faces of the sound cage's first face, 31 serials each (their TER records included): serial
        # 510 is C3' of the third residue of face 17, residue 99, some 320 A from residue 2 along x. A junction's
        # record that bonds O3' of residue 2 (serial 10) to it in place of P of residue 3 (serial 11).
        residues, junctions = six_faces(17), faces_junctions(17)
        sound = pdb_text(residues, set(range(6, 103, 6)), junctions).splitlines()
        self.assertEqual(sound[509][:26], "ATOM    510  C3'  DT A  99")
        cage = "\n".join(l if l != "CONECT   10   11" else "CONECT   10  510" for l in sound) + "\n"
        with Fixture(residues, configure=faces_configure(17), clashes="", cage=cage, junctions=junctions) as fx:
            faults = fx.check().conects
        self.assertEqual(len(faults), 2, faults)
        self.assertRegex(faults[0], r"^line \d+: CONECT 10 510 bonds residue 2 O3' and residue 99 C3', 500 serials "
                                    r"apart and 3\d\d\.\d{3} A: no O3'-P junction of a linker$")
        self.assertEqual(faults[1], "no CONECT 10 11: residue 2 O3' - residue 3 P, " + self.JUNCTION)


def six_faces(n_faces=6):
    """A cage of six faces (or n_faces) shaped like the sound cage's, each face the ring, 20 A from the next
    along x: no atom pair of two faces closer than 2.2 A. Residues 6k-5 ... 6k on face k, the linkers 6k-3 and
    6k."""
    residues = []
    for k in range(n_faces):
        for j, atoms in enumerate(ring(), start=1):
            number = 6 * k + j
            shift = np.array([20.0 * k, 0.0, 0.0])
            residues.append((number, "DT" if j in (3, 6) else "DA", {a: x + shift for a, x in atoms.items()}))
    return residues


def stencil_line(face, first):
    """The stencil line of a face of the six-face cage: double strand, linker, double strand, linker."""
    segments = [("DS%03dA" % (2 * face - 1), first, first + 1), ("SS%03dL" % (2 * face - 1), first + 2, first + 2),
                ("DS%03dA" % (2 * face), first + 3, first + 4), ("SS%03dL" % (2 * face), first + 5, first + 5)]
    return "face:%5d DNA / %s /\n" % (face, ", ".join("%s:%5d-%5d" % seg for seg in segments))


def faces_configure(n_faces):
    """The configure file of six_faces(n_faces)."""
    faces = range(1, n_faces + 1)
    return ("tip_modelage: 2\nFACES_SEQUENCES:\nseq_automatic:    0\nn_sequences:%5d\nmax_residues:    6\n" % n_faces
            + "".join("face:%5d: /AATAAT/\n" % k for k in faces) + " \nFACES_STENCIL_SEQUENCES:\n"
            + "".join(stencil_line(k, 6 * k - 5) for k in faces))


def faces_junctions(n_faces):
    """The linker junctions of six_faces(n_faces): those of the sound cage's first face on every face."""
    return tuple((o3 + 6 * k, p + 6 * k) for k in range(n_faces) for o3, p in JUNCTIONS[:4])


SIX_FACES_CONFIGURE = faces_configure(6)


def without(residues, *numbers):
    return [r for r in residues if r[0] not in numbers]


class DesignCounts(unittest.TestCase):
    """Faces, residues and linkers are counted against the stencil lines of the configure file: a cage that
    lacks any fails, whatever else it passes. The residue numbers check names where the file's numbers skip
    the missing ones: in the six-face cage face k takes 31 lines (six residues of five atoms, its TER record),
    so residue 30, the last of face 5, starts on line 150; in the sound cage without residue 5 (or 3), residue 6
    (or 4) takes its lines, from line 21 (or 11)."""

    CASES = [
        # what, residues, TER after, configure, failed checks, the texts the failure names
        ("the six-face cage whole", six_faces(), range(6, 37, 6), SIX_FACES_CONFIGURE, [], []),
        ("the six-face cage cut after its fifth TER record", without(six_faces(), *range(31, 37)), range(6, 31, 6),
         SIX_FACES_CONFIGURE, ["faces", "residues", "residue numbers", "linkers"],
         ["the cage has 5 faces, the design 6", "face 6: residues 31-36 missing", "SS011L (residue 33) missing",
          "SS012L (residue 36) missing", "line 150: the cage ends with residue 30, where the design has residue 31 "
          "after it"]),
        ("a double-strand residue missing", without(sound_residues(), 5), (6, 12), CONFIGURE,
         ["residues", "residue numbers", "linker links"],
         ["face 1: residue 5 missing", "face 1 4->6 ", "line 21: residue 6 follows residue 4, where the design has "
          "residue 5"]),
        ("a linker missing", without(sound_residues(), 3), (6, 12), CONFIGURE,
         ["residues", "residue numbers", "linkers", "duplex links"],
         ["face 1: residue 3 missing", "SS001L (residue 3) missing", "face 1 2->4 ",
          "line 11: residue 4 follows residue 2, where the design has residue 3"]),
        ("a residue the design does not hold, on a face of its own",
         sound_residues() + [(13, "DA", {a: x + np.array([0.0, 0.0, 50.0]) for a, x in ring()[0].items()})],
         (6, 12, 13), CONFIGURE, ["faces", "residues"], ["the cage has 3 faces, the design 2",
                                                         "residue 13 not in the design"]),
    ]

    def test_exit_status_and_failed_checks(self):
        for what, residues, ter_after, configure, failed, named in self.CASES:
            six = configure is SIX_FACES_CONFIGURE
            clashes, junctions = ("", faces_junctions(6)) if six else (SOUND_CLASHES, JUNCTIONS)
            with self.subTest(what), Fixture(residues, ter_after, configure, clashes, junctions=junctions) as fx:
                r = run_without_stdout(fx)
                self.assertEqual(r.returncode, 1 if failed else 0, r.stderr)
                self.assertEqual(json.loads(r.stdout)["failed"], failed)
                for text in named:
                    self.assertIn(text, r.stderr)

    def test_a_configure_file_in_latin1(self):
        # A title in Latin-1 (e-acute, 0xE9) and a Windows line end, as a user's editor saves them: the run
        # reads the file, and so does the checker.
        with Fixture(sound_residues(), clashes=SOUND_CLASHES) as fx:
            with open(fx.files["configure.dat"], "wb") as f:
                f.write(b"# cage d'\xe9t\xe9\r\n" + CONFIGURE.encode("ascii"))
            r = run_command(fx)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(json.loads(r.stdout)["design_faces"], 2)

    def test_indented_stencil_lines(self):
        # The run takes a key of the face-sequence part after leading blanks or tabs: a stencil header and
        # stencil lines written so are the design, and the checker counts the two faces from them.
        configure = CONFIGURE.replace("FACES_STENCIL_SEQUENCES:", "  FACES_STENCIL_SEQUENCES:")
        configure = configure.replace("face:    1 DNA", " \tface:    1 DNA").replace("face:    2 DNA", "\tface:    2 DNA")
        with Fixture(sound_residues(), configure=configure, clashes=SOUND_CLASHES) as fx:
            r = run_command(fx)
        self.assertEqual(r.returncode, 0, r.stderr)
        s = json.loads(r.stdout)
        self.assertEqual((s["design_faces"], s["design_residues"], s["design_linkers"]), (2, 12, 4))

    def test_counts_of_the_cut_cage(self):
        with Fixture(without(six_faces(), *range(31, 37)), range(6, 31, 6), SIX_FACES_CONFIGURE, "",
                     junctions=faces_junctions(6)) as fx:
            s = json.loads(run_command(fx).stdout)
        self.assertEqual((s["faces"], s["residues"], s["linkers"]), (5, 30, 10))
        self.assertEqual((s["design_faces"], s["design_residues"], s["design_linkers"]), (6, 36, 12))


def rewritten(text, line_numbers, columns, value):
    """The text with the columns (first, last; 1-based, inclusive) of the lines numbered (1-based) replaced by
    value, of the same width."""
    first, last = columns
    assert len(value) == last - first + 1
    lines = text.split("\n")
    for n in line_numbers:
        lines[n - 1] = lines[n - 1][:first - 1] + value + lines[n - 1][last:]
    return "\n".join(lines)


RESIDUE_NUMBER, INSERTION_CODE, RESIDUE_NAME = (23, 26), (27, 27), (18, 20)


def lines_of(residue):
    """The lines of a residue of the sound cage's file: residue k of face 1 takes lines 5k-4 to 5k, the TER
    record line 31, residue k of face 2 lines 5k-3 to 5k+1."""
    first = 5 * residue - 4 if residue <= 6 else 5 * residue - 3
    return range(first, first + 5)


def exchanged(text, a, b):
    """The cage file with the residue numbers of residues a and b exchanged in place (columns 23-26)."""
    text = rewritten(text, lines_of(a), RESIDUE_NUMBER, "%4d" % b)
    return rewritten(text, lines_of(b), RESIDUE_NUMBER, "%4d" % a)


SOUND_CAGE = pdb_text(sound_residues(), {6, 12})


class ResidueNumbers(unittest.TestCase):
    """The residue numbers of the file, in file order, run as the design lays them (1 to 6 on face 1, 7 to 12
    on face 2), each once, without an insertion code; and every link is judged between the residues the
    numbers name. Each case rewrites the sound cage's residue number columns (23-26) or insertion code (27)
    in place (lines_of gives the lines of each residue)."""

    CASES = [
        # what, the cage file, the faults of "residue numbers"
        ("residues 1 and 2 exchanged", exchanged(SOUND_CAGE, 1, 2),
         ["line 1: the cage starts with residue 2, the design with residue 1",
          "line 6: residue 1 follows residue 2, where the design has residue 3",
          "line 11: residue 3 follows residue 1, where the design has residue 2"]),
        # The last residue of the design written before the one the design lays before it (the TER record after
        # residue 12 now closes residue 11).
        ("residues 11 and 12 exchanged", exchanged(SOUND_CAGE, 11, 12),
         ["line 52: residue 12 follows residue 10, where the design has residue 11",
          "line 57: residue 11 follows residue 12, where the design has no residue after it, the last of the design",
          "line 57: the cage ends with residue 11, where the design has residue 12 after it"]),
        ("residue 5 numbered 4", rewritten(SOUND_CAGE, lines_of(5), RESIDUE_NUMBER, "   4"),
         ["line 21: residue 4 again, after line 16", "line 26: residue 6 follows residue 4, where the design has "
          "residue 5"]),
        ("residue 5 numbered 13, which the design does not hold",
         rewritten(SOUND_CAGE, lines_of(5), RESIDUE_NUMBER, "  13"),
         ["line 26: residue 6 follows residue 4, where the design has residue 5"]),
        ("residue 5 with an insertion code", rewritten(SOUND_CAGE, lines_of(5), INSERTION_CODE, "A"),
         ["line 21: residue 5A has the insertion code 'A', which no residue of the design has",
          "line 26: residue 6 follows residue 4, where the design has residue 5"]),
    ]

    def test_numbers_out_of_the_design_order(self):
        for what, cage, faults in self.CASES:
            with self.subTest(what), Fixture(sound_residues(), clashes=SOUND_CLASHES, cage=cage) as fx:
                self.assertEqual(fx.check().numbers, faults)
                r = run_command(fx)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn("residue numbers", json.loads(r.stdout)["failed"])

    def test_the_sound_cage_runs_as_the_design(self):
        with Fixture(sound_residues(), clashes=SOUND_CLASHES) as fx:
            c = fx.check()
        self.assertEqual((c.numbers, c.names), ([], []))

    def test_two_residues_exchanged_in_place(self):
        """Residues 9 (the linker SS003L, DT) and 10 (DS001B, DA) of face 2 with their numbers exchanged in columns
        23-26: every atom where it was, the file's neighbours still bonded, but by their numbers residue 9 is the
        DA written on lines 47-51 and 10 the DT on lines 42-46. The links by number, 8->9, 9->10 and 10->11, join
        residues two places apart on the ring or the wrong way round; the O3'-P pairs of the file's neighbours
        (1.600 A, no longer a bond's) are close pairs the clash list does not hold, and the close pairs the run's
        line counts (1) are four; the CONECT record of O3' 8 to the P written after it draws residue 10's P,
        no junction of a linker."""
        with Fixture(sound_residues(), clashes=SOUND_CLASHES, stdout=SOUND_STDOUT,
                     cage=exchanged(SOUND_CAGE, 9, 10)) as fx:
            c = fx.check()
            r = run_command(fx)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertEqual(json.loads(r.stdout)["failed"], ["residue numbers", "residue names", "conect records",
                                                          "clash list", "linker links", "duplex links",
                                                          "closing lines"])
        self.assertEqual(c.numbers, ["line 42: residue 10 follows residue 8, where the design has residue 9",
                                     "line 47: residue 9 follows residue 10, where the design has residue 11",
                                     "line 52: residue 11 follows residue 9, where the design has residue 10"])
        self.assertEqual(c.names, ["line 42: residue 10 is DT, where the design's letter is A (DA)",
                                   "line 47: residue 9 is DA, where the design's letter is T (DT)"])
        # The lengths by number, from the ring as built: O3' of one residue to the P of another.
        face2 = sound_faces()[1]  # residue k of face 2 is face2[k - 7]
        links = {(l.res_from, l.res_to): l.length for l in c.links}
        for (o3, p), (o3_at, p_at) in (((8, 9), (8, 10)), ((9, 10), (10, 9)), ((10, 11), (9, 11))):
            want = float(np.linalg.norm(face2[o3_at - 7]["O3'"] - face2[p_at - 7]["P"]))
            self.assertAlmostEqual(links[(o3, p)], want, delta=0.002)
            self.assertGreater(want, BOND[1] + 1.0)
        unlisted = [(p.res1, p.atom1, p.res2, p.atom2) for p in c.missing_from_list(2.0)]
        self.assertEqual(unlisted, [(8, "O3'", 10, "P"), (9, "P", 10, "O3'"), (9, "O3'", 11, "P")])

    def test_numbers_past_9999_in_hybrid_36(self):
        # Residues 9998, 9999, 10001 (A001) and 10000 (A000) in this order, one P each, a design of 9998-10001.
        numbers = ("9998", "9999", "A001", "A000")
        lines = ["ATOM  %5d  P    DA A%s    %8.3f   0.000   0.000  1.00  0.00           P" % (k, n, 5.0 * k)
                 for k, n in enumerate(numbers, start=1)]
        design = [[cage_check.Segment("DS", "DS001A", 9998, 10001)]]
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "cage.pdb")
            with open(path, "w") as f:
                f.write("\n".join(lines) + "\n")
            faults = cage_check.numbering_faults(cage_check.read_cage(path), design)
        self.assertEqual(faults, ["line 3: residue 10001 follows residue 9999, where the design has residue 10000",
                                  "line 4: residue 10000 follows residue 10001, where the design has no residue after "
                                  "it, the last of the design",
                                  "line 4: the cage ends with residue 10000, where the design has residue 10001 after "
                                  "it"])


def renamed(text, residue, name, lines=None):
    """The cage file with the residue name (columns 18-20) of the residue's lines (or of those given) replaced."""
    return rewritten(text, lines or lines_of(residue), RESIDUE_NAME, "%3s" % name)


def with_letters(face1, face2, configure=CONFIGURE):
    """CONFIGURE with the letters of its two face lines replaced."""
    return configure.replace("face:    1: /AATAAT/", "face:    1: /%s/" % face1).replace(
        "face:    2: /AATAAT/", "face:    2: /%s/" % face2)


COPIED_LINKERS = CONFIGURE.replace("kind_linker_model: 1", "kind_linker_model: 2")


class ResidueNames(unittest.TestCase):
    """Each residue is named as its design letter: the k-th face line holds the letters of the k-th stencil line's
    residues in the order of their numbers, but a B strand's letters stand there in its partner's order, so its
    residues carry them backwards. The sound cage's residues are DA but the linkers 3, 6, 9 and 12 (DT), its face
    lines AATAAT. With linkers copied from linker_input.pdb (kind_linker_model: 2) a linker keeps that file's
    bases: its residues need only be nucleotides."""

    CASES = [
        # what, the cage file, configure.dat, the faults of "residue names"
        ("residue 5 renamed DT", renamed(SOUND_CAGE, 5, "DT"), CONFIGURE,
         ["line 21: residue 5 is DT, where the design's letter is A (DA)"]),
        ("the OP1 of residue 5 renamed DT", renamed(SOUND_CAGE, 5, "DT", [22]), CONFIGURE,
         ["line 22: residue 5 is DT, where the design's letter is A (DA)"]),
        ("the linker residue 3 renamed DA", renamed(SOUND_CAGE, 3, "DA"), CONFIGURE,
         ["line 11: residue 3 is DA, where the design's letter is T (DT)"]),
        ("the design giving residue 5 a G", SOUND_CAGE, with_letters("AATAGT", "AATAAT"),
         ["line 21: residue 5 is DA, where the design's letter is G (DG)"]),
        # Residue 1 (DS001A, an A strand) read forward: its T stands first.
        ("residue 1 DT, the A strand's letters TA", renamed(SOUND_CAGE, 1, "DT"), with_letters("TATAAT", "AATAAT"),
         []),
        ("residue 1 DT, the A strand's letters AT", renamed(SOUND_CAGE, 1, "DT"), with_letters("ATTAAT", "AATAAT"),
         ["line 1: residue 1 is DT, where the design's letter is A (DA)",
          "line 6: residue 2 is DA, where the design's letter is T (DT)"]),
        # Residue 7 (DS002B, a B strand) read backwards: its T stands second.
        ("residue 7 DT, the B strand's letters AT", renamed(SOUND_CAGE, 7, "DT"), with_letters("AATAAT", "ATTAAT"),
         []),
        ("residue 7 DT, the B strand's letters TA", renamed(SOUND_CAGE, 7, "DT"), with_letters("AATAAT", "TATAAT"),
         ["line 32: residue 7 is DT, where the design's letter is A (DA)",
          "line 37: residue 8 is DA, where the design's letter is T (DT)"]),
        ("a copied linker's residue 3 DA", renamed(SOUND_CAGE, 3, "DA"), COPIED_LINKERS, []),
        ("a copied linker's residue 3 DU", renamed(SOUND_CAGE, 3, "DU"), COPIED_LINKERS,
         ["line 11: residue 3 is DU, no nucleotide (DA, DC, DG, DT)"]),
        ("residue 5 DT beside copied linkers", renamed(SOUND_CAGE, 5, "DT"), COPIED_LINKERS,
         ["line 21: residue 5 is DT, where the design's letter is A (DA)"]),
    ]

    def test_names_against_the_design_letters(self):
        for what, cage, configure, faults in self.CASES:
            with self.subTest(what), Fixture(sound_residues(), configure=configure, clashes=SOUND_CLASHES,
                                             cage=cage) as fx:
                self.assertEqual(fx.check().names, faults)
                r = run_checker(fx)  # the residue templates left out: a DU has none
                self.assertEqual(r.returncode, 1 if faults else 0, r.stderr)
                self.assertEqual(json.loads(r.stdout)["failed"], ["residue names"] if faults else [])

    def test_the_linker_model_as_the_run_reads_it(self):
        # The linker residue 3 renamed DA: judged against its letter T only where the linkers are built.
        cage = renamed(SOUND_CAGE, 3, "DA")
        for written, judged in (("kind_linker_model: 1", True), ("kind_linker_model: 2", False),
                                ("kind_linker_model: 1,", True), ("kind_linker_model:\t1", True),
                                ("kind_linker_model: 1  # the built-in linker", True),
                                ("kind_linker_model: 2,", False), ("", False)):
            configure = CONFIGURE.replace("kind_linker_model: 1\n", written + "\n")
            with self.subTest(written), Fixture(sound_residues(), configure=configure, clashes=SOUND_CLASHES,
                                                cage=cage) as fx:
                self.assertEqual(len(fx.check().names), 1 if judged else 0)


class DesignLetters(unittest.TestCase):
    """Face lines the run would not read, or whose letters it draws, leave the names the residues must carry
    unknown: the checker stops with exit status 2 naming the line. CONFIGURE's face lines are its lines 12 and
    13."""

    CASES = [
        # what, configure.dat, the message after "cage_check.py: <configure.dat>"
        ("a face line a letter short", with_letters("AATAAT", "AATAA"),
         " line 13: face line 2 holds 5 letters, and stencil line 2 6 residues: the run refuses it"),
        ("a letter the run draws", with_letters("AA*AAT", "AATAAT"),
         " line 12: face line 1, position 3: '*' is no base (A, T, C or G): the letters of the cage are not known "
         "(the configure.dat the run rewrote holds them)"),
        ("a letter in lower case", with_letters("AATAAT", "AATAaT"),
         " line 13: face line 2, position 5: 'a' is no base (A, T, C or G): the letters of the cage are not known "
         "(the configure.dat the run rewrote holds them)"),
        ("one face line for two stencil lines", CONFIGURE.replace("n_sequences:    2", "n_sequences:    1"),
         " gives 2 stencil lines and 1 face lines of letters: the run refuses it"),
        ("no face lines", CONFIGURE.replace("max_residues:    6\n", ""),
         " gives 2 stencil lines and 0 face lines of letters: the run refuses it"),
        ("a face line without its closing '/'", with_letters("AATAAT", "AATAAT").replace("/AATAAT/\n ", "/AATAAT\n "),
         " line 13: face line 2 holds no two '/' around its letters: the run refuses it"),
    ]

    def test_the_checker_stops_naming_the_line(self):
        for what, configure, message in self.CASES:
            with self.subTest(what), Fixture(sound_residues(), configure=configure, clashes=SOUND_CLASHES) as fx:
                r = run_command(fx)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertEqual(r.stdout, "")
                self.assertEqual(r.stderr, "cage_check.py: %s%s\n" % (fx.files["configure.dat"], message))


def with_section(*section_lines):
    """CONFIGURE with its Geometries: section replaced by the lines given (the header first)."""
    head, rest = CONFIGURE.split("Geometries:\n", 1)
    return head + "".join(line + "\n" for line in section_lines) + rest[rest.index("FACES_SEQUENCES:"):]


class StericFromConfigure(unittest.TestCase):
    """Without --steric the clash distance is the run's min_dist_steric:, read where the run reads it: on any
    line of the first Geometries: section, up to the next line that opens a section; without it the run tests
    no clash (0.0). The sound cage's one close pair of unbonded residues, OP1 6 - OP1 7 at 1.2 A, is left out
    of the clash list, so the clash list fails exactly when the distance in force is above 1.2 A."""

    SECTION = ["number: 1", "len_linkers: 1", "kind_linker_model: 1", "R_expand: 60.0"]
    CASES = [
        # what, configure.dat, extra options, pairs below the distance in force, failed checks
        ("min_dist_steric: 2.0 in the section", with_section("Geometries:", "min_dist_steric: 2.0", *SECTION), [],
         1, ["clash list"]),
        ("min_dist_steric: 1.0 in the section", with_section("Geometries:", "min_dist_steric: 1.0", *SECTION), [],
         0, []),
        ("no min_dist_steric:", with_section("Geometries:", *SECTION), [], 0, []),
        # A tab where the key's blank stands reads as the blank.
        ("a tab after the key", with_section("Geometries:", "min_dist_steric:\t2.0", *SECTION), [], 1,
         ["clash list"]),
        # A value ending in column 49, the last but one the run reads (17 columns of key and blank, 32 of
        # value), and one character after two blanks: both whole in the run's value window.
        ("a value ending in column 49", with_section("Geometries:", "min_dist_steric: 2." + "0" * 30, *SECTION),
         [], 1, ["clash list"]),
        ("a one-character value after two blanks", with_section("Geometries:", "min_dist_steric:  2", *SECTION),
         [], 1, ["clash list"]),
        # A word after the value is not read.
        ("a value and its unit", with_section("Geometries:", "min_dist_steric: 2.0 A", *SECTION), [], 1,
         ["clash list"]),
        # Anywhere in the section, however far down (the tenth line after the header here).
        ("far down the section", with_section("Geometries:", *SECTION, "occupation: 0.95", "", "   ",
                                              "# the clash distance", "len_res: 2", "min_dist_steric: 2.0"),
         [], 1, ["clash list"]),
        # A comma may close the value, and a comment is no value: the default, no clash test.
        ("a comma closing the value", with_section("Geometries:", "min_dist_steric: 2.0,", *SECTION), [], 1,
         ["clash list"]),
        ("a comment for a value", with_section("Geometries:", "min_dist_steric: # 2.0", *SECTION), [], 0, []),
        # The same value twice, written otherwise.
        ("2.0 and 2.00", with_section("Geometries:", "min_dist_steric: 2.0", *SECTION, "min_dist_steric: 2.00"),
         [], 1, ["clash list"]),
        ("--steric 2.0 over min_dist_steric: 1.0", with_section("Geometries:", "min_dist_steric: 1.0", *SECTION),
         ["--steric", "2.0"], 1, ["clash list"]),
        ("--steric 1.0 over min_dist_steric: 2.0", with_section("Geometries:", "min_dist_steric: 2.0", *SECTION),
         ["--steric", "1.0"], 0, []),
    ]

    def test_distance_in_force(self):
        for what, configure, options, below, failed in self.CASES:
            with self.subTest(what), Fixture(sound_residues(), configure=configure, clashes="") as fx:
                r = run_without_stdout(fx, *options)
                self.assertEqual(r.returncode, 1 if failed else 0, r.stderr)
                s = json.loads(r.stdout)
                self.assertEqual(s["failed"], failed)
                self.assertEqual(s["pairs_below_steric"], below)


class StericTheRunRefuses(unittest.TestCase):
    """A min_dist_steric: the run refuses while reading (not a finite number written whole after one blank,
    or one below 0) leaves no cage to judge: without --steric the checker stops with exit status 2 and says
    why."""

    CASES = [
        # what, the section line, the checker's message after "cage_check.py: "
        ("a value running to column 50", "min_dist_steric: 2." + "0" * 31,
         "min_dist_steric: 2." + "0" * 31 + " is not read as written: the run refuses it"),
        ("two blanks before a value of three characters", "min_dist_steric:  2.0",
         "min_dist_steric:  2.0 is not read as written: the run refuses it"),
        ("a word that is no number", "min_dist_steric: two", "min_dist_steric: two is not a number: the run refuses it"),
        ("a decimal comma", "min_dist_steric: 2,0", "min_dist_steric: 2,0 is not a number: the run refuses it"),
        # A sign is no exponent without its letter, and Q no exponent letter: 0.3 and 30 were read.
        ("a range", "min_dist_steric: 3-1", "min_dist_steric: 3-1 is not a number: the run refuses it"),
        ("an exponent letter Q", "min_dist_steric: 3q1", "min_dist_steric: 3q1 is not a number: the run refuses it"),
        ("not a finite number", "min_dist_steric: nan", "min_dist_steric: nan is not a number: the run refuses it"),
        ("a distance below 0", "min_dist_steric: -2.0", "min_dist_steric: -2.0 lies below 0: the run refuses it"),
        ("the least distance below 0", "min_dist_steric: -1e-30",
         "min_dist_steric: -1e-30 lies below 0: the run refuses it"),
        ("two closing commas", "min_dist_steric: 2.0,,", "min_dist_steric: 2.0,, is not a number: the run refuses it"),
        ("a second number", "min_dist_steric: 2.0 3.0",
         "min_dist_steric: 2.0 3.0 gives 2 numbers, and min_dist_steric: takes 1: the run refuses it"),
        ("a second number after a lone comma", "min_dist_steric: 2.0 , 3.0 A",
         "min_dist_steric: 2.0 , 3.0 gives 2 numbers, and min_dist_steric: takes 1: the run refuses it"),
        ("another value on a later line", "min_dist_steric: 2.0\nmin_dist_steric: 3.0",
         "min_dist_steric: 3.0 after min_dist_steric: 2.0: the run refuses a second value"),
    ]
    # The key on a line the section reader does not read: before the first Geometries: line, in a second
    # section (only the first is read), after another section's header, in the face-sequence part, or in a
    # file without a Geometries: line. CONFIGURE's section takes lines 3 to 6 (the header on line 2).
    _FIRST = with_section("Geometries:", *StericFromConfigure.SECTION)
    OUTSIDE = [
        ("before the Geometries: line", _FIRST.replace("Geometries:\n", "min_dist_steric: 2.0\nGeometries:\n"),
         "min_dist_steric: on line 2 stands outside the lines the run reads it on (the first Geometries: section, "
         "lines 4 to 7)"),
        ("in a second section",
         with_section("Geometries:", *StericFromConfigure.SECTION, "occupation: 0.95", "Geometries:",
                      "min_dist_steric: 2.0"),
         "min_dist_steric: on line 9 stands outside the lines the run reads it on (the first Geometries: section, "
         "lines 3 to 7)"),
        ("after an Input_Model line",
         with_section("Geometries:", *StericFromConfigure.SECTION, "Input_Model", "min_dist_steric: 2.0"),
         "min_dist_steric: on line 8 stands outside the lines the run reads it on (the first Geometries: section, "
         "lines 3 to 6)"),
        ("in the face-sequence part",
         _FIRST.replace("seq_automatic:    0\n", "seq_automatic:    0\nmin_dist_steric: 2.0\n"),
         "min_dist_steric: on line 9 stands outside the lines the run reads it on (the first Geometries: section, "
         "lines 3 to 6)"),
        ("no Geometries: line", CONFIGURE.replace(CONFIGURE[CONFIGURE.index("Geometries:"):
                                                            CONFIGURE.index("FACES_SEQUENCES:")],
                                                  "min_dist_steric: 2.0\n"),
         "min_dist_steric: on line 2 stands outside the lines the run reads it on (the file has no Geometries: "
         "line)"),
    ]

    def test_the_checker_stops_naming_the_value(self):
        for what, line, message in self.CASES:
            configure = with_section("Geometries:", line, *StericFromConfigure.SECTION)
            with self.subTest(what), Fixture(sound_residues(), configure=configure, clashes="") as fx:
                r = run_command(fx)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertEqual(r.stdout, "")
                self.assertEqual(r.stderr, "cage_check.py: %s\n" % message)

    def test_the_checker_stops_on_the_key_outside_the_section(self):
        for what, configure, message in self.OUTSIDE:
            with self.subTest(what), Fixture(sound_residues(), configure=configure, clashes="") as fx:
                r = run_command(fx)
                self.assertEqual(r.returncode, 2, r.stderr)
                self.assertEqual(r.stderr, "cage_check.py: %s: the run refuses it\n" % message)

    def test_steric_given_on_the_command_line_reads_no_value(self):
        configure = with_section("Geometries:", "min_dist_steric: two", *StericFromConfigure.SECTION)
        with Fixture(sound_residues(), configure=configure, clashes="") as fx:
            r = run_without_stdout(fx, "--steric", "1.0")
        self.assertEqual(r.returncode, 0, r.stderr)


def with_atoms(residues, number, change):
    """The residues with residue `number`'s atoms passed through change(atoms) -> atoms."""
    return [(k, name, change(dict(atoms)) if k == number else atoms) for k, name, atoms in residues]


def dropped(name):
    def change(atoms):
        del atoms[name]
        return atoms
    return change


def added(name, near, offset):
    def change(atoms):
        atoms[name] = atoms[near] + np.array(offset)
        return atoms
    return change


class WholeResidues(unittest.TestCase):
    """Every residue holds the atoms its name holds in the templates (DA and DT: P, OP1, O5', C3', O3'), no
    fewer and no more; a bond whose atom is missing is no proof of a sound residue."""

    CASES = [
        # what, residue changed, change, the text the failure names
        ("an atom missing", 5, dropped("O5'"), "residue 5 DA lacks O5'"),
        ("the linker's O3' missing", 3, dropped("C3'"), "residue 3 DT lacks C3'"),
        ("a hydrogen added", 2, added("H5'", "C3'", (0.0, 0.0, 1.09)), "residue 2 DA holds H5', no atom of its templates"),
    ]

    def test_exit_status_and_the_residue_named(self):
        for what, number, change, named in self.CASES:
            with self.subTest(what), Fixture(with_atoms(sound_residues(), number, change), clashes=SOUND_CLASHES) as fx:
                r = run_command(fx)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertEqual(json.loads(r.stdout)["failed"], ["atoms"])
                self.assertIn("FAILED atoms: 1\n  %s\n" % named, r.stderr)


class Hybrid36(unittest.TestCase):
    """Past residue 9999 the four columns of a residue number hold hybrid-36: 10000 is A000, 10001 A001
    (A = 10 in base 36: A000 is 10 * 36**3 = 466560, less 466560 and plus 10000). Serials past 99999 the
    same in five columns: A0000 is 100000."""

    def test_decoded_numbers(self):
        for text, width, value in (("9999", 4, 9999), ("A000", 4, 10000), ("A001", 4, 10001), ("A00Z", 4, 10035),
                                   ("A010", 4, 10036), ("ZZZZ", 4, 10000 + 26 * 36 ** 3 - 1),
                                   ("a000", 4, 10000 + 26 * 36 ** 3), ("A0000", 5, 100000), ("  12", 4, 12)):
            with self.subTest(text):
                self.assertEqual(cage_check.hy36decode(width, text), value)
        for text in ("A0", "a0A0", "!000"):
            with self.subTest(text), self.assertRaises(ValueError):
                cage_check.hy36decode(4, text)

    def test_faces_split_at_ter_records_past_9999(self):
        lines = []
        for serial, res, face_end in (("99998", "9998", False), ("99999", "9999", True), ("A0000", "A000", False),
                                      ("A0001", "A001", True)):
            lines.append("ATOM  %s  P   DA  A%s       1.000   2.000   3.000  1.00  0.00           P" % (serial, res))
            if face_end:
                lines.append("TER   %s      DA  A%s" % (serial, res))
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "cage.pdb")
            with open(path, "w") as f:
                f.write("\n".join(lines) + "\n")
            faces = cage_check.read_cage(path)
        self.assertEqual([[r.seq for r in face] for face in faces], [[9998, 9999], [10000, 10001]])


    def test_clash_list_residues_past_9999(self):
        # The clash list names a residue as the cage file writes it: "A0SC" is 10000 + 0 * 36**2 + 28 * 36 + 12.
        text = (" \n------ Pay attention ----\n Steric Clashes detected.\n \nDistance:    0.90000\n"
                "Residue: 9999 Atom:  O3' and Residue: A0SC Atom:  P  \n \n"
                " \n------ Pay attention ----\n Steric Clashes detected.\n \nDistance:    1.25000\n"
                "Residue: A000 Atom:  C3' and Residue: a000 Atom:  OP1\n \n")
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "steric_clashes.out")
            with open(path, "w") as f:
                f.write(text)
            listed = cage_check.read_clash_entries(path)
        self.assertEqual(listed, {frozenset([(9999, "O3'"), (11020, "P")]): 0.9,
                                  frozenset([(10000, "C3'"), (10000 + 26 * 36 ** 3, "OP1")]): 1.25})


class UnreadableInputs(unittest.TestCase):
    """A clash file holding a line the program does not write fails the clash list, naming the file and the
    line; an input the checker cannot read at all ends it with status 2, never 1, the status of a cage at
    fault."""

    CASES = [
        # what, steric_clashes.out, the line named
        ("a residue number that overflowed its field", SOUND_CLASHES.replace("Residue:    6", "Residue:*****"), 6),
        ("a line of another file", SOUND_CLASHES + "Traceback (most recent call last):\n", 8),
        ("a pair without its distance", SOUND_CLASHES.replace("Distance:    1.20000\n", ""), 5),
    ]

    def test_the_clash_list_fails_naming_the_file(self):
        for what, clashes, line in self.CASES:
            with self.subTest(what), Fixture(sound_residues(), clashes=clashes) as fx:
                r = run_command(fx)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertEqual(json.loads(r.stdout)["failed"], ["clash list"])
                self.assertIn("FAILED clash list: 1\n  %s line %d is no line of a clash block"
                              % (fx.files["steric_clashes.out"], line), r.stderr)

    def test_a_distance_without_its_pair_at_the_end(self):
        with Fixture(sound_residues(), clashes=SOUND_CLASHES + " \nDistance:    1.50000\n") as fx:
            r = run_command(fx)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertIn("ends with a distance and no pair", r.stderr)

    def test_a_cage_file_that_cannot_be_read_is_status_2(self):
        with Fixture(sound_residues(), clashes=SOUND_CLASHES) as fx:
            os.remove(fx.files["cage.pdb"])
            r = run_command(fx)
        self.assertEqual(r.returncode, 2, r.stderr)
        self.assertEqual(r.stdout, "")
        self.assertIn("cage_check.py: the check could not be made", r.stderr)


class ClosingLines(unittest.TestCase):
    """The run's closing lines against the cage it wrote. The sound cage: every linker link 1.600 A, one
    close pair (OP1 6 - OP1 7, 1.2 A) below min_dist_steric: 2.0. The fixture cage: linker 3 (residue 9)
    lifted, its two links 1.887 A long, and three pairs below 2.0 A (OP1 6 - OP1 7, O3' 8 - P 9 and
    O3' 9 - P 10, across the broken links)."""

    OPEN_3 = " Linker   3 (edges   2 and   1) not closed: target    1.611 A, reached    1.887 A\n"
    CASES = [
        # what, the fixture's cage (False: the sound one), the closing lines, the fault named ("": none)
        ("the sound cage as the run states it", False, SOUND_STDOUT, ""),
        ("a linker count that is not the design's", False, SOUND_STDOUT.replace("0 of 4", "0 of 3"),
         "'Linkers not closed: 0 of 3': the design has 4 linkers"),
        ("a count above its linker lines", False, SOUND_STDOUT.replace("0 of 4", "1 of 4"),
         "'Linkers not closed: 1 of 4' above 0 linker lines"),
        ("no close pair stated", False, SOUND_STDOUT.replace("min_dist_steric: 1,", "min_dist_steric: 0,"),
         "0 close pairs stated, the cage holds 1 to 1 below 2.000 A (within the rounding)"),
        ("no close-pair line", False, " Linkers not closed: 0 of 4\n",
         "no line 'Close pairs below min_dist_steric: K, listed in steric_clashes.out'"),
        ("the lifted linker listed", True,
         " Linkers not closed: 1 of 4\n" + OPEN_3 + " Close pairs below min_dist_steric: 3, listed in "
         "steric_clashes.out\n", ""),
        ("the lifted linker not listed", True,
         " Linkers not closed: 0 of 4\n Close pairs below min_dist_steric: 3, listed in steric_clashes.out\n",
         "linker 3 not listed, its link face 2 8->9 1.88"),
        ("a linker listed at a length the cage does not hold", True,
         " Linkers not closed: 1 of 4\n" + OPEN_3.replace("1.887", "1.950") +
         " Close pairs below min_dist_steric: 3, listed in steric_clashes.out\n",
         "linker 3 listed with a link of 1.950 A that the cage does not hold"),
    ]

    def test_agreement_with_the_cage(self):
        for what, lifted, stdout, named in self.CASES:
            residues = fixture_residues() if lifted else sound_residues()
            with self.subTest(what), Fixture(residues, clashes=CLASHES if lifted else SOUND_CLASHES,
                                             stdout=stdout) as fx:
                r = run_command(fx)
                failed = json.loads(r.stdout)["failed"]
                self.assertEqual("closing lines" in failed, bool(named), r.stderr)
                if named:
                    self.assertIn("  %s" % named, r.stderr)

    def test_the_count_against_the_clash_file(self):
        """The sound cage with OP1 7 moved out to 2.000 A from OP1 6: read back within the rounding of
        min_dist_steric: 2.0, so the cage allows a count of 0 or 1, and the clash file may list the pair or
        not. The count must still be the number of pairs the clash file lists, as its line says."""
        at_the_bound = clash_block(1.99995, 6, " OP1", 7, " OP1")
        cases = [
            # what, steric_clashes.out, K of the run's line, the fault named ("": none)
            ("nothing listed, none counted", "", 0, ""),
            ("the pair listed and counted", at_the_bound, 1, ""),
            ("counted but not listed", "", 1, "1 close pairs stated, and steric_clashes.out lists 0"),
            ("listed but not counted", at_the_bound, 0, "0 close pairs stated, and steric_clashes.out lists 1"),
        ]
        for what, clashes, k, named in cases:
            stdout = SOUND_STDOUT.replace("min_dist_steric: 1,", "min_dist_steric: %d," % k)
            with self.subTest(what), Fixture(sound_residues(gap=2.0), clashes=clashes, stdout=stdout) as fx:
                c = fx.check()
                near = [p.distance for p in c.pairs if p.distance < 2.0 + cage_check.ROUNDING]
                self.assertEqual(len(near), 1)  # the premise: one pair, within the rounding of 2.0
                self.assertLess(abs(near[0] - 2.0), cage_check.ROUNDING)
                r = run_command(fx)
                failed = json.loads(r.stdout)["failed"]
                self.assertEqual(failed, ["closing lines"] if named else [], r.stderr)
                if named:
                    self.assertIn("  %s\n" % named, r.stderr)


class NotChecked(unittest.TestCase):
    """A check whose input is missing is named as not checked and its figures say so; it never passes."""

    def test_without_templates_clash_list_and_run_output(self):
        with Fixture(sound_residues(), clashes=SOUND_CLASHES) as fx:
            r = run_checker(fx)
        self.assertEqual(r.returncode, 0, r.stderr)
        s = json.loads(r.stdout)
        self.assertEqual(s["failed"], [])
        self.assertEqual(s["not_checked"], {"atoms": "no --template", "bonds": "no --template",
                                            "clash list": "no --clashes", "closing lines": "no --stdout"})
        for figure in ("bonds_off", "residues_without_template", "unlisted_below_steric", "misstated_listings",
                       "closing_lines", "not_closed_line", "clash_warnings"):
            self.assertEqual(s[figure], "not checked", figure)
        self.assertEqual(s["pairs_below_steric"], 1)  # measured on the cage alone
        self.assertEqual(r.stderr, "NOT CHECKED atoms: no --template\nNOT CHECKED bonds: no --template\n"
                         "NOT CHECKED clash list: no --clashes\nNOT CHECKED closing lines: no --stdout\n")

    def test_each_input_left_out_names_what_it_leaves_unchecked(self):
        """One optional input left out at a time (none, in the first row): the closing lines of the run's
        standard output are named like the checks, and nothing given is named."""
        cases = ((None, {}),
                 ("--template", {"atoms": "no --template", "bonds": "no --template"}),
                 ("--clashes", {"clash list": "no --clashes"}),
                 ("--stdout", {"closing lines": "no --stdout"}))
        with Fixture(sound_residues(), clashes=SOUND_CLASHES) as fx:
            f = fx.files
            inputs = {"--template": f["tmpl.pdb"], "--clashes": f["steric_clashes.out"], "--stdout": f["stdout.txt"]}
            for left_out, named in cases:
                with self.subTest(left_out=left_out):
                    r = run_checker(fx, *[w for option, path in inputs.items() if option != left_out
                                          for w in (option, path)])
                    self.assertEqual(r.returncode, 0, r.stderr)
                    self.assertEqual(json.loads(r.stdout)["not_checked"], named)
                    self.assertEqual(r.stderr, "".join("NOT CHECKED %s: %s\n" % item for item in named.items()))

    def test_the_cut_cage_fails_without_the_other_inputs(self):
        with Fixture(without(six_faces(), *range(31, 37)), range(6, 31, 6), SIX_FACES_CONFIGURE, "",
                     junctions=faces_junctions(6)) as fx:
            r = run_checker(fx)
        self.assertEqual(r.returncode, 1, r.stderr)
        self.assertEqual(json.loads(r.stdout)["failed"], ["faces", "residues", "residue numbers", "linkers"])

    def test_a_configure_file_without_stencil_lines_stops_the_checker(self):
        configure = CONFIGURE[:CONFIGURE.index("FACES_STENCIL_SEQUENCES:")]
        with Fixture(sound_residues(), configure=configure, clashes=SOUND_CLASHES) as fx:
            r = run_command(fx)
            self.assertEqual(r.returncode, 2)
            self.assertEqual(r.stdout, "")
            self.assertEqual(r.stderr, "cage_check.py: %s holds no stencil lines (FACES_STENCIL_SEQUENCES:): the faces, "
                             "residues and linkers the cage must hold are not known\n" % fx.files["configure.dat"])


if __name__ == "__main__":
    unittest.main()
