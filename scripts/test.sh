#!/usr/bin/env bash
# Builds and runs the whole test suite: the sanitizer builds (address+undefined for
# everything, thread for the threaded plug-ins), the Windows build of the plug-ins under
# Wine, then the plain build.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

jobs=$(nproc)
run_suite() {
    local build=$1
    shift
    local ctest_args=()
    while [ "$#" -gt 0 ] && [ "$1" != "--" ]; do ctest_args+=("$1"); shift; done
    [ "${1:-}" = "--" ] && shift
    bash scripts/setup.sh "$build" "$@"
    (cd "$build" && ctest --output-on-failure --parallel "$jobs" "${ctest_args[@]}")
}

# The sanitizers cannot follow a thread that TerminateThread cancels while it unwinds, so
# the termination tests run in the plain and Windows builds only.
failed=0
echo "== Sanitizer build: address and undefined behaviour"
run_suite build/asan -LE 'e2e' -E 'Terminat' -- -DKEYLOOM_SANITIZER=address -DKEYLOOM_BUILD_BENCHMARKS=OFF || failed=1
echo "== Sanitizer build: threads (threaded plug-ins)"
run_suite build/tsan -L 'threads' -E 'Terminat' -- -DKEYLOOM_SANITIZER=thread -DKEYLOOM_BUILD_BENCHMARKS=OFF -DKEYLOOM_BUILD_EDITOR=OFF || failed=1
echo "== Windows build: the plug-ins cross-built with mingw-w64, tested under Wine"
bash scripts/cross-build/test.sh build/windows || failed=1
# The plain build last, so that its CTest summary closes the run.
echo "== Plain build: every test"
run_suite build/release || failed=1
exit "$failed"
