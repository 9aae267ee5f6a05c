#!/usr/bin/env bash
# Sets up, builds and runs the driver's default job (p + Pb at 100 GeV/c, 10000 events) into
# hxqgs-out/. Options are passed on to hxqgs, e.g. tools/run.sh --target C -n 2000 --force.
set -euo pipefail
cd "$(dirname "$0")/.."
tools/setup.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)" --target hxqgs
exec build/apps/hxqgs/hxqgs "$@"
