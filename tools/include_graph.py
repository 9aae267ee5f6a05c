#!/usr/bin/python3
"""Include graph of the project: groups the C++ files into rooms, counts the #include lines from
room to room and fails when one runs against the layering (driver -> library -> toolkit, and
inside the driver options -> generation -> analysis -> output -> runtime -> Driver).

    tools/include_graph.py --check     exit 1 on an include against the layering, or a source
                                       file that no CMakeLists.txt names
    tools/include_graph.py --write     also rewrite docs/architecture.md and its image
"""
import argparse
import os
import re
import sys
from collections import Counter, defaultdict

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SUFFIXES = (".cc", ".hh", ".inc")

# Rooms in order from the bottom of the house up; the pattern is matched against the path
# relative to the repository, first match wins.
ROOMS = [
    ("toolkit/particles", r"toolkit/particles/"),
    ("toolkit/framework", r"toolkit/framework/"),
    ("fragmentation", r"fragmentation/"),
    ("library/detail", r"include/detail/"),
    ("library", r"(include|src)/"),
    ("driver/options", r"apps/hxqgs/options/"),
    ("driver/generation", r"apps/hxqgs/generation/"),
    ("driver/analysis", r"apps/hxqgs/analysis/"),
    ("driver/output", r"apps/hxqgs/output/"),
    ("driver/runtime", r"apps/hxqgs/runtime/"),
    ("driver", r"apps/hxqgs/"),
    ("python", r"python/"),
    ("examples", r"examples/"),
    ("tests", r"tests/"),
    ("bench", r"bench/"),
    ("fuzz", r"fuzz/"),
    ("tools", r"tools/"),
]
ROOM_NAMES = [r for r, _ in ROOMS]
FOLDERS = {
    "toolkit/particles": "toolkit/particles/",
    "toolkit/framework": "toolkit/framework/",
    "fragmentation": "fragmentation/",
    "library/detail": "include/detail/",
    "library": "include/, src/",
    "driver/options": "apps/hxqgs/options/",
    "driver/generation": "apps/hxqgs/generation/",
    "driver/analysis": "apps/hxqgs/analysis/",
    "driver/output": "apps/hxqgs/output/",
    "driver/runtime": "apps/hxqgs/runtime/",
    "driver": "apps/hxqgs/Driver.*, apps/hxqgs/main.cc",
    "python": "python/src/",
    "examples": "examples/",
    "tests": "tests/",
    "bench": "bench/",
    "fuzz": "fuzz/",
    "tools": "tools/tune/",
}

# The doors: which rooms a room may include. The toolkit knows nothing of the library, the
# library nothing of the driver; fragmentation knows the toolkit only, and the library nothing
# of it; include/detail is the library's own, seen by nothing that is
# installed or user-facing; the driver's rooms each see the ones before them (what the user asked,
# the events, their statistics, the files written, the process that runs it all, and the Driver
# on top); tests, benchmarks and fuzzers may reach any layer they exercise, and so may the tools
# (tools/tune), which tests reach too.
TOOLKIT = {"toolkit/particles", "toolkit/framework"}
LIBRARY = TOOLKIT | {"library"}
DRIVER_ROOMS = ["driver/options", "driver/generation", "driver/analysis", "driver/output",
                "driver/runtime", "driver"]
DRIVER = set(DRIVER_ROOMS)


def driver_room_doors(room):
    """A room of the driver sees the library, fragmentation, itself and the rooms before it."""
    return LIBRARY | {"fragmentation"} | set(DRIVER_ROOMS[:DRIVER_ROOMS.index(room) + 1])


