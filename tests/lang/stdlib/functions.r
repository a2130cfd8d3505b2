; Function makers and contexts: func, function, does, has, funct, closure,
; context, apply, to-function, bind?, collect-words.

f: func [a /b c] [reduce [a b c]]
probe reduce [f 1 f/b 1 2]
g: function [x] [y] [y: x * 2 y + 1]
probe reduce [g 5 value? 'y]
h: has [t] [t: 7 t * 2]
probe reduce [h value? 't]
d: does [42]
probe d
c: context [a: 1 b: a + 1 get-a: does [a]]
probe reduce [c/a c/b c/get-a]

print "-- a function made inside another finds globals, not the maker's words"
body: 'global-body
k: func [] [func [] [body]]
probe do k

print "-- funct: set-words become locals, arguments and declared locals stay"
total: 'untouched
sum-up: funct [values /scale n] [total: 0 foreach v values [total: total + v] either scale [total * n] [total]]
probe reduce [sum-up [1 2 3] sum-up/scale [1 2] 10 total]
probe spec-of :sum-up
nested: funct [] [a: 1 [b: 2] (c: 3) a]
probe spec-of :nested
with-local: funct [x /local y] [y: x z: y z]
probe spec-of :with-local

print "-- closure: every call has its own context"
make-counter: closure [n] [func [] [n: n + 1]]
c1: make-counter 10
c2: make-counter 100
probe reduce [c1 c1 c2 c1]
make-adder: closure [n] [func [x] [x + n]]
adders: map-each i [1 2 3] [make-adder i]
probe reduce [do pick adders 1 10 do pick adders 3 10]
cl: closure [a /opt b /local l] [reduce [a opt b l]]
probe reduce [cl 1 cl/opt 1 2]
early: closure [x] [if x > 0 [return 'positive] 'other]
probe reduce [early 1 early -1]
fact: closure [n] [either n < 2 [1] [n * fact n - 1]]
probe fact 10
probe reduce [closure? :fact closure? :print function? :fact]
probe same? closure! function!
tc: to-closure [[x] [x * 3]]
probe tc 5

print "-- to-function, apply"
probe do to-function [[x] [x + 1]] 1
probe same? :f to-function :f
probe apply :f [1 true 2]
probe apply :add [1 2]
probe apply func [a b] [reduce [a b]] [1]

print "-- collect-words"
probe collect-words [a b: 'c :d a [e f:] /r 1 "s"]
probe collect-words/deep [a [b [c: a]] (d)]
probe collect-words/set [a b: c [d:]]
probe collect-words/deep/set [a b: c [d:]]
probe collect-words/ignore [a b c] [b]

print "-- bind?"
o: context [w: 1 test: does [bind? first [w]]]
probe same? o o/test
probe same? system/words bind? 'print
probe bind? first [no-such-word-anywhere]
