#!/usr/bin/env python3
"""Fails (exit 1, naming each) when a test of a ctest JUnit report was skipped or not run for any
reason but the system it runs on: GoogleTest skips whose reason begins "not on this system: ".
Usage: check_skips.py REPORT.xml"""
import sys
import xml.etree.ElementTree as ET

PLATFORM_REASON = "Skipped\nnot on this system: "


def main():
    suite = ET.parse(sys.argv[1]).getroot()
    faults = []
    for case in suite.iter("testcase"):
        if case.get("status") not in ("notrun", "disabled"):
            continue
        out = (case.findtext("system-out") or "").replace("\r\n", "\n")
        if PLATFORM_REASON in out:
            continue
        reason = [line for line in out.splitlines() if line.startswith("skipped")]
        faults.append("%s was not run (%s)" % (case.get("name"),
                                              reason[-1] if reason else case.get("status")))
    if faults:
        print("Under CI every test must run on this system:\n  " + "\n  ".join(faults))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
