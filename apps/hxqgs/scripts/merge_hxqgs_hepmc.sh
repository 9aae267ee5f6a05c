#!/bin/sh
# Joins the HepMC3 files of the ranks of an MPI run of hxqgs (NAME.rank0.hepmc3,
# NAME.rank1.hepmc3, ...) into NAME.hepmc3: the header of rank 0, the events of every rank in
# rank order (which is index order), the footer. The result is the file one process writes.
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
tmp="$target.tmp-$$"
trap 'rm -f "$tmp"' EXIT
awk '
  FNR == 1 { file++; part = "header" }
  part == "header" && /^E / { part = "events" }
  /^HepMC::Asciiv3-END_EVENT_LISTING/ { part = "footer" }
  part == "header" && file == 1 { print }
  part == "events" { print }
  part == "footer" && file == 1 { footer = footer $0 "\n" }
  END { printf "%s", footer }
' "$@" >"$tmp"
mv "$tmp" "$target"
trap - EXIT
echo "$target: $# ranks"
