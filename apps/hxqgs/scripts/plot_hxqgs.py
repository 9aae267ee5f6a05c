#!/usr/bin/python3
"""Plots of an hxqgs run from its histograms (YODA text files with raw sums).

Usage: plot_hxqgs.py [--output-dir DIR] [--merged FILE] [--dir-fd N] [--reference CSV] [--]
                     INPUT...

INPUT is a histograms.yoda file or a run directory holding one. Several inputs (runs of the
same configuration with different seeds or event ranges) are merged by adding their raw sums;
--merged writes the merged histograms. The PNG files go to DIR (created when missing; default:
the directory of the first input); the name of every plot is printed on standard output as soon
as it is written. With --dir-fd N, the directory open as descriptor N (inherited from the
caller, as the driver starts the script) holds the relative INPUT names and, without
--output-dir, receives the plots: the directory the caller holds, whatever its path has come to
name since. Every file is written through its directory's descriptor to a new temporary file of
an unpredictable name, locked while written, and renamed, so no half-written plot is left
behind, also when the script is interrupted (SIGINT, SIGTERM or SIGHUP end it quietly with
status 128 + the signal's number) or a write fails (one warning line, status 1). At hadron
level the charged-particle density and multiplicity plots draw the measured points of the
reference multiplicities (--reference, by default the multiplicities.csv found beside the
script, in ../share/hxqgs or in the source tree's data/reference) whose beams and energy are the
run's.
"""

import argparse
import csv
import fcntl
import math
import os
import secrets
import signal
import stat
import string
import sys

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402  (the backend must be chosen first)

EVENT_COUNTER = "/_EVTCOUNT"
STRING_KINDS = [
    ("soft", "soft"),
    ("diffractive_projectile", "diffractive, projectile side"),
    ("diffractive_target", "diffractive, target side"),
]
EVENT_KINDS = [("all_soft", "all soft"), ("all_diffractive", "all diffractive"),
               ("mixed", "mixed")]
BALANCE_STAGES = [("before", "--"), ("after", "-")]


# The reference file's reactions by the driver's projectile and target names.
REACTIONS = {("p", "H-1"): "pp", ("pbar", "H-1"): "pbar p"}
# A row is the run's when its sqrt(s) lies within this fraction of the run's.
ENERGY_MATCH = 0.02


def find_reference():
    """multiplicities.csv where an installation, a build tree or the source tree keeps it."""
    here = os.path.dirname(os.path.abspath(__file__))
    for candidate in (os.path.join(here, "multiplicities.csv"),
                      os.path.join(here, "..", "share", "hxqgs", "multiplicities.csv"),
                      os.path.join(here, "..", "..", "..", "data", "reference",
                                   "multiplicities.csv")):
        if os.path.isfile(candidate):
            return candidate
    return None


def read_reference(filename):
    """The rows of the reference multiplicities, comment lines skipped."""
    if filename is None:
        return []
    with open(filename, encoding="utf-8") as f:
        lines = [line for line in f if not line.startswith("#")]
    return list(csv.DictReader(lines))


def run_collision(caption):
    """(projectile, target, sqrt(s_NN) in GeV) from the driver's description of the run."""
    try:
        beams, rest = caption.split(", plab = ", 1)
        projectile, target = beams.split(" + ", 1)
        sqrt_s = float(rest.split("sqrt(s_NN) = ", 1)[1].split(" GeV", 1)[0])
    except (ValueError, IndexError):
        return None
    return projectile, target, sqrt_s


def matching_rows(rows, collision):
    """The reference rows of the run's beams and energy."""
    if collision is None:
        return []
    projectile, target, sqrt_s = collision
    reaction = REACTIONS.get((projectile, target))
    return [r for r in rows if r["reaction"] == reaction
            and abs(float(r["sqrt_s_GeV"]) / sqrt_s - 1.0) < ENERGY_MATCH]


def acceptance_half_width(text):
    """0.5 for "|eta| < 0.5"; None for other acceptances."""
    if text.startswith("|eta| < "):
        return float(text[len("|eta| < "):])
    return None


def row_label(row):
    return (f"{row['source'].split(',')[0]} {row['sqrt_s_GeV']} GeV {row['class']}: "
            f"{row['value']} \u00b1 {row['err']}")


