"""Events of the module on their own: reproducible from the seed and index alone, safe with
several generators alive and several threads, frozen values of the documented dtypes holding a
collision in the laboratory frame, with its particles as the stable set and the frame say."""
import os
import pickle
import signal
import threading
import time

import numpy as np
import pytest

import hxqgs


def test_same_seed_gives_equal_events_in_any_order():
    a = hxqgs.Generator("p", "Cu", seed=2024)
    b = hxqgs.Generator("p", "Cu", seed=2024)
    run = list(a.events(6))
    assert [b.event(i) for i in (5, 2, 5, 0)] == [run[5], run[2], run[5], run[0]]
    assert run[0] != run[1]
    other = hxqgs.Generator("p", "Cu", seed=2025)
    assert all(other.event(i) != run[i] for i in range(6))


def test_numpy_numbers_are_the_numbers_they_hold():
    plain = hxqgs.Generator(-211, (27, 13), plab=100 / 3, seed=9)
    numpy = hxqgs.Generator(np.int32(-211), (np.int64(27), np.uint8(13)),
                            plab=np.float64(100 / 3), seed=np.uint64(9))
    assert numpy.command_line == plain.command_line
    assert numpy.event(1) == plain.event(1)


def test_generators_alive_together_keep_their_own_events():
    reference = [hxqgs.Generator("p", "C", seed=1).event(i) for i in range(3)]
    first = hxqgs.Generator("p", "C", seed=1)
    second = hxqgs.Generator("p", "C", seed=1)
    assert [first.event(i) for i in range(3)] == reference
    # The first one gone, the second must not draw from an engine that was put back or freed.
    del first
    assert [second.event(i) for i in range(3)] == reference
    third = hxqgs.Generator("pi-", "Pb", seed=8)
    del second
    assert third.event(0) == hxqgs.Generator("pi-", "Pb", seed=8).event(0)


