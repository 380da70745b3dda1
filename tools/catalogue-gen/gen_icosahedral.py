#!/usr/bin/env python3
"""Offline generator of the three largest Catalan tables (shapes 24 to 26).

Not part of the program or of the tests. Run by hand from this folder:
    python3 gen_icosahedral.py > ../../src/catalogue/catalan_frame.cpp
Diagnostics go to standard error; the run fails when a check fails.

Input: the tabulated rows of each solid (its twelve fivefold-axis vertices,
its first eight rows and, for shape 26, vertex 2), the face table of shape 24
and the first row of each face group of shapes 25 and 26. Each tabulated
decimal stands for its single-precision value; the work is done in double.

Vertices (icosahedral frame rule): the centre c is the mean of the twelve
fivefold-axis vertices; two of them form a frame edge when each is among the
five nearest to the other, and three mutual neighbours a frame triangle. A
twofold-axis vertex lies on the ray from c through the midpoint of a frame
edge, a threefold-axis vertex on the ray through the centre of a frame
triangle, each at the distance of its class. The 60 vertices of shape 26 on
no axis are the images of vertex 2 under the 60 rotations about c that map
the frame onto itself (rotations only: the hand comes from vertex 2). Every
coordinate is rounded once to single precision and the vertices are
numbered by ascending x; a vertex that is also tabulated keeps its
tabulated value.

Faces: shape 24 as tabulated. In shape 25 every row of a group is
(neighbour, valence-10 vertex, the neighbour before it counter-clockwise) and
the next row starts with the neighbour after; in shape 26 every row is
(valence-5 vertex, neighbour, two further vertices of the face, next
neighbour) and the next row starts, after the valence-5 vertex, with the
neighbour the row before ended with.
"""
import math
import sys

from catgen import add, cross, dot, f32, mul, norm, sub, tables, unit

TAB_24 = {
    1: ('-1.9726968', '-5.0369267', '-14.369339'),
    2: ('-1.7957515', '-6.0195003', '-14.31242'),
    3: ('-1.7248418', '-5.3235044', '-13.443898'),
    4: ('-1.6788293', '-5.419568', '-15.2452545'),
    5: ('-1.6750197', '-5.926279', '-13.680955'),
    6: ('-1.6427767', '-5.993595', '-14.943248'),
    7: ('-1.5640953', '-4.2934227', '-13.839956'),
    8: ('-1.535658', '-4.3527937', '-14.953256'),
    14: ('-1.1974776', '-6.8186975', '-14.2545185'),
    15: ('-1.073715', '-5.6039367', '-12.738638'),
    17: ('-0.99340695', '-5.7716017', '-15.882647'),
    20: ('-0.793155', '-3.8060775', '-13.4299'),
    21: ('-0.74352187', '-3.9097004', '-15.373005'),
    42: ('0.4611761', '-6.6890426', '-13.244117'),
    43: ('0.51080924', '-6.7926655', '-15.187221'),
    46: ('0.7110612', '-4.8271413', '-12.734474'),
    48: ('0.79136926', '-4.9948063', '-15.878483'),
    49: ('0.91513175', '-3.7800457', '-14.362602'),
    62: ('1.690351', '-5.561816', '-14.247782'),
}
ROWS_24 = [
    (17, 32, 39, 29), (17, 29, 23, 13), (17, 13, 6, 4), (17, 4, 10, 18), (17, 18, 27, 32),
    (48, 47, 39, 32), (48, 32, 27, 35), (48, 35, 41, 51), (48, 51, 58, 60), (48, 60, 54, 47),
    (43, 26, 23, 29), (43, 29, 39, 47), (43, 47, 54, 56), (43, 56, 52, 44), (43, 44, 33, 26),
    (14, 2, 6, 13), (14, 13, 23, 26), (14, 26, 33, 25), (14, 25, 22, 12), (14, 12, 5, 2),
    (1, 8, 10, 4), (1, 4, 6, 2), (1, 2, 5, 3), (1, 3, 9, 7), (1, 7, 11, 8),
    (21, 35, 27, 18), (21, 18, 10, 8), (21, 8, 11, 19), (21, 19, 30, 38), (21, 38, 41, 35),
    (20, 16, 24, 34), (20, 34, 40, 37), (20, 37, 30, 19), (20, 19, 11, 7), (20, 7, 9, 16),
    (15, 28, 36, 31), (15, 31, 24, 16), (15, 16, 9, 3), (15, 3, 5, 12), (15, 12, 22, 28),
    (42, 55, 53, 45), (42, 45, 36, 28), (42, 28, 22, 25), (42, 25, 33, 44), (42, 44, 52, 55),
    (62, 61, 57, 59), (62, 59, 53, 55), (62, 55, 52, 56), (62, 56, 54, 60), (62, 60, 58, 61),
    (49, 37, 40, 50), (49, 50, 57, 61), (49, 61, 58, 51), (49, 51, 41, 38), (49, 38, 30, 37),
    (46, 34, 24, 31), (46, 31, 36, 45), (46, 45, 53, 59), (46, 59, 57, 50), (46, 50, 40, 34),
]

