; word/word paths through objects take a short way; what it does not cover
; (functions in fields, missing fields, longer paths) goes the general way.
o: make object! [x: 1 s: "abc" f: func [/twice] [either twice [20] [10]] inner: make object! [y: 2]]
print [o/x o/s o/f o/f/twice o/inner/y]
o/x: o/x + 41 o/inner/y: 5 o/s: "new"
print [o/x o/inner/y o/s]
o/f: 7
print o/f
foreach code [[o/missing] [o/missing: 1] [o/x/y] [none/x]] [
    r: try code
    print [mold code "->" either error? r [r: disarm r r/id] [mold r]]
]
print mold words-of o
p: make o [x: 100]
print [o/x p/x]
