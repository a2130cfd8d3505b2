; Functions and natives with refinements, called from a block with none of
; them, take a short way (the arguments, then the call); a refinement
; written after the arguments sends the call back to full gathering.  apply
; calls the general way: both must give the same answers.
answer: func [code /local r] [
    r: try code
    either error? r [r: disarm r join "error " r/id] [mold/all r]
]
f: func [a b /twice /with c] [reduce [a b twice with c]]
cases: [
    [f 1 2] [apply :f [1 2 none none none]]
    [f 1 + 1 2 * 3] [apply :f [2 6 none none none]]
    [f 1 2 /twice] [apply :f [1 2 true none none]]
    [f 1 2 /with 3 + 4] [apply :f [1 2 none true 7]]
    [f 1 2 /with 3 /twice] [apply :f [1 2 true true 3]]
    [insert copy [] [1 2]] [apply :insert reduce [copy [] [1 2] none none none none none]]
    [copy "abc"] [apply :copy ["abc" none none none]]
    [find [1 2 1 2] 1 /last] [apply :find reduce [[1 2 1 2] 1 none none none none none none none none none none none true]]
    [append copy "a" 1] [apply :append reduce [copy "a" 1 none]]
    [append copy [] [1 2] /only] [apply :append reduce [copy [] [1 2] true]]
    [f 1 first []] [apply :f reduce [1 first [] none none none]]
]
foreach [direct general] cases [
    a: answer direct
    g: answer general
    print [mold direct "->" either a = g [a] [rejoin [a " differs from apply: " g]]]
]
; Arguments missing at the end of the block read as unset.
print mold/all reduce [do [f 1]]
print mold/all reduce [do [f 1 2 /with]]
; A refinement the function lacks, or one already used, stays in the block.
print mold reduce [f 1 2 /other]
print mold reduce [f 1 2 /twice /twice]
; A break in an argument ends the expression before the call, with or
; without a refinement after it.
n: 0 loop 3 [n: n + 1 f n break]
m: 0 loop 3 [m: m + 1 f m break /twice]
print [n m]
; Redefinitions take effect at once, also inside a running loop.
r: copy []
repeat i 3 [append r f i 0 if i = 2 [f: func [a b /twice] [a * 10]]]
print mold r
