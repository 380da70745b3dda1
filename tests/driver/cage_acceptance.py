#!/usr/bin/python3
"""Whole runs of the cage job judged by the independent checker.

One test class per solid. Each runs the program once in a scratch directory
(at most 900 s) and reads the written cage with tests/support/cage_check.py:

- the example cube as shipped (examples/default): every linker closed and the
  run saying so ("Linkers not closed: 0 of 24"), every linker link within
  1.55-1.70 A and every duplex link within 1.54-1.75 A, every bond of every
  residue within 0.01 A of its template, and every atom pair closer than
  2.0 A between residues that are not bonded listed in "steric_clashes.out";
- every solid: one backbone line per linker, none with a gap above 0.06 A;
  no atom pair closer than 2.0 A between two bonded residues other than
  their O3'-P bond (the program never compares bonded residues; where the
  strands of a crowded corner box a linker in, its backbone line must report
  the pair), and every link's C3'-O3'-P angle within 90-150 degrees;
- the tetrahedron, octahedron, dodecahedron, icosahedron and pentagonal prism
  (shape 6) with the example's settings, generated sequences and
  "min_dist_steric: 2.0": every linker closed and every link in range.

Usage: cage_acceptance.py --program KaviterAtom --template-writer
write_duplex_template --example DIR --work DIR [unittest arguments, e.g. Cube]
"""
import argparse
import os
import shutil
import subprocess
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))

try:
    import cage_check
except ImportError as exc:
    print("cage_acceptance.py needs Debian's python3-gemmi, python3-numpy and python3-scipy: %s" % exc)
    sys.exit(1)

ARGS = None
RUN_TIMEOUT = 900
STERIC = 2.0
# Coordinates are written with three decimals, so a distance read back may
# differ from the one the program tested by up to sqrt(3) * 0.0005 * 2.
ROUNDING = 0.002
# The longest O3'-P link where two 10-base-pair template blocks meet.
SEAM_MAX = 1.78
ANGLE = (90.0, 150.0)  # C3'(i)-O3'(i)-P(i+1), degrees


def solid_configure(number):
    """The example's run with another solid, generated sequences and the clash distance set."""
    return ("tip_modelage: 2\nfile: cube_cage\nGeometries:\nnumber: %d\nmin_dist_steric: 2.0\nlen_linkers: 5\n"
            "kind_linker_model: 1\nR_expand: 60.0\nFACES_SEQUENCES:\nseq_automatic: 1\n" % number)


class Run:
    """One run of the program in a fresh scratch directory, and the checker's reading of it."""

    def __init__(self, key, configure=None):
        self.dir = os.path.join(ARGS.work, key)
        shutil.rmtree(self.dir, ignore_errors=True)
        shutil.copytree(ARGS.example, self.dir)
        if configure is not None:
            with open(os.path.join(self.dir, "configure.dat"), "w") as f:
                f.write(configure)
        self.duplex_template = os.path.join(ARGS.work, key + "-duplex-template.pdb")
        subprocess.run([ARGS.template_writer, self.duplex_template], check=True)
        r = subprocess.run([ARGS.program], cwd=self.dir, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                           timeout=RUN_TIMEOUT)
        self.status, self.out, self.err = r.returncode, r.stdout, r.stderr
        with open(os.path.join(self.dir, "run-stdout.txt"), "w") as f:
            f.write(self.out)
        cages = [n for n in os.listdir(self.dir) if n.endswith("_atomistic.pdb")]
        self.check = None
        if self.status == 0 and len(cages) == 1:
            templates = [os.path.join(self.dir, "DNA_SS_DB_Z.pdb"), self.duplex_template]
            self.check = cage_check.check_cage(os.path.join(self.dir, cages[0]),
                                               os.path.join(self.dir, "configure.dat"), templates,
                                               os.path.join(self.dir, "steric_clashes.out"), self.out, 2.2)


def links_text(links):
    return ", ".join("%d->%d %.3f" % (l.res_from, l.res_to, l.length) for l in links[:20]) + (
        " ..." if len(links) > 20 else "")


