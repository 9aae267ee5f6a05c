"""Bad arguments: the driver's checks and messages, as ValueError; its warnings as UserWarning."""
import subprocess
import warnings

import pytest

import hxqgs

# (keyword arguments, the same options on the driver's command line, the option named)
BAD_OPTIONS = [
    (dict(projectile="quark"), ["--projectile=quark"], "--projectile"),
    (dict(projectile=99), ["--projectile=99"], "--projectile"),
    (dict(target="Xx"), ["--target=Xx"], "--target"),
    (dict(target=(12, 13)), ["--target=12,13"], "--target"),
    (dict(target=(0, 0)), ["--target=0,0"], "--target"),
    (dict(target=(12, 6, 1)), ["--target=12,6,1"], "--target"),
    (dict(plab=2.5), ["--plab=2.5"], "--plab"),
    (dict(plab=float("nan")), ["--plab=nan"], "--plab"),
    (dict(plab="fast"), ["--plab=fast"], "--plab"),
    (dict(sqrt_snn=1.0), ["--sqrt-snn=1.0"], "--sqrt-snn"),
    (dict(plab=100, sqrt_snn=20), ["--plab=100", "--sqrt-snn=20"], "--plab"),
    (dict(seed=-1), ["--seed=-1"], "--seed"),
    (dict(seed=2**64), ["--seed=18446744073709551616"], "--seed"),
    (dict(seed=None), ["--seed=None"], "--seed"),
    (dict(colour="red"), ["--colour=red"], "--colour"),
]


@pytest.mark.parametrize("kwargs, options, option", BAD_OPTIONS)
def test_bad_options_raise_the_drivers_message(hxqgs_executable, kwargs, options, option):
    with pytest.raises(ValueError) as error:
        hxqgs.Generator(**kwargs)
    message = str(error.value)
    assert option in message
    done = subprocess.run([hxqgs_executable, *options], capture_output=True, text=True)
    assert done.returncode == 2
    assert done.stderr.splitlines()[0] == "hxqgs: error: " + message


@pytest.mark.parametrize("option", ["events", "first_event", "output", "hepmc", "quiet",
                                    "force", "no_plots", "jobs", "help", "version"])
def test_options_of_the_drivers_runs_and_outputs_are_refused(option):
    with pytest.raises(ValueError, match="--" + option.replace("_", "-")):
        hxqgs.Generator(target="C", **{option: True})


@pytest.mark.parametrize("call, name", [
    (lambda g: g.event(-1), "index"),
    (lambda g: g.event(2**64), "index"),
    (lambda g: g.event(1.5), "index"),
    (lambda g: next(g.events(1, first=-3)), "first"),
    (lambda g: next(g.events(2, first=2**64 - 1)), "first"),
    (lambda g: g.run(-1), "n"),
    (lambda g: g.run(0), "--events"),
    (lambda g: g.run(2, first=2**64 - 1), "--first-event"),
])
def test_bad_event_ranges_raise_value_error(call, name):
    gen = hxqgs.Generator(target="C")
    with pytest.raises(ValueError, match=name):
        call(gen)


def test_low_momentum_gives_the_drivers_warning():
    with pytest.warns(UserWarning, match="below the 10 GeV/c") as caught:
        gen = hxqgs.Generator(target="C", plab=5)
    assert gen.run(1)["warnings"] == [str(w.message) for w in caught]
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        hxqgs.Generator(target="C", plab=10)
