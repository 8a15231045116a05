#!/usr/bin/env python3
"""Runs rankgen on the synthetic community several times and reports, as medians, the run's wall
time and its ratio to `cat lc/*.htm > /dev/null` on the same files (the cost of reading the pages
once), measured in the same script; then the run's peak resident memory, through GNU time; then,
with --player-templates, the same run with the player pages made (player.bak and players.bak
from that folder copied in for these runs only).

Usage: run_bench.py RANKGEN COMMUNITY_DIR [--runs N] [--player-templates DIR]
"""
import argparse
import os
import shutil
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
    ap.add_argument("--player-templates")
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
    if args.player_templates:
        time_player_pages(rankgen, args.community, args.player_templates, args.runs, run)


def time_player_pages(rankgen, community, templates, runs, without):
    """The run again with player.bak and players.bak in the community: a page per player more."""
    names = ["player.bak", "players.bak"]
    for name in names:
        shutil.copy(os.path.join(templates, name), os.path.join(community, name))
    try:
        subprocess.run([rankgen], cwd=community, stdout=subprocess.DEVNULL, check=True)
        with_pages = statistics.median(timed([rankgen], community) for _ in range(runs))
        rss = max(peak_rss_kb([rankgen], community) for _ in range(3))
        folder = os.path.join(community, "html", "player")
        pages = os.listdir(folder)
        size = sum(os.path.getsize(os.path.join(folder, f)) for f in pages)
    finally:
        for name in names:
            os.remove(os.path.join(community, name))
        shutil.rmtree(os.path.join(community, "html", "player"), ignore_errors=True)
        os.remove(os.path.join(community, "html", "players.htm"))
    print("with player pages (%d pages, %.1f MB): wall time (median of %d) %.3f s, %.3f s more "
          "than without; peak memory %.1f MB"
          % (len(pages), size / 1e6, runs,
             with_pages, with_pages - without, rss / 1024))


if __name__ == "__main__":
    main()
