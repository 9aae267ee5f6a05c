"""Bad arguments: a wrong type raises TypeError and a value out of range ValueError, each naming
the Python parameter; the driver's checks give their messages; its warnings become UserWarning."""
import subprocess
import warnings

import pytest

import hxqgs


def drivers_refusal(hxqgs_executable, options):
    """The driver's message for these options, without its prefix: '--option: why'."""
    done = subprocess.run([hxqgs_executable, *options], capture_output=True, text=True)
    assert done.returncode == 2
    prefix = "hxqgs: error: "
    line = done.stderr.splitlines()[0]
    assert line.startswith(prefix + "--")
    return line[len(prefix):]


# (keyword arguments, the driver's options with the same values): out of the driver's range,
# refused with its message, which names the Python parameter instead of the option.
OUT_OF_RANGE = [
    (dict(projectile="quark"), ["--projectile=quark"]),
    (dict(projectile=99), ["--projectile=99"]),
    (dict(target="Xx"), ["--target=Xx"]),
    (dict(target="12,6,1"), ["--target=12,6,1"]),
    (dict(target=(12, 13)), ["--target=12,13"]),
    (dict(target=[0, 0]), ["--target=0,0"]),
    (dict(target=(301, 1)), ["--target=301,1"]),
    (dict(plab=2.5), ["--plab=2.5"]),
    (dict(plab=1e10), ["--plab=1e+10"]),
    (dict(projectile="pi+", target="Al", sqrt_snn=1.0), ["--projectile=pi+", "--target=Al",
                                                          "--sqrt-snn=1"]),
    (dict(frame="lab"), ["--frame=lab"]),
    (dict(frame=(1.0, 0.5)), ["--frame=1,0.5"]),
    (dict(frame=(4000, 1580), plab=100), ["--frame=4000,1580", "--plab=100"]),
    (dict(stable="pion"), ["--stable=pion"]),
    (dict(stable=["pi0", 311]), ["--stable=pi0,311"]),
    (dict(strings_only=True, decay_all=True), ["--strings-only", "--decay-all"]),
]


@pytest.mark.parametrize("kwargs, options", OUT_OF_RANGE)
def test_values_out_of_range_raise_the_drivers_message(hxqgs_executable, kwargs, options):
    with pytest.raises(ValueError) as error:
        hxqgs.Generator(**kwargs)
    option, why = drivers_refusal(hxqgs_executable, options).split(":", 1)
    assert str(error.value) == option[2:].replace("-", "_") + ":" + why


# (keyword arguments, the exception, the start of its message: the parameter and the reason)
BAD_ARGUMENTS = [
    (dict(plab="100"), TypeError, "plab: expected a number in GeV/c"),
    (dict(plab="fast"), TypeError, "plab: expected a number in GeV/c"),
    (dict(plab=True), TypeError, "plab: expected a number in GeV/c"),
    (dict(plab=1j), TypeError, "plab: expected a number in GeV/c"),
    (dict(plab=float("nan")), ValueError, "plab: accepts beam momenta from 3 to"),
    (dict(plab=float("inf")), ValueError, "plab: accepts beam momenta from 3 to"),
    (dict(plab=10**400), ValueError, "plab: 1" + "0" * 400 + " is too large"),
    (dict(plab=100, sqrt_snn=20), ValueError, "plab: excludes sqrt_snn"),
    (dict(sqrt_snn="5020"), TypeError, "sqrt_snn: expected a number in GeV"),
    (dict(seed=None), TypeError, "seed: expected a whole number (int), got NoneType None"),
    (dict(seed=1.0), TypeError, "seed: expected a whole number"),
    (dict(seed="1"), TypeError, "seed: expected a whole number"),
    (dict(seed=True), TypeError, "seed: expected a whole number"),
    (dict(seed=-1), ValueError, "seed: expected a whole number from 0 to 2^64 - 1, got -1"),
    (dict(seed=2**64), ValueError, "seed: expected a whole number from 0 to 2^64 - 1"),
    (dict(projectile=2212.0), TypeError, "projectile: expected a name (str) or a PDG code"),
    (dict(projectile=None), TypeError, "projectile: expected a name (str) or a PDG code"),
    (dict(target=208), TypeError, "target: expected an element symbol (str) or"),
    (dict(target=(208, "82")), TypeError, "target: expected a whole number"),
    (dict(target=(12, 6, 1)), ValueError, "target: expected the mass number and charge"),
    (dict(target=(-12, 6)), ValueError, "target: expected a whole number from 0"),
    (dict(no_balance=1), TypeError, "no_balance: expected True or False"),
    (dict(frame=5), TypeError, "frame: expected \"target\", \"nn\" or the two beams"),
    (dict(frame=(4000, "1580")), TypeError, "frame: expected a number in GeV/c"),
    (dict(frame=(4000,)), ValueError, "frame: expected \"target\", \"nn\" or the two beams"),
    (dict(strings_only=None), TypeError, "strings_only: expected True or False"),
    (dict(decay_all="yes"), TypeError, "decay_all: expected True or False"),
    (dict(stable=111), TypeError, "stable: expected particle names (str) or PDG codes"),
    (dict(stable=[111, 22.0]), TypeError, "stable: expected particle names (str) or PDG codes"),
    (dict(stable=["pi0,eta"]), ValueError, "stable: expected one particle per item"),
    (dict(events=10), TypeError,
     "events: an option of the hxqgs program, not of a Generator; the events are the arguments "
     "of event()"),
    (dict(config="run.toml"), TypeError, "config: an option of the hxqgs program"),
    (dict(colour="red"), TypeError, "Generator() got an unexpected keyword argument 'colour'"),
]


