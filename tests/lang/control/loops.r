; while, until, loop, repeat, for, foreach, forall, forskip: results, loop
; words, binding of the body, and break / return / exit.

; while / until / loop
n: 0
probe while [n < 3] [n: n + 1]
probe reduce [while [false] [1] while [true] [break]]
n: 0
probe while [n < 10] [n: n + 1 if n = 4 [break] n]
probe n
probe reduce [until [true] until [5]]
n: 0
probe until [n: n + 1 n >= 3]
n: 0
probe until [n: n + 1 if n = 2 [break] false]
probe n
probe reduce [loop 0 [no-such-word] loop -5 [no-such-word] loop 3 [break]]
n: 0
probe loop 3 [n: n + 1]

; repeat: the loop word is local to the loop
probe reduce [repeat i 3 [i] repeat i 0 [i] repeat i -2 [i]]
s: 0
repeat i 4 [s: s + i]
probe s
probe value? 'i
i: 100
repeat i 2 [i: i * 50]
probe i
; The loop binds a copy of the body: the caller's block keeps its own words
; (here the global i), and a function that recurses into the same loop
; keeps its own loop word after the inner call returns.
b: [i * 10]
repeat i 3 b
probe do b
walk: func [blk /local out] [
    out: copy []
    foreach x blk [either block? x [append out walk x] [append out x * 10]]
    out
]
probe walk [1 [2 3] 4 [5 [6]] 7]
probe repeat b 1 [b: [7 8] b/2]
probe repeat x [a b c] [x]
probe repeat i 2.9 [i]

; for: direction from the bump, a zero bump counts by one, private counter
probe reduce [for i 1 3 1 [i] for i 3 1 -1 [i] for i 5 1 1 [i]]
n: 0
for i 1 3 0 [n: n + 1]
probe n
for i 1.0 2.0 0.5 [probe i]
n: 0
for i 1 3 1 [n: n + 1 i: 10]
probe n
for c #"a" #"c" 1 [prin c]
print ""
n: 0
for i 1 2000000 1 [n: n + 1]
probe n

; foreach
foreach [a b] [1 2 3] [probe reduce [a b]]
probe reduce [foreach c "ab" [c] foreach x #{0102} [x] foreach x [] [x]]
foreach x next [1 2 3] [prin x]
print ""
blk: [1 2]
foreach x blk [if x < 3 [append blk x + 10]]
probe blk
probe foreach x [1 2 3] [if x = 2 [break] x]
x: 'outer
foreach x [1 2] [x]
probe x
foreach [p 5 q] [1 2 3 4 5 6] [prin [p q ""]]
print ""
e: disarm try [foreach [] [1 2] [1]]
probe e/id

; forall / forskip: the word walks its series and is put back afterwards
s: [1 2 3]
probe forall s [first s]
probe s
s: next [a b c d]
forall s [prin mold s]
print ""
probe index? s
s: [1 2 3 4 5]
forskip s 2 [prin first s]
print ""
s: [1 2 3 4]
forall s [prin first s s: next s]
print ""
probe forall no-such-series [1]

; break, return and exit travel through loops to the right place
f: func [] [loop 3 [return 7] 99]
g: func [] [foreach x [1 2 3] [if x = 2 [exit]] 99]
h: func [] [while [true] [repeat i 5 [if i = 3 [break]] return 42]]
probe reduce [f g h]
n: 0
loop 3 [loop 3 [n: n + 1 break]]
probe n
; A break in a while condition ends that while and also the enclosing loop.
n: 0
loop 3 [n: n + 1 while [break] [n: 100]]
probe n
k: func [] [break]
n: 0
loop 5 [n: n + 1 k]
probe n
; The loop context is left on every exit.
repeat j 2 [break]
probe get 'j
f: func [] [repeat j 2 [return j]]
f
probe get 'j
try [repeat j 2 [1 / 0]]
probe get 'j
