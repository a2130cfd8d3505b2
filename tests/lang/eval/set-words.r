; A set-word that starts an expression of a block is assigned by the
; block's own loop; one inside an expression (an argument, a reduce, a
; chain of set-words) by the expression evaluator.  Both must assign the
; same value, end the same way at the end of a block and give natives
; their row.
cases: [[1 + 2 * 3] [first [a b]] ['w] [:add] [if false [1]] [either true [2] [3]] [(4 5)] [z: 6] []]
foreach code cases [
    set/any [x y] none
    do compose [x: (code)]
    reduce compose [y: (code)]
    print [mold code "->" mold/all get/any 'x either equal? mold/all get/any 'x mold/all get/any 'y ["same"] ["differs"]]
]
loop 1 [x: 1 x: break]
loop 1 [y: 1 reduce [y: break]]
print [mold x mold y]
n1: native [x]
reduce [n2: native [x]]
e1: disarm try [n1 1] e2: disarm try [n2 1]
print [e1/id e1/arg2 e2/id e2/arg2]
