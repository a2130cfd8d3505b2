; env: V2_TRACE=1
; With V2_TRACE every raised error shows its neighbourhood, also when caught.
a: 1 b: 2 c: 3 d: 4
e: try [a b c 1 / 0 d a b c d a b c]
print "after"
