#!/usr/bin/env bash
# Builds the tests of the run's threads with clang's thread sanitizer and runs those that use
# them: the worker pool, the intake against one worker on generated communities, the standings
# computed on several workers against one, and whole runs of the example community, whose pages
# are rendered on several threads. Any data race fails the run.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build-tsan}
"$top/scripts/ensure-packages.sh" cmake clang ninja-build libgtest-dev libclang-rt-14-dev
CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DRANKGEN_WERROR=ON -DRANKGEN_TSAN=ON >/dev/null
cmake --build "$build" --target platform_test rankgen_intake_test rankgen_standings_test \
  rankgen_run_test
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
"$build/platform/platform_test" --gtest_filter='WorkerPool*'
"$build/rankgen/intake/rankgen_intake_test" --gtest_filter='TakeInPlayers*'
"$build/rankgen/standings/rankgen_standings_test" --gtest_filter='Standings.SeveralWorkers*'
"$build/rankgen/run/rankgen_run_test" --gtest_filter='PublishedWhole*:RankingPagesRun*:CheckTest.*'
