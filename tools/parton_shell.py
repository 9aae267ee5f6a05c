#!/usr/bin/python3
"""Mass shells of the string-end partons (status 12) of hxqgs HepMC3 files.

Usage: tools/parton_shell.py FILE.hepmc3 [FILE ...] [--tolerance T] [--list N]

A parton is massless to rounding when |m^2| <= T E^2 (T = 1e-12), E its energy in the frame
where that is largest: the file's laboratory or the nucleon-nucleon centre-of-mass frame in
which the model made it (a target parton of a 5 TeV collision is slow in the laboratory but
carries the rounding of its TeV energy there). m^2 is worked out exactly from the printed
components. Prints per file the number of partons, how many are space-like (m^2 < -T E^2) or
time-like beyond it, the most negative m^2 (GeV^2) and the largest |m^2| / E^2, and lists the
N worst (event, particle id, PDG code, m^2).
"""
import argparse
from fractions import Fraction
import math


def beam_boost(lines):
    """Velocity of the nucleon-nucleon centre of mass from the beam (status 4) particles."""
    beam = nucleus = None
    for t in lines:
        if t[-1] == "4":
            if beam is None:
                beam = t
            else:
                nucleus = t
    pz, e = float(beam[6]), float(beam[7])
    # The nucleus record holds its mass; one nucleon's share of it as the partner at rest.
    code = int(nucleus[3])
    a = code // 10 % 1000 if code >= 1000000000 else 1
    nucleon = float(nucleus[8]) / a if a > 0 else float(nucleus[8])
    return pz / (e + nucleon)


def scan(path, tolerance):
    partons = spacelike = timelike = 0
    worst_m2 = 0.0
    worst_rel = 0.0
    bad = []
    event = None
    block = []

    def finish():
        nonlocal partons, spacelike, timelike, worst_m2, worst_rel
        if not block:
            return
        beta = beam_boost(block)
        gamma = 1.0 / math.sqrt(1.0 - beta * beta)
        for t in block:
            if t[-1] != "12":
                continue
            partons += 1
            px, py, pz, e = (Fraction(x) for x in t[4:8])
            m2 = e * e - px * px - py * py - pz * pz
            e_cm = gamma * (float(e) - beta * float(pz))
            scale = max(float(e), abs(e_cm)) ** 2
            rel = float(m2) / scale
            worst_rel = max(worst_rel, abs(rel))
            worst_m2 = min(worst_m2, float(m2))
            if rel < -tolerance:
                spacelike += 1
            elif rel > tolerance:
                timelike += 1
            else:
                continue
            bad.append((float(m2), event, int(t[1]), int(t[3]), rel))

    with open(path) as f:
        for line in f:
            if line.startswith("E "):
                finish()
                block = []
                event = int(line.split()[1])
            elif line.startswith("P "):
                block.append(line.split())
    finish()
    return partons, spacelike, timelike, worst_m2, worst_rel, sorted(bad)


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("files", nargs="+")
    ap.add_argument("--tolerance", type=float, default=1e-12)
    ap.add_argument("--list", type=int, default=5, help="worst partons listed per file")
    args = ap.parse_args()
    for path in args.files:
        partons, spacelike, timelike, worst_m2, worst_rel, bad = scan(path, args.tolerance)
        print(f"{path}: {partons} partons, {spacelike} space-like and {timelike} time-like beyond "
              f"{args.tolerance:g} E^2; most negative m^2 {worst_m2:.3g} GeV^2, "
              f"largest |m^2|/E^2 {worst_rel:.2g}")
        for m2, event, particle, pdg, rel in bad[:args.list]:
            print(f"  event {event} particle {particle} (PDG {pdg}): m^2 {m2:.3g} GeV^2, "
                  f"m^2/E^2 {rel:.2g}")


if __name__ == "__main__":
    main()
