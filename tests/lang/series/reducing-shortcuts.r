; rejoin, repend, join, ajoin and reform run natives for their bodies when
; they can.  Every case must answer as the same body evaluated as an ordinary
; function does (the value, the error, what a break, return or throw inside
; the caller's block does), and redefinitions must win at once.
answer: func [code /local r] [
    r: try code
    either error? r [r: disarm r join "error " r/id] [mold/all r]
]
; The case code calls F; it runs once with the function, once with a plain
; function made of the same spec and body.
both-ways: func [fast slow code /local run a b] [
    run: func [f] code
    a: answer [run :fast]
    b: answer [run :slow]
    either a = b [a] [rejoin ["differ: " a " / " b]]
]
port: open [scheme: 'console]
v: "global v"
cases: [
    rejoin [
        [f ["a" 1 "b"]] [f [1 ",x" 2.5 #"c"]] [f [#{01} 2 "c" #"d"]] [f [[1] 2 [3 4]]] [f [%dir/ "x" 1]]
        [f [http://a.b/ "c"]] [f [<t> "x"]] [f [#"c" "d"]] [f []] [f [none]] [f ['w 1]] [f [(1 + 2) "x"]]
        [f [to paren! [1] 2]] [f ["a" [b c]]] [f [1x2 3]] [copy/part f [port "x"] 14] [f [make object! [a: 1] "x"]]
        [f [#{01} make object! [a: 1]]] [f next [1 "a" "b"]] [f [()]] [f [#issue "x"]] [f ['a/b "x"]]
        [s: copy "ab" f [s clear s]] [s: copy "ab" f ["x" s append s "!"]]
        [f [1 + "a"]] [f compose [(to word! "v")]]
        [g: func [/local v] [v: "local v" f compose [(to word! "v") "!"]] g]
        [loop 1 [f ["a" break "b"]]] [loop 1 [f [break]]]
        [g: func [/local x] [x: f ["a" return 5 "b"] join "after " mold x] g]
        [g: func [/local x] [x: f ["a" exit] join "after " mold x] g]
        [catch [f ["a" throw 9]]] [f 5] [f "text"]
        [f ["a" f ["b" f [1 "c"]] "d"]] [f [f [] "x"]] [x: loop 1 [f ["a" break]] f ["b" "c"] x]
        [f [[a] [b] [c]]] [x: f [[a] [b]] f ["c" "d"] x] [f [1 try [f ["a" 1 + "b"]] "c"]]
        [f [-12 [a [b "c"]] #"d" 2.5 none "e" make object! [a: 1] 'w/x 1x2]] [f [-12 1 + [2]]]
        [f [-9223372036854775807 - 1 9223372036854775807 0 -1 9 10 99 100 -100 999999999999999999 "x"]]
        [f [next "abc" tail "xyz" 12 "" #"^(00)" "z"]] [f [tail "abc" -5]] [f [#"a" 1 "b"]] [f [7 %f "x"]]
        [f [1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 "x" 2.5]] [loop 1 [f [1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 "a" break]]]
        [f ["a"
            1 "b"]] [loop 1 [f ["a"
            1 break]]]
        [f [s: head insert/dup copy "" "ab" 70 1 "c"]] [f ["x" head insert/dup copy "" "ab" 70 1 2.5 "y"]]
        [f ["x" 1 2.5 "y" #"z" 3]] [f ["x" head insert/dup copy "" "ab" 70 1 + "a"]] [f [1 + 2 "a" 3 / 0 "b"]]
    ]
    repend [
        [f copy "ab" ["c" 1 + 1]] [f copy [1] [2 + 3 "x"]] [f copy [1] 2] [f copy #{01} [2 "c"]] [f copy "ab" [1 + "x"]]
        [f/only copy [1] [2 + 3 "x"]] [f copy "x" []] [port? f port ""] [f 5 [1]]
        [loop 1 [f copy "x" ["a" break]]] [g: func [/local x] [x: f copy "x" [return 5] join "after " mold x] g]
        [catch [f copy [] [throw 9]]] [f copy [] compose [(to word! "v")]]
    ]
    join [
        [f "w" 1] [f "w" 37] [f 1 2] [f [a] [1 + 1 "b"]] [f #{01} [2]] [f %a/ [%b "c"]] [f 'w ["x" 1]]
        [f "a" [1 + "x"]] [f none none] [copy/part f port 1 14] [loop 1 [f "a" ["b" break]]]
        [g: func [/local x] [x: f "a" [return 5] join "after " mold x] g] [f "a" compose [(to word! "v")]]
    ]
    ajoin [
        [f ["a" 1 #"c" [d e] 2.5]] [f []] [f [none "x"]] [f [1 + "a"]] [f next [1 2]]
        [loop 1 [f ["a" break]]] [g: func [/local x] [x: f ["a" return 5] join "after " mold x] g]
        [catch [f [throw 9]]] [f "text"]
    ]
    reform [
        [f ["a" 1 #"c" [d e]]] [f []] [f 5] [f "text"] [f [1 + "a"]]
        [loop 1 [f ["a" break]]] [g: func [/local x] [x: f ["a" return 5] join "after " mold x] g]
        [catch [f [throw 9]]]
    ]
]
foreach [name codes] cases [
    general: func spec-of get name body-of get name
    foreach code codes [print [name mold code "->" both-ways get name :general code]]
]

; Every word the bodies call, redefined while one call runs: the answer of
; both must be the redefinition's.
redefined: func [word code /local saved mine r] [
    saved: get word
    mine: func spec-of :saved [throw/name word 'redefined]
    set word :mine
    r: catch/name code 'redefined
    set word :saved
    r
]
called: [
    rejoin [do-isolated reduce if do empty? return append either series? first copy form next head insert tail]
    [[f ["a" 1]] [f [1 "a"]] [f []]]
    repend [do-isolated reduce if do block? either append] [[f copy "a" [1]] [f/only copy [] [1]]]
    join [either series? copy form repend] [[f "a" [1]] [f 1 "a"]]
    ajoin [head insert copy do-isolated reduce if do] [[f ["a" 1]]]
    reform [form either block? do-isolated reduce if do] [[f ["a" 1]] [f 1]]
    append [head insert tail either] [[f copy "a" 1] [f/only copy [] [1]]]
]
foreach [name words codes] called [
    general: func spec-of get name body-of get name
    foreach word words [
        foreach code codes [
            print [name word mold code "->" both-ways get name :general compose/only [redefined (to lit-word! word) (code)]]
        ]
    ]
]
; Redefining the function itself takes effect at once.
foreach name [rejoin repend join ajoin reform] [
    saved: get name
    set name func [a b] ["mine"]
    print [name do reduce [name [1] [2]]]
    set name :saved
]
print [rejoin ["a" 1] repend copy "a" [1] join "a" 1 ajoin ["a" 1] reform ["a" 1]]
close port
; What a redefined word receives from rejoin's body is a block of its own,
; which later calls leave as it was.
saved: :insert
insert: func [series value /part range /only /dup count] [kept: value series]
rejoin ["a" 1 2]
insert: :saved
rejoin ["x" "y" "z"]
print mold kept
