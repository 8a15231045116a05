#!/usr/bin/env bash
# The Windows zip as an operator gets it: made by cpack from this cross build and unpacked. It
# holds rankgen.exe, fetchgen.exe, tuk3.bat and a README.txt (the job in ten lines) at its top,
# and the examples and docs with CR LF line ends; the example community from the zip's own files
# runs under Windows (fetchgen.exe, then rankgen.exe).
# Usage: zip_test.sh BUILD SOURCE. The environment's RUN is the command that runs a Windows program
# (wine, for a cross build).
set -euo pipefail
build=$(cd "$1" && pwd)
src=$(cd "$2" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/rankgen-zip.XXXXXX")
# cpack's install step leaves its list of files in the build folder.
manifest=$build/install_manifest.txt
[ -e "$manifest" ] && manifest=
trap 'rm -rf "$work" ${manifest:+"$manifest"}' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$work/out" >"$work/cpack.log" ||
  { cat "$work/cpack.log"; fail "cpack"; }
unzip -q "$work"/out/rankgen-*-windows-x86_64.zip -d "$work/unzipped"
top=$(echo "$work"/unzipped/rankgen-*-windows-x86_64)
for file in rankgen.exe fetchgen.exe tuk3.bat README.txt examples/roster.txt examples/stage.bak \
  examples/static/site.css examples/lc/ingrid.htm docs/operating.md docs/stage-page.png; do
  [ -f "$top/$file" ] || fail "the zip has no $file"
done
# A title, then the job in ten numbered lines.
[ "$(wc -l <"$top/README.txt")" -eq 11 ] && [ "$(grep -c '^[0-9]*\. ' "$top/README.txt")" -eq 10 ] ||
  fail "README.txt does not give the job in ten lines"
grep -q 'lynx\\lynx.exe' "$top/README.txt" || fail "README.txt does not say where lynx.exe goes"
cmp -s "$top/docs/stage-page.png" "$src/docs/stage-page.png" ||
  fail "a picture of the docs was changed"
while IFS= read -r -d '' file; do
  if grep -q -a $'[^\r]$' "$file" || grep -q -a '^$' "$file"; then
    fail "${file#"$top"/} has a line that does not end with CR LF"
  fi
done < <(find "$top" -type f \( -name '*.bak' -o -name '*.txt' -o -name '*.htm' -o -name '*.md' \
  -o -name '*.css' -o -name '*.js' -o -name '*.bat' \) -print0)

cp -R "$top/examples" "$work/community"
cp "$top/rankgen.exe" "$top/fetchgen.exe" "$work/community/"
cd "$work/community"
${RUN:-} ./fetchgen.exe >fetchgen.out || fail "fetchgen.exe: $(cat fetchgen.out)"
${RUN:-} ./rankgen.exe >rankgen.out || fail "rankgen.exe: $(cat rankgen.out)"
for file in tuk2.bat html/elite.htm html/player/ingrid.htm html/static/site.css; do
  [ -f "$file" ] || fail "the zipped example job left no $file"
done
echo "zip: $(basename "$work"/out/*.zip), $(stat -c %s "$work"/out/*.zip) bytes"
