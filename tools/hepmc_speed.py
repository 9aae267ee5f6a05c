#!/usr/bin/env python3
"""Events per second of the driver writing HepMC3, with one job and with several.

Runs hxqgs on p + Pb at sqrt(s_NN) = 5.02 TeV with --hepmc into a scratch folder, with
--jobs 1 and --jobs N (default 8), each a few times, and prints the summary's
timing.events_per_second of every run, the median of each and their ratio; the HepMC3 files
of the two must hold the same events (checked). Pin the runs to cores of their own for a
measurement that others' load does not blur:

    taskset -c 0-7 tools/hepmc_speed.py --hxqgs build-rel/apps/hxqgs/hxqgs
"""
import argparse
import hashlib
import json
import os
import statistics
import subprocess
import sys
import tempfile


def events_digest(path):
    # The run-info lines name the scratch paths; the events follow them.
    h = hashlib.sha256()
    with open(path, "rb") as f:
        for line in f:
            if not line.startswith((b"A command_line ", b"A options ")):
                h.update(line)
    return h.hexdigest()


def run(hxqgs, scratch, name, events, jobs):
    out = os.path.join(scratch, name)
    hepmc = os.path.join(scratch, name + ".hepmc3")
    subprocess.run([hxqgs, "--projectile", "p", "--target", "Pb", "--sqrt-snn", "5020",
                    "-n", str(events), "--seed", "13", "-o", out, "--hepmc", hepmc, "--quiet",
                    "--no-plots", "--jobs", str(jobs)], check=True)
    with open(os.path.join(out, "summary.json")) as f:
        rate = json.load(f)["timing"]["events_per_second"]
    digest = events_digest(hepmc)
    os.remove(hepmc)
    return rate, digest


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--hxqgs", default="build/apps/hxqgs/hxqgs")
    ap.add_argument("--events", type=int, default=20000)
    ap.add_argument("--jobs", type=int, default=8)
    ap.add_argument("--repeat", type=int, default=3)
    args = ap.parse_args()
    rates = {1: [], args.jobs: []}
    digests = set()
    with tempfile.TemporaryDirectory() as scratch:
        for k in range(args.repeat):
            for jobs in rates:
                rate, digest = run(args.hxqgs, scratch, f"j{jobs}-{k}", args.events, jobs)
                rates[jobs].append(rate)
                digests.add(digest)
                print(f"--jobs {jobs}: {rate:.0f} events/s", flush=True)
    if len(digests) != 1:
        print("the HepMC3 files of the runs differ", file=sys.stderr)
        return 1
    one = statistics.median(rates[1])
    many = statistics.median(rates[args.jobs])
    print(f"p + Pb at 5.02 TeV with --hepmc, {args.events} events, median of {args.repeat}: "
          f"{one:.0f} events/s with --jobs 1, {many:.0f} with --jobs {args.jobs}: "
          f"{many / one:.1f} times; the same HepMC3 events in every run")
    return 0


if __name__ == "__main__":
    sys.exit(main())