ALLOWED = {
    "toolkit/particles": {"toolkit/particles"},
    "toolkit/framework": TOOLKIT,
    "fragmentation": TOOLKIT | {"fragmentation"},
    "library/detail": LIBRARY | {"library/detail"},
    "library": LIBRARY | {"library/detail"},
    **{room: driver_room_doors(room) for room in DRIVER_ROOMS},
    "python": LIBRARY | {"fragmentation", "python"} | DRIVER,
    "examples": LIBRARY | {"fragmentation", "examples"},
    "tests": LIBRARY | {"fragmentation", "library/detail", "tests", "tools"} | DRIVER,
    "bench": LIBRARY | {"fragmentation", "library/detail", "bench"} | DRIVER,
    "fuzz": LIBRARY | {"fragmentation", "fuzz", "tests"} | DRIVER,
    "tools": LIBRARY | {"fragmentation", "tools"} | DRIVER,
}
# Outside libraries by the first part of the included path; those not named are the standard
# library's or the system's. CLHEP is everybody's; the rest belong to the rooms above the model.
EXTERNAL = {
    "CLHEP": "CLHEP",
    "HepMC3": "HepMC3",
    "CLI": "CLI11",
    "nlohmann": "json",
    "gtest": "GoogleTest",
    "gmock": "GoogleTest",
    "benchmark": "benchmark",
    "pybind11": "pybind11",
    "mpi.h": "MPI",
}
MODEL_EXTERNALS = {"CLHEP"}
ALLOWED_EXTERNAL = {
    "toolkit/particles": MODEL_EXTERNALS,
    "toolkit/framework": MODEL_EXTERNALS,
    "fragmentation": MODEL_EXTERNALS,
    "library/detail": MODEL_EXTERNALS,
    "library": MODEL_EXTERNALS,
    "driver/options": MODEL_EXTERNALS | {"CLI11"},
    "driver/generation": MODEL_EXTERNALS,
    "driver/analysis": MODEL_EXTERNALS,
    "driver/output": MODEL_EXTERNALS | {"HepMC3", "json"},
    "driver/runtime": MODEL_EXTERNALS | {"MPI"},
    "driver": MODEL_EXTERNALS | {"json"},
    "python": MODEL_EXTERNALS | {"pybind11", "HepMC3", "json"},
    "examples": MODEL_EXTERNALS,
    "tests": MODEL_EXTERNALS | {"GoogleTest", "HepMC3", "CLI11", "json"},
    "bench": MODEL_EXTERNALS | {"benchmark", "HepMC3", "json"},
    "fuzz": MODEL_EXTERNALS | {"CLI11", "json"},
    "tools": MODEL_EXTERNALS | {"CLI11", "json"},
}
# Directories searched for "X" and <X>, as the build's include paths set them.
INCLUDE_DIRS = [
    "include",
    "toolkit/particles/include",
    "toolkit/framework/base/include",
    "toolkit/framework/nucleus/include",
    "toolkit/framework/crosssections/include",
    "fragmentation/base/include",
    "fragmentation/strings/include",
    "fragmentation/decays/include",
    "apps/hxqgs",
    "tests/support",
    "tests/support/common",
    "fuzz",
    "bench/support",
    "python/src",
    "tools/tune",
]
INCLUDE_RE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def room_of(path):
    for name, pattern in ROOMS:
        if re.match(pattern, path):
            return name
    return None


def sources():
    """Relative paths of the C++ files, build folders and hidden folders skipped."""
    found = []
    for folder, dirs, files in os.walk(ROOT):
        dirs[:] = sorted(d for d in dirs if not d.startswith(".")
                         and not os.path.exists(os.path.join(folder, d, "CMakeCache.txt")))
        for f in files:
            if f.endswith(SUFFIXES):
                rel = os.path.relpath(os.path.join(folder, f), ROOT)
                if room_of(rel):
                    found.append(rel)
    return sorted(found)


def resolve(including, target, quoted, known):
    candidates = [os.path.join(os.path.dirname(including), target)] if quoted else []
    candidates += [os.path.join(d, target) for d in INCLUDE_DIRS]
    for c in candidates:
        c = os.path.normpath(c)
        if c in known:
            return c
    return None


