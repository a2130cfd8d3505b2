#!/usr/bin/env python3
"""Vezo on its own Xvfb: repaint time of an 800x600 window of 200 faces
(bench/gui_repaint.r, ms per frame over 100 shows), 1000 characters typed
into a field by xdotool (how many arrive), and the CPU an idle window costs
over 5 seconds (utime + stime from /proc).

usage: gui_bench.py ROVAZ
"""
import os
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "gui"))
from xdisplay import Display  # noqa: E402

ROVAZ = sys.argv[1]

IDLE = r'''ROVAZ []
view/offset layout [text "Idle" button "OK" [print "ok"]] 0x0
'''


def script(text):
    d = tempfile.mkdtemp()
    path = os.path.join(d, "bench.r")
    with open(path, "w") as f:
        f.write(text)
    return path


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def repaint(x):
    out = x.run(ROVAZ, "-q", os.path.join(here, "gui_repaint.r"), timeout=120).stdout.strip()
    print(out)


# The area takes the focus by a click; Escape reaches the window's detect,
# which reports how much text arrived and closes the window.
def typing(x):
    text = ("the quick brown fox jumps over the lazy dog " * 30)[:1000]
    src = '''ROVAZ []
win: layout [text "Type here:" entry: area 600x100]
win/feel: make feel [detect: func [f e] [
    if e/key = #"^[" [print ["typed" length? get-face entry] unview/all]
    e
]]
view/offset win 0x0
'''
    proc = subprocess.Popen([ROVAZ, "-q", script(src)], env=x.env, stdout=subprocess.PIPE, text=True)
    try:
        win = x.window("ROVAZ")
        time.sleep(0.5)
        x.click(100, 60)
        x.focus(win)
        start = time.time()
        x.run("xdotool", "type", "--delay", "1", text, timeout=120)
        typed = time.time() - start
        x.run("xdotool", "key", "Escape")
        out, _ = proc.communicate(timeout=60)
    finally:
        proc.kill()
    print("%s of %d characters (xdotool typed them in %.1f s)" % (out.strip(), len(text), typed))


def idle(x):
    proc = subprocess.Popen([ROVAZ, "-q", script(IDLE)], env=x.env, stdout=subprocess.DEVNULL)
    try:
        x.window("ROVAZ")
        time.sleep(1)
        before = cpu_seconds(proc.pid)
        time.sleep(5)
        used = cpu_seconds(proc.pid) - before
    finally:
        proc.kill()
    print("idle window: %.2f%% CPU over 5 s" % (used / 5 * 100))


x = Display()
try:
    repaint(x)
    typing(x)
    idle(x)
finally:
    x.stop()
