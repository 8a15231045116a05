#!/usr/bin/env python3
"""The standings as data against the site of the same run: html/standings.json must pass its
schema (docs/standings.schema.json, checked with the jsonschema validator), and it, html/times.csv,
the player pages and the players' index must hold the same times, places, points, totals and
records for every player as the ranking pages. Run on the example community and on one with 300
generated players more, some with names that are UTF-8 and some that are Latin-1 bytes; the
schema is also checked on the unit tests' golden files (no players, texts that are not UTF-8).

The ranking pages are read as the example templates lay them out.

Usage: exports_test.py BUILD SOURCE"""
import csv
import io
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

import jsonschema

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import community  # noqa: E402

NO_TIME = 1200
DIFFICULTIES = ["Agent", "Secret Agent", "00 Agent"]


class Mismatch(Exception):
    pass


def expect(what, actual, wanted):
    if actual != wanted:
        raise Mismatch("%s:\n  in the pages:  %r\n  in the export: %r" % (what, actual, wanted))


def time_text(seconds):
    if seconds < 3600:
        return "%2d:%02d" % divmod(seconds, 60)
    return "%d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


def place_text(place, tied):
    return ("=%d" if tied else "%d") % place


def roster_bytes(player, field):
    """The roster's bytes of a text field, undoing the export's Latin-1 mapping where it says so."""
    text = player[field]
    return text.encode("latin-1" if field in player["latin1"] else "utf-8")


def link_bytes(raw):
    """Roster bytes as a link of a page holds them: bytes above 127 as %XX, the rest as they are."""
    return b"".join(b"%%%02X" % c if c > 127 else bytes([c]) for c in raw)


def page(site, name):
    with open(os.path.join(site, name), "rb") as f:
        return f.read()


def ranked(players, place_of):
    """Players' indexes in the order a ranking page lists them: by place, equals in name order,
    which is the order of the export."""
    return sorted(range(len(players)), key=lambda i: (place_of(players[i]), i))


def check_places(what, values, places, tieds):
    """`places` are the shared ranks of the listed `values`: the rank of the first equal value."""
    for row, value in enumerate(values):
        first = values.index(value)
        expect("%s, row %d: place" % (what, row + 1), first + 1, places[row])
        tied = values.count(value) > 1
        expect("%s, row %d: tie" % (what, row + 1), tied, tieds[row])


NAME_CELL = rb'<font color="([^"]*)"( size=5)?>(.*?)</font></td>'
# A number, a time or a bold sum; the deciding column of a table has the class "key" as well.
NUM_CELL = rb'<td class="num(?: key)?">(?:<b>)?([^<]*)(?:</b>)?</td>'


def name_cell(player, place):
    return (roster_bytes(player, "color"), place == 1, roster_bytes(player, "name"))


def check_stage_pages(site, data):
    players = data["players"]
    cell = NAME_CELL + rb'<td class="num">(N/A|[ 0-9:]+) / <font color="#FFFF80">(\d+)</font>'
    for s, stage in enumerate(data["stages"]):
        rows = re.findall(rb"<tr><td>(.*?)</tr>", page(site, "stage%d.htm" % (s + 1)))
        columns = [re.findall(cell, row) for row in rows]
        for d in range(3):
            what = "stage %s, %s" % (stage, DIFFICULTIES[d])
            listed = [(c, big == b" size=5", n, t.decode(), int(p)) for c, big, n, t, p in
                      (cols[d] for cols in columns)]
            order = ranked(players, lambda p: p["difficulties"][d]["places"][s])
            wanted = []
            for i in order:
                std = players[i]["difficulties"][d]
                t = std["times"][s]
                wanted.append(name_cell(players[i], std["places"][s]) +
                              ("N/A" if t is None else time_text(t), std["points"][s]))
            expect(what, listed, wanted)
            keys = [t for _, _, _, t, _ in listed]
            check_places(what, keys, [players[i]["difficulties"][d]["places"][s] for i in order],
                         [players[i]["difficulties"][d]["tied"][s] for i in order])


