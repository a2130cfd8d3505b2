; Base functions that evaluate a caller's block: for, forever, forall,
; forskip, map-each, collect, attempt.  They give the loop natives' answers,
; the caller's words are never shadowed by the functions' own words, break
; ends them, and a return inside ends them with the returned value.

print "-- for and forever answer as the loop natives do"
probe reduce [for i 1 3 1 [i] for i 3 1 -1 [i] for i 5 1 1 [i] for i 1 3 0 [i]]
for i 1.0 2.0 0.5 [prin [i ""]]
for c #"a" #"c" 1 [prin c]
print ""
probe for i 1 10 1 [if i = 4 [break] i]
n: 0
probe reduce [forever [n: n + 1 if n = 5 [break]] n]
n: 0
for i 1 3 1 [n: n + 1 i: 10]
probe n
i: 'outer
for i 1 2 1 [i]
probe i
probe reduce [function? :for function? :forever native? :forall native? :forskip]

print "-- the caller's words are found, whatever the functions call their own"
word: 'w start: 's end: 'e bump: 'b body: 'body value: 'v block: 'blk data: 'd
result: 'r box: 'x output: 'o keeper: 'k words: 'ws
probe for i 1 1 1 [reduce [word start end bump body]]
probe map-each x [1] [reduce [x value data result box output words]]
probe collect [keep reduce [body block keeper output]]
probe attempt [reduce [block value]]
probe repend [] [word body value]
probe join "" [value block]
probe rejoin [word value]

print "-- map-each: one or several words, unset results left out, /into"
probe map-each x [1 2 3] [x * 10]
probe map-each [a b] [1 2 3 4 5] [reduce [a b]]
probe map-each x [1 2 3 4] [if even? x [x]]
probe map-each x [1 2 3] [either odd? x [x] [()]]
probe map-each c "ab" [uppercase c]
probe map-each x [1 2 3] [if x = 2 [break] x]
probe map-each/into x [1 2] [x] [0]
x: 'outer
map-each x [1 2] [x]
probe x

print "-- collect: keep splices blocks unless /only, answers its value, /into"
probe collect [keep 1 keep [2 3] keep/only [4 5] keep "s"]
probe collect [repeat i 3 [keep i * i]]
probe collect []
probe collect [probe keep 7]
b: [0]
probe head collect/into [keep 1 keep 2] b
; Every collect has its own keep, also in a recursive function.
tree: func [b] [collect [foreach x b [either block? x [keep/only tree x] [keep x * 10]]]]
probe tree [1 [2 [3]] 4]
probe collect [keep collect [keep 1] keep 2]

print "-- map-each and collect in recursive functions keep their own words"
walk: func [b] [map-each x b [either block? x [walk x] [x + 1]]]
probe walk [1 [2 [3 4]] 5]

print "-- return and exit end the base function, which answers the value"
f: func [] [for i 1 10 1 [if i = 3 [return i * 100]]]
probe f
g: func [] [forever [return 'done]]
probe g
h: func [] [map-each x [1 2 3] [if x = 2 [return 'early] x]]
probe h
k: func [] [collect [keep 1 exit]]
probe k

print "-- attempt, forall and forskip"
probe reduce [attempt [1 / 0] attempt [1 + 1] attempt [] attempt [none]]
s: [1 2 3]
probe forall s [first s]
probe s
s: "abcde"
forskip s 2 [prin first s]
print ""
probe head s

print "-- with V2_LOOP_LIMIT unset, for stops after 1000000 rounds"
n: 0
for i 1 2000000 1 [n: n + 1]
probe n
