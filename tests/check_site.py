#!/usr/bin/env python3
"""Checks a generated site as a visitor's browser would meet it: every local link (href and src)
of every page, the player pages in player/ included, resolves to a file of the site, and every
page parses as HTML without errors (Debian's tidy; its warnings about old-style markup such as
<font> are not errors).

Usage: check_site.py HTML_DIR
"""
import html.parser
import os
import subprocess
import sys
import urllib.parse


class Links(html.parser.HTMLParser):
    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.links = []

    def handle_starttag(self, tag, attrs):
        for name, value in attrs:
            if name in ("href", "src") and value is not None:
                self.links.append(value)


def local_target(link):
    parts = urllib.parse.urlsplit(link)
    if parts.scheme or parts.netloc or link.startswith("#") or not parts.path:
        return None
    return urllib.parse.unquote(parts.path)


def main():
    site = sys.argv[1]
    pages = sorted(f for f in os.listdir(site) if f.endswith(".htm"))
    players = os.path.join(site, "player")
    if os.path.isdir(players):
        pages += sorted("player/" + f for f in os.listdir(players) if f.endswith(".htm"))
    problems = []
    if not pages:
        problems.append("no pages in %s" % site)
    for page in pages:
        path = os.path.join(site, page)
        parser = Links()
        parser.feed(open(path, encoding="latin-1").read())
        for link in parser.links:
            target = local_target(link)
            folder = os.path.dirname(path)
            if target is not None and not os.path.isfile(os.path.join(folder, target)):
                problems.append("%s: link to %s, which is not part of the site" % (page, link))
        tidy = subprocess.run(["tidy", "-q", "-e", path], capture_output=True, text=True,
                              errors="replace")
        if tidy.returncode >= 2:
            errors = [l for l in tidy.stderr.splitlines() if "Error:" in l]
            problems.append("%s: tidy found HTML errors: %s" % (page, "; ".join(errors[:5])))
    for p in problems:
        print(p)
    print("checked %d pages: %s" % (len(pages), "OK" if not problems else "%d problems" % len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
