; help: natives and functions show their spec (description, arguments with
; their types and documentation, refinements with theirs), other values
; their type and molded value.

do [help]
help find
help append
help take
help for
f: func [a [integer!] 'b :c /opt "Switches" d "The d" [string!] e /local l] []
help f
g: func ["Only a description."] []
help g
h: func [x] [x]
help h
n: 5
help n
help datatypes
help undefined-word-for-help
help "not a word"
multi: func [{First line
second line.} x {Argument on
two lines.}] []
help multi
