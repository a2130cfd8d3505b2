; Series modification: result positions per datatype, /part, /dup, /only,
; /deep, newline flags, values past their tail and series changed with
; themselves.

do %../../lib/positions.r

print "-- insert into blocks: splice, /only, parens, /dup, /part ignored"
cases [
    [insert copy [1 2] [a b]] [insert next copy [1 2] [a b]] [insert tail copy [1 2] next [a b c]]
    [insert/only copy [1 2] [a b]] [insert copy [1 2] first [(p)]] [insert copy [1 2] 'x]
    [insert/dup copy [1 2] 'x 3] [insert/dup copy [1 2] [a b] 2]
    [insert/dup next copy [1 2] 'x 0] [insert/dup next copy [1 2] 'x -1]
    [insert/part copy [1 2] [a b c] 1] [insert copy [] []] [insert next copy first [(p q)] 'x]
]

print "-- insert into text: formed values, blocks run together"
cases [
    [insert copy "abc" "xy"] [insert next copy "abc" 42] [insert copy "abc" [1 2 3]]
    [insert copy "abc" [a [b c] "d"]] [insert copy "ab" #"c"] [insert copy "" 1.5]
    [insert/dup copy "ab" "-" 3] [insert/dup next copy "ab" "-" 0] [insert/dup copy "ab" "-" -2]
    [insert copy %file ".txt"] [insert next copy <b> "r"] [insert/only copy "ab" [1 2]]
]

print "-- insert into binaries: the result stays at the insertion point"
cases [
    [insert copy #{0102} #{AABB}] [insert next copy #{0102} "AB"] [insert copy #{} #"A"]
    [insert copy #{} 'word] [insert copy #{} #iss] [insert copy #{} next "abc"]
    [insert/dup copy #{00} #{FF} 2] [insert/dup copy #{00} #{FF} 0]
]

print "-- insert into anything else changes nothing"
cases [[insert 5 1] [insert 'a/b 'c] [insert none 1] [image? insert make image! 1x1 1]]

print "-- change"
b: [1 2 3 4 5]
cases [
    [change copy [1 2 3] [a b]] [change copy [1 2 3] 'x] [change/only copy [1 2 3] [a b]]
    [change/part copy [1 2 3] [a b] 2] [change/part copy [1 2 3] 'x 10] [change/part next copy [1 2 3] 'x -1]
    [change/part b 'x at b 3] [change/part copy [1 2 3] 'x next [a b c]]
    [change/dup copy [1 2 3 4 5] 'x 2] [change/dup copy [1 2 3] [a b] 2] [change/dup copy [1 2] 'x 0]
    [change tail copy [1 2] 'x] [change copy first [(a b)] 'x]
    [change copy "abc" "XY"] [change/part copy "abcdef" "X" 3] [change copy "abc" []]
    [change copy "abc" [1 2]] [change/dup copy "abc" "X" 3] [change/part copy "abc" "" 2]
    [change tail copy "ab" "X"] [change copy #{0102} #{FF}] [change 5 1] [change none 1]
]

print "-- remove and clear"
s: "abcdef"
cases [
    [remove copy [1 2 3]] [remove next copy "abc"] [remove/part copy "abcdef" 3]
    [remove/part s at s 3] [remove/part copy "abcdef" next "xyz"] [remove/part copy [1 2 3] -2]
    [remove/part copy #{010203} 2] [remove tail copy [1 2]] [remove/part copy "abc" 4294967297]
    [remove first [(a b)]] [remove none] [remove 5]
    [clear next copy "abc"] [clear copy [1 2]] [clear at copy #{010203} 2]
    [clear first [(a b)]] [clear none] [clear 5]
]

print "-- copy and /part ranges"
s: "abcdef"
o: make object! [a: [1]]
o2: copy o
cases [
    [copy next "abc"] [copy/part "abcdef" 3] [copy/part "abcdef" -1] [copy/part "abc" 10]
    [copy/part next s at s 4] [copy/part at s 4 s] [copy/part "abcdef" next "xyz"]
    [copy/part next #{010203} 1] [copy next first [(a b c)]] [copy next %file] [copy next <tag>]
    [copy 'a/b] [copy 5] [copy none] [copy/part [1 2 3] 2.5]
    [same? o/a o2/a] [same? o2 o2/self]
]

print "-- copy/deep copies one level down"
b: reduce [[x "s"] "t" next [1 2 3]]
c: copy/deep b
cases [
    [same? first b first c] [same? second first b second first c] [same? second b second c]
    [third c] [copy/deep/part b 1]
]

print "-- reverse"
s: "abcdef"
cases [
    [reverse 1x2] [reverse copy "abc"] [reverse next copy [1 2 3 4]] [reverse/part copy "abcdef" 3]
    [reverse/part s at s 3] [reverse/part copy "abc" 99] [reverse/part copy "abc" -1]
    [reverse copy #{010203}] [reverse first [(a b)]] [reverse 5]
]

print "-- newline flags: insert, copy and append carry them, /only and single values do not"
nl: [a
    b]
print mold head insert copy [x y] nl
print mold head insert/only copy [x y] nl
print mold copy next nl
print mold head change copy [x y] nl
print mold reverse copy [1
    2 3]
use [append] [
    append: native [series value /only]
    print mold append copy [x] nl
]

print "-- a value left past its tail"
past: does [t: copy "abcdef" u: skip t 4 clear next t u]
pastb: does [t: copy [1 2 3 4] u: skip t 3 clear next t u]
cases [
    [insert past "z"] [insert/dup past "z" 2] [change past "q"] [remove past] [clear past] [copy past]
    [reverse past] [insert pastb 'z] [change pastb 'q] [remove pastb] [copy pastb] [clear pastb]
    [remove-each x pastb [true]]
]

print "-- series changed with themselves"
b: [1 2 3]
s: "ab"
bin: #{0102}
cases [
    [insert b b] [insert/dup tail b next b 2] [change next b b]
    [insert s s] [insert/dup next s s 2] [change/part s s 1]
    [insert bin bin]
]
use [append] [
    append: native [series value /only]
    b: [1 2]
    s: "ab"
    cases [[append b b] [append s s]]
]

print "-- at the tail too, values that hold the series are read before it grows"
cases [
    [s: copy "ab" insert tail s reduce [s "c" s]] [s: copy "ab" insert tail s reduce [reduce [s] 1]]
    [s: copy "ab" insert tail s reduce [next s #"c" 7]] [s: copy "ab" insert tail s reduce [to file! s 1]]
    [s: copy "ab" insert tail s [x 1.5 #"c" "d" 3x4 %f <t> none 1.2.3 $2 /r]]
    [b: copy [1 2] insert tail b next b] [b: copy [1 2] insert/only tail b b] [b: copy [1 2] insert tail b [x [y]]]
]

print "-- growth no machine can hold is refused"
cases [[insert/dup copy "" "ab" 10000000000000] [insert/dup copy [] [a b] 100000000000]]

print "-- remove-each"
f: func [] [remove-each x copy [1 2] [return 9] 0]
cases [
    [remove-each x copy [1 2 3 4 5] [x > 2]] [remove-each x next copy [1 2 3 4] [x > 1]]
    [remove-each x copy [1 2 3 4] [if x = 3 [break] x = 1]] [remove-each x "abc" [true]]
    [remove-each x copy [a b] [none]] [remove-each x first [(1 2)] [true]] [f]
]

print "-- the native collect and keep"
use [collect] [
    collect: native [body]
    cases [
        [collect [keep 1 keep [a b] keep 'c]] [collect [keep 1 collect [keep 2] keep 3]] [collect []]
        [collect 5] [keep 5]
    ]
    ; An error out of a collect body: the catcher restores the outer collect's block.
    print mold collect [try [collect [keep 1 1 / 0]] keep 2]
]

print "-- the native append"
use [append] [
    append: native [series value /only]
    cases [
        [append copy "ab" [1 2 3]] [append next copy "ab" 'c] [append copy #{01} "AB"]
        [append copy #{01} [1 2]] [append copy [1] [2 3]] [append/only copy [1] [2 3]]
        [append copy [1] first [(p)]] [append next copy [1] next [2 3]] [append first [(a)] 1] [append 5 1]
    ]
]
