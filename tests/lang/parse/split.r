; Split mode: parse/all with a char or string rule cuts the input at every
; exact occurrence of the delimiter.  Each case prints as "code -> result".
check: func [cases] [foreach c cases [print [mold c "->" mold do c]]]
check [
    [parse/all "a,b,,c," ","] [parse/all "a,b" #","] [parse/all "a--b--" "--"] [parse/all "aaa" "aa"]
    [parse/all "" ","] [parse/all "," ","] [parse/all "abc" ";"] [parse/all next "x,y" ","]
    ; the delimiter is matched exactly, from its position
    [parse/all "A,a" "a"] [parse/all "a.b" next "x."] [parse/all "a^/b^/" newline]
    ; an empty delimiter gives the input itself; binaries split into strings
    [parse/all "abc" ""] [parse/all #{610062} #{00}] [parse/all #{610062} #"^@"]
    ; without /all, or with another rule or input, there is no split
    [parse "a,b" ","] [parse "a,b" #","] [parse/all "a,b" none] [parse/all [a b] ","]
]
; the pieces are new strings and the empty delimiter answers the very input
s: "a,b"
b: parse/all s ","
append first b "x"
print [mold s mold b]
e: parse/all s ""
print same? s first e
