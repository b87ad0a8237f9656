#!/usr/bin/env bash
# Builds the suite and starts the macro editor on the user's display:
# run-editor.sh [host-thread-id language-id]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build/app"
bash "$root/scripts/setup.sh" "$build" -DKEYLOOM_BUILD_TESTS=OFF -DKEYLOOM_BUILD_BENCHMARKS=OFF >&2

editor="$build/bin/keyloom"
if [ ! -x "$editor" ]; then
    echo "The build in $build has no editor keyloom (configured with KEYLOOM_BUILD_EDITOR=OFF?)." >&2
    exit 1
fi
# An X display only: keyloom runs on X11 (through XWayland in a Wayland session).
if [ -z "${DISPLAY:-}" ]; then
    cat >&2 <<TXT
No X display: keyloom is an X11 desktop program and needs one. To try it on a headless machine:
    Xvfb :99 -screen 0 1280x800x24 & DISPLAY=:99 $editor 0 1033
then look at it with: DISPLAY=:99 import -window root keyloom.png
TXT
    exit 1
fi
# Without a host, thread 0 receives no notifications and the language is English.
if [ $# -ge 2 ]; then args=("$1" "$2"); else args=(0 1033); fi
exec "$editor" "${args[@]}"
