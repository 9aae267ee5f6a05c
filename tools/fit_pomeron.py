#!/usr/bin/python3
"""Fits the quasi-eikonal pomeron + reggeon model of HxPomeronCrossSection to hadron-proton data.

Model: K. A. Ter-Martirosyan, A. B. Kaidalov, Phys. Lett. B 117 (1982) 247; Sov. J. Nucl.
Phys. 39 (1984) 979; A. Capella et al., Phys. Rep. 236 (1994) 225. The eikonal of exchange i
is chi_i(b) = (C gamma_i / lambda_i) e^{Delta_i xi} e^{-b^2/(4 lambda_i)}, lambda_i = R_i^2 +
alpha'_i xi, xi = ln(s/s0); chi = chi_P + chi_R. Cross sections per d^2b: total (2/C)(1-e^-chi),
elastic (1/C^2)(1-e^-chi)^2, non-diffractive (1/C)(1-e^-2chi), low-mass diffraction
((C-1)/C^2)(1-e^-chi)^2.

Data (data/reference): the PDG fit of total pp, pi p, K p cross sections (its formula, given in
the CSV header, is evaluated on a grid; for pi p and K p the fit is made to the average of the
two charge states, in which the odd-signature Y2 term cancels); the measured pp inelastic cross
sections; the commonly quoted pp inelastic cross section at 100-200 GeV/c, the low-mass
diffractive fraction of the pp inelastic cross section (held within 0.16-0.19) and the elastic
fractions of pi p and K p at 150 GeV/c.

Fit choices: the pomeron trajectory (Delta, alpha') and C are common to all species; gamma, R^2,
the reggeon coupling and the reggeon vertex slope are fitted per species, R^2 and the reggeon
slope within 0.3-10 GeV^-2.

Writes docs/pomeron-fit.md (model against data) and prints the constants for the C++ source.
Run: /usr/bin/python3 tools/fit_pomeron.py
"""
import csv
import math
import os
import sys

import numpy as np
from scipy.optimize import least_squares

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REF = os.path.join(ROOT, "data", "reference")
GEV2_MB = 0.3893794  # (hbar c)^2 in GeV^2 mb

M_P = 0.938272
M_PI = 0.139570
M_K = 0.493677

# Fixed by the model, not fitted: s0, the secondary reggeon trajectory alpha_R(0) = 0.5 with
# slope 0.9 GeV^-2 (f/omega-type exchange degenerate trajectory).
S0 = 1.0  # GeV^2
REGGEON_DELTA = -0.5
REGGEON_ALPHA_PRIME = 0.9  # GeV^-2

# Gauss-Legendre nodes for the d(b^2) integral
_GL_X, _GL_W = np.polynomial.legendre.leggauss(10)
PANELS = 64


def s_of_plab(p_lab, m_a):
    return m_a * m_a + M_P * M_P + 2.0 * M_P * math.sqrt(p_lab * p_lab + m_a * m_a)


def pdg_total(s, m_a, z, y1, y2, sign):
    """PDG RPP fit: Z + B ln^2(s/sM) + Y1 (sM/s)^eta1 + sign Y2 (sM/s)^eta2 (mb)."""
    b, m, eta1, eta2 = 0.2720, 2.1206, 0.4473, 0.5486
    sm = (m_a + M_P + m) ** 2
    return z + b * math.log(s / sm) ** 2 + y1 * (sm / s) ** eta1 + sign * y2 * (sm / s) ** eta2


PDG = {  # Z, Y1, Y2 (mb) and projectile mass
    "pp": (34.41, 13.07, 7.394, M_P),
    "pip": (18.75, 9.56, 1.767, M_PI),
    "Kp": (16.36, 4.29, 3.408, M_K),
}


