#!/usr/bin/env bash
# The example site in Debian's Chromium: generated from a copy of examples/, then either checked
# for accessibility and the phone layout on every page (a11y) or its tables sorted and filtered
# by clicks and typing (tables). Usage: browser_site_test.sh BUILD SOURCE a11y|tables
set -euo pipefail
build=$1
src=$2
check=$3
[ -d "$src/tests/browser/node_modules" ] ||
  { echo "run scripts/ensure-browser-tools.sh first (the browser_tools test does)"; exit 1; }
work=$(mktemp -d "${TMPDIR:-/tmp}/rankgen-browser.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -R "$src/examples/." "$work/"
cd "$work"
"$build/rankgen/rankgen" >rankgen.out || { cat rankgen.out; exit 1; }
case "$check" in
  a11y) node "$src/tests/browser/a11y_check.js" "$work/html" ;;
  tables) SITE_DIR="$work/html" node --test "$src/tests/browser/tables_test.js" ;;
  *) echo "unknown check $check"; exit 2 ;;
esac