def balance_histogram(histograms, stage, quantity, kind):
    """The imbalance histogram of one stage; histograms of runs made before the balance
    existed hold one stage only, under the older path, shown as the strings' final state."""
    path = f"/hxqgs/balance/{stage}/{quantity}/{kind}"
    if path in histograms:
        return histograms[path]
    if stage == "after":
        return histograms.get(f"/hxqgs/balance/{quantity}/{kind}")
    return None


class Histogram:
    """Raw sums of a Histo1D block: per bin [sumw, sumw2, sumwx, sumwx2, entries]."""

    def __init__(self, path):
        self.path = path
        self.annotations = {}
        self.edges = []
        self.bins = []
        self.underflow = [0.0] * 5
        self.overflow = [0.0] * 5

    def add(self, other):
        if other.edges != self.edges:
            raise ValueError(f"{self.path}: bin edges differ between inputs")
        self.bins = [[a + b for a, b in zip(x, y)] for x, y in zip(self.bins, other.bins)]
        self.underflow = [a + b for a, b in zip(self.underflow, other.underflow)]
        self.overflow = [a + b for a, b in zip(self.overflow, other.overflow)]
        # What names one run (its seed, its id) does not name a sum of several.
        for key in ("Seed", "RunId"):
            if self.annotations.get(key) != other.annotations.get(key):
                self.annotations.pop(key, None)
        # A count the driver notes on a histogram adds up like its sums.
        key = "UnrepresentableFills"
        if key in self.annotations or key in other.annotations:
            self.annotations[key] = str(int(self.annotations.get(key, "0"))
                                        + int(other.annotations.get(key, "0")))

    def sumw(self):
        return [b[0] for b in self.bins]

    def errors(self):
        return [math.sqrt(b[1]) for b in self.bins]

    def centres(self):
        return [0.5 * (lo + hi) for lo, hi in zip(self.edges[:-1], self.edges[1:])]

    def widths(self):
        return [hi - lo for lo, hi in zip(self.edges[:-1], self.edges[1:])]


def read_yoda(filename, dir_fd=None):
    """The histograms of a file by path (relative to dir_fd when given), and the event count."""
    histograms = {}
    events = 0.0
    block = None
    kind = None
    in_data = False
    with open(os.open(filename, os.O_RDONLY | os.O_CLOEXEC, dir_fd=dir_fd), encoding="utf-8") as f:
        for raw in f:
            line = raw.rstrip("\n")
            if line.startswith("BEGIN YODA_"):
                words = line.split()
                kind = words[1]
                block = Histogram(words[2]) if kind.startswith("YODA_HISTO1D") else None
                in_data = False
                continue
            if line.startswith("END YODA_"):
                if block is not None:
                    histograms[block.path] = block
                block = None
                kind = None
                continue
            if kind is None:
                continue
            if line == "---":
                in_data = True
                continue
            if not in_data:
                if block is not None and ": " in line:
                    key, value = line.split(": ", 1)
                    block.annotations[key] = value
                continue
            if not line or line.startswith("#"):
                continue
            fields = line.split()
            if kind.startswith("YODA_COUNTER"):
                events += float(fields[0])
            elif block is not None:
                if fields[0] in ("Total", "Underflow", "Overflow"):
                    sums = [float(v) for v in fields[2:7]]
                    if fields[0] == "Underflow":
                        block.underflow = sums
                    elif fields[0] == "Overflow":
                        block.overflow = sums
                else:
                    lo, hi = float(fields[0]), float(fields[1])
                    if not block.edges:
                        block.edges.append(lo)
                    block.edges.append(hi)
                    block.bins.append([float(v) for v in fields[2:7]])
    return histograms, events


def format_number(v):
    text = repr(float(v))
    return text[:-2] if text.endswith(".0") else text


class Interrupted(Exception):
    """A signal asked the script to stop."""

    def __init__(self, signo):
        super().__init__(signo)
        self.signo = signo


def _raise_interrupted(signo, _frame):
    raise Interrupted(signo)


TEMPORARY_ALPHABET = string.ascii_letters + string.digits


