# Types of the compiled core of the hxqgs package; hxqgs.Generator and hxqgs.Event are the
# interface to use.
from typing import Any, Sequence

__version__: str
STRING_KINDS: tuple[str, ...]
STRING_FATES: tuple[str, ...]

class HadronicError(RuntimeError):
    index: int | None

class Core:
    def __init__(
        self,
        projectile: str | int,
        target: str | tuple[int, int],
        plab: float | None,
        sqrt_snn: float | None,
        seed: int,
        no_balance: bool,
        frame: str | tuple[float, float] | None,
        strings_only: bool,
        stable: str | Sequence[str | int] | None,
        decay_all: bool,
    ) -> None: ...
    def event(self, index: int) -> dict[str, Any]: ...
    def run(self, n: int, first: int) -> dict[str, Any]: ...
    @staticmethod
    def event_range(n: int, first: int) -> tuple[int, int]: ...
    @property
    def description(self) -> dict[str, Any]: ...
    @property
    def warnings(self) -> list[str]: ...
    @property
    def command_line(self) -> str: ...