def installed_header(path):
    # A toolkit part's headers sit in its include/ or in include/ of one of its rooms.
    return re.match(r"(include|toolkit/\w+/(\w+/)?include)/[^/]+\.hh$", path) is not None


def analyse(files):
    known = set(files)
    edges = Counter()
    externals = defaultdict(Counter)
    faults = []
    for f in files:
        room = room_of(f)
        with open(os.path.join(ROOT, f), encoding="utf-8") as stream:
            text = stream.read()
        for kind, target in INCLUDE_RE.findall(text):
            hit = resolve(f, target, kind == '"', known)
            if hit is None:
                lib = EXTERNAL.get(target.split("/")[0])
                if lib:
                    externals[room][lib] += 1
                    if lib not in ALLOWED_EXTERNAL[room]:
                        faults.append(f"{f}: includes <{target}> ({lib}), not for {room}")
                elif kind == '"':
                    faults.append(f'{f}: includes "{target}", found nowhere in the sources')
                continue
            to = room_of(hit)
            edges[(room, to)] += 1
            if to not in ALLOWED[room]:
                faults.append(f"{f}: includes {hit}, but {room} may not include {to}")
            elif installed_header(f) and not installed_header(hit):
                faults.append(f"{f}: an installed header includes {hit}, which is not installed")
    return edges, externals, faults


def unlisted(files):
    """Sources that no CMakeLists.txt of their folder or above names: they would not be built."""
    texts = {}
    missing = []
    for f in files:
        if f.startswith("tests/downstream/"):
            continue  # a project of its own, built by the downstream check
        if not (f.endswith(".cc") or installed_header(f)):
            continue
        name = os.path.basename(f)
        folder = os.path.dirname(f)
        named = False
        while True:
            cm = os.path.join(ROOT, folder, "CMakeLists.txt")
            if cm not in texts:
                texts[cm] = open(cm, encoding="utf-8").read() if os.path.exists(cm) else ""
            if re.search(r"(^|[\s/])" + re.escape(name) + r"($|\s|\))", texts[cm], re.M):
                named = True
                break
            if not folder:
                break
            folder = os.path.dirname(folder)
        if not named:
            missing.append(f"{f}: named in no CMakeLists.txt, so it is not built or installed")
    return missing


def mermaid(edges):
    ident = {r: r.replace("/", "_") for r in ROOM_NAMES}
    lines = ["```mermaid", "flowchart BT"]
    for r in ROOM_NAMES:
        lines.append(f'  {ident[r]}["{r}"]')
    for (a, b), n in sorted(edges.items(), key=lambda e: (ROOM_NAMES.index(e[0][0]),
                                                          ROOM_NAMES.index(e[0][1]))):
        if a != b:
            lines.append(f"  {ident[a]} -->|{n}| {ident[b]}")
    lines.append("```")
    return "\n".join(lines)


def table(edges, files):
    counts = Counter(room_of(f) for f in files)
    head = "| from \\ to | files | " + " | ".join(ROOM_NAMES) + " |"
    rule = "|---|---:|" + "---:|" * len(ROOM_NAMES)
    rows = [head, rule]
    for a in ROOM_NAMES:
        cells = [str(edges.get((a, b), "")) for b in ROOM_NAMES]
        rows.append(f"| {a} | {counts[a]} | " + " | ".join(cells) + " |")
    return "\n".join(rows)


def external_table(externals):
    libs = sorted({lib for c in externals.values() for lib in c})
    rows = ["| room | " + " | ".join(libs) + " |", "|---|" + "---:|" * len(libs)]
    for r in ROOM_NAMES:
        rows.append(f"| {r} | " + " | ".join(str(externals[r].get(l, "")) for l in libs) + " |")
    return "\n".join(rows)


def merged(edges):
    """The edges with the driver's rooms taken together as one room "driver"."""
    out = Counter()
    for (a, b), n in edges.items():
        out[("driver" if a in DRIVER else a, "driver" if b in DRIVER else b)] += n
    return out


