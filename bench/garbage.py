# Allocation: a new mutable text and a new list per iteration, all garbage.
for _ in range(4000000):
    s = bytearray(b"some text")
    b = [s, 1, 2]
print("done")
