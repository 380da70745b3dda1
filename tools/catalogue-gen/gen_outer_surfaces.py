#!/usr/bin/env python3
"""Offline generator of the outer-surface tables of three non-convex solids:
the small ditrigonal icosidodecahedron, the dodecadodecahedron and the
echidnahedron.

Not part of the program or of the tests. Run by hand from this folder:
    python3 gen_outer_surfaces.py > ../../src/catalogue/outer_surfaces.cpp
Diagnostics go to standard error; the run fails when a check fails.

Vertices: every sign combination and cyclic permutation of each solid's
patterns in the standard icosahedral frame (five-fold axes along the cyclic
permutations of (0, +-1, +-phi)), placed by p -> C + R p, rounded once to
single precision and numbered by ascending x. A tabulated row keeps its
tabulated value (it may be one single-precision step from the rule).

Faces of the two star-decagon solids, 12 groups of six rows: the decagon of
one pentagram (tips counter-clockwise seen from outside, crossing points
between them), then for each decagon edge d(2k-1) -> d(2k) the face beyond
it: a triangle (d(2k), d(2k-1), third corner) or a rhombus (other crossing
point, inner point, d(2k), d(2k-1)). Group 1 lies on the pentagram of outward
normal (0, 1, phi); groups 2 to 6 are its neighbours across (or, for the
dodecadodecahedron, through) its tips in order, group 7 is opposite group 1,
groups 8 to 12 opposite groups 4, 3, 2, 6, 5; the start tip of each decagon
follows the ring rule of each solid.

Faces of the echidnahedron: the spike table, each spike (S, P, Ta, Tb) giving
(S, P, Ta), (S, Ta, Tb), (S, Tb, P), Tb being the next spike's Ta.
"""
import math
import sys

from gen_icosahedral import add, cross, dot, f32, fail, literal, mul, norm, sub

PHI = (1.0 + math.sqrt(5.0)) / 2.0


def close(a, b, tol=1e-9): return norm(sub(a, b)) <= tol


def orbit(pattern):
    """Every sign combination and cyclic permutation, each point once."""
    pts = []
    a, b, c = pattern
    for perm in ((a, b, c), (b, c, a), (c, a, b)):
        for sx in (1, -1):
            for sy in (1, -1):
                for sz in (1, -1):
                    p = (sx * perm[0], sy * perm[1], sz * perm[2])
                    if not any(close(p, q) for q in pts):
                        pts.append(p)
    return pts


# Standard-frame values named as in the tables.
Ph = PHI / 2                 # phi/2
P2h = PHI ** 2 / 2           # phi^2/2
P3h = PHI ** 3 / 2           # phi^3/2
P4h = PHI ** 4 / 2           # phi^4/2
Q = 1 / (2 * PHI)            # 1/(2 phi)
T = (PHI + 2) / 2            # (phi + 2)/2
IP = 1 / PHI                 # 1/phi


class Solid:
    def __init__(self, name, classes, centre, axes, tab, class_rows, min_gap):
        self.name = name
        self.classes = classes          # [(class name, [patterns])]
        self.centre = centre
        self.axes = axes                # images of the x, y, z axes
        self.tab = tab                  # row -> ((x, y, z) strings, standard point)
        self.class_rows = class_rows    # class name -> printed rows (None: the rest)
        self.min_gap = min_gap

    def place(self, p):
        c, (u, v, w) = self.centre, self.axes
        return tuple(c[i] + p[0] * u[i] + p[1] * v[i] + p[2] * w[i] for i in range(3))

    def build(self, count):
        pts = []
        for cls, patterns in self.classes:
            for pat in patterns:
                pts += [(cls, p) for p in orbit(pat)]
        if len(pts) != count:
            fail('%s: %d points, not %d' % (self.name, len(pts), count))
        placed = [(tuple(f32(x) for x in self.place(p)), cls, p) for cls, p in pts]
        placed.sort(key=lambda e: e[0][0])
        self.std = [None] + [p for _, _, p in placed]
        self.cls = [None] + [c for _, c, _ in placed]
        self.xyz = [None] + [list(x) for x, _, _ in placed]
        for row, (txt, std) in self.tab.items():
            if not close(self.std[row], std):
                fail('%s: row %d holds %r, not %r' % (self.name, row, self.std[row], std))
            val = [f32(float(t)) for t in txt]
            if any(abs(a - b) > 1e-6 for a, b in zip(val, self.place(std))):
                fail('%s: printed row %d is not C + R p' % (self.name, row))
            self.xyz[row] = val
        worst = 0.0
        for i in range(1, count + 1):
            d = max(abs(a - b) for a, b in zip(self.xyz[i], self.place(self.std[i])))
            worst = max(worst, d)
            if d > 1e-6:
                fail('%s: row %d lies %.3g from C + R p' % (self.name, i, d))
        gap = min(self.xyz[i + 1][0] - self.xyz[i][0] for i in range(1, count))
        if gap < self.min_gap:
            fail('%s: neighbouring rows %.3g apart in x' % (self.name, gap))
        listed = set()
        for cls, rows in self.class_rows.items():
            got = [i for i in range(1, count + 1) if self.cls[i] == cls]
            if rows is not None and got != rows:
                fail('%s: %s rows %r, printed %r' % (self.name, cls, got, rows))
        sys.stderr.write('%s: %d rows, smallest x gap %.3g, farthest from the rule %.3g\n'
                         % (self.name, count, gap, worst))

    def index_of(self, std):
        hits = [i for i in range(1, len(self.std)) if close(self.std[i], std)]
        if len(hits) != 1:
            fail('%s: no single row at %r' % (self.name, std))
        return hits[0]

    def rows_of(self, cls):
        return [i for i in range(1, len(self.std)) if self.cls[i] == cls]


