#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while on its corpus.
#   tools/fuzz.sh [seconds per target]   (default 15)
# New inputs found go to fuzz/corpus/<target>/; crashes to the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."
HX_SETUP_FUZZ=1 tools/setup.sh
seconds=${1:-15}
build=${HX_FUZZ_BUILD:-build-fuzz}
CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHX_SANITIZE=ON \
  -DHX_BUILD_FUZZERS=ON -DHX_BUILD_TESTS=OFF -DHX_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
status=0
for exe in "$build"/fuzz/fuzz_*; do
  [[ -x "$exe" ]] || continue
  name=$(basename "$exe")
  corpus=fuzz/corpus/$name
  mkdir -p "$corpus"
  echo "fuzz: $name for ${seconds}s"
  if ! (cd "$build" && "$OLDPWD/$exe" -seed=1 -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
        -print_final_stats=1 "$OLDPWD/$corpus" 2>"$name.log"); then
    echo "fuzz: $name FAILED; see $build/$name.log"; tail -n 40 "$build/$name.log"; status=1
  else
    grep -E 'stat::number_of_executed_units|cov:' "$build/$name.log" | tail -n 2 || true
  fi
done
exit $status
