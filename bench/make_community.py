#!/usr/bin/env python3
"""Writes a synthetic community at the system's capacity into a folder outside the source tree:
1000 players (a few of them moderators), each with a times page of about 200 KB (a times table
among long ordinary HTML: paragraphs, links, images, other tables), plus the example templates.
The same seed gives the same files.

With --layout tables the pages are laid out in tables, as old hand-written sites are: dense
markup everywhere (font, bold, line break and link tags, some 8,000 tags per page), about a
quarter of each page's bytes inside layout tables (navigation bars, news boxes, link lists) that
stand before and around the times table.

Usage: make_community.py OUT_DIR [--players N] [--page-kb KB] [--seed S] [--layout flow|tables]
"""
import argparse
import os
import random
import re
import shutil

STAGES = ["Dam", "Facility", "Runway", "Surface 1", "Bunker 1", "Silo", "Frigate", "Surface 2",
          "Bunker 2", "Statue", "Archives", "Streets", "Depot", "Train", "Jungle", "Control",
          "Caverns", "Cradle", "Aztec", "Egypt"]
# Filler words must not hold a stage name, or the table text around the times would be taken
# for a stage row.
ALIASES = ["dam", "facility", "runway", "surface", "bunker", "silo", "frigate", "statue",
           "archives", "streets", "depot", "train", "jungle", "control", "cavern", "cradle",
           "aztec", "egypt"]
WORDS = [w for w in """lorem ipsum dolor sit amet consectetur adipiscing elit sed do eiusmod
tempor incididunt ut labore et magna aliqua enim ad minim veniam quis nostrud exercitation
ullamco laboris nisi aliquip ex ea commodo consequat duis aute irure in reprehenderit voluptate
velit esse cillum fugiat nulla pariatur excepteur sint occaecat cupidatat non proident sunt
culpa qui officia deserunt mollit anim id est laborum speed route glitch practice session
console controller record attempt frame lucky clean finish""".split()
         if not any(a in w for a in ALIASES)]


def sentence(rng, n):
    return " ".join(rng.choice(WORDS) for _ in range(n)).capitalize() + "."


def time_text(rng, seconds):
    form = rng.random()
    if form < 0.7:
        return "%d:%02d" % divmod(seconds, 60)
    if form < 0.85:
        return "%d.%02d" % divmod(seconds, 60)
    return str(seconds)


def times_table(rng, skill):
    # Players write their tables by hand, so the pages differ in the ways a real community's do:
    # upper-case tags, &nbsp; padding, asterisks after improved times, bracketed remarks.
    upper = rng.random() < 0.3
    pad = "&nbsp;" if rng.random() < 0.3 else ""
    rows = ['<table border="1" cellpadding="3">',
            "<tr><th>Level</th><th>Agent</th><th>Secret Agent</th><th>00 Agent</th></tr>"]
    for i, stage in enumerate(STAGES):
        cells = []
        for d in range(3):
            if rng.random() < 0.05:
                cells.append("n/a")
            else:
                base = 40 + 9 * i + 25 * d
                cell = pad + time_text(rng, int(base * skill) + rng.randint(0, 30))
                if rng.random() < 0.1:
                    cell += "*"
                if rng.random() < 0.05:
                    cell += " (PAL)"
                cells.append(cell)
        rows.append("<tr><td>%s</td>%s</tr>" % (stage, "".join("<td>%s</td>" % c for c in cells)))
    rows.append("</table>")
    text = "\n".join(rows)
    if upper:
        text = re.sub(r"</?[a-z]+", lambda m: m.group(0).upper(), text)
    return text


def filler_block(rng, k):
    parts = []
    for j in range(k):
        r = rng.random()
        if r < 0.6:
            parts.append('<p class="note">%s <a href="http://example.org/%d/%d.html">%s</a> %s</p>'
                         % (sentence(rng, 40), k, j, rng.choice(WORDS), sentence(rng, 30)))
        elif r < 0.8:
            parts.append('<img src="images/shot%d.png" width="320" height="240" alt="%s">'
                         % (j, sentence(rng, 6)))
        else:
            parts.append('<div style="margin:4px"><span>%s</span></div>' % sentence(rng, 25))
    return "\n".join(parts)


def news_table(rng, rows):
    out = ['<table class="news">']
    for _ in range(rows):
        out.append("<tr><td>%s</td><td>%s</td></tr>" % (sentence(rng, 4), sentence(rng, 12)))
    out.append("</table>")
    return "\n".join(out)


