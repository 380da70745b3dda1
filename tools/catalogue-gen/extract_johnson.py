#!/usr/bin/env python3
"""Offline transcription of the tabulated Johnson solids into C++ sources.

Not part of the program, the build or the tests. Run by hand from the
repository root:
    python3 tools/catalogue-gen/extract_johnson.py TABLES.md [TABLES.md ...] src/catalogue

Input: Markdown documents of solid blocks or solid tables (procedure name,
vertex table, face table). A table belongs to the last procedure of the list
below that a line of prose names alone before it, so both
"**`squarepyramid`**: ..." headings and "Vertex table of `snubdisphenoid`"
lines introduce their tables. A vertex
table has the header "| Vertex | x | y | z |"; a face table either
"| Face | Vertices |" (the corners only, padded here with zeros to S + 1
columns) or "| Face | Row |" (all S + 1 columns as stored). Every decimal
stands for its single-precision value.

Output: one source per group of solids (the FILES table below), written only
when every solid of the group was found; a group found in part is an error.
Each literal is the shortest decimal that names its single-precision value.

Checks, each fatal: vertex rows numbered 1..V and face rows 1..F with the
counts of the member table below; every decimal the shortest that names its
single-precision value; vertices in ascending x (ties by y, then z; strictly
ascending x where the table says so); corners within 1..V, each at most once
in a row; full rows with exactly S + 1 entries, the last 0 and no corner after
a 0; every solid with a dispatch row a closed surface (each directed edge
once, its reverse once, V + F - 2 edges).

Three solids are mended before they are written (work in double, each new
coordinate rounded once to single precision):
- gyroelongatedtriangularcupola: the six band triangles that the table leaves
  out are appended as rows 15 to 20;
- gyrobifastigium: vertices 4 and 5 move to their mirror images in the plane
  of the square 2, 3, 8, 7 and rows 1 to 4 are rewritten, so that the rows
  close into the solid;
- elongatedsquaregyrobicupola: the second cupola (the top square of row 10)
  is turned 45 degrees about the solid's axis, rows 11 to 18 are rebuilt
  around it and the vertices are numbered again by ascending x.
"""
import math
import re
import struct
import sys
from decimal import Decimal
from fractions import Fraction

