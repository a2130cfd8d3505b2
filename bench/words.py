# Counts words drawn from a vocabulary of 300: index of the word in a list
# of strings, then its count updated in a parallel list.
vocab = ["w" + str(i * 37) for i in range(1, 301)]
words = []
counts = []
x = 12345
for _ in range(200000):
    x = (x * 1103515245 + 12345) % 2147483648
    w = vocab[x % 300]
    if w in words:
        i = words.index(w)
        counts[i] = 1 + counts[i]
    else:
        words.append(w)
        counts.append(1)
print(len(words), words[0], counts[0], counts[99])
