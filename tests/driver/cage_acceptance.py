#!/usr/bin/python3
"""Whole runs of the cage job judged by the independent checker.

One test class per solid: the example cube as shipped (examples/default),
and the tetrahedron, octahedron, dodecahedron, icosahedron and pentagonal
prism (shape 6) with the example's settings, generated sequences and
"min_dist_steric: 2.0"; and the example cube and the hull of a cube's
corners (shape 116) with the linkers copied from linker_input.pdb
("kind_linker_model: 2"). Each runs the program once in a
scratch directory (at most 900 s) and reads the written cage with
tests/support/cage_check.py. Every solid must show:

- every face, residue and linker of the design (the stencil lines of the
  run's rewritten configure.dat) in the cage file, and nothing else;
- one linker per corner of a face (twice the solid's edges), every one
  closed: one backbone line each, none with a gap above 0.06 A, and the run
  saying so ("Linkers not closed: 0 of N");
- every linker link within 1.55-1.70 A, every duplex link within
  1.54-1.75 A (1.54-1.78 A where two template blocks meet), and every
  link's C3'-O3'-P angle within 90-150 degrees;
- every residue holding every atom its nucleotide holds in the templates,
  and no other; every bond of every residue within 0.01 A of its template;
- every atom pair closer than 2.0 A listed in "steric_clashes.out" (the
  pairs of bonded residues too, but O3' and C3' of one with P, OP1, OP2 and
  O5' of the next, the atoms one and two bonds away across their O3'-P
  bond), and every listed pair at the distance the file states. The cage's
  coordinates have three decimals, so a distance read back may differ from
  the program's by up to 0.002 A (cage_check.ROUNDING): a pair read back
  below 1.998 A must be listed, one read back at 1.998-2.0 A may have been
  measured at 2.0 A and need not be;
  a listed pair must read back within 0.002 A of its stated distance;
- the run's closing lines in agreement with the written cage: the linkers
  it lists open and the count of close pairs it states;
- no atom pair closer than 2.0 A between two bonded residues other than
  their O3'-P bond (where the strands of a crowded corner box a linker in,
  its backbone line must report the pair, and the clash list lists it).

Every run, these included, must write a CONECT record each way for every
junction of a linker that is a bond (its O3'-P link within 1.54-1.78 A as
the file holds the atoms) and no other, and a TER record after each face
(after no other residue) that names the residue of the ATOM record before
it: the checker's "conect records" and "ter records"; and its residues
numbered as the design lays them, each named as its letter in the face
lines (a copied linker's residues as nucleotides): "residue numbers" and
"residue names".

The cages with copied linkers must list and count every close pair as well:
their stiff linkers overlap the residues they join, and those overlaps are
among the pairs the run counts. On the hull cube's edges of 120 A most of
their outgoing junctions stay open, some shorter than a bond: such a link
bonds nothing, and the atoms around it are listed like any others.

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
# The O3'-P length of every linker link of a built cage, angstrom: closed onto the bond of 1.611 A.
BUILT_LINKER_LINK = (1.55, 1.70)
ANGLE = (90.0, 150.0)  # C3'(i)-O3'(i)-P(i+1), degrees


def solid_configure(number):
    """The example's run with another solid, generated sequences and the clash distance set."""
    return ("tip_modelage: 2\nfile: cube_cage\nGeometries:\nnumber: %d\nmin_dist_steric: 2.0\nlen_linkers: 5\n"
            "kind_linker_model: 1\nR_expand: 60.0\nFACES_SEQUENCES:\nseq_automatic: 1\n" % number)


class Run:
    """One run of the program in a fresh scratch directory, and the checker's reading of it. `configure`
    replaces the example's configure.dat, `files` (name -> text) adds files beside it."""

    def __init__(self, key, configure=None, files=None):
        self.dir = os.path.join(ARGS.work, key)
        shutil.rmtree(self.dir, ignore_errors=True)
        shutil.copytree(ARGS.example, self.dir)
        written = dict(files or {})
        if configure is not None:
            written["configure.dat"] = configure
        for name, text in written.items():
            with open(os.path.join(self.dir, name), "w") as f:
                f.write(text)
        self.duplex_template = os.path.join(ARGS.work, key + "-duplex-template.pdb")
        subprocess.run([ARGS.template_writer, self.duplex_template], check=True)
        r = subprocess.run([ARGS.program], cwd=self.dir, stdin=subprocess.DEVNULL, capture_output=True, text=True,
                           timeout=RUN_TIMEOUT)
        self.status, self.out, self.err = r.returncode, r.stdout, r.stderr
        with open(os.path.join(self.dir, "run-stdout.txt"), "w") as f:
            f.write(self.out)
        self.check = judge(self.dir, self.duplex_template, self.out) if self.status == 0 else None


