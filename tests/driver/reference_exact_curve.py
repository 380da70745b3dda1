#!/usr/bin/env python3
"""How far a bead run's written curves lie from the exact oriented sum, computed outside the C++ code.

For every orientation column of the run's intensity table ("I-<base>.dat":
two header rows of the in-plane and plane angle in degrees, then q and
one intensity per column on every row) the axis
u = (cos a sin b, sin a sin b, cos b), the angles turned into radians with
the single-precision pi as the run turns them, and at every q of the table
the exact sum of point beads

    I(q) = |sum_i rho_i e^(i q u.r_i)|^2 / (sum_i rho_i)^2

over the beads of the model file (x y z and the density on each line),
taken by numpy in double precision; the run's value is (written -
background) / scale_factor.

Usage: reference_exact_curve.py BEADS TABLE BACKGROUND SCALE_FACTOR
Prints one line: the largest |binned - exact|, the first q where it passes
1e-3 (0 where it never does), how many binned values lie below 0, how many
there are, and the smallest of them. Needs python3-numpy.
"""
import sys

import numpy as np

PI = 3.1415927410125732  # the single-precision pi
TOLERANCE = 1e-3


def main():
    beads_file, table_file = sys.argv[1], sys.argv[2]
    background, scale = float(sys.argv[3]), float(sys.argv[4])
    beads = np.loadtxt(beads_file, ndmin=2)
    xyz, rho = beads[:, :3], beads[:, 3]
    table = np.loadtxt(table_file, ndmin=2)
    alpha, beta, q = table[0, 1:], table[1, 1:], table[2:, 0]
    binned = (table[2:, 1:] - background) / scale
    norm = float(np.sum(rho)) ** 2
    a, b = alpha * (PI / 180.0), beta * (PI / 180.0)
    axes = np.array([np.cos(a) * np.sin(b), np.sin(a) * np.sin(b), np.cos(b)])  # one column per orientation
    projections = (np.outer(xyz[:, 0], axes[0]) + np.outer(xyz[:, 1], axes[1])) + np.outer(xyz[:, 2], axes[2])
    exact = np.empty_like(binned)
    for row, q_row in enumerate(q):
        phases = q_row * projections
        exact[row] = ((rho @ np.cos(phases)) ** 2 + (rho @ np.sin(phases)) ** 2) / norm
    deviation = np.abs(binned - exact)
    largest = float(deviation.max())
    over_rows = np.nonzero((deviation > TOLERANCE).any(axis=1))[0]
    first_q = float(q[over_rows[0]]) if over_rows.size else 0.0
    print("%.17g %.17g %d %d %.17g" % (largest, first_q, int(np.sum(binned < 0.0)), binned.size, float(binned.min())))


if __name__ == "__main__":
    main()