@pytest.mark.parametrize("kwargs, kind, start", BAD_ARGUMENTS)
def test_bad_arguments_name_the_parameter(kwargs, kind, start):
    with pytest.raises(kind) as error:
        hxqgs.Generator(**kwargs)
    assert type(error.value) is kind
    assert str(error.value).startswith(start), str(error.value)


@pytest.mark.parametrize("option", ["first_event", "output", "hepmc", "quiet", "force",
                                    "no_plots", "jobs", "help", "version"])
def test_options_of_the_drivers_runs_and_outputs_are_refused(option):
    with pytest.raises(TypeError, match=f"^{option}: an option of the hxqgs program"):
        hxqgs.Generator(target="C", **{option: True})


@pytest.mark.parametrize("call, kind, name", [
    (lambda g: g.event(-1), ValueError, "index"),
    (lambda g: g.event(2**64), ValueError, "index"),
    (lambda g: g.event(1.5), TypeError, "index"),
    (lambda g: g.event(None), TypeError, "index"),
    (lambda g: g.events(1, first=-3), ValueError, "first"),
    (lambda g: g.events(2, first=2**64 - 1), ValueError, "first"),
    (lambda g: g.events(2.0), TypeError, "n"),
    (lambda g: g.run(-1), ValueError, "n"),
    (lambda g: g.run("5"), TypeError, "n"),
    (lambda g: g.run(1, first=None), TypeError, "first"),
])
def test_bad_event_ranges_name_the_parameter(call, kind, name):
    gen = hxqgs.Generator(target="C")
    with pytest.raises(kind, match=f"^{name}: "):
        call(gen)


# A run's range is the driver's: at least one event, the last index below 2^64 - 1.
@pytest.mark.parametrize("n, first, options", [
    (0, 0, ["--events=0"]),
    (2, 2**64 - 2, ["--events=2", "--first-event=18446744073709551614"]),
])
def test_bad_runs_raise_the_drivers_message(hxqgs_executable, n, first, options):
    gen = hxqgs.Generator(target="C")
    with pytest.raises(ValueError) as error:
        gen.run(n, first)
    option, why = drivers_refusal(hxqgs_executable, options).split(":", 1)
    assert str(error.value) == {"--events": "n", "--first-event": "first"}[option] + ":" + why


def test_the_last_index_of_events_may_be_the_largest():
    gen = hxqgs.Generator(target="C")
    assert list(gen.events(0, first=2**64 - 1)) == []
    assert [ev.index for ev in gen.events(1, first=2**64 - 1)] == [2**64 - 1]


def test_low_momentum_gives_the_drivers_warning():
    with pytest.warns(UserWarning, match="below the 10 GeV/c") as caught:
        gen = hxqgs.Generator(target="C", plab=5)
    assert gen.run(1)["warnings"] == [str(w.message) for w in caught]
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        hxqgs.Generator(target="C", plab=10)
