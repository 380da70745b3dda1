#!/usr/bin/python3
"""Independent check of a written atomistic cage.

Reads the cage PDB (faces split by TER lines; a residue is a run of ATOM
records of one residue number and insertion code), the stencil lines of the
run's configure.dat (the residues of every face, and which are linkers; the
stencil header and the stencil lines, like every key of the face-sequence
part, read as the run reads them, also after leading blanks or tabs) and its
face lines (the letter of every residue: the n_sequences: lines after
max_residues:, the k-th giving the k-th stencil line's residues in the order
of their numbers, a B strand's letters backwards), the residue templates the
run used, "steric_clashes.out" and, optionally, the run's standard output,
and reports:

- the faces, residues and linkers of the design missing from the cage, and
  the residues it holds that the design does not;
- the residue numbers in file order against the order the design lays them
  (face by face, each face's numbers in stencil order), and each residue's
  name against its design letter (DA, DT, DC, DG; with kind_linker_model: 2
  of the run's first Geometries: section a linker keeps the bases of
  linker_input.pdb, and its residues need only be nucleotides);
- per face, every O3'(i)-P(i+1) link of its circular strand, residue i+1
  being the one the design numbers after residue i wherever the file holds
  it (the last residue links to the first when the face ends with a
  linker), as a linker link (either residue belongs to a linker) or a duplex
  link, with its C3'(i)-O3'(i)-P(i+1) angle; bonded residues, CONECT
  records, clash pairs and the run's closing lines are likewise judged
  between the residues the numbers name;
- every bond of every residue against the same bond in the closest template
  residue of the same name (bonds are the template's atom pairs closer than
  1.9 A), and every residue's atoms against those its name holds in the
  templates (every atom any template residue of that name holds, and no
  other);
- every atom pair of two residues closer than a threshold, and whether
  "steric_clashes.out" lists it, but the pairs of a bond's own
  neighbourhood: where two residues are bonded (consecutive residues of one
  face whose O3'-P link lies within the bond range, 1.54-1.78 A; a shorter
  link sets two atoms on top of each other and bonds nothing), O3' and C3'
  of the first with P, OP1, OP2 and O5' of the second, the atoms one and two
  bonds away across O3'-P, are left out, as the program leaves them out;
  every other pair of bonded residues is judged like any pair, and counted
  apart as well; and every atom pair of one nucleotide (DA, DT, DC, DG)
  more than three bonds apart along its covalent bonds (NUCLEOTIDE_BONDS,
  written out here from its chemistry) closer than the threshold, as the
  program judges it; every pair the clash file lists, against the distance
  it states;
- every TER record against the ATOM record before it: the residue it
  closes; and whether one follows the last residue of every face of the
  design (the last residue of its last segment), and no other residue;
- every CONECT record against the bonds the run draws: one each way, atom
  to partner, for every junction of a linker (the O3'-P link from the
  residue before it to its first, and from its last to the residue after
  it) whose length lies within the bond range, 1.54-1.78 A, as the cage
  file holds the atoms, and none for any other pair of atoms;
- from the standard output: the closing line of every linker's torsion
  search, every linker's backbone line (distance reached, gap, angle at
  O3', nearest atom), the closing lines "Linkers not closed: N of M" (with
  one line per open linker) and "Close pairs below min_dist_steric: K,
  listed in steric_clashes.out", and the steric-clash warnings.

Run as a program it prints a summary (or JSON with --json) and exits with
status 1, naming the failed checks on standard error, when
- the cage lacks a face, a residue or a linker of the design, or holds a
  residue the design does not (faces, residues and linkers counted against
  the stencil lines of --configure);
- the residue numbers do not run as the design lays them (the check
  "residue numbers": a residue with an insertion code, a number written
  again, or a residue that follows another than the one the design lays
  before it, as a number missing, out of place or exchanged leaves it;
  each fault names the line), or a residue's name is not that of its design
  letter ("residue names", naming the line, the residue, its name and the
  letter);
- a bond is more than 0.01 A (--bond-tolerance) from its template, or a
  residue has no template (with --template);
- a residue lacks an atom its name holds in the templates, or holds one
  they do not (with --template);
- a pair the program must have measured below --steric (by default the
  run's min_dist_steric: from --configure), bonded residues' pairs included
  but those of a bond's own neighbourhood, and pairs inside a nucleotide
  more than three bonds apart, is missing from
  "steric_clashes.out", or a listed pair is not at
  the distance the file states, or the file cannot be read as the program
  writes it (with --clashes);
- a TER record does not name the residue it closes: the residue name
  (columns 18-20), chain (22), residue number (23-26) and insertion code
  (27) of the ATOM record before it, or no ATOM record stands between it and
  the TER record before it (or the file's start); or the last residue of a
  face the cage holds is followed by no TER record, or another residue of
  the design by one;
- a bond of a linker junction has no CONECT record either way, or a CONECT
  record draws another pair (two atoms of one residue, a junction outside
  the bond range, atoms far apart in the file that no junction joins),
  draws one twice, or names a serial that is no atom of the cage;
- a linker link is outside 1.54-1.78 A (the O3'-P bond range by which the
  run judges a linker closed), or a duplex link outside 1.54-1.75 A
  (1.54-1.78 A where two 10-base-pair template blocks meet);
- the closing lines disagree with the written cage (with --stdout): a
  closing line is missing, M is not the design's linker count, N not the
  number of linker lines, a linker with an O3'-P link of its own outside
  the bond range 1.54-1.78 A is not listed, a listed linker's distance is
  not in the cage, or K is not the number of pairs closer than the clash
  distance (within the rounding) or, with --clashes, not the number of
  pairs the clash file lists.
A check whose input is not given (no --template, no --clashes, no --stdout)
is named under "not_checked" and judges nothing; the summary values that
need such an input read "not checked". min_dist_steric: is read as the run
reads it: on any line of the first Geometries: section (up to the next line
that opens a section), its value whole after one blank, a comma closing it
or a comment after it aside. A configure file without stencil lines, one
whose face lines do not give each residue of its stencil lines a base
(fewer face lines, a line of more or fewer letters, a character other than
A, T, C or G, such as the '*' of bases the run draws and writes back into
the configure.dat it rewrites), or one
whose min_dist_steric: the run would refuse (read when --steric is not
given: the key outside that section, a value that is no finite number, a
second number, a second value that reads otherwise, a value below 0), stops
the checker with status 2, and so does any
failure of the checker itself (a file it cannot read, a fault of its own):
status 1 always means a cage at fault.
Residue numbers and serials beyond the PDB fields' decimal range are read
in hybrid-36, as the program writes them.
Needs Debian's python3-gemmi, python3-numpy and python3-scipy.
"""
import argparse
import json
import math
import re
import sys
from dataclasses import dataclass, field

try:
    import gemmi
    import numpy as np
    from scipy.spatial import cKDTree
except ImportError as exc:  # pragma: no cover - depends on the machine
    sys.stderr.write("cage_check.py needs Debian's python3-gemmi, python3-numpy and python3-scipy: %s\n" % exc)
    raise

BOND_CUTOFF = 1.9        # template atom pairs closer than this are bonds
# The atoms one and two bonds away across an O3'-P bond: O3' and C3' of the residue whose O3' makes it, P, its
# two oxygens and O5' of the residue whose P does. Their pairs are never judged.
BOND_O3_SIDE = frozenset({"O3'", "C3'"})
BOND_P_SIDE = frozenset({"P", "OP1", "OP2", "O5'"})
# The covalent bonds of the four DNA nucleotides as chemistry gives them (no hydrogens; O3' and P of a
# nucleotide are bonded to the nucleotides beside it, not to each other): the sugar-phosphate backbone, then
# each base with its glycosidic bond. Two atoms of one nucleotide more than INSIDE_BONDS_APART bonds apart
# along them are judged like two atoms of two residues: nearer, only the bonds' lengths and angles and one
# torsion stand between them.
BACKBONE_BONDS = (("P", "OP1"), ("P", "OP2"), ("P", "O5'"), ("O5'", "C5'"), ("C5'", "C4'"), ("C4'", "O4'"),
                  ("C4'", "C3'"), ("C3'", "O3'"), ("C3'", "C2'"), ("C2'", "C1'"), ("C1'", "O4'"))
PURINE_RINGS = (("N9", "C8"), ("C8", "N7"), ("N7", "C5"), ("C5", "C6"), ("C6", "N1"), ("N1", "C2"), ("C2", "N3"),
                ("N3", "C4"), ("C4", "C5"), ("C4", "N9"))
