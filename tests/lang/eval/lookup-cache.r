; Words and object fields are found through caches of recent lookups; what
; a script changes must show at once.
; A word read in turn from a loop body and from a function the loop calls.
f: func [] [y]
y: 1
r: copy []
repeat i 4 [append r reduce [y f] if i = 2 [y: 2]]
print mold r
; A function's own word of the same spelling shadows it inside that function only.
g: func [y] [reduce [y f]]
print mold reduce [g 10 y g 20 y]
; word/word paths through objects: another object under the same word
; (the field at another place), a new object with more fields, a word that
; stops naming an object.
o1: make object! [x: 1 y: 2]
o2: make object! [y: 3 x: 4]
r: copy []
foreach o reduce [o1 o2 o1] [append r o/x]
print mold r
o: make object! [x: 5]
print o/x
o: make o [z: 6]
print [o/x o/z]
o: [x 7]
print o/x
; The same path in a function, through each object its argument names;
; a field set another way; the path's block bound to another context.
get-x: func [obj] [obj/x]
set-x: func [obj v] [obj/x: v]
set-x o1 10 set-x o2 20
print [get-x o1 get-x o2 get-x o1]
set in o1 'x 11
print get-x o1
code: [o/x]
o: o1
r: reduce [do code]
bind code make object! [o: o2]
append r do code
o: make object! [x: 30]
append r do code
print mold r
