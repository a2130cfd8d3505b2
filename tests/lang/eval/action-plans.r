; The statements of a parse paren are decoded once and kept with a copy of
; the paren's cells; every run checks the cells and what the words hold.
; Each case changes something a kept form could miss and prints what the
; parens computed.
runs: func [p input] [parse input reduce ['any reduce [p 'skip]]]

; the paren changed between parses, from outside
n: 0 p: to paren! [n: n + 1]
runs p "abc" print n
poke p 3 '* poke p 4 10 runs p "ab" print [mold p n]
change p [n: n - 1] runs p "ab" print [mold p n]
append p [m: n * 2] runs p "a" print [mold p n m]
insert p [n: 7] runs p "a" print [mold p n]
; the value after a planned statement becomes an operator that continues
; it, or a refinement after a conditional's block
n: 0 p: to paren! [n: 1 "x" 5]
runs p "a" poke p 3 '+ runs p "a" print [mold p n]
n: 0 p: to paren! [if n = 0 [n: 1] "x"]
runs p "a" poke p 6 /only runs p "a" print [mold p n]

; changed from inside the paren itself: by its own branch, then by a later
; statement of the same run
n: 0 p: to paren! [n: n + 1 if n = 2 [poke p 4 5]]
runs p "abcd" print [mold p n]
n: 0 x: 0 p: to paren! [if n >= 0 [change at p 6 [x: 99]] x: 1]
runs p "a" print [x mold p]
n: 0 p: to paren! [n: n + 1 append p [n: n + 10]]
runs p "ab" print [n length? p]

; changed by another paren of the same parse: by a statement run the
; general way, by a branch
n: 0 p: to paren! [n: n + 1] q: to paren! [poke p 4 n * 10]
parse "abc" reduce ['any reduce [p q 'skip]] print [mold p n]
n: 0 p: to paren! [n: n + 1] q: to paren! [if n > 0 [poke p 4 n * 10]]
parse "abc" reduce ['any reduce [p q 'skip]] print [mold p n]

; words re-pointed between runs: a value becomes a function, a word after
; a value becomes an operator, the set-word's target becomes a function
x: 1 y: 3 n: 0 p: to paren! [n: x y 2]
runs p "a" print n
y: :+ runs p "a" print n
x: does [10] runs p "a" print n
y: :* runs p "a" print n
n: 0 p: to paren! [n: n + 1]
runs p "a" print n
n: func [a] [a * 100] print mold/all attempt [runs p "a"]
n: 1.5 runs p "a" print n
n: "s" print mold/all disarm try [runs p "a"]

; conditionals, operators and comparisons redefined in the middle of a
; parse (seen is filled by natives only: base functions use if and either)
saved-plus: :+ saved-if: :if saved-either: :either saved-equal: :=
n: 0 seen: copy []
parse "abcd" [any [(n: n + 1 if n = 2 [set '+ :*] insert tail seen n) skip]]
set '+ :saved-plus print mold seen
n: 0 seen: copy []
parse "abcde" [any [(n: n + 1 if n = 2 [set 'if :unless] if n > 3 [insert tail seen n]) skip]]
set 'if :saved-if print mold seen
n: 0 seen: copy []
parse "abcd" [any [(n: n + 1 v: either n = 2 [set 'either func [c a b] ['mine] n] [n] insert tail seen v) skip]]
set 'either :saved-either print mold seen
n: 0 seen: copy []
parse "abcd" [any [(n: n + 1 k: n = 2 if k [set '= :<>] insert tail seen k) skip]]
set '= :saved-equal print mold seen

; the same cells in two series, and more parens than the plans kept
n: 0 a: to paren! [n: n + 1] b: copy a
parse "" reduce [a b a b] print n
append b [n: n * 10] parse "" reduce [a b a] print n
rule: copy [] repeat i 150 [append rule to paren! compose [n: n + (i)]]
n: 0 parse "" rule parse "" rule print n

; fresh parens, made and dropped by a loop (their series get reused)
n: 0
repeat i 3000 [
    parse "" reduce [to paren! compose [n: n + (i // 7) if n > 100000 [n: n - 100000]]]
    if i // 500 = 0 [recycle]
]
print n

; nested parses: the same paren runs inside its own run
n: 0
nest: func [d] [if d > 0 [parse "ab" [any [(n: n + 1 nest d - 1 n: n + 1000) skip]]]]
nest 3 print n
n: 0 p: to paren! [n: n + 1 if n < 20 [parse "a" reduce [p]]]
parse "a" reduce [p] print n

; words bound to a function's frame (recursion) and to an object
h: func [d /local k] [k: 0 parse "ab" [any [(k: k + d) skip]] if d > 1 [h d - 1] k]
print h 3
o: make object! [k: 0 r: [any [(k: k + 2 if k = 4 [k: k + 100]) skip]]]
parse "abc" o/r print o/k
