#!/usr/bin/env python3
"""The fetch job as Windows runs it. fetchgen.exe writes tuk2.bat for a roster of awkward page
addresses; the Windows command interpreter runs it (cmd /c tuk2.bat) with a stand-in lynx.exe in
lynx\\ that records the arguments it receives. Every address must reach lynx byte for byte as the
roster has it, except that bytes of 128 and above arrive percent-encoded ("%C8"), as tuk2.bat
writes them; every page must land at lc\\ID.htm; nothing in an address may run a command or
redirect output; and tuk3.bat must run last.

Usage: fetch_job_test.py BUILD SOURCE LYNX_EXE
The environment's RUN, when set, is the command that runs a Windows program (wine, for a cross
build)."""
import os
import shlex
import shutil
import subprocess
import sys
import tempfile

ADDRESSES = [
    b"http://example.org/a%20b?x=1&y=2",
    b"100%",
    b"%PATH%",
    b"%%",
    b"%1",
    b"%~dp0",
    b"a&b",
    b"a|b",
    b"a^b",
    b"^",
    b"!x!",
    b"!PATH!",
    b"<>",
    b"a>b",
    b"<in",
    b"()",
    b"(a) b)",
    b"a  b",
    b" lead",
    b"trail ",
    b"  both  ",
    b"\\",
    b"a\\b\\",
    b"\\\\srv\\share\\\\",
    b"&& echo pwned >pwned.txt",
    b"| echo pwned",
    b"x,y;z=w",
    b"'",
    b"`",
    b"*",
    b"?",
    b"http://example.org/J\xc3\xb6rg/\xc8",
    b"\xff",
    b"",
]


def arrives_as(address):
    """The address as lynx receives it: bytes of 128 and above percent-encoded."""
    return b"".join(b"%%%02X" % c if c >= 128 else bytes([c]) for c in address)


def main():
    build, lynx_exe = sys.argv[1], sys.argv[3]
    run = shlex.split(os.environ.get("RUN", ""))
    fetchgen = os.path.join(build, "fetchgen", "fetchgen.exe")
    work = tempfile.mkdtemp(prefix="rankgen-windows-fetch.")
    try:
        roster = b""
        for i, address in enumerate(ADDRESSES):
            roster += b"p%02d\nn%02d\nL\n#fff\n%s\n???\n\n-\n" % (i, i, address)
        roster += b"nopage\nzz\nL\n#fff\n---\n???\n\n-\n-1\n"
        with open(os.path.join(work, "roster.txt"), "wb") as f:
            f.write(roster)
        os.mkdir(os.path.join(work, "lynx"))
        os.mkdir(os.path.join(work, "lc"))
        shutil.copy(lynx_exe, os.path.join(work, "lynx", "lynx.exe"))
        with open(os.path.join(work, "tuk3.bat"), "wb") as f:
            f.write(b"echo tuk3>>argv.log\r\n")

        done = subprocess.run(run + [fetchgen], cwd=work, stdout=subprocess.PIPE)
        if done.returncode != 0:
            sys.exit("fetchgen exited with %d: %s" % (done.returncode, done.stdout))
        subprocess.run(run + ["cmd", "/c", "tuk2.bat"], cwd=work, check=True,
                       stdout=subprocess.DEVNULL, stdin=subprocess.DEVNULL)

        failures = []
        with open(os.path.join(work, "argv.log"), "rb") as f:
            log = f.read().replace(b"\r\n", b"\n").split(b"\n")
        calls = b"\n".join(log).split(b"call\n")[1:]
        want_calls = [b"-source\n-connect_timeout=30\n-read_timeout=60\n" + arrives_as(a) + b"\n"
                      for a in ADDRESSES]
        if len(calls) != len(want_calls):
            failures.append("lynx ran %d times for %d addresses" % (len(calls), len(ADDRESSES)))
        if not calls or not calls[-1].endswith(b"tuk3\n"):
            failures.append("tuk3.bat did not run after the last fetch")
        else:
            calls[-1] = calls[-1][: -len(b"tuk3\n")]
        for address, want, got in zip(ADDRESSES, want_calls, calls):
            if got != want:
                failures.append("address %r reached lynx as %r" % (address, got))
        for i, address in enumerate(ADDRESSES):
            page = os.path.join(work, "lc", "p%02d.htm" % i)
            want = b"page of " + arrives_as(address) + b"\n"
            got = open(page, "rb").read() if os.path.exists(page) else None
            if got != want:
                failures.append("lc\\p%02d.htm for %r holds %r" % (i, address, got))
        pages = sorted(os.listdir(os.path.join(work, "lc")))
        if pages != ["p%02d.htm" % i for i in range(len(ADDRESSES))]:
            failures.append("lc holds %s" % pages)
        entries = sorted(os.listdir(work))
        if entries != ["argv.log", "lc", "lynx", "roster.txt", "tuk2.bat", "tuk3.bat"]:
            failures.append("the working directory holds %s" % entries)
        if failures:
            sys.exit("\n".join(failures))
        print("%d addresses fetched unchanged, tuk3.bat ran" % len(ADDRESSES))
    finally:
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
