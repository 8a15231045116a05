#!/usr/bin/env python3
"""A community's site.txt as the operator writes it, good and bad: for each text, the lines of
rankgen --check about it and the check's exit status, then the run's exit status and message, and
the feed html/changes.xml as a real feed parser reads it (valid Atom, its title and author, and
every link relative or at the site's address). A site.txt the run cannot take leaves nothing
written.

Usage: named_site_test.py BUILD SOURCE   (needs Debian's python3-feedparser)"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

import feedparser

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import community  # noqa: E402

NO_HTTP = ("is no http or https address of a folder, such as \"https://example.org/ranking/\"")

# (case, site.txt or None for none or "FOLDER" for a folder in its place, the check's lines about
# it, the run's message when it stops, the feed's title and author, the start of every link).
CASES = [
    ("absent", None, [], None, "Changes", "rankgen", ""),
    ("commented, as rankgen --init writes it", "INIT", [], None, "Changes", "rankgen", ""),
    ("named, with an address",
     b"\xef\xbb\xbf# ours\r\nname = Ren\xc3\xa9 & <Co>\r\n\r\naddress = https://example.org/rank/\r\n",
     [], None, "Ren\u00e9 & <Co>", "Ren\u00e9 & <Co>", "https://example.org/rank/"),
    ("unknown key", b"name = Ours\ncolour = red\n",
     ["DOUBT: site.txt:2: unknown key \"colour\": the keys are name and address; the line is "
      "skipped"], None, "Ours", "Ours", ""),
    ("malformed line", b"name: Ours\naddress = http://example.org\n",
     ["DOUBT: site.txt:1: \"name: Ours\" is no setting: a line is \"key = value\", a comment "
      "begins with \"#\"; the line is skipped"], None, "Changes", "rankgen",
     "http://example.org/"),
    ("address without http", b"name = Ours\naddress = www.example.org\n",
     ["STOP: site.txt:2: the address \"www.example.org\" " + NO_HTTP],
     "site.txt:2: the address \"www.example.org\" " + NO_HTTP, None, None, None),
    ("a control character in the name", b"name = Our\x07s\n",
     ["STOP: site.txt:1: the name holds the control character U+0007, which a feed cannot show"],
     "site.txt:1: the name holds the control character U+0007, which a feed cannot show",
     None, None, None),
    ("cannot be read", "FOLDER", ["STOP: Cannot read site.txt: Is a directory"],
     "Cannot read site.txt: Is a directory", None, None, None),
]


def make_community(src, work):
    """Two players whose pages read well: one with saved times of no time (new times on every
    stage), one without (a new player), so that the first run's feed has links of both kinds."""
    os.makedirs(os.path.join(work, "lc"))
    for name in os.listdir(os.path.join(src, "examples")):
        if name.endswith(".bak"):
            shutil.copy(os.path.join(src, "examples", name), work)
    shutil.copytree(os.path.join(src, "examples", "static"), os.path.join(work, "static"))
    rng = random.Random(7)
    entries = ""
    for pid in ("ann", "bo"):
        entries += "%s\n%s\n%s\n#C0C0C0\nhttp://example.org/%s.html\n???\n-\n-\n" % (
            pid, pid.title(), pid[0].upper(), pid)
        with open(os.path.join(work, "lc", pid + ".htm"), "w") as f:
            f.write(community.times_page(rng, 0))
    with open(os.path.join(work, "roster.txt"), "w") as f:
        f.write(entries + "-1\n")
    with open(os.path.join(work, "lc", "ann.bak"), "w") as f:
        f.write("".join("%2d. 1200 1200 1200\n" % s for s in range(1, 21)))


def check_case(rankgen, src, tmp, case, site, want_check, stop, title, author, prefix):
    faults = []

    def fail(text):
        faults.append("%s: %s" % (case, text))

    work = os.path.join(tmp, "community")
    shutil.rmtree(work, ignore_errors=True)
    make_community(src, work)
    path = os.path.join(work, "site.txt")
    if site == "FOLDER":
        os.mkdir(path)
    elif site == "INIT":
        shutil.copy(os.path.join(src, "examples", "start", "site.txt"), path)
    elif site is not None:
        with open(path, "wb") as f:
            f.write(site)

    check = subprocess.run([rankgen, "--check"], cwd=work, stdout=subprocess.PIPE)
    lines = [l for l in check.stdout.decode("utf-8").splitlines() if "site.txt" in l]
    if lines != want_check:
        fail("the check says %r, expected %r" % (lines, want_check))
    if check.returncode != (1 if stop else 0):
        fail("the check exits with %d: %s" % (check.returncode, check.stdout))

    before = sorted(os.listdir(work)), sorted(os.listdir(os.path.join(work, "lc")))
    run = subprocess.run([rankgen], cwd=work, stdout=subprocess.PIPE)
    out = run.stdout.decode("utf-8")
    if stop:
        if run.returncode != 1 or out != stop + "\n":
            fail("the run exits with %d and says %r, expected 1 and %r" % (
                run.returncode, out, stop))
        # The lock, which the run takes first, is all it leaves.
        after = sorted(os.listdir(work)), sorted(os.listdir(os.path.join(work, "lc")))
        if after[1] != before[1] or set(after[0]) - set(before[0]) - {"rankgen.lock"}:
            fail("the stopped run wrote files: %r, before %r" % (after, before))
        return faults
    if run.returncode != 0 or out:
        fail("the run exits with %d and says %r" % (run.returncode, out))
    feed = feedparser.parse(os.path.join(work, "html", "changes.xml"))
    if feed.bozo or feed.version != "atom10":
        fail("the feed is no valid Atom: %s %r" % (feed.version, feed.get("bozo_exception")))
    if (feed.feed.title, feed.feed.author) != (title, author):
        fail("the feed's title and author are %r, %r" % (feed.feed.title, feed.feed.author))
    links = [(l.rel, l.href) for l in feed.feed.links]
    want = [("self", prefix + "changes.xml"), ("alternate", prefix + "changes.htm")]
    if links != want:
        fail("the feed's links are %r, expected %r" % (links, want))
    targets = set()
    for entry in feed.entries:
        if not entry.link.startswith(prefix) or "/" in entry.link[len(prefix):]:
            fail("an entry links %r" % entry.link)
        targets.add(entry.link[len(prefix):][:5])
    if targets != {"roste", "stage"}:
        fail("the entries link %r, expected the roster and stage pages" % sorted(targets))
    return faults


def main():
    build, src = sys.argv[1], sys.argv[2]
    rankgen = os.path.join(build, "rankgen", "rankgen")
    tmp = tempfile.mkdtemp(prefix="rankgen-site.")
    faults = []
    try:
        for case in CASES:
            faults += check_case(rankgen, src, tmp, *case)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    community.exit_on_faults(faults)
    print("site.txt: %d cases as expected" % len(CASES))


if __name__ == "__main__":
    main()
