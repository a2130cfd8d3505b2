# Builds a string by appending texts and numbers to its end (in a function:
# CPython extends a local string in place).
def build():
    s = ""
    for i in range(1, 3000001):
        s += "item "
        s += str(i % 1000)
        s += "\n"
    return s
s = build()
print(len(s), s[1000:1012])
