; env: V2_STACK_MB=16
; Deep recursion ends in a catchable stack-overflow error, never a crash.
; (A 16 MiB stack: the same proof as with the default 256 MiB, for a
; sixteenth of the work.)
depth: 0
f: func [n] [depth: n f n + 1]
e: disarm try [f 1]
print [e/id depth > 10000]
t: "[" loop 19 [append t copy t]
print get in disarm try [load t] 'id
; A block that holds itself is no deep recursion: it molds its inner self as [...].
b: copy [] append/only b b
print mold b
b: copy [] loop 400000 [b: reduce [b]]
print get in disarm try [mold b] 'id
; A long chain of set-words, each taking the next one's value.
t: copy "" loop 300000 [append t "a: "] append t "1"
print get in disarm try [do t] 'id
; A function body that is its own branch (followed in place, not called).
f: func [] [if true x] x: body-of :f poke x 3 x
print get in disarm try [f] 'id
print "still running"
