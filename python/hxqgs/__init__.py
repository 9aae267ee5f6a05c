"""Collisions of the QGS model as numpy arrays: the events of the hxqgs driver, in Python.

A Generator takes the driver's options as keyword arguments and gives the driver's event i of
that seed and those options, exactly, with the strings and the wounded nucleons as numpy
structured arrays::

    import hxqgs
    gen = hxqgs.Generator("p", "Pb", plab=100, seed=1)
    ev = gen.event(0)
    print(ev.wounded_nucleons, ev.strings["rapidity"])
    summary = gen.run(1000)          # the keys of the driver's summary.json

Frame and units are those of the driver's HepMC3 records: the laboratory (target at rest, beam
along +z), momenta, energies and masses in GeV; lengths in fm (fields ending in _fm). The kind
of a string is one of SOFT, DIFFRACTIVE_PROJECTILE and DIFFRACTIVE_TARGET (0, 1, 2), named in
STRING_KINDS.

Threads: the model draws every random number from CLHEP's one static engine, so the module holds
one process-wide lock while any generator runs the model; generators used from several threads
therefore never interleave their draws and give the same events as alone, but they run one at a
time. Generation releases the GIL, so other Python threads go on meanwhile.
"""

import json
import operator
import warnings

import numpy as np

from . import _hxqgs
from ._hxqgs import Core as _Core
from ._hxqgs import HadronicError, STRING_KINDS

__version__ = _hxqgs.__version__
__all__ = [
    "Generator",
    "Event",
    "HadronicError",
    "STRING_KINDS",
    "SOFT",
    "DIFFRACTIVE_PROJECTILE",
    "DIFFRACTIVE_TARGET",
]

SOFT, DIFFRACTIVE_PROJECTILE, DIFFRACTIVE_TARGET = range(len(STRING_KINDS))

# Options of the driver's event range and outputs: a Generator takes the event range in its
# methods and writes no files, so these would be silently ignored.
_RUN_OPTIONS = ("events", "first_event", "output", "hepmc", "quiet", "force", "no_plots", "jobs",
                "help", "version")

_LIMIT = 2**64


def _text(value):
    """A value as the driver's command line would carry it."""
    return str(value)


def _target_text(target):
    if isinstance(target, (tuple, list)):
        return ",".join(_text(v) for v in target)
    return _text(target)


def _whole(name, value):
    try:
        v = operator.index(value)
    except TypeError:
        raise ValueError(f"{name}: expected a whole number from 0 to 2^64-1, got {value!r}")
    if not 0 <= v < _LIMIT:
        raise ValueError(f"{name}: expected a whole number from 0 to 2^64-1, got {v}")
    return v


def _arguments(projectile, target, plab, sqrt_snn, seed, options):
    """The driver's long options for these keyword arguments, in the --name=value form so that a
    value starting with '-' (the PDG code -211) is not taken for an option."""
    args = [f"--projectile={_text(projectile)}", f"--target={_target_text(target)}"]
    if plab is not None:
        args.append(f"--plab={_text(plab)}")
    if sqrt_snn is not None:
        args.append(f"--sqrt-snn={_text(sqrt_snn)}")
    args.append(f"--seed={_text(seed)}")
    for key, value in options.items():
        name = "--" + key.replace("_", "-")
        if key in _RUN_OPTIONS:
            raise ValueError(f"{name}: an option of the hxqgs program's event range and outputs; "
                             "a Generator takes the events in event(), events() and run() and "
                             "writes no files")
        if value is True:
            args.append(name)
        elif value is not False and value is not None:
            args.append(f"{name}={_text(value)}")
    return args


class Event:
    """One collision, in the laboratory frame (target at rest, beam along +z).

    Attributes:
        index (int): the event index; with the generator's seed and options it fixes the event.
        impact_x_fm, impact_y_fm, impact_parameter_fm (float): the impact parameter of the
            model's selection, fm (for a photon: the transverse position of the struck nucleon).
        wounded_nucleons (int): nucleons that interacted, len(wounded).
        soft_interactions, diffractive_interactions (int): interactions by kind; each wounded
            nucleon had one.
        cut_pomerons (int): soft collisions summed over the soft interactions.
        target_excited (int): diffractive interactions whose target string lies more than
            125 MeV above the nucleon mass.
        broken_pairs (int): parton pairs with a missing parton, dropped without a string (none
            expected).
        strings (numpy structured array, one row per string):
            kind (int8): index into hxqgs.STRING_KINDS: SOFT, DIFFRACTIVE_PROJECTILE or
                DIFFRACTIVE_TARGET;
            first_pdg, second_pdg (int32): PDG codes of the two end partons (quark, antiquark,
                diquark or antidiquark);
            px, py, pz, e (float64): four-momentum of the string, GeV;
            mass (float64): its invariant mass, GeV (negative for a space-like sum);
            rapidity (float64): its rapidity (NaN if E - pz or E + pz is not positive); subtract
                Generator.rapidity_nn for the nucleon-nucleon centre-of-mass frame;
            first_p, second_p (float64, shape 4): px, py, pz, E of the end partons, GeV.
        wounded (numpy structured array, one row per wounded nucleon):
            pdg (int32): 2212 or 2112;
            x_fm, y_fm, z_fm (float64): position in the nucleus, fm;
            px, py, pz, e (float64): four-momentum as the model used it, GeV (for hadron
                projectiles with the binding energy taken off);
            binding_energy (float64): GeV.

    Two events are equal when every field is, the arrays bit for bit.
    """

    def __init__(self, **fields):
        self.__dict__.update(fields)

    def __eq__(self, other):
        if not isinstance(other, Event) or self.__dict__.keys() != other.__dict__.keys():
            return NotImplemented
        for key, value in self.__dict__.items():
            o = other.__dict__[key]
            if isinstance(value, np.ndarray):
                if value.dtype != o.dtype or value.shape != o.shape or \
                        value.tobytes() != o.tobytes():
                    return False
            elif value != o:
                return False
        return True

    def __repr__(self):
        return (f"Event(index={self.index}, wounded_nucleons={self.wounded_nucleons}, "
                f"strings={len(self.strings)}, "
                f"impact_parameter_fm={self.impact_parameter_fm:.3f})")


