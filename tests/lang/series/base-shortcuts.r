; append runs natives for its body when it can.  Every case must answer as
; the same body evaluated as an ordinary function does (the value, the
; series afterwards, or the error), and redefinitions must win at once.
general: func spec-of :append body-of :append
answer: func [code /local r] [
    r: try code
    either error? r [r: disarm r join "error " r/id] [mold/all r]
]
same-both-ways: func [target-code value /only /local fast slow t1 t2] [
    t1: do target-code t2: do target-code
    fast: answer either only [[append/only t1 :value]] [[append t1 :value]]
    slow: answer either only [[general/only t2 :value]] [[general t2 :value]]
    either fast = slow [fast] [rejoin ["differ: " fast " / " slow]]
]
targets: [
    [copy "ab"] [skip copy "abc" 2] [tail copy "ab"] [copy []] [next copy [1 2]] [copy #{0102}]
    [copy %dir/] [copy http://x.y/] [copy <tag>] [to paren! copy [1]] [make bitset! "a"] [1] [none]
    [make string! 20] [append make string! 20 "x"]
]
values: reduce ["cd" #"e" 42 -7 -9223372036854775807 - 1 0 99 100 9223372036854775807 1.5 [x "y" 3] [] 'w none 1x2 #{FF} <t> %f (to paren! [p])]
foreach t targets [
    foreach v values [print [mold t mold v "->" same-both-ways t v]]
    print [mold t "/only [1 2] ->" same-both-ways/only t [1 2]]
]
; A string appended to itself, and a block to itself.
s: copy "ab" print append s s
b: copy [1 2] print mold append b b
b: copy [1 2] print length? append/only b b
; Redefining a native the body calls, or append itself, takes effect at once.
saved: :insert
insert: func [series value /part range /only /dup count] [copy "mine"]
print append copy [1] 2
insert: :saved
print mold append copy [1] 2
saved: :append
append: func [series value /only] ["my append"]
print append copy [1] 2
append: :saved
print mold append copy [1] 2
