#!/usr/bin/env bash
# Builds the intake tests with clang's thread sanitizer and runs those that read pages on several
# threads (the intake against one worker on generated communities, and the whole example
# community). Any data race fails the run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build-tsan}
"$top/scripts/ensure-packages.sh" cmake clang ninja-build libgtest-dev libclang-rt-14-dev
CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DRANKGEN_WERROR=ON -DRANKGEN_TSAN=ON >/dev/null
cmake --build "$build" --target rankgen_intake_test
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
"$build/rankgen/intake/rankgen_intake_test" --gtest_filter='TakeInPlayers*'
