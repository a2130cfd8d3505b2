; Each call saves its function's context, gives the slots this call's
; values and puts the caller's values back.  Cases: a context of more than
; eight words recursing through a refinement named by a path, a spec that
; repeats a name (arguments placed by slot), and a block bound to the
; context read after the calls have put its values back.
ff: func [a b c d e f g h i /r x /local k] [k: a either a > 0 [reduce [k ff/r a - 1 b c d e f g h i 5 x r]] [reduce [a x r k]]]
probe ff 2 1 2 3 4 5 6 7 8
g: func [a a /b a] [reduce [a b]]
probe g 1 2
probe g/b 1 2 3
h: func [n /opt v /local t] [t: n if n > 0 [h/opt n - 1 n] reduce [n v opt t]]
probe h 3
k: func [n] [blk: [n] n]
k 5
probe do blk
probe reduce [k 7 do blk]
