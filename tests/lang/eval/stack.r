; Deep recursion ends in a catchable stack-overflow error, never a crash.
depth: 0
f: func [n] [depth: n f n + 1]
e: disarm try [f 1]
print [e/id depth > 100000]
t: "[" loop 22 [append t copy t]
print get in disarm try [load t] 'id
b: copy [] append/only b b
print get in disarm try [mold b] 'id
print "still running"