PYRIMIDINE_RING = (("N1", "C2"), ("C2", "N3"), ("N3", "C4"), ("C4", "C5"), ("C5", "C6"), ("C6", "N1"))
NUCLEOTIDE_BONDS = {
    "DA": BACKBONE_BONDS + (("C1'", "N9"),) + PURINE_RINGS + (("C6", "N6"),),
    "DG": BACKBONE_BONDS + (("C1'", "N9"),) + PURINE_RINGS + (("C6", "O6"), ("C2", "N2")),
    "DC": BACKBONE_BONDS + (("C1'", "N1"),) + PYRIMIDINE_RING + (("C2", "O2"), ("C4", "N4")),
    "DT": BACKBONE_BONDS + (("C1'", "N1"),) + PYRIMIDINE_RING + (("C2", "O2"), ("C4", "O4"), ("C5", "C7")),
}
INSIDE_BONDS_APART = 3
# The O3'-P lengths the program counts as a bond, as the cage file holds the atoms: two residues in a row
# are bonded, a linker closed and a CONECT record written for a link within them. The program holds the two
# bounds in single precision (1.54 A read as 1.5399999618530273), and so here, so that a length read back
# from the file is judged as the program judged it.
BOND_RANGE = (float(np.float32(1.54)), float(np.float32(1.78)))
BOND_TARGET = 1.611
# A linker link is judged by the run's own rule: a copied linker (kind 2)
# keeps its template's junction lengths, anywhere in the bond range.
LINKER_LINK = BOND_RANGE
DUPLEX_LINK = (1.54, 1.75)
BOND_TOLERANCE = 0.01
# The longest O3'-P link where two 10-base-pair template blocks meet.
SEAM_MAX = 1.78
# Coordinates are written with three decimals: each coordinate is off by at
# most 0.0005 A, a difference of two by 0.001 A per axis, so a distance read
# back differs from the one the program measured by at most sqrt(3) * 0.001 =
# 0.0017 A (0.002 A also covers the program's single precision).
ROUNDING = 0.002
# min_dist_steric: as the run reads it: only in the first Geometries: section, the lines after the first
# "Geometries:" line up to the next line that opens a section or the file's end (on any other line the run
# refuses it), each looked at in its first 50 columns, a tab read as a blank; without it the run tests no
# clash (0.0). A line opens a section when its first word from column 1 is one of SECTION_HEADERS, or when
# its key, the text up to its first colon after blanks or tabs, is FACE_PART_HEADER.
SECTION_HEADERS = ("Geometries:", "Input_Model", "Input_Intensity")
FACE_PART_HEADER = "FACES_SEQUENCES:"
SECTION_COLUMNS = 50
NO_STERIC_TEST = 0.0
UTF8_BOM = b"\xef\xbb\xbf"


DIGITS_UPPER = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"
DIGITS_LOWER = "0123456789abcdefghijklmnopqrstuvwxyz"


def hy36decode(width, text):
    """A PDB number field of `width` columns: decimal up to 10**width - 1, beyond that hybrid-36 (upper-case
    digits for the next 26 * 36**(width - 1) numbers, then lower-case). ValueError for a field that is
    neither."""
    s = text.strip()
    if s and s[0] in "-0123456789":
        return int(s)
    first_letter = 10 * 36 ** (width - 1)  # the value of "A000" read as a plain base-36 number
    for digits, start in ((DIGITS_UPPER, 10 ** width), (DIGITS_LOWER, 10 ** width + 26 * 36 ** (width - 1))):
        if len(s) == width and s[0] in digits[10:] and all(ch in digits for ch in s):
            return int(s.upper(), 36) - first_letter + start
    raise ValueError("%r is neither a decimal nor a hybrid-36 number of %d characters" % (text, width))


@dataclass
class Residue:
    seq: int
    name: str
    atoms: dict  # atom name -> numpy array (3,)
    serials: dict = field(default_factory=dict)  # atom name -> the serial of its ATOM record
    icode: str = " "  # the insertion code, column 27
    line: int = 0  # the line of its first ATOM record
    names: dict = field(default_factory=dict)  # each residue name its records carry -> the first line carrying it


@dataclass
class Link:
    face: int
    res_from: int
    res_to: int
    length: float   # NaN when O3' or P is missing
    kind: str       # "linker" or "duplex"
    angle: float = math.nan  # C3'(i)-O3'(i)-P(i+1) in degrees


@dataclass
class BondDeviation:
    res: int
    name: str
    atoms: tuple
    length: float
    template: float
    template_label: str

    @property
    def deviation(self):
        return self.length - self.template


@dataclass
class ClosePair:
    res1: int
    atom1: str
    res2: int
    atom2: str
    distance: float
    listed: bool = False
    across_link: bool = False  # the two residues are bonded
    inside: bool = False  # two atoms of one nucleotide, more than INSIDE_BONDS_APART bonds apart


@dataclass
class Segment:
    kind: str   # "DS" or "SS"
    label: str  # e.g. "SS003L"
    first: int
    last: int


@dataclass
class RunReport:
    closing: list = field(default_factory=list)   # (first res, last res, target, distance)
    linker_edges: list = field(default_factory=list)  # (linker, edge, edge)
    not_closed_line: str = ""
    not_closed: tuple = None                     # (N, M) from "Linkers not closed: N of M"
    open_lines: list = field(default_factory=list)  # (linker, target, reached) of each open linker's line
    close_pairs: int = None                      # K from "Close pairs below min_dist_steric: K, ..."
    clash_warnings: int = 0
    backbone: dict = field(default_factory=dict)  # linker -> (reached, gap, C3'-O3'-P angle, nearest atom)

    def off_target(self, tolerance=0.06):
        """Closing lines whose distance is more than tolerance from the target span."""
        return [c for c in self.closing if abs(c[2] - c[3]) > tolerance]

    def open_backbones(self, tolerance=0.06):
        """Linkers whose backbone line leaves a gap above tolerance at the outgoing link."""
        return sorted(k for k, b in self.backbone.items() if b[1] > tolerance)


# ---- readers ---------------------------------------------------------------------

def atom_record(line):
    """An ATOM or HETATM record: (serial, atom name, residue name, chain, residue number, insertion code,
    coordinates); the serial and the residue number decimal or hybrid-36."""
    x = np.array([float(line[30:38]), float(line[38:46]), float(line[46:54])])
    return (hy36decode(5, line[6:11]), line[12:16].strip(), line[17:20].strip(), line[21],
            hy36decode(4, line[22:26]), line[26:27] or " ", x)


def read_cage(path):
    """The faces of a cage file: lists of residues in file order, a face closed by each TER record. A residue is
    a run of ATOM records of one chain, residue number and insertion code; a record naming an atom the run
    already holds opens another (the residue written twice)."""
    faces, current, residue, key = [], [], None, None
    with open(path) as f:
        for number, line in enumerate(f, start=1):
            if line.startswith("TER"):
                if current:
                    faces.append(current)
                current, residue = [], None
            elif line.startswith(("ATOM  ", "HETATM")):
                serial, atom, name, chain, seq, icode, x = atom_record(line)
                if residue is None or (chain, seq, icode) != key or atom in residue.atoms:
                    residue, key = Residue(seq, name, {}, icode=icode, line=number), (chain, seq, icode)
                    current.append(residue)
                residue.atoms[atom], residue.serials[atom] = x, serial
                residue.names.setdefault(name, number)
    if current:
        faces.append(current)
    return faces


def by_number(faces):
    """The residues of a cage by residue number: the first residue of each number written without an insertion
    code (the residue numbers check names any other)."""
    out = {}
    for face in faces:
        for r in face:
            if r.icode == " ":
                out.setdefault(r.seq, r)
    return out


# The columns of an ATOM or TER record that name a residue: its name (18-20), chain (22), number (23-26) and
# insertion code (27), 1-based and inclusive.
RESIDUE_COLUMNS = {"residue name": (18, 20), "chain": (22, 22), "residue number": (23, 26),
                   "insertion code": (27, 27)}


def residue_named(line):
    """The residue a record names: the text of each of RESIDUE_COLUMNS, a short line read as blanks."""
    padded = line.rstrip("\r\n").ljust(27)
    return {what: padded[first - 1:last] for what, (first, last) in RESIDUE_COLUMNS.items()}


def ter_faults(path):
    """The TER records of a cage file that do not name the residue they close, the residue of the ATOM (or
    HETATM) record before them; and those with no such record since the TER record before them."""
    faults, last_atom = [], None
    with open(path) as f:
        for number, line in enumerate(f, start=1):
            if line.startswith(("ATOM  ", "HETATM")):
                last_atom = line
            elif line.startswith("TER"):
                if last_atom is None:
                    faults.append("line %d closes no residue: no ATOM record stands between it and the TER record "
                                  "or the file's start before it" % number)
                else:
                    named, closed = residue_named(line), residue_named(last_atom)
                    wrong = ["%s %r where the ATOM record before it has %r" % (what, named[what], closed[what])
                             for what in RESIDUE_COLUMNS if named[what] != closed[what]]
                    if wrong:
                        faults.append("line %d names %s" % (number, "; ".join(wrong)))
                last_atom = None
    return faults


def face_end_faults(path, design):
    """Where the cage file has no TER record after a face: each face of the design ends with the last residue
    of its last segment, and the ATOM records of such a residue must be followed by a TER record (a face the
    cage does not hold is the design check's); a TER record after any other residue of the design stands
    inside a face."""
    ends = {face[-1].last: k for k, face in enumerate(design, start=1) if face}
    in_design = {n for face in design for seg in face for n in range(seg.first, seg.last + 1)}
    faults = []
    open_res, open_line = None, None  # the residue of the ATOM records since the last TER record, its last line

    def left_open():
        if open_res in ends:
            faults.append("face %d ends with residue %d (line %d), and no TER record follows it"
                          % (ends[open_res], open_res, open_line))

    with open(path) as f:
        for number, line in enumerate(f, start=1):
            if line.startswith(("ATOM  ", "HETATM")):
                try:
                    res = hy36decode(4, line[22:26])
                except ValueError:
                    res = None
                if open_res is not None and res != open_res:
                    left_open()
                open_res, open_line = res, number
            elif line.startswith("TER"):
                if open_res in in_design and open_res not in ends:
                    faults.append("line %d: a TER record after residue %d, which ends no face of the design"
                                  % (number, open_res))
                open_res = None
    if open_res is not None:
        left_open()
    return faults


