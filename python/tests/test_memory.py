"""A long loop of events keeps the resident memory flat: nothing of an event outlives it."""
import os

import pytest

import hxqgs


def resident_bytes():
    with open("/proc/self/statm") as f:
        return int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")


@pytest.mark.skipif(os.environ.get("HXQGS_SANITIZED") == "1",
                    reason="under a sanitizer freed memory waits in its quarantine, so the "
                           "resident size grows; leaks are the C++ tests' LeakSanitizer's")
def test_ten_thousand_events_leave_the_memory_flat():
    gen = hxqgs.Generator("p", "C", seed=1)
    strings = 0
    for ev in gen.events(1000):  # allocator pools and caches settle
        strings += len(ev.strings)
    before = resident_bytes()
    for ev in gen.events(10000, first=1000):
        strings += len(ev.strings)
    grown = resident_bytes() - before
    # A leak of one string record (a few hundred bytes) per string of ~10^5 strings would show as
    # tens of MB; the allocator's own fluctuation stays far below 4 MB.
    assert strings > 50000
    assert grown < 4 * 2**20, f"resident memory grew by {grown / 2**20:.1f} MiB"
