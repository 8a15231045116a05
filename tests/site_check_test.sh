#!/usr/bin/env bash
# The example site as a visitor meets it, generated from a copy of examples/. With CHECK html
# (the default) every local link resolves and every page parses as HTML without errors; with a11y
# Chromium finds no accessibility fault and a phone layout that works on any page; with tables
# clicks and typing sort and filter the tables in Chromium; with story-a11y the records' story and
# the player pages, drawn from a history of earlier runs (scripts/example_history.py), are checked
# as with a11y.
# Usage: site_check_test.sh BUILD SOURCE [html|a11y|tables|story-a11y]
# The environment's RUN and EXE, when set, are the command that runs a program of the build (wine,
# for a Windows cross build) and the programs' file name suffix (.exe).
set -euo pipefail
build=$1
src=$2
check=${3:-html}
if [ "$check" != html ] && [ ! -d "$src/tests/browser/node_modules" ]; then
  echo "run scripts/ensure-browser-tools.sh first (scripts/test.sh does)"
  exit 1
fi
work=$(mktemp -d "${TMPDIR:-/tmp}/rankgen-site.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -R "$src/examples/." "$work/"
cd "$work"
${RUN:-} "$build/rankgen/rankgen${EXE:-}" >rankgen.out || { cat rankgen.out; exit 1; }
if [ "$check" = story-a11y ]; then
  python3 "$src/scripts/example_history.py" "$work"
  rm -rf html lc
  cp -R "$src/examples/lc" lc
  ${RUN:-} "$build/rankgen/rankgen${EXE:-}" >rankgen.out || { cat rankgen.out; exit 1; }
  mkdir story
  cp -R html/static html/player html/records.htm story/
fi
case "$check" in
  html) python3 "$src/tests/check_site.py" html ;;
  a11y) node "$src/tests/browser/a11y_check.js" "$work/html" ;;
  tables) SITE_DIR="$work/html" node --test "$src/tests/browser/tables_test.js" ;;
  story-a11y) node "$src/tests/browser/a11y_check.js" "$work/story" ;;
  *) echo "unknown check $check"; exit 2 ;;
esac
