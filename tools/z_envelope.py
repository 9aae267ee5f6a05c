#!/usr/bin/python3
"""Scan of the z sampler's envelope (fragmentation/strings/include/detail/HxLundZSampler.hh):
the integral of the envelope built for a grid node c0 over that of the density it serves, for c
from c0 up to the next node, over a and c.

The density of s = -ln z is q(s; c) = (1 - e^-s)^a exp(-c (e^s - 1)); the envelope is e^H on
[sL, sR] and the tangents of ln q beyond, sL and sR where ln q has fallen by the drop from its
maximum H; nodes are K = max(16, 8 ceil(a)) an octave.

    tools/z_envelope.py [drop]       prints the worst and the usual ratio (default drop 0.6)
"""
import math
import sys

import numpy as np
from scipy import integrate, optimize


def log_q(s, a, c):
    return (a * np.log(-np.expm1(-s)) if a > 0 else 0.0) - c * np.expm1(s)


def slope(s, a, c):
    return (a / np.expm1(s) if a > 0 else 0.0) - c * np.exp(s)


def mode(a, c):
    if a == 0:
        return 0.0, 0.0
    q = math.sqrt(1 + 4 * a / c)
    one_minus_z0 = (4 * a / c) / (1 + q) ** 2
    return -math.log1p(-one_minus_z0), a * math.log(one_minus_z0) - 2 * a / (1 + q)


def envelope(a, c, drop):
    s0, h = mode(a, c)
    fallen = lambda s: log_q(s, a, c) - (h - drop)
    hi = s0 + max(s0, 1e-12)
    while fallen(hi) > 0:
        hi = s0 + 2 * (hi - s0)
    s_r = optimize.brentq(fallen, s0, hi, xtol=1e-300, rtol=1e-14)
    area = np.exp(log_q(s_r, a, c) - h) / -slope(s_r, a, c)
    s_l = 0.0
    if a > 0:
        lo = s0 / 2
        while fallen(lo) > 0:
            lo /= 2
        s_l = optimize.brentq(fallen, lo, s0, xtol=1e-300, rtol=1e-14)
        lam = slope(s_l, a, c)
        area += np.exp(log_q(s_l, a, c) - h) * -np.expm1(-lam * s_l) / lam
    return h, s_l, s_r, area + s_r - s_l


def integral(a, c, h, points):
    top = max(points)
    while log_q(top, a, c) - h > -60:
        top = 2 * top + 1e-9
    value, _ = integrate.quad(lambda s: np.exp(log_q(s, a, c) - h), 0, top, limit=5000,
                              points=sorted(set(points)), epsrel=1e-10)
    return value


def main():
    drop = float(sys.argv[1]) if len(sys.argv) > 1 else 0.6
    worst, where, usual = 0.0, None, []
    for a in [0.0, 0.2, 0.68, 1.65, 3.0, 8.0]:
        per_octave = max(16, 8 * math.ceil(a))
        for log2c in np.arange(-24, 16, 0.75):
            c = 2.0 ** log2c
            h, s_l, s_r, area = envelope(a, c, drop)
            for f in [1.0, 2 ** (0.5 / per_octave), 2 ** (0.999 / per_octave)]:
                ratio = area / integral(a, c * f, h, [s_l, mode(a, c)[0], s_r])
                if ratio > worst:
                    worst, where = ratio, (a, c, f)
                if a in (0.68, 1.65) and 0.01 < c < 10:
                    usual.append(ratio)
    print(f"drop {drop}: worst ratio {worst:.3f} at a = {where[0]}, c = {where[1]:.4g} "
          f"(times {where[2]:.4f}); usual a and c {np.mean(usual):.3f}")


if __name__ == "__main__":
    main()
