-- Builds a string by appending texts and numbers to a buffer.
local parts = {}
local n = 0
for i = 1, 3000000 do
  parts[n + 1] = "item "; parts[n + 2] = tostring(i % 1000); parts[n + 3] = "\n"
  n = n + 3
end
local s = table.concat(parts)
print(#s, s:sub(1001, 1012))
