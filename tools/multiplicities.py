#!/usr/bin/python3
"""The model against the measured charged-particle multiplicities of data/reference.

Each row of multiplicities.csv states a reaction (pp or pbar p), sqrt(s), a quantity (dnch_deta:
the density in a pseudorapidity window; nch_mean: the mean charged multiplicity in full phase
space; pi_plus_mean: the mean pi+ multiplicity), an event class and an acceptance. compare() runs
the driver once per reaction and energy (hadron level, nucleon-nucleon frame, HepMC3 output),
emulates each row's class and acceptance on the events and gives model value, its standard
error, the measured value and the difference in standard deviations. validate.py uses it for its
report; a tuning script can call compare() with other driver options.

Charged means charged and final under the driver's stable set (the primary particles, c tau >=
1 cm, as the rows' footnote defines them). The event classes:
  INEL: every event (the driver makes inelastic collisions only);
  INEL>0: at least one charged particle in |eta| < 1;
  NSD: the two-arm trigger of the experiment that measured the row (NSD_TRIGGERS), else the
       usual forward arms 2.8 < eta < 5.1 and -3.7 < eta < -1.7 of the driver's summary.

    tools/multiplicities.py build/apps/hxqgs/hxqgs --events 2000     # prints the comparison
"""

import argparse
import csv
import math
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REFERENCE = os.path.join(ROOT, "data", "reference")

PROJECTILES = {"pp": "p", "pbar p": "pbar"}

# Two-arm triggers by the experiment named first in a row's source: (low, high) |eta| of each
# arm and the least energy (GeV) a particle in it needs; charged only unless any particle counts
# (a calorimeter's towers see neutral particles too).
NSD_TRIGGERS = {
    # UA5, Z. Phys. C 33 (1986) 1: scintillator hodoscopes over 2 < |eta| < 5.6, both arms.
    "UA5": {"forward": (2.0, 5.6), "backward": (-5.6, -2.0), "energy": 0.0, "neutral": False},
    # CMS, Phys. Rev. Lett. 105 (2010) 022002: a forward calorimeter tower above 3 GeV in
    # 2.9 < |eta| < 5.2 on each side.
    "CMS": {"forward": (2.9, 5.2), "backward": (-5.2, -2.9), "energy": 3.0, "neutral": True},
}
DEFAULT_TRIGGER = {"forward": (2.8, 5.1), "backward": (-3.7, -1.7), "energy": 0.0,
                   "neutral": False}


def read_rows(reference=REFERENCE):
    with open(os.path.join(reference, "multiplicities.csv"), encoding="utf-8") as f:
        return list(csv.DictReader(line for line in f if not line.startswith("#")))


def read_charges(reference=REFERENCE):
    """Charge (units of e) by PDG code, from the particle table of data/reference."""
    with open(os.path.join(reference, "pdg-light-hadrons.csv"), encoding="utf-8") as f:
        rows = csv.DictReader(line for line in f if not line.startswith("#"))
        return {int(r["pdg"]): round(float(r["charge_e"])) for r in rows}


def configurations(rows):
    """The distinct (reaction, sqrt(s) in GeV) of the rows, in their order."""
    seen = []
    for r in rows:
        key = (r["reaction"], float(r["sqrt_s_GeV"]))
        if key not in seen:
            seen.append(key)
    return seen


def run_driver(hxqgs, reaction, sqrt_s, events, seed, workdir, options=()):
    """Runs the configuration; gives the HepMC3 file and the run folder."""
    name = f"{reaction.replace(' ', '')}-{sqrt_s:g}"
    out = os.path.join(workdir, name)
    hepmc = os.path.join(workdir, name + ".hepmc3")
    command = [hxqgs, "--projectile", PROJECTILES[reaction], "--target", "H", "--sqrt-snn",
               f"{sqrt_s:g}", "--frame", "nn", "-n", str(events), "--seed", str(seed), "-o", out,
               "--hepmc", hepmc, "--quiet", "--no-plots", "--force", *options]
    print("multiplicities: " + " ".join(command), flush=True)
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)
    return hepmc, out


def read_events(path, charges):
    """Per event the final particles as (pdg, charge, eta, energy in GeV), eta in the frame of
    the file (infinite along the axis)."""
    events = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if line.startswith("E "):
                events.append([])
            elif line.startswith("P ") and events:
                fields = line.split()
                if fields[9] != "1":
                    continue
                pdg = int(fields[3])
                px, py, pz, e = (float(v) for v in fields[4:8])
                pt = math.hypot(px, py)
                eta = math.asinh(pz / pt) if pt > 0 else math.copysign(math.inf, pz)
                events[-1].append((pdg, charges.get(pdg, 0), eta, e))
    return events


