#!/usr/bin/env bash
# Builds the Windows side (build.sh) and runs its tests under wine64 on a private Xvfb:
# test.sh [build-dir] [ctest arguments...] (default build/windows).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$root/build/windows}")
shift || true

# Wine and Xvfb below come from the test command's package list: installed first.
bash "$root/scripts/packages/install.sh" test

export KEYLOOM_WINE_PREFIX=$build/wine
# shellcheck source=wine-env.sh
source "$here/wine-env.sh"

# A display of its own: Wine's windows (hidden ones too) need an X server.
display_file=$(mktemp)
Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3>"$display_file" 2>/dev/null &
xvfb_pid=$!
stop() {
    "$(dirname "$KEYLOOM_WINE64")/wineserver" -k 2>/dev/null || true
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    rm -f "$display_file"
}
trap stop EXIT
# Xvfb writes its display number once it accepts connections.
until [ -s "$display_file" ]; do
    if ! kill -0 "$xvfb_pid" 2>/dev/null; then
        echo "Xvfb did not start" >&2
        exit 1
    fi
    sleep 0.1
done
export DISPLAY=":$(head -n 1 "$display_file")"

bash "$here/build.sh" "$build"
cd "$build"
ctest --output-on-failure --parallel "$(nproc)" "$@"
