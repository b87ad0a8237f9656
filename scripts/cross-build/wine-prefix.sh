#!/usr/bin/env bash
# Creates the build's Wine prefix once, and waits until Wine has finished setting it up.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=wine-env.sh
source "$here/wine-env.sh"
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    "$KEYLOOM_WINE64" wineboot --init >/dev/null 2>&1
    "$(dirname "$KEYLOOM_WINE64")/wineserver" --wait || true
fi
