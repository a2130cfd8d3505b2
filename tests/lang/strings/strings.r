; Text natives: trim, uppercase, lowercase, split, as-string, as-binary,
; dehex, to-hex.  Each case prints its code (as written, before it runs) and
; its result.
show: func [code /local src r] [
    src: mold/only code
    r: try code
    print [src "==" either error? :r [join "error " get in disarm :r 'id] [mold :r]]
]
cases: func [block] [foreach code block [show code]]

print "-- trim changes the string in place and answers it"
s: "  a b^/" t: s
print [mold trim s mold t same? s trim s]
s: "x  a  " trim next s print mold s
cases [
    [trim "  a b^/"]
    [trim/head " ^-a b ^/"]
    [trim/tail " ^-a b ^/"]
    [trim/head/tail "  a  "]
    [trim/all " a ^- b ^/ c "]
    [trim/with "a- b" "-"]
    [trim/with "a- b" #"-"]
    [trim/with "xaxbx" next "-x"]
    [trim/with "a b" 5]
    [trim/all/head " a b "]
    [trim/lines "  one^/  two   three ^-^/ "]
    [trim/lines/head "  a  b  "]
    [trim/lines ""]
    [trim ""]
    [trim/all " ^/ "]
    [trim [" a "]]
    [trim 12]
    [trim %a]
]

print "-- trim/auto"
cases [
    [trim/auto "^/  ^/    a^/      b^/^/    c^/"]
    [trim/auto "^- x^/^- ^-y^/z"]
    [trim/auto "  ^M^/  a  ^M^/  b"]
    [trim/auto "   ^/  "]
    [trim/auto "a^/  b"]
]

print "-- trim of a position past the tail"
s: copy "abcdef" t: skip s 4 clear s
print [mold trim t index? t mold s]

print "-- uppercase and lowercase copy the text from the position"
s: "abcd"
print [mold uppercase/part s 2 mold s]
cases [
    [uppercase "abc Def"]
    [lowercase "ABC dEF"]
    [uppercase next "abc"]
    [uppercase/part "abcd" -1]
    [uppercase/part "abcd" 0]
    [uppercase/part "abcd" 10]
    [uppercase/part "abcd" 2.9]
    [uppercase/part "abcd" at "xyz" 2]
    [uppercase/part "abcd" tail "xyz"]
    [uppercase/part "abcd" none]
    [lowercase/part "ABCD" 3]
    [uppercase "a1-z[^(7F)"]
    [uppercase #"a"]
    [lowercase #"Q"]
    [uppercase #"1"]
    [uppercase 5]
    [uppercase 'word]
    [uppercase %file]
    [uppercase #{6162}]
]
s: copy "abcdef" t: skip s 4 clear s
print [mold uppercase t mold uppercase/part "ab" t]

print "-- split"
cases [
    [split "a  b" #" "]
    [split "a,b," ","]
    [split ",a" ","]
    [split "" #","]
    [split "a b" 5]
    [split "a b" ""]
    [split "a;b c" next ", ;"]
    [split next "a,b" ","]
    [split [a b] " "]
    [split %a/b #"/"]
]

print "-- as-string and as-binary share the series"
s: copy "abc"
b: as-binary next s
print [mold b index? b]
append s "d"
print mold b
print same? s as-string b
; a string over a binary's storage has no terminating zero
b: copy #{20612062200A}
s: as-string b
print [mold trim/lines s mold b mold uppercase s mold split s " " mold dehex as-string #{2541}]
cases [
    [as-string #{414243}]
    [as-string next #{414243}]
    [as-string "x"]
    [as-binary #{01}]
    [as-binary 5]
    [as-binary %file]
]

print "-- dehex"
cases [
    [dehex "a%20b"]
    [dehex "%41%4a%4A"]
    [dehex "a%2"]
    [dehex "a%"]
    [dehex "%zz%4"]
    [dehex "a+b"]
    [dehex next "x%41"]
    [dehex 5]
    [dehex %a%20b]
]

print "-- to-hex"
cases [
    [to-hex -1]
    [to-hex 255]
    [to-hex 4294967313]
    [to-hex #"A"]
    [to-hex 2.5]
    [to-hex -2.5]
    [to-hex 1.4]
    [to-hex "s"]
    [to-hex none]
]

print "-- every datatype in every argument"
do %../../lib/samples.r
probes: [
    [trim :x] [trim/head/tail :x] [trim/auto :x] [trim/lines :x] [trim/all :x]
    [trim/with copy " a b " :x] [uppercase :x] [lowercase/part :x 2]
    [uppercase/part copy "abc" :x] [split :x ","] [split "a,b" :x] [as-string :x]
    [as-binary :x] [dehex :x] [to-hex :x]
]
calls: 0
foreach p probes [
    f: func [x] p
    foreach v samples [try [f :v] calls: calls + 1]
]
print [calls "calls survived"]
