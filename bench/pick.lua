-- Nested loops reading a table of 1 000 integers by index.
local b = {}
for i = 1, 1000 do b[i] = i * 7 % 1000 end
local sum = 0
for k = 1, 5000 do
  for j = 1, 1000 do sum = sum + b[j] end
end
print(sum)
