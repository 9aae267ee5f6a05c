"""The module gives the driver's events and summary: every string, end parton, wounded nucleon
and particle of several events against the driver's HepMC3 file (exact doubles, the particles'
parents through its vertices), and the summary dict against its summary.json for the same
run."""
import warnings

import pytest

import hxqgs
from conftest import read_hepmc, read_summary

# (keyword arguments, the driver's options for the same run, first event, events)
CASES = [
    (dict(projectile="p", target="C", seed=3), ["--target", "C", "--seed", "3"], 0, 4),
    (dict(projectile=-211, target="Pb", plab=31, seed=11),
     ["--projectile=-211", "--target", "Pb", "--plab", "31", "--seed", "11"], 5, 2),
    (dict(projectile="gamma", target="Cu", plab=50, seed=2),
     ["--projectile", "gamma", "--target", "Cu", "--plab", "50", "--seed", "2"], 0, 3),
    (dict(projectile="K+", target=(40, 20), sqrt_snn=5020, seed=7),
     ["--projectile", "K+", "--target", "40,20", "--sqrt-snn", "5020", "--seed", "7"], 9, 2),
    (dict(target="Pb", frame=(4000, 1580), stable=["pi0"], seed=4),
     ["--target", "Pb", "--frame", "4000,1580", "--stable", "pi0", "--seed", "4"], 0, 2),
    (dict(target="Al", frame="nn", strings_only=True), ["--target", "Al", "--frame", "nn",
                                                         "--strings-only"], 3, 2),
]


def particles_of(record):
    """The record's particles of status 1 and 2 in id order as the Event's rows: pdg, momentum,
    mass, status, the row of the string and of the particle it comes from."""
    by_id = record["by_id"]
    string_rows = {i: k for k, i in enumerate(i for i in sorted(by_id) if by_id[i][1] == 92)}
    rows = {}
    out = []
    for i in sorted(by_id):
        status, pdg, momentum, mass, parent = by_id[i]
        if status not in (1, 2):
            continue
        rows[i] = len(out)
        from_string = by_id[parent][1] == 92
        string = string_rows[parent] if from_string else out[rows[parent]][4]
        out.append((pdg, momentum, mass, status, string, -1 if from_string else rows[parent]))
    return out


def rows(a, fields):
    return [tuple(r) for r in zip(*(a[f].tolist() for f in fields))]


@pytest.mark.parametrize("kwargs, options, first, n", CASES)
def test_events_are_the_drivers_hepmc3_events_exactly(driver, kwargs, options, first, n):
    _, folder = driver(*options, "--first-event", str(first), "-n", str(n), "--hepmc",
                          "events.hepmc3")
    records = read_hepmc(folder.parent / "events.hepmc3")
    assert [r["index"] for r in records] == list(range(first, first + n))
    gen = hxqgs.Generator(**kwargs)
    for record, event in zip(records, gen.events(n, first)):
        assert event.index == record["index"]
        p = record["particles"]
        s = event.strings
        strings = rows(s, ["px", "py", "pz", "e"])
        assert strings
        strings_in_file = [r[1:4] for _, r in sorted(record["by_id"].items()) if r[1] == 92]
        assert [(92, m, mass) for m, mass in zip(strings, s["mass"].tolist())] == strings_in_file
        particles = rows(event.particles, ["pdg", "px", "py", "pz", "e", "m", "status",
                                           "parent_string", "parent"])
        assert [(r[0], tuple(r[1:5]), *r[5:]) for r in particles] == particles_of(record)
        assert bool(particles) != ("strings_only" in kwargs)
        ends = []
        for first_pdg, second_pdg, a, b in rows(s, ["first_pdg", "second_pdg", "first_p",
                                                    "second_p"]):
            ends += [(first_pdg, tuple(a)), (second_pdg, tuple(b))]
        assert ends == [(pdg, m) for pdg, m, _ in p.get(12, [])]
        wounded = [(r[0], r[1:]) for r in rows(event.wounded, ["pdg", "px", "py", "pz", "e"])]
        assert wounded == [(pdg, m) for pdg, m, _ in p[14]]
        assert event.wounded_nucleons == len(wounded) > 0
        a = record["attributes"]
        for key in ("soft_interactions", "diffractive_interactions", "cut_pomerons"):
            assert getattr(event, key) == int(a[key][0]), key
        # GenHeavyIon: ..., N_Nwounded_collisions (target excited), ..., impact parameter in fm
        # with the writer's 8 digits.
        heavy_ion = a["GenHeavyIon"]
        assert event.target_excited == int(heavy_ion[7])
        assert event.impact_parameter_fm == pytest.approx(float(heavy_ion[10]), rel=1e-7)


