#!/usr/bin/env python3
"""Checks that every example template takes the site's one style and one script from the static
folder: it links static/site.css and loads static/site.js (from the player pages' folder,
../static/), once each, and carries no style or script of its own, so that a change made in
examples/static/ reaches every page. Both files must be there.

Usage: check_template_blocks.py EXAMPLES_DIR
"""
import glob
import os
import re
import sys


def main():
    examples = sys.argv[1]
    templates = sorted(glob.glob(os.path.join(examples, "*.bak")))
    problems = []
    if not templates:
        problems.append("no templates in %s" % examples)
    for shared in ("site.css", "site.js"):
        if not os.path.isfile(os.path.join(examples, "static", shared)):
            problems.append("static/%s is missing" % shared)
    for path in templates:
        text = open(path, encoding="latin-1").read()
        name = os.path.basename(path)
        up = "../" if name == "player.bak" else ""
        links = (('<link rel="stylesheet" href="%sstatic/site.css">' % up),
                 ('<script src="%sstatic/site.js"></script>' % up))
        for link in links:
            if text.count(link) != 1:
                problems.append("%s: %d times %s, not once" % (name, text.count(link), link))
        if re.search(r"<style[ >]", text):
            problems.append("%s: a <style> block of its own" % name)
        if len(re.findall(r"<script[ >]", text)) != 1:
            problems.append("%s: a <script> besides static/site.js" % name)
    for p in problems:
        print(p)
    print("checked %d templates: %s" % (len(templates), "OK" if not problems else
                                        "%d problems" % len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
