#!/usr/bin/env python3
"""Checks that every example template carries the site's shared blocks unchanged: its <style>
element holds exactly examples/site.css.txt and its <script> element exactly
examples/site.js.txt, so that a fix made in one place reaches every page, and a new template
copies blocks that work.

Usage: check_template_blocks.py EXAMPLES_DIR
"""
import glob
import os
import re
import sys

BLOCKS = (("style", "site.css.txt"), ("script", "site.js.txt"))


def main():
    examples = sys.argv[1]
    templates = sorted(glob.glob(os.path.join(examples, "*.bak")))
    problems = []
    if not templates:
        problems.append("no templates in %s" % examples)
    for tag, shared in BLOCKS:
        want = open(os.path.join(examples, shared), encoding="latin-1").read()
        for path in templates:
            text = open(path, encoding="latin-1").read()
            found = re.findall(r"<%s>\n(.*?)</%s>" % (tag, tag), text, re.S)
            name = os.path.basename(path)
            if len(found) != 1:
                problems.append("%s: %d <%s> blocks, not one" % (name, len(found), tag))
            elif found[0] != want:
                problems.append("%s: its <%s> block differs from %s" % (name, tag, shared))
    for p in problems:
        print(p)
    print("checked %d templates: %s" % (len(templates), "OK" if not problems else
                                        "%d problems" % len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
