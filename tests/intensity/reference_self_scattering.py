#!/usr/bin/env python3
"""Intensities of beads of different densities, computed outside the C++ code.

Six point beads (F = 1) in the plane y = 0 at integer x and z, densities
1, 0.5 and 2. A size group g of c_g beads with weight w_g scatters
|A_g(q)|^2 / (c_g e)^2, A_g the sum of rho e^{i q.r} over its beads and e the
mean density of all the beads; the groups are averaged with the weights
w_g / W. That is |sum rho e^{i q.r}|^2 / (sum rho)^2 for one group: every
bead's own term rho^2 once, whatever the densities.

Oriented: q along the axis z (beta 0) and along x (beta 90 degrees, alpha 0),
where every projected distance is a whole number of the 0.5 A bins.
Averaged over orientations (the Debye formula): the same densities on the
z axis, where every distance is a whole number of the 1 A bins:
A_g A_g* becomes sum_ij rho_i rho_j sin(q r_ij) / (q r_ij).

q = 0.2, 0.4, ..., 1.0. Run by hand: /usr/bin/python3
reference_self_scattering.py (needs python3-numpy); the printed rows are
pasted into oriented_test.cpp and debye_test.cpp.
"""
import numpy as np

BEADS = np.array([  # x, z, rho
    [0, 0, 1.0], [2, 1, 0.5], [-1, 3, 1.0], [3, 4, 2.0], [1, 7, 0.5], [-2, 9, 1.0],
])
QS = [0.2 * k for k in range(1, 6)]
# Size groups: (first row, rows, weight)
GROUPINGS = {
    "one group": [(0, 6, 1.0)],
    "groups of 4 and 2, weights 1 and 3": [(0, 4, 1.0), (4, 2, 3.0)],
}


def averaged(groups, term):
    """sum_g (w_g / W) term(rows of g) / (c_g e)^2."""
    e = BEADS[:, 2].sum() / len(BEADS)
    W = sum(w for _, _, w in groups)
    return sum(w / W * term(BEADS[f:f + c]) / (c * e) ** 2 for f, c, w in groups)


def oriented(groups, axis_column, q):
    return averaged(groups, lambda b: abs(np.sum(b[:, 2] * np.exp(1j * q * b[:, axis_column]))) ** 2)


def debye(groups, q):
    def term(b):
        r = np.abs(b[:, 1][:, None] - b[:, 1][None, :])
        rho2 = b[:, 2][:, None] * b[:, 2][None, :]
        return float(np.sum(rho2 * np.sinc(q * r / np.pi)))  # np.sinc(x) = sin(pi x) / (pi x)
    return averaged(groups, term)


def row(values):
    return "{" + ", ".join("%.12e" % v for v in values) + "}"


for name, groups in GROUPINGS.items():
    print("//", name)
    print("oriented along z:", row([oriented(groups, 1, q) for q in QS]))
    print("oriented along x:", row([oriented(groups, 0, q) for q in QS]))
    print("averaged:        ", row([debye(groups, q) for q in QS]))