# Procedure, shape number (None: no dispatch row), V, F, S, solid, strict x.
MEMBERS = [
    ('squarepyramid', 27, 5, 5, 4, 'square pyramid', False),
    ('pentagonalpyramid', 28, 6, 6, 5, 'pentagonal pyramid', False),
    ('triangularcupola', 29, 9, 8, 6, 'triangular cupola', False),
    ('squarecupola', 30, 12, 10, 8, 'square cupola', False),
    ('pentagonalcupola', 31, 15, 12, 10, 'pentagonal cupola', False),
    ('pentagonalrotunda', 32, 20, 17, 10, 'pentagonal rotunda', False),
    ('elongatedtriangularpyramid', 33, 7, 7, 4, 'elongated triangular pyramid', False),
    ('elongatedsquarepyramid', 34, 9, 9, 4, 'elongated square pyramid', False),
    ('elongatedpentagonalpyramid', 35, 11, 11, 5, 'elongated pentagonal pyramid', False),
    ('gyroelongatedsquarepyramid', 36, 9, 13, 4, 'gyroelongated square pyramid', False),
    ('gyroelongatedpentagonalpyramid', 37, 11, 16, 5, 'gyroelongated pentagonal pyramid', False),
    ('triangulardipyramid', 38, 5, 6, 3, 'triangular dipyramid', False),
    ('pentagonaldipyramid', 39, 7, 10, 3, 'pentagonal dipyramid', False),
    ('elongatedtriangulardipyramid', 40, 8, 9, 4, 'elongated triangular dipyramid', False),
    ('elongatedsquaredipyramid', 41, 10, 12, 4, 'elongated square dipyramid', False),
    ('elongatedpentagonaldipyramid', 42, 12, 15, 4, 'elongated pentagonal dipyramid', False),
    ('gyroelongatedsquaredipyramid', 43, 10, 16, 3, 'gyroelongated square dipyramid', False),
    ('elongatedtriangularcupola', 44, 15, 14, 6, 'elongated triangular cupola', False),
    ('elongatedsquarecupola', 45, 20, 18, 8, 'elongated square cupola', False),
    ('elongatedpentagonalcupola', 46, 25, 22, 10, 'elongated pentagonal cupola', False),
    ('elongatedpentagonalrotunds', 47, 30, 27, 10, 'elongated pentagonal rotunda', False),
    ('gyroelongatedtriangularcupola', 48, 15, 20, 6, 'gyroelongated triangular cupola', False),
    ('gyroelongatedsquarecupola', None, 20, 18, 8, 'gyroelongated square cupola', False),
    ('gyroelongatedpentagonalcupola', None, 25, 22, 10, 'gyroelongated pentagonal cupola', False),
    ('gyroelongatedpentagonalrotunda', None, 30, 27, 10, 'gyroelongated pentagonal rotunda', False),
    ('gyrobifastigium', 49, 8, 8, 4, 'gyrobifastigium', False),
    ('triangularorthobicupola', 50, 12, 14, 4, 'triangular orthobicupola', False),
    ('squareorthobicupola', 51, 16, 18, 4, 'square orthobicupola', False),
    ('squaregyrobicupola', 52, 16, 18, 4, 'square gyrobicupola', False),
    ('pentagonalorthobicupola', 53, 20, 22, 5, 'pentagonal orthobicupola', False),
    ('pentagonalgyrobicupola', 54, 20, 22, 5, 'pentagonal gyrobicupola', False),
    ('pentagonalorthocupolarontunda', 55, 25, 27, 5, 'pentagonal orthocupolarotunda', False),
    ('pentagonalgyrocupolarotunda', 56, 25, 27, 5, 'pentagonal gyrocupolarotunda', False),
    ('pentagonalorthobirotunda', 57, 30, 32, 5, 'pentagonal orthobirotunda', False),
    ('elongatedtriangularorthobicupola', 58, 18, 20, 4, 'elongated triangular orthobicupola', False),
    ('elongatedtriangulargyrobicupola', 59, 18, 20, 4, 'elongated triangular gyrobicupola', False),
    ('elongatedsquaregyrobicupola', 60, 24, 26, 4, 'elongated square gyrobicupola', False),
    ('elongatedpentagonalorthobicupola', 61, 30, 32, 5, 'elongated pentagonal orthobicupola', False),
    ('elongatedpentagonalgyrobicupola', 62, 30, 32, 5, 'elongated pentagonal gyrobicupola', False),
    ('elongatedpentagonalorthocupolarotunda', 63, 35, 37, 5, 'elongated pentagonal orthocupolarotunda',
     False),
    ('elongatedpentagonalgyrocupolarotunda', 64, 35, 37, 5, 'elongated pentagonal gyrocupolarotunda', False),
    ('elongatedpentagonalorthobirotunda', 65, 40, 42, 5, 'elongated pentagonal orthobirotunda', False),
    ('elongatedpentagonalgyrobirotunda', 66, 40, 42, 5, 'elongated pentagonal gyrobirotunda', False),
    ('gyroelongatedtriangularbicupola', 67, 18, 26, 4, 'gyroelongated triangular bicupola', False),
    ('gyroelongatedsquarebicupola', 68, 24, 34, 4, 'gyroelongated square bicupola', False),
    ('snubdisphenoid', 107, 8, 12, 3, 'snub disphenoid', True),
    ('snubsquareantiprism', 108, 16, 26, 4, 'snub square antiprism', True),
    ('sphenocorona', 109, 10, 14, 4, 'sphenocorona', True),
    ('augmentedsphenocorona', 110, 11, 17, 4, 'augmented sphenocorona', True),
    ('sphenomegacorona', 111, 12, 18, 4, 'sphenomegacorona', True),
    ('hebesphenomegacorona', 112, 14, 21, 4, 'hebesphenomegacorona', True),
    ('disphenocingulum', 113, 16, 24, 4, 'disphenocingulum', True),
    ('bilunabirotunda', 114, 14, 14, 5, 'bilunabirotunda', True),
    ('triangularhebesphenorotunda', 115, 18, 20, 6, 'triangular hebesphenorotunda', True),
]
MEMBER = {m[0]: m for m in MEMBERS}

