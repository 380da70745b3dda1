#!/usr/bin/python3
"""The orientation average of the cylinder, ellipsoid and box against scipy.

The program averages the cylinder (body 120), the tri-axial ellipsoid (121)
and the box (122) over all orientations with the 10-point Gauss-Legendre
rule over one octant of angles (nested for two angles). The rule holds while
the integrand turns slowly over the octant, that is while q x the body's
largest dimension is small; the README gives the bound, 16, up to which the
curve stays within 1 % of the exact average, and a run whose q_max passes it
names on standard output and in the run report the q from which the curve
may be off by more than 1 %. The largest dimension is the cylinder's
diameter 2R or length H, the ellipsoid's longest axis (twice its longest
semi-axis) and the box's longest edge.

- The bound is measured: over the bodies and aspect ratios of SHAPES, the
  first q x (largest dimension), on a grid of step 0.02, at which the 10-point
  rule (here in double precision) is off by more than 1 % from scipy's
  adaptive quadrature (quad_vec, relative tolerance 1e-10). The worst body
  must not fall below the bound, and the bound must be that worst case
  rounded down, not a needlessly small one (within 10 % of it).
- The program's own curves (whole runs) up to q_max = bound / largest
  dimension stay within 1 % of scipy's average at every q of the grid, for
  one size and for a size average (whose largest size counts), and those
  runs print no notice.
- A run past the bound prints the notice with q = bound / largest
  dimension, and the run report holds the same line after the dimensions;
  a sphere, which needs no orientation average, gets none at any q.

Usage: orientation_average_test.py --program KaviterAtom [unittest arguments]
Needs Debian's python3-numpy and python3-scipy.
"""
import argparse
import os
import subprocess
import sys
import tempfile
import unittest

try:
    import numpy as np
    from scipy import integrate, special
except ImportError as exc:
    print("orientation_average_test.py needs Debian's python3-numpy and python3-scipy: %s" % exc)
    sys.exit(1)

PROGRAM = None
BOUND = 16.0          # q x largest dimension, as the README gives it
TOLERANCE = 0.01      # 1 %
PI2 = np.pi / 2
NODES, WEIGHTS = np.polynomial.legendre.leggauss(10)


def sinc(x):
    return np.sinc(x / np.pi)


def sphere_amp(x):
    x = np.asarray(x, dtype=float)
    small = x < 1e-3
    safe = np.where(small, 1.0, x)
    return np.where(small, 1.0 - x * x / 10.0, 3.0 * (np.sin(safe) - safe * np.cos(safe)) / safe**3)


def cylinder(q, dims):
    """Squared amplitude times sin(theta) of the cylinder of radius R and
    length H, theta the angle between its axis and q."""
    r, h = dims

    def f(th):
        u = q * r * np.sin(th)
        safe = np.where(u < 1e-12, 1.0, u)
        b = np.where(u < 1e-12, 1.0, 2.0 * special.j1(safe) / safe)
        return (b * sinc(q * h * np.cos(th) / 2.0))**2 * np.sin(th)
    return f


def ellipsoid(q, dims):
    """Over s (in the plane of the a and b semi-axes) and t (from the c
    semi-axis)."""
    a, b, c = dims

    def f(s, t):
        r = np.sqrt((c * np.cos(t))**2 + ((a * np.sin(s))**2 + (b * np.cos(s))**2) * np.sin(t)**2)
        return sphere_amp(q * r)**2 * np.sin(t)
    return f


def box(q, dims):
    """Full edges A, B, C; x in the plane of A and B, y from C."""
    ea, eb, ec = dims

    def f(x, y):
        return (sinc(q * ea / 2 * np.sin(y) * np.cos(x)) * sinc(q * eb / 2 * np.sin(y) * np.sin(x)) *
                sinc(q * ec / 2 * np.cos(y)))**2 * np.sin(y)
    return f


BODIES = {120: cylinder, 121: ellipsoid, 122: box}


def largest_dimension(number, dims):
    return {120: lambda d: max(2 * d[0], d[1]), 121: lambda d: 2 * max(d), 122: max}[number](dims)


def gl10(f, a, b):
    xm, xr = 0.5 * (a + b), 0.5 * (b - a)
    return xr * sum(w * f(xm + xr * t) for t, w in zip(NODES, WEIGHTS))


def adaptive(f, a, b):
    return integrate.quad_vec(f, a, b, epsabs=0.0, epsrel=1e-10, limit=5000)[0]