def linker_junctions(design):
    """The O3'-P links into and out of every linker of the design, as (residue whose O3' makes the link,
    residue whose P takes it): from the residue before the linker in its face's strand to the linker's first,
    and from its last to the residue after it (the face's first after its last segment)."""
    out = []
    for face in design:
        for j, seg in enumerate(face):
            if seg.kind == "SS":
                out += [(face[j - 1].last, seg.first), (seg.last, face[(j + 1) % len(face)].first)]
    return out


# The serial fields of a CONECT record, 1-based columns: the atom, then its four bonded partners.
CONECT_ATOM = (7, 11)
CONECT_PARTNERS = ((12, 16), (17, 21), (22, 26), (27, 31))


def conect_records(path):
    """The CONECT records of a cage file as (line number, atom, partners): each serial decimal or hybrid-36, a
    field that is neither kept as its text."""
    def serial(line, columns):
        text = line[columns[0] - 1:columns[1]]
        try:
            return hy36decode(5, text)
        except ValueError:
            return text

    records = []
    with open(path) as f:
        for number, line in enumerate(f, start=1):
            if line.startswith("CONECT"):
                line = line.rstrip("\r\n")
                partners = [serial(line, c) for c in CONECT_PARTNERS if line[c[0] - 1:c[1]].strip()]
                records.append((number, serial(line, CONECT_ATOM), partners))
    return records


def conect_faults(path, faces, design):
    """Where the CONECT records of a cage file differ from the bonds the run draws: one record each way, atom
    to partner, for every linker junction (linker_junctions) that is a bond as the file holds its atoms (its
    O3'-P length within BOND_RANGE), and no other: no record of another pair of atoms (two atoms of one
    residue, a junction that is no bond, atoms of residues far apart in the file), none twice, none naming
    a serial that is no atom of the cage."""
    by_serial = {serial: (r.seq, name, r.atoms[name]) for face in faces for r in face
                 for name, serial in r.serials.items()}
    residues = by_number(faces)
    junctions, bonds = {}, {}
    for o3_res, p_res in linker_junctions(design):
        o3, p = residues.get(o3_res), residues.get(p_res)
        if o3 is None or p is None or "O3'" not in o3.atoms or "P" not in p.atoms:
            continue
        pair = (o3.serials["O3'"], p.serials["P"])
        length = _distance(o3.atoms["O3'"], p.atoms["P"])
        junctions[frozenset(pair)] = length
        if BOND_RANGE[0] <= length <= BOND_RANGE[1]:
            bonds[pair] = bonds[pair[::-1]] = length

    def atom_text(serial):
        res, name, _ = by_serial[serial]
        return "residue %d %s" % (res, name)

    faults, seen = [], {}
    for number, atom, partners in conect_records(path):
        for partner in partners:
            pair = (atom, partner)
            written = "CONECT %s %s" % pair
            unreadable = [x for x in pair if not isinstance(x, int)]
            if unreadable:
                faults.append("line %d: %s: %r is no serial" % (number, written, unreadable[0]))
                continue
            missing = [x for x in pair if x not in by_serial]
            if missing:
                faults.append("line %d: %s names serial %d, which is no atom of the cage" % (number, written,
                                                                                            missing[0]))
                continue
            if pair in seen:
                faults.append("line %d: %s again, after line %d" % (number, written, seen[pair]))
                continue
            seen[pair] = number
            if pair in bonds:
                continue
            length = _distance(by_serial[atom][2], by_serial[partner][2])
            why = ("a linker junction outside the bond range %.2f-%.2f A" % BOND_RANGE
                   if frozenset(pair) in junctions else "no O3'-P junction of a linker")
            apart = abs(partner - atom)
            faults.append("line %d: %s bonds %s and %s, %d serial%s apart and %.3f A: %s"
                          % (number, written, atom_text(atom), atom_text(partner), apart, "" if apart == 1 else "s",
                             length, why))
    for pair, length in sorted(bonds.items()):
        if pair not in seen:
            faults.append("no CONECT %d %d: %s - %s, a linker junction of %.3f A, is a bond"
                          % (pair + (atom_text(pair[0]), atom_text(pair[1]), length)))
    return faults


def read_templates(paths):
    """Template residues by residue name: lists of (label, atoms)."""
    out = {}
    for path in paths:
        # A file may hold several blocks, each closed by an END line.
        blocks, lines = [], []
        with open(path) as f:
            for line in f:
                lines.append(line)
                if line.startswith("END"):
                    blocks.append("".join(lines))
                    lines = []
        if any(l.startswith(("ATOM", "HETATM")) for l in lines):
            blocks.append("".join(lines))
        for b, text in enumerate(blocks, start=1):
            st = gemmi.read_pdb_string(text)
            for chain in st[0]:
                for r in chain:
                    # An atom at alternate locations is taken at the first its records give, as the run
                    # reads a template.
                    atoms = {}
                    for a in r:
                        atoms.setdefault(a.name, np.array([a.pos.x, a.pos.y, a.pos.z]))
                    label = "%s:%d:%s%d" % (path.split("/")[-1], b, chain.name, r.seqid.num)
                    out.setdefault(r.name, []).append((label, atoms))
    return out


SEGMENT = re.compile(r"(DS|SS)(\d+)([ABL]):\s*(\d+)-\s*(\d+)")


def face_part_key(line):
    """The key of a line of the face-sequence part as the run reads it: the text up to and including the
    line's first colon, after leading blanks or tabs; None for a line without a colon."""
    colon = line.find(":")
    return line[:colon + 1].lstrip(" \t") if colon >= 0 else None


def read_design(configure_path):
    """The segments of every face from the FACES_STENCIL_SEQUENCES lines (configure_lines: a file of any
    8-bit text, a Latin-1 title as the run takes it), their keys read as the run reads them (face_part_key:
    an indented stencil header or stencil line is one)."""
    faces = []
    inside = False
    for line in configure_lines(configure_path):
        key = face_part_key(line)
        if key == "FACES_STENCIL_SEQUENCES:":
            inside = True
            continue
        if inside and key == "face:":
            segs = [Segment(m.group(1), m.group(1) + m.group(2) + m.group(3), int(m.group(4)), int(m.group(5)))
                    for m in SEGMENT.finditer(line)]
            faces.append(segs)
    return faces


# The residue name of each letter of a face line.
NUCLEOTIDE = {"A": "DA", "T": "DT", "C": "DC", "G": "DG"}


def face_part_number(line):
    """The whole number of a key line of the face-sequence part: the first word after its colon, one comma
    closing it aside; None when there is none or it is no whole number (the line keeps the setting it had)."""
    words = line[line.find(":") + 1:].split()
    word = without_closing_comma(words[0]) if words else ""
    return int(word) if re.fullmatch(r"[+-]?\d+", word) else None


def face_lines(lines):
    """The face lines of a configure file as the run finds them, as (0-based line number, line): the
    n_sequences: lines after the first max_residues: line after the header FACES_SEQUENCES:, n_sequences: taken
    from its last line with a number before it; none without such a line."""
    header, count = None, None
    for i, line in enumerate(lines):
        key = face_part_key(line)
        if key == FACE_PART_HEADER and header is None:
            header = i
        elif key == "n_sequences:" and face_part_number(line) is not None:
            count = face_part_number(line)
        elif key == "max_residues:" and header is not None:
            return [(j, lines[j]) for j in range(i + 1, min(len(lines), i + 1 + (count or 0)))]
    return []


def design_letters(configure_path, design):
    """The letter the design gives each residue number: the k-th face line holds the letters of the k-th
    stencil line's residues, between its first and last "/", one a residue in the order of the face's numbers;
    a B strand's letters stand there in the order of its partner on the edge, so its residues, numbered along
    the face, carry them backwards. A configure file whose letters the run would not read (too few face lines,
    a face line of more or fewer letters than its stencil line has residues, a character other than A, T, C or
    G: a '*' is drawn by the run and written back into the file it rewrites) raises LettersUnknown."""
    lines = configure_lines(configure_path)
    found = face_lines(lines)
    if len(found) < len(design):
        raise LettersUnknown("%s gives %d stencil lines and %d face lines of letters: the run refuses it"
                             % (configure_path, len(design), len(found)))
    letters = {}
    for k, (face, (i, line)) in enumerate(zip(design, found), start=1):
        where = "%s line %d: face line %d" % (configure_path, i + 1, k)
        if line.count("/") < 2:
            raise LettersUnknown("%s holds no two '/' around its letters: the run refuses it" % where)
        text = line[line.index("/") + 1:line.rindex("/")]
        residues = sum(seg.last - seg.first + 1 for seg in face)
        if len(text) != residues:
            raise LettersUnknown("%s holds %d letters, and stencil line %d %d residues: the run refuses it"
                                 % (where, len(text), k, residues))
        for position, letter in enumerate(text, start=1):
            if letter not in NUCLEOTIDE:
                raise LettersUnknown("%s, position %d: %r is no base (A, T, C or G): the letters of the cage "
                                     "are not known (the configure.dat the run rewrote holds them)"
                                     % (where, position, letter))
        start = 0
        for seg in face:
            n = seg.last - seg.first + 1
            run = text[start:start + n]
            letters.update(zip(range(seg.first, seg.last + 1), run[::-1] if seg.label.endswith("B") else run))
            start += n
    return letters


