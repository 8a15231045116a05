#!/usr/bin/env bash
# The whole run on the example community against its golden copy: every page (the player pages
# included), the feed, the standings as data, every saved times file and the messages, byte for
# byte, with the date stamps masked; the static files as they are in examples/static/.
# Usage: example_site_golden_test.sh BUILD SOURCE. With RANKGEN_UPDATE_GOLDEN set (not empty), the
# switch every golden comparison of the suite reads, the golden copy is rewritten instead.
# The environment's RUN and EXE, when set, are the command that runs a program of the build (wine,
# for a Windows cross build) and the programs' file name suffix (.exe). With LINE_END=crlf (a
# Windows build) every line written must end with CR LF, and is compared as a line feed.
set -euo pipefail
build=$(cd "$1" && pwd)  # absolute: the run happens in a work folder
src=$(cd "$2" && pwd)
golden=$src/tests/golden/example_site
work=$(mktemp -d "${TMPDIR:-/tmp}/rankgen-golden.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -R "$src/examples/." "$work/"
cd "$work"
status=0
${RUN:-} "$build/rankgen/rankgen${EXE:-}" >messages.txt || status=$?
[ $status -eq 0 ] || { echo "rankgen exited with $status"; cat messages.txt; exit 1; }
# The static files are published byte for byte, on every system.
diff -r "$src/examples/static" html/static || { echo "html/static differs from static/"; exit 1; }
if [ "${LINE_END:-lf}" = crlf ]; then
  for file in messages.txt $(find html -type f -not -path 'html/static/*') lc/*.bak; do
    # Saved times that the run left as they were keep the line ends they came with.
    cmp -s "$file" "$src/examples/$file" && continue
    if grep -q -a $'[^\r]$' "$file" || grep -q -a '^$' "$file"; then
      echo "$file has a line that does not end with CR LF"
      exit 1
    fi
    # times.csv has CR LF on every system.
    [ "$file" = html/times.csv ] || sed -i 's/\r$//' "$file"
  done
fi

mkdir -p "$work/actual/html/player" "$work/actual/lc"
months='January|February|March|April|May|June|July|August|September|October|November|December'
for page in html/*.htm html/player/*.htm; do
  # The pictures name the days of the history, which the run itself began today.
  sed -E -e "s/($months) [0-9]{1,2}, [0-9]{4} [0-9]{1,2}:[0-9]{2} [AP]M/DATE/g" \
    -e "s/[0-9]{4}-[0-9]{2}-[0-9]{2}/DAY/g" "$page" \
    >"$work/actual/$page"
done
sed -E 's/"date":"[0-9T:-]{19}(Z|[+-][0-9]{2}:[0-9]{2})"/"date":"DATE"/' html/standings.json >"$work/actual/html/standings.json"
# The feed of a site without site.txt; its dates are the run's, and its ids hash them (the feed's
# own id, the folder's path).
sed -E -e 's/urn:uuid:[0-9a-f-]{36}/ID/g' \
  -e 's/[0-9]{4}-[0-9]{2}-[0-9]{2}T[0-9]{2}:[0-9]{2}:[0-9]{2}(Z|[+-][0-9]{2}:[0-9]{2})/TIME/g' \
  html/changes.xml >"$work/actual/html/changes.xml"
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
