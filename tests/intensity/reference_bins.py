#!/usr/bin/env python3
"""Reference values of the fine-zone bin test, computed outside the C++ code.

Eight beads of density 1 on the z axis, one size group, point beads,
intensity along z. A histogram of regular width s with a fine zone of width
p from 0 to e has its bins at 0, p, 2p, ..., e (the zone's whole number of
fine steps), then e + s, e + 2s, ...; each pair's distance goes to the
nearest of them. The intensity is (1/N^2) [N + 2 sum cos(q B(pair))], the
cosine taken as the program takes it: the C library's single-precision cosf
of the single-precision argument. Every distance lies at least 5e-3 from a
point half-way between two bins, so rounding cannot move a pair. Run by
hand: /usr/bin/python3 reference_bins.py (needs python3-numpy); the printed
rows are pasted into oriented_test.cpp.
"""
import ctypes

import numpy as np

libm = ctypes.CDLL("libm.so.6")
libm.cosf.restype = ctypes.c_float
libm.cosf.argtypes = [ctypes.c_float]

Z = np.array([0.0, 0.12, 0.2, 0.32, 0.36, 1.96, 2.52, 2.56])
N = len(Z)
QS = [1.0 * k for k in range(1, 6)]  # q_max 5, five points
# (s, e, p): zones whose end is not a whole number of fine steps in binary
# (0.3 / 0.05, 0.3 / 0.1, 0.7 / 0.1, 0.6 / 0.1), one ending between regular
# bins (1.2 in steps of 0.5), and two that are exact throughout.
ZONES = [(0.1, 0.3, 0.05), (0.1, 0.3, 0.1), (0.1, 0.7, 0.1), (0.2, 0.6, 0.1), (0.5, 1.2, 0.1),
         (0.05, 0.0, 0.05), (0.5, 1.0, 0.25)]

i, j = np.triu_indices(N, 1)
d = np.abs(Z[j] - Z[i])

for s, e, p in ZONES:
    n_fine = int(round(e / p)) if e > 0 else 0
    fine = np.arange(n_fine + 1) * p
    regular = e + s * np.arange(1, int(np.ceil(Z.max() / s)) + 3)
    bins = np.concatenate([fine, regular]) if e > 0 else s * np.arange(int(np.ceil(Z.max() / s)) + 3)
    nearest = np.abs(d[:, None] - bins[None, :]).argmin(axis=1)
    gaps = np.diff(bins) / 2 + bins[:-1]
    assert np.abs(d[:, None] - gaps[None, :]).min() > 5e-3 - 1e-12
    b = bins[nearest]
    binned = []
    exact = []
    for q in QS:
        c = sum(float(libm.cosf(float(np.float32(x * q)))) for x in b)
        binned.append((N + 2.0 * c) / N**2)
        exact.append((N + 2.0 * np.cos(q * d).sum()) / N**2)
    print("{%g, %g, %g, {%s}, {%s}}," % (s, e, p, ", ".join("%.12e" % v for v in binned),
                                          ", ".join("%.12e" % v for v in exact)))
