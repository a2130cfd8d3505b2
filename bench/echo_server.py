"""The echo server of echo.r written with Python's selectors: the peer the
Rovaz server is timed against (same backlog, same reads of at most 8192
bytes, same sending back of everything read)."""
import selectors
import socket
import sys

port = int(sys.argv[1]) if len(sys.argv) > 1 else 8000
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("0.0.0.0", port))
server.listen(socket.SOMAXCONN)
sel = selectors.DefaultSelector()
sel.register(server, selectors.EVENT_READ)
while True:
    for key, _ in sel.select():
        conn = key.fileobj
        if conn is server:
            client, _ = server.accept()
            sel.register(client, selectors.EVENT_READ)
            continue
        data = conn.recv(8192)
        if data:
            conn.sendall(data)
        else:
            sel.unregister(conn)
            conn.close()
