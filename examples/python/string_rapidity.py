#!/usr/bin/env python3
"""Rapidity distribution of the strings of p + Pb at two energies, in the nucleon-nucleon
centre-of-mass frame, with matplotlib.

    PYTHONPATH=build/python python3 examples/python/string_rapidity.py            # shows it
    PYTHONPATH=build/python python3 examples/python/string_rapidity.py --output y.png
"""
import argparse

import numpy as np

import hxqgs

ENERGIES = [dict(plab=100), dict(sqrt_snn=5020)]


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--events", type=int, default=2000, help="collisions per energy")
    ap.add_argument("--output", help="write the plot to this file instead of showing it")
    args = ap.parse_args()

    import matplotlib
    if args.output:
        matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    fig, ax = plt.subplots(figsize=(7, 4.5))
    bins = np.arange(-12.0, 12.01, 0.25)
    for energy in ENERGIES:
        gen = hxqgs.Generator("p", "Pb", seed=1, **energy)
        # The arrays are in the laboratory; shift to the nucleon-nucleon frame.
        y = np.concatenate([ev.strings["rapidity"] for ev in gen.events(args.events)])
        y = y[np.isfinite(y)] - gen.rapidity_nn
        counts, edges = np.histogram(y, bins=bins)
        density = counts / (args.events * np.diff(edges))
        label = f"sqrt(s_NN) = {gen.energy['sqrt_snn_GeV']:.4g} GeV"
        ax.stairs(density, edges, label=label)
    ax.set_xlabel("string rapidity y (nucleon-nucleon c.m. frame)")
    ax.set_ylabel("strings per collision per unit y")
    ax.set_title(f"p + Pb-208, QGS strings, {args.events} collisions each")
    ax.legend()
    fig.tight_layout()
    if args.output:
        fig.savefig(args.output, dpi=110)
        print(f"wrote {args.output}")
    else:
        plt.show()


if __name__ == "__main__":
    main()
