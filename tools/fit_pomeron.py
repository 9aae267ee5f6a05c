#!/usr/bin/python3
"""Fits the two-channel eikonal pomeron + reggeon model of HxPomeronCrossSection to hadron-proton
data and writes the constants the C++ source includes and the document of the fit.

Model. Each exchange i (the pomeron and an f/omega-type secondary reggeon) contributes a Gaussian
eikonal (K. A. Ter-Martirosyan, A. B. Kaidalov, Phys. Lett. B 117 (1982) 247; A. Capella et al.,
Phys. Rep. 236 (1994) 225)
    chi_i(b) = (gamma_i / lambda_i) e^{Delta_i xi} e^{-b^2/(4 lambda_i)},
    lambda_i = R^2 + alpha'_i xi,  xi = ln(s/s0),
and the hadron is a mixture of two diffractive eigenstates (M. L. Good, W. D. Walker, Phys. Rev.
120 (1960) 1857; two-channel eikonal as in V. A. Khoze, A. D. Martin, M. G. Ryskin, Eur. Phys.
J. C 18 (2000) 167): state j, of weight w_j, absorbs with the eikonal lambda_j chi, where
sum w_j = 1 and sum w_j lambda_j = 1 (the one-pomeron exchange is that of the hadron). With
a_j = 1 - e^{-lambda_j chi}, per unit of impact-parameter area:
    total 2 <a>, elastic <a>^2, low-mass diffraction <a^2> - <a>^2, non-diffractive
    <1 - e^{-2 lambda chi}>, k cut pomerons (AGK cutting rules) <Poisson(k; 2 lambda chi_P)>,
    plus, for k = 1, the cut-reggeon-only term <e^{-2 lambda chi_P} (1 - e^{-2 lambda chi_R})>.
The two states are parametrised by C = <lambda^2> (the shower enhancement coefficient of the
quasi-eikonal model, to which the form reduces at small chi) and the strength lambda_1 of the
weakly absorbed state; lambda_1 = 0 is the quasi-eikonal model itself.

Data: data/reference (see its README): the PDG fit of the pp, pi p and K p totals, the measured
pp total, inelastic and elastic cross sections (ISR to 13 TeV), the commonly quoted pp inelastic
cross section at 100-200 GeV/c and low-mass diffractive fraction, meson elastic fractions, and
the p+C production cross section at 31 GeV/c in the optical Glauber limit. Besides the fit it
runs comparison fits (quasi-eikonal limit, parameters held in published ranges, fewer cut
pomerons at fixed target) for the document. Delta and C are held at the values of the tune of the
fragmentation to the measured pp multiplicities (data/tune/fragmentation-tune.json, written by
tools/tune_fragmentation.py), inside the published ranges before it has run.

Writes toolkit/framework/crosssections/src/HxPomeronFitParameters.inc and docs/pomeron-fit.md; deterministic
for given numpy and scipy (about 10 s).  Run: /usr/bin/python3 tools/fit_pomeron.py
"""
import csv
import json
import math
import os
import sys

import numpy as np
import scipy
from scipy.optimize import least_squares

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REF = os.path.join(ROOT, "data", "reference")
INC = os.path.join(ROOT, "toolkit", "framework", "crosssections", "src",
                   "HxPomeronFitParameters.inc")
DOC = os.path.join(ROOT, "docs", "pomeron-fit.md")
GEV2_MB = 0.3893794  # (hbar c)^2 in GeV^2 mb

M_P = 0.938272
M_PI = 0.139570
M_K = 0.493677

# Fixed, not fitted: s0 and the secondary reggeon trajectory, intercept 0.5 and slope 0.9 GeV^-2
# (exchange-degenerate f/omega trajectory). The reggeon has no vertex slope of its own: fitted,
# per species or common to all, it runs to zero, so its profile is the shrinkage of its
# trajectory alone, lambda_R = alpha'_R xi.
S0 = 1.0  # GeV^2
REGGEON_DELTA = -0.5
REGGEON_ALPHA_PRIME = 0.9  # GeV^-2
REGGEON_R2 = 0.0  # GeV^-2
# The energy dependence is frozen below the lowest hadron-nucleon threshold, (m_pi + m_N)^2,
# where lambda_R is still positive.
S_FREEZE = (0.139570 + 0.938272) ** 2  # GeV^2

# Quadrature in b^2 of the C++ source: Gauss-Legendre panels up to where the eikonal is
# negligible.
_GL_X, _GL_W = np.polynomial.legendre.leggauss(10)
PANELS = 64
NEGLIGIBLE_EIKONAL = 1e-14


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


def pdg_pp(s):
    return pdg_total(s, M_P, *PDG["pp"][:3], -1.0)


def eigenstates(c, weak):
    """Weights and strengths of the two diffractive eigenstates with <lambda> = 1,
    <lambda^2> = C and the weak state's strength lambda_1."""
    w1 = (c - 1.0) / ((c - 1.0) + (1.0 - weak) ** 2)
    strong = (1.0 - w1 * weak) / (1.0 - w1)
    return np.array([w1, 1.0 - w1]), np.array([weak, strong])


