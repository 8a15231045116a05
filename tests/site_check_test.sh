#!/usr/bin/env bash
# The example site as a visitor meets it: generated from a copy of examples/, every local link
# resolves and every page parses as HTML without errors. Usage: site_check_test.sh BUILD SOURCE
# The environment's RUN and EXE, when set, are the command that runs a program of the build (wine,
# for a Windows cross build) and the programs' file name suffix (.exe).
set -euo pipefail
build=$1
src=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/rankgen-site.XXXXXX")
trap 'rm -rf "$work"' EXIT
cp -R "$src/examples/." "$work/"
cd "$work"
${RUN:-} "$build/rankgen/rankgen${EXE:-}" >rankgen.out || { cat rankgen.out; exit 1; }
python3 "$src/tests/check_site.py" html
