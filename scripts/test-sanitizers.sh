#!/usr/bin/env bash
# Builds the whole test suite with clang's address and undefined-behaviour sanitizers and runs it.
# Any sanitizer report fails the run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build-sanitize}
"$top/scripts/ensure-packages.sh" cmake clang ninja-build libgtest-dev libclang-rt-14-dev \
  python3 python3-jsonschema python3-feedparser lynx tidy
"$top/scripts/ensure-browser-tools.sh"
CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DRANKGEN_WERROR=ON -DRANKGEN_SANITIZE=ON >/dev/null
cmake --build "$build"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$top/scripts/run-ctest.sh" "$build"
