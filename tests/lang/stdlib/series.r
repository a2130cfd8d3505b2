; Series base functions: building (append, repend, join, rejoin, ajoin,
; reform, remold, array), changing (replace, move, swap, alter, take) and
; reading (extract, first+, last?, offset?, found?).

; Each case prints its code (as written, before it runs) and its result
; molded, or the id of its error.
do %../../lib/cases.r

print "-- append answers the head; blocks splice unless /only; text is run together"
cases [
    [append [1 2] [3 4]] [append/only [1] [2 3]] [append next [1 2] 3] [append "ab" [1 2]]
    [append "ab" #"c"] [append %dir/ "f.txt"] [append #{01} #{02}] [append [] none]
]

print "-- repend, join, rejoin, ajoin, reform and remold reduce their blocks"
x: 2
cases [
    [repend [1] [x x * 10]] [repend/only [1] [x]] [repend "a" [x "b"]] [repend [] 'x]
    [join "a" [x "b"]] [join 1 2] [join [a] ['b x]] [join %file ".r"] [join "a" none]
    [rejoin ["a" x [b]]] [rejoin [%dir/ "file"]] [rejoin [[a] x]] [rejoin [1 2]] [rejoin []]
    [ajoin ["a" x [1 2] none]] [reform [x "b" [c d]]] [remold [x "b"]] [remold/only [x 'y]]
]

print "-- array: sizes, nesting, and initial values copied or called"
n: 0
cases [
    [array 2] [array [2 3]] [array/initial 3 0] [array/initial [2 2] 'x]
    [array/initial 2 "s"] [array/initial 3 does [n: n + 1]] [array 0]
]
b: array/initial 2 [1]
append first b 9
probe b

print "-- replace: first, /all, /case, /tail, sequences, functions"
cases [
    [replace [1 2 3 2] 2 'x] [replace/all [1 2 3 2] 2 'x] [replace [1 2 3] 9 'x]
    [replace/all [1 2 3 1 2] [1 2] [a]] [replace [1 2 3] 2 [a b]]
    [replace "a-b-c" "-" "+"] [replace/all "a-b-c" "-" ", "] [replace/all "aAa" "a" "x"]
    [replace/all/case "aAa" "a" "x"] [replace "abc" #"b" 42] [replace "a1b" 1 "one"]
    [replace/tail "aXbXc" "X" "_"] [replace/all/tail "aXbXc" "X" "_"]
    [replace/all "abab" "b" func [pos] [index? pos]] [replace "abc" "" "x"]
    [replace/all next "aaa" "a" "b"]
]

print "-- move, swap, alter, take"
cases [
    [head move [a b c d] 2] [head move next [a b c d] -1] [head move/to next [a b c d] 4]
    [head move/part [a b c d] 2 2] [head move/skip [a 1 b 2 c 3] 1 2] [head move "abcd" 3]
    [swap [1 2] [a b]] [swap "ab" "xy"] [swap [] [1]]
]
s: [a b] probe reduce [alter s 'c copy s alter s 'a copy s]
b: [1 2 3 4 5]
cases [
    [take b] [take/last b] [take/part b 2] [take/part/last [1 2 3] 2] [take []] [take none]
    [take "abc"] [take/last "abc"] [take/part "abc" 5] [take/part [1 2] -1]
]
probe b

print "-- extract, first+, last?, offset?, found?"
cases [
    [extract [a 1 b 2 c 3] 2] [extract/index [a 1 b 2 c 3] 2 2] [extract "abcdef" 3]
    [extract [1 2 3] 0] [extract [] 2]
]
s: [x y]
probe reduce [first+ s first+ s first+ s s]
probe reduce [last? [] last? [1] last? next [1 2] last? [1 2]]
probe reduce [offset? [a b c] tail [a b c] offset? next "abc" "abc" found? none found? false found? 0]
