; The statements of parse's parens are taken by routines of their own: the
; word at a statement's start is looked up once, a conditional with literal
; blocks runs the block it chooses, and a value starting number-operator-
; number is computed inline.  The same statements run by do (the general
; way) must give the same value or error and leave the same words set.
failure: func [blk /local v] [if error? set/any 'v try blk [get in disarm v 'id]]
action: func [code] [parse [] reduce [to paren! code]]
cases: [
    [x: 7] [x: n] [x: n + 1] [x: n - d] [x: 1 + n] [x: n * n] [x: n + 1 * 2] [x: n + 1 if x = 6 [y: "six"]]
    [x: n / 0] [x: n + "a"] [x: n + undefined-word] [x: undefined-word] [x: s] [x: :add y: x 1 2] [x: 'w]
    [x: [1 2]] [x: y: n - 1] [x: n // 0] [x: 9223372036854775807 + n] [x: 2.5 * n] [x: n < d]
    [x: if n = 5 [n * 2]] [x: either n < 0 [1] [2] + 3] [x: first b] [x: n b] [x: (n) + 1] [x: n + first b]
    [n] [n + 1] [7 - n] [n + s] [s] [if n = 5 [x: 1]] [if n = 4 [x: 1]] [unless n > 9 [x: 2]] [if n [x: 3] y: x]
    [either n > 4 [x: "a"] [x: "b"]] [either n > 9 [x: "a"] [x: "b"]] [if n = 5 [1] + 2] [if n = 5 b] [if] [if n]
    [either true [1]] [if n = 5 [1] 7] [if n + "a" [1]] [if n - 5 = 0 [x: 8]] [if first b [x: 9]]
    [either n > 4 [n: n + 1 x: n] [0] y: n] [if true []] [if true [if false [1]]] [loop 2 [if n > 4 [break] x: 5]]
    [if true [n + "b"]] [either none [1] [undefined-word]] [x: func [a] [a] y: x 10] [if/only n = 5 [x: 6]]
]
foreach code cases [
    results: copy []
    foreach run [[action code] [do code] [action compose [r: (code)]] [do compose [r: (code)]]] [
        set [n d s b x y r] reduce [5 2.5 "text" [1 2] none none none]
        append results mold/all reduce [failure run :r :n :x :y]
    ]
    print [mold code "->" results/3 either all [results/1 = results/2 results/3 = results/4] ["same"] [
        mold results
    ]]
]
; where an error of a statement is reported
foreach code [[x: n / 0] [x: n + "a"] [if n + "a" [1]] [if n = 5 [n / 0]] [x: if n = 5 [n / 0]] [n + s]] [
    e: disarm try [action code] print [e/id mold e/near]
]
; words redefined at run time take effect at once
saved-if: :if saved-either: :either saved-plus: :+
g: func [] [
    parse [] [(a: if n = 5 [1]) (b: either n = 5 [2] [3]) (c: n + 1) (d: none if n = 5 [d: 4])]
    reduce [a b c d]
]
n: 5 print mold g
if: func [c b] ["my if"] either: func [c a b] ["my either"] +: func [a b] ["my plus"]
print mold g
if: :unless either: :if +: :*
print mold g
if: :saved-if either: :saved-either +: :saved-plus
print mold g
