#!/usr/bin/env python3
"""The oriented intensity of a bead model over every pair, computed outside the C++ code.

A bead run in intensity mode 5 of point beads of densities rho, bins of
width s from 0 without a fine zone: for the axis
u = (cos a sin b, sin a sin b, cos b) of an orientation every pair i < j of
the model lies in bin k = nint(|u.r_j - u.r_i| / s) + 1 at B(k), the bins
laid by adding s to the previous one, and

    I(q) = (sum_i rho_i^2 + 2 sum_k H(k) cos(q B(k))) / (sum_i rho_i)^2,

H(k) the sum of rho_i rho_j over the pairs in bin k: |sum rho e^{iq u.r}|^2 /
(sum rho)^2 with the pairs binned, each bead's own term once. For beads of
density 1 that is (N + 2 sum_k H(k) cos(q B(k))) / N^2. The cosine is taken as the program takes
it: below 0.005 (single precision) the single-precision series 1 - y^2/2
(its further terms lie below the rounding of a float near 1), above it the C
library's cosf of the single-precision argument. Angles in degrees are turned
into radians with the single-precision pi; the q grid is q_i = i (q_max / n).

Usage: reference_bead_intensity.py BEADS STEP Q_MAX POINTS ALPHA,BETA ...
BEADS holds x y z and the density on each line; blank lines are passed
over. One line per orientation is printed: alpha, beta and the n
intensities, each with 17 significant digits. Needs python3-numpy.
"""
import ctypes
import sys

import numpy as np

libm = ctypes.CDLL("libm.so.6")
libm.cosf.restype = ctypes.c_float
libm.cosf.argtypes = [ctypes.c_float]

PI = 3.1415927410125732  # the single-precision pi
F = np.float32
SERIES_LIMIT = float(F(0.005))


def phase_cosine(y):
    if y < SERIES_LIMIT:
        x = F(y)
        return float(F(F(1.0) - F(x * x) * F(0.5)))
    return float(libm.cosf(float(F(y))))


def pair_weights(p, rho, s, n_bins):
    """rho_i rho_j summed per bin of the projections p (bin k at index k - 1)."""
    weights = np.zeros(n_bins)
    for i in range(len(p) - 1):
        d = np.abs(p[i + 1:] - p[i])
        k = np.floor(d / s + 0.5).astype(np.int64)  # nint of a value >= 0
        if k.size and k.max() >= n_bins:
            raise SystemExit("a pair lies beyond the bins of the reference")
        weights += np.bincount(k, weights=rho[i] * rho[i + 1:], minlength=n_bins)[:n_bins]
    return weights


def main():
    beads_file, s, q_max, points = sys.argv[1], float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
    rows = [line.split() for line in open(beads_file) if line.strip()]
    beads = np.array([[float(v) for v in r[:3]] for r in rows])
    rho = np.array([float(r[3]) for r in rows])
    own, norm = float(np.sum(rho * rho)), float(np.sum(rho)) ** 2
    # No projected distance exceeds the diagonal of the beads' box.
    diagonal = float(np.linalg.norm(beads.max(axis=0) - beads.min(axis=0)))
    n_bins = int(diagonal / s) + 3
    bins = np.zeros(n_bins)
    for k in range(1, n_bins):
        bins[k] = bins[k - 1] + s
    dq = q_max / points
    qs = [i * dq for i in range(1, points + 1)]
    for pair in sys.argv[5:]:
        a_deg, b_deg = (float(v) for v in pair.split(","))
        a, b = a_deg * (PI / 180.0), b_deg * (PI / 180.0)
        u = np.array([np.cos(a) * np.sin(b), np.sin(a) * np.sin(b), np.cos(b)])
        p = (beads[:, 0] * u[0] + beads[:, 1] * u[1]) + beads[:, 2] * u[2]
        weights = pair_weights(p, rho, s, n_bins)
        values = []
        for q in qs:
            total = sum(float(h) * phase_cosine(float(bins[k]) * q) for k, h in enumerate(weights) if h)
            values.append((own + 2.0 * total) / norm)
        print(a_deg, b_deg, " ".join("%.17e" % v for v in values))


if __name__ == "__main__":
    main()
