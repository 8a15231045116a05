#!/usr/bin/env python3
"""Inputs at and beyond the system's sizes finish: a roster of the full 1000 players with one huge
page, a template whose row section is 1 MB, and pages of 5 MB that open a tag or a bracketed
remark inside a table and never close it (also on a moderator's page, which is searched for
marks). Each run must end (ctest's timeout catches a hang) with a complete site, exit status 0.

Usage: no_hang_test.py BUILD SOURCE
The environment's RUN and EXE, when set, are the command that runs a program of the build (wine,
for a Windows cross build) and the programs' file name suffix (.exe)."""
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import community  # noqa: E402

MB = 1 << 20


def unreadable_page(work, pid, text):
    """Gives player `pid` the page `text`, which cannot be read, and saved times to fall back on."""
    with open(os.path.join(work, "lc", pid + ".htm"), "w") as f:
        f.write(text)
    shutil.copy(os.path.join(work, "lc", "oskar.bak"), os.path.join(work, "lc", pid + ".bak"))


def roster_size(work):
    with open(os.path.join(work, "roster.txt"), "rb") as f:
        lines = f.read().split(b"\n")
    return lines.index(b"-1") // 8


def full_roster_huge_page(work):
    community.add_players(work, 1000 - roster_size(work), 0)
    # 8 MB of table text, far beyond what one page may yield.
    unreadable_page(work, "gen0000", "<table><tr><td>Dam 1:00</td></tr>" +
                    "<tr><td>x 1:00</td></tr>\n" * (8 * MB // 25))
    return ["FAILED Gen Player 0000"]


def megabyte_row_section(work):
    filler = "<span>row text</span>\n" * (MB // 22)
    with open(os.path.join(work, "roster.bak"), "w") as f:
        f.write("<html><body><table>&&&<tr><td>***</td>" + filler + "<td>***</td><td>***</td>"
                "<td>***</td></tr>&&&</table></body></html>\n")
    return []


def unclosed_in_table(work):
    # bertil: a tag that never ends; ingrid (a moderator): the same; selma: a remark that never
    # ends. The rest of the table never comes.
    for pid, opener in (("bertil", "<"), ("ingrid", "<"), ("selma", "(")):
        unreadable_page(work, pid, "<html><table><tr><td>Dam</td><td>1:00" + opener +
                        "x" * (5 * MB) + "\n")
    return ["FAILED bertil", "FAILED Ingrid Falk", "FAILED Selma"]


def main():
    build, source = sys.argv[1], sys.argv[2]
    rankgen = shlex.split(os.environ.get("RUN", "")) + [
        os.path.join(build, "rankgen", "rankgen" + os.environ.get("EXE", ""))]
    tmp = tempfile.mkdtemp(prefix="rankgen-nohang.")
    faults = []
    try:
        for make in (full_roster_huge_page, megabyte_row_section, unclosed_in_table):
            work = os.path.join(tmp, make.__name__)
            community.copy_examples(source, work)
            expected_lines = make(work)
            done = subprocess.run(rankgen, cwd=work, stdout=subprocess.PIPE)
            out = done.stdout.decode(errors="replace")
            pages = len(community.ranking_pages(work))
            print("%s: exit %d, %d pages" % (make.__name__, done.returncode, pages))
            missing = [line for line in expected_lines if line not in out.splitlines()]
            if done.returncode != 0 or pages != community.RANKING_PAGE_COUNT or missing:
                faults.append("%s: exit %d, %d pages:\n%s" % (make.__name__, done.returncode,
                                                              pages, out[-2000:]))
            shutil.rmtree(work)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)
    if faults:
        print("\n".join(faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