class Species:
    """One parameter set: gamma, R2, C, reggeon gamma, reggeon R2 (GeV^-2 except C)."""

    def __init__(self, delta, alpha_prime, gamma, r2, c, rgamma, rr2):
        self.delta, self.alpha_prime = delta, alpha_prime
        self.gamma, self.r2, self.c, self.rgamma, self.rr2 = gamma, r2, c, rgamma, rr2

    def eikonal(self, s):
        xi = math.log(s / S0) if s > S0 else 0.0
        lp = self.r2 + self.alpha_prime * xi
        lr = self.rr2 + REGGEON_ALPHA_PRIME * xi
        hp = self.c * self.gamma / lp * math.exp(self.delta * xi)
        hr = self.c * self.rgamma / lr * math.exp(REGGEON_DELTA * xi)
        return hp, 0.25 / lp, hr, 0.25 / lr

    def cross_sections(self, s):
        """total, elastic, inelastic, low-mass diffractive (mb)."""
        hp, fp, hr, fr = self.eikonal(s)
        eps = 1e-14
        reach = [math.log(h / eps) / f for h, f in ((hp, fp), (hr, fr)) if h > eps]
        b2max = max(reach)
        width = b2max / PANELS
        mids = (np.arange(PANELS) + 0.5) * width
        b2 = (mids[:, None] + 0.5 * width * _GL_X[None, :]).ravel()
        w = np.tile(_GL_W, PANELS) * 0.5 * width * math.pi
        chi = hp * np.exp(-b2 * fp) + hr * np.exp(-b2 * fr)
        y = -np.expm1(-chi)
        c = self.c
        tot = np.sum(w * 2.0 / c * y)
        el = np.sum(w * y * y) / (c * c)
        diff = np.sum(w * y * y) * (c - 1.0) / (c * c)
        return tuple(GEV2_MB * v for v in (tot, el, tot - el, diff))


SPECIES = ("pp", "pip", "Kp")


def unpack(p):
    """p: delta, alpha', C (common to all species), then per species gamma, R2, reggeon gamma,
    reggeon R2."""
    delta, ap, c = p[0], p[1], p[2]
    out = {}
    for i, name in enumerate(SPECIES):
        g, r2, rg, rr2 = p[3 + 4 * i: 7 + 4 * i]
        out[name] = Species(delta, ap, g, r2, c, rg, rr2)
    return out


def read_measured():
    """Rows of pp-measured.csv with an inelastic cross section: sqrt(s), inelastic, error,
    source, and the total and elastic cross sections (None where not measured)."""
    rows = []
    with open(os.path.join(REF, "pp-measured.csv")) as f:
        for row in csv.DictReader(line for line in f if not line.startswith("#")):
            if row["sigma_inel_mb"]:
                tot = float(row["sigma_tot_mb"]) if row["sigma_tot_mb"] else None
                el = float(row["sigma_el_mb"]) if row["sigma_el_mb"] else None
                rows.append((float(row["sqrt_s_GeV"]), float(row["sigma_inel_mb"]),
                             float(row["sigma_inel_err_mb"]), row["source"], tot, el))
    return rows


def total_points():
    """(species, sqrt_s, sigma, weight) of the PDG fit on the fitted grid."""
    pts = []
    # pp: sqrt(s) 10 GeV to 13 TeV, plus the fixed-target range down to 20 GeV/c more loosely
    for sq in np.geomspace(10.0, 13000.0, 25):
        pts.append(("pp", sq, pdg_total(sq * sq, M_P, *PDG["pp"][:3], -1.0), 1.0))
    for p_lab in (20.0, 31.0):
        s = s_of_plab(p_lab, M_P)
        pts.append(("pp", math.sqrt(s), pdg_total(s, M_P, *PDG["pp"][:3], -1.0), 0.5))
    for name in ("pip", "Kp"):
        z, y1, _, m = PDG[name]
        for p_lab in np.geomspace(20.0, 1000.0, 12):
            s = s_of_plab(p_lab, m)
            pts.append((name, math.sqrt(s), pdg_total(s, m, z, y1, 0.0, 0.0), 1.0))
    return pts


TOTALS = total_points()
MEASURED = read_measured()
# Commonly quoted: pp inelastic 31-32 mb at 100-200 GeV/c; low-mass single diffraction
# 15-20 % of the pp inelastic cross section (ALICE, Eur. Phys. J. C 73 (2013) 2456).
INEL_LOW = [(s_of_plab(p, M_P), 31.5) for p in (100.0, 200.0)]
# The fraction is held inside 0.16-0.19, a little within the quoted band.
DIFF_BAND = (0.16, 0.19)
DIFF_SQRT_S = (20.0, 200.0, 1800.0, 7000.0)
# pi p and K p: elastic fraction of the total at 100-200 GeV/c, about 0.14 and 0.13 (measured
# elastic cross sections of the PDG compilation: pi p about 3.3 mb of 24 mb, K p about 2.8 mb
# of 21 mb). Constrains the meson profiles, which the totals alone leave free.
EL_FRACTION = {"pip": 0.14, "Kp": 0.13}


