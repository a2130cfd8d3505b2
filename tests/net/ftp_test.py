"""read, write and dir? of ftp URLs against pyftpdlib servers, checking the
commands each server received, and against hostile peers.
Usage: ftp_test.py ROVAZ"""
import logging
import os
import time
import warnings
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer
from netfixture import WORK, Dialogue, RawServer, check, check_script, finish, free_port, start_thread

root = os.path.join(WORK, "ftp")
os.makedirs(os.path.join(root, "pub", "sub dir"))
with open(os.path.join(root, "pub", "notes.txt"), "wb") as f:
    f.write(b"line one\r\nline two\n..dots")
with open(os.path.join(root, "pub", "bytes.bin"), "wb") as f:
    f.write(bytes([0, 1, 254, 255]))
commands = []  # (command, argument) as each server received them
logging.getLogger("pyftpdlib").addHandler(logging.NullHandler())  # quiet: one line per session otherwise
warnings.simplefilter("ignore")  # write permissions for the anonymous user are wanted here
servers = []  # all on pyftpdlib's one event loop, served by one thread


class RecordingHandler(FTPHandler):
    def pre_process_command(self, line, cmd, arg):
        commands.append((cmd, arg))
        super().pre_process_command(line, cmd, arg)


class NoPasvHandler(RecordingHandler):
    """Answers PASV with a port where nothing listens: clients fall back to EPSV."""
    def ftp_PASV(self, line):
        self.respond("227 Entering passive mode (127,0,0,1,0,1).")


def serve(handler_base, **attributes):
    auth = DummyAuthorizer()
    auth.add_user("alice", "s3cret", root, perm="elradfmw")
    auth.add_anonymous(root, perm="elradfmw")
    handler = type("Handler", (handler_base,), dict(authorizer=auth, **attributes))
    servers.append(FTPServer(("127.0.0.1", 0), handler))
    return servers[-1].address[1]


# PASV replies name an address the client must not follow: it stays on the
# control connection's host.
site = "ftp://alice:s3cret@127.0.0.1:%d" % serve(RecordingHandler, masquerade_address="192.0.2.1")
anon = "ftp://127.0.0.1:%d" % serve(RecordingHandler)
epsv_only = "ftp://alice:s3cret@127.0.0.1:%d" % serve(NoPasvHandler)
start_thread(lambda: servers[0].serve_forever(timeout=0.2, handle_exit=False))

check_script("read files, binary, lines, listings, missing files", """
print mold read SITE/pub/notes.txt
print mold read/binary SITE/pub/bytes.bin
print mold read/lines SITE/pub/notes.txt
print form sort read SITE/pub/
print form sort read SITE/pub
print mold read SITE/pub/missing.txt
print mold read/binary EPSV/pub/bytes.bin
""".replace("SITE", site).replace("EPSV", epsv_only), [
    '"line one^M^/line two^/..dots"', "#{0001FEFF}", '["line one" "line two" "..dots"]',
    "bytes.bin notes.txt sub dir/", "bytes.bin notes.txt sub dir/", "none", "#{0001FEFF}"])
check("PASV falls back to EPSV", [c for c, _ in commands if c in ("PASV", "EPSV")][-2:], ["PASV", "EPSV"])

commands.clear()
check_script("write, write/append, dir?", """
print mold write SITE/pub/new.txt "first"
print mold write/append SITE/pub/new.txt #{2D7365636F6E64}
print mold write SITE/nodir/x.txt "x"
print mold reduce [dir? SITE/pub dir? SITE/pub/notes.txt dir? SITE/ dir? ftp://127.0.0.1:1/d]
""".replace("SITE", site), [
    "%s/pub/new.txt" % site, "%s/pub/new.txt" % site, "none", "[true false true false]"])
with open(os.path.join(root, "pub", "new.txt"), "rb") as f:
    check("server stored and appended", f.read(), b"first-second")
