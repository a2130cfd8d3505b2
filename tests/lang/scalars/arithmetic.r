; The arithmetic engine over every operand pair: one table per operator.
; Each line shows the operands, then the result and its type, or the error
; id and arguments.  Money results also show their count of ten-thousandths.

show: func [op cases /local f r e] [
    f: get op
    foreach [a b] cases [
        r: try [f a b]
        prin [mold a op mold b "->"]
        prin " "
        either error? r [
            e: disarm r
            print ["error" e/id e/arg1 e/arg2]
        ] [
            either money? r [
                print [mold r mold type? r r / $0.0001]
            ] [
                print [mold r mold type? r]
            ]
        ]
    ]
]

show 'add [
    ; integers wrap; a decimal on either side gives a decimal
    1 2  9223372036854775807 1  -9223372036854775808 -1  1 2.5  1.5 2  0.1 0.2
    ; tuples with tuples wrap per byte; the shorter tuple contributes its stored 255 at index 3
    1.2.3 1.2.3  200.0.0 100.0.0  1.2.3 1.2.3.4  1.2.3.4.5 1.1.1
    ; tuples with numbers clamp; a decimal is truncated first
    200.0.0 100  1.2.3 -5  1.2.3 1.9  250.1.2 9223372036854775807
    ; pairs: a number is rounded half away from zero
    10x20 1x2  10x20 0.5  10x20 -0.5  0.5 10x20  3 10x20  9223372036854775807x0 1x0
    ; chars take integers modulo 256
    #"a" 1  #"a" 256  #"a" -1  #"a" #"b"  #"a" 1.0  1 #"a"
    ; times: seconds and nanoseconds add separately; a number adds whole seconds
    1:00 0:30  1:00 30  30 1:00  1:00 1.5  1:00 2.5  0:00:00.5 0:00:00.25
    ; dates: days by integer, time of day by time (carrying days)
    1-Jan-2000 31  31 1-Jan-2000  1-Jan-2000/10:00+2:00 1  28-Feb-2000 1
    1-Jan-2000/23:00 2:00  2:00 1-Jan-2000/23:00  31-Dec-1999/12:00 36:00
    ; the time's fraction is ignored; the date's own fraction and zone stay
    1-Jan-2000/10:00 0:00:00.5  1-Jan-2000/10:00:00.25-5:00 1:00
    1-Jan-2000 2:00  1-Jan-2000 1.5  1.5 1-Jan-2000  1-Jan-2000 1-Jan-2000
    ; money with money and with numbers (whole units, rounded to ten-thousandths)
    $1 $2.50  $1 2  2 $1  $1 0.00005  $1 -0.00005
    ; pairs that do not add (none is a word here)
    "a" 1  1 "a"  none 1  [1] 2  1x1 1.1.1  1.1.1 1x1  1:00 $1  $1 1:00
]

show 'subtract [
    5 7  -9223372036854775808 1  5 0.5  5.5 5
    1.2.3 3.2.1  1.2.3 5  1.2.3.4 1.2.3
    10x20 1x2  10x20 0.5  0.5 10x20
    #"b" 1  #"a" 300  #"a" #"a"  1 #"a"
    1:00 0:30  1:00 30  30 1:00
    1-Mar-2000 1  5-Jan-2000 1-Jan-2000  1-Jan-2000 5-Jan-2000
    1-Jan-2000/10:00+2:00 1-Jan-2000/0:00  1-Jan-2000/1:00 2:00
    1-Jan-2000/0:00 48:00:01  2:00 1-Jan-2000/1:00  1-Jan-2000 2:00  10 1-Jan-2000
    $5 $7.25  $5 1.5  1.5 $5
]

show 'multiply [
    6 7  4611686018427387904 2  3 0.5  0.5 3.0
    1.2.3 100.2.3  10.20.30 2  10.20.30 2.7  10.10.10 1.5  1.2.3 -1
    2.7 10.20.30  1.5 10.10.10  -1 1.2.3  100 1.2.3  1.2.3.4 300.0
    10x20 2x3  10x20 0.5  0.5 10x20  10x20 -1.5  -1.5 10x20
    0:00:01 1.5  1.5 0:00:01  1:00 2  1:00 -0.5  1:00 0:30
    $1.25 3  3 $1.25  $1 0.33333  $1 $1
    #"a" 2  1-Jan-2000 2  2 1-Jan-2000
]

show 'divide [
    7 2  6 3  -7 2  -9223372036854775808 -1  1 0  1.0 0  1 0.0  7.5 2.5
    100.50.25 2.5.0  10.20.30 3  10.20.30 2.5  10.20.30 0.0  10.20.30 -1  10.20.30 0.3
    2 1.2.3
    10x20 3x4  -7x7 2x2  10x20 0x1  10x20 0.5  10x20 4  10x20 0  2 10x20
    1:00 0:30  1:00 0:25  1:00 0:00  1:00 4  0:00:01 3  1:00 0  1:00 0.0  2 1:00
    $1 3  $10 $4  $1 0  $1 $0  $1 0.3  3 $1
    #"a" 1  5-Jan-2000 1
]

show 'remainder [
    7 2  -7 2  7 -2  -9223372036854775808 -1  1 0
    7.5 2  -7.5 2  5 1.5
    100.50.25 3.7.0  10.20.30 7  10.20.30 7.9  10.20.30 0  10.20.30 -7  7 10.20.30
    10x20 3x3  10x20 3  3 10x20
    1:00 0:07  1:00 7  $10 $3  $10 3  3 $10  #"a" 1  1-Jan-2000 1
]

show 'power [
    2 3  2 0.5  2 -1  0.5 2  -8 2
    1.2.3 2  1.2.3 1.2.3  2 1.2.3  10x20 2  1:00 2  $1 2  2 $1  #"a" 2
]

; The datatype named by "cannot-use" is the one a datatype! operand holds.
show 'add reduce [integer! 1  1 decimal!  #"a" string!  none 1  1 none]

; Errors carry the operation's name and become error values with fixed codes.
e: disarm try [1 / 0]
print [e/code e/type e/id e/arg1]
e: disarm try [$1 // 2]
print [e/code e/type e/id e/arg1 e/arg2]
print get in disarm try [1x1 ** 2] 'id

; Every operator name is reported by its own action and infix word.
foreach op [add subtract multiply divide remainder power] [
    e: disarm try [do reduce [op "x" "y"]]
    prin [e/arg1 ""]
]
print ""
foreach op [+ - * / // **] [
    e: disarm try [do reduce ["x" op "y"]]
    prin [e/arg1 ""]
]
print ""

; Time seconds and nanoseconds neither carry nor borrow between them.
t: 0:00:01 - 0:00:00.5
print [t/hour t/minute t/second]
t: 0:00:00.75 + 0:00:00.75
print [t/hour t/minute t/second]

; Operands are never modified.
t: 1.2.3 p: 1x2 d: 1-Jan-2000/10:00
u: t + 1 u: p * 2 u: d + 24:00
probe reduce [t p d]

; A chain without precedence, left to right.
probe 1 + 2 * 3
probe 10 - 2 - 3

; Times carry between seconds and nanoseconds, and mold with their sign and fraction.
probe reduce [0:00:01.9 - 0:00:00.95  0:00:00.5 - 0:00:01  0:00:00.75 + 0:00:00.5  -0:00:00.5  -0:00:01.5]
