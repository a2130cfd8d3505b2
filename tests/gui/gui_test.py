#!/usr/bin/env python3
"""Vezo windows on a real X display: each scenario starts its own Xvfb
(on a display number of its own), runs a script that opens windows, drives
it with xdotool, reads pixels back from a screenshot of the root window
(xwd), and checks what the script printed.  Every wait is bounded, and the
script and Xvfb are killed at the end whatever happened.

usage: gui_test.py ROVAZ SCENARIO
"""
import ctypes
import os
import random
import select
import struct
import subprocess
import sys
import tempfile
import time

ROVAZ = sys.argv[1]


class Display:
    def __init__(self):
        # Display numbers are picked at random from a high range and tried
        # until a server starts: other sessions on this machine may hold
        # low numbers without lock files we can see.  -noreset: a server that
        # resets after its last client leaves refuses the next one meanwhile.
        for _ in range(20):
            number = random.randrange(200, 30000)
            r, w = os.pipe()
            self.proc = subprocess.Popen(
                ["Xvfb", ":%d" % number, "-displayfd", str(w), "-screen", "0", "800x600x24", "-nolisten", "tcp", "-noreset"],
                pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(w)
            ready, _, _ = select.select([r], [], [], 20)
            text = os.read(r, 64).decode().strip() if ready else ""
            # The pipe stays open while the server runs: it may write to it again.
            self.pipe = r
            if text == str(number):
                break
            self.stop()
        else:
            raise SystemExit("Xvfb did not start")
        self.name = ":%d" % number
        self.env = dict(os.environ, DISPLAY=self.name, V2_SKIP_VIEW="1", GSETTINGS_BACKEND="memory")

    def run(self, *args, timeout=10):
        return subprocess.run(args, env=self.env, capture_output=True, text=True, timeout=timeout)

    def window(self, title, timeout=10):
        """The id of the first window whose name matches title."""
        end = time.time() + timeout
        while time.time() < end:
            out = self.run("xdotool", "search", "--name", title).stdout.split()
            if out:
                return out[0]
            time.sleep(0.1)
        raise AssertionError("no window named %r" % title)

    def gone(self, title, timeout=10):
        end = time.time() + timeout
        while time.time() < end:
            if not self.run("xdotool", "search", "--onlyvisible", "--name", title).stdout.split():
                return
            time.sleep(0.1)
        raise AssertionError("window %r still there" % title)

    def pixels(self):
        """The root window as a function (x, y) -> (r, g, b)."""
        data = subprocess.run(["xwd", "-root", "-silent"], env=self.env, capture_output=True, timeout=10).stdout
        h = struct.unpack(">25I", data[:100])
        header, bpp, bpl, ncolors = h[0], h[11], h[12], h[19]
        masks, order = h[14:17], h[7]
        base = header + ncolors * 12

        def at(x, y):
            off = base + y * bpl + x * bpp // 8
            v = int.from_bytes(data[off:off + 4], "little" if order == 0 else "big")
            return tuple((v & m) >> (m & -m).bit_length() - 1 for m in masks)
        return at

    def click(self, x, y):
        self.run("xdotool", "mousemove", str(x), str(y), "click", "1")
        time.sleep(0.2)

    def focus(self, win):
        self.run("xdotool", "windowfocus", "--sync", win)

    def close(self, win):
        """Asks the window to close as a window manager would (WM_DELETE_WINDOW)."""
        x11 = ctypes.CDLL("libX11.so.6")
        x11.XOpenDisplay.restype = ctypes.c_void_p
        x11.XInternAtom.restype = ctypes.c_ulong
        x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x11.XFlush.argtypes = x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        dpy = x11.XOpenDisplay(self.name.encode())

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                        ("format", ctypes.c_int), ("data", ctypes.c_long * 5), ("pad", ctypes.c_char * 96)]
        ev = ClientMessage(type=33, window=int(win), format=32,
                           message_type=x11.XInternAtom(dpy, b"WM_PROTOCOLS", 0))
        ev.data[0] = x11.XInternAtom(dpy, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(dpy, int(win), 0, 0, ctypes.byref(ev))
        x11.XFlush(dpy)
        x11.XCloseDisplay(dpy)

    def stop(self):
        self.proc.terminate()
        self.proc.wait()
        os.close(self.pipe)


def start_script(display, text):
    d = tempfile.mkdtemp()
    path = os.path.join(d, "script.r")
    with open(path, "w") as f:
        f.write(text)
    return subprocess.Popen([ROVAZ, "-q", path], env=display.env, cwd=d, stdout=subprocess.PIPE,
                            stderr=subprocess.STDOUT, text=True)


def finish(proc, timeout=10):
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
alert "Hello"
print "after alert"
'''


def scenario_dialogs(x):
    proc = start_script(x, DIALOGS)
    try:
        chooser = x.window("Pick one")
        time.sleep(0.5)
        x.focus(chooser)
        x.run("xdotool", "key", "Escape")
        box = x.window("ROVAZ/Vezo")
        time.sleep(0.5)
        x.focus(box)
        x.run("xdotool", "key", "Return")
        code, out = finish(proc)
    finally:
        proc.kill()
    expect(code == 0 and out == "none\nafter alert\n", "%s: %r" % (code, out))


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
