"""read of pop and imap URLs against a private dovecot, and the SMTP port
against aiosmtpd (AUTH PLAIN, and AUTH LOGIN where PLAIN is refused),
checking what the servers received; then hostile peers.
Usage: mail_test.py ROVAZ"""
import logging
import os
import pwd
import time
import warnings
from aiosmtpd.controller import Controller
from aiosmtpd.smtp import AuthResult
from netfixture import (WORK, Dialogue, RawServer, check, check_script, finish, free_port, start_process,
                        wait_listening)

# ---- dovecot: a passwd-file user with three messages, POP3 and IMAP ----------
os.chmod(WORK, 0o755)  # dovecot's login processes run as its own users
MESSAGES = [b"Subject: one\n\nhello\n.x\n", b"Subject: two\n\nsecond\n", b"Subject: three\n\n\n"]
maildir = os.path.join(WORK, "mail", "bob", "Maildir")
for sub in ("new", "cur", "tmp"):
    os.makedirs(os.path.join(maildir, sub))
for i, text in enumerate(MESSAGES):
    with open(os.path.join(maildir, "cur", "%d.m%d:2," % (1000 + i, i)), "wb") as f:
        f.write(text)
with open(os.path.join(WORK, "users"), "w") as f:
    f.write("bob:{PLAIN}pa ss\n")
if os.getuid() == 0:  # mail may not be read as root: a system user owns the mailbox
    nobody = pwd.getpwnam("nobody")
    uid, gid, extra = nobody.pw_uid, nobody.pw_gid, ""
    for base, dirs, files in os.walk(os.path.join(WORK, "mail")):
        for name in [base] + [os.path.join(base, n) for n in dirs + files]:
            os.chown(name, uid, gid)
else:
    me = pwd.getpwuid(os.getuid()).pw_name
    uid, gid, extra = os.getuid(), os.getgid(), "default_login_user = %s\ndefault_internal_user = %s\n" % (me, me)
imap_port, pop_port = free_port(), free_port()
with open(os.path.join(WORK, "dovecot.conf"), "w") as f:
    f.write("""base_dir = {w}/dovecot-run
state_dir = {w}/dovecot-state
log_path = {w}/dovecot.log
protocols = pop3 imap
listen = 127.0.0.1
ssl = no
disable_plaintext_auth = no
auth_failure_delay = 0
first_valid_uid = 0
mail_location = maildir:~/Maildir
pop3_no_flag_updates = yes
{extra}passdb {{
  driver = passwd-file
  args = scheme=PLAIN username_format=%u {w}/users
}}
userdb {{
  driver = static
  args = uid={uid} gid={gid} home={w}/mail/%u
}}
service imap-login {{
  inet_listener imap {{
    port = {imap}
  }}
  inet_listener imaps {{
    port = 0
  }}
}}
service pop3-login {{
  inet_listener pop3 {{
    port = {pop}
  }}
  inet_listener pop3s {{
    port = 0
  }}
}}
""".format(w=WORK, extra=extra, uid=uid, gid=gid, imap=imap_port, pop=pop_port))
dovecot = start_process(["dovecot", "-F", "-c", os.path.join(WORK, "dovecot.conf")])
wait_listening(imap_port, dovecot)
wait_listening(pop_port, dovecot)

pop = "pop://bob:pa%%20ss@127.0.0.1:%d" % pop_port
imap = "imap://bob:pa%%20ss@127.0.0.1:%d" % imap_port
check_script("POP and IMAP read every message, left unseen", """
flat: func [m] [replace/all replace/all copy m cr "~" lf "|"]
foreach url [POP/ IMAP/ IMAP/INBOX IMAP/Missing pop://bob:wrong@HOST:PP imap://bob:wrong@HOST:IP] [
    r: read url
    print either block? r [mold map-each m r [flat m]] [mold r]
]
""".replace("POP", pop).replace("IMAP", imap).replace("HOST", "127.0.0.1")
             .replace("PP", str(pop_port)).replace("IP", str(imap_port)), [
    '["Subject: one||hello|.x" "Subject: two||second" "Subject: three||"]'] +
    ['["Subject: one~|~|hello~|.x~|" "Subject: two~|~|second~|" "Subject: three~|~|~|"]'] * 2
    + ["none"] * 3)
check("IMAP left the messages unseen", [n for n in os.listdir(os.path.join(maildir, "cur")) if "S" in n.split(":2,")[1]], [])

