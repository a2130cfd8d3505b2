; Structs: the packed layout (as the script sees it with third, and as C sees
; it through fixture functions that read and change structs), field
; conversions, paths, initialisation, molding, struct results and pointer
; fields.

do %../lib/cases.r
lib: load/library to-file get-env "FIXTURE_LIBRARY"
fn: func [spec name] [make routine! spec lib name]

print "-- layout"
cases [
    [third make struct! [c [char] i [integer!]] [#"a" 258]]
    [third two: make struct! [a [integer!] b [integer!]] none]
    [two/a: 258 third two]
    [length? third make struct! [a [int] b [char] c [logic] d [decimal!] e [pair!] f [string!] g [struct!] h [foo]] none]
    [length? third make struct! [a [char] n [struct! [x [int] y [char] z [pair!] s [string!]]] b [char]] none]
    [third make struct! [n [struct! [c [char]]] z [char]] [65535]]
    [length? third make struct! [] none]
    [make struct! [a [int] "skipped" b] none]
    [make struct! [a [] b ["logic"] c [logic!] d [#"x"]] none]
]

print "-- field conversions"
f: make struct! [i [integer!] c [char] l [logic] d [decimal!] p [pair!] s [string!] x [struct!]] none
put: func [field value] [f/:field: :value f/:field]
cases [
    [put 'i 3.9] [put 'i -3.9] [put 'i true] [put 'i #"A"] [put 'i "12"] [put 'i 4294967298] [put 'i 1e30]
    [put 'c 321] [put 'c #"x"] [put 'c "x"]
    [put 'l 0] [put 'l none] [third make struct! [l [logic]] [7]]
    [put 'd 3] [put 'd 2.5] [put 'd "x"]
    [put 'p 3x-4] [put 'p 5]
    [put 's 'word] [put 's next "abc"] [put 's 12] [put 's none]
    [put 'x 5] [same? two put 'x two]
    [f/nope] [f/nope: 1] [:f/nope] [f/1] [:f/i]
]

print "-- initialisation"
cases [
    [second make struct! [a [int] b [char]] [7 #"x" 9]]
    [second make struct! [a [int] b [char]] [7]]
    [second make struct! [a [int] b [char]] #{0100000041}]
    [second make struct! [a [int] b [char]] #{01000000}]
    [second make struct! [a [int] b [char]] next [0 1 #"b"]]
    [make struct! "spec" none] [make struct! 1 none]
]

print "-- specs without end: one that holds itself, one that doubles at every level"
endless: copy/deep [x [struct!]] append/only endless/2 endless
doubling: copy [] loop 70 [doubling: reduce ['a reduce ['struct! doubling] 'b reduce ['struct! doubling]]]
cases [[make struct! endless none] [make struct! doubling none]]

print "-- molding"
cases [
    [mold make struct! [a [integer!] b [char]] none]
    [mold make struct! [s [string!] p [pair!] n [struct! [x [int]]]] ["text" 1x2]]
]
node: make struct! [v [int] next [struct!]] [1]
node/next: node
print mold node

print "-- memory as C sees it"
describe: fn [r [struct!] return: [string!]] "describe"
bump: fn [r [struct!]] "bump"
rec: make struct! [c [char] i [int] d [double] flag [bool] p [pair] s [c-string]] [#"q" 42 1.5 true 3x-4 "hi"]
cases [
    [describe rec] [bump rec second rec] [describe rec]
    [rec/s: form [text made here] recycle loop 2000 [make string! 64] describe rec]
]

print "-- struct results and pointer fields"
make-point: fn [x [int] y [int] return: [struct! [x [int] y [int]]]] "make_point"
no-point: fn [return: [struct! [x [int] y [int]]]] "no_point"
bare-point: fn [return: [struct!]] "make_point"
sum-list: fn [n [struct!] return: [int]] "sum_list"
n3: make struct! [value [int] next [struct!]] [3]
n2: make struct! [value [int] next [struct!]] reduce [2 n3]
n1: make struct! [value [int] next [struct!]] reduce [1 n2]
cases [
    [p1: make-point 1 2 p2: make-point 3 4 reduce [p1/x p1/y p2/x p2/y]]
    [no-point] [bare-point]
    [sum-list n1] [n2/value: 20 sum-list n1] [n1/next/value] [sum-list none]
]