class Species:
    """One projectile species: the common pomeron and eigenstates, its own couplings."""

    def __init__(self, delta, alpha_prime, c, weak, gamma, r2, rgamma):
        self.delta, self.alpha_prime, self.c, self.weak = delta, alpha_prime, c, weak
        self.gamma, self.r2, self.rgamma = gamma, r2, rgamma
        self.w, self.lam = eigenstates(c, weak)

    def grid(self, s):
        """b^2 nodes and d^2b weights (GeV^-2), chi_P and chi_R there."""
        xi = math.log(max(s, S_FREEZE) / S0)
        lp = self.r2 + self.alpha_prime * xi
        lr = REGGEON_R2 + REGGEON_ALPHA_PRIME * xi
        hp = self.gamma / lp * math.exp(self.delta * xi)
        hr = self.rgamma / lr * math.exp(REGGEON_DELTA * xi)
        top = self.lam.max()
        b2max = max(math.log(top * h / NEGLIGIBLE_EIKONAL) * 4.0 * l
                    for h, l in ((hp, lp), (hr, lr)) if top * h > NEGLIGIBLE_EIKONAL)
        width = b2max / PANELS
        mids = (np.arange(PANELS) + 0.5) * width
        b2 = (mids[:, None] + 0.5 * width * _GL_X[None, :]).ravel()
        wt = np.tile(_GL_W, PANELS) * 0.5 * width * math.pi
        return wt, hp * np.exp(-b2 * 0.25 / lp), hr * np.exp(-b2 * 0.25 / lr)

    def cross_sections(self, s):
        """total, elastic, inelastic, low-mass diffractive (mb)."""
        wt, chip, chir = self.grid(s)
        a = -np.expm1(-self.lam[:, None] * (chip + chir)[None, :])
        amp = self.w @ a
        var = self.w @ (a * a) - amp * amp
        tot, el, diff = (np.sum(wt * v) for v in (2.0 * amp, amp * amp, var))
        return tuple(GEV2_MB * v for v in (tot, el, tot - el, diff))

    def cut_pomerons(self, s):
        """Non-diffractive cross section (mb), mean number of cut pomerons and the fractions
        with k = 1, 2, 3 and >= 4, integrated over b."""
        wt, chip, chir = self.grid(s)
        x = 2.0 * self.lam[:, None] * chip[None, :]
        poisson = [np.exp(-x) * x ** k / math.factorial(k) for k in (1, 2, 3)]
        reggeon_only = np.exp(-x) * -np.expm1(-2.0 * self.lam[:, None] * chir[None, :])
        nd = np.sum(wt * (self.w @ -np.expm1(-2.0 * self.lam[:, None] * (chip + chir)[None, :])))
        # sum over k >= 1 of k Poisson(k) is the Poisson mean: no truncated sum
        mean = np.sum(wt * (self.w @ (x + reggeon_only))) / nd
        p = [np.sum(wt * (self.w @ q)) / nd for q in poisson]
        p[0] += np.sum(wt * (self.w @ reggeon_only)) / nd
        return GEV2_MB * nd, mean, p[0], p[1], p[2], 1.0 - sum(p)


SPECIES = ("pp", "pip", "Kp")
COMMON = ("delta", "alpha_prime", "c", "weak")


def unpack(p, weak=None):
    """p: Delta, alpha', C, lambda_1 (common), then gamma, R^2, reggeon gamma of pp, pi p, K p;
    with weak given, lambda_1 is fixed and not in p."""
    if weak is not None:
        p = list(p[:3]) + [weak] + list(p[3:])
    return {name: Species(*p[:4], *p[4 + 3 * i: 7 + 3 * i]) for i, name in enumerate(SPECIES)}


def read_measured():
    """Rows of pp-measured.csv: sqrt(s), (value, error) of total, inelastic, elastic (None where
    not measured), source."""
    rows = []
    with open(os.path.join(REF, "pp-measured.csv")) as f:
        for row in csv.DictReader(line for line in f if not line.startswith("#")):
            def pair(name):
                v, e = row[f"sigma_{name}_mb"], row[f"sigma_{name}_err_mb"]
                return (float(v), float(e)) if v else None
            rows.append((float(row["sqrt_s_GeV"]), pair("tot"), pair("inel"), pair("el"),
                         row["reaction"], row["source"]))
    return rows


def total_points():
    """(species, sqrt_s, sigma, weight) of the PDG fit on the fitted grid."""
    pts = []
    # pp: sqrt(s) 10 GeV to 13 TeV, plus the fixed-target range down to 10 GeV/c more loosely;
    # pi p and K p 20 to 1000 GeV/c, and 10 GeV/c more loosely
    for sq in np.geomspace(10.0, 13000.0, 25):
        pts.append(("pp", sq, pdg_pp(sq * sq), 1.0))
    for p_lab in (10.0, 20.0, 31.0):
        s = s_of_plab(p_lab, M_P)
        pts.append(("pp", math.sqrt(s), pdg_pp(s), 0.5))
    for name in ("pip", "Kp"):
        z, y1, _, m = PDG[name]
        for p_lab, weight in [(p, 1.0) for p in np.geomspace(20.0, 1000.0, 12)] + [(10.0, 0.5)]:
            s = s_of_plab(p_lab, m)
            pts.append((name, math.sqrt(s), pdg_total(s, m, z, y1, 0.0, 0.0), weight))
    return pts


