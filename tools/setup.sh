#!/usr/bin/env bash
# Installs the Debian packages the project builds and runs with; does nothing when all are
# there. Uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libclhep-dev
  libgtest-dev libgmock-dev googletest
  libbenchmark-dev
  libhepmc3-dev libcli11-dev nlohmann-json3-dev
  python3 python3-matplotlib python3-numpy python3-scipy
  pybind11-dev python3-dev python3-pytest python3-mypy
)
# The sanitizer and fuzzer builds need clang and its runtime.
if [[ "${HX_SETUP_FUZZ:-0}" == "1" ]]; then
  packages+=(clang libclang-rt-14-dev)
fi

# MPI for the driver's runs across machines (the build uses it when found).
if [[ "${HX_SETUP_MPI:-0}" == "1" ]]; then
  packages+=(libopenmpi-dev openmpi-bin)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
echo "setup: installing ${missing[*]}" >&2
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
