; Calls of a function with three arguments and a refinement.
f: func [a b c /twice] [either twice [a + b + c * 2] [a + b + c]]
sum: 0
repeat i 1200000 [sum: sum + f i 2 3 sum: sum - f/twice i 1 1]
print sum
