#!/usr/bin/env python3
"""Every record line stays: over many runs of a community of nearly a thousand players, whose pages change
so much that changes.txt is cut to its newest 5,000 lines again and again, records.txt keeps every
record and shared-record line that any run found, in order, and a history written by an earlier
version (the plain signature, no records.txt) gives its record lines to records.txt once and is
read as before.

What each run found is taken from changes.state, which holds the whole of the run's lines even
when the history cannot keep them all.

Usage: records_kept_test.py BUILD SOURCE
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import community  # noqa: E402

PLAYERS = 960  # with the example's players, near the roster's limit of 1000
RUNS = 8
KEPT = 5000
RECORD_KINDS = ("record", "shared-record")

# Lines of an earlier version's history: its record lines must reach records.txt.
OLD_HISTORY = [
    "2025-11-02T21:00:00+01:00\tnew-player\tOld Timer",
    "2025-11-02T21:00:00+01:00\trecord\tDam\tAgent\tOld Timer\t-\t0:30\t-",
    "2025-11-09T21:00:00+01:00\tbetter\tSilo\t00 Agent\tOld Timer\t2:10\t2:01",
    "2025-11-09T21:00:00+01:00\tshared-record\tEgypt\tSecret Agent\tOld Timer\t1:00\t0:50\t0:50"
    "\tSomebody",
]


def read_lines(path):
    with open(path, "rb") as f:
        return f.read().decode("utf-8", "surrogateescape").split("\n")[:-1]


def kind(line):
    fields = line.split("\t")
    return fields[1] if len(fields) > 1 else ""


def run_found(work):
    """The lines the last run found, as changes.state holds them."""
    return [l.split("\t", 1)[1] for l in read_lines(os.path.join(work, "changes.state"))
            if l.startswith("change\t")]


def page(rng, record_stage):
    """A times page of random times; on `record_stage` (when not None) a time below any before."""
    rows = []
    for s, stage in enumerate(community.STAGES):
        times = [rng.randint(20, 900) for _ in range(3)]
        if s == record_stage:
            times[rng.randrange(3)] = 19 - s % 10
        rows.append("<tr><td>%s</td>%s</tr>\n"
                    % (stage, "".join("<td>%d:%02d</td>" % divmod(t, 60) for t in times)))
    return "<html><body><table>\n%s</table></body></html>\n" % "".join(rows)


def main():
    build, source = sys.argv[1], sys.argv[2]
    rankgen = os.path.join(build, "rankgen", "rankgen")
    work = tempfile.mkdtemp(prefix="rankgen-records.")
    faults = []
    try:
        community.copy_examples(source, work)
        community.add_players(work, PLAYERS, seed=11)
        with open(os.path.join(work, "changes.txt"), "wb") as f:
            f.write(("# rankgen changes v1\n" + "\n".join(OLD_HISTORY) + "\n").encode())
        expected = [l for l in OLD_HISTORY if kind(l) in RECORD_KINDS]
        rng = random.Random(7)
        cut_records = 0
        for k in range(RUNS):
            done = subprocess.run([rankgen], cwd=work, stdout=subprocess.PIPE)
            if done.returncode != 0:
                sys.exit("run %d exited with %d:\n%s" % (k, done.returncode, done.stdout.decode()))
            expected += [l for l in run_found(work) if kind(l) in RECORD_KINDS]
            history = read_lines(os.path.join(work, "changes.txt"))
            records = read_lines(os.path.join(work, "records.txt"))
            if not records or not records[0].startswith("# rankgen records v1"):
                faults.append("run %d: records.txt starts %r" % (k, records[:1]))
                break
            if records[1:] != expected:
                faults.append("run %d: records.txt holds %d record lines, %d were found"
                              % (k, len(records) - 1, len(expected)))
            if len(history) - 1 > KEPT:
                faults.append("run %d: changes.txt keeps %d lines" % (k, len(history) - 1))
            if k == 0 and history[1:len(OLD_HISTORY) + 1] != OLD_HISTORY:
                faults.append("the earlier version's lines were not kept as they stood")
            kept = set(history[1:])
            cut_records = sum(1 for l in expected if l not in kept)
            # Between runs a third of the players bring new pages, some with a new record.
            for i in rng.sample(range(PLAYERS), PLAYERS // 3):
                with open(os.path.join(work, "lc", "gen%04d.htm" % i), "w") as f:
                    f.write(page(rng, rng.randrange(20) if rng.random() < 0.02 else None))
        print("%d runs, %d record lines kept, %d of them cut from changes.txt"
              % (RUNS, len(expected), cut_records))
        if cut_records == 0:
            faults.append("no record line was cut from changes.txt: the test shows nothing")
    finally:
        shutil.rmtree(work)
    community.exit_on_faults(faults)


if __name__ == "__main__":
    main()
