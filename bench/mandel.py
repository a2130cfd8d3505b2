# Mandelbrot count: float arithmetic in while loops.
inside = 0
y = 0
while y < 200:
    ci = y * 2.0 / 200 - 1.0
    x = 0
    while x < 240:
        cr = x * 3.0 / 240 - 2.0
        zr = 0.0; zi = 0.0; n = 0
        while n < 50 and zr * zr + zi * zi < 4.0:
            t = zr * zr - zi * zi + cr
            zi = 2.0 * zr * zi + ci
            zr = t
            n = n + 1
        if n == 50:
            inside = inside + 1
        x = x + 1
    y = y + 1
print(inside)
