#!/usr/bin/python3
"""SU(6) weights of the baryons a diquark and a quark make, as string fragmentation uses them
(fragmentation/strings/include/detail/HxFlavourTables.hh).

For a diquark (q1 q2) of spin S on quarks 1 and 2 and a quark q3, the weight of a baryon B of the
56-plet is |<B | (q1 q2)_S q3>|^2 summed over all spin states, renormalised over the baryons of
that flavour content. The baryon states are the totally symmetric spin-flavour states of three
quarks, told apart by their total spin J and isospin I (Lambda I = 0, Sigma0 I = 1).

    tools/su6_baryon_weights.py      prints the weights of every diquark and quark
"""
import itertools
from fractions import Fraction

import numpy as np

FLAVOURS = ["d", "u", "s"]
DIQUARKS = [(0, 0, 1), (1, 0, 0), (1, 0, 1), (1, 1, 1), (2, 0, 0), (2, 0, 1), (2, 1, 0), (2, 1, 1),
            (2, 2, 1)]  # (larger flavour, smaller flavour, spin): 1103 2101 ... 3303
N = 6  # one quark: flavour x spin (0 up, 1 down)


def index(flavour, spin):
    return 2 * flavour + spin


def kron3(a, b, c):
    return np.kron(np.kron(a, b), c)


def permutation(p):
    m = np.zeros((N ** 3, N ** 3))
    for t in itertools.product(range(N), repeat=3):
        q = [None] * 3
        for k in range(3):
            q[p[k]] = t[k]
        m[q[0] * 36 + q[1] * 6 + q[2], t[0] * 36 + t[1] * 6 + t[2]] = 1
    return m


def one_body_operators():
    sz = np.zeros((N, N))
    sp = np.zeros((N, N))
    iz = np.zeros((N, N))
    ip = np.zeros((N, N))
    for f in range(3):
        sz[index(f, 0), index(f, 0)] = 0.5
        sz[index(f, 1), index(f, 1)] = -0.5
        sp[index(f, 0), index(f, 1)] = 1
    for s in range(2):
        iz[index(1, s), index(1, s)] = 0.5
        iz[index(0, s), index(0, s)] = -0.5
        ip[index(1, s), index(0, s)] = 1
    return sz, sp, iz, ip


def casimir(z, plus):
    one = np.eye(N)
    total = lambda o: kron3(o, one, one) + kron3(one, o, one) + kron3(one, one, o)
    tz, tp = total(z), total(plus)
    return tz @ tz + 0.5 * (tp @ tp.T + tp.T @ tp), tz


SYMMETRISER = sum(permutation(p) for p in itertools.permutations(range(3))) / 6
SZ, SP, IZ, IP = one_body_operators()
J2, JZ = casimir(SZ, SP)
I2, _ = casimir(IZ, IP)


def content_projector(content):
    d = np.zeros(N ** 3)
    for i, j, k in itertools.product(range(N), repeat=3):
        if sorted([i // 2, j // 2, k // 2]) == sorted(content):
            d[i * 36 + j * 6 + k] = 1
    return np.diag(d)


def baryons(content):
    """The 56-plet states of a flavour content by (2J, 2I), every spin projection."""
    states = {}
    projector = content_projector(content) @ SYMMETRISER
    for twice_jz in (3, 1, -1, -3):
        dz = np.diag(np.isclose(np.diag(JZ), twice_jz / 2).astype(float))
        a = dz @ projector @ dz
        w, v = np.linalg.eigh((a + a.T) / 2)
        basis = v[:, w > 0.5]
        if basis.shape[1] == 0:
            continue
        _, vv = np.linalg.eigh(basis.T @ (J2 + 7.3 * I2) @ basis)
        for k in range(vv.shape[1]):
            st = basis @ vv[:, k]
            j = (-1 + np.sqrt(1 + 4 * (st @ J2 @ st))) / 2
            i = (-1 + np.sqrt(1 + 4 * (st @ I2 @ st))) / 2
            states.setdefault((round(2 * j), round(2 * i)), []).append(st)
    return states


def diquark(f1, f2, spin):
    """The diquark's states on quarks 1 and 2, one per spin projection."""
    r = 2 ** -0.5
    spins = {1: [[(0, 0, 1)], [(0, 1, r), (1, 0, r)], [(1, 1, 1)]], 0: [[(0, 1, r), (1, 0, -r)]]}
    if f1 == f2:
        flavour = [(f1, f1, 1.0)]
    else:
        flavour = [(f1, f2, r), (f2, f1, (1 if spin == 1 else -1) * r)]
    out = []
    for component in spins[spin]:
        v = np.zeros(36)
        for a, b, cf in flavour:
            for s1, s2, cs in component:
                v[index(a, s1) * 6 + index(b, s2)] += cf * cs
        out.append(v)
    return out


def main():
    for f1, f2, spin in DIQUARKS:
        for q in range(3):
            weights = {}
            for key, states in baryons([f1, f2, q]).items():
                w = 0.0
                for st in states:
                    for dv in diquark(f1, f2, spin):
                        for s3 in range(2):
                            e = np.zeros(N)
                            e[index(q, s3)] = 1
                            w += (st @ np.kron(dv, e)) ** 2
                weights[key] = w
            total = sum(weights.values())
            content = "".join(sorted(FLAVOURS[x] for x in (f1, f2, q)))
            text = ", ".join(
                f"J={Fraction(j, 2)} I={Fraction(i, 2)}: {Fraction(w / total).limit_denominator(200)}"
                for (j, i), w in sorted(weights.items()) if w > 1e-9)
            print(f"{FLAVOURS[f1]}{FLAVOURS[f2]}{spin} + {FLAVOURS[q]} ({content}): {text}")


if __name__ == "__main__":
    main()
