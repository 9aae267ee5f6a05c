#!/usr/bin/python3
"""Makes the compiled decay table of the fragmentation library from the reference data, checks
the data on the way and writes the document of the table.

Reads data/reference/pdg-light-hadrons.csv (the particles) and data/reference/pdg-decays.csv
(their channels, branching fractions as published). Every channel must conserve charge, baryon
number and the electron and muon numbers and be open at the nominal masses; an antiparticle's
channels must be the charge conjugates of its particle's; every particle with a finite c tau
must have channels, and only those. The K0 and anti-K0, no mass eigenstates, become K0S or
K0L with probability 1/2 each (the decay file's rule), written here as two one-body channels.
Each parent's fractions are renormalised to sum to 1.

The matrix element each channel names is mapped to its treatment in HxDecayer (see TREATMENT).
The document also gives, for every channel with a resonance daughter, how often the bound its
parent leaves it shuts some of the daughter's channels (the decayer's closedDaughterChannels).

Writes fragmentation/decays/src/HxDecayTableData.inc and docs/decay-table.md; deterministic.
Run: /usr/bin/python3 tools/decay_table.py    (--check: exit 1 when either file would change)
"""
import argparse
import csv
import math
import os
import sys
from collections import OrderedDict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
REF = os.path.join(ROOT, "data", "reference")
INC = os.path.join(ROOT, "fragmentation", "decays", "src", "HxDecayTableData.inc")
DOC = os.path.join(ROOT, "docs", "decay-table.md")

K0_CODES = (311, -311)
NARROW_WIDTH = 1e-4  # GeV: HxBreitWigner::narrowWidth, below which a mass stays at its pole
K0_MIXING = ((310, 0.5), (130, 0.5))

LEPTON_NUMBERS = {11: "e", 12: "e", 13: "mu", 14: "mu"}

# Matrix element named in the file -> (treatment in HxDecayer, enumerator, applies(daughters)).
# A treatment that does not apply to a channel's daughters falls back to phase space (listed in
# the document).
TREATMENT = {
    "phase_space": "PhaseSpace",
    "dalitz_ee": "KrollWada",       # pseudoscalar -> gamma l+ l-
    "omega_dalitz": "VectorToThreePions",
    "eta_3pi": "EtaToThreePions",
}
DESCRIPTION = {
    "PhaseSpace": "flat in Lorentz-invariant phase space",
    "KrollWada": "Kroll-Wada lepton-pair mass spectrum and angular distribution",
    "VectorToThreePions": "|p(pi+) x p(pi-)|^2 of a vector meson",
    "EtaToThreePions": "Dalitz-plot polynomial of KLOE-2",
    "Mixing": "K0 and anti-K0 become K0S or K0L",
}


def read(name):
    with open(os.path.join(REF, name), encoding="utf-8") as f:
        lines = [l for l in f if not l.startswith("#") and l.strip()]
    return list(csv.DictReader(lines))


def particles():
    table = OrderedDict()
    for r in read("pdg-light-hadrons.csv"):
        code = int(r["pdg"])
        table[code] = {
            "name": r["name"],
            "mass": float(r["mass_GeV"]),
            "width": float(r["width_GeV"]) if r["width_GeV"] else 0.,
            "charge": int(r["charge_e"]),
            "baryon": int(r["baryon_number"]),
            "ctau": float(r["ctau_mm"]) if r["ctau_mm"] else math.inf,
        }
    return table


def lepton_numbers(code):
    family = LEPTON_NUMBERS.get(abs(code))
    if family is None:
        return {"e": 0, "mu": 0}
    # e-, nu_e, mu-, nu_mu carry +1
    sign = 1 if code > 0 else -1
    return {"e": sign if family == "e" else 0, "mu": sign if family == "mu" else 0}


def treatment(matrix_element, parent, daughters):
    chosen = TREATMENT.get(matrix_element, "PhaseSpace")
    kinds = sorted(abs(d) for d in daughters)
    if chosen == "KrollWada" and not (len(daughters) == 3 and kinds[-1] == 22
                                      and kinds[0] in (11, 13) and kinds[1] == kinds[0]):
        chosen = "PhaseSpace"
    if chosen == "VectorToThreePions" and sorted(daughters) != [-211, 111, 211]:
        chosen = "PhaseSpace"
    if chosen == "EtaToThreePions" and (abs(parent) != 221 or sorted(daughters) != [-211, 111, 211]):
        chosen = "PhaseSpace"
    return chosen


