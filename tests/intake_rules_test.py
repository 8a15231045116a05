#!/usr/bin/env python3
"""rankgen as the operator meets it on the example community, on the nights its intake is tried:
a page whose download was cut short reads as failed and publishes no cut time; a player added
to the roster whose page is not up yet gets no times and the run goes on, while a player the
site has shown keeps the fatal stop when their saved times are gone; and after each fatal
message one line on standard error names the file and the system's reason (here too few file
handles, on a community whose pages all changed), while standard output keeps the run's messages.

Usage: intake_rules_test.py BUILD SOURCE"""
import json
import os
import random
import re
import resource
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import community  # noqa: E402

NO_TIMES = "".join("%2d. 1200 1200 1200\n" % s for s in range(1, 21))


def run(rankgen, work, open_files=None):
    def limit():
        if open_files:
            resource.setrlimit(resource.RLIMIT_NOFILE, (open_files, open_files))
    done = subprocess.run([rankgen], cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          preexec_fn=limit)
    return done.returncode, done.stdout.decode(errors="replace"), done.stderr.decode()


def read(work, name):
    with open(os.path.join(work, name), "rb") as f:
        return f.read().decode(errors="replace")


def add_player(work, entry):
    text = read(work, "roster.txt")
    end = text.rfind("-1\n")
    with open(os.path.join(work, "roster.txt"), "w") as f:
        f.write(text[:end] + entry + text[end:])


def published_ids(work):
    return [p["page_id"] for p in json.loads(read(work, "html/standings.json"))["players"]]


def sanitized(build):
    """Whether the build at `build` has the address and undefined-behaviour sanitizers."""
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        return "RANKGEN_SANITIZE:BOOL=ON" in f.read()


def check_handle_limits(rankgen, source, tmp, expect, faults):
    """Too few file handles, on a larger community whose pages all changed, so that saved times
    are written while the workers hold pages open: each limit lets the run finish or stops it
    with a fatal message; every stop at a player has its reason on standard error."""
    base = os.path.join(tmp, "handles")
    community.copy_examples(source, base)
    community.add_players(base, 300, seed=1)
    code, out, err = run(rankgen, base)
    expect("larger community: first run", (code, err), (0, ""))
    rng = random.Random(5)
    for i in range(300):
        with open(os.path.join(base, "lc", "gen%04d.htm" % i), "w") as f:
            f.write(community.times_page(rng, 0))
    told = 0
    for handles in range(4, 24):
        work = os.path.join(tmp, "limited")
        shutil.rmtree(work, ignore_errors=True)
        shutil.copytree(base, work)
        code, out, err = run(rankgen, work, open_files=handles)
        last = out.splitlines()[-1] if out else ""
        if last.startswith(("ERROR READING BACKUP FOR ", "ERROR BACKING UP ")):
            told += 1
            if not re.fullmatch(r"lc/[^\n]+\.bak: Too many open files\n", err):
                faults.append("%d handles: %r has the reason %r" % (handles, last, err))
    # Which limit stops the run where depends on how many pages the workers hold open at that
    # moment, so a loaded machine may see none stop at a player; the full-disk test gives the
    # reason of a stop at a player in every run.
    print("file handle limits: %d of 20 stopped the run at a player" % told)


def main():
    build, source = sys.argv[1], sys.argv[2]
    rankgen = os.path.join(build, "rankgen", "rankgen")
    tmp = tempfile.mkdtemp(prefix="rankgen-intake.")
    faults = []

    def expect(what, got, want):
        if got != want:
            faults.append("%s:\n  got  %r\n  want %r" % (what, got, want))

    try:
        work = os.path.join(tmp, "work")
        community.copy_examples(source, work)
        code, out, err = run(rankgen, work)
        expect("first run", (code, err), (0, ""))

        # A download cut right after the first time of the last row: "1.19" cut to "1.1".
        saved = read(work, "lc/bertil.bak")
        history = read(work, "changes.txt")
        page = read(work, "lc/bertil.htm")
        with open(os.path.join(work, "lc", "bertil.htm"), "w") as f:
            f.write(page[:page.rindex("1.19") + 3])
        code, out, err = run(rankgen, work)
        expect("cut page: exit and standard error", (code, err), (0, ""))
        expect("cut page: its lines", [l for l in out.splitlines() if "bertil" in l],
               ["FAILED bertil"])
        expect("cut page: saved times kept", read(work, "lc/bertil.bak"), saved)
        expect("cut page: nothing recorded",
               [l for l in read(work, "changes.txt").splitlines() if "bertil" in l],
               [l for l in history.splitlines() if "bertil" in l])

        # A player new to the roster, whose page is not up yet.
        add_player(work, "newbie\nNewbie\nNB\n#C0C0C0\nhttp://example.org/newbie\n???\n\n\n")
        code, out, err = run(rankgen, work)
        expect("new player: exit and standard error", (code, err), (0, ""))
        expect("new player: its lines", [l for l in out.splitlines() if "Newbie" in l],
               ["FAILED Newbie", "NEW PLAYER Newbie HAS NO SAVED TIMES YET."])
        expect("new player: saved times of no time", read(work, "lc/newbie.bak"), NO_TIMES)
        expect("new player: published", "newbie" in published_ids(work), True)

        # Now the site has shown the player: without saved times the run stops, as it always has.
        os.remove(os.path.join(work, "lc", "newbie.bak"))
        before = read(work, "html/standings.json")
        code, out, err = run(rankgen, work)
        expect("published player: exit and last line", (code, out.splitlines()[-1]),
               (1, "ERROR READING BACKUP FOR Newbie."))
        expect("published player: the reason", err, "lc/newbie.bak: No such file or directory\n")
        expect("published player: the site as it was", read(work, "html/standings.json"), before)
        expect("published player: no saved times made",
               os.path.exists(os.path.join(work, "lc", "newbie.bak")), False)

        # Not in a sanitizer build: the sanitizers' own check that memory can be read opens a
        # pipe, which these limits refuse, and it then reports faults that are not there.
        if sanitized(build):
            print("file handle limits: left to the plain build (the sanitizers need handles)")
        else:
            check_handle_limits(rankgen, source, tmp, expect, faults)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    if faults:
        print("\n".join(faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