# Output files and the solids they hold, in this order.
FILES = [
    ('johnson_01_10.cpp', [m[0] for m in MEMBERS[0:10]]),
    ('johnson_11_20.cpp', [m[0] for m in MEMBERS[10:20]]),
    ('johnson_21_28.cpp', [m[0] for m in MEMBERS[20:28]]),
    ('johnson_29_34.cpp', [m[0] for m in MEMBERS[28:34]]),
    ('johnson_35_40.cpp', [m[0] for m in MEMBERS[34:40]]),
    ('johnson_41_45.cpp', [m[0] for m in MEMBERS[40:45]]),
    ('johnson_84_92.cpp', [m[0] for m in MEMBERS[45:54]]),
]

NO_SHAPE_NOTE = ['No shape number reaches the next three: their rows cover half the antiprism band.']


def fail(msg):
    sys.stderr.write('extract_johnson: ' + msg + '\n')
    sys.exit(1)


# ---------------------------------------------------------------- floats --

def _bits(f):
    return struct.unpack('<I', struct.pack('<f', f))[0]


def _from_bits(b):
    return struct.unpack('<f', struct.pack('<I', b))[0]


def to_f32(q):
    """The single-precision value nearest to the exact rational q (ties to even)."""
    q = Fraction(q)
    if q == 0:
        return 0.0
    d = float(q)
    try:
        f = struct.unpack('<f', struct.pack('<f', d))[0]
    except OverflowError:
        fail('value out of single-precision range: %s' % q)
    b = _bits(f)
    cands = {f}
    for nb in (b - 1, b + 1):
        if 0 <= nb < 0x7f800000 or 0x80000000 <= nb < 0xff800000:
            cands.add(_from_bits(nb))
    best = min(cands, key=lambda c: (abs(Fraction(c) - q), _bits(c) & 1))
    return best


def sig_digits(text):
    m = re.fullmatch(r'-?(\d+)(?:\.(\d*))?(?:[eE][-+]?\d+)?', text)
    if not m:
        fail('not a decimal: %r' % text)
    # Zeros at the end of a fraction count: "2.50" is not the shortest "2.5".
    digits = (m.group(1) + (m.group(2) or '')).lstrip('0')
    if m.group(2) is None:
        digits = digits.rstrip('0')
    return max(len(digits), 1)


def shortest(f):
    """The shortest decimal text whose nearest single-precision value is f."""
    if f == 0:
        return '0' if math.copysign(1.0, f) > 0 else '-0'
    for p in range(1, 10):
        s = '%.*e' % (p - 1, f)
        if to_f32(Fraction(Decimal(s))) == f:
            break
    mant, exp = s.split('e')
    exp = int(exp)
    sign = ''
    if mant.startswith('-'):
        sign, mant = '-', mant[1:]
    digits = mant.replace('.', '').rstrip('0') or '0'
    if -5 <= exp < 16:
        point = exp + 1  # digits before the decimal point
        if point <= 0:
            text = '0.' + '0' * (-point) + digits
        elif point >= len(digits):
            text = digits + '0' * (point - len(digits))
        else:
            text = digits[:point] + '.' + digits[point:]
    else:
        text = digits[0] + ('.' + digits[1:] if len(digits) > 1 else '') + 'e' + ('-' if exp < 0 else '') + \
            str(abs(exp))
    return sign + text


def checked_value(text, where):
    """The single-precision value of a tabulated decimal, which must be a shortest one."""
    f = to_f32(Fraction(Decimal(text)))
    if sig_digits(text) != sig_digits(shortest(f)):
        fail('%s: %s is not the shortest decimal of its single-precision value (%s)' % (where, text, shortest(f)))
    return f


def literal(f):
    s = shortest(f)
    if '.' not in s and 'e' not in s:
        s += '.0'
    return s + 'f'


# --------------------------------------------------------------- parsing --

