#!/usr/bin/env python3
"""The pictures read back: every chart of html/records.htm and of the player pages is well-formed
XML, and what a reader takes from the drawing (the steps' days and times, the bars' heights, the
dots of a player's times), measured against the axis labels of the chart itself, is the history
and the standings to within a pixel. Run on the example community, and on one of 40 more players
over eight runs whose history is spread over eight days (each run's lines are given a day of
their own afterwards, as runs on different days would have written them).

Usage: pictures_test.py BUILD SOURCE
"""
import datetime
import json
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import community  # noqa: E402

SVG = "{http://www.w3.org/2000/svg}"
DIFFICULTIES = ["Agent", "Secret Agent", "00 Agent"]
NO_TIME = 1200
SVG_ELEMENT = re.compile(rb"<svg\b.*?</svg>", re.S)
FIGURE = re.compile(rb"<b>([^<]*)</b>\. (The record is .*?|No record yet.*?)</figcaption>\n"
                    rb"(<svg\b.*?</svg>|<p class=\"no-story\">[^<]*</p>)", re.S)
TAG = re.compile(r"<[^>]*>?")


def seconds(text):
    t = 0
    for part in text.split(":"):
        t = t * 60 + int(part)
    return t


def plain(name):
    """A name as a chart writes it: tags left out, control bytes dropped, a tab a blank."""
    return "".join(c for c in TAG.sub("", name.replace("\t", " ")) if ord(c) >= 32 and ord(c) != 127)


def day(date):
    return datetime.date.fromisoformat(date).toordinal()


def history_entries(work):
    """The readable lines of the records file (when it is ours) and of changes.txt, as field
    lists: (record lines, other lines)."""
    def read(name, signature):
        path = os.path.join(work, name)
        if not os.path.exists(path):
            return None
        with open(path, encoding="utf-8", errors="surrogateescape") as f:
            lines = f.read().split("\n")
        if not (lines[0] == signature or lines[0].startswith(signature + " ")):
            return None
        return [line.split("\t") for line in lines[1:] if line and not line.startswith("#")]
    changes = read("changes.txt", "# rankgen changes v1") or []
    records = read("records.txt", "# rankgen records v1")
    return (changes if records is None else records), changes


def unescape(field):
    return re.sub(r"\\(\\|t|n|r|x[0-9A-Fa-f]{2})",
                  lambda m: {"\\": "\\", "t": "\t", "n": "\n", "r": "\r"}.get(
                      m.group(1), chr(int(m.group(1)[1:], 16)) if m.group(1)[0] == "x" else ""),
                  field)


def expected_steps(record_lines):
    """{(stage, difficulty): [(day, seconds, holders)]}: a line per step, lines of one day and
    one time one step with the holders it ended with."""
    steps = {}
    for f in record_lines:
        if f[1] not in ("record", "shared-record"):
            continue
        holders = ([unescape(h) for h in f[8:]] if f[1] == "shared-record" else []) + \
            [unescape(f[4])]
        key = (community.STAGES.index(f[2]), DIFFICULTIES.index(f[3]))
        entry = (day(f[0][:10]), seconds(f[6]), holders)
        line = steps.setdefault(key, [])
        if line and line[-1][:2] == entry[:2]:
            line[-1] = entry
        else:
            line.append(entry)
    return steps


class Axis:
    """The linear map from a chart's coordinates to days and seconds, from its end labels."""

    def __init__(self, svg, what):
        self.ends = {}
        for text in svg.iter(SVG + "text"):
            cls = text.get("class")
            if cls in ("x-from", "x-to"):
                self.ends[cls] = (float(text.get("x")), day(text.text))
            elif cls in ("y-from", "y-to"):
                self.ends[cls] = (float(text.get("y")), seconds(text.text))
        self.what = what

    def value(self, axis, at):
        lo, hi = self.ends.get(axis + "-from"), self.ends.get(axis + "-to")
        if hi is None:  # one day or one time: everything stands at the one label
            return lo[1] if abs(at - lo[0]) < 0.05 else None
        return lo[1] + (at - lo[0]) * (hi[1] - lo[1]) / (hi[0] - lo[0])

    def pixel(self, axis):
        """How much of the value one unit of the drawing is."""
        lo, hi = self.ends.get(axis + "-from"), self.ends.get(axis + "-to")
        return 0 if hi is None else abs((hi[1] - lo[1]) / (hi[0] - lo[0]))


def parse_svgs(page, name, faults):
    out = []
    for raw in SVG_ELEMENT.findall(page):
        try:
            out.append(ET.fromstring(raw))
        except ET.ParseError as e:
            faults.append("%s: a chart is not well-formed XML: %s" % (name, e))
    for svg in out:
        title, desc = svg.find(SVG + "title"), svg.find(SVG + "desc")
        ids = (svg.get("aria-labelledby") or "").split()
        if svg.get("role") != "img" or title is None or desc is None or \
                ids != [title.get("id"), desc.get("id")] or not (title.text and desc.text):
            faults.append("%s: a chart without its title and description" % name)
    return out


