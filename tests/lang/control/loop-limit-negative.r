; env: V2_LOOP_LIMIT=-1
; A negative cap ends every loop before its first body evaluation.
n: 0
loop 3 [n: n + 1]
forever [n: n + 1]
repeat i 3 [n: n + 1]
foreach x [1 2] [n: n + 1]
probe n
probe reduce [until [true] while [true] [1] for i 1 3 1 [i]]