def check_difficulty_pages(site, data):
    players = data["players"]
    row = rb'<tr><td class="num">(\d+)</td><td>' + NAME_CELL + NUM_CELL
    for d in range(3):
        for kind, name in (("points", "diffp-%d.htm"), ("time", "difft-%d.htm")):
            what = "%s standings of %s" % (kind, DIFFICULTIES[d])
            listed = [(int(r), c, big == b" size=5", n, v.decode())
                      for r, c, big, n, v in re.findall(row, page(site, name % (d + 1)))]
            order = ranked(players, lambda p: p["difficulties"][d][kind + "_place"])
            wanted = []
            for i in order:
                std = players[i]["difficulties"][d]
                total = std[kind + "_total"]
                wanted.append((std[kind + "_place"],) + name_cell(players[i], std[kind + "_place"]) +
                              (str(total) if kind == "points" else time_text(total),))
            expect(what, listed, wanted)
            check_places(what, [v for *_, v in listed], [w[0] for w in wanted],
                         [players[i]["difficulties"][d][kind + "_tied"] for i in order])


def check_everybody_page(site, data):
    players = data["players"]
    row = rb'<tr><td class="num">(\d+)</td><td>' + NAME_CELL + NUM_CELL * 4
    tables = page(site, "elite2.htm").split(b">By time</h2>")
    for t, kind in enumerate(("points", "time")):
        listed = [(int(r), c, big == b" size=5", n) + tuple(x.decode() for x in v)
                  for r, c, big, n, *v in re.findall(row, tables[t])]
        order = ranked(players, lambda p: p["overall"][kind + "_place"])
        fmt = str if kind == "points" else time_text
        wanted = []
        for i in order:
            p = players[i]
            place = p["overall"][kind + "_place"]
            wanted.append((place,) + name_cell(p, place) +
                          tuple(fmt(std[kind + "_total"]) for std in p["difficulties"]) +
                          (fmt(p["overall"][kind + "_total"]),))
        expect("overall %s table" % kind, listed, wanted)
        check_places("overall " + kind, [w[-1] for w in wanted], [w[0] for w in wanted],
                     [players[i]["overall"][kind + "_tied"] for i in order])


def page_bests(players, s, d):
    """The best time of stage s on difficulty d as the records page finds it (no time counts 1200)
    and its holders: every best, 20:00 or more too."""
    times = [NO_TIME if p["difficulties"][d]["times"][s] is None else p["difficulties"][d]["times"][s]
             for p in players]
    best = min(times)
    return best, [i for i, t in enumerate(times) if t == best]


def check_records(site, data):
    players = data["players"]
    cells = re.findall(rb'<td class="rec">(.*?)</td>', page(site, "elite.htm"), re.S)
    expect("record cells", len(cells), 60)
    tallies = [[0] * 6 for _ in players]  # the records page's: records, untied per difficulty
    for k, rec in enumerate(data["records"]):
        s, d = k // 3, k % 3
        expect("record %d" % k, (rec["stage"], rec["difficulty"]), (s, d))
        best, labels = cells[k].split(b"<br>\n", 1)
        what = "record of %s, %s" % (data["stages"][s], DIFFICULTIES[d])
        best_time, holders = page_bests(players, s, d)
        expect(what + ": time", best.decode(), time_text(best_time))
        listed = re.findall(rb'<font size=2 color="([^"]*)">([^<\n]*)', labels)
        expect(what + ": holders", listed,
               [(roster_bytes(players[i], "color"), roster_bytes(players[i], "aux"))
                for i in holders])
        for i in holders:
            tallies[i][2 * d] += 1
            tallies[i][2 * d + 1] += len(holders) == 1
        # The data knows a record only below 20:00.
        if best_time >= NO_TIME:
            expect(what + ": in the data", (rec["time"], rec["holders"]), (None, []))
            continue
        expect(what + ": in the data", (rec["time"], rec["holders"]), (best_time, holders))
        for i in holders:
            held = {(r["stage"], r["difficulty"]): r["shared"] for r in players[i]["records"]}
            expect(what + ": in the holder's records", held.get((s, d)), len(holders) > 1)
    for i, p in enumerate(players):
        for r in p["records"]:
            expect("%s's record" % p["name"], i in data["records"][3 * r["stage"] +
                                                                  r["difficulty"]]["holders"], True)
    # Everybody who holds a best of the records page, with the counts per difficulty.
    row = (rb'<tr><td class="num">\d+</td><td>' + NAME_CELL +
           rb'<td class="num">(\d+) \((\d+)\)</td>' * 3)
    leaders = page(site, "leaders.htm").split(b"<h2", 2)[1]
    listed = sorted((c, n) + tuple(int(x) for x in v) for c, _, n, *v in re.findall(row, leaders))
    wanted = sorted((roster_bytes(p, "color"), roster_bytes(p, "name")) + tuple(tallies[i])
                    for i, p in enumerate(players) if any(tallies[i]))
    expect("leaders' overall list", listed, wanted)
    for p in players:
        for d, std in enumerate(p["difficulties"]):
            held = [r for r in p["records"] if r["difficulty"] == d]
            expect("%s's records on %s" % (p["name"], DIFFICULTIES[d]),
                   (std["records"], std["untied_records"]),
                   (len(held), sum(not r["shared"] for r in held)))


