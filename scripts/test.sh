#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build-test}
# Everything a test needs is installed before the first test starts: no test installs anything.
"$top/scripts/ensure-packages.sh" cmake g++ ninja-build libgtest-dev python3 python3-jsonschema \
  python3-feedparser lynx tidy dpkg-dev man-db file
"$top/scripts/ensure-browser-tools.sh"
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRANKGEN_WERROR=ON \
  -DBUILD_TESTING=ON >/dev/null
cmake --build "$build"
"$top/scripts/run-ctest.sh" "$build"
