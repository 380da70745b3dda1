#!/usr/bin/python3
"""The q and in-plane angle of each pixel of a bead run's detector images.

The README ("What it does not do") gives the rule a user reads an image
I-Image2D-<base><LLLL>_.dat by: 2n lines of 2n values (n = points_profile:),
the quadrant of rows and columns n + 1 to 2n drawn at offsets x = J - n,
y = I - n and mirrored into the other three about the middle of the image;
with r = sqrt(x^2 + y^2) and dq = q_max / n a pixel holds the mean of its
plane's curve at q = (floor(r) + 1) dq and (ceil(r) + 1) dq and the two
grid angles either side of its direction atan2(y, x), or, where a point of
the curve (q = m dq at angle alpha) falls in it at x = trunc(m cos alpha'),
y = trunc(m sin alpha'), that point; never less than the image background.
alpha' is alpha in radians on pi rounded to single precision (3.14159274),
a hair past alpha: it decides the points where m cos alpha or m sin alpha
is a whole number (at 30 and 60 degrees for an even m), which the rule
places without a tolerance, so every pixel holds the one value the rule
gives it.

Here the curves are read from the run's I-<base>.dat and every pixel of the
bead example's three images is checked against that rule, written out
below from the README's words, not from the program; so is a run of the
example whose in-plane range, 10 to 30 degrees, lies off the axes (the
pixels whose direction lies outside it hold the background). The two
figures the README quotes for the example, how far off an image is when
read as q = r dq from the middle and as q = (r + 1) dq, are measured
against the curves interpolated in q and angle, and must round to the
quoted ones.

Usage: detector_image_test.py --program KaviterAtom [unittest arguments]
Needs Debian's python3-numpy.
"""
import argparse
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

try:
    import numpy as np
except ImportError as exc:
    print("detector_image_test.py needs Debian's python3-numpy: %s" % exc)
    sys.exit(1)

PROGRAM = None
SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
EXAMPLE = os.path.join(SOURCE, "examples", "beads")
# The files hold nine significant digits (ES15.8).
DIGITS = 1e-8
# The README's alpha' takes the degrees into radians on pi rounded to single
# precision, 3.1415927410125732, not on pi.
PI_SINGLE = float(np.float32(math.pi))


def run_example(workdir, replace=None):
    """Runs a copy of the bead example in workdir, its configure.dat lines
    replaced by `replace` (old line -> new line); returns the curves."""
    shutil.copytree(EXAMPLE, workdir)
    path = os.path.join(workdir, "configure.dat")
    with open(path) as f:
        text = f.read()
    for old, new in (replace or {}).items():
        assert old + "\n" in text, old
        text = text.replace(old + "\n", new + "\n")
    with open(path, "w") as f:
        f.write(text)
    done = subprocess.run([PROGRAM], cwd=workdir, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, timeout=120)
    if done.returncode != 0:
        raise AssertionError("the run ended with %d:\n%s" % (done.returncode, done.stdout.decode()[-2000:]))
    table = np.loadtxt(os.path.join(workdir, "I-sphere.dat"))
    return table[0, 1:], table[1, 1:], table[2:, 0], table[2:, 1:]


def offsets(n):
    """The offset from the middle of each row (or column) 1 .. 2n."""
    k = np.arange(1, 2 * n + 1)
    return np.where(k > n, k - n, n + 1 - k)


