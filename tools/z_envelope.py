#!/usr/bin/python3
"""Scan of the z sampler's envelopes (fragmentation/strings/include/detail/HxLundZSampler.hh):
the integral of each envelope over that of the density it serves, over a and c, and the share
of tries kept without evaluating the density.

g(z; c) = z^-1 (1 - z)^a exp(-c (1/z - 1)). A table for the node c0 (valid up to the next node
c1 = c0 2^(1/K), K = max(16, 8 ceil(a))) has pieces between the points where ln g(c0) has fallen
by 0.25, 0.5, ... 16 from its maximum, upper bound g(c0) at a piece's end nearer the maximum,
lower bound g(c1) at the other. Beyond the tables (c < 2^-12 or c >= 2^10) the log-concave
envelope of s = -ln z: flat on [sL, sR] where ln q has fallen by 0.6, tangents beyond.

    tools/z_envelope.py       prints the worst and the usual ratios of both kinds
"""
import math
import warnings

import numpy as np
from scipy import integrate, optimize

STEP, DEPTH, DROP = 0.25, 16.0, 0.6


def log_g(z, a, c):
    if z <= 0.0 or (z >= 1.0 and a > 0):
        return -math.inf
    return -math.log(z) + (a * math.log1p(-z) if a > 0 else 0.0) - c * (1.0 / z - 1.0)


def mode(a, c):
    return 2 * c / ((1 + c) + math.sqrt((1 - c) ** 2 + 4 * a * c))


def bisect(f, inside, outside):
    for _ in range(64):
        mid = 0.5 * (inside + outside)
        if f(mid) >= 0:
            inside = mid
        else:
            outside = mid
    return outside


def table(a, c0, c1):
    z0 = mode(a, c0)
    top = log_g(z0, a, c0)
    edges = [z0]
    fall = STEP
    while fall <= DEPTH and edges[0] > 0:
        edges.insert(0, bisect(lambda z: log_g(z, a, c0) - top + fall, edges[0], 0.0))
        fall += STEP
    edges.insert(0, 0.0)
    fall = STEP
    while fall <= DEPTH and edges[-1] < 1:
        if log_g(1.0, a, c0) - top + fall >= 0:
            break
        edges.append(bisect(lambda z: log_g(z, a, c0) - top + fall, edges[-1], 1.0))
        fall += STEP
    if edges[-1] < 1:
        edges.append(1.0)
    g = lambda c, z: math.exp(log_g(z, a, c) - top)
    area = lower = 0.0
    for lo, hi in zip(edges[:-1], edges[1:]):
        rising = hi <= z0
        up = g(c0, hi if rising else lo)
        area += up * (hi - lo)
        lower += g(c1, lo if rising else hi) * (hi - lo)
    return top, area, lower, edges


def integral_z(a, c, top, edges):
    f = lambda z: math.exp(log_g(z, a, c) - top)
    return sum(integrate.quad(f, lo, hi, limit=200, epsrel=1e-10)[0]
               for lo, hi in zip(edges[:-1], edges[1:]))


def log_q(s, a, c):
    return (a * np.log(-np.expm1(-s)) if a > 0 else 0.0) - c * np.expm1(s)


def slope(s, a, c):
    return (a / np.expm1(s) if a > 0 else 0.0) - c * np.exp(s)


def envelope_ratio(a, c):
    if a > 0:
        q = math.sqrt(1 + 4 * a / c)
        one_minus_z0 = (4 * a / c) / (1 + q) ** 2
        s0, h = -math.log1p(-one_minus_z0), a * math.log(one_minus_z0) - 2 * a / (1 + q)
    else:
        s0, h = 0.0, 0.0
    fallen = lambda s: log_q(s, a, c) - (h - DROP)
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
    area += s_r - s_l
    top = s_r
    while log_q(top, a, c) - h > -60:
        top = 2 * top + 1e-9
    value, _ = integrate.quad(lambda s: np.exp(log_q(s, a, c) - h), 0, top, limit=5000,
                              points=sorted({s_l, s0, s_r}), epsrel=1e-10)
    return area / value


def main():
    # The far tails of some pieces lie below double precision; quad says so, harmlessly.
    warnings.filterwarnings("ignore", category=integrate.IntegrationWarning)
    worst_table, usual_table, kept = 0.0, [], []
    worst_envelope = 0.0
    for a in [0.0, 0.3, 0.68, 1.65, 3.0, 6.0]:
        k = max(16, 8 * math.ceil(a))
        for log2c in np.arange(-12, 10, 0.37):
            c0 = 2.0 ** log2c
            c1 = c0 * 2 ** (1 / k)
            top, area, lower, edges = table(a, c0, c1)
            for c in (c0, c0 * 2 ** (0.5 / k), c0 * 2 ** (0.999 / k)):
                ratio = area / integral_z(a, c, top, edges)
                worst_table = max(worst_table, ratio)
                if a in (0.68, 1.65) and 0.01 < c < 10:
                    usual_table.append(ratio)
            kept.append(lower / area)
        for log2c in list(np.arange(-30, -12, 1.3)) + list(np.arange(10, 20, 0.9)):
            worst_envelope = max(worst_envelope, envelope_ratio(a, 2.0 ** log2c))
    print(f"tables: worst ratio {worst_table:.3f}, usual a and c {np.mean(usual_table):.3f}, "
          f"kept without evaluation {np.mean(kept):.2f} (least {min(kept):.2f})")
    print(f"log-concave envelope beyond the tables: worst ratio {worst_envelope:.3f}")


if __name__ == "__main__":
    main()
