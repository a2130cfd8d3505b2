# Sort 1 000 000 pseudo-random integers.
x = 12345
b = []
for _ in range(1000000):
    x = (x * 1103515245 + 12345) % 2147483648
    b.append(x)
b.sort()
print(b[0], b[-1], b[499999])
