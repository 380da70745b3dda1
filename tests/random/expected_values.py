#!/usr/bin/env python3
"""Computes the expected values of the tests in this folder outside the C++ code.

The generator, the progressions, the polynomials and J1 are followed step by
step with 32-bit unsigned words and with single precision emulated through
struct: each single-precision operation is done exactly in double and rounded
once to single. The large-argument J1 values call the C library's sinf, cosf
and sqrtf through ctypes. Run: python3 expected_values.py
"""
import ctypes
import struct

M = 0xFFFFFFFF


def s32(x):
    x &= M
    return x - (1 << 32) if x & 0x80000000 else x


def f32(x):
    return struct.unpack('<f', struct.pack('<f', x))[0]


def bits(x):
    return struct.unpack('<I', struct.pack('<f', x))[0]


def dbits(x):
    return struct.unpack('<Q', struct.pack('<d', x))[0]


def fromb(b):
    return struct.unpack('<f', struct.pack('<I', b))[0]


# --- generator --------------------------------------------------------------

def hash_pair(l, r):
    l &= M
    r &= M
    for _ in range(4):
        t = r
        r = ((r ^ (r << 5)) + 0x54C5525F) & M
        r = ((r ^ (r >> 16)) + 0x6DCB8776) & M
        r = ((r ^ (r << 9)) + 0x04CD5DE5) & M
        r = l ^ r
        l = t
    return s32(l), s32(r)


def seed_row(seq, row):
    c = [seq, row, row, row, row]
    for j in range(4):
        c[j], c[j + 1] = hash_pair(c[j], c[j + 1])
    for j in range(3):
        if c[j] < 0:
            c[j] = ~c[j]
    for j in (3, 4):
        if c[j] == 0:
            c[j] = 1
    return c


AMM = fromb(0xAFFFFFFF)


def nstep(n):
    n ^= (n << 13) & M
    n ^= n >> 17
    n ^= (n << 5) & M
    return n


def mstep(m):
    m ^= (m << 5) & M
    m ^= m >> 13
    m ^= (m << 6) & M
    return m


def deviate(c):
    mm = s32(c) if s32(c) < 0 else s32(~c)
    return f32(f32(float(mm)) * AMM)


class Stream:
    def __init__(self, row, seq=0):
        self.i, self.j, self.k, self.m, self.n = [x & M for x in seed_row(seq, row)]

    def draw(self):
        r = (self.i - self.k) & M
        if s32(r) < 0:
            r = (r + 2147483579) & M
        self.i, self.j, self.k = self.j, self.k, r
        n = nstep(self.n)
        self.n = 270369 if n == 1 else n
        self.m = mstep(self.m)
        return deviate(((self.n ^ r) + self.m) & M)

    def words(self):
        return [s32(v) for v in (self.i, self.j, self.k, self.m, self.n)]


