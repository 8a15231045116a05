#!/usr/bin/env python3
"""Runs rankgen on the synthetic community several times and reports, as medians, the run's wall
time, its peak resident memory, and the ratio of the run's time to `cat lc/*.htm > /dev/null` on
the same files (the cost of reading the pages once), measured in the same script.

Usage: run_bench.py RANKGEN COMMUNITY_DIR [--runs N]
"""
import argparse
import os
import statistics
import subprocess
import time


def timed(argv, cwd, shell=False):
    start = time.perf_counter()
    proc = subprocess.Popen(argv, cwd=cwd, shell=shell, stdout=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit("%s failed with status %d" % (argv, os.waitstatus_to_exitcode(status)))
    return elapsed, usage.ru_maxrss  # ru_maxrss is in KB on Linux


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("rankgen")
    ap.add_argument("community")
    ap.add_argument("--runs", type=int, default=7)
    args = ap.parse_args()
    rankgen = os.path.abspath(args.rankgen)
    # The first run warms the page cache and writes the saved times once; its messages show
    # whether every page read well.
    first = subprocess.run([rankgen], cwd=args.community, stdout=subprocess.PIPE, check=True)
    messages = first.stdout.decode(errors="replace").splitlines()
    runs, rss, cats = [], [], []
    for _ in range(args.runs):
        cat, _ = timed("cat lc/*.htm > /dev/null", args.community, shell=True)
        run, peak = timed([rankgen], args.community)
        cats.append(cat)
        runs.append(run)
        rss.append(peak)
    pages = [f for f in os.listdir(os.path.join(args.community, "lc")) if f.endswith(".htm")]
    size = sum(os.path.getsize(os.path.join(args.community, "lc", f)) for f in pages)
    run, cat = statistics.median(runs), statistics.median(cats)
    print("pages: %d, %.1f MB" % (len(pages), size / 1e6))
    print("messages of the run: %d (FAILED: %d)"
          % (len(messages), sum(m.startswith("FAILED") for m in messages)))
    for m in messages[:5]:
        print("  " + m)
    print("rankgen wall time (median of %d): %.3f s" % (args.runs, run))
    print("cat lc/*.htm > /dev/null (median): %.3f s" % cat)
    print("ratio rankgen / cat: %.2f" % (run / cat))
    print("peak resident memory (median): %.1f MB" % (statistics.median(rss) / 1024))


if __name__ == "__main__":
    main()