def five_fold_axes():
    return orbit((0.0, 1.0, PHI))


def pentagram_groups(s, tip_cls, cross_cls, n1, start1, corner_of):
    """The 12 decagons, in group order, each starting at its start tip.

    A pentagram is given by its outward normal n: its tips are the five
    corner rows farthest along n, its crossing points the crossing rows in
    the same plane. `corner_of` says how two pentagrams of the ring meet:
    'edge' (they share two tips) or 'tip' (they share one)."""
    normals = five_fold_axes()
    tips = s.rows_of(tip_cls)
    crosses = s.rows_of(cross_cls)

    def tips_of(n):
        top = max(dot(s.std[i], n) for i in tips)
        return [i for i in tips if abs(dot(s.std[i], n) - top) < 1e-9]

    def decagon(n, start):
        t = tips_of(n)
        if len(t) != 5:
            fail('%s: %d tips on a pentagram' % (s.name, len(t)))
        mid = mul(n, dot(s.std[t[0]], n) / dot(n, n))
        e1 = sub(s.std[start], mid)
        e2 = cross(mul(n, 1 / norm(n)), e1)
        def angle(i):
            if i == start:
                return 0.0
            return math.atan2(dot(sub(s.std[i], mid), e2), dot(sub(s.std[i], mid), e1)) % (2 * math.pi)
        t.sort(key=angle)
        if t[0] != start:
            fail('%s: start tip not on its pentagram' % s.name)
        plane = dot(s.std[t[0]], n)
        inplane = [i for i in crosses if abs(dot(s.std[i], n) - plane) < 1e-9]
        d = []
        for k in range(5):
            a, b = t[k], t[(k + 1) % 5]
            m = mul(add(s.std[a], s.std[b]), 0.5)
            x = min(inplane, key=lambda i: norm(sub(s.std[i], m)))
            if abs(norm(sub(s.std[x], s.std[a])) - 1) > 1e-9 or abs(norm(sub(s.std[x], s.std[b])) - 1) > 1e-9:
                fail('%s: crossing point %d not 1 from its tips' % (s.name, x))
            d += [a, x]
        return d

    def normal_of_tips(shared, exclude):
        """Normals of the pentagrams holding every tip in `shared`."""
        return [n for n in normals if all(i in tips_of(n) for i in shared) and not any(close(n, e) for e in exclude)]

    # Group 1 and the ring around it.
    start_row = s.index_of(start1)
    g1 = decagon(n1, start_row)
    norms = {1: n1}
    for k in range(1, 6):
        a, b = g1[2 * k - 2], g1[(2 * k) % 10]
        shared = [a, b] if corner_of == 'edge' else [a]
        cand = normal_of_tips(shared, [n1])
        if len(cand) != 1:
            fail('%s: %d pentagrams beside tip %d' % (s.name, len(cand), a))
        norms[k + 1] = cand[0]
    norms[7] = mul(n1, -1)
    for g, opp in zip((8, 9, 10, 11, 12), (4, 3, 2, 6, 5)):
        norms[g] = mul(norms[opp], -1)

    def shared_tip(groups):
        common = set(tips_of(norms[groups[0]]))
        for g in groups[1:]:
            common &= set(tips_of(norms[g]))
        if len(common) != 1:
            fail('%s: groups %r share %d tips' % (s.name, groups, len(common)))
        return common.pop()

    ring1 = {2: 3, 3: 4, 4: 5, 5: 6, 6: 2}
    ring7 = {8: 9, 9: 10, 10: 11, 11: 12, 12: 8}
    decs = {1: g1}
    for g in range(2, 7):
        st = shared_tip([1, g, ring1[g]]) if corner_of == 'edge' else shared_tip([g, ring1[g]])
        decs[g] = decagon(norms[g], st)
    st = shared_tip([7, 8, 12]) if corner_of == 'edge' else shared_tip([7, 8])
    decs[7] = decagon(norms[7], st)
    for g in range(8, 13):
        st = shared_tip([7, g, ring7[g]]) if corner_of == 'edge' else shared_tip([g, ring7[g]])
        decs[g] = decagon(norms[g], st)
    # Groups 8 to 12 also sit around group 7 as 2 to 6 sit around group 1.
    d7 = decs[7]
    for k in range(1, 6):
        a, b = d7[2 * k - 2], d7[(2 * k) % 10]
        shared = [a, b] if corner_of == 'edge' else [a]
        if not all(i in tips_of(norms[k + 7]) for i in shared):
            fail('%s: group %d is not across tip %d of group 7' % (s.name, k + 7, a))
    return [decs[g] for g in range(1, 13)]


