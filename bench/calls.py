# Calls of a function with three arguments and a keyword flag.
def f(a, b, c, twice=False):
    return (a + b + c) * 2 if twice else a + b + c
s = 0
for i in range(1, 1200001):
    s = s + f(i, 2, 3)
    s = s - f(i, 1, 1, twice=True)
print(s)
