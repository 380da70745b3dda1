#!/usr/bin/python3
"""Whole runs of the cage job judged by the independent checker.

One test class per solid. Each runs the program once in a scratch directory
(at most 900 s) and reads the written cage with tests/support/cage_check.py:

- the example cube as shipped (examples/default): every linker closed and the
  run saying so ("Linkers not closed: 0 of 24"), every linker link within
  1.55-1.70 A and every duplex link within 1.54-1.75 A, every bond of every
  residue within 0.01 A of its template, and every atom pair closer than
  2.0 A between residues that are not bonded listed in "steric_clashes.out";
- every solid: no atom pair closer than 2.0 A between two bonded residues
  other than their O3'-P bond (the program never compares bonded residues),
  and every link's C3'-O3'-P angle within 90-150 degrees;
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
        off = c.run.off_target()
        self.none(off, "%d closing lines more than 0.06 A from the span (first residue, last, span, distance): %s"
                  % (len(off), off))
        self.none(c.open_linkers, "linkers whose outgoing link is out of range: %s" % [s.label for s in c.open_linkers])

    def test_the_run_says_every_linker_is_closed(self):
        c = self.checked()
        self.assertEqual(c.run.not_closed, (0, self.n_linkers()),
                         "the line 'Linkers not closed: 0 of %d' (got %r)" % (self.n_linkers(), c.run.not_closed_line))

    def test_linker_links_in_range(self):
        bad = self.checked().links_outside("linker", *cage_check.LINKER_LINK)
        self.none(bad, "%d linker links outside 1.55-1.70 A: %s" % (len(bad), links_text(bad)))

    def test_duplex_links_in_range(self):
        bad = self.checked().links_outside("duplex", *cage_check.DUPLEX_LINK)
        self.none(bad, "%d duplex links outside 1.54-1.75 A: %s" % (len(bad), links_text(bad)))


    def test_angle_at_o3_of_every_link(self):
        """C3'(i)-O3'(i)-P(i+1) of the duplex template's own links lies near 120 degrees (102-129 in the cages)."""
        bad = [l for l in self.checked().links if not ANGLE[0] <= l.angle <= ANGLE[1]]
        text = ", ".join("%d->%d %.0f" % (l.res_from, l.res_to, l.angle) for l in bad[:20])
        self.none(bad, "%d links with C3'-O3'-P outside %g-%g degrees: %s" % (len(bad), ANGLE[0], ANGLE[1], text))

    def test_no_overlap_across_links(self):
        """Bonded residues are left out of the program's clash check, so an overlap between them would be silent."""
        bad = [p for p in self.checked().bonded_pairs if p.distance < STERIC]
        text = ", ".join("%d %s - %d %s %.3f" % (p.res1, p.atom1, p.res2, p.atom2, p.distance) for p in bad[:20])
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
    key, configure = "icosahedron", solid_configure(4)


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
