# Nested loops reading a list of 1 000 integers by index.
b = []
for i in range(1, 1001):
    b.append(i * 7 % 1000)
s = 0
for k in range(5000):
    for j in range(1000):
        s = s + b[j]
print(s)
