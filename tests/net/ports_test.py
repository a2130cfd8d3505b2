"""Tcp ports against real peers: the README's echo server (bench/echo.r)
with many concurrent clients and clients that vanish mid-exchange, a Rovaz
client against hostile servers (endless data, a connection reset
mid-read) and over IPv6, and idle waits that sleep in the kernel."""
import os
import random
import resource
import socket
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from netfixture import (ROVAZ, RawServer, check, check_script, finish, free_port, run_rovaz,
                        start_process, start_thread, stop_process, wait_listening)

HERE = os.path.dirname(os.path.abspath(__file__))
ECHO = os.path.join(HERE, "../../bench/echo.r")


def reset(conn):
    """Closes a connection with a reset instead of an orderly end."""
    conn.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
    conn.close()


def receive_exactly(conn, n):
    got = b""
    while len(got) < n:
        chunk = conn.recv(n - len(got))
        if not chunk:
            break
        got += chunk
    return got


# ---- the echo server of the README ----
readme = open(os.path.join(HERE, "../../README.md")).read()
shown = readme.split("<!-- echo.r:")[1].split("```")[1].lstrip("\n")
check("the README shows bench/echo.r as it is", shown, open(ECHO).read())

port = free_port()
server = start_process([ROVAZ, ECHO, str(port)], stdout=subprocess.DEVNULL,
                       env=dict(os.environ, V2_SKIP_VIEW="1"))
wait_listening(port, server)

results = {}


def client(n):
    rng = random.Random(n)
    with socket.create_connection(("127.0.0.1", port), 10) as c:
        ok = True
        for _ in range(20):
            data = rng.randbytes(rng.choice((1, 100, 5000, 70000)))
            c.sendall(data)
            ok = ok and receive_exactly(c, len(data)) == data
        results[n] = ok


def vanishing_client(n):
    with socket.create_connection(("127.0.0.1", port), 10) as c:
        c.sendall(b"x" * 50000)
        if n % 2:
            reset(c)


threads = [start_thread(lambda n=n: client(n)) for n in range(60)]
threads += [start_thread(lambda n=n: vanishing_client(n)) for n in range(20)]
for t in threads:
    t.join(60)
check("60 concurrent clients, 20 exchanges each, all echoed exactly",
      sorted(results.items()), [(n, True) for n in range(60)])
with socket.create_connection(("127.0.0.1", port), 10) as c:
    c.sendall(b"still there?\r\n")
    check("the server outlives clients that vanish mid-exchange", c.recv(100), b"still there?\r\n")
stop_process(server)


# ---- a Rovaz client against hostile servers ----
def endless(conn):
    while True:
        conn.sendall(b"z" * 65536)


def reset_after_partial(conn):
    conn.sendall(b"partial")
    conn.recv(10)
    reset(conn)


flood = RawServer(endless)
before = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
check_script("endless data arrives in bounded blocks", """
p: open tcp://127.0.0.1:%d
total: 0 biggest: 0
loop 12000 [n: length? copy p total: total + n biggest: max biggest n]
print [total > 50000000 biggest <= 8192]
""" % flood.port, ["true true"])
peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss
check("memory stays bounded while 50 MB pass through", peak < max(before, 64 * 1024), True)

dropper = RawServer(reset_after_partial)
check_script("a reset mid-read gives what came, then none", """
p: open tcp://127.0.0.1:%d
print mold copy p
insert p "go"
wait [p 5]
print mold copy p
print mold copy p
""" % dropper.port, ['"partial"', "none", "none"])


def ipv6_echo_once():
    """A one-connection echo server on [::1], or None where loopback has no IPv6."""
    try:
        listener = socket.socket(socket.AF_INET6)
        listener.bind(("::1", 0))
    except OSError:
        return None
    listener.listen(1)

    def serve():
        conn, _ = listener.accept()
        with conn:
            conn.sendall(conn.recv(100))
    start_thread(serve)
    return listener.getsockname()[1]


v6 = ipv6_echo_once()
if v6 is None:
    print("skip a tcp client over IPv6: loopback has no IPv6 here")
else:
    check_script("a tcp client over IPv6", """
p: open [scheme: 'tcp host: "::1" port-id: %d]
insert p "six"
print [copy p p/remote-port = %d]
""" % (v6, v6), ["six true"])

# ---- idle waits sleep in the kernel ----
def cpu_seconds(code):
    start = resource.getrusage(resource.RUSAGE_CHILDREN)
    began = time.time()
    run_rovaz(code)
    end = resource.getrusage(resource.RUSAGE_CHILDREN)
    return (end.ru_utime + end.ru_stime) - (start.ru_utime + start.ru_stime), time.time() - began


silent = RawServer(lambda conn: conn.recv(10))
base, _ = cpu_seconds("wait 0")
for code in ("wait 2", "wait [open tcp://127.0.0.1:%d 2]" % silent.port):
    cpu, wall = cpu_seconds(code)
    check("%s: about two seconds, under 20 ms of CPU" % code, (wall >= 2, cpu - base < 0.02), (True, True))
finish()
