ROVAZ [title: "One value of every datatype, for the argument sweeps"]
; samples holds a value of each datatype, and a string left past its tail.

samples: reduce [
    none true 0 -1 2.5 #"a" 1.2.3 3x4 "" "str" tail "str" #{} #{0102} [] [a "b"]
    first [w:] first [:w] first ['w] first [/r] first [(1)] first [a/b] first [a/b:]
    first [:a/b] first ['a/b] %f http://x a@b #iss <t> $1 10:00 1-Jan-2000
    make object! [a: 1] :print func [x] [x] integer! try [1 / 0]
    make image! 2x2 make bitset! "ab"
]
gone: copy "abcdef" t: skip gone 4 clear gone
append samples t