TAB_25 = {
    1: ('-14.587326', '-4.1864367', '4.810223'),
    2: ('-14.370331', '-3.7252917', '5.670606'),
    3: ('-14.352774', '-3.1718357', '5.356519'),
    4: ('-14.32951', '-3.2242334', '4.722496'),
    5: ('-14.230152', '-4.291467', '5.925689'),
    6: ('-14.160791', '-4.7647705', '5.5056353'),
    7: ('-14.152481', '-3.3380864', '4.1216874'),
    8: ('-14.094743', '-3.9540412', '3.9715612'),
    13: ('-13.9055605', '-3.2841268', '6.4383054'),
    14: ('-13.830156', '-2.358565', '4.6869435'),
    17: ('-13.518497', '-5.2042665', '6.1335697'),
    20: ('-13.39649', '-3.7066762', '3.2998068'),
    23: ('-13.203875', '-5.4654164', '4.193871'),
    40: ('-12.293371', '-2.2467082', '5.934099'),
    43: ('-12.100755', '-4.0054483', '6.828163'),
    46: ('-11.978747', '-2.507858', '3.9944003'),
    49: ('-11.6670885', '-5.3535595', '5.4410267'),
    50: ('-11.591684', '-4.4279976', '3.6896648'),
    62: ('-10.909919', '-3.525688', '5.3177466'),
}
ROWS_25 = [
    (35, 17, 30), (35, 49, 38), (29, 43, 22), (15, 13, 5), (6, 1, 11),
    (19, 23, 30), (48, 50, 41), (34, 20, 25), (28, 14, 33), (44, 40, 52),
    (57, 62, 58), (48, 46, 58),
]

TAB_26 = {
    1: ('3.9249809', '-5.132157', '-8.957242'),
    2: ('4.197258', '-3.929192', '-7.715983'),
    3: ('4.2014723', '-5.843527', '-7.3826027'),
    4: ('4.364537', '-4.24484', '-6.7819676'),
    5: ('4.3667054', '-5.23001', '-6.610401'),
    6: ('4.577587', '-3.0460298', '-7.9905267'),
    7: ('4.5857763', '-6.7658715', '-7.342719'),
    8: ('4.591927', '-3.6464846', '-9.597511'),
    19: ('5.311877', '-5.8314447', '-5.266187'),
    21: ('5.4979854', '-2.1408176', '-6.8092384'),
    26: ('6.051019', '-8.442653', '-8.210951'),
    29: ('6.3521495', '-2.4710927', '-10.707661'),
    34: ('6.693943', '-6.365841', '-11.573967'),
    60: ('8.596193', '-3.6025646', '-4.7354074'),
    64: ('8.937987', '-7.497313', '-5.6017137'),
    67: ('9.239118', '-1.5257528', '-8.098423'),
    71: ('9.792151', '-7.827588', '-9.500135'),
    74: ('9.97826', '-4.136961', '-11.043187'),
    92: ('11.365156', '-4.836249', '-7.352132'),
}
ROWS_26 = [
    (64, 79, 84, 76, 68), (60, 75, 82, 78, 69), (19, 36, 38, 28, 20), (26, 23, 14, 7, 11), (71, 58, 45, 43, 55),
    (92, 90, 86, 89, 91), (29, 40, 54, 61, 52), (74, 70, 77, 85, 88), (34, 51, 63, 65, 53), (1, 12, 18, 16, 9),
    (21, 6, 2, 4, 13), (67, 47, 39, 50, 62),
]


