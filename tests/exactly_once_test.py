#!/usr/bin/env python3
"""Every change is recorded exactly once, whatever stops a run. Over several nights in which pages
change (players improve and worsen, pages fail, players join the roster; the first night is the
first of this version on a community an earlier version kept), each night's run is stopped (SIGKILL
or SIGINT at a random moment, a closed output pipe, a full disk at each write, a fatal stop at a
player) and then followed by a good run; or two and three runs start at once. Afterwards the
history changes.txt, the records records.txt and the state changes.state hold exactly what an
uninterrupted sequence of nights left, line for line, the runs' dates and the feed's id aside.

Usage: exactly_once_test.py BUILD SOURCE [KILLS [PLAYERS]]"""
import concurrent.futures
import itertools
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import community  # noqa: E402

NIGHTS = 4
PAD_KB = 16
WORKERS = 4
RECORDED = ("changes.txt", "records.txt", "changes.state")
DISK_SIZE = "48m"


def masked_files(work):
    out = {}
    for name in RECORDED:
        path = os.path.join(work, name)
        if os.path.exists(path):
            with open(path, "rb") as f:
                out[name] = community.masked(f.read())
    return out


def bak_files(work):
    return community.read_files(os.path.join(work, "lc"), ".bak")


def rankgen_in(rankgen, work, **kw):
    done = subprocess.run([rankgen], cwd=work, stdout=subprocess.PIPE, **kw)
    return done.returncode, done.stdout.decode(errors="replace")


def good_run(rankgen, work):
    code, out = rankgen_in(rankgen, work)
    if code != 0:
        raise AssertionError("the good run in %s ended %d:\n%s" % (work, code, out))


def write_pages(folder, pids, rng, failing=()):
    for pid in pids:
        with open(os.path.join(folder, pid + ".htm"), "w") as f:
            if pid in failing:
                f.write("<html><body><p>the page moved</p></body></html>\n")
            else:
                f.write(community.times_page(rng, PAD_KB))


def copy_night(snapshot, pages, work):
    """`work` as `snapshot` left it (no player page), with the night's pages linked in."""
    shutil.copytree(snapshot, work, ignore=shutil.ignore_patterns("*.htm"))
    shutil.copytree(os.path.join(snapshot, "html"), os.path.join(work, "html"), dirs_exist_ok=True)
    shutil.copy(os.path.join(pages, "roster.txt"), work)
    for name in os.listdir(pages):
        if name.endswith(".htm"):
            os.link(os.path.join(pages, name), os.path.join(work, "lc", name))


