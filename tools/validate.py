#!/usr/bin/python3
"""Validation report of the QGS model from runs of the hxqgs driver.

Usage: tools/validate.py HXQGS [--output docs/validation.md] [--reference data/reference]
                         [--scale S] [--keep DIR]

Runs the driver HXQGS (the built apps/hxqgs/hxqgs) with fixed seeds into a temporary folder,
reads each run's summary.json and, for two string-level runs, the HepMC3 file, compares the
hadron level with the measured multiplicities (tools/multiplicities.py), and writes the markdown
report (default docs/validation.md) with its plots next to it (validation-cross-sections.png,
validation-balance.png). --scale multiplies every run's number of events (0.05 for a quick
check); --keep keeps the runs in DIR. Every command is printed before it runs. A summary key the
driver does not write shows as "not available" in the report.
"""

import argparse
import csv
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile
import time

try:
    import matplotlib
except ImportError:
    print("validate: needs matplotlib (Debian: python3-matplotlib, see tools/setup.sh)",
          file=sys.stderr)
    sys.exit(77)  # the test suite's code for "skipped"

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402  (the backend must be chosen first)

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import multiplicities  # noqa: E402  (beside this script)

NOT_AVAILABLE = "not available"
KINDS = [("all_soft", "all soft"), ("mixed", "mixed"), ("all_diffractive", "all diffractive")]
STAGES = ["before", "after"]
SQRT_S_5TEV = "5020"

# pp runs: hydrogen target at these centre-of-mass energies (GeV), a fixed-target one by plab.
PP_SQRT_S = ["10", "23.5", "52.8", "200", "546", "1800", "2760", "7000", "8000", "13000"]
PP_EVENTS = 2000

# Nuclear runs at hadron level: (name, options, events, HepMC3 wanted). Event numbers keep the
# whole report under about two minutes on one core of the build machine. The HepMC3 files, for
# the wounded nucleons, come from runs of their own at the string level (WOUNDED_RUNS): the
# hadrons of thousands of events would fill gigabytes.
NUCLEAR_RUNS = [
    ("pC31", ["--target", "C", "--plab", "31"], 20000, False),
    ("pPb31", ["--target", "Pb", "--plab", "31"], 5000, False),
    ("pC100", ["--target", "C", "--plab", "100"], 20000, False),
    ("pPb100", ["--target", "Pb", "--plab", "100"], 10000, False),
    ("piPb100", ["--projectile", "pi-", "--target", "Pb", "--plab", "100"], 10000, False),
    ("pC5TeV", ["--target", "C", "--sqrt-snn", SQRT_S_5TEV], 10000, False),
    ("pPb5TeV", ["--target", "Pb", "--sqrt-snn", SQRT_S_5TEV], 5000, False),
]
WOUNDED_RUNS = [
    ("pPb100", ["--target", "Pb", "--plab", "100", "--strings-only"], 5000, True),
    ("pPb5TeV", ["--target", "Pb", "--sqrt-snn", SQRT_S_5TEV, "--strings-only"], 2000, True),
]
MULTIPLICITY_EVENTS = 2000
ENERGY_LABELS = {"31": "31 GeV/c", "100": "100 GeV/c", SQRT_S_5TEV: "sqrt(s_NN) = 5.02 TeV"}


def get(tree, path):
    """tree["a"]["b"]... for the dotted path, or None when a key is missing."""
    node = tree
    for key in path.split("."):
        if not isinstance(node, dict) or key not in node:
            return None
        node = node[key]
    return node


def fmt(value, pattern=".3g"):
    if value is None or (isinstance(value, float) and not math.isfinite(value)):
        return NOT_AVAILABLE
    if isinstance(value, bool):
        return "yes" if value else "no"
    if isinstance(value, int):
        return str(value)
    if isinstance(value, str):
        return value
    return format(value, pattern)