def section_text(line):
    """A configure.dat line as the run's section reader looks at it: its first SECTION_COLUMNS columns, blank
    filled, a tab read as a blank, and a comment after the key blanked: from the first word after the key's
    blank that opens with # or ! on (the run never takes a comment for a value)."""
    text = line.rstrip("\r\n").replace("\t", " ")[:SECTION_COLUMNS].ljust(SECTION_COLUMNS)
    blank = text.find(" ")
    if blank <= 0:
        return text
    comment = re.search(r" [#!]", text[blank:])
    if comment is None:
        return text
    return text[:blank + comment.start() + 1].ljust(SECTION_COLUMNS)


def section_key_value(line):
    """The key of a configure.dat line (from column 1 up to the first blank; None when column 1 is blank)
    and the run's value window: from the column after that blank up to and including the column after the
    next blank, never past the last column, a comment blanked (section_text). The run takes a value only
    when its word stands whole in the window (run_value_word)."""
    text = section_text(line)
    if text[0] == " ":
        return None, ""
    if " " not in text:
        return text, ""
    start = text.index(" ") + 1
    next_blank = text.find(" ", start)
    if next_blank < 0:
        return text[:start - 1], text[start:start + 1]
    return text[:start - 1], text[start:min(next_blank + 1, SECTION_COLUMNS - 1) + 1]


class RefusedByTheRun(ValueError):
    """The configure file holds a value the run refuses while reading it: no cage comes from it."""


# A real as the run reads it, the whole word: a sign, digits with or without a point, and an exponent
# with E or D ("29-31" is a range and "3q1" no number, as the run reads them).
RUN_REAL = re.compile(r"[+-]?(\d+\.?\d*|\.\d+)([eEdD][+-]?\d+)?")


def run_value_word(line, key, window):
    """The value word the run takes from a section line of `key` whose value window is `window`: the first
    word after the key's blank; None when the rest of the line is blank. A word the window cuts (one after
    two or more blanks that is longer than the window leaves) or that runs to the last column read is
    refused by the run, and so here."""
    rest = section_text(line)[len(key) + 1:]
    m = re.search(r"[^ \t]+", rest)
    if m is None:
        return None
    if m.end() >= len(rest) or m.end() > len(window):
        raise RefusedByTheRun("%s %s is not read as written: the run refuses it" % (key, rest[:m.end()]))
    return m.group(0)


def configure_lines(configure_path):
    """The lines of a configure file as the run reads them: each byte one character, a line ended by LF, CRLF
    or a CR alone, and a byte-order mark at the start of the file no part of its first line."""
    with open(configure_path, "rb") as f:
        data = f.read()
    if data.startswith(UTF8_BOM):
        data = data[len(UTF8_BOM):]
    lines = re.split(r"\r\n|\r|\n", data.decode("latin-1"))
    if lines and lines[-1] == "":
        lines.pop()
    return lines


def opens_section(line, first_word):
    """Whether the run reads `line` as the header of a section: its first word from column 1 (first_word, from
    section_key_value) is one of SECTION_HEADERS, or its key up to its first colon, after blanks or tabs, is
    FACE_PART_HEADER."""
    return first_word in SECTION_HEADERS or face_part_key(line) == FACE_PART_HEADER


def geometries_section(lines, keys):
    """The 0-based line numbers of the run's Geometries: section: from the line after the first Geometries:
    line up to the next line that opens a section, or to the file's end; no line without a Geometries: line.
    `keys` holds section_key_value of every line."""
    header = next((i for i, (key, _) in enumerate(keys) if key == "Geometries:"), None)
    if header is None:
        return range(0)
    end = header + 1
    while end < len(lines) and not opens_section(lines[end], keys[end][0]):
        end += 1
    return range(header + 1, end)


def without_closing_comma(word):
    """A value word without the one comma that may close it, as the run reads it ("2.0," is 2.0; "2.0,," stays
    as written)."""
    return word[:-1] if len(word) > 1 and word.endswith(",") else word


def run_real(word):
    """The value of a real written as the run reads it; None when the word is no such real."""
    if not RUN_REAL.fullmatch(word):
        return None
    return float(word.replace("d", "e").replace("D", "E"))


def numbers_after(line, key):
    """The numbers the run reads after the value word of a section line of `key`: the words after it, up to
    the first that is no number or a comment, a lone comma between them passed over, each read without a
    comma that closes it. Returns how many, and the words up to the last of them as written."""
    words = section_text(line)[len(key) + 1:].split()[1:]
    count, upto = 0, 0
    for k, w in enumerate(words, start=1):
        if w == ",":
            continue
        if run_real(without_closing_comma(w)) is None:
            break
        count, upto = count + 1, k
    return count, " ".join(words[:upto])


def configured_steric(configure_path):
    """The clash distance of the run: min_dist_steric: of its first Geometries: section
    (geometries_section); NO_STERIC_TEST without one. A value the run refuses (not a finite number, written
    in full after one blank, with a second number after it, below 0, or a second value that reads otherwise
    than the first), or the key on any other line, raises RefusedByTheRun."""
    lines = configure_lines(configure_path)
    keys = [section_key_value(line) for line in lines]
    section = geometries_section(lines, keys)
    for i, (key, _) in enumerate(keys):
        if key == "min_dist_steric:" and i not in section:
            if section:
                where = "the first Geometries: section, lines %d to %d" % (section.start + 1, section.stop)
            elif section.start > 0:
                where = "the first Geometries: section, on line %d, holds no line" % section.start
            else:
                where = "the file has no Geometries: line"
            raise RefusedByTheRun("min_dist_steric: on line %d stands outside the lines the run reads it on (%s): "
                                  "the run refuses it" % (i + 1, where))
    steric, first = NO_STERIC_TEST, None
    for i in section:
        line, (key, window) = lines[i], keys[i]
        if key != "min_dist_steric:":
            continue
        written = run_value_word(line, key, window)
        if written is None:
            continue
        word, value = without_closing_comma(written), run_real(without_closing_comma(written))
        if first is not None and word != first[0] and (value is None or value != first[1]):
            raise RefusedByTheRun("%s %s after %s %s: the run refuses a second value" % (key, written, key, first[0]))
        first = (word, value)
        if value is None:
            raise RefusedByTheRun("%s %s is not a number: the run refuses it" % (key, written))
        more, more_text = numbers_after(line, key)
        if more:
            raise RefusedByTheRun("%s %s %s gives %d numbers, and %s takes 1: the run refuses it"
                                  % (key, written, more_text, 1 + more, key))
        steric = value
        if steric < 0.0:
            raise RefusedByTheRun("%s %s lies below 0: the run refuses it" % (key, written))
    return steric


# kind_linker_model: 1, the built-in linker: built base by base from the letters the design gives it.
BUILT_LINKERS = 1


def configured_linker_model(configure_path):
    """kind_linker_model: as the run reads it from its first Geometries: section (geometries_section): the whole
    number of its first line with a value, a comma closing it aside; None when none reads as one (the run
    asks for the model on the terminal, and the answer is in no file)."""
    lines = configure_lines(configure_path)
    keys = [section_key_value(line) for line in lines]
    for i in geometries_section(lines, keys):
        key, window = keys[i]
        if key != "kind_linker_model:":
            continue
        try:
            written = run_value_word(lines[i], key, window)
        except RefusedByTheRun:
            return None
        if written is not None:
            word = without_closing_comma(written)
            return int(word) if re.fullmatch(r"[+-]?\d+", word) else None
    return None


def block_seams(design):
    """Links between base pairs 10 and 11, 20 and 21, ... of a double strand, where the builder stacks
    the template's 10-base-pair blocks, each block with its own tilt and shift: strand A from its
    residue k to k+1 for k = 10, 20, ...; strand B (antiparallel, n residues) from n-k to n-k+1."""
    seams = set()
    for face in design:
        for seg in face:
            if seg.kind != "DS":
                continue
            n = seg.last - seg.first + 1
            for k in range(10, n, 10):
                j = k if seg.label.endswith("A") else n - k
                seams.add((seg.first + j - 1, seg.first + j))
    return seams


def linker_residues(design):
    out = set()
    for face in design:
        for s in face:
            if s.kind == "SS":
                out.update(range(s.first, s.last + 1))
    return out


# The lines of a block of steric_clashes.out, as the program writes them.
CLASH_BLANK = re.compile(r"^ ?$")
CLASH_HEAD = ("------ Pay attention ----", " Steric Clashes detected.")
CLASH_DISTANCE = re.compile(r"^Distance:\s*(\S+)$")
# Each residue as the cage file writes its number: decimal up to 9999, hybrid-36 beyond ("A0SC" is 11020).
CLASH_PAIR = re.compile(r"^Residue:\s*([0-9A-Za-z]+) Atom: (.{1,4}) and Residue:\s*([0-9A-Za-z]+) Atom: (.{1,4})$")


class UnreadableClashFile(ValueError):
    """steric_clashes.out is missing, or holds a line the program does not write."""


def clash_pair(line):
    """The pair a clash block's pair line names, as a frozenset of (residue, atom); None for any other line."""
    m = CLASH_PAIR.match(line)
    if m is None:
        return None
    try:
        return frozenset([(hy36decode(4, m.group(1)), m.group(2).strip()),
                          (hy36decode(4, m.group(3)), m.group(4).strip())])
    except ValueError:
        return None


