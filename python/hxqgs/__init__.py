"""Collisions of the QGS model as numpy arrays: the events of the hxqgs driver, in Python.

A Generator takes the collision as typed keyword arguments and gives the driver's event i of
that seed and collision, exactly, with the strings, the wounded nucleons and the final-state and
decayed particles as numpy structured arrays::

    import hxqgs
    gen = hxqgs.Generator("p", "Pb", plab=100, seed=1)
    ev = gen.event(0)
    print(ev.wounded_nucleons, ev.strings["rapidity"])
    final = ev.particles[ev.particles["status"] == 1]
    summary = gen.run(1000)          # the keys of the driver's summary.json

Frame and units are those of the driver's HepMC3 records: the run's frame (by default the
laboratory, target at rest, beam along +z; frame= chooses another), momenta, energies and
masses in GeV; lengths in fm (fields ending in _fm). The kind of a string is one of SOFT,
DIFFRACTIVE_PROJECTILE and DIFFRACTIVE_TARGET (0, 1, 2), named in STRING_KINDS; how its
fragmentation ended is named in STRING_FATES.

Threads: the model draws every random number from CLHEP's one static engine, so the module holds
one process-wide lock while any generator runs the model; generators used from several threads
therefore never interleave their draws and give the same events as alone, but they run one at a
time. Generation releases the GIL, so other Python threads go on meanwhile.
"""

from __future__ import annotations

import warnings
from typing import Any, Iterator, NoReturn, Sequence

import numpy as np
import numpy.typing as npt

from . import _hxqgs
from ._hxqgs import Core as _Core
from ._hxqgs import HadronicError, STRING_FATES, STRING_KINDS

__version__: str = _hxqgs.__version__
__all__ = [
    "Generator",
    "Event",
    "HadronicError",
    "STRING_KINDS",
    "STRING_FATES",
    "SOFT",
    "DIFFRACTIVE_PROJECTILE",
    "DIFFRACTIVE_TARGET",
]

SOFT, DIFFRACTIVE_PROJECTILE, DIFFRACTIVE_TARGET = range(len(STRING_KINDS))

# Options of the hxqgs program that a Generator does not take, and what takes their place.
_PROGRAM_OPTIONS = {
    **dict.fromkeys(
        ("events", "first_event"),
        "the events are the arguments of event(), events() and run()"),
    **dict.fromkeys(
        ("output", "hepmc", "quiet", "force", "no_plots", "jobs", "help", "version"),
        "a Generator writes no files and prints nothing"),
    "config": "give the collision as keyword arguments (Generator(**settings) with a dict)",
}


def _read_only(array: npt.NDArray[np.void]) -> npt.NDArray[np.void]:
    """The array as a read-only view whose WRITEABLE flag numpy does not let anyone set again:
    the module's own arrays as they are, any other a read-only copy."""
    base = array.base
    if not array.flags.writeable and isinstance(base, np.ndarray) and base.base is None \
            and not base.flags.writeable:
        return array
    copy = np.array(array, copy=True)
    copy.flags.writeable = False
    return copy.view()