def near(a, b, pixel):
    return a is not None and abs(a - b) <= max(pixel, 1e-6) + 1e-6


def check_records_page(work, data, faults):
    page = open(os.path.join(work, "html", "records.htm"), "rb").read()
    parse_svgs(page, "records.htm", faults)
    steps = expected_steps(history_entries(work)[0])
    names = [p["name"] for p in data["players"]]
    figures = FIGURE.findall(page)
    if len(figures) != 60:
        faults.append("records.htm: %d charts or sentences, not 60" % len(figures))
        return
    for k, (difficulty, words, picture) in enumerate(figures):
        s, d = k // 3, k % 3
        where = "records.htm, %s on %s" % (community.STAGES[s], DIFFICULTIES[d])
        record = data["records"][k]
        if difficulty.decode() != DIFFICULTIES[d]:
            faults.append("%s: the chart is under %s" % (where, difficulty))
        # The record in words is the standings'.
        if record["time"] is None or record["time"] >= NO_TIME:
            if not words.startswith(b"No record yet"):
                faults.append("%s: %r, but nobody has a time below 20:00" % (where, words))
        else:
            m = re.match(rb"The record is ([0-9:]+), (held|shared) by (.*)\.$", words)
            holders = [names[i] for i in record["holders"]]
            said = ", ".join(holders[:-1]) + " and " + holders[-1] if len(holders) > 1 else holders[0]
            if not m or seconds(m.group(1).decode()) != record["time"] or \
                    m.group(3).decode("utf-8", "replace") != said:
                faults.append("%s: %r, the standings say %d by %s" % (where, words, record["time"],
                                                                      holders))
        want = steps.get((s, d), [])
        if not want:
            if not picture.startswith(b"<p class=\"no-story\">No record line yet"):
                faults.append("%s: a chart without any record line" % where)
            continue
        if not picture.startswith(b"<svg"):
            faults.append("%s: no chart for %d record lines" % (where, len(want)))
            continue
        svg = ET.fromstring(picture)
        axis = Axis(svg, where)
        dots = [c for c in svg.iter(SVG + "circle") if c.get("class") == "step"]
        labels = [t.text or "" for t in svg.iter(SVG + "text") if t.get("class") == "holders"]
        if len(dots) != len(want) or len(labels) != len(want):
            faults.append("%s: %d steps drawn, the history has %d" % (where, len(dots), len(want)))
            continue
        for (when, time, holders), dot, label in zip(want, dots, labels):
            x, y = float(dot.get("cx")), float(dot.get("cy"))
            if not near(axis.value("x", x), when, axis.pixel("x")) or \
                    not near(axis.value("y", y), time, axis.pixel("y")):
                faults.append("%s: a step drawn at %s, %s reads %s, %s; the history says %s, %d"
                              % (where, x, y, axis.value("x", x), axis.value("y", y), when, time))
            if label != ", ".join(plain(h) for h in holders):
                faults.append("%s: a step labelled %r, held by %s" % (where, label, holders))


def player_steps(work, name):
    record_lines, other_lines = history_entries(work)
    own = [f for f in record_lines if f[1] in ("record", "shared-record") and unescape(f[4]) == name]
    own += [f for f in other_lines if f[1] in ("new-time", "better") and unescape(f[4]) == name]
    kinds = {"new-time": "new", "better": "better", "record": "record untied",
             "shared-record": "record shared"}
    return sorted((day(f[0][:10]), DIFFICULTIES.index(f[3]), kinds[f[1]]) for f in own)