TOTALS = total_points()
MEASURED = read_measured()
# Relative uncertainties below these are widened to them: TOTEM and ATLAS differ by 3 % (total)
# and 12 % (elastic) at 13 TeV, more than either quotes; the fit must sit between them.
FLOOR = {"tot": 0.025, "inel": 0.02, "el": 0.03}
# Measured totals below 100 GeV (ISR) agree with the PDG fit that stands for them in TOTALS.
MEASURED_TOTAL_FROM = 100.0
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


# p+C production at 31 GeV/c (NA61/SHINE, data/reference/proton-carbon.csv) in the optical
# limit of the Glauber model: carbon's nucleon centres have the oscillator density of
# HxNuclearDensity (charge density of De Vries et al., At. Data Nucl. Data Tables 36 (1987) 495,
# with the proton's size unfolded: b = 1.541 fm, alpha = 1.874), and
# sigma = int d^2b [1 - (1 - T * P_inel)^12] with T * P_inel the thickness folded with the pp
# inelastic profile. The sampled nucleus of the test HxProtonCarbonProduction gives 3.4 % more
# (correlated centres): 235.6 against 227.7 mb with the earlier quasi-eikonal parameters, 243.9
# against 236.1 mb with a first two-state fit; that ratio is applied.
CARBON_B, CARBON_ALPHA, CARBON_A = 1.541, 1.874, 12
SAMPLED_OVER_OPTICAL = 1.034
FM2 = 1.0 / 0.1973269804 ** 2  # GeV^-2 per fm^2
_N, _L = 128, 16.0  # grid points per side, side (fm)
_x = (np.arange(_N) - _N // 2) * (_L / _N)
_R2 = _x[:, None] ** 2 + _x[None, :] ** 2
# (1 + alpha r^2/b^2) e^{-r^2/b^2} integrated along z, per nucleon
_x2 = _R2 / CARBON_B ** 2
_THICKNESS = (np.exp(-_x2) * (1 + CARBON_ALPHA / 2 + CARBON_ALPHA * _x2)
              / (math.pi * CARBON_B ** 2 * (1 + 1.5 * CARBON_ALPHA)))
_THICKNESS_FT = np.fft.fft2(np.fft.ifftshift(_THICKNESS))


def read_carbon():
    with open(os.path.join(REF, "proton-carbon.csv")) as f:
        row = next(csv.DictReader(line for line in f if not line.startswith("#")))
    return float(row["p_lab_GeV"]), float(row["sigma_prod_mb"]), float(row["sigma_prod_err_mb"])


CARBON = read_carbon()


def carbon_production(species):
    s = s_of_plab(CARBON[0], M_P)
    xi = math.log(s / S0)
    lp = species.r2 + species.alpha_prime * xi
    lr = REGGEON_R2 + REGGEON_ALPHA_PRIME * xi
    b2 = _R2 * FM2
    chi = (species.gamma / lp * math.exp(species.delta * xi) * np.exp(-b2 / (4 * lp)) +
           species.rgamma / lr * math.exp(REGGEON_DELTA * xi) * np.exp(-b2 / (4 * lr)))
    amp = np.tensordot(species.w, -np.expm1(-species.lam[:, None, None] * chi[None]), axes=1)
    folded = np.real(np.fft.fftshift(np.fft.ifft2(
        _THICKNESS_FT * np.fft.fft2(np.fft.ifftshift(amp * (2 - amp)))))) * (_L / _N) ** 2
    optical = np.sum(1 - (1 - np.clip(folded, 0, 1)) ** CARBON_A) * (_L / _N) ** 2 * 10.0  # mb
    return SAMPLED_OVER_OPTICAL * optical


def residuals(p, weak=None, mean_cut=None):
    sp = unpack(p, weak)
    res = []
    if mean_cut is not None:
        res.append((sp["pp"].cut_pomerons(s_of_plab(20.0, M_P))[1] - mean_cut) / 0.05)
    for name, sq, sig, wt in TOTALS:
        res.append(wt * (sp[name].cross_sections(sq * sq)[0] / sig - 1.0) / 0.015)
    for sq, tot, inel, el, _, _ in MEASURED:
        x = sp["pp"].cross_sections(sq * sq)
        for key, data, model in (("tot", tot, x[0]), ("inel", inel, x[2]), ("el", el, x[1])):
            if data is None or (key == "tot" and sq < MEASURED_TOTAL_FROM):
                continue
            res.append((model / data[0] - 1.0) / max(data[1] / data[0], FLOOR[key]))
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
    res.append((carbon_production(sp["pp"]) - CARBON[1]) / (CARBON_PULL * CARBON[2]))
    return np.array(res)


# Start and bounds: Delta, alpha' (GeV^-2), C, lambda_1; gamma, R^2, reggeon gamma (GeV^-2) of pp,
# pi p, K p. The bounds only keep the search physical; no result may end on one.
P0 = [0.12, 0.25, 1.6, 0.3] + [3.0, 3.5, 10.0] + [1.9, 2.2, 6.0] + [1.7, 1.8, 3.0]
LO = [0.03, 0.05, 1.0, 0.0] + [0.5, 0.3, 0.0] * 3
HI = [0.30, 0.60, 3.0, 0.99] + [10.0, 10.0, 80.0] * 3
# Parameter ranges of published quasi-eikonal fits (Kaidalov and Ter-Martirosyan; Capella et
# al.; quark-gluon string model fits), for the comparison fit held inside them.
PUBLISHED = {0: (0.07, 0.14), 1: (0.20, 0.30), 2: (1.4, 1.8), 5: (2.5, 4.0)}
# The p+C production cross section is held to this fraction of its error: the one nuclear
# datum, which the sampled nucleus must meet.
CARBON_PULL = 0.25
# For the comparison fit that holds the mean number of cut pomerons at fixed target down.
FEW_CUT = 1.5
# The two parameters that set the number of cut pomerons: Delta the growth of the bare (Born)
# pomeron, C the absorption of the strong state. Held at the values that the tune of the
# fragmentation and these constants to the measured pp multiplicities chose together with these
# cross sections (tools/tune_fragmentation.py writes them to TUNE; docs/fragmentation.md); before
# that tune, inside the published ranges.
TUNE = os.path.join(ROOT, "data", "tune", "fragmentation-tune.json")
HELD_EARLIER = {i: PUBLISHED[i] for i in (0, 2)}


def tuned_count():
    """(Delta, C) of the multiplicity tune, None before it has run."""
    if not os.path.exists(TUNE):
        return None
    with open(TUNE) as f:
        p = json.load(f)["parameters"]
    return p["delta"], p["c"]


def held_ranges():
    count = tuned_count()
    if count is None:
        return HELD_EARLIER
    return {0: (count[0], count[0] + 1e-9), 2: (count[1], count[1] + 1e-9)}


def fit(weak=None, ranges=None, mean_cut=None):
    lo, hi, p0 = list(LO), list(HI), list(P0)
    for i, (a, b) in (ranges or {}).items():
        lo[i], hi[i] = a, b
        p0[i] = min(max(p0[i], a), b)
    if weak is not None:
        del lo[3], hi[3], p0[3]
    r = least_squares(residuals, p0, bounds=(lo, hi), x_scale="jac", args=(weak, mean_cut))
    on_bound = [i for i, v in enumerate(r.x) if min(v - lo[i], hi[i] - v) < 1e-6 * (hi[i] - lo[i])]
    return r, on_bound


def pct(model, data):
    return f"{100.0 * (model / data - 1.0):+.1f} %"


def constants_file(p, r):
    sp = unpack(p)["pp"]
    lines = [
        "// Generated by tools/fit_pomeron.py from data/reference/: do not edit; rerun the script.",
        f"// Least-squares fit (scipy {scipy.__version__}, numpy {np.__version__}): "
        f"{len(r.fun)} residuals, cost {r.cost:.4f}, status {r.status}.",
        "// Model against data: docs/pomeron-fit.md.",
        "// Pomeron trajectory, Delta = alpha(0) - 1 and alpha' (GeV^-2); secondary reggeon fixed.",
        f"constexpr double fitDelta = {p[0]!r};",
        f"constexpr double fitAlphaPrime = {p[1]!r};",
        f"constexpr double fitReggeonDelta = {REGGEON_DELTA!r};",
        f"constexpr double fitReggeonAlphaPrime = {REGGEON_ALPHA_PRIME!r};",
        f"constexpr double fitReggeonR2 = {REGGEON_R2!r}; // GeV^-2",
        f"constexpr double fitS0 = {S0!r}; // GeV^2",
        f"constexpr double fitSFreeze = {S_FREEZE!r}; // GeV^2",
        "// Diffractive eigenstates (weight, absorption strength), <lambda> = 1, <lambda^2> = "
        f"C = {p[2]:.5f}.",
        f"constexpr double fitWeakWeight = {sp.w[0]!r};",
        f"constexpr double fitWeakStrength = {sp.lam[0]!r};",
        f"constexpr double fitStrongStrength = {sp.lam[1]!r};",
        "// Per species: pomeron coupling gamma, pomeron vertex slope R^2, reggeon coupling, all",
        "// GeV^-2.",
    ]
    for i, (name, var) in enumerate((("pp", "fitNucleon"), ("pip", "fitPion"), ("Kp", "fitKaon"))):
        g, r2, rg = p[4 + 3 * i: 7 + 3 * i]
        lines.append(f"constexpr SpeciesFit {var}{{{g!r}, {r2!r}, {rg!r}}};")
    return "\n".join(lines) + "\n"


def measured(sqrt_s, key):
    """Measured values of one quantity at sqrt(s) (all experiments)."""
    index = {"tot": 1, "inel": 2, "el": 3}[key]
    return [row[index][0] for row in MEASURED if row[0] == sqrt_s and row[index] is not None]


def held_text(on_bound):
    count = tuned_count()
    if count is None:
        return ("Delta and C, which set the number of cut pomerons, are held inside the ranges of "
                "published quasi-eikonal fits; those marked * end on a bound of these ranges, "
                "where the LHC elastic data pull them (see Notes).")
    return (f"Delta = {count[0]:.4f} and C = {count[1]:.4f}, which set the number of cut "
            "pomerons, are held at the values that the tune of the fragmentation and these two "
            "constants to the measured pp multiplicities chose together with these cross "
            "sections (tools/tune_fragmentation.py, docs/fragmentation.md; see Notes).")


def count_note(variants):
    count = tuned_count()
    if count is None:
        return []
    earlier = variants[-1]
    free = variants[1]
    return ["- Delta and C from the multiplicities. Two strings per cut pomeron make the "
            "central charged density of pp collisions grow as the Born pomeron over the "
            "inelastic cross section, s^Delta / sigma_inel (AGK). With Delta held at 0.14 (the "
            "earlier fit, last comparison fit: cost " + f"{earlier[2]:.1f}" + ") the model's "
            "density grows too slowly from fixed-target energies to 13 TeV whatever the "
            "fragmentation; fitted together with the fragmentation, the multiplicities and "
            f"these cross sections put Delta at {count[0]:.3f} and C at {count[1]:.3f}, where "
            f"the cross sections alone are close to their free optimum (Delta "
            f"{free[1][0]:.3f}, C {free[1][2]:.3f}, cost {free[2]:.1f}). The larger number of "
            "strings is paid by the fragmentation, which makes fewer hadrons per string "
            "(docs/fragmentation.md)."]


def document(p, r, variants, on_bound):
    sp = unpack(p)
    pp = sp["pp"]
    isr, lhc = pp.cross_sections(23.5 ** 2), pp.cross_sections(13000.0 ** 2)
    el_isr = measured(23.5, "el")[0] / measured(23.5, "tot")[0]
    el_lhc = [e / t for e, t in zip(measured(13000.0, "el"), measured(13000.0, "tot"))]
    out = ["# Pomeron cross section: model against data", "",
           "Written by `tools/fit_pomeron.py`, which fits the constants of "
           "`HxPomeronCrossSection` (written to `toolkit/framework/crosssections/src/HxPomeronFitParameters.inc`)"
           " to `data/reference/`. Cross sections in mb; \"PDG\" is the PDG fit formula of "
           "`data/reference/hadron-proton-total-pdg-fit.csv` (pi p, K p: average of the two "
           "charge states).", ""]

    out += ["## The form", "",
            "Gaussian pomeron and secondary-reggeon eikonals (Ter-Martirosyan and Kaidalov, "
            "Phys. Lett. B 117 (1982) 247; Capella et al., Phys. Rep. 236 (1994) 225) and two "
            "diffractive eigenstates of the hadron (Good and Walker, Phys. Rev. 120 (1960) 1857; "
            "a two-channel eikonal as in Khoze, Martin and Ryskin, Eur. Phys. J. C 18 (2000) "
            "167). State j has weight w_j and absorbs with lambda_j chi, <lambda> = 1, "
            "<lambda^2> = C; with a_j = 1 - exp(-lambda_j chi), per unit of impact-parameter "
            "area: total 2<a>, elastic <a>^2, low-mass diffraction <a^2> - <a>^2, "
            "non-diffractive <1 - exp(-2 lambda chi)>.", "",
            "The quasi-eikonal model of the earlier fit is the case lambda_1 = 0, w_2 = 1/C: "
            "there a fraction 1 - 1/C of the hadron never interacts, so its elastic profile cannot "
            "exceed 1/C^2 and the split of elastic and low-mass diffractive states is the same, "
            "sigma_diff / sigma_el = C - 1, at every energy. But sigma_el/sigma_tot grows from "
            f"{el_isr:.3f} at the ISR (23.5 GeV) to {min(el_lhc):.3f}-{max(el_lhc):.3f} at 13 "
            "TeV while low-mass diffraction stays near 15-20 % of the inelastic cross section, "
            f"so that ratio must fall (this fit: {isr[3] / isr[1]:.2f} at 23.5 GeV, "
            f"{lhc[3] / lhc[1]:.2f} at 13 TeV), "
            "which the two-state form gives by itself: as both states turn black at small b, "
            "diffraction there dies out (the black-disc limit) and the elastic profile tends to "
            "1. The comparison fits below show the quasi-eikonal limit and the fit without the "
            "ranges of published quasi-eikonal fits that "
            + ("this one is held in." if tuned_count() is None else "the earlier fit was held in."),
            ""]

    names = {0: "Delta", 1: "alpha' (GeV^-2)", 2: "C", 3: "lambda_1 (weak state)"}
    rng = {i: f"{a:g}-{b:g}" for i, (a, b) in PUBLISHED.items()}
    rng[3] = "0 (quasi-eikonal)"
    out += ["## Fitted parameters", "",
            "s0 = 1 GeV^2; secondary reggeon intercept 0.5, slope 0.9 GeV^-2 and no vertex "
            "slope of its own (fixed: fitted per species or common to all, it runs to zero), "
            "so lambda_R = alpha'_R ln(s/s0); the energy dependence is frozen below "
            f"(m_pi + m_N)^2 = {S_FREEZE:.3f} GeV^2. " + held_text(on_bound) +
            " The other parameters are free.", "",
            "| parameter | fitted | published quasi-eikonal fits |", "|---|---|---|"]
    for i in range(4):
        mark = "*" if i in on_bound and tuned_count() is None else ""
        out.append(f"| {names[i]} | {p[i]:.4f}{mark} | {rng[i]} |")
    out.append(f"| eigenstates (w, lambda) | ({pp.w[0]:.3f}, {pp.lam[0]:.3f}), "
               f"({pp.w[1]:.3f}, {pp.lam[1]:.3f}) | |")
    out += ["", "| species | gamma (GeV^-2) | R^2 (GeV^-2) | reggeon gamma (GeV^-2) |",
            "|---|---|---|---|"]
    for name in SPECIES:
        x = sp[name]
        mark = "*" if name == "pp" and 5 in on_bound else ""  # bound only in comparison fits
        out.append(f"| {name} | {x.gamma:.4f} | {x.r2:.4f}{mark} | {x.rgamma:.4f} |")
    out += ["", f"Fit: {len(r.fun)} residuals, cost {r.cost:.2f}. The p+C production cross "
            f"section at {CARBON[0]:g} GeV/c enters in the optical limit scaled to the sampled "
            f"nucleus (see the script): {carbon_production(pp):.1f} mb against NA61/SHINE's "
            f"{CARBON[1]} +- {CARBON[2]} mb, held to {CARBON_PULL} of that error.", ""]

    out += ["## pp total (PDG fit)", "",
            "| p_lab (GeV/c) | sqrt(s) (GeV) | PDG | model | deviation |", "|---|---|---|---|---|"]
    for p_lab in (10, 20, 31, 50, 100, 200, 400, 1000):
        s = s_of_plab(p_lab, M_P)
        d, m = pdg_pp(s), pp.cross_sections(s)[0]
        out.append(f"| {p_lab} | {math.sqrt(s):.2f} | {d:.2f} | {m:.2f} | {pct(m, d)} |")
    for sq in (100, 546, 1800, 2760, 7000, 8000, 13000):
        s = sq * sq
        d, m = pdg_pp(s), pp.cross_sections(s)[0]
        out.append(f"| | {sq} | {d:.2f} | {m:.2f} | {pct(m, d)} |")

    for name, label in (("pip", "pi p"), ("Kp", "K p")):
        z, y1, _, mass = PDG[name]
        out += ["", f"## {label} total (PDG fit, average of the charge states)", "",
                "| p_lab (GeV/c) | sqrt(s) (GeV) | PDG | model | deviation |",
                "|---|---|---|---|---|"]
        for p_lab in (10, 20, 50, 100, 200, 400, 1000):
            s = s_of_plab(p_lab, mass)
            d, m = pdg_total(s, mass, z, y1, 0.0, 0.0), sp[name].cross_sections(s)[0]
            out.append(f"| {p_lab} | {math.sqrt(s):.2f} | {d:.2f} | {m:.2f} | {pct(m, d)} |")

    # the odd-signature term of the PDG fit: pbar p - pp = 2 Y2 (sM/s)^eta2
    odd_546, odd_1800 = (pdg_total(q * q, M_P, *PDG["pp"][:3], 1.0) - pdg_pp(q * q)
                         for q in (546.0, 1800.0))
    out += ["", "## pp measured total, inelastic and elastic", "",
            "Data of `pp-measured.csv` (pbar p at 546 and 1800 GeV, where the PDG fit puts pbar p "
            f"{odd_546:.2f} and {odd_1800:.2f} mb above pp). Measured totals below 100 GeV are represented in "
            "the fit by the PDG fit.", "",
            "| sqrt(s) (GeV) | quantity | data | model | deviation | source |",
            "|---|---|---|---|---|---|"]
    for sq, tot, inel, el, reaction, src in MEASURED:
        x = pp.cross_sections(sq * sq)
        for label, data, model in (("total", tot, x[0]), ("inelastic", inel, x[2]),
                                   ("elastic", el, x[1])):
            if data is not None:
                out.append(f"| {sq:g} | {label} ({reaction}) | {data[0]:.2f} +- {data[1]:.2f} | "
                           f"{model:.2f} | {pct(model, data[0])} | {src} |")

    out += ["", "## pp inelastic at fixed target and low-mass diffraction", "",
            "Commonly quoted: inelastic 31-32 mb at 100-200 GeV/c; low-mass diffraction 15-20 % "
            "of the inelastic (ALICE, Eur. Phys. J. C 73 (2013) 2456: 0.20 +- 0.04 at 7 TeV).",
            "", "| sqrt(s) (GeV) | inelastic | elastic | low-mass diffr. | diffr./inel. |",
            "|---|---|---|---|---|"]
    for label, s in ([(f"{math.sqrt(s_of_plab(p, M_P)):.2f} ({p} GeV/c)", s_of_plab(p, M_P))
                      for p in (31, 100, 200)] +
                     [(f"{sq}", sq * sq) for sq in (20, 62, 200, 546, 1800, 7000, 13000)]):
        x = pp.cross_sections(s)
        out.append(f"| {label} | {x[2]:.2f} | {x[1]:.2f} | {x[3]:.2f} | {x[3] / x[2]:.3f} |")
    out += ["", "## Meson elastic fractions at 150 GeV/c", "", "| | model el/tot | aimed at |",
            "|---|---|---|"]
    for name, frac in EL_FRACTION.items():
        x = sp[name].cross_sections(s_of_plab(150.0, PDG[name][3]))
        out.append(f"| {name} | {x[1] / x[0]:.3f} | {frac} |")

    out += ["", "## Cut pomerons in non-diffractive pp collisions", "",
            "`GetCutPomeronProbability`, integrated over b: a cut secondary reggeon is a planar "
            "exchange and adds no pomeron, and a non-diffractive collision in which only "
            "reggeons are cut carries one (k = 1). By the AGK cutting rules the mean number of "
            "cut pomerons is the one-pomeron (Born) cross section 8 pi gamma (s/s0)^Delta over "
            "the non-diffractive cross section, whatever the profile, plus the reggeon-only "
            "fraction; it grows as s^Delta / sigma_nd.", "",
            "| sqrt(s) (GeV) | sigma_nd | <k> | k = 1 | k = 2 | k = 3 | k >= 4 |",
            "|---|---|---|---|---|---|---|"]
    for sq in (5, 6.3, 10, 20, 50, 100, 200, 546, 1800, 7000, 13000):
        nd, mean, p1, p2, p3, p4 = pp.cut_pomerons(sq * sq)
        out.append(f"| {sq:g} | {nd:.2f} | {mean:.2f} | {p1:.3f} | {p2:.3f} | {p3:.3f} | "
                   f"{p4:.3f} |")

    out += ["", "## Comparison fits", "",
            "The same data and weights with the form restricted. Parameters on a bound of "
            "their fit are marked *.", "",
            "| fit | cost | Delta | alpha' | C | R^2 pp | total 13 TeV | inelastic 13 TeV | "
            "elastic 13 TeV | elastic 7 TeV | diffr./inel. 20 GeV | diffr./inel. 7 TeV | "
            "total 20 GeV/c (PDG 38.86) | <k> 20 GeV/c |",
            "|---|---|---|---|---|---|---|---|---|---|---|---|---|---|"]
    for label, q, cost, marked in variants:
        x = unpack(q)["pp"]
        a, b = x.cross_sections(13000.0 ** 2), x.cross_sections(7000.0 ** 2)
        d20 = x.cross_sections(400.0)
        fixed = s_of_plab(20.0, M_P)
        low = f"{x.cross_sections(fixed)[0]:.2f} | {x.cut_pomerons(fixed)[1]:.2f}"
        vals = [f"{q[i]:.3f}" + ("*" if i in marked else "") for i in (0, 1, 2, 5)]
        out.append(f"| {label} | {cost:.1f} | {' | '.join(vals)} | {a[0]:.1f} | {a[2]:.1f} | "
                   f"{a[1]:.1f} | {b[1]:.1f} | {d20[3] / d20[2]:.3f} | {b[3] / b[2]:.3f} | "
                   f"{low} |")
    free = unpack(variants[1][1])["pp"]
    free13 = free.cross_sections(13000.0 ** 2)
    free_k = [free.cut_pomerons(s)[1] for s in (s_of_plab(20.0, M_P), 13000.0 ** 2)]
    before = unpack(variants[-1][1])["pp"] if tuned_count() is not None else pp
    held_k = [before.cut_pomerons(s)[1] for s in (s_of_plab(20.0, M_P), 13000.0 ** 2)]
    if tuned_count() is None:
        why = "Why Delta and C are held inside the published ranges."
        where = "here"
        kept = ("So the model keeps the held fit, which meets ATLAS at 7 and 13 TeV and lies "
                "below TOTEM (the two differ by 5 % in the total), and its elastic cross section "
                f"is low at the LHC ({lhc[1]:.1f} mb at 13 TeV, see above); ")
    else:
        why = "Why Delta and C were held inside the published ranges before the tune."
        where = "with the earlier held values"
        low13 = before.cross_sections(13000.0 ** 2)[1]
        kept = ("So the earlier fit held them at the upper ends of those ranges, with a low "
                f"elastic cross section at the LHC ({low13:.1f} mb at 13 TeV, {lhc[1]:.1f} mb "
                "now); ")
    quasi13 = unpack(variants[2][1])["pp"].cross_sections(13000.0 ** 2)
    few20 = unpack(variants[3][1])["pp"].cut_pomerons(s_of_plab(20.0, M_P))[1]
    def listed(sqrt_s, index):
        return ", ".join(f"{row[index][0]:g} +- {row[index][1]:g} ({row[5].split()[0]})"
                         for row in MEASURED if row[0] == sqrt_s and row[index] is not None)

    out += ["", f"Data at 13 TeV: total {listed(13000.0, 1)}; inelastic {listed(13000.0, 2)}; "
            f"elastic {listed(13000.0, 3)}; at 7 TeV elastic {listed(7000.0, 3)}.", "",
            "## Notes", "",
            *count_note(variants),
            f"- {why} Free (comparison fit "
            f"\"two-state, free\"), the fit meets the LHC elastic data ({free13[1]:.1f} mb at "
            f"13 TeV, cost {variants[1][2]:.1f} against {r.cost:.1f}) with a steeper and "
            f"stronger bare pomeron (Delta {variants[1][1][0]:.3f}, alpha' "
            f"{variants[1][1][1]:.3f}), and by the AGK rules the mean number of cut pomerons "
            f"then rises to {free_k[1]:.1f} at 13 TeV ({free_k[0]:.2f} at 20 GeV/c), against "
            f"{held_k[1]:.2f} ({held_k[0]:.2f}) {where}. Every cut pomeron is two strings of "
            "every event, and the charged multiplicity of pp collisions grows only about "
            "threefold from the ISR to 13 TeV (dN/deta near 2 at 23-63 GeV, Thome et al., Nucl. "
            "Phys. B 129 (1977) 365; 5.31 +- 0.18 for inelastic collisions at 13 TeV, ALICE, "
            "Phys. Lett. B 753 (2016) 319), which an eikonal without enhanced (triple-"
            "pomeron) graphs cannot combine with a black enough disc for the elastic cross "
            "section. The elastic cross section enters no event of the model; the number of "
            f"strings does. {kept}"
            f"the quasi-eikonal limit gives {quasi13[1]:.1f} mb.",
            "- The mean number of cut pomerons at fixed target follows from the Born pomeron that "
            "the cross sections fix (above). Aiming it at "
            f"{FEW_CUT} at 20 GeV/c (the fourth comparison fit) reaches only {few20:.2f} and raises "
            f"the cost to {variants[3][2]:.1f}.",
            "- The p+C production cross section at 31 GeV/c (NA61/SHINE 229.3 +- 9.2 mb) is "
            "computed with the sampled carbon nucleus by the test HxProtonCarbonProduction, "
            "which records it as the property sigma_prod_mb."]
    return "\n".join(out) + "\n"


def main():
    # The model's constants: the fit with Delta and C held at the multiplicity tune's values
    # (before it, inside the ranges of published quasi-eikonal fits: Notes of the document).
    held, held_bound = fit(ranges=held_ranges())
    earlier, earlier_bound = fit(ranges=HELD_EARLIER)
    free, free_bound = fit()
    ranges, ranges_bound = fit(ranges=PUBLISHED)
    quasi, quasi_bound = fit(weak=0.0)
    q = list(quasi.x[:3]) + [0.0] + list(quasi.x[3:])
    quasi_bound = [i + (i >= 3) for i in quasi_bound]
    few, few_bound = fit(mean_cut=FEW_CUT)
    label = ("two-state, Delta and C of the multiplicity tune (this fit)" if tuned_count()
             else "two-state, Delta and C in published ranges (this fit)")
    variants = [(label, held.x, held.cost, held_bound if tuned_count() is None else []),
                ("two-state, free", free.x, free.cost, free_bound),
                ("quasi-eikonal (lambda_1 = 0)", q, quasi.cost, quasi_bound),
                (f"two-state, free, <k> = {FEW_CUT} at 20 GeV/c", few.x, few.cost, few_bound),
                ("two-state, Delta, alpha', C, R^2 in published ranges", ranges.x, ranges.cost,
                 ranges_bound)]
    if tuned_count() is not None:
        variants.append(("two-state, Delta and C in published ranges (the earlier fit)",
                         earlier.x, earlier.cost, earlier_bound))
    with open(INC, "w") as f:
        f.write(constants_file(held.x, held))
    with open(DOC, "w") as f:
        f.write(document(held.x, held, variants, held_bound))
    print(f"cost {held.cost:.3f}, status {held.status}; wrote {os.path.relpath(INC, ROOT)}, "
          f"{os.path.relpath(DOC, ROOT)}", file=sys.stderr)


if __name__ == "__main__":
    main()