def ditrigonal():
    s = Solid('smallditrigonalicosidodecahedron',
              [('corner', [(P2h, P2h, P2h), (0, P3h, Ph)]),
               ('crossing', [(Q, P2h, P2h), (0.5, Ph, PHI), (0, 0.5, T)])],
              (6.0557858, -0.5259765, -0.5510817),
              ((0.1217660, -0.3818812, 0.9161549), (0.9549320, -0.2066619, -0.2130628),
               (0.2706990, 0.9008094, 0.3395062)),
              {1: (('3.8142073', '-0.8170298', '-0.3744738'), (0, -P3h, -Ph)),
               2: (('4.2522073', '0.6405105', '0.17485872'), (0, -P3h, Ph)),
               3: (('4.2674146', '0.038818926', '-0.623725'), (-0.5, -T, 0)),
               41: (('6.068019', '1.206934', '0.1696221'), (0, -0.5, T)),
               50: (('6.530625', '1.6909168', '-0.57318103'), (-Ph, 0, P3h)),
               51: (('6.5458317', '1.0892253', '-1.3717648'), (-P2h, Q, P2h)),
               54: (('6.727646', '1.0730201', '0.9091888'), (Ph, 0, P3h)),
               56: (('6.8646193', '0.08944736', '1.02676'), (P2h, Q, P2h)),
               60: (('7.0229506', '1.0002722', '-0.043440674'), (0, 0.5, T)),
               64: (('7.205459', '0.95531136', '-0.63219804'), (-0.5, Ph, PHI)),
               66: (('7.327225', '0.5734302', '0.28395686'), (0.5, Ph, PHI)),
               69: (('7.500764', '0.88256335', '-1.5848275'), (-P2h, P2h, P2h)),
               72: (('7.62253', '0.5006822', '-0.66867256'), (-Q, P2h, P2h)),
               73: (('7.637737', '-0.101009406', '-1.4672563'), (-Ph, PHI, 0.5)),
               74: (('7.6977854', '0.26466665', '-0.10245772'), (Q, P2h, P2h)),
               76: (('7.8195515', '-0.11721453', '0.8136972'), (P2h, P2h, P2h)),
               77: (('7.8347583', '-0.7189061', '0.015113466'), (Ph, PHI, 0.5)),
               80: (('8.297364', '-0.23492327', '-0.7276896'), (0, P3h, Ph))},
              {'corner': [1, 2, 5, 12, 18, 19, 26, 27, 28, 31, 50, 53, 54, 55, 62, 63, 69, 76, 79, 80],
               'crossing': None},
              0.009)
    s.build(80)
    decs = pentagram_groups(s, 'corner', 'crossing', (0, 1, PHI), (P2h, P2h, P2h), 'edge')
    crosses = s.rows_of('crossing')
    rows = []
    for d in decs:
        rows.append(d)
        for k in range(5):
            t, m = d[2 * k], d[2 * k + 1]
            third = [x for x in crosses if x not in d and abs(norm(sub(s.std[x], s.std[t])) - 1) < 1e-9
                     and abs(norm(sub(s.std[x], s.std[m])) - 1) < 1e-9]
            if len(third) != 1:
                fail('ditrigonal: %d third corners beside %d, %d' % (len(third), m, t))
            rows.append([m, t, third[0]])
    first = [[76, 74, 80, 72, 69, 64, 50, 60, 54, 66], [74, 76, 77], [72, 80, 73], [64, 69, 51], [60, 50, 41],
             [66, 54, 56]]
    if rows[:6] != first:
        fail('ditrigonal: first group %r' % rows[:6])
    return s, rows


