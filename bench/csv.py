# Tokenise a generated CSV text (300 000 lines of 8 fields) with split:
# count the fields and sum the fourth column.
x = 12345
parts = []
for i in range(1, 300001):
    x = (x * 1103515245 + 12345) % 2147483648
    parts.append(f"{i},item{x % 1000},{x % 97},{x % 1009},alpha,beta,{x % 7},gamma\n")
text = "".join(parts)
fields = 0
total = 0
for line in text.split("\n"):
    if line:
        f = line.split(",")
        fields += len(f)
        total += int(f[3])
print(fields, total)