def make_nights(rankgen, source, tmp, players):
    """The nights' pages and rosters, and the reference: the folder as an uninterrupted sequence
    leaves it after each night. Night 0 is an earlier version's community: saved times and a
    history without run number, no state and no records."""
    base = os.path.join(tmp, "base")
    community.copy_examples(source, base)
    community.add_players(base, players, PAD_KB, seed=1)
    good_run(rankgen, base)
    for name in ("changes.state", "records.txt"):
        os.remove(os.path.join(base, name))
    history = os.path.join(base, "changes.txt")
    with open(history, "rb") as f:
        lines = f.read().split(b"\n", 1)
    with open(history, "wb") as f:
        f.write(b"# rankgen changes v1\n" + lines[1])
    examples = [n[:-4] for n in os.listdir(os.path.join(base, "lc"))
                if n.endswith(".htm") and not n.startswith("gen")]
    pids = ["gen%04d" % i for i in range(players)]
    rng = random.Random(7)
    nights = []
    snapshot = os.path.join(tmp, "snap0")
    shutil.copytree(base, snapshot, ignore=shutil.ignore_patterns("*.htm"))
    shutil.copytree(os.path.join(base, "html"), os.path.join(snapshot, "html"), dirs_exist_ok=True)
    for night in range(1, NIGHTS + 1):
        pages = os.path.join(tmp, "pages%d" % night)
        os.mkdir(pages)
        for name in examples:
            shutil.copy(os.path.join(base, "lc", name + ".htm"), pages)
        # A third of the players change their pages; some pages fail; on night 3 players join.
        changed = set(rng.sample(pids, players // 3))
        failing = set(rng.sample(sorted(changed), max(1, players // 30))) if night == 2 else set()
        previous = os.path.join(tmp, "pages%d" % (night - 1)) if night > 1 else os.path.join(
            base, "lc")
        for pid in pids:
            if pid not in changed:
                shutil.copy(os.path.join(previous, pid + ".htm"), pages)
        write_pages(pages, sorted(changed), rng, failing)
        shutil.copy(os.path.join(snapshot if night == 1 else nights[-1][1], "roster.txt"),
                    os.path.join(pages, "roster.txt"))
        if night == 3:
            scratch = os.path.join(tmp, "join")
            os.makedirs(os.path.join(scratch, "lc"))
            shutil.copy(os.path.join(pages, "roster.txt"), scratch)
            community.add_players(scratch, 3, PAD_KB, seed=night, page_id_prefix="new")
            shutil.copy(os.path.join(scratch, "roster.txt"), pages)
            for name in os.listdir(os.path.join(scratch, "lc")):
                shutil.copy(os.path.join(scratch, "lc", name), pages)
        if night == 4:
            shutil.copy(os.path.join(tmp, "pages3", "roster.txt"), pages)
            for i in range(3):
                shutil.copy(os.path.join(tmp, "pages3", "new%04d.htm" % i), pages)
        ref = os.path.join(tmp, "ref%d" % night)
        copy_night(snapshot, pages, ref)
        start = time.monotonic()
        good_run(rankgen, ref)
        duration = time.monotonic() - start
        after = os.path.join(tmp, "snap%d" % night)
        shutil.copytree(ref, after, ignore=shutil.ignore_patterns("*.htm"))
        shutil.copytree(os.path.join(ref, "html"), os.path.join(after, "html"), dirs_exist_ok=True)
        expected = masked_files(ref)
        if expected.get("changes.txt", b"").count(b"\n") < 10:
            sys.exit("night %d records almost nothing; the test would prove nothing" % night)
        nights.append((snapshot, after, pages, expected, bak_files(ref), duration))
        shutil.rmtree(ref)
        snapshot = after
    return nights


class Trials:
    def __init__(self, rankgen, tmp, nights):
        self.rankgen, self.tmp, self.nights = rankgen, tmp, nights
        self.numbers = itertools.count(1)
        self.count = 0
        self.lock = threading.Lock()
        self.phases = {}
        self.lines = 0
        self.faults = []

    def folder(self, night, label):
        self.count = next(self.numbers)
        work = os.path.join(self.tmp, "t%d-%s" % (self.count, label))
        copy_night(self.nights[night][0], self.nights[night][2], work)
        return work

    def judge(self, night, work, label):
        """The good run's result against the uninterrupted night."""
        found = community.temporaries(work)
        try:
            good_run(self.rankgen, work)
        except AssertionError as e:
            self.faults.append("%s: %s" % (label, e))
            return
        expected = self.nights[night][3]
        got = masked_files(work)
        self.lines += sum(v.count(b"\n") for v in expected.values())
        for name in RECORDED:
            if got.get(name) != expected.get(name):
                self.faults.append("%s: %s differs from the uninterrupted night's:\n%s" % (
                    label, name, first_difference(got.get(name), expected.get(name))))
        if bak_files(work) != self.nights[night][4]:
            self.faults.append("%s: the saved times differ from the uninterrupted night's" % label)
        left = community.left_behind(work, found)
        if left:
            self.faults.append("%s: temporary files left: %s" % (label, left))
        shutil.rmtree(work)

    def phase(self, night, work):
        """Where the stopped run was: what it had replaced of the night's files."""
        snapshot, after = self.nights[night][0], self.nights[night][1]

        def same(name, where):
            a, b = os.path.join(work, name), os.path.join(where, name)
            if not os.path.exists(a) or not os.path.exists(b):
                return os.path.exists(a) == os.path.exists(b)
            with open(a, "rb") as f, open(b, "rb") as g:
                return community.masked(f.read()) == community.masked(g.read())

        if not same("changes.state", after):
            return "intake" if bak_files(work) != bak_files(snapshot) else "before the intake"
        if not same("changes.txt", after):
            return "between the state and the history"
        if not same("records.txt", after):
            return "between the history and the records"
        pages = community.ranking_pages(work)
        if pages == community.ranking_pages(snapshot):
            return "between the records and the pages"
        if pages != community.ranking_pages(after):
            return "during the renames"
        return "after the end"

    def signal_trial(self, night, sig, rng, twice):
        label = "night %d, %s%s" % (night + 1, signal.Signals(sig).name, " twice" if twice else "")
        work = self.folder(night, "sig")
        duration = self.nights[night][5]
        where = []
        for _ in range(2 if twice else 1):
            proc = subprocess.Popen([self.rankgen], cwd=work, stdout=subprocess.DEVNULL)
            # Half the kills within the intake's stretch of the run, where most can go wrong.
            time.sleep(duration * (0.5 if rng.random() < 0.5 else 1.1) * rng.random())
            proc.send_signal(sig)
            proc.wait()
            where.append(self.phase(night, work))
        with self.lock:
            self.phases[where[0]] = self.phases.get(where[0], 0) + 1
        self.judge(night, work, label + " (" + ", ".join(where) + ")")

    def closed_pipe_trial(self, night):
        work = self.folder(night, "pipe")
        done = subprocess.run("%s | head -c 1 >/dev/null; exit ${PIPESTATUS[0]}" % self.rankgen,
                              shell=True, executable="/bin/bash", cwd=work)
        if done.returncode != 0:
            self.faults.append("night %d, closed pipe: rankgen ended %d" % (
                night + 1, done.returncode))
        self.judge(night, work, "night %d, closed pipe" % (night + 1))

    def fatal_trial(self, night):
        """A player's saved times cannot be replaced (a folder in the file's place): the run stops
        at that player, after the players before it had theirs replaced."""
        work = self.folder(night, "fatal")
        bak = os.path.join(work, "lc", "gen%04d.bak" % (len(self.nights[night][4]) // 2))
        saved = bak + ".kept"
        os.rename(bak, saved)
        os.mkdir(bak)
        code, out = rankgen_in(self.rankgen, work)
        if code != 1 or "ERROR BACKING UP" not in out:
            self.faults.append("night %d, fatal stop: expected ERROR BACKING UP, got %d:\n%s" % (
                night + 1, code, out))
        os.rmdir(bak)
        os.rename(saved, bak)
        self.judge(night, work, "night %d, fatal stop at a player" % (night + 1))

    def at_once_trial(self, night, runs):
        work = self.folder(night, "once")
        procs = [subprocess.Popen([self.rankgen], cwd=work, stdout=subprocess.PIPE)
                 for _ in range(runs)]
        for proc in procs:
            out = proc.communicate()[0]
            if proc.returncode != 0:
                self.faults.append("night %d, %d runs at once: one ended %d:\n%s" % (
                    night + 1, runs, proc.returncode, out.decode(errors="replace")))
        self.judge(night, work, "night %d, %d runs at once" % (night + 1, runs))

    def full_disk_trials(self, night, steps):
        """The disk fills at each write of the run in turn: the saved times, the state, the
        history, the records, the pages. Space is freed before the good run."""
        disk = os.path.join(self.tmp, "disk")
        os.mkdir(disk)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=" + DISK_SIZE, "tmpfs", disk],
                                 stderr=subprocess.PIPE)
        if mounted.returncode != 0:
            os.rmdir(disk)
            print("full disk: skipped, cannot mount a tmpfs: " + mounted.stderr.decode().strip())
            return
        stops = {}
        try:
            snapshot, _, pages, _, _, _ = self.nights[night]
            for step in range(steps):
                work = os.path.join(disk, "work")
                shutil.copytree(snapshot, work, ignore=shutil.ignore_patterns("*.htm"))
                shutil.copytree(os.path.join(snapshot, "html"), os.path.join(work, "html"),
                                dirs_exist_ok=True)
                shutil.copy(os.path.join(pages, "roster.txt"), work)
                for name in os.listdir(pages):
                    if name.endswith(".htm"):
                        shutil.copy(os.path.join(pages, name), os.path.join(work, "lc"))
                # The saved times' room first (they are replaced file by file), then more and
                # more, so that each write in turn is the one that finds the disk full.
                st = os.statvfs(disk)
                free = st.f_bavail * st.f_frsize
                room = int(24 * 1024 * 1.6 ** step)
                with open(os.path.join(disk, "filler"), "wb") as f:
                    f.truncate(0)
                    left = free - room
                    chunk = b"\0" * (1 << 20)
                    while left > 0:
                        f.write(chunk[:min(left, len(chunk))])
                        left -= len(chunk)
                code, out = rankgen_in(self.rankgen, work)
                last = out.splitlines()[-1] if out.strip() else "(complete)"
                stop = re.sub(r"(ERROR BACKING UP|Cannot write page|Cannot create page) .*", r"\1",
                              last.split(":")[0])
                stops[stop] = stops.get(stop, 0) + 1
                os.remove(os.path.join(disk, "filler"))
                self.count = next(self.numbers)
                self.judge(night, work, "night %d, full disk with %d KB free (%s)" % (
                    night + 1, room // 1024, last))
        finally:
            subprocess.run(["umount", disk])
            os.rmdir(disk)
        print("full disk: stops at " + ", ".join("%s %d" % kv for kv in sorted(stops.items())))


def first_difference(got, expected):
    a = (got or b"(none)").split(b"\n")
    b = (expected or b"(none)").split(b"\n")
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return "line %d: %r\n expected %r" % (i + 1, x[:200], y[:200])
    return "%d lines, expected %d" % (len(a), len(b))


def main():
    build, source = sys.argv[1], sys.argv[2]
    kills = int(sys.argv[3]) if len(sys.argv) > 3 else 200
    players = int(sys.argv[4]) if len(sys.argv) > 4 else 200
    rankgen = os.path.join(build, "rankgen", "rankgen")
    shm = "/dev/shm" if os.access("/dev/shm", os.W_OK) else None
    tmp = tempfile.mkdtemp(prefix="rankgen-once.", dir=shm)
    disk_tmp = tempfile.mkdtemp(prefix="rankgen-once-disk.")
    try:
        start = time.monotonic()
        nights = make_nights(rankgen, source, tmp, players)
        print("%d nights of %d players, runs of %s s" % (
            len(nights), players, ", ".join("%.2f" % n[5] for n in nights)))
        trials = Trials(rankgen, tmp, nights)
        rng = random.Random(3)
        jobs = []
        for k in range(kills):
            jobs.append((trials.signal_trial, k % NIGHTS, signal.SIGKILL,
                         random.Random(rng.random()), k % 4 == 3))
        for k in range(kills // 10):
            jobs.append((trials.signal_trial, k % NIGHTS, signal.SIGINT,
                         random.Random(rng.random()), False))
        for night in range(NIGHTS):
            jobs.append((trials.closed_pipe_trial, night))
            # Not on the first night of this version: its state takes the saved times as the run
            # finds them, and a folder in a saved file's place is no saved times, as it always was.
            if night > 0:
                jobs.append((trials.fatal_trial, night))
            jobs.append((trials.at_once_trial, night, 2))
            jobs.append((trials.at_once_trial, night, 3))
        with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
            for future in [pool.submit(job[0], *job[1:]) for job in jobs]:
                future.result()
        print("stopped by a signal %d times, first stop by phase: %s" % (
            kills + kills // 10, ", ".join("%s %d" % kv for kv in sorted(trials.phases.items()))))
        if os.geteuid() == 0:
            trials.tmp = disk_tmp
            for night in (0, 2):
                trials.full_disk_trials(night, 12)
        else:
            print("full disk: skipped, mounting a small file system needs the superuser")
        print("%d trials, %d lines compared, %d differences, %.0f s" % (
            trials.count, trials.lines, len(trials.faults), time.monotonic() - start))
        community.exit_on_faults(trials.faults)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
        shutil.rmtree(disk_tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
