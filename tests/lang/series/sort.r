; sort: every refinement, records, comparators of every kind (inconsistent
; ones too), the sorted range, and bad input.  Each case prints as
; "code -> result"; sort works in place, so the cases sort fresh literals.
check: func [cases] [foreach c cases [print [mold c "->" mold do c]]]

check [
    [sort [3 1 2]] [sort/reverse [3 1 2]] [sort [2.5 1 3 -1.0]] [sort [c B a]] [sort [#"b" #"a"]]
    [sort [1.2.3 1.2 1.1.9]] [sort [3x1 1x5 1x2]] [sort [$2 $1]] [sort [10:00 9:30]] [sort [2-Jan-2000 1-Jan-2000]]
    ; text: letters folded unless /case; equal keys keep their order (the sort is stable)
    [sort ["b" "A" "a" "B"]] [sort/case ["b" "A" "a" "B"]] [sort/reverse ["b" "A" "a" "B"]]
    [sort ["ab" "a" "abc" ""]] [sort [%b.r %A.r]] [sort [#{02} #{0101}]] [sort [<b> <a>]]
    ; mixed datatypes: /all orders by type first
    [sort/all [b 2 "x" 1 a 1.5]] [sort/all/reverse [b 2 "x" 1 a]] [sort/all [2 1.5 1]] [sort/all [none 1 none]]
    ; /compare with functions and natives; the answer's sign or truth decides
    [sort/compare [3 1 2] func [a b] [a < b]] [sort/compare [3 1 2] func [a b] [a > b]]
    [sort/compare [3 1 2] func [a b] [b - a]] [sort/compare [3 1 2] func [a b] [a - b * 0.5]]
    [sort/compare [3 1 2] func [a b] ["not an order"]] [sort/compare [3 1 2] :lesser?] [sort/compare [1 3 2] :greater?]
    [sort/compare/reverse [3 1 2] func [a b] [a < b]] [sort/compare [3 1 2] [block ignored]]
    [sort/compare [3 1 2] func [a] [a]] [sort/compare ["b" "A"] func [a b] [a < b]]
    ; records: /skip sorts whole records by their first (or /compare n-th) element
    [sort/skip [b 2 a 1] 2] [sort/skip [c 3 a 1 z] 2] [sort/skip/compare [x 2 y 1] 2 2]
    [sort/skip/compare [x 2 y 1] 2 9] [sort/skip/compare [x 2 y 1] 2 -3] [sort/skip/reverse [1 a 0 b 1 c 0 d] 2]
    [sort/skip [1 a 0 b 1 c 0 d] 2] [sort/skip [2 1] 3] [sort/skip [3 2 1] 1] [sort/skip [3 2 1] "two"]
    [sort/skip/compare [1 x 0 y] 2 func [a b] [a < b]]
    ; the range: from the position, /part a count (0: to the tail) or a position
    [head sort next [3 2 1]] [sort/part [3 2 1 0] 2] [sort/part [3 2 1 0] 0] [sort/part [3 2 1 0] -2]
    [sort/part [3 2 1 0] 99] [b: [4 3 2 1] sort/part b at b 3] [sort/part [4 3 2 1] "xyz"] [sort/part [3 2 1] none]
    ; only blocks and parens are sorted; other values come back unchanged
    [sort first [(3 1 2)]] [sort "cba"] [sort 5] [sort none] [sort make object! []] [sort []] [sort [1]]
]

; A comparator that is no ordering: sort ends, with a permutation of the input.
data: [5 3 9 1 7 3 8 2 6 4 0 11 15 13 12 14 10 3 5 7 19 18 17 16]
n: 0 flip: func [a b] [n: n + 1 odd? n]
for-each-bad: [
    [flip a b] [true] [false] [n: n + 1 n // 3 - 1] [either a = 3 [a < b] [a > b]]
]
foreach body for-each-bad [
    n: 0
    out: sort/compare copy data func [a b] body
    print [mold body "->" length? out equal? sort copy out sort copy data]
]

; A comparator that raises leaves the series as it was; one that empties the
; series (or breaks out) stops nothing from ending.
b: [3 1 2]
print [error? try [sort/compare b func [a b] [1 / 0]] mold b]
b: [3 1 2 5 4]
print mold sort/compare b func [x y] [clear b true]
b: [3 1 2]
print mold loop 1 [sort/compare b func [x y] [break] 'not-reached]
print mold b

; A comparator that sorts something itself resets the options of the outer sort.
print mold sort/case/compare ["b" "a" "C"] func [x y] [sort ["z" "y"] x < y]

; Every datatype in every argument: nothing crashes, nothing raises.
past: at copy [1 2 3] 3  clear head past
vals: reduce [none true 0 -1 3 2.5 #"a" "abc" #{0102} [2 1] [] 'w first [(2 1)] first [a/b] 1x2
    1.2.3 $1 10:00 1-Jan-2000 make bitset! "a" make object! [a: 1] :lesser? %f.r string! past make image! 1x1]
calls: 0 errors: 0
foreach a vals [foreach b vals [
    foreach flags [[] [case skip] [compare part] [all reverse skip compare] [skip part]] [
        args: reduce [:a]
        foreach r [case skip compare part all reverse] [
            append args not none? find flags r
            if find [skip compare part] r [append/only args :b]
        ]
        calls: calls + 1
        if error? try [apply/only :sort args] [errors: errors + 1]
    ]
]]
print [calls "calls," errors "errors"]

; Text keys: the packed-prefix path orders exactly as the full comparison
; (a comparator function takes the full path), with and without /case.
x: 777 b: copy []
loop 2000 [x: x * 1103515245 + 12345 // 2147483648 append b form x // 100000]
append b ["ab" "AB" "Ab" "abc" "a" "" "zzzzzzzzzz" "zzzzzzzzz" "ZZZZZZZZZZa" "abcdefgh" "abcdefgH" "abcdefghi"]
full: func [p q] [either (lowercase copy p) = (lowercase copy q) [0] [either (lowercase copy p) < (lowercase copy q) [-1] [1]]]
a1: sort copy b a2: sort/compare copy b :full
ok: true repeat i length? a1 [if not same? a1/:i a2/:i [ok: false]]
print ["prefix order, case ignored:" ok]
a1: sort/case copy b a2: sort/compare copy b func [p q] [either p == q [0] [either p < q [-1] [1]]]
ok: true repeat i length? a1 [if not same? a1/:i a2/:i [ok: false]]
print ["prefix order, /case:" ok]
