; env: V2_TRACE=1
; With V2_TRACE every raised error shows its neighbourhood, also when caught.
a: 1 b: 2 c: 3 d: 4
e: try [a b c 1 / 0 d a b c d a b c]
print "after"
; A statement of a parse action reports the same neighbourhood.
n: 5
e: try [parse [] [(a: 1 x: n + 1 / 0 b: 2)]]
e: try [parse [] [(a: 1 if n + "a" [1] b: 2)]]
e: try [parse [] [(a: 1 if n = 5 [x: n / 0] b: 2)]]
e: try [parse [] [(a: 1 n / 0 b: 2)]]
