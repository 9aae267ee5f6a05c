#!/usr/bin/python3
"""Tunes the fragmentation parameters, and the pomeron constants that set the number of cut
pomerons, to the measured pp multiplicities, and writes the constants the C++ sources include and
the document of the tune.

The model's values come from the real chain: the driver's events (its generator, strings
balanced as the driver balances them), the event-level fragmentation step and the decays of the
primary-particle definition, run by the tool hxqgs_tune (tools/tune/) on samples generated once
per set of pomeron constants; every parameter set meets the same events and, event by event, the
same random numbers.

Data: data/reference/multiplicities.csv (the pp rows, 17 GeV to 13 TeV, each in its event class
and acceptance), the commonly quoted LHC yields and mean transverse momenta of AUXILIARY below,
and, through tools/fit_pomeron.py, the cross sections of data/reference/ for the pomeron
constants. Fitted: a, b, sigma_pT, s/u, qq/q and the stopping mass of HxLundParameters, and
Delta and C of the pomeron (its other constants refitted to the cross sections for each).

Method: the observables as quadratic functions of the parameters, fitted to model runs at
points of a Latin hypercube in a box around the best point so far (three boxes, each smaller),
minimised; the chi^2 adds the cross-section fit's own chi^2 (twice its cost) at Delta and C.
A last run at the minimum gives the table. Deterministic for given numpy and scipy.

Writes fragmentation/strings/src/HxLundTune.inc, data/tune/fragmentation-tune.json (which
tools/fit_pomeron.py reads for Delta and C), the pomeron constants and docs/pomeron-fit.md
through tools/fit_pomeron.py, and docs/fragmentation.md with its plots (docs/fragmentation-*.png).

Run: /usr/bin/python3 tools/tune_fragmentation.py [--tool build-rel/tools/tune/hxqgs_tune]
     [--workers 6] [--scale 1] [--no-write] [--save FILE | --load FILE]   (eight minutes, six cores)
"""
import argparse
import csv
import json
import math
import os
import pickle
import subprocess
import sys
import time

import numpy as np
import scipy
from scipy.interpolate import RectBivariateSpline
from scipy.optimize import minimize

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import fit_pomeron as fp  # noqa: E402  (the path must be set first)

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REF = os.path.join(ROOT, "data", "reference")
TUNE_JSON = os.path.join(ROOT, "data", "tune", "fragmentation-tune.json")
LUND_INC = os.path.join(ROOT, "fragmentation", "strings", "src", "HxLundTune.inc")
DOC = os.path.join(ROOT, "docs", "fragmentation.md")
SEED = 1

# Fitted parameters: name, lower and upper bound of the search, the Monash 2013 value (Eur. Phys.
# J. C 74 (2014) 3024; for the stopping mass the library's own default), unit in the include.
# a stays above 0.01: the z sampler returns no draw for a few 1e-4 (see docs/fragmentation.md).
LUND = [
    ("a", 0.01, 1.5, 0.68, ""),
    ("b", 0.3, 8.0, 0.98, "GeV^-2"),
    ("sigmaPt", 0.25, 0.60, 0.335, "GeV"),
    ("strangeSuppression", 0.10, 0.40, 0.217, ""),
    ("diquarkSuppression", 0.03, 0.20, 0.081, ""),
    ("stopMass", 0.3, 3.0, 1.0, "GeV"),
]
# Pomeron: Delta and C, the others refitted to the cross sections at each.
POMERON = [("delta", 0.12, 0.24, None, ""), ("c", 1.6, 2.2, None, "")]
PARAMS = LUND + POMERON
# The pomeron constants before this tune: Delta and C held at the upper ends of the ranges of
# published quasi-eikonal fits (docs/pomeron-fit.md as it was).
EARLIER = {"delta": 0.14, "c": 1.8}
NAMES = [p[0] for p in PARAMS]
LABELS = {"a": "a", "b": "b (GeV^-2)", "sigmaPt": "sigma_pT (GeV)", "strangeSuppression": "s/u",
          "diquarkSuppression": "qq/q", "stopMass": "stopping mass (GeV)", "delta": "Delta",
          "c": "C"}
# The grid of the cross-section fit over Delta and C, interpolated between its points.
XS_DELTA = np.linspace(0.12, 0.24, 13)
XS_C = np.linspace(1.6, 2.2, 13)

# Commonly quoted LHC values that the rows do not fix, held in the fit with their errors:
# identified yields in |y| < 0.5 (ALICE, Eur. Phys. J. C 75 (2015) 226, pp at 7 TeV: K/pi about
# 0.12-0.13, p/pi about 0.05-0.06) and the mean pT of charged particles in |eta| < 2.4 for NSD
# events (CMS, JHEP 02 (2010) 041 at 0.9 TeV, 0.46 +- 0.01 +- 0.01 GeV/c; Phys. Rev. Lett. 105
# (2010) 022002 at 7 TeV, 0.545 +- 0.005 +- 0.015 GeV/c).
AUXILIARY = [
    dict(id="k_pi", label="(K+ + K-)/(pi+ + pi-), |y| < 0.5", projectile="p", sqrt_s=7000.0,
         quantity="ratio", pdg=[321, -321], denominator=[211, -211], y_max=0.5,
         value=0.125, err=0.010, source="ALICE, Eur. Phys. J. C 75 (2015) 226 (about 0.12-0.13)",
         **{"class": "INEL"}),
    dict(id="p_pi", label="(p + pbar)/(pi+ + pi-), |y| < 0.5", projectile="p", sqrt_s=7000.0,
         quantity="ratio", pdg=[2212, -2212], denominator=[211, -211], y_max=0.5,
         value=0.055, err=0.006, source="ALICE, Eur. Phys. J. C 75 (2015) 226 (about 0.05-0.06)",
         **{"class": "INEL"}),
    dict(id="pt_900", label="<pT> charged, |eta| < 2.4, NSD (GeV/c)", projectile="p",
         sqrt_s=900.0, quantity="mean_pt", eta_max=2.4, value=0.46, err=0.014,
         source="CMS, JHEP 02 (2010) 041", **{"class": "NSD"}),
    dict(id="pt_7000", label="<pT> charged, |eta| < 2.4, NSD (GeV/c)", projectile="p",
         sqrt_s=7000.0, quantity="mean_pt", eta_max=2.4, value=0.545, err=0.016,
         source="CMS, Phys. Rev. Lett. 105 (2010) 022002", **{"class": "NSD"}),
]
# The target: every row within 5 % of the measured value, or within its error where larger.
TOLERANCE = 0.05

# Events per sample of the fit: (projectile, sqrt(s) GeV, events, pieces the sample is split
# into); the final runs take FINAL_EVENTS times as many.
SAMPLES = [("p", 17.3, 10000, 1), ("p", 21.7, 10000, 1), ("p", 52.6, 10000, 1),
           ("pbar", 200.0, 10000, 1), ("p", 900.0, 8000, 2), ("p", 7000.0, 6000, 3),
           ("p", 13000.0, 6000, 3)]
FINAL_EVENTS = 4
# Relative cost of an event, for sharing the samples among the workers.
EVENT_COST = {17.3: 1.0, 21.7: 1.0, 52.6: 1.5, 200.0: 3.0, 900.0: 5.0, 7000.0: 9.0,
              13000.0: 10.0}
# Quark-antiquark strings at rest (GeV) against which the collisions' strings are read.
STRING_MASSES = [2.0, 3.0, 5.0, 10.0, 30.0, 91.2, 300.0, 1000.0]
# Energies of the physics checks beyond the rows (pp, GeV).
CHECK_SQRT_S = [17.3, 21.7, 52.6, 200.0, 900.0, 7000.0, 13000.0]


def read_rows():
    """The pp rows of multiplicities.csv as the tool's requests, with value, err and source."""
    rows = []
    with open(os.path.join(REF, "multiplicities.csv")) as f:
        for i, r in enumerate(csv.DictReader(line for line in f if not line.startswith("#"))):
            quantity = {"pi_plus_mean": dict(quantity="species_mean", pdg=[211]),
                        "nch_mean": dict(quantity="nch"),
                        "dnch_deta": dict(quantity="dnch_deta")}[r["quantity"]]
            if r["acceptance"].startswith("|eta| <"):
                quantity["eta_max"] = float(r["acceptance"].split("<")[1])
            rows.append(dict(id=f"row{i}", projectile="pbar" if r["reaction"] == "pbar p" else "p",
                             sqrt_s=float(r["sqrt_s_GeV"]), value=float(r["value"]),
                             err=float(r["err"]), source=r["source"], reaction=r["reaction"],
                             name=r["quantity"], acceptance=r["acceptance"],
                             **{"class": r["class"]}, **quantity))
    return rows


ROWS = read_rows()
TOOL_KEYS = ("id", "projectile", "sqrt_s", "quantity", "class", "eta_max", "y_max", "pdg",
             "denominator")


def request_rows(rows):
    return [{k: r[k] for k in TOOL_KEYS if k in r} for r in rows]


# ---------------------------------------------------------------------------------------------
# Pomeron constants for Delta and C, the others refitted to the cross sections.