def channels(table):
    """Parent -> list of channels (dicts), in the file's order, checked."""
    errors = []
    modes = OrderedDict()
    for r in read("pdg-decays.csv"):
        parent = int(r["pdg"])
        daughters = [int(d) for d in r["daughters"].split()]
        ch = {
            "published": float(r["branching_fraction"]),
            "daughters": daughters,
            "matrix_element": r["matrix_element"],
            "verified": r["verified"] == "yes",
        }
        label = f"{parent} -> {' '.join(map(str, daughters))}"
        for code in [parent] + daughters:
            if code not in table:
                errors.append(f"{label}: {code} is not in pdg-light-hadrons.csv")
        if any(code not in table for code in [parent] + daughters):
            continue
        for quantity in ("charge", "baryon"):
            if table[parent][quantity] != sum(table[d][quantity] for d in daughters):
                errors.append(f"{label}: {quantity} not conserved")
        for family in ("e", "mu"):
            if lepton_numbers(parent)[family] != sum(lepton_numbers(d)[family] for d in daughters):
                errors.append(f"{label}: {family} lepton number not conserved")
        if table[parent]["mass"] <= sum(table[d]["mass"] for d in daughters):
            errors.append(f"{label}: closed at the nominal masses")
        ch["treatment"] = treatment(ch["matrix_element"], parent, daughters)
        modes.setdefault(parent, []).append(ch)
    for code in K0_CODES:
        if code in modes:
            errors.append(f"{code}: has channels of its own")
        modes[code] = [{"published": f, "daughters": [d], "matrix_element": "mixing",
                        "verified": True, "treatment": "Mixing"} for d, f in K0_MIXING]
    for code, p in table.items():
        unstable = math.isfinite(p["ctau"])
        if unstable and code not in modes:
            errors.append(f"{code} ({p['name']}): finite c tau but no channels")
        if not unstable and code in modes and code not in K0_CODES:
            errors.append(f"{code} ({p['name']}): channels but no finite c tau")
    for code in modes:
        if code < 0 or -code not in table or -code == code:
            continue
        anti = modes.get(-code)
        if anti is None:
            continue
        conj = [(c["published"], sorted(-d if -d in table else d for d in c["daughters"]),
                 c["matrix_element"]) for c in modes[code]]
        mine = [(c["published"], sorted(c["daughters"]), c["matrix_element"]) for c in anti]
        if conj != mine:
            errors.append(f"{-code}: channels are not the charge conjugates of {code}'s")
    if errors:
        sys.exit("decay_table: " + "\n  ".join(["the reference data fail:"] + errors))
    for chs in modes.values():
        total = sum(c["published"] for c in chs)
        for c in chs:
            c["fraction"] = c["published"] / total
    return modes


def inc_text(table, modes):
    width = max(len(c["daughters"]) for chs in modes.values() for c in chs)
    out = [
        "// Generated by tools/decay_table.py from data/reference/pdg-decays.csv: do not edit.",
        "// Rows: parent, published branching fraction, the fraction renormalised over the",
        "// parent's channels, the matrix element as the file names it, its treatment, daughters.",
        "// Sums of the published fractions per parent are in the comments (docs/decay-table.md).",
        f"// At most {width} daughters.",
    ]
    for parent, chs in modes.items():
        total = sum(c["published"] for c in chs)
        out.append(f"// {parent} {table[parent]['name']}: published sum {total:.6g}")
        for c in chs:
            daughters = ", ".join(str(d) for d in c["daughters"])
            out.append(f"{{{parent}, {c['published']!r}, {c['fraction']!r}, "
                       f"\"{c['matrix_element']}\", Treatment::{c['treatment']}, "
                       f"{{{daughters}}}}},")
    return "\n".join(out) + "\n"


def broad(table, modes, code):
    return code in modes and table[code]["width"] >= NARROW_WIDTH


# A broad particle's line ends this many widths below its pole (HxDecayTable's kLineWidths).
LINE_WIDTHS = 5.


def line_floor(table, modes, code):
    if not broad(table, modes, code):
        return 0.
    return max(0., table[code]["mass"] - LINE_WIDTHS * table[code]["width"])


def minimum_mass(table, modes, code):
    """HxDecayTable::GetMinimumMass: the lightest channel's threshold of a broad particle."""
    if not broad(table, modes, code):
        return table[code]["mass"]
    return min(threshold(table, modes, code, c) for c in modes[code])


def threshold(table, modes, parent, channel):
    """Channel::threshold: the daughters' minimum masses, or the parent's line floor if higher."""
    return max(sum(minimum_mass(table, modes, d) for d in channel["daughters"]),
               line_floor(table, modes, parent))


def below(table, code, cut, m):
    """P(mass < m) of a particle's relativistic Breit-Wigner of constant width cut at cut below
    and unbounded above (HxBreitWigner::Cumulative)."""
    mass, width = table[code]["mass"], table[code]["width"]
    if width < NARROW_WIDTH:
        return 1. if mass < m else 0.
    theta = lambda x: math.atan((x - mass) * (x + mass) / (mass * width))
    return max(0., (theta(m) - theta(cut)) / (math.pi / 2 - theta(cut)))


