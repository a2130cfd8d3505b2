; Constants, character sets and datatype words that the host defines.
print [mold newline mold tab mold crlf mold space true false none]
foreach [name chars in out] reduce [
    'digit digit "5" "a"  'alpha alpha "Q" "1"  'letter letter "b" "_"  'upper upper "A" "a"
    'lower lower "z" "Z"  'hex hex "f" "g"  'whitespace whitespace "^-" "x"  'punct punct "!" "a"
    'crlf-chars crlf-chars "^/" " "
] [
    print [name to logic! find in chars to logic! find out chars]
]
print [length? datatypes mold first datatypes mold last datatypes]
print [series! = block! number! = integer! mold type? type? 1 any-type! = none!]
print [mold type? system/words same? :system/words/print :print]
