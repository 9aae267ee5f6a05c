#!/usr/bin/env bash
# MPI runs of hxqgs against one process: with 2 and 3 ranks (one of them with more ranks than
# events, one with worker processes inside the ranks) the histograms and the summary (timing
# and the HepMC3 name aside) are byte for byte those of one process, and the rank files
# joined by the merge script are its HepMC3 file.
# A rank stopped by a signal ends the run there: the summary counts the events of the ranks up
# to it, which are those their files hold, and a later rank gives its file up; the merge script
# refuses rank files that are not contiguous parts of one run.
# A worker killed inside a rank ends the whole job at once, with a message and no outputs, not
# even the directory the job made.
# Usage: mpi_ranks.sh HXQGS MPIEXEC MERGE_SCRIPT
set -euo pipefail
hxqgs=$1
mpiexec=$2
merge=$3
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
# A job that hangs is ended rather than left behind.
launch=(timeout -k 5 120 "$mpiexec" --oversubscribe)
if [[ $(id -u) -eq 0 ]]; then
  launch+=(--allow-run-as-root)
fi
# Containers often forbid the cross-process memory access of the shared-memory transport's
# single-copy mode; plain copies work everywhere.
export OMPI_MCA_btl_vader_single_copy_mechanism=none

same_summary() {
  /usr/bin/python3 - "$1" "$2" <<'PY'
import json, sys
a, b = (json.load(open(p)) for p in sys.argv[1:3])
for s in (a, b):
    del s["timing"]
    s["outputs"]["hepmc"] = None
    s["outputs"].pop("hepmc_in_directory", None)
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

# Rank 1 writes into a FIFO that this script reads, so that its block is still under way when
# its SIGTERM comes; ranks 0 and 2 run freely.
mkdir ev
mkfifo ev/ev.rank1.hepmc3
"${launch[@]}" -n 3 "$hxqgs" --target C -n 3000 --seed 4 -o stop --hepmc ev/ev.hepmc3 \
  --quiet --no-plots --jobs 1 --force 2>stop.err &
job=$!
exec 3<ev/ev.rank1.hepmc3
head -c 200000 <&3 >rank1.part
rank1=
for p in $(pgrep -f -- "-o stop --hepmc" || true); do
  if tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qx OMPI_COMM_WORLD_RANK=1; then
    rank1=$p
  fi
done
[[ -n "$rank1" ]] && kill -TERM "$rank1"
cat <&3 >>rank1.part
exec 3<&-
code=0
wait "$job" || code=$?
/usr/bin/python3 - stop/summary.json "$(grep -c '^E ' ev/ev.rank0.hepmc3)" \
  "$(grep -c '^E ' rank1.part)" <<'PY' || status=1
import json, sys
s = json.load(open(sys.argv[1]))
held = int(sys.argv[2]) + int(sys.argv[3])
ok = (s["events"] == held and 1000 < held < 2000 and s["complete"] is False
      and s["interrupted_by"] == "SIGTERM" and s["stopped_rank"] == 1)
print(("" if ok else "FAIL: ") + f"rank 1 stopped: summary {s['events']} events "
      f"(stopped by {s['stopped_by']}), files {held}", file=sys.stderr if not ok else sys.stdout)
sys.exit(0 if ok else 1)
PY
if [[ -z "$rank1" || $code -ne 143 || -e ev/ev.rank2.hepmc3 ]]; then
  echo "FAIL: rank 1 ($rank1) stopped: status $code, $(ls ev): $(cat stop.err)" >&2
  status=1
fi
rm -rf ev stop

# Rank files that are not the contiguous parts of one run.
"${launch[@]}" -n 3 "$hxqgs" --target C -n 30 --seed 4 -o parts --hepmc parts/ev.hepmc3 \
  --quiet --no-plots --jobs 1
"${launch[@]}" -n 3 "$hxqgs" --target C -n 30 --seed 5 -o other --hepmc other/ev.hepmc3 \
  --quiet --no-plots --jobs 1
refused() { # why, then the files to put in place before the merge
  local why=$1
  shift
  rm -rf try && cp -r parts try && "$@"
  if "$merge" try/ev.hepmc3 2>merge.err || ! grep -q "$why" merge.err; then
    echo "FAIL: merge of $* not refused with '$why': $(cat merge.err)" >&2
    status=1
  fi
}
refused "the events between are missing" mv try/ev.rank1.hepmc3 try/ev.rank5.hepmc3
refused "expected rank 1" cp try/ev.rank0.hepmc3 try/ev.rank1.hepmc3
refused "another run" cp other/ev.rank1.hepmc3 try/ev.rank1.hepmc3
refused "no rank_block" sed -i '/^A rank_block/d' try/ev.rank2.hepmc3
refused "without its footer" sed -i /END_EVENT_LISTING/d try/ev.rank1.hepmc3
rm -rf parts other try
echo "rank 1 stopped by a signal: the run ends there; merges of foreign parts refused"

# The job is long; the kill comes as soon as rank 1 has its workers.
"${launch[@]}" -n 3 "$hxqgs" -n 1000000 -o dead --hepmc dead/ev.hepmc3 --quiet --no-plots \
  --jobs 2 2>dead.err &
job=$!
victim=
for _ in $(seq 200); do
  # Under timeout, mpirun starts the ranks of one machine itself, in rank order.
  launcher=$( (pgrep -P "$job" || true) | head -1)
  rank1=
  if [[ -n "$launcher" ]]; then
    rank1=$( (pgrep -P "$launcher" || true) | sort -n | sed -n 2p)
  fi
  if [[ -n "$rank1" ]]; then
    victim=$( (pgrep -P "$rank1" || true) | head -1)
    [[ -n "$victim" ]] && break
  fi
  sleep 0.05
done
if [[ -z "$victim" ]]; then
  echo "FAIL: no worker of rank 1 found" >&2
  kill "$job" 2>/dev/null || true
  wait "$job" || true
  exit 1
fi
kill -KILL "$victim"
code=0
wait "$job" || code=$?
if [[ $code -eq 0 ]] || ! grep -q "hxqgs: error: rank 1: worker process $victim killed by signal 9" dead.err; then
  echo "FAIL: a killed worker gave status $code and: $(cat dead.err)" >&2
  status=1
elif [[ -e dead ]]; then
  echo "FAIL: a failed job left the directory it made: $(ls -A dead)" >&2
  status=1
else
  echo "a killed worker in rank 1 ended the job: status $code"
fi
exit $status
