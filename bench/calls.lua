-- Calls of a function with three arguments and a flag.
local function f(a, b, c, twice)
  if twice then return (a + b + c) * 2 else return a + b + c end
end
local sum = 0
for i = 1, 1200000 do
  sum = sum + f(i, 2, 3)
  sum = sum - f(i, 1, 1, true)
end
print(sum)
