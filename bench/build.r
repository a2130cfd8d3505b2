; Builds a string by appending texts and numbers to its tail.
s: make string! 0
repeat i 3000000 [append s "item " append s i // 1000 append s newline]
print [length? s copy/part skip s 1000 12]
