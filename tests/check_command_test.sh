#!/usr/bin/env bash
# rankgen's command line as the operator types it: --help documents --check, a wrong command line
# exits 2 before anything is read, and --check on a copy of examples/ prints its findings, exits 1
# (the example has pages that FAIL) and leaves every file as it was. Usage: check_command_test.sh
# BUILD SOURCE
set -euo pipefail
rankgen=$1/rankgen/rankgen
src=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/rankgen-check.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -R "$src/examples/." "$work/"
cd "$work"
fail() { echo "FAIL: $*" >&2; exit 1; }
# Every file with its bytes and mode, hidden ones included.
listing() { find . -path ./out -prune -o -print0 | sort -z | xargs -0 stat -c '%n %s %a %F' ;
            find . -path ./out -prune -o -type f -print0 | sort -z | xargs -0 sha256sum; }

"$rankgen" --help >out || fail "--help exits $?"
grep -q -- '--check' out || fail "--help does not document --check"
for args in "--check --check" "--check x" "-c" "--Check"; do
  status=0
  # shellcheck disable=SC2086
  "$rankgen" $args >out || status=$?
  [ "$status" = 2 ] || fail "'$args' exits $status, not 2"
  [ "$(cat out)" = "Usage: rankgen [--check | --help | --version]" ] || fail "'$args': $(cat out)"
done

before=$(listing)
status=0
"$rankgen" --check >out || status=$?
[ "$status" = 1 ] || fail "--check exits $status on the example, not 1"
[ "$(listing)" = "$before" ] || fail "--check changed the folder"
[ ! -e html ] || fail "--check made html/"
[ "$(wc -l <out)" = 6 ] || { cat out; fail "--check printed other than six lines"; }
grep -q '^FAILED Tomas: lc/tomas.htm:10: ' out || { cat out; fail "Tomas is not named"; }

# After a run has written the site, --check still changes nothing.
"$rankgen" >/dev/null || fail "the run exits $?"
before=$(listing)
"$rankgen" --check >out || true
[ "$(listing)" = "$before" ] || fail "--check changed the folder after a run"
echo ok
