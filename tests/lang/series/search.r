; find and select: every refinement, wildcards, bitsets, /part ranges, and
; bad input of every kind.  Each case prints as "code -> result".
check: func [cases] [foreach c cases [print [mold c "->" mold do c]]]

s: "abcdef"
past: at copy "abcd" 3  clear head past    ; a string positioned past its tail
bpast: at copy [1 2 3] 3  clear head bpast
bits: make bitset! " ,"
check [
    ; strings: case-insensitive by default, the result is the series at the match
    [find "ab" "b"] [find/tail "ab" "b"] [find/match "ab" "b"] [find/match "ab" "a"]
    [find "ABC" "b"] [find/case "ABC" "b"] [find "abc" #"B"] [find/case "abc" #"B"]
    [find "abc" 98] [find "abc" ""] [find "abc" "abcd"] [find "a.r" %.R] [find %dir/file.r "/"]
    [find/last "abab" "a"] [find/last/tail "abab" "a"] [find/match/tail "abc" "AB"]
    ; wildcards: * any run, ? one character; a trailing * matches nothing
    [find/any "xabcx" "a*c"] [find/any/tail "xabcx" "a*c"] [find/any/tail "abc" "a*"]
    [find/any "abcd" "b?d"] [find/any "ABCD" "b?d"] [find/any/case "ABCD" "b?d"]
    [find/any/tail "abcd" "*d"] [find/any/match "xab" "a*"] [find/any/match/tail "abx" "a?"]
    [find/any/last "abcabc" "b*c"] [find/any "abc" "*"] [find/any "abc" "x*"] [find/any/tail "abc" ""]
    [find/any/tail "ab" "ab**"] [find/any "ab" "ab?"] [find/any/tail "aXbYb" "a*b"]
    ; /with: the first character plays *, the second ?; with one character there is no ?
    [find/with "abc" "a%" "%#"] [find/with "abc" "#c" "%#"] [find/with "a*c" "*" "%#"]
    [find/with "a?c" "?" "%"] [find/with/tail "abc" "a%" "%"] [find/with "abc" "b?" ""] [find/with "abc" "b?" 5]
    ; /reverse searches back from the position; /last then takes the lowest match
    [find/reverse tail "abab" "a"] [find/reverse next "abab" "a"] [find/reverse "abab" "a"]
    [find/reverse/last tail "abab" "a"] [find/reverse/tail tail "abab" "A"] [find/reverse/case tail "abAb" "a"]
    [find/reverse tail #{010203} #{02}] [find/reverse tail "abc" "bc"] [find/reverse at "abc" 2 "bc"]
    ; /part: a count, a position in the same series, the remaining length of another series
    [find/part "abcdef" "d" 3] [find/part "abcdef" "c" 3] [find/part s "d" at s 4] [find/part s "d" at s 5]
    [find/part s "d" "xy"] [find/part s "b" "xy"] [find/part "abc" "a" -1] [find/part "abc" "c" 99]
    [find/part "abc" "a" none] [find/part s "c" 2.9] [find/part "abc" "a" tail "abc"]
    ; bitsets find any one of their characters, in strings and binaries
    [find "hello, world" bits] [find/last "a b c" bits] [find/tail "x y" bits] [find "xyz" bits]
    [find #{61202C62} bits] [find/match " a" bits]
    ; binaries hold bytes: found exactly (no case folding, no wildcards)
    [find #{616263} #{62}] [find #{0001020304} #{0304}] [find/tail #{0001020304} #{01}] [find #{616263} #{42}]
    [find/last #{01020102} #{0102}] [find/match #{010203} #{0102}] [find/any #{612A63} "*"] [find #{616263} #"b"]
    ; blocks: a block value is a sequence; anything else, a paren too, one element
    [find [a b c b] 'b] [find/last [a b c b] 'b] [find/tail [a b c] 'b] [find [A b] 'a]
    [find [a b c] [b c]] [find [a [b c]] [b c]] [find/only [a [b c] b c] [b c]] [find [x (b) b] first [(b)]]
    [find [1 "a" 2.0] string!] [find [1 "a" 2.0] decimal!] [find [1 2.0] 2] [find [1 2] 2.0]
    [find ["ABC"] "abc"] [find/case ["ABC"] "abc"] [find [#"A"] #"a"] [find [%ABC] %abc]
    [find [a b] []] [find/last [a b] []] [find/match [a b c] 'a] [find/match [a b c] 'b]
    [find/part [a b c] 'c 2] [find/part [a b c] [b c] 2] [find/reverse tail [a b a] 'a]
    [find/reverse/last tail [a b a] 'a] [find/reverse/tail tail [a b a] 'a] [find/reverse next [a b] [a b]]
    [find/skip [a b a b] 'b 2] [find/any [a "b"] "?"] [find first [(a b c)] 'c]
    ; select: the element after the match
    [select [a 1 b 2] 'b] [select [a 1 b] 'b] [select "abc" "B"] [select "abc" "c"] [select/case "aBc" "b"]
    [select/any "abcd" "b*c"] [select/part [a 1 b 2] 'b 2] [select [1 2 3] [1 2]] [select #{010203} #{02}]
    [select make object! [x: 5] 'x] [select make object! [x: 5] 'y] [select make object! [x: 5] "x"]
    [select %abc "b"] [select 5 5] [select none 'a]
    ; past the tail, and values that are not searchable series
    [find past "a"] [find/reverse past "c"] [find/any past "*"] [find bpast 1] [select bpast 1]
    [find/reverse bpast 1] [find 5 5] [find none 1] [find make object! [a: 1] 'a] [find bits #"a"]
    [find first [a/b] 'b] [find make image! 1x1 0]
]

; Every datatype in every argument: nothing crashes, nothing raises.
vals: reduce [none true 0 -1 3 2.5 #"a" "abc" #{0102} [1 2] [] 'w first [(p)] first [a/b] 1x2
    1.2.3 $1 10:00 1-Jan-2000 bits make object! [a: 1] :add %f.r string! past bpast make image! 1x1]
calls: 0 errors: 0
foreach f [find select] [
    foreach a vals [foreach b vals [foreach c reduce [none 2 "%" past bpast] [
        foreach flags [[] [part case any] [with match tail] [last reverse] [part reverse tail]] [
            args: reduce [:a :b]
            foreach r either f = 'find [[part only case any with skip match tail last reverse]] [[part only case any with skip]] [
                append args not none? find flags r
                if find [part with skip] r [append/only args :c]
            ]
            calls: calls + 1
            if error? try [apply/only get f args] [errors: errors + 1]
        ]
    ]]]
]
print [calls "calls," errors "errors"]