check("STOR then APPE", [c for c, _ in commands if c in ("STOR", "APPE")], ["STOR", "APPE", "STOR"])

commands.clear()
check_script("anonymous login with the password setting", """
print length? read ANON/pub/
system/schemes/ftp/pass: "me@example.org"
print length? read ANON/pub/
""".replace("ANON", anon), ["4", "4"])
check("anonymous passwords sent", [(c, a) for c, a in commands if c in ("USER", "PASS")],
      [("USER", "anonymous"), ("PASS", "guestuser@"), ("USER", "anonymous"), ("PASS", "me@example.org")])

commands.clear()
check_script("CR, LF or NUL in any command text refuses the exchange", """
foreach url [
    SITE/pub/notes.txt%0D%0ADELE%20/pub/bytes.bin
    SITE/pub/a%0ADELE%20/pub/bytes.bin
    SITE/pub/a%00b
    ftp://alice%0D%0ADELE%20/pub/bytes.bin:s3cret@HOST/pub/notes.txt
    ftp://alice:s3%0D%0ADELE%20/pub/bytes.bin@HOST/pub/notes.txt
] [prin [mold read url mold dir? url ""]]
print mold write SITE/pub/x%0D%0ADELE%20/pub/bytes.bin "x"
""".replace("SITE", site).replace("HOST", site.split("@")[1]), ["none false none false none false none false none false none"])
check("server saw no injected command", [c for c, _ in commands if c not in
                                         ("USER", "PASS", "TYPE", "PASV", "RETR", "CWD", "STOR")], [])
check("nothing was deleted", os.path.exists(os.path.join(root, "pub", "bytes.bin")), True)

check_script("an over-long command line is refused, not cut", """
name: copy "" insert/dup name "a" 3000
print mold read to-url join "SITE/pub/" name""".replace("SITE", site), ["none"])
check("the long name never reached the server", any(len(a) > 2000 for _, a in commands), False)

check_script("no descriptor leaks over 4000 succeeding and failing exchanges", """
open-files: does [length? read %/proc/self/fd/]
before: open-files
loop 1000 [
    read SITE/pub/notes.txt read SITE/pub/missing.txt dir? SITE/pub read ftp://127.0.0.1:DEAD/x
]
print open-files - before
""".replace("SITE", site).replace("DEAD", str(free_port())), ["0"], timeout=250)

no_pass = Dialogue(b"220 hi", [(b"USER", b"230 in without a password"), (b"CWD", b"250 there")])
check_script("a server answering 230 to USER is not sent PASS",
             "print dir? ftp://me:pw@127.0.0.1:%d/sub" % no_pass.port, ["true"])
check("commands of the login", no_pass.lines, ["USER me", "CWD /sub"])


# ---- hostile peers: each gives none (false for dir?) within the timeout ----
def garbage(conn):
    conn.sendall(b"hello there\r\n")
    conn.recv(100)


def endless_line(conn):
    conn.sendall(b"220 ")
    for _ in range(3000):
        conn.sendall(b"x" * 1024)


def endless_reply(conn):
    while True:
        conn.sendall(b"220-still greeting\r\n" * 100)


def dropped(conn):
    conn.sendall(b"220-first line of a rep")


def silent(conn):
    time.sleep(30)


peers = {name: RawServer(h) for name, h in [("garbage", garbage), ("endless-line", endless_line),
                                           ("endless-reply", endless_reply), ("dropped", dropped),
                                           ("silent", silent)]}
code = "".join('print ["%s" mold read ftp://127.0.0.1:%d/f mold dir? ftp://127.0.0.1:%d/d]\n'
               % (n, s.port, s.port) for n, s in peers.items())
code += 'print ["refused" mold read ftp://127.0.0.1:%d/f]\n' % free_port()
started = time.time()
check_script("hostile peers", code, ["%s none false" % n for n in peers] + ["refused none"])
check("silent peer ends within two timeouts", time.time() - started < 40, True)
finish()
