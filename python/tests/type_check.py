#!/usr/bin/env python3
"""Type checks of the hxqgs package, run by ctest: mypy --strict on the package and its stubs,
the stubs against the compiled module (stubtest), typed use that must pass and calls that the
annotations must refuse.

    type_check.py PACKAGE_PARENT CACHE_DIR

Exits with 77, ctest's skip, when mypy is missing (Debian's python3-mypy; tools/setup.sh
installs it).
"""
import os
import re
import subprocess
import sys
import tempfile

ACCEPTED = """\
import numpy as np
import numpy.typing as npt
import hxqgs
gen = hxqgs.Generator("pi-", (40, 20), sqrt_snn=5020.0, seed=2**64 - 1, no_balance=True)
ev: hxqgs.Event = gen.event(0)
y: npt.NDArray[np.float64] = ev.strings["rapidity"] - gen.rapidity_nn
n: int = ev.wounded_nucleons + ev.cut_pomerons
events: int = gen.run(1)["events"]
indices = [e.index for e in gen.events(2, first=3)]
cross_section: float | None = gen.inelastic_cross_section_mb
"""

# One refused call a line, from line 3 on.
REFUSED = """\
import hxqgs
gen = hxqgs.Generator()
hxqgs.Generator(plab="100")
hxqgs.Generator(seed=None)
hxqgs.Generator(events=10)
hxqgs.Generator(target=(208, "82"))
gen.event(1.5)
gen.event(0).index = 3
gen.run(n=None)
"""


def mypy(*args, env):
    return subprocess.run([sys.executable, "-m", "mypy", *args], capture_output=True, text=True,
                          env=env)


def main():
    package_parent, cache = sys.argv[1:3]
    try:
        import mypy as _  # noqa: F401
    except ImportError:
        print("type_check: skipped, mypy is missing (Debian's python3-mypy)")
        return 77
    env = dict(os.environ, MYPYPATH=package_parent, PYTHONPATH=package_parent)
    failed = False
    done = mypy("--strict", "--cache-dir", cache, "-p", "hxqgs", env=env)
    print("mypy --strict -p hxqgs:", done.stdout.strip())
    failed |= done.returncode != 0
    allowlist = os.path.join(os.path.dirname(os.path.abspath(__file__)), "stubtest_allowlist.txt")
    done = subprocess.run([sys.executable, "-m", "mypy.stubtest", "--allowlist", allowlist,
                           "hxqgs._hxqgs"], capture_output=True, text=True, env=env)
    print("stubtest hxqgs._hxqgs:", done.stdout.strip() or "no differences")
    failed |= done.returncode != 0
    with tempfile.TemporaryDirectory() as tmp:
        for name, text in (("accepted.py", ACCEPTED), ("refused.py", REFUSED)):
            with open(os.path.join(tmp, name), "w") as f:
                f.write(text)
        done = mypy("--strict", "--cache-dir", cache, os.path.join(tmp, "accepted.py"), env=env)
        print("typed use:", done.stdout.strip())
        failed |= done.returncode != 0
        done = mypy("--strict", "--cache-dir", cache, os.path.join(tmp, "refused.py"), env=env)
    flagged = {int(m) for m in re.findall(r"refused\.py:(\d+): error", done.stdout)}
    missed = sorted(set(range(3, REFUSED.count("\n") + 1)) - flagged)
    for line in missed:
        print(f"refused call not flagged: {REFUSED.splitlines()[line - 1]}")
    failed |= bool(missed)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