class Generator:
    """Collisions of one projectile on one nucleus, as the hxqgs driver makes them.

    The arguments are the driver's options under their long names (a dash written as an
    underscore: sqrt_snn for --sqrt-snn), with the driver's defaults, checks and messages:

        projectile: a name (p, pi-, K+, gamma, ...) or a PDG code (2212, -211).
        target: an element symbol from H to U (its most abundant isotope) or a tuple (A, Z).
        plab: beam momentum per nucleon in the rest frame of the target, GeV/c, 3 to 1e9
            (100 when neither plab nor sqrt_snn is given).
        sqrt_snn: instead of plab, the centre-of-mass energy per nucleon pair, GeV.
        seed: seed of the run, 0 to 2^64-1.
        **options: further options of the driver (config="common.toml", whose event-range and
            output keys do not apply here; a flag as name=True). The driver's event-range and
            output options (events, first_event, output, hepmc, quiet, force, no_plots, jobs)
            are refused: the methods take the events and no file is written.

    A bad value raises ValueError with the driver's message, which names the option; a beam
    momentum below 10 GeV/c gives the driver's warning as a UserWarning. Event i depends only
    on the seed, the options and i: gen.event(i) equals event i of
    `hxqgs <the same options> --hepmc FILE` (see command_line), and two generators with the
    same arguments give equal events.

    Attributes (as in the driver's summary.json):
        projectile (dict): name, pdg, mass_GeV.
        target (dict): name ("Pb-208"), A, Z, pdg.
        energy (dict): given_as, plab_GeV, elab_GeV, sqrt_snn_GeV, nucleon_mass_GeV,
            rapidity_nn.
        seed (int).
        inelastic_cross_section_mb (float or None): projectile-nucleon inelastic cross section
            of the pomeron model at sqrt(s_NN); None for a photon.

    Threads: one process-wide lock is held while a generator runs the model (CLHEP's static
    engine is shared by all), so generators in several threads give the same events as alone
    but run one at a time; the GIL is released meanwhile.
    """

    def __init__(self, projectile="p", target="Pb", plab=None, sqrt_snn=None, seed=1,
                 **options):
        self._core = _Core(_arguments(projectile, target, plab, sqrt_snn, seed, options))
        for message in self._core.warnings:
            warnings.warn(message, UserWarning, stacklevel=2)
        description = json.loads(self._core.describe())
        self.projectile = description["projectile"]
        self.target = description["target"]
        self.energy = description["energy"]
        self.seed = description["seed"]
        self.inelastic_cross_section_mb = \
            description["cross_sections_mb"]["inelastic_hadron_nucleon"]

    @property
    def rapidity_nn(self):
        """Rapidity of the nucleon-nucleon centre-of-mass frame in the laboratory."""
        return self.energy["rapidity_nn"]

    @property
    def command_line(self):
        """The hxqgs command line with the same options (add -n, --first-event, --hepmc)."""
        return self._core.command_line

    def event(self, index):
        """The collision of this event index, an Event.

        Raises HadronicError (with the model's message and the index) when the model gave up on
        this collision; the driver skips such an event in its HepMC3 file and counts it in its
        summary.
        """
        return Event(**self._core.event(_whole("index", index)))

    def events(self, n, first=0):
        """Iterates over the events first, first + 1, ..., first + n - 1 (Event objects).

        A failed collision raises HadronicError, which ends the iteration; gen.event(i) goes on
        from any index.
        """
        n = _whole("n", n)
        first = _whole("first", first)
        if first + n > _LIMIT:
            raise ValueError(f"first: the last event index must stay below 2^64, got first = "
                             f"{first} and n = {n}")
        return (Event(**self._core.event(index)) for index in range(first, first + n))

    def run(self, n, first=0):
        """The driver's summary of n events from index first, as a dict with the keys of
        summary.json.

        Failed collisions are counted (events_failed, failed_event_indices, first_failure) as the
        driver counts them. No file is written: outputs.histograms and outputs.hepmc are None and
        outputs.plots is empty; timing is this call's. Ctrl-C raises KeyboardInterrupt.
        """
        return json.loads(self._core.run(_whole("n", n), _whole("first", first)))

    def __repr__(self):
        return (f"Generator({self.projectile['name']!r}, {self.target['name']!r}, "
                f"plab={self.energy['plab_GeV']:.6g}, seed={self.seed})")
