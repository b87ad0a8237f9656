# Sourced: the Wine settings of the cross build. KEYLOOM_WINE_PREFIX names the prefix
# (default: build/windows/wine beside the sources).
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
export WINEPREFIX=${KEYLOOM_WINE_PREFIX:-$root/build/windows/wine}
export WINEARCH=win64
# Wine's own diagnostics would drown the test output.
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installer prompts while the prefix is created, and no debugger for a
# program that crashes: it ends, and its test fails, instead of waiting for a person.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winedbg.exe=d}
KEYLOOM_WINE64=$(command -v wine64 || true)
if [ -z "$KEYLOOM_WINE64" ] && [ -x /usr/lib/wine/wine64 ]; then
    KEYLOOM_WINE64=/usr/lib/wine/wine64
fi
if [ -z "$KEYLOOM_WINE64" ]; then
    echo "wine64 is not installed" >&2
    exit 1
fi
export KEYLOOM_WINE64