# Same options, the summary of both: the defaults, a first event, a photon with its absent cross
# section, the strings as the model builds them.
SUMMARY_CASES = [
    (dict(), [], 0, 30),
    (dict(target="C", seed=5), ["--target", "C", "--seed", "5"], 0, 300),
    (dict(projectile="pi-", target="Al", plab=8, seed=9),
     ["--projectile", "pi-", "--target", "Al", "--plab", "8", "--seed", "9"], 40, 200),
    (dict(projectile="gamma", target="Pb", seed=4),
     ["--projectile", "gamma", "--target", "Pb", "--seed", "4"], 0, 100),
    (dict(target="Cu", sqrt_snn=200, no_balance=True),
     ["--target", "Cu", "--sqrt-snn", "200", "--no-balance"], 0, 100),
    (dict(target="H", frame=(6500, 6500), decay_all=True, stable=["pi+", "pi-"]),
     ["--target", "H", "--frame", "6500,6500", "--decay-all", "--stable", "pi+,pi-"], 0, 50),
    (dict(target="C", strings_only=True), ["--target", "C", "--strings-only"], 0, 50),
]


@pytest.mark.parametrize("kwargs, options, first, n", SUMMARY_CASES)
def test_run_gives_the_drivers_summary(driver, kwargs, options, first, n):
    _, folder = driver(*options, "--first-event", str(first), "-n", str(n))
    expected = read_summary(folder)
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")  # the low-momentum one; its text is in the summary
        gen = hxqgs.Generator(**kwargs)
    got = gen.run(n, first)
    assert got.keys() == expected.keys()
    assert got["outputs"] == {"histograms": None, "hepmc": None, "plots": [],
                              "plots_complete": None}
    assert got["timing"]["seconds"] > 0
    for key in expected.keys() - {"timing", "outputs"}:
        assert got[key] == expected[key], key
    assert got["events"] == n
    # The generator's description is the summary's.
    for key in ("projectile", "target", "energy", "seed"):
        assert getattr(gen, key) == expected[key]
    assert gen.inelastic_cross_section_mb == \
        expected["cross_sections_mb"]["inelastic_hadron_nucleon"]


# Beam momenta that no short decimal gives: the command line writes the shortest text of the
# same double.
@pytest.mark.parametrize("kwargs", [dict(projectile="pi+", target="O", plab=60, seed=12),
                                    dict(projectile=-211, target=(27, 13), plab=100 / 3, seed=2),
                                    dict(target="W", sqrt_snn=2 ** 0.5 * 10, no_balance=True),
                                    dict(target="Pb", frame=(4000 / 3, 1580.5), decay_all=True,
                                         stable=[111, "eta"], seed=3)])
def test_command_line_reproduces_the_generators_events(driver, kwargs):
    gen = hxqgs.Generator(**kwargs)
    args = gen.command_line.split()[1:]
    _, folder = driver(*args, "-n", "2", "--hepmc", "e.hepmc3")
    records = read_hepmc(folder.parent / "e.hepmc3")
    assert len(records) == 2
    for record, event in zip(records, gen.events(2)):
        assert [r[2] for _, r in sorted(record["by_id"].items()) if r[1] == 92] == \
            rows(event.strings, ["px", "py", "pz", "e"])