def replace_atomically(dir_fd, name, write, binary=False):
    """Calls write(file) on a new temporary file in the directory open as dir_fd, then renames
    it to name there.

    The temporary file (".NAME.tmp-" and ten random characters, as the driver's) is created
    exclusively (never through a link placed there), holds an exclusive flock until renamed, so
    that a later run does not take it for the leftover of a killed one, and is removed whatever
    happens before the rename.
    """
    flags = os.O_WRONLY | os.O_CREAT | os.O_EXCL | os.O_NOFOLLOW | os.O_CLOEXEC
    for _ in range(100):
        tmp = f".{name[:64]}.tmp-" + "".join(secrets.choice(TEMPORARY_ALPHABET) for _ in range(10))
        try:
            fd = os.open(tmp, flags, 0o666, dir_fd=dir_fd)
            break
        except FileExistsError:
            continue
    else:
        raise FileExistsError(f"no free temporary name for {name}")
    try:
        fcntl.flock(fd, fcntl.LOCK_EX)
        # A second descriptor for the file object, so that the lock outlives its closing.
        with os.fdopen(os.dup(fd), "wb" if binary else "w",
                       **({} if binary else {"encoding": "utf-8"})) as f:
            write(f)
        os.replace(tmp, name, src_dir_fd=dir_fd, dst_dir_fd=dir_fd)
    except BaseException:
        try:
            os.unlink(tmp, dir_fd=dir_fd)
        except OSError:
            pass
        raise
    finally:
        os.close(fd)


def open_directory(path):
    return os.open(path, os.O_RDONLY | os.O_DIRECTORY | os.O_CLOEXEC)


def write_yoda(filename, histograms, events):
    """Writes merged histograms in the layout the driver writes."""
    dir_fd = open_directory(os.path.dirname(filename) or ".")
    try:
        replace_atomically(dir_fd, os.path.basename(filename),
                           lambda f: _write_yoda(f, histograms, events))
    finally:
        os.close(dir_fd)


def _write_yoda(f, histograms, events):
    n = format_number(events)
    f.write(f"BEGIN YODA_COUNTER_V2 {EVENT_COUNTER}\nPath: {EVENT_COUNTER}\nTitle: Events\n"
            f"Type: Counter\n---\n# sumW\t sumW2\t numEntries\n{n}\t{n}\t{n}\n"
            "END YODA_COUNTER_V2\n\n")
    for h in histograms.values():
        total = [sum(col) for col in zip(h.underflow, *h.bins, h.overflow)]
        area = sum(h.sumw())
        mean = total[2] / total[0] if total[0] else 0.0
        f.write(f"BEGIN YODA_HISTO1D_V2 {h.path}\n")
        for key, value in h.annotations.items():
            f.write(f"{key}: {value}\n")
        f.write("---\n")
        f.write(f"# Mean: {format_number(mean)}\n# Area: {format_number(area)}\n")
        f.write("# ID\t ID\t sumw\t sumw2\t sumwx\t sumwx2\t numEntries\n")
        for label, sums in (("Total   ", total), ("Underflow", h.underflow),
                            ("Overflow", h.overflow)):
            f.write(f"{label}\t{label}\t" + "\t".join(format_number(v) for v in sums) + "\n")
        f.write("# xlow\t xhigh\t sumw\t sumw2\t sumwx\t sumwx2\t numEntries\n")
        for lo, hi, sums in zip(h.edges[:-1], h.edges[1:], h.bins):
            f.write(f"{format_number(lo)}\t{format_number(hi)}\t"
                    + "\t".join(format_number(v) for v in sums) + "\n")
        f.write("END YODA_HISTO1D_V2\n\n")


def merge(inputs, dir_fd=None):
    merged = None
    events = 0.0
    for name in inputs:
        histograms, n = read_yoda(name, dir_fd)
        events += n
        if merged is None:
            merged = histograms
        else:
            if set(histograms) != set(merged):
                raise ValueError(f"{name}: not the same histograms as {inputs[0]}")
            for path, h in histograms.items():
                merged[path].add(h)
    return merged, events


def step(ax, h, scale, label, density=False):
    """A histogram as a step line of sumw * scale (divided by the bin width if density)."""
    values = h.sumw()
    errors = h.errors()
    if density:
        values = [v / w for v, w in zip(values, h.widths())]
        errors = [e / w for e, w in zip(errors, h.widths())]
    values = [v * scale for v in values]
    errors = [e * scale for e in errors]
    ax.stairs(values, h.edges, label=label)
    ax.errorbar(h.centres(), values, yerr=errors, fmt="none", ecolor="gray", elinewidth=0.6)


