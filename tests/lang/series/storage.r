; Series storage under growth: series grown from themselves past a
; megabyte keep every byte and value, parse keeps reading an input its own
; actions grow, and a block whose newline flags were all cleared behaves
; like one that never had any.

print "-- grown from themselves, by doubling, past a megabyte"
s: copy "ab" loop 20 [append s s]
print [length? s parse/all s [some "ab"]]
s: copy "ab" loop 20 [insert s s]
print [length? s parse/all s [some "ab"]]
s: copy "ab" loop 10 [insert/dup tail s s 3]
print [length? s parse/all s [some "ab"]]
s: copy "ab" loop 20 [change tail s s]
print [length? s parse/all s [some "ab"]]
b: copy #{0102} loop 20 [append b b]
print [length? b b = head insert/dup make binary! 0 #{0102} 1048576]
b: copy [x 1] loop 18 [append b b]
print [length? b b = head insert/dup make block! 0 [x 1] 262144]

print "-- grown a little at a time, then read back"
s: make string! 0
repeat i 200000 [append s "item " append s i // 1000 append s newline]
print [length? s mold copy/part skip s 1000 12 mold copy/part skip tail s -9 9]

print "-- parse reads an input its actions grow"
s: head insert/dup make string! 0 "ab" 300000
n: 0
print parse/all s [some ["ab" (n: n + 1 if n = 3 [append s copy s])]]
print n

print "-- flags cleared, or never had, mold and change alike"
plain: does [copy [a b c d]]
cleared: does [b: load "[a^/b c^/d]" poke b 2 'b poke b 4 'd b]
ops: [
    [mold s]
    [mold head insert next s [x y]]
    [mold head insert next s load "[x^/y]"]
    [mold head insert/only s [x]]
    [mold head remove next s]
    [mold head change next s [p q r]]
    [mold copy/part next s 2]
    [mold sort/reverse s]
    [mold reverse s]
    [mold head clear next next s]
    [loop 20 [append s 'e] mold skip s 22]
    [insert s load "[^/x]" mold copy/deep s]
]
foreach op ops [
    s: plain a: do op
    s: cleared c: do op
    print [either a = c ["same"] ["DIFFER"] a]
]
