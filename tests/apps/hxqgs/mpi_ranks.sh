#!/usr/bin/env bash
# MPI runs of hxqgs against one process: with 2 and 3 ranks (one of them with more ranks than
# events, one with worker processes inside the ranks) the histograms and the summary (timing
# and the HepMC3 name aside) are byte for byte those of one process, and the rank files
# joined by the merge script are its HepMC3 file.
# Usage: mpi_ranks.sh HXQGS MPIEXEC MERGE_SCRIPT
set -euo pipefail
hxqgs=$1
mpiexec=$2
merge=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
launch=("$mpiexec" --oversubscribe)
if [[ $(id -u) -eq 0 ]]; then
  launch+=(--allow-run-as-root)
fi

same_summary() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import json, sys
a, b = (json.load(open(p)) for p in sys.argv[1:3])
for s in (a, b):
    del s["timing"]
    s["outputs"]["hepmc"] = None
sys.exit(0 if json.dumps(a) == json.dumps(b) else 1)
PY
}

status=0
# ranks, events, jobs per rank
for case in "2 57 2" "3 57 1" "3 2 1"; do
  read -r ranks events jobs <<<"$case"
  common=(--target Cu -n "$events" --seed 21 -o run --hepmc run/ev.hepmc3 --quiet --no-plots)
  "$hxqgs" "${common[@]}" --jobs 1
  mv run single
  "${launch[@]}" -n "$ranks" "$hxqgs" "${common[@]}" --jobs "$jobs"
  "$merge" run/ev.hepmc3 >/dev/null
  for f in histograms.yoda ev.hepmc3; do
    if ! cmp -s single/$f run/$f; then
      echo "FAIL: $ranks ranks, $events events: $f differs from one process" >&2
      status=1
    fi
  done
  if ! same_summary single/summary.json run/summary.json; then
    echo "FAIL: $ranks ranks, $events events: summary differs from one process" >&2
    status=1
  fi
  if [[ $(grep -c '"complete": true' run/summary.json) -ne 1 ]]; then
    echo "FAIL: $ranks ranks: summary not complete" >&2
    status=1
  fi
  echo "$ranks ranks, $events events, $jobs jobs each: compared"
  rm -rf run single
done
exit $status
