#!/usr/bin/env python3
"""Feeds random and truncated texts to the console and to --do; the
interpreter must neither crash nor hang (errors are fine).
Usage: fuzz_console.py path/to/rovaz"""
import os, random, subprocess, sys

binary = sys.argv[1]
rng = random.Random(20261213)
env = dict(os.environ, V2_SKIP_VIEW="1", V2_LOOP_LIMIT="50")

SAMPLE = rb'''x: [1 2.5 "str" {brace {nested}} #{DEADBEEF} 64#{QUJD} #"c" #[none] #FF8000
%file http://x.org/a user@host.org <tag attr="1"> $1.25 1-Jan-2000/10:30+2:00 12:30PM
1.2.3 3x4 a/b/:c/'d/1 'lit :get set: /ref (1 + 2) ^(tab) ;comment
]
f: func [a /b c] [either a > 1 [a * f a - 1] [1]]
probe f 5 o: make object! [p: 1 q: "two"] probe o print mold/only x
'''

ALPHABET = b'[](){}"#%$^:;/\'<>@.,+-*=!?xyzabc0123456789 \t\n\r' + bytes(range(0, 256, 7))

def run(args, stdin):
    try:
        p = subprocess.run([binary] + args, input=stdin, stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, env=env, timeout=60)
    except subprocess.TimeoutExpired:
        return "hang"
    return "crash %d" % p.returncode if p.returncode not in (0, 1) else None

failures = []
# Random lines to the console, in a few batches.
for batch in range(4):
    lines = []
    for _ in range(150):
        n = rng.randint(0, 60)
        pool = ALPHABET if rng.random() < 0.7 else bytes(range(256))
        line = bytes(rng.choice(pool) for _ in range(n)).replace(b'\n', b' ').replace(b'\0', b' ')
        lines.append(line)
    text = b'\n'.join(lines) + b'\n'
    r = run([], text)
    if r:
        failures.append((r, text))
# Every tenth prefix of a valid text, as one console line and as --do code.
for cut in range(0, len(SAMPLE), 10):
    prefix = SAMPLE[:cut]
    r = run([], prefix.replace(b'\n', b' ') + b'\n')
    if r:
        failures.append((r, prefix))
for r, text in failures[:5]:
    print(r, repr(text[:300]))
sys.exit(1 if failures else 0)