class Event:
    """One collision, in the frame of its generator (by default the laboratory, target at rest,
    beam along +z); momenta, energies and masses in GeV, lengths in fm.

    A frozen value: its attributes and its arrays are read-only. Two events are equal when every
    field is, the arrays bit for bit, and equal events hash alike. Events pickle (to return them
    from worker processes).

    The arrays are numpy structured arrays. strings, one row per string:
        kind (int8): index into hxqgs.STRING_KINDS: SOFT, DIFFRACTIVE_PROJECTILE or
            DIFFRACTIVE_TARGET;
        first_pdg, second_pdg (int32): PDG codes of the two end partons (quark, antiquark,
            diquark or antidiquark);
        px, py, pz, e (float64): four-momentum of the string, GeV;
        mass (float64): its invariant mass, GeV (negative for a space-like sum);
        rapidity (float64): its rapidity (NaN if E - pz or E + pz is not positive); subtract
            Generator.rapidity_nn for the nucleon-nucleon centre-of-mass frame;
        first_p, second_p (float64, shape 4): px, py, pz, E of the end partons, GeV;
        fate (int8): index into hxqgs.STRING_FATES, how fragmentation ended for it:
            not_fragmented (strings_only), fragmented, one_hadron (a light string, its momentum
            exchanged with a partner), unsaved (a light string no exchange saved: no
            particles), photon (a photon's unexcited diffractive side, which goes on as the
            photon).
    wounded, one row per wounded nucleon:
        pdg (int32): 2212 or 2112;
        x_fm, y_fm, z_fm (float64): position in the nucleus, fm;
        px, py, pz, e (float64): four-momentum as the model used it, GeV (for hadron
            projectiles with the binding energy taken off);
        binding_energy (float64): GeV.
    particles, one row per hadron (or photon, or lepton) of the hadron level, empty with
    strings_only: the strings' own hadrons string by string, then the decay products, each after
    the particle it came from:
        pdg (int32), charge (int8, units of e);
        px, py, pz, e, m (float64): four-momentum and mass (a resonance's own), GeV;
        status (int8): 1 final, 2 decayed (its products follow in the array);
        parent_string (int32): row of strings it comes from, through its decays;
        parent (int32): row of particles it decayed from; -1 for a string's own hadron.
    """

    # The fields in one tuple, in the order of _FIELDS: an event is made with one assignment.
    __slots__ = ("_values",)
    _values: tuple[int, float, float, float, int, int, int, int, int, int,
                   npt.NDArray[np.void], npt.NDArray[np.void], npt.NDArray[np.void]]
    _FIELDS = ("index", "impact_x_fm", "impact_y_fm", "impact_parameter_fm", "wounded_nucleons",
               "soft_interactions", "diffractive_interactions", "cut_pomerons", "target_excited",
               "broken_pairs", "strings", "wounded", "particles")

    def __init__(self, *, index: int, impact_x_fm: float, impact_y_fm: float,
                 impact_parameter_fm: float, wounded_nucleons: int, soft_interactions: int,
                 diffractive_interactions: int, cut_pomerons: int, target_excited: int,
                 broken_pairs: int, strings: npt.NDArray[np.void],
                 wounded: npt.NDArray[np.void], particles: npt.NDArray[np.void]) -> None:
        object.__setattr__(self, "_values", (
            index, impact_x_fm, impact_y_fm, impact_parameter_fm, wounded_nucleons,
            soft_interactions, diffractive_interactions, cut_pomerons, target_excited,
            broken_pairs, _read_only(strings), _read_only(wounded), _read_only(particles)))

    @property
    def index(self) -> int:
        """The event index; with the generator's seed and collision it fixes the event."""
        return self._values[0]

    @property
    def impact_x_fm(self) -> float:
        """x of the impact parameter of the model's selection, fm (for a photon: of the
        transverse position of the struck nucleon)."""
        return self._values[1]

    @property
    def impact_y_fm(self) -> float:
        """y of the impact parameter, fm."""
        return self._values[2]

    @property
    def impact_parameter_fm(self) -> float:
        """The impact parameter, fm: the length of (impact_x_fm, impact_y_fm)."""
        return self._values[3]

    @property
    def wounded_nucleons(self) -> int:
        """Nucleons that interacted, len(wounded)."""
        return self._values[4]

    @property
    def soft_interactions(self) -> int:
        """Soft (cut-pomeron) interactions; each wounded nucleon had one interaction."""
        return self._values[5]

    @property
    def diffractive_interactions(self) -> int:
        """Diffractive interactions."""
        return self._values[6]

    @property
    def cut_pomerons(self) -> int:
        """Soft collisions summed over the soft interactions; each gives two strings."""
        return self._values[7]

    @property
    def target_excited(self) -> int:
        """Diffractive interactions whose target string lies more than 125 MeV above the
        nucleon mass."""
        return self._values[8]

    @property
    def broken_pairs(self) -> int:
        """Parton pairs with a missing parton, dropped without a string (none expected)."""
        return self._values[9]

    @property
    def strings(self) -> npt.NDArray[np.void]:
        """The strings, one row each (fields in the class docstring), read-only."""
        return self._values[10]

    @property
    def wounded(self) -> npt.NDArray[np.void]:
        """The wounded nucleons, one row each (fields in the class docstring), read-only."""
        return self._values[11]

    @property
    def particles(self) -> npt.NDArray[np.void]:
        """The hadron level's particles, final (status 1) and decayed (2), one row each
        (fields in the class docstring), read-only; empty with strings_only."""
        return self._values[12]

    def _fields(self) -> dict[str, Any]:
        return dict(zip(self._FIELDS, self._values))

    def _key(self) -> tuple[Any, ...]:
        return tuple((v.dtype, v.shape, v.tobytes()) if isinstance(v, np.ndarray) else v
                     for v in self._values)

    def __setattr__(self, name: str, value: object) -> NoReturn:
        raise AttributeError(f"Event is read-only: cannot set {name!r}")

    def __delattr__(self, name: str) -> NoReturn:
        raise AttributeError(f"Event is read-only: cannot delete {name!r}")

    def __eq__(self, other: object) -> bool:
        if not isinstance(other, Event):
            return NotImplemented
        return self._key() == other._key()

    def __hash__(self) -> int:
        return hash(self._key())

    def __reduce__(self) -> tuple[Any, ...]:
        return (_event, (self._fields(),))

    def __repr__(self) -> str:
        return (f"Event(index={self.index}, wounded_nucleons={self.wounded_nucleons}, "
                f"strings={len(self.strings)}, particles={len(self.particles)}, "
                f"impact_parameter_fm={self.impact_parameter_fm:.3f})")


def _event(fields: dict[str, Any]) -> Event:
    """An Event from its fields, for pickle."""
    return Event(**fields)


