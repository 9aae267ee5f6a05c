"""Shared helpers of the module's tests: the driver binary that ctest names, run in a scratch
folder, and a reader of the parts of its HepMC3 ASCII records that the arrays mirror."""
import json
import os
import subprocess

import pytest


@pytest.fixture(scope="session")
def hxqgs_executable():
    path = os.environ.get("HXQGS_EXECUTABLE")
    if not path or not os.access(path, os.X_OK):
        pytest.fail("HXQGS_EXECUTABLE must name the built hxqgs driver (ctest sets it)")
    return path


@pytest.fixture
def driver(hxqgs_executable, tmp_path):
    """Runs hxqgs with these options into a fresh folder; gives (completed process, folder)."""
    count = [0]

    def run(*args, check=True):
        count[0] += 1
        folder = tmp_path / f"run{count[0]}"
        done = subprocess.run([hxqgs_executable, *args, "-o", str(folder), "--quiet",
                               "--no-plots"], capture_output=True, text=True, cwd=tmp_path)
        if check and done.returncode != 0:
            pytest.fail(f"hxqgs {' '.join(args)} failed: {done.stderr}")
        return done, folder

    return run


def read_summary(folder):
    with open(folder / "summary.json") as f:
        return json.load(f)


def read_hepmc(path):
    """Per event (in file order): its index, its attributes (name: the words after it), the
    particles by status, each as (pdg, (px, py, pz, E), generated mass) in the order of their
    ids, and every particle by id as (status, pdg, (px, py, pz, E), mass, parent): the id of
    the particle it comes from when that is the only one into its production vertex, else the
    vertex's (negative) id. The writer prints particles with 17 significant digits, so the numbers read
    back are the doubles written."""
    events = []
    with open(path) as f:
        for line in f:
            fields = line.split()
            if not fields:
                continue
            if fields[0] == "E":
                events.append({"index": int(fields[1]), "particles": {}, "attributes": {},
                               "by_id": {}})
                vertices = {}
            elif fields[0] == "V" and events:
                incoming = fields[3].strip("[]").split(",") if fields[3].startswith("[") else []
                vertices[int(fields[1])] = [int(i) for i in incoming if i]
            elif fields[0] == "A" and events and fields[1] == "0":
                events[-1]["attributes"][fields[2]] = fields[3:]
            elif fields[0] == "P" and events:
                pdg = int(fields[3])
                momentum = tuple(float(v) for v in fields[4:8])
                mass = float(fields[8])
                status = int(fields[9])
                events[-1]["particles"].setdefault(status, []).append((pdg, momentum, mass))
                parent = int(fields[2])
                if parent < 0 and len(vertices.get(parent, [])) == 1:
                    parent = vertices[parent][0]
                events[-1]["by_id"][int(fields[1])] = (status, pdg, momentum, mass, parent)
    return events
