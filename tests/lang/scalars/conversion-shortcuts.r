; to-integer, to-string and the other to- functions call `to` directly when
; their body is as it was made.  Each must answer as the same body run as an
; ordinary function does (value or error, with where the error was met), and
; a changed body, a redefined `to` or a redefined function wins at once.
answer: func [code /local r] [
    r: try code
    either error? r [r: disarm r rejoin ["error " r/id " " mold r/arg1 " near " mold r/near]] [mold/all r]
]
same-both-ways: func [name value /local fast slow a b] [
    fast: get name
    slow: func spec-of :fast body-of :fast
    conv: :fast a: answer [conv :value]
    conv: :slow b: answer [conv :value]
    either a = b [a] [rejoin ["differ: " a " / " b]]
]
values: reduce ["42" " 7" "abc" 3.7 -2 #"A" [1 2] "a b" 'w none true 1x2 12:30 ()]
foreach name [to-integer to-decimal to-string to-block to-word to-char to-logic to-pair to-time] [
    foreach v values [print [name mold :v "->" same-both-ways name :v]]
]
; Decimal texts: signs, spaces, the 64-bit bounds, and what ends the digits.
texts: reduce ["+5" "-0" " 5" "5 " "" "-" "+" "007" "9223372036854775807" "9223372036854775808"
    "-9223372036854775808" "-9223372036854775809" "123456789012345678" "1234567890123456789"
    "1e3" "0x10" "12a" "1^(00)2" next "x12" tail "12" "--1" "+-1"]
foreach v texts [print ["to-integer" mold v "->" same-both-ways 'to-integer v]]
; An error inside a function: where it was met, with a trace.
f: func [x] [to-integer x]
print answer [f "x"]
; The body changed through body-of takes effect at once, and so does its restoring.
body: body-of :to-integer
change next body decimal!
print mold to-integer "3"
change next body integer!
print mold to-integer "3"
append body [+ 1]
print answer [to-integer "3"]
print answer [to-integer 3]
clear skip body 3
print answer [to-integer "3"]
; A redefined `to`, and a redefined to-integer.
saved: :to
to: func [type value] [join "my to " mold value]
print to-integer "3"
to: :saved
print to-integer "3"
saved: :to-integer
to-integer: func [value] ["mine"]
print to-integer "3"
to-integer: :saved
print to-integer "3"
