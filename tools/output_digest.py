#!/usr/bin/env python3
"""Digests of six fixed-seed driver jobs, to show that a change leaves every output as it was.

Runs hxqgs on six configurations (p + Pb and gamma + Pb at 100 GeV/c, p + C at 31 GeV/c,
pi- + Pb, p + Pb at sqrt(s_NN) = 5.02 TeV, p + H at 13 TeV) with fixed seeds and prints one
SHA-256 per output: the summary without its timing, the YODA histograms and the HepMC3 file.
Compare the listing of two builds:

    tools/output_digest.py --hxqgs build/apps/hxqgs/hxqgs > after.txt
    diff before.txt after.txt

--strings-only passes the driver's --strings-only when the driver has it, so that one command
lists the string level of a build from before the hadron level and of one after; --expect FILE
compares the listing with FILE (the test of the string level keeps one). Extra driver options
follow `--`.
"""
import argparse
import hashlib
import json
import os
import subprocess
import sys
import tempfile

JOBS = [
    ("p+Pb-100", ["--projectile", "p", "--target", "Pb", "--plab", "100", "-n", "2000", "--seed", "11"]),
    ("p+C-31", ["--projectile", "p", "--target", "C", "--plab", "31", "-n", "3000", "--seed", "12"]),
    ("p+Pb-5.02TeV", ["--projectile", "p", "--target", "Pb", "--sqrt-snn", "5020", "-n", "500", "--seed", "13"]),
    ("pi-+Pb-100", ["--projectile", "pi-", "--target", "Pb", "--plab", "100", "-n", "2000", "--seed", "14"]),
    ("gamma+Pb-100", ["--projectile", "gamma", "--target", "Pb", "--plab", "100", "-n", "2000", "--seed", "15"]),
    ("p+H-13TeV", ["--projectile", "p", "--target", "H", "--sqrt-snn", "13000", "-n", "2000", "--seed", "16"]),
]


def digest(data):
    return hashlib.sha256(data).hexdigest()


def summary_without_timing(path):
    with open(path) as f:
        summary = json.load(f)
    summary.pop("timing", None)
    # The output paths name the scratch folder of this run.
    summary.get("outputs", {}).pop("hepmc", None)
    return json.dumps(summary, sort_keys=True).encode()


def events_only(hepmc):
    # The run-info lines name the command line and its scratch paths; the events follow them.
    return b"".join(line for line in hepmc.splitlines(keepends=True)
                    if not line.startswith((b"A command_line ", b"A options ")))


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--hxqgs", default="build/apps/hxqgs/hxqgs")
    ap.add_argument("--jobs", default="1", help="worker processes of each run (outputs must not depend on it)")
    ap.add_argument("--strings-only", action="store_true",
                    help="the string level: --strings-only for a driver that has it")
    ap.add_argument("--expect", help="a listing to compare with; exit 1 when they differ")
    ap.add_argument("extra", nargs="*", help="options added to every run (after --)")
    args = ap.parse_args()
    if args.strings_only:
        usage = subprocess.run([args.hxqgs, "--help"], capture_output=True, text=True).stdout
        if "--strings-only" in usage:
            args.extra.append("--strings-only")
    listing = []
    with tempfile.TemporaryDirectory() as scratch:
        for name, options in JOBS:
            out = os.path.join(scratch, name)
            hepmc = os.path.join(scratch, name + ".hepmc3")
            cmd = [args.hxqgs, *options, "-o", out, "--hepmc", hepmc, "--quiet", "--no-plots",
                   "--jobs", args.jobs, *args.extra]
            run = subprocess.run(cmd, capture_output=True)
            if run.returncode != 0:
                sys.exit(f"{name}: exit {run.returncode}: {run.stderr.decode(errors='replace')}")
            listing.append(f"{name} summary "
                           f"{digest(summary_without_timing(os.path.join(out, 'summary.json')))}")
            with open(os.path.join(out, "histograms.yoda"), "rb") as f:
                listing.append(f"{name} yoda {digest(f.read())}")
            with open(hepmc, "rb") as f:
                listing.append(f"{name} hepmc3 {digest(events_only(f.read()))}")
            print(listing[-3], listing[-2], listing[-1], sep="\n")
    if args.expect:
        with open(args.expect) as f:
            expected = [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]
        if expected != listing:
            different = [line for line in listing if line not in expected]
            sys.exit("outputs differ from " + args.expect + ":\n" + "\n".join(different))


if __name__ == "__main__":
    main()
