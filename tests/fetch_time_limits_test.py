#!/usr/bin/env python3
"""tuk2.sh with Debian's lynx against hosts that would hold a fetch for hours: one that accepts
the connection and never answers, one that sends a page up to the middle of its last row and then
nothing more. The whole script must end within its limits, the pages of those two hosts must be
left empty (a cut page would read as good, with a wrong time), every other page must be fetched
whole (also one that comes after a pause within the limits), no more than eight connections may
be open at once, and tuk3.sh must run after every fetch has ended.

The limits in tuk2.sh are fixed at 30 s for the connection and 60 s for the data, and nothing in
the operator's environment changes them. The test shortens them where they take effect instead:
a stand-in lynx first on the PATH checks that it was given exactly those two limits, and calls the
real lynx with the same arguments but limits of four seconds each (a page that comes
after a pause of one second is still fetched on a busy machine).

Usage: fetch_time_limits_test.py BUILD SOURCE"""
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

# Far beyond what the shortened limits need (a few seconds), far below lynx's own default limits
# of 18000 s: a script that ignored the limits would be stopped here.
SCRIPT_LIMIT = 90
PLAYERS = 20


class Connections:
    """Counts the connections that all the test's servers hold open, and the most at once."""

    def __init__(self):
        self.lock = threading.Lock()
        self.open = 0
        self.most = 0

    def opened(self):
        with self.lock:
            self.open += 1
            self.most = max(self.most, self.open)

    def closed(self):
        with self.lock:
            self.open -= 1


def page_of(pid):
    return ("<html><body><table><tr><td>%s</td></tr></table>%s</body></html>\n" %
            (pid, "x" * 5000)).encode()


def serve(listener, connections, behaviour, stop):
    """Accepts connections on `listener` until `stop` is set; each is handled by `behaviour` in a
    thread of its own and counted while it is open."""
    def handle(conn):
        connections.opened()
        try:
            behaviour(conn)
            conn.settimeout(1)
            # Hold the connection until the client gives up or the test ends.
            while not stop.is_set():
                try:
                    if not conn.recv(4096):
                        break
                except socket.timeout:
                    continue
        except OSError:
            pass
        finally:
            conn.close()
            connections.closed()

    listener.settimeout(0.2)
    while not stop.is_set():
        try:
            conn, _ = listener.accept()
        except socket.timeout:
            continue
        threading.Thread(target=handle, args=(conn,), daemon=True).start()


def read_request(conn):
    data = b""
    while b"\r\n\r\n" not in data:
        chunk = conn.recv(4096)
        if not chunk:
            break
        data += chunk
    return data.split(b" ")[1].decode() if data.count(b" ") >= 2 else "/"


def answers(conn, pause=0.0):
    path = read_request(conn)
    time.sleep(pause)
    pid = path.strip("/").split(".")[0]
    body = page_of(pid)
    conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\nContent-Length: %d\r\n\r\n" %
                 len(body) + body)
    conn.shutdown(socket.SHUT_WR)


def never_answers(conn):
    pass


STAGES = ["Dam", "Facility", "Runway", "Surface 1", "Bunker 1", "Silo", "Frigate", "Surface 2",
          "Bunker 2", "Statue", "Archives", "Streets", "Depot", "Train", "Jungle", "Control",
          "Caverns", "Cradle", "Aztec", "Egypt"]


def stops_in_the_last_row(conn):
    """A times page that stops after the first digit of its last time: what arrived names every
    stage, and would read well with a time of 1 second on Egypt."""
    read_request(conn)
    rows = "".join("<tr><td>%s</td><td>1:05</td></tr>" % s for s in STAGES)
    page = "<html><body><table>" + rows[:rows.rindex("1:05") + 1]
    conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: text/html\r\n\r\n" + page.encode())


def listener():
    s = socket.socket()
    s.bind(("127.0.0.1", 0))
    s.listen(64)
    return s


def write_roster(path, urls):
    with open(path, "w") as f:
        for pid, url in urls:
            f.write("%s\n%s\n%s\n#fff\n%s\n???\n\n-\n" % (pid, pid, pid[:2], url))
        f.write("-1\n")


