; Equality, strict equality, sameness and ordering; maximum and minimum.
; Each row prints: value1 value2 | = == =? <> !== | < > <= >=
rows: reduce [
    1 1             1 1.0           1.5 1.5         1 2
    "abc" "abc"     "abc" "ABC"     "ab" "abc"      "abc" "abd"     "B" "a"
    next "xabc" "abc"
    %a "a"          %a %a           %a %b           #{01} #{01}     <a> <a>
    'abc 'ABC       'abc first [abc:]               'abc 'abd
    #"a" #"a"       #"a" #"A"       #"a" 97
    [1 2] [1 2.0]   [1 [2]] [1 [2]] [a] [A]         [1] [2]
    1.2.3 1.2.3     1.2.3 1.2.4     1.2.3 1.2.3.1   1.2.3.0 1.2.3
    1x5 2x0         2x1 2x3         3x4 3x4
    $1 $2           $1 $1           $1 1
    0:00:01.5 0:00:01               -1:00 0:00
    (to time! -1.5) -0:00:01.5      (-0:00:00.5 + 1) 0:00:00.5
    1-Jan-2000/10:00+2:00 1-Jan-2000/8:00
    1-Jan-2000/10:00+2:00 1-Jan-2000/9:00   1-Jan-2000/23:00-2:00 2-Jan-2000/0:30
    1-Jan-2000 1-Jan-2000/0:00      1-Jan-2000 2-Jan-2000
    none none       true true       true false
    integer! number!                integer! decimal!
    1 "a"           [1] [1 2]
    3.0 $2          0.0 -1:00       2.5 1x0         0.5 #"a"
]
foreach [a b] rows [
    print [mold :a mold :b "|" :a = :b :a == :b :a =? :b :a <> :b :a !== :b
        "|" :a < :b :a > :b :a <= :b :a >= :b]
]

; Identity: blocks and strings by series and index; objects and functions by record.
b: [1 2]
s: "x"
o: make object! [a: 1]
f: func [] [1]
print [same? b b same? b next b same? [1 2] [1 2] same? b to paren! b same? s s same? s "x"]
print [o = o o = make object! [a: 1] same? o o :f = :f same? 1 1 same? 1 1.0]
print [equal? 1 1.0 not-equal? 1 1.0 strict-equal? 1 1.0 strict-not-equal? 1 1.0]
print [lesser? 1 2 greater? 1 2 lesser-or-equal? 2 2 greater-or-equal? 1 2]

; maximum and minimum: pairs and tuples per component, else by ordering (ties keep value1).
probe reduce [
    maximum 1x5 3x2  minimum 1x5 3x2  maximum 1.2.3 3.2.1  minimum 1.2.3 3.2.1
    maximum 1.2.3 1.2.3.4  maximum 1 2.5  minimum 2 1  maximum "a" "b"  minimum "b" "a"
    maximum 1 "a"  minimum 1 "a"  maximum $1 $3  minimum 1:00 0:30  maximum 'a 'B
]
