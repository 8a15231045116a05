#!/usr/bin/env bash
# Builds everything with warnings as errors and runs every test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build-test}
"$top/scripts/ensure-packages.sh" cmake g++ ninja-build libgtest-dev python3 python3-jsonschema \
  lynx tidy
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRANKGEN_WERROR=ON -DBUILD_TESTING=ON >/dev/null
cmake --build "$build"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)"
