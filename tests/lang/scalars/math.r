; Math natives: sign and magnitude, predicates, round, random, trigonometry
; and logarithms, shift, logic and colour conversions.

; negate and absolute: values they do not handle come back unchanged
foreach v [5 -5 1.5 -0.0 1x-2 1:30 -0:00:01 $1.25 -9223372036854775808 "abc" #"a" 1.2.3] [
    print [mold v "negate" mold negate v "absolute" mold absolute v]
]

; the predicates hold for integers and decimals only
foreach v [0 0.0 -0.0 1 -1 2 3 0.5 -0.5 $0 0:00 2.0 #"^@" "a"] [
    print [mold v "zero" zero? v "positive" positive? v "negative" negative? v "even" even? v "odd" odd? v]
]
print [zero? none even? none]

; round: one column per refinement
print "n round /even /down /half-down /floor /ceiling /half-ceiling"
foreach n reduce [2.5 -2.5 3.5 -3.5 2.7 -2.7 2.1 -2.1 2.0 2 -3 $1.50 $2.5 negate $2.5 $1.2345 0:00:01.5 0:00:02.5] [
    print [
        mold n mold round n mold round/even n mold round/down n mold round/half-down n
        mold round/floor n mold round/ceiling n mold round/half-ceiling n
    ]
]
; /to: the scale's type decides the result's; a zero scale counts as one
foreach [n s] [
    7 5  7.5 5  1.234 0.01  1.25 0.1  -1.25 0.5  123 10  1.5 $0.25  7 1:00  1.5 0
    $1.2345 $0.05  $1.2345 0.01  1:23:45 0:15  0:00:00.123456 0.001  2.5 "x"
] [
    print [mold n mold s "->" mold round/to n s mold round/to/even n s mold round/to/down n s]
]
; integers beyond a double's precision round to themselves
probe round 9007199254740993
probe round/floor 9223372036854775807
; values round does not handle come back unchanged
probe round "2.5"
probe round 1x2

; random: integers up to n, with every value reachable (seeded, so the
; statistical checks below always see the same draws)
random/seed 2026
probe reduce [random 1 random 0 random -3]
seen: copy []
loop 600 [r: random 6 if not find seen r [append seen r]]
probe sort seen
; the full 64-bit range is reachable (no small ceiling)
big: 0
loop 20 [r: random 9223372036854775807 if r > big [big: r]]
print [big > 4611686018427387904 positive? big]
; no bias where the range does not divide 2^64: two thirds of 1..n lie at or
; below n * 2 / 3, and a plain modulo would put three quarters of draws there
low: 0
loop 3000 [if (random 6917529027641081856) <= 4611686018427387904 [low: low + 1]]
print [low > 1875 low < 2125]
; pairs and tuples are drawn per coordinate
ok: true
loop 200 [
    p: random 3x4
    t: random 10.20.30
    ok: all [ok p/x >= 1 p/x <= 3 p/y >= 1 p/y <= 4 tuple? t t < 10.20.30 (length? t) = 3]
]
print ["pair and tuple ranges" ok]
probe random 0x-5
probe random 0.0.0
; everything else comes back unchanged: decimals, series (not shuffled) and
; the other scalars; /secure and /only change nothing
s: "abcdef"
probe reduce [random 1.5 random s s random [a b c] random #"z" random $10 random 1:00 random 1-Jan-2000 random true]
probe reduce [random/only [a b c] random/secure 1 random/only "xyz"]

; random/seed answers none and makes the sequence repeatable
draw: func [/local out] [out: copy [] loop 5 [append out random 1000000000] out]
probe random/seed 42
a: draw
random/seed 42
probe a = draw
random/seed 43
probe a = draw
random/seed "text"
a: draw
random/seed "text"
probe a = draw

; trigonometry in degrees, or in radians with /radians
probe reduce [sine 0 sine 30 sine 90 cosine 0 cosine 60 tangent 45]
probe reduce [arcsine 1 arccosine 0 arctangent 1 arcsine 0.5]
probe reduce [sine/radians 0 cosine/radians 0 arctangent/radians 1]
; logarithms, exponent and root
probe reduce [exp 0 exp 1 log-e 1 log-10 1000 log-2 8 log-2 1024 square-root 16 square-root 2]
; domain errors are values, not errors
probe reduce [decimal? square-root -1 decimal? log-e 0 decimal? arcsine 2]

; shift: positive counts go left, negative right with the sign; six bits of count
foreach [v n] [1 3  16 -2  -16 -2  1 64  1 65  1 63  -1 -64  5 0  "a" 1  1 "a"] [
    print [mold v mold n "->" mold shift v n mold shift/logical v n mold shift/left v n]
]
; binaries shift as one bit string, zeros filling in; /part limits the bytes
probe reduce [shift #{0180} 1 shift #{0180} -1 shift #{FF00} 12 shift #{FF} 8]
probe shift/part #{FFFF} 4 1
probe shift/part next #{00FFFF} -4 1

; logic natives test truthiness, never bits
probe reduce [not false not none not true not 0 not "" not 5]
foreach [a b] reduce [true false  false false  none none  5 3  none false  1 none  0 0] [
    print [mold a mold b "and" a and b "or" a or b "xor" a xor b "~" and~ a b or~ a b xor~ a b]
]

; colour conversions; other values come back unchanged
foreach c [255.0.0 0.255.0 0.0.255 255.255.0 128.128.128 0.0.0 255.255.255 255.128.0 10.20.30.40] [
    print [c "->" rgb-to-hsv c "|" hsv-to-rgb c "| back" hsv-to-rgb rgb-to-hsv c]
]
probe reduce [rgb-to-hsv "x" hsv-to-rgb 5]
