; The arguments of a call and the condition of a conditional that ends a
; function's body take short shapes without a full expression: a single
; value no operator follows, and number-operator-number.  In a paren
; (the general path) the same text must give the same value or error,
; and an operator redefined by the script must take effect at once.
n: 5 d: 2.5 s: "text" b: [1 2]
id: func [x] [x]
id2: func [x y] [reduce [x y]]
sign: func [x] [either x < 0 ["neg"] ["non-neg"]]
outcome: func [blk /local v] [either error? set/any 'v try blk [get in disarm v 'id] [get/any 'v]]
cases: [
    [id n] [id 7] [id d] [id s] [id b] [id 'w] [id n - 1] [id n * 2] [id d * 2] [id 7 / 2] [id n / 0]
    [id n // 0] [id d // 2] [id 9223372036854775807 + 1] [id n - 1 + 2] [id n - 1 * 2] [id n - d]
    [id s + 1] [id undefined-word] [id n < 2] [id n = 5.0] [id2 n - 1 n + 1] [id2 n 1] [id2 3 - 1 [x]]
    [sign n - 9] [sign 0] [sign n] [sign d - 3] [id :n] [id first b] [id n - first b] [id2 n - 1 n]
    [either n < 6 [1] [2]] [if n = 5 [3]] [unless n > 4 [4]] [pick b n - 4] [append copy b n - 1]
]
foreach code cases [
    set/any 'r1 outcome code
    set/any 'r2 outcome compose [(to paren! code)]
    print [mold code "->" mold/all get/any 'r1 either equal? mold/all get/any 'r1 mold/all get/any 'r2 ["same"] ["differs"]]
]
; a redefined operator: a prefix native, a function, the operator back
f: func [] [id n - 1]
g: func [] [(id n - 1)]
saved: :-
-: :add
print [outcome [f] outcome [g]]
-: func [a b] [0]
print [outcome [f] outcome [g]]
-: :saved
print [outcome [f] outcome [g]]
