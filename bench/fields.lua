-- Object fields read and written through table fields.
local p = {x = 0, y = 0, vx = 1, vy = 2, hits = 0}
for _ = 1, 3000000 do
  p.x = p.x + p.vx
  p.y = p.y + p.vy
  if p.x > 1000 then p.x = p.x - 1000; p.hits = p.hits + 1 end
end
print(p.x, p.y, p.hits)