def draw_rooms(ax, edges, layout, title):
    for r, (x, y) in layout.items():
        ax.text(x, y, f"{r}\n({edges.get((r, r), 0)} inside)", ha="center", va="center",
                fontsize=9, zorder=3,
                bbox=dict(boxstyle="round,pad=0.4", fc="#dde8f5", ec="#4a6fa5"))

    def edge(room, towards):
        # Where the line from the room's centre to towards leaves its box (9-point letters).
        centre = layout[room]
        half = (0.1 + 0.025 * max(len(room), 11), 0.17)
        dx, dy = towards[0] - centre[0], towards[1] - centre[1]
        t = min(half[0] / abs(dx) if dx else 1.0, half[1] / abs(dy) if dy else 1.0)
        return centre[0] + t * dx, centre[1] + t * dy

    shown = {e: n for e, n in edges.items() if e[0] != e[1] and e[0] in layout and e[1] in layout}
    biggest = max(shown.values())
    for (a, b), n in sorted(shown.items()):
        start, end = edge(a, layout[b]), edge(b, layout[a])
        ax.annotate("", xy=end, xytext=start, zorder=1,
                    arrowprops=dict(arrowstyle="-|>", color="0.5", lw=0.6 + 3.0 * n / biggest,
                                    shrinkA=0, shrinkB=0))
        ax.text(0.35 * start[0] + 0.65 * end[0], 0.35 * start[1] + 0.65 * end[1], str(n),
                fontsize=8, zorder=2, ha="center", va="center", color="0.15",
                bbox=dict(boxstyle="round,pad=0.12", fc="white", ec="none", alpha=0.85))
    ax.set_title(title, fontsize=10)


def draw(edges, path):
    import matplotlib

    matplotlib.use("Agg")
    import matplotlib.pyplot as plt

    # Rows from the bottom of the house up; a room's arrows point down to what it includes.
    house = {
        "toolkit/particles": (1.5, 0.0), "toolkit/framework": (4.5, 0.0),
        "library": (2.2, 1.0), "library/detail": (5.2, 1.0), "fragmentation": (-0.2, 1.0),
        "driver": (0.9, 2.0), "examples": (4.0, 2.0),
        "python": (0.0, 3.0), "tests": (2.0, 3.0), "bench": (3.9, 3.0), "fuzz": (5.6, 3.0),
        "tools": (6.9, 2.0),
    }
    # The driver's rooms in their order, zigzagging upwards.
    inside = {room: (0.35 if k % 2 == 0 else 1.25, 0.62 * k) for k, room in
              enumerate(DRIVER_ROOMS)}
    fig, (ax, axd) = plt.subplots(1, 2, figsize=(13.5, 6.5), gridspec_kw={"width_ratios": [3.4, 1]})
    for a in (ax, axd):
        a.set_axis_off()
    ax.set_xlim(-0.6, 7.8)
    ax.set_ylim(-0.4, 3.4)
    axd.set_xlim(-0.4, 2.0)
    axd.set_ylim(-0.4, 3.4)
    draw_rooms(ax, merged(edges), house, "The house (the driver's rooms as one)")
    draw_rooms(axd, edges, inside, "Inside the driver")
    fig.suptitle("#include lines from room to room (arrows point to the included room)")
    fig.tight_layout()
    fig.savefig(path, dpi=110, metadata={"Software": None})
    plt.close(fig)


