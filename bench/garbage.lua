-- Allocation: a new text buffer and a new table per iteration, all garbage.
for _ = 1, 4000000 do
  local s = {string.byte("some text", 1, -1)}
  local b = {s, 1, 2}
end
print("done")
