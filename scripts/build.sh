#!/usr/bin/env bash
# Configures (once) and builds the project in BUILD_DIR (default: build/ in the checkout).
# Extra arguments go to cmake's configure step.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
"$top/scripts/ensure-packages.sh" cmake g++ ninja-build libgtest-dev
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
fi
cmake --build "$build" -- -k 0 >/dev/null || cmake --build "$build"
