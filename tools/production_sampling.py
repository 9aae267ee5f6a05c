#!/usr/bin/python3
"""How many impact parameters per nuclear configuration the driver's production cross section
should sample: variance decomposition and cost, from bench_HxProductionCrossSection.

Usage: tools/production_sampling.py BENCH [--output docs/production-sampling.md] [--core N]

Runs BENCH (a Release build's bench/bench_HxProductionCrossSection) pinned to one core with
taskset, reads its JSON and writes the markdown page: per collision the variance between
configurations (V_conf) and between impact parameters of one configuration (V_b), the variance
of the ring-stratified sample and its time at m rings, and the figure of merit
variance x time per event (the error of a run of given length is its square root per second).
"""

import argparse
import json
import os
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# Time of the rest of the driver's event (library: nucleus, selection, split-up, strings, and the
# driver's statistics), us, measured for p + C and p + Pb at 100 GeV/c (bench_hxqgs_events
# Events/* less this sample); linear in A in between. At 5.02 TeV the rest costs more, which only
# favours more rings: the rule below is the cheaper choice there.
REST_US = {12: 10.0, 208: 34.0}
# The sample may take at most this share of the rest of the event: a by-product of the run must
# not slow the events down, however cheap more rings make its error.
BUDGET = 0.10
# HxProductionCrossSection::ImpactParametersPerConfiguration, from the choices below: keep the
# two in step.
LIBRARY_RULE = "12 rings up to A = 30, 6 up to A = 120, 4 beyond"


def rest_us(a):
    (a0, t0), (a1, t1) = sorted(REST_US.items())
    return t0 + (t1 - t0) * (a - a0) / (a1 - a0)


def run(bench, core):
    cmd = ["taskset", "-c", str(core), bench, "--benchmark_format=json",
           "--benchmark_min_time=0.2"]
    print("+", " ".join(cmd), file=sys.stderr)
    out = subprocess.run(cmd, check=True, capture_output=True, text=True).stdout
    return json.loads(out)["benchmarks"]


def collect(benchmarks):
    cases = {}
    for b in benchmarks:
        kind, name, arg = b["name"].split("/")[:3]
        case = cases.setdefault(name, {"time": {}, "var": {}})
        if kind == "Sample":
            if b.get("run_type") != "iteration":
                continue
            m = int(arg.split(":")[1])
            us = b["cpu_time"] * {"ns": 1e-3, "us": 1.0, "ms": 1e3}[b["time_unit"]]
            case["time"][m] = min(us, case["time"].get(m, us))
        elif kind == "Variance":
            case["sigma"] = b["sigma_mb"]
            case["V_b"] = b["V_b"]
            case["V_conf"] = b["V_conf"]
            for key, value in b.items():
                if key.startswith("V_rings_"):
                    case["var"][int(key[len("V_rings_"):])] = value
    return cases


MASS = {"C": 12, "Cu": 63, "Ag": 107, "Pb": 208}


def page(cases):
    lines = [
        "# Impact parameters per configuration of the production cross section",
        "",
        "Written by `tools/production_sampling.py` from `bench_HxProductionCrossSection` (Release,",
        "one pinned core, the fastest of three runs); do not edit by hand.",
        "",
        "Per event the driver samples one nuclear configuration at m impact parameters, stratified",
        "in b^2 (m rings of equal area, one uniform point in each, azimuths a golden-ratio step",
        "apart; the far factors of the survival by an unbiased roulette, whose spread is part",
        "of the variance below). The variance of one event's pi R^2 P splits into V_conf, that of the",
        "configurations' own disc averages, and what the m impact parameters leave of the",
        "within-configuration variance: V_b / m for m independent uniform points, much less for",
        "the rings. A run of T seconds has the error sqrt(var x t_event / T), so the figure of",
        "merit is var x t_event, t_event the sample's time plus the rest of the event",
        f"({REST_US[12]:.0f} us for p + C, {REST_US[208]:.0f} us for p + Pb, linear in A between).",
        f"The chosen m minimises it among the m whose sample costs at most {BUDGET:.0%} of the rest;",
        "the unconstrained minimum (more rings keep paying until V_conf dominates) is shown too.",
        "",
        "| collision | sigma [mb] | V_conf [mb^2] | V_b [mb^2] | m | var, rings [mb^2] "
        "| var, plain [mb^2] | sample [us] | var x t_event, rings / plain |",
        "|---|---|---|---|---|---|---|---|---|",
    ]
    summary = []
    for name in sorted(cases, key=lambda n: (MASS[n.split("_")[1]], float(n.split("_")[2][:-3]))):
        c = cases[name]
        a = MASS[name.split("_")[1]]
        rest = rest_us(a)
        merit = {}
        for m in sorted(c["var"]):
            if m not in c["time"]:
                continue
            t = rest + c["time"][m]
            plain = c["V_conf"] + c["V_b"] / m
            merit[m] = c["var"][m] * t
            first = m == min(c["var"])
            head = f"| {name} | {c['sigma']:.1f} | {c['V_conf']:.4g} | {c['V_b']:.4g} |"
            lines.append((head if first else "| | | | |") +
                         f" {m} | {c['var'][m]:.4g} | {plain:.4g} | {c['time'][m]:.2f} |"
                         f" {merit[m]:.4g} / {plain * t:.4g} |")
        allowed = [m for m in merit if c["time"][m] <= BUDGET * rest]
        chosen = min(allowed or [min(merit)], key=lambda m: merit[m])
        best = min(merit, key=lambda m: merit[m])
        summary.append(f"| {name} | {chosen} | {c['time'][chosen]:.2f} | "
                       f"{c['var'][chosen] ** 0.5:.1f} | {best} | {c['time'][best]:.2f} |")
    lines += [
        "",
        "## Choice",
        "",
        "| collision | m chosen | sample [us] | sd per event [mb] | m unconstrained "
        "| its sample [us] |",
        "|---|---|---|---|---|---|",
    ] + summary + [
        "",
        f"The library rounds the choices to one rule in A: {LIBRARY_RULE}. A busy machine moves",
        "the times by 10 to 20 %, and with them the choice between neighbouring m, whose figures",
        "of merit differ by less than that.",
    ]
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bench")
    parser.add_argument("--output", default=os.path.join(ROOT, "docs", "production-sampling.md"))
    parser.add_argument("--core", type=int, default=7)
    args = parser.parse_args()
    text = page(collect(run(args.bench, args.core)))
    with open(args.output, "w", encoding="utf-8") as out:
        out.write(text)
    print(text)


if __name__ == "__main__":
    main()