def read_clash_entries(path):
    """The pairs listed in steric_clashes.out, as frozensets of (residue, atom), each with the distance
    the program measured (the "Distance:" line of its block); none when the file is missing. A file that
    holds a line other than those of the program's blocks, or a pair without its distance, raises
    UnreadableClashFile naming the file and the line."""
    listed = {}
    distance = None
    try:
        with open(path) as f:
            lines = f.read().splitlines()
    except FileNotFoundError:
        return listed
    except (OSError, UnicodeDecodeError) as exc:
        raise UnreadableClashFile("%s cannot be read: %s" % (path, exc))
    for n, line in enumerate(lines, start=1):
        if CLASH_BLANK.match(line) or line in CLASH_HEAD:
            continue
        m = CLASH_DISTANCE.match(line)
        if m:
            try:
                distance = float(m.group(1))
            except ValueError:
                distance = None
            if distance is not None and not math.isnan(distance):
                continue
        pair = clash_pair(line)
        if pair is not None and distance is not None:
            listed[pair] = distance
            distance = None
            continue
        raise UnreadableClashFile("%s line %d is no line of a clash block: %r" % (path, n, line))
    if distance is not None:
        raise UnreadableClashFile("%s ends with a distance and no pair" % path)
    return listed


# The closing line of a linker's torsion search: "first last span distance: d".
# The console's progress marks ("> > >") and the next linker's heading may
# stand before it on the same line.
CLOSING = re.compile(r"(?:^|\s)(\d+)\s+(\d+)\s+(\S+)\s+distance:\s+(\S+)\s*$")
LINKER_EDGES = re.compile(r"linker:\s*(\d+)\s+connected to edges:\s*(\d+)\s*-\s*(\d+)")
NOT_CLOSED = re.compile(r"Linkers not closed:\s*(\d+)\s+of\s+(\d+)")
OPEN_LINKER = re.compile(r"^ Linker([ \d]{4}) \(edges([ \d]{4}) and([ \d]{4})\) not closed: target(.{9}) A, "
                         r"reached(.{9}) A$")
CLOSE_PAIRS = re.compile(r"^ Close pairs below min_dist_steric: (\d+), listed in steric_clashes\.out$")
BACKBONE = re.compile(r"^ linker([ \d]{4}) backbone: reached([ .\d]{9}) A, gap([ .\d]{9}) A, "
                      r"C3'-O3'-P([ .\d]{6}), nearest atom([ .\d]{6}) A$")


def read_run_output(text):
    rep = RunReport()
    for line in text.splitlines():
        m = CLOSING.search(line)
        if m:
            rep.closing.append((int(m.group(1)), int(m.group(2)), float(m.group(3)), float(m.group(4))))
        m = LINKER_EDGES.search(line)
        if m:
            rep.linker_edges.append((int(m.group(1)), int(m.group(2)), int(m.group(3))))
        m = BACKBONE.match(line)
        if m:
            rep.backbone[int(m.group(1))] = tuple(float(m.group(k)) for k in range(2, 6))
        m = NOT_CLOSED.search(line)
        if m:
            rep.not_closed_line = line.strip()
            rep.not_closed = (int(m.group(1)), int(m.group(2)))
        m = OPEN_LINKER.match(line)
        if m:
            rep.open_lines.append((int(m.group(1)), float(m.group(4)), float(m.group(5))))
        m = CLOSE_PAIRS.match(line)
        if m:
            rep.close_pairs = int(m.group(1))
        if "structures has steric clashes" in line:
            rep.clash_warnings += 1
    return rep


# ---- checks ----------------------------------------------------------------------

def _distance(a, b):
    return float(np.linalg.norm(a - b))


def _angle(a, b, c):
    """The angle a-b-c in degrees."""
    u, v = a - b, c - b
    cos = float(np.dot(u, v) / (np.linalg.norm(u) * np.linalg.norm(v)))
    return math.degrees(math.acos(max(-1.0, min(1.0, cos))))


def design_strands(faces, design):
    """The strand of every face of the design: the residues the cage holds of the face's numbers (by_number), in
    the order the design lays them, a residue the cage lacks passed over."""
    residues = by_number(faces)
    return [[residues[n] for seg in face for n in range(seg.first, seg.last + 1) if n in residues] for face in design]


def face_links(faces, linkers):
    """Every O3'(i)-P(i+1) link along every face's strand (design_strands: residue i+1 is the one the design
    lays after residue i, whatever stands after it in the file), closed where the face ends with a linker."""
    links = []
    for k, face in enumerate(faces, start=1):
        pairs = list(zip(face[:-1], face[1:]))
        if len(face) > 1 and face[-1].seq in linkers:
            pairs.append((face[-1], face[0]))
        for r, s in pairs:
            o3, p = r.atoms.get("O3'"), s.atoms.get("P")
            length = _distance(o3, p) if o3 is not None and p is not None else math.nan
            kind = "linker" if (r.seq in linkers or s.seq in linkers) else "duplex"
            c3 = r.atoms.get("C3'")
            angle = _angle(c3, o3, p) if c3 is not None and not math.isnan(length) else math.nan
            links.append(Link(k, r.seq, s.seq, length, kind, angle))
    return links


def is_bond(link):
    """Whether a link is a bond: its O3'-P length within BOND_RANGE (a missing atom's NaN is none)."""
    return BOND_RANGE[0] <= link.length <= BOND_RANGE[1]


def bonded_pairs(links):
    """Residue pairs joined by a link that is a bond."""
    return {frozenset((l.res_from, l.res_to)) for l in links if is_bond(l)}


def bond_neighbourhoods(links):
    """The atom pairs of every bond's own neighbourhood, as frozensets of (residue, atom): for each link that is
    a bond, the BOND_O3_SIDE atoms of its first residue with the BOND_P_SIDE atoms of its second."""
    return {frozenset(((l.res_from, a), (l.res_to, b)))
            for l in links if is_bond(l) for a in BOND_O3_SIDE for b in BOND_P_SIDE}


def _template_bonds(atoms):
    names = list(atoms)
    bonds = {}
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            d = _distance(atoms[a], atoms[b])
            if d < BOND_CUTOFF:
                bonds[(a, b)] = d
    return bonds


def bond_deviations(faces, templates):
    """For every residue, its bonds against the template residue of its name that fits it best.

    Returns (deviations, residues without a template)."""
    cache = {}
    out, missing = [], []
    for face in faces:
        for r in face:
            cands = templates.get(r.name, [])
            if not cands:
                missing.append(r.seq)
                continue
            best = None
            # Each candidate by its place among those of the name: two template files may share a name.
            for index, (label, atoms) in enumerate(cands):
                if (r.name, index) not in cache:
                    cache[(r.name, index)] = _template_bonds(atoms)
                bonds = cache[(r.name, index)]
                devs = []
                for (a, b), ref in bonds.items():
                    if a in r.atoms and b in r.atoms:
                        devs.append(BondDeviation(r.seq, r.name, (a, b), _distance(r.atoms[a], r.atoms[b]), ref, label))
                if not devs:
                    continue
                worst = max(abs(d.deviation) for d in devs)
                if best is None or worst < best[0]:
                    best = (worst, devs)
            if best is None:
                missing.append(r.seq)
            else:
                out.extend(best[1])
    return out, missing


def template_atom_names(templates):
    """Every atom name any template residue of a name holds, by residue name."""
    return {name: set().union(*(atoms.keys() for _, atoms in cands)) for name, cands in templates.items()}


def atom_faults(faces, names):
    """Residues lacking an atom their name holds in the templates, or holding one they do not; residues
    whose name no template holds are left to the bond check."""
    out = []
    for face in faces:
        for r in face:
            want = names.get(r.name)
            if want is None:
                continue
            missing = sorted(want - r.atoms.keys())
            extra = sorted(r.atoms.keys() - want)
            if missing:
                out.append("residue %d %s lacks %s" % (r.seq, r.name, " ".join(missing)))
            if extra:
                out.append("residue %d %s holds %s, no atom of its templates" % (r.seq, r.name, " ".join(extra)))
    return out


def bond_neighbourhood_pairs(faces, links, threshold):
    """The pairs of the bonds' own neighbourhoods closer than threshold, each bond's O3'-P itself apart. Never
    judged as clashes; at a sound bond they are two bonds apart, about 2.2-2.6 A."""
    res = by_number(faces)
    out = []
    for pair in bond_neighbourhoods(links):
        (r1, a1), (r2, a2) = sorted(pair)
        if {a1, a2} == {"O3'", "P"}:
            continue
        x, y = res[r1].atoms.get(a1), res[r2].atoms.get(a2)
        if x is not None and y is not None and _distance(x, y) < threshold:
            out.append(ClosePair(r1, a1, r2, a2, _distance(x, y), across_link=True))
    out.sort(key=lambda p: (p.distance, p.res1, p.atom1, p.res2, p.atom2))
    return out