def test_threads_do_not_interleave_the_models_draws():
    configs = [dict(projectile="p", target="Pb", seed=3), dict(projectile="pi+", target="C",
                                                                seed=4)]
    expected = [list(hxqgs.Generator(**c).events(12)) for c in configs]
    generators = [hxqgs.Generator(**c) for c in configs]
    got = [[], []]

    def work(k):
        for _ in range(2):  # twice over, so that the threads surely overlap
            got[k] = list(generators[k].events(12))

    threads = [threading.Thread(target=work, args=(k,)) for k in range(2)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    assert got == expected


def test_generation_releases_the_gil():
    gen = hxqgs.Generator("p", "Pb", seed=1)
    window = {}
    # One run long enough (about 0.3 s on any machine) for the main thread to wake many times.
    start = time.perf_counter()
    gen.run(50)
    events = max(300, int(50 * 0.3 / max(time.perf_counter() - start, 1e-6)))

    def work():
        window["start"] = time.perf_counter()
        gen.run(events)
        window["end"] = time.perf_counter()

    ticks = []
    t = threading.Thread(target=work)
    t.start()
    while t.is_alive():
        ticks.append(time.perf_counter())
        time.sleep(0.001)  # wakes up only when it gets the GIL
    t.join()
    # Ticks well inside the run: with the GIL held by the model there would be none.
    margin = 0.2 * (window["end"] - window["start"])
    inside = [x for x in ticks if window["start"] + margin < x < window["end"] - margin]
    assert len(inside) > 10


def test_arrays_have_the_documented_dtypes():
    ev = hxqgs.Generator("p", "Pb", seed=5).event(1)
    assert ev.strings.dtype == np.dtype([
        ("kind", "i1"), ("first_pdg", "<i4"), ("second_pdg", "<i4"), ("px", "<f8"),
        ("py", "<f8"), ("pz", "<f8"), ("e", "<f8"), ("mass", "<f8"), ("rapidity", "<f8"),
        ("first_p", "<f8", (4,)), ("second_p", "<f8", (4,)), ("fate", "i1")])
    assert ev.wounded.dtype == np.dtype([
        ("pdg", "<i4"), ("x_fm", "<f8"), ("y_fm", "<f8"), ("z_fm", "<f8"), ("px", "<f8"),
        ("py", "<f8"), ("pz", "<f8"), ("e", "<f8"), ("binding_energy", "<f8")])
    assert ev.particles.dtype == np.dtype([
        ("pdg", "<i4"), ("charge", "i1"), ("px", "<f8"), ("py", "<f8"), ("pz", "<f8"),
        ("e", "<f8"), ("m", "<f8"), ("status", "i1"), ("parent_string", "<i4"),
        ("parent", "<i4")])
    assert ev.strings.ndim == ev.wounded.ndim == ev.particles.ndim == 1
    assert ev.wounded.shape == (ev.wounded_nucleons,)
    # Counts as numbers of the summary, not numpy scalars.
    for key in ("index", "wounded_nucleons", "soft_interactions", "diffractive_interactions",
                "cut_pomerons", "target_excited", "broken_pairs"):
        assert type(getattr(ev, key)) is int, key
    assert hxqgs.STRING_KINDS == ("soft", "diffractive_projectile", "diffractive_target")
    assert hxqgs.STRING_FATES == ("not_fragmented", "fragmented", "one_hadron", "unsaved",
                                  "photon")


FIELDS = ["index", "impact_x_fm", "impact_y_fm", "impact_parameter_fm", "wounded_nucleons",
          "soft_interactions", "diffractive_interactions", "cut_pomerons", "target_excited",
          "broken_pairs", "strings", "wounded", "particles"]


def test_events_are_frozen_documented_values():
    ev = hxqgs.Generator("p", "Pb", seed=5).event(1)
    assert set(FIELDS) <= set(dir(ev))
    for name in FIELDS:
        assert getattr(hxqgs.Event, name).__doc__, name
        with pytest.raises(AttributeError):
            setattr(ev, name, 0)
        with pytest.raises(AttributeError):
            delattr(ev, name)
    with pytest.raises(AttributeError):
        ev.hadrons = None
    for array in (ev.strings, ev.wounded, ev.particles):
        with pytest.raises(ValueError, match="read-only"):
            array["px"][0] = 1.0
        # Nor can the flag be set back: the view's base refuses writes.
        with pytest.raises(ValueError):
            array.flags.writeable = True


def test_equal_events_hash_alike_and_survive_pickle():
    gen = hxqgs.Generator("pi-", "Cu", seed=3)
    a, b = gen.event(4), hxqgs.Generator("pi-", "Cu", seed=3).event(4)
    assert a == b and hash(a) == hash(b) and a is not b
    assert len({a, b, gen.event(5)}) == 2
    copy = pickle.loads(pickle.dumps(a))
    assert copy == a
    with pytest.raises(ValueError):
        copy.strings.flags.writeable = True


def test_an_event_made_from_arrays_copies_them_read_only():
    ev = hxqgs.Generator("p", "C", seed=2).event(0)
    fields = {name: getattr(ev, name) for name in FIELDS}
    strings = ev.strings.copy()
    fields["strings"] = strings
    made = hxqgs.Event(**fields)
    assert made == ev
    strings["px"] += 1.0  # the caller's array stays its own
    assert made == ev and made.strings is not strings
    with pytest.raises(ValueError):
        made.strings.flags.writeable = True


# (arguments, events): energies from the model's low end to the LHC, nucleons and nuclei, and
# a photon.
PHYSICS_CASES = [
    (dict(projectile="p", target="Pb", plab=100), 30),
    (dict(projectile="pi-", target="C", plab=12), 30),
    (dict(projectile="p", target="Pb", sqrt_snn=5020), 10),
    (dict(projectile="gamma", target="Cu", plab=200), 30),
    (dict(projectile="n", target=(1, 1), plab=400), 30),
]


def string_charge(strings):
    """The charge of these strings' end partons: u +2/3, d and s -1/3, diquarks their two."""
    def thirds(code):
        quarks = [abs(code)] if abs(code) < 10 else [abs(code) // 1000, abs(code) // 100 % 10]
        return (1 if code > 0 else -1) * sum(2 if q == 2 else -1 for q in quarks)
    total = sum(thirds(a) + thirds(b) for a, b in zip(strings["first_pdg"].tolist(),
                                                      strings["second_pdg"].tolist()))
    assert total % 3 == 0
    return total // 3


@pytest.mark.parametrize("kwargs, n", PHYSICS_CASES)
def test_events_describe_a_collision_in_the_laboratory(kwargs, n):
    gen = hxqgs.Generator(seed=6, **kwargs)
    beam = gen.energy["elab_GeV"]
    for ev in gen.events(n):
        s, w = ev.strings, ev.wounded
        assert ev.wounded_nucleons == ev.soft_interactions + ev.diffractive_interactions
        kinds = np.bincount(s["kind"], minlength=3)
        assert kinds[hxqgs.SOFT] == 2 * ev.cut_pomerons
        assert kinds[hxqgs.DIFFRACTIVE_TARGET] == ev.diffractive_interactions
        assert kinds[hxqgs.DIFFRACTIVE_PROJECTILE] <= 1
        assert np.hypot(ev.impact_x_fm, ev.impact_y_fm) == pytest.approx(ev.impact_parameter_fm)
        assert set(w["pdg"].tolist()) <= {2212, 2112}
        # Each string is the sum of its end partons, with its mass.
        ends = s["first_p"] + s["second_p"]
        four = np.stack([s["px"], s["py"], s["pz"], s["e"]], axis=1)
        assert np.allclose(ends, four, rtol=1e-9, atol=1e-9 * beam)
        m2 = four[:, 3] ** 2 - np.sum(four[:, :3] ** 2, axis=1)
        assert np.allclose(np.sign(s["mass"]) * s["mass"] ** 2, m2, rtol=1e-6,
                           atol=1e-9 * beam ** 2)
        # Laboratory frame: the strings move forward along +z and carry at most the beam plus
        # the wounded nucleons with their Fermi motion; their rapidities are the lab ones.
        assert s["e"].sum() <= beam + 1.0 * ev.wounded_nucleons
        assert s["pz"].sum() > 0
        # (Where E - pz in the lab is not a tiny difference of large numbers.)
        lab_y = 0.5 * np.log((s["e"] + s["pz"]) / (s["e"] - s["pz"]))
        exact = (s["mass"] > 0.01) & (s["e"] - s["pz"] > 1e-6 * s["e"])
        assert np.allclose(s["rapidity"][exact], lab_y[exact], atol=1e-6)
        # Wounded nucleons sit inside the nucleus (positions in fm, not mm).
        radius = 1.2 * gen.target["A"] ** (1 / 3) + 3.0
        assert np.all(np.sqrt(w["x_fm"] ** 2 + w["y_fm"] ** 2 + w["z_fm"] ** 2) < radius)
        assert np.all((w["binding_energy"] >= 0) & (w["binding_energy"] < 0.02))
        # The particles: every one from a string, decay products after their decayed parents,
        # the final state with the charge of beam and wounded nucleons and, but for what light
        # strings exchanged with the remnant, the strings' four-momentum.
        p = ev.particles
        assert len(p) >= len(s)
        assert np.all((p["parent_string"] >= 0) & (p["parent_string"] < len(s)))
        rows = np.arange(len(p))
        decayed = p["parent"] >= 0
        assert np.all(p["parent"][decayed] < rows[decayed])
        assert np.all(p["status"][p["parent"][decayed]] == 2)
        final = p[p["status"] == 1]
        protons = np.count_nonzero(w["pdg"] == 2212)
        beam_charge = {"p": 1, "pi-": -1, "gamma": 0, "n": 0}[gen.projectile["name"]]
        unsaved = s[s["fate"] == hxqgs.STRING_FATES.index("unsaved")]
        assert final["charge"].sum() + string_charge(unsaved) == beam_charge + protons
        assert final["e"].sum() + unsaved["e"].sum() == pytest.approx(s["e"].sum(), rel=1e-3)
        assert np.allclose(final["e"] ** 2 - final["px"] ** 2 - final["py"] ** 2 - final["pz"] ** 2,
                           final["m"] ** 2, atol=1e-6 * beam ** 2)


def test_the_stable_set_and_the_level_choose_the_particles():
    def final(**kwargs):
        gen = hxqgs.Generator("p", "Al", seed=3, **kwargs)
        codes = set()
        for ev in gen.events(20):
            codes |= set(ev.particles["pdg"][ev.particles["status"] == 1].tolist())
        return codes
    primary = final()
    assert {211, -211, 2212, 22} <= primary and not {111, 221, 113, 223} & primary
    assert 111 in final(stable="pi0") and 111 in final(stable=[111])
    every = final(decay_all=True)
    # Everything with channels decays: the muon and the neutron too.
    assert {22, 11, -11, 14, -14} <= every <= {22, 11, -11, 12, -12, 14, -14, 2212, -2212}
    assert len(hxqgs.Generator("p", "Al", strings_only=True).event(0).particles) == 0


def test_a_frame_moves_the_particles_along_the_axis_only():
    kwargs = dict(projectile="p", target="Pb", seed=2)
    lab = hxqgs.Generator(**kwargs).event(1).particles
    nn = hxqgs.Generator(frame="nn", **kwargs).event(1).particles
    assert np.array_equal(lab[["pdg", "px", "py", "status"]], nn[["pdg", "px", "py", "status"]])
    assert lab["pz"].sum() > 0 and abs(nn["pz"].sum()) < 0.5 * lab["pz"].sum()
    beams = hxqgs.Generator("p", "Pb", frame=(4000, 1580))
    assert beams.energy["given_as"] == "frame"
    assert beams.frame["beam_momenta_GeV"] == (4000.0, 1580.0)
    assert beams.rapidity_nn == pytest.approx(0.5 * np.log(4000 / 1580), abs=1e-4)


def test_ctrl_c_ends_a_run_with_keyboard_interrupt():
    gen = hxqgs.Generator("p", "Pb", seed=1)
    timer = threading.Timer(0.2, os.kill, (os.getpid(), signal.SIGINT))
    timer.start()
    start = time.perf_counter()
    with pytest.raises(KeyboardInterrupt):
        gen.run(10**6)
    timer.join()
    assert time.perf_counter() - start < 30
    # The generator goes on as before.
    assert gen.event(0) == hxqgs.Generator("p", "Pb", seed=1).event(0)
