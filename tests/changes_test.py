#!/usr/bin/env python3
"""What changed since the last run, over consecutive runs of a small generated community in which
players improve, worsen, take and share records, join, fail and are invalidated: changes.txt,
html/changes.htm and the feed html/changes.xml hold exactly the expected entries; the feed is
valid Atom for a real feed parser (no bozo flag), with ids that stay from run to run; a rerun
without new pages adds nothing; a damaged history line is reported, kept and shown nowhere; and
the ranking pages are those of a twin site that has no history and no changes page.

Usage: changes_test.py BUILD SOURCE   (needs Debian's python3-feedparser)"""
import datetime
import os
import shutil
import subprocess
import sys
import tempfile
import time

import feedparser

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import community  # noqa: E402

STAGES = community.STAGES
DIFFS = ["Agent", "Secret Agent", "00 Agent"]
RENE = b"Ren\xe9 & <i>Co</i>"  # a Latin-1 byte and markup: bytes in the history, UTF-8 in the feed
TEMPLATE = b"<table>\n&&&<tr><td>***</td><td>***</td><td>***</td><td>***</td><td>***</td>" \
           b"<td>***</td></tr>\n&&&</table>\nUpdated ***\n"


def clock(seconds):
    if seconds is None:
        return "-"
    if seconds >= 3600:
        return "%d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)
    return "%d:%02d" % (seconds // 60, seconds % 60)


class Community:
    def __init__(self, work):
        self.work = work
        self.players = {}  # page id -> [name bytes, moderator]
        os.makedirs(os.path.join(work, "lc"))

    def add(self, pid, name, moderator=False):
        self.players[pid] = [name, moderator]
        entries = b""
        for p, (n, mod) in self.players.items():
            entries += b"%s\n%s\n%s\n#C0C0C0\nhttp://example.org/%s\n???\n%s\n-\n" % (
                p.encode(), n, p[:2].encode(), p.encode(), b"MOD yes" if mod else b"-")
        with open(os.path.join(self.work, "roster.txt"), "wb") as f:
            f.write(entries + b"-1\n")

    def page(self, pid, base, times=None, extra=""):
        """Every time `base` seconds but those in `times` ({(stage, difficulty): seconds or
        None for no time})."""
        rows = []
        for s, stage in enumerate(STAGES):
            cells = []
            for d in range(3):
                t = (times or {}).get((s, d), base)
                cells.append("<td>%s</td>" % ("--" if t is None else clock(t)))
            rows.append("<tr><td>%s</td>%s</tr>\n" % (stage, "".join(cells)))
        with open(os.path.join(self.work, "lc", pid + ".htm"), "w") as f:
            f.write("<html>%s<table>\n%s</table></html>\n" % (extra, "".join(rows)))

    def drop_page(self, pid):
        os.remove(os.path.join(self.work, "lc", pid + ".htm"))


def line(kind, name, stage=None, diff=None, old=None, new=None, record="none", holders=()):
    fields = [kind.encode()]
    if stage is not None:
        fields += [STAGES[stage].encode(), DIFFS[diff].encode()]
    fields.append(name)
    if stage is not None:
        fields += [clock(old).encode(), clock(new).encode()]
        if record != "none":
            fields.append(clock(record).encode())
            fields += list(holders)
    return b"\t".join(fields)


def details(entry):
    """What the page and the feed say of an expected line: (words, link, place, details)."""
    f = entry.split(b"\t")
    kind = f[0].decode()
    if kind == "new-player":
        return "new player", "roster.htm", "Roster", ""
    stage, diff = STAGES.index(f[1].decode()), f[2].decode()
    old, new = f[4].decode(), f[5].decode()
    words = {"new-time": "new time", "better": "better", "worse": "worse",
             "record": "new record", "shared-record": "shares the record"}[kind]
    text = {"new-time": new, "better": old + " to " + new, "worse": old + " to " + new}.get(kind)
    if kind == "shared-record":
        text = "%s (with %s)" % (new, ", ".join(h.decode("latin-1") for h in f[7:]))
    elif kind == "record":
        text = "%s (the record was %s by %s)" % (new, f[6].decode(),
                                                 ", ".join(h.decode("latin-1") for h in f[7:]))
    return words, "stage%d.htm" % (stage + 1), "%s (%s)" % (STAGES[stage], diff), text


def date_stamp(when):
    t = datetime.datetime.fromisoformat(when)
    return "%s %d, %d %d:%02d %sM" % (t.strftime("%B"), t.day, t.year, (t.hour + 11) % 12 + 1,
                                       t.minute, "A" if t.hour < 12 else "P")


class Check:
    def __init__(self, rankgen):
        self.rankgen = rankgen
        self.faults = []
        self.expected = []  # [run time, line, shown] oldest first

    def fail(self, text):
        self.faults.append(text)
        print("FAIL: " + text)

    def run(self, site, name, new_lines, messages=()):
        # Every run in a second of its own, so that its lines carry a time of their own.
        time.sleep(1.02 - time.time() % 1)
        twin = site.work + "-twin"
        shutil.rmtree(twin, ignore_errors=True)
        shutil.copytree(site.work, twin)
        for f in ("changes.bak", "changes.txt"):
            if os.path.exists(os.path.join(twin, f)):
                os.remove(os.path.join(twin, f))
        done = subprocess.run([self.rankgen], cwd=site.work, stdout=subprocess.PIPE)
        out = done.stdout.decode("latin-1")
        subprocess.run([self.rankgen], cwd=twin, stdout=subprocess.PIPE, check=True)
        if done.returncode != 0:
            self.fail("%s: exit %d: %s" % (name, done.returncode, out))
        for m in messages:
            if m not in out.splitlines():
                self.fail("%s: message %r missing in %r" % (name, m, out))
        if community.ranking_pages(site.work) != community.ranking_pages(twin):
            self.fail("%s: the ranking pages differ from a site without changes" % name)
        shutil.rmtree(twin)
        history = os.path.join(site.work, "changes.txt")
        lines = open(history, "rb").read().split(b"\n")[1:-1] if os.path.exists(history) else []
        if new_lines:
            when = lines[-1].split(b"\t")[0].decode() if lines else "?"
            if any(w == when for w, _, _ in self.expected):
                self.fail("%s: the run has the time of an earlier one" % name)
            self.expected += [[when, l, True] for l in new_lines]
        got = [l.split(b"\t", 1) for l in lines]
        want = [[w.encode(), l] for w, l, _ in self.expected]
        if got != want:
            self.fail("%s: changes.txt holds\n%s\nexpected\n%s" % (
                name, b"\n".join(lines).decode("latin-1"),
                b"\n".join(b"\t".join(w) for w in want).decode("latin-1")))
        return self.check_page_and_feed(site, name)

    def shown(self):
        """The expected entries of the page and the feed: newest run first, in order within."""
        runs = []
        for when, l, shown in self.expected:
            if not shown:
                continue
            if not runs or runs[-1][0] != when:
                runs.append((when, []))
            runs[-1][1].append(l)
        return [(when, l) for when, ls in reversed(runs) for l in ls][:100]

    def check_page_and_feed(self, site, name):
        rows = []
        previous = None
        for when, l in self.shown():
            words, link, place, text = details(l)
            who = l.split(b"\t")[1 if l.startswith(b"new-player") else 3]
            rows.append(b"<tr><td>%s</td><td>%s</td><td>%s</td><td>%s</td><td>%s</td><td>%s</td>"
                        b"</tr>\n" % ((date_stamp(when) if when != previous else "").encode(), who,
                                      words.encode(), link.encode(), place.encode(),
                                      text.encode("latin-1")))
            previous = when
        page = community.masked(b"<table>\n" + b"".join(rows) + b"</table>\nUpdated DATE\n")
        with open(os.path.join(site.work, "html", "changes.htm"), "rb") as f:
            got = community.masked(f.read())
        # The run dates on the first rows are date stamps too, and masked alike.
        if got != page:
            self.fail("%s: changes.htm is\n%s\nexpected\n%s" % (name, got.decode("latin-1"),
                                                                 page.decode("latin-1")))
        feed = feedparser.parse(os.path.join(site.work, "html", "changes.xml"))
        if feed.bozo:
            self.fail("%s: the feed is not well-formed: %s" % (name, feed.get("bozo_exception")))
        if feed.version != "atom10":
            self.fail("%s: the feed is %r, not Atom 1.0" % (name, feed.version))
        want = []
        for when, l in self.shown():
            words, link, place, text = details(l)
            f = l.split(b"\t")
            who = (f[1] if l.startswith(b"new-player") else f[3]).decode("latin-1")
            title = "%s: %s" % (who, words) + ("" if link == "roster.htm" else ", " + place)
            want.append((title, link, datetime.datetime.fromisoformat(when),
                         text or who + " joins the ranking"))
        got = [(e.title, e.link, datetime.datetime.fromisoformat(e.updated), e.summary)
               for e in feed.entries]
        if got != want:
            self.fail("%s: the feed holds\n%s\nexpected\n%s" % (name, got, want))
        ids = {e.title + e.updated: e.id for e in feed.entries}
        if len(set(ids.values())) != len(ids):
            self.fail("%s: entry ids repeat" % name)
        return feed.feed.get("id"), ids


def main():
    build, source = sys.argv[1], sys.argv[2]
    check = Check(os.path.join(build, "rankgen", "rankgen"))
    tmp = tempfile.mkdtemp(prefix="rankgen-changes.")
    try:
        site = Community(os.path.join(tmp, "site"))
        for t in ("roster", "stage", "diff", "elite", "elite2", "leaders"):
            shutil.copy(os.path.join(source, "examples", t + ".bak"), site.work)
        with open(os.path.join(site.work, "changes.bak"), "wb") as f:
            f.write(TEMPLATE)
        for pid, name in (("alpha", b"Alpha"), ("anchor", b"Anchor"), ("bravo", b"Bravo"),
                          ("carl", b"Carl"), ("dora", b"Dora"), ("fay", b"Fay"),
                          ("mod", b"Mod"), ("rene", RENE), ("zed", b"Zed")):
            site.add(pid, name, moderator=pid == "mod")
            site.page(pid, 100 if pid == "anchor" else 300,
                      {(9, 2): None} if pid == "rene" else None)

        # The first run: nobody had saved times, so nothing is recorded.
        feed_id, _ = check.run(site, "first run", [])
        if os.path.exists(os.path.join(site.work, "changes.txt")):
            check.fail("the first run wrote changes.txt")

        # Second run: better, worse, a record, a shared record, a new player with a record, a new
        # time; a failed page and an invalidated player change nothing.
        site.page("alpha", 300, {(0, 0): 250})
        site.page("bravo", 300, {(1, 0): 320})
        site.page("carl", 300, {(2, 0): 90})
        site.page("dora", 300, {(5, 0): 100})
        site.drop_page("fay")
        site.add("jo", b"Jo")
        site.page("jo", 300, {(13, 0): 95})
        site.page("mod", 300, extra="<!--ZOR INVALID zed--!>")
        site.page("rene", 300, {(9, 2): 400})
        site.page("zed", 300, {(0, 0): 50})
        id2, ids2 = check.run(site, "second run", [
            line("better", b"Alpha", 0, 0, 300, 250),
            line("worse", b"Bravo", 1, 0, 300, 320),
            line("record", b"Carl", 2, 0, 300, 90, 100, [b"Anchor"]),
            line("shared-record", b"Dora", 5, 0, 300, 100, 100, [b"Anchor"]),
            line("new-player", b"Jo"),
            line("record", b"Jo", 13, 0, None, 95, 100, [b"Anchor"]),
            line("new-time", RENE, 9, 2, None, 400),
        ], messages=["FAILED Fay"])

        # Third run: two players take the same new record; a page back after failing; a time
        # taken off; the mark lifted (the saved times of Zed are those of his page: no change).
        site.page("anchor", 100, {(2, 0): 85})
        site.page("jo", 300, {(13, 0): 95, (2, 0): 85})
        site.page("fay", 300, {(0, 0): 280})
        site.page("carl", 300, {(2, 0): 90, (19, 2): None})
        site.page("mod", 300)
        site.page("rene", 300, {(9, 2): 380})
        id3, ids3 = check.run(site, "third run", [
            line("record", b"Anchor", 2, 0, 100, 85, 90, [b"Carl"]),
            line("worse", b"Carl", 19, 2, 300, None),
            line("better", b"Fay", 0, 0, 300, 280),
            line("record", b"Jo", 2, 0, 300, 85, 90, [b"Carl"]),
            line("better", RENE, 9, 2, 400, 380),
        ])
        if not feed_id or not (feed_id == id2 == id3):
            check.fail("the feed id changes: %r %r %r" % (feed_id, id2, id3))
        for key, value in ids2.items():
            if ids3.get(key) != value:
                check.fail("entry %r changed its id from %s to %s" % (key, value, ids3.get(key)))

        # A rerun on the same pages adds nothing, and the history and feed stay byte for byte.
        before = {n: open(os.path.join(site.work, n), "rb").read()
                  for n in ("changes.txt", "html/changes.xml")}
        check.run(site, "rerun", [])
        for n, data in before.items():
            if open(os.path.join(site.work, n), "rb").read() != data:
                check.fail("the rerun changed %s" % n)

        # A damaged line: one message naming it, kept in the file, shown nowhere.
        path = os.path.join(site.work, "changes.txt")
        with open(path, "rb") as f:
            lines = f.read().split(b"\n")
        lines[3] = lines[3].replace(b"\trecord\t", b"\trecrd\t")
        with open(path, "wb") as f:
            f.write(b"\n".join(lines))
        check.expected[2][1:] = [lines[3].split(b"\t", 1)[1], False]
        check.run(site, "damaged line", [], messages=[
            "changes.txt line 4: unknown change \"recrd\"; the line is skipped"])
        with open(path, "rb") as f:
            if f.read().split(b"\n")[3] != lines[3]:
                check.fail("the damaged line was not kept as it stood")
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    if check.faults:
        sys.exit("%d faults" % len(check.faults))
    print("changes over the runs: as expected")


if __name__ == "__main__":
    main()
