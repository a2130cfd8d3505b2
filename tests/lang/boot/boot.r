; What the boot text defines: constants, aliases, base functions, operators,
; boot specs and the system object.
print [on off yes no zero net-watch url? maker-url]
print mold reduce [null backspace bs tab newline newpage slash backslash escape cr lf crlf]
print [same? :q :quit same? :min :minimum same? :max :maximum same? :abs :absolute same? :empty? :tail? object? ROVAZ]
print [value? 'action value? 'infix]

print [1 + 2 * 3 1 = 1.0 1 == 1.0 1 != 2 1 !== 1 2 =? 2 op? :==]
help find

f: func [a /b c] [reduce [a b c]]
probe f 1
probe f/b 1 2
fact: func [n] [either n < 2 [1] [n * fact n - 1]]
print fact 5
k: func [/local z] [z]
print none? k
g: function [x] [y] [y: x * 2 y + 1]
print [g 5 value? 'y]
h: has [t] [t: 7 t * 2]
print [h value? 't]
d: does [42]
print d
c: context [a: 1 b: a + 1]
print [c/a c/b]
x: probe [1 "two"]
print x = [1 "two"]

s: system/standard
print [object? s/face object? s/feel object? s/para object? s/font object? s/sound]
print mold words-of s/error
print mold words-of s/script
print mold words-of s/port
print [object? system/options object? system/ports object? system/schemes object? system/view string? system/license none? system/stats]
q
print "not reached"
