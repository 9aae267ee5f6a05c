#!/usr/bin/env python3
"""Long run of the driver with its resident memory sampled along the way.

Runs hxqgs for N events (default 10^6 p + Pb at 100 GeV/c), samples VmRSS of the process every
few seconds, and reports whether the memory stays flat after the first thousand events:
the largest RSS after that point against the RSS at that point.

    tools/longrun_memory.py --hxqgs build/apps/hxqgs/hxqgs --events 1000000 --csv rss.csv
"""
import argparse
import os
import subprocess
import sys
import tempfile
import time


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--hxqgs", default="build/apps/hxqgs/hxqgs")
    ap.add_argument("--events", type=int, default=1_000_000)
    ap.add_argument("--interval", type=float, default=2.0, help="seconds between samples")
    ap.add_argument("--tolerance", type=float, default=0.05, help="allowed relative growth")
    ap.add_argument("--csv", default="longrun-rss.csv")
    ap.add_argument("extra", nargs="*", help="further hxqgs options (after --)")
    args = ap.parse_args()

    out = tempfile.mkdtemp(prefix="hxqgs-longrun-")
    cmd = [args.hxqgs, "--projectile", "p", "--target", "Pb", "--plab", "100",
           "-n", str(args.events), "--seed", "1", "-o", os.path.join(out, "run"), "--quiet",
           # one process, so that the memory sampled is that of the event generation
           "--jobs", "1", *args.extra]
    start = time.time()
    proc = subprocess.Popen(cmd)
    samples = []
    while proc.poll() is None:
        r = rss_kib(proc.pid) if os.path.exists(f"/proc/{proc.pid}/status") else None
        if r is not None:
            samples.append((time.time() - start, r))
        time.sleep(args.interval)
    wall = time.time() - start
    if proc.returncode != 0:
        print(f"hxqgs failed with status {proc.returncode}", file=sys.stderr)
        return 1
    rate = args.events / wall
    with open(args.csv, "w") as f:
        f.write("seconds,events_estimate,rss_kib\n")
        for t, r in samples:
            f.write(f"{t:.1f},{int(t * rate)},{r}\n")
    after = [(t, r) for t, r in samples if t * rate >= 1000]
    if not after:
        print("run too short to judge", file=sys.stderr)
        return 1
    ref = after[0][1]
    peak = max(r for _, r in after)
    last = after[-1][1]
    growth = (peak - ref) / ref
    print(f"events {args.events}, wall {wall:.0f} s, {rate:.0f} events/s, {len(samples)} samples")
    print(f"RSS after ~1000 events {ref / 1024:.1f} MiB, peak later {peak / 1024:.1f} MiB, "
          f"at the end {last / 1024:.1f} MiB: growth {100 * growth:.2f} %")
    return 0 if growth <= args.tolerance else 1


if __name__ == "__main__":
    sys.exit(main())
