#!/usr/bin/env bash
# The performance benchmark: builds rankgen, the scanner benchmark and the helpers in release
# mode, writes two synthetic communities laid out in tables (1000 players, 200 KB pages: the
# bench's own, seed 1, and an unseen one of the same kind, seed $UNSEEN_SEED, default 2) outside
# the source tree once, runs every case of run_bench.py on both (the steady run against the
# parallel read of its pages, on 2 cores against cat, with player pages against without, every
# saved file changed against the floor program, cold, --check, peak memory) and prints the table
# of ratios against targets; then the scanner's throughput on a page of each.
# Usage: bench/run.sh [COMMUNITY_ROOT]   (RUNS=N sets the alternating runs of each case)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
root=${1:-${TMPDIR:-/tmp}}
build=${BUILD_DIR:-$top/build-bench}
unseen_seed=${UNSEEN_SEED:-2}
"$top/scripts/ensure-packages.sh" cmake g++ ninja-build libbenchmark-dev libgtest-dev python3 time
cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRANKGEN_BENCH=ON \
  -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build"
generator=$(sha256sum "$top/bench/make_community.py" | cut -d' ' -f1)
communities=()
pages=()
for community_seed in tables:1 unseen:$unseen_seed; do
  name=${community_seed%%:*}
  seed=${community_seed##*:}
  community=$root/rankgen-bench-$name
  # Each community is written again whenever the generator or its seed changed since.
  stamp="$generator tables $seed"
  if [ ! -f "$community/roster.txt" ] || [ "$(cat "$community/.generator" 2>/dev/null)" != "$stamp" ]; then
    rm -rf "$community"
    python3 "$top/bench/make_community.py" "$community" --layout tables --seed "$seed"
    echo "$stamp" >"$community/.generator"
  fi
  communities+=("$community")
  pages+=("--page=$community/lc/p0000.htm")
done
python3 "$top/bench/run_bench.py" "$build/rankgen/rankgen" "${communities[@]}" \
  --evict "$build/bench/evict" --floor "$build/bench/floor_writes" --runs "${RUNS:-9}" \
  --templates "$top/examples"
"$build/bench/intake_bench" --benchmark_min_time=1 "${pages[@]}"