# Vertex classes of the stored numbering (checked, not used to build).
CLASSES_24 = {
    5: [1, 14, 15, 17, 20, 21, 42, 43, 46, 48, 49, 62],
    3: [5, 6, 9, 10, 11, 22, 23, 24, 27, 30, 33, 36, 39, 40, 41, 52, 53, 54, 57, 58],
}
CLASSES_25 = {
    10: [1, 13, 14, 17, 20, 23, 40, 43, 46, 49, 50, 62],
    6: [3, 5, 7, 11, 12, 18, 22, 25, 30, 31, 32, 33, 38, 41, 45, 51, 52, 56, 58, 60],
}
CLASSES_26 = {
    5: [1, 19, 21, 26, 29, 34, 60, 64, 67, 71, 74, 92],
    3: [4, 7, 10, 16, 17, 28, 31, 37, 43, 48, 49, 50, 57, 61, 65, 76, 78, 83, 85, 89],
}

S5 = math.sqrt(5.0)


def fail(msg):
    sys.stderr.write('check failed: ' + msg + '\n')
    sys.exit(1)


def det3(m):
    return (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
            + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))


def inverse_transpose(m):
    d = det3(m)
    cof = [[(m[(i + 1) % 3][(j + 1) % 3] * m[(i + 2) % 3][(j + 2) % 3]
             - m[(i + 1) % 3][(j + 2) % 3] * m[(i + 2) % 3][(j + 1) % 3]) / d for j in range(3)] for i in range(3)]
    return cof


def tabulated(tab):
    return {k: tuple(f32(float(s)) for s in v) for k, v in tab.items()}


class Frame:
    """The icosahedron of the twelve fivefold-axis vertices."""

    def __init__(self, five):
        self.five = five  # tabulated number -> position
        keys = sorted(five)
        self.c = mul(tuple(sum(five[k][d] for k in keys) for d in range(3)), 1.0 / 12)
        near = {}
        for k in keys:
            others = sorted((norm(sub(five[j], five[k])), j) for j in keys if j != k)
            near[k] = set(j for _, j in others[:5])
            if others[5][0] - others[4][0] < 0.1:
                fail('five nearest not clear')
        self.edges = sorted((a, b) for a in keys for b in near[a] if a < b and a in near[b])
        if len(self.edges) != 30:
            fail('30 frame edges')
        es = set(self.edges)
        self.triangles = sorted((a, b, d) for a, b in self.edges for d in keys
                                if d > b and (a, d) in es and (b, d) in es)
        if len(self.triangles) != 20:
            fail('20 frame triangles')
        self.near = near

    def on_ray(self, p, dist):
        return add(self.c, mul(unit(sub(p, self.c)), dist))

    def twofold(self, dist):
        return {('e',) + e: self.on_ray(mul(add(self.five[e[0]], self.five[e[1]]), 0.5), dist) for e in self.edges}

    def threefold(self, dist):
        out = {}
        for t in self.triangles:
            centre = mul(add(add(self.five[t[0]], self.five[t[1]]), self.five[t[2]]), 1.0 / 3)
            out[('t',) + t] = self.on_ray(centre, dist)
        return out

    def rotations(self):
        """The 60 rotations about c that map the frame onto itself."""
        def basis(a, b):
            e1 = unit(sub(self.five[a], self.c))
            w = sub(self.five[b], self.c)
            e2 = unit(sub(w, mul(e1, dot(w, e1))))
            return (e1, e2, cross(e1, e2))
        a0 = min(self.five)
        b0 = min(self.near[a0])
        src = basis(a0, b0)
        rots = []
        for a in sorted(self.five):
            for b in sorted(self.near[a]):
                dst = basis(a, b)
                # R = sum_i dst_i src_i^T
                m = [[sum(dst[i][r] * src[i][s] for i in range(3)) for s in range(3)] for r in range(3)]
                rots.append(((a, b), m))
        return rots

    def best_fit(self, m0):
        """The rotation nearest in least squares to carrying every frame vertex
        onto the frame vertex that m0 carries it to (the orthogonal polar
        factor of sum q p^T), so that all twelve vertices, not two, fix it."""
        keys = sorted(self.five)
        perm = {}
        mm = [[0.0] * 3 for _ in range(3)]
        for k in keys:
            p = sub(self.five[k], self.c)
            img = self.rotate(m0, self.five[k])
            j = min(keys, key=lambda j: norm(sub(self.five[j], img)))
            perm[k] = j
            q = sub(self.five[j], self.c)
            for r in range(3):
                for s in range(3):
                    mm[r][s] += q[r] * p[s]
        r = mm
        for _ in range(60):  # Newton iteration R <- (R + R^-T) / 2
            inv_t = inverse_transpose(r)
            r = [[(r[i][j] + inv_t[i][j]) / 2 for j in range(3)] for i in range(3)]
        if det3(r) <= 0:
            fail('best-fit rotation is not a rotation')
        return r, perm

    def rotate(self, m, p):
        q = sub(p, self.c)
        return add(self.c, tuple(sum(m[r][s] * q[s] for s in range(3)) for r in range(3)))


