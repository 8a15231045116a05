#!/usr/bin/env python3
"""A fetchgen killed with SIGKILL while it writes its scripts leaves each script whole (its old
version or the new one), and the next complete run leaves no temporary file behind in the
working directory: it clears those the killed run left. The roster is long, with long
addresses, so that writing the scripts takes a few milliseconds; each kill is sent as soon as a
temporary file of the scripts appears, so it lands while fetchgen writes.

Usage: fetchgen_kill_test.py BUILD SOURCE [KILLS]"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import community  # noqa: E402

PLAYERS = 1000
OLD = {"tuk2.bat": b"old bat\r\n", "tuk2.sh": b"#!/bin/sh\n# old\n"}


def scripts(work):
    out = {}
    for name in OLD:
        try:
            with open(os.path.join(work, name), "rb") as f:
                out[name] = f.read()
        except OSError:
            out[name] = None
    return out


def main():
    build = os.path.abspath(sys.argv[1])
    kills_wanted = int(sys.argv[3]) if len(sys.argv) > 3 else 10
    fetchgen = os.path.join(build, "fetchgen", "fetchgen")
    shm = "/dev/shm" if os.access("/dev/shm", os.W_OK) else None
    tmp = tempfile.mkdtemp(prefix="rankgen-fetchgen-kill.", dir=shm)
    try:
        roster = "".join("p%04d\nPlayer %04d\nP\n#fff\nhttp://example.org/%s/p%04d.htm\n???\n\n-\n"
                         % (i, i, "long" * 400, i) for i in range(PLAYERS)) + "-1\n"
        ref = os.path.join(tmp, "ref")
        os.mkdir(ref)
        with open(os.path.join(ref, "roster.txt"), "w") as f:
            f.write(roster)
        if subprocess.run([fetchgen], cwd=ref).returncode != 0:
            sys.exit("fetchgen failed on the roster")
        new = scripts(ref)

        faults = []
        kills = 0  # kills that left a temporary file behind
        attempts = 0
        while kills < kills_wanted and attempts < 20 * kills_wanted:
            attempts += 1
            work = os.path.join(tmp, "t%d" % attempts)
            os.mkdir(work)
            shutil.copy(os.path.join(ref, "roster.txt"), work)
            for name, text in OLD.items():
                with open(os.path.join(work, name), "wb") as f:
                    f.write(text)
            proc = subprocess.Popen([fetchgen], cwd=work)
            while proc.poll() is None and not community.temporaries(work):
                pass
            proc.send_signal(signal.SIGKILL)
            proc.wait()
            for name, text in scripts(work).items():
                if text not in (OLD[name], new[name]):
                    faults.append("attempt %d: %s is neither old nor new" % (attempts, name))
            if community.temporaries(work):
                kills += 1
            if subprocess.run([fetchgen], cwd=work).returncode != 0:
                faults.append("attempt %d: the run after the kill failed" % attempts)
            left = community.temporaries(work, os.path.join(work, "lc"))
            if left:
                faults.append("attempt %d: temporary files after a complete run: %s" %
                              (attempts, left))
            if scripts(work) != new:
                faults.append("attempt %d: the run after the kill wrote other scripts" % attempts)
            shutil.rmtree(work)
        print("%d kills while fetchgen wrote, in %d attempts" % (kills, attempts))
        if kills == 0:
            faults.append("no kill landed while fetchgen wrote; the test would prove nothing")
        community.exit_on_faults(faults)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