no_stat = Dialogue(b"+OK hi", [(b"USER", b"+OK"), (b"PASS", b"+OK"), (b"STAT", b"-ERR no"), (b"QUIT", b"+OK")])
check_script("a POP server whose STAT fails gives an empty block",
             "print mold read pop://me:pw@127.0.0.1:%d/" % no_stat.port, ["[]"])
check("it still got QUIT", no_stat.lines, ["USER me", "PASS pw", "STAT", "QUIT"])

# A CR LF smuggled into the user, password or mailbox never reaches dovecot
# as a command: the exchange stops before that command is sent (the one
# login below is the mailbox case's, whose user and password are sound).
log_before = open(os.path.join(WORK, "dovecot.log")).read().count("Login:")
check_script("injection into POP and IMAP commands is refused", """
foreach url [
    pop://bob%0D%0ADELE%201:x@HOST:PP/ pop://bob:pa%20ss%0D%0ADELE%201@HOST:PP/
    imap://bob:pa%20ss@HOST:IP/INBOX%22%0D%0Aa9%20DELETE%20INBOX
    imap://bob%00:pa%20ss@HOST:IP/
] [prin [mold read url ""]]
print ""
""".replace("HOST", "127.0.0.1").replace("PP", str(pop_port)).replace("IP", str(imap_port)),
             ["none none none none "])
check("dovecot saw one login", open(os.path.join(WORK, "dovecot.log")).read().count("Login:"), log_before + 1)
check("no message deleted", len(os.listdir(os.path.join(maildir, "cur"))), 3)

warnings.simplefilter("ignore")  # aiosmtpd's own deprecation notices
logging.getLogger("mail.log").setLevel(logging.ERROR)
# ---- SMTP: aiosmtpd saving every message and every command it received --------
received, commands = [], []


class Sink:
    async def handle_DATA(self, server, session, envelope):
        received.append((envelope.mail_from, envelope.rcpt_tos, envelope.content))
        return "250 OK"


for hook, answer in (("MAIL", "250 OK"), ("RCPT", "250 OK"), ("RSET", "250 OK"), ("NOOP", "250 OK"),
                     ("VRFY", "252 OK"), ("QUIT", "221 Bye")):
    async def record(self, server, session, envelope, *args, _name=hook, _answer=answer):
        commands.append(_name)
        if _name == "MAIL":
            envelope.mail_from = args[0]
        if _name == "RCPT":
            envelope.rcpt_tos.append(args[0])
        return _answer
    setattr(Sink, "handle_" + hook, record)


def authenticator(server, session, envelope, mechanism, auth_data):
    commands.append("AUTH " + mechanism)
    ok = auth_data.login == b"mailer" and auth_data.password == b"p@ss word"
    return AuthResult(success=ok, handled=False)


def smtp_server(**kw):
    c = Controller(Sink(), hostname="127.0.0.1", port=free_port(), authenticator=authenticator,
                   auth_require_tls=False, **kw)
    c.start()
    return c.port


plain_port, login_port = smtp_server(), smtp_server(auth_exclude_mechanism=["PLAIN"])
spec = '[scheme: %s host: "127.0.0.1" port-id: %d user: "mailer" pass: "p@ss word"]'
check_script("SMTP port: AUTH PLAIN, session reused, dots doubled, AUTH LOGIN fallback, new session after close", """
p: open SPEC1
print mold p/user
insert p [from@example.org [to@example.org "two@example.org" 12] "Subject: hi^/^/Hi^/.^/Bye"]
insert p reduce ["from@example.org" to@example.org ""]
close p
print mold p/__sock
p: open SPEC2
insert p [from@example.org to@example.org "via login"]
close p
insert p [from@example.org to@example.org "new session"]
close p
""".replace("SPEC1", spec % ("'esmtp", plain_port)).replace("SPEC2", spec % ("smtp", login_port)), ['"mailer"', "-1"])
check("messages the server saved", received, [
    ("from@example.org", ["to@example.org", "two@example.org"], b"Subject: hi\r\n\r\nHi\r\n.\r\nBye\r\n"),
    ("from@example.org", ["to@example.org"], b"\r\n"),
    ("from@example.org", ["to@example.org"], b"via login\r\n"),
    ("from@example.org", ["to@example.org"], b"new session\r\n")])
check("commands the servers saw", commands, [
    "AUTH PLAIN", "MAIL", "RCPT", "RCPT", "MAIL", "RCPT", "QUIT", "AUTH LOGIN", "MAIL", "RCPT", "QUIT",
    "AUTH LOGIN", "MAIL", "RCPT", "QUIT"])