def close_pairs(faces, links, threshold):
    """Atom pairs closer than threshold between different residues, those of a bond's own neighbourhood left
    out; a pair of two bonded residues is marked across_link."""
    bonded, left_out = bonded_pairs(links), bond_neighbourhoods(links)
    coords, owner = [], []
    for face in faces:
        for r in face:
            for name, x in r.atoms.items():
                coords.append(x)
                owner.append((r.seq, name))
    if not coords:
        return []
    tree = cKDTree(np.array(coords))
    out = []
    for i, j in sorted(tree.query_pairs(threshold, output_type="set")):
        (ri, ai), (rj, aj) = owner[i], owner[j]
        if ri == rj or frozenset((owner[i], owner[j])) in left_out:
            continue
        d = _distance(coords[i], coords[j])
        if d < threshold:
            if (ri, ai) > (rj, aj):
                (ri, ai), (rj, aj) = (rj, aj), (ri, ai)
            out.append(ClosePair(ri, ai, rj, aj, d, across_link=frozenset((ri, rj)) in bonded))
    out.sort(key=lambda p: (p.distance, p.res1, p.atom1, p.res2, p.atom2))
    return out


def bonds_apart(bonds):
    """How many bonds apart each two atoms of `bonds` stand along them: {frozenset of two names: count}."""
    neighbours = {}
    for a, b in bonds:
        neighbours.setdefault(a, set()).add(b)
        neighbours.setdefault(b, set()).add(a)
    apart = {}
    for start in neighbours:
        seen, front, count = {start}, [start], 0
        while front:
            count += 1
            front = [n for atom in front for n in neighbours[atom] if n not in seen]
            seen.update(front)
            for n in front:
                apart[frozenset((start, n))] = count
    return apart


NUCLEOTIDE_BONDS_APART = {name: bonds_apart(bonds) for name, bonds in NUCLEOTIDE_BONDS.items()}


def inside_pairs(faces, threshold):
    """The pairs of atoms of one nucleotide (DA, DT, DC, DG) closer than threshold and more than
    INSIDE_BONDS_APART bonds apart along NUCLEOTIDE_BONDS; an atom those bonds do not name is left out."""
    out = []
    for face in faces:
        for r in face:
            if r.name not in NUCLEOTIDE_BONDS:
                continue
            apart = NUCLEOTIDE_BONDS_APART[r.name]
            names = sorted(n for n in r.atoms if any(n in bond for bond in NUCLEOTIDE_BONDS[r.name]))
            for i, a in enumerate(names):
                for b in names[i + 1:]:
                    if apart.get(frozenset((a, b)), math.inf) <= INSIDE_BONDS_APART:
                        continue
                    d = _distance(r.atoms[a], r.atoms[b])
                    if d < threshold:
                        out.append(ClosePair(r.seq, a, r.seq, b, d, inside=True))
    out.sort(key=lambda p: (p.distance, p.res1, p.atom1, p.res2, p.atom2))
    return out


def mark_listed(pairs, listed):
    for p in pairs:
        p.listed = frozenset([(p.res1, p.atom1), (p.res2, p.atom2)]) in listed
    return pairs


def open_linkers(design, links):
    """Linkers whose outgoing link (last linker residue to the next residue) is out of the linker range."""
    by_from = {l.res_from: l for l in links}
    out = []
    for face in design:
        for s in face:
            if s.kind == "SS":
                l = by_from.get(s.last)
                if l is None or not (LINKER_LINK[0] <= l.length <= LINKER_LINK[1]):
                    out.append(s)
    return out


def residue_runs(numbers):
    """Sorted residue numbers as runs of consecutive numbers: (first, last) pairs."""
    runs = []
    for n in sorted(numbers):
        if runs and n == runs[-1][1] + 1:
            runs[-1][1] = n
        else:
            runs.append([n, n])
    return [tuple(r) for r in runs]


def run_text(first, last):
    return "residue %d" % first if first == last else "residues %d-%d" % (first, last)


def design_faults(faces, design):
    """The cage's faces, residues and linkers against the design: check name -> fault texts."""
    in_cage = set(by_number(faces))
    in_design = set()
    missing = []
    for k, face in enumerate(design, start=1):
        wanted = {n for seg in face for n in range(seg.first, seg.last + 1)}
        in_design |= wanted
        missing += ["face %d: %s missing" % (k, run_text(*run)) for run in residue_runs(wanted - in_cage)]
    extra = ["%s not in the design" % run_text(*run) for run in residue_runs(in_cage - in_design)]
    linkers = []
    for face in design:
        for seg in face:
            lacking = [n for n in range(seg.first, seg.last + 1) if n not in in_cage]
            if seg.kind == "SS" and lacking:
                whole = len(lacking) == seg.last - seg.first + 1
                linkers.append("%s (%s) %s" % (seg.label, run_text(seg.first, seg.last),
                                               "missing" if whole else "lacks %d of them" % len(lacking)))
    faces_text = [] if len(faces) == len(design) else ["the cage has %d faces, the design %d" % (len(faces), len(design))]
    return {"faces": faces_text, "residues": missing + extra, "linkers": linkers}


def design_order(design):
    """Every residue number of the design, in the order it lays them: face by face, segment by segment."""
    return [n for face in design for seg in face for n in range(seg.first, seg.last + 1)]


def numbering_faults(faces, design):
    """Where the residue numbers of the cage file, in file order, do not run as the design lays them: a residue
    with an insertion code (the design numbers none so), a number written again further on, and every residue
    of the design that follows another than the one the design lays before it (a number missing, out of place
    or exchanged), the first and the last included. A number the design does not hold is the residues
    check's."""
    order = design_order(design)
    after = dict(zip(order, order[1:]))
    in_design = set(order)
    faults, first_line, last = [], {}, None  # last: (number, line) of the design residue before
    for r in (r for face in faces for r in face):
        if r.icode != " ":
            faults.append("line %d: residue %d%s has the insertion code %r, which no residue of the design has"
                          % (r.line, r.seq, r.icode, r.icode))
        elif r.seq in first_line:
            faults.append("line %d: residue %d again, after line %d" % (r.line, r.seq, first_line[r.seq]))
        elif r.seq in in_design:
            first_line[r.seq] = r.line
            if last is None and r.seq != order[0]:
                faults.append("line %d: the cage starts with residue %d, the design with residue %d"
                              % (r.line, r.seq, order[0]))
            elif last is not None and r.seq != after.get(last[0]):
                expected = ("residue %d" % after[last[0]] if last[0] in after else
                            "no residue after it, the last of the design")
                faults.append("line %d: residue %d follows residue %d, where the design has %s"
                              % (r.line, r.seq, last[0], expected))
            last = (r.seq, r.line)
    if last is not None and last[0] in after:
        faults.append("line %d: the cage ends with residue %d, where the design has residue %d after it"
                      % (last[1], last[0], after[last[0]]))
    return faults


def name_faults(faces, letters, unlettered):
    """Residues whose name (columns 18-20 of each of their records) is not their design letter's (NUCLEOTIDE):
    "residue 9 is DA, where the design's letter is G (DG)". A residue of `unlettered` (a linker copied from a
    template, whose bases are the template's) must only be named as a nucleotide. Residues with an insertion
    code or a number the design does not hold are the residue numbers' and residues checks'."""
    nucleotides = sorted(NUCLEOTIDE.values())
    faults = []
    for r in (r for face in faces for r in face):
        if r.icode != " " or r.seq not in letters:
            continue
        for name, line in r.names.items():
            if r.seq in unlettered:
                if name not in nucleotides:
                    faults.append("line %d: residue %d is %s, no nucleotide (%s)" % (line, r.seq, name,
                                                                                   ", ".join(nucleotides)))
            elif name != NUCLEOTIDE[letters[r.seq]]:
                faults.append("line %d: residue %d is %s, where the design's letter is %s (%s)"
                              % (line, r.seq, name, letters[r.seq], NUCLEOTIDE[letters[r.seq]]))
    return faults


@dataclass
class Misstated:
    """A pair of steric_clashes.out whose stated distance the cage file does not show."""
    atoms: tuple        # ((residue, atom), (residue, atom))
    listed: float       # the distance the file states
    distance: float     # read back from the cage; NaN when an atom is missing


# The optional inputs of a check, each with what its absence is called.
INPUTS = frozenset({"templates", "clashes", "stdout"})
MISSING = {"templates": "no --template", "clashes": "no --clashes", "stdout": "no --stdout"}
# Every check of the verdict, in the order of the report, with the optional input it needs.
CHECK_NEEDS = {"faces": None, "residues": None, "residue numbers": None, "residue names": None, "linkers": None,
               "ter records": None, "conect records": None,
               "atoms": "templates",
               "bonds": "templates", "clash list": "clashes", "linker links": None, "duplex links": None,
               "closing lines": "stdout"}
# What the summary reports without judging it, with the input it is read from (the torsion and backbone
# lines of the linkers and the clash warnings of the run's standard output go with "closing lines").
REPORT_NEEDS = {}
NOT_CHECKED = "not checked"


class NoDesign(ValueError):
    """The configure file holds no stencil lines: which residues a face holds and which are linkers is unknown."""


class LettersUnknown(NoDesign):
    """The configure file's face lines do not give every residue of its stencil lines a base, as the run reads
    them: the names the cage's residues must carry are unknown."""


