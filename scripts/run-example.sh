#!/usr/bin/env bash
# The main job on the bundled example community: builds what is missing, copies examples/ into a
# fresh work folder (never writing into the checkout's examples/), runs fetchgen and rankgen there
# and says where the site is. The players' pages are already in examples/lc, so the fetch script
# that fetchgen writes is not run here.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
work=${1:-${TMPDIR:-/tmp}/rankgen-example}
"$top/scripts/build.sh"
build=${BUILD_DIR:-$top/build}
rm -rf "$work"
mkdir -p "$work"
cp -R "$top/examples/." "$work/"
cd "$work"
"$build/fetchgen/fetchgen"
"$build/rankgen/rankgen"
echo "The site is in $work/html/ (start with $work/html/roster.htm)."
