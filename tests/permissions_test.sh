#!/usr/bin/env bash
# rankgen on folders it may not write: lc/ read-only stops the run at the first saved times file
# with "ERROR BACKING UP <name>", html/ read-only stops it at the first page with one line naming
# the page, and in both cases every file keeps its old version; a missing html/ is created.
# Permissions do not bind the superuser, so as root rankgen runs as the unprivileged user 65534
# (setpriv); the test is skipped when that is not possible.
# Usage: permissions_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
skip=77

work=$(mktemp -d "${TMPDIR:-/tmp}/rankgen-perm.XXXXXX")
trap 'chmod -R u+w "$work" 2>/dev/null || true; rm -rf "$work"' EXIT

run_as=()
if [ "$(id -u)" -eq 0 ]; then
  run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
  if ! "${run_as[@]}" true 2>/dev/null; then
    echo "skipped: running as root and cannot drop privileges with setpriv"
    exit $skip
  fi
fi
# The unprivileged user runs its own copy of the program, so the build folder's permissions do not
# matter, and owns the community it works on.
chmod 755 "$work"
cp "$build/rankgen/rankgen" "$work/rankgen"

fresh() {  # fresh NAME: a complete example community that has had one good run
  rm -rf "${work:?}/$1"
  cp -R "$src/examples" "$work/$1"
  (cd "$work/$1" && "$work/rankgen" >/dev/null)
  [ "$(id -u)" -ne 0 ] || chown -R 65534:65534 "$work/$1"
}

rankgen_in() {  # rankgen_in DIR: runs rankgen there, output in DIR.out, status in DIR.status
  local status=0
  (cd "$1" && "${run_as[@]}" "$work/rankgen" >"$1.out") || status=$?
  echo "$status" >"$1.status"
}

failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# expect_fatal DIR PREFIX: exit status 1, and the last line, the only fatal one, begins with PREFIX.
expect_fatal() {
  local status last
  status=$(cat "$1.status")
  last=$(tail -n 1 "$1.out")
  [ "$status" -eq 1 ] || fail "$1: exit status $status, expected 1"
  case "$last" in
    "$2"*) ;;
    *) fail "$1: last line \"$last\", expected one beginning \"$2\"" ;;
  esac
  [ "$(grep -c -E '^(ERROR|Cannot)' "$1.out")" -eq 1 ] || fail "$1: not exactly one fatal line"
}

# Every saved times file and page as it was before the run (the copies in DIR.before).
expect_unchanged() {
  diff -r "$1.before/lc" "$1/lc" >/dev/null || fail "$1: lc/ changed"
  diff -r "$1.before/html" "$1/html" >/dev/null || fail "$1: html/ changed"
}

# lc/ read-only: the first player whose page reads well cannot have its times saved.
fresh lc_ro
cp -R "$work/lc_ro" "$work/lc_ro.before"
chmod 555 "$work/lc_ro/lc"
rankgen_in "$work/lc_ro"
expect_fatal "$work/lc_ro" "ERROR BACKING UP "
expect_unchanged "$work/lc_ro"

# html/ read-only.
fresh html_ro
cp -R "$work/html_ro" "$work/html_ro.before"
chmod 555 "$work/html_ro/html"
rankgen_in "$work/html_ro"
# The changes are recorded before the site's pages, so the feed is the first page written.
expect_fatal "$work/html_ro" "Cannot create page html/changes.xml: "
expect_unchanged "$work/html_ro"

# html/ missing, in a working folder the user may write: created, with the whole site.
fresh no_html
rm -rf "$work/no_html/html"
rankgen_in "$work/no_html"
[ "$(cat "$work/no_html.status")" -eq 0 ] || fail "no_html: exit status $(cat "$work/no_html.status")"
# 30 ranking pages, the changes page, the players' index and the records' story (the example has
# their templates), the feed, the two exports, the folder of the player pages and static/.
[ "$(ls "$work/no_html/html" | wc -l)" -eq 38 ] || fail "no_html: html/ does not hold the 37 files and static/"
[ -f "$work/no_html/html/player/ingrid.htm" ] || fail "no_html: html/player/ holds no player pages"

# html missing and the working folder read-only: it cannot be created.
fresh no_html_ro
rm -rf "$work/no_html_ro/html"
chmod 555 "$work/no_html_ro"
rankgen_in "$work/no_html_ro"
expect_fatal "$work/no_html_ro" "Cannot create directory html: "
chmod 755 "$work/no_html_ro"

for f in "$work"/*.out; do echo "== $(basename "$f"): $(tail -n 1 "$f")"; done
[ "$failures" -eq 0 ] || { for f in "$work"/*.out; do echo "== $f"; cat "$f"; done; exit 1; }
