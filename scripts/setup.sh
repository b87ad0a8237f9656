#!/usr/bin/env bash
# Configures and builds one build of the suite, incrementally:
#   setup.sh --preset <name> [cmake options...]   a preset of CMakePresets.json (build/<name>)
#   setup.sh <build-dir> [cmake options...]       any folder
# First installs the Debian packages of the list $KEYLOOM_PACKAGES (scripts/packages/, by
# default "test", which holds everything) when any is missing. Options given for an existing
# build folder are applied: the folder is configured again with them.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
bash "$root/scripts/packages/install.sh" "${KEYLOOM_PACKAGES:-test}"

if [ "${1:-}" = "--preset" ]; then
    preset=${2:?usage: setup.sh --preset <name> [cmake options...]}
    shift 2
    cd "$root"
    cmake --preset "$preset" "$@"
    cmake --build --preset "$preset" --parallel "$(nproc)"
    exit 0
fi

build=${1:?usage: setup.sh <build-dir> | --preset <name> [cmake options...]}
shift
if [ ! -f "$build/CMakeCache.txt" ] || (($#)); then
    cmake -S "$root" -B "$build" -G Ninja "$@"
fi
cmake --build "$build" --parallel "$(nproc)"
