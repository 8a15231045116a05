#!/usr/bin/env python3
"""Peak memory and time of one run that finds a change, with a huge changes.txt: a sparse file
of 1 GB (the history's lines, then a hole), and one of 10^7 lines. Each RANKGEN given is measured
on its own copy of the example community, with /usr/bin/time -v.

Usage: huge_history.py SOURCE RANKGEN... [--lines N] [--gigabytes G]"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import community  # noqa: E402

LINE = "2026-12-01T10:00:00+01:00\tbetter\tDam\tAgent\tGen Player %07d\t1:05\t0:58\n"


def sparse(path, gigabytes):
    with open(path, "w") as f:
        f.write("# rankgen changes v1\n")
        for i in range(100):
            f.write(LINE % i)
    os.truncate(path, gigabytes << 30)


def many(path, lines):
    with open(path, "w") as f:
        f.write("# rankgen changes v1\n")
        block = 100000
        for start in range(0, lines, block):
            f.write("".join(LINE % i for i in range(start, min(lines, start + block))))


def measure(binary, work, name):
    # One player without saved times: the run finds a new player and rewrites the history.
    os.remove(os.path.join(work, "lc", sorted(
        n for n in os.listdir(os.path.join(work, "lc")) if n.endswith(".bak"))[0]))
    done = subprocess.run(["/usr/bin/time", "-v", binary], cwd=work, stdout=subprocess.PIPE,
                          stderr=subprocess.PIPE, check=True)
    err = done.stderr.decode()
    rss = int(re.search(r"Maximum resident set size \(kbytes\): (\d+)", err).group(1))
    wall = re.search(r"Elapsed \(wall clock\) time \(h:mm:ss or m:ss\): (\S+)", err).group(1)
    st = os.stat(os.path.join(work, "changes.txt"))
    print("%s, %s: peak RSS %.1f MB, wall %s, changes.txt after: %d bytes, %d KB on disk, "
          "%d lines of messages" % (os.path.basename(binary), name, rss / 1024, wall, st.st_size,
                                    st.st_blocks // 2, done.stdout.count(b"\n")))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("source")
    ap.add_argument("rankgen", nargs="+")
    ap.add_argument("--lines", type=int, default=10 ** 7)
    ap.add_argument("--gigabytes", type=int, default=1)
    args = ap.parse_args()
    tmp = tempfile.mkdtemp(prefix="rankgen-history.")
    try:
        for n, binary in enumerate(args.rankgen):
            binary = os.path.abspath(binary)
            for name, make in (("%d GB sparse" % args.gigabytes,
                                lambda p: sparse(p, args.gigabytes)),
                               ("%d lines" % args.lines, lambda p: many(p, args.lines))):
                work = os.path.join(tmp, str(n))
                shutil.rmtree(work, ignore_errors=True)
                community.copy_examples(args.source, work)
                subprocess.run([binary], cwd=work, stdout=subprocess.DEVNULL, check=True)
                make(os.path.join(work, "changes.txt"))
                measure(binary, work, name)
    finally:
        shutil.rmtree(tmp)


if __name__ == "__main__":
    main()