@dataclass
class CageCheck:
    faces: list
    design: list
    links: list
    bonds: list
    residues_without_template: list
    pairs: list           # close pairs below the widest threshold asked for
    open_linkers: list
    run: RunReport
    listed: dict = field(default_factory=dict)  # steric_clashes.out: pair -> the distance it states
    read: frozenset = INPUTS  # the optional inputs given: "templates", "clashes", "stdout"
    atoms: list = field(default_factory=list)  # residues whose atoms differ from their templates'
    clash_file_fault: str = ""  # why steric_clashes.out cannot be read ("" when it can)
    run_steric: float = None  # the clash distance the run counted its close pairs at (None: the one judged)
    ters: list = field(default_factory=list)  # TER records naming another residue, faces closed by none
    conects: list = field(default_factory=list)  # CONECT records other than the linkers' junction bonds, each way
    numbers: list = field(default_factory=list)  # residue numbers not running as the design lays them
    names: list = field(default_factory=list)  # residues not named as their design letter

    def has(self, need):
        """Whether the optional input a check needs (None: none) was given."""
        return need is None or need in self.read

    @property
    def bonded_pairs(self):
        """The close pairs of two bonded residues (a bond's own neighbourhood is never among them)."""
        return [p for p in self.pairs if p.across_link]

    def design_faults(self):
        return design_faults(self.faces, self.design)

    def linker_links(self):
        return [l for l in self.links if l.kind == "linker"]

    def duplex_links(self):
        return [l for l in self.links if l.kind == "duplex"]

    def links_outside(self, kind, lo, hi):
        return [l for l in self.links if l.kind == kind and not (lo <= l.length <= hi)]

    def bonds_off(self, tolerance=BOND_TOLERANCE):
        return [b for b in self.bonds if abs(b.deviation) > tolerance]

    def pairs_below(self, limit):
        return [p for p in self.pairs if p.distance < limit]

    def unlisted_below(self, limit):
        return [p for p in self.pairs_below(limit) if not p.listed]

    def missing_from_list(self, steric):
        """Unlisted pairs the program measured below steric, whatever the rounding: read back below
        steric - ROUNDING."""
        return self.unlisted_below(steric - ROUNDING)

    def unlisted_within_rounding(self, steric):
        """Unlisted pairs read back within ROUNDING below steric: the program may have measured them at
        steric or above, so their absence from the list is no fault."""
        return [p for p in self.unlisted_below(steric) if p.distance >= steric - ROUNDING]

    def misstated_listings(self):
        """Listed pairs whose atoms are missing from the cage or lie more than ROUNDING from the distance
        the list states."""
        atoms = {n: r.atoms for n, r in by_number(self.faces).items()}
        out = []
        for pair, listed in sorted(self.listed.items(), key=lambda kv: sorted(kv[0])):
            (r1, a1), (r2, a2) = sorted(pair)
            x, y = atoms.get(r1, {}).get(a1), atoms.get(r2, {}).get(a2)
            d = _distance(x, y) if x is not None and y is not None else math.nan
            if not abs(d - listed) <= ROUNDING:
                out.append(Misstated(((r1, a1), (r2, a2)), listed, d))
        return out

    def duplex_links_off(self):
        """Duplex links outside DUPLEX_LINK; where two template blocks meet, outside DUPLEX_LINK[0]-SEAM_MAX."""
        seams = block_seams(self.design)
        lo, hi = DUPLEX_LINK
        return [l for l in self.duplex_links()
                if not lo <= l.length <= (SEAM_MAX if (l.res_from, l.res_to) in seams else hi)]

    def smallest_distance(self):
        return self.pairs[0].distance if self.pairs else math.inf

    def linker_segments(self):
        """The design's linkers by number: SS003L is linker 3."""
        return {int(seg.label[2:5]): seg for face in self.design for seg in face if seg.kind == "SS"}

    def own_links(self, seg):
        """The O3'-P links of a linker: into its first residue, between its residues, out of its last."""
        return [l for l in self.links if seg.first <= l.res_from <= seg.last or seg.first <= l.res_to <= seg.last]

    def closing_line_faults(self, steric):
        """Where the run's closing lines disagree with the written cage (see the module's notes)."""
        run, out = self.run, []
        segments = self.linker_segments()
        if run.not_closed is None:
            out.append("no line 'Linkers not closed: N of M'")
        else:
            n, m = run.not_closed
            if m != len(segments):
                out.append("'Linkers not closed: %d of %d': the design has %d linkers" % (n, m, len(segments)))
            if n != len(run.open_lines):
                out.append("'Linkers not closed: %d of %d' above %d linker lines" % (n, m, len(run.open_lines)))
        listed = {k: (target, reached) for k, target, reached in run.open_lines}
        atoms = {n: r.atoms for n, r in by_number(self.faces).items()}
        for k, seg in sorted(segments.items()):
            links = self.own_links(seg)
            broken = [l for l in links if not BOND_RANGE[0] - ROUNDING <= l.length <= BOND_RANGE[1] + ROUNDING]
            if k not in listed:
                if broken:
                    out.append("linker %d not listed, its link %s" % (k, link_text(broken[0])))
                continue
            target, reached = listed[k]
            if abs(target - BOND_TARGET) <= 0.0005:
                seen = [l.length for l in links if not math.isnan(l.length)]
                if not any(abs(length - reached) <= ROUNDING for length in seen) and not math.isnan(reached):
                    out.append("linker %d listed with a link of %.3f A that the cage does not hold" % (k, reached))
            else:
                p, o3 = atoms.get(seg.first, {}).get("P"), atoms.get(seg.last, {}).get("O3'")
                span = _distance(p, o3) if p is not None and o3 is not None else math.nan
                if not abs(span - reached) <= ROUNDING:
                    out.append("linker %d listed as reaching %.3f A, the cage shows %.3f A" % (k, reached, span))
        steric = steric if self.run_steric is None else self.run_steric
        if run.close_pairs is None:
            out.append("no line 'Close pairs below min_dist_steric: K, listed in steric_clashes.out'")
        else:
            k = run.close_pairs
            fewest, most = len(self.pairs_below(steric - ROUNDING)), len(self.pairs_below(steric + ROUNDING))
            if not fewest <= k <= most:
                out.append("%d close pairs stated, the cage holds %d to %d below %.3f A (within the rounding)"
                           % (k, fewest, most, steric))
            # The line says the pairs are listed in steric_clashes.out: a pair the rounding leaves either
            # side of the clash distance may be counted or not, but then listed alike.
            if self.has("clashes") and not self.clash_file_fault and k != len(self.listed):
                out.append("%d close pairs stated, and steric_clashes.out lists %d" % (k, len(self.listed)))
        return out


def check_cage(pdb, configure, templates, clashes=None, stdout_text=None, max_threshold=2.2):
    """The checker's reading of a cage; clashes (a path) and stdout_text (the text) are None when not given."""
    faces = read_cage(pdb)
    design = read_design(configure)
    if not design:
        raise NoDesign("%s holds no stencil lines (FACES_STENCIL_SEQUENCES:): the faces, residues and linkers "
                       "the cage must hold are not known" % configure)
    letters = design_letters(configure, design)
    linkers = linker_residues(design)
    # A linker copied from linker_input.pdb keeps that file's bases, whatever letters the design gives it.
    unlettered = set() if configured_linker_model(configure) == BUILT_LINKERS else linkers
    links = face_links(design_strands(faces, design), linkers)
    template_residues = read_templates(templates)
    bonds, missing = bond_deviations(faces, template_residues)
    pairs = sorted(close_pairs(faces, links, max_threshold) + inside_pairs(faces, max_threshold),
                   key=lambda p: (p.distance, p.res1, p.atom1, p.res2, p.atom2))
    listed, clash_file_fault = {}, ""
    if clashes is not None:
        try:
            listed = read_clash_entries(clashes)
        except UnreadableClashFile as exc:
            clash_file_fault = str(exc)
    mark_listed(pairs, listed)
    read = {name for name, given in (("templates", bool(templates)), ("clashes", clashes is not None),
                                     ("stdout", stdout_text is not None)) if given}
    return CageCheck(faces, design, links, bonds, missing, pairs, open_linkers(design, links),
                     read_run_output(stdout_text or ""), listed,
                     frozenset(read), atom_faults(faces, template_atom_names(template_residues)), clash_file_fault,
                     ters=ter_faults(pdb) + face_end_faults(pdb, design), conects=conect_faults(pdb, faces, design),
                     numbers=numbering_faults(faces, design), names=name_faults(faces, letters, unlettered))


def smallest_nonbonded(faces, links, start=2.2, limit=20.0):
    """The smallest atom distance between non-bonded residues (searching out to `limit`)."""
    t = start
    while t <= limit:
        pairs = [p for p in close_pairs(faces, links, t) if not p.across_link]
        if pairs:
            return pairs[0].distance
        t *= 2
    return math.inf


# ---- verdict ---------------------------------------------------------------------

def pair_text(p):
    return "%d %s - %d %s %.3f A" % (p.res1, p.atom1, p.res2, p.atom2, p.distance)


def bond_text(b):
    return "residue %d %s %s-%s %.3f A, template %.3f A (%s)" % (b.res, b.name, b.atoms[0], b.atoms[1], b.length,
                                                               b.template, b.template_label)


def link_text(l):
    return "face %d %d->%d %.3f A" % (l.face, l.res_from, l.res_to, l.length)


def misstated_text(m):
    (r1, a1), (r2, a2) = m.atoms
    return "%d %s - %d %s listed at %.5f A, the cage shows %.3f A" % (r1, a1, r2, a2, m.listed, m.distance)


