; Training workload of the profile-guided build: a mix of the ordinary work
; scripts do, each kind run long enough to weigh in the profile.

; ---- functions: recursion, refinements, locals, closures over objects ----
gcd: func [a b] [either b = 0 [a] [gcd b a // b]]
ack: func [m n] [
    case [
        m = 0 [n + 1]
        n = 0 [ack m - 1 1]
        true [ack m - 1 ack m n - 1]
    ]
]
scale: func [v [number!] /by k /offset o /local r] [
    r: v
    if by [r: r * k]
    if offset [r: r + o]
    r
]
total: 0
repeat i 20000 [
    total: total + gcd i * 7 i + 12 + scale i + scale/by i 3 + scale/by/offset i 2 1
]
total: total + ack 2 300
print ["functions" total]

; ---- loops and arithmetic: integers and decimals, conditions ----
acc: 0 d: 0.0 i: 0
while [i < 60000] [
    acc: acc + (i * 3 // 11) - (i // 5)
    d: d + (i / 7.0) - (d * 0.001)
    if i // 3 = 0 [acc: acc + 1]
    either all [i > 100 i < 50000] [acc: acc - 1] [acc: acc + 2]
    unless any [i = 5 i = 6] [d: d + 0.5]
    i: i + 1
]
for k 1 20000 3 [acc: acc + k]
n: 0
loop 20000 [n: n + 1 if n > 10000 [n: n - switch/default n // 3 [0 [1] 1 [2]] [0]]]
print ["loops" acc round d n]

; ---- blocks: building, searching, picking, sorting ----
b: make block! 1000
x: 12345
repeat i 5000 [
    x: x * 1103515245 + 12345 // 2147483648
    append b x // 1000
]
hits: 0
foreach v b [if v > 500 [hits: hits + 1]]
forall b [if b/1 = 7 [hits: hits + 10]]
b: head b
repeat j 2000 [hits: hits + pick b j poke b j j * 2]
s: sort copy b
r: reverse copy s
hits: hits + (first s) + (last r) + length? unique copy/part b 300
found: 0
repeat j 500 [if find b j [found: found + 1]]
insert b [1 2 3] remove/part b 2 change b 99 clear skip b 4000
blk: copy [] repeat j 2000 [repend blk [j 'name j * 2.5]]
print ["blocks" hits found length? b length? blk select blk 'name]

; ---- strings: building, forming, searching, converting ----
t: make string! 100
repeat i 8000 [append t "ab" append t i // 100 append t newline]
words: copy []
repeat i 3000 [append words rejoin ["w" i // 97 "-" i // 13]]
count: 0
foreach w words [if find w "-1" [count: count + 1]]
u: uppercase copy "some Text to Change"
v: lowercase copy u
parts: copy []
repeat i 2000 [append parts join "item" i]
line: form parts
z: 0
repeat i 3000 [z: z + length? mold reduce [i "x" i * 1.5 'word [a b]]]
repeat i 2000 [z: z + to-integer form i + to-integer "42"]
txt: copy "the quick brown fox jumps over the lazy dog"
repeat i 1000 [replace/all copy txt "o" "0" trim copy "  padded  "]
print ["strings" length? t count length? line z]

; ---- parse: text with charsets and captures, blocks by rule ----
digit: charset "0123456789"
alpha: charset [#"a" - #"z" #"A" - #"Z"]
csvline: "12,alpha,3.5,beta,77,gamma,x,y^/"
data: make string! 20000
loop 800 [append data csvline]
cols: 0 nums: 0
cell: complement charset ",^/"
parse/all data [some [
    some [copy c any cell (cols: cols + 1 if all [c parse c [some digit]] [nums: nums + to-integer c]) opt #","]
    newline
]]
tokens: 0
loop 1500 [
    parse "key=value; other=thing; n=42" [some [
        copy k some alpha "=" copy val some [alpha | digit] (tokens: tokens + 1) opt "; "
    ]]
]
cmds: 0
loop 2000 [
    parse [move 10 20 turn 90 move 5 5 stop] [some [
        'move integer! integer! (cmds: cmds + 1) | 'turn integer! (cmds: cmds + 2) | 'stop
    ]]
]
print ["parse" cols nums tokens cmds]

; ---- objects: fields through paths, methods, copies ----
point: make object! [
    x: 0 y: 0
    move: func [dx dy] [x: x + dx y: y + dy]
    dist: func [] [(x * x) + (y * y)]
]
pts: copy []
repeat i 200 [append pts make point [x: i y: i * 2]]
sum: 0
repeat k 40 [
    foreach p pts [
        p/x: p/x + 1
        p/y: p/y - k
        p/move 1 1
        sum: sum + p/dist // 1000
    ]
]
rec: make object! [name: "n" count: 0 tags: copy []]
repeat i 5000 [rec/count: rec/count + 1 if i // 100 = 0 [append rec/tags i]]
print ["objects" sum rec/count length? rec/tags]

; ---- allocation, errors, catch and throw, loading ----
keep: none
repeat i 30000 [s: copy "short text" keep: reduce [s i i * 2] c: compose [a (i) b]]
errs: 0
repeat i 2000 [
    if error? try [either i // 2 = 0 [1 / 0] [make error! "plain"]] [errs: errs + 1]
    attempt [to-integer "not a number"]
]
caught: 0
repeat i 3000 [caught: caught + catch [if i // 2 = 0 [throw 1] 0]]
loaded: 0
repeat i 1000 [loaded: loaded + length? load "[a b 1 2.5 ^"s^" c/d e: 'f #g <h> %i]"]
print ["misc" errs caught loaded length? keep]
