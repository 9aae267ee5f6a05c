#!/usr/bin/env bash
# Builds everything with AddressSanitizer, UBSan and leak detection, runs the whole test suite
# and a 20000-event p + Pb job of the driver under them.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
build=${HX_SANITIZE_BUILD:-build-asan}
events=${HX_SANITIZE_EVENTS:-20000}
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHX_SANITIZE=ON \
  -DHX_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$build" --output-on-failure -j "$(nproc)"
if [[ -x "$build/apps/hxqgs/hxqgs" ]]; then
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
  echo "sanitize: hxqgs, $events p + Pb events at 100 GeV/c"
  "$build/apps/hxqgs/hxqgs" --projectile p --target Pb --plab 100 -n "$events" --seed 7 \
    -o "$out/run" --quiet --no-plots
  echo "sanitize: driver run clean"
fi
