; Unique of 200 000 strings with many duplicates.
x: 12345
b: make block! 200000
loop 200000 [x: x * 1103515245 + 12345 // 2147483648 append b form x // 5000]
u: unique b
print [length? u first u last u]
