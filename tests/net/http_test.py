"""read and load of http and https URLs against a local http.server (plain
and behind TLS with a certificate made now), and against hostile peers.
Usage: http_test.py ROVAZ"""
import http.server
import os
import ssl
import time
from netfixture import (WORK, RawServer, check, check_script, finish, free_port, run_rovaz,
                        self_signed_certificate, start_thread)

LARGE = bytes(range(256)) * 12289  # a little over 3 MB
seen = []  # (path, user agent) of every request the servers answered


class Routes(http.server.BaseHTTPRequestHandler):
    ROUTES = {
        "/plain": (200, {}, b"hello world"),
        "/missing": (404, {}, b"not here"),
        "/empty": (200, {}, b""),
        "/redirect": (302, {"Location": "/plain"}, b"moved"),
        "/loop": (302, {"Location": "/loop"}, b""),
        "/to-file": (302, {"Location": "file:///etc/hostname"}, b""),
        "/bytes": (200, {}, b"\x00\x01\xfe\xff"),
        "/lines": (200, {}, b"a\r\nb\nc"),
        "/script": (200, {}, b"ROVAZ [title: \"loaded\"] [1 2] x"),
        "/large": (200, {}, LARGE),
    }

    def do_GET(self):
        seen.append((self.path, self.headers.get("User-Agent")))
        status, headers, body = self.ROUTES.get(self.path, (404, {}, b"no route"))
        self.send_response(status)
        for k, v in headers.items():
            self.send_header(k, v)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


def serve(context=None):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Routes)
    if context:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    start_thread(server.serve_forever)
    return server.server_address[1]


cert, key = self_signed_certificate()
tls = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
tls.load_cert_chain(cert, key)
port, tls_port = serve(), serve(tls)
web = "http://127.0.0.1:%d" % port

check_script("plain, 404 page, empty body, redirects, binary, lines, load", """
foreach path [%plain %missing %empty %redirect %loop %to-file] [
    print [path mold read join %s/ path]
]
print mold read/binary %s/bytes
print mold read/lines %s/lines
print form load %s/script
print mold load %s/empty
""".replace("%s", web), [
    'plain "hello world"', 'missing "not here"', "empty none", 'redirect "hello world"',
    "loop none", "to-file none", "#{0001FEFF}", '["a" "b" "c"]', "1 2 x", "none"])
check("user agent of every request",
      {agent for _, agent in seen}, {"ROVAZ2-clone/1.0"})
check("redirect followed to its target; file: redirect not followed",
      [path for path, _ in seen][3:27], ["/redirect", "/plain"] + ["/loop"] * 21 + ["/to-file"])

run_rovaz("write %%large.out read/binary %s/large" % web)
with open(os.path.join(WORK, "large.out"), "rb") as f:
    check("large body arrives whole", f.read() == LARGE, True)

seen.clear()
check_script("write to http sends nothing; a command-splitting URL is refused", """
print mold write %s/plain "x"
print mold read to-url "%s/plain^/GET /extra"
""".replace("%s", web), ["none", "none"])
check("server saw no request", seen, [])

secure = "https://127.0.0.1:%d/plain" % tls_port
check_script("https with the test certificate trusted", "print mold read " + secure,
             ['"hello world"'], env={"SSL_CERT_FILE": cert})
check_script("https with an untrusted certificate", "print mold read " + secure, ["none"],
             env={"SSL_CERT_FILE": "/nonexistent", "SSL_CERT_DIR": WORK})

readme = open(os.path.join(os.path.dirname(__file__), "../../README.md")).read()
fetcher = readme.split("<!-- fetch.r:")[1].split("```")[1].lstrip("\n")
Routes.ROUTES["/page"] = (200, {}, b"<html><title>Home</title>hi</html>")
check("the README's web fetcher", run_rovaz(fetcher, args=(web + "/page", web + "/missing", web + "/empty")),
      [web + "/page -> 34 bytes, Home", web + "/missing -> 8 bytes, no title", web + "/empty -> nothing"])

check_script("no descriptor leaks over 4000 succeeding and failing exchanges", """
open-files: does [length? read %/proc/self/fd/]
before: open-files
loop 2000 [read WEB/plain read http://127.0.0.1:DEAD/]
print open-files - before
""".replace("WEB", web).replace("DEAD", str(free_port())), ["0"], timeout=250)


# ---- hostile peers: each gives none, quickly or within the stall timeout ----
def garbage_status(conn):
    conn.recv(4096)
    conn.sendall(b"garbage\r\n\r\nbody")


def dropped_mid_reply(conn):
    conn.recv(4096)
    conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nonly ten b")


def endless_header(conn):
    conn.recv(4096)
    conn.sendall(b"HTTP/1.1 200 OK\r\nX-Endless: ")
    for _ in range(100000):
        conn.sendall(b"a" * 1024)


def stalled_reply(conn):
    conn.recv(4096)
    conn.sendall(b"HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nstart")
    time.sleep(40)


peers = {name: RawServer(handler) for name, handler in [
    ("garbage", garbage_status), ("dropped", dropped_mid_reply),
    ("endless", endless_header), ("stalled", stalled_reply)]}
code = "".join('print ["%s" mold read http://127.0.0.1:%d/]\n' % (name, server.port)
               for name, server in peers.items())
code += 'print ["tls-to-plain" mold read https://127.0.0.1:%d/plain]\n' % port
code += 'print ["refused" mold read http://127.0.0.1:%d/]\n' % free_port()
started = time.time()
check_script("hostile peers", code, ['garbage none', 'dropped none', 'endless none', 'stalled none',
                                     'tls-to-plain none', 'refused none'])
check("stall ends within its timeout", time.time() - started < 40, True)
finish()
