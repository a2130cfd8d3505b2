; if, either, unless, all, any, case and switch: truthiness, results and
; the unevaluated branches.

; Only none, unset and false are false.
probe reduce [if 0 [1] if "" [2] if [] [3] if 0.0 [4] if none [5] if false [6] if () [7]]
probe reduce [either [] [1] [2] either false [1] [2] unless false [3] unless 0 [3]]
probe unset? if true []
n: 0
either true [n: n + 1] [n: n + 100]
probe n

; Blocks given by words or expressions, or no block at all, behave like
; literal ones; the /else refinement is accepted and ignored.
b: [3]
probe reduce [either true b [4] either false [1] b if true b unless false b if true 5 either false 1 2]
probe reduce [if/else false [8] [9] if false [8] /else [9] if true [8] /else [9]]
; An operator after a block makes the block its left operand.
probe try [either true [1 + 1] [2] + 10]
probe try [if true [1] + 1]
probe try [either true [1]]
; A break or return inside the condition ends the expression: no branch runs.
n: 0
loop 2 [either (break n: 5) [n: 1] [n: 2]]
probe n
f: func [] [if (return "from condition") [n: 99] "not here"]
probe reduce [f n]

; all / any stop at the first deciding value; non-blocks come back as they are.
probe reduce [all [] all [1 2 3] all [1 none 3] all [1 + 1 2 * 3] all 5]
probe reduce [any [] any [none false 2 3] any [none false] any "x"]
n: 0
all [false n: 1]
any [1 n: 2]
probe n

; case: a condition without a branch is its own result; /all runs every match.
probe reduce [case [false 1 true 2 true 3] case/all [true 1 true 2] case [none 1 5] case [false 1]]
probe case [1 = 2 ["a"] 1 = 1 ["b" "c"]]
x: 10
probe case [true x]
probe case [true 'x]
probe case [true (x + 1)]
probe case 5
n: 0
probe case/all [true [n: n + 1] false [n: 100] true [n: n + 10]]
e: disarm try [case [true no-such-word]]
print [e/id e/arg1]

; switch: non-strict equality, shared branches, types matched by name.
probe reduce [switch 2 [1 ["a"] 2 3 ["b"]] switch "A" ["a" [1]] switch "a" ["a" [1]] switch 1 [1.0 ["d"]]]
probe reduce [switch 'b [a b c ["abc"]] switch 3 [1 2 3] switch 1 [1 (10 + 1)]]
probe reduce [switch 'integer [integer! [1]] switch 'integer! [integer! [2]] switch integer! [integer [3]]]
probe switch type? 1.5 [integer! ["int"] decimal! ["dec"]]
probe reduce [switch/default 9 [1 [2]] [3] switch/default 3 [3] ["dflt"] switch/default 5 5 [0]]
probe switch/default 9 [1 [2]] 'x
; The cases walk from the head, whatever the block's index.
probe switch 1 next [1 ["head"] 2 ["two"]]
