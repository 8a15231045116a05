"""Helpers for the whole-program tests: a copy of the example community, made larger with
generated players so that a run lasts long enough to be interrupted, and the page comparisons
that ignore the run's date stamps."""
import os
import random
import re
import shutil
import sys

STAGES = ["Dam", "Facility", "Runway", "Surface 1", "Bunker 1", "Silo", "Frigate", "Surface 2",
          "Bunker 2", "Statue", "Archives", "Streets", "Depot", "Train", "Jungle", "Control",
          "Caverns", "Cradle", "Aztec", "Egypt"]

# "December 22, 2026 2:47 PM": the stamp at the end of every ranking page.
DATE_STAMP = re.compile(rb"(January|February|March|April|May|June|July|August|September|October"
                        rb"|November|December) \d{1,2}, \d{4} \d{1,2}:\d{2} [AP]M")


# The run's date and time in changes.txt and the feed, and the feed's ids, which hash them.
RUN_TIME = re.compile(rb"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(Z|[+-]\d\d:\d\d)")
FEED_ID = re.compile(rb"urn:uuid:[0-9a-f-]{36}")

# What a run found since the last one: the changes page, the feed and the history. These files are
# compared apart from the ranking pages (exactly_once_test.py compares the history after stopped
# runs line for line).
CHANGES_PAGES = ("changes.htm", "changes.xml")
# The records' story is drawn from the history, so it too tells what the runs found.
STORY_PAGES = ("records.htm",)
# On a player page the same goes for the timeline of the player's own times and its table, which
# the example template puts last.
PLAYER_STORY = re.compile(rb'(<svg[^>]*class="chart timeline"|<p class="no-story">).*?</main>', re.S)
RANKING_PAGE_COUNT = 30
# The players' index; with the player pages in html/player it comes from the player templates.
PLAYERS_INDEX = "players.htm"


def copy_examples(src, work):
    """Copies the checkout's examples/ into the folder `work` (which may exist)."""
    shutil.copytree(os.path.join(src, "examples"), work, dirs_exist_ok=True)


def times_page(rng, pad_kb):
    """A times page with a random time per stage and difficulty, after `pad_kb` KB of ordinary
    text outside any table (read by the scanner, never kept)."""
    rows = []
    for stage in STAGES:
        cells = "".join("<td>%d:%02d</td>" % divmod(rng.randint(20, 900), 60) for _ in range(3))
        rows.append("<tr><td>%s</td>%s</tr>\n" % (stage, cells))
    pad = "<p>practice notes, nothing to see here.</p>\n" * (pad_kb * 1024 // 43)
    return "<html><body>\n%s<table>\n%s</table></body></html>\n" % (pad, "".join(rows))


def add_players(work, count, pad_kb=0, seed=1, page_id_prefix="gen"):
    """Adds `count` generated players with pages to the roster in `work` (before its "-1")."""
    rng = random.Random(seed)
    roster = os.path.join(work, "roster.txt")
    with open(roster, "rb") as f:
        text = f.read()
    end = text.rfind(b"-1\n")
    entries = []
    for i in range(count):
        pid = "%s%04d" % (page_id_prefix, i)
        entries.append("%s\nGen Player %04d\nG%d\n#C0C0C0\nhttp://example.org/%s.html\n???\n\n-\n"
                       % (pid, i, i % 10, pid))
        with open(os.path.join(work, "lc", pid + ".htm"), "w") as f:
            f.write(times_page(rng, pad_kb))
    with open(roster, "wb") as f:
        f.write(text[:end] + "".join(entries).encode() + text[end:])


def masked(data):
    return FEED_ID.sub(b"ID", RUN_TIME.sub(b"TIME", DATE_STAMP.sub(b"DATE", data)))


def ranking_pages(work):
    """{name: masked bytes} of the ranking pages in work/html (the changes pages, the records'
    story and the players' index left out)."""
    return {n: masked(d) for n, d in read_files(os.path.join(work, "html"), ".htm").items()
            if n not in CHANGES_PAGES and n not in STORY_PAGES and n != PLAYERS_INDEX}


def player_pages(work):
    """{name: masked bytes} of the players' index and the player pages (as "player/ID.htm") in
    work/html, those that exist, with the players' own story masked."""
    html = os.path.join(work, "html")
    pages = {n: masked(d) for n, d in read_files(html, ".htm").items() if n == PLAYERS_INDEX}
    pages.update(("player/" + n, PLAYER_STORY.sub(b"STORY</main>", masked(d)))
                 for n, d in read_files(os.path.join(html, "player"), ".htm").items())
    return pages


def changes_files(work):
    """{name: masked bytes} of changes.txt, html/changes.htm and html/changes.xml, those that
    exist."""
    out = {}
    for name in ["changes.txt"] + ["html/" + n for n in CHANGES_PAGES]:
        path = os.path.join(work, name)
        if os.path.exists(path):
            with open(path, "rb") as f:
                out[name] = masked(f.read())
    return out


def read_files(folder, suffix):
    """{name: bytes} of the files in `folder` ending in `suffix`."""
    out = {}
    if os.path.isdir(folder):
        for name in os.listdir(folder):
            if name.endswith(suffix) and not name.startswith("."):
                with open(os.path.join(folder, name), "rb") as f:
                    out[name] = f.read()
    return out


def temporaries(*folders):
    """The temporary files of interrupted writers left in `folders`."""
    return [os.path.join(d, n) for d in folders if os.path.isdir(d)
            for n in os.listdir(d) if n.startswith(".") and ".tmp-" in n]


def site_and_saved_folders(work):
    """The folders in which no temporary may stay once a run has ended: lc/ and the site's."""
    return [os.path.join(work, "lc"), os.path.join(work, "html"),
            os.path.join(work, "html", "player"), os.path.join(work, "html", "static")]


def left_behind(work, found):
    """What a run left that it should not have: any temporary in lc/ or in the site, and in the
    community's folder any of `found` (the temporaries of earlier runs that were there when it
    started; a run keeps only its own old versions there, for the next run to remove)."""
    left = temporaries(*site_and_saved_folders(work))
    return left + [p for p in temporaries(work) if p in found]


def exit_on_faults(faults):
    """Ends the test with the first twenty faults and their count, when there are any."""
    if faults:
        print("\n".join(faults[:20]))
        sys.exit("%d faults" % len(faults))
