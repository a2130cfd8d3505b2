; Calling C functions: each argument class passed as a C int, a pointer or a
; double, results converted back, and wrong calls that must raise (or pass a
; harmless value) instead of crashing.  The fixture library is built beside
; the tests; libc and libm come from the system.

do %../lib/cases.r
fixture: get-env "FIXTURE_LIBRARY"
lib: load/library to-file fixture
fn: func [spec name] [make routine! spec lib name]

add: fn [a [integer!] b [integer!] return: [integer!]] "add_ints"
three: fn [a [int] b [long] c [int32] return: [word]] "three_args"
next-char: fn [c [char] return: [char]] "next_char"
negate-logic: fn [b [logic!] return: [logic!]] "logic_not"
len: fn [s [string!] return: [integer!]] "text_length"
scale: fn [x [decimal!] k [integer!] return: [decimal!]] "scale"
greet: fn [name [c-string] return: [string!]] "greet"
null-text: fn [return: [string!]] "null_text"
no-result: fn [a [integer!]] "no_result"
fill: fn [buf [string!] n [integer!] return: [integer!]] "fill"
odd: fn [a [pair!] b [no-such-type] return: [int]] "add_ints"

print "-- arguments and results"
cases [
    [add 2 3] [add 2147483647 1] [add 4294967298 0] [three 1 2 3]
    [add 2.9 -2.9] [add #"a" true] [add "7" [1]] [add none 1x2] [odd 3x4 5]
    [next-char #"a"] [next-char 66] [next-char 255]
    [negate-logic true] [negate-logic false] [negate-logic 0] [negate-logic none]
    [len "hello"] [len next "hello"] [len none] [len 12345] [len [a b]] [len %file.txt]
    [scale 1.5 4] [scale 3 2] [scale "x" 2]
    [greet "bob"] [null-text] [type? no-result 1]
    [reduce [greet "x" greet "y"]]
    [buf: copy "........" fill buf 3 buf]
    [type? :add] [mold :add]
]

print "-- libc and libm"
libc: load/library %libc.so.6
libm: load/library "libm.so.6"
cases [
    [strlen: make routine! [s [string!] return: [integer!]] libc "strlen" strlen "hello"]
    [toupper: make routine! [c [char] return: [char]] libc "toupper" toupper #"q"]
    [pow: make routine! [x [double] y [double] return: [double]] libm "pow" pow 2 10]
    [floor: make routine! [x [float] return: [float]] libm "floor" floor -2.5]
]

print "-- loading and binding errors"
cases [
    [load/library %no-such-library] [load/library "no-such-library.so"]
    [type? make routine! [] load/library copy/part fixture find/last fixture ".so" "add_ints"]
    [make routine! [] lib "no_such_function"] [make routine! [] 1 "add_ints"]
    [make routine! "spec" lib "add_ints"] [make routine! []]
    [add 1] [do reduce [:add 1]]
]

print "-- a freed library"
lib2: load/library to-file fixture
sub: make routine! [a [int] b [int] return: [int]] lib2 "add_ints"
cases [
    [sub 1 2] [free lib2] [sub 1 2] [free lib2] [make routine! [] lib2 "add_ints"]
    [free 42] [add 1 2]
]

print "-- texts stay put while C runs the collector"
sum-bytes: fn [s [string!] return: [int]] "collect_then_sum"
words: [] repeat i 300 [append words join "word-" i]
expected: 0 foreach c form words [expected: expected + to-integer c]
cases [
    [expected = sum-bytes words]
    [expected = sum-bytes form words]
]
