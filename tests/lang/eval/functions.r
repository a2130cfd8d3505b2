; Functions: arguments of three kinds, refinements, locals, recursion, return/exit.
f: func [a /b c /d] [reduce [a b c d]]
probe f 1
probe f/b 1 2
probe f/d/b 1 2
probe f 1 /b 2
fact: func [n] [either n <= 1 [1] [n * fact n - 1]]
print fact 20
h: func [n /local x] [x: n if n > 0 [h n - 1] x]
print h 5
loc: func [/local x] [x]
probe loc
typed: func [a [integer!] "doc"] [a]
probe typed "not an integer"
probe (func [] []) 
r: func [x] [if x > 1 [return "big"] "small"]
print [r 5 r 0]
e: func [] [exit 1]
probe e
probe apply :add [1 2]
probe apply func [a b] [reduce [a b]] []
; a break in a function body outside a loop leaves the function and stops the loop
k: 0 loop 5 [k: k + 1 do func [] [break]]
print k
; functions made inside an object read the object's fields
a: "global"
o: make object! [a: "field" get-a: func [] [a]]
print o/get-a
; nested functions keep their own arguments across recursion
outer: func [n] [inner: func [m] [m * 2] either n = 0 [0] [(inner n) + outer n - 1]]
print outer 3
probe words-of :f
; [throw]: a return in a block handed to such a function ends the caller
t: func [[throw] blk] [do blk 0]
u: func [] [t [return 5] 9]
print u
; a return inside an argument ends the expression before the call
v: func [] [print (return "early") "late"]
print v
