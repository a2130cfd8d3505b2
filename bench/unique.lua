-- Unique of 200 000 strings with many duplicates.
local x = 12345
local b = {}
for i = 1, 200000 do
  x = (x * 1103515245 + 12345) % 2147483648
  b[i] = tostring(x % 5000)
end
local seen, u = {}, {}
for _, s in ipairs(b) do
  if not seen[s] then seen[s] = true; u[#u + 1] = s end
end
print(#u, u[1], u[#u])
