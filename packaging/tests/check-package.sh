#!/usr/bin/env bash
# The Debian package as a user gets it: check-package.sh <build-dir> <probe> <pkglibdir>.
# Builds the .deb from the build folder, checks its files and dependencies, unpacks it into a
# scratch root, starts the unpacked editor through the unpacked `keyloomctl edit` as the
# desktop entry does, then by itself on a private Xvfb over a scratch data folder (its
# window shows, in English and in Chinese, with nothing on standard error) and loads every
# unpacked plug-in through its register export from a host placed beside them.
set -euo pipefail
build=$1 probe=$2 pkglibdir=usr/$3
scratch=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
    echo "FAILED: $*" >&2
    exit 1
}
# ended <pid>: the exit status of a process this script started, once it has ended; it gets
# 10 s, then it and its children are killed and the check fails.
ended() {
    local pid=$1
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || { wait "$pid"; return; }
        sleep 0.1
    done
    pkill -KILL -P "$pid" 2>/dev/null || true
    kill -KILL "$pid" 2>/dev/null || true
    fail "process $pid did not end within 10 s"
}

echo "== Building the package"
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 ||
    { cat "$scratch/cpack.log"; fail "cpack"; }
deb=$(ls "$scratch"/out/keyloom_*.deb)
dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$' | sort >"$scratch/files"
cat "$scratch/files"

echo "== Its files"
expected=(
    /usr/bin/keyloom
    /usr/bin/keyloomctl
    "/$pkglibdir/keyloomctl"
    "/$pkglibdir/libplatform.so"
    "/$pkglibdir/RX-4820Driver.so"
    "/$pkglibdir/ZNFile.so"
    "/$pkglibdir/ZNHotKey.so"
    "/$pkglibdir/ZNSTray.so"
    "/$pkglibdir/Language/en-US.ini"
    "/$pkglibdir/Language/zh-CN.ini"
    /usr/share/applications/keyloom.desktop
    /usr/share/icons/hicolor/48x48/apps/keyloom.png
    /usr/share/icons/hicolor/scalable/apps/keyloom.svg
    /usr/lib/udev/rules.d/70-keyloom-rx4820.rules
)
for file in "${expected[@]}"; do
    grep -qxF "$file" "$scratch/files" || fail "$file is not in the package"
done
# Nothing a test or a build leaves: every file lies in one of the suite's places.
if grep -vE "^/usr/bin/|^/$pkglibdir/|^/usr/share/(applications|icons|doc|keyloom)/|^/usr/lib/udev/rules.d/" \
    "$scratch/files"; then
    fail "files outside the suite's places"
fi
if grep -E '_test|tests?/|\.a$|CMake' "$scratch/files"; then
    fail "build or test files in the package"
fi

echo "== Its dependencies"
depends=$(dpkg-deb -f "$deb" Depends)
echo "$depends"
names=$(tr ',|' '\n\n' <<<"$depends" | sed -e 's/^ *//' -e 's/[ (].*//')
for package in libc6 libstdc++6 libqt5widgets5 libqt5core5a libjsoncpp25 libhidapi-hidraw0 \
    qttranslations5-l10n fonts-liberation fonts-wqy-microhei; do
    grep -qxF "$package" <<<"$names" || fail "Depends lacks $package"
done

echo "== Unpacked"
root=$scratch/root
dpkg -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/keyloom.desktop" || fail "desktop entry"
grep -q 'ATTRS{idVendor}=="4d19".*TAG+="uaccess"' "$root/usr/lib/udev/rules.d/70-keyloom-rx4820.rules" ||
    fail "udev rule"
grep -qxF 'Exec=keyloomctl edit' "$root/usr/share/applications/keyloom.desktop" ||
    fail "the desktop entry does not start the editor through keyloomctl"
# The unpacked programs take the unpacked libplatform, not the build's.
for program in usr/bin/keyloom "$pkglibdir/keyloomctl"; do
    found=$(ldd "$root/$program" | awk '$1 == "libplatform.so" {print $3}')
    [ -n "$found" ] && [ "$(realpath "$found")" = "$(realpath "$root/$pkglibdir/libplatform.so")" ] ||
        fail "$program takes libplatform from '$found', not from the package"
