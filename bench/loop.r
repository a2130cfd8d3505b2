sum: 0 i: 0
while [i < 3000000] [sum: sum + (i * 2 // 7) i: i + 1]
print sum
