; unique, the set natives on blocks and bitsets, complement, maximum-of and
; minimum-of.  Each case prints as "code -> result".
check: func [cases] [foreach c cases [print [mold c "->" mold do c]]]

ab: make bitset! "ab"
bc: make bitset! "bc"
check [
    ; unique keeps first occurrences, in order, by non-strict equality (text exact)
    [unique [1 2 1 3 2]] [unique [c a c b a]] [unique ["a" "A" "a"]] [unique [1 1.0 2.0 2]]
    [unique [1.0 1]] [unique next [1 2 1]] [unique [[1] [1.0] [2] [1]]] [unique [a A 'a a: :a]]
    [unique [#"a" #"A" #"a"]] [unique [1.2.3 1.2.3.0 1.2.3]] [unique [none none 1x2 1x2 $1 1]]
    [unique reduce [integer! integer! 1]] [unique []] [unique/case ["a" "A"]] [unique/skip [1 1] 2]
    ; block sets: both from their heads, the find equality (text and chars ignore case)
    [union [1 2 "a"] ["A" 3 2]] [union next [1 2] [3 1]] [union [a b a] [b c]] [union [] []]
    [intersect [1 2 2 3] [2 3 4]] [intersect ["a" #"B"] ["A" #"b"]] [intersect [1 2] []]
    [exclude [1 2 2 3] [3]] [exclude [1 2 3] next [2 3]] [exclude [1.0 2] [1]] [exclude [%a %A] [%a]]
    [difference [1 2 3] [2 3 4]] [difference [1 1 2] []] [difference ["a" "b"] ["B" "c" "c"]]
    [union/case ["a"] ["A"]] [exclude/skip [1 2] [2] 2]
    ; a datatype in the first set is found by any value of that type
    [exclude reduce [1 "a" integer!] [2]] [intersect reduce [string! 1] ["x"]] [union reduce [1 integer!] [2]]
    [exclude reduce [integer!] reduce [integer!]]
    ; bitsets combine bit by bit
    [find "c" union ab bc] [find "a" intersect ab bc] [find "b" intersect ab bc]
    [find "b" exclude ab bc] [find "a" exclude ab bc] [find "c" difference ab bc] [find "a" difference ab bc]
    ; other pairs answer the first set unchanged
    [union "ab" "bc"] [union [1] "a"] [exclude 5 [5]] [intersect ab [1]] [difference none none]
    [union first [(1 1)] [2]] [unique "aabb"] [unique 5] [unique first [(1 1)]]
    ; complement
    [complement 5] [complement -1] [complement true] [complement false] [complement "x"] [complement 1.5]
    [find "ab" complement ab] [find "abc" complement ab] [find #{00FF} complement ab]
    ; maximum-of / minimum-of: the first extreme from the head and its position
    [maximum-of [1 3 3]] [minimum-of [3 1 1]] [maximum-of next [5 1]] [maximum-of []] [minimum-of ["b" "a"]]
    [maximum-of [1 "a" 2]] [maximum-of [1 2.5 2]] [maximum-of "abc"] [minimum-of 5] [maximum-of/case/skip [1 2] 2]
]

; Larger sets keep first-occurrence order and every element once.
big: []  x: 7
loop 2000 [x: x * 75 + 74 // 65537 append big x // 300]
u: unique big
print [length? u  equal? u union big []  equal? sort copy u sort unique sort copy big
    first u  pick u 2  last u]
print [length? intersect big [1 2 3]  length? exclude big u  length? difference big reduce [u/1]]

; Every datatype in every argument: nothing crashes, nothing raises.
past: at copy [1 2 3] 3  clear head past
vals: reduce [none true 0 -1 2.5 #"a" "abc" #{0102} [2 1 2] [] 'w first [(2 1)] first [a/b] 1x2
    1.2.3 $1 10:00 1-Jan-2000 ab make object! [a: 1] :add %f.r string! past make image! 1x1]
calls: 0 errors: 0
foreach f [unique union intersect difference exclude complement maximum-of minimum-of] [
    foreach a vals [foreach b vals [foreach on [true none] [
        args: switch f [
            unique [reduce [:a on :b]]
            complement [reduce [:a]]
            maximum-of minimum-of [reduce [:a on :b on]]
        ]
        if none? args [args: reduce [:a :b on :b]]
        calls: calls + 1
        if error? try [apply/only get f args] [errors: errors + 1]
    ]]]
]
print [calls "calls," errors "errors"]
