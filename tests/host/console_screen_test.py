#!/usr/bin/env python3
"""The console as a user sees it on a terminal: the interpreter runs under
tmux (a private server), keys are typed with send-keys and the screen is
read back with capture-pane.  Covers output written before a prompt and
Ctrl-C during evaluation at the console, in a script and in --do code.
Usage: console_screen_test.py path/to/rovaz"""
import os, re, shutil, subprocess, sys, tempfile, time

binary = os.path.abspath(sys.argv[1])
tmp = tempfile.mkdtemp()
sock = os.path.join(tmp, "tmux")
failures = []


def tmux(*args):
    return subprocess.run(["tmux", "-S", sock] + list(args), capture_output=True, text=True, timeout=10).stdout


session = None  # the session started last


def screen():
    return tmux("capture-pane", "-p", "-S", "-", "-t", session)  # history included


def wait_screen(pattern, what, count=1, timeout=10.0):
    """Waits until `pattern` (a regex over the lines of the screen) matches
    `count` times; records a failure on timeout."""
    deadline = time.time() + timeout
    while time.time() < deadline:
        if len(re.findall(pattern, screen(), re.M)) >= count:
            return True
        time.sleep(0.05)
    failures.append("%s: %r not on screen:\n%s" % (what, pattern, screen()))
    return False


def keys(*k):
    tmux("send-keys", "-t", session, *k)


def start(name, command):
    global session
    session = name
    tmux("new-session", "-d", "-s", name, "-x", "100", "-y", "60", "-e", "V2_SKIP_VIEW=1", command)


try:
    # Output of prin stays on the row, and the prompt starts after it.
    start("console", binary)
    wait_screen(r"^>> ?$", "first prompt")
    keys('loop 3 [prin "."]', "Enter")
    wait_screen(r"^\.\.\.>> ?$", "prin before a prompt")
    keys('prin "abc"', "Enter")
    wait_screen(r"^abc>> ?$", "prin of a string")

    # Ctrl-C stops what runs, through attempt and inside long natives, and
    # the console goes on with every word defined so far.
    keys("x: 5", "Enter")
    wait_screen(r"^== 5$", "a word defined")
    long_lines = [
        ("forever with attempt", "forever [attempt [1 / 0]]"),
        ("sort with a comparator", "b: copy [] loop 30000 [append b random 1000] "
                                   "sort/compare b func [a b] [loop 1000 [] a < b] none"),
        ("parse", 's: head insert/dup copy "" "a" 1000000 parse s [any [to "z" | skip]] none'),
        ("input that blocks", "input"),
        ("wait", "wait 30"),
    ]
    for halts, (what, line) in enumerate(long_lines, 1):
        keys(line, "Enter")
        time.sleep(0.5)
        keys("C-c")
        if wait_screen(r"^\*\* Halted$", what, halts):
            wait_screen(r"^>> ?$", what + ": prompt after the halt")
    keys("print x + 1", "Enter")
    wait_screen(r"^6$", "words survive a halt")

    # In a script and in --do code, Ctrl-C ends the process with status 130.
    script = os.path.join(tmp, "forever.r")
    with open(script, "w") as f:
        f.write('print "running"\nforever [attempt [1 / 0]]\n')
    start("shell", "env PS1=ready: sh")
    runs = [("script", "%s -q %s" % (binary, script)),
            ("--do", "%s -q --do 'print {running} forever []'" % binary)]
    for n, (what, command) in enumerate(runs, 1):
        wait_screen(r"^ready:", "shell prompt", n)
        keys("%s; echo status $?" % command, "Enter")
        if wait_screen(r"^running$", what + " started", n):
            keys("C-c")
            wait_screen(r"status 130$", what + " ends with 130", n)
finally:
    tmux("kill-server")
    shutil.rmtree(tmp, ignore_errors=True)

for f in failures:
    print("FAIL", f)
sys.exit(1 if failures else 0)
