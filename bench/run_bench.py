#!/usr/bin/env python3
"""Measures rankgen against what the machine can do at best, on one or more synthetic
communities, and prints a table of each ratio against its target.

Every case runs two commands in turn (A, B, A, B, ...) within one loop, so that a change in the
machine's load touches both sides alike, and compares the medians; both sides run on the same
cores. The cases, each on every community:

- warm: a steady run (the page cache holds the community, nothing changed since the last run)
  against the parallel read of the pages on all cores the script may use
  (`ls lc/*.htm | xargs -P N -n 64 cat`);
- 2 cores: the same run against `cat lc/*.htm`, both under `taskset -c 0,1`;
- player pages: the steady run with player.bak, players.bak and changes.bak copied in (from
  --templates) against the same run without them;
- changed: every saved times file differs from what the page gives (a line feed appended and
  synced before each run), as on a day when every player improved, against FLOOR doing the same
  reads, writes and renames on as many threads as the run's workers;
- cold: the run against the parallel read, each right after the community's own files were
  dropped from the page cache (EVICT: posix_fadvise DONTNEED on each file; nothing else of the
  cache is touched);
- check: `rankgen --check` against the run;
- memory: the largest peak resident set of a few runs, with and without player pages, taken from
  the child's resource usage by GNU time.

The load average is printed before and after each community. The exit status is 0 whether or
not the targets are met: a figure spoiled by other work on the machine is read with its load.

Usage: run_bench.py RANKGEN COMMUNITY_DIR... --evict EVICT --floor FLOOR [--runs N]
                    [--templates DIR] [--cases warm,two,players,changed,cold,check,memory]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import time

ALL_CASES = ["warm", "two", "players", "changed", "cold", "check", "memory"]
TARGETS = {"warm": 1.5, "two": 1.3, "players": 1.3, "changed": 1.3, "cold": 1.1, "check": 1.5}
PLAYER_TEMPLATES = ["player.bak", "players.bak", "changes.bak"]
MEMORY_TARGET_MB = 16.0
# The run's intake uses at most this many workers (one per core it may use below that).
RUN_WORKERS = 8


def timed(argv, cwd, shell=False, statuses=(0,)):
    start = time.perf_counter()
    proc = subprocess.Popen(argv, cwd=cwd, shell=shell, stdout=subprocess.DEVNULL)
    _, status, _ = os.wait4(proc.pid, 0)
    elapsed = time.perf_counter() - start
    code = os.waitstatus_to_exitcode(status)
    if code not in statuses:
        raise SystemExit("%s failed with status %d in %s" % (argv, code, cwd))
    return elapsed


def peak_rss_kb(argv, cwd):
    # Not wait4's ru_maxrss of a child of this script: Linux carries the peak of the process image
    # that exec replaced into it, so it would report this Python interpreter's own size. GNU time
    # is a small program; its child's peak is the run's.
    proc = subprocess.run(["/usr/bin/time", "-f", "%M"] + argv, cwd=cwd,
                          stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, check=True)
    return int(proc.stderr.decode().strip().splitlines()[-1])


def load():
    return "%.1f" % os.getloadavg()[0]


def alternate(runs, first, second, before_first=None, before_second=None):
    """Medians of `first` and `second` timed in turn; the before_ steps are not timed."""
    a, b = [], []
    for _ in range(runs):
        if before_first:
            before_first()
        a.append(first())
        if before_second:
            before_second()
        b.append(second())
    return statistics.median(a), statistics.median(b)


class Community:
    def __init__(self, path, args):
        self.path = path
        self.name = os.path.basename(os.path.normpath(path))
        self.args = args
        self.rankgen = os.path.abspath(args.rankgen)
        self.lc = os.path.join(path, "lc")
        self.cores = len(os.sched_getaffinity(0))
        self.parallel_read = "ls lc/*.htm | xargs -P %d -n 64 cat > /dev/null" % self.cores

    def run(self, *extra, pinned=False, statuses=(0,)):
        argv = ([self.rankgen] if not pinned else ["taskset", "-c", "0,1", self.rankgen])
        return timed(argv + list(extra), self.path, statuses=statuses)

    def shell(self, command):
        return timed(command, self.path, shell=True)

    def templates(self, present):
        for name in PLAYER_TEMPLATES:
            target = os.path.join(self.path, name)
            if present:
                shutil.copy(os.path.join(self.args.templates, name), target)
            elif os.path.exists(target):
                os.remove(target)

    def files(self):
        found = []
        for root, _, names in os.walk(self.path):
            found += [os.path.join(root, n) for n in names]
        return found

    def evict(self):
        subprocess.run([os.path.abspath(self.args.evict)] + self.files(), check=True)

    def saved_files(self):
        return sorted(os.path.join(self.lc, f) for f in os.listdir(self.lc) if f.endswith(".bak"))

    def spoil_saved_times(self, saved):
        for path in saved:
            with open(path, "a") as out:
                out.write("\n")
        os.sync()  # the old files are on disk, as they are a day later


def measure(community, cases, runs, rows):
    c = community
    first = subprocess.run([c.rankgen], cwd=c.path, stdout=subprocess.PIPE, check=True)
    messages = first.stdout.decode(errors="replace").splitlines()
    pages = [f for f in os.listdir(c.lc) if f.endswith(".htm")]
    size = sum(os.path.getsize(os.path.join(c.lc, f)) for f in pages)
    print("community %s: %d pages, %.1f MB; %d messages of the first run (FAILED: %d); load %s"
          % (c.path, len(pages), size / 1e6, len(messages),
             sum(m.startswith("FAILED") for m in messages), load()))
    for m in messages[:5]:
        print("  " + m)
    sys.stdout.flush()

    def row(case, what, a, b, target=None):
        ratio = a / b
        rows.append((case, c.name, what, a, b, ratio, target, loads))

    for case in cases:
        loads = [load()]
        if case == "warm":
            a, b = alternate(runs, c.run, lambda: c.shell(c.parallel_read))
            row(case, "run / parallel read (%d)" % c.cores, a, b, TARGETS[case])
        elif case == "two":
            cat = "taskset -c 0,1 cat lc/*.htm > /dev/null"
            a, b = alternate(runs, lambda: c.run(pinned=True), lambda: c.shell(cat))
            row(case, "run / cat, 2 cores", a, b, TARGETS[case])
        elif case == "players":
            try:
                c.templates(True)
                c.run()  # makes the player pages once; later runs find them unchanged
                a, b = alternate(runs, c.run, c.run, lambda: c.templates(True),
                                 lambda: c.templates(False))
            finally:
                c.templates(False)
            row(case, "with player pages / without", a, b, TARGETS[case])
        elif case == "changed":
            saved = c.saved_files()
            threads = min(c.cores, RUN_WORKERS)
            floor = [os.path.abspath(c.args.floor), "-j", str(threads)] + saved
            a, b = alternate(runs, c.run, lambda: timed(floor, c.path),
                             lambda: c.spoil_saved_times(saved),
                             lambda: c.spoil_saved_times(saved))
            row(case, "%d saved files / floor (%d threads)" % (len(saved), threads), a, b,
                TARGETS[case])
        elif case == "cold":
            a, b = alternate(runs, c.run, lambda: c.shell(c.parallel_read), c.evict, c.evict)
            row(case, "run / parallel read, cold", a, b, TARGETS[case])
        elif case == "check":
            # The check's exit status tells whether it found something; either is a whole check.
            a, b = alternate(runs, lambda: c.run("--check", statuses=(0, 1)), c.run)
            row(case, "--check / run", a, b, TARGETS[case])
        elif case == "memory":
            without = max(peak_rss_kb([c.rankgen], c.path) for _ in range(3))
            try:
                c.templates(True)
                with_pages = max(peak_rss_kb([c.rankgen], c.path) for _ in range(3))
            finally:
                c.templates(False)
            mb = max(without, with_pages) / 1024
            rows.append(("memory", c.name, "peak resident MB (without %.1f, with player pages "
                         "%.1f)" % (without / 1024, with_pages / 1024), mb, None, None,
                         MEMORY_TARGET_MB, loads))
        loads.append(load())
        print("  %s done, load %s -> %s" % (case, loads[0], loads[1]))
        sys.stdout.flush()
    print("community %s: load after %s" % (c.path, load()))


def print_table(rows, runs):
    print()
    print("medians of %d alternating runs (A / B = ratio); load average at start -> end of case"
          % runs)
    print("%-8s %-12s %-44s %9s %9s %7s %7s  %-4s %s"
          % ("case", "community", "A / B", "A", "B", "ratio", "target", "", "load"))
    for case, name, what, a, b, ratio, target, loads in rows:
        if case == "memory":
            verdict = "pass" if a < target else "FAIL"
            print("%-8s %-12s %-44s %9s %9s %7.1f %7s  %-4s %s"
                  % (case, name, what, "", "", a, "< %g" % target, verdict, " -> ".join(loads)))
            continue
        verdict = "pass" if ratio <= target else "FAIL"
        print("%-8s %-12s %-44s %8.3fs %8.3fs %7.2f %7s  %-4s %s"
              % (case, name, what, a, b, ratio, "<= %g" % target, verdict, " -> ".join(loads)))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("rankgen")
    ap.add_argument("communities", nargs="+")
    ap.add_argument("--evict", required=True)
    ap.add_argument("--floor", required=True)
    ap.add_argument("--runs", type=int, default=9)
    ap.add_argument("--templates", default=os.path.join(
        os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "examples"))
    ap.add_argument("--cases", default=",".join(ALL_CASES))
    args = ap.parse_args()
    cases = args.cases.split(",")
    unknown = [c for c in cases if c not in ALL_CASES]
    if unknown:
        ap.error("unknown case %s (cases: %s)" % (",".join(unknown), ",".join(ALL_CASES)))
    print("rankgen %s; %d cores; load before %s" % (args.rankgen, len(os.sched_getaffinity(0)),
                                                    load()))
    rows = []
    for path in args.communities:
        measure(Community(path, args), cases, args.runs, rows)
    print_table(rows, args.runs)
    print("load after %s" % load())


if __name__ == "__main__":
    main()
