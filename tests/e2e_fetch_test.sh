#!/usr/bin/env bash
# The operator's whole job with the real tools: fetchgen writes the fetch script, Debian's lynx
# downloads every page over HTTP from a local server, the script hands over to tuk3.sh, which runs
# rankgen. One player's page is missing on the server (404) and one address refuses connections:
# both must be reported FAILED and ranked from their saved times.
# Usage: e2e_fetch_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$1
src=$2
command -v lynx >/dev/null || { echo "lynx is not installed (scripts/ensure-packages.sh lynx)"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/rankgen-e2e.XXXXXX")
server_pid=""
cleanup() {
  local status=$?
  if [ -n "$server_pid" ]; then
    kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
  exit $status
}
trap cleanup EXIT

free_port() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])'
}

# The pages the server offers are the example players' pages.
mkdir -p "$work/served" "$work/job"
cp -R "$src/examples/." "$work/job/"
cp "$work"/job/lc/*.htm "$work/served/"
port=$(free_port)
python3 -m http.server "$port" --bind 127.0.0.1 --directory "$work/served" >"$work/server.log" 2>&1 &
server_pid=$!
for _ in $(seq 50); do
  python3 -c "import socket; socket.create_connection(('127.0.0.1',$port),1)" 2>/dev/null && break
  sleep 0.1
done
closed_port=$(free_port)  # nothing listens there

cd "$work/job"
# A first run leaves saved times for every player whose page reads well.
"$build/rankgen/rankgen" >/dev/null
# Every address now points at the local server; the two failing players keep their saved times.
missing_id=kasimir
refused_id=lotte
python3 - "$port" "$closed_port" "$missing_id" "$refused_id" <<'PY'
import sys
port, closed, missing, refused = sys.argv[1:]
lines = open("roster.txt", encoding="latin-1").read().split("\n")
i = 0
while i + 7 < len(lines) and lines[i] != "-1":
    pid, url = lines[i], lines[i + 4]
    if url not in ("---", ""):
        if pid == missing:
            url = "http://127.0.0.1:%s/no-such-page.htm" % port
        elif pid == refused:
            url = "http://127.0.0.1:%s/%s.htm" % (closed, pid)
        else:
            url = "http://127.0.0.1:%s/%s.htm" % (port, pid)
        lines[i + 4] = url
    i += 8
open("roster.txt", "w", encoding="latin-1").write("\n".join(lines))
PY
rm -f lc/*.htm
printf '#!/bin/sh\nexec "%s/rankgen/rankgen" > rankgen.out\n' "$build" > tuk3.sh
chmod +x tuk3.sh

"$build/fetchgen/fetchgen"
sh ./tuk2.sh 2>lynx.err
status=0

for page in "$work"/served/*.htm; do
  id=$(basename "$page" .htm)
  [ "$id" = "$missing_id" ] || [ "$id" = "$refused_id" ] && continue
  if ! cmp -s "$page" "lc/$id.htm"; then
    echo "page $id was not fetched whole into lc/$id.htm"; status=1
  fi
done
# Every fetched page was read: the only failures are the two unreachable pages, the player with
# an empty address and the example's page that lists only some stages.
failed=$(grep '^FAILED ' rankgen.out | sort | tr '\n' '|')
if [ "$failed" != "FAILED Jonas Wade|FAILED Kasimir|FAILED Lotte|FAILED Tomas|" ]; then
  echo "unexpected FAILED lines: $failed"; status=1
fi
for page in roster $(seq -f 'stage%g' 1 20) diffp-1 diffp-2 diffp-3 difft-1 difft-2 difft-3 \
            elite elite2 leaders; do
  [ -s "html/$page.htm" ] || { echo "html/$page.htm is missing"; status=1; }
done
# The failing players are still ranked, from their saved times.
grep -q "Kasimir" html/stage1.htm || { echo "Kasimir is not ranked"; status=1; }
if [ $status -ne 0 ]; then
  echo "--- rankgen said:"; cat rankgen.out
fi
exit $status