def average(number, dims, q, rule):
    """The orientation average at every q of the array q: the 10-point rule
    or the adaptive integral, over [0, pi/2] (the cylinder) or the octant."""
    f = BODIES[number](np.asarray(q, dtype=float), dims)
    if number == 120:
        return gl10(f, 0.0, PI2) if rule else adaptive(f, 0.0, PI2)
    if rule:
        return gl10(lambda t: gl10(lambda s: f(s, t), 0.0, PI2), 0.0, PI2) / PI2
    return adaptive(lambda t: adaptive(lambda s: f(s, t), 0.0, PI2), 0.0, PI2) / PI2


# Bodies of many aspect ratios, each by its dimensions as the program reads
# them (radius and length; semi-axes; full edges). The cube is the worst.
SHAPES = [
    (120, (100.0, 4.0)), (120, (100.0, 120.0)), (120, (100.0, 180.0)), (120, (100.0, 200.0)),
    (120, (100.0, 240.0)), (120, (100.0, 300.0)), (120, (100.0, 1000.0)), (120, (10.0, 400.0)),
    (121, (100.0, 100.0, 30.0)), (121, (100.0, 50.0, 20.0)), (121, (100.0, 10.0, 10.0)),
    (121, (100.0, 100.0, 5.0)), (121, (100.0, 60.0, 60.0)), (121, (10.0, 20.0, 200.0)),
    (122, (100.0, 100.0, 100.0)), (122, (100.0, 100.0, 95.0)), (122, (100.0, 100.0, 70.0)),
    (122, (100.0, 50.0, 25.0)), (122, (100.0, 100.0, 3.0)), (122, (10.0, 20.0, 300.0)),
]


def first_off(number, dims, grid):
    """The first q x D of the grid at which the rule is off by more than 1 %;
    None when it holds over the whole grid."""
    q = grid / largest_dimension(number, dims)
    rule, exact = average(number, dims, q, True), average(number, dims, q, False)
    off = np.nonzero(np.abs(rule - exact) > TOLERANCE * np.abs(exact))[0]
    return grid[off[0]] if off.size else None


def configure(number, dims, q_max, points=100, extra=""):
    sections = "".join("Geometries:\nnumber: %d\nelec_dens: 1.0\nlen_linkers: 5\nkind_linker_model: 1\n"
                       "R_expand: %r\n" % (number, d) for d in dims)
    return ("tip_modelage: 3\ncalcule_int: 1\nfile: body\n" + extra + sections +
            "Input_Intensity\nscale_factor: 1.0\nq_max: %r\npoints_profile: %d\nplane_angle: 0 0 0\n"
            "range_save_data_degree: 0 0\n" % (q_max, points))


class Run:
    """One whole run of the program in a scratch directory of its own."""

    def __init__(self, text):
        with tempfile.TemporaryDirectory() as work:
            with open(os.path.join(work, "configure.dat"), "w") as out:
                out.write(text)
            done = subprocess.run([PROGRAM], cwd=work, capture_output=True, text=True, timeout=300,
                                  stdin=subprocess.DEVNULL)
            self.status, self.out = done.returncode, done.stdout
            self.curve = None
            if os.path.exists(os.path.join(work, "I-body.dat")):
                # Two header rows (the orientation angles), then q and the one column.
                rows = np.loadtxt(os.path.join(work, "I-body.dat"))[2:]
                self.curve = rows[:, 0], rows[:, 1]
            with open(os.path.join(work, "parameters_body.dat")) as report:
                self.report = report.read().split("\n")


def notice(q, q_max, largest):
    return ("Notice: the curve may be off by more than 1 %% from q = %.5f 1/A on (q_max: %.5f): its 10-point "
            "orientation average holds to 1 %% up to q x largest dimension (%.2f A) = 16.0." % (q, q_max, largest))


class Bound(unittest.TestCase):
    def test_worst_body_holds_to_the_bound(self):
        grid = np.arange(0.1, 30.0, 0.02)
        firsts = {}
        for number, dims in SHAPES:
            first = first_off(number, dims, grid)
            firsts[(number, dims)] = first if first is not None else float("inf")
        worst = min(firsts, key=firsts.get)
        report = "first q x D off by more than 1 %%: %s; the worst %s at %.2f" % (firsts, worst, firsts[worst])
        self.assertGreaterEqual(firsts[worst], BOUND, report)
        self.assertLess(firsts[worst], BOUND * 1.1, report)