def points(ax, h, scale, label):
    """An integer-valued distribution: markers at the filled values, with error bars."""
    xs, ys, es = [], [], []
    for x, b in zip(h.centres(), h.bins):
        if b[0] > 0:
            xs.append(x)
            ys.append(b[0] * scale)
            es.append(math.sqrt(b[1]) * scale)
    ax.errorbar(xs, ys, yerr=es, fmt="o-", markersize=3.5, linewidth=0.8, label=label)


def last_filled_edge(hs):
    last = 1
    for h in hs:
        for i, b in enumerate(h.bins):
            if b[4] > 0:
                last = max(last, i + 1)
    return hs[0].edges[min(last + 1, len(hs[0].edges) - 1)]


class WriteError(Exception):
    """A plot could not be written (disk full, no permission)."""


def save(fig, dir_fd, name, written):
    try:
        replace_atomically(dir_fd, name, lambda f: fig.savefig(f, format="png", dpi=110),
                           binary=True)
    except OSError as e:
        raise WriteError(f"cannot write {name}: {e.strerror or e}") from e
    finally:
        plt.close(fig)
    written.append(name)
    # Named at once, so that the driver knows what exists if the script is stopped.
    print(name, flush=True)


def title_of(histograms):
    """The run description the driver puts on every histogram."""
    for h in histograms.values():
        if "Run" in h.annotations:
            return h.annotations["Run"]
    return ""


def plot_all(histograms, events, dir_fd, caption, reference=()):
    written = []
    per_event = 1.0 / events if events > 0 else 0.0

    def get(path):
        return histograms[path]

    # Multiplicities per event.
    fig, axes = plt.subplots(2, 2, figsize=(10, 7.5))
    for ax, (path, label) in zip(axes.flat, [
            ("/hxqgs/wounded_nucleons", "wounded nucleons"),
            ("/hxqgs/soft_interactions", "soft interactions"),
            ("/hxqgs/diffractive_interactions", "diffractive interactions"),
            ("/hxqgs/cut_pomerons", "cut pomerons")]):
        h = get(path)
        points(ax, h, per_event, label)
        ax.set_xlim(h.edges[0], last_filled_edge([h]))
        ax.set_yscale("log")
        ax.set_xlabel(label)
        ax.set_ylabel("probability per event")
        mean = sum(b[2] for b in h.bins) / max(sum(b[0] for b in h.bins), 1e-300)
        ax.set_title(f"{label}: mean {mean:.2f}")
    fig.suptitle(caption)
    fig.tight_layout()
    save(fig, dir_fd, "multiplicities.png", written)

    # Strings per event by kind.
    fig, ax = plt.subplots(figsize=(7.5, 5))
    hs = []
    for kind, label in STRING_KINDS + [("total", "all strings")]:
        h = get(f"/hxqgs/strings_per_event/{kind}")
        hs.append(h)
        points(ax, h, per_event, label)
    ax.set_xlim(-0.5, max(last_filled_edge([h]) for h in hs))
    ax.set_yscale("log")
    ax.set_xlabel("strings per event")
    ax.set_ylabel("probability per event")
    ax.legend()
    ax.set_title(caption)
    fig.tight_layout()
    save(fig, dir_fd, "strings_per_event.png", written)

    # String mass spectra.
    fig, ax = plt.subplots(figsize=(7.5, 5))
    for kind, label in STRING_KINDS:
        step(ax, get(f"/hxqgs/string_mass/{kind}"), per_event, label, density=True)
    ax.set_xscale("log")
    ax.set_yscale("log")
    ax.set_xlabel("string mass m [GeV]")
    ax.set_ylabel("dN/dm per event [1/GeV]")
    ax.legend()
    ax.set_title(caption)
    fig.tight_layout()
    save(fig, dir_fd, "string_mass.png", written)

    # String rapidity spectra, nucleon-nucleon centre-of-mass frame; linear and logarithmic.
    fig, axes = plt.subplots(1, 2, figsize=(12, 4.8))
    for ax, scale in zip(axes, ["linear", "log"]):
        for kind, label in STRING_KINDS:
            step(ax, get(f"/hxqgs/string_rapidity/{kind}"), per_event, label, density=True)
        ax.set_yscale(scale)
        ax.set_xlabel("string rapidity y (nucleon-nucleon c.m. frame)")
        ax.set_ylabel("dN/dy per event")
        ax.legend(fontsize="small")
    fig.suptitle(caption)
    fig.tight_layout()
    save(fig, dir_fd, "string_rapidity.png", written)

    # Impact parameter.
    fig, ax = plt.subplots(figsize=(7.5, 5))
    step(ax, get("/hxqgs/impact_parameter"), per_event, "events", density=True)
    ax.set_xlabel("impact parameter b [fm]")
    ax.set_ylabel("dP/db [1/fm]")
    ax.set_title(caption)
    fig.tight_layout()
    save(fig, dir_fd, "impact_parameter.png", written)

    # Energy-momentum balance of the strings against projectile + wounded nucleons, for the
    # strings as the model built them (dashed) and as the event ends (solid).
    fig, axes = plt.subplots(1, 2, figsize=(12, 5))
    colours = plt.rcParams["axes.prop_cycle"].by_key()["color"]
    for ax, (quantity, xlabel) in zip(axes, [("energy", "log10 |\u0394E| / E"),
                                             ("momentum", "log10 |\u0394p| / E")]):
        for colour, (kind, label) in zip(colours, EVENT_KINDS):
            for stage, style in BALANCE_STAGES:
                h = balance_histogram(histograms, stage, quantity, kind)
                if h is None:
                    continue
                ax.stairs(h.sumw(), h.edges, color=colour, linestyle=style,
                          label=f"{label}, {stage} (exact: {int(h.underflow[4])})")
        ax.set_xlabel(xlabel)
        ax.set_ylabel("events")
        ax.set_yscale("log")
        ax.legend(fontsize="x-small", loc="upper center",
                  title="exact balances are in the underflow", title_fontsize="x-small")
    fig.suptitle(caption + ": strings vs projectile + wounded nucleons,\n"
                 "before (dashed) and after (solid) the balance")
    fig.tight_layout()
    save(fig, dir_fd, "balance.png", written)
    if "/hxqgs/charged/multiplicity" in histograms:
        plot_hadrons(histograms, dir_fd, caption, reference, written)
    return written