def check_csv(site, data):
    with open(os.path.join(site, "times.csv"), "rb") as f:
        raw = f.read()
    expect("CSV line ends", raw.count(b"\n"), raw.count(b"\r\n"))
    rows = list(csv.reader(io.StringIO(raw.decode("utf-8"), newline="")))
    header = ["page_id", "name", "stage", "stage_name"]
    for d in ("agent", "secret_agent", "00_agent"):
        header += [d + "_seconds", d + "_place", d + "_points"]
    expect("CSV header", rows[0], header)
    wanted = []
    for p in data["players"]:
        for s, stage in enumerate(data["stages"]):
            row = [p["page_id"], p["name"], str(s + 1), stage]
            for std in p["difficulties"]:
                t = std["times"][s]
                row += ["" if t is None else str(t), str(std["places"][s]), str(std["points"][s])]
            wanted.append(row)
    expect("CSV rows", rows[1:], wanted)


def check_player_pages(site, data):
    players = data["players"]
    index = page(site, "players.htm")
    row = (rb'<tr><td><a href="player/([^"]*)\.htm"><font color="([^"]*)">(.*?)</font></a></td>' +
           rb'<td class="num">([^<]*)</td>' * 5)
    listed = [tuple(x for x in r[:3]) + tuple(x.decode() for x in r[3:])
              for r in re.findall(row, index)]
    wanted = []
    for p in players:
        o = p["overall"]
        # The pages are UTF-8: the names as the export reads the roster's bytes.
        wanted.append((link_bytes(roster_bytes(p, "page_id")), p["color"].encode("utf-8"),
                       p["name"].encode("utf-8"), str(o["points_total"]),
                       place_text(o["points_place"], o["points_tied"]), time_text(o["time_total"]),
                       place_text(o["time_place"], o["time_tied"]), str(len(p["records"]))))
    expect("players' index", listed, wanted)
    for link in [r[0] for r in listed]:
        target = os.path.join(os.fsencode(site), b"player", urllib.parse.unquote_to_bytes(link) +
                              b".htm")
        expect("players' index: a file for the link player/%s.htm" % link.decode(),
               os.path.isfile(target), True)
    stage_row = (rb'<tr><th class="stage"><a href="\.\./stage(\d+)\.htm">([^<]*)</a></th>' +
                 rb'<td class="num">([^<]*)</td><td class="num">([^<]*)</td>'
                 rb'<td class="num">([^<]*)</td><td>([^<]*)</td>' * 3)
    for p in players:
        text = page(site, os.path.join("player", roster_bytes(p, "page_id").decode("latin-1") +
                                       ".htm"))
        what = "player page of %s" % p["name"]
        expect(what + ": class", re.search(rb'<main class="([^"]*)">', text).group(1).decode(),
               "invalidated" if p["invalidated"] else "valid")
        listed = [tuple(x.decode() for x in r) for r in re.findall(stage_row, text)]
        marks = {(r["stage"], r["difficulty"]): "shared record" if r["shared"] else "untied record"
                 for r in p["records"]}
        wanted = []
        for s, stage in enumerate(data["stages"]):
            cells = [str(s + 1), stage]
            for d, std in enumerate(p["difficulties"]):
                t = std["times"][s]
                cells += ["invalidated" if p["invalidated"] else "N/A" if t is None else time_text(t),
                          place_text(std["places"][s], std["tied"][s]), str(std["points"][s]),
                          marks.get((s, d), "")]
            wanted.append(tuple(cells))
        expect(what + ": stages", listed, wanted)


