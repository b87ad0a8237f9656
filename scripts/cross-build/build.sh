#!/usr/bin/env bash
# The Windows build of the plug-ins and their tests, cross-compiled with mingw-w64:
# build.sh [build-dir] (default build/windows, the "windows" preset of CMakePresets.json).
# Installs the Debian packages it needs,
# builds jsoncpp and hidapi (Debian's source packages) and GoogleTest (/usr/src/googletest)
# for Windows once into <build-dir>/deps, then configures and builds the suite. The tests run
# under wine64 (see test.sh beside this script).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath -m "${1:-$root/build/windows}")
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=$(nproc)

# The packages come from the test command's list (cross compiler, dpkg-dev for Debian's
# source packages, wine64, Xvfb), installed when any is missing.
bash "$root/scripts/packages/install.sh" test

deps=$build/deps
prefix=$deps/prefix
mkdir -p "$deps"

# Builds a dependency once from Debian's source package, patches applied:
# build_debian_source <name> <source package> <source folder glob> <cmake options...>
build_debian_source() {
    local name=$1 package=$2 folder=$3
    shift 3
    [ -f "$deps/$name.done" ] && return 0
    if ! ls "$deps"/src/$folder/CMakeLists.txt >/dev/null 2>&1; then
        bash "$here/debian-sources.sh"
        mkdir -p "$deps/src"
        (cd "$deps/src" && apt-get source -qq "$package")
    fi
    local source_dir
    source_dir=$(ls -d "$deps"/src/$folder/ | head -n 1)
    cmake -S "$source_dir" -B "$deps/$name-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_CROSSCOMPILING_EMULATOR="" \
        -DBUILD_SHARED_LIBS=OFF "$@"
    cmake --build "$deps/$name-build" --parallel "$jobs"
    cmake --install "$deps/$name-build" >/dev/null
    touch "$deps/$name.done"
}

build_debian_source jsoncpp libjsoncpp-dev 'libjsoncpp-*' \
    -DBUILD_STATIC_LIBS=ON -DBUILD_OBJECT_LIBS=OFF \
    -DJSONCPP_WITH_TESTS=OFF -DJSONCPP_WITH_POST_BUILD_UNITTEST=OFF \
    -DJSONCPP_WITH_PKGCONFIG_SUPPORT=ON -DJSONCPP_WITH_CMAKE_PACKAGE=ON
# hidapi's Windows backend goes over the HID class driver.
build_debian_source hidapi libhidapi-dev 'hidapi-*' \
    -DHIDAPI_WITH_TESTS=OFF -DHIDAPI_BUILD_HIDTEST=OFF

# GoogleTest from the sources Debian installs, built once.
if [ ! -f "$deps/googletest.done" ]; then
    cmake -S /usr/src/googletest -B "$deps/googletest-build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_CROSSCOMPILING_EMULATOR="" \
        -DBUILD_SHARED_LIBS=OFF -DBUILD_GMOCK=ON -Dgtest_disable_pthreads=OFF
    cmake --build "$deps/googletest-build" --parallel "$jobs"
    cmake --install "$deps/googletest-build" >/dev/null
    touch "$deps/googletest.done"
fi

# pkg-config finds only what was built for Windows.
export PKG_CONFIG_LIBDIR=$prefix/lib/pkgconfig:$prefix/share/pkgconfig
unset PKG_CONFIG_PATH
if [ "$build" = "$root/build/windows" ]; then
    # The preset holds the same settings, for an IDE.
    (cd "$root" && cmake --preset windows)
elif [ ! -f "$build/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$build" -G Ninja \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DCMAKE_CROSSCOMPILING_EMULATOR="$here/wine-run.sh" \
        -DKEYLOOM_BUILD_EDITOR=OFF -DKEYLOOM_BUILD_BENCHMARKS=OFF
fi
# Test discovery runs the test programs under Wine; the prefix is created once up front
# so that parallel discoveries do not race to create it.
KEYLOOM_WINE_PREFIX=$build/wine bash "$here/wine-prefix.sh"
KEYLOOM_WINE_PREFIX=$build/wine cmake --build "$build" --parallel "$jobs"
