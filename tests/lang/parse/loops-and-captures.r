; `copy`/`set` over `some`/`any`/`opt`, and those loops over blocks and
; words naming blocks, with their neighbours: every literal kind written
; directly or held by a word, empty matches, a failure after a capture,
; white space skipped without /all, /case, block input, and rules or words
; that a paren changes while the parse runs.
check: func [cases] [foreach c cases [print [mold c "->" mold do c]]]
ch: #"a" st: "ab" bs: make bitset! "ab"
; One line per loop and literal: for each input, parse/all, parse and
; parse/case of [copy v <loop> <literal> copy w to end], each with what v got.
inputs: ["" "a" "ab" "aab" "abab" "A" "AB" " a" "a b" "b"]
foreach kw [any some opt] [
    foreach lit reduce [#"a" "ab" bs 'ch 'st 'bs] [
        rule: compose [copy v (kw) (lit) copy w to end]
        out: copy []
        foreach in inputs [
            v: 'unset-v
            append out reduce [parse/all in rule v parse in rule v parse/case in rule v]
        ]
        print [kw either bitset? lit ["bitset"] [mold lit] "->" mold out]
    ]
]
check [
    ; a capture the sequence fails after, or whose alternative fails later
    [v: w: none reduce [parse/all "aab" [copy v some #"a" "c" | copy w to end] v w]]
    [v: none reduce [parse/all "aab" [copy v some bs "c"] v]]
    [v: none reduce [parse/all "b" [copy v some ch] v]] [v: 1 reduce [parse/all "" [copy v any st] v]]
    ; shapes the in-place capture leaves to the general path
    [reduce [parse/all "aab" [copy v 2 #"a" "b"] v]] [reduce [parse/all "aab" [copy v copy w some ch "b"] v w]]
    [reduce [parse/all "aab" [copy v [some ch] "b"] v]] [reduce [parse/all "aab" [copy v any [ch | "x"] "b"] v]]
    [reduce [parse/all "ab" [copy v skip copy w] v]] [parse/all "ab" [copy 5 some ch]] [parse/all "ab" [copy v | "ab"]]
    [reduce [parse/all "a" [copy v] v]] [reduce [parse/all "aa" [copy v: some ch] v]]
    [attempt [parse "ab" [set v some ch to end]]] [get in disarm try [parse/all "ab" [set v any bs]] 'id]
    ; block input: set and copy over loops of literals, datatypes and blocks
    [reduce [parse [1 1 a] [set v some integer! word!] v]] [reduce [parse [1 1 a] [copy v any 1 'a] v]]
    [reduce [parse [a] [set v opt integer! word!] v]] [reduce [parse [x y] [copy v some [word!]] v]]
    [reduce [parse ["a" "A"] [copy v some "a"] v]] [reduce [parse/case ["a" "A"] [copy v some "a" "A"] v]]
    ; a repeat count over a capture stops once an attempt changes nothing
    [v: 1 n: 0 reduce [parse "" [3 [copy v any #"a" (n: n + 1)]] v n]] [v: 1 reduce [parse "" [3 copy v any ch] v]]
    ; loops over blocks and over words naming blocks
    [rb: [#"a"] reduce [parse "aaa" [some rb] parse "" [some rb] parse "" [any rb] parse "b" [opt rb "b"]]]
    [rb: ["a" | "b"] reduce [parse "abba" [any rb] parse "a b" [some rb] parse/all "a b" [some rb]]]
    [rb: [opt "a"] parse "aab" [any rb "b"]] [rb: 'skip parse "ab" [some rb]] [rb: 5 parse [rb rb] [some rb]]
    [parse "abab" [some [#"a" | #"b"] end]] [parse "ab" [any ["a" | "b" | none]]]
    ; a paren that re-points a word or changes the block while it runs
    [w: #"a" reduce [parse/all "aabb" [copy v any w (w: #"b") copy x any w] v x]]
    [w: ["a"] reduce [parse "abb" [some [w (w: ["b"])]] w]] [w: ["a"] parse "abb" [some [w (w: "b")] end]]
    [rb: [#"a" (rb: [#"b"])] parse "abb" [some rb]]
    [r: [copy v any "a" (append r [copy x some "b"])] reduce [parse "aabb" r v x]]
    [r: [any [#"a" (if 3 = length? r [remove back tail r])] "b"] reduce [parse "aab" r r]]
    [r: [some #"a" (clear r)] parse "aa" r]
    ; break and return out of a paren inside a captured loop
    [f: does [parse "ab" [copy v any ch (return v) to end] "not reached"] f]
    [n: 0 loop 3 [parse "aa" [some [#"a" (n: n + 1 if n = 2 [break])]]] n]
]
