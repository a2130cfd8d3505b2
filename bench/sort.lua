-- Sort 1 000 000 pseudo-random integers.
local x = 12345
local b = {}
for i = 1, 1000000 do
  x = (x * 1103515245 + 12345) % 2147483648
  b[i] = x
end
table.sort(b)
print(b[1], b[#b], b[500000])
