; words-of, values-of, body-of, spec-of, construct and with.

o: make object! [a: 1 b: "two"]
probe words-of o
probe values-of o
probe body-of o
probe reduce [words-of 5 values-of "s" body-of none spec-of 1]

f: func [x /y] [x + 1]
probe spec-of :f
probe body-of :f
probe words-of :f
probe spec-of :print
probe body-of :print

; construct evaluates its spec like make object!
c: construct [a: 1 + 2 b: a * 2]
probe reduce [c/a c/b]
probe words-of c
probe words-of construct 5

; with: a copy of the prototype, then a spec block as a field list
p: make object! [a: 1 b: [x] n: 0 w: none]
q: with p [a: 1 + 1 n (2 * 3) w first "skipped"]
probe reduce [q/a q/n q/w]
probe reduce [p/a p/n p/w]
append q/b 'y
probe reduce [p/b q/b]
probe with 5 [a: 1]
probe same? p with p 5
