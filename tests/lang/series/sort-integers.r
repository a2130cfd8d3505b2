; Blocks of integers alone sort as plain numbers; anything else in the block,
; or a comparator, takes the general sort.  Both must order alike.
b: [5 -3 9223372036854775807 0 5 -9223372036854775808 12 -3 7]
general: func [a b] [a < b]
print mold sort copy b
print mold sort/compare copy b :general
print mold sort/reverse copy b
print mold sort/part copy b 4
print mold head sort/part skip copy b 2 4
print mold sort/skip copy [3 a 1 b 2 c] 2
print mold sort copy [3 1.5 2 -1]
print mold sort copy []
