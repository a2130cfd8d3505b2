-- Mandelbrot count: float arithmetic in while loops.
local inside = 0
local y = 0
while y < 200 do
  local ci = y * 2.0 / 200 - 1.0
  local x = 0
  while x < 240 do
    local cr = x * 3.0 / 240 - 2.0
    local zr, zi, n = 0.0, 0.0, 0
    while n < 50 and zr * zr + zi * zi < 4.0 do
      local t = zr * zr - zi * zi + cr
      zi = 2.0 * zr * zi + ci
      zr = t
      n = n + 1
    end
    if n == 50 then inside = inside + 1 end
    x = x + 1
  end
  y = y + 1
end
print(inside)
