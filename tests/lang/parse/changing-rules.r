; Rules that change while parse runs: a paren may grow, shrink or replace the
; rule block being matched, or set the words the rules name, and matching
; goes on with what the rules are at that moment.  Each case prints as
; "code -> result".
check: func [cases] [foreach c cases [print [mold c "->" mold do c]]]
check [
    ; the rule block itself grows, shrinks or changes in place
    [r: ["a" (append r "b")] parse "ab" r] [r: ["a" (append r "b")] parse "a" r]
    [r: ["a" (clear r) "b"] parse "ab" r] [r: ["a" (clear next r) "b"] parse "a" r]
    [r: ["a" (poke r 3 "c") "b"] parse "ac" r] [r: [some ["a" (change r "x")]] parse "aa" r]
    [r: [["a" (loop 50 [append r 'none])] "b"] parse "ab" r]
    [r: [any ["a" (insert tail r [| "b"])] end] parse "aab" r]
    ; a word that stands for a literal or a rule block gets a new value
    [w: "a" parse "ab" [w (w: "b") w]] [w: #"a" parse "aa" [w (w: #"b") w]]
    [w: ["a" (w: ["x"])] parse "aa" [w w]] [w: ["a" (w: ["x"])] parse "ax" [w w]]
    [w: make bitset! "a" parse "ab" [w (w: make bitset! "b") w]] [w: "a" parse "ab" [w (unset 'w) 'w]]
    [w: "a" parse [a w] ['a w]] [w: 'a parse [a a] [w (w: 'b) w]] [w: 'a parse [a b] [w (w: 'b) w]]
    ; copy and set-words set the words a later rule names
    [parse "ab" [copy w "a" w]] [parse "aa" [copy w "a" w]] [parse [x x] [set w word! w]]
    ; the same rules in text and block input, with and without /case
    [parse "Ab" [w: "a" "B"]] [parse/case "Ab" ["a" "b"]] [parse/case "Ab" [#"A" "b"]] [parse ["a" "B"] ["A" "b"]]
    [parse/case ["a" "B"] ["a" "B"]] [parse/case ["a" "B"] ["a" "b"]] [parse/all "a b" ["a" " " "b"]]
    ; keywords stay keywords, also when a word of that name has a value (last:
    ; these cases redefine skip and end)
    [w: 'skip parse [skip] [w]] [skip: "x" parse "a" [skip]] [end: "x" parse "" [end]]
]
