-- Tokenise a generated CSV text (300 000 lines of 8 fields) with gmatch:
-- count the fields and sum the fourth column.
local x = 12345
local parts = {}
for i = 1, 300000 do
  x = (x * 1103515245 + 12345) % 2147483648
  parts[i] = i .. ",item" .. (x % 1000) .. "," .. (x % 97) .. "," .. (x % 1009) .. ",alpha,beta," .. (x % 7) .. ",gamma\n"
end
local text = table.concat(parts)
local fields, total = 0, 0
for line in text:gmatch("([^\n]*)\n") do
  local col = 0
  for field in (line .. ","):gmatch("([^,]*),") do
    col = col + 1
    if col == 4 then total = total + tonumber(field) end
  end
  fields = fields + col
end
print(fields, total)