def judge(run_dir, duplex_template, stdout_text):
    """The checker's reading of the cage a run wrote in run_dir (None without exactly one cage file)."""
    cages = [n for n in os.listdir(run_dir) if n.endswith("_atomistic.pdb")]
    if len(cages) != 1:
        return None
    templates = [os.path.join(run_dir, "DNA_SS_DB_Z.pdb"), duplex_template]
    return cage_check.check_cage(os.path.join(run_dir, cages[0]), os.path.join(run_dir, "configure.dat"), templates,
                                 os.path.join(run_dir, "steric_clashes.out"), stdout_text, 2.2)


def cage_file(run_dir):
    return os.path.join(run_dir, [n for n in os.listdir(run_dir) if n.endswith("_atomistic.pdb")][0])


def ter_records(path):
    """The TER records of a cage file, as written."""
    with open(path) as f:
        return [line.rstrip("\n") for line in f if line.startswith("TER")]


def ter_faults(path, check):
    """The checker's "ter records" (each names the residue of the ATOM record before it: its residue name,
    chain, residue number and insertion code; one follows the last residue of every face and no other), and
    TER records not in the PDB layout ("TER   ", serial in columns 7-11, columns 12-17 blank)."""
    return check.ters + ["not in the PDB layout: " + ter for ter in ter_records(path)
                         if not (ter[:6] == "TER   " and ter[11:17] == " " * 6)]


def listed(texts):
    """The first faults of a list, for a failure message."""
    return ", ".join(cage_check.first_faults(texts))


class JudgedRun:
    """One run per class (made by start_run()), the checker's reading of it, and the checks of the cage file's
    records that every run gets: CONECT records for the linkers' junction bonds and no other link, and TER
    records naming the residue they close."""
    job = None

    @classmethod
    def start_run(cls):
        raise NotImplementedError

    @classmethod
    def setUpClass(cls):
        cls.job = cls.start_run()

    def none(self, found, message):
        """Fails with message (not the list itself, which may be long) when found is not empty."""
        if found:
            self.fail(message)

    def checked(self):
        self.assertEqual(self.job.status, 0, self.job.out[-2000:] + self.job.err)
        self.assertIsNotNone(self.job.check, "no cage file was written")
        return self.job.check

    def test_conect_records_draw_the_junction_bonds(self):
        bad = self.checked().conects
        self.none(bad, "CONECT records other than the linkers' junction bonds: %s" % listed(bad))

    def test_residues_numbered_and_named_as_the_design(self):
        failed = cage_check.failed_checks(self.checked(), STERIC, cage_check.BOND_TOLERANCE)
        for check in ("residue numbers", "residue names"):
            bad = failed.get(check, [])
            self.none(bad, "%s not as the design gives them: %s" % (check, listed(bad)))

    def test_ter_records_close_every_face_naming_its_residue(self):
        bad = ter_faults(cage_file(self.job.dir), self.checked())
        self.none(bad, "TER records missing after a face, or not naming the residue before them: %s" % listed(bad))