def run_driver(hxqgs, workdir, name, options, events, seed, hepmc):
    out = os.path.join(workdir, name)
    command = [hxqgs] + options + ["-n", str(events), "--seed", str(seed), "-o", out,
                                   "--quiet", "--no-plots", "--force"]
    if hepmc:
        command += ["--hepmc", os.path.join(out, "events.hepmc3")]
    print("validate: " + " ".join(command), flush=True)
    start = time.monotonic()
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    seconds = time.monotonic() - start
    if done.returncode != 0:
        print(f"validate: {name} failed with status {done.returncode}:\n{done.stderr}",
              file=sys.stderr)
        return None
    with open(os.path.join(out, "summary.json"), encoding="utf-8") as f:
        summary = json.load(f)
    print(f"validate:   {events} events in {seconds:.1f} s", flush=True)
    return {"summary": summary, "dir": out, "options": options, "events": events,
            "seed": seed, "hepmc": os.path.join(out, "events.hepmc3") if hepmc else None}


def read_reference(directory, name):
    path = os.path.join(directory, name)
    if not os.path.exists(path):
        print(f"validate: {path} missing", file=sys.stderr)
        return []
    with open(path, encoding="utf-8") as f:
        return list(csv.DictReader(line for line in f if not line.startswith("#")))