def plot_hadrons(histograms, dir_fd, caption, reference, written):
    """Charged-particle densities and multiplicities, with the run's measurements."""
    rows = matching_rows(reference, run_collision(caption))
    classes = histograms["/hxqgs/charged/event_classes"].sumw()
    fig, axes = plt.subplots(1, 2, figsize=(12, 4.8))
    for ax, frame, selected in zip(axes, ["run", "nn"], [classes[1], classes[2]]):
        all_events = histograms[f"/hxqgs/charged/eta/{frame}"]
        step(ax, all_events, 1.0 / max(classes[0], 1.0), "all events", density=True)
        # The scale of all events: a selection of a few events (the two arms barely reached in
        # the frame) shows as spikes above it.
        top = max(v / w for v, w in zip(all_events.sumw(), all_events.widths()))
        top = 1.3 * top / max(classes[0], 1.0)
        step(ax, histograms[f"/hxqgs/charged/eta_nsd/{frame}"], 1.0 / max(selected, 1.0),
             f"two-arm selection ({int(selected)} events)", density=True)
        if frame == "nn":
            for row in (r for r in rows if r["quantity"] == "dnch_deta"):
                half = acceptance_half_width(row["acceptance"])
                ax.errorbar([0.0], [float(row["value"])], yerr=[float(row["err"])],
                            xerr=[half] if half else None, fmt="s", markersize=5,
                            label=row_label(row) + f", {row['acceptance']}")
                top = max(top, 1.3 * float(row["value"]))
        ax.set_ylim(0.0, top if top > 0 else 1.0)
        title = all_events.annotations.get("Title", "")
        ax.set_title(title[title.find("(") + 1:].rstrip(")"), fontsize="small")
        ax.set_xlabel("pseudorapidity \u03b7")
        ax.set_ylabel("dN$_{ch}$/d\u03b7 per event")
        ax.legend(fontsize="x-small")
    fig.suptitle(caption + ": charged particles")
    fig.tight_layout()
    save(fig, dir_fd, "dnch_deta.png", written)

    fig, ax = plt.subplots(figsize=(7.5, 5))
    h = histograms["/hxqgs/charged/multiplicity"]
    points(ax, h, 1.0 / max(classes[0], 1.0), "all events")
    mean = sum(b[2] for b in h.bins) / max(sum(b[0] for b in h.bins), 1e-300)
    ax.axvline(mean, color="black", linewidth=0.8, label=f"mean {mean:.2f}")
    for row in (r for r in rows if r["quantity"] == "nch_mean"):
        value, err = float(row["value"]), float(row["err"])
        ax.axvspan(value - err, value + err, alpha=0.3, color="tab:red",
                   label="measured mean, " + row_label(row))
    pions = histograms.get("/hxqgs/rapidity/pi+")
    for row in (r for r in rows if r["quantity"] == "pi_plus_mean" and pions is not None):
        model = sum(pions.sumw()) + pions.underflow[0] + pions.overflow[0]
        ax.text(0.97, 0.95, f"\u03c0+ per event: {model / max(classes[0], 1.0):.2f}, "
                f"{row_label(row)}", transform=ax.transAxes, ha="right", va="top",
                fontsize="x-small")
    ax.set_xlim(-0.5, last_filled_edge([h]))
    ax.set_yscale("log")
    ax.set_xlabel("charged particles per event (full phase space)")
    ax.set_ylabel("probability per event")
    ax.legend(fontsize="x-small", loc="lower left")
    ax.set_title(caption)
    fig.tight_layout()
    save(fig, dir_fd, "charged_multiplicity.png", written)


