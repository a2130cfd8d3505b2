; env: V2_STACK_MB=16
; Recursive rules: legitimate recursion works, endless recursion ends in a
; catchable stack-overflow error and the interpreter goes on.  (A 16 MiB
; stack: the overflow comes sixteen times sooner than with the default.)
nested: ["(" any nested ")"]
print [parse "((())())" [some nested] parse "(()" [some nested]]
list: [word! | into [any list]]
print parse [a [b [c [d]] e]] [any list]
as: ["a" as | "b"]
print parse "aaab" as
deep: copy "" loop 5000 [append deep "("] loop 5000 [append deep ")"]
print parse deep nested
overflow: func [input rules] [print get in disarm try [parse input rules] 'id]
r: [r]
overflow "abc" r
r: [opt r "a"]
overflow "a" r
t: [to t]
overflow "x" t
b: copy [] append/only b b
into-self: [into [into-self]]
overflow b into-self
print "still running"