VERTEX_HEAD = ['Vertex', 'x', 'y', 'z']
FACE_HEADS = {('Face', 'Vertices'): False, ('Face', 'Row'): True}


def cells(line):
    return [c.strip() for c in line.strip().strip('|').split('|')]


def parse(paths):
    """name -> {'xyz': [(text, text, text)], 'rows': [[int]], 'full': bool}"""
    found = {}
    name_re = re.compile(r'`([a-z]+)`')
    for path in paths:
        with open(path, encoding='utf-8') as fh:
            lines = fh.read().split('\n')
        owner = None
        i = 0
        while i < len(lines):
            line = lines[i]
            if line.startswith('# '):
                owner = None
            if not line.startswith('|'):
                named = {n for n in name_re.findall(line) if n in MEMBER}
                if len(named) == 1:
                    owner = named.pop()
                i += 1
                continue
            head = cells(line)
            j = i + 1
            if j < len(lines) and lines[j].startswith('|') and set(lines[j].replace('|', '').strip()) <= set('-: '):
                j += 1
            body = []
            while j < len(lines) and lines[j].startswith('|'):
                body.append(cells(lines[j]))
                j += 1
            i = j
            kind = 'xyz' if head == VERTEX_HEAD else ('rows' if tuple(head) in FACE_HEADS else None)
            if kind is None or owner is None:
                continue
            entry = found.setdefault(owner, {})
            if kind in entry:
                fail('%s: a second %s table in %s' % (owner, 'vertex' if kind == 'xyz' else 'face', path))
            if kind == 'xyz':
                entry['xyz'] = [(r, tuple(c[1:])) for r, c in enumerate(body, 1) if check_number(c, r, owner)]
            else:
                entry['full'] = FACE_HEADS[tuple(head)]
                entry['rows'] = []
                for r, c in enumerate(body, 1):
                    check_number(c, r, owner)
                    if len(c) != 2:
                        fail('%s face row %d: %d cells' % (owner, r, len(c)))
                    entry['rows'].append([int(t) for t in c[1].split()])
    return found


def check_number(c, r, owner):
    if c[0] != str(r):
        fail('%s: row %d of a table is numbered %r' % (owner, r, c[0]))
    return True


# ---------------------------------------------------------------- checks --

def solid_from_tables(name, entry):
    _, shape, nv, nf, s, _, strict = MEMBER[name]
    if 'xyz' not in entry or 'rows' not in entry:
        fail('%s: vertex or face table missing' % name)
    xyz = []
    for r, cs in entry['xyz']:
        if len(cs) != 3:
            fail('%s vertex %d: %d coordinates' % (name, r, len(cs)))
        xyz.append([checked_value(t, '%s vertex %d' % (name, r)) for t in cs])
    rows = []
    for r, row in enumerate(entry['rows'], 1):
        if entry['full']:
            if len(row) != s + 1 or row[-1] != 0:
                fail('%s row %d: not %d entries ending in 0' % (name, r, s + 1))
            k = row.index(0)
            if any(row[k:]):
                fail('%s row %d: a corner after a 0' % (name, r))
            row = row[:k]
        elif 0 in row:
            fail('%s row %d: a 0 among the corners' % (name, r))
        rows.append(row)
    return {'xyz': xyz, 'rows': rows}


