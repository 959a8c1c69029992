#!/usr/bin/env bash
# Installs the missing Debian packages, then configures and builds one preset.
# Usage: scripts/setup.sh debug|release [TARGET...]
#   debug: the tests' packages too, and everything; release: the game's packages and TARGETs
#   (all when none are named).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
preset=${1:?usage: scripts/setup.sh debug|release [TARGET...]}
shift
targets=("$@")

lists=("$here/scripts/packages.txt")
[ "$preset" = debug ] && lists+=("$here/scripts/packages-test.txt")
packages=$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "${lists[@]}")
missing=()
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -gt 0 ]; then
    if [ "$(id -u)" -ne 0 ]; then
        echo "missing Debian packages: ${missing[*]}; install them with: sudo apt-get update && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y ${missing[*]}" >&2
        exit 1
    fi
    echo "installing: ${missing[*]}"
    apt-get update -q
    DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi

cd "$here"
if [ ! -f "build/$preset/build.ninja" ]; then
    cmake --preset "$preset"
fi
if [ ${#targets[@]} -gt 0 ]; then
    cmake --build --preset "$preset" -j "$(nproc)" --target "${targets[@]}"
else
    cmake --build --preset "$preset" -j "$(nproc)"
fi
