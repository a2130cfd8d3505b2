; What parse refuses, what it raises, and loops that must end.  Each case
; prints as "code -> result".
check: func [cases] [foreach c cases [print [mold c "->" mold do c]]]
check [
    ; inputs and rules parse does not take answer false
    [parse 12 [skip]] [parse %file.txt [to end]] [parse 'word [skip]] [parse first [(a)] [skip]]
    [parse "abc" 'x] [parse "abc" none] [parse [a] 12]
    ; rules that cannot match: a keyword with nothing to govern, copy without a word
    [parse "a" [some]] [parse "" [any]] [parse "a" [to]] [parse "a" [copy]] [parse "a" [copy 5 skip]]
    [parse "a" [skip |]] [parse "a" [opt | "b"]]
    ; set on text input raises invalid-arg; errors in parens pass through
    [e: disarm try [parse "abc" [set x skip]] reduce [e/id e/arg1]]
    [e: disarm try [parse "a" [skip (1 / 0)]] e/id]
    ; break and return in a paren leave the parse at once
    [n: 0 loop 1 [parse "aaaa" [some ["a" (n: n + 1 if n = 2 [break])]]] n]
    [f: func [] [parse "abc" [skip (return 'early)] 'late] f]
    ; loops that consume nothing end: any and some stop, a count with no effects stops
    [parse "" [any [none]]] [parse "x" [some [opt "y"] "x"]] [parse "abc" [any [to "b"] to end]]
    [parse "ab" [any [p: none] to end]] [parse "" [some [any "a"]]] [parse "" [1000000000000 none]]
    [parse "" [2000000000 2000000000 [opt "x"]]] [parse "a" [2 0 skip]]
    [parse "" [1000000000000 [p: copy x to end]]]
    ; a count whose rule has effects still runs every time
    [n: 0 parse "" [3 (n: n + 1)] n] [n: 0 parse "" [2 3 [(n: n + 1)]] n]
]
