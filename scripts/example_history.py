#!/usr/bin/env python3
"""Writes a history of earlier runs (changes.txt) for the example community, so that its pictures
have a story to draw: for every stage and difficulty a few records, each below the one before,
ending at the record the example's own first run starts from, and the new and better times that
set them, run by run from June to December 2026.

Usage: example_history.py WORK_DIR, WORK_DIR being a copy of examples/ on which rankgen has run
once (its html/standings.json and changes.txt are read; changes.txt is replaced, html/ left as
it is). The same example gives the same history.
"""
import json
import os
import random
import sys

STAGES = ["Dam", "Facility", "Runway", "Surface 1", "Bunker 1", "Silo", "Frigate", "Surface 2",
          "Bunker 2", "Statue", "Archives", "Streets", "Depot", "Train", "Jungle", "Control",
          "Caverns", "Cradle", "Aztec", "Egypt"]
DIFFICULTIES = ["Agent", "Secret Agent", "00 Agent"]
RUN_DAYS = ["2026-06-%02d" % d for d in (3, 17)] + ["2026-07-%02d" % d for d in (1, 22)] + \
    ["2026-08-%02d" % d for d in (5, 26)] + ["2026-09-%02d" % d for d in (9, 30)] + \
    ["2026-10-%02d" % d for d in (14, 28)] + ["2026-11-%02d" % d for d in (11, 25)] + \
    ["2026-12-%02d" % d for d in (9, 16)]


def clock(t):
    return "%d:%02d" % divmod(t, 60) if t < 3600 else "%d:%02d:%02d" % (t // 3600, t // 60 % 60,
                                                                         t % 60)


def main():
    work = sys.argv[1]
    rng = random.Random(23)
    with open(os.path.join(work, "html", "standings.json"), encoding="utf-8") as f:
        standings = json.load(f)
    names = [p["name"] for p in standings["players"]]
    # Where today's run finds a new record, the story ends at the record it beat.
    start = {}
    with open(os.path.join(work, "changes.txt"), encoding="utf-8", errors="replace") as f:
        for line in f.read().splitlines()[1:]:
            f = line.split("\t")
            if len(f) >= 8 and f[1] in ("record", "shared-record") and (f[2], f[3]) not in start:
                start[(f[2], f[3])] = (f[7], f[8:])
    lines = []
    for r in standings["records"]:
        stage, diff = STAGES[r["stage"]], DIFFICULTIES[r["difficulty"]]
        if (stage, diff) in start:
            end_text, end_holders = start[(stage, diff)]
            if end_text == "-":
                continue
            m, s = end_text.split(":")
            end = int(m) * 60 + int(s)
        elif r["time"] is None:
            continue
        else:
            end, end_holders = r["time"], [names[i] for i in r["holders"]]
        steps = rng.randint(1, 4)
        days = sorted(rng.sample(range(len(RUN_DAYS)), steps))
        times = sorted((end + sum(rng.randint(1, 9) for _ in range(k)) for k in range(steps)),
                       reverse=True)
        previous, holders = None, []
        for k, (day, t) in enumerate(zip(days, times)):
            last = k == steps - 1
            who = end_holders if last else [rng.choice(names)]
            when = RUN_DAYS[day] + "T20:%02d:00+01:00" % (day + 10)
            old = clock(previous) if previous else "-"
            lines.append((when, "\t".join([when, "record", stage, diff, who[0], clock(t + 4), clock(t),
                                           old] + holders)))
            for other in who[1:]:
                lines.append((when, "\t".join([when, "shared-record", stage, diff, other, "-",
                                               clock(t), clock(t), who[0]])))
            previous, holders = t, who
    # New and better times of every player between the records, so that each page has a story.
    for name in names:
        for _ in range(rng.randint(2, 8)):
            when = RUN_DAYS[rng.randrange(len(RUN_DAYS))] + "T20:05:00+01:00"
            new = rng.randint(40, 400)
            kind = rng.choice(["new-time", "better"])
            old = "-" if kind == "new-time" else clock(new + rng.randint(1, 30))
            lines.append((when, "\t".join([when, kind, rng.choice(STAGES), rng.choice(DIFFICULTIES),
                                           name, old, clock(new)])))
    lines.sort(key=lambda entry: entry[0])
    with open(os.path.join(work, "changes.txt"), "w", encoding="utf-8", newline="\n") as f:
        f.write("# rankgen changes v1\n")
        f.write("".join(text + "\n" for _, text in lines))


if __name__ == "__main__":
    main()
