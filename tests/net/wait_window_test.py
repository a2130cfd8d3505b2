"""wait on ports while a window is open (under an Xvfb of its own): the
window's face timer keeps running during a timed and an untimed wait on a
port, and the port answers as soon as the timer sends it data."""
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from netfixture import WORK, check_script, finish, start_process

read_end, write_end = os.pipe()
start_process(["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp"], pass_fds=(write_end,),
              stderr=subprocess.DEVNULL)
os.close(write_end)
display = os.read(read_end, 64).decode().strip()

check_script("face timers run while wait watches ports", """
ticks: 0
view/new make face [
    size: 100x100 rate: 50
    feel: make feel [engage: func [f a e] [
        if a = 'time [ticks: ticks + 1 if ticks = 60 [insert c "sent by the timer"]]
    ]]
]
server: open tcp://:0
c: open join tcp://127.0.0.1: server/local-port
s: first server
print wait [s 0.5]
print ticks > 10
print same? s wait s
print [ticks copy s]
""", ["none", "true", "true", "60 sent by the timer"], env={"DISPLAY": ":" + display})
finish()