def not_checked(c):
    """The checks and reports whose input was not given: name -> the input missing."""
    return {name: MISSING[need] for name, need in {**CHECK_NEEDS, **REPORT_NEEDS}.items() if not c.has(need)}


def failed_checks(c, steric=2.0, bond_tolerance=BOND_TOLERANCE):
    """The checks the cage fails, each with one text per fault, in a dict of check name -> texts.

    Only the checks whose input was given are judged (not_checked names the others)."""
    faults = {
        "bonds": lambda: (["residue %d: no template of its name" % r for r in c.residues_without_template] +
                          [bond_text(b) for b in c.bonds_off(bond_tolerance)]),
        "atoms": lambda: c.atoms,
        "residue numbers": lambda: c.numbers,
        "residue names": lambda: c.names,
        "ter records": lambda: c.ters,
        "conect records": lambda: c.conects,
        "clash list": lambda: ([c.clash_file_fault] if c.clash_file_fault else
                               ["not listed: " + pair_text(p) for p in c.missing_from_list(steric)] +
                               [misstated_text(m) for m in c.misstated_listings()]),
        "closing lines": lambda: c.closing_line_faults(steric),
        "linker links": lambda: [link_text(l) for l in c.links_outside("linker", *LINKER_LINK)],
        "duplex links": lambda: [link_text(l) for l in c.duplex_links_off()],
    }
    design = c.design_faults()
    failed = {}
    for name, need in CHECK_NEEDS.items():
        if c.has(need):
            texts = design[name] if name in design else faults[name]()
            if texts:
                failed[name] = texts
    return failed


FAULTS_SHOWN = 20  # faults named per failed check; the count gives the rest


def first_faults(texts):
    """The first FAULTS_SHOWN texts of a check's faults, then "... and N more" for the rest."""
    shown = texts[:FAULTS_SHOWN]
    if len(texts) > FAULTS_SHOWN:
        shown.append("... and %d more" % (len(texts) - FAULTS_SHOWN))
    return shown


def details(c, steric=2.0, bond_tolerance=BOND_TOLERANCE):
    """The lines of --details: every link and bond the verdict finds out of range, then every pair below
    steric with whether the clash list holds it (when it was read) and every listing at another distance."""
    clashes = c.has("clashes")
    lines = ["link  %s %s" % (l.kind, link_text(l))
             for l in c.links_outside("linker", *LINKER_LINK) + c.duplex_links_off()]
    if c.has("templates"):
        lines += ["bond  " + bond_text(b) for b in c.bonds_off(bond_tolerance)]
    within = {id(p) for p in c.unlisted_within_rounding(steric)}
    for p in c.pairs_below(steric):
        state = ""
        if clashes:
            state = (" listed" if p.listed else " not listed, within the rounding" if id(p) in within
                     else " NOT LISTED")
        lines.append("pair  " + pair_text(p) + state)
    if clashes:
        lines += ["listing  " + misstated_text(m) for m in c.misstated_listings()]
    return lines


# ---- summary ---------------------------------------------------------------------

def summary(c, steric=2.0, bond_tolerance=BOND_TOLERANCE):
    """The figures of the cage by name; a figure whose input was not given reads "not checked"."""
    lk, dl = c.linker_links(), c.duplex_links()

    def rng(ls):
        v = [l.length for l in ls if not math.isnan(l.length)]
        return (min(v), max(v)) if v else (math.nan, math.nan)

    def rng_angle(ls):
        v = [l.angle for l in ls if is_bond(l) and not math.isnan(l.angle)]
        return (min(v), max(v)) if v else (math.nan, math.nan)

    in_cage = set(by_number(c.faces))
    design_linkers = [seg for face in c.design for seg in face if seg.kind == "SS"]
    figures = {}

    def put(need, values):
        figures.update({k: (v if c.has(need) else NOT_CHECKED) for k, v in values.items()})

    put(None, {
        "faces": len(c.faces),
        "residues": len(in_cage),
        "linkers": sum(1 for seg in design_linkers if all(n in in_cage for n in range(seg.first, seg.last + 1))),
        "design_faces": len(c.design),
        "design_residues": sum(seg.last - seg.first + 1 for face in c.design for seg in face),
        "design_linkers": len(design_linkers),
        "open_linkers": [seg.label for seg in c.open_linkers],
        "linker_links": len(lk),
        "linker_link_range": rng(lk),
        "linker_links_outside": len(c.links_outside("linker", *LINKER_LINK)),
        "linker_link_angle_range": rng_angle(lk),
        "duplex_links": len(dl),
        "duplex_link_range": rng(dl),
        "duplex_links_outside": len(c.duplex_links_off()),
        "duplex_link_angle_range": rng_angle(dl),
    })
    put("templates", {
        "bonds": len(c.bonds),
        "bonds_off": len(c.bonds_off(bond_tolerance)),
        "worst_bond_deviation": max((abs(b.deviation) for b in c.bonds), default=0.0),
        "residues_with_other_atoms": len(c.atoms),
        "residues_without_template": c.residues_without_template,
    })
    put(None, {
        "smallest_nonbonded": smallest_nonbonded(c.faces, c.links),
        "pairs_below_1.0": len(c.pairs_below(1.0)),
        "pairs_below_1.5": len(c.pairs_below(1.5)),
        "pairs_below_2.2": len(c.pairs_below(2.2)),
        "pairs_below_steric": len(c.pairs_below(steric)),
    })
    put("clashes", {
        "unlisted_below_steric": len(c.missing_from_list(steric)),
        "unlisted_within_rounding": len(c.unlisted_within_rounding(steric)),
        "misstated_listings": len(c.misstated_listings()),
    })
    put(None, {
        "inside_pairs_below_steric": len([p for p in c.pairs_below(steric) if p.inside]),
        "bonded_pairs_below_steric": len([p for p in c.bonded_pairs if p.distance < steric]),
        "smallest_bonded_pair": c.bonded_pairs[0].distance if c.bonded_pairs else math.inf,
    })
    put("stdout", {
        "closing_lines": len(c.run.closing),
        "closing_off_target": len(c.run.off_target()),
        "not_closed_line": c.run.not_closed_line,
        "close_pairs_stated": c.run.close_pairs,
        "clash_warnings": c.run.clash_warnings,
    })
    return figures


def main(argv=None):
    """The command; status 0 for a sound cage, 1 for a cage at fault, 2 when the checker cannot judge."""
    try:
        return judge_command(argv)
    except SystemExit:
        raise
    except Exception:  # a fault of the checker or an input it cannot read: never the status of a failed cage
        import traceback
        traceback.print_exc()
        sys.stderr.write("cage_check.py: the check could not be made\n")
        return 2


def judge_command(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("pdb")
    ap.add_argument("--configure", required=True,
                    help="the run's configure.dat: its stencil lines give the faces, residues and linkers")
    ap.add_argument("--template", action="append", default=[],
                    help="a residue template file: the run's DNA_SS_DB_Z.pdb (the four nucleotides); repeatable, "
                    "each residue is compared with the closest template residue of its name in any of them")
    ap.add_argument("--clashes", help="the run's steric_clashes.out")
    ap.add_argument("--stdout", help="the run's standard output, saved to a file")
    ap.add_argument("--steric", type=float,
                    help="the distance whose pairs must be listed (default: min_dist_steric: of --configure, "
                    "read as the run reads it; 0.0, no clash test, when the run's section does not set it); "
                    "pairs of bonded residues are judged too, but O3' and C3' of one with P, OP1, OP2 and O5' "
                    "of the next, the atoms one and two bonds away across their O3'-P bond; so are the pairs of "
                    "one nucleotide's atoms more than three bonds apart")
    ap.add_argument("--bond-tolerance", type=float, default=BOND_TOLERANCE,
                    help="the largest difference of a bond from its template (A)")
    ap.add_argument("--json", action="store_true")
    ap.add_argument("--details", action="store_true",
                    help="list every link and bond out of range and every pair below --steric")
    a = ap.parse_args(argv)
    text = open(a.stdout).read() if a.stdout else None
    try:
        steric = a.steric if a.steric is not None else configured_steric(a.configure)
        # The run counts its close pairs at its own clash distance, whatever --steric says.
        run_steric = steric
        if a.stdout and a.steric is not None:
            try:
                run_steric = configured_steric(a.configure)
            except RefusedByTheRun:
                pass  # no run counted pairs at a distance it refuses; the one given stands in
        c = check_cage(a.pdb, a.configure, a.template, a.clashes, text, max(2.2, steric, run_steric) + ROUNDING)
    except (NoDesign, RefusedByTheRun) as exc:
        sys.stderr.write("cage_check.py: %s\n" % exc)
        return 2
    c.run_steric = run_steric
    s = summary(c, steric, a.bond_tolerance)
    failed = failed_checks(c, steric, a.bond_tolerance)
    s["failed"] = list(failed)
    s["not_checked"] = not_checked(c)
    if a.json:
        print(json.dumps(s, indent=1))
    else:
        for k, v in s.items():
            print("%-28s %s" % (k, v))
    if a.details:
        for line in details(c, steric, a.bond_tolerance):
            print(line)
    for name, missing in not_checked(c).items():
        sys.stderr.write("NOT CHECKED %s: %s\n" % (name, missing))
    for name, texts in failed.items():
        sys.stderr.write("FAILED %s: %d\n" % (name, len(texts)))
        for t in first_faults(texts):
            sys.stderr.write("  %s\n" % t)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
