#!/usr/bin/env bash
# Renders the example site's main pages in headless Chromium and saves screenshots under docs/.
# Not run by CI. Chromium is taken from PATH (or $CHROMIUM); Debian's package is "chromium".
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
trap 'rm -rf "$profile"' EXIT
flags=(--headless --disable-gpu --disable-quic --no-first-run --disable-background-networking
       --disable-component-update --disable-sync --hide-scrollbars --user-data-dir="$profile")
# Chromium refuses to start as root with its sandbox on; ordinary users keep the sandbox.
[ "$(id -u)" -eq 0 ] && flags+=(--no-sandbox)
mkdir -p "$top/docs"
shoot() {  # page width height name
  "$browser" "${flags[@]}" --window-size="$2,$3" --screenshot="$top/docs/$4.png" \
    "file://$site/$1" >/dev/null 2>&1
  echo "docs/$4.png"
}
shoot stage1.htm 1280 900 stage-page
shoot elite.htm 1280 900 elite-page
shoot leaders.htm 1280 900 leaders-page
shoot diffp-1.htm 390 844 phone-standings
shoot player/ingrid.htm 1280 900 player-page
