; A paren that starts with a word takes its value or makes the call it
; names itself; what follows in the paren (operators, more expressions,
; set-words) goes on as in any block.  Each case runs as a block and as a paren: the same value or
; error.
n: 5 x: 0
id: func [v] [v]
id2: func [a b] [reduce [a b]]
none-fn: func [] []
outcome: func [blk /local v] [either error? set/any 'v try blk [get in disarm v 'id] [get/any 'v]]
cases: [
    [id n] [id n + 1] [id n - 1 * 2] [id n id 2] [id n x: 3] [id n x: id 4 x] [id2 n 1] [id2 1 2 + 3]
    [id n / 0] [id n + id n] [id undefined-word] [id] [id n 7 / 0] [none-fn] [+ 1 2] [length? "abc"]
    [append copy [a] n] [id n "after"] [id :n] [id 'w] [id (id n) + 1] [id n < 6] [id n ++]
    [n] [n + 1] [n * 2 // 7] [n x: 6 x] [n 3] [n + id 2] [n n] [undefined-word + 1] [n undefined-word]
]
foreach code cases [
    set/any 'r1 outcome code
    set/any 'r2 outcome compose [(to paren! code)]
    print [mold code "->" mold/all get/any 'r1 either equal? mold/all get/any 'r1 mold/all get/any 'r2 ["same"] ["differs"]]
]
print ["x:" x]
; return, break and exit leaving from inside such a paren
f: func [] [(id return 5) 6]
g: func [] [(none-fn) return 7]
c: 0 loop 3 [c: c + 1 (id break) c: 100]
print [f g c]
; the expression an error is reported near
e: disarm try [1 + (id n / 0)]
print mold e/near