def number(points, tab, classes, name):
    """Rounds, numbers by ascending x, puts back the tabulated rows."""
    stored = {key: tuple(f32(x) for x in p) for key, p in points.items()}
    order = sorted(stored, key=lambda k: stored[k])
    xs = [stored[k][0] for k in order]
    gap = min(b - a for a, b in zip(xs, xs[1:]))
    if gap <= 1e-4:
        fail('%s: x gap %g' % (name, gap))
    num = {key: i + 1 for i, key in enumerate(order)}
    xyz = [list(stored[k]) for k in order]
    worst = 0.0
    for k, p in tab.items():
        worst = max(worst, max(abs(p[d] - xyz[k - 1][d]) for d in range(3)))
        xyz[k - 1] = list(p)
    if worst > 1.5e-6:
        fail('%s: tabulated row off the rule by %g' % (name, worst))
    for kind, members in classes.items():
        got = sorted(num[k] for k in points if kind_of(k) == kind)
        if got != sorted(members):
            fail('%s: class %s numbered %s' % (name, kind, got))
    sys.stderr.write('%s: smallest x gap %.7f, tabulated rows within %.3g of the rule\n' % (name, gap, worst))
    return num, xyz, gap


def kind_of(key):
    return key[0]


def ccw_neighbours(centre_pos, c, nbrs, pos):
    """The neighbours in counter-clockwise order seen from outside."""
    axis = unit(sub(centre_pos, c))
    ref = sub(pos[nbrs[0]], centre_pos)
    e1 = unit(sub(ref, mul(axis, dot(ref, axis))))
    e2 = cross(axis, e1)
    def ang(n):
        d = sub(pos[n], centre_pos)
        return math.atan2(dot(d, e2), dot(d, e1))
    return sorted(nbrs, key=ang)


def shape24():
    tab = tabulated(TAB_24)
    fr = Frame({k: tab[k] for k in CLASSES_24[5]})
    pts = {}
    for k in CLASSES_24[5]:
        pts[(5, k)] = tab[k]
    for key, p in fr.twofold(math.sqrt((45 + 9 * S5) / 20)).items():
        pts[(4,) + key] = p
    for key, p in fr.threefold(math.sqrt((3915 + 1647 * S5) / 2420)).items():
        pts[(3,) + key] = p
    num, xyz, _ = number(pts, tab, CLASSES_24, 'shape 24')
    for k in CLASSES_24[5]:
        if num[(5, k)] != k:
            fail('shape 24 fivefold numbering')
    return xyz, [list(r) for r in ROWS_24]