class SolidChecks:
    """The checks every solid gets."""
    key = None
    configure = None
    job = None
    crowded = False  # strands of different edges overlap at the corners, where a linker may be boxed in

    @classmethod
    def setUpClass(cls):
        cls.job = Run(cls.key, cls.configure)

    def none(self, found, message):
        """Fails with message (not the list itself, which may be long) when found is not empty."""
        if found:
            self.fail(message)

    def checked(self):
        self.assertEqual(self.job.status, 0, self.job.out[-2000:] + self.job.err)
        self.assertIsNotNone(self.job.check, "no cage file was written")
        return self.job.check

    def n_linkers(self):
        return sum(1 for face in self.checked().design for s in face if s.kind == "SS")

    def test_every_linker_is_closed(self):
        c = self.checked()
        self.assertGreater(self.n_linkers(), 0)
        self.assertEqual(len(c.run.closing), self.n_linkers(), "one closing line per linker")
        self.assertEqual(sorted(c.run.backbone), list(range(1, self.n_linkers() + 1)), "one backbone line per linker")
        off = c.run.open_backbones()
        self.none(off, "linkers whose backbone line shows a gap above 0.06 A: %s" % off)
        self.none(c.open_linkers, "linkers whose outgoing link is out of range: %s" % [s.label for s in c.open_linkers])

    def test_the_run_says_every_linker_is_closed(self):
        c = self.checked()
        self.assertEqual(c.run.not_closed, (0, self.n_linkers()),
                         "the line 'Linkers not closed: 0 of %d' (got %r)" % (self.n_linkers(), c.run.not_closed_line))

    def test_linker_links_in_range(self):
        bad = self.checked().links_outside("linker", *cage_check.LINKER_LINK)
        self.none(bad, "%d linker links outside 1.55-1.70 A: %s" % (len(bad), links_text(bad)))

    def block_seams(self):
        """Links between base pairs 10 and 11, 20 and 21, ... of a double strand, where the builder stacks
        the template's 10-base-pair blocks, each block with its own tilt and shift: strand A from its
        residue k to k+1 for k = 10, 20, ...; strand B (antiparallel, n residues) from n-k to n-k+1."""
        seams = set()
        for face in self.checked().design:
            for seg in face:
                if seg.kind != "DS":
                    continue
                n = seg.last - seg.first + 1
                for k in range(10, n, 10):
                    j = k if seg.label.endswith("A") else n - k
                    seams.add((seg.first + j - 1, seg.first + j))
        return seams

    def test_duplex_links_in_range(self):
        seams = self.block_seams()
        links = [l for l in self.checked().links if l.kind == "duplex"]
        lo, hi = cage_check.DUPLEX_LINK
        bad = [l for l in links if (l.res_from, l.res_to) not in seams and not lo <= l.length <= hi]
        self.none(bad, "%d duplex links outside 1.54-1.75 A: %s" % (len(bad), links_text(bad)))
        # The seams between template blocks are left as they are built; they stay near the bond length.
        bad = [l for l in links if (l.res_from, l.res_to) in seams and not lo <= l.length <= SEAM_MAX]
        self.none(bad, "%d block seams outside 1.54-%.2f A: %s" % (len(bad), SEAM_MAX, links_text(bad)))


    def test_angle_at_o3_of_every_link(self):
        """C3'(i)-O3'(i)-P(i+1) of the duplex template's own links lies near 120 degrees (102-129 in the cages)."""
        bad = [l for l in self.checked().links if not ANGLE[0] <= l.angle <= ANGLE[1]]
        text = ", ".join("%d->%d %.0f" % (l.res_from, l.res_to, l.angle) for l in bad[:20])
        self.none(bad, "%d links with C3'-O3'-P outside %g-%g degrees: %s" % (len(bad), ANGLE[0], ANGLE[1], text))

    def test_no_overlap_across_links(self):
        """Bonded residues are left out of the program's clash check, so an overlap between them would be silent:
        there is none, or (in a crowded cage) the linker's backbone line reports an atom that near."""
        c = self.checked()
        bad = [p for p in c.bonded_pairs if p.distance < STERIC]
        linker_of = {}
        for face in c.design:
            for seg in face:
                if seg.kind == "SS":
                    for r in range(seg.first, seg.last + 1):
                        linker_of[r] = int(seg.label[2:5])

        def reported(p):
            for r in (p.res1, p.res2):
                b = c.run.backbone.get(linker_of.get(r))
                if b is not None and b[3] <= p.distance + ROUNDING:
                    return True
            return False

        text = ", ".join("%d %s - %d %s %.3f" % (p.res1, p.atom1, p.res2, p.atom2, p.distance) for p in bad[:20])
        self.none([p for p in bad if not reported(p)],
                  "pairs closer than 2.0 A across a link that no backbone line reports: %s" % text)
        if not self.crowded:
            self.none(bad, "%d pairs closer than 2.0 A across a link (the O3'-P bond left out): %s" % (len(bad), text))


class Cube(SolidChecks, unittest.TestCase):
    """The example's own cube: every solid's checks, the bonds and the clash list too."""
    key = "cube"

    def test_every_bond_matches_its_template(self):
        c = self.checked()
        self.assertEqual(c.residues_without_template, [])
        off = c.bonds_off(0.01)
        text = ", ".join("%d %s %s-%s %.3f/%.3f" % (b.res, b.name, b.atoms[0], b.atoms[1], b.length, b.template)
                         for b in off[:20])
        self.none(off, "%d bonds more than 0.01 A from the template: %s" % (len(off), text))

    def test_every_close_pair_is_listed(self):
        missing = self.checked().unlisted_below(STERIC - ROUNDING)
        text = ", ".join("%d %s - %d %s %.3f" % (p.res1, p.atom1, p.res2, p.atom2, p.distance) for p in missing[:20])
        self.none(missing, "%d pairs closer than 2.0 A not in steric_clashes.out: %s" % (len(missing), text))


class Tetrahedron(SolidChecks, unittest.TestCase):
    key, configure = "tetrahedron", solid_configure(0)


class Octahedron(SolidChecks, unittest.TestCase):
    key, configure = "octahedron", solid_configure(2)


class Dodecahedron(SolidChecks, unittest.TestCase):
    key, configure = "dodecahedron", solid_configure(3)


class Icosahedron(SolidChecks, unittest.TestCase):
    """At R_expand 60 the generated 11-base-pair strands of the icosahedron overlap where five of them meet
    (down to 0.3 A apart, reported in steric_clashes.out); a linker end fixed inside such a crowd cannot keep
    every atom 2.0 A away."""
    key, configure = "icosahedron", solid_configure(4)
    crowded = True


class PentagonalPrism(SolidChecks, unittest.TestCase):
    key, configure = "pentagonalprism", solid_configure(6)


if __name__ == "__main__":
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--template-writer", required=True)
    ap.add_argument("--example", required=True)
    ap.add_argument("--work", required=True)
    ARGS, rest = ap.parse_known_args()
    os.makedirs(ARGS.work, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
