; make: one table per datatype or kind of example value.  Each row prints the
; spec and the value made; errors are shown as [id arg1 arg2].
check: func [type specs] [
    print ["--" mold :type]
    foreach s specs [print [mold :s "->" mold make :type :s]]
]
show: func [blk /local e] [e: disarm try blk reduce [e/id e/arg1 e/arg2]]

check integer! reduce [5 5.5 "7" none]
check decimal! reduce [5.5 5 "7"]
check tuple! reduce [256 "1.2" [1 2 3 4]]
check pair! reduce [3 "1x2" [4 5]]
check string! reduce [10 "abc" 1.5 [a "b"] none]
check binary! reduce ["abc" next "abc" 12 none]
check block! reduce [3 5 "a" none]
check file! reduce ["a/b" next "xy" 12 'w]
foreach type reduce [word! set-word! get-word! lit-word! refinement!] [
    check type reduce ["abc" next "abc" 'x first [x:] 12]
]
check time! reduce [
    1:30 [1 30 15] [1 30] [1.6 0 0] [0 90 0] [#"^A" 0 0] ["1" 2 3] [1 2 3 4] 3600 "1:00" none
]
check date! reduce [1-Jan-2000/10:00 [2000 1 15] first [(15 1 2000)] 0 "1-Jan-2000" none]
check bitset! reduce ["ab" next "xy" [#"a" "bc" #{FF} a - c] 5 none]
; Types made only as themselves: the datatype comes back.
foreach type reduce [
    none! logic! char! paren! path! url! email! issue! tag! money! native! datatype! error! vector! library!
] [prin [mold make type 65 ""]]
print ""

; Images: size from a pair, an integer or the first value of a block, then color and alpha.
foreach spec reduce [2x3 2 0x-1 [2x2 255.0.0] [1x2 255.0.0 128] [2 1.2.3.4] [1x1 1.2.3.4 5] [1x1 "red"] [] "x"] [
    img: make image! spec
    print [mold spec "->" img/size mold to binary! img]
]
img: make image! 1x1
print same? img make image! img

; Errors.
probe reduce [
    show [make date! [2000 13 1]]
    show [make date! [2000 1 15 "10:00"]]
    show [make routine! [] 1 "f"]
    show [make struct! 5 none]
]

; make object! runs its spec in the new object; a prototype's fields are copied.
o: make object! [a: 1 b: a + 1 c: [x] f: func [] [a]]
probe words-of o
print [o/a o/b o/f]
p: make o [a: 10]
append p/c 'y
print [p/a p/b p/f mold o/c mold p/c same? o/c p/c]
probe make object! 5
probe words-of make object! []

; make function!: spec and body, and the fourth value the evaluator gathers.
f: make function! [x y] [x * y]
print f 6 7
; the paren after the body is taken as that fourth value, not left as an expression
r: reduce [make function! [x] [x + 1] (41) 'after]
print [r/2 do :r/1 1]

; Example values: a series of the same type, empty; any other example comes back.
foreach [example spec] reduce ["a" 10 #{01} 3 [1 2] 5 first [(1)] 0 %f 1 5 1 1x2 1] [
    r: make example spec
    print [mold example "->" mold r mold type? r]
]
b: [a b]
print same? b make block! b
append make block! b 'c
probe b
; char ranges as well as word ranges
probe make bitset! [#"a" - #"c" "x" a - b]