def shape25():
    tab = tabulated(TAB_25)
    fr = Frame({k: tab[k] for k in CLASSES_25[10]})
    pts = {}
    for k in CLASSES_25[10]:
        pts[(10, k)] = tab[k]
    for key, p in fr.twofold(math.sqrt((25 + 5 * S5) / 12)).items():
        pts[(4,) + key] = p
    for key, p in fr.threefold(math.sqrt(325 - 95 * S5) / 6).items():
        pts[(6,) + key] = p
    num, xyz, _ = number(pts, tab, CLASSES_25, 'shape 25')
    pos = {i + 1: tuple(p) for i, p in enumerate(xyz)}
    # Neighbours of each valence-10 vertex: its five frame edges and triangles.
    rows = []
    for first in ROWS_25:
        v = first[1]
        nb = [num[(4, 'e') + e] for e in fr.edges if v in e] + [num[(6, 't') + t] for t in fr.triangles if v in t]
        ring = ccw_neighbours(pos[v], fr.c, nb, pos)
        i = ring.index(first[0])
        if ring[i - 1] != first[2]:
            fail('shape 25 first row %s' % (first,))
        for step in range(10):
            a = ring[(i + step) % 10]
            b = ring[(i + step - 1) % 10]
            rows.append([a, v, b])
    return xyz, rows


def solve(fn, x0):
    """Newton's method with a numerical Jacobian for n equations in n unknowns."""
    x = list(x0)
    n = len(x)
    for _ in range(50):
        f = fn(x)
        jac = []
        for i in range(n):
            h = 1e-7
            xp = list(x)
            xp[i] += h
            fp = fn(xp)
            jac.append([(fp[r] - f[r]) / h for r in range(n)])
        a = [[jac[c][r] for c in range(n)] + [-f[r]] for r in range(n)]  # rows: equations
        for col in range(n):  # Gauss-Jordan with partial pivoting
            piv = max(range(col, n), key=lambda r: abs(a[r][col]))
            a[col], a[piv] = a[piv], a[col]
            for r in range(n):
                if r != col:
                    m = a[r][col] / a[col][col]
                    a[r] = [a[r][k] - m * a[col][k] for k in range(n + 1)]
        x = [x[i] + a[i][n] / a[i][i] for i in range(n)]
    if max(abs(v) for v in fn(x)) > 1e-12:
        fail('Newton did not converge')
    return x


