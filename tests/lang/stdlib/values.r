; Base functions on single values and words: numbers (sign?, mod, modulo,
; as-pair, round), logic (!, true?, also, quote), words (??, ++, --,
; default), objects (resolve), dispatch, probe, errors raised by
; cause-error, and the to- functions.

print "-- numbers"
probe reduce [sign? -5 sign? 0 sign? 2.5 sign? negate $1 sign? 0:00:01]
probe reduce [mod 7 3 mod -7 3 mod 7 -3 mod -7.5 2 modulo 0.3 0.1 mod 0.3 0.1 modulo -1 3]
probe reduce [as-pair 3 4 as-pair 2.7 -1.2]
probe reduce [round 2.5 round -2.5 round/even 2.5 round/to 3.14159 0.01 round/down 2.7 round/floor -2.1]
probe native? :round

print "-- logic"
probe reduce [! true ! none true? 0 true? none true? false also 1 2 quote (1 + 2) quote x:]

print "-- words: ?? prints name and value, ++ -- default set the caller's word"
value: 10 name: "n"
?? value
?? name
?? no-such-word-here
?? [a b]
probe ?? value
x: 1
probe reduce [++ x x -- x -- x x]
s: [a b c]
probe reduce [++ s s -- s s]
word: 5
probe reduce [++ word word]
probe reduce [default zz 5 zz default zz 6 zz]
none-word: none
probe default none-word 'set
f: func [/local w] [w: 1 ++ w w]
probe f
probe probe "probe answers its value"

print "-- resolve and dispatch"
o: context [a: 1 b: 2]
p: context [b: 20 c: 30]
probe resolve o p
handlers: reduce ['add func [k] [join "adding " k] 'list [length? [1 2 3]] 'default ["other"]]
probe reduce [dispatch 'add handlers dispatch 'list handlers dispatch 'zap handlers dispatch 'x []]

print "-- cause-error raises an error that try catches"
e: try [cause-error 'script 'invalid-arg 'x]
probe error? e
probe error? try [throw-error 'user 'message "text"]
probe error? try [throw-on-error [1 / 0]]
probe throw-on-error [1 + 1]

print "-- the to- functions call to with their datatype"
probe reduce [to-integer "12" to-decimal 3 to-string 12 to-word "w" to-file "a.txt" to-pair [1 2] to-char 65]
probe reduce [to-issue "x" to-tag "b" to-paren [a] to-block 'a to-money 2 to-time 60 to-logic 0]
probe reduce [function? :to-integer function? :to-none native? :to-hash native? :to-object value? 'to-object!]
; One function for each datatype but a few.
foreach type datatypes [
    name: to word! join "to-" form type
    if not function? get/any name [prin [name ""]]
]
print ""
