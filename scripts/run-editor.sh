#!/usr/bin/env bash
# Builds the suite and starts the macro editor on the user's display, as a host would:
# run-editor.sh [host-thread-id language-id]. Before the editor starts, the macro folder
# of user 0 is created in the suite's data folder (the host's file store keeps it; the
# editor never creates it) and its place is printed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
# Every package a step below uses, before the first step.
bash "$root/scripts/packages/install.sh" run-editor
KEYLOOM_PACKAGES=run-editor bash "$root/scripts/setup.sh" --preset app >&2

bin="$root/build/app/bin"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    cat >&2 <<TXT
No display: keyloom is a desktop program and needs one. To try it on a headless machine:
    Xvfb :99 -screen 0 1280x800x24 & DISPLAY=:99 $bin/keyloom-start 0 1033
then look at it with: DISPLAY=:99 import -window root keyloom.png
TXT
    exit 1
fi
# Without a host, thread 0 receives no notifications; the language is English unless given.
if [ $# -ge 2 ]; then args=("$1" "$2"); else args=(0 1033); fi
exec "$bin/keyloom-start" "${args[@]}"