class Generator:
    """Collisions of one projectile on one nucleus, as the hxqgs driver makes them.

    The arguments, with the driver's defaults, ranges and messages:

        projectile: a name (p, pi-, K+, gamma, ...) or a PDG code (2212, -211).
        target: an element symbol from H to U (its most abundant isotope) or (A, Z).
        plab: beam momentum per nucleon in the rest frame of the target, GeV/c, 3 to 1e9
            (100 when neither plab nor sqrt_snn is given).
        sqrt_snn: instead of plab, the centre-of-mass energy per nucleon pair, GeV.
        seed: seed of the run, 0 to 2^64-1.
        no_balance: keep the strings as the model builds them, as the driver's --no-balance.
        frame: the frame of the events' arrays: "target" (at rest, the default), "nn" (the
            nucleon-nucleon centre of mass) or the two beams' momenta per nucleon (P1, P2) in
            GeV/c, the projectile's along +z and the target's along -z, which then give the
            energy (instead of plab or sqrt_snn), as the driver's --frame.
        strings_only: stop at the strings (no particles), as --strings-only.
        stable: particles kept final besides the primary ones (c tau >= 1 cm), by name or PDG
            code ("pi0", ["pi0", 221]), as --stable.
        decay_all: decay every particle with decay channels except those stable names, as
            --decay-all.

    A value of the wrong type raises TypeError, one out of range ValueError; either names the
    parameter ("plab: accepts beam momenta from 3 to ..."). The driver's options of the event
    range and outputs (events, output, hepmc, ...) and its configuration file are refused with
    a TypeError that says what takes their place. A beam momentum below 10 GeV/c gives the
    driver's warning as a UserWarning. Event i depends only on the seed, the collision and i:
    gen.event(i) equals event i of `hxqgs <the same options> --hepmc FILE` (see command_line),
    and two generators with the same arguments give equal events.

    Attributes (as in the driver's summary.json; frame also without the hadron level):
        frame (dict): name ("target", "nn", "beams"), description, beam_momenta_GeV ((P1, P2)
            or None), rapidity_nn (of the nucleon-nucleon centre of mass in the frame).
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

    frame: dict[str, Any]
    projectile: dict[str, Any]
    target: dict[str, Any]
    energy: dict[str, Any]
    seed: int
    inelastic_cross_section_mb: float | None

    # **refused takes the hxqgs program's options only to say what replaces them; a type
    # checker flags any keyword it receives.
    def __init__(self, projectile: str | int = "p", target: str | tuple[int, int] = "Pb",
                 plab: float | None = None, sqrt_snn: float | None = None, seed: int = 1, *,
                 no_balance: bool = False, frame: str | tuple[float, float] | None = None,
                 strings_only: bool = False, stable: str | Sequence[str | int] | None = None,
                 decay_all: bool = False, **refused: NoReturn) -> None:
        for name in refused:
            if name in _PROGRAM_OPTIONS:
                raise TypeError(f"{name}: an option of the hxqgs program, not of a Generator; "
                                f"{_PROGRAM_OPTIONS[name]}")
            raise TypeError(f"Generator() got an unexpected keyword argument {name!r}")
        self._core = _Core(projectile, target, plab, sqrt_snn, seed, no_balance, frame,
                           strings_only, stable, decay_all)
        for message in self._core.warnings:
            warnings.warn(message, UserWarning, stacklevel=2)
        description = self._core.description
        self.frame = description["frame"]
        self.projectile = description["projectile"]
        self.target = description["target"]
        self.energy = description["energy"]
        self.seed = description["seed"]
        self.inelastic_cross_section_mb = description["inelastic_cross_section_mb"]

    @property
    def rapidity_nn(self) -> float:
        """Rapidity of the nucleon-nucleon centre-of-mass frame in the frame of the events."""
        rapidity: float = self.frame["rapidity_nn"]
        return rapidity

    @property
    def command_line(self) -> str:
        """The hxqgs command line of the same collision (add -n, --first-event, --hepmc)."""
        return self._core.command_line

    def event(self, index: int) -> Event:
        """The collision of this event index, an Event.

        Raises HadronicError (with the model's message and the index) when the model gave up on
        this collision; the driver skips such an event in its HepMC3 file and counts it in its
        summary.
        """
        return Event(**self._core.event(index))

    def events(self, n: int, first: int = 0) -> Iterator[Event]:
        """Iterates over the events first, first + 1, ..., first + n - 1 (Event objects).

        A failed collision raises HadronicError, which ends the iteration; gen.event(i) goes on
        from any index.
        """
        n, first = _Core.event_range(n, first)
        core = self._core
        return (Event(**core.event(index)) for index in range(first, first + n))

    def run(self, n: int, first: int = 0) -> dict[str, Any]:
        """The driver's summary of n events (at least 1) from index first, as a dict with the
        keys and values of summary.json.

        Failed collisions are counted (events_failed, failed_event_indices, first_failure) as the
        driver counts them. No file is written: outputs.histograms and outputs.hepmc are None and
        outputs.plots is empty; timing is this call's. Ctrl-C raises KeyboardInterrupt.
        """
        return self._core.run(n, first)

    def __repr__(self) -> str:
        return (f"Generator({self.projectile['name']!r}, {self.target['name']!r}, "
                f"plab={self.energy['plab_GeV']:.6g}, seed={self.seed})")
