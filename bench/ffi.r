; A loop of 1 000 000 calls of a C function of two integers (through a
; routine), or of the same loop calling the native add with two arguments:
; the first argument names which ("routine" or "native"), the library is
; the test fixture named by FIXTURE_LIBRARY.
lib: load/library to-file get-env "FIXTURE_LIBRARY"
add-ints: make routine! [a [integer!] b [integer!] return: [integer!]] lib "add_ints"
n: 0
either system/script/args/1 = "native" [
    loop 1000000 [n: add n 1]
] [
    loop 1000000 [n: add-ints n 1]
]
print n