def inv_left(y, k):
    x = y
    for _ in range(32 // k + 1):
        x = y ^ ((x << k) & M)
    return x


def inv_right(y, k):
    x = y
    for _ in range(32 // k + 1):
        x = y ^ (x >> k)
    return x


def nstep_inverse(y):
    return inv_left(inv_right(inv_left(y, 5), 17), 13)


def mstep_inverse(y):
    return inv_left(inv_right(inv_left(y, 6), 13), 5)


def generator():
    print('# pair hash')
    for l, r in ((0, 0), (0, 1), (123456, -7)):
        print((l, r), '->', hash_pair(l, r))
    print('# seed rows, sequence 0')
    for row in range(1, 6):
        print(row, seed_row(0, row))
    print('# seed row 1, sequence 7:', seed_row(7, 1), 'first draw 0x%08X' % bits(Stream(1, 7).draw()))
    scalar = Stream(1)
    d = [scalar.draw() for _ in range(100000)]
    print('# scalar stream')
    for k in (1, 2, 3, 10, 1000, 100000):
        print(k, repr(d[k - 1]), '0x%08X' % bits(d[k - 1]))
    print('# vector streams 1..5, first three deviates')
    for row in range(2, 7):
        st = Stream(row)
        print(row - 1, ['0x%08X' % bits(st.draw()) for _ in range(3)])
    print('# rows 2 and 3 after one draw')
    for row in (2, 3):
        st = Stream(row)
        st.draw()
        print(row, st.words())
    print('# register n word stepping to 1:', s32(nstep_inverse(1)), ' register m word stepping to 1:',
          s32(mstep_inverse(1)))
    x, r = 0x12345678, 2  # register n after its step; lags 5 and 3 give 2
    for target in (0, -1, 2147483647, -2147483648):
        y = (target - (x ^ r)) & M
        print('combined', target, 'nran0', s32(nstep_inverse(x)), 'mran0', s32(mstep_inverse(y)),
              'deviate 0x%08X' % bits(deviate(target & M)))


# --- progressions -------------------------------------------------------------

def arth(first, inc, n, add, times8):
    r = [first]
    if n <= 16:
        for _ in range(1, n):
            r.append(add(r[-1], inc))
        return r
    for _ in range(1, 8):
        r.append(add(r[-1], inc))
    t, k = times8(inc), 8
    while k < n:
        for i in range(min(k, n - k)):
            r.append(add(r[i], t))
        t, k = add(t, t), 2 * k
    return r


def geop(first, fac, n, mul):
    r = [first]
    if n <= 4:
        for _ in range(1, n):
            r.append(mul(r[-1], fac))
        return r
    r.append(mul(r[0], fac))
    t, k = mul(fac, fac), 2
    while k < n:
        for i in range(min(k, n - k)):
            r.append(mul(r[i], t))
        t, k = mul(t, t), 2 * k
    return r


def fadd(a, b):
    return f32(a + b)


def fmul(a, b):
    return f32(a * b)


def cmul(u, v):
    a, b = u
    c, d = v
    ac, bd, ad, bc = f32(a * c), f32(b * d), f32(a * d), f32(b * c)
    return (f32(ac - bd), f32(ad + bc))


def cadd(u, v):
    return (f32(u[0] + v[0]), f32(u[1] + v[1]))


def progressions():
    a = f32(0.1)
    r16 = arth(a, a, 16, fadd, lambda x: f32(x * 8))
    r17 = arth(a, a, 17, fadd, lambda x: f32(x * 8))
    r20 = arth(a, a, 20, fadd, lambda x: f32(x * 8))
    print('# arth_r(0.1, 0.1, 16) term 10 0x%08X; n = 17 terms 10, 16, 17:' % bits(r16[9]),
          ['0x%08X' % bits(r17[k]) for k in (9, 15, 16)])
    print('# arth_r n = 20 terms 17..20', ['0x%08X' % bits(v) for v in r20[16:]])
    g4, g5 = geop(3.0, f32(1.1), 4, fmul), geop(3.0, f32(1.1), 5, fmul)
    print('# geop_r(3, 1.1): n = 4 terms 3, 4: 0x%08X 0x%08X; n = 5 terms 3, 5: 0x%08X 0x%08X'
          % (bits(g4[2]), bits(g4[3]), bits(g5[2]), bits(g5[4])))
    print('# geop_d(0.1, 1.1, 9)', ['0x%016X' % dbits(v) for v in geop(0.1, 1.1, 9, lambda x, y: x * y)])
    gc = geop((f32(1.1), f32(0.3)), (f32(0.7), f32(-1.3)), 7, cmul)
    print('# geop_c', [('0x%08X' % bits(x), '0x%08X' % bits(y)) for x, y in gc])
    print('# geop_i(3, 3, 21) term 21', geop(3, 3, 21, lambda x, y: s32(x * y))[-1])


# --- polynomials --------------------------------------------------------------

def horner(x, c, step):
    p = c[-1]
    for a in reversed(c[:-1]):
        p = step(p, x, a)
    return p


def fold(x, c, mul, add, zero):
    vec = list(c) + [zero]
    pw, k = x, len(c)
    while True:
        vec[k] = zero  # element k + 1
        h = (k + 1) >> 1
        for i in range(1, h + 1):
            vec[i - 1] = add(mul(pw, vec[2 * i - 1]), vec[2 * i - 2])
        if h == 1:
            return vec[0]
        pw, k = mul(pw, pw), h


def term(a, b, mul, add):
    n = len(a)
    u = [None] * n
    if n == 0:
        return u
    u[0] = a[0]
    if n < 8:
        for i in range(1, n):
            u[i] = add(mul(b, u[i - 1]), a[i])
        return u
    h = n // 2
    t = [add(mul(b, a[2 * j - 2]), a[2 * j - 1]) for j in range(1, h + 1)]
    e = term(t, mul(b, b), mul, add)
    for j in range(1, h + 1):
        u[2 * j - 1] = e[j - 1]
    j = 1
    while 2 * j + 1 <= n:
        u[2 * j] = add(mul(b, u[2 * j - 1]), a[2 * j])
        j += 1
    return u


def polynomials():
    def rstep(p, x, a):
        return f32(f32(p * x) + a)

    def cstep(p, x, a):
        return cadd(cmul(x, p), a)

    alt = [f32((-1) ** i * (0.1 + 0.37 * i)) for i in range(9)]
    print('# alternating coefficients', ['0x%08X' % bits(c) for c in alt])
    for x in (1.7, 2.9, -0.77):
        x = f32(x)
        print('  at %r: folding 0x%08X, Horner 0x%08X'
              % (x, bits(fold(x, alt, fmul, fadd, 0.0)), bits(horner(x, alt, rstep))))
    cc = [(f32(0.5 * k - 1.0), f32(0.25 * k)) for k in range(10)]
    xc = (f32(0.3), f32(-0.8))
    show = lambda v: ('0x%08X' % bits(v[0]), '0x%08X' % bits(v[1]))
    print('# poly_cc Horner, 5 coefficients', show(horner(xc, cc[:5], cstep)))
    print('# poly_cc folding, 10 coefficients', show(fold(xc, cc, cmul, cadd, (0.0, 0.0))))
    rc = [(f32(1.0 / f32(k + 1)), 0.0) for k in range(9)]
    print('# poly_rc folding, 9 coefficients', show(fold(xc, rc, cmul, cadd, (0.0, 0.0))))
    print('# poly_term_cc, 9 values', [show(v) for v in term(cc[:9], xc, cmul, cadd)])
    a17 = [f32(1.0 / f32(k + 3)) for k in range(17)]
    u17 = term(a17, f32(1.3), lambda b, u: f32(u * b), fadd)
    print('# poly_term_rr, 17 values', ['0x%08X' % bits(v) for v in u17])


# --- running sums and products, outer products, length, roots of unity -------

def running(arr, sd, op, threshold):
    n = len(arr)
    if n == 0:
        return []
    r = [None] * n
    r[0] = op(sd, arr[0])
    if n < threshold:
        for j in range(1, n):
            r[j] = op(r[j - 1], arr[j])
        return r
    m = n // 2
    inner = running([op(arr[2 * j], arr[2 * j + 1]) for j in range(m)], sd, op, threshold)
    for j in range(m):
        r[2 * j + 1] = inner[j]
    j = 1
    while 2 * j + 1 <= n:
        r[2 * j] = op(r[2 * j - 1], arr[2 * j])
        j += 1
    return r


def arrays():
    tiny = 2.0 ** -24
    for n in (15, 16, 17):
        r = running([tiny] * n, 1.0, fadd, 16)
        print('# cumsum_r seed 1, %d x 2^-24:' % n, ['0x%08X' % bits(v) for v in r])
    p = [f32(x) for x in (1.1, 1.3, 0.7, 1.9, 0.3, 2.2, 1.7, 0.9)]
    print('# cumprod of 8 (pair path):', ['0x%08X' % bits(v) for v in running(p, 1.0, fmul, 8)])
    print('# cumprod of the first 7 (short path):', ['0x%08X' % bits(v) for v in running(p[:7], 1.0, fmul, 8)])
    t = f32(0.1)
    print('# outerprod_r(0.1f, 0.1f) 0x%08X %r; outerprod_d(0.1, 0.1) 0x%016X %r'
          % (bits(fmul(t, t)), fmul(t, t), dbits(0.1 * 0.1), 0.1 * 0.1))
    libm = ctypes.CDLL('libm.so.6')
    for fn in ('sinf', 'cosf', 'sqrtf'):
        getattr(libm, fn).restype = ctypes.c_float
        getattr(libm, fn).argtypes = [ctypes.c_float]

    def vabs(v):
        s = 0.0
        for x in v:
            s = fadd(s, fmul(x, x))
        return libm.sqrtf(s)

    q = 2.0 ** -12
    print('# vabs small first 0x%08X, large first 0x%08X'
          % (bits(vabs([q, q, q, q, 1.0])), bits(vabs([1.0, q, q, q, q]))))
    twopi = fromb(0x40C90FDB)

    def zroots(n, nn):
        z = [(1.0, 0.0)] + [None] * (nn - 1)
        theta = f32(twopi / f32(n)) if n != 0 else float('inf')
        k = 1
        while k < nn:
            a = f32(f32(k) * theta)
            z[k] = (libm.cosf(a), libm.sinf(a))
            for m in range(2, min(nn - k, k) + 1):
                z[k + m - 1] = cmul(z[m - 1], z[k])
            k *= 2
        return z

    show = lambda v: ('0x%08X' % bits(v[0]), '0x%08X' % bits(v[1]), v)
    print('# zroots_unity(4, 4)', [show(v) for v in zroots(4, 4)])
    print('# zroots_unity(-4, 4)', [show(v) for v in zroots(-4, 4)])
    print('# zroots_unity(3, 7) z(4), z(7)', show(zroots(3, 7)[3]), show(zroots(3, 7)[6]))


# --- J1 -----------------------------------------------------------------------

R = [72362614232.0, -7895059235.0, 242396853.1, -2972611.439, 15704.4826, -30.16036606]
S = [144725228442.0, 2300535178.0, 18583304.74, 99447.43394, 376.9991397, 1.0]
P = [1.0, 0.00183105, -3.516396496e-05, 2.457520174e-06, -2.40337019e-07]
Q = [0.04687499995, -0.0002002690873, 8.449199096e-06, -8.8228987e-07, 1.05787412e-07]


def bessel():
    libm = ctypes.CDLL('libm.so.6')
    for fn in ('sinf', 'cosf', 'sqrtf'):
        getattr(libm, fn).restype = ctypes.c_float
        getattr(libm, fn).argtypes = [ctypes.c_float]

    def dpoly(y, c):
        return horner(y, c, lambda p, x, a: p * x + a)

    def j1(x):
        if abs(x) < 8.0:
            y = f32(x * x)
            return f32((dpoly(y, R) / dpoly(y, S)) * x)
        ax = abs(x)
        z = f32(8.0 / ax)
        y = f32(z * z)
        xx = f32(ax - fromb(0x4016CBE4))
        a = libm.sqrtf(f32(fromb(0x3F22F983) / ax))
        t1 = dpoly(y, P) * libm.cosf(xx)
        t2 = dpoly(y, Q) * f32(libm.sinf(xx) * z)
        g = -1.0 if x < 0 else 1.0
        return f32(g * (a * (t1 - t2)))

    print('# J1')
    for x in (1.0, 2.0, 0.5, 3.0, 5.5, fromb(0x40FFFFFF), 8.0, 10.0, 25.0, 100.0, 1000.0):
        print('  0x%08X -> 0x%08X  (%r)' % (bits(x), bits(j1(x)), j1(x)))


if __name__ == '__main__':
    generator()
    progressions()
    polynomials()
    arrays()
    bessel()