class SolidChecks(JudgedRun):
    """The checks every solid gets."""
    key = None
    configure = None
    edges = None  # of the solid: one linker per corner of every face, two per edge
    crowded = False  # strands of different edges overlap at the corners, where a linker may be boxed in

    @classmethod
    def start_run(cls):
        return Run(cls.key, cls.configure)

    def faults(self, check):
        """The checker's verdict on one check: the text of every fault it finds (none: an empty list)."""
        return cage_check.failed_checks(self.checked(), STERIC, cage_check.BOND_TOLERANCE).get(check, [])

    def n_linkers(self):
        return sum(1 for face in self.checked().design for s in face if s.kind == "SS")

    def test_every_face_residue_and_linker_of_the_design_is_written(self):
        for check in ("faces", "residues", "linkers"):
            bad = self.faults(check)
            self.none(bad, "%s of the design missing from the cage, or not in it: %s" % (check, listed(bad)))

    def test_every_linker_is_closed(self):
        c = self.checked()
        self.assertEqual(self.n_linkers(), 2 * self.edges)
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
        # Stricter than the run's rule of a closed linker (any bond, 1.54-1.78 A, which the checker's
        # verdict follows): a built linker is closed onto the bond of 1.611 A.
        bad = [cage_check.link_text(l) for l in self.checked().links_outside("linker", *BUILT_LINKER_LINK)]
        self.none(bad, "%d linker links outside 1.55-1.70 A: %s" % (len(bad), listed(bad)))

    def test_duplex_links_in_range(self):
        # The seams between template blocks are left as they are built; they stay near the bond length.
        bad = self.faults("duplex links")
        self.none(bad, "%d duplex links outside 1.54-1.75 A (block seams 1.54-1.78 A): %s" % (len(bad), listed(bad)))

    def test_every_residue_holds_its_atoms(self):
        bad = self.faults("atoms")
        self.none(bad, "%d residues lacking an atom of their templates or holding another: %s" % (len(bad), listed(bad)))

    def test_the_closing_lines_agree_with_the_cage(self):
        bad = self.faults("closing lines")
        self.none(bad, "the run's closing lines disagree with the written cage: %s" % listed(bad))

    def test_every_bond_matches_its_template(self):
        off = self.faults("bonds")
        self.none(off, "%d bonds more than 0.01 A from the template, or residues without one: %s"
                  % (len(off), listed(off)))

    def test_every_close_pair_is_listed(self):
        bad = self.faults("clash list")
        self.none(bad, "%d pairs closer than 2.0 A not in steric_clashes.out, or not at the distance it states: %s"
                  % (len(bad), listed(bad)))

    def test_angle_at_o3_of_every_link(self):
        """C3'(i)-O3'(i)-P(i+1) of the duplex template's own links lies near 120 degrees (102-129 in the cages)."""
        bad = [l for l in self.checked().links if not ANGLE[0] <= l.angle <= ANGLE[1]]
        text = listed(["%d->%d %.0f" % (l.res_from, l.res_to, l.angle) for l in bad])
        self.none(bad, "%d links with C3'-O3'-P outside %g-%g degrees: %s" % (len(bad), ANGLE[0], ANGLE[1], text))

    def test_no_overlap_across_links(self):
        """The linker searches keep a built linker 2.0 A from the residues bonded to it: no pair of bonded residues
        is that near, the atoms of their bond's own neighbourhood included (which the clash check never judges),
        or (in a crowded cage) the linker's backbone line reports an atom that near."""
        c = self.checked()
        bad = ([p for p in c.bonded_pairs if p.distance < STERIC] +
               cage_check.bond_neighbourhood_pairs(c.faces, c.links, STERIC))
        linker_of = {}
        for face in c.design:
            for seg in face:
                if seg.kind == "SS":
                    for r in range(seg.first, seg.last + 1):
                        linker_of[r] = int(seg.label[2:5])

        def reported(p):
            for r in (p.res1, p.res2):
                b = c.run.backbone.get(linker_of.get(r))
                if b is not None and b[3] <= p.distance + cage_check.ROUNDING:
                    return True
            return False

        text = listed([cage_check.pair_text(p) for p in bad])
        self.none([p for p in bad if not reported(p)],
                  "pairs closer than 2.0 A across a link that no backbone line reports: %s" % text)
        if not self.crowded:
            self.none(bad, "%d pairs closer than 2.0 A across a link (the O3'-P bond left out): %s" % (len(bad), text))


class Cube(SolidChecks, unittest.TestCase):
    """The example's own cube."""
    key, edges = "cube", 12


class Tetrahedron(SolidChecks, unittest.TestCase):
    key, configure, edges = "tetrahedron", solid_configure(0), 6


class Octahedron(SolidChecks, unittest.TestCase):
    """At R_expand 60 the generated 18-base-pair strands of the octahedron meet four at a corner, and the fit
    leaves strands of different edges overlapping there (reported in steric_clashes.out); a linker end fixed
    beside such a corner may come closer than 2.0 A to its bonded neighbour, which its backbone line reports and the
    clash list lists (one pair at R_expand 60)."""
    key, configure, edges = "octahedron", solid_configure(2), 12
    crowded = True


class Dodecahedron(SolidChecks, unittest.TestCase):
    key, configure, edges = "dodecahedron", solid_configure(3), 30


class Icosahedron(SolidChecks, unittest.TestCase):
    """At R_expand 60 the generated 11-base-pair strands of the icosahedron overlap where five of them meet
    (down to 0.3 A apart, reported in steric_clashes.out); a linker end fixed inside such a crowd cannot keep
    every atom 2.0 A away."""
    key, configure, edges = "icosahedron", solid_configure(4), 30
    crowded = True


class PentagonalPrism(SolidChecks, unittest.TestCase):
    key, configure, edges = "pentagonalprism", solid_configure(6), 15


def copied_linkers_configure():
    """The example's own configure.dat with the linkers copied from linker_input.pdb."""
    with open(os.path.join(ARGS.example, "configure.dat")) as f:
        text = f.read()
    if text.count("kind_linker_model: 1\n") != 1:
        raise ValueError("the example's configure.dat holds no single line 'kind_linker_model: 1'")
    return text.replace("kind_linker_model: 1\n", "kind_linker_model: 2\n")