def main():
    build = os.path.abspath(sys.argv[1])
    real_lynx = shutil.which("lynx")
    if real_lynx is None:
        sys.exit("lynx is not installed (scripts/ensure-packages.sh lynx)")
    fetchgen = os.path.join(build, "fetchgen", "fetchgen")
    tmp = tempfile.mkdtemp(prefix="rankgen-fetch-limits.")
    stop = threading.Event()
    connections = Connections()
    threads = []
    faults = []
    try:
        behaviours = {"good": answers, "pause": lambda c: answers(c, pause=1.0),
                      "silent": never_answers, "stalls": stops_in_the_last_row}
        ports = {}
        for name, behaviour in behaviours.items():
            s = listener()
            ports[name] = s.getsockname()[1]
            t = threading.Thread(target=serve, args=(s, connections, behaviour, stop), daemon=True)
            t.start()
            threads.append((t, s))

        # The hosts that never finish come first in table order, so their lanes still have
        # pages to fetch after them.
        urls = [("a_silent", "http://127.0.0.1:%d/a_silent.htm" % ports["silent"]),
                ("b_stalls", "http://127.0.0.1:%d/b_stalls.htm" % ports["stalls"]),
                ("c_pause", "http://127.0.0.1:%d/c_pause.htm" % ports["pause"])]
        for i in range(PLAYERS - len(urls)):
            pid = "p%02d" % i
            urls.append((pid, "http://127.0.0.1:%d/%s.htm" % (ports["good"], pid)))
        job = os.path.join(tmp, "job")
        bin_dir = os.path.join(tmp, "bin")
        os.makedirs(job)
        os.makedirs(bin_dir)
        write_roster(os.path.join(job, "roster.txt"), urls)
        with open(os.path.join(bin_dir, "lynx"), "w") as f:
            f.write('#!/bin/sh\n'
                    'if [ "$2" != -connect_timeout=30 ] || [ "$3" != -read_timeout=60 ]; then\n'
                    '  echo "lynx called without the time limits: $*" >&2; exit 3\n'
                    'fi\n'
                    'first=$1\nshift 3\n'
                    'exec \'%s\' "$first" -connect_timeout=4 -read_timeout=4 "$@"\n' % real_lynx)
        os.chmod(os.path.join(bin_dir, "lynx"), 0o755)
        with open(os.path.join(job, "tuk3.sh"), "w") as f:
            f.write("#!/bin/sh\ncp -R lc '%s/seen_by_tuk3'\n" % tmp)
        os.chmod(os.path.join(job, "tuk3.sh"), 0o755)

        done = subprocess.run([fetchgen], cwd=job, stdout=subprocess.PIPE)
        if done.returncode != 0:
            sys.exit("fetchgen failed: %s" % done.stdout.decode(errors="replace"))
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"])
        # A session of its own, so that whatever the script left running can be stopped.
        proc = subprocess.Popen(["sh", "tuk2.sh"], cwd=job, env=env, stderr=subprocess.PIPE,
                                start_new_session=True)
        try:
            _, err = proc.communicate(timeout=SCRIPT_LIMIT)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.communicate()
            sys.exit("tuk2.sh did not end within %d s" % SCRIPT_LIMIT)
        if b"without the time limits" in err:
            faults.append(err.decode(errors="replace").strip())

        def read(path):
            try:
                with open(path, "rb") as f:
                    return f.read()
            except OSError:
                return None

        for pid, _ in urls:
            got = read(os.path.join(job, "lc", pid + ".htm"))
            seen = read(os.path.join(tmp, "seen_by_tuk3", pid + ".htm"))
            if pid in ("a_silent", "b_stalls"):
                # Emptied, so that the ranker reads it as failed and takes the saved times.
                if got != b"":
                    faults.append("lc/%s.htm: expected an empty page, got %r" % (pid, got))
            elif got != page_of(pid):
                faults.append("lc/%s.htm was not fetched whole" % pid)
            if seen != got:
                faults.append("tuk3.sh ran before the fetch of %s had ended" % pid)
        if connections.most > 8:
            faults.append("%d connections were open at once" % connections.most)
        if connections.most < 2:
            faults.append("the pages were fetched one at a time")
        if faults:
            print("lynx said:\n" + err.decode(errors="replace"))
            sys.exit("\n".join(faults))
        print("tuk2.sh ended; %d pages fetched, at most %d connections at once" %
              (PLAYERS - 2, connections.most))
    finally:
        stop.set()
        for t, s in threads:
            t.join()
            s.close()
        shutil.rmtree(tmp, ignore_errors=True)


if __name__ == "__main__":
    main()
