#!/usr/bin/env python3
"""The console on a terminal: editing keys, history, Ctrl-C and Ctrl-D.
Runs the interpreter on a pseudo-terminal and types at it.
Usage: line_editor_test.py path/to/rovaz"""
import os, pty, re, select, subprocess, sys, time

binary = sys.argv[1]
env = dict(os.environ, V2_SKIP_VIEW="1", TERM="xterm")

master, slave = pty.openpty()
proc = subprocess.Popen([binary], stdin=slave, stdout=slave, stderr=slave, env=env, close_fds=True)
os.close(slave)

output = b""
seen = 0  # output before this was matched already

def read_until(pattern, timeout=10.0):
    """Reads the terminal until `pattern` (bytes regex) appears in what was
    not matched yet, and consumes up to the end of the match; fails on
    timeout."""
    global output, seen
    deadline = time.time() + timeout
    while True:
        m = re.search(pattern, output[seen:])
        if m:
            seen += m.end()
            return m.group(0)
        left = deadline - time.time()
        if left <= 0:
            sys.exit("timed out waiting for %r; got %r" % (pattern, output[seen:]))
        ready, _, _ = select.select([master], [], [], left)
        if ready:
            try:
                chunk = os.read(master, 4096)
            except OSError:
                chunk = b""
            if not chunk:
                sys.exit("terminal closed waiting for %r; got %r" % (pattern, output[seen:]))
            # The editor asks where the cursor is before each prompt: at
            # the left edge, as after a line feed.
            if b"\x1b[6n" in chunk:
                os.write(master, b"\x1b[1;1R")
                chunk = chunk.replace(b"\x1b[6n", b"")
            output += chunk

def prompt():
    # The editor draws the prompt, clears the rest of the row and puts the
    # cursor after the prompt.
    read_until(rb">> \x1b\[0K\r\x1b\[3C$")

LEFT, RIGHT, UP, DOWN = b"\x1b[D", b"\x1b[C", b"\x1b[A", b"\x1b[B"
HOME, END, DELETE = b"\x1b[H", b"\x1b[F", b"\x1b[3~"

# Each case: keys typed at a prompt, and the result line they must produce.
CASES = [
    (b"1 + 2\r", rb"== 3\r?\n"),
    (b"rint 5" + HOME + b"p\r", rb"\n5\r?\n"),                         # Home, insert
    (b"print 129\x7f3\r", rb"\n123\r?\n"),                           # Backspace
    (b"print 1x3" + LEFT + b"\x7f" + b"2" + END + b"4\r", rb"\n1234\r?\n"),  # Left, End
    (b"print 15" + LEFT + LEFT + DELETE + b"\r", rb"\n5\r?\n"),       # Delete
    (b"print 7 junk\x17\x17\x17print 8\r", rb"\n8\r?\n"),             # Ctrl-W
    (b"drop this\x15print 9\r", rb"\n9\r?\n"),                       # Ctrl-U
    (b"print 45\x01" + b"\x06" * 7 + b"\x0b\r", rb"\n4\r?\n"),        # Ctrl-A, Ctrl-F, Ctrl-K
    (b"x: 10\r", rb"== 10\r?\n"),
    (b"x: x + 1\r", rb"== 11\r?\n"),
    (UP + b"\r", rb"== 12\r?\n"),                                     # history: the last line again
    (UP + UP + UP + DOWN + DOWN + b"\r", rb"== 13\r?\n"),             # up three, down two
    (b"half typed\x03print 6\r", rb"\^C\r?\n.*\n6\r?\n"),             # Ctrl-C drops the line
]

prompt()
for keys, expect in CASES:
    os.write(master, keys)
    read_until(expect)
    prompt()

# Ctrl-D on an empty line ends the console with status 0.
os.write(master, b"\x04")
try:
    status = proc.wait(timeout=10)
except subprocess.TimeoutExpired:
    proc.kill()
    sys.exit("Ctrl-D did not end the console")
if status != 0:
    sys.exit("console ended with status %d" % status)
print("line editor: %d cases passed" % len(CASES))
