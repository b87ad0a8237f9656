#!/usr/bin/env bash
# Builds and runs the libFuzzer harnesses of fuzz/ (clang, KEYLOOM_FUZZ).
#
#   fuzz.sh --short                 every harness for a few thousand runs (a test: < 3 min)
#   fuzz.sh [--runs N] [--parallel P] [harness...]
#                                   the long run: N runs each (default 1000000), P harnesses
#                                   at a time (default 2), all harnesses unless named
#   fuzz.sh --list                  the harnesses' names
#
# Options: --build DIR (default build/fuzz). Each harness works on a copy of its seed corpus
# in DIR/corpus/<name>, so the repository's seeds stay small; a failing input is kept in
# DIR/artifacts/<name>/ and the script exits 1.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$root/build/fuzz
runs=1000000
parallel=2
short=0
list=0
harnesses=()
while (($#)); do
    case $1 in
        --short) short=1; runs=3000 ;;
        --runs) runs=$2; shift ;;
        --parallel) parallel=$2; shift ;;
        --build) build=$2; shift ;;
        --list) list=1 ;;
        -h|--help) sed -n '2,13p' "$0"; exit 0 ;;
        -*) echo "unknown option $1" >&2; exit 2 ;;
        *) harnesses+=("$1") ;;
    esac
    shift
done

all=(container_read store_paths macro_file ini_lookup ico_file tray_json profile_document
     thread_datagram)
if ((list)); then printf '%s\n' "${all[@]}"; exit 0; fi
if ((${#harnesses[@]} == 0)); then harnesses=("${all[@]}"); fi
mkdir -p "$build/logs"

if [ ! -f "$build/CMakeCache.txt" ]; then
    CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEYLOOM_FUZZ=ON \
        -DKEYLOOM_BUILD_TESTS=OFF -DKEYLOOM_BUILD_BENCHMARKS=OFF
fi
cmake --build "$build" --parallel 4 --target "${harnesses[@]/%/_fuzzer}"

# One harness: its seeds, its dictionary if any, a bounded input size, one process.
run_one() {
    local name=$1
    local corpus=$build/corpus/$name artifacts=$build/artifacts/$name/
    mkdir -p "$corpus" "$artifacts"
    cp -n "$root/fuzz/$name/corpus/"* "$corpus/" 2>/dev/null || true
    local options=(-runs="$runs" -max_len=8192 -timeout=10 -rss_limit_mb=2048
                   -artifact_prefix="$artifacts" -print_final_stats=1)
    if [ -f "$root/fuzz/$name/$name.dict" ]; then
        options+=(-dict="$root/fuzz/$name/$name.dict")
    fi
    if ((short)); then
        # The seeds only, so a short run leaves no corpus behind to grow from run to run.
        corpus=$(mktemp -d)
        cp "$root/fuzz/$name/corpus/"* "$corpus/"
    fi
    local log=$build/logs/$name.log
    if (cd "$build" && "$build/bin/${name}_fuzzer" "${options[@]}" "$corpus") >"$log" 2>&1; then
        echo "$name: $(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}') runs, no finding"
        status=0
    else
        echo "$name: FAILED, see $log and $artifacts" >&2
        tail -n 30 "$log" >&2
        status=1
    fi
    if ((short)); then rm -rf "$corpus"; fi
    return $status
}

rm -f "$build"/logs/*.status
for name in "${harnesses[@]}"; do
    (set +e; run_one "$name"; echo $? >"$build/logs/$name.status") &
    # A new harness starts as soon as a running one ends.
    while (($(jobs -rp | wc -l) >= parallel)); do
        wait -n || true
    done
done
wait
failed=0
for name in "${harnesses[@]}"; do
    if [ "$(cat "$build/logs/$name.status" 2>/dev/null)" != 0 ]; then failed=1; fi
done
exit $failed
