#!/usr/bin/env bash
# Renders the example site's main pages in headless Chromium and saves screenshots under docs/.
# The pictures (the records' story, a player's charts) are taken from a second copy of the example
# that has a history of earlier runs (scripts/example_history.py), so that they have a story to
# draw. Not run by CI. Chromium is taken from PATH (or $CHROMIUM); Debian's package is "chromium".
# Usage: scripts/screenshots.sh [SITE_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
site=${1:-}
if [ -z "$site" ]; then
  "$top/scripts/run-example.sh" >/dev/null
  site=${TMPDIR:-/tmp}/rankgen-example/html
fi
browser=${CHROMIUM:-$(command -v chromium || command -v chromium-browser || command -v google-chrome || true)}
[ -n "$browser" ] || { echo "No Chromium on PATH: install Debian's chromium or set CHROMIUM"; exit 1; }
profile=$(mktemp -d)
story=$(mktemp -d)
trap 'rm -rf "$profile" "$story"' EXIT
# The example with a history: one run to find what its first run records, the earlier runs'
# history written before it, and the run again from the example's own files.
build=${BUILD_DIR:-$top/build}
cp -R "$top/examples/." "$story/"
(cd "$story" && "$build/rankgen/rankgen" >/dev/null)
python3 "$top/scripts/example_history.py" "$story"
rm -rf "$story/html" "$story/lc"
cp -R "$top/examples/lc" "$story/lc"
(cd "$story" && "$build/rankgen/rankgen" >/dev/null)
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --hide-scrollbars --user-data-dir="$profile")
# Chromium refuses to start as root with its sandbox on; ordinary users keep the sandbox.
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
mkdir -p "$top/docs"
shoot() {  # page width height name [site]
  "$browser" "${flags[@]}" --window-size="$2,$3" --screenshot="$top/docs/$4.png" \
    "file://${5:-$site}/$1" >/dev/null 2>&1
  echo "docs/$4.png"
}
shoot stage1.htm 1280 900 stage-page
shoot elite.htm 1280 900 elite-page
shoot leaders.htm 1280 900 leaders-page
shoot diffp-1.htm 390 844 phone-standings
shoot player/ingrid.htm 1280 900 player-page
shoot records.htm 1280 900 records-page "$story/html"
shoot records.htm 390 844 phone-records "$story/html"
# Headless Chromium does not scroll to a fragment before its screenshot: the pictures are shot from
# a copy of the page that starts at them (the navigation and tables above left out).
python3 - "$story/html/player/ingrid.htm" "$story/html/player/ingrid-pictures.htm" <<'PY'
import sys
page = open(sys.argv[1], encoding="latin-1").read()
start = page.index("<main")
cut = page.index('<h2 id="points-picture">')
open(sys.argv[2], "w", encoding="latin-1").write(page[:page.index("<nav")] +
                                                 page[start:page.index(">", start) + 1] + page[cut:])
PY
shoot player/ingrid-pictures.htm 1280 900 player-pictures "$story/html"
shoot player/ingrid-pictures.htm 390 844 phone-player-pictures "$story/html"
