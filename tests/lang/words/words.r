; get, set, unset, value?, in, use, bind and unbind.

; get / value? / unset
x: 1
probe reduce [X get 'x get 'no-such-word value? 'x value? 'print value? 5]
unset 'x
probe reduce [value? 'x unset? get 'x]
probe unset? unset 'x
unset 'no-such-word

; set: one word, or blocks of words and values paired up to the shorter one
probe set 'q 10
probe q
c: 3
probe set [a b c] [1 2]
probe reduce [a b c]
set [p: 'r 5 t] [11 22 33]
probe reduce [p r value? 't]
set next [a b] [7]
probe reduce [a b]
probe set 5 6

; in: a word bound to the object, whether or not it has the field
o: make object! [a: 1]
b: 42
probe reduce [get in o 'a get in o 'b in o 5 in 5 'a]
set in o 'a 2
probe o/a

; bind: every word of the block is bound to the target, held or not
x: 'global-x
y: 'global-y
o: make object! [x: 'obj-x]
blk: [x y]
probe same? blk bind blk o
probe reduce blk
probe do bind [x] in o 'self
; An unbound known word gives no target.
probe do bind [x] 'x
o2: make object! [code: [x] inner: make object! [more: [x]]]
bind o2 o
probe reduce [do o2/code do o2/inner/more]
probe bind 5 o

; unbind leaves bindings alone
probe unbind [a b]
probe do unbind bind [x] o

; use: the words are local to the body; the body is bound in place
x: 1
probe use [x] [x: 2 x]
probe x
probe use 'z [z: 5 z + 1]
probe value? 'z
body: [w: 3 w]
probe use [w] body
do body
probe value? 'w

; A bound word keeps reading its own slot while its context grows.
o: make object! [x: 1]
b: bind [x] o
probe do b
repeat i 40 [do bind compose [(to-set-word join "y" i) (i)] o]
o/x: 5
probe do b
probe reduce [o/y1 o/y40 length? words-of o]