def selection(row):
    """Whether an event (its final particles) belongs to the row's event class."""
    cls = row["class"]
    if cls == "INEL":
        return lambda event: True
    if cls == "INEL>0":
        return lambda event: any(q != 0 and abs(eta) < 1.0 for _, q, eta, _ in event)
    if cls != "NSD":
        raise ValueError(f"unknown event class {cls!r}")
    trigger = NSD_TRIGGERS.get(row["source"].split(",")[0].split()[0], DEFAULT_TRIGGER)

    def in_arm(event, arm):
        low, high = trigger[arm]
        return any((q != 0 or trigger["neutral"]) and low < eta < high and e > trigger["energy"]
                   for _, q, eta, e in event)
    return lambda event: in_arm(event, "forward") and in_arm(event, "backward")


def count(row, event):
    """The row's quantity in one event: charged particles in its acceptance or pi+."""
    quantity = row["quantity"]
    if quantity == "pi_plus_mean":
        return sum(1 for pdg, _, _, _ in event if pdg == 211)
    acceptance = row["acceptance"]
    if acceptance == "full phase space":
        return sum(1 for _, q, _, _ in event if q != 0)
    if not acceptance.startswith("|eta| < "):
        raise ValueError(f"unknown acceptance {acceptance!r}")
    half = float(acceptance[len("|eta| < "):])
    n = sum(1 for _, q, eta, _ in event if q != 0 and abs(eta) < half)
    return n / (2.0 * half) if quantity == "dnch_deta" else n


def evaluate(row, events):
    """Mean of the row's quantity over the selected events and its standard error."""
    selected = selection(row)
    values = [count(row, event) for event in events if selected(event)]
    if not values:
        return None, None, 0
    n = len(values)
    mean = sum(values) / n
    variance = sum((v - mean) ** 2 for v in values) / (n - 1) if n > 1 else 0.0
    return mean, math.sqrt(variance / n), n


def compare(hxqgs, events=2000, seed=1, options=(), reference=REFERENCE, workdir=None):
    """Every row of multiplicities.csv against the model: a list of dicts with the row's fields
    and model, model_error, selected (events in the class), data, error and sigma ((model -
    data) over both errors in quadrature)."""
    rows = read_rows(reference)
    charges = read_charges(reference)
    scratch = workdir or tempfile.mkdtemp(prefix="hxqgs-multiplicities-")
    os.makedirs(scratch, exist_ok=True)
    results = []
    try:
        for i, (reaction, sqrt_s) in enumerate(configurations(rows)):
            hepmc, _ = run_driver(hxqgs, reaction, sqrt_s, events, seed + i, scratch, options)
            sample = read_events(hepmc, charges)
            os.unlink(hepmc)  # large; with a workdir the run's summary stays
            for row in rows:
                if (row["reaction"], float(row["sqrt_s_GeV"])) != (reaction, sqrt_s):
                    continue
                model, model_error, selected = evaluate(row, sample)
                data, error = float(row["value"]), float(row["err"])
                sigma = None
                if model is not None:
                    sigma = (model - data) / math.hypot(error, model_error)
                results.append(dict(row, model=model, model_error=model_error,
                                    selected=selected, events=len(sample), data=data,
                                    error=error, sigma=sigma))
    finally:
        if workdir is None:
            shutil.rmtree(scratch, ignore_errors=True)
    return results


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("hxqgs", help="the built driver, e.g. build/apps/hxqgs/hxqgs")
    parser.add_argument("--events", type=int, default=2000)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("options", nargs="*", help="more driver options (after --)")
    args = parser.parse_args(argv)
    for r in compare(args.hxqgs, args.events, args.seed, args.options):
        model = "-" if r["model"] is None else f"{r['model']:.3f} +- {r['model_error']:.3f}"
        sigma = "-" if r["sigma"] is None else f"{r['sigma']:+.1f}"
        print(f"{r['reaction']:7} {r['sqrt_s_GeV']:>6} {r['quantity']:13} {r['class']:7} "
              f"{r['acceptance']:17} data {r['value']} +- {r['err']}  model {model}  "
              f"({sigma} sigma)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
