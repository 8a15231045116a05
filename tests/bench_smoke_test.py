#!/usr/bin/env python3
"""The benchmark still runs against this rankgen: a tiny community of the bench's generator, every
case of run_bench.py once, and a table that has a verdict for each. No figure is judged (timing
belongs to the bench); what breaks here is the bench itself, a case whose commands fail or a
generator whose pages no longer read.

Usage: bench_smoke_test.py BUILD_DIR SOURCE_DIR"""
import os
import shutil
import subprocess
import sys
import tempfile

CASES = ["warm", "two", "players", "changed", "cold", "check", "memory"]


def main():
    build, source = sys.argv[1], sys.argv[2]
    rankgen = os.path.join(build, "rankgen", "rankgen")
    cc = shutil.which("cc") or shutil.which("gcc")
    if not cc or not shutil.which("taskset") or not os.path.exists("/usr/bin/time"):
        print("skipped: the bench needs a C compiler, taskset and GNU time")
        return 77
    with tempfile.TemporaryDirectory() as tmp:
        helpers = {}
        for name in ["evict", "floor_writes"]:
            helpers[name] = os.path.join(tmp, name)
            subprocess.run([cc, "-O2", "-pthread", os.path.join(source, "bench", name + ".c"),
                            "-o", helpers[name]], check=True)
        community = os.path.join(tmp, "tiny")
        subprocess.run([sys.executable, os.path.join(source, "bench", "make_community.py"),
                        community, "--players", "12", "--page-kb", "3", "--layout", "tables"],
                       check=True)
        proc = subprocess.run(
            [sys.executable, os.path.join(source, "bench", "run_bench.py"), rankgen, community,
             "--evict", helpers["evict"], "--floor", helpers["floor_writes"], "--runs", "1",
             "--templates", os.path.join(source, "examples")],
            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        print(proc.stdout)
        faults = []
        if proc.returncode != 0:
            faults.append("run_bench.py ended with status %d" % proc.returncode)
        if "0 messages of the first run" not in proc.stdout:
            faults.append("the generated pages gave messages")
        rows = [line.split() for line in proc.stdout.splitlines()]
        for case in CASES:
            row = [r for r in rows if r[:2] == [case, "tiny"]]
            if len(row) != 1 or not ({"pass", "FAIL"} & set(row[0])):
                faults.append("no verdict for the case %s" % case)
        # The player templates are the bench's for its runs only.
        for name in ["player.bak", "players.bak", "changes.bak"]:
            if os.path.exists(os.path.join(community, name)):
                faults.append("%s left in the community" % name)
    for fault in faults:
        print("FAULT: " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