def main(argv):
    for signo in (signal.SIGINT, signal.SIGTERM, signal.SIGHUP):
        signal.signal(signo, _raise_interrupted)
    try:
        return run(argv)
    except Interrupted as e:
        return 128 + e.signo


def input_names(names, dir_fd):
    """The histogram files: a run directory stands for its histograms.yoda."""
    def is_directory(name):
        try:
            return stat.S_ISDIR(os.stat(name, dir_fd=dir_fd).st_mode)
        except OSError:
            return False
    return [os.path.join(p, "histograms.yoda") if is_directory(p) else p for p in names]


def output_directory(args, inputs):
    """The descriptor of the directory the plots go to, created when it is named and missing."""
    if args.output_dir is None and args.dir_fd is not None:
        return os.dup(args.dir_fd)
    directory = args.output_dir or os.path.dirname(inputs[0]) or "."
    os.makedirs(directory, exist_ok=True)
    return open_directory(directory)


def run(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("inputs", nargs="+", help="histograms.yoda files or run directories")
    parser.add_argument("--output-dir", help="where to write the PNG files")
    parser.add_argument("--merged", help="write the merged histograms to this file")
    parser.add_argument("--dir-fd", type=int,
                        help="an inherited descriptor of the directory that holds the relative "
                             "inputs and receives the plots")
    parser.add_argument("--reference", help="measured multiplicities (CSV) to draw")
    args = parser.parse_args(argv)

    inputs = input_names(args.inputs, args.dir_fd)
    try:
        histograms, events = merge(inputs, args.dir_fd)
    except (OSError, ValueError) as e:
        print(f"plot_hxqgs.py: {e}", file=sys.stderr)
        return 1
    try:
        if args.merged:
            write_yoda(args.merged, histograms, events)
        dir_fd = output_directory(args, inputs)
    except OSError as e:
        print(f"plot_hxqgs.py: warning: cannot write {e.filename or args.output_dir}: "
              f"{e.strerror or e}", file=sys.stderr)
        return 1
    title = title_of(histograms)
    caption = f"{title}, {int(events)} events" if title else f"{int(events)} events"
    try:
        reference = read_reference(args.reference or find_reference())
    except (OSError, csv.Error, KeyError) as e:
        print(f"plot_hxqgs.py: cannot read the reference multiplicities: {e}", file=sys.stderr)
        os.close(dir_fd)
        return 1
    try:
        plot_all(histograms, events, dir_fd, caption, reference)
    except KeyError as e:
        print(f"plot_hxqgs.py: histogram {e} missing from the input", file=sys.stderr)
        return 1
    except WriteError as e:
        # Usually the disk is full: the other plots would fail the same way.
        print(f"plot_hxqgs.py: warning: {e}", file=sys.stderr)
        return 1
    finally:
        os.close(dir_fd)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
