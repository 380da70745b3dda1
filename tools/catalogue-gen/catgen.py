"""Helpers shared by the offline catalogue generators of this folder.

Single-precision rounding and the shortest float literal, the vector
arithmetic in double (only + - * / and math.sqrt, which are correctly
rounded on every machine) and the printer of a solid's tables.
"""
import math
import struct


def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def literal(x):
    """Shortest decimal that reads back as the single-precision value x."""
    for p in range(1, 10):
        s = '%.*g' % (p, x)
        if f32(float(s)) == x:
            break
    if '.' not in s and 'e' not in s:
        s += '.0'
    return s + 'f'


def sub(a, b): return (a[0] - b[0], a[1] - b[1], a[2] - b[2])
def add(a, b): return (a[0] + b[0], a[1] + b[1], a[2] + b[2])
def mul(a, s): return (a[0] * s, a[1] * s, a[2] * s)
def dot(a, b): return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]
def cross(a, b): return (a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0])
def norm(a): return math.sqrt(dot(a, a))
def unit(a): return mul(a, 1.0 / norm(a))


def tables(tag, xyz, rows, ncol=None):
    """The C++ tables of one solid: k<tag>Xyz[V][3] and k<tag>Rows[F][S + 1],
    five rows to a line; `ncol` is S + 1 (the longest row and a 0 when not
    given), shorter rows are padded with zeros."""
    if ncol is None:
        ncol = max(len(r) for r in rows) + 1
    out = ['constexpr float k%sXyz[%d][3] = {' % (tag, len(xyz))]
    for p in xyz:
        out.append('    {%s, %s, %s},' % tuple(literal(x) for x in p))
    out.append('};')
    out.append('constexpr int32_t k%sRows[%d][%d] = {' % (tag, len(rows), ncol))
    for i in range(0, len(rows), 5):
        out.append('    ' + ' '.join('{%s},' % ', '.join(str(v) for v in list(r) + [0] * (ncol - len(r)))
                                     for r in rows[i:i + 5]))
    out.append('};')
    return '\n'.join(out) + '\n'