def number(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return None


def wounded_masses(path):
    """Invariant masses (MeV) of the wounded nucleons (status 14) of a HepMC3 ASCII file.
    Particle lines: P id vertex pid px py pz e m status, momenta in GeV."""
    masses = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.startswith("P "):
                continue
            fields = line.split()
            if len(fields) < 10 or fields[9] != "14":
                continue
            px, py, pz, e = (float(v) for v in fields[4:8])
            m2 = (e - pz) * (e + pz) - px * px - py * py
            masses.append(math.copysign(math.sqrt(abs(m2)), m2) * 1000.0)
    return masses


def deviation(model, error_model, data, error_data):
    if model is None or data is None:
        return NOT_AVAILABLE
    sigma = math.hypot(error_model or 0.0, error_data or 0.0)
    if sigma == 0.0:
        return NOT_AVAILABLE
    return f"{(model - data) / sigma:+.1f} sigma"


def section_pp(pp, reference):
    lines = ["## Proton-proton inelastic cross section", "",
             "Hydrogen target; the model's pomeron cross section at sqrt(s) "
             "(`cross_sections_mb.inelastic_hadron_nucleon`) and the driver's Monte Carlo "
             "estimate of the production cross section on the single proton "
             "(`cross_sections_mb.production`, impact parameters sampled around the nucleon), "
             "against the measured inelastic cross sections of "
             "`data/reference/pp-measured.csv` (pp only; the antiproton points are left out).",
             "", "| sqrt(s) (GeV) | measured (mb) | source | model (mb) | Monte Carlo (mb) | "
             "model - measured |", "|---|---|---|---|---|---|"]
    for row in reference:
        if row.get("reaction") != "pp" or not number(row.get("sigma_inel_mb")):
            continue
        sqrt_s = row["sqrt_s_GeV"]
        run = pp.get(format(float(sqrt_s), "g"))
        model = get(run["summary"], "cross_sections_mb.inelastic_hadron_nucleon") if run else None
        mc = get(run["summary"], "cross_sections_mb.production") if run else None
        mc_err = get(run["summary"], "cross_sections_mb.production_error") if run else None
        data = number(row["sigma_inel_mb"])
        data_err = number(row["sigma_inel_err_mb"])
        source = row.get("source", "").split(" (")[0]
        lines.append(f"| {sqrt_s} | {fmt(data, '.2f')} +- {fmt(data_err, '.2f')} | {source} | "
                     f"{fmt(model, '.2f')} | {fmt(mc, '.2f')} +- {fmt(mc_err, '.2f')} | "
                     f"{deviation(model, 0.0, data, data_err)} |")
    lines += ["", "The model at the other energies of the plot:", "",
              "| sqrt(s) (GeV) | model (mb) | cut pomerons per event |", "|---|---|---|"]
    for key in PP_SQRT_S:
        run = pp.get(format(float(key), "g"))
        s = run["summary"] if run else {}
        lines.append(f"| {key} | {fmt(get(s, 'cross_sections_mb.inelastic_hadron_nucleon'), '.2f')}"
                     f" | {fmt(get(s, 'cut_pomerons.mean'), '.3f')} |")
    return lines


def section_carbon(runs, reference):
    lines = ["## Proton-carbon production cross section at 31 GeV/c", ""]
    row = next((r for r in reference if r.get("reaction") == "p+C"), None)
    run = runs.get("pC31")
    model = get(run["summary"], "cross_sections_mb.production") if run else None
    err = get(run["summary"], "cross_sections_mb.production_error") if run else None
    data = number(row["sigma_prod_mb"]) if row else None
    data_err = number(row["sigma_prod_err_mb"]) if row else None
    lines += ["NA61/SHINE (Phys. Rev. C 84 (2011) 034604, `data/reference/proton-carbon.csv`) "
              "measured the production cross section, which excludes quasi-elastic scattering, "
              "as the driver's estimate does.", "",
              "| | sigma_prod (mb) |", "|---|---|",
              f"| NA61/SHINE | {fmt(data, '.1f')} +- {fmt(data_err, '.1f')} |",
              f"| model ({fmt(run['events'] if run else None)} events) | {fmt(model, '.1f')} +- "
              f"{fmt(err, '.1f')} |",
              f"| model - NA61 | {deviation(model, err, data, data_err)} |"]
    return lines


def section_multiplicities(runs):
    lines = ["## Interactions and cut pomerons per event", "",
             "Means per event (standard deviation in brackets) of the driver's counts: wounded "
             "nucleons, soft and diffractive interactions, cut pomerons (soft collisions summed "
             "over the soft interactions), strings.", "",
             "| run | wounded | soft | diffractive | cut pomerons | strings | "
             "all soft / mixed / all diffractive |", "|---|---|---|---|---|---|---|"]
    for name, options, _, _ in NUCLEAR_RUNS:
        run = runs.get(name)
        s = run["summary"] if run else {}
        cells = []
        for key in ("wounded_nucleons", "soft_interactions", "diffractive_interactions",
                    "cut_pomerons"):
            mean = fmt(get(s, key + ".mean"), ".2f")
            cells.append(f"{mean} ({fmt(get(s, key + '.std'), '.2f')})")
        kinds = " / ".join(fmt(get(s, f"event_kinds.{k}")) for k, _ in KINDS)
        lines.append(f"| {describe(options)} | " + " | ".join(cells) +
                     f" | {fmt(get(s, 'strings_per_event.total'), '.2f')} | {kinds} |")
    lines += ["", "Distribution of the number of cut pomerons (fraction of events with 1, 2, ... "
              "8 and more):", "", "| run | " + " | ".join(str(i) for i in range(1, 8)) +
              " | 8+ |", "|---|" + "---|" * 8]
    for name, options, _, _ in NUCLEAR_RUNS:
        run = runs.get(name)
        counts = get(run["summary"], "cut_pomerons.distribution") if run else None
        overflow = get(run["summary"], "cut_pomerons.overflow") if run else None
        if not counts:
            lines.append(f"| {describe(options)} | " + " | ".join([NOT_AVAILABLE] * 8) + " |")
            continue
        total = sum(counts) + (overflow or 0)
        cells = [counts[i] / total if i < len(counts) else 0.0 for i in range(1, 8)]
        tail = (sum(counts[8:]) + (overflow or 0)) / total
        lines.append(f"| {describe(options)} | " + " | ".join(f"{c:.3f}" for c in cells) +
                     f" | {tail:.3f} |")
    return lines


def section_balance(runs):
    lines = ["## Energy-momentum balance of the strings", "",
             "Sum of the strings against the projectile plus the wounded nucleons, in the "
             "nucleon-nucleon centre-of-mass frame in which the model runs, relative to the total "
             "energy E there: |dE|/E and |dp|/E (dp the three-momentum difference). \"before\": "
             "the strings as the model builds them; \"after\": as the event ends, after the "
             "driver's balance (`HxStringMomentumBalance`: a common transverse boost, then one "
             "longitudinal light-cone factor for the projectile's partons and one for the "
             "targets'). mean / max over the events of each kind.", ""]
    # Pipes inside a table cell are escaped.
    header = ("| run | events | kind | \\|dE\\|/E before | \\|dE\\|/E after | "
              "\\|dp\\|/E before | \\|dp\\|/E after | balance failed |")
    lines += [header, "|---|---|---|---|---|---|---|---|"]
    for name, options, _, _ in NUCLEAR_RUNS:
        run = runs.get(name)
        b = get(run["summary"], "energy_momentum_balance") if run else None
        for kind, label in KINDS:
            k = get(b, kind) if b else None
            cells = []
            for quantity in ("energy", "momentum"):
                for stage in STAGES:
                    mean = get(k, f"{stage}.mean_relative_{quantity}") if k else None
                    worst = get(k, f"{stage}.max_relative_{quantity}") if k else None
                    cells.append(f"{fmt(mean, '.1e')} / {fmt(worst, '.1e')}")
            lines.append(f"| {describe(options)} | {fmt(get(k, 'events') if k else None)} | "
                         f"{label} | " + " | ".join(cells) +
                         f" | {fmt(get(k, 'balance_failed') if k else None)} |")
    lines += ["", "Outcomes of the balance per run (events; `unchanged`: already balanced to "
              "rounding, left as they were):", "", "| run | applied | outcomes |", "|---|---|---|"]
    for name, options, _, _ in NUCLEAR_RUNS:
        run = runs.get(name)
        b = get(run["summary"], "energy_momentum_balance") if run else None
        outcomes = get(b, "outcomes") if b else None
        text = (", ".join(f"{k} {v}" for k, v in outcomes.items() if v) if outcomes
                else NOT_AVAILABLE)
        lines.append(f"| {describe(options)} | {fmt(get(b, 'applied') if b else None)} | "
                     f"{text or 'none'} |")
    return lines


def section_conservation(pp, runs):
    lines = ["## Hadron level: the final state's bookkeeping", "",
             "The final state (every particle the stable set keeps, the primary particles with "
             "c tau >= 1 cm), the spectators' remnant with what light strings exchanged with it, "
             "and the strings no exchange could save, against the projectile and the nucleus: "
             "the worst deviation over all events of each run (`final_state_conservation`). "
             "Four-momentum relative to the energy of projectile and wounded nucleons in the "
             "nucleon-nucleon frame, over the events whose strings carry the collision's "
             "four-momentum (all here: the balance is on); \"to the strings\" against the strings "
             "as the event ended, the share of fragmentation and decays; charge and baryon "
             "number exact.", "",
             "| run | events | charged per event | \\|dE\\|/E | \\|dp\\|/E | to the strings | "
             "charge | baryon number |", "|---|---|---|---|---|---|---|---|"]
    every = [(f"pp, sqrt(s) = {k} GeV", r) for k, r in pp.items()]
    every += [(describe(o), runs.get(n)) for n, o, _, _ in NUCLEAR_RUNS]
    for label, run in every:
        s = run["summary"] if run else {}
        c = get(s, "final_state_conservation") or {}
        lines.append(f"| {label} | {fmt(c.get('events'))} | "
                     f"{fmt(get(s, 'charged.multiplicity.mean'), '.2f')} | "
                     f"{fmt(c.get('max_relative_energy'), '.1e')} | "
                     f"{fmt(c.get('max_relative_momentum'), '.1e')} | "
                     f"{fmt(c.get('max_relative_to_strings'), '.1e')} | "
                     f"{fmt(c.get('max_charge'))} | {fmt(c.get('max_baryon_number'))} |")
    lines += ["", "What fragmentation and the decays did (totals over the run): strings by how "
              "they ended, light strings settled by exchange with another string, the remnant or "
              "each other, iterations begun again and fallbacks (the two-body finish never "
              "found), decays at masses that shut some of their channels:", "",
              "| run | fragmented | one hadron | unsaved | photon | with string / remnant / "
              "pairs | restarts | fallbacks | decays | closed channels |",
              "|---|---|---|---|---|---|---|---|---|---|"]
    for label, run in every:
        s = run["summary"] if run else {}
        f = get(s, "fragmentation") or {}
        strings = f.get("strings") or {}
        settled = " / ".join(fmt(f.get(k)) for k in ("light_strings_with_string",
                                                     "light_strings_with_remnant",
                                                     "light_string_pairs"))
        lines.append(f"| {label} | {fmt(strings.get('fragmented'))} | "
                     f"{fmt(strings.get('one_hadron'))} | {fmt(strings.get('unsaved'))} | "
                     f"{fmt(strings.get('photon'))} | {settled} | {fmt(f.get('restarts'))} | "
                     f"{fmt(f.get('fallbacks'))} | {fmt(get(s, 'decays.decays'))} | "
                     f"{fmt(get(s, 'decays.closed_channel_decays'))} |")
    return lines


def section_measured_multiplicities(results):
    lines = ["## Hadron level against the measured multiplicities", "",
             "Every row of `data/reference/multiplicities.csv` against the driver's hadron level "
             "with its tuned defaults (docs/fragmentation.md), by "
             "`tools/multiplicities.py`: a pp or pbar p run at the row's energy in the "
             "nucleon-nucleon frame, the row's event class emulated (INEL: every event; INEL>0: "
             "a charged particle in |eta| < 1; NSD: the measuring experiment's two-arm trigger, "
             "see the script) and its acceptance. The difference is in standard deviations of "
             "measurement and model together. The experiments corrected their triggered samples "
             "to the non-single-diffractive class, which the tune compares with instead (its "
             "table of the triggers: docs/fragmentation.md).", "",
             "| reaction | sqrt(s) (GeV) | quantity | class | acceptance | measured | model "
             "| events in the class | model - measured |", "|---|---|---|---|---|---|---|---|---|"]
    for r in results:
        acceptance = r["acceptance"].replace("|", "\\|")
        model = (NOT_AVAILABLE if r["model"] is None else
                 f"{r['model']:.3f} +- {r['model_error']:.3f}")
        sigma = NOT_AVAILABLE if r["sigma"] is None else f"{r['sigma']:+.1f} sigma"
        lines.append(f"| {r['reaction']} | {r['sqrt_s_GeV']} | {r['quantity']} | {r['class']} | "
                     f"{acceptance} | {r['value']} +- {r['err']} | {model} | "
                     f"{r['selected']} of {r['events']} | {sigma} |")
    return lines


def section_wounded(runs, masses):
    lines = ["## Masses of the wounded nucleons", "",
             "Invariant masses sqrt(E^2 - p^2) of the wounded nucleons (status 14) of the "
             "HepMC3 records of string-level runs, as the model used them (binding-corrected four-momenta), in MeV; the "
             "free masses are 938.27 (p) and 939.57 (n). A space-like four-momentum (p > E) is "
             "shown as -sqrt(p^2 - E^2).", "",
             "| run | wounded nucleons | space-like | min | mean | max |",
             "|---|---|---|---|---|---|"]
    for name, options, _, hepmc in WOUNDED_RUNS:
        if not hepmc:
            continue
        m = masses.get(name)
        label = describe([o for o in options if o != "--strings-only"])
        if not m:
            lines.append(f"| {label} | {NOT_AVAILABLE} | | | | |")
            continue
        lines.append(f"| {label} | {len(m)} | {sum(1 for v in m if v < 0)} | "
                     f"{min(m):.2f} | {sum(m) / len(m):.2f} | {max(m):.2f} |")
    if any(v < 0 for m in masses.values() for v in m):
        lines += ["", "Space-like wounded nucleons have an energy below their momentum: a binding "
                  "energy B taken off the energy E of a nucleon moving fast lowers its mass "
                  "squared by about 2 E B, which at E of a few TeV exceeds m^2."]
    return lines


def describe(options):
    text = " ".join(options)
    projectile = "p"
    if text.startswith("--projectile "):
        projectile, text = text[len("--projectile "):].split(" ", 1)
    return text.replace("--sqrt-snn " + SQRT_S_5TEV, "sqrt(s_NN) = 5.02 TeV").replace(
        "--target ", projectile + " + ").replace("--plab ", "")


def plot_cross_sections(pp, runs, reference, path):
    fig, axes = plt.subplots(1, 2, figsize=(11, 4.3))
    ax = axes[0]
    xs, ys = [], []
    for key in PP_SQRT_S:
        run = pp.get(format(float(key), "g"))
        value = get(run["summary"], "cross_sections_mb.inelastic_hadron_nucleon") if run else None
        if value is not None:
            xs.append(float(key))
            ys.append(value)
    ax.plot(xs, ys, "o-", label="model (pomeron cross section)")
    data = [(number(r["sqrt_s_GeV"]), number(r["sigma_inel_mb"]), number(r["sigma_inel_err_mb"]))
            for r in reference if r.get("reaction") == "pp" and number(r.get("sigma_inel_mb"))]
    if data:
        ax.errorbar([d[0] for d in data], [d[1] for d in data], yerr=[d[2] or 0 for d in data],
                    fmt="s", color="black", label="measured (data/reference)")
    ax.set_xscale("log")
    ax.set_xlabel("sqrt(s) [GeV]")
    ax.set_ylabel("pp inelastic cross section [mb]")
    ax.legend()
    ax = axes[1]
    for target, marker in (("C", "o"), ("Pb", "s")):
        xs, cut, wounded = [], [], []
        for label in ("31", "100", "5TeV"):
            run = runs.get(f"p{target}{label}")
            if not run:
                continue
            c = get(run["summary"], "cut_pomerons.mean")
            w = get(run["summary"], "wounded_nucleons.mean")
            s = get(run["summary"], "energy.sqrt_snn_GeV")
            if None in (c, w, s):
                continue
            xs.append(s)
            cut.append(c)
            wounded.append(w)
        ax.plot(xs, cut, marker + "-", label=f"p + {target}: cut pomerons")
        ax.plot(xs, wounded, marker + "--", label=f"p + {target}: wounded nucleons")
    ax.set_xscale("log")
    ax.set_xlabel("sqrt(s_NN) [GeV]")
    ax.set_ylabel("mean per event")
    ax.legend(fontsize="small")
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def plot_balance(runs, path):
    floor = 1e-18  # an exact balance is drawn here
    fig, axes = plt.subplots(1, 2, figsize=(11, 4.5), sharey=True)
    names = [name for name, _, _, _ in NUCLEAR_RUNS]
    for ax, quantity, symbol in ((axes[0], "energy", "E"), (axes[1], "momentum", "p")):
        for offset, (kind, label) in enumerate(KINDS):
            for stage, filled in (("before", False), ("after", True)):
                xs, ys = [], []
                for i, name in enumerate(names):
                    run = runs.get(name)
                    v = get(run["summary"],
                            f"energy_momentum_balance.{kind}.{stage}.max_relative_{quantity}") \
                        if run else None
                    if v is None:
                        continue
                    xs.append(i + 0.2 * (offset - 1))
                    ys.append(max(v, floor))
                colour = f"C{offset}"
                ax.plot(xs, ys, "o" if filled else "v", color=colour,
                        markerfacecolor=colour if filled else "none",
                        label=f"{label}, {stage}")
        ax.set_yscale("log")
        ax.set_xticks(range(len(names)))
        ax.set_xticklabels([describe(o).replace("sqrt(s_NN) = ", "") for _, o, _, _ in
                            NUCLEAR_RUNS], rotation=30, ha="right", fontsize="small")
        ax.set_ylabel(f"worst |d{symbol}| / E of the events")
        ax.axhline(1e-12, color="gray", linewidth=0.6, linestyle=":")
        ax.set_title(f"{quantity}: before (open) and after (filled) the balance",
                     fontsize="medium")
    axes[0].legend(fontsize="x-small", ncol=2)
    fig.tight_layout()
    fig.savefig(path, dpi=100)
    plt.close(fig)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("hxqgs", help="the built driver, e.g. build/apps/hxqgs/hxqgs")
    here = os.path.dirname(os.path.abspath(__file__))
    parser.add_argument("--output",
                        default=os.path.normpath(os.path.join(here, "..", "docs", "validation.md")))
    parser.add_argument("--reference",
                        default=os.path.normpath(os.path.join(here, "..", "data", "reference")))
    parser.add_argument("--scale", type=float, default=1.0,
                        help="factor on every run's number of events")
    parser.add_argument("--keep", help="keep the runs in this directory")
    args = parser.parse_args(argv)
    if not os.access(args.hxqgs, os.X_OK):
        print(f"validate: {args.hxqgs} is not an executable", file=sys.stderr)
        return 2

    def events(n):
        return max(1, int(round(n * args.scale)))

    workdir = args.keep or tempfile.mkdtemp(prefix="hxqgs-validate-")
    os.makedirs(workdir, exist_ok=True)
    start = time.monotonic()
    try:
        pp = {}
        for i, sqrt_s in enumerate(PP_SQRT_S):
            run = run_driver(args.hxqgs, workdir, f"pp{sqrt_s}",
                             ["--target", "H", "--sqrt-snn", sqrt_s], events(PP_EVENTS),
                             100 + i, False)
            if run:
                pp[format(float(sqrt_s), "g")] = run
        runs = {}
        for i, (name, options, n, hepmc) in enumerate(NUCLEAR_RUNS):
            run = run_driver(args.hxqgs, workdir, name, options, events(n), 1 + i, hepmc)
            if run:
                runs[name] = run
        masses = {}
        for i, (name, options, n, hepmc) in enumerate(WOUNDED_RUNS):
            run = run_driver(args.hxqgs, workdir, name + "-strings", options, events(n), 50 + i,
                             hepmc)
            if run and run["hepmc"] and os.path.exists(run["hepmc"]):
                print(f"validate: reading the wounded nucleons of {run['hepmc']}", flush=True)
                masses[name] = wounded_masses(run["hepmc"])
                os.unlink(run["hepmc"])
        measured = multiplicities.compare(args.hxqgs, events(MULTIPLICITY_EVENTS), seed=200,
                                          reference=args.reference,
                                          workdir=os.path.join(workdir, "multiplicities"))
    finally:
        if not args.keep:
            shutil.rmtree(workdir, ignore_errors=True)

    pp_reference = read_reference(args.reference, "pp-measured.csv")
    carbon_reference = read_reference(args.reference, "proton-carbon.csv")
    docs = os.path.dirname(os.path.abspath(args.output))
    os.makedirs(docs, exist_ok=True)
    figure_xs = "validation-cross-sections.png"
    figure_balance = "validation-balance.png"
    plot_cross_sections(pp, runs, pp_reference, os.path.join(docs, figure_xs))
    plot_balance(runs, os.path.join(docs, figure_balance))

    version = next((get(r["summary"], "version") for r in runs.values()), None)
    lines = ["# Validation of the QGS model", "",
             "Written by `tools/validate.py` from runs of the `hxqgs` driver "
             f"(version {fmt(version)}) with fixed seeds; regenerate with "
             "`tools/validate.py build/apps/hxqgs/hxqgs` after a build. Every number and plot "
             "below comes from those runs and `data/reference/`.", "",
             "Runs (each with `--seed` as listed, `--quiet --no-plots`):", "",
             "| run | options | events | seed |", "|---|---|---|---|"]
    for name, run in list(pp.items()) + list(runs.items()):
        label = name if name in runs else f"pp, sqrt(s) = {name} GeV"
        lines.append(f"| {label} | `{' '.join(run['options'])}` | {run['events']} | "
                     f"{run['seed']} |")
    lines += [""] + section_pp(pp, pp_reference) + [""]
    lines += [f"![pp cross section and multiplicities]({figure_xs})", ""]
    lines += section_carbon(runs, carbon_reference) + [""]
    lines += section_multiplicities(runs) + [""]
    lines += section_balance(runs) + [""]
    lines += [f"![balance before and after]({figure_balance})", ""]
    lines += section_conservation(pp, runs) + [""]
    lines += section_measured_multiplicities(measured) + [""]
    lines += section_wounded(runs, masses) + [""]
    with open(args.output + ".tmp", "w", encoding="utf-8") as f:
        f.write("\n".join(lines))
    os.replace(args.output + ".tmp", args.output)
    print(f"validate: wrote {args.output}, {os.path.join(docs, figure_xs)}, "
          f"{os.path.join(docs, figure_balance)} in {time.monotonic() - start:.0f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
