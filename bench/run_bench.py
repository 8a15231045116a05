#!/usr/bin/env python3
"""Runs rankgen on the synthetic community several times and reports, as medians, the run's wall
time and its ratio to `cat lc/*.htm > /dev/null` on the same files (the cost of reading the pages
once), measured in the same script; then the run's peak resident memory, through GNU time.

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
    _, status, _ = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise SystemExit("%s failed with status %d" % (argv, os.waitstatus_to_exitcode(status)))
    return elapsed


def peak_rss_kb(argv, cwd):
    # Not wait4's ru_maxrss of a child of this script: Linux carries the peak of the process image
    # that exec replaced into it, so it would report this Python interpreter's own size. GNU time
    # is a small program; its child's peak is the run's.
    proc = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, cwd=cwd,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    return int(proc.stderr.decode().strip().splitlines()[-1])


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
    runs, cats, changed = [], [], []
    for _ in range(args.runs):
        cats.append(timed("cat lc/*.htm > /dev/null", args.community, shell=True))
        runs.append(timed([rankgen], args.community))
    # The same with every player's saved times differing from what the page gives, as on the day
    # after everybody improved a time: every saved times file is replaced.
    lc = os.path.join(args.community, "lc")
    for _ in range(args.runs):
        for f in os.listdir(lc):
            if f.endswith(".bak"):
                with open(os.path.join(lc, f), "a") as out:
                    out.write("\n")
        os.sync()  # the old files are on disk, as they are a day later
        changed.append(timed([rankgen], args.community))
    rss = [peak_rss_kb([rankgen], args.community) for _ in range(3)]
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
    print("rankgen wall time, every saved times file changed (median): %.3f s, ratio %.2f"
          % (statistics.median(changed), statistics.median(changed) / cat))
    print("peak resident memory (largest of %d runs): %.1f MB" % (len(rss), max(rss) / 1024))


if __name__ == "__main__":
    main()
