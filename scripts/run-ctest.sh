#!/usr/bin/env bash
# Runs every test of a build folder with ctest, in parallel; fails when there is none. Under CI
# (CI=true) a skipped test fails the run too, unless its reason says that the system it runs on
# cannot stage it ("not on this system: "): on a fresh machine a test must not pass unchecked
# because something it needs is missing.
# Usage: scripts/run-ctest.sh BUILD [CTEST_OPTION...]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
shift
report=$build/ctest-report.xml
rm -f "$report"
ctest --test-dir "$build" --output-on-failure --no-tests=error -j "$(nproc)" \
  --output-junit "$report" "$@"
if [ "${CI:-}" = true ]; then
  python3 "$top/scripts/check_skips.py" "$report"
fi
