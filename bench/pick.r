; Nested loops reading a block of 1 000 integers with pick.
b: make block! 1000
repeat i 1000 [append b i * 7 // 1000]
sum: 0
repeat k 5000 [repeat j 1000 [sum: sum + pick b j]]
print sum
