; Alternatives and backtracking: a failed alternative puts the input back and
; the next one is tried; a rule that succeeded is never re-entered.  Each
; case prints as "code -> result".
check: func [cases] [foreach c cases [print [mold c "->" mold do c]]]
check [
    [parse "ab" ["a" "c" | "a" "b"]] [parse "abc" [["a" "x" | "ab"] "c"]] [parse "abc" ["x" | "y" | "abc"]]
    [parse "abc" ["x" | "y"]] [parse "ab" [| "ab"]] [parse "" [| "ab"]]
    ; a block commits to its first matching alternative; some is greedy
    [parse "ab" [["a" | "ab"] end]] [parse "ab" [["ab" | "a"] end]] [parse "aab" [some "a" "b"]] [parse "aaa" [some "a" "a"]]
    ; failed repetitions, options and look-aheads restore the position
    [parse "ac" ["a" opt ["b" "x"] "c"]] [parse "aab" [3 "a" | 2 "a" "b"]] [parse "ab" [not ["a" "c"] "ab"]]
    [parse "aXbXc" [thru ["X" "c"]]] [parse "abc" [any ["a" | "b"] "c"]] [parse "abab" [some ["a" "b" | "a" "c"]]]
    [parse [a b] [['a 'c | 'a] 'b]] [parse [a 1 b] [some [word! | integer!]]] [parse [a "x"] [word! [integer! | string!]]]
    ; what a failed alternative did on the way stays done
    [x: none parse "ab" [copy x "a" "c" | "ab"] x] [n: 0 parse "ab" [(n: n + 1) "x" | (n: n + 10) "ab"] n]
    ; rules reached through words backtrack the same way
    [ab: ["a" "b"] ac: ["a" "c"] parse "ac" [ab | ac]] [alt: ["b" | "c"] parse "ac" ["a" alt]]
]
