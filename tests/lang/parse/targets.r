; Where copy, set and set-words put what they capture: the context the word
; is bound to (a function's, an object's), else the global context, which
; gains the word when it lacks it.
x: "global x"
f: func [/local x] [parse "ab" [copy x to end] x]
print [mold f mold x]
g: func [input /local x] [parse input [copy x to "," skip (x: join x "!") copy x to end] x]
print [mold g "a,b" mold g "a,bc" mold x]
; A word bound to an object that lacks it is added to the object, even
; when the global context has it.
y: "global y"
o: make object! [x: none n: 0]
parse "abc" bind [copy x 2 skip (n: n + 1) y: to end] o
print [mold o/x o/n mold x mold y mold get in o 'y]
rules: compose [copy (to word! "fresh-word") to end]
parse "new" rules
print mold get to word! "fresh-word"
parse [1 two "three"] [set a integer! set b word! c: string!]
print [mold a mold b mold c]
; The same word captured from inside and outside a function in turn, and a
; word defined in the global context while a parse runs.
h: func [/local v] [parse "in" [copy v to end] v]
v: none
loop 2 [parse "out" [copy v to end] print [mold h mold v]]
parse "ab" [copy late-word skip (do [later-global: 1]) copy late-word skip]
print [mold late-word later-global]