def dodecadodecahedron():
    s = Solid('dodecadodecahedron',
              [('corner', [(0, 0, PHI ** 2), (Ph, P3h, P2h)]),
               ('crossing', [(0, PHI, PHI), (0.5, P2h, T), (Q, Ph, P3h)]),
               ('inner', [(1, 1, 1), (0, PHI, IP)])],
              (2.9758422, 2.3941977, 2.2256239),
              ((0.0782404, -0.4498982, -0.8896460), (0.7654396, -0.5446372, 0.3427426),
               (-0.6387336, -0.7077866, 0.3017572)),
              {1: (('0.4552041', '2.9852283', '2.6144276'), (-Ph, -P3h, P2h)),
               2: (('0.58179975', '2.2572777', '1.17495'), (Ph, -P3h, P2h)),
               3: (('0.70384216', '2.1302164', '2.1593082'), (0, -PHI, PHI)),
               9: (('1.0279067', '1.1966761', '2.3125558'), (Q, -Ph, P3h)),
               15: (('1.3036158', '0.5411882', '3.0156348'), (0, 0, PHI ** 2)),
               26: (('1.8157538', '1.9769254', '4.153355'), (-PHI, 0, PHI)),
               28: (('1.8939942', '1.5270272', '3.2637088'), (-IP, 0, PHI)),
               30: (('1.9907048', '0.97092247', '2.164046'), (IP, 0, PHI)),
               36: (('2.1398182', '1.0433851', '4.3066025'), (-P2h, Ph, P3h)),
               37: (('2.2180588', '0.5934869', '3.4169564'), (-Q, Ph, P3h)),
               39: (('2.266414', '0.31543458', '2.8671248'), (Q, Ph, P3h)),
               41: (('2.3446543', '-0.13446361', '1.9774789'), (P2h, Ph, P3h)),
               48: (('2.6639872', '0.38150087', '1.1826158'), (T, 0.5, P2h)),
               52: (('2.7832155', '0.6258093', '3.6649868'), (-0.5, P2h, T)),
               54: (('2.861456', '0.17591114', '2.7753408'), (0.5, P2h, T)),
               56: (('3.0243077', '1.591672', '3.75977'), (-1, 1, 1)),
               61: (('3.1807885', '0.69187564', '1.9804778'), (1, 1, 1)),
               62: (('3.1808567', '0.3677333', '3.2684467'), (0, PHI, PHI)),
               73: (('3.6976583', '0.67810804', '4.0663085'), (-Ph, P3h, P2h)),
               76: (('3.8195903', '1.0755199', '2.9666893'), (0, PHI, IP)),
               77: (('3.824254', '-0.049842488', '2.626831'), (Ph, P3h, P2h)),
               80: (('3.9387507', '1.6439707', '4.1610913'), (-P2h, T, 0.5)),
               93: (('4.4629874', '0.65794414', '2.3250737'), (Ph, P3h, Q))},
              {'corner': [1, 2, 6, 7, 11, 14, 15, 23, 34, 36, 38, 40, 41, 47, 51, 60, 64, 70, 71, 73, 75, 77, 88,
                          96, 97, 100, 104, 105, 109, 110],
               'inner': [16, 19, 24, 28, 30, 35, 42, 46, 50, 55, 56, 61, 65, 69, 76, 81, 83, 87, 92, 95],
               'crossing': None},
              0.00006)
    s.build(110)
    decs = pentagram_groups(s, 'corner', 'crossing', (0, 1, PHI), (0, 0, PHI ** 2), 'tip')
    crosses = s.rows_of('crossing')
    inner = s.rows_of('inner')
    rows = []
    for d in decs:
        rows.append(d)
        for k in range(5):
            o, m = d[2 * k], d[2 * k + 1]
            found = []
            for x in crosses:
                if x in d or abs(norm(sub(s.std[x], s.std[o])) - 1) > 1e-9:
                    continue
                if abs(norm(sub(s.std[x], s.std[m])) - PHI) > 1e-9:
                    continue
                ip = sub(add(s.std[m], s.std[x]), s.std[o])
                hit = [i for i in inner if close(s.std[i], ip)]
                if hit:
                    found.append((x, hit[0]))
            if len(found) != 1:
                fail('dodecadodecahedron: %d rhombi beside %d, %d' % (len(found), o, m))
            rows.append([found[0][0], found[0][1], m, o])
    first = [[15, 39, 41, 54, 77, 62, 73, 52, 36, 37], [9, 30, 39, 15], [48, 61, 54, 41], [93, 76, 62, 77],
             [80, 56, 52, 73], [26, 28, 37, 36]]
    if rows[:6] != first:
        fail('dodecadodecahedron: first group %r' % rows[:6])
    return s, rows


