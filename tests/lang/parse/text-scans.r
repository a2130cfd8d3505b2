; Runs of chars, bitsets and strings over text input, and what copy and
; set-words capture from them: short bitsets (fewer than 256 bits) and full
; ones, bytes above 127, case folding of letters only, white space skipped
; without /all, and words that a capture sets to the value they already hold.
; Each case prints as "code -> result".
check: func [cases] [foreach c cases [print [mold c "->" mold do c]]]
short: make bitset! "ab"
full: complement make bitset! ",^/"
check [
    ; scans that stop at the end, at a byte outside the set, at a byte past a short set
    [parse/all "abba" [any short]] [parse/all "abc" [some short]] [parse/all join "ab" to-char 233 [some short to end]]
    [parse/all join "x" [to-char 233 "y,z"] [copy v some full "," (v)] length? v] [parse/all "" [some full]] [parse/all "" [any full]]
    [parse/all "ab" [opt short "b"]] [parse/all ",a" [opt full "," short]]
    [parse "a b a" [some short]] [parse "a b a" [any short end]] [parse/all "a b" [some short]]
    ; chars: letters fold without /case, other bytes never
    [parse "A" [#"a"]] [parse/case "A" [#"a"]] [parse "[" [#"{"]] [parse "@" [#"`"]] [parse to-string to-char 201 reduce [to-char 233]]
    [parse "aA" [some #"a"]] [parse/case "aA" [some #"a" #"A"]] [parse "" [#"a"]] [parse "ab" [#"a" #"b" #"c"]]
    ; a word set again to the value it holds changes nothing: the repeat stops early
    [n: 0 parse "" [3 [x: (n: n + 1)]] n] [n: 0 parse "" [3 x:] n] [parse "ab" [2 [x: skip]] index? x]
    [parse "aaa" [copy v 3 #"a" copy v to end] v] [parse "abc" [copy v any short copy w full] reduce [v w]]
]
