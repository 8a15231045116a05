#!/usr/bin/env python3
"""Times the steady run: the example community with generated players up to 1000, run until
nothing changes, then timed RUNS times; each RANKGEN given is timed on its own copy, the binaries
in turns, and each median is compared with the first's. With --history, the copy first gets a
changes.txt of 5,000 lines, the most the history keeps.

Usage: steady_run.py SOURCE RANKGEN... [--runs N] [--history]"""
import argparse
import os
import resource
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import community  # noqa: E402


def full_history(work):
    with open(os.path.join(work, "changes.txt"), "w") as f:
        f.write("# rankgen changes v1\n")
        for i in range(5000):
            f.write("2026-12-%02dT10:00:00+01:00\tbetter\tDam\tAgent\tGen Player %04d\t1:05\t0:58\n"
                    % (1 + i // 1000, i % 970))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("source")
    ap.add_argument("rankgen", nargs="+")
    ap.add_argument("--runs", type=int, default=21)
    ap.add_argument("--history", action="store_true")
    args = ap.parse_args()
    tmp = tempfile.mkdtemp(prefix="rankgen-steady.")
    try:
        works = []
        for n, binary in enumerate(args.rankgen):
            binary = os.path.abspath(binary)
            work = os.path.join(tmp, str(n))
            community.copy_examples(args.source, work)
            community.add_players(work, 970, 0, seed=1)
            for _ in range(2):
                subprocess.run([binary], cwd=work, stdout=subprocess.DEVNULL, check=True)
            if args.history:
                full_history(work)
            works.append((binary, work, [], []))
        # Taken in turns, so that a machine that slows down or speeds up meanwhile weighs on every
        # binary alike.
        for _ in range(args.runs):
            for binary, work, times, cpu in works:
                start = time.perf_counter()
                before = resource.getrusage(resource.RUSAGE_CHILDREN)
                subprocess.run([binary], cwd=work, stdout=subprocess.DEVNULL, check=True)
                times.append(time.perf_counter() - start)
                after = resource.getrusage(resource.RUSAGE_CHILDREN)
                cpu.append(after.ru_utime + after.ru_stime - before.ru_utime - before.ru_stime)
        # Processor time (user and system) is told apart from wall time, which a busy machine
        # spreads far more.
        first = statistics.median(works[0][2])
        first_cpu = statistics.median(works[0][3])
        for binary, _, times, cpu in works:
            median, median_cpu = statistics.median(times), statistics.median(cpu)
            print("%s: median %.1f ms (%.1f ms of processor time), fastest %.1f ms over %d runs%s"
                  % (binary, median * 1000, median_cpu * 1000, min(times) * 1000, args.runs,
                     "" if times is works[0][2] else
                     ", %+.1f %% (processor %+.1f %%) against the first" % (
                         (median - first) / first * 100,
                         (median_cpu - first_cpu) / first_cpu * 100)))
    finally:
        shutil.rmtree(tmp)


if __name__ == "__main__":
    main()
