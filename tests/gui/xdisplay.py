"""A private X display for tests and benchmarks: an Xvfb on a display number
of its own, xdotool to drive it, xwd to read pixels back, and a close
request sent as a window manager would send it."""
import ctypes
import os
import random
import select
import struct
import subprocess
import time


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

    def window(self, title, timeout=30):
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