def check_site(site, schema):
    with open(os.path.join(site, "standings.json"), "rb") as f:
        data = json.loads(f.read().decode("utf-8"))
    jsonschema.validators.validator_for(schema)(schema).validate(data)
    expect("stages", len(data["stages"]), 20)
    check_stage_pages(site, data)
    check_difficulty_pages(site, data)
    check_everybody_page(site, data)
    check_records(site, data)
    check_csv(site, data)
    check_player_pages(site, data)
    return data


def rename_some(work, names):
    """Gives the generated players at the given numbers other display names (roster bytes)."""
    path = os.path.join(work, "roster.txt")
    with open(path, "rb") as f:
        text = f.read()
    for number, name in names.items():
        text = text.replace(b"\nGen Player %04d\n" % number, b"\n" + name + b"\n")
    with open(path, "wb") as f:
        f.write(text)


def run_case(rankgen, source, work, schema, generated):
    community.copy_examples(source, work)
    if generated:
        community.add_players(work, generated, seed=14)
        rename_some(work, {1: "Bj\xf6rk".encode("latin-1"), 2: "Bj\u00f6rn \u2603".encode(),
                           3: b'Smith, "Jo"', 4: b"gen \xc3"})
    done = subprocess.run([rankgen], cwd=work, stdout=subprocess.PIPE)
    if done.returncode != 0:
        raise Mismatch("rankgen exited with %d: %s" % (done.returncode, done.stdout))
    data = check_site(os.path.join(work, "html"), schema)
    by_id = {p["page_id"]: p for p in data["players"]}
    if generated:
        expect("players", len(data["players"]), 25 + generated)
        expect("Latin-1 name", (by_id["gen0001"]["name"], by_id["gen0001"]["latin1"]),
               ("Bj\u00f6rk", ["name"]))
        expect("UTF-8 name", (by_id["gen0002"]["name"], by_id["gen0002"]["latin1"]),
               ("Bj\u00f6rn \u2603", []))
    expect("invalidated", [p["name"] for p in data["players"] if p["invalidated"]], ["Rasmus"])
    return len(data["players"])


def main():
    build, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    rankgen = os.path.join(build, "rankgen", "rankgen")
    with open(os.path.join(source, "docs", "standings.schema.json")) as f:
        schema = json.load(f)
    validator = jsonschema.validators.validator_for(schema)
    validator.check_schema(schema)
    # The unit tests' golden files hold the corner cases: no players, texts that are not UTF-8.
    golden = os.path.join(source, "rankgen", "exports", "testdata")
    for name in sorted(os.listdir(golden)):
        if name.endswith(".json"):
            with open(os.path.join(golden, name), "rb") as f:
                validator(schema).validate(json.loads(f.read().decode("utf-8")))
            print("%s: valid by the schema" % name)
    tmp = tempfile.mkdtemp(prefix="rankgen-exports.")
    try:
        for label, generated in (("example", 0), ("300 generated players", 300)):
            try:
                n = run_case(rankgen, source, os.path.join(tmp, str(generated)), schema, generated)
            except Mismatch as m:
                print("%s: %s" % (label, m))
                return 1
            print("%s: %d players, the exports agree with the pages" % (label, n))
    finally:
        shutil.rmtree(tmp)
    return 0


if __name__ == "__main__":
    sys.exit(main())