def shape26():
    """The frame is first made exactly symmetric (each frame vertex the mean
    of its 60 best-fit rotated images), and vertex 2, whose printed value
    carries the rounding of single precision, is brought back onto the
    canonical solid: at the radius of the threefold-axis vertices, short
    edges of 1 to its threefold-axis neighbour and to its partner on no axis,
    and a long edge to its valence-5 vertex. Its images are then exact to
    double precision before they are rounded."""
    tab = tabulated(TAB_26)
    fr = Frame({k: tab[k] for k in CLASSES_26[5]})
    rots = [(ab, fr.best_fit(m)) for ab, m in fr.rotations()]
    ideal = {k: (0.0, 0.0, 0.0) for k in fr.five}
    for _, (r, perm) in rots:
        for k, j in perm.items():
            ideal[j] = add(ideal[j], mul(fr.rotate(r, fr.five[k]), 1.0 / 60))
    fr.five = ideal
    rots = [(ab, fr.best_fit(r)[0]) for ab, (r, _) in rots]
    phi = (1 + S5) / 2
    xi = solve(lambda v: [v[0] ** 3 + 2 * v[0] ** 2 - phi * phi], [0.94])[0]
    long_edge = (1 + xi) / (2 - xi * xi)
    near = lambda pts, p: min(pts, key=lambda k: norm(sub(pts[k], p)))
    tri = near({t: mul(add(add(fr.five[t[0]], fr.five[t[1]]), fr.five[t[2]]), 1.0 / 3) for t in fr.triangles},
               fr.on_ray(tab[4], norm(sub(tab[2], fr.c))))
    tri_centre = mul(add(add(fr.five[tri[0]], fr.five[tri[1]]), fr.five[tri[2]]), 1.0 / 3)
    partner = min((r for _, r in rots), key=lambda r: norm(sub(fr.rotate(r, tab[2]), tab[6])))
    v5 = min(fr.five.values(), key=lambda p: abs(norm(sub(p, tab[2])) - long_edge))

    def equations(x):
        p, r3 = (x[0], x[1], x[2]), x[3]
        return [norm(sub(p, fr.c)) - r3, norm(sub(p, fr.on_ray(tri_centre, r3))) - 1,
                norm(sub(p, fr.rotate(partner, p))) - 1, norm(sub(p, v5)) - long_edge]

    x = solve(equations, list(tab[2]) + [norm(sub(tab[2], fr.c))])
    v2, radius3 = (x[0], x[1], x[2]), x[3]
    sys.stderr.write('shape 26: vertex 2 moved by %.3g, threefold radius %.9f\n' % (norm(sub(v2, tab[2])), radius3))
    pts = {}
    for k in CLASSES_26[5]:
        pts[(5, k)] = tab[k]
    for key, p in fr.threefold(radius3).items():
        pts[(3,) + key] = p
    for (a, b), r in rots:
        pts[('n', a, b)] = fr.rotate(r, v2)
    num, xyz, _ = number(pts, tab, CLASSES_26, 'shape 26')
    if num[('n', min(fr.five), min(fr.near[min(fr.five)]))] != 2:
        fail('shape 26: vertex 2 is not its own image')
    pos = {i + 1: tuple(p) for i, p in enumerate(xyz)}
    three = set(CLASSES_26[3])
    long_edge = 1.7498526
    rows = []
    for first in ROWS_26:
        v = first[0]
        nb = [k for k in pos if k != v and abs(norm(sub(pos[k], pos[v])) - long_edge) < 1e-3]
        if len(nb) != 5:
            fail('shape 26: %d long edges at %d' % (len(nb), v))
        ring = ccw_neighbours(pos[v], fr.c, nb, pos)
        i = ring.index(first[1])
        for step in range(5):
            p, q = ring[(i + step) % 5], ring[(i + step + 1) % 5]
            n = unit(cross(sub(pos[p], pos[v]), sub(pos[q], pos[v])))
            face = [k for k in pos if abs(dot(sub(pos[k], pos[v]), n)) < 1e-3]
            if len(face) != 5:
                fail('shape 26: face of %d, %d, %d has %d vertices' % (v, p, q, len(face)))
            x = [k for k in face if k not in (v, p, q) and abs(norm(sub(pos[k], pos[p])) - 1) < 1e-3]
            t = [k for k in face if k not in (v, p, q) and abs(norm(sub(pos[k], pos[q])) - 1) < 1e-3]
            if len(x) != 1 or len(t) != 1 or t[0] not in three or x[0] in three:
                fail('shape 26: face of %d, %d, %d' % (v, p, q))
            row = [v, p, x[0], t[0], q]
            if step == 0 and tuple(row) != first:
                fail('shape 26: first row %s, rule gives %s' % (first, row))
            rows.append(row)
    return xyz, rows


def emit(tag, proc, xyz, rows):
    print(tables(tag, xyz, rows))


def main():
    solids = [
        ('Trapezoidal', 'trapezoidalhexecontahedron', shape24()),
        ('Hexakis', 'hexakisicosahedron', shape25()),
        ('Pentagonal', 'pentagonalhexecontahedron', shape26()),
    ]
    print('// Generated by tools/catalogue-gen/gen_icosahedral.py; do not edit by hand.')
    print('// Shapes 24 to 26: the trapezoidal hexecontahedron, the hexakis')
    print('// icosahedron and the pentagonal hexecontahedron, built by the')
    print('// icosahedral frame rule from their tabulated rows, rounded once to')
    print('// single precision and numbered by ascending x; tabulated rows are')
    print('// kept as tabulated.')
    print('#include "catalogue/solids.hpp"\n#include "catalogue/store.hpp"\n')
    print('namespace database {\nnamespace {\n')
    for tag, proc, (xyz, rows) in solids:
        print('// %s' % proc)
        emit(tag, proc, xyz, rows)
    print('}  // namespace\n')
    for tag, proc, _ in solids:
        print('void %s(kit::MatrixI4& list_faces, kit::MatrixR8& matrix_vertexs, std::string& poli_name) {' % proc)
        print('  detail::store_unchecked(detail::make_solid("%s", k%sXyz, k%sRows), list_faces, matrix_vertexs,' % (proc, tag, tag))
        print('                          poli_name);\n}\n')
    print('}  // namespace database')


if __name__ == '__main__':
    main()