def page(rng, name, skill, size, marks):
    head = ("<!DOCTYPE html>\n<html><head><title>%s's times</title>\n<style>%s</style>\n</head>\n"
            "<body>\n<h1>%s</h1>\n" % (name, "p { margin: 1em; } " * 40, name))
    body = [head, filler_block(rng, 30), times_table(rng, skill)]
    body += ["<!--ZOR INVALID %s--!>" % m for m in marks]
    while sum(len(b) for b in body) < size:
        body.append(filler_block(rng, 20))
        if rng.random() < 0.3:
            body.append(news_table(rng, 8))
    body.append("</body></html>\n")
    return "\n".join(body)


def marked_up_words(rng, n, upper):
    # Text as an editor of the time wrote it: every few words wrapped in font, bold or link tags.
    out = []
    i = 0
    while i < n:
        k = rng.randint(1, 3)
        words = " ".join(rng.choice(WORDS) for _ in range(k))
        r = rng.random()
        if r < 0.12:
            out.append('<font face="Arial" size="2">%s</font>' % words)
        elif r < 0.22:
            out.append("<b>%s</b>" % words)
        elif r < 0.32:
            out.append('<a href="p%d.html">%s</a>' % (rng.randrange(100), words))
        elif r < 0.38:
            out.append("%s<br>" % words)
        else:
            out.append(words)
        i += k
    text = " ".join(out)
    if upper:
        text = re.sub(r"</?[a-z]+", lambda m: m.group(0).upper(), text)
    return text


def layout_paragraph(rng, upper):
    return "<p>%s</p>" % marked_up_words(rng, rng.randint(15, 40), upper)


def layout_table(rng, upper):
    # A layout table: a row of navigation cells or a box of short entries, cells with attributes.
    rows = []
    for _ in range(rng.randint(3, 8)):
        cells = "".join('<td width="%d" bgcolor="#%06X" valign="top">%s</td>'
                        % (rng.choice([80, 120, 160]), rng.randint(0, 0xFFFFFF),
                           marked_up_words(rng, rng.randint(2, 6), upper))
                        for _ in range(rng.randint(2, 4)))
        rows.append("<tr>%s</tr>" % cells)
    text = '<table border="0" cellspacing="0" cellpadding="2" width="100%%">\n%s\n</table>' % (
        "\n".join(rows))
    if upper:
        text = re.sub(r"</?[a-z]+", lambda m: m.group(0).upper(), text)
    return text


def table_page(rng, name, skill, size, marks):
    upper = rng.random() < 0.3
    head = ("<html><head><title>%s's times</title></head>\n<body bgcolor=\"#000000\" "
            "text=\"#FFFFFF\">\n<center><h1>%s</h1></center>\n" % (name, name))
    body = [head]
    inside = 0
    total = len(head)
    times_at = size // 3
    placed = False
    while total < size:
        if not placed and total >= times_at:
            block = times_table(rng, skill)
            placed = True
        elif inside < 0.25 * total:
            block = layout_table(rng, upper)
        else:
            block = layout_paragraph(rng, upper)
        if block.lower().startswith("<table"):
            inside += len(block)
        body.append(block)
        total += len(block) + 1
    if not placed:
        body.append(times_table(rng, skill))
    body += ["<!--ZOR INVALID %s--!>" % m for m in marks]
    body.append("</body></html>\n")
    return "\n".join(body)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out")
    ap.add_argument("--players", type=int, default=1000)
    ap.add_argument("--page-kb", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--layout", choices=["flow", "tables"], default="flow")
    args = ap.parse_args()
    rng = random.Random(args.seed)
    top = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    os.makedirs(os.path.join(args.out, "lc"), exist_ok=True)
    for t in ["roster.bak", "stage.bak", "diff.bak", "elite.bak", "elite2.bak", "leaders.bak"]:
        src = os.path.join(top, "examples", t)
        if os.path.exists(src):
            shutil.copy(src, os.path.join(args.out, t))
    names = ["Player %04d" % i for i in range(args.players)]
    moderators = set(rng.sample(range(args.players), min(5, args.players)))
    roster = []
    for i, name in enumerate(names):
        pid = "p%04d" % i
        roster += [pid, name, "P%d" % i, "#%06X" % rng.randint(0x404040, 0xFFFFFF),
                   "http://example.org/%s.html" % pid, "%s@example.org" % pid,
                   "MOD" + " " if i in moderators else "", ""]
        marks = [names[rng.randrange(args.players)]] if i in moderators else []
        # Some pages were saved on DOS, with carriage return and line feed line ends.
        line_end = "\r\n" if rng.random() < 0.2 else "\n"
        with open(os.path.join(args.out, "lc", pid + ".htm"), "w", newline=line_end) as f:
            make = table_page if args.layout == "tables" else page
            f.write(make(rng, name, 0.8 + rng.random(), args.page_kb * 1024, marks))
    roster.append("-1")
    with open(os.path.join(args.out, "roster.txt"), "w") as f:
        f.write("\n".join(roster) + "\n")


if __name__ == "__main__":
    main()
