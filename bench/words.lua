-- Counts words drawn from a vocabulary of 300: linear search of a table of
-- strings, then its count updated in a parallel table.
local vocab = {}
for i = 1, 300 do vocab[i] = "w" .. (i * 37) end
local words, counts = {}, {}
local x = 12345
for _ = 1, 200000 do
  x = (x * 1103515245 + 12345) % 2147483648
  local w = vocab[x % 300 + 1]
  local found = nil
  for i = 1, #words do if words[i] == w then found = i; break end end
  if found then counts[found] = 1 + counts[found]
  else words[#words + 1] = w; counts[#counts + 1] = 1 end
end
print(#words, words[1], counts[1], counts[100])
