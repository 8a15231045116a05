#!/usr/bin/env python3
"""The fetch step of the job: 200 players' pages behind a loopback HTTP server that takes 100 ms
to answer each request, fetched with Debian's lynx by tuk2.sh as fetchgen writes it (up to eight
at a time) and by the one-at-a-time script of earlier versions (one lynx line per player, in table
order, then ./tuk3.sh). Reports the median wall time of each over a few runs.

Usage: fetch_bench.py FETCHGEN [RUNS]"""
import http.server
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

PLAYERS = 200
DELAY = 0.1
PAGE = b"<html><body><table>" + b"<tr><td>Dam</td><td>0:54</td></tr>" * 100 + b"</table></body></html>\n"


class SlowHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        time.sleep(DELAY)
        self.send_response(200)
        self.send_header("Content-Type", "text/html")
        self.send_header("Content-Length", str(len(PAGE)))
        self.end_headers()
        self.wfile.write(PAGE)

    def log_message(self, *args):
        pass


def serial_script(urls):
    """The script of earlier versions: every fetch after the one before, no time limits."""
    lines = ["#!/bin/sh\n"]
    for pid, url in urls:
        lines.append("lynx -source '%s' >lc/%s.htm\n" % (url, pid))
    lines.append("./tuk3.sh\n")
    return "".join(lines)


def timed_run(job, script):
    shutil.rmtree(os.path.join(job, "lc"), ignore_errors=True)
    os.mkdir(os.path.join(job, "lc"))
    start = time.monotonic()
    subprocess.run(["sh", script], cwd=job, check=True, stderr=subprocess.DEVNULL)
    elapsed = time.monotonic() - start
    fetched = sum(1 for n in os.listdir(os.path.join(job, "lc"))
                  if open(os.path.join(job, "lc", n), "rb").read() == PAGE)
    if fetched != PLAYERS:
        sys.exit("%s fetched %d of %d pages" % (script, fetched, PLAYERS))
    return elapsed


def main():
    fetchgen = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 3
    if shutil.which("lynx") is None:
        sys.exit("lynx is not installed (scripts/ensure-packages.sh lynx)")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), SlowHandler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    port = server.server_address[1]
    job = tempfile.mkdtemp(prefix="rankgen-fetch-bench.")
    try:
        urls = [("p%03d" % i, "http://127.0.0.1:%d/p%03d.htm" % (port, i)) for i in range(PLAYERS)]
        with open(os.path.join(job, "roster.txt"), "w") as f:
            for pid, url in urls:
                f.write("%s\n%s\nP\n#fff\n%s\n???\n\n-\n" % (pid, pid, url))
            f.write("-1\n")
        with open(os.path.join(job, "tuk3.sh"), "w") as f:
            f.write("#!/bin/sh\n")
        os.chmod(os.path.join(job, "tuk3.sh"), 0o755)
        subprocess.run([fetchgen], cwd=job, check=True)
        with open(os.path.join(job, "serial.sh"), "w") as f:
            f.write(serial_script(urls))
        results = {}
        for script in ("serial.sh", "tuk2.sh"):
            times = [timed_run(job, script) for _ in range(runs)]
            results[script] = statistics.median(times)
            print("%-10s %d pages, %d ms delay each: median %.2f s (runs: %s)" %
                  (script, PLAYERS, DELAY * 1000, results[script],
                   ", ".join("%.2f" % t for t in times)))
        print("speed-up: %.1fx" % (results["serial.sh"] / results["tuk2.sh"]))
    finally:
        server.shutdown()
        shutil.rmtree(job, ignore_errors=True)


if __name__ == "__main__":
    main()