def residuals(p):
    sp = unpack(p)
    res = []
    for name, sq, sig, wt in TOTALS:
        res.append(wt * (sp[name].cross_sections(sq * sq)[0] / sig - 1.0) / 0.015)
    for sq, sig, err, *_ in MEASURED:
        rel = max(err / sig, 0.02)
        res.append((sp["pp"].cross_sections(sq * sq)[2] / sig - 1.0) / rel)
    for s, sig in INEL_LOW:
        res.append((sp["pp"].cross_sections(s)[2] / sig - 1.0) / 0.02)
    for sq in DIFF_SQRT_S:
        _, _, inel, diff = sp["pp"].cross_sections(sq * sq)
        f = diff / inel
        res.append(max(0.0, DIFF_BAND[0] - f, f - DIFF_BAND[1]) / 0.005)
    for name, frac in EL_FRACTION.items():
        s = s_of_plab(150.0, PDG[name][3])
        tot, el, _, _ = sp[name].cross_sections(s)
        res.append((el / tot - frac) / 0.01)
    return np.array(res)


def fit():
    # delta, alpha', C; then gamma, R2, reggeon gamma, reggeon R2 of pp, pi p, K p
    p0 = [0.12, 0.25, 1.5] + [3.0, 3.5, 10.0, 2.0] + [1.9, 2.2, 6.0, 1.5] + [1.7, 1.8, 3.0, 1.5]
    lo = [0.05, 0.05, 1.0] + [0.5, 0.3, 0.0, 0.3] * 3
    hi = [0.20, 0.60, 3.0] + [10.0, 10.0, 80.0, 10.0] * 3
    r = least_squares(residuals, p0, bounds=(lo, hi), x_scale="jac")
    return r


