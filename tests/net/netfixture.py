"""Shared fixture of the network tests: a private temp dir, servers on
127.0.0.1 at ports picked at run time, and running Rovaz scripts.

Each test module starts the real servers it needs, runs scripts that talk
to them, and checks both what the script printed and what the server saw.
Everything started here is stopped when the test ends (atexit), and every
script run has a time limit, so a test can fail but never hang."""
import atexit
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import threading

ROVAZ = os.path.abspath(sys.argv[1])
WORK = tempfile.mkdtemp(prefix="rovaz-net-")
atexit.register(shutil.rmtree, WORK, True)
failures = []


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def run_rovaz(code, env=None, timeout=90, args=()):
    """Runs code as a script (a header is added when it has none) with the
    given arguments; answers its output lines (stdout and stderr)."""
    path = os.path.join(WORK, "case.r")
    with open(path, "w") as f:
        f.write(code if code.startswith("ROVAZ") else "ROVAZ []\n" + code + "\n")
    # Loopback servers are reached directly, whatever proxy the machine sets.
    full_env = dict(os.environ, V2_SKIP_VIEW="1", no_proxy="127.0.0.1", NO_PROXY="127.0.0.1", **(env or {}))
    done = subprocess.run([ROVAZ, path, *args], capture_output=True, timeout=timeout,
                          env=full_env, cwd=WORK, stdin=subprocess.DEVNULL)
    lines = (done.stdout + done.stderr).decode("latin-1").splitlines()
    return lines[1:] if lines and lines[0].startswith("ROVAZ/Vezo") else lines


def check(what, actual, expected):
    if actual != expected:
        failures.append(what)
        print("FAIL %s\n  expected %r\n  actual   %r" % (what, expected, actual))
    else:
        print("ok   %s" % what)


def check_script(what, code, expected, **kw):
    """Runs code and compares its output lines with the expected ones."""
    check(what, run_rovaz(code, **kw), expected)


def start_thread(target):
    t = threading.Thread(target=target, daemon=True)
    t.start()
    return t


def start_process(args, **kw):
    proc = subprocess.Popen(args, stdin=subprocess.DEVNULL, **kw)
    atexit.register(stop_process, proc)
    return proc


def stop_process(proc):
    if proc.poll() is None:
        proc.terminate()
        try:
            proc.wait(10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()


def wait_listening(port, proc=None, seconds=20):
    """Waits until something accepts connections on the port."""
    import time
    end = time.time() + seconds
    while time.time() < end:
        if proc is not None and proc.poll() is not None:
            raise RuntimeError("server exited with %s" % proc.returncode)
        try:
            socket.create_connection(("127.0.0.1", port), 1).close()
            return
        except OSError:
            time.sleep(0.1)
    raise RuntimeError("nothing listens on port %d" % port)


def self_signed_certificate():
    """A certificate for 127.0.0.1 made now; answers (cert file, key file)."""
    cert, key = os.path.join(WORK, "cert.pem"), os.path.join(WORK, "key.pem")
    subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1",
                    "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                    "-keyout", key, "-out", cert], check=True, capture_output=True)
    return cert, key


class RawServer:
    """A TCP server whose every connection is handed to handler(conn), one
    thread each: the hostile peers of the tests (garbage, drops, stalls)."""

    def __init__(self, handler):
        self.sock = socket.socket()
        self.sock.bind(("127.0.0.1", 0))
        self.sock.listen(16)
        self.port = self.sock.getsockname()[1]
        self.handler = handler
        self.connections = 0
        start_thread(self.serve)

    def serve(self):
        while True:
            try:
                conn, _ = self.sock.accept()
            except OSError:
                return
            self.connections += 1
            start_thread(lambda: self.handle(conn))

    def handle(self, conn):
        try:
            self.handler(conn)
        except OSError:
            pass
        finally:
            conn.close()


class Dialogue(RawServer):
    """A line server that plays a script: it greets, then answers each line
    it receives with the reply of the first prefix that matches (closing
    after a reply of None), and keeps every line it received in `lines`."""

    def __init__(self, greeting, replies):
        self.lines = []
        super().__init__(lambda conn: self.talk(conn, greeting, replies))

    def talk(self, conn, greeting, replies):
        conn.sendall(greeting + b"\r\n")
        for line in conn.makefile("rb"):
            self.lines.append(line.rstrip(b"\r\n").decode("latin-1"))
            reply = next((r for prefix, r in replies if line.startswith(prefix)), b"500 what")
            if reply is None:
                return
            conn.sendall(reply + b"\r\n")


def finish():
    if failures:
        print("%d failed: %s" % (len(failures), ", ".join(failures)))
        sys.exit(1)
    print("all passed")