_POMERON_CACHE = {}


def pomeron_fit(delta, c):
    """(fit result, the tool's pomeron object) of the cross-section fit with Delta and C held."""
    key = (round(delta, 6), round(c, 6))
    if key not in _POMERON_CACHE:
        r, _ = fp.fit(ranges={0: (key[0], key[0] + 1e-9), 2: (key[1], key[1] + 1e-9)})
        sp = fp.unpack(r.x)["pp"]
        tool = dict(delta=r.x[0], alpha_prime=r.x[1], gamma=r.x[4], r2=r.x[5],
                    reggeon_gamma=r.x[6], weak_weight=sp.w[0], weak_strength=sp.lam[0],
                    strong_strength=sp.lam[1])
        _POMERON_CACHE[key] = (r, tool)
    return _POMERON_CACHE[key]


def cross_section_chi2_grid():
    """Twice the cost of the cross-section fit on the grid of Delta and C, and its spline."""
    grid = np.array([[2.0 * pomeron_fit(d, c)[0].cost for c in XS_C] for d in XS_DELTA])
    return grid, RectBivariateSpline(XS_DELTA, XS_C, grid, kx=3, ky=3)


# ---------------------------------------------------------------------------------------------
# The tool: worker processes holding the samples of one set of pomeron constants.

