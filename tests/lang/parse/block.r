; parse over blocks (and binaries): datatypes, literal values, words, into,
; set and copy.  Each case prints as "code -> result".
check: func [cases] [foreach c cases [print [mold c "->" mold do c]]]
check [
    ; datatypes: the exact type code; a pseudo-type is the one type it shares a code with
    [parse [a 1 "x"] [word! integer! string!]] [parse [1.5] [number!]] [parse [1] [number!]]
    [parse [x "y" 3] [3 any-type!]] [parse [(a b)] [paren!]] [parse [[a]] [series!]]
    ; words of every word type match by name, ignoring case
    [parse [a] ['a]] [parse [A] ['a]] [parse [a: :b 'c /d] ['a 'b 'c 'd]] [parse [a] [:a]] [parse [a] ['b]]
    ; other literals: strings and chars fold case unless /case, numbers compare by value
    [parse ["ABC"] ["abc"]] [parse/case ["ABC"] ["abc"]] [parse [#"A"] [#"a"]] [parse/case [#"A"] [#"a"]]
    [parse [1] [1.0]] [parse [2.0] [2.0]] [parse [1x2 $3] [1x2 $3]] [parse [1] [1]]
    ; words in rules: a block is a sub-rule, a datatype matches by type, a word or char
    ; is a literal; any other value (and no value) leaves the word itself as the literal
    [w: 'a parse [a] [w]] [t: integer! parse [7] [t]] [sub: ['x 'y] parse [x y] [sub]]
    [n: 3 parse [n] [n]] [n: 3 parse [3] [n]] [parse [undefined-here] [undefined-here]]
    ; set takes the first element matched, copy all of them (none for nothing)
    [parse [1 x] [set n integer! set w word!] reduce [n w]] [parse [1 2 3] [skip copy b 2 skip] b]
    [parse [1] [copy b none skip] b] [parse [1 2] [set v [integer! integer!]] v]
    [parse [a b c] [skip p: to end] p] [parse [a b c] [thru 'b p:] p] [parse [a b c] [to 'c 'c]]
    ; into parses a series element as a whole with its own rules
    [parse [a [b c] d] ['a into ['b 'c] 'd]] [parse [[b c]] [into ['b]]] [parse ["abc"] [into ["a" to end]]]
    [parse [(1 2)] [into [2 integer!]]] [parse [[a]] [into 'a]] [parse [a] [into ['a]]] [parse [] [into []]]
    [parse [["a b"]] [into [into ["a" "b"]]]] [parse/all [["a b"]] [into [into ["a" "b"]]]]
    ; into on text input never matches: its elements are characters
    [parse "abc" [into ["a"]]]
    ; the input is matched from its position, to its tail
    [parse next [a b] ['b]] [parse next "abc" ["bc"]] [parse [] [end]] [parse [] []] [parse [a] []]
    ; binary input: bytes, like a string
    [parse #{616263} ["abc"]] [parse #{616263} [copy x 2 skip to end] x] [parse #{00FF} [#"^@" skip]]
    [parse #{0A61} ["a"]] [parse/all #{0A61} ["a"]] [parse #{6162} [skip p: skip] p]
]