def echidnahedron():
    s = Solid('echidnahedron',
              [('dodecahedron', [(Ph, Ph, Ph), (0, P2h, 0.5)]),
               ('fivefold', [(0, P2h, P3h)]),
               ('tip', [(0, P2h, PHI ** 3 + 0.5), (P2h, P3h, PHI ** 3), (Ph, P4h, P4h)])],
              (4.6398095, -5.1340402, 8.2657983),
              ((0.0059450, -0.2008979, 0.9795941), (-0.3726158, 0.9086178, 0.1886032),
               (-0.9279667, -0.3661335, -0.0694560)),
              {1: (('-0.24286409', '-5.678677', '8.183735'), (0, P2h, PHI ** 3 + 0.5)),
               2: (('-0.08811537', '-4.4975443', '7.088741'), (-P2h, P3h, PHI ** 3)),
               3: (('-0.072551176', '-5.023502', '9.653352'), (P2h, P3h, PHI ** 3)),
               4: (('0.17783752', '-3.112389', '7.8816137'), (-Ph, P4h, P4h)),
               16: (('2.1865842', '-4.720127', '8.365573'), (0, P2h, P3h)),
               29: (('3.422113', '-5.512866', '7.685082'), (-0.5, 0, P2h)),
               45: (('4.4612837', '-4.94271', '9.6424055'), (P2h, 0.5, 0)),
               49: (('4.8338995', '-5.851328', '9.453802'), (P2h, -0.5, 0)),
               53: (('5.0939074', '-4.2652745', '9.267081'), (Ph, Ph, -Ph)),
               60: (('5.6968126', '-5.735449', '8.961914'), (Ph, -Ph, -Ph)),
               64: (('5.8575063', '-4.755214', '8.846515'), (0.5, 0, -P2h)),
               65: (('5.8671255', '-5.0802736', '10.431531'), (P3h, 0, -P2h)),
               66: (('5.8826895', '-5.6062317', '12.996141'), (PHI ** 3 + 0.5, 0, -P2h)),
               69: (('6.1426973', '-4.0201783', '12.809421'), (PHI ** 3, P2h, -P3h)),
               78: (('7.1182184', '-6.3989706', '12.315651'), (PHI ** 3, -P2h, -P3h)),
               82: (('7.53892', '-3.8326821', '12.01353'), (P4h, Ph, -P4h)),
               86: (('8.141825', '-5.302857', '11.708364'), (P4h, -Ph, -P4h)),
               92: (('9.522483', '-4.589403', '8.347862'), (0, -P2h, -(PHI ** 3 + 0.5)))},
              {'fivefold': [16, 25, 28, 31, 36, 37, 56, 57, 62, 65, 68, 77],
               'dodecahedron': [29, 30, 33, 34, 35, 40, 41, 44, 45, 46, 47, 48, 49, 52, 53, 58, 59, 60, 63, 64],
               'tip': None},
              0.0059)
    s.build(92)
    groups = [
        (65, (45, 49, 60, 64, 53), (66, 78, 86, 82, 69)),
        (31, (49, 45, 34, 30, 41), (32, 17, 8, 12, 26)),
        (57, (60, 49, 41, 47, 58), (75, 55, 51, 71, 80)),
        (77, (64, 60, 58, 59, 63), (91, 89, 88, 90, 92)),
        (68, (53, 64, 63, 52, 46), (84, 87, 83, 72, 73)),
        (37, (45, 53, 46, 35, 34), (39, 43, 23, 14, 19)),
        (28, (29, 33, 44, 48, 40), (7, 15, 27, 24, 11)),
        (16, (33, 29, 30, 34, 35), (2, 1, 3, 5, 4)),
        (36, (44, 33, 35, 46, 52), (18, 13, 22, 42, 38)),
        (62, (48, 44, 52, 63, 59), (61, 67, 81, 85, 76)),
        (56, (40, 48, 59, 58, 47), (54, 74, 79, 70, 50)),
        (25, (29, 40, 47, 41, 30), (9, 20, 21, 10, 6)),
    ]
    rows = []
    for p, tas, tips in groups:
        for k in range(5):
            sp, ta, tb = tips[k], tas[k], tas[(k + 1) % 5]
            if abs(norm(sub(s.std[sp], s.std[p])) - PHI ** 2) > 1e-9:
                fail('echidnahedron: tip %d not phi^2 from %d' % (sp, p))
            rows += [[sp, p, ta], [sp, ta, tb], [sp, tb, p]]
    return s, rows


