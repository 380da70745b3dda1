#!/usr/bin/env python3
"""Writes a bead model of a ball: every integer point (x, y, z) with
x^2 + y^2 + z^2 <= R^2, one line "x y z 1" each (the last number the bead's
density ratio), x slowest and z fastest, each ascending.

Usage: lattice_ball.py R > model.dat   (standard library only)
"""
import sys


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: lattice_ball.py R")
    r = int(sys.argv[1])
    out = []
    for x in range(-r, r + 1):
        for y in range(-r, r + 1):
            for z in range(-r, r + 1):
                if x * x + y * y + z * z <= r * r:
                    out.append("%d %d %d 1\n" % (x, y, z))
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
