; Deep recursion ends in a catchable stack-overflow error, never a crash.
depth: 0
f: func [n] [depth: n f n + 1]
e: disarm try [f 1]
print [e/id depth > 100000]
t: "[" loop 22 [append t copy t]
print get in disarm try [load t] 'id
b: copy [] append/only b b
print get in disarm try [mold b] 'id
; A chain of millions of set-words, each taking the next one's value.
t: copy "" loop 3000000 [append t "a: "] append t "1"
print get in disarm try [do t] 'id
print "still running"
