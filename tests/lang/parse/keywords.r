; The keywords of the parse dialect, mostly on string input.  Each case
; prints as "code -> result"; a case that ends in a word shows what the
; rules stored there.
check: func [cases] [foreach c cases [print [mold c "->" mold do c]]]
digit: make bitset! "0123456789"
check [
    ; end, none, skip
    [parse "" [end]] [parse "a" [end]] [parse "a" [skip end]] [parse "" [skip]] [parse "a" [none "a" none]]
    ; some, any, opt
    [parse "aaa" [some "a"]] [parse "" [some "a"]] [parse "" [any "a"]] [parse "b" [opt "a" "b"]]
    [parse "aab" [opt "a" "ab"]] [parse "123" [some digit]] [parse "12x" [some digit]]
    ; opt over rules that are not plain literals takes the general path
    [parse "ab" [opt ["a"] "b"]] [parse "b" [opt ["a" | "c"] "b"]] [parse "ab" [opt skip "b"]]
    [parse [1 x] [opt integer! word!]] [parse [x] [opt integer! word!]] [parse [x] [opt integer! integer!]]
    ; to and thru, with literals, end, and a nested rule after them
    [parse "abc" [to "c" "c"]] [parse "abc" [thru "b" "c"]] [parse "abc" [to "x" to end]] [parse "abc" [to end]]
    [parse "aBc" [thru #"b" "c"]] [parse/case "aBc" [thru #"b" to end]] [parse "ab12" [to digit 2 digit]]
    [parse "abcd" [thru ["x" | "c"] "d"]] [parse "abcabd" [thru ["ab" "d"]]] [parse "abc" [to "" "abc"]]
    [parse "abc" [thru end]] [parse "abc" [to [end] end]]
    ; integer repetitions: n times; below 1 the next rule runs once; two counts multiply
    [parse "aaa" [3 "a"]] [parse "aa" [3 "a"]] [parse "aaaa" [2 "a" 2 "a"]] [parse "ab" [0 skip "b"]]
    [parse "ab" [-1 "a" "b"]] [parse "abcdef" [2 3 skip]] [parse "abcdefg" [2 3 skip]]
    ; copy and set-words capture the input
    [parse "abc" [copy x to "c" skip] x] [parse "abc" [copy x none to end] x] [parse "abc" [copy x 3 skip] x]
    [parse "abc" [skip p: to end] p] [parse "abc" [skip p: to end] index? p] [parse "abc" [to end p:] tail? p]
    ; not and and look ahead without moving
    [parse "ab" [not "b" skip "b"]] [parse "ab" [not "a" to end]] [parse "ab" [and "a" "ab"]] [parse "ab" [and "b" to end]]
    ; parens run as they are reached; other words stand for their values
    [n: 0 parse "aaa" [some ["a" (n: n + 1)]] n] [r: ["a" | "b"] parse "abba" [some r]]
    [ch: #"x" parse "xX" [2 ch]] [s: "ab" parse "abab" [2 s]] [parse "7" [digit]]
    ; white space is skipped before each rule unless /all, never after the last one
    [parse "a b" ["a" "b"]] [parse/all "a b" ["a" "b"]] [parse "a b " ["a" "b"]] [parse "a b " ["a" "b" end]]
    [parse " a" [some "a"]] [parse "a  a" [2 "a"]] [parse "a^-b^/c" [some [#"a" | #"b" | #"c"]]]
    ; matching ignores case unless /case; bitsets never fold case
    [parse "ABC" ["abc"]] [parse/case "ABC" ["abc"]] [parse "A" [#"a"]] [parse/case "A" [#"a"]]
    [b: make bitset! "a" parse "A" [b]] [b: make bitset! "a" parse "a" [b]]
    ; keywords are spelled in lower case: Skip is an ordinary word
    [Opt: "s" parse "s" [Opt]] [parse "" [Opt]] [parse "" [opt]]
]
