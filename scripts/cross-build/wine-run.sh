#!/usr/bin/env bash
# Runs a Windows program of the cross build under wine64, in the build's own Wine prefix:
# wine-run.sh <program.exe> [arguments...]. CMake uses it to discover and run the tests.
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=wine-env.sh
source "$here/wine-env.sh"
exec "$KEYLOOM_WINE64" "$@"