class Plane:
    """One plane angle's curves: I[m - 1, a] at q = m dq and in-plane angle
    alphas[a] (degrees)."""

    def __init__(self, alphas, curves, q_max, background):
        self.alphas = alphas
        self.curves = curves
        self.n = curves.shape[0]
        self.dq = q_max / self.n
        self.background = background
        self.step = alphas[1] - alphas[0] if len(alphas) > 1 else 1.0
        self.points = None

    def drawn(self):
        """The pixels the points of the curve fall in, each with the point it holds: drawn in order (angle,
        then q), so the last angle's largest q stays. A point at offset 0 or beyond n falls in no pixel."""
        points = {}
        for a, alpha in enumerate(self.alphas):
            turned = PI_SINGLE * alpha / 180.0
            c, s = math.cos(turned), math.sin(turned)
            for m in range(1, self.n + 1):
                x, y = math.trunc(m * c), math.trunc(m * s)
                if 1 <= x <= self.n and 1 <= y <= self.n:
                    points[(x, y)] = self.floored(self.curves[m - 1, a])
        return points

    def value(self, x, y):
        """The value the rule gives pixel (x, y): the point that falls in it, else the mean rule."""
        if self.points is None:
            self.points = self.drawn()
        return self.points[(x, y)] if (x, y) in self.points else self.mean(x, y)

    def floored(self, value):
        return max(value, self.background)

    def mean(self, x, y):
        """The value the mean rule gives pixel (x, y): the background, or the mean at the two q and the two
        grid angles either side of its direction. A direction on a grid angle (45 degrees, on the diagonal)
        would have no two angles either side: the points of that angle fill every such pixel the mean
        reaches, so none is left to this rule."""
        r = math.hypot(x, y)
        theta = math.degrees(math.atan2(y, x))
        u = (theta - self.alphas[0]) / self.step
        if math.ceil(r) + 1 > self.n or theta <= self.alphas[0] or math.ceil(u) > len(self.alphas) - 1:
            return self.background
        if u == math.floor(u):
            raise AssertionError("pixel (%d, %d) lies on the grid angle %g and holds no point" % (x, y, theta))
        rows = sorted({math.floor(r), math.ceil(r)})  # q index (floor(r) + 1) - 1
        columns = [math.floor(u), math.ceil(u)]
        return self.floored(np.mean([self.curves[i, j] for i in rows for j in columns]))


