#!/usr/bin/env python3
"""Reference values of the oriented intensity test, computed outside the C++ code.

Twelve beads of density 1 in one size group and one chunk, point beads, bin
width s = 0.5 without a fine zone. For an axis u (cos a sin b, sin a sin b,
cos b) every pair i < j lies in bin k = nint(|u.(r_j - r_i)| / s) + 1 at
B(k) = (k - 1) s, and the intensity is (1/N^2) [N + 2 sum cos(q B(k_ij))],
the cosine taken as the program takes it: the C library's single-precision
cosf of the single-precision argument;
unbinned it is (1/N^2) sum_i sum_j cos(q u.(r_j - r_i)). Angles use the
single-precision pi. Run by hand: /usr/bin/python3 reference_oriented.py
(needs python3-numpy); the printed rows are pasted into oriented_test.cpp.
"""
import ctypes

import numpy as np

libm = ctypes.CDLL("libm.so.6")
libm.cosf.restype = ctypes.c_float
libm.cosf.argtypes = [ctypes.c_float]

PI = 3.1415927410125732
BEADS = np.array([
    [0.0, 0.0, 0.0], [3.1, -1.2, 0.7], [-2.4, 4.4, 1.9], [5.5, 2.2, -3.3],
    [-4.1, -3.7, 2.6], [1.3, 6.2, 4.8], [-6.6, 0.9, -1.4], [2.7, -5.8, -4.9],
    [7.3, -0.4, 3.6], [-0.8, -2.9, 6.1], [4.2, 3.9, 5.7], [-3.5, 5.1, -5.2],
])
S = 0.5
N = len(BEADS)
QS = [0.2 * k for k in range(1, 6)]  # q_max 1.0, five points


def nint(x):
    return np.floor(x + 0.5)


for b in range(3):
    for a in range(3):
        al = a * (30.0 * PI / 180.0)
        be = b * (45.0 * PI / 180.0)
        u = np.array([np.cos(al) * np.sin(be), np.sin(al) * np.sin(be), np.cos(be)])
        binned, direct = [], []
        for q in QS:
            tot, full = float(N), 0.0
            for i in range(N):
                for j in range(N):
                    p = float(np.dot(u, BEADS[j] - BEADS[i]))
                    full += np.cos(q * p)
                    if i < j:
                        k = nint(abs(p) / S) + 1
                        tot += 2.0 * float(libm.cosf(float(np.float32(((k - 1) * S) * q))))
            binned.append(tot / N**2)
            direct.append(full / N**2)
        print("{%d, %d, {%s}, {%s}}," % (a, b, ", ".join("%.12e" % v for v in binned),
                                         ", ".join("%.12e" % v for v in direct)))