done
for plugin in "$root/$pkglibdir"/*.so; do
    ldd "$plugin" | grep -q 'not found' && { ldd "$plugin"; fail "$plugin misses a library"; }
done

echo "== The unpacked editor on a private display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 800x700x24 3>"$scratch/display" 2>/dev/null &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$scratch/display" ] && break; sleep 0.1; done
[ -s "$scratch/display" ] || fail "Xvfb did not start"
export DISPLAY=":$(head -n 1 "$scratch/display")"
# A start as on a machine without a session: no runtime folder, a data folder of its own.
export XDG_DATA_HOME=$scratch/data
unset XDG_RUNTIME_DIR
# The single-instance key lives in TMPDIR: an editor running elsewhere does not count.
export TMPDIR=$scratch/tmp
mkdir -p "$TMPDIR"

# As the desktop entry starts it: the unpacked keyloomctl (through its link in bin) creates
# the macro folder and starts the unpacked editor, with standard input at its end.
# A script's background job ignores SIGINT, which keyloomctl leaves ignored; started from a
# terminal, it gets Ctrl+C. env gives it SIGINT as a terminal would.
env --default-signal=INT "$root/usr/bin/keyloomctl" edit --language en </dev/null \
    >"$scratch/edit-out" 2>"$scratch/edit-err" &
edit=$!
window=
for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^KeyLoom$' 2>/dev/null | head -n 1) || true
    [ -n "$window" ] && break
    kill -0 "$edit" 2>/dev/null || break
    sleep 0.1
done
[ -n "$window" ] || { cat "$scratch/edit-out" "$scratch/edit-err"; fail "keyloomctl edit showed no editor"; }
editor_pid=$(xdotool getwindowpid "$window")
[ "$(readlink "/proc/$editor_pid/exe")" = "$(realpath "$root/usr/bin/keyloom")" ] ||
    fail "keyloomctl edit started $(readlink "/proc/$editor_pid/exe"), not the unpacked editor"
grep -qF "macros in $XDG_DATA_HOME/ZNS-V40/UserData/0/zns" "$scratch/edit-out" ||
    { cat "$scratch/edit-out"; fail "keyloomctl edit did not say where the macros are"; }
[ "$(stat -c %a "$XDG_DATA_HOME/ZNS-V40/UserData/0/zns")" = 700 ] || fail "macro folder not user-only"
# Ended as by Ctrl+C, keyloomctl ends the editor with it.
kill -INT "$edit"
ended "$edit" || fail "keyloomctl edit ended with $?"
kill -0 "$editor_pid" 2>/dev/null && fail "the editor outlived keyloomctl edit"

# shot <language id>: starts the editor, waits for its window, saves a picture of the captions
# and ends it.
shot() {
    local language=$1
    "$root/usr/bin/keyloom" 0 "$language" 2>"$scratch/stderr-$language" &
    local editor=$!
    local window=
    for _ in $(seq 300); do
        window=$(xdotool search --onlyvisible --name '^KeyLoom$' 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        kill -0 "$editor" 2>/dev/null || break
        sleep 0.1
    done
    [ -n "$window" ] || { cat "$scratch/stderr-$language"; fail "no editor window ($language)"; }
    # The window is painted once it is mapped; give the first frame its event loop turn.
    sleep 1
    eval "$(xdotool getwindowgeometry --shell "$window")"
    # The captions of the left column (below the 60-pixel title band).
    import -window root -crop "260x340+$((X + 30))+$((Y + 90))" +repage "$scratch/captions-$language.png"
    kill "$editor"
    ended "$editor" || fail "the editor ended with $? on SIGTERM ($language)"
    if [ -s "$scratch/stderr-$language" ]; then
        cat "$scratch/stderr-$language"
        fail "the editor wrote to standard error ($language)"
    fi
}
shot 1033
shot 2052
colours=$(convert "$scratch/captions-1033.png" -format '%k' info:)
[ "$colours" -gt 2 ] || fail "no captions drawn ($colours colours)"
differing=$(compare -metric AE "$scratch/captions-1033.png" "$scratch/captions-2052.png" null: 2>&1 || true)
echo "pixels that differ between English and Chinese: $differing"
[ "${differing%% *}" -gt 100 ] 2>/dev/null || fail "the Chinese captions look like the English ones"

echo "== The unpacked plug-ins, loaded by a host beside them"
cp "$probe" "$root/$pkglibdir/"
convert "$root/usr/share/icons/hicolor/48x48/apps/keyloom.png" -define icon:auto-resize=32,16 \
    "$scratch/keyloom.ico"
# The tray's icon lives on the session bus: the probe gets a private one.
dbus-run-session -- "$root/$pkglibdir/$(basename "$probe")" "$scratch/keyloom.ico" ||
    fail "plug-in probe"
echo "== The package is sound"