class CopiedLinkerChecks(JudgedRun):
    """The checks of a cage whose linkers are copied whole from linker_input.pdb and fitted by their first
    phosphate: their bases and sugars may overlap the residues they join, and every close pair is listed in
    "steric_clashes.out" and counted on the closing line, those overlaps included, while no pair of a bond's
    own neighbourhood is listed."""

    def test_every_close_pair_is_listed_and_counted(self):
        c = self.checked()
        failed = cage_check.failed_checks(c, STERIC, cage_check.BOND_TOLERANCE)
        for check in ("clash list", "closing lines"):
            if check in failed:
                self.fail("%s: %d faults: %s" % (check, len(failed[check]), listed(failed[check])))
        self.assertEqual(c.run.close_pairs, len(c.listed))

    def test_no_pair_of_a_bond_neighbourhood_is_listed(self):
        c = self.checked()
        neighbourhoods = cage_check.bond_neighbourhoods(c.links)
        self.assertEqual(sorted(sorted(pair) for pair in c.listed if pair in neighbourhoods), [])


class CubeCopiedLinkers(CopiedLinkerChecks, unittest.TestCase):
    """The example cube with "kind_linker_model: 2"."""

    @classmethod
    def start_run(cls):
        return Run("cube-copied-linkers", copied_linkers_configure())

    def test_the_overlaps_across_links_are_listed(self):
        c = self.checked()
        across = [p for p in c.bonded_pairs if p.distance < STERIC - cage_check.ROUNDING]
        self.assertTrue(across, "the copied linkers overlap the residues they join")
        self.assertLess(across[0].distance, 1.0)
        unlisted = [cage_check.pair_text(p) for p in across if not p.listed]
        if unlisted:
            self.fail("%d pairs across a link not in steric_clashes.out: %s" % (len(unlisted), listed(unlisted)))


def hull_cube_files():
    """The hull of the cube's eight corners at +-1 (shape 116; R_expand: 60 a factor, an edge of 120 A), its
    linkers copied from linker_input.pdb, a generated design: configure.dat and positions.dat."""
    corners = "".join("%d, %d, %d\n" % (x, y, z) for x in (-1, 1) for y in (-1, 1) for z in (-1, 1))
    configure = ("tip_modelage: 2\nfile: cube_cage\nGeometries:\nnumber: 116\nmin_dist_steric: 2.0\n"
                 "len_linkers: 5\nkind_linker_model: 2\nR_expand: 60.0\nFACES_SEQUENCES:\nseq_automatic: 1\n")
    return configure, {"positions.dat": corners}


class HullCubeCopiedLinkers(CopiedLinkerChecks, unittest.TestCase):
    """The hull cube with copied linkers. A copied linker keeps its template's length from its first P to its
    last O3', so on edges of 120 A most of its outgoing junctions stay open: some longer than a bond (up to
    6.7 A), some shorter (down to 1.45 A, the O3' nearly on the P). A link outside the bond range bonds
    nothing: the atoms around it are judged like any others, listed and counted, and no CONECT record draws
    it."""

    @classmethod
    def start_run(cls):
        configure, files = hull_cube_files()
        return Run("hull-cube-copied-linkers", configure, files)

    def test_the_atoms_of_a_link_too_short_for_a_bond_are_listed(self):
        c = self.checked()
        for l in [l for l in c.links if l.length < cage_check.BOND_RANGE[0]]:
            pair = frozenset([(l.res_from, "O3'"), (l.res_to, "P")])
            self.assertIn(pair, c.listed, "the O3'-P pair of the link " + cage_check.link_text(l))

    def test_junctions_open_both_ways(self):
        # What the other checks judge: junctions shorter than a bond and junctions longer than one.
        lengths = [l.length for l in self.checked().links if l.kind == "linker"]
        self.assertLess(min(lengths), cage_check.BOND_RANGE[0])
        self.assertGreater(max(lengths), cage_check.BOND_RANGE[1])

    def test_ter_records_name_the_copied_bases(self):
        # Every face ends with a linker copied from linker_input.pdb, all of whose residues are DT.
        self.checked()
        self.assertEqual({ter[17:20] for ter in ter_records(cage_file(self.job.dir))}, {"DT "})


if __name__ == "__main__":
    ap = argparse.ArgumentParser()
    ap.add_argument("--program", required=True)
    ap.add_argument("--template-writer", required=True)
    ap.add_argument("--example", required=True)
    ap.add_argument("--work", required=True)
    ARGS, rest = ap.parse_known_args()
    os.makedirs(ARGS.work, exist_ok=True)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
