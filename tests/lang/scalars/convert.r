; Conversions with to: one table per target datatype.  Each row prints the
; source and what to makes of it; errors are shown as [id arg1 arg2].
check: func [type values] [
    print ["--" mold type]
    foreach v values [print [mold :v "->" mold to type :v]]
]
show: func [blk /local e] [e: disarm try blk reduce [e/id e/arg1 e/arg2]]

check integer! reduce [
    true false 42 3.99 -3.99 #"A" 3x4 0:01:30 -0:00:01.5 (to time! -1.5) "12abc" " -7" next "x5" "99999999999999999999"
    $12.99 $0 - $12.99 none 1.2.3 [1]
]
check decimal! reduce [1 2.5 "3.25e1" "abc" 0:00:01.5 $1.50 true #"a" 3x4 none]
check char! reduce [#"x" 65 321 "hello" next "ab" "" 65.0 none]
check logic! reduce [true false none 0 "" [] 'a]
check tuple! reduce [
    256 255 -1 1.5 #"A" 1.2.3 1.2.3.4.5.6.7.8.9.10 3x260 "1.2" "300.2.3" "-5.7.1" "1..2"
    "1.2.3.4.5.6.7.8.9.10.11" #{01020304} #{010203FF} #{0102} next #{010203} [1 2]
    [1 2 3 4] [300 -5 1.5 #"A" x] none
]
check pair! reduce [5 2.5 -2.5 #"A" 1.2.3 3x4 "10x20" "5" "7X8" "x" [3] [3 4] [1.5 #"A" 9] [] none]
check money! reduce [$1.25 2 1.234 -1.236 "5" none]
check time! reduce [1:30 90 1.5 -1.5 "1:30" "abc" "" 1-Jan-2000/10:00 none]
check date! reduce [1-Jan-2000 0 11016 -1 "15-Jan-2000" "abc" [2000 1 15] [15 1 2000 10:00] 1:00 none]
check string! reduce [1 "abc" %file [1 2] 'word none 1.2.3]
check binary! reduce [#"A" 1.2.3 1.2.3.4.5 "abc" next "abc" #{0102} 12 [1 2] none]
check file! reduce [%a "a/b" next "xyz" 12 'w [a b]]
check url! reduce [http://h "x" 12 [a b]]
check email! reduce [a@b "x" 12]
check issue! reduce [#iss "x" 12 'w]
check tag! reduce [<t> "x" 12]
check block! [[1 2] "a b [c]" #{3120327B7D} 1 w (1 + 2)]
check paren! [[1 2] (3) 5]
foreach type reduce [word! set-word! get-word! lit-word! refinement!] [
    check type ["abc" abc 'abc abc: :abc /abc 12 "a b"]
]
foreach type reduce [path! set-path! get-path! lit-path!] [
    check type [[a b 1] "a/b/10" "/a//b/" "x/12y/007" w 5]
]
check datatype! ["integer!" "INTEGER!" "series!" "struct!" "foo" integer! block! 5 "image!" "port!"]
check none! [5 "a"]
check function! [5]

; Errors raised by conversions.
probe reduce [
    show [to integer! "abc"]
    show [to integer! ""]
    show [to tuple! [1 2 3 4 5 6 7 8 9 10 11]]
    show [to date! [2000 13 1]]
    show [to date! [2000 1 15 "x"]]
]
; Tuples of length 0 have no components.
probe reduce [show [t: to tuple! [] t/1] show [t: to tuple! "x1" t/1]]

; What is shared and what is new.
b: [1 2]
s: "abc"
u: http://h
i: #iss
print [same? b to block! b same? next b to block! next b same? s to string! s same? u to url! u same? i to issue! i]
print [same? b to paren! b same? b to path! b]
p: "a/b"
to path! p
probe p
bin: #{3120}
probe to block! next bin
probe to binary! make image! [1x2 10.20.30 40]

; Objects, bitsets and images.
probe to object! [a: 1 b: a + 1]
probe to object! 5
probe to bitset! "ab"
probe to bitset! [#"x" a - c "Z"]
bs: make bitset! "x"
print same? bs to bitset! bs
probe to image! 5
img: to image! make object! [size: 3x2] probe img/size

; A type argument that is not a datatype gives its second value back.
probe reduce [to "abc" 5 to 1 "x" to [] 'w]

; The to-xxx natives convert like to.
probe reduce [
    to-integer "42" to-decimal "1.5" to-char 66 to-logic none to-tuple "1.2" to-pair 3
    to-money 2 to-time 60 to-date 1 to-binary "A" to-file "f" to-url "u" to-email "e"
    to-issue "i" to-tag "t" to-block "a" to-hash "b" to-list "c" to-map "d" to-typeset "e"
    to-paren [1] to-word "w" to-set-word "w" to-get-word "w" to-lit-word "w"
    to-refinement "w" to-path "a/b" to-set-path "a/b" to-get-path "a/b" to-lit-path "a/b"
    to-datatype "integer!" to-object [a: 1] to-bitset "a"
]