def shut_daughter_channels(table, modes):
    """Rows (parent, channel, daughter, m*, P per such decay, P per parent decay): m* is the
    parent mass above which every channel of the daughter is open, the other daughters at their
    minimum masses (for one broad daughter the exact bound, for more an upper bound on P)."""
    rows = []
    for parent, chs in modes.items():
        for c in chs:
            for i, d in enumerate(c["daughters"]):
                if not broad(table, modes, d):
                    continue
                others = sum(minimum_mass(table, modes, o)
                             for j, o in enumerate(c["daughters"]) if j != i)
                all_open = others + max(threshold(table, modes, d, dc) for dc in modes[d])
                p = below(table, parent, threshold(table, modes, parent, c), all_open)
                rows.append((parent, c, d, all_open, p, p * c["fraction"]))
    return rows


def doc_text(table, modes):
    out = [
        "# Decay table",
        "",
        "Generated by `tools/decay_table.py` from `data/reference/pdg-decays.csv` and "
        "`pdg-light-hadrons.csv` (Review of Particle Physics 2026 masses and widths; summary-table "
        "branching fractions): do not edit. Each parent's published fractions are divided by "
        "their sum, so that its channels sum to 1; the sum is listed with the parent. "
        "Antiparticles decay into the charge conjugates of their particles' channels with the "
        "same fractions. Channels marked * are recalled from recent editions and not confirmed "
        "(UNVERIFIED in the file).",
        "",
        "Treatments of the matrix elements the file names:",
        "",
    ]
    used = OrderedDict()
    for chs in modes.values():
        for c in chs:
            used.setdefault(c["matrix_element"], set()).add(c["treatment"])
    for me, ts in used.items():
        out.append(f"- `{me}`: " + "; ".join(DESCRIPTION[t] for t in sorted(ts)))
    out += ["", "| parent | published sum | channel | published | renormalised | treatment |",
            "|---|---|---|---|---|---|"]
    for parent, chs in modes.items():
        total = sum(c["published"] for c in chs)
        for i, c in enumerate(chs):
            names = " ".join(table[d]["name"] for d in c["daughters"])
            star = "" if c["verified"] else " *"
            head = f"{table[parent]['name']} ({parent})" if i == 0 else ""
            tot = f"{total:.6g}" if i == 0 else ""
            out.append(f"| {head} | {tot} | {names}{star} | {c['published']:.6g} | "
                       f"{c['fraction']:.6g} | {c['treatment']} |")
    sums = sorted((sum(c["published"] for c in chs), p) for p, chs in modes.items()
                  if p not in K0_CODES)
    out += ["", f"{len(modes)} parents, {sum(len(c) for c in modes.values())} channels; "
            f"published sums from {sums[0][0]:.6g} ({table[sums[0][1]]['name']}) to "
            f"{sums[-1][0]:.6g} ({table[sums[-1][1]]['name']})."]
    out += [
        "",
        "## Resonance masses and their channels",
        "",
        "A resonance (width at least 0.1 MeV) takes its mass together with its channel "
        "(`HxDecayTable::SampleMass`): the channel by its renormalised fraction, then the mass "
        "from its relativistic Breit-Wigner of constant width cut at that channel's threshold "
        "(the sum of the daughters' minimum masses, or five widths below the pole if that is "
        "higher: the line's far tail is no physics) and at the caller's bound. The fractions "
        "above therefore hold exactly for every hadron whose mass was drawn so, whatever the "
        "bound, as long as it lies above every threshold. Below some thresholds the channel "
        "is chosen among the open ones, renormalised, and the caller is told to count it. A "
        "resonance daughter takes its mass and channel the same way, bounded by what the other "
        "daughters leave; how often that bound shuts some of its channels (the decayer's "
        "`closedDaughterChannels`), with the parent's mass from its own channel's shape and the "
        "other daughters at their minimum masses:",
        "",
        "| decay | daughter | all its channels open above (MeV) | per such decay "
        "| per parent decay |",
        "|---|---|---|---|---|"]
    for parent, c, d, all_open, p, per_parent in shut_daughter_channels(table, modes):
        names = " ".join(table[x]["name"] for x in c["daughters"])
        out.append(f"| {table[parent]['name']} -> {names} | {table[d]['name']} | "
                   f"{all_open * 1e3:.2f} | {p:.2g} | {per_parent:.2g} |")
    return "\n".join(out) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()
    table = particles()
    modes = channels(table)
    outputs = {INC: inc_text(table, modes), DOC: doc_text(table, modes)}
    stale = []
    for path, text in outputs.items():
        old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if old != text:
            stale.append(os.path.relpath(path, ROOT))
            if not args.check:
                with open(path, "w", encoding="utf-8") as f:
                    f.write(text)
    if args.check and stale:
        sys.exit("decay_table: out of date: " + ", ".join(stale))
    print(f"decay_table: {len(modes)} parents, {sum(len(c) for c in modes.values())} channels"
          + ("" if stale else " (unchanged)"))


if __name__ == "__main__":
    main()
