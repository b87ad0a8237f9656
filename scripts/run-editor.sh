#!/usr/bin/env bash
# Builds the suite and starts the macro editor on the user's display through the suite's own
# host: run-editor.sh [en|zh]. `keyloomctl edit` creates the macro folder of user 0 in the
# suite's data folder (through the file store; the editor never creates it), prints its
# place, then runs the editor, printing "macros changed" each time it saves or deletes a
# macro; a line "en" or "zh" on standard input switches the editor's language.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
usage="usage: run-editor.sh [en|zh] (default: the locale's language)"
case "${1:-}" in
-h | --help) echo "$usage"; exit 0 ;;
esac
if [ $# -gt 1 ]; then
    echo "$usage" >&2
    exit 2
fi
args=(edit)
# The language: en or zh (a language id such as 2052 works too); else the locale decides.
[ $# -eq 1 ] && args+=(--language "$1")

# Every package a step below uses, before the first step.
bash "$root/scripts/packages/install.sh" run-editor
KEYLOOM_PACKAGES=run-editor bash "$root/scripts/setup.sh" --preset app >&2

bin="$root/build/app/bin"
# An X display only: keyloom runs on X11 (through XWayland in a Wayland session).
if [ -z "${DISPLAY:-}" ]; then
    cat >&2 <<TXT
No X display: keyloom is an X11 desktop program and needs one. To try it on a headless machine:
    Xvfb :99 -screen 0 1280x800x24 & DISPLAY=:99 $bin/keyloomctl ${args[*]}
then look at it with: DISPLAY=:99 import -window root keyloom.png
TXT
    exit 1
fi
exec "$bin/keyloomctl" "${args[@]}"
