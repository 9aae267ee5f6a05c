#!/usr/bin/env python3
"""Cost of one event through the Python module against the driver, per event.

For each collision: the driver's event loop (hxqgs -n N, events_per_second of its summary.json;
generation and statistics), Generator.run(N) (the same loop in the module), and a Python loop
over Generator.event(i) (generation plus the arrays). The best of several repeats, so that other
load on the machine counts as little as possible.

    PYTHONPATH=build/python python3 python/benchmarks/event_cost.py --hxqgs build/apps/hxqgs/hxqgs
"""
import argparse
import json
import os
import subprocess
import tempfile
import time

import hxqgs

CASES = [
    ("p + C, 100 GeV/c", ["--target", "C"], dict(target="C"), 4000),
    ("p + Pb, 100 GeV/c", ["--target", "Pb"], dict(target="Pb"), 1500),
    ("p + Pb, sqrt(s_NN) = 5.02 TeV", ["--target", "Pb", "--sqrt-snn", "5020"],
     dict(target="Pb", sqrt_snn=5020), 500),
]


def driver_seconds(hxqgs_path, options, n, folder):
    out = os.path.join(folder, "run")
    subprocess.run([hxqgs_path, *options, "-n", str(n), "-o", out, "--quiet", "--no-plots",
                    "--force"], check=True)
    with open(os.path.join(out, "summary.json")) as f:
        return json.load(f)["timing"]["seconds"] / n


def event_seconds(gen, n):
    start = time.perf_counter()
    for i in range(n):
        gen.event(i)
    return (time.perf_counter() - start) / n


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--hxqgs", default="build/apps/hxqgs/hxqgs")
    ap.add_argument("--repeats", type=int, default=5)
    args = ap.parse_args()
    print(f"{'collision':32} {'driver us':>10} {'run() us':>10} {'event() us':>11} "
          f"{'event/driver':>13}")
    with tempfile.TemporaryDirectory() as folder:
        for title, options, kwargs, n in CASES:
            gen = hxqgs.Generator(**kwargs)
            best = [float("inf")] * 3
            for _ in range(args.repeats):  # interleaved, so that drifts in load hit all three
                best[0] = min(best[0], driver_seconds(args.hxqgs, options, n, folder))
                best[1] = min(best[1], gen.run(n)["timing"]["seconds"] / n)
                best[2] = min(best[2], event_seconds(gen, n))
            d, r, e = (1e6 * b for b in best)
            print(f"{title:32} {d:10.1f} {r:10.1f} {e:11.1f} {e / d - 1:+12.1%}")


if __name__ == "__main__":
    main()
