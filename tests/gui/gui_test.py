#!/usr/bin/env python3
"""Vezo windows on a real X display: each scenario starts its own Xvfb
(on a display number of its own), runs a script that opens windows, drives
it with xdotool, reads pixels back from a screenshot of the root window
(xwd), and checks what the script printed.  Every wait is bounded, and the
script and Xvfb are killed at the end whatever happened.

usage: gui_test.py ROVAZ SCENARIO
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from xdisplay import Display  # noqa: E402

ROVAZ = sys.argv[1]


def start_script(display, text):
    d = tempfile.mkdtemp()
    path = os.path.join(d, "script.r")
    with open(path, "w") as f:
        f.write(text)
    return subprocess.Popen([ROVAZ, "-q", path], env=display.env, cwd=d, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)


def finish(proc, timeout=30):
    out, _ = proc.communicate(timeout=timeout)
    return proc.returncode, out


def expect(cond, what):
    if not cond:
        raise AssertionError(what)


WINDOW = r'''ROVAZ []
log: func [x] [print x]
win: layout [
    across
    ok: button "OK" [log "clicked"]
    name: field "" [log join "typed " get-face name]
    return
    box 60x40 255.0.0
    pad: box 60x40 0.0.255 with [feel: make feel [engage: func [f a e] [if a = 'down [log join "down " e/offset]]]]
]
win/text: "Test"
view/offset win 20x20
log "closed"
'''


def scenario_window(x):
    proc = start_script(x, WINDOW)
    try:
        win = x.window("ROVAZ - Test")
        time.sleep(0.5)
        px = x.pixels()
        # Window at 20x20: button at 10x10 (80x24), field at 98x10 (200x24), boxes
        # (60x40, with a one-pixel edge inset by one) at 10x42 and 78x42.
        for (px_x, px_y), want, what in [
            ((60, 82), (255, 0, 0), "red box"), ((128, 82), (0, 0, 255), "blue box"),
            ((23, 23), (212, 208, 200), "window background"), ((250, 42), (255, 255, 255), "field"),
            ((30, 30), (110, 120, 130), "button frame"), ((70, 36), (212, 208, 200), "button face"),
            ((31, 63), (64, 64, 64), "box edge"),
        ]:
            got = px(px_x, px_y)
            expect(got == want, "%s at %d,%d: %s" % (what, px_x, px_y, got))
        x.click(70, 42)
        x.click(110, 75)
        x.click(200, 42)
        x.focus(win)
        x.run("xdotool", "type", "--delay", "20", "hello vezo")
        x.run("xdotool", "key", "BackSpace", "Return")
        time.sleep(0.3)
        after = x.pixels()
        expect(any(after(i, 42) != (255, 255, 255) for i in range(122, 170)), "typed text painted in the field")
        x.close(win)
        code, out = finish(proc)
    finally:
        proc.kill()
    expect(code == 0, "exit status %s\n%s" % (code, out))
    expect(out.split("\n") == ["clicked", "down 12x13", "typed hello vez", "closed", ""], out)


DIALOGS = r'''ROVAZ []
print mold request-file/title "Pick one"
parms: reduce ["Pick two" "Select" %. [] ["Text"] ["*.txt"] true false]
print local-request-file parms
print mold reduce [third parms fourth parms]
alert "Hello"
print "after alert"
'''


def scenario_dialogs(x):
    picked = tempfile.NamedTemporaryFile(suffix=".txt", delete=False)
    picked.close()
    proc = start_script(x, DIALOGS)
    try:
        chooser = x.window("Pick one")
        time.sleep(0.5)
        x.focus(chooser)
        x.run("xdotool", "key", "Escape")  # cancelled: none
        chooser = x.window("Pick two")
        time.sleep(0.5)
        x.focus(chooser)
        x.run("xdotool", "type", "--delay", "20", picked.name)  # a path typed into the chooser
        time.sleep(0.3)
        x.run("xdotool", "key", "Return")
        box = x.window("ROVAZ/Vezo")
        time.sleep(0.5)
        x.focus(box)
        x.run("xdotool", "key", "Return")
        code, out = finish(proc)
    finally:
        proc.kill()
        os.unlink(picked.name)
    folder, name = os.path.split(picked.name)
    want = "none\ntrue\n[%%%s/ [%%%s]]\nafter alert\n" % (folder, picked.name)
    expect(code == 0 and out == want, "%s: %r, wanted %r" % (code, out, want))


TIMERS = r'''ROVAZ []
ticks: 0
win: make face [text: "Timers" size: 100x100 offset: 10x10 pane: reduce [
    make face [offset: 0x0 size: 50x50 rate: 20 feel: make feel [
        engage: func [f a e] [if a = 'time [ticks: ticks + 1 if ticks = 10 [unview/all]]]]]
]]
append system/view/screen-face/pane win
show win
do-events
print ["ticks" ticks]
'''


def scenario_timers(x):
    proc = start_script(x, TIMERS)
    try:
        code, out = finish(proc)
    finally:
        proc.kill()
    expect(code == 0 and out == "ticks 10\n", "%s: %r" % (code, out))


def main():
    scenario = globals()["scenario_" + sys.argv[2]]
    x = Display()
    try:
        scenario(x)
    finally:
        x.stop()
    print("ok")


main()
