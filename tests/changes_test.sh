#!/usr/bin/env bash
# Runs changes_test.py with Debian's python3 and its python3-feedparser, which checks the feed as
# a real feed reader parses it. The package is installed when absent; the test is skipped (exit
# 77) only when it cannot be.
# Usage: changes_test.sh BUILD SOURCE
set -uo pipefail
build=$1
src=$2
py=/usr/bin/python3
if ! "$py" -c "import feedparser" 2>/dev/null; then
  "$src/scripts/ensure-packages.sh" python3-feedparser || true
  if ! "$py" -c "import feedparser" 2>/dev/null; then
    echo "skipped: python3-feedparser cannot be installed for $py, so the feed cannot be checked"
    exit 77
  fi
fi
exec "$py" "$src/tests/changes_test.py" "$build" "$src"
