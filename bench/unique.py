# Unique of 200 000 strings with many duplicates.
x = 12345
b = []
for _ in range(200000):
    x = (x * 1103515245 + 12345) % 2147483648
    b.append(str(x % 5000))
u = list(dict.fromkeys(b))
print(len(u), u[0], u[-1])
