#!/usr/bin/env python3
"""Cost of one event through the Python module against the driver, per event.

Counts instructions and CPU cycles with `perf stat` for three ways of making the same events:
the driver (hxqgs; generation and statistics), Generator.run (the same loop inside the module)
and a Python loop over Generator.event (generation and the arrays). Each is run for N and for
2N events and the difference divided by N, so that start-up (the particle catalogue, imports)
cancels. Instruction counts hardly depend on other load on the machine; cycles do, so the best
of the repeats is kept. A second table times Generator.run and the Generator.event loop in one
process, alternating in short rounds so that drifts of the load hit both alike.

    PYTHONPATH=build/python python3 python/benchmarks/event_cost.py --hxqgs build/apps/hxqgs/hxqgs
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time

CASES = [
    ("p + C, 100 GeV/c", ["--target", "C"], dict(target="C"), 2000),
    ("p + Pb, 100 GeV/c", ["--target", "Pb"], dict(target="Pb"), 600),
    ("p + Pb, sqrt(s_NN) = 5.02 TeV", ["--target", "Pb", "--sqrt-snn", "5020"],
     dict(target="Pb", sqrt_snn=5020), 300),
]

EVENT_LOOP = "import hxqgs\ng = hxqgs.Generator({})\nfor i in range({}):\n    g.event(i)\n"
RUN = "import hxqgs\nhxqgs.Generator({}).run({})\n"


def counted(command):
    """(instructions, cycles) of a command."""
    done = subprocess.run(["perf", "stat", "-x", ",", "-e", "instructions,cycles", *command],
                          capture_output=True, text=True, check=True)
    counts = {}
    for line in done.stderr.splitlines():
        fields = line.split(",")
        if len(fields) > 2 and fields[2] in ("instructions", "cycles"):
            counts[fields[2]] = float(fields[0])
    return counts["instructions"], counts["cycles"]


def per_event(make_command, n, repeats):
    best = [float("inf"), float("inf")]
    for _ in range(repeats):
        small = counted(make_command(n))
        large = counted(make_command(2 * n))
        best = [min(b, (l - s) / n) for b, l, s in zip(best, large, small)]
    return best


def interleaved(kwargs, n, rounds=40):
    """CPU seconds per event of run() and of the event() loop, alternating rounds of n events."""
    import hxqgs
    gen = hxqgs.Generator(**kwargs)
    totals = [0.0, 0.0]
    for r in range(rounds):
        first = r * n
        start = time.process_time()
        gen.run(n, first)
        middle = time.process_time()
        for i in range(first, first + n):
            gen.event(i)
        totals[0] += middle - start
        totals[1] += time.process_time() - middle
    return [t / (rounds * n) for t in totals]


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--hxqgs", default="build/apps/hxqgs/hxqgs")
    ap.add_argument("--repeats", type=int, default=3)
    args = ap.parse_args()
    python = sys.executable
    print("| collision | driver | Generator.run | Generator.event | event / driver |")
    print("|---|---|---|---|---|")
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "run")
        for title, options, keywords, n in CASES:
            kwargs = ", ".join(f"{k}={v!r}" for k, v in keywords.items())
            driver = per_event(lambda k: [args.hxqgs, *options, "-n", str(k), "-o", out,
                                          "--quiet", "--no-plots", "--force"], n, args.repeats)
            run = per_event(lambda k: [python, "-c", RUN.format(kwargs, k)], n, args.repeats)
            event = per_event(lambda k: [python, "-c", EVENT_LOOP.format(kwargs, k)], n,
                              args.repeats)
            cells = [f"{i / 1e6:.3g} M instr., {c / 1e6:.3g} M cycles"
                     for i, c in (driver, run, event)]
            ratio = (f"{event[0] / driver[0] - 1:+.1%} instr., "
                     f"{event[1] / driver[1] - 1:+.1%} cycles")
            print(f"| {title} | {' | '.join(cells)} | {ratio} |", flush=True)
    print()
    print("| collision | Generator.run (us) | Generator.event (us) | event / run |")
    print("|---|---|---|---|")
    for title, _, kwargs, n in CASES:
        run, event = interleaved(kwargs, max(n // 20, 10))
        print(f"| {title} | {1e6 * run:.0f} | {1e6 * event:.0f} | {event / run - 1:+.1%} |",
              flush=True)


if __name__ == "__main__":
    main()
