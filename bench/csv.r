; Tokenise a generated CSV text (300 000 lines of 8 fields) with parse:
; count the fields and sum the fourth column.
x: 12345
text: make string! 3000000
repeat i 300000 [
    x: x * 1103515245 + 12345 // 2147483648
    append text rejoin [i ",item" x // 1000 "," x // 97 "," x // 1009 ",alpha,beta," x // 7 ",gamma^/"]
]
fields: 0 sum: 0 col: 0
cell: complement make bitset! ",^/"
field: [copy v any cell (col: col + 1 if col = 4 [sum: sum + to-integer v])]
line: [field any [#"," field] newline]
parse/all text [any [(col: 0) line (fields: fields + col)]]
print [fields sum]
