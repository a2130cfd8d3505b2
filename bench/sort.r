; Sort 1 000 000 pseudo-random integers.
x: 12345
b: make block! 1000000
loop 1000000 [x: x * 1103515245 + 12345 // 2147483648 append b x]
sort b
print [first b last b pick b 500000]
