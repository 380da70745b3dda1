#!/usr/bin/env python3
"""Reference values of the intensity tests, computed outside the C++ code.

Everything is in double precision except what the program takes in single
precision: the sine of a single-precision argument comes from the C library's
sinf through ctypes, and the single-precision series of sin(x)/x is replayed
with numpy float32 (powers by square and multiply, terms added from the
lowest power). Sums run in the program's order, so most values agree to the
last bit. The bead amplitude 3 (sin x - x cos x) / x^3 is the exact one,
worked in long double (see amplitude()), whatever the program's arithmetic:
the program must come within rounding of it.

Run by hand: /usr/bin/python3 reference_debye.py (needs python3-numpy).
"""
import ctypes
import math
import struct

import numpy as np

libm = ctypes.CDLL("libm.so.6")
libm.sinf.restype = ctypes.c_float
libm.sinf.argtypes = [ctypes.c_float]

F = np.float32


def f32(x):
    return float(F(x))


def ipow(x, n):
    result, base = F(1.0), F(x)
    while n:
        if n & 1:
            result = F(result * base)
        n >>= 1
        if n:
            base = F(base * base)
    return result


FACT = {2: 0.5, 3: 0.16666667, 4: 0.041666668, 5: 0.0083333338, 6: 0.0013888889, 7: 0.0001984127,
        8: 2.4801588e-05, 9: 2.7557319e-06, 10: 2.755732e-07, 11: 2.5052108e-08, 12: 2.0876756e-09,
        13: 1.6059044e-10, 15: 7.6471636e-13, 17: 2.8114574e-15, 19: 8.2206351e-18, 21: 1.9572942e-20,
        23: 3.86817e-23, 25: 6.4469503e-26, 27: 9.183690e-29, 29: 1.1309962e-31}


def aproxsinc(x):
    x = F(x)
    s = F(1.0)
    s = F(s - F(F(x * x) * F(FACT[3])))
    sign = 1
    for n in range(4, 29, 2):
        t = F(ipow(x, n) * F(FACT[n + 1]))
        s = F(s + t) if sign > 0 else F(s - t)
        sign = -sign
    return float(s)


LIMIT = f32(0.005)
# The volume per r^3 as the program forms it: 4/3 and pi, each rounded to
# single precision, multiplied in double (4.188790446185777).
SPHERE = f32(4.0 / 3.0) * f32(3.14159274)


def volume(r):
    return ((r * r) * r) * SPHERE


# Below this x the amplitude is its Taylor series 1 - x^2/10 + x^4/280
# - x^6/15120 + x^8/1330560, whose next term x^10/172972800 lies below 6e-22
# there; from it on the closed form in long double, whose sine and x cos x
# cancel to a relative 1e-19 / x^2, below 5e-17.
SERIES_END = 0.05


def amplitude(q, r, calule_f):
    """The amplitude of a homogeneous sphere of radius r at q, 1 at q = 0."""
    if not calule_f:
        return 1.0
    x = np.longdouble(q) * np.longdouble(r)
    if abs(x) < SERIES_END:
        y = x * x
        return float(1 - y / 10 + y * y / 280 - y ** 3 / 15120 + y ** 4 / 1330560)
    return float(3 * (np.sin(x) - x * np.cos(x)) / (x * x * x))


def sinc4(y):
    return float(libm.sinf(f32(y))) / y


def debye_hist(q, bins, hist, r, n, e, m, calule_f, background=0.0, scale=1.0):
    v = volume(r)
    f = amplitude(q, r, calule_f)
    f2 = f * f
    s = 0.0
    for b, h in zip(bins, hist):
        y = b * q
        term = (2.0 * f2) * h
        s += term * (aproxsinc(f32(y)) if y < LIMIT else sinc4(y))
    j = (s + ((m * m) * n) * f2) / (((v * v) * (e * e)) * float(n * n))
    return background + scale * j


def debye_direct(q, pos, r, e, calule_f, background=0.0, scale=1.0):
    v = volume(r)
    rho = [p[3] / e for p in pos]
    f = amplitude(q, r, calule_f)
    f2 = f * f
    s = 0.0
    for i, a in enumerate(pos):
        for j, b in enumerate(pos):
            if i == j:
                s += (rho[i] * rho[i]) * f2
                continue
            dx, dy, dz = a[0] - b[0], a[1] - b[1], a[2] - b[2]
            y = q * ((dx * dx + dy * dy) + dz * dz) ** 0.5
            if y == 0.0:
                k = 1.0
            elif q > LIMIT or y >= 8.0:
                k = sinc4(y)
            else:
                k = aproxsinc(f32(y))
            s += ((rho[i] * rho[j]) * f2) * k
    return background + (scale * (v * v)) * s


