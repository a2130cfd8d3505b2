; Navigation and element access: positions per datatype, clamping, values
; left past their tail, ordinals, pick and poke.

do %../../lib/positions.r

print "-- navigation"
s: "abcde"
b: [a b c d e]
cases [
    [head next next s] [tail s] [next tail s] [back s] [back tail b]
    [skip s 2] [skip tail s 5] [skip next s -99] [skip s true] [skip s false] [skip s 2.7]
    [at s 3] [at next s 3] [at s 0] [at s -4] [at s 99]
    [index? at b 4] [index? tail b]
    [head? s] [head? next s] [tail? tail s] [tail? next s]
    [length? next s] [length? tail b]
    [next %file.txt] [back tail <tag>] [skip #{010203} 2] [at next first [(a b c)] 1]
]

print "-- values that are not series"
cases [
    [head 5] [tail 'a/b] [next 'a/b] [back 1x2] [skip none 1] [at 1.2.3 2]
    [index? 5] [index? 'a/b] [head? 'a] [tail? 5] [tail? none]
    [length? 1.2.3.4] [length? 'a/b/c] [length? make object! [a: 1]]
    [length? :print] [length? func [x] [x]] [length? none] [length? 10:00]
]

print "-- the native empty? looks at the whole series (the word itself means tail?)"
use [empty?] [
    empty?: native [series]
    cases [[empty? next "a"] [empty? ""] [empty? tail []] [empty? none] [empty? 0] [empty? 'a/b]]
]

print "-- a value left past its tail"
t: "abcdef"
u: skip t 4
clear next t
cases [
    [length? u] [index? u] [tail? u] [head? u] [next u] [back u] [skip u 0] [at u 9]
    [first u] [second u] [last u] [pick u 1] [poke u 1 #"x"] [t]
]

print "-- ordinals on series"
cases [
    [first "abc"] [second "abc"] [third "ab"] [first next next "abc"]
    [first ""] [second ""] [last ""] [last "abc"] [last next "abc"] [last tail "abc"]
    [first #{0A0B}] [second #{0A0B}] [first #{}] [last #{0A0B}]
    [first [a b]] [first []] [tenth [1 2 3 4 5 6 7 8 9 10]] [ninth [1 2]]
    [last [a b]] [last []] [first (p q)] [first tail [a]]
    [first %dir/file] [second <b>] [first #issue] [first me@host.com]
]

print "-- ordinals on scalars"
cases [
    [first 1.2.3] [third 1.2.3] [fourth 1.2.3] [last 1.2.3.4]
    [first 3x4] [second 3x4] [third 3x4]
    [first 10:20:30.5] [second 10:20:30.5] [third 10:20:30.5] [fourth 10:20:30]
    [first 5-Feb-2009] [second 5-Feb-2009] [third 5-Feb-2009] [fourth 5-Feb-2009]
    [first 'a/b] [second 'a/b] [first $5] [second $5] [first none] [first 'word] [last 'word]
]

print "-- ordinals on objects and functions"
o: make object! [a: 1 b: "x"]
f: func [x] [x + 1]
cases [
    [first o] [length? second o] [same? o first second o] [copy next second o] [third o] [fourth o]
    [first :f] [second :f] [third :f] [fourth :f]
    [same? :print first :print] [block? third :print]
]

print "-- pick"
cases [
    [pick [a b c] true] [pick [a b c] false] [pick [a b c] 0] [pick [a b c] -1] [pick [a b c] 4]
    [pick [a b c] 2.9] [pick "abc" 3] [pick next "abc" 3] [pick #{0A0B} 2]
    [pick 1.2.3 2] [pick 1.2.3 4] [pick 1x2 2] [pick 1x2 3]
    [pick o 'b] [pick o 'zz] [pick o "b"] [pick 10:20:30 1] [pick 1-Jan-2000 3] [pick 1-Jan-2000 4]
    [pick 'a/b 1] [pick 5 1] [pick none 1]
]

print "-- poke"
b2: [a b c]
s2: "abc"
cases [
    [poke b2 2 'x] [poke b2 4 'y] [poke b2 false 'f] [b2]
    [poke s2 1 #"z"] [poke s2 2 66] [poke s2 false #"q"] [poke s2 4 #"q"] [s2]
    [poke #{0102} 1 255] [poke 1.2.3 1 9] [poke 1x2 2 0] [poke 10:20 2 0] [poke 'a/b 1 2] [poke none 1 1]
]

print "-- poke clears the newline flag of the slot it writes"
b3: [a
    b
    c]
poke b3 2 'x
print mold b3

print "-- images: positions, pixels, pick and poke from the first pixel"
img: make image! 2x2
cases [
    [poke img 1 255.0.0] [poke img 2 1.2.3.4] [poke img 4 7] [poke img 5 1.1.1] [poke img 1 "x"]
    [first img] [second img] [first next img] [fourth img] [fifth img] [first tail img]
    [pick next img 1] [pick img 4] [pick img 5] [last img]
    [length? next img] [index? tail img] [index? skip img 9] [tail? at img 5] [empty? img]
]