def check_player_page(work, player, unique, faults):
    name = "player/%s.htm" % player["page_id"]
    page = open(os.path.join(work, "html", name), "rb").read()
    svgs = parse_svgs(page, name, faults)
    charts = {svg.get("class"): svg for svg in svgs}
    bars_svg = charts.get("chart points-chart")
    if bars_svg is None:
        faults.append("%s: no points chart" % name)
        return
    tops = [float(line.get("y1")) for line in bars_svg.iter(SVG + "line")
            if line.get("class") == "grid"]
    bases = [float(line.get("y1")) for line in bars_svg.iter(SVG + "line")
             if line.get("class") == "axis"]
    bars = [b for g in bars_svg.iter(SVG + "g") if g.get("class") == "bars"
            for b in g.iter(SVG + "rect")]
    if len(bars) != 60 or len(tops) != 3 or len(bases) != 3:
        faults.append("%s: %d bars in %d rows" % (name, len(bars), len(tops)))
        return
    for d in range(3):
        per_point = (bases[d] - tops[d]) / 100
        for s in range(20):
            bar = bars[d * 20 + s]
            points = float(bar.get("height")) / per_point
            want = player["difficulties"][d]["points"][s]
            if abs(points - want) > 1 / per_point or \
                    abs(float(bar.get("y")) + float(bar.get("height")) - bases[d]) > 0.1:
                faults.append("%s: the bar of %s on %s reads %.1f points, not %d"
                              % (name, community.STAGES[s], DIFFICULTIES[d], points, want))
    marks = [c for c in bars_svg.iter(SVG + "circle") if c.get("class", "").startswith("record")]
    if len(marks) != len(player["records"]) or \
            sum(c.get("class") == "record shared" for c in marks) != \
            sum(r["shared"] for r in player["records"]):
        faults.append("%s: %d records marked, the standings give %d" % (name, len(marks),
                                                                         len(player["records"])))
    # The player's own times: only where the history's name is this player's alone.
    want = player_steps(work, player["name"]) if unique else None
    timeline = charts.get("chart timeline")
    if want is None:
        return
    if not want:
        if timeline is not None or b"no-story" not in page:
            faults.append("%s: a timeline without any time in the history" % name)
        return
    if timeline is None:
        faults.append("%s: no timeline for %d times" % (name, len(want)))
        return
    axis = Axis(timeline, name)
    rows = [float(line.get("y1")) for line in timeline.iter(SVG + "line")
            if line.get("class") == "axis"]
    got = []
    for c in timeline.iter(SVG + "circle"):
        if c.get("class") == "legend":
            continue
        when = axis.value("x", float(c.get("cx")))
        got.append((when, rows.index(float(c.get("cy"))), c.get("class")))
    got.sort(key=lambda g: (g[0] or 0, g[1], g[2]))
    pixel = axis.pixel("x")
    if len(got) != len(want) or any(not near(g[0], w[0], pixel) or g[1:] != w[1:]
                                     for g, w in zip(got, want)):
        faults.append("%s: the timeline reads %s, the history says %s" % (name, got[:5], want[:5]))


def check_site(work, faults):
    data = json.load(open(os.path.join(work, "html", "standings.json"), encoding="utf-8"))
    check_records_page(work, data, faults)
    counts = {}
    for p in data["players"]:
        counts[p["name"]] = counts.get(p["name"], 0) + 1
    for p in data["players"]:
        check_player_page(work, p, counts[p["name"]] == 1, faults)


def run(rankgen, work):
    done = subprocess.run([rankgen], cwd=work, stdout=subprocess.PIPE)
    if done.returncode != 0:
        sys.exit("rankgen exited with %d:\n%s" % (done.returncode, done.stdout.decode()))


def give_day(work, date, known):
    """Gives every history line not of a day in `known` the date `date`, as if its run had been
    on that day."""
    for name in ("changes.txt", "records.txt"):
        path = os.path.join(work, name)
        if not os.path.exists(path):
            continue
        with open(path, "rb") as f:
            lines = f.read().split(b"\n")
        for i, line in enumerate(lines[1:], 1):
            if re.match(rb"\d{4}-\d\d-\d\dT", line) and line[:10].decode() not in known:
                lines[i] = date.encode() + line[10:]
        with open(path, "wb") as f:
            f.write(b"\n".join(lines))


def main():
    build, source = sys.argv[1], sys.argv[2]
    rankgen = os.path.join(build, "rankgen", "rankgen")
    tmp = tempfile.mkdtemp(prefix="rankgen-pictures.")
    faults = []
    try:
        example = os.path.join(tmp, "example")
        community.copy_examples(source, example)
        run(rankgen, example)
        check_site(example, faults)

        many = os.path.join(tmp, "many")
        community.copy_examples(source, many)
        community.add_players(many, 40, seed=3)
        rng = random.Random(5)
        known = set()
        for k in range(8):
            date = (datetime.date(2026, 3, 1) + datetime.timedelta(days=9 * k)).isoformat()
            run(rankgen, many)
            give_day(many, date, known)
            known.add(date)
            # Between runs some players bring new pages: better times, worse ones, records.
            for i in rng.sample(range(40), 12):
                with open(os.path.join(many, "lc", "gen%04d.htm" % i), "w") as f:
                    f.write(community.times_page(rng, 0))
        run(rankgen, many)
        check_site(many, faults)
        steps = sum(len(v) for v in expected_steps(history_entries(many)[0]).values())
        days = len({f[0][:10] for f in history_entries(many)[0]})
        print("example and %d record steps over %d days: %d faults" % (steps, days, len(faults)))
        if days < 5:
            faults.append("the generated history spans %d days only" % days)
    finally:
        shutil.rmtree(tmp)
    community.exit_on_faults(faults)


if __name__ == "__main__":
    main()
