#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a while on its corpus.
#   tools/fuzz.sh [seconds per target]   (default 15)
#   tools/fuzz.sh --merge [target...]    (minimises the committed corpora, all targets by default)
# The committed corpus fuzz/corpus/<target>/ is only read: new inputs go to the scratch corpus
# <build>/corpus/<target>/ and crashes to the build folder, so the checkout stays clean. To keep
# new inputs, minimise them into the committed corpus with --merge after copying them there.
set -euo pipefail
cd "$(dirname "$0")/.."
HX_SETUP_FUZZ=1 tools/setup.sh
build=${HX_FUZZ_BUILD:-build-fuzz}
merge=0
if [[ "${1:-}" == "--merge" ]]; then
  merge=1
  shift
fi
seconds=15
if [[ $merge -eq 0 ]]; then
  seconds=${1:-15}
fi
CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHX_SANITIZE=ON \
  -DHX_BUILD_FUZZERS=ON -DHX_BUILD_TESTS=OFF -DHX_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "${HX_JOBS:-$(nproc)}"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
root=$PWD

if [[ $merge -eq 1 ]]; then
  targets=("$@")
  if [[ ${#targets[@]} -eq 0 ]]; then
    for exe in "$build"/fuzz/fuzz_*; do [[ -x "$exe" ]] && targets+=("$(basename "$exe")"); done
  fi
  for name in "${targets[@]}"; do
    corpus=fuzz/corpus/$name
    minimal=$build/merged/$name
    rm -rf "$minimal" && mkdir -p "$minimal"
    # -merge=1 copies into the first directory only the inputs that add coverage.
    (cd "$build" && "$root/$build/fuzz/$name" -merge=1 -timeout=30 -rss_limit_mb=4096 \
      "$root/$minimal" "$root/$corpus" 2>"$name.merge.log")
    # Inputs kept under a descriptive name (regression cases) keep it.
    for f in "$corpus"/*; do
      base=$(basename "$f")
      [[ "$base" =~ ^[0-9a-f]{40}$ ]] && continue
      hash=$(sha1sum "$f" | cut -d' ' -f1)
      [[ -e "$minimal/$hash" ]] && mv "$minimal/$hash" "$minimal/$base"
    done
    before=$(find "$corpus" -type f | wc -l)
    rm -rf "$corpus" && mkdir -p "$corpus" && cp "$minimal"/* "$corpus"/
    echo "fuzz: $name corpus $before -> $(find "$corpus" -type f | wc -l) inputs"
  done
  exit 0
fi

status=0
for exe in "$build"/fuzz/fuzz_*; do
  [[ -x "$exe" ]] || continue
  name=$(basename "$exe")
  corpus=fuzz/corpus/$name
  scratch=$build/corpus/$name
  mkdir -p "$scratch"
  echo "fuzz: $name for ${seconds}s"
  if ! (cd "$build" && "$root/$exe" -seed=1 -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 \
        -print_final_stats=1 "$root/$scratch" "$root/$corpus" 2>"$name.log"); then
    echo "fuzz: $name FAILED; see $build/$name.log"; tail -n 40 "$build/$name.log"; status=1
  else
    grep -E 'stat::number_of_executed_units|cov:' "$build/$name.log" | tail -n 2 || true
  fi
done
exit $status
