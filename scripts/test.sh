#!/usr/bin/env bash
# Builds and runs the whole test suite: the sanitizer builds (address+undefined for
# everything, thread for the threaded plug-ins), a short run of every fuzzing harness, the
# Windows build of the plug-ins under Wine, then the plain build, which also builds the
# Debian package and checks it. Each build is a preset of CMakePresets.json, so an IDE runs
# the same builds and test selections.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"
# Every package any step below uses, before the first step.
bash scripts/packages/install.sh test

jobs=$(nproc)
run_preset() {
    local preset=$1
    bash scripts/setup.sh --preset "$preset"
    ctest --preset "$preset" --parallel "$jobs"
}

failed=0
echo "== Sanitizer build: address and undefined behaviour"
run_preset asan || failed=1
echo "== Sanitizer build: threads (threaded plug-ins)"
run_preset tsan || failed=1
echo "== Fuzzing: every harness for a short bounded run on its seeds"
bash scripts/fuzz.sh --short || failed=1
echo "== Windows build: the plug-ins cross-built with mingw-w64, tested under Wine"
bash scripts/cross-build/test.sh || failed=1
# The plain build last, so that its CTest summary closes the run.
echo "== Plain build: every test, and the Debian package"
run_preset release || failed=1
exit "$failed"
