#!/usr/bin/python3
"""Reference values of the least-squares tests, from numpy and scipy.

Writes one line per quantity: its name, its number of values, then the
values (matrices row by row) with every digit of the double. The C++ tests
read the file, so the data and the references come from this script alone.
"""
import sys

try:
    import numpy as np
except ImportError:
    sys.exit("least_squares_reference.py needs numpy (Debian package python3-numpy)")
try:
    from scipy.optimize import curve_fit
except ImportError:
    sys.exit("least_squares_reference.py needs scipy (Debian package python3-scipy)")


def put(out, name, values):
    flat = np.asarray(values, dtype=float).ravel()
    out.write(name + " " + str(flat.size) + "".join(" " + repr(float(v)) for v in flat) + "\n")


def linear_systems(out):
    # Zero diagonals: every pivot of the elimination comes from off the
    # diagonal.
    a3 = np.array([[0.0, 2.0, 1.0], [3.0, 0.0, 1.0], [1.0, 4.0, 0.0]])
    b3 = np.array([[1.0, -2.0], [0.5, 4.0], [3.0, 1.0]])
    a6 = np.array([
        [0.0, 3.0, 1.0, 0.0, 2.0, 1.0],
        [2.0, 0.0, 1.0, 4.0, 0.0, 1.0],
        [1.0, 2.0, 0.0, 1.0, 3.0, 0.0],
        [0.0, 1.0, 3.0, 0.0, 1.0, 2.0],
        [4.0, 0.0, 1.0, 2.0, 0.0, 1.0],
        [2.0, 1.0, 1.0, 0.0, 1.0, 0.0],
    ])
    b6 = np.array([[1.0, 0.0], [2.0, -1.0], [0.0, 3.0], [-1.0, 1.0], [0.5, 0.5], [2.0, -2.0]])
    for name, a, b in (("gauss3", a3, b3), ("gauss6", a6, b6)):
        assert np.linalg.cond(a) < 100.0, name
        put(out, name + "_a", a)
        put(out, name + "_b", b)
        put(out, name + "_inv", np.linalg.inv(a))
        put(out, name + "_x", np.linalg.solve(a, b))


def model3(x, a1, a2, a3):
    return a1 * np.exp(-a2 * x) + a3


def model2(x, a1, a2):
    return a1 * np.exp(-a2 * x)


def chisq(f, x, y, sig, p):
    return float(np.sum(((y - f(x, *p)) / sig) ** 2))


def decay_fit(out):
    i = np.arange(20, dtype=float)
    x = 0.2 * i
    sig = 0.02 + 0.002 * i
    y = model3(x, 2.5, 1.3, 0.5) + 0.03 * np.sin(1.7 * i + 0.3)
    put(out, "lm_x", x)
    put(out, "lm_y", y)
    put(out, "lm_sig", sig)

    p3, c3 = curve_fit(model3, x, y, p0=(1.0, 1.0, 0.0), sigma=sig, absolute_sigma=True,
                       xtol=1e-15, ftol=1e-15, gtol=1e-15, maxfev=100000)
    put(out, "lm3_a", p3)
    put(out, "lm3_chisq", [chisq(model3, x, y, sig, p3)])
    put(out, "lm3_cov", c3)

    p2, c2 = curve_fit(model2, x, y, p0=(1.0, 1.0), sigma=sig, absolute_sigma=True,
                       xtol=1e-15, ftol=1e-15, gtol=1e-15, maxfev=100000)
    put(out, "lm2_a", p2)
    put(out, "lm2_chisq", [chisq(model2, x, y, sig, p2)])
    put(out, "lm2_cov", c2)

    # The first damped step from (1, 1, 0): the curvature matrix with its
    # diagonal times 1 + 0.001 (the sum in single precision).
    a0 = np.array([1.0, 1.0, 0.0])
    e = np.exp(-a0[1] * x)
    jac = np.stack([e, -a0[0] * x * e, np.ones_like(x)], axis=1)
    w = 1.0 / sig ** 2
    alpha = jac.T @ (jac * w[:, None])
    beta = jac.T @ ((y - model3(x, *a0)) * w)
    factor = float(np.float32(1.0) + np.float32(0.001))
    damped = alpha.copy()
    damped[np.diag_indices(3)] *= factor
    delta = np.linalg.solve(damped, beta)
    assert chisq(model3, x, y, sig, a0 + delta) < chisq(model3, x, y, sig, a0), "the first step must be taken"
    put(out, "lm_step1", delta)


def line_fit(out):
    # The weighted straight line y = a1 + a2 x through the decay data, for the
    # fit callbacks of the fit driver.
    i = np.arange(20, dtype=float)
    x = 0.2 * i
    sig = 0.02 + 0.002 * i
    y = model3(x, 2.5, 1.3, 0.5) + 0.03 * np.sin(1.7 * i + 0.3)
    design = np.stack([np.ones_like(x), x], axis=1) / sig[:, None]
    a, *_ = np.linalg.lstsq(design, y / sig, rcond=None)
    put(out, "line_a", a)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: least_squares_reference.py OUTPUT")
    with open(sys.argv[1], "w") as out:
        linear_systems(out)
        decay_fit(out)
        line_fit(out)


if __name__ == "__main__":
    main()
