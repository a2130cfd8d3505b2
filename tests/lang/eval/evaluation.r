; Expressions, operators, words and the special gathering of do and make.
print 1 + 2 * 3
print 2 * 3 + 1
print + 1 2
print (1 + 2) * 3
x: 10 print X
probe reduce [1 + 1 'a :x (x * 2)]
probe 'a/b
probe first reduce [:print]
a: b: 5 print [a b]
probe compose [1 (1 + 1) [(3)] (reduce [4 5])]
probe compose/deep [1 [(1 + 1)]]
probe compose/only [(reduce [4 5])]
probe do [1 + 1]
probe do "3 * 3"
probe do next [1 2]
probe reduce next [1 2]
; do takes one expression; a function it yields takes its own arguments
f: func [a b] [a - b]
probe do :f 10 3
; make function! takes spec and body, and a fourth value for the first argument
g: make function! [x] [x]
probe g 7
; natives made with native only work under a row name
my-native: native [x]
probe disarm try [my-native 1]
print: native [value]
print "print still works"
; lit-word arguments take words unevaluated and get-words by value
q: func ['w] [w]
probe q hello
probe q :x
probe [] = do []
probe empty-result: do []
