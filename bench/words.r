; Counts words drawn from a vocabulary of 300: find the word in a block of
; strings, then poke its count into a parallel block.
vocab: make block! 300
repeat i 300 [append vocab join "w" i * 37]
words: make block! 300 counts: make block! 300
x: 12345
loop 200000 [
    x: x * 1103515245 + 12345 // 2147483648
    w: pick vocab x // 300 + 1
    either p: find words w [i: index? p poke counts i 1 + pick counts i] [append words w append counts 1]
]
print [length? words first words first counts pick counts 100]