class Curves(unittest.TestCase):
    def check_curve(self, number, dims, extra="", sizes=None):
        """The whole run up to the bound against scipy's average: `sizes`
        (factors, weights, largest factor) averages the reference over sizes
        as the program does, each weight times the squared volume; the
        largest factor sets q_max."""
        largest = largest_dimension(number, dims) * (sizes[2] if sizes else 1.0)
        q_max = BOUND / largest
        run = Run(configure(number, dims, q_max, extra=extra))
        self.assertEqual(run.status, 0, run.out)
        self.assertNotIn("Notice", run.out)
        self.assertFalse(any("Notice" in line for line in run.report))
        q, got = run.curve
        self.assertAlmostEqual(q[-1], q_max, delta=1e-6 * q_max)
        if sizes is None:
            want = average(number, dims, q, False)
        else:
            factors, weights = sizes[0], sizes[1]
            num = sum(w * x**6 * average(number, tuple(d * x for d in dims), q, False)
                      for x, w in zip(factors, weights))
            want = num / sum(w * x**6 for x, w in zip(factors, weights))
        rel = np.abs(got - want) / want
        self.assertLessEqual(rel.max(), TOLERANCE, "%d %s: worst at q = %.5f" % (number, dims, q[rel.argmax()]))

    def test_one_size_up_to_the_bound(self):
        # The cylinder both ways round: its radius (first section) below and
        # above its length, whose terms differ, so each must keep its role.
        for number, dims in [(120, (10.0, 400.0)), (120, (50.0, 120.0)), (120, (50.0, 20.0)),
                             (121, (10.0, 20.0, 200.0)), (122, (10.0, 20.0, 300.0)), (122, (100.0, 100.0, 100.0))]:
            with self.subTest(body=number, dims=dims):
                self.check_curve(number, dims)

    def test_size_average_up_to_the_bound_of_its_largest_size(self):
        # dispersion 10, 3 standard deviations of 10 / 200 each side: factors
        # 0.85 to 1.15, the midpoint rule over 100 steps with the Gaussian
        # weight (its constant cancels).
        s = 10.0 / 200.0
        x = 0.85 + 0.003 * (np.arange(100) + 0.5)
        sizes = (x, np.exp(-(x - 1.0)**2 / (2 * s * s)), 1.0 + 3 * s)
        self.check_curve(120, (50.0, 120.0), "number_shapes: 3\ndispersion_radius: 10\nn_std: 3\n", sizes)


class Notice(unittest.TestCase):
    def test_a_run_past_the_bound_names_the_q(self):
        cases = [
            # body, dimensions, q_max, extra keys, largest dimension the notice names
            (120, (10.0, 400.0), 0.5, "", 400.0),
            (120, (20.0, 80.0), 0.5, "", 80.0),
            (121, (10.0, 20.0, 200.0), 0.3, "", 400.0),
            (122, (10.0, 20.0, 300.0), 0.2, "", 300.0),
            (122, (300.0, 20.0, 10.0), 0.2, "", 300.0),
            # a size average: the largest size, 1.15 x 300
            (122, (10.0, 20.0, 300.0), 0.2, "number_shapes: 3\ndispersion_radius: 10\nn_std: 3\n", 345.0),
        ]
        for number, dims, q_max, extra, largest in cases:
            with self.subTest(body=number, dims=dims, extra=extra):
                run = Run(configure(number, dims, q_max, extra=extra))
                self.assertEqual(run.status, 0, run.out)
                line = " " + notice(BOUND / largest, q_max, largest)
                self.assertEqual([l for l in run.out.split("\n") if "Notice" in l], [line], run.out)
                self.assertEqual([l for l in run.report if "Notice" in l], [line])
                # In the report the notice follows the line of dimensions.
                at = run.report.index(line)
                self.assertEqual(run.report[at - 2], "  Dimensions ")

    def test_sphere_needs_no_orientation_average(self):
        run = Run(configure(117, (400.0,), 0.5))
        self.assertEqual(run.status, 0, run.out)
        self.assertNotIn("Notice", run.out)


def main():
    global PROGRAM
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--program", required=True, help="the KaviterAtom executable")
    args, rest = parser.parse_known_args()
    PROGRAM = os.path.abspath(args.program)
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
