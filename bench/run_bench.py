#!/usr/bin/env python3
"""Runs rankgen on a synthetic community several times and reports medians of its wall time and
their ratio to `cat lc/*.htm > /dev/null` on the same files (the cost of reading the pages once),
the two measured in turn within one loop so that a change in the machine's load touches both:

- warm: the page cache holds the community; rankgen on all cores and pinned to 2 cores
  (taskset -c 0,1);
- cold: before each cat and each run (on all cores and on 2) the community's own files are
  dropped from the page cache (EVICT, posix_fadvise DONTNEED on each file; nothing else of the
  cache is touched);
- changed: every saved times file differs from what the page gives (a line feed is appended and
  synced before each run), as on a day when every player improved; compared with FLOOR, a plain C
  loop that replaces the same files by temporary file and rename;

then the run's peak resident memory through GNU time, and the load average before and after, so
that a figure spoiled by other work on the machine shows; with --player-templates, last, the warm
run again with the player pages made (player.bak and players.bak from that folder copied in for
these runs only) against the warm run without them, measured in turn.

Usage: run_bench.py RANKGEN COMMUNITY_DIR --evict EVICT --floor FLOOR [--runs N]
                    [--player-templates DIR]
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


def community_files(community):
    files = []
    for root, _, names in os.walk(community):
        files += [os.path.join(root, n) for n in names]
    return files


def load():
    return "%.1f" % os.getloadavg()[0]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("rankgen")
    ap.add_argument("community")
    ap.add_argument("--evict", required=True)
    ap.add_argument("--floor", required=True)
    ap.add_argument("--runs", type=int, default=7)
    ap.add_argument("--player-templates")
    args = ap.parse_args()
    rankgen = os.path.abspath(args.rankgen)
    evict_program = os.path.abspath(args.evict)
    floor_program = os.path.abspath(args.floor)
    community = args.community
    lc = os.path.join(community, "lc")
    load_before = load()
    # The first run warms the page cache and writes the saved times once; its messages show
    # whether every page read well.
    first = subprocess.run([rankgen], cwd=community, stdout=subprocess.PIPE, check=True)
    messages = first.stdout.decode(errors="replace").splitlines()
    cat = "cat lc/*.htm > /dev/null"
    pinned = ["taskset", "-c", "0,1", rankgen]

    cats, runs, runs2 = [], [], []
    for _ in range(args.runs):
        cats.append(timed(cat, community, shell=True))
        runs.append(timed([rankgen], community))
        runs2.append(timed(pinned, community))

    def evict():
        subprocess.run([evict_program] + community_files(community), check=True)

    cold_cats, cold_runs, cold_runs2 = [], [], []
    for _ in range(args.runs):
        evict()
        cold_cats.append(timed(cat, community, shell=True))
        evict()
        cold_runs.append(timed([rankgen], community))
        evict()
        cold_runs2.append(timed(pinned, community))

    saved = sorted(os.path.join(lc, f) for f in os.listdir(lc) if f.endswith(".bak"))

    def spoil_saved_times():
        for path in saved:
            with open(path, "a") as out:
                out.write("\n")
        os.sync()  # the old files are on disk, as they are a day later

    changed, floor = [], []
    for _ in range(args.runs):
        spoil_saved_times()
        changed.append(timed([rankgen], community))
        spoil_saved_times()
        floor.append(timed([floor_program] + saved, community))
    rss = [peak_rss_kb([rankgen], community) for _ in range(3)]

    pages = [f for f in os.listdir(lc) if f.endswith(".htm")]
    size = sum(os.path.getsize(os.path.join(lc, f)) for f in pages)
    med = statistics.median
    print("community %s: %d pages, %.1f MB" % (community, len(pages), size / 1e6))
    print("messages of the run: %d (FAILED: %d)"
          % (len(messages), sum(m.startswith("FAILED") for m in messages)))
    for m in messages[:5]:
        print("  " + m)
    print("medians of %d alternating runs" % args.runs)
    print("  warm: cat %.3f s, rankgen %.3f s (ratio %.2f), on 2 cores %.3f s (ratio %.2f)"
          % (med(cats), med(runs), med(runs) / med(cats), med(runs2), med(runs2) / med(cats)))
    print("  cold: cat %.3f s, rankgen %.3f s (ratio %.2f), on 2 cores %.3f s (ratio %.2f)"
          % (med(cold_cats), med(cold_runs), med(cold_runs) / med(cold_cats), med(cold_runs2),
             med(cold_runs2) / med(cold_cats)))
    print("  every saved times file changed: rankgen %.3f s, floor %.3f s (ratio %.2f)"
          % (med(changed), med(floor), med(changed) / med(floor)))
    print("  peak resident memory (largest of %d runs): %.1f MB" % (len(rss), max(rss) / 1024))
    print("  load average before %s, after %s" % (load_before, load()))
    if args.player_templates:
        time_player_pages(rankgen, community, args.player_templates, args.runs)


def time_player_pages(rankgen, community, templates, runs):
    """The warm run with and without player.bak and players.bak in the community, in turn: the
    cost of a page per player more."""
    names = ["player.bak", "players.bak"]
    html = os.path.join(community, "html")

    def templates_in(present):
        for name in names:
            if present:
                shutil.copy(os.path.join(templates, name), os.path.join(community, name))
            elif os.path.exists(os.path.join(community, name)):
                os.remove(os.path.join(community, name))

    without, with_pages = [], []
    try:
        templates_in(True)
        subprocess.run([rankgen], cwd=community, stdout=subprocess.DEVNULL, check=True)
        for _ in range(runs):
            templates_in(False)
            without.append(timed([rankgen], community))
            templates_in(True)
            with_pages.append(timed([rankgen], community))
        rss = max(peak_rss_kb([rankgen], community) for _ in range(3))
        pages = os.listdir(os.path.join(html, "player"))
        size = sum(os.path.getsize(os.path.join(html, "player", f)) for f in pages)
    finally:
        templates_in(False)
        shutil.rmtree(os.path.join(html, "player"), ignore_errors=True)
        if os.path.exists(os.path.join(html, "players.htm")):
            os.remove(os.path.join(html, "players.htm"))
    med = statistics.median
    print("  player pages (%d, %.1f MB, replacing last run's): rankgen %.3f s against %.3f s "
          "without, %.3f s more; peak memory %.1f MB"
          % (len(pages), size / 1e6, med(with_pages), med(without),
             med(with_pages) - med(without), rss / 1024))


if __name__ == "__main__":
    main()
