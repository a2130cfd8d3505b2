"""Times the Rovaz echo server (echo.r) and the same server in Python
(echo_server.py) under echo_load.py: 500 concurrent clients, 20 000 round
trips in all, best of three runs each.  Prints one line of bench/run.sh's
table: the seconds of each and their ratio."""
import os
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
rovaz = sys.argv[1]
python = sys.argv[2] if len(sys.argv) > 2 else sys.executable


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def one_run(server_command):
    port = free_port()
    server = subprocess.Popen(server_command + [str(port)], stdout=subprocess.DEVNULL,
                              stdin=subprocess.DEVNULL, env=dict(os.environ, V2_SKIP_VIEW="1"))
    try:
        for _ in range(200):
            try:
                socket.create_connection(("127.0.0.1", port), 1).close()
                break
            except OSError:
                time.sleep(0.05)
        load = subprocess.run([python, os.path.join(HERE, "echo_load.py"), str(port)],
                              capture_output=True, text=True, timeout=300)
        if load.returncode != 0:
            sys.exit(load.stderr.strip())
        return float(load.stdout)
    finally:
        server.terminate()
        server.wait()


r = min(one_run([rovaz, os.path.join(HERE, "echo.r")]) for _ in range(3))
p = min(one_run([python, os.path.join(HERE, "echo_server.py")]) for _ in range(3))
print("%-10s %8.3f %8.3f %8s %10.2f %10s" % ("echo", r, p, "-", r / p, "-"))
