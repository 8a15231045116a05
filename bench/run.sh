#!/usr/bin/env bash
# The performance benchmark: builds rankgen, the scanner benchmark and the helpers in release
# mode, writes the two synthetic communities (1000 players, 200 KB pages: one of long flowing
# pages, one laid out in tables) outside the source tree once, and reports for each the run's
# median wall time warm, on 2 cores and cold, its ratio to reading the pages once, the run in
# which every saved times file changed against the floor program, peak memory, the warm run with
# the example's player pages against it without, then the scanner's throughput on a page of each.
# Usage: bench/run.sh [COMMUNITY_ROOT]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-${TMPDIR:-/tmp}}
build=${BUILD_DIR:-$top/build-bench}
"$top/scripts/ensure-packages.sh" cmake g++ ninja-build libbenchmark-dev libgtest-dev python3 time
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRANKGEN_BENCH=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build"
# Each community is written again whenever the generator changed since it was written.
stamp=$(sha256sum "$top/bench/make_community.py" | cut -d' ' -f1)
pages=()
for layout in flow tables; do
  community=$root/rankgen-bench-$layout
  if [ ! -f "$community/roster.txt" ] || [ "$(cat "$community/.generator" 2>/dev/null)" != "$stamp" ]; then
    rm -rf "$community"
    python3 "$top/bench/make_community.py" "$community" --layout "$layout"
    echo "$stamp" >"$community/.generator"
  fi
  python3 "$top/bench/run_bench.py" "$build/rankgen/rankgen" "$community" \
    --evict "$build/bench/evict" --floor "$build/bench/floor_writes" \
    --player-templates "$top/examples"
  pages+=("--page=$community/lc/p0000.htm")
done
"$build/bench/intake_bench" --benchmark_min_time=1 "${pages[@]}"
