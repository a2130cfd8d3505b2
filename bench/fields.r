; Object fields read and written through paths.
p: make object! [x: 0 y: 0 vx: 1 vy: 2 hits: 0]
loop 3000000 [
    p/x: p/x + p/vx
    p/y: p/y + p/vy
    if p/x > 1000 [p/x: p/x - 1000 p/hits: p/hits + 1]
]
print [p/x p/y p/hits]
