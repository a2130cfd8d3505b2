; A conditional whose literal blocks end a block (a body, a do, a branch)
; is followed in place: its chosen block runs in the loop of the block
; around it.  Inside a paren the same code is called as usual.  Both must
; give the same value, unwind the same way and see redefinitions at once.
n: 0
cases: [
    [either true [1] [2]] [either false [1] [2]] [either 1 < 2 [3 + 4] [5]]
    [if true [6]] [if false [7]] [unless false [8]] [unless true [9]] [either true [] [1]]
    [either true [either false [1] [either true [10] [11]]] [12]]
    [if true [1] [2]] [either true [1] [2] [3]] [1 + 2 if true [3]] [either [true] [1] [2]]
    [n: n + 1 either n > 1 [n] [0]] [if (n: 5 true) [n * 2]] [either true [1] [2] + 3] [if]
    [loop 1 [either break [1] [2] 3]] [loop 1 [if true [break] 4]] [either none [1] [x: 2 if x = 2 ["two"]]]
]
; an error answers its id
outcome: func [blk /local v] [either error? set/any 'v try blk [get in disarm v 'id] [get/any 'v]]
foreach code cases [
    f: func [] code
    n: 0 set/any 'r1 outcome code
    n: 0 set/any 'r2 outcome compose [(to paren! code)]
    n: 0 set/any 'r3 outcome [f]
    print [mold code "->" mold/all get/any 'r1 either all [
        equal? mold/all get/any 'r1 mold/all get/any 'r2 equal? mold/all get/any 'r1 mold/all get/any 'r3
    ] ["same"] ["differs"]]
]
; return and errors from a branch followed in place
f: func [x] [either x [return 5 6] [7]]
print [f true f false]
f: func [x] [either x [1 + "a"] [2]]
e1: disarm try [f true] e2: disarm try [(either true [1 + "a"] [2])]
print [e1/id e1/arg1 e2/id e2/arg1]
; a redefined conditional takes effect at once, in place or not
f: func [] [either true [1] [2]]
g: func [] [(either true [1] [2])]
saved: :either
either: func [c a b] [reduce ["mine" c]]
print [mold f mold g]
either: :if
print [mold f mold g]
either: :saved
print [mold f mold g]
