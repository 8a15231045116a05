#!/usr/bin/env bash
# Runs changes_test.py (or SCRIPT, another test of the feed) with Debian's python3 and its
# python3-feedparser, which checks the feed as a real feed reader parses it. scripts/test.sh
# installs the package before the tests start; a test never installs anything while others run.
# Without it the test is skipped (exit 77), which fails a CI run.
# Usage: changes_test.sh BUILD SOURCE [SCRIPT]
set -uo pipefail
build=$1
src=$2
script=${3:-changes_test.py}
py=/usr/bin/python3
if ! "$py" -c "import feedparser" 2>/dev/null; then
  echo "skipped: python3-feedparser is not installed for $py, so the feed cannot be checked"
  exit 77
fi
exec "$py" "$src/tests/$script" "$build" "$src"