def check_surface(s, rows):
    """Closed, every directed edge once, every row wound outward."""
    n = len(s.xyz) - 1
    directed = {}
    for r in rows:
        for k in range(len(r)):
            e = (r[k], r[(k + 1) % len(r)])
            if e in directed:
                fail('%s: directed edge %r twice' % (s.name, e))
            directed[e] = True
    for a, b in directed:
        if (b, a) not in directed:
            fail('%s: edge %d-%d in one row only' % (s.name, a, b))
    e = len(directed) // 2
    if n - e + len(rows) != 2:
        fail('%s: V - E + F = %d' % (s.name, n - e + len(rows)))
    for j, r in enumerate(rows, 1):
        acc = (0.0, 0.0, 0.0)
        for k in range(len(r)):
            acc = add(acc, cross(s.std[r[k]], s.std[r[(k + 1) % len(r)]]))
        if dot(acc, s.std[r[0]]) <= 0:
            fail('%s: row %d winds inward' % (s.name, j))
    sys.stderr.write('%s: %d rows, %d edges, closed and wound outward\n' % (s.name, len(rows), e))


def emit(tag, s, rows):
    ncol = max(len(r) for r in rows) + 1
    print('constexpr float k%sXyz[%d][3] = {' % (tag, len(s.xyz) - 1))
    for p in s.xyz[1:]:
        print('    {%s, %s, %s},' % tuple(literal(x) for x in p))
    print('};')
    print('constexpr int32_t k%sRows[%d][%d] = {' % (tag, len(rows), ncol))
    for r in rows:
        print('    {%s},' % ', '.join(str(v) for v in r + [0] * (ncol - len(r))))
    print('};\n')


def main():
    solids = [('Ditrigonal',) + ditrigonal(), ('Dodecadodeca',) + dodecadodecahedron(),
              ('Echidna',) + echidnahedron()]
    for _, s, rows in solids:
        check_surface(s, rows)
    print('// Generated by tools/catalogue-gen/gen_outer_surfaces.py; do not edit by hand.')
    print('// Outer surfaces of the small ditrigonal icosidodecahedron, the')
    print('// dodecadodecahedron and the echidnahedron: their rule points placed by')
    print('// C + R p, rounded once to single precision and numbered by ascending x')
    print('// (tabulated rows kept as tabulated); star decagons with their triangles')
    print('// or rhombi in groups of six rows, and the spikes three rows each.')
    print('#include "catalogue/star_solids.hpp"\n#include "catalogue/store.hpp"\n')
    print('namespace database {\nnamespace {\n')
    for tag, s, rows in solids:
        print('// %s' % s.name)
        emit(tag, s, rows)
    print('}  // namespace\n')
    for tag, s, _ in solids:
        print('void %s(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name) {' % s.name)
        print('  detail::store_unchecked(detail::make_solid("%s", k%sXyz, k%sRows), list_faces,'
              % (s.name, tag, tag))
        print('                          matrix_vertexs, poli_name);\n}\n')
    print('}  // namespace database')


if __name__ == '__main__':
    main()