class DetectorImages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.example = os.path.join(cls.tmp.name, "example")
        cls.example_run = run_example(cls.example)

    @classmethod
    def tearDownClass(cls):
        cls.tmp.cleanup()

    def image(self, workdir, beta):
        return np.loadtxt(os.path.join(workdir, "I-Image2D-sphere%04d_.dat" % beta))

    def plane(self, run, beta, background=1e-6):
        alphas, betas, q, curves = run
        columns = np.where(betas == beta)[0]
        return Plane(alphas[columns], curves[:, columns], q[-1], background)

    def check_rule(self, img, plane):
        n = plane.n
        self.assertEqual(img.shape, (2 * n, 2 * n))
        # Mirror images about the middle lines: row n + 1 - y is row n + y.
        np.testing.assert_array_equal(img, img[::-1, :])
        np.testing.assert_array_equal(img, img[:, ::-1])
        off = offsets(n)
        faults = []
        for i in range(n, 2 * n):
            for j in range(n, 2 * n):
                x, y, got = int(off[j]), int(off[i]), img[i, j]
                want = plane.value(x, y)
                if not abs(got - want) <= DIGITS * abs(want):
                    faults.append("offset (%d, %d): %.9g, the rule gives %.9g" % (x, y, got, want))
        self.assertEqual(faults[:10], [])

    def test_every_pixel_of_the_example_follows_the_rule(self):
        for beta in (0, 45, 90):
            with self.subTest(plane=beta):
                self.check_rule(self.image(self.example, beta), self.plane(self.example_run, beta))

    def test_the_ties_at_30_and_60_degrees(self):
        # At q = 6 dq, 6 sin 30 and 6 cos 60 are 3. A hair past 30 degrees the sine is above 1/2: the point
        # falls at trunc(5.196), 3 = (5, 3), the only point there (25 degrees puts q = 6 dq at (5, 2), 35
        # degrees at (4, 3)). A hair past 60 degrees the cosine is below 1/2: the point falls at (2, 5), not
        # (3, 5), which no point reaches (55 degrees puts q = 6 dq at (3, 4) and 7 dq at (4, 5); 60 degrees
        # puts 7 dq at (3, 6)), so (3, 5) holds the mean of q = 6 dq and 7 dq (r = sqrt(34) = 5.83) at 55 and
        # 60 degrees (its direction atan2(5, 3) = 59.04 degrees).
        plane = self.plane(self.example_run, 0)
        img = self.image(self.example, 0)
        n = plane.n
        a30, a55, a60 = (int(np.where(plane.alphas == a)[0][0]) for a in (30, 55, 60))

        def pixel(x, y):
            return img[n + y - 1, n + x - 1]

        self.assertEqual(pixel(5, 3), plane.floored(plane.curves[5, a30]))
        mean = np.mean([plane.curves[m, a] for m in (5, 6) for a in (a55, a60)])
        self.assertAlmostEqual(pixel(3, 5) / plane.floored(mean), 1.0, delta=DIGITS)
        self.assertNotAlmostEqual(pixel(3, 5) / plane.floored(plane.curves[5, a60]), 1.0, delta=1e-3)

    def test_the_first_q_is_drawn_in_no_pixel(self):
        for beta in (0, 45, 90):
            img, first = self.image(self.example, beta), self.plane(self.example_run, beta).curves[0]
            for value in first:
                self.assertFalse(np.any(np.abs(img - value) <= DIGITS * value), "plane %d" % beta)
            self.assertLess(img.max(), first.min())

    def test_a_range_off_the_axes_draws_its_end_rays_and_nothing_outside(self):
        workdir = os.path.join(self.tmp.name, "range")
        run = run_example(workdir, {"im_angle: 0 90 5": "im_angle: 10 30 5",
                                    "plane_angle: 0 90 45": "plane_angle: 45 45 0",
                                    "range_save_data_degree: 90 90": "range_save_data_degree: 20 0"})
        plane = self.plane(run, 45)
        img = self.image(workdir, 45)
        self.check_rule(img, plane)
        off = offsets(plane.n)
        x, y = np.meshgrid(off, off)
        direction = np.degrees(np.arctan2(y, x))
        # Away from the middle a point falls at most a few degrees off its
        # ray, so these pixels hold no point.
        outside = ((direction < 5.0) | (direction > 40.0)) & (np.hypot(x, y) > 15.0)
        self.assertTrue(np.all(img[outside] == plane.background))
        # The 10-degree ray's own points show, e.g. at q = 40 dq: offsets
        # trunc(40 cos 10), trunc(40 sin 10) = (39, 6).
        self.assertEqual(img[plane.n + 5, plane.n + 38], plane.floored(plane.curves[39, 0]))

    def test_the_readings_the_readme_quotes(self):
        with open(os.path.join(SOURCE, "README.md"), encoding="utf-8") as f:
            prose = " ".join(f.read().split())
        quoted = re.search(r"the bead example's images are off by up to ([0-9.]+) of I\(0\); "
                           r"read as \(r \+ 1\) Δq, by up to ([0-9.]+),", prose)
        self.assertIsNotNone(quoted, "README.md no longer quotes how far off the example's images read")
        naive, shifted = 0.0, 0.0
        alphas, betas, q, curves = self.example_run
        for beta in (0, 45, 90):
            plane = self.plane(self.example_run, beta)
            img = self.image(self.example, beta)
            off = offsets(plane.n).astype(float)
            x, y = np.meshgrid(off, off)
            direction = np.degrees(np.arctan2(y, x))
            drawn = img > plane.background
            for reading, r in ((0, np.hypot(x - 0.5, y - 0.5)), (1, np.hypot(x, y) + 1.0)):
                at = r * plane.dq
                used = drawn & (at >= q[0]) & (at <= q[-1])
                # Linear in q along every grid angle, then linear in angle.
                along = np.array([np.interp(at[used], q, plane.curves[:, a]) for a in range(len(plane.alphas))])
                want = np.array([np.interp(d, plane.alphas, along[:, p]) for p, d in enumerate(direction[used])])
                worst = float(np.max(np.abs(img[used] - want)))
                if reading == 0:
                    naive = max(naive, worst)
                else:
                    shifted = max(shifted, worst)
        digits = len(quoted.group(1).split(".")[1])
        self.assertEqual("%.*f" % (digits, naive), quoted.group(1))
        self.assertEqual("%.*f" % (digits, shifted), quoted.group(2))


def main():
    global PROGRAM
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--program", required=True)
    args, rest = parser.parse_known_args()
    PROGRAM = os.path.abspath(args.program)
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