def check_solid(name, solid, f_count=None, closed=True):
    _, shape, nv, nf, s, _, strict = MEMBER[name]
    xyz, rows = solid['xyz'], solid['rows']
    if len(xyz) != nv:
        fail('%s: %d vertices, expected %d' % (name, len(xyz), nv))
    if len(rows) != (f_count if f_count is not None else nf):
        fail('%s: %d face rows, expected %d' % (name, len(rows), f_count or nf))
    for i in range(1, nv):
        a, b = xyz[i - 1], xyz[i]
        if strict and not b[0] > a[0]:
            fail('%s: x of vertex %d does not exceed that of vertex %d' % (name, i + 1, i))
        if not tuple(b) > tuple(a):
            fail('%s: vertex %d not after vertex %d' % (name, i + 1, i))
    for r, row in enumerate(rows, 1):
        if len(row) < 3 or len(row) > s:
            fail('%s row %d: %d corners' % (name, r, len(row)))
        if len(set(row)) != len(row) or not all(1 <= c <= nv for c in row):
            fail('%s row %d: corners %s' % (name, r, row))
    if not any(len(r) == s for r in rows):
        fail('%s: no row with %d corners' % (name, s))
    if closed and shape is not None:
        directed = {}
        for r, row in enumerate(rows, 1):
            for k in range(len(row)):
                e = (row[k], row[(k + 1) % len(row)])
                if e in directed:
                    fail('%s: edge %d-%d directed alike in rows %d and %d' % (name, e[0], e[1], directed[e], r))
                directed[e] = r
        for (a, b) in directed:
            if (b, a) not in directed:
                fail('%s: edge %d-%d in one row only' % (name, a, b))
        if len(directed) // 2 != nv + nf - 2:
            fail('%s: %d edges, V + F - 2 = %d' % (name, len(directed) // 2, nv + nf - 2))
        used = {c for row in rows for c in row}
        if len(used) != nv:
            fail('%s: a vertex in no row' % name)


# ----------------------------------------------------------------- mends --

def sub(a, b):
    return [a[0] - b[0], a[1] - b[1], a[2] - b[2]]


def dot(a, b):
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def unit(a):
    n = math.sqrt(dot(a, a))
    return [a[0] / n, a[1] / n, a[2] / n]


def mean(ps):
    return [sum(p[k] for p in ps) / len(ps) for k in range(3)]


def near(a, b, tol):
    return all(abs(a[k] - b[k]) <= tol for k in range(3))


def mend_gyroelongated_triangular_cupola(solid):
    rows = solid['rows']
    if len(rows) != 14:
        fail('gyroelongatedtriangularcupola: expected the 14 tabulated rows')
    # Rows 2 to 7 are a strip of band triangles from rim 1, 3, 9, 14 to the
    # hexagon 2, 6, 12, 15; the strip goes on around the band between rim
    # 14, 13, 7, 1 and hexagon 15, 11, 5, 2 in the same pattern.
    rows += [[14, 15, 13], [13, 15, 11], [13, 11, 7], [7, 11, 5], [7, 5, 1], [1, 5, 2]]
    for a, b in [(14, 15), (15, 13), (13, 11), (11, 7), (7, 5), (5, 1), (1, 2)]:
        d = math.dist(solid['xyz'][a - 1], solid['xyz'][b - 1])
        if abs(d - 1) > 1e-6:
            fail('gyroelongatedtriangularcupola: new edge %d-%d is %.9f long' % (a, b, d))
    solid['comments'] = {15: ['rows 15 to 20: the band triangles between rim 14, 13, 7, 1 and the',
                              'hexagon 15, 11, 5, 2.']}


def mend_gyrobifastigium(solid):
    xyz, rows = solid['xyz'], solid['rows']
    if rows[2] != [7, 8, 3, 2]:
        fail('gyrobifastigium: row 3 is not the square 7 8 3 2')
    # The ridge 4-5 of the second prism, mirrored in the plane of the square
    # 2, 3, 8, 7 to the outer side of that square.
    p2, p3, p7 = xyz[1], xyz[2], xyz[6]
    n = unit(cross(sub(p3, p2), sub(p7, p2)))
    s = math.sqrt(3.0) / 2.0
    want = {4: [2.5 + s, 2.25 + s, -2.0 + 1.5 * s], 5: [2.5 + s, 2.75 + s, -2.0 + s / 2.0]}
    for v in (4, 5):
        p = xyz[v - 1]
        d = dot(sub(p, p2), n)
        m = [p[k] - 2.0 * d * n[k] for k in range(3)]
        if not near(m, want[v], 1e-6):
            fail('gyrobifastigium: mirror image of vertex %d is %s' % (v, m))
        xyz[v - 1] = [to_f32(Fraction(c)) for c in want[v]]
    # Rows 1, 2 and 4 keep their corners, reversed from their first vertex;
    # row 3 becomes the outer side of the second prism.
    for r in (0, 1, 3):
        rows[r] = [rows[r][0]] + rows[r][:0:-1]
    rows[2] = [4, 5, 3, 2]
    solid['head'] = ['Two triangular prisms on a common square, their ridges crossed: the first',
                     'on vertices 1, 2, 3, 6, 7, 8, the second with the ridge 4-5.']
    solid['comments'] = {1: ['rows 1 to 4: the second prism, whose ridge 4-5 stands over the square',
                             '2, 3, 8, 7 of the first; rows 5 to 8: the first prism.']}


def mend_elongated_square_gyrobicupola(solid):
    xyz, rows = solid['xyz'], solid['rows']
    top2 = rows[9]
    rim2 = [1, 2, 8, 15, 21, 19, 14, 5]
    if top2 != [9, 3, 7, 13]:
        fail('elongatedsquaregyrobicupola: row 10 is not the square 9 3 7 13')
    c1 = mean([xyz[v - 1] for v in rows[0]])
    c10 = mean([xyz[v - 1] for v in top2])
    u = unit(sub(c10, c1))  # out of the solid through the second top square
    a = math.pi / 4.0
    ca, sa = math.cos(a), math.sin(a)
    for v in top2:
        p = sub(xyz[v - 1], c10)
        k = cross(u, p)
        d = dot(u, p)
        q = [p[i] * ca + k[i] * sa + u[i] * d * (1.0 - ca) for i in range(3)]
        xyz[v - 1] = [to_f32(Fraction(c10[i] + q[i])) for i in range(3)]

    def rim_neighbours(t):
        ns = [r for r in rim2 if abs(math.dist(xyz[t - 1], xyz[r - 1]) - 1) < 1e-5]
        if len(ns) != 2:
            fail('elongatedsquaregyrobicupola: top vertex %d meets rim vertices %s' % (t, ns))
        return ns

    def rim_adjacent(p, q):
        i, j = rim2.index(p), rim2.index(q)
        return (i - j) % 8 in (1, 7)

    new = []
    for k in range(4):
        ta, tb = top2[k], top2[(k + 1) % 4]
        pairs = [(ra, rb) for ra in rim_neighbours(ta) for rb in rim_neighbours(tb) if rim_adjacent(ra, rb)]
        if len(pairs) != 1:
            fail('elongatedsquaregyrobicupola: no single square under %d-%d' % (ta, tb))
        ra, rb = pairs[0]
        other = [r for r in rim_neighbours(tb) if r != rb][0]
        new += [[tb, ta, ra, rb], [tb, rb, other]]
    rows[10:18] = new

    # Number again by ascending x (ties by y, then z).
    order = sorted(range(1, 25), key=lambda v: tuple(xyz[v - 1]))
    renum = {old: k for k, old in enumerate(order, 1)}
    solid['xyz'] = [xyz[old - 1] for old in order]
    solid['rows'] = [[renum[v] for v in row] for row in rows]
    want_map = {9: 4, 4: 5, 5: 6, 6: 7, 10: 9, 7: 10, 13: 11, 11: 12, 12: 13}
    for old in range(1, 25):
        if renum[old] != want_map.get(old, old):
            fail('elongatedsquaregyrobicupola: vertex %d became %d' % (old, renum[old]))
    want_xyz = {3: (-3.7602434, -4.063696, -8.509021), 4: (-3.6558232, -3.101097, -8.25902),
                10: (-2.8963585, -4.276031, -8.052275), 11: (-2.7919383, -3.3134322, -7.802274)}
    for v, p in want_xyz.items():
        if not near(solid['xyz'][v - 1], p, 1e-6):
            fail('elongatedsquaregyrobicupola: turned vertex %d at %s' % (v, solid['xyz'][v - 1]))
    want_rows = {10: [4, 3, 10, 11], 11: [3, 4, 2, 1], 12: [3, 1, 6], 13: [10, 3, 6, 14], 14: [10, 14, 19],
                 15: [11, 10, 19, 21], 16: [11, 21, 15], 17: [4, 11, 15, 8], 18: [4, 8, 2],
                 1: [13, 18, 22, 16], 19: [17, 14, 6, 9]}
    for r, row in want_rows.items():
        if solid['rows'][r - 1] != row:
            fail('elongatedsquaregyrobicupola: row %d is %s' % (r, solid['rows'][r - 1]))
    solid['comments'] = {10: ['rows 10 to 18: the second cupola, its top square turned 45 degrees',
                              'against the first one.']}
    solid['head'] = ['The second top square (vertices 4, 3, 10, 11) stands turned 45 degrees',
                     'against the first; the vertices are numbered by ascending x after the turn.']


MENDS = {
    'gyroelongatedtriangularcupola': mend_gyroelongated_triangular_cupola,
    'gyrobifastigium': mend_gyrobifastigium,
    'elongatedsquaregyrobicupola': mend_elongated_square_gyrobicupola,
}


# ---------------------------------------------------------------- output --

def ident(name):
    return 'k' + ''.join(w.capitalize() for w in re.findall(r'[a-z]+', name))


def emit_solid(name, solid):
    _, shape, nv, nf, s, title, _ = MEMBER[name]
    out = []
    where = 'shape %d' % shape if shape is not None else 'no shape number'
    out.append('// %s%s (%s): %d vertices, %d faces.' % (title[0].upper(), title[1:], where, nv, nf))
    out += ['// ' + t for t in solid.get('head', [])]
    k = ident(name)
    out.append('constexpr float %sXyz[%d][3] = {' % (k, nv))
    for p in solid['xyz']:
        out.append('    {%s},' % ', '.join(literal(c) for c in p))
    out.append('};')
    out.append('constexpr int32_t %sRows[%d][%d] = {' % (k, nf, s + 1))
    notes = solid.get('comments', {})
    for r, row in enumerate(solid['rows'], 1):
        out += ['    // ' + t for t in notes.get(r, [])]
        out.append('    {%s},' % ', '.join(str(c) for c in row + [0] * (s + 1 - len(row))))
    out.append('};')
    out.append('')
    return out


def emit_file(fname, names, solids):
    out = ['// Generated by tools/catalogue-gen/extract_johnson.py; do not edit by hand.',
           '// Johnson solids as tabulated: single-precision coordinates, vertices by',
           '// ascending x (ties by y, then z), face rows counter-clockwise seen from',
           '// outside and padded with zeros to S + 1 columns.',
           '#include "catalogue/johnson.hpp"',
           '#include "catalogue/store.hpp"',
           '',
           'namespace database {',
           'namespace {',
           '']
    for name in names:
        if MEMBER[name][1] is None and MEMBER[names[names.index(name) - 1]][1] is not None:
            out += ['// ' + t for t in NO_SHAPE_NOTE]
            out.append('')
        out += emit_solid(name, solids[name])
    out.append('}  // namespace')
    out.append('')
    for name in names:
        k = ident(name)
        out.append('void %s(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name) {'
                   % name)
        out.append('  detail::store_unchecked(detail::make_solid("%s", %sXyz, %sRows), list_faces, matrix_vertexs,'
                   % (name, k, k))
        out.append('                          poli_name);')
        out.append('}')
        out.append('')
    out.append('}  // namespace database')
    return '\n'.join(out) + '\n'


def main(argv):
    if len(argv) < 3:
        sys.stderr.write('usage: extract_johnson.py TABLES.md [TABLES.md ...] OUTPUT_DIR\n')
        return 2
    found = parse(argv[1:-1])
    outdir = argv[-1]
    written = 0
    for fname, names in FILES:
        have = [n for n in names if n in found]
        if not have:
            continue
        if len(have) != len(names):
            fail('%s: missing %s' % (fname, ', '.join(n for n in names if n not in found)))
        solids = {}
        for name in names:
            solid = solid_from_tables(name, found[name])
            if name in MENDS:
                check_solid(name, solid, len(solid['rows']), closed=False)
                MENDS[name](solid)
            check_solid(name, solid)
            solids[name] = solid
        with open(outdir.rstrip('/') + '/' + fname, 'w', encoding='utf-8') as fh:
            fh.write(emit_file(fname, names, solids))
        sys.stderr.write('wrote %s (%d solids)\n' % (fname, len(names)))
        written += 1
    if not written:
        fail('no solid found')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