PAGE = """# Architecture

<!-- Written by tools/include_graph.py --write from the #include lines of the sources; edit the
script, not this page. -->

The project is a house of one-way doors: the driver `hxqgs` uses the library
`libHxhadronic_qgstring`, the library uses the toolkit layer, the toolkit uses CLHEP, and no
include runs the other way. Inside the driver the rooms follow one another as well: options (what
the user asked) → generation (the events) → analysis (their statistics) → output (the files) →
runtime (the process that runs it all) → `Driver`; a room includes only those before it.
`tools/include_graph.py --check` (the ctest `include_graph`) fails on an include against these
doors and on a source that no `CMakeLists.txt` names.

## Rooms and their includes

![Includes from room to room](architecture-rooms.png)

{mermaid}

Counts of `#include` lines of the sources, from the room of the row to the room of the column
(the diagonal counts includes inside a room):

{table}

Outside libraries included per room (standard library and system headers not counted):

{externals}

## What lives in each room

{rooms}

## One collision, in one direction

{flow}
"""

ROOM_TEXT = {
    "toolkit/particles": "The particle catalogue: `HxParticleDefinition`, one singleton per "
    "hadron (`HxProton`, `HxPionPlus`, `HxLambda`, ...) and `HxParticleTable` that finds them by "
    "PDG code. It stands on CLHEP alone.",
    "toolkit/framework": "The hadronic framework the model is written against, one library in "
    "three folders, each with its `include/` and `src/`: `base/` (`HxReactionProduct`, "
    "`HxVSplitableHadron`, `HxParton`, `HxInteractionContent`, `HxVParticipants`, "
    "`HxExcitedString`, `HxScopedEngine`, `HxException` and `Hxcout`), `nucleus/` (`HxNucleon`, "
    "`HxV3DNucleus`, `HxSampledNucleus`, `HxNuclearDensity`, `HxNuclearBindingEnergy`) and "
    "`crosssections/` (the eikonal `HxPomeronCrossSection` and its fitted constants). Its "
    "headers install into one flat folder. It knows the particle catalogue and nothing of the "
    "model.",
    "library": "The Quark-Gluon String model, one class per header in `include/` and source in "
    "`src/`: participants (`HxQGSParticipants`, `HxGammaParticipants`), split-up "
    "(`HxQGSMSplitableHadron`, `HxMesonSplitter`, `HxBaryonSplitter`, `HxSPBaryonTable`), "
    "diffraction (`HxQGSDiffractiveExcitation`, `HxSingleDiffractiveExcitation`), "
    "`HxPartonPair`, the string builders and `HxStringMomentumBalance`, the cross sections and "
    "`HxHadronicException`. Its headers are installed and may include only installed headers.",
    "fragmentation": "String fragmentation and decays (`Hx::fragmentation`): strings of the "
    "toolkit into hadrons and hadrons into their decay products. It knows the toolkit's "
    "particles, strings, vectors and engine and nothing of the QGS model.",
    "library/detail": "Pieces of the library that are not its interface: the light-cone "
    "fraction density and the tilted sampler of the soft split-up. They are not installed; the "
    "library's sources, the tests and the benchmarks include them, its headers do not.",
    "driver/options": "What the user asked: the command line and the configuration file "
    "(`OptionParser`), the tables of projectiles and elements, the checked `RunConfiguration`, "
    "`Check`, `ExitCode` and `TextEscape`. It checks values only; the file system is the "
    "outputs' to check. CLI11 enters here.",
    "driver/generation": "The events: `CollisionGenerator` around the library and, at hadron "
    "level, the fragmentation library, seeded per event by `EventSeeder`, keeps each collision "
    "with its hadrons as a `CollisionEvent`, which crosses processes as an `EventRecord`; "
    "`EventKinematics` derives what every reader of an event needs alike (string kinds, frames "
    "and beams, GeV, rapidities and pseudorapidities).",
    "driver/analysis": "What the events of a run add up to: `RunStatistics`, its hadron level "
    "`HadronStatistics`, and their `Histogram1D`s.",
    "driver/output": "The files a run writes, and nothing else: the checks of their paths "
    "(`OutputPaths`), the locked `OutputDirectory`, `AtomicFile`, the summary (`RunSummary`), "
    "`YodaWriter`, `HepMCWriter` and `PlotRunner`, with the table of files a signal removes "
    "(`SignalCleanup`, run by the runtime's signal handler) and the `StopRequest` that ends the "
    "plot script (the runtime's interrupt flag is one). HepMC3 and JSON enter here.",
    "driver/runtime": "The process that runs it all: the `EventLoop` and its worker processes, "
    "the MPI ranks (`MpiRanks`), signals (`InterruptFlag`) and progress (`ProgressMeter`). MPI "
    "enters here.",
    "driver": "The program `hxqgs`, in namespace `hxqgs`: `Driver`, the phases of one run, and "
    "`main.cc` on top of the driver's rooms. Everything but `main.cc` is the static library "
    "`hxqgs_core`. The driver may include the library and the toolkit; HepMC3, CLI11, JSON and "
    "MPI enter the house in its rooms.",
    "python": "The Python package `hxqgs`: the pybind11 module `_hxqgs` over "
    "`hxqgs_core`, handing collisions to numpy. It may include the driver and everything below.",
    "examples": "Small programs of the installed library's interface, run as smoke tests. They "
    "include the library and the toolkit only, as a user's program would.",
    "tests": "Google Tests mirroring the sources folder by folder, with their support libraries "
    "(`tests/support/`: the scripted engine and fixtures on GoogleTest, and `common/` without "
    "it), and the downstream project that finds the installed package. "
    "They may include any layer they test, `include/detail` too.",
    "bench": "Google Benchmarks of the hot paths of the toolkit, the library and the driver; "
    "they may include every layer they measure, `include/detail` too.",
    "fuzz": "libFuzzer targets of the library's inputs and the driver's options, with their "
    "support engine, built on the replay engine of the tests' support library without "
    "GoogleTest (`tests/support/common/`, which they link); they may include the library, the "
    "driver and that support, not `include/detail`.",
    "tools": "The tuning tool `hxqgs_tune` (`tools/tune/`), which runs the driver's generator, "
    "fragmentation and decays for `tools/tune_fragmentation.py`; it may include the driver, "
    "the library and fragmentation, and the tests reach it.",
}

