# Object fields read and written through attributes.
class P:
    def __init__(self):
        self.x = 0; self.y = 0; self.vx = 1; self.vy = 2; self.hits = 0
p = P()
for _ in range(3000000):
    p.x = p.x + p.vx
    p.y = p.y + p.vy
    if p.x > 1000:
        p.x = p.x - 1000
        p.hits = p.hits + 1
print(p.x, p.y, p.hits)
