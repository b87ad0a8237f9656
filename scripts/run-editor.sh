#!/usr/bin/env bash
# Builds the suite and starts the macro editor on the user's display:
# run-editor.sh [host-thread-id language-id]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/app"
bash "$root/scripts/setup.sh" "$build" -DKEYLOOM_BUILD_TESTS=OFF -DKEYLOOM_BUILD_BENCHMARKS=OFF >&2

editor="$build/bin/keyloom"
if [ ! -x "$editor" ]; then
    echo "Built the plug-ins into $build/bin; the editor keyloom is not part of this build yet." >&2
    ls "$build/bin" >&2
    exit 0
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<TXT
No display: keyloom is a desktop program and needs one. To try it on a headless machine:
    Xvfb :99 -screen 0 1280x800x24 & DISPLAY=:99 $editor 0 1033
then look at it with: DISPLAY=:99 import -window root keyloom.png
TXT
    exit 1
fi
# Without a host, thread 0 receives no notifications and the language is English.
if [ $# -ge 2 ]; then args=("$1" "$2"); else args=(0 1033); fi
exec "$editor" "${args[@]}"
