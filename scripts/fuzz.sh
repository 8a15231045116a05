#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for SECONDS (default 60) from its seed
# corpus in fuzz/corpus/NAME. Any crash, hang, sanitizer report or broken property fails the run;
# the failing input is left in the build folder.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=${BUILD_DIR:-$top/build-fuzz}
"$top/scripts/ensure-packages.sh" cmake clang ninja-build libclang-rt-14-dev
CXX=clang++ cmake -S "$top" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRANKGEN_FUZZ=ON -DBUILD_TESTING=OFF >/dev/null
cmake --build "$build"
for target in "$build"/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus="$build/corpus/${name#fuzz_}"
  mkdir -p "$corpus"
  # Inputs a little above the seeds' size: small ones are run far faster, and every limit of the
  # code under test is reachable within them (the page target picks a small capacity itself).
  case "$name" in
    fuzz_saved_times) max_len=1024 ;;
    fuzz_template_expander) max_len=2048 ;;
    *) max_len=4096 ;;
  esac
  echo "== $name for ${seconds}s"
  (cd "$build" && "$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
     -max_len="$max_len" -print_final_stats=1 "$corpus" "$top/fuzz/corpus/${name#fuzz_}" 2>&1 |
     grep -a -E 'stat::number_of_executed_units|ERROR|SUMMARY|^Done' || true)
  # libFuzzer leaves crash-*, timeout-* or oom-* files behind when it finds a fault.
  if ls "$build"/crash-* "$build"/timeout-* "$build"/oom-* >/dev/null 2>&1; then
    echo "$name found a fault; see $build" >&2
    exit 1
  fi
done