received.clear()
commands.clear()
check_script("SMTP refusals: malformed values, wrong login, injection, smuggling", """
cases: [
    [insert p [a@b c@d]]
    [insert p 12]
    [insert open [scheme: 'smtp host: "127.0.0.1" port-id: PP user: "mailer" pass: "bad"] [a@b c@d "x"]]
    [insert p ["a@b>^M^/RCPT TO:<evil@x" c@d "x"]]
    [insert p [a@b "c@d>^/DATA" "x"]]
    [insert p [a@b c@d "one^M.^M^/MAIL FROM:<evil@x>"]]
    [insert p [a@b c@d "nul^@inside"]]
    [insert open [scheme: 'smtp host: "127.0.0.1" port-id: 1] [a@b c@d "x"]]
]
p: open [scheme: 'smtp host: "127.0.0.1" port-id: PP user: "mailer" pass: "p@ss word"]
foreach c cases [print either error? e: try c [get in disarm e 'id] ["sent"]]
close p
""".replace("PP", str(plain_port)), ["invalid-arg", "invalid-arg"] + ["cannot-open"] * 6)
check("nothing was delivered, no injected command", (received, [c for c in commands if c in ("RCPT", "RSET")]),
      ([], []))

check_script("no descriptor leaks over 2000 succeeding and failing exchanges", """
open-files: does [length? read %/proc/self/fd/]
before: open-files
loop 250 [
    read POP/ read pop://bob:x@HOST:DEAD/ read IMAP/ read IMAP/Missing
    p: open [scheme: 'smtp host: "HOST" port-id: SP user: "mailer" pass: "p@ss word"]
    insert p [a@b c@d "x"] attempt [insert p [a@b c@d "nul^@"]] close p
    attempt [insert open [scheme: 'smtp host: "HOST" port-id: SP user: "mailer" pass: "no"] [a@b c@d "x"]]
]
print open-files - before
""".replace("POP", pop).replace("IMAP", imap).replace("HOST", "127.0.0.1").replace("DEAD", str(free_port()))
             .replace("SP", str(plain_port)), ["0"], timeout=250)


# ---- hostile peers: the failure result within the timeout, never a crash ----
def huge_literal(conn):
    conn.sendall(b"* OK ready\r\n")
    for tag in (b"a1", b"a2"):
        conn.recv(4096)
        conn.sendall(tag + b" OK done\r\n")
    conn.recv(4096)
    conn.sendall(b"* 1 FETCH (BODY[] {2147483648}\r\n" + b"x" * 65536)
    time.sleep(2)


def endless_untagged(conn):
    conn.sendall(b"* OK ready\r\n")
    conn.recv(4096)
    while True:
        conn.sendall(b"* still waiting\r\n" * 1000)


def pop_dropped_mid_message(conn):
    conn.sendall(b"+OK ready\r\n")
    for reply in (b"+OK\r\n", b"+OK\r\n", b"+OK 1 100\r\n"):
        conn.recv(4096)
        conn.sendall(reply)
    conn.recv(4096)
    conn.sendall(b"+OK\r\nfirst line\r\nsecond li")


def garbage(conn):
    conn.sendall(b"\x00\xff garbage\r\n")
    time.sleep(1)


def endless_line(conn):
    for _ in range(3000):
        conn.sendall(b"+OK " + b"x" * 1024)


peers = {n: RawServer(h) for n, h in [("huge-literal", huge_literal), ("endless-untagged", endless_untagged),
                                      ("pop-dropped", pop_dropped_mid_message), ("garbage", garbage),
                                      ("endless-line", endless_line)]}
code = """
foreach [name url] [
    huge-literal imap://u:p@HOST:%d/
    endless-untagged imap://u:p@HOST:%d/
    pop-dropped pop://u:p@HOST:%d/
    garbage-pop pop://u:p@HOST:%d/
    garbage-imap imap://u:p@HOST:%d/
    endless-line pop://u:p@HOST:%d/
] [print [name mold read url]]
print either error? try [insert open [scheme: 'smtp host: "127.0.0.1" port-id: %d] [a@b c@d "x"]] ["raised"] ["sent"]
""" % (peers["huge-literal"].port, peers["endless-untagged"].port, peers["pop-dropped"].port,
       peers["garbage"].port, peers["garbage"].port, peers["endless-line"].port, peers["garbage"].port)
started = time.time()
check_script("hostile mail peers", code.replace("HOST", "127.0.0.1"), [
    "huge-literal none", "endless-untagged none", "pop-dropped none", "garbage-pop none", "garbage-imap none",
    "endless-line none", "raised"])
check("hostile peers answered within the timeouts", time.time() - started < 40, True)
finish()
