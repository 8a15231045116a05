#!/usr/bin/env bash
# The whole run on the example community against its golden copy: every page (the player pages
# included), the standings as data, every saved times file and the messages, byte for byte, with
# the date stamps masked.
# Usage: example_site_golden_test.sh BUILD SOURCE. With RANKGEN_UPDATE_GOLDEN set (not empty), the
# switch every golden comparison of the suite reads, the golden copy is rewritten instead.
set -euo pipefail
build=$(cd "$1" && pwd)  # absolute: the run happens in a work folder
src=$(cd "$2" && pwd)
golden=$src/tests/golden/example_site
work=$(mktemp -d "${TMPDIR:-/tmp}/rankgen-golden.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -R "$src/examples/." "$work/"
cd "$work"
status=0
"$build/rankgen/rankgen" >messages.txt || status=$?
[ $status -eq 0 ] || { echo "rankgen exited with $status"; cat messages.txt; exit 1; }

mkdir -p "$work/actual/html/player" "$work/actual/lc"
months='January|February|March|April|May|June|July|August|September|October|November|December'
for page in html/*.htm html/player/*.htm; do
  sed -E "s/($months) [0-9]{1,2}, [0-9]{4} [0-9]{1,2}:[0-9]{2} [AP]M/DATE/g" "$page" \
    >"$work/actual/$page"
done
sed -E 's/"date":"[0-9T:-]{19}"/"date":"DATE"/' html/standings.json >"$work/actual/html/standings.json"
cp html/times.csv "$work/actual/html/"
cp lc/*.bak "$work/actual/lc/"
cp messages.txt "$work/actual/"

if [ -n "${RANKGEN_UPDATE_GOLDEN:-}" ]; then
  rm -rf "$golden"
  mkdir -p "$golden"
  cp -R "$work/actual/." "$golden/"
  echo "golden copy rewritten in $golden"
  exit 0
fi
diff -r -u "$golden" "$work/actual" | head -n 60
diff -r -q "$golden" "$work/actual" >/dev/null