def table(p):
    sp = unpack(p)
    lines = ["# Pomeron cross section: model against data", "",
             "Made by `tools/fit_pomeron.py` (the fit of `HxPomeronCrossSection`'s constants).",
             "Cross sections in mb; \"PDG\" is the PDG fit formula of "
             "`data/reference/hadron-proton-total-pdg-fit.csv` (pi p, K p: average of the two "
             "charge states).", ""]
    names = ["delta", "alpha' (GeV^-2)"]
    lines += ["## Fitted parameters", "",
              "s0 = 1 GeV^2; reggeon intercept 0.5, slope 0.9 GeV^-2 (fixed).", "",
              "| | gamma (GeV^-2) | R^2 (GeV^-2) | C | reggeon gamma (GeV^-2) | "
              "reggeon R^2 (GeV^-2) |", "|---|---|---|---|---|---|"]
    for name in ("pp", "pip", "Kp"):
        x = sp[name]
        lines.append(f"| {name} | {x.gamma:.4f} | {x.r2:.4f} | {x.c:.4f} | {x.rgamma:.4f} | "
                     f"{x.rr2:.4f} |")
    lines += ["", f"Pomeron: {names[0]} = {p[0]:.5f}, {names[1]} = {p[1]:.5f}; C common to "
              "all species.", ""]

    lines += ["## pp total (PDG fit)", "", "| p_lab (GeV/c) | sqrt(s) (GeV) | PDG | model | "
              "deviation |", "|---|---|---|---|---|"]
    for p_lab in (10, 20, 31, 50, 100, 200, 400, 1000):
        s = s_of_plab(p_lab, M_P)
        d = pdg_total(s, M_P, *PDG["pp"][:3], -1.0)
        m = sp["pp"].cross_sections(s)[0]
        lines.append(f"| {p_lab} | {math.sqrt(s):.2f} | {d:.2f} | {m:.2f} | "
                     f"{100 * (m / d - 1):+.1f} % |")
    for sq in (100, 546, 1800, 2760, 7000, 13000):
        s = sq * sq
        d = pdg_total(s, M_P, *PDG["pp"][:3], -1.0)
        m = sp["pp"].cross_sections(s)[0]
        lines.append(f"| | {sq} | {d:.2f} | {m:.2f} | {100 * (m / d - 1):+.1f} % |")

    for name, label in (("pip", "pi p"), ("Kp", "K p")):
        z, y1, y2, mass = PDG[name]
        lines += ["", f"## {label} total (PDG fit, average of the charge states)", "",
                  "| p_lab (GeV/c) | sqrt(s) (GeV) | PDG | model | deviation |",
                  "|---|---|---|---|---|"]
        for p_lab in (10, 20, 50, 100, 200, 400, 1000):
            s = s_of_plab(p_lab, mass)
            d = pdg_total(s, mass, z, y1, 0.0, 0.0)
            x = sp[name].cross_sections(s)
            lines.append(f"| {p_lab} | {math.sqrt(s):.2f} | {d:.2f} | {x[0]:.2f} | "
                         f"{100 * (x[0] / d - 1):+.1f} % |")

    lines += ["", "## pp inelastic, elastic and low-mass diffraction", "",
              "Data: measured (pp-measured.csv), or the commonly quoted 31-32 mb at 100-200 "
              "GeV/c. Only the inelastic cross sections are fitted; measured totals and "
              "elastic cross sections are shown for comparison.", "",
              "| sqrt(s) (GeV) | inelastic data | model | deviation | total data | model | "
              "elastic data | model | diffr./inel. model | source |",
              "|---|---|---|---|---|---|---|---|---|---|"]

    def fmt(v):
        return "" if v is None else f"{v:.1f}"

    for p_lab in (31, 100, 200):
        s = s_of_plab(p_lab, M_P)
        x = sp["pp"].cross_sections(s)
        lines.append(f"| {math.sqrt(s):.2f} | 31-32 | {x[2]:.2f} | | | {x[0]:.2f} | | "
                     f"{x[1]:.2f} | {x[3] / x[2]:.3f} | commonly quoted ({p_lab} GeV/c) |")
    for sq in (20, 62):
        x = sp["pp"].cross_sections(sq * sq)
        lines.append(f"| {sq} | | {x[2]:.2f} | | | {x[0]:.2f} | | {x[1]:.2f} | "
                     f"{x[3] / x[2]:.3f} | |")
    for sq, sig, err, src, tot, el in MEASURED:
        x = sp["pp"].cross_sections(sq * sq)
        lines.append(f"| {sq:g} | {sig:.1f} +- {err:.1f} | {x[2]:.2f} | "
                     f"{100 * (x[2] / sig - 1):+.1f} % | {fmt(tot)} | {x[0]:.2f} | {fmt(el)} | "
                     f"{x[1]:.2f} | {x[3] / x[2]:.3f} | {src} |")
    x = sp["pp"].cross_sections(1800.0 ** 2)
    lines.append(f"| 1800 | | {x[2]:.2f} | | | {x[0]:.2f} | | {x[1]:.2f} | "
                 f"{x[3] / x[2]:.3f} | |")
    lines += ["", "## Meson elastic fractions at 150 GeV/c", "", "| | model el/tot | aimed at |",
              "|---|---|---|"]
    for name, frac in EL_FRACTION.items():
        x = sp[name].cross_sections(s_of_plab(150.0, PDG[name][3]))
        lines.append(f"| {name} | {x[1] / x[0]:.3f} | {frac} |")
    lines += ["", "## Notes", "",
              "- The quasi-eikonal elastic amplitude cannot exceed 1/C in impact parameter, so the "
              "model's elastic cross section falls short of the measured one at LHC energies "
              "(the inelastic and total cross sections are fitted instead).",
              "- The fitted reggeon vertex slope of pp sits at its lower bound (0.3 GeV^-2): the "
              "eikonal is large head-on near threshold (2 chi(b=0) about 50 at the pp threshold, "
              "10 at 31 GeV/c, 7-13 from 20 GeV to 13 TeV).",
              "- The p+C production cross section at 31 GeV/c (NA61/SHINE 229.3 +- 9.2 mb) is "
              "computed with the sampled carbon nucleus by the test HxProtonCarbonProduction, "
              "which records it as the property sigma_prod_mb."]
    return "\n".join(lines) + "\n"


def main():
    r = fit()
    p = r.x
    print(f"cost {r.cost:.3f}, status {r.status}", file=sys.stderr)
    sp = unpack(p)
    print(f"delta = {p[0]:.5f}; alphaPrime = {p[1]:.5f} * invGeV2; c = {p[2]:.5f}")
    for name in ("pp", "pip", "Kp"):
        x = sp[name]
        print(f"{name}: gamma {x.gamma:.5f}, r2 {x.r2:.5f}, c {x.c:.5f}, "
              f"reggeonGamma {x.rgamma:.5f}, reggeonR2 {x.rr2:.5f}")
    text = table(p)
    with open(os.path.join(ROOT, "docs", "pomeron-fit.md"), "w") as f:
        f.write(text)
    print(text)


if __name__ == "__main__":
    main()
