"""Load generator for the echo benchmark: opens CLIENTS connections to the
echo server on 127.0.0.1:PORT, then (timed) has each of them send a short
message and wait for its echo until ROUNDS round trips are done in all.
Prints the seconds taken; exits non-zero when an echo is missing or wrong."""
import selectors
import socket
import sys
import time

port = int(sys.argv[1])
clients = int(sys.argv[2]) if len(sys.argv) > 2 else 500
rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 20000
message = b"the quick brown fox jumps over the lazy dog 0123456789\n"

conns = [socket.create_connection(("127.0.0.1", port), 10) for _ in range(clients)]
sel = selectors.DefaultSelector()
received = {}         # connection -> bytes of its echo so far, while one is awaited
left = rounds
start = time.perf_counter()
for c in conns:
    c.setblocking(False)
    sel.register(c, selectors.EVENT_READ)
    if left:
        c.sendall(message)
        received[c] = b""
        left -= 1
deadline = start + 120
while received:
    if time.perf_counter() > deadline:
        sys.exit("echo benchmark: %d echoes never came" % len(received))
    for key, _ in sel.select(1):
        c = key.fileobj
        data = c.recv(65536)
        if not data:
            sys.exit("echo benchmark: the server closed a connection")
        received[c] += data
        if len(received[c]) < len(message):
            continue
        if received.pop(c) != message:
            sys.exit("echo benchmark: a wrong echo")
        if left:
            c.sendall(message)
            received[c] = b""
            left -= 1
print("%.3f" % (time.perf_counter() - start))
for c in conns:
    c.close()
