#!/usr/bin/env bash
# Makes Debian's source packages reachable for apt-get source: adds a deb-src entry for
# Debian's archive, in the deb822 format of /etc/apt/sources.list.d, unless one exists.
set -euo pipefail
as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}
if grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    exit 0
fi
codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
as_root tee /etc/apt/sources.list.d/debian-src.sources >/dev/null <<SOURCES
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename $codename-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
as_root apt-get update -qq
