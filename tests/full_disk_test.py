#!/usr/bin/env python3
"""rankgen on a disk that fills up while it writes: once while the saved times are written, once
while the pages are (and the changes' files, recorded meanwhile). Each time the run stops with
one clear line as its last message and exit status 1, every saved times file and page is its old
version or the new one, whole, no temporary file stays (at the saved times, standard error names
the file and "No space left on device"), and once there is room again a run gives the site of an
uninterrupted run. The disk is a small tmpfs mounted for the test, which needs the superuser;
otherwise the test is skipped.

Usage: full_disk_test.py BUILD SOURCE"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import community  # noqa: E402

SKIP = 77
PLAYERS = 400


def rankgen_in(rankgen, work, errors=None):
    done = subprocess.run([rankgen], cwd=work, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    if errors is not None:
        errors.append(done.stderr.decode(errors="replace"))
    return done.returncode, done.stdout.decode(errors="replace")


def snapshot(work):
    return (community.read_files(os.path.join(work, "lc"), ".bak"), community.ranking_pages(work))


def write_new_pages(work):
    rng = random.Random(2)
    for i in range(PLAYERS):
        with open(os.path.join(work, "lc", "gen%04d.htm" % i), "w") as f:
            f.write(community.times_page(rng, 0))


def fill_leaving(work, free_bytes):
    """Writes a filler file so that about `free_bytes` stay free on the file system of `work`."""
    st = os.statvfs(work)
    size = st.f_bavail * st.f_frsize - free_bytes
    with open(os.path.join(work, "filler"), "wb") as f:
        chunk = b"\0" * (1 << 20)
        while size > 0:
            f.write(chunk[:min(size, len(chunk))])
            size -= len(chunk)


def main():
    build, source = sys.argv[1], sys.argv[2]
    rankgen = os.path.join(build, "rankgen", "rankgen")
    if os.geteuid() != 0:
        print("skipped: mounting a small file system needs the superuser")
        return SKIP
    tmp = tempfile.mkdtemp(prefix="rankgen-full.")
    disk = os.path.join(tmp, "disk")
    os.mkdir(disk)
    mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64m", "tmpfs", disk],
                             stderr=subprocess.PIPE)
    if mounted.returncode != 0:
        shutil.rmtree(tmp)
        print("skipped: cannot mount a tmpfs here: " + mounted.stderr.decode().strip())
        return SKIP
    faults = []
    try:
        # The old state: a complete run on pages with other times; then the new pages.
        old = os.path.join(tmp, "old")
        community.copy_examples(source, old)
        community.add_players(old, PLAYERS, 0, seed=1)
        code, out = rankgen_in(rankgen, old)
        assert code == 0, out
        write_new_pages(old)
        old_bak, old_html = snapshot(old)
        ref = os.path.join(tmp, "ref")
        shutil.copytree(old, ref)
        code, out = rankgen_in(rankgen, ref)
        assert code == 0, out
        new_bak, new_html = snapshot(ref)
        html_bytes = sum(len(d) for d in community.read_files(os.path.join(ref, "html"), ".htm")
                         .values())
        # The state, the history and the records are written before the first page.
        change_bytes = sum(os.path.getsize(os.path.join(ref, n))
                           for n in ("changes.state", "changes.txt", "records.txt"))

        # A file replaced by its new version takes no room in the end, so each case starts without
        # the files it is to run out of space on: the generated players' saved times, which get
        # room for a few dozen, and then the whole site, which gets room for the changes' files
        # and about a third of its pages. The pages are made while the changes are recorded, so
        # the run may stop at one of the changes' files as well as at a page.
        for case, free, first_words in (("saved times", 64 * 1024, ("ERROR BACKING UP ",)),
                                        ("pages", change_bytes + html_bytes // 3,
                                         ("Cannot write page html/", "Cannot write changes.state:",
                                          "Cannot write changes.txt:",
                                          "Cannot write records.txt:"))):
            work = os.path.join(disk, "work")
            shutil.copytree(old, work)
            before_bak, before_html = dict(old_bak), dict(old_html)
            if case == "saved times":
                for name in [n for n in before_bak if n.startswith("gen")]:
                    os.remove(os.path.join(work, "lc", name))
                    del before_bak[name]
            else:
                shutil.rmtree(os.path.join(work, "html"))
                before_html = {}
            fill_leaving(disk, free)
            errors = []
            code, out = rankgen_in(rankgen, work, errors)
            last = out.splitlines()[-1] if out else ""
            # After the fatal message at a player, standard error names the file and the reason.
            if case == "saved times" and not re.fullmatch(r"lc/gen\d{4}\.bak: No space left on "
                                                          r"device\n", errors[0]):
                faults.append("saved times: the reason on standard error is %r" % errors[0])
            print("%s: exit %d, last line: %s" % (case, code, last))
            if code != 1 or not last.startswith(first_words) or not out.endswith("\n"):
                faults.append("%s: expected exit 1 and a line beginning %r, got %d and:\n%s"
                              % (case, first_words, code, out))
            if sum(1 for line in out.splitlines() if line.startswith(("ERROR", "Cannot"))) != 1:
                faults.append("%s: more than one fatal line:\n%s" % (case, out))
            bak, html = snapshot(work)
            for kind, now, before, after in (("lc", bak, before_bak, new_bak),
                                             ("html", html, before_html, new_html)):
                for name in set(now) | set(before):
                    if now.get(name) not in (before.get(name), after.get(name)):
                        faults.append("%s: %s/%s is neither old nor new" % (case, kind, name))
            left = community.temporaries(*community.site_and_saved_folders(work))
            if left:
                faults.append("%s: temporary files left: %s" % (case, left))
            found = community.temporaries(work)
            os.remove(os.path.join(disk, "filler"))
            code, out = rankgen_in(rankgen, work)
            if code != 0 or snapshot(work) != (new_bak, new_html):
                faults.append("%s: the run with room again did not give the whole site" % case)
            left = community.left_behind(work, found)
            if left:
                faults.append("%s: the run with room again left: %s" % (case, left))
            shutil.rmtree(work)
    finally:
        subprocess.run(["umount", disk])
        shutil.rmtree(tmp, ignore_errors=True)
    if faults:
        print("\n".join(faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