def nint(x):
    n = math.floor(abs(x))
    if abs(x) - n >= 0.5:
        n += 1
    return int(math.copysign(n, x))


def histogram(pos, groups, s, a, e, p, dmax, divisor, r, n_ref, kind):
    """The weighted pair histogram, pair by pair in the program's order."""
    fine = e > a and p > 0
    if not fine:
        e, p = a, 0.0
    n_delta = math.floor((e - a) / p) if fine else 0
    n = n_delta + math.ceil(dmax / s) + 10
    H = [0.0] * n
    v = volume(r)
    v2 = v * v
    W = 0.0
    b = 0
    for g in groups:
        c = g[2]
        cnt = int(c)
        if cnt < 1:
            continue
        last = b + cnt - 1
        d = 1
        if divisor >= 1.0:
            qd = math.floor((c + 1.0) / divisor)
            if qd >= 1:
                d = int(qd)
        size = g[2] ** 3
        w = {1: (size * size) * g[1], 2: g[1] * size, 3: g[1]}[kind]
        W += w
        G = [0.0] * n
        start = b
        # A chunk owns its rows, each paired with every later row of the
        # group: every pair of the group once, whatever the chunks.
        for ch in range(1, d + 1):
            end = last if ch == d else b + int(ch * divisor) - 1
            for i in range(start, end + 1):
                for j in range(i + 1, last + 1):
                    dx, dy, dz = [pos[i][k] - pos[j][k] for k in range(3)]
                    dist = ((dx * dx + dy * dy) + dz * dz) ** 0.5
                    if dist <= a:
                        k = nint(dist / s) + 1
                    elif dist <= e:
                        k = nint(a / s) + 1 + nint((dist - a) / p)
                    else:
                        k = 1 - nint((e - a) / s) + nint(dist / s) + n_delta
                    k = max(k, 1)
                    if k <= n:
                        G[k - 1] += v2 * ((pos[j][3] * pos[i][3]) * w)
            start = end + 1
        for k in range(n):
            H[k] += G[k] / (c * c)
        b = last + 1
    n2 = float(n_ref * n_ref)
    return [h * n2 / W for h in H]


def fixture40():
    pos = []
    for i in range(1, 41):
        pos.append(((i * 37 % 11) - 5.0, (i * 17 % 7) * 1.5, (i * i % 13) * 0.75, 1.0 if i % 2 == 0 else 0.5))
    return pos


def fixture_groups():
    # 7 beads of group 1, 9 of group 2 (bead count 9.4 in the table).
    pos = []
    for i in range(1, 17):
        pos.append(((i * 5 % 9) * 0.8, (i * 3 % 5) * 1.25, (i * 7 % 11) * 0.5, (1.0, 0.5, 2.0)[i % 3]))
    groups = [(1.0, 0.6, 7.0), (1.2, 0.4, 9.4)]
    return pos, groups


def main():
    v = volume(1.0)
    print("V^2", repr(v * v), struct.pack("<d", v * v).hex(" "))
    bins = [float(k) for k in range(51)]
    hist = [0.0] * 51
    hist[10] = v * v
    print("mode 1 q=0.1", "%.8E" % debye_hist(0.1, bins, hist, 1.0, 2, 1.0, v, True))
    print("mode 3 q=0.2", "%.8E" % debye_hist(0.2, bins, hist, 1.0, 2, 1.0, v, False))
    two = [(0.0, 0.0, 0.0, 1.0), (0.0, 0.0, 10.0, 1.0)]
    print("mode 2 q=0.1", "%.8E" % debye_direct(0.1, two, 1.0, 1.0, False))
    print("mode 4 I(1)", "%.8E" % (4 * v * v))
    pos = fixture40()
    for qmax in (0.4, 0.016):
        vals = [debye_direct(k * (qmax / 4), pos, 1.5, 0.75, True, 0.5, 2.0) for k in range(1, 5)]
        print("direct 40 q_max", qmax, [repr(x) for x in vals])
    pos, groups = fixture_groups()
    H = histogram(pos, groups, 0.5, 0.0, 2.0, 0.25, f32(2.03) * 10.0, 4.0, 1.0, 9, 1)
    print("groups n_cannals", len(H))
    print("groups H", [(k + 1, repr(h)) for k, h in enumerate(H) if h != 0.0])


if __name__ == "__main__":
    main()
