; Natives called from a block take a short way (a few evaluated arguments
; straight to the handler; refinements found by position).  apply calls
; the same natives the general way: both must give the same answers,
; errors included.
answer: func [code /local r] [
    r: try code
    either error? r [r: disarm r join "error " r/id] [mold/all r]
]
b: [10 20 30] s: "abcdef"
cases: [
    [pick b 2] [apply :pick reduce [b 2]]
    [pick :add 1] [apply :pick reduce [:add 1]]
    [pick s 7] [apply :pick reduce [s 7]]
    [first tail b] [apply :first reduce [tail b]]
    [length? s] [apply :length? reduce [s]]
    [negate 1 + 2] [apply :negate [3]]
    [insert/only copy [] [1 2]] [apply :insert reduce [copy [] [1 2] none none true none none]]
    [insert/part copy "xy" "abc" 2] [apply :insert reduce [copy "xy" "abc" true 2 none none none]]
    [insert/dup/part copy [] [1 2] 3 1] [apply :insert reduce [copy [] [1 2] true 1 none true 3]]
    [copy/part s 3] [apply :copy reduce [s true 3 none]]
    [find/case/skip [a A b B] 'B 2] [apply :find reduce [[a A b B] 'B none none none true none none none true 2]]
    [find/skip/case [a A b B] 'B 2] [apply :find reduce [[a A b B] 'B none none none true none none none true 2]]
    [find/last [1 2 1 2] 1] [apply :find reduce [[1 2 1 2] 1 none none none none none none none none none none none true]]
    [trim/head/tail copy "  a  "] [apply :trim ["  a  " true true]]
    [head insert/only/dup copy [] [x] 2] [head apply :insert reduce [copy [] [x] none none true true 2]]
]
foreach [direct general] cases [
    a: answer direct
    g: answer general
    print [mold direct "->" either a = g [a] [rejoin [a " differs from apply: " g]]]
]
; Refinements written in the block after the arguments, and a refinement
; the native does not have, which stays in the block.
print mold find [1 2 3 2] 2 /last
print mold reduce [copy/part "abc" 2 /foo]
; A native spec that names a refinement twice: the one the call used counts.
trim: native [series /head /head /tail /auto /lines /all /with str]
print mold apply :trim reduce ["  a  " none true]
print mold trim/head "  a  "
; A break in an argument ends the expression before the native runs; a
; missing last argument reads as unset.
n: 0 loop 3 [n: n + 1 length? break]
print n
print mold try [do [pick [1 2]]]
; Redefinitions take effect at once, also inside a running loop.
saved: :pick
r: copy []
repeat i 3 [append r pick [a b c] i if i = 2 [pick: func [s i] ['mine]]]
pick: :saved
print mold r
; pick reads blocks at integer positions the short way; a paren holding
; the same values takes the general way.
b: next [5 6 7 8]
foreach n [1 3 4 0 -1 2147483648] [
    print [n mold pick b n either (pick b n) = (pick to paren! b n) ["same"] ["differs"]]
]
print mold pick tail b 1
