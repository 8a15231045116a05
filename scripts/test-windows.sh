#!/usr/bin/env bash
# The Windows leg: cross-builds rankgen.exe, fetchgen.exe and the test suite for 64-bit Windows
# with Debian's mingw-w64 (GoogleTest built from the sources of Debian's googletest package) and
# runs the suite under wine through CTest: every unit test, the example site against its golden
# copy (line ends and date stamps aside), the site check, oversized inputs, and tuk2.bat run by
# the Windows command interpreter with a stand-in lynx.exe. Wine runs in a prefix of the build's
# own, whose server is stopped at the end. The build folder is its own (build-windows-test), so a
# release build made with -DBUILD_TESTING=OFF never lends it its settings. The Linux suite is
# scripts/test.sh.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build-windows-test}
"$top/scripts/ensure-packages.sh" cmake ninja-build googletest g++-mingw-w64-x86-64-posix wine64 \
  python3 tidy unzip
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
  -DRANKGEN_GTEST_SOURCE_DIR=/usr/src/googletest -DRANKGEN_WERROR=ON -DBUILD_TESTING=ON >/dev/null
cmake --build "$build"

prefix=$build/wineprefix
stop_wine() {
  [ -d "$prefix" ] || return 0
  WINEPREFIX=$prefix "$(command -v wineserver || echo /usr/lib/wine/wineserver)" -k 2>/dev/null ||
    true
  # The server's folder for this prefix, named after its device and inode.
  local server
  server=$(printf 'server-%x-%x' $(stat -c '%d %i' "$prefix"))
  for dir in "${TMPDIR:-/tmp}"/wine-*/"$server"; do
    [ -d "$dir" ] && rm -rf "$dir" && rmdir "$(dirname "$dir")" 2>/dev/null
  done
  return 0
}
trap stop_wine EXIT
# Under load, wine now and then fails to start a program at all (no output, within milliseconds);
# a test that fails is run once more, so that only a failure of the test itself fails the leg.
"$top/scripts/run-ctest.sh" "$build" --repeat until-pass:2