FLOW = """A collision goes down the doors and its results come back up: the driver's collision
generator calls the library's participants, which call the toolkit's nucleus, cross sections and
partons; the strings come back to the driver, which hands the event to its statistics, its
writers and Python, all reading its string kinds, frames, units and rapidities from one place
(`hxqgs::EventKinematics`). Its road through the classes, step by step, is told in
[physics.md](physics.md#one-collision-step-by-step)."""


def page(edges, externals, files):
    rooms = "\n\n".join(
        f"**{r}** ({FOLDERS[r]}). "
        f"{ROOM_TEXT[r]} May include: "
        + ", ".join(x for x in ROOM_NAMES if x in ALLOWED[r]) + "."
        for r in ROOM_NAMES)
    return PAGE.format(mermaid=mermaid(edges), table=table(edges, files),
                       externals=external_table(externals), rooms=rooms, flow=FLOW.rstrip())


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    group = parser.add_mutually_exclusive_group(required=True)
    group.add_argument("--check", action="store_true", help="only check the layering")
    group.add_argument("--write", action="store_true", help="also write docs/architecture.md")
    args = parser.parse_args()

    files = sources()
    edges, externals, faults = analyse(files)
    faults += unlisted(files)
    for f in faults:
        print(f"include_graph: {f}", file=sys.stderr)
    if args.write and not faults:
        docs = os.path.join(ROOT, "docs")
        with open(os.path.join(docs, "architecture.md"), "w", encoding="utf-8") as out:
            out.write(page(edges, externals, files))
        draw(edges, os.path.join(docs, "architecture-rooms.png"))
    if faults:
        return 1
    between = sum(n for (a, b), n in edges.items() if a != b)
    print(f"include_graph: {len(files)} files, {between} includes between rooms, all along the "
          "layering")
    return 0


if __name__ == "__main__":
    sys.exit(main())
