; env: V2_LOOP_LIMIT=5
; A positive cap ends every loop after that many body evaluations.
n: 0
forever [n: n + 1]
probe n
probe for i 1 100 1 [i]
n: 0
probe while [true] [n: n + 1]
n: 0
loop 100 [n: n + 1]
probe n
n: 0
probe until [n: n + 1 false]
probe n
probe repeat i 10 [i]
n: 0
foreach x [1 2 3 4 5 6 7] [n: n + 1]
probe n
s: "abcdefg"
forall s [prin first s]
print ""
