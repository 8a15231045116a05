#!/usr/bin/env python3
"""A rankgen run killed with SIGKILL at moments spread over its whole duration never leaves a
saved times file (lc/*.bak), a page (html/*.htm, html/player/*.htm), the history changes.txt or
the feed cut short: each is its old version or the new one, whole. The next complete run clears
away what the killed writers left and gives the site of an uninterrupted run. The example
community gets several hundred generated players with long pages, so that the run lasts long
enough for kills to land in the intake and in page writing.

Usage: kill_test.py BUILD SOURCE [TRIALS [PLAYERS]]"""
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import community  # noqa: E402

PAD_KB = 64


def snapshot(work):
    pages = community.ranking_pages(work)
    pages.update(community.player_pages(work))
    return (community.read_files(os.path.join(work, "lc"), ".bak"), pages)


def run(rankgen, work):
    start = time.monotonic()
    done = subprocess.run([rankgen], cwd=work, stdout=subprocess.PIPE)
    if done.returncode != 0:
        sys.exit("rankgen failed in %s: %s" % (work, done.stdout.decode(errors="replace")))
    return time.monotonic() - start


def copy_state(old, work, pages):
    """`work` as the old state: the saved times and site copied, the (read-only) new pages
    linked, which costs nothing however large they are."""
    shutil.copytree(old, work, ignore=shutil.ignore_patterns("*.htm"))
    shutil.copytree(os.path.join(old, "html"), os.path.join(work, "html"), dirs_exist_ok=True)
    for name in os.listdir(pages):
        if name.endswith(".htm"):
            os.link(os.path.join(pages, name), os.path.join(work, "lc", name))


def main():
    build, source = sys.argv[1], sys.argv[2]
    trials = int(sys.argv[3]) if len(sys.argv) > 3 else 50
    # Generated players beside the example ones: enough for a run of a few tenths of a second.
    players = int(sys.argv[4]) if len(sys.argv) > 4 else 900
    rankgen = os.path.join(build, "rankgen", "rankgen")
    # Each trial copies and compares a few thousand files: memory is far faster than a disk.
    shm = "/dev/shm" if os.access("/dev/shm", os.W_OK) else None
    tmp = tempfile.mkdtemp(prefix="rankgen-kill.", dir=shm)
    try:
        # The old state: a complete run on pages with other times than the ones to be read now.
        old = os.path.join(tmp, "old")
        community.copy_examples(source, old)
        community.add_players(old, players, PAD_KB, seed=1)
        run(rankgen, old)
        pages = os.path.join(tmp, "pages")
        os.mkdir(pages)
        rng = random.Random(2)
        for i in range(players):
            pid = "gen%04d" % i
            with open(os.path.join(pages, pid + ".htm"), "w") as f:
                f.write(community.times_page(rng, PAD_KB))
        for name in os.listdir(os.path.join(old, "lc")):
            if name.endswith(".htm") and not name.startswith("gen"):
                shutil.copy(os.path.join(old, "lc", name), pages)
        old_bak, old_html = snapshot(old)
        old_changes = community.changes_files(old)

        # The new state, from a complete run; the second run's duration sets the kill moments.
        ref = os.path.join(tmp, "ref")
        copy_state(old, ref, pages)
        run(rankgen, ref)
        shutil.rmtree(ref)
        copy_state(old, ref, pages)
        duration = run(rankgen, ref)
        new_bak, new_html = snapshot(ref)
        new_changes = community.changes_files(ref)
        if old_changes.get("changes.txt") == new_changes.get("changes.txt"):
            sys.exit("the new pages add no changes; the history would prove nothing")
        changed_bak = {n for n in new_bak if old_bak.get(n) != new_bak[n]}
        changed_html = {n for n in new_html if old_html.get(n) != new_html[n]}
        if not changed_bak or not changed_html:
            sys.exit("the new pages change nothing; the test would prove nothing")
        print("complete run: %.3f s; %d saved files and %d pages change" %
              (duration, len(changed_bak), len(changed_html)))

        phases = {"intake": 0, "page writing": 0, "after the end": 0}
        faults = []
        for trial in range(trials):
            work = os.path.join(tmp, "t%d" % trial)
            copy_state(old, work, pages)
            # Stratified over the run and a little beyond, so every stretch of it gets kills.
            delay = duration * 1.05 * (trial + rng.random()) / trials
            proc = subprocess.Popen([rankgen], cwd=work, stdout=subprocess.DEVNULL)
            time.sleep(delay)
            proc.send_signal(signal.SIGKILL)
            proc.wait()
            bak, html = snapshot(work)
            changes = community.changes_files(work)
            for kind, now, before, after in (("lc", bak, old_bak, new_bak),
                                             ("html", html, old_html, new_html),
                                             (".", changes, old_changes, new_changes)):
                for name in set(now) | set(before) | set(after):
                    if name in now and now[name] not in (before.get(name), after.get(name)):
                        faults.append("trial %d (%.3f s): %s/%s is neither old nor new" %
                                      (trial, delay, kind, name))
                    if name not in now and name in before:
                        faults.append("trial %d: %s/%s is gone" % (trial, kind, name))
            if any(bak.get(n) != new_bak[n] for n in changed_bak):
                phases["intake"] += 1
            elif any(html.get(n) != new_html[n] for n in changed_html):
                phases["page writing"] += 1
            else:
                phases["after the end"] += 1

            found = community.temporaries(work)
            run(rankgen, work)
            left = community.left_behind(work, found)
            if left:
                faults.append("trial %d: temporary files after a complete run: %s" % (trial, left))
            if snapshot(work) != (new_bak, new_html):
                faults.append("trial %d: the complete run after the kill gave another site" % trial)
            shutil.rmtree(work)
        print("kills by phase: " + ", ".join("%s %d" % kv for kv in phases.items()))
        community.exit_on_faults(faults)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
