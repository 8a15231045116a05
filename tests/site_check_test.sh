#!/usr/bin/env bash
# The example site as a visitor meets it: generated from a copy of examples/, every local link
# resolves and every page parses as HTML without errors. Usage: site_check_test.sh BUILD SOURCE
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/rankgen-site.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -R "$src/examples/." "$work/"
cd "$work"
"$build/rankgen/rankgen" >rankgen.out || { cat rankgen.out; exit 1; }
python3 "$src/tests/check_site.py" html
