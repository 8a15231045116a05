#!/usr/bin/env bash
# The performance benchmark: builds rankgen and the scanner benchmark in release mode, writes the
# synthetic community (1000 players, 200 KB pages) outside the source tree once, and reports the
# run's median wall time, peak memory and its ratio to reading the pages once, then the scanner's
# throughput. Usage: bench/run.sh [COMMUNITY_DIR]
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
community=${1:-${TMPDIR:-/tmp}/rankgen-bench-community}
build=${BUILD_DIR:-$top/build-bench}
"$top/scripts/ensure-packages.sh" cmake g++ ninja-build libbenchmark-dev libgtest-dev python3 time
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRANKGEN_BENCH=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build"
# The community is written again whenever the generator changed since it was written.
stamp=$(sha256sum "$top/bench/make_community.py" | cut -d' ' -f1)
if [ ! -f "$community/roster.txt" ] || [ "$(cat "$community/.generator" 2>/dev/null)" != "$stamp" ]; then
  python3 "$top/bench/make_community.py" "$community"
  echo "$stamp" >"$community/.generator"
fi
python3 "$top/bench/run_bench.py" "$build/rankgen/rankgen" "$community" \
  --player-templates "$top/examples"
"$build/bench/intake_bench" --benchmark_min_time=1 --page="$community/lc/p0000.htm"