def plan(workers, scale):
    """The samples split into pieces and shared among the workers by their cost."""
    pieces = []
    for projectile, sqrt_s, events, parts in SAMPLES:
        n = max(1, int(events * scale))
        size = -(-n // parts)
        for first in range(0, n, size):
            count = min(size, n - first)
            pieces.append((EVENT_COST[sqrt_s] * count, f"{projectile},{sqrt_s:g},{first},{count}"))
    load = [[0.0, []] for _ in range(workers)]
    for cost, piece in sorted(pieces, reverse=True):
        slot = min(load, key=lambda w: w[0])
        slot[0] += cost
        slot[1].append(piece)
    return [w[1] for w in load if w[1]]


class Tool:
    """hxqgs_tune processes for one set of pomeron constants (None: the compiled ones)."""

    def __init__(self, path, pomeron, workers, scale, strings=None):
        self.procs = []
        for i, pieces in enumerate(plan(workers, scale)):
            args = [path, "--seed", str(SEED)]
            for piece in pieces:
                args += ["--sample", piece]
            if pomeron is not None:
                args += ["--pomeron", json.dumps(pomeron)]
            if strings and i == 0:
                for m in strings:
                    args += ["--string", f"{m:g},{max(1000, int(20000 * scale))}"]
            self.procs.append(subprocess.Popen(args, stdin=subprocess.PIPE,
                                               stdout=subprocess.PIPE,
                                               stderr=subprocess.DEVNULL, text=True))
        for p in self.procs:
            line = p.stdout.readline()
            if not line or not json.loads(line).get("ready"):
                raise RuntimeError(f"hxqgs_tune did not start: {' '.join(p.args)}")

    def run(self, lund, rows, diagnostics=False):
        """The answers of every worker to one request."""
        request = json.dumps(dict(lund=lund, rows=request_rows(rows), diagnostics=diagnostics))
        for p in self.procs:
            p.stdin.write(request + "\n")
            p.stdin.flush()
        answers = [json.loads(p.stdout.readline()) for p in self.procs]
        for a in answers:
            if "error" in a:
                raise RuntimeError(f"hxqgs_tune: {a['error']}")
        return answers

    def close(self):
        for p in self.procs:
            p.stdin.close()
            p.wait()


def values(answers):
    """Each row id's value and statistical error from the workers' sums (delta method)."""
    sums = {}
    for a in answers:
        for s in a["samples"]:
            for r in s["rows"]:
                t = sums.setdefault(r["id"], dict.fromkeys(("sx", "sy", "sxx", "syy", "sxy"), 0.0))
                for k in t:
                    t[k] += r[k]
    out = {}
    for i, t in sums.items():
        ratio = t["sx"] / t["sy"]
        var = (t["sxx"] - 2.0 * ratio * t["sxy"] + ratio * ratio * t["syy"]) / t["sy"] ** 2
        out[i] = (ratio, math.sqrt(max(var, 0.0)))
    return out


def failures(answers):
    """Events the model, fragmentation or a decay failed, summed, and the first message."""
    total = dict(events=0, model=0, fragmentation=0, decay=0, strings=0, restarts=0,
                 fallbacks=0, unsaved=0)
    first = ""
    for a in answers:
        for s in a["samples"]:
            total["events"] += s["events"]
            for k in ("model", "fragmentation", "decay"):
                total[k] += s["failed"][k]
            for k in ("strings", "restarts", "fallbacks", "unsaved"):
                total[k] += s["fragmentation"][k]
            first = first or s["first_failure"]
    return total, first


# ---------------------------------------------------------------------------------------------
# The chi^2: rows (error widened to the target's 5 %), auxiliary values, cross sections.

FIT_ROWS = ROWS + AUXILIARY


def row_sigma(r, mc_error):
    """A row's width in the chi^2: its error, for a measured row at least the target's 5 %."""
    width = max(r["err"], TOLERANCE * r["value"]) if "name" in r else r["err"]
    return math.sqrt(width * width + mc_error * mc_error)


LUND_NAMES = [p[0] for p in LUND]
# Searched on a logarithmic scale: the multiplicities follow ln b rather than b.
LOG_SCALE = {"b"}


def lund_of(x):
    return {name: float(v) for name, v in zip(NAMES, x) if name in LUND_NAMES}


def evaluate(tool_path, x, workers, scale, rows=FIT_ROWS, diagnostics=False, strings=None):
    """The model at parameter point x (every parameter, pomeron included): values, answers."""
    _, pomeron = pomeron_fit(x[NAMES.index("delta")], x[NAMES.index("c")])
    tool = Tool(tool_path, pomeron, workers, scale, strings)
    try:
        answers = tool.run(lund_of(x), rows, diagnostics)
    finally:
        tool.close()
    return values(answers), answers


# ---------------------------------------------------------------------------------------------
# The quadratic surrogate of every observable in a box of the parameters.

class Box:
    """A box of the parameters, the fixed ones aside, and its normalised coordinates in [-1, 1]
    (of ln b for b)."""

    def __init__(self, lo, hi, fixed):
        self.lo, self.hi, self.fixed = np.array(lo, float), np.array(hi, float), fixed
        self.free = [i for i in range(len(NAMES)) if NAMES[i] not in fixed]
        self.log = np.array([NAMES[i] in LOG_SCALE for i in self.free])

    def _edges(self):
        lo, hi = self.lo[self.free], self.hi[self.free]
        return np.where(self.log, np.log(lo), lo), np.where(self.log, np.log(hi), hi)

    def point(self, u):
        """Parameters of the normalised free coordinates u."""
        x = np.array([self.fixed.get(n, 0.0) for n in NAMES], float)
        lo, hi = self._edges()
        t = lo + 0.5 * (np.asarray(u) + 1.0) * (hi - lo)
        x[self.free] = np.where(self.log, np.exp(t), t)
        return x

    def coordinates(self, x):
        lo, hi = self._edges()
        t = np.asarray(x, float)[self.free]
        t = np.where(self.log, np.log(t), t)
        return 2.0 * (t - lo) / (hi - lo) - 1.0

    def widths(self):
        """d parameter / d u of each free coordinate at the box's centre."""
        lo, hi = self._edges()
        centre = self.point(np.zeros(len(self.free)))[self.free]
        return np.where(self.log, centre, 1.0) * 0.5 * (hi - lo)


def features(u):
    u = np.atleast_2d(u)
    n = u.shape[1]
    cols = [np.ones(len(u))] + [u[:, i] for i in range(n)]
    cols += [u[:, i] * u[:, j] for i in range(n) for j in range(i, n)]
    return np.column_stack(cols)


def latin_hypercube(rng, points, dims):
    """Stratified points in [-1, 1]^dims, one per stratum in each coordinate."""
    u = np.empty((points, dims))
    for d in range(dims):
        u[:, d] = (rng.permutation(points) + rng.random(points)) / points
    return 2.0 * u - 1.0


class Surrogate:
    """Quadratic fits, per observable, of the model runs at the points of a box."""

    def __init__(self, box, us, runs):
        self.box = box
        self.ids = [r["id"] for r in FIT_ROWS]
        a = features(us)
        self.coef, self.scatter = {}, {}
        for i in self.ids:
            y = np.array([run[i][0] for run in runs])
            w = 1.0 / np.array([max(run[i][1], 1e-9) for run in runs])
            self.coef[i] = np.linalg.lstsq(a * w[:, None], y * w, rcond=None)[0]
            pull = (a @ self.coef[i] - y) * w
            self.scatter[i] = float(np.sqrt(np.mean(pull ** 2)))
        self.mc_error = {i: float(np.median([run[i][1] for run in runs])) for i in self.ids}

    def predict(self, u):
        a = features(u)[0]
        return {i: float(a @ self.coef[i]) for i in self.ids}


def chi2_terms(model, x, xs_spline, mc_error):
    """Residuals of the rows and auxiliary values, and the cross sections' chi^2 at x."""
    res = [(model[r["id"]] - r["value"]) / row_sigma(r, mc_error[r["id"]]) for r in FIT_ROWS]
    xs = float(xs_spline(x[NAMES.index("delta")], x[NAMES.index("c")])[0, 0])
    return np.array(res), xs


def chi2_function(s, xs_spline, with_cross_sections=True):
    """The surrogate's total chi^2 as a function of its box's coordinates."""
    def total(u):
        x = s.box.point(u)
        res, xs = chi2_terms(s.predict(u), x, xs_spline, s.mc_error)
        return float(res @ res + (xs if with_cross_sections else 0.0))
    return total


def surrogate_minimum(total, dims, starts):
    """The minimum of total within the box, from several starts."""
    best = None
    for u0 in starts:
        r = minimize(total, np.clip(u0, -1, 1), method="L-BFGS-B", bounds=[(-1.0, 1.0)] * dims)
        if best is None or r.fun < best.fun:
            best = r
    return best


def tune(tool_path, workers, scale, fixed, xs_spline, log, iterations=3):
    """The surrogate iterations; returns the best point and each box's surrogate and minimum."""
    rng = np.random.default_rng(SEED)
    lo = np.array([p[1] for p in PARAMS])
    hi = np.array([p[2] for p in PARAMS])
    box = Box(lo, hi, fixed)
    dims = len(box.free)
    points = int(2.5 * (1 + dims) * (2 + dims) / 2)
    centre, history = None, []
    for it in range(iterations):
        us = latin_hypercube(rng, points, dims)
        runs = [evaluate(tool_path, box.point(u), workers, scale)[0] for u in us]
        s = Surrogate(box, us, runs)
        order = np.argsort([chi2_of(run, box.point(u), xs_spline) for u, run in zip(us, runs)])
        total = chi2_function(s, xs_spline)
        best = surrogate_minimum(total, dims, list(us[order[:4]]))
        centre = box.point(best.x)
        history.append(dict(surrogate=s, chi2=float(best.fun), point=centre, runs=points))
        log(f"  box {it + 1}: {points} runs, surrogate chi^2 {best.fun:.2f} at "
            + ", ".join(f"{n}={v:.4g}" for n, v in zip(NAMES, centre)))
        box = shrunk(box, centre, 0.35 if it == 0 else 0.5, lo, hi)
    return centre, history


def shrunk(box, centre, factor, lo, hi):
    """A box factor times as wide as box about centre (ln b for b), within the bounds."""
    new_lo, new_hi = np.array(box.lo), np.array(box.hi)
    for k, f in enumerate(box.free):
        if box.log[k]:
            half = 0.5 * factor * math.log(box.hi[f] / box.lo[f])
            new_lo[f], new_hi[f] = centre[f] * math.exp(-half), centre[f] * math.exp(half)
        else:
            half = 0.5 * factor * (box.hi[f] - box.lo[f])
            new_lo[f], new_hi[f] = centre[f] - half, centre[f] + half
    return Box(np.maximum(lo, new_lo), np.minimum(hi, new_hi), box.fixed)


def chi2_of(run, x, xs_spline):
    mc = {i: run[i][1] for i in run}
    res, xs = chi2_terms({i: run[i][0] for i in run}, x, xs_spline, mc)
    return float(res @ res + xs)


def uncertainties(s, total, x):
    """One standard deviation of each free parameter from the surrogate's curvature of the
    chi^2 (Delta chi^2 = 1, the rows' widths of the fit); none for a parameter on a bound of
    the search."""
    u0 = s.box.coordinates(x)
    n = len(u0)
    h = 0.02
    hess = np.empty((n, n))
    for i in range(n):
        for j in range(n):
            e_i, e_j = np.eye(n)[i] * h, np.eye(n)[j] * h
            hess[i, j] = (total(u0 + e_i + e_j) - total(u0 + e_i - e_j) - total(u0 - e_i + e_j)
                          + total(u0 - e_i - e_j)) / (4 * h * h)
    inside = [k for k in range(n) if abs(u0[k]) < 1.0 - 2 * h]
    cov = 2.0 * np.linalg.pinv(hess[np.ix_(inside, inside)])
    widths = s.box.widths()
    out = {}
    for m, k in enumerate(inside):
        if cov[m, m] > 0:
            out[NAMES[s.box.free[k]]] = float(math.sqrt(cov[m, m]) * widths[k])
    return out


# ---------------------------------------------------------------------------------------------
# What the model gives besides the fitted rows: the physics checks and the triggers behind the
# NSD classes.

def check_rows():
    rows = []
    for sq in CHECK_SQRT_S:
        base = dict(projectile="pbar" if sq == 200.0 else "p", sqrt_s=sq)
        rows += [dict(id=f"pt_{sq:g}", quantity="mean_pt", eta_max=2.4, **base,
                      **{"class": "NSD"}),
                 dict(id=f"kpi_{sq:g}", quantity="ratio", pdg=[321, -321], denominator=[211, -211],
                      y_max=0.5, **base, **{"class": "INEL"}),
                 dict(id=f"ppi_{sq:g}", quantity="ratio", pdg=[2212, -2212],
                      denominator=[211, -211], y_max=0.5, **base, **{"class": "INEL"}),
                 dict(id=f"nch_{sq:g}", quantity="nch", **base, **{"class": "INEL"}),
                 dict(id=f"dn_{sq:g}", quantity="dnch_deta", eta_max=0.5, **base,
                      **{"class": "NSD"})]
    # the two-arm triggers of the NSD rows, and the rows' classes at 21.7 GeV
    for proj, sq, trigger in (("pbar", 200.0, "UA5-2arm"), ("p", 900.0, "ALICE-V0AND"),
                              ("p", 7000.0, "CMS-HF")):
        for cls in ("NSD", trigger):
            rows.append(dict(id=f"trig_{cls}_{sq:g}", projectile=proj, sqrt_s=sq,
                             quantity="dnch_deta", eta_max=0.25 if sq == 200.0 else 0.5,
                             **{"class": cls}))
    return rows


CHECKS = check_rows()


def moments(answers, row_id):
    """Mean and standard deviation of a row's per-event X over its events (multiplicities)."""
    n = sx = sxx = 0.0
    for a in answers:
        for s in a["samples"]:
            for r in s["rows"]:
                if r["id"] == row_id:
                    n, sx, sxx = n + r["events"], sx + r["sx"], sxx + r["sxx"]
    mean = sx / n
    return mean, math.sqrt(max(sxx / n - mean * mean, 0.0))


def diagnostics(answers):
    """Per sample energy: the diagnostics summed over the workers' pieces."""
    out = {}
    for a in answers:
        for s in a["samples"]:
            d = s["diagnostics"]
            key = (s["projectile"], s["sqrt_s"])
            t = out.setdefault(key, {"by_string_mass": None, "by_string_count": {}})
            for k, v in d.items():
                if k == "by_string_mass":
                    if t[k] is None:
                        t[k] = [dict(b) for b in v]
                    else:
                        for acc, b in zip(t[k], v):
                            for f in ("strings", "charged", "central", "primaries"):
                                acc[f] += b[f]
                elif k == "by_string_count":
                    for b in v:
                        acc = t[k].setdefault(b["strings"], dict(events=0, charged=0, central=0))
                        for f in ("events", "charged", "central"):
                            acc[f] += b[f]
                else:
                    t[k] = t.get(k, 0) + v
    return out


def single_strings(answers):
    """The strings at rest: per mass, primaries, charged particles and |y| < 0.5 per string."""
    out = []
    for a in answers:
        for s in a["strings"]:
            n = s["strings"]
            out.append(dict(mass=s["mass_GeV"], primaries=s["primaries"] / n,
                            charged=s["charged"] / n, central=s["central"] / n))
    return sorted(out, key=lambda s: s["mass"])


def final_run(tool_path, x, workers, scale):
    """The model at x with FINAL_EVENTS times the events, the checks, diagnostics and the
    strings at rest."""
    vals, answers = evaluate(tool_path, x, workers, FINAL_EVENTS * scale, FIT_ROWS + CHECKS,
                             diagnostics=True, strings=STRING_MASSES)
    return dict(x=[float(v) for v in x], values=vals, answers=answers,
                diagnostics=diagnostics(answers), strings=single_strings(answers),
                failures=failures(answers))


def profile(s, total, name, grid):
    """The chi^2 total minimised over the surrogate's other free parameters at each value of
    one, within the surrogate's box."""
    k = s.box.free.index(NAMES.index(name))
    dims = len(s.box.free)
    out = []
    for v in grid:
        x = s.box.point(np.zeros(dims))
        x[NAMES.index(name)] = v
        u_k = s.box.coordinates(x)[k]
        if abs(u_k) > 1.0:
            continue
        r = surrogate_minimum(lambda w: total(np.insert(w, k, u_k)), dims - 1,
                              [np.zeros(dims - 1)])
        out.append((float(v), float(r.fun)))
    return out


# ---------------------------------------------------------------------------------------------
# Outputs: the include of the tuned defaults, the record of the tune, the pomeron constants.

LUND_INC_NAMES = {"a": ("tuneA", ""), "b": ("tuneB", " // GeV^-2"),
                  "sigmaPt": ("tuneSigmaPt", " // GeV"),
                  "strangeSuppression": ("tuneStrangeSuppression", ""),
                  "diquarkSuppression": ("tuneDiquarkSuppression", ""),
                  "stopMass": ("tuneStopMass", " // GeV")}


def lund_include(x, chi2):
    lines = ["// Generated by tools/tune_fragmentation.py from data/reference/multiplicities.csv: do "
             "not edit;",
             "// rerun the script. Quadratic surrogate fit (scipy "
             f"{scipy.__version__}, numpy {np.__version__}), chi^2 {chi2:.2f}.",
             "// Model against data: docs/fragmentation.md."]
    for name in LUND_NAMES:
        var, unit = LUND_INC_NAMES[name]
        lines.append(f"constexpr double {var} = {float(x[NAMES.index(name)])!r};{unit}")
    return "\n".join(lines) + "\n"


def write_outputs(result):
    x = result["joint"]["x"]
    os.makedirs(os.path.dirname(TUNE_JSON), exist_ok=True)
    record = {"comment": "Written by tools/tune_fragmentation.py (docs/fragmentation.md): the "
                         "tuned parameters; tools/fit_pomeron.py holds Delta and C at these.",
              "parameters": {n: float(v) for n, v in zip(NAMES, x)},
              "uncertainties": result["uncertainties"],
              "chi2": result["joint"]["chi2"]}
    with open(TUNE_JSON, "w") as f:
        json.dump(record, f, indent=2, sort_keys=True)
        f.write("\n")
    with open(LUND_INC, "w") as f:
        f.write(lund_include(x, result["joint"]["chi2"]))
    # the pomeron constants at the chosen Delta and C, and the fit's document
    fp.main()


# ---------------------------------------------------------------------------------------------
# The document and its plots.

def fmt(v, digits=3):
    return f"{v:.{digits}f}"


def pct(model, data):
    return f"{100.0 * (model / data - 1.0):+.1f} %"


def within(r, model):
    return abs(model - r["value"]) <= max(r["err"], TOLERANCE * r["value"])


def row_label(r):
    return {"pi_plus_mean": "<n(pi+)>", "nch_mean": "<n_ch>", "dnch_deta": "dN_ch/deta"}[r["name"]]


def parameter_table(result):
    unc = result["uncertainties"]
    frag, joint = result["fragmentation_only"]["x"], result["joint"]["x"]
    out = ["| parameter | start (Monash 2013) | fragmentation fitted | fragmentation and pomeron "
           "fitted (defaults) | search range |", "|---|---|---|---|---|"]
    for i, (name, lo, hi, monash, _) in enumerate(PARAMS):
        def cell(x, u=None):
            on_bound = min(x[i] - lo, hi - x[i]) < 0.01 * (hi - lo)
            text = f"{x[i]:.4g}" + ("*" if on_bound else "")
            return text + (f" +- {u:.2g}" if u is not None and not on_bound else "")
        start = f"{monash:g}" if monash is not None else f"{EARLIER[name]:g} (earlier fit)"
        held = f"{EARLIER[name]:g} (held)" if name in EARLIER else cell(frag)
        out.append(f"| {LABELS[name]} | {start} | {held} | {cell(joint, unc.get(name))} | "
                   f"{lo:g}-{hi:g} |")
    return out


def rows_table(result):
    vals = result["joint"]["values"]
    out = ["| sqrt(s) (GeV) | reaction | quantity | class | acceptance | data | model | "
           "deviation | in data errors | target | source |",
           "|---|---|---|---|---|---|---|---|---|---|---|"]
    for r in ROWS:
        m, e = vals[r["id"]]
        out.append(f"| {r['sqrt_s']:g} | {r['reaction']} | {row_label(r)} | {r['class']} | "
                   f"{r['acceptance']} | {r['value']:g} +- {r['err']:g} | {m:.3f} +- {e:.3f} | "
                   f"{pct(m, r['value'])} | {(m - r['value']) / r['err']:+.1f} | "
                   f"{'yes' if within(r, m) else 'no'} | {r['source']} |")
    return out


def stages_table(result):
    out = ["| sqrt(s) (GeV) | quantity | class | data | Monash start | fragmentation fitted | "
           "fragmentation and pomeron fitted |", "|---|---|---|---|---|---|---|"]
    for r in ROWS + AUXILIARY:
        cells = []
        for stage in ("monash", "fragmentation_only", "joint"):
            m = result[stage]["values"][r["id"]][0]
            cells.append(f"{m:.3f} ({pct(m, r['value'])})")
        label = row_label(r) if "name" in r else r["label"]
        out.append(f"| {r['sqrt_s']:g} | {label} | {r['class']} | {r['value']:g} | "
                   + " | ".join(cells) + " |")
    return out


def per_event(d, key):
    return d[key] / d["events"]


def central_per_string(d):
    strings = sum(b["strings"] for b in d["by_string_mass"])
    return sum(b["central"] for b in d["by_string_mass"]) / strings


def strings_table(result):
    out = ["| sqrt(s) (GeV) | strings per event (soft + diffractive) | cut pomerons per "
           "non-diffractive event | single-diffractive events | charged per event | charged "
           "per event in abs(eta) < 0.5 | the same per string | light strings made one hadron, "
           "per event | light strings unsaved, per event |",
           "|---|---|---|---|---|---|---|---|---|"]
    for stage, label in (("monash", "Monash start"), ("joint", "tuned")):
        out.append(f"| **{label}** | | | | | | | | |")
        d_all = result[stage]["diagnostics"]
        vals = result[stage]["values"]
        for key in sorted(d_all, key=lambda k: k[1]):
            d = d_all[key]
            soft = per_event(d, "soft_strings")
            diff = per_event(d, "diffractive_projectile_strings") + per_event(
                d, "diffractive_target_strings")
            sq = key[1]
            nch = vals.get(f"nch_{sq:g}", (None,))[0]
            strings = soft + diff
            central = sum(b["central"] for b in d["by_string_mass"]) / d["events"]
            out.append(f"| {sq:g} ({key[0]}) | {strings:.2f} ({soft:.2f} + {diff:.2f}) | "
                       f"{d['cut_pomerons'] / d['non_diffractive']:.2f} | "
                       f"{d['single_diffractive'] / d['events']:.3f} | "
                       f"{'' if nch is None else f'{nch:.2f}'} | {central:.2f} | "
                       f"{central_per_string(d):.3f} | {per_event(d, 'light_strings_one_hadron'):.3f}"
                       f" | {per_event(d, 'light_strings_unsaved'):.4f} |")
    return out


def at_rest(strings, mass):
    """Charged particles per string at rest of that mass, interpolated in ln m ("" below the
    lightest)."""
    ms = [s["mass"] for s in strings]
    if mass < ms[0]:
        return ""
    return f"{np.interp(math.log(mass), np.log(ms), [s['charged'] for s in strings]):.2f}"


def string_mass_table(result, sqrt_s):
    out = ["| string mass (GeV) | strings per event | charged per string, Monash start | at rest "
           "| charged per string, tuned | at rest | in abs(eta) < 0.5 per string, Monash start | "
           "tuned |", "|---|---|---|---|---|---|---|---|"]
    key = ("p", sqrt_s)
    dm, dj = result["monash"]["diagnostics"][key], result["joint"]["diagnostics"][key]
    edges = [b["mass_low_GeV"] for b in dm["by_string_mass"]] + [None]
    for i, (bm, bj) in enumerate(zip(dm["by_string_mass"], dj["by_string_mass"])):
        if bm["strings"] < 50 or bj["strings"] < 50:
            continue
        lo, hi = edges[i], edges[i + 1]
        mid = math.sqrt(max(lo, 1.0) * hi) if hi else 2.0 * lo
        label = f"{lo:g}-{hi:g}" if hi else f"> {lo:g}"
        out.append(f"| {label} | {bm['strings'] / dm['events']:.2f} | "
                   f"{bm['charged'] / bm['strings']:.2f} | "
                   f"{at_rest(result['monash']['strings'], mid)} | "
                   f"{bj['charged'] / bj['strings']:.2f} | "
                   f"{at_rest(result['joint']['strings'], mid)} | "
                   f"{bm['central'] / bm['strings']:.3f} | {bj['central'] / bj['strings']:.3f} |")
    return out


def strings_at_rest_table(result):
    out = ["| mass (GeV) | primary hadrons, Monash start | charged | charged in abs(y) < 0.5 | "
           "primary hadrons, tuned | charged | charged in abs(y) < 0.5 |",
           "|---|---|---|---|---|---|---|"]
    for m, j in zip(result["monash"]["strings"], result["joint"]["strings"]):
        out.append(f"| {m['mass']:g} | {m['primaries']:.2f} | {m['charged']:.2f} | "
                   f"{m['central']:.3f} | {j['primaries']:.2f} | {j['charged']:.2f} | "
                   f"{j['central']:.3f} |")
    return out


def cut_pomeron_table(result):
    earlier = fp.unpack(pomeron_fit(EARLIER["delta"], EARLIER["c"])[0].x)["pp"]
    chosen_x = result["joint"]["x"]
    chosen = fp.unpack(pomeron_fit(chosen_x[NAMES.index("delta")],
                                   chosen_x[NAMES.index("c")])[0].x)["pp"]
    out = ["| sqrt(s) (GeV) | <k>, earlier | strings per event, earlier (Monash start) | <k>, "
           "tuned | strings per event, tuned |", "|---|---|---|---|---|"]
    for sq in (17.3, 21.7, 52.6, 200.0, 900.0, 7000.0, 13000.0):
        key = ("pbar" if sq == 200.0 else "p", sq)
        cells = []
        for sp, stage in ((earlier, "monash"), (chosen, "joint")):
            d = result[stage]["diagnostics"][key]
            strings = (d["soft_strings"] + d["diffractive_projectile_strings"]
                       + d["diffractive_target_strings"]) / d["events"]
            cells += [f"{sp.cut_pomerons(sq * sq)[1]:.2f}", f"{strings:.2f}"]
        out.append(f"| {sq:g} | " + " | ".join(cells) + " |")
    return out


def cross_section_table(result):
    x = result["joint"]["x"]
    earlier = fp.unpack(pomeron_fit(EARLIER["delta"], EARLIER["c"])[0].x)["pp"]
    chosen = fp.unpack(pomeron_fit(x[NAMES.index("delta")], x[NAMES.index("c")])[0].x)["pp"]
    out = ["| sqrt(s) (GeV) | quantity | data | earlier | deviation | tuned | deviation |",
           "|---|---|---|---|---|---|---|"]
    for sq, tot, inel, el, reaction, src in fp.MEASURED:
        a, b = earlier.cross_sections(sq * sq), chosen.cross_sections(sq * sq)
        for label, data, i in (("total", tot, 0), ("inelastic", inel, 2), ("elastic", el, 1)):
            if data is not None:
                out.append(f"| {sq:g} | {label} ({reaction}, {src.split()[0]}) | {data[0]:.2f} +- "
                           f"{data[1]:.2f} | {a[i]:.2f} | {pct(a[i], data[0])} | {b[i]:.2f} | "
                           f"{pct(b[i], data[0])} |")
    c_e, c_c = fp.carbon_production(earlier), fp.carbon_production(chosen)
    out.append(f"| p+C 31 GeV/c | production | {fp.CARBON[1]} +- {fp.CARBON[2]} | {c_e:.1f} | "
               f"{pct(c_e, fp.CARBON[1])} | {c_c:.1f} | {pct(c_c, fp.CARBON[1])} |")
    return out


def checks_table(result):
    out = ["| sqrt(s) (GeV) | <pT> (GeV/c), NSD, abs(eta) < 2.4 | K/pi, abs(y) < 0.5 | p/pi, abs(y) "
           "< 0.5 | <n_ch> INEL | D | D/<n_ch> | 0.58 (<n_ch> - 1) |",
           "|---|---|---|---|---|---|---|---|"]
    for stage, label in (("monash", "Monash start"), ("joint", "tuned")):
        out.append(f"| **{label}** | | | | | | | |")
        v, answers = result[stage]["values"], result[stage]["answers"]
        for sq in CHECK_SQRT_S:
            if f"nch_{sq:g}" not in v:
                continue
            mean, d = moments(answers, f"nch_{sq:g}")
            out.append(f"| {sq:g} | {v[f'pt_{sq:g}'][0]:.3f} | {v[f'kpi_{sq:g}'][0]:.3f} | "
                       f"{v[f'ppi_{sq:g}'][0]:.4f} | {mean:.2f} | {d:.2f} | {d / mean:.3f} | "
                       f"{0.58 * (mean - 1.0):.2f} |")
    return out


def trigger_table(result):
    v = result["joint"]["values"]
    out = ["| sqrt(s) (GeV) | trigger | dN_ch/deta, NSD (no single diffraction) | with the "
           "trigger | trigger / NSD |", "|---|---|---|---|---|"]
    for sq, trigger in ((200.0, "UA5-2arm"), (900.0, "ALICE-V0AND"), (7000.0, "CMS-HF")):
        nsd, trig = v[f"trig_NSD_{sq:g}"][0], v[f"trig_{trigger}_{sq:g}"][0]
        out.append(f"| {sq:g} | {trigger} | {nsd:.3f} | {trig:.3f} | {trig / nsd:.3f} |")
    return out


STAGES = [("monash", "Monash start (earlier pomeron)", "o"),
          ("fragmentation_only", "fragmentation fitted (earlier pomeron)", "s"),
          ("joint", "fragmentation and pomeron fitted", "D")]
CLASS_MARKERS = {"NSD": "o", "INEL": "s", "INEL>0": "^"}


def plot_rows(result, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    fig, axes = plt.subplots(1, 3, figsize=(15, 4.6))
    dens = [r for r in ROWS if r["name"] == "dnch_deta"]
    full = [r for r in ROWS if r["name"] != "dnch_deta"]
    for ax, rows, title in ((axes[0], dens, "dN_ch/deta near eta = 0"),
                            (axes[1], full, "full phase space: <n(pi+)> at 17.3 GeV, <n_ch>")):
        for r in rows:
            ax.errorbar(r["sqrt_s"], r["value"], yerr=r["err"], color="k",
                        marker=CLASS_MARKERS.get(r["class"], "o"), ls="none", ms=6, zorder=3)
        for k, (stage, label, marker) in enumerate(STAGES):
            xs = [r["sqrt_s"] * (1.0 + 0.06 * (k - 1)) for r in rows]
            ys = [result[stage]["values"][r["id"]][0] for r in rows]
            ax.plot(xs, ys, marker=marker, ls="none", mfc="none", ms=7, label=label)
        ax.set_xscale("log")
        ax.set_xlabel("sqrt(s) (GeV)")
        ax.set_title(title, fontsize=10)
    axes[0].plot([], [], "ko", label="data (NSD o, INEL s, INEL>0 ^)")
    axes[0].legend(fontsize=7)
    ax = axes[2]
    ax.axhspan(1 - TOLERANCE, 1 + TOLERANCE, color="0.9")
    for k, (stage, label, marker) in enumerate(STAGES):
        ax.plot([r["sqrt_s"] * (1.0 + 0.06 * (k - 1)) for r in ROWS],
                [result[stage]["values"][r["id"]][0] / r["value"] for r in ROWS],
                marker=marker, ls="none", mfc="none", ms=7, label=label)
    ax.set_xscale("log")
    ax.set_xlabel("sqrt(s) (GeV)")
    ax.set_ylabel("model / data (band: 5 %)")
    ax.set_title("every row", fontsize=10)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def plot_strings(result, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    fig, axes = plt.subplots(1, 2, figsize=(11, 4.4))
    ax = axes[0]
    for stage, label, colour in (("monash", "Monash start", "C0"), ("joint", "tuned", "C2")):
        rest = result[stage]["strings"]
        ax.plot([s["mass"] for s in rest], [s["charged"] for s in rest], "-", color=colour,
                label=f"q-qbar string at rest, {label}")
        for sq, marker in ((900.0, "o"), (13000.0, "s")):
            d = result[stage]["diagnostics"][("p", sq)]
            bins = d["by_string_mass"]
            edges = [b["mass_low_GeV"] for b in bins] + [None]
            pts = [(math.sqrt(max(edges[i], 1.0) * edges[i + 1]) if edges[i + 1] else 2 * edges[i],
                    b["charged"] / b["strings"]) for i, b in enumerate(bins) if b["strings"] > 50]
            ax.plot(*zip(*pts), marker=marker, ls="none", color=colour, mfc="none",
                    label=f"strings of pp at {sq / 1000:g} TeV, {label}")
    ax.set_xscale("log")
    ax.set_xlabel("string mass (GeV)")
    ax.set_ylabel("charged particles per string")
    ax.legend(fontsize=7)
    ax = axes[1]
    for stage, label, colour in (("monash", "Monash start", "C0"), ("joint", "tuned", "C2")):
        keys = sorted(result[stage]["diagnostics"], key=lambda k: k[1])
        ax.plot([k[1] for k in keys], [central_per_string(result[stage]["diagnostics"][k])
                                       for k in keys], "o-", color=colour,
                label=f"pp strings, charged in abs(eta) < 0.5, {label}")
        plateau = result[stage]["strings"][-1]["central"]
        ax.axhline(plateau, color=colour, ls=":",
                   label=f"string at rest ({result[stage]['strings'][-1]['mass']:g} GeV), "
                         f"abs(y) < 0.5, {label}")
    ax.set_xscale("log")
    ax.set_xlabel("sqrt(s) (GeV)")
    ax.set_ylabel("charged particles per string near the centre")
    ax.set_ylim(bottom=0)
    ax.legend(fontsize=7)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def plot_pomeron(result, path):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    fig, axes = plt.subplots(1, 2, figsize=(11, 4.4))
    ax = axes[0]
    for key, label in (("total", "total"), ("multiplicities", "multiplicity rows and yields"),
                       ("cross_sections", "cross sections (2 x cost of the pomeron fit)")):
        pts = result["profiles"][key]
        ax.plot(*zip(*pts), "-", label=label)
    for stage, marker in (("fragmentation_only", "s"), ("joint", "D")):
        x = result[stage]["x"]
        ax.plot(x[NAMES.index("delta")], result[stage]["chi2"], marker, color="k", mfc="none")
    ax.set_xlabel("Delta (the other parameters fitted at each)")
    ax.set_ylabel("chi^2")
    ax.set_title("open symbols: the full model at the two fits", fontsize=9)
    ax.legend(fontsize=7)
    ax = axes[1]
    for stage, label, marker in (("monash", "earlier pomeron", "o"), ("joint", "tuned", "D")):
        keys = sorted(result[stage]["diagnostics"], key=lambda k: k[1])
        d = result[stage]["diagnostics"]
        ax.plot([k[1] for k in keys],
                [(d[k]["soft_strings"] + d[k]["diffractive_projectile_strings"]
                  + d[k]["diffractive_target_strings"]) / d[k]["events"] for k in keys],
                marker + "-", mfc="none", label=label)
    ax.set_xscale("log")
    ax.set_xlabel("sqrt(s) (GeV)")
    ax.set_ylabel("strings per inelastic pp event")
    ax.legend(fontsize=8)
    fig.tight_layout()
    fig.savefig(path, dpi=110)
    plt.close(fig)


def row_by(sqrt_s, cls):
    return next(r for r in ROWS if r["sqrt_s"] == sqrt_s and r["class"] == cls)


def slope_numbers(result):
    """The growth of the INEL density from 0.9 to 13 TeV: data, the model at both pomeron sets,
    and s^Delta / sigma_inel (the AGK expectation for a fixed density per string)."""
    lo, hi = row_by(900.0, "INEL"), row_by(13000.0, "INEL")
    out = dict(data=hi["value"] / lo["value"])
    for stage in ("fragmentation_only", "joint"):
        v = result[stage]["values"]
        x = result[stage]["x"]
        d, c = x[NAMES.index("delta")], x[NAMES.index("c")]
        sp = fp.unpack(pomeron_fit(d, c)[0].x)["pp"]
        agk = (13000.0 / 900.0) ** (2 * d) * (sp.cross_sections(900.0 ** 2)[2]
                                              / sp.cross_sections(13000.0 ** 2)[2])
        out[stage] = (v[hi["id"]][0] / v[lo["id"]][0], agk, d)
    return out


def pulls(result):
    """Where each data set alone puts Delta (and C): the cross sections' grid minimum and the
    multiplicities' profile minimum."""
    grid = result["xs_grid"]
    i, j = np.unravel_index(np.argmin(grid), grid.shape)
    prof = result["profiles"]["multiplicities"]
    mult = min(prof, key=lambda p: p[1])
    near = [d for d, c in prof if c <= mult[1] + 1.0]
    return dict(xs_delta=float(XS_DELTA[i]), xs_c=float(XS_C[j]), xs_chi2=float(grid[i, j]),
                mult_delta=mult[0], mult_range=(min(near), max(near)))


def summary_text(result):
    vals = result["joint"]["values"]
    inside = [r for r in ROWS if within(r, vals[r["id"]][0])]
    outside = [r for r in ROWS if not within(r, vals[r["id"]][0])]
    x = result["joint"]["x"]
    text = (f"With one parameter set, {len(inside)} of the {len(ROWS)} pp rows lie within 5 % of "
            "the measured value (or within its error where that is larger)")
    if outside:
        text += ("; outside: " + "; ".join(
            f"{r['sqrt_s']:g} GeV {row_label(r)} {r['class']} ({pct(vals[r['id']][0], r['value'])})"
            for r in outside))
    text += (f". The pomeron constants that set the number of cut pomerons moved from Delta = "
             f"{EARLIER['delta']:g}, C = {EARLIER['c']:g} to Delta = {x[NAMES.index('delta')]:.3f}, "
             f"C = {x[NAMES.index('c')]:.3f}: with the earlier ones the energy dependence cannot be "
             "met (below), and the cross sections fit better at the new ones (docs/pomeron-fit.md).")
    rest_m = next(s for s in result["monash"]["strings"] if s["mass"] == 91.2)["charged"]
    rest_j = next(s for s in result["joint"]["strings"] if s["mass"] == 91.2)["charged"]
    mean, d = moments(result["joint"]["answers"], "nch_52.6")
    text += (" The price is in the fragmentation, which must make few hadrons of the many "
             "strings two per cut pomeron give: a quark-antiquark string of 91.2 GeV at rest "
             f"makes {rest_j:.1f} charged particles (Monash 2013: {rest_m:.1f}; e+e- "
             "annihilation, with its gluon radiation, about 21), several parameters end on the "
             "bounds of their search, and the charged multiplicity distribution is "
             f"{d / (0.58 * (mean - 1.0)):.1f} times as wide at 52.6 GeV as Wroblewski's relation "
             "of the measured ones (physics checks).")
    return text


def document(result):
    mon, frag, joint = result["monash"], result["fragmentation_only"], result["joint"]
    slope, pull = slope_numbers(result), pulls(result)
    d900m = mon["diagnostics"][("p", 900.0)]
    d900j = joint["diagnostics"][("p", 900.0)]
    strings900 = (d900m["soft_strings"] + d900m["diffractive_projectile_strings"]
                  + d900m["diffractive_target_strings"]) / d900m["events"]
    data900 = row_by(900.0, "INEL")["value"]
    ratio = {r["id"]: mon["values"][r["id"]][0] / r["value"] for r in ROWS}
    fails = joint["failures"][0]
    out = ["# String fragmentation tuned to measured pp multiplicities", "",
           "Written by `tools/tune_fragmentation.py`, which fits the fragmentation parameters of "
           "`HxLundParameters` (their defaults: `fragmentation/strings/src/HxLundTune.inc`) and "
           "the pomeron constants that set the number of cut pomerons (`HxPomeronCrossSection`, "
           "through `tools/fit_pomeron.py`) to the pp rows of "
           "`data/reference/multiplicities.csv`. The model's values come from the real chain: "
           "the driver's events (`hxqgs::CollisionGenerator`, strings balanced as the driver "
           "balances them), the event-level fragmentation step (`HxEventFragmentation`: light "
           "strings settled against the other strings, a pp event having no nuclear remnant) "
           "and the decays of the primary-particle definition (`HxDecayer`, default stable set: "
           "c tau >= 1 cm final), run by the tool `hxqgs_tune` (`tools/tune/`). Charged "
           "particles are the final ones of non-zero charge.", "",
           "## Result", "", summary_text(result), "",
           *parameter_table(result), "",
           "Parameters marked * end on a bound of their search range (within 1 % of it); the "
           "uncertainties are one standard deviation from the curvature of the chi^2 (Delta "
           "chi^2 = 1) with the widths "
           "of the fit (below), statistical in meaning only as far as the model describes the "
           "data. The other parameters keep their Monash 2013 values (`HxLundParameters.hh`); "
           "`HxLundParameters::Monash2013()` gives the start.", "",
           "![rows](fragmentation-rows.png)", "",
           "## The rows", "",
           "The fit's chi^2 adds, for every row, ((model - data) / w)^2 with w the larger of the "
           "row's error and 5 % of its value (and the model's statistical error in quadrature); "
           "for the commonly quoted values below with their errors; and the cross sections' "
           "chi^2 of the pomeron fit at Delta and C (twice its cost). At the end: chi^2 "
           f"{joint['chi2']:.1f}, of which {joint['xs_chi2']:.1f} from the cross sections "
           f"(fragmentation fitted with the earlier pomeron: {frag['chi2']:.1f} and "
           f"{frag['xs_chi2']:.1f}).", "",
           *rows_table(result), "",
           "Model / data at each stage, the commonly quoted values held in the fit included:", "",
           *stages_table(result), "",
           "Held in the fit, as the rows fix no yields and no transverse momenta: "
           + "; ".join(f"{a['label']} at {a['sqrt_s']:g} GeV, {a['value']} +- {a['err']} "
                       f"({a['source']})" for a in AUXILIARY) + ".", ""]
    out += why_section(result, strings900, data900, ratio, d900m, d900j)
    out += pomeron_section(result, slope, pull)
    out += classes_section(result)
    out += checks_section(result)
    out += counted_section(result, fails)
    out += method_section(result)
    return "\n".join(out) + "\n"


def why_section(result, strings900, data900, ratio, d900m, d900j):
    mon, joint = result["monash"], result["joint"]
    rest_m, rest_j = mon["strings"], joint["strings"]
    r912 = next(s for s in rest_m if s["mass"] == 91.2)
    j912 = next(s for s in rest_j if s["mass"] == 91.2)
    low = [ratio[r["id"]] for r in ROWS if r["sqrt_s"] < 100]
    mid = [ratio[r["id"]] for r in ROWS if 100 < r["sqrt_s"] < 1000]
    high = [ratio[r["id"]] for r in ROWS if r["sqrt_s"] > 1000]
    per_string = central_per_string(d900m)
    diag = mon["diagnostics"]
    double = sum(d["double_diffractive"] for d in diag.values())
    d17 = diag[("p", 17.3)]
    return [
        "## Why the start is too high", "",
        "With the Monash 2013 parameters and the earlier pomeron constants the model is "
        f"{min(low):.2f}-{max(low):.2f} times the data below 100 GeV, {min(mid):.2f}-{max(mid):.2f}"
        f" times at 200-900 GeV and {min(high):.2f}-{max(high):.2f} times at 7-13 TeV. What the "
        "strings of pp events are and make:", "",
        *strings_table(result), "",
        "Every inelastic event that is not single-diffractive is a soft one with two strings "
        f"per cut pomeron ({double:g} double-diffractive events in all samples), and every "
        "string that is not very light reaches the centre: at 900 GeV a string gives "
        f"{per_string:.2f} charged particles in abs(eta) < 0.5 whatever its mass above a few GeV "
        "(table below), so the central density is the number of strings times that. The data, "
        f"{data900:g} at 900 GeV (INEL), with the {strings900:.2f} strings of an event, want "
        f"{data900 / strings900:.2f} per string. A string of the same fragmentation at rest, as "
        "e+e- annihilation without gluon radiation makes it, has a plateau of "
        f"{r912['central']:.2f} charged particles per unit of rapidity at its centre (below; "
        "the pp strings' density in pseudorapidity is lower by dy/deta); its "
        f"multiplicity at 91.2 GeV is {r912['charged']:.1f} charged particles with the Monash "
        f"parameters and {j912['charged']:.1f} tuned (e+e- data, with their gluon radiation: about "
        "21). So the hadrons per string are what the fragmentation makes of any string; the "
        "strings are too many.", "",
        "Charged particles per string by the string's mass, pp at 900 GeV (at rest: strings at "
        "rest of the bin's middle mass):", "",
        *string_mass_table(result, 900.0), "",
        "Strings at rest (u, d, s ends in the ratio 4 : 1 : 1), per string:", "",
        *strings_at_rest_table(result), "",
        "![strings](fragmentation-strings.png)", "",
        "Light strings, lighter than two hadrons of their flavours, become one hadron against "
        f"another string: {per_event(d900m, 'light_strings_one_hadron'):.3f} per event at 900 GeV "
        f"against {d900m['single_diffractive'] / d900m['events']:.3f} single-diffractive events, "
        "each with its unexcited side such a string; at 17.3 GeV, where many sea strings are "
        f"light, {per_event(d17, 'light_strings_one_hadron'):.3f} per event, and "
        f"{per_event(d17, 'light_strings_unsaved'):.3f} per event that no exchange saves (no "
        "remnant in pp): kept as strings, their hadrons missing (counted below). The "
        "single-diffractive events carry few particles and almost none at the centre; they set "
        "the difference of the INEL and NSD rows.", ""]


def pomeron_section(result, slope, pull):
    x = result["joint"]["x"]
    frag = slope["fragmentation_only"]
    joint = slope["joint"]
    return [
        "## The number of cut pomerons", "",
        "By the AGK cutting rules the mean number of cut pomerons is the Born cross section "
        "8 pi gamma (s/s0)^Delta over the non-diffractive one, so with a fixed density per string "
        "the central density grows as s^Delta / sigma_inel. From 0.9 to 13 TeV the data (INEL) "
        f"grow by {slope['data']:.3f}; with Delta = {frag[2]:g} s^Delta / sigma_inel grows by "
        f"{frag[1]:.3f} and the model by {frag[0]:.3f}, whatever the fragmentation: the energy "
        "dependence cannot be met with the earlier constants (rows above: the fragmentation "
        "fitted alone leaves the fixed-target and 200 GeV rows high and the LHC rows low). "
        f"With Delta = {joint[2]:.3f}: {joint[1]:.3f}, the model {joint[0]:.3f}. The count "
        "then also rises: the strings per event,", "",
        *cut_pomeron_table(result), "",
        "What each data set pulls: alone, the cross sections are best at Delta = "
        f"{pull['xs_delta']:.2f}, C = {pull['xs_c']:.2f} (chi^2 {pull['xs_chi2']:.1f} on the grid "
        f"of the fit, against {2 * pomeron_fit(EARLIER['delta'], EARLIER['c'])[0].cost:.1f} at the "
        "earlier constants, which were held at the upper ends of the ranges of published "
        "quasi-eikonal fits to keep the strings few); the multiplicity rows and yields alone "
        f"lowest at Delta = {pull['mult_delta']:.3f} and within one unit of chi^2 of that from "
        f"{pull['mult_range'][0]:.3f} to {pull['mult_range'][1]:.3f} (the profile below, from "
        "the quadratic functions of the first, widest box, with the fragmentation and C refitted "
        "at each Delta: rough); both together at "
        f"Delta = {x[NAMES.index('delta')]:.3f}, C = {x[NAMES.index('c')]:.3f}. The larger count "
        "is paid by the fragmentation, which makes fewer hadrons per string (a towards 0, larger b "
        "and stopping mass): the strings are what the eikonal's pomerons give, two per pomeron, "
        "and the data fix how many charged particles they may carry.", "",
        "![pomeron](fragmentation-pomeron.png)", "",
        "The cross sections of `data/reference/pp-measured.csv` and the p+C production cross "
        "section at 31 GeV/c with the earlier and the tuned constants (the whole fit: "
        "docs/pomeron-fit.md):", "",
        *cross_section_table(result), "", worse_text(result), ""]


def worse_text(result):
    """The cross sections further from their data than before by more than half an error."""
    x = result["joint"]["x"]
    earlier = fp.unpack(pomeron_fit(EARLIER["delta"], EARLIER["c"])[0].x)["pp"]
    chosen = fp.unpack(pomeron_fit(x[NAMES.index("delta")], x[NAMES.index("c")])[0].x)["pp"]
    worse, better = [], 0
    for sq, tot, inel, el, reaction, src in fp.MEASURED:
        a, b = earlier.cross_sections(sq * sq), chosen.cross_sections(sq * sq)
        for label, data, i in (("total", tot, 0), ("inelastic", inel, 2), ("elastic", el, 1)):
            if data is None:
                continue
            before, after = abs(a[i] - data[0]) / data[1], abs(b[i] - data[0]) / data[1]
            if after > before + 0.5:
                worse.append(f"{label} at {sq:g} GeV ({src.split()[0]}) {before:.1f} -> "
                             f"{after:.1f}")
            better += after < before - 0.5
    c_e, c_c = (abs(fp.carbon_production(sp) - fp.CARBON[1]) / fp.CARBON[2]
                for sp in (earlier, chosen))
    return (f"In standard deviations of the data, {better} rows come closer by more than half "
            "of one and these move away by more: " + "; ".join(worse)
            + f"; p+C {c_e:.1f} -> {c_c:.1f}. Every row stays within "
            f"{max_deviation(chosen):.1f} standard deviations of its data.")


def max_deviation(sp):
    worst = 0.0
    for sq, tot, inel, el, _, _ in fp.MEASURED:
        x = sp.cross_sections(sq * sq)
        for data, i in ((tot, 0), (inel, 2), (el, 1)):
            if data is not None:
                worst = max(worst, abs(x[i] - data[0]) / data[1])
    return worst


def classes_section(result):
    return [
        "## Event classes and acceptances", "",
        "- INEL: every inelastic event (the generator makes only inelastic collisions).",
        "- NSD: every event but the single-diffractive ones, by the model's event type (a "
        "diffractive interaction that excited one side only). UA5 (Z. Phys. C 33 (1986) 1) "
        "triggered on a charged particle in each of its two hodoscopes, 2 < abs(eta) < 5.6; "
        "ALICE (Eur. Phys. J. C 68 (2010) 89) on a signal in both VZERO arrays, 2.8 < eta < 5.1 "
        "and -3.7 < eta < -1.7; CMS (Phys. Rev. Lett. 105 (2010) 022002) on more than 3 GeV in "
        "a tower of each forward calorimeter, 2.9 < abs(eta) < 5.2. Each corrected its sample "
        "with its simulation to the non-single-diffractive class, which is what the model "
        "gives directly. The triggers themselves, emulated on the final state, for the size of "
        "that correction:", "",
        *trigger_table(result), "",
        "- INEL>0: at least one charged particle in abs(eta) < 1 (ALICE, Phys. Lett. B 753 "
        "(2016) 319).",
        "- Charged particles are primary (ALICE-PUBLIC-2017-005): the decayer's default stable "
        "set, c tau >= 1 cm, so that the daughters of K0S, Lambda, Sigma, Xi and Omega are not "
        "counted, as the reference file defines them.",
        "- Pseudorapidities and rapidities in the centre-of-mass frame; densities are the "
        "charged particles in abs(eta) < eta_max over 2 eta_max; UA5's 200 GeV row is pbar p.",
        ""]


def checks_section(result):
    vj, vm = result["joint"]["values"], result["monash"]["values"]
    lo, hi = CHECK_SQRT_S[0], CHECK_SQRT_S[-1]
    wide = []
    for sq in (17.3, 52.6):
        mean, d = moments(result["joint"]["answers"], f"nch_{sq:g}")
        wide.append(f"{d / (0.58 * (mean - 1.0)):.2f} times at {sq:g} GeV")
    kd = kdist(result)
    return [
        "## Physics checks", "",
        "The mean transverse momentum of charged particles (commonly quoted: about 0.35 GeV/c "
        "at fixed-target energies rising to about 0.55 GeV/c at 13 TeV), the kaon and proton "
        "yields against pions (about 0.12-0.13 and 0.05-0.06 at the LHC) and the width of the "
        "charged multiplicity distribution in full phase space (D the standard deviation; "
        "Wroblewski's relation D = 0.58 (<n_ch> - 1) for pp up to ISR energies, A. Wroblewski, "
        "Acta Phys. Pol. B 4 (1973) 857):", "",
        *checks_table(result), "",
        f"The tuned mean transverse momentum rises from {vj[f'pt_{lo:g}'][0]:.3f} GeV/c at "
        f"{lo:g} GeV to {vj[f'pt_{hi:g}'][0]:.3f} GeV/c at {hi / 1000:g} TeV (Monash start: "
        f"{vm[f'pt_{lo:g}'][0]:.3f} to {vm[f'pt_{hi:g}'][0]:.3f}); the model has no hard "
        "scatterings. The multiplicity distribution is too "
        "wide: D is " + " and ".join(wide) + " Wroblewski's, as wide as the number of strings "
        "of an event, which follows the number of cut pomerons (at 52.6 GeV, tuned: "
        f"k = 1 in {kd[0]:.0%} of the non-diffractive events, k >= 4 in {kd[1]:.0%}), and at the "
        "LHC it is wider still. The fragmentation cannot narrow it.", ""]


def kdist(result):
    """Fractions of the tuned non-diffractive events with one and with four or more cut
    pomerons at 52.6 GeV (the pomeron model's, integrated over b)."""
    x = result["joint"]["x"]
    sp = fp.unpack(pomeron_fit(x[NAMES.index("delta")], x[NAMES.index("c")])[0].x)["pp"]
    _, _, p1, _, _, p4 = sp.cut_pomerons(52.6 ** 2)
    return p1, p4


def counted_section(result, fails):
    lines = ["## What is counted", "",
             "In the final run of the tuned parameters "
             f"({fails['events']} events over the seven energies):", "",
             f"- events the model failed: {fails['model']:g}; fragmentation failed: "
             f"{fails['fragmentation']:g}; a decay refused a hadron: {fails['decay']:g} (left "
             "out of every row). The decayer refuses a hadron off its mass shell by more than "
             "1e-12 of its energy; every such refusal seen was a light string made one hadron, "
             "whose exchange leaves it a hair off its shell. First message: "
             f"\"{result['joint']['failures'][1]}\".",
             f"- light strings no exchange saved (kept as strings, no hadrons): "
             f"{fails['unsaved']:g}; fragmentation fallbacks (a string made two hadrons after "
             f"its tries): {fails['fallbacks']:g}; strings fragmented again (a finish without "
             f"two-body solution): {fails['restarts']:.0f} of the {fails['strings']:.0f} "
             "strings fragmented.",
             "- The parameter a is searched above 0.01: for a of a few 1e-4 and below (but "
             "above 0) the z sampler returns no draw (an endless rejection), a = 0 itself works.",
             ""]
    return lines


def method_section(result):
    hist = result["joint_history"]
    return [
        "## Method", "",
        "Each parameter set's rows come from samples generated once per set of pomeron "
        "constants: " + ", ".join(f"{p} {sq:g} GeV {n} events" for p, sq, n, _ in SAMPLES)
        + f" (times {result['scale']:g}); fragmentation and decays draw from a stream of their "
        "own, seeded per event, so that every parameter set meets the same events and random "
        "numbers. The observables are fitted by quadratic functions of the parameters (ln b "
        "for b) to the runs at the points of a Latin hypercube in a box, the chi^2 of these "
        "functions minimised, and a box "
        "0.35 and then 0.5 times as wide laid around the minimum; three boxes of "
        f"{hist[0]['runs']} runs each (the fragmentation alone: "
        f"{result['fragmentation_history'][0]['runs']}). The tables come from a run at the "
        f"minimum with {FINAL_EVENTS} times the events. The cross-section fit at Delta and C is interpolated "
        "on a grid of Delta " + f"{XS_DELTA[0]:g}-{XS_DELTA[-1]:g} and C {XS_C[0]:g}-{XS_C[-1]:g}"
        f" ({len(XS_DELTA)} x {len(XS_C)} fits). Run time {result['seconds'] / 60:.1f} minutes "
        f"with {result['workers']} worker processes.", ""]


# ---------------------------------------------------------------------------------------------

def stage_result(run, xs_spline):
    x = run["x"]
    v = run["values"]
    res, xs = chi2_terms({i: v[i][0] for i in v}, x, xs_spline, {i: v[i][1] for i in v})
    run["chi2"], run["xs_chi2"] = float(res @ res + xs), xs
    return run


def default_tool():
    for build in ("build-rel", "build"):
        path = os.path.join(ROOT, build, "tools", "tune", "hxqgs_tune")
        if os.access(path, os.X_OK):
            return path
    return os.path.join(ROOT, "build-rel", "tools", "tune", "hxqgs_tune")


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--tool", default=default_tool(), help="the built hxqgs_tune")
    parser.add_argument("--workers", type=int, default=6, help="tool processes (cores)")
    parser.add_argument("--scale", type=float, default=1.0, help="factor on every sample's events")
    parser.add_argument("--no-write", action="store_true", help="print, write no file")
    parser.add_argument("--save", help="keep the results in this file (pickle)")
    parser.add_argument("--load", help="write the document from the results of --save")
    args = parser.parse_args()
    start = time.time()

    def log(message):
        print(f"[{time.time() - start:6.0f} s] {message}", file=sys.stderr, flush=True)

    if args.load:
        with open(args.load, "rb") as f:
            result = pickle.load(f)
        write_document(result)
        return
    result = compute(args, log, start)
    if args.save:
        with open(args.save, "wb") as f:
            pickle.dump(result, f)
    if args.no_write:
        return
    write_outputs(result)
    write_document(result)
    log(f"wrote {os.path.relpath(LUND_INC, ROOT)}, {os.path.relpath(TUNE_JSON, ROOT)}, "
        f"{os.path.relpath(DOC, ROOT)} and its plots")


def write_document(result):
    plot_rows(result, os.path.join(ROOT, "docs", "fragmentation-rows.png"))
    plot_strings(result, os.path.join(ROOT, "docs", "fragmentation-strings.png"))
    plot_pomeron(result, os.path.join(ROOT, "docs", "fragmentation-pomeron.png"))
    with open(DOC, "w") as f:
        f.write(document(result))


def compute(args, log, start):
    result = dict(scale=args.scale, workers=args.workers)
    grid, spline = cross_section_chi2_grid()
    result["xs_grid"] = grid
    log("cross-section grid done")
    monash = [p[3] for p in LUND] + [EARLIER["delta"], EARLIER["c"]]
    log("fragmentation alone, earlier pomeron constants")
    x_frag, result["fragmentation_history"] = tune(args.tool, args.workers, args.scale,
                                                   dict(EARLIER), spline, log)
    log("fragmentation and pomeron")
    x_joint, result["joint_history"] = tune(args.tool, args.workers, args.scale, {}, spline, log)
    for stage, x in (("monash", monash), ("fragmentation_only", x_frag), ("joint", x_joint)):
        log(f"final run: {stage}")
        result[stage] = stage_result(final_run(args.tool, x, args.workers, args.scale), spline)
    wide = result["joint_history"][0]["surrogate"]
    last = result["joint_history"][-1]["surrogate"]
    result["uncertainties"] = uncertainties(last, chi2_function(last, spline), x_joint)
    deltas = np.linspace(XS_DELTA[0], XS_DELTA[-1], 25)
    result["profiles"] = dict(
        total=profile(wide, chi2_function(wide, spline), "delta", deltas),
        multiplicities=profile(wide, chi2_function(wide, spline, False), "delta", deltas),
        cross_sections=[(float(d), float(min(spline(d, c)[0, 0] for c in
                                             np.linspace(XS_C[0], XS_C[-1], 61))))
                        for d in deltas])
    result["seconds"] = time.time() - start
    for r in ROWS + AUXILIARY:
        m, e = result["joint"]["values"][r["id"]]
        log(f"{r['id']:8} {r['sqrt_s']:>7g} model {m:.4f} +- {e:.4f} data {r['value']:g} "
            f"{pct(m, r['value'])}")
    # the surrogates' closures are not kept
    for h in result["fragmentation_history"] + result["joint_history"]:
        h.pop("surrogate")
    return result


if __name__ == "__main__":
    main()
