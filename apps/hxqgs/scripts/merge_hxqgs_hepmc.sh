#!/bin/sh
# Joins the HepMC3 files of the ranks of an MPI run of hxqgs (NAME.rank0.hepmc3,
# NAME.rank1.hepmc3, ...) into NAME.hepmc3: the header of rank 0, the events of every rank in
# rank order (which is index order), the footer. The result is the file one process writes.
# Every rank file names its block of the event indices in its run attribute rank_block
# ("RANK RANKS FIRST COUNT"); the files are joined only when they are the ranks 0, 1, ... of one
# run (the same options and number of ranks), their blocks follow each other and every event
# lies in its file's block in increasing order. A run that stopped early leaves the files of
# the ranks up to the one that stopped: fewer files than ranks, still contiguous.
# Usage: merge_hxqgs_hepmc.sh RUN/NAME.hepmc3   (the --hepmc name of the run)
set -eu
if [ $# -ne 1 ]; then
  echo "usage: $0 NAME.hepmc3 (the --hepmc name of the MPI run)" >&2
  exit 2
fi
target=$1
stem=${target%.hepmc3}
if [ -e "$target" ]; then
  echo "$0: $target exists; remove it first" >&2
  exit 2
fi
set --
k=0
while [ -f "$stem.rank$k.hepmc3" ]; do
  set -- "$@" "$stem.rank$k.hepmc3"
  k=$((k + 1))
done
if [ $# -eq 0 ]; then
  echo "$0: no $stem.rank0.hepmc3" >&2
  exit 2
fi
# A rank file beyond the first missing one would be silently left out: its events and those of
# the missing rank are a gap.
for f in "$stem".rank*.hepmc3; do
  rank=${f#"$stem.rank"}
  rank=${rank%.hepmc3}
  case $rank in
  '' | *[!0-9]*) continue ;;
  esac
  if [ "$rank" -ge "$k" ]; then
    echo "$0: $f exists but $stem.rank$k.hepmc3 does not: the events between are missing" >&2
    exit 2
  fi
done
tmp="$target.tmp-$$"
trap 'rm -f "$tmp"' EXIT
awk -v self="$0" '
  # Event indices reach 2^64: compared and added as decimal strings, beyond awk numbers.
  function less(a, b) {
    if (length(a) != length(b)) return length(a) < length(b)
    return a < b
  }
  function plus(a, b,   s, carry, i, d) {
    s = ""; carry = 0
    while (length(a) < length(b)) a = "0" a
    while (length(b) < length(a)) b = "0" b
    for (i = length(a); i > 0; i--) {
      d = substr(a, i, 1) + substr(b, i, 1) + carry
      carry = d >= 10 ? 1 : 0
      s = (d % 10) s
    }
    return carry ? "1" s : s
  }
  function refuse(why) {
    printf "%s: %s: %s\n", self, FILENAME, why > "/dev/stderr"
    failed = 1
    exit 2
  }
  function check_header() {
    if (blockRank == "") refuse("no rank_block attribute: not the file of a rank of hxqgs")
    if (blockRank != file - 1) refuse("is the file of rank " blockRank ", expected rank " file - 1)
    if (file == 1) {
      ranks = blockRanks; options = fileOptions; next_first = blockFirst
    } else {
      if (blockRanks != ranks) refuse("is a rank of a run of " blockRanks " ranks, not of " ranks)
      if (fileOptions != options) refuse("is a rank of another run (other options)")
      if (blockFirst != next_first)
        refuse("its block starts at event " blockFirst ", the block before it ends before " next_first)
    }
    if (file > ranks + 0) refuse("more files than the " ranks " ranks of the run")
    block_end = plus(blockFirst, blockCount)
    next_first = block_end
    last = ""
  }
  FNR == 1 {
    if (file > 0 && part != "footer") {
      FILENAME = previous; refuse("ends without its footer")
    }
    file++; part = "header"; blockRank = ""; fileOptions = ""; previous = FILENAME
  }
  part == "header" && /^A rank_block / {
    blockRank = $3; blockRanks = $4; blockFirst = $5; blockCount = $6
    next
  }
  part == "header" && /^A options / { fileOptions = $0 }
  part == "header" && /^E / { check_header(); part = "events" }
  /^HepMC::Asciiv3-END_EVENT_LISTING/ {
    if (part == "header") check_header()
    part = "footer"
  }
  part == "events" && /^A 0 event_index / {
    index_ = $4
    if (less(index_, blockFirst) || !less(index_, block_end))
      refuse("event " index_ " lies outside its block")
    if (last != "" && !less(last, index_)) refuse("event " index_ " does not follow event " last)
    last = index_
  }
  part == "header" && file == 1 { print }
  part == "events" { print }
  part == "footer" && file == 1 { footer = footer $0 "\n" }
  END {
    if (failed) exit 2
    if (part != "footer") { FILENAME = previous; refuse("ends without its footer") }
    printf "%s", footer
  }
' "$@" >"$tmp"
mv "$tmp" "$target"
trap - EXIT
echo "$target: $# ranks"
